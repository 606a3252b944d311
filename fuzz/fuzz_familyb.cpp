// fuzz_familyb -- call streams into the online server's exported functions. An input is a compact
// encoding: byte 0 picks how the game is negotiated (created by the library or joined, the game type
// and the library's side), byte 1 the option answers, byte 2 the opponent setup's deal; then one
// operation per byte with its arguments from the bytes after it. Operations play legal moves of
// either side as a server would (at most one search per input, at skill 1), or call any export with
// any values: squares and codes off the board, results that do not fit, the negotiation again
// mid-game, draw offers, the post-game log at any moment.
//
// While the library's game is the server's (nothing but the server's moves and results since the new
// game), the library's board, read through AIGetGamePosition, must be the server's square for square:
// the computer's pieces with their ranks, the opponent's where the server has them (with the true rank
// once the library knows one), nothing on a lake or off the board; its piece counts those of the
// server's board, within the Classic army; and at the end its history exactly the moves made. Any
// other call may leave the game the server's or take it elsewhere, after which only the sanitizers
// watch.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fuzzsupport.h"
#include "hostgame.h"
#include "tavik/tavikai.h"
#include "tavik/tavikbot.h"

namespace {

constexpr int Size = 10;
// Classic's army by rank 1..12 (Spy 10, Flag 11, Bomb 12).
constexpr int ClassicCounts[13] = {0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 1, 6};

struct TServerSquare {
    int Player = -1;  // -1 empty, else the server's side 0 or 1
    int Rank = 0;
    bool Lake = false;
};

// A server move names its squares by column (X) and row (Y), both from 0.
using harness::TMove;
using fuzz::LibraryBoard;
using fuzz::TLibraryBoard;

TServerSquare Board[Size][Size];  // [column][row], the server's view
int BotSide = 0;
bool RangeAttacks = true;
bool Aggression = false;
bool OneTimeBombs = false;
int Searches = 0;

// What the library's game should be: InStep while its board is the server's, with the server's row r
// the library's row RowOf(r); Made the moves since the new game.
bool InStep = false;
bool TopRowFirst = false;
int Made = 0;
bool CheckedBoard = false;
int LibraryRow(int r) { return TopRowFirst ? Size - r : r + 1; }

// The server's piece codes: 0..9 ranks One..Spy, 10 Bomb, 11 Flag.
int CodeOf(int rank) { return rank == 12 ? 10 : rank == 11 ? 11 : rank - 1; }
int RankOf(int code) { return code == 10 ? 12 : code == 11 ? 11 : code >= 0 && code <= 9 ? code + 1 : 0; }
bool OnBoard(int c, int r) { return c >= 0 && c < Size && r >= 0 && r < Size; }

std::vector<TMove> LegalMoves(int player) {
    std::vector<TMove> moves;
    harness::TMoveRules rules;
    rules.RangeAttacks = RangeAttacks;
    // The server's players 0 and 1 are the list's sides 1 and 2.
    harness::ListLegalMoves(0, Size - 1, player + 1, rules, [](int c, int r) {
        const TServerSquare& square = Board[c][r];
        return harness::TPiece{square.Player + 1, square.Rank, 0, square.Lake};
    }, moves);
    return moves;
}

void Resolve(const TMove& m) {
    TServerSquare& from = Board[m.From.X][m.From.Y];
    TServerSquare& to = Board[m.To.X][m.To.Y];
    if (to.Player < 0) {
        to = from;
    } else {
        switch (harness::Combat(from.Rank, to.Rank, Aggression, OneTimeBombs)) {
            case harness::TCombat::MoverWins: to = from; break;
            case harness::TCombat::BothRemoved: to = {}; break;
            case harness::TCombat::DefenderWins: break;
        }
    }
    from = {};
    ++Made;
}

// CheckInStep checks the library's board against the server's.
void CheckInStep() {
    if (!InStep) return;
    CheckedBoard = true;
    const TLibraryBoard& library = LibraryBoard();
    int server[3][13] = {}, onBoard[3][13] = {};
    bool played[BoardSpan][BoardSpan] = {};
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c) {
            const TServerSquare& square = Board[c][r];
            const int x = c + 1, y = LibraryRow(r);
            const TBoardSquare& held = library.Board.at(x, y);
            played[y - BoardLow][x - BoardLow] = true;
            if (square.Lake) {
                fuzz::Check(held.Occupant == sdNone, "a piece on a lake");
                continue;
            }
            const int side = square.Player < 0 ? sdEmpty : square.Player == BotSide ? sdAI : sdOpponent;
            fuzz::Check(held.Occupant == side, "a square holds another side than the server's");
            if (side == sdEmpty) continue;
            ++server[side][square.Rank];
            if (side == sdAI || held.Rank != 0) {
                fuzz::Check(held.Rank == square.Rank, "a piece holds another rank than the server's");
                ++onBoard[side][held.Rank];
            }
        }
    for (int y = BoardLow; y <= BoardHigh; ++y)
        for (int x = BoardLow; x <= BoardHigh; ++x)
            if (!played[y - BoardLow][x - BoardLow])
                fuzz::Check(library.Board.at(x, y).Occupant == sdNone, "a piece off the board");
    for (int side : {sdAI, sdOpponent})
        for (int rank = 1; rank <= 12; ++rank) {
            fuzz::Check(library.Counts.of(rank, side) == server[side][rank], "the piece counts are not the server's board");
            fuzz::Check(onBoard[side][rank] <= library.Counts.of(rank, side) && server[side][rank] <= ClassicCounts[rank],
                        "more pieces of a rank than the army");
        }
}

