// fuzz_setupfile -- the program's setup-file reader. The first byte picks the mode (its value modulo
// 3: Classic, Enhanced, Blitz with the default army), the rest is the file. The header reader of the
// file lists reads it too; a setup that is accepted and holds the mode's army is written back by the
// program's writer and must read back the same.
#include <cstring>
#include <string>

#include "fuzzsupport.h"
#include "global.h"
#include "ini.h"
#include "modegeometry.h"
#include "setups.h"
#include "textutils.h"

using namespace game;

// The library finds its host's TavikShowMessage by name; the messages of refused calls are expected here.
extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpProgramModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::PrivateFolder() + "Input.set";
    static const std::string again = fuzz::PrivateFolder() + "Again.set";
    fuzz::CountInput();
    if (size == 0) return 0;
    SetDefaultOptions();
    SetModeGeometry(data[0] % 3);
    if (!fuzz::WriteBytes(path, data + 1, size - 1)) fuzz::Fail("cannot write the input file");

    TextFileInfoRecord entry;
    fuzz::Check(ReadTextFileHeader(path, 2, ".set", entry), "the header of a readable file is not read");
    fuzz::Reached("header read");
    TSetupFile setup;
    if (ReadSetupFile(path, setup) != TSetupFileResult::Ok) return 0;
    fuzz::Reached("setup accepted, codes checked");
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= BoardColumns; ++column) {
            const uint8_t code = setup.Pieces[row][column];
            fuzz::Check(code <= rkBomb, "a setup square holds no piece code");
        }
    if (!SetupPiecesFit(setup)) return 0;

    std::memset(&GameBoard, 0, sizeof GameBoard);
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= BoardColumns; ++column) {
            TBoardSquare& square = GameBoard.at(column, row);
            square.Occupant = setup.Pieces[row][column] == rkNone ? sdEmpty : sdOpponent;
            square.Rank = setup.Pieces[row][column];
        }
    fuzz::Check(WriteSetupFile(again, setup.Author, setup.Comment), "an accepted setup cannot be written");
    TSetupFile reread;
    fuzz::Check(ReadSetupFile(again, reread) == TSetupFileResult::Ok, "a written setup is refused");
    fuzz::Check(std::memcmp(reread.Pieces, setup.Pieces, sizeof setup.Pieces) == 0, "the pieces changed");
    fuzz::Check(reread.Author == OneLineText(setup.Author) && reread.Comment == OneLineText(setup.Comment),
                "the author or comment changed");
    fuzz::Reached("written again and read back");
    return 0;
}
