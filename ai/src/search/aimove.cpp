// aimove.cpp -- the search driver: GetAIMove and the recursive ply search over AIBoard.
#include "aimove.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "aftermove.h"
#include "bestline.h"
#include "boardknowledge.h"
#include "debuglistings.h"
#include "guesses.h"
#include "guessrules.h"
#include "knowledgedump.h"
#include "movegen.h"
#include "netrating.h"
#include "piecevalues.h"
#include "positionalcolumns.h"
#include "positioninfo.h"
#include "predicates.h"
#include "rootsplit.h"
#include "squarethreats.h"
#include "threatcolumns.h"
#include "threats.h"
#include "trapped.h"
#include "workers.h"
#include "searchcontext.h"
#include "searchteam.h"

namespace {

// Whether each search first refreshes its picture of the opponent.
bool KnowledgeRefresh = true;

void RealPause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TSearchPause Pause = RealPause;

// FinishSearch closes the progress display (when shown) and the debug file.
void FinishSearch() {
    if (GameOptions.ProgressBarHidden == 0 && Host.ProgressBarCallBack) Host.ProgressBarCallBack(0, 0, 0, 0);
    CloseDebugFile();
}

// Step 7 of SearchPly: a ply without a move. The computer stuck at a deeper ply loses the line.
void NoMoveAtPly(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    if (ply == 1) {
        GameRecord.AINoMove = 1;
    } else if (ply % 2 == 1) {
        TSearchMove& entry = (*s.Frame().ParentLine)[ply];
        entry.Net() = -(8 - ply) * 5000;
        entry.Final() = entry.Net();
    }
}

// The evaluation and rating passes of one ply (steps 8 to 16), in their fixed order.
void RatePlyMoves(TSearchContext& ctx) {
    const TPlyFrame& f = ctx.SearchState.Frame();
    const bool computer = f.Side == sdAI;
    const bool lastPly = !f.NotLastPly;

    // Step 8. The lone mobile piece of the computer valued.
    if (computer) ValueSoleMover(ctx);
    // Step 9. Square threats, safe captures, targets and predicted outcomes.
    RateSquareThreats(ctx);
    MarkSafeCaptures(ctx);
    RateTargetValues(ctx);
    PredictAttackOutcomes(ctx);
    // Step 10. Trapped attackers, converted outcomes and flawed moves.
    if (computer) {
        MarkTrappedAttackers(ctx);
        ConvertAIAttacks(ctx);
    } else {
        ConvertOpponentAttacks(ctx);
    }
    MarkFlawedMoves(ctx);
    // Step 11. Att.
    RateAttackColumn(ctx);
    // Step 12. T-M and E-T while the route re-rating runs.
    if (f.RouteRatingPly) RateRouteThreats(ctx);
    // Step 13. Threat and protection columns.
    if (!lastPly) {
        RateColumnTF(ctx);
        RateColumnTB(ctx);
        if (computer) RateColumnTU(ctx);
        RateColumnFP(ctx);
        RateColumnBP(ctx);
        BalanceThreatColumns(ctx);
        KeepStrongestThreat(ctx);
        KeepStrongestProtection(ctx);
        MarkElevateGuessMoves(ctx);
    }
    // Step 14. Positional, reveal and unknown-piece columns.
    if (computer) {
        RateColumnFS(ctx);
        RateColumnZug(ctx);
        RateColumnRev(ctx);
        RateColumnLPE(ctx);
        RateColumnAUU(ctx);
        RateColumnAGP(ctx);
    } else {
        RateOpponentUUColumns(ctx);
    }
    // Step 15. Corrections against the line.
    RateColumnCA(ctx);
    RateColumnCD(ctx);
    RateColumnCO(ctx);
    if (!computer) RateColumnCF(ctx);
    // Step 16. The terminal rating at the last ply.
    if (lastPly) RateColumnTER(ctx);
}

// StopRequested: the search must end. The calling thread reads the clock; in a task, a worker reads
// only the flags the caller (or another task) raised.
bool StopRequested(TSearchContext& ctx) {
    const TSearchState& s = ctx.SearchState;
    for (int k = 1; k <= MaxSplitPly; ++k)
        if (s.TaskSplits[k] && s.TaskSplits[k]->Stop.load(std::memory_order_relaxed)) return true;
    if (WorkerIndex() != 0) return false;
    if (!TimeLimitPassed(ctx)) return false;
    if (s.TaskSplits[1]) s.TaskSplits[1]->Stop.store(true, std::memory_order_relaxed);
    return true;
}

}  // namespace

