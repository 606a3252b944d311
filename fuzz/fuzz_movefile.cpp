// fuzz_movefile -- the temporary move file read by the program's undo, redo and start over. An input is
// four operation bytes, a damage list (a count byte, modulo 16, then per entry a 32-bit offset and a
// byte: the byte is written at the offset of the move file, or with the offset's top bit set the file
// is cut there) and a game index byte: one of the seed games in fuzz/games/, or with 0xFF the rest of
// the input as the saved game. The game is opened as File > Open opens it (its mode from its MODE
// line), its move file damaged, and the operations run: undo, redo of one or two plies, start over. A
// step that is refused must leave the game as it was; a step taken leaves the library holding the same
// board and a board whose pieces the mode's army can hold. Before each step the move file's bytes are
// read here record by record (filerecords.h, not the program's reader), and a step taken must leave
// the board those records give: after an undo the squares before of the two plies' records read back
// from the first record of the current ply, after a redo the squares after of the plies' records from
// the first of them (the other squares as they were, but for the plies' own from- and to-squares), after
// a start over the squares before of the start block. On a seed game whose move file is not damaged,
// every step the history allows must be taken.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "filerecords.h"
#include "fuzzsupport.h"
#include "gamefileformat.h"
#include "global.h"
#include "ini.h"
#include "modegeometry.h"
#include "movemanagement.h"
#include "tavik/tavikai.h"
#include "undoredo.h"

using namespace game;

namespace {

// Game is the game the target plays.
game::TGame& Game = fuzz::ModelGame();

struct TState {
    TBoard Board;
    int32_t Current, Last;
};

TState& Before() {
    static TState state;
    return state;
}

void Remember() {
    Before().Board = Game.GameBoard;
    Before().Current = Game.CurrentMoveNumber;
    Before().Last = Game.LastMoveNumber;
}

// CheckBoard: every play square holds a piece of a side or nothing, no side holds more of a rank than
// its army, and the library holds the same board. A Blitz game's counts are those of the user's start
// position; the computer's army is the one it started with.
void CheckBoard() {
    int counts[3][13] = {};
    int started[13] = {};
    for (int y = 1; y <= Game.BoardRows; ++y)
        for (int x = 1; x <= Game.BoardColumns; ++x)
            if (Game.StartingBoard.at(x, y).Occupant == sdAI && Game.StartingBoard.at(x, y).Rank <= rkBomb)
                ++started[Game.StartingBoard.at(x, y).Rank];
    for (int y = 1; y <= Game.BoardRows; ++y)
        for (int x = 1; x <= Game.BoardColumns; ++x) {
            const TBoardSquare& square = Game.GameBoard.at(x, y);
            if (Game.IsBarrierSquare(x, y)) {
                fuzz::Check(square.Occupant == sdNone, "a lake holds something");
                continue;
            }
            fuzz::Check(square.Occupant >= sdAI && square.Occupant <= sdEmpty, "a square holds no side");
            if (square.Occupant == sdEmpty) continue;
            fuzz::Check(square.Rank >= rkMarshal && square.Rank <= rkBomb, "a piece has no rank");
            ++counts[square.Occupant][square.Rank];
        }
    for (int side : {sdAI, sdOpponent}) {
        const bool ownArmy = Game.GameMode == gmBlitz && side == sdAI;
        for (int rank = rkMarshal; rank <= rkSpy; ++rank)
            fuzz::Check(counts[side][rank] <= (ownArmy ? started[rank] : Game.PiecesPerRank[rank]),
                        "more pieces of a rank than the army holds");
        fuzz::Check(counts[side][rkFlag] <= 1 && counts[side][rkBomb] <= (ownArmy ? started[rkBomb] : Game.BombsPerSide),
                    "more Flags or Bombs than the army");
    }
    static TBoard taken;
    AIGetGamePosition(&taken, nullptr, nullptr, nullptr);
    fuzz::Check(std::memcmp(&taken, &Game.GameBoard, sizeof taken) == 0, "the library holds another board");
}

void CheckUnchanged() {
    fuzz::Check(std::memcmp(&Before().Board, &Game.GameBoard, sizeof Game.GameBoard) == 0, "a refused step changed the board");
    fuzz::Check(Before().Current == Game.CurrentMoveNumber && Before().Last == Game.LastMoveNumber,
                "a refused step changed the move numbers");
}

// TStepBoard is the board a step must leave, from the board before it and the move file's records.
struct TStepBoard {
    fuzz::TSquareFields Squares[12][12];
    bool Named[12][12];
    bool OffBoard;  // a record the step reads names a square off the grid: the step must be refused

