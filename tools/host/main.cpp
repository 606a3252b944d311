// tavikhost -- a stand-in host for the TavikAI library. It loads the library at run time, finds the
// exported functions by name and plays whole games against a random opponent: one orthogonal step for
// every mobile piece, or a Scout's run along a clear line, never into a lake or onto its own piece.
//
// usage: tavikhost [--games N] [--mode P|Q|R] [--library PATH] [--seed N] [--max-moves N]
//                  [--skill 1..3] [--time SECONDS] [--quiet] [--check]
// --check compares the library's board with the host's after every move and stops at the first
// difference.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "harnessgame.h"
#include "hostcommon.h"
#include "tavik/tavikai.h"

namespace {

// The exported functions, in the order of the library's header.
#define TAVIK_FAMILY_A(X)                                                                                 \
    X(AISetAIUserName) X(AIGetTempName) X(AISetCurrentGameAuthor) X(AISetMoveTimerState)                \
    X(AISetBestMoveState) X(AISetProgressBarState) X(AISetAggression) X(AISetOneTimeBombs)              \
    X(AISetFiveDiagonalMoves) X(AISetSixJumpMoves) X(AISetSevenBarrierMoves) X(AISetRangeAttacks)       \
    X(AISetPowerSquares) X(AISetSkillLevel) X(AISetMoveTimeLimit) X(AISetTwoSquaresRule)                \
    X(AISetMoreSquaresRule) X(AISetContinuousChaseRule) X(AISetResumedChaseRule)                        \
    X(AISetPositionRepetitionRule) X(AISetGameMode) X(AISetCustomPieceCount) X(AISetSideToBoardTop)     \
    X(AISetOpponentSetupIsRandom) X(AISetAISetupIsRandom) X(AISetAISetupWasBombed) X(AIDebugSettings)   \
    X(AIDLLSetMoveTimerCallBack) X(AIDLLSetBestMoveCallBack) X(AIDLLSetProgressBarCallBack)             \
    X(AIWriteDebugToBoardCallBack) X(AIInitializeNewGame) X(AICreateAISetup) X(AIGetAISetupName)        \
    X(AIGetAISetupPiece) X(AISetOpponentSetupPiece) X(AISetOpponentSetupPieceRank) X(AIStartGame)       \
    X(AIMakeOpponentMove) X(AIGetAIMove) X(AIReturnAIMove) X(AISetGamePosition) X(AIGetGamePosition)    \
    X(AIEndGame) X(AISaveInProgressGame) X(AITerminate)

// Each name in TAVIK_FAMILY_A becomes a function-pointer member, null until LoadLibrary fills it,
// and Functions visits the same list, so adding a name to the list adds both the member and its
// lookup.
struct TLibrary {
    TAVIK_FAMILY_A(TAVIK_HOST_FUNCTION)
    template <typename Visit>
    void Functions(Visit visit) {
        // Hands every member to the visitor with its own name as the string, in list order, so
        // each missing export gets its own message before loading fails.
        TAVIK_FAMILY_A(TAVIK_HOST_VISIT)
    }
};

// Adds only the game mode to the common options: Play makes the board 11 squares wide in mode Q,
// SetOptions passes a custom piece count in mode R, and P is the default.
struct TOptions : tavikhost::THostOptions {
    char Mode = 'P';
};

// LongestAnswer: the longest wait for a computer move in the game so far, in milliseconds.
double LongestAnswer = 0;

bool ParseOptions(int argc, char** argv, TOptions& options) {
    static const char* const Usage =
        "usage: tavikhost [--games N] [--mode P|Q|R] [--library PATH] [--seed N] [--max-moves N]\n"
        "                 [--skill 1..3] [--time SECONDS] [--quiet] [--check]\n";
    // The lambda handles the host's only option of its own; any other unknown option fails the
    // whole command line, and main then exits with 2.
    return tavikhost::ParseOptions(argc, argv, Usage, options, [&](const std::string& arg, const char* value, int& i) {
        // The value must be exactly one character from PQR, so a missing value, "PQ" or "p" all
        // fail. The strlen check keeps the terminating null out of strchr's match.
        if (arg != "--mode" || !value || std::strlen(value) != 1 || !std::strchr("PQR", value[0])) return false;
        options.Mode = value[0];
        // Steps past the value, as TakeNumber does for the common options.
        ++i;
        return true;
    });
}

using harness::TMove;

// Holds one game. main builds a fresh one per game, so the board, buffers and counts start empty,
// while the shared random engine carries the seed's sequence from game to game.
class THostGame {
public:
    THostGame(const TLibrary& library, const TOptions& options, std::mt19937& random)
        : Ai(library), Options(options), Random(random) {}