bool TimeLimitPassed(TSearchContext& ctx) {
    return static_cast<double>(ctx.Options->MoveTimeLimit) <= static_cast<double>(SearchElapsedMilliseconds(ctx)) / 1000.0;
}

// StartMoveLine begins the line of m at the current ply: m in the current line, from an empty child
// line (a search of m or its rating as a leaf reads nothing else of it).
void StartMoveLine(TSearchContext& ctx, const TSearchMove& m) {
    TSearchState& s = ctx.SearchState;
    std::memset(&s.Frame().ChildLine, 0, sizeof(TSearchLine));
    s.CurrentLine[s.Ply] = m;
}

// RateLeafMove rates m as a leaf of the current ply.
void RateLeafMove(TSearchContext& ctx, TSearchMove& m) {
    TSearchState& s = ctx.SearchState;
    StartMoveLine(ctx, m);
    m.Final() = m.Net();
    ++s.PositionsSearched;
    UpdateBestMove(ctx, m);
    if (ctx.Options->DebugEnabled && s.Ply <= ctx.Options->DebugLastPly) DumpBestSequence(ctx, s.Frame().ChildLine);
}

// RateFirstRootMove: the time ran out before any move of the root was searched to the end: the first
// move in the sorted order that was to be searched stands, rated as a leaf.
void RateFirstRootMove(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    for (int p = 1; p <= s.MoveCounts[1]; ++p) {
        TSearchMove& m = s.SortedMove(p);
        if (m.SearchStatus != ssExpand && m.SearchStatus != ssLeaf) continue;
        s.Frame().Position = p;
        StartMoveLine(ctx, m);
        m.Final() = m.Net();
        UpdateBestMove(ctx, m);
        return;
    }
}

// BeginMoveOfPly is steps 1-4 of the move loop at sorted position p: the host's displays of the root
// moves and the time checks. Below the root the limit stops the whole search at once, so the answer
// comes soon after it. Only the calling thread calls the host.
bool BeginMoveOfPly(TSearchContext& ctx, const TSearchMove& m, int p, const TSplit* rootSplit) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    if (ctx.Options->MoveTimerHidden == 0 && ply <= 2 && Host.MoveTimerCallBack && WorkerIndex() == 0) Host.MoveTimerCallBack(1);
    if (ply >= 2 && !s.TimeUp && StopRequested(ctx)) s.TimeUp = 1;
    if (s.TimeUp) return false;
    if (ply != 1) return true;
    if (s.BestRootPosition != 0 &&
        ((rootSplit && rootSplit->Stop.load(std::memory_order_relaxed)) || TimeLimitPassed(ctx))) {
        s.CutShort = 1;
        return false;
    }
    if (ctx.Options->BestMoveHidden == 0 && s.BestRootPosition != 0 && m.SearchStatus != ssSkipped && Host.BestMoveCallBack)
        Host.BestMoveCallBack(1, s.BestRootPosition, static_cast<uint8_t>(p));
    if (ctx.Options->ProgressBarHidden == 0 && Host.ProgressBarCallBack)
        Host.ProgressBarCallBack(1, 1, s.MoveCounts[1], static_cast<uint8_t>(p));
    return true;
}

void ExpandSearchMove(TSearchContext& ctx, TSearchMove& m) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    TPlyFrame& f = s.Frame();
    if (ctx.Options->DebugEnabled) {
        ++s.Counters.Recursed[ply];
        ++s.Counters.TotalRecursed;
    }
    ++s.PositionsSearched;
    MakeSearchMove(ctx, m);
    SearchPly(ctx, f.OtherSide, f.ChildLine);
    UnmakeSearchMove(ctx);
    if (s.TimeUp) return;   // an unfinished line rates nothing
    const int64_t final = static_cast<int64_t>(m.Net()) - f.ChildLine[ply + 1].Final();
    m.Final() = static_cast<int32_t>(final);
    s.CurrentLine[ply].Final() = m.Final();
    UpdateBestMove(ctx, m);
    if (ctx.Options->DebugEnabled && ply <= ctx.Options->DebugLastPly) DumpBestSequence(ctx, f.ChildLine);
}

