// hostgame.h -- a game driven through the library's exported functions as a host drives one, shared by
// the fuzz targets and the seed maker: the host's own board with the true ranks of both sides, a new
// game set up as the program sets one up (the library's setup, the opponent's dealt over rows 1-4), and
// moves reported to the library and carried out on the host's board.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "tavik/tavikai.h"

namespace fuzz {

// MoverWins: the combat rule for ranks 1-10 against 1-12 (11 the flag, 12 a bomb); with aggression an
// attack on an equal rank wins, without it both go.
inline bool MoverWins(int mover, int target, bool aggression = false) {
    return target == 11 ||
           (target == 12 ? mover == 8 : (mover == 10 && target == 1) || mover < target || (aggression && mover == target));
}

struct THostSquare {
    uint8_t Side = 0;  // 0 empty, 1 computer, 2 opponent
    uint8_t Rank = 0;
    uint8_t Id = 0;
    bool Lake = false;
};

// THostBoard: the host's board, [x][y] with 1..Size.
struct THostBoard {
    int Size = 10;
    THostSquare At[12][12];
    // The combat options the library plays by: an equal rank beaten by its attacker, a bomb gone with the
    // piece that struck it.
    bool Aggression = false;
    bool OneTimeBombs = false;

    bool OnBoard(int x, int y) const { return x >= 1 && x <= Size && y >= 1 && y <= Size; }

    // NewGame sets up a new game of the mode (0 Classic, 1 Enhanced, 2 Blitz) with the options already
    // set: the library's setup, its position taken into the buffers, and the host's board from it: the
    // lakes, the computer's setup, and the opponent's pieces dealt by dealer over rows 1-4 and placed
    // through the library. The caller starts the game.
    void NewGame(int mode, TBoard& board, TMoveRecord* history, TPositionSnapshot* snapshots, TPieceCounts& counts,
                 std::mt19937& dealer) {
        AIInitializeNewGame();
        AICreateAISetup();
        Size = mode == 1 ? 11 : 10;
        AIGetGamePosition(&board, history, snapshots, &counts);
        for (int y = 1; y <= 11; ++y)
            for (int x = 1; x <= 11; ++x) At[x][y] = {0, 0, 0, OnBoard(x, y) && board.at(x, y).Occupant == sdNone};
        for (int y = Size - 3; y <= Size; ++y)
            for (int x = 1; x <= Size; ++x) {
                const uint8_t rank = AIGetAISetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
                if (rank >= 1 && rank <= 12) At[x][y] = {1, rank, Id(x, y), false};
            }
        std::vector<std::pair<int, int>> squares;
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= Size; ++x)
                if (!At[x][y].Lake) squares.emplace_back(x, y);
        std::shuffle(squares.begin(), squares.end(), dealer);
        size_t next = 0;
        for (int rank = 1; rank <= 12; ++rank)
            for (int k = 0; k < counts.of(rank, 2) && next < squares.size(); ++k) {
                const auto [x, y] = squares[next++];
                At[x][y] = {2, static_cast<uint8_t>(rank), Id(x, y), false};
                AISetOpponentSetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
                AISetOpponentSetupPieceRank(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(rank));
            }
    }

    // Report gives the eight values the library is told of a move from (x1, y1) to (x2, y2).
    void Report(int x1, int y1, int x2, int y2, uint8_t (&v)[8]) const {
        const THostSquare& from = At[x1][y1];
        const THostSquare& to = At[x2][y2];
        const uint8_t values[8] = {static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), from.Rank, from.Id,
                                   static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), to.Side ? to.Rank : uint8_t(0),
                                   to.Side ? to.Id : uint8_t(0)};
        std::copy(values, values + 8, v);
    }

    // Play tells the library of side's move (1 the computer's, 2 the opponent's) and carries it out on the
    // host's board with the combat rule and its options; true when it took a flag.
    bool Play(int x1, int y1, int x2, int y2, int side) {
        uint8_t v[8];
        Report(x1, y1, x2, y2, v);
        (side == 2 ? AIMakeOpponentMove : AIReturnAIMove)(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        THostSquare& from = At[x1][y1];
        THostSquare& to = At[x2][y2];
        const bool flag = to.Side && to.Rank == 11;
        if (to.Side == 0) {
            to = from;
        } else if (MoverWins(from.Rank, to.Rank, Aggression)) {
            to = from;
        } else if (from.Rank == to.Rank || (to.Rank == 12 && OneTimeBombs)) {
            to = {};
        }
        from = {};
        return flag;
    }

private:
    uint8_t Id(int x, int y) const { return static_cast<uint8_t>(x + (y - 1) * Size); }
};

// SetHostOptions sets the options of a new game as the program sets them: every display off, skill 1
// with a 3-second limit, the rules at their defaults, and from bits: aggression (bit 0), one-time bombs
// (1), diagonal, jump and barrier moves (2), range attacks (3), power squares (bits 4-5, modulo 3), a
// random opponent setup (6) and a random computer setup (7). Blitz plays the default Blitz army.
inline void SetHostOptions(int mode, uint8_t bits) {
    AISetMoveTimerState(0);
    AISetBestMoveState(0);
    AISetProgressBarState(0);
    AISetCurrentGameAuthor(u"Fuzz Opponent");
    AISetAggression(bits & 1);
    AISetOneTimeBombs((bits >> 1) & 1);
    AISetFiveDiagonalMoves((bits >> 2) & 1);
    AISetSixJumpMoves((bits >> 2) & 1);
    AISetSevenBarrierMoves((bits >> 2) & 1);
    AISetRangeAttacks((bits >> 3) & 1);
    AISetPowerSquares(static_cast<uint8_t>((bits >> 4) % 3));
    AISetSkillLevel(1);
    AISetMoveTimeLimit(3);
    AISetTwoSquaresRule('D');
    AISetMoreSquaresRule(1);
    AISetContinuousChaseRule('M');
    AISetResumedChaseRule(1);
    AISetPositionRepetitionRule(1);
    AISetGameMode(static_cast<uint8_t>('P' + mode));
    if (mode == 2) AISetCustomPieceCount(1, 1, 1, 1, 2, 2, 2, 2, 4, 1, 2);
    AISetOpponentSetupIsRandom((bits >> 6) & 1);
    AISetAISetupIsRandom((bits >> 7) & 1);
    AIDebugSettings(0, 0, 1);
}

}  // namespace fuzz