    // Play runs one game to its end and returns 0, or 1 when the library misbehaved.
    int Play(int gameNumber);

private:
    // References, so the library, options and engine must outlive the game; main's locals do.
    const TLibrary& Ai;
    const TOptions& Options;
    std::mt19937& Random;
    harness::TTrueBoard Board;  // the host's own: the true rank of every piece of both sides
    // Sized up front, because ReadPosition and PlaceAISetup pass the library only the data
    // pointers of these buffers.
    std::vector<TMoveRecord> History = std::vector<TMoveRecord>(MaxMoves);
    std::vector<TPositionSnapshot> Snapshots = std::vector<TPositionSnapshot>(MaxMoves);
    // AIView is the library's board, refreshed by ReadPosition and written by PlaceAISetup. Counts
    // gives the number of pieces per rank and side that both setups deal.
    TBoard AIView{};
    TPieceCounts Counts{};

    // Overwrites the view, history, snapshots and counts together; Play needs it after
    // AICreateAISetup to learn the lakes and counts before dealing.
    void ReadPosition() { Ai.AIGetGamePosition(&AIView, History.data(), Snapshots.data(), &Counts); }
    void SetOptions();
    // ShuffledSquares: the play squares of rows first..last in a random order, to deal a setup over.
    std::vector<std::pair<int, int>> ShuffledSquares(int first, int last);
    bool PlaceAISetup();
    void PlaceOpponentSetup();
    // Resolve applies a move to the host board and reports it; returns the captured rank (0 if none).
    uint8_t Resolve(const TMove& move, int side);
    // BoardsAgree: the library holds every piece where the host has it, the AI's with their ranks.
    bool BoardsAgree();
};

void THostGame::SetOptions() {
    // The fixed order in which a host passes its options before every game.
    Ai.AISetMoveTimerState(0);
    Ai.AISetBestMoveState(0);
    Ai.AISetProgressBarState(0);
    Ai.AISetCurrentGameAuthor(u"Random Opponent");
    Ai.AISetAggression(0);
    Ai.AISetOneTimeBombs(0);
    Ai.AISetFiveDiagonalMoves(0);
    Ai.AISetSixJumpMoves(0);
    Ai.AISetSevenBarrierMoves(0);
    // Range attacks on, with aggression and one-time bombs off, so the library plays by the rules
    // the host's own LegalMoves, Combat and CarryOut calls use.
    Ai.AISetRangeAttacks(1);
    Ai.AISetPowerSquares(2);
    // Skill and time come from the command line, already held to 1..3 and 3..30 by ParseOptions.
    Ai.AISetSkillLevel(static_cast<uint8_t>(Options.Skill));
    Ai.AISetMoveTimeLimit(Options.Time);
    Ai.AISetTwoSquaresRule('D');
    Ai.AISetMoreSquaresRule(1);
    Ai.AISetContinuousChaseRule('M');
    Ai.AISetResumedChaseRule(1);
    Ai.AISetPositionRepetitionRule(1);
    Ai.AISetGameMode(static_cast<uint8_t>(Options.Mode));
    // Only mode R sets a custom piece count.
    if (Options.Mode == 'R') Ai.AISetCustomPieceCount(1, 1, 1, 1, 2, 2, 2, 2, 4, 1, 2);
    Ai.AISetOpponentSetupIsRandom(1);
    Ai.AISetAISetupIsRandom(1);
    Ai.AIDebugSettings(0, 0, 1);
}

// Collects rows first..last inclusive across all columns, skipping lakes. The shuffle draws on the
// shared engine, so the seed fixes the deal; rows 1..4 of a lake-free band give 40 squares on a
// 10-wide board.
std::vector<std::pair<int, int>> THostGame::ShuffledSquares(int first, int last) {
    std::vector<std::pair<int, int>> squares;
    for (int y = first; y <= last; ++y)
        for (int x = 1; x <= Board.Size; ++x)
            if (!Board.At[x][y].Lake) squares.emplace_back(x, y);
    std::shuffle(squares.begin(), squares.end(), Random);
    return squares;
}

// The AI's rows are the top four: 7..10 on a 10 board, 8..11 in mode Q.
bool THostGame::PlaceAISetup() {
    int placed = 0;
    for (int y = Board.Size - 3; y <= Board.Size; ++y)
        for (int x = 1; x <= Board.Size; ++x) {
            const uint8_t rank = Ai.AIGetAISetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
            // Any answer outside 1..12 counts as an empty square.
            if (rank >= 1 && rank <= 12) {
                // The host's Id for the square becomes the piece's id, which BoardsAgree later
                // expects the library to report.
                Board.At[x][y] = {1, rank, Board.Id(x, y), false};
                ++placed;
            }
        }
    if (placed > 0) return true;

    // A library without its setups yet places nothing; deal the AI's pieces at random and hand the
    // position over as a host restoring a game would.
    const std::vector<std::pair<int, int>> squares = ShuffledSquares(Board.Size - 3, Board.Size);
    size_t next = 0;
    for (int rank = 1; rank <= 12; ++rank)
        for (int k = 0; k < Counts.of(rank, 1) && next < squares.size(); ++k) {
            const auto [x, y] = squares[next++];
            Board.At[x][y] = {1, static_cast<uint8_t>(rank), Board.Id(x, y), false};
            // Mirrors each dealt piece into the library's view with the host's id, so that
            // BoardsAgree's id check holds.
            TBoardSquare& square = AIView.at(x, y);
            square.Occupant = 1;
            square.Rank = static_cast<uint8_t>(rank);
            square.BelievedRank = 13;
            square.PieceId = static_cast<uint8_t>(Board.Id(x, y));
        }
    Ai.AISetGamePosition(&AIView, History.data(), Snapshots.data(), &Counts, 1, 255);
    if (!Options.Quiet) std::printf("  (the library gave no setup; the host dealt the AI's pieces)\n");
    // False only when not one piece was dealt, for example when the counts are zero.
    return next > 0;
}

// The opponent fills rows 1..4 the same way. Each piece is reported as a square followed by that
// square's rank.
void THostGame::PlaceOpponentSetup() {
    const std::vector<std::pair<int, int>> squares = ShuffledSquares(1, 4);
    size_t next = 0;
    for (int rank = 1; rank <= 12; ++rank)
        for (int k = 0; k < Counts.of(rank, 2) && next < squares.size(); ++k) {
            const auto [x, y] = squares[next++];
            Board.At[x][y] = {2, static_cast<uint8_t>(rank), Board.Id(x, y), false};
            Ai.AISetOpponentSetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
            Ai.AISetOpponentSetupPieceRank(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(rank));
        }
}

uint8_t THostGame::Resolve(const TMove& move, int side) {
    // from and to point into Board, which CarryOut changes, so everything the report and printout
    // need is copied first.
    const harness::TPiece& from = Board.At[move.From.X][move.From.Y];
    const harness::TPiece& to = Board.At[move.To.X][move.To.Y];
    const auto moverRank = static_cast<uint8_t>(from.Rank);
    // An empty target is reported as rank 0 and id 0.
    const auto targetRank = static_cast<uint8_t>(to.Side != 0 ? to.Rank : 0);
    const auto targetId = static_cast<uint8_t>(to.Side != 0 ? to.Id : 0);
    // Opponent moves go to AIMakeOpponentMove and the AI's own go to AIReturnAIMove, with the same
    // eight arguments.
    auto report = side == 2 ? Ai.AIMakeOpponentMove : Ai.AIReturnAIMove;
    report(static_cast<uint8_t>(move.From.X), static_cast<uint8_t>(move.From.Y), moverRank, static_cast<uint8_t>(from.Id),
           static_cast<uint8_t>(move.To.X), static_cast<uint8_t>(move.To.Y), targetRank, targetId);

    // The combat rule without aggression or one-time bombs.
    static const char* const Outcomes[] = {" wins", " loses", " both removed"};
    // Only for the printout; the index is the TCombat value, so the texts follow its order. A Five
    // moving onto a Three gives DefenderWins, shown as " loses".
    const char* outcome = targetRank == 0 ? "" : Outcomes[static_cast<int>(harness::Combat(moverRank, targetRank, false, false))];
    const int taken = Board.CarryOut(move, false, false);
    if (!Options.Quiet) {
        std::printf("  %-8s %2u (%2d,%2d)-(%2d,%2d)", side == 1 ? "AI" : "Opponent", moverRank, move.From.X,
                    move.From.Y, move.To.X, move.To.Y);
        if (targetRank != 0) std::printf(" x %u%s", targetRank, outcome);
        std::printf("\n");
    }
    return static_cast<uint8_t>(taken);
}

// Walks every square, expecting 0 on a lake, 3 on an empty square and the side otherwise. Ids must
// match everywhere, ranks only for the AI's pieces, and the first difference is printed before
// returning false.
bool THostGame::BoardsAgree() {
    ReadPosition();
    for (int y = 1; y <= Board.Size; ++y)
        for (int x = 1; x <= Board.Size; ++x) {
            const harness::TPiece& host = Board.At[x][y];
            const TBoardSquare& library = AIView.at(x, y);
            const uint8_t expected = host.Lake ? 0 : host.Side == 0 ? 3 : host.Side;
            const bool agree = library.Occupant == expected && library.PieceId == host.Id &&
                               (host.Side != 1 || library.Rank == host.Rank);
            if (!agree) {
                std::fprintf(stderr, "tavikhost: the library's square (%d,%d) holds side %u rank %u id %u, the host's %u %u %u\n",
                             x, y, library.Occupant, library.Rank, library.PieceId, expected, host.Rank, host.Id);
                return false;
            }
        }
    return true;
}

int THostGame::Play(int gameNumber) {
    // The order matters: options first, then a new game and its setup, then ReadPosition, so that
    // lakes and counts are known before either side is dealt.
    SetOptions();
    Ai.AIInitializeNewGame();
    Ai.AISetCurrentGameAuthor(u"Random Opponent");
    Ai.AICreateAISetup();
    Board.Size = Options.Mode == 'Q' ? 11 : 10;
    ReadPosition();
    // Clears all 11 by 11 squares whatever the size. A square is a lake only if it is on the board
    // and the library reports occupant 0 there, the same code BoardsAgree expects for lakes.
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x) Board.At[x][y] = {0, 0, 0, Board.OnBoard(x, y) && AIView.at(x, y).Occupant == 0};