namespace {

void SearchMovesOfPly(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    TPlyFrame& f = s.Frame();
    if (SearchMovesSideBySide(ctx)) return;
    for (int p = 1; p <= s.MoveCounts[ply]; ++p) {
        TSearchMove& m = s.SortedMove(p);
        f.Position = p;
        // Step 1-4. Time limit and the host's displays. Below the root the limit stops the whole
        if (!BeginMoveOfPly(ctx, m, p, nullptr)) break;
        // Step 5. The debug counts of the moves processed.
        if (ctx.Options->DebugEnabled) {
            ++s.Counters.Processed[ply];
            ++s.Counters.TotalProcessed;
        }
        if (ply == 1) s.Counters.RecursedAtRootMove = s.Counters.TotalRecursed;
        // Step 6-7. Search deeper, or rate as a leaf, each from an empty child line. Only these two
        // read the child line, so a move searched neither way leaves it as it is.
        if (m.SearchStatus == ssExpand) {
            StartMoveLine(ctx, m);
            ExpandSearchMove(ctx, m);
            if (s.TimeUp) break;
            if (f.CutOff) break;
        } else if (m.SearchStatus == ssLeaf) {
            RateLeafMove(ctx, m);
        }
    }
    if (ply == 1 && s.TimeUp && s.BestRootPosition == 0) RateFirstRootMove(ctx);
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

}  // namespace

void SetKnowledgeRefresh(bool on) { KnowledgeRefresh = on; }

void SetSearchTiming(TSearchClock clock, TSearchPause pause, bool sideBySide) {
    SetSearchClock(clock);
    Pause = pause ? pause : RealPause;
    ShareClockWithSplit(clock == nullptr || sideBySide);
}

void MakeSearchMove(TSearchContext& ctx, const TSearchMove& m) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    const int side = f.Side, other = f.OtherSide;

    // Step 1. Keep what taking the move back restores.
    f.SavedBoard = ctx.AIBoard;
    f.SavedCounts = ctx.AIRemainingPieces;

