// hostgame.h -- a game driven through the library's exported functions as a host drives one, shared by
// the fuzz targets and the seed maker: the host's own board with the true ranks of both sides, a new
// game set up as the program sets one up (the library's setup, the opponent's dealt over rows 1-4), and
// moves reported to the library and carried out on the host's board.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "harnessgame.h"
#include "tavik/tavikai.h"

namespace fuzz {

// THostBoard: the host's board, [x][y] with 1..Size.
struct THostBoard : harness::TTrueBoard {
    // The combat options the library plays by: an equal rank beaten by its attacker, a bomb gone with the
    // piece that struck it.
    bool Aggression = false;
    bool OneTimeBombs = false;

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

    // Report gives the eight values the library is told of the move.
    void Report(const harness::TMove& move, uint8_t (&v)[8]) const {
        const harness::TPiece& from = At[move.From.X][move.From.Y];
        const harness::TPiece& to = At[move.To.X][move.To.Y];
        const int values[8] = {move.From.X, move.From.Y, from.Rank, from.Id, move.To.X, move.To.Y,
                               to.Side ? to.Rank : 0, to.Side ? to.Id : 0};
        for (int i = 0; i < 8; ++i) v[i] = static_cast<uint8_t>(values[i]);
    }

    // Play tells the library of side's move (1 the computer's, 2 the opponent's) and carries it out on the
    // host's board with the combat rule and its options; true when it took a flag.
    bool Play(const harness::TMove& move, int side) {
        uint8_t v[8];
        Report(move, v);
        (side == 2 ? AIMakeOpponentMove : AIReturnAIMove)(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        return CarryOut(move, Aggression, OneTimeBombs) == 11;
    }
};

// TLibraryBoard is the library's board and piece counts, as a host reads them to compare with its own.
struct TLibraryBoard {
    TBoard Board;
    TPieceCounts Counts;
    bool operator==(const TLibraryBoard& other) const {
        return std::memcmp(&Board, &other.Board, sizeof Board) == 0 && std::memcmp(&Counts, &other.Counts, sizeof Counts) == 0;
    }
};
// LibraryBoard reads the library's board and piece counts now.
inline const TLibraryBoard& LibraryBoard() {
    static TLibraryBoard now;
    AIGetGamePosition(&now.Board, nullptr, nullptr, &now.Counts);
    return now;
}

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
