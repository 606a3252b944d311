// aimove.cpp -- the search driver: GetAIMove and the recursive ply search over AIBoard.
#include "aimove.h"

#include <cstring>
#include <thread>

#include "bestline.h"
#include "movegen.h"
#include "netrating.h"
#include "positioninfo.h"
#include "searchpasses.h"

namespace {

// Whether each search first refreshes its picture of the opponent.
bool KnowledgeRefresh = true;

std::chrono::steady_clock::time_point RealClock() { return std::chrono::steady_clock::now(); }
void RealPause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TSearchClock Clock = RealClock;
TSearchPause Pause = RealPause;

int64_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SearchNow() - start).count();
}

void ExpandSearchMove(TSearchMove& m);

// Step 7 of SearchPly: a ply without a move. The computer stuck at a deeper ply loses the line.
void NoMoveAtPly() {
    TSearchState& s = SearchState;
    const int ply = s.Ply;
    if (ply == 1) {
        AINoMove = 1;
    } else if (ply % 2 == 1) {
        TSearchMove& entry = (*s.Frame().ParentLine)[ply];
        entry.Net() = -(8 - ply) * 5000;
        entry.Final() = entry.Net();
    }
}

// The evaluation and rating passes of one ply (steps 8 to 16), in their fixed order.
void RatePlyMoves() {
    const TPlyFrame& f = SearchState.Frame();
    const bool computer = f.Side == sdAI;
    const bool lastPly = !f.NotLastPly;

    // Step 8.
    if (computer) ValueSoleMover();
    // Step 9. Square threats, safe captures, targets and predicted outcomes.
    SearchPasses::RateSquareThreats();
    SearchPasses::MarkSafeCaptures();
    SearchPasses::RateTargetValues();
    SearchPasses::PredictAttackOutcomes();
    // Step 10. Trapped attackers, converted outcomes and flawed moves.
    if (computer) {
        SearchPasses::MarkTrappedAttackers();
        SearchPasses::ConvertAIAttacks();
    } else {
        SearchPasses::ConvertOpponentAttacks();
    }
    SearchPasses::MarkFlawedMoves();
    // Step 11. Att.
    SearchPasses::RateAttackColumn();
    // Step 12. T-M and E-T while the route re-rating runs.
    if (f.RouteRatingPly) SearchPasses::RateRouteThreats();
    // Step 13. Threat and protection columns.
    if (!lastPly) {
        SearchPasses::RateColumnTF();
        SearchPasses::RateColumnTB();
        if (computer) SearchPasses::RateColumnTU();
        SearchPasses::RateColumnFP();
        SearchPasses::RateColumnBP();
        SearchPasses::BalanceThreatColumns();
        SearchPasses::KeepStrongestThreat();
        SearchPasses::KeepStrongestProtection();
        SearchPasses::MarkElevateGuessMoves();
    }
    // Step 14. Positional, reveal and unknown-piece columns.
    if (computer) {
        SearchPasses::RateColumnFS();
        SearchPasses::RateColumnZug();
        SearchPasses::RateColumnRev();
        SearchPasses::RateColumnLPE();
        SearchPasses::RateColumnAUU();
        SearchPasses::RateColumnAGP();
    } else {
        SearchPasses::RateOpponentUUColumns();
    }
    // Step 15. Corrections against the line.
    SearchPasses::RateColumnCA();
    SearchPasses::RateColumnCD();
    SearchPasses::RateColumnCO();
    if (!computer) SearchPasses::RateColumnCF();
    // Step 16.
    if (lastPly) SearchPasses::RateColumnTER();
}

bool TimeLimitPassed() {
    return static_cast<double>(MoveTimeLimit) <= static_cast<double>(SearchElapsedMilliseconds()) / 1000.0;
}

// RateFirstRootMove: the time ran out before any move of the root was searched to the end: the first
// move in the sorted order that was to be searched stands, rated as a leaf.
void RateFirstRootMove() {
    TSearchState& s = SearchState;
    TPlyFrame& f = s.Frame();
    for (int p = 1; p <= s.MoveCounts[1]; ++p) {
        TSearchMove& m = s.SortedMove(p);
        if (m.SearchStatus != ssExpand && m.SearchStatus != ssLeaf) continue;
        f.Position = p;
        std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
        s.CurrentLine[1] = m;
        m.Final() = m.Net();
        UpdateBestMove(m);
        return;
    }
}