    // Step 2. Guesses the ply-2 analysis made survive only for the piece that moves.
    if (s.Ply == 2) {
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                TBoardSquare& sq = ctx.AIBoard.at(x, y);
                if (sq.Occupant != sdOpponent || sq.Status != ksOneMove || sq.GuessMove != ctx.AIMoveNumber ||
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
        if (IsMobileRank(m.TargetBelievedRank)) DecrementRemaining(ctx, m.TargetBelievedRank, other);
        break;
    case arDraw:
        if (IsMobileRank(m.SearchRank)) DecrementRemaining(ctx, m.SearchRank, side);
        if (IsMobileRank(m.TargetBelievedRank)) DecrementRemaining(ctx, m.TargetBelievedRank, other);
        break;
    case arLose:
    case arUseful:
        if (IsMobileRank(m.SearchRank)) DecrementRemaining(ctx, m.SearchRank, side);
        break;
    default:
        break;
    }

    // Step 5. The to-square.
    TBoardSquare& from = ctx.AIBoard.at(m.FromX, m.FromY);
    TBoardSquare& to = ctx.AIBoard.at(m.ToX, m.ToY);
    switch (m.PredictedResult) {
    case arVacant:
    case arWin: {
        const bool win = m.PredictedResult == arWin;
        to.Occupant = static_cast<uint8_t>(side);
        to.PieceId = m.MoverId;
        to.Rank = m.MoverTrueRank;
        to.MoveCount = m.MoverMoveCount + 1;
        to.LastMove = ctx.AIMoveNumber;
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
    TMoveRecord& record = ctx.AIMoveHistory[ctx.AIMoveNumber];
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

void UnmakeSearchMove(TSearchContext& ctx) {
    TPlyFrame& f = ctx.SearchState.Frame();
    ctx.AIBoard = f.SavedBoard;
    ctx.AIRemainingPieces = f.SavedCounts;
    std::memset(&ctx.AIMoveHistory[ctx.AIMoveNumber], 0, sizeof(TMoveRecord));
}

void SearchPly(TSearchContext& ctx, int side, TSearchLine& parentLine) {
    TSearchState& s = ctx.SearchState;

    // Step 1-2. Open the ply.
    BeginPly(ctx, side, parentLine);
    CountMovedByLane(ctx);
    TPlyFrame& f = s.Frame();

    // Step 3. The route and threat analysis of the position while two more plies follow.
    if (f.NotLastPly) {
        const auto started = SearchNow();
        if (s.Ply == 2) f.Ply2Board = ctx.AIBoard;
        if (f.AnalysisPly) CalcThreatsAndProtection(ctx, s.Ply, side);
        s.RouteMilliseconds += static_cast<int32_t>(MillisecondsSince(started));
    }

    // Step 4-6. The candidate moves, and the opponent's pass.
    GenerateMoves(ctx);
    if (s.Ply == 1) CheckSoleMover(ctx);
    if (side == sdOpponent && Picture.SideTotals[sdOpponent].UnknownMobiles >= 5) AppendPassCandidate(ctx);

    // Step 7. No move at all.
    if (s.MoveCounts[s.Ply] == 0) {
        NoMoveAtPly(ctx);
        EndPly(ctx);
        return;
    }

    // Step 8-16. Evaluation and rating passes.
    RatePlyMoves(ctx);

    // Step 17-19. Net, rule filtering, classification, sorting and selection.
    CalcNetRating(ctx);
    if (side == sdAI) RemoveRuleViolations(ctx);
    MarkPreferredMoves(ctx);
    ClassifySearchMoves(ctx);
    SortSearchMoves(ctx);
    SelectMovesToExpand(ctx);

    // Step 20-21. The sorted moves listed, then searched.
    if (ctx.Options->DebugEnabled) DumpSortedMoves(ctx);
    SearchMovesOfPly(ctx);

    // Step 22. The ply closed.
    EndPly(ctx);
}

TAIMoveAnswer GetAIMove(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    TAIMoveAnswer answer;

    // Step 1. The history must hold the deepest line (and a move number below 1 holds nothing).
    if (ctx.AIMoveNumber + 7 >= MaxMoves || ctx.AIMoveNumber < 1) {
        GameRecord.AINoMove = 1;
        GameRecord.AIAcceptsDraw = 0;
        FinishSearch();
        return answer;
    }

    // Step 2-4. Set up, open the listing, refresh the picture of the opponent.
    InitSearch(ctx);
    if (ctx.Options->DebugEnabled) OpenDebugFile(ctx);
    if (KnowledgeRefresh) {
        MakeInitialGuesses(ctx);
        UpdateBoardKnowledge(ctx);
        UpdateGuesses(ctx);
    }
    if (ctx.Options->DebugEnabled) WriteDebugData(ctx);

    // Step 5. Ply p works with move number n + p - 1.
    --ctx.AIMoveNumber;
    SearchPly(ctx, sdAI, s.RootLine);
    ++ctx.AIMoveNumber;
    if (s.TimeUp) s.CutShort = 1;

    // Step 6-7. The search totals listed; no move ends the search here.
    if (ctx.Options->DebugEnabled) DumpSearchTotals(ctx);
    if (GameRecord.AINoMove == 1) {
        FinishSearch();
        return answer;
    }

    // Step 8. The chosen move.
    const TSearchMove& best = s.BestRootMove;
    s.Chosen[0] = best.FromX;
    s.Chosen[1] = best.FromY;
    s.Chosen[2] = best.ToX;
    s.Chosen[3] = best.ToY;
    answer.NoMove = false;
    answer.Move = {{best.FromX, best.FromY}, {best.ToX, best.ToY}};

    // Step 9. A move that reveals the mover makes the opponent's picture of it exact.
    if (best.ElevateGuessMark == 1) {
        TBoardSquare& sq = ctx.AIBoard.at(best.FromX, best.FromY);
        sq.BelievedRank = sq.Rank;
        sq.Status = ksExact;
        sq.GuessMove = ctx.AIMoveNumber;
        if (ctx.Options->DebugEnabled) ShowMessage("Elevate guess on mover");
    }

    // Step 10-11. The chosen move's ratings kept, and no attack left unseen after it.
    std::memcpy(GameRecord.SavedRatingColumns, best.Ratings, sizeof GameRecord.SavedRatingColumns);
    CheckNoAttackAfterAIMove(ctx, best.FromX, best.FromY, best.ToX, best.ToY);

    // Step 12. Draw acceptance.
    GameRecord.AIAcceptsDraw = (ctx.Options->AIGameMode == gmClassic || ctx.Options->AIGameMode == gmEnhanced) && ctx.AIMoveNumber >= 100 &&
                            s.FlagThreatFound == 0 && SideAheadLevel(ctx, sdAI) == 0 && s.BestRatings[1] < 50
                        ? 1
                        : 0;
    answer.AcceptsDraw = GameRecord.AIAcceptsDraw != 0;

    // Step 13-15. The search closed; the strongest level takes a second at least, and the time is counted.
    FinishSearch();
    if (ctx.Options->SkillLevel == 3) {
        do {
            Pause(100);
        } while (SearchElapsedMilliseconds(ctx) < 1000);
    }
    GameRecord.TotalAIMilliseconds += static_cast<int32_t>(SearchElapsedMilliseconds(ctx));
    return answer;
}