    std::string setupName;
    // The name is UTF-16; each character above 127 prints as '?'.
    for (const char16_t* c = Ai.AIGetAISetupName(); c && *c; ++c) setupName += static_cast<char>(*c < 128 ? *c : '?');
    std::printf("Game %d, mode %c, AI setup \"%s\"\n", gameNumber, Options.Mode, setupName.c_str());
    if (!PlaceAISetup()) {
        std::fprintf(stderr, "tavikhost: no AI pieces to play with\n");
        return 1;
    }
    PlaceOpponentSetup();
    Ai.AIStartGame(1);

    // The codes index Results and Reasons below; 3 and 8 stand if the loop runs out.
    uint8_t result = 3, reason = 8;  // a draw when the move cap ends the game
    LongestAnswer = 0;
    int moves = 0;
    // The opponent moves first and every move of either side counts, so the default cap of 400
    // gives each side 200.
    for (int side = 2; moves < Options.MaxMoves; side = 3 - side) {
        TMove move{};
        if (side == 2) {
            const std::vector<TMove> legal = Board.LegalMoves(2);
            if (legal.empty()) {
                // The opponent cannot move: AI wins, opponent has no movable piece.
                result = 1;
                reason = 6;
                break;
            }
            // A uniform pick over the list, so the list's order and the seed together fix the
            // opponent's play.
            move = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(Random)];
        } else {
            uint8_t fromX = 0, fromY = 0, toX = 0, toY = 0, noMove = 0, acceptsDraw = 0;
            const auto asked = std::chrono::steady_clock::now();
            Ai.AIGetAIMove(&fromX, &fromY, &toX, &toY, &noMove, &acceptsDraw);
            const double answered =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
            LongestAnswer = std::max(LongestAnswer, answered);
            if (noMove) {
                result = 2;
                // Opponent wins; the reason is 5 when the host also finds no AI move, else 3.
                reason = Board.LegalMoves(1).empty() ? 5 : 3;
                break;
            }
            move = {fromX, fromY, toX, toY};
            // Checks the squares only, not the piece's way of moving; an impossible move ends the
            // library's game before the host exits with 1.
            const bool legal = Board.OnBoard(fromX, fromY) && Board.OnBoard(toX, toY) && Board.At[fromX][fromY].Side == 1 &&
                               !Board.At[toX][toY].Lake && Board.At[toX][toY].Side != 1;
            if (!legal) {
                std::fprintf(stderr, "tavikhost: the AI chose an impossible move (%u,%u)-(%u,%u)\n", fromX, fromY, toX,
                             toY);
                Ai.AIEndGame(2, 3);
                return 1;
            }
        }
        ++moves;
        const uint8_t captured = Resolve(move, side);
        // With --check, a mismatch ends the game as a draw, code 8, and stops all games.
        if (Options.Check && !BoardsAgree()) {
            Ai.AIEndGame(3, 8);
            return 1;
        }
        // Rank 11 is the Flag, so taking it ends the game for whichever side moved.
        if (captured == 11) {
            result = side == 1 ? 1 : 2;
            reason = side == 1 ? 1 : 2;
            break;
        }
    }
    Ai.AIEndGame(result, reason);
    static const char* const Results[] = {"", "AI wins", "opponent wins", "draw"};
    static const char* const Reasons[] = {"",
                                          "AI took the flag",
                                          "opponent took the flag",
                                          "AI has no move",
                                          "opponent resigned",
                                          "AI has no movable piece",
                                          "opponent has no movable piece",
                                          "neither can move",
                                          "move limit reached"};
    std::printf("Game %d: %s (%s) after %d moves; the longest computer move took %.0f ms\n", gameNumber,
                Results[result], Reasons[reason], moves, LongestAnswer);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TOptions options;
    // Exit status 2 means a bad command line, 1 a library that would not load or a game that
    // failed.
    if (!ParseOptions(argc, argv, options)) return 2;
    TLibrary library;
    if (!tavikhost::LoadLibrary("tavikhost", options.Library, library)) return 1;

    std::mt19937 random(options.Seed);
    std::printf("tavikhost: %s, seed %u\n", options.Library.c_str(), options.Seed);
    // Set once before all games; SetOptions passes the time again for each game.
    library.AISetAIUserName(u"TavikAI");
    library.AISetMoveTimeLimit(options.Time);
    std::string tempName;
    for (const char16_t* c = library.AIGetTempName(); c && *c; ++c) tempName += static_cast<char>(*c < 128 ? *c : '?');
    std::printf("tavikhost: move file %s\n", tempName.c_str());

    int status = 0;
    // Later games are skipped once one returns nonzero, but AITerminate still runs.
    for (int game = 1; game <= options.Games && status == 0; ++game) {
        status = THostGame(library, options, random).Play(game);
    }
    library.AITerminate();
    return status;
}