void SearchMovesOfPly() {
    TSearchState& s = SearchState;
    const int ply = s.Ply;
    TPlyFrame& f = s.Frame();
    for (int p = 1; p <= s.MoveCounts[ply]; ++p) {
        TSearchMove& m = s.SortedMove(p);
        f.Position = p;
        // Step 1-4. Time limit and the host's displays. Below the root the limit stops the whole
        // search at once, so the answer comes soon after it.
        if (MoveTimerHidden == 0 && ply <= 2 && MoveTimerCallBack) MoveTimerCallBack(1);
        if (ply >= 2 && !s.TimeUp && TimeLimitPassed()) s.TimeUp = 1;
        if (s.TimeUp) break;
        if (ply == 1 && s.BestRootPosition != 0 && TimeLimitPassed()) break;
        if (BestMoveHidden == 0 && ply == 1 && s.BestRootPosition != 0 && m.SearchStatus != ssSkipped &&
            BestMoveCallBack)
            BestMoveCallBack(1, s.BestRootPosition, static_cast<uint8_t>(p));
        if (ProgressBarHidden == 0 && ply == 1 && ProgressBarCallBack)
            ProgressBarCallBack(1, 1, s.MoveCounts[1], static_cast<uint8_t>(p));
        // Step 5.
        if (DebugEnabled) {
            ++s.Counters.Processed[ply];
            ++s.Counters.TotalProcessed;
        }
        if (ply == 1) s.Counters.RecursedAtRootMove = s.Counters.TotalRecursed;
        // Step 6-7. Search deeper, or rate as a leaf, each from an empty child line. Only these two
        // read the child line, so a move searched neither way leaves it as it is.
        if (m.SearchStatus == ssExpand) {
            std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
            s.CurrentLine[ply] = m;
            ExpandSearchMove(m);
            if (s.TimeUp) break;
            if (f.CutOff) break;
        } else if (m.SearchStatus == ssLeaf) {
            std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
            s.CurrentLine[ply] = m;
            m.Final() = m.Net();
            ++s.PositionsSearched;
            UpdateBestMove(m);
            if (DebugEnabled && ply <= DebugLastPly) SearchPasses::DumpBestSequence(f.ChildLine);
        }
    }
    if (ply == 1 && s.TimeUp && s.BestRootPosition == 0) RateFirstRootMove();
}

void ExpandSearchMove(TSearchMove& m) {
    TSearchState& s = SearchState;
    const int ply = s.Ply;
    TPlyFrame& f = s.Frame();
    if (DebugEnabled) {
        ++s.Counters.Recursed[ply];
        ++s.Counters.TotalRecursed;
    }
    ++s.PositionsSearched;
    MakeSearchMove(m);
    SearchPly(f.OtherSide, f.ChildLine);
    UnmakeSearchMove();
    if (s.TimeUp) return;   // an unfinished line rates nothing
    const int64_t final = static_cast<int64_t>(m.Net()) - f.ChildLine[ply + 1].Final();
    m.Final() = static_cast<int32_t>(final);
    s.CurrentLine[ply].Final() = m.Final();
    UpdateBestMove(m);
    if (DebugEnabled && ply <= DebugLastPly) SearchPasses::DumpBestSequence(f.ChildLine);
}

// ClearForSearch empties a square as a DRAW or a departure leaves it.
void ClearForSearch(TBoardSquare& sq) {
    sq.Occupant = sdEmpty;
    sq.PieceId = 0;
    sq.Rank = 0;
    sq.BelievedRank = 0;
    sq.Status = 0;
    sq.GuessMove = 0;
    sq.MoveCount = 0;
    std::memset(sq.PossibleRanks, 0, sizeof sq.PossibleRanks);
}

bool IsMobileRank(int rank) { return rank >= 1 && rank <= 10; }

}  // namespace

void SetKnowledgeRefresh(bool on) { KnowledgeRefresh = on; }

void SetSearchTiming(TSearchClock clock, TSearchPause pause) {
    Clock = clock ? clock : RealClock;
    Pause = pause ? pause : RealPause;
}

std::chrono::steady_clock::time_point SearchNow() { return Clock(); }

int64_t SearchElapsedMilliseconds() { return MillisecondsSince(SearchState.SearchStartTime); }

