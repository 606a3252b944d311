// fuzz_setupfile -- the program's setup-file reader. The first byte picks the mode (its value modulo
// 3: Classic, Enhanced, Blitz with the default army), the rest is the file. The file's bytes are also
// read here line by line from the format's description (TSetupLines, not the program's reader): the
// full reader's verdict (accepted, invalid, wrong mode, bad rows), its author, comment and pieces, and
// the header reader's author, comment and mode must be what the bytes say. A setup that is accepted and
// holds the mode's army is written back by the program's writer: the written bytes must be the nine
// lines of what the writer was given, and read back they must give the same setup.
#include <cstring>
#include <string>
#include <vector>

#include "filerecords.h"
#include "fuzzsupport.h"
#include "global.h"
#include "ini.h"
#include "modegeometry.h"
#include "setups.h"
#include "textutils.h"

using namespace game;

namespace {

// Game is the game the target plays.
game::TGame& Game = fuzz::ModelGame();

const char* const Signature = "TAVIK STRATEGIC SETUP";

const char* ModeWord(int mode) { return mode == gmEnhanced ? "ENHANCED" : mode == gmBlitz ? "BLITZ" : "CLASSIC"; }

// PieceOfLetter is a row character's piece code, 255 for a character of no piece.
uint8_t PieceOfLetter(char c) {
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '0');
    return c == 'S' ? 10 : c == 'F' ? 11 : c == 'B' ? 12 : c == '-' ? 0 : 255;
}

char LetterOfPiece(uint8_t code) {
    if (code >= 1 && code <= 9) return static_cast<char>('0' + code);
    return code == 10 ? 'S' : code == 11 ? 'F' : code == 12 ? 'B' : '-';
}

// TSetupLines: a setup file's first nine lines as its bytes give them. A line ends at LF, and a CR
// before that is not part of it; lines past the end of the file are empty. The readers look at no more
// than the first 64 KiB of a file.
struct TSetupLines {
    std::vector<std::string> Lines;
    explicit TSetupLines(std::string bytes) : Lines(9) {
        if (bytes.size() > 64 * 1024) bytes.resize(64 * 1024);
        size_t at = 0;
        for (std::string& line : Lines) {
            if (at >= bytes.size()) break;
            const size_t end = bytes.find('\n', at);
            line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            at = end == std::string::npos ? bytes.size() : end + 1;
        }
    }
    // Verdict is what a full reader of the mode must make of the file, and fills the setup when it is Ok.
    TSetupFileResult Verdict(int mode, int columns, TSetupFile& setup) const {
        if (Lines[0] != Signature) return TSetupFileResult::Invalid;
        static const char* const Keywords[4] = {"DATE", "AUTHOR", "COMMENT", "MODE"};
        for (size_t n = 0; n < 4; ++n)
            if (Lines[n + 1].find(Keywords[n]) == std::string::npos) return TSetupFileResult::Invalid;
        if (Lines[4].find(ModeWord(mode)) == std::string::npos) return TSetupFileResult::WrongMode;
        setup = TSetupFile();
        for (int row = 4; row >= 1; --row) {
            const std::string& line = Lines[static_cast<size_t>(9 - row)];
            if (line.size() < static_cast<size_t>(2 * columns - 1)) return TSetupFileResult::BadRows;
            for (int column = 1; column <= columns; ++column) {
                const uint8_t code = PieceOfLetter(line[static_cast<size_t>(2 * column - 2)]);
                if (code == 255) return TSetupFileResult::BadRows;
                setup.Pieces[row][column] = code;
            }
        }
        setup.Author = fuzz::TextOfBytes(fuzz::TextAfter(Lines[2], 8));
        setup.Comment = fuzz::TextOfBytes(fuzz::TextAfter(Lines[3], 9));
        return TSetupFileResult::Ok;
    }
};

// CheckRead: the full reader's verdict and setup are those of the bytes.
void CheckRead(const std::string& bytes, TSetupFileResult result, const TSetupFile& read) {
    TSetupFile expected;
    fuzz::Check(TSetupLines(bytes).Verdict(Game.GameMode, Game.BoardColumns, expected) == result,
                "the reader's verdict is not the file's");
    if (result != TSetupFileResult::Ok) return;
    fuzz::Check(read.Author == expected.Author, "the author read is not the file's");
    fuzz::Check(read.Comment == expected.Comment, "the comment read is not the file's");
    fuzz::Check(std::memcmp(read.Pieces, expected.Pieces, sizeof read.Pieces) == 0, "the pieces read are not the file's");
}

