// bestline.cpp -- the best-line update, the one-ply cut-off and the flawed-sequence codes.
#include "bestline.h"

#include <cstring>

#include "debuglistings.h"
#include "mode.h"
#include "movecalc.h"
#include "positioninfo.h"
#include "predicates.h"
#include "rootsplit.h"
#include "searchcontext.h"

namespace {

bool PredictsCapture(const TSearchMove& m) {
    return m.PredictedResult == arWin || m.PredictedResult == arDraw || m.PredictedResult == arUseful;
}

}  // namespace

bool LineHasFlagCaptureReply(TSearchContext& ctx, const TSearchLine& line) {
    for (int k = 2; k <= ctx.SearchState.MaxPly; k += 2)
        if (line[k].FlagCaptureMark) return true;
    return false;
}

bool FindEarlierMoveOfPiece(TSearchContext& ctx, int pieceId, TSearchMove& found) {
    const TSearchState& s = ctx.SearchState;
    for (int k = s.Ply - 1; k >= 1; --k)
        if (s.CurrentLine[k].MoverId == pieceId) {
            found = s.CurrentLine[k];
            return true;
        }
    std::memset(&found, 0, sizeof found);
    return false;
}

bool CompareLineRatings(TSearchContext& ctx, const TSearchLine& newLine, const TSearchLine& oldLine) {
    const TSearchState& s = ctx.SearchState;
    if (s.Ply % 2 == 0) return false;
    int64_t newSum = 0, oldSum = 0;
    for (int k = s.Ply; k <= s.MaxPly; ++k) {
        const int sign = k % 2 == 1 ? 1 : -1;
        newSum += sign * static_cast<int64_t>(newLine[k].Net());
        oldSum += sign * static_cast<int64_t>(oldLine[k].Net());
        if (newSum != oldSum) return newSum > oldSum;
    }
    return false;
}

int FlawedSequenceCode(TSearchContext& ctx, const TSearchLine& line) {
    const TSearchState& s = ctx.SearchState;
    const int p = s.Ply;
    if (p % 2 == 0) return 0;
    const TSearchMove& first = line[p];
    if (p == 1 && first.Final() >= 450) return 0;

    // Code 1: the mover walks into a known enemy's reach unprotected and the recapture is not won back.
    if (p == 1 && PieceClass(first.SearchRank) != 3 &&
        (first.PredictedResult == arVacant || first.PredictedResult == arLose) && first.ToThreat == 2 &&
        (first.ToAttackerStatus == ksMatched || first.ToAttackerStatus == ksKnown) &&
        line[2].PredictedResult == arWin && line[2].TargetId == first.MoverId &&
        !(line[3].PredictedResult == arWin && line[3].Ratings[rcAtt] >= line[2].Ratings[rcAtt]))
        return 1;

    // Code 2: a capture recaptured at once for more than both captures bring, away from the flag.
    if (p + 2 <= s.MaxPly && PieceClass(first.SearchRank) != 3 && first.FromThreat != 2 &&
        first.PredictedResult == arWin && line[p + 1].PredictedResult == arWin &&
        line[p + 1].TargetId == first.MoverId &&
        static_cast<int64_t>(first.Ratings[rcAtt]) + line[p + 2].Ratings[rcAtt] < line[p + 1].Ratings[rcAtt]) {
        if (MoveDistance(first.ToX, first.ToY, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, first.TargetBelievedRank) > 4)
            return 2;
    }

    // Codes 3 and 4: the line ends with the opponent taking the flag.
    if (p == 1 && LineHasFlagCaptureReply(ctx, line)) {
        if (first.PredictedResult == arLose) return 3;
        if (first.FromThreat != 2 && first.PredictedResult == arVacant && first.ToThreat == 2) return 4;
        return 0;
    }

    // Code 5: undoing the piece's earlier move only to earn protection the earlier move lacked.
    if (p > 1 && !IsAttackerLost(first.FromThreat) && (first.Ratings[rcFP] != 0 || first.Ratings[rcBP] != 0)) {
        TSearchMove earlier;
        if (FindEarlierMoveOfPiece(ctx, first.MoverId, earlier) && first.FromX == earlier.ToX &&
            first.FromY == earlier.ToY && first.ToX == earlier.FromX && first.ToY == earlier.FromY &&
            !IsAttackerLost(earlier.FromThreat) && earlier.Ratings[rcFP] == 0 && earlier.Ratings[rcBP] == 0)
            return 5;
        return 0;
    }

    // Code 6: a Scout run that only sets up its own attack along the line it left.
    if (p == 1 && ctx.Options->RangeAttacksOff == 0 && first.SearchRank == rkScout &&
        IsMultiSquareMove(ctx, first.FromX, first.FromY, first.ToX, first.ToY) && line[3].MoverId == first.MoverId &&
        PredictsCapture(line[3]) && (first.FromX == line[3].ToX || first.FromY == line[3].ToY))
        return 6;
    return 0;
}