void MakeSearchMove(const TSearchMove& m) {
    TSearchState& s = SearchState;
    TPlyFrame& f = s.Frame();
    const int side = f.Side, other = f.OtherSide;

    // Step 1. Keep what taking the move back restores.
    f.SavedBoard = AIBoard;
    f.SavedCounts = AIRemainingPieces;

    // Step 2. Guesses the ply-2 analysis made survive only for the piece that moves.
    if (s.Ply == 2) {
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                TBoardSquare& sq = AIBoard.at(x, y);
                if (sq.Occupant != sdOpponent || sq.Status != ksOneMove || sq.GuessMove != AIMoveNumber ||
                    sq.PieceId == m.MoverId)
                    continue;
                const TBoardSquare& before = s.Frames[2].Ply2Board.at(x, y);
                sq.BelievedRank = before.BelievedRank;
                sq.Status = before.Status;
                sq.GuessMove = before.GuessMove;
                sq.GuessBound = before.GuessBound;
            }
    }

    // Step 3. A pass changes nothing else.
    if (m.PassMark) return;

    // Step 4. Piece counts by the predicted outcome.
    switch (m.PredictedResult) {
    case arWin:
        if (IsMobileRank(m.TargetBelievedRank)) DecrementRemaining(m.TargetBelievedRank, other);
        break;
    case arDraw:
        if (IsMobileRank(m.SearchRank)) DecrementRemaining(m.SearchRank, side);
        if (IsMobileRank(m.TargetBelievedRank)) DecrementRemaining(m.TargetBelievedRank, other);
        break;
    case arLose:
    case arUseful:
        if (IsMobileRank(m.SearchRank)) DecrementRemaining(m.SearchRank, side);
        break;
    default:
        break;
    }

    // Step 5. The to-square.
    TBoardSquare& from = AIBoard.at(m.FromX, m.FromY);
    TBoardSquare& to = AIBoard.at(m.ToX, m.ToY);
    switch (m.PredictedResult) {
    case arVacant:
    case arWin: {
        const bool win = m.PredictedResult == arWin;
        to.Occupant = static_cast<uint8_t>(side);
        to.PieceId = m.MoverId;
        to.Rank = m.MoverTrueRank;
        to.MoveCount = m.MoverMoveCount + 1;
        to.LastMove = AIMoveNumber;
        if (side == sdAI) {
            to.BelievedRank = to.Rank;
            if (win || m.MoveKind != 0) to.Status = ksKnown;
            else if (m.ElevateGuessMark) to.Status = ksExact;
            else if (m.FromStatus == 0) to.Status = ksSpeculative;
            else to.Status = from.Status;
        } else {
            to.BelievedRank = m.MoverBelievedRank;
            to.Status = win ? uint8_t{ksKnown} : m.FromStatus;
        }
        break;
    }
    case arDraw:
        ClearForSearch(to);
        break;
    case arUseful:
        // The defender must outrank the attacker.
        for (int k = m.SearchRank; k <= 10; ++k)
            if (k >= 1) to.PossibleRanks[k - 1] = 0;
        break;
    default:
        break;
    }

    // Step 6. The from-square.
    ClearForSearch(from);

    // Step 7. The move's record in the history, read by the rules and passes below this ply.
    TMoveRecord& record = AIMoveHistory[AIMoveNumber];
    record.MoverSide = static_cast<uint8_t>(side);
    record.OtherSide = static_cast<uint8_t>(other);
    record.Outcome = m.PredictedResult;
    record.FromX = m.FromX;
    record.FromY = m.FromY;
    record.ToX = m.ToX;
    record.ToY = m.ToY;
    record.MoverId = m.MoverId;
    record.TargetId = m.TargetId;
}

void UnmakeSearchMove() {
    TPlyFrame& f = SearchState.Frame();
    AIBoard = f.SavedBoard;
    AIRemainingPieces = f.SavedCounts;
    std::memset(&AIMoveHistory[AIMoveNumber], 0, sizeof(TMoveRecord));
}