// CheckHistory: the library's history holds as many moves as were made, and nothing after them.
void CheckHistory() {
    if (!InStep) return;
    static std::vector<TMoveRecord> history(MaxMoves);
    AIGetGamePosition(nullptr, history.data(), nullptr, nullptr);
    for (int n = 0; n < MaxMoves; ++n)
        fuzz::Check((history[static_cast<size_t>(n)].FromX != 0) == (n < Made), "the history does not hold the moves made");
    fuzz::Reached("history checked");
}

std::string Text(fuzz::TInput& in) { return in.Text(80); }

void NewGame(uint8_t how, uint8_t answers, uint8_t deal) {
    for (int c = 0; c < Size; ++c)
        for (int r = 0; r < Size; ++r) Board[c][r] = {-1, 0, (r == 4 || r == 5) && (c == 2 || c == 3 || c == 6 || c == 7)};
    BotSide = how & 1;
    RangeAttacks = (answers & 2) != 0;
    OneTimeBombs = (answers & 1) != 0;
    Aggression = (answers & 4) != 0;
    if (how & 2) {
        joinGame();
        newGameCreated(0, (how >> 2) % 8);
        for (int option : {HostOptionOneTimeBombs, HostOptionRangeAttacks, HostOptionAggression, HostOptionRemainVisible})
            newGameOption(option, 0);
        setGameMode((how >> 2) % 8);
        setGameOption(HostOptionOneTimeBombs, answers & 1);
        setGameOption(HostOptionRangeAttacks, (answers >> 1) & 1);
        setGameOption(HostOptionAggression, (answers >> 2) & 1);
        gameJoined();
    } else {
        createGame();
        const int mode = getCreateGameMode();
        RangeAttacks = getCreateGameOption(HostOptionRangeAttacks) == 1;
        OneTimeBombs = getCreateGameOption(HostOptionOneTimeBombs) == 1;
        Aggression = getCreateGameOption(HostOptionAggression) == 1;
        getCreateGameOption(HostOptionRemainVisible);
        gameCreated();
        setGameMode(mode);
    }
    setSkillLevel(0);
    setMoveTimeLimit(3);
    setCustomPieceCount(1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 6);
    setGameAids(0);
    initializeGame();
    createAISetup(BotSide);
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c) {
            const int rank = RankOf(getAISetupPiece(c, r));
            if (rank != 0 && !Board[c][r].Lake) Board[c][r] = {BotSide, rank, false};
        }
    std::vector<std::pair<int, int>> squares;
    const int first = BotSide == 0 ? Size - 4 : 0;
    for (int r = first; r < first + 4; ++r)
        for (int c = 0; c < Size; ++c) squares.emplace_back(c, r);
    std::mt19937 random(deal);
    std::shuffle(squares.begin(), squares.end(), random);
    size_t next = 0;
    for (int rank = 1; rank <= 12; ++rank)
        for (int k = 0; k < ClassicCounts[rank]; ++k) {
            const auto [c, r] = squares[next++];
            Board[c][r] = {1 - BotSide, rank, false};
            setOpponentSetupPiece(c, r);
        }
    startGame();
    // The library's rows run from the computer's side or from the other: the one its setup shows.
    Made = 0;
    CheckedBoard = false;
    InStep = true;
    TopRowFirst = false;
    const TLibraryBoard& library = LibraryBoard();
    for (bool top : {false, true}) {
        TopRowFirst = top;
        bool same = true;
        for (int r = 0; r < Size; ++r)
            for (int c = 0; c < Size; ++c)
                same = same && (library.Board.at(c + 1, LibraryRow(r)).Occupant == sdAI) == (Board[c][r].Player == BotSide);
        if (same) break;
        fuzz::Check(!top, "the computer's setup is not where the server has it");
    }
    CheckInStep();
}

