// searchfixture.h -- small positions for the search tests: an empty board of a mode with the host's
// default settings, pieces placed one by one, and the piece counts taken from the board.
#pragma once

#include <cstring>

#include "boardfixture.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "searchstate.h"
#include "searchcontext.h"

struct TSearchContext;

// NewSearchBoard: an empty board of the mode, the new-user defaults, all repetition rules off and
// every display hidden.
inline void NewSearchBoard(int mode) {
    TSearchContext& ctx = MainSearchContext();
    ResetGameOf(mode);
    GameOptions.Aggression = 0;
    GameOptions.OneTimeBombs = 0;
    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 1;
    GameOptions.RangeAttacksOff = 0;
    GameOptions.PowerSquaresSetting = 2;
    GameOptions.SkillLevel = 1;
    GameOptions.MoveTimeLimit = 1000;
    GameOptions.TwoSquaresSetting = 2;
    GameOptions.MoreSquaresOff = 1;
    GameOptions.ContinuousChaseSetting = 2;
    GameOptions.ResumedChaseOff = 1;
    GameOptions.PositionRepetitionOff = 1;
    GameOptions.MoveTimerHidden = GameOptions.BestMoveHidden = GameOptions.ProgressBarHidden = 1;
    GameOptions.DebugEnabled = 0;
    std::memset(&Picture.SideTotals, 0, sizeof Picture.SideTotals);
    std::memset(&ctx.AIRemainingPieces, 0, sizeof ctx.AIRemainingPieces);
}

// PlaceAI puts a computer piece of the rank on (x, y); the opponent has not learned it.
inline TBoardSquare& PlaceAI(int x, int y, int rank, int moveCount = 0) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& sq = ctx.AIBoard.at(x, y);
    sq.Occupant = sdAI;
    sq.Rank = static_cast<uint8_t>(rank);
    sq.BelievedRank = 0;
    sq.PieceId = SquareIndex(x, y);
    sq.MoveCount = moveCount;
    ++ctx.AIRemainingPieces.of(rank, sdAI);
    if (rank == rkFlag) Picture.AIFlagSquare = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
    return sq;
}

// PlaceOpponent puts an opponent piece the computer believes to be rank with the status (known by
// default); its true rank is counted as the believed one.
inline TBoardSquare& PlaceOpponent(int x, int y, int rank, int status = ksKnown, int moveCount = 1) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& sq = ctx.AIBoard.at(x, y);
    sq.Occupant = sdOpponent;
    sq.Rank = 0;
    sq.BelievedRank = static_cast<uint8_t>(rank);
    sq.Status = static_cast<uint8_t>(status);
    sq.PieceId = SquareIndex(x, y);
    sq.MoveCount = moveCount;
    if (rank >= 1 && rank <= 12) ++ctx.AIRemainingPieces.of(rank, sdOpponent);
    return sq;
}

// ClearSearchState zeroes the search state, as a search starts from nothing.
inline void ClearSearchState() {
    TSearchContext& ctx = MainSearchContext(); std::memset(static_cast<void*>(&ctx.SearchState), 0, sizeof ctx.SearchState); }

// OpenTestPly makes ply the current ply for side without a search around it.
inline void OpenTestPly(int ply, int side, int maxPly) {
    TSearchContext& ctx = MainSearchContext();
    ctx.SearchState.Ply = static_cast<uint8_t>(ply);
    ctx.SearchState.MaxPly = static_cast<uint8_t>(maxPly);
    ctx.SearchState.FullWidthPlies = 2;
    TPlyFrame& f = ctx.SearchState.Frames[ply];
    f.Side = static_cast<uint8_t>(side);
    f.OtherSide = static_cast<uint8_t>(side == sdAI ? sdOpponent : sdAI);
    f.CutOff = f.BestIsFlawed = 0;
    f.NotLastPly = ply < maxPly;
    f.AnalysisPly = f.RouteRatingPly = ply + 1 < maxPly;
    ctx.SearchState.MoveCounts[ply] = 0;
}

// AddTestMove appends a bare record to the current ply's list and returns it.
inline TSearchMove& AddTestMove(int moverId, int net = 0) {
    TSearchContext& ctx = MainSearchContext();
    TSearchState& s = ctx.SearchState;
    const int n = ++s.MoveCounts[s.Ply];
    s.SortedMoves[s.Ply][n] = static_cast<uint8_t>(n);
    TSearchMove& m = s.MoveLists[s.Ply][n];
    std::memset(&m, 0, sizeof m);
    m.MoverId = static_cast<uint8_t>(moverId);
    m.FromX = m.ToX = 1;
    m.FromY = 1;
    m.ToY = 2;
    m.SortCategory = scNormal;
    m.Net() = net;
    return m;
}