void SearchPly(int side, TSearchLine& parentLine) {
    TSearchState& s = SearchState;

    // Step 1-2. Open the ply.
    BeginPly(side, parentLine);
    CountMovedByLane();
    TPlyFrame& f = s.Frame();

    // Step 3. The route and threat analysis of the position while two more plies follow.
    if (f.NotLastPly) {
        const auto started = SearchNow();
        if (s.Ply == 2) f.Ply2Board = AIBoard;
        if (f.AnalysisPly) SearchPasses::CalcThreatsAndProtection(s.Ply, side);
        s.RouteMilliseconds += static_cast<int32_t>(MillisecondsSince(started));
    }

    // Step 4-6. The candidate moves, and the opponent's pass.
    GenerateMoves();
    if (s.Ply == 1) CheckSoleMover();
    if (side == sdOpponent && SideTotals[sdOpponent].UnknownMobiles >= 5) AppendPassCandidate();

    // Step 7. No move at all.
    if (s.MoveCounts[s.Ply] == 0) {
        NoMoveAtPly();
        EndPly();
        return;
    }

    // Step 8-16. Evaluation and rating passes.
    RatePlyMoves();

    // Step 17-19. Net, rule filtering, classification, sorting and selection.
    CalcNetRating();
    if (side == sdAI) RemoveRuleViolations();
    MarkPreferredMoves();
    ClassifySearchMoves();
    SortSearchMoves();
    SelectMovesToExpand();

    // Step 20-21.
    if (DebugEnabled) SearchPasses::DumpSortedMoves();
    SearchMovesOfPly();

    // Step 22.
    EndPly();
}

void GetAIMove(uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY) {
    TSearchState& s = SearchState;

    // Step 1. The history must hold the deepest line (and a move number below 1 holds nothing).
    if (AIMoveNumber + 7 >= MaxMoves || AIMoveNumber < 1) {
        AINoMove = 1;
        AIAcceptsDraw = 0;
        SearchPasses::FinishSearch();
        return;
    }

    // Step 2-4. Set up, open the listing, refresh the picture of the opponent.
    InitSearch();
    if (DebugEnabled) SearchPasses::OpenDebugFile();
    if (KnowledgeRefresh) {
        SearchPasses::MakeInitialGuesses();
        SearchPasses::UpdateBoardKnowledge();
        SearchPasses::UpdateGuesses();
    }
    if (DebugEnabled) SearchPasses::WriteDebugData();

    // Step 5. Ply p works with move number n + p - 1.
    --AIMoveNumber;
    SearchPly(sdAI, s.RootLine);
    ++AIMoveNumber;

    // Step 6-7.
    if (DebugEnabled) SearchPasses::DumpSearchTotals();
    if (AINoMove == 1) {
        SearchPasses::FinishSearch();
        return;
    }

    // Step 8. The chosen move.
    const TSearchMove& best = s.BestRootMove;
    s.Chosen[0] = best.FromX;
    s.Chosen[1] = best.FromY;
    s.Chosen[2] = best.ToX;
    s.Chosen[3] = best.ToY;
    if (fromX) *fromX = best.FromX;
    if (fromY) *fromY = best.FromY;
    if (toX) *toX = best.ToX;
    if (toY) *toY = best.ToY;

    // Step 9. A move that reveals the mover makes the opponent's picture of it exact.
    if (best.ElevateGuessMark == 1) {
        TBoardSquare& sq = AIBoard.at(best.FromX, best.FromY);
        sq.BelievedRank = sq.Rank;
        sq.Status = ksExact;
        sq.GuessMove = AIMoveNumber;
        if (DebugEnabled) ShowMessage("Elevate guess on mover");
    }

    // Step 10-11.
    std::memcpy(SavedRatingColumns, best.Ratings, sizeof SavedRatingColumns);
    SearchPasses::CheckNoAttackAfterAIMove(best.FromX, best.FromY, best.ToX, best.ToY);

    // Step 12. Draw acceptance.
    AIAcceptsDraw = (AIGameMode == gmClassic || AIGameMode == gmEnhanced) && AIMoveNumber >= 100 &&
                            s.FlagThreatFound == 0 && SideAheadLevel(sdAI) == 0 && s.BestRatings[1] < 50
                        ? 1
                        : 0;

    // Step 13-15.
    SearchPasses::FinishSearch();
    if (SkillLevel == 3) {
        do {
            Pause(100);
        } while (SearchElapsedMilliseconds() < 1000);
    }
    TotalAIMilliseconds += static_cast<int32_t>(SearchElapsedMilliseconds());
}