void ComputerMove() {
    if (Searches++ > 0) return;
    setSkillLevel(0);
    setMoveTimeLimit(3);
    THostMove answer;
    std::memset(&answer, 0xAA, sizeof answer);
    getAIMove(&answer);
    if (answer.Status == 3) return;
    fuzz::Check(answer.Status == 0 && OnBoard(answer.FromColumn, answer.FromRow) && OnBoard(answer.ToColumn, answer.ToRow),
                "the computer's move leaves the board");
    const TMove move{answer.FromColumn, answer.FromRow, answer.ToColumn, answer.ToRow};
    const TServerSquare& target = Board[move.To.X][move.To.Y];
    submitAIMoveResult(target.Player >= 0 ? CodeOf(target.Rank) : 13, 0);
    const bool fits = Board[move.From.X][move.From.Y].Player == BotSide && !target.Lake && target.Player != BotSide;
    if (InStep) fuzz::Check(fits, "the computer's move is not a move of its own piece");
    if (fits) Resolve(move);
    CheckInStep();
}

void Operation(fuzz::TInput& in) {
    const uint8_t op = in.Byte();
    // The server's own moves and results keep the game the server's; the negotiation again, the option
    // changes and a user name (which sets the options back to their defaults) may change how later
    // moves end; any other call may change the board only by taking the game elsewhere.
    const int kind = op % 20;
    const bool serverMove = kind <= 2 || op == 3;
    if (kind == 14 || kind == 15 || kind == 17 || kind == 18 || kind == 19) InStep = false;
    static TLibraryBoard before;
    if (!serverMove && InStep) before = LibraryBoard();
    switch (kind) {
        case 0:
        case 1:
        case 2: {
            const std::vector<TMove> legal = LegalMoves(1 - BotSide);
            const uint8_t pick = in.Byte();
            if (legal.empty()) break;
            const TMove& m = legal[pick % legal.size()];
            submitOpponentMove(m.From.X, m.From.Y, m.To.X, m.To.Y, CodeOf(Board[m.From.X][m.From.Y].Rank), 0);
            Resolve(m);
            CheckInStep();
            break;
        }
        case 3:
            // A search costs as much as a hundred other calls: only the op byte 3 itself asks for one.
            if (op == 3) ComputerMove();
            else getAIMove(nullptr);
            break;
        case 4: {
            const int32_t a = in.Int(), b = in.Int(), c = in.Int(), d = in.Int(), e = in.Int(), f = in.Int();
            submitOpponentMove(a, b, c, d, e, f);
            break;
        }
        case 5: {
            const int32_t a = in.Int();
            submitAIMoveResult(a, in.Int());
            break;
        }
        case 6: submitOpponentMove(0, 0, 0, 0, 0, HostDrawOffer); break;
        case 7: {
            THostMove move;
            in.Bytes(&move, sizeof move);
            if (op & 32) illegalMove(&move);
            else illegalMove(nullptr);
            break;
        }
        case 8: {
            const int32_t a = in.Int(), b = in.Int();
            illegalSetup(a, b, in.Int());
            break;
        }
        case 9: {
            const int32_t a = in.Int();
            endGame(a, in.Int());
            break;
        }
        case 10: postGameLogStart(); break;
        case 11: {
            const int32_t a = in.Int(), b = in.Int();
            postGameLogOriginalOpponentSetup(a, b, in.Int());
            break;
        }
        case 12: postGameLogClose(); break;
        case 13: getPostGameChat(); getPublicName(); break;
        case 14: {
            const int32_t a = in.Int();
            switch ((op >> 5) % 8) {
                case 0: setGameMode(a); break;
                case 1: setGameOption(a, in.Int()); break;
                case 2: setSkillLevel(a); break;
                case 3: setMoveTimeLimit(a); break;
                case 4: newGameOption(a, in.Int()); break;
                case 5: newGameCreated(a, in.Int()); break;
                case 6: getCreateGameOption(a); break;
                default: setGameAids(a); break;
            }
            break;
        }
        case 15: {
            int32_t v[11];
            for (int32_t& value : v) value = in.Int();
            setCustomPieceCount(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
            break;
        }
        case 16: {
            const int32_t a = in.Int(), b = in.Int();
            if (op & 32) setOpponentSetupPiece(a, b);
            else getAISetupPiece(a, b);
            break;
        }
        case 17:
            switch ((op >> 5) % 8) {
                case 0: initializeGame(); break;
                case 1: createAISetup(in.Int()); break;
                case 2: startGame(); break;
                case 3: createGame(); break;
                case 4: joinGame(); break;
                case 5: gameCreated(); gameJoined(); break;
                case 6: abortGame(in.Int()); break;
                default: getCreateGameMode(); break;
            }
            break;
        case 18: {
            const std::string name = Text(in);
            if (op & 32) setOpponentUsername(op & 64 ? nullptr : name.c_str());
            else {
                setAIUsername(op & 64 ? nullptr : name.c_str());
                setAIUsername("FuzzBot");
            }
            break;
        }
        default:
            if ((op >> 5) == 7) {
                terminate();
                initialize(in.Int());
                setAIUsername("FuzzBot");
            }
            break;
    }
    if (!serverMove && InStep && !(LibraryBoard() == before)) InStep = false;
}

}  // namespace

// The library finds its host's TavikShowMessage by name; the messages of refused calls are expected here.
extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PrivateFolder();
    initialize(0);
    setAIUsername("FuzzBot");
    setOpponentUsername("Fuzz Player");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CountInput();
    fuzz::ForgetEarlierInputs();
    fuzz::TInput in(data, size);
    const uint8_t how = in.Byte(), answers = in.Byte();
    NewGame(how, answers, in.Byte());
    Searches = 0;
    for (int n = 0; n < 400 && !in.Empty(); ++n) Operation(in);
    CheckInStep();
    CheckHistory();
    if (CheckedBoard) fuzz::Reached("board checked");
    if (InStep) fuzz::Reached("in step at the end");
    if (InStep && Made > 0) fuzz::Reached("moves made, in step at the end");
    endGame(2, 0);
    return 0;
}