bool RootMoveMayBeFlawed(TSearchContext& ctx, const TSearchMove& first) {
    // The conditions of FlawedSequenceCode at ply 1 that read the move alone (code 5 needs a ply above).
    const bool notLoser = PieceClass(first.SearchRank) != 3;
    const bool knownAttacker = first.ToAttackerStatus == ksMatched || first.ToAttackerStatus == ksKnown;
    if (notLoser && (first.PredictedResult == arVacant || first.PredictedResult == arLose) && first.ToThreat == 2 &&
        knownAttacker)
        return true;   // 1
    if (3 <= ctx.SearchState.MaxPly && notLoser && first.FromThreat != 2 && first.PredictedResult == arWin)
        return true;   // 2
    if (first.PredictedResult == arLose) return true;   // 3
    if (first.FromThreat != 2 && first.PredictedResult == arVacant && first.ToThreat == 2) return true;   // 4
    if (ctx.Options->RangeAttacksOff == 0 && first.SearchRank == rkScout &&
        IsMultiSquareMove(ctx, first.FromX, first.FromY, first.ToX, first.ToY))
        return true;   // 6
    return false;
}

void UpdateBestMove(TSearchContext& ctx, TSearchMove& m) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& frame = s.Frame();
    const int ply = s.Ply;

    // Step 1. The candidate line: the reply's best line under this move.
    TSearchLine& candidate = *ctx.CandidateLine;
    candidate = frame.ChildLine;
    candidate[ply] = m;

    // Step 2. Judge it.
    const int code = FlawedSequenceCode(ctx, candidate);
    const bool flawed = code != 0;
    if (flawed) LogFlawedSequence(ctx, code);

    // Step 3. Accept it by Final, unflawed lines first.
    bool accept;
    if (s.BestRatings[ply] == NoBestRating)
        accept = true;
    else if (frame.BestIsFlawed)
        accept = !flawed || s.BestRatings[ply] < m.Final();
    else if (flawed)
        accept = false;
    else
        accept = s.BestRatings[ply] < m.Final() ||
                 (s.BestRatings[ply] == m.Final() && CompareLineRatings(ctx, candidate, *frame.ParentLine));
    if (!accept) return;

    // Step 4. Hand the line up, cut off a parent that can no longer win, note the root move.
    s.BestRatings[ply] = m.Final();
    frame.BestIsFlawed = flawed ? 1 : 0;
    *frame.ParentLine = candidate;
    TSplit* const task = s.TaskSplitAbove(ply);   // this ply's moves are searched within a task of it
    if (task) RefreshTaskBound(ctx, *task);
    if (!flawed && ply >= 2 && ply <= s.MaxPly - 1 &&
        s.ParentBound(ply) >= static_cast<int64_t>(s.CurrentLine[ply - 1].Net()) - m.Final()) {
        frame.CutOff = 1;
        if (ctx.Options->DebugEnabled) {
            ++s.Counters.Prunes[ply];
            ++s.Counters.TotalPrunes;
        }
    }
    if (task) NoteTaskImprovement(ctx, *task, m.Final(), flawed);
    if (ply == 1) {
        s.BestRootMove = m;
        s.BestRootPosition = m.SortPosition;
    }
}