// CheckWritten: the writer's file is the nine lines of the setup and texts it was given, each ended by
// CR LF, the date line "DATE " and a date padded to ten characters.
void CheckWritten(const std::string& bytes, const TSetupFile& setup) {
    std::vector<std::string> expected = {Signature, "", "AUTHOR " + fuzz::BytesOfText(OneLineText(setup.Author)),
                                         "COMMENT " + fuzz::BytesOfText(OneLineText(setup.Comment)),
                                         std::string("MODE ") + ModeWord(Game.GameMode)};
    for (int row = 4; row >= 1; --row) {
        std::string line;
        for (int column = 1; column <= Game.BoardColumns; ++column) {
            if (column > 1) line += ' ';
            line += LetterOfPiece(setup.Pieces[row][column]);
        }
        expected.push_back(line);
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find("\r\n", at);
        fuzz::Check(end != std::string::npos, "the written setup does not end its last line with CR LF");
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    fuzz::Check(lines.size() == expected.size(), "the written setup is not nine lines");
    expected[1] = lines[1];
    fuzz::Check(lines[1].size() >= 15 && lines[1].compare(0, 5, "DATE ") == 0 && lines[1][5] != ' ',
                "the written date line is wrong");
    for (size_t n = 0; n < lines.size(); ++n)
        fuzz::Check(lines[n] == expected[n], n == 2   ? "the written author is not the one given"
                                             : n == 3 ? "the written comment is not the one given"
                                                      : "a written line is not the setup given");
}

}  // namespace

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
    Game.SetModeGeometry(data[0] % 3);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!fuzz::WriteBytes(path, bytes)) fuzz::Fail("cannot write the input file");

    TextFileInfoRecord entry;
    fuzz::Check(ReadTextFileHeader(path, 2, ".set", entry), "the header of a readable file is not read");
    const TSetupLines lines(bytes);
    fuzz::Check(entry.Author == fuzz::TextOfBytes(fuzz::TextAfter(lines.Lines[2], 8)) &&
                    entry.Comment == fuzz::TextOfBytes(fuzz::TextAfter(lines.Lines[3], 9)) &&
                    entry.Mode == fuzz::TextOfBytes(fuzz::TextAfter(lines.Lines[4], 6)),
                "the header read is not the file's");
    fuzz::Check(entry.FileName == "Input", "the listed name is not the file's");
    fuzz::Reached("header read, compared with the file's bytes");
    TSetupFile setup;
    const TSetupFileResult result = ReadSetupFile(Game, path, setup);
    CheckRead(bytes, result, setup);
    fuzz::Reached("verdict compared with the file's bytes");
    if (result != TSetupFileResult::Ok) return 0;
    fuzz::Reached("setup accepted, compared with the file's bytes");
    if (!SetupPiecesFit(Game, setup)) return 0;

    std::memset(&Game.GameBoard, 0, sizeof Game.GameBoard);
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= Game.BoardColumns; ++column) {
            TBoardSquare& square = Game.GameBoard.at(column, row);
            square.Occupant = setup.Pieces[row][column] == rkNone ? sdEmpty : sdOpponent;
            square.Rank = setup.Pieces[row][column];
        }
    fuzz::Check(WriteSetupFile(Game, again, setup.Author, setup.Comment), "an accepted setup cannot be written");
    const std::string written = fuzz::ReadBytes(again);
    CheckWritten(written, setup);
    TSetupFile reread;
    const TSetupFileResult rereadResult = ReadSetupFile(Game, again, reread);
    fuzz::Check(rereadResult == TSetupFileResult::Ok, "a written setup is refused");
    CheckRead(written, rereadResult, reread);
    fuzz::Check(std::memcmp(reread.Pieces, setup.Pieces, sizeof setup.Pieces) == 0, "the pieces changed");
    fuzz::Check(reread.Author == OneLineText(setup.Author) && reread.Comment == OneLineText(setup.Comment),
                "the author or comment changed");
    fuzz::Reached("written, compared with what the writer was given, and read back");
    return 0;
}