    void From(const TBoard& board) {
        OffBoard = false;
        for (int y = 1; y <= 11; ++y)
            for (int x = 1; x <= 11; ++x) {
                Squares[y][x] = fuzz::FieldsOf(board.at(x, y));
                Named[y][x] = false;
            }
    }
    void Put(const fuzz::TChangeFields& record, const fuzz::TSquareFields& square) {
        if (record.X < 1 || record.X > 11 || record.Y < 1 || record.Y > 11) {
            OffBoard = true;
            return;
        }
        Squares[record.Y][record.X] = square;
        Named[record.Y][record.X] = true;
    }
};

TStepBoard& Expected() {
    static TStepBoard board;
    return board;
}

// ExpectStep fills Expected() with what the step op (0 undo, 1 redo, 2 redo two, 3 start over) must leave
// when it is taken, from the move file's records and the board now.
void ExpectStep(uint8_t op, const std::vector<fuzz::TChangeFields>& records) {
    TStepBoard& board = Expected();
    board.From(Game.GameBoard);
    const int32_t n = Game.CurrentMoveNumber;
    const size_t count = records.size();
    switch (op) {
        case 0: {  // back from the first record of ply n while the records are of plies n - 1 and n - 2
            size_t at = 0;
            while (at < count && records[at].ChangeMove < n) ++at;
            while (at-- > 0 && (records[at].ChangeMove == n - 1 || records[at].ChangeMove == n - 2))
                board.Put(records[at], records[at].Before);
            break;
        }
        case 1:
        case 2: {  // on from the first record of ply n while the records are of the plies redone
            const int32_t last = op == 1 ? n : n + 1;
            size_t at = 0;
            while (at < count && records[at].ChangeMove < n) ++at;
            for (; at < count && (records[at].ChangeMove == n || records[at].ChangeMove == last); ++at)
                board.Put(records[at], records[at].After);
            break;
        }
        default:  // the start block from the first record on
            for (size_t at = 0; at < count && records[at].ChangeMove == 0; ++at) board.Put(records[at], records[at].Before);
            break;
    }
}

// CheckStep compares the board a taken step left with Expected(). A redo moves the plies' pieces before
// it puts the records' squares down, so their from- and to-squares not named by a record are not known
// here.
void CheckStep(uint8_t op, int32_t current, int32_t last) {
    static const char* const Messages[4] = {"the board after an undo is not the move file's",
                                            "the board after a redo is not the move file's",
                                            "the board after a redo of two is not the move file's",
                                            "the board after a start over is not the move file's"};
    const TStepBoard& board = Expected();
    fuzz::Check(!board.OffBoard, "a step was taken over a record off the board");
    bool moved[12][12] = {};
    if (op == 1 || op == 2)
        for (int32_t k = current; k <= current + (op == 2 ? 1 : 0) && k <= MaxMoves; ++k) {
            const TMoveRecord& move = Game.GameMoveHistory[k];
            if (move.FromX <= 11 && move.FromY <= 11) moved[move.FromY][move.FromX] = true;
            if (move.ToX <= 11 && move.ToY <= 11) moved[move.ToY][move.ToX] = true;
        }
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x)
            if (board.Named[y][x] || !moved[y][x])
                fuzz::Check(fuzz::FieldsOf(Game.GameBoard.at(x, y)) == board.Squares[y][x], Messages[op]);
    const int32_t after[4][2] = {{current - 2, last}, {current + 1, last}, {current + 2, last}, {1, 0}};
    fuzz::Check(Game.CurrentMoveNumber == after[op][0] && Game.LastMoveNumber == after[op][1], "a step taken left other move numbers");
}

