// fuzz_movefile -- the temporary move file read by the program's undo, redo and start over. An input is
// four operation bytes, a damage list (a count byte, modulo 16, then per entry a 32-bit offset and a
// byte: the byte is written at the offset of the move file, or with the offset's top bit set the file
// is cut there) and a game index byte: one of the seed games in fuzz/games/, or with 0xFF the rest of
// the input as the saved game. The game is opened as File > Open opens it (its mode from its MODE
// line), its move file damaged, and the operations run: undo, redo of one or two plies, start over. A
// step that is refused must leave the game as it was; a step taken leaves the library holding the same
// board and a board whose pieces the mode's army can hold.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

struct TState {
    TBoard Board;
    int32_t Current, Last;
};

TState& Before() {
    static TState state;
    return state;
}

void Remember() {
    Before().Board = GameBoard;
    Before().Current = CurrentMoveNumber;
    Before().Last = LastMoveNumber;
}

// CheckBoard: every play square holds a piece of a side or nothing, no side holds more of a rank than
// its army, and the library holds the same board. A Blitz game's counts are those of the user's start
// position; the computer's army is the one it started with.
void CheckBoard() {
    int counts[3][13] = {};
    int started[13] = {};
    for (int y = 1; y <= BoardRows; ++y)
        for (int x = 1; x <= BoardColumns; ++x)
            if (StartingBoard.at(x, y).Occupant == sdAI && StartingBoard.at(x, y).Rank <= rkBomb)
                ++started[StartingBoard.at(x, y).Rank];
    for (int y = 1; y <= BoardRows; ++y)
        for (int x = 1; x <= BoardColumns; ++x) {
            const TBoardSquare& square = GameBoard.at(x, y);
            if (IsBarrierSquare(x, y)) {
                fuzz::Check(square.Occupant == sdNone, "a lake holds something");
                continue;
            }
            fuzz::Check(square.Occupant >= sdAI && square.Occupant <= sdEmpty, "a square holds no side");
            if (square.Occupant == sdEmpty) continue;
            fuzz::Check(square.Rank >= rkMarshal && square.Rank <= rkBomb, "a piece has no rank");
            ++counts[square.Occupant][square.Rank];
        }
    for (int side : {sdAI, sdOpponent}) {
        const bool ownArmy = GameMode == gmBlitz && side == sdAI;
        for (int rank = rkMarshal; rank <= rkSpy; ++rank)
            fuzz::Check(counts[side][rank] <= (ownArmy ? started[rank] : PiecesPerRank[rank]),
                        "more pieces of a rank than the army holds");
        fuzz::Check(counts[side][rkFlag] <= 1 && counts[side][rkBomb] <= (ownArmy ? started[rkBomb] : BombsPerSide),
                    "more Flags or Bombs than the army");
    }
    static TBoard taken;
    AIGetGamePosition(&taken, nullptr, nullptr, nullptr);
    fuzz::Check(std::memcmp(&taken, &GameBoard, sizeof taken) == 0, "the library holds another board");
}

void CheckUnchanged() {
    fuzz::Check(std::memcmp(&Before().Board, &GameBoard, sizeof GameBoard) == 0, "a refused step changed the board");
    fuzz::Check(Before().Current == CurrentMoveNumber && Before().Last == LastMoveNumber,
                "a refused step changed the move numbers");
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
    const std::string game = fuzz::GameFromInput(in);
    const auto* bytes = reinterpret_cast<const uint8_t*>(game.data());
    if (!fuzz::WriteBytes(path, bytes, game.size())) fuzz::Fail("cannot write the input file");

    // File > Open.
    SetDefaultOptions();
    SetModeGeometry(fuzz::GameFileMode(bytes, game.size()));
    static auto* record = new TLoadedGame();
    TLoadedGame* loaded = &fuzz::FreshLoadedGame(*record);
    if (ReadGame(path, *loaded) != LoadFailure::None) return 0;
    fuzz::ClearProgramHistory(std::max(LastMoveNumber, CurrentMoveNumber));
    if (GameMode == gmBlitz) {
        std::memcpy(BlitzCounts, loaded->Blitz, sizeof BlitzCounts);
        SetModeGeometry(gmBlitz);
    }
    TakeOverGame(*loaded);
    GameStatus.State = gsPlaying;
    SendOptionsToAI();
    if (!LibraryTakesPosition()) return 0;
    fuzz::Reached("opened");

    // The damage.
    std::vector<TMoveFileRecord> changes = loaded->Changes;
    std::string file(reinterpret_cast<const char*>(changes.data()), changes.size() * sizeof(TMoveFileRecord));
    fuzz::Damage(file, damage);
    if (!fuzz::WriteBytes(TempMoveFileName, file)) fuzz::Fail("cannot write the move file");

    bool anyTaken = false, anyRefused = false;
    for (uint8_t op : operations) {
        Remember();
        bool taken = false;
        switch (op % 4) {
            case 0: taken = UndoMove(); break;
            case 1: taken = RedoMoves(CurrentMoveNumber, CurrentMoveNumber, 0); break;
            case 2: taken = RedoMoves(CurrentMoveNumber, CurrentMoveNumber + 1, 0); break;
            default: taken = StartOver(); break;
        }
        if (taken) CheckBoard();
        else CheckUnchanged();
        (taken ? anyTaken : anyRefused) = true;
    }
    if (anyTaken) fuzz::Reached("a step taken (board checked)");
    if (anyRefused) fuzz::Reached("a step refused (unchanged checked)");
    return 0;
}
