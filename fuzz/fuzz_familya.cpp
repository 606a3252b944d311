// fuzz_familya -- call streams into the program's exported functions. An input is a compact encoding:
// byte 0 the mode (modulo 3: P, Q, R), byte 1 option bits, byte 2 the opponent setup's deal; then, after
// a new game is set up as the program sets one up, one operation per byte with its arguments from the
// bytes after it. Operations play legal moves of either side as a host would (at most one search per
// input, at skill 1), or call any export with any values: garbage buffers into AISetGamePosition, move
// reports that do not fit the board, saves with any counts and texts, option changes at any moment.
//
// While the library's game is the host's (nothing but reported moves that fit and the computer's own
// moves since the new game, or a position handed back unchanged), the library's board must be the
// host's square for square (side, rank, piece), hold nothing on a lake or off the board, no more of a
// rank than the army it started with, and piece counts that match it; at the end its history must
// hold exactly the moves made, in order. A position handed in must be taken as it was handed or
// refused without a trace; any other call may leave the game the host's or take it elsewhere, after
// which only the sanitizers watch.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fuzzsupport.h"
#include "hostgame.h"
#include "tavik/tavikai.h"

namespace {

using harness::TMove;
using fuzz::LibraryBoard;
using fuzz::TLibraryBoard;

// The position buffers handed to and taken from the library: 2000 records each, as the program has.
TBoard Board;
std::vector<TMoveRecord> History(MaxMoves);
std::vector<TPositionSnapshot> Snapshots(MaxMoves);
TPieceCounts Counts;

fuzz::THostBoard Host;  // the true ranks of both sides
int Searches = 0;

// What the library's game should be: InStep while its board is the host's, HistoryInStep while its
// history is Made; Army is the piece counts the game started with.
bool InStep = false;
bool HistoryInStep = false;
TPieceCounts Army;
std::vector<TMove> Made;  // with the side that made each
bool CheckedBoard = false;
bool HandedBack = false;

void NoTimer(uint8_t) {}
void NoBestMove(uint8_t, uint8_t, uint8_t) {}
void NoProgress(uint8_t, uint8_t, uint8_t, uint8_t) {}
void NoDebug(uint8_t, uint8_t, uint8_t) {}

bool OnBoard(int x, int y) { return Host.OnBoard(x, y); }

// IsHosts tells whether the library's board is the host's game; with fail, a difference is a finding.
bool IsHosts(const TLibraryBoard& library, bool fail) {
    auto check = [fail](bool condition, const char* what) {
        if (fail) fuzz::Check(condition, what);
        return condition;
    };
    int onBoard[3][13] = {};
    for (int y = BoardLow; y <= BoardHigh; ++y)
        for (int x = BoardLow; x <= BoardHigh; ++x) {
            const TBoardSquare& square = library.Board.at(x, y);
            if (!OnBoard(x, y) || Host.At[x][y].Lake) {
                if (!check(square.Occupant == sdNone, "a piece on a lake or off the board")) return false;
                continue;
            }
            const harness::TPiece& host = Host.At[x][y];
            if (!check(square.Occupant == (host.Side ? host.Side : sdEmpty), "a square holds another side than the host's"))
                return false;
            if (!host.Side) continue;
            if (!check(square.Rank == host.Rank && square.PieceId == host.Id, "a square holds another piece than the host's"))
                return false;
            ++onBoard[square.Occupant][square.Rank];
        }
    for (int side : {sdAI, sdOpponent})
        for (int rank = rkMarshal; rank <= rkBomb; ++rank)
            if (!check(onBoard[side][rank] == library.Counts.of(rank, side), "the piece counts do not match the board") ||
                !check(onBoard[side][rank] <= Army.of(rank, side), "more pieces of a rank than the army"))
                return false;
    return true;
}

// CheckInStep checks the library's board against the host's game while it should be that.
void CheckInStep() {
    if (!InStep) return;
    CheckedBoard = true;
    IsHosts(LibraryBoard(), true);
}

// IsMade tells whether the history holds the moves made, in order, and nothing after them; with fail,
// a difference is a finding.
bool IsMade(const std::vector<TMoveRecord>& history, bool fail) {
    for (size_t n = 0; n < history.size(); ++n) {
        const TMoveRecord& record = history[n];
        bool same = record.FromX == 0;
        if (n < Made.size()) {
            const TMove& m = Made[n];
            same = record.FromX == m.From.X && record.FromY == m.From.Y && record.ToX == m.To.X && record.ToY == m.To.Y &&
                   record.MoverSide == m.Side;
        }
        if (fail) fuzz::Check(same, "the history does not hold the moves made");
        if (!same) return false;
    }
    return true;
}

void CheckHistory() {
    if (!InStep || !HistoryInStep) return;
    AIGetGamePosition(nullptr, History.data(), nullptr, nullptr);
    IsMade(History, true);
    fuzz::Reached("history checked");
}

// Report tells the library about a move and carries it out on the host's board; a move that fits the
// host's board must be taken.
void Report(const TMove& move, int side) {
    Host.Play(move, side);
    if (Made.size() < static_cast<size_t>(MaxMoves)) Made.emplace_back(move.From.X, move.From.Y, move.To.X, move.To.Y, side);
    else HistoryInStep = false;
    CheckInStep();
}

std::u16string Text16(fuzz::TInput& in, size_t maxLength) {
    const size_t length = std::min<size_t>(in.Byte(), maxLength);
    std::u16string text;
    for (size_t i = 0; i < length && !in.Empty(); ++i) text += static_cast<char16_t>(in.Word());
    return text;
}

void SetOptions(int mode, uint8_t bits) {
    AIDLLSetMoveTimerCallBack(NoTimer);
    AIDLLSetBestMoveCallBack(NoBestMove);
    AIDLLSetProgressBarCallBack(NoProgress);
    AIWriteDebugToBoardCallBack(NoDebug);
    fuzz::SetHostOptions(mode, bits);
}

// NewGame sets up a game as the program does: the library's setup, the opponent's dealt over rows 1-4.
void NewGame(int mode, uint8_t bits, uint8_t deal) {
    SetOptions(mode, bits);
    std::mt19937 random(deal);
    Host.Aggression = bits & 1;
    Host.OneTimeBombs = (bits >> 1) & 1;
    Host.NewGame(mode, Board, History.data(), Snapshots.data(), Counts, random);
    Army = Counts;
    // Classic's army by rank 1..12, and Enhanced's with its Six, Seven, Eight and Bomb more.
    static constexpr int Armies[2][13] = {{0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 1, 6}, {0, 1, 1, 2, 3, 4, 5, 5, 6, 8, 1, 1, 7}};
    if (mode < 2)
        for (int side : {sdAI, sdOpponent})
            for (int rank = rkMarshal; rank <= rkBomb; ++rank)
                fuzz::Check(Army.of(rank, side) == Armies[mode][rank], "a new game's army is not the mode's");
    AIStartGame(1);
    InStep = HistoryInStep = true;
    Made.clear();
    CheckedBoard = HandedBack = false;
    CheckInStep();
}

void ComputerMove() {
    if (Searches++ > 0) return;
    AISetSkillLevel(1);
    AISetMoveTimeLimit(3);
    uint8_t fromX = 0, fromY = 0, toX = 0, toY = 0, noMove = 0, acceptsDraw = 0;
    AIGetAIMove(&fromX, &fromY, &toX, &toY, &noMove, &acceptsDraw);
    if (noMove) return;
    fuzz::Check(OnBoard(fromX, fromY) && OnBoard(toX, toY), "the computer's move leaves the board");
    const bool fits = Host.At[fromX][fromY].Side == 1 && !Host.At[toX][toY].Lake && Host.At[toX][toY].Side != 1;
    if (InStep) fuzz::Check(fits, "the computer's move is not a move of its own piece");
    // After calls that took the library's game elsewhere, carry the move out only when the host can.
    if (fits) Report({fromX, fromY, toX, toY}, 1);
}

// Garbage changes count bytes of the buffers at offsets and values from the input.
void Garbage(fuzz::TInput& in, int count) {
    for (int i = 0; i < count && !in.Empty(); ++i) {
        const uint8_t where = in.Byte();
        const uint32_t offset = in.Word() | static_cast<uint32_t>(where & 0x3F) << 16;
        const uint8_t value = in.Byte();
        switch (where >> 6) {
            case 0: reinterpret_cast<uint8_t*>(&Board)[offset % sizeof Board] = value; break;
            case 1: reinterpret_cast<uint8_t*>(History.data())[offset % (History.size() * sizeof(TMoveRecord))] = value; break;
            case 2:
                reinterpret_cast<uint8_t*>(Snapshots.data())[offset % (Snapshots.size() * sizeof(TPositionSnapshot))] = value;
                break;
            default: reinterpret_cast<uint8_t*>(&Counts)[offset % sizeof Counts] = value; break;
        }
    }
}

void Setter(fuzz::TInput& in) {
    const uint8_t which = in.Byte(), value = in.Byte();
    switch (which % 24) {
        case 0:
            AISetAggression(value);
            if (value <= 1) Host.Aggression = value;
            break;
        case 1:
            AISetOneTimeBombs(value);
            if (value <= 1) Host.OneTimeBombs = value;
            break;
        case 2: AISetFiveDiagonalMoves(value); break;
        case 3: AISetSixJumpMoves(value); break;
        case 4: AISetSevenBarrierMoves(value); break;
        case 5: AISetRangeAttacks(value); break;
        case 6: AISetPowerSquares(value); break;
        case 7: AISetSkillLevel(value); break;
        case 8: AISetMoveTimeLimit(in.Int()); break;
        case 9: AISetTwoSquaresRule(value); break;
        case 10: AISetMoreSquaresRule(value); break;
        case 11: AISetContinuousChaseRule(value); break;
        case 12: AISetResumedChaseRule(value); break;
        case 13: AISetPositionRepetitionRule(value); break;
        case 14:
            // Another board size takes effect at once: the host's moves no longer fit it.
            AISetGameMode(value);
            if (value >= 'P' && value <= 'R' && (value == 'Q' ? 11 : 10) != Host.Size) InStep = false;
            break;
        case 15: {
            uint8_t c[10];
            in.Bytes(c, sizeof c);
            AISetCustomPieceCount(value, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
            break;
        }
        case 16: AISetSideToBoardTop(value); break;
        case 17: AISetOpponentSetupIsRandom(value); break;
        case 18: AISetAISetupIsRandom(value); break;
        case 19: AISetAISetupWasBombed(value); break;
        case 20: AIDebugSettings(value & 1, (value >> 1) & 1, in.Byte()); break;
        case 21: AISetMoveTimerState(value); break;
        case 22: AISetBestMoveState(value); break;
        default: AISetProgressBarState(value); break;
    }
}

template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// HandBack is operation 5: the library's position, changed here and there, handed back. A position
// taken is the one handed in; a refused one leaves the library's game as it was.
void HandBack(fuzz::TInput& in, uint8_t op) {
    static TBoard before;
    static std::vector<TMoveRecord> historyBefore(MaxMoves);
    static std::vector<TPositionSnapshot> snapshotsBefore(MaxMoves);
    static TPieceCounts countsBefore;
    AIGetGamePosition(&Board, History.data(), Snapshots.data(), &Counts);
    before = Board;
    std::copy(History.begin(), History.end(), historyBefore.begin());
    std::copy(Snapshots.begin(), Snapshots.end(), snapshotsBefore.begin());
    countsBefore = Counts;
    Garbage(in, op >> 4);
    // The move number handed in counts from the host's next move.
    const auto move = static_cast<int32_t>(static_cast<uint32_t>(Made.size() + 1) + static_cast<uint32_t>(in.Int()));
    AISetGamePosition(op & 0x80 ? nullptr : &Board, History.data(), Snapshots.data(), &Counts, move, in.Byte());
    const bool changed = std::memcmp(&before, &Board, sizeof Board) != 0 || !Same(historyBefore, History) ||
                         !Same(snapshotsBefore, Snapshots) || std::memcmp(&countsBefore, &Counts, sizeof Counts) != 0;
    static TBoard board;
    static std::vector<TMoveRecord> history(MaxMoves);
    static std::vector<TPositionSnapshot> snapshots(MaxMoves);
    static TPieceCounts counts;
    AIGetGamePosition(&board, history.data(), snapshots.data(), &counts);
    const bool asHanded = std::memcmp(&board, &Board, sizeof board) == 0 && Same(history, History) && Same(snapshots, Snapshots) &&
                          std::memcmp(&counts, &Counts, sizeof counts) == 0;
    const bool asBefore = std::memcmp(&board, &before, sizeof board) == 0 && Same(history, historyBefore) &&
                          Same(snapshots, snapshotsBefore) && std::memcmp(&counts, &countsBefore, sizeof counts) == 0;
    fuzz::Check(asHanded || asBefore, "a position handed in is neither taken as it was nor refused");
    HandedBack = true;
    // A move number outside the history is refused with the position. One taken is where the library
    // records the next move: the host's next (Made + 1) keeps the history the moves made, another does
    // not, and one near the history's end makes the library refuse the moves that no longer fit.
    const int32_t next = static_cast<int32_t>(Made.size()) + 1;
    const bool numberRefused = move < 1 || move > MaxMoves;
    const bool roomLeft = move <= MaxMoves - 400;
    if (changed && !asBefore) {
        // A position taken that differs from the library's own may still be the host's game, or not.
        static TLibraryBoard taken;
        taken.Board = board;
        taken.Counts = counts;
        InStep = InStep && roomLeft && IsHosts(taken, false);
        HistoryInStep = HistoryInStep && move == next && IsMade(history, false);
    } else if (!numberRefused && move != next) {
        // Taken or refused, the position is the same; its move number would show only later.
        InStep = InStep && roomLeft;
        HistoryInStep = false;
    }
    CheckInStep();
}

void Operation(fuzz::TInput& in) {
    const uint8_t op = in.Byte();
    // A call that is not a move of the host's game may change the library's board only by taking the
    // game elsewhere.
    const bool hostMove = op % 16 <= 2 || op == 3 || op % 16 == 4 || op % 16 == 5;
    static TLibraryBoard before;
    if (!hostMove && InStep) before = LibraryBoard();
    switch (op % 16) {
        case 0:
        case 1:
        case 2: {  // the opponent's legal move, chosen by the next byte
            const std::vector<TMove> legal = Host.LegalMoves(2);
            const uint8_t pick = in.Byte();
            if (!legal.empty()) Report(legal[pick % legal.size()], 2);
            break;
        }
        case 3:
            // A search costs as much as a hundred other calls: only the op byte 3 itself asks for one,
            // the others ask without the result buffers.
            if (op == 3) ComputerMove();
            else AIGetAIMove(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            break;
        case 4: {
            // A move report of either side (op bit 4: the computer's). With bit 5 the eight values go to
            // the library as they are, and only a legal move of the host's board with its pieces' ranks
            // and numbers is played; without it the squares name the move and a legal one is reported
            // as the host reports it (the ranks and numbers its board holds), any other not at all, so
            // that a recorded game replays as far as the computer's setup allows.
            uint8_t v[8];
            in.Bytes(v, sizeof v);
            const int side = op & 16 ? 1 : 2;
            const auto& at = Host.At;
            bool legal = false;
            for (const TMove& m : Host.LegalMoves(side))
                legal = legal || m == TBoardMove{{v[0], v[1]}, {v[4], v[5]}};
            const bool fits = legal && at[v[0]][v[1]].Rank == v[2] && at[v[0]][v[1]].Id == v[3] &&
                              (at[v[4]][v[5]].Side ? at[v[4]][v[5]].Rank == v[6] && at[v[4]][v[5]].Id == v[7]
                                                   : v[6] == 0 && v[7] == 0);
            if (fits || (legal && !(op & 32))) {
                Report({v[0], v[1], v[4], v[5]}, side);
            } else if (op & 32) {
                static TLibraryBoard reportedOn;
                if (InStep) reportedOn = LibraryBoard();
                (side == 1 ? AIReturnAIMove : AIMakeOpponentMove)(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                // The library checks a report against the squares' sides only: a move the piece cannot
                // make or other ranks are taken, and the game is no longer the host's.
                if (InStep && !(LibraryBoard() == reportedOn)) InStep = HistoryInStep = false;
            }
            break;
        }
        case 5: HandBack(in, op); break;
        case 6:
            AIGetGamePosition(op & 16 ? &Board : nullptr, op & 32 ? History.data() : nullptr,
                              op & 64 ? Snapshots.data() : nullptr, op & 128 ? &Counts : nullptr);
            break;
        case 7: Setter(in); break;
        case 8: {  // a save with any texts and counts
            static const std::u16string folder = [] {
                std::u16string f;
                for (char c : fuzz::PrivateFolder()) f += static_cast<char16_t>(static_cast<uint8_t>(c));
                return f;
            }();
            const std::u16string file = folder + u"Save" + static_cast<char16_t>(u'0' + (op >> 4) % 4) + u".gam";
            const std::u16string author = Text16(in, 300), comment = Text16(in, 300), ai = Text16(in, 60),
                                 user = Text16(in, 60);
            const int32_t position = in.Int(), count = in.Int();
            AISaveInProgressGame(file.c_str(), author.c_str(), comment.c_str(), ai.c_str(), user.c_str(), position, count);
            break;
        }
        case 9: AIEndGame(in.Byte(), in.Byte()); break;
        case 10:
            switch ((op >> 4) % 4) {
                case 0: AIInitializeNewGame(); break;
                case 1: AICreateAISetup(); break;
                case 2: AIStartGame(in.Byte()); break;
                default: AIGetAISetupName(); break;
            }
            break;
        case 11: {
            const uint8_t x = in.Byte(), y = in.Byte();
            if (op & 16) AISetOpponentSetupPieceRank(x, y, in.Byte());
            else if (op & 32) AISetOpponentSetupPiece(x, y);
            else AIGetAISetupPiece(x, y);
            break;
        }
        case 12: {
            const std::u16string text = Text16(in, 300);
            if (op & 16) AISetCurrentGameAuthor(text.c_str());
            else if (op & 32) AISetCurrentGameAuthor(nullptr);
            else AIGetTempName();
            break;
        }
        case 13: {
            // Callbacks may be taken away; the library must not call a missing one.
            AIDLLSetMoveTimerCallBack(op & 16 ? NoTimer : nullptr);
            AIDLLSetBestMoveCallBack(op & 32 ? NoBestMove : nullptr);
            AIDLLSetProgressBarCallBack(op & 64 ? NoProgress : nullptr);
            AIWriteDebugToBoardCallBack(op & 128 ? NoDebug : nullptr);
            break;
        }
        case 14: {  // another user, then back to ours
            const std::u16string name = Text16(in, 40);
            AISetAIUserName(op & 16 ? nullptr : name.c_str());
            AISetAIUserName(u"FuzzUser");
            // A user's options start from their defaults.
            Host.Aggression = Host.OneTimeBombs = false;
            break;
        }
        default:
            if ((op >> 4) == 15) AITerminate();
            break;
    }
    // A call that changed the board may have recorded a move as well.
    if (!hostMove && InStep && !(LibraryBoard() == before)) {
        InStep = IsHosts(LibraryBoard(), false);
        HistoryInStep = false;
    }
}

}  // namespace

// The library finds its host's TavikShowMessage by name; the messages of refused calls are expected here.
extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PrivateFolder();
    AISetAIUserName(u"FuzzUser");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CountInput();
    fuzz::ForgetEarlierInputs();
    fuzz::TInput in(data, size);
    const int mode = in.Byte() % 3;
    const uint8_t bits = in.Byte();
    NewGame(mode, bits, in.Byte());
    Searches = 0;
    for (int n = 0; n < 400 && !in.Empty(); ++n) Operation(in);
    CheckInStep();
    CheckHistory();
    if (CheckedBoard) fuzz::Reached("board checked");
    if (HandedBack) fuzz::Reached("a position handed in checked");
    if (InStep) fuzz::Reached("in step at the end");
    if (!Made.empty() && InStep) fuzz::Reached("moves made, in step at the end");
    AIEndGame(3, 8);
    return 0;
}