// StepDue: on a whole move file of a real game every step the history allows is taken.
bool StepDue(uint8_t op) {
    switch (op) {
        case 0: return Game.CurrentMoveNumber >= 3;
        case 1: return Game.CurrentMoveNumber <= Game.LastMoveNumber;
        case 2: return Game.CurrentMoveNumber + 1 <= Game.LastMoveNumber;
        default: return true;
    }
}

}  // namespace

// The library finds its host's TavikShowMessage by name; the messages of refused calls are expected here.
extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpProgramModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::PrivateFolder() + "Input.gam";
    fuzz::CountInput();
    fuzz::TInput in(data, size);
    uint8_t operations[4];
    in.Bytes(operations, sizeof operations);
    const std::vector<fuzz::TDamage> damage = fuzz::ReadDamage(in, 15);
    const size_t index = sizeof operations + 1 + 5 * damage.size();
    const bool seedGame = !fuzz::SeedGames().empty() && (index >= size || data[index] != fuzz::RawGame);
    const std::string game = fuzz::GameFromInput(in);
    const auto* bytes = reinterpret_cast<const uint8_t*>(game.data());
    if (!fuzz::WriteBytes(path, bytes, game.size())) fuzz::Fail("cannot write the input file");

    // File > Open.
    SetDefaultOptions();
    Game.SetModeGeometry(fuzz::GameFileMode(bytes, game.size()));
    static auto* record = new TLoadedGame();
    TLoadedGame* loaded = &fuzz::FreshLoadedGame(*record);
    if (Game.ReadGame(path, *loaded) != LoadFailure::None) return 0;
    fuzz::ClearProgramHistory(std::max(Game.LastMoveNumber, Game.CurrentMoveNumber));
    if (Game.GameMode == gmBlitz) {
        std::memcpy(ProgramOptions.BlitzCounts, loaded->Blitz, sizeof ProgramOptions.BlitzCounts);
        Game.SetModeGeometry(gmBlitz);
    }
    Game.TakeOverGame(*loaded);
    Game.GameStatus.State = gsPlaying;
    SendOptionsToAI(Game);
    if (!Game.LibraryTakesPosition()) return 0;
    fuzz::Reached("opened");

    // The damage.
    std::vector<TMoveFileRecord> changes = loaded->Changes;
    const std::string whole(reinterpret_cast<const char*>(changes.data()), changes.size() * sizeof(TMoveFileRecord));
    std::string file = whole;
    fuzz::Damage(file, damage);
    const bool due = seedGame && file == whole;
    if (!fuzz::WriteBytes(TempMoveFileName, file)) fuzz::Fail("cannot write the move file");

    bool anyTaken = false, anyRefused = false;
    bool anyDue = false;
    for (uint8_t op : operations) {
        Remember();
        op %= 4;
        ExpectStep(op, fuzz::ChangesOfBytes(fuzz::ReadBytes(TempMoveFileName)));
        const bool stepDue = due && StepDue(op);
        bool taken = false;
        switch (op) {
            case 0: taken = Game.UndoMove(); break;
            case 1: taken = Game.RedoMoves(Game.CurrentMoveNumber, Game.CurrentMoveNumber, 0); break;
            case 2: taken = Game.RedoMoves(Game.CurrentMoveNumber, Game.CurrentMoveNumber + 1, 0); break;
            default: taken = Game.StartOver(); break;
        }
        if (taken) {
            CheckBoard();
            CheckStep(op, Before().Current, Before().Last);
        } else {
            fuzz::Check(!stepDue, "a step on a whole move file of a real game was refused");
            CheckUnchanged();
        }
        (taken ? anyTaken : anyRefused) = true;
        anyDue = anyDue || stepDue;
    }
    if (anyTaken) fuzz::Reached("a step taken (board checked against the move file's bytes)");
    if (anyDue) fuzz::Reached("a step due on a whole move file");
    if (anyRefused) fuzz::Reached("a step refused (unchanged checked)");
    return 0;
}
