// fuzz_gamefile -- the program's game-file reader. An input is a damage list (a count byte, modulo 8,
// then per entry a 32-bit offset and a byte: the byte is written at the offset of the file, or with the offset's
// top bit set the file is cut there) and a game index byte: one of the seed games in fuzz/games/, or
// with 0xFF the rest of the input as the file. The mode is the one the file's MODE line names (Classic
// when it names none). The reader sees the file with all the damage first; a refused file is read again
// with the damage taken back from its last entry on, until it is read or no damage is left. A file the
// reader accepts is taken over as File > Open takes it, handed to the
// library, saved again by the library and read back: the board, the moves, the change records and the
// header must come back the same.
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "gamefileformat.h"
#include "global.h"
#include "ini.h"
#include "modegeometry.h"
#include "movemanagement.h"
#include "tavik/tavikai.h"
#include "textutils.h"

using namespace game;

namespace {

std::u16string Utf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// TakeOver puts a loaded game into the program's state as the program's Open does.
void TakeOver(const TLoadedGame& game) {
    if (GameMode == gmBlitz) {
        std::memcpy(BlitzCounts, game.Blitz, sizeof BlitzCounts);
        SetModeGeometry(gmBlitz);
    }
    TakeOverGame(game);
    GameFileAuthor = game.Author;
}

// HeaderAsSaved is an author or comment as File > Save writes it and Open reads it back: one line (control
// characters become blanks), at most the length characters its header record holds after its keyword,
// the blanks at its end gone with the record's padding.
std::string HeaderAsSaved(const std::string& text, int length) {
    QString line = OneLineText(QString::fromStdString(text)).left(length);
    while (!line.isEmpty() && line.back().unicode() <= ' ') line.chop(1);
    return line.toStdString();
}

// NameAsSaved is a setup name as the program hands it to the library, a zero-terminated text; none when
// it holds a character a game file cannot keep (the player is asked and saves without it).
std::string NameAsSaved(const std::string& name) {
    const std::string text = name.substr(0, name.find('\0'));
    return UnkeptCharacters(QString::fromStdString(text)).isEmpty() ? text : std::string();
}

void Compare(const TLoadedGame& first, const TLoadedGame& again) {
    fuzz::Check(again.Current == first.Current && again.Last == first.Last, "the move counts changed");
    fuzz::Check(std::memcmp(&again.Board, &first.Board, sizeof first.Board) == 0, "the board changed");
    fuzz::Check(std::memcmp(&again.Starting, &first.Starting, sizeof first.Starting) == 0, "the start board changed");
    for (int n = 1; n <= first.Last; ++n)
        fuzz::Check(std::memcmp(&again.History[n], &first.History[n], sizeof(TMoveRecord)) == 0, "a move changed");
    fuzz::Check(again.Changes.size() == first.Changes.size(), "the change records changed in number");
    for (size_t i = 0; i < first.Changes.size(); ++i)
        fuzz::Check(std::memcmp(&again.Changes[i], &first.Changes[i], sizeof(TMoveFileRecord)) == 0,
                    "a change record changed");
    fuzz::Check(again.Author == HeaderAsSaved(first.Author, GameFileAuthorLength) &&
                    again.Comment == HeaderAsSaved(first.Comment, GameFileCommentLength),
                "the author or comment changed");
    fuzz::Check(again.ComputerSetup == NameAsSaved(first.ComputerSetup) && again.UserSetup == NameAsSaved(first.UserSetup),
                "a setup name changed");
    fuzz::Check(again.ComputerRandom == first.ComputerRandom && again.UserRandom == first.UserRandom &&
                    again.Bombed == first.Bombed,
                "the setup flags changed");
    fuzz::Check(again.Lotto == first.Lotto, "the lotto rank changed");
    fuzz::Check(std::memcmp(again.Blitz, first.Blitz, sizeof first.Blitz) == 0, "the Blitz army changed");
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
    static const std::string again = fuzz::PrivateFolder() + "Again.gam";
    static auto* first = new TLoadedGame();
    static auto* second = new TLoadedGame();
    fuzz::CountInput();
    fuzz::TInput in(data, size);
    std::vector<fuzz::TDamage> damage = fuzz::ReadDamage(in, 7);
    const std::string original = fuzz::GameFromInput(in);
    // The reader gets the file with all the damage; when it refuses that, the damage is taken back an
    // entry at a time from the end, so that most inputs go on to the save and read back.
    std::string input;
    const uint8_t* bytes = nullptr;
    TLoadedGame* read = nullptr;
    for (;;) {
        input = original;
        fuzz::Damage(input, damage);
        bytes = reinterpret_cast<const uint8_t*>(input.data());
        if (!fuzz::WriteBytes(path, bytes, input.size())) fuzz::Fail("cannot write the input file");
        SetDefaultOptions();
        SetModeGeometry(fuzz::GameFileMode(bytes, input.size()));
        read = &fuzz::FreshLoadedGame(*first);
        if (ReadGame(path, *read) == LoadFailure::None) break;
        if (damage.empty()) return 0;
        damage.pop_back();
    }
    TLoadedGame& game = *read;
    fuzz::Reached("read");

    fuzz::Check(game.Current >= 1 && game.Current <= game.Last + 1, "a resume move outside the game");
    if (!WriteLoadedMoveFile(game.Changes)) fuzz::Fail("cannot write the move file");
    fuzz::ClearProgramHistory(LastMoveNumber);
    TakeOver(game);
    SendOptionsToAI();
    AISetAISetupWasBombed(AISetupWasBombed);
    AISetGamePosition(&GameBoard, GameMoveHistory.data(), GamePositionHistory.data(), &RemainingPieces,
                      CurrentMoveNumber, LoadedLottoRank);
    // The game as the library holds it now is what it saves; a position it refused is not this game.
    static TBoard taken;
    AIGetGamePosition(&taken, nullptr, nullptr, nullptr);
    if (std::memcmp(&taken, &GameBoard, sizeof taken) != 0) return 0;
    fuzz::Reached("taken");

    std::remove(again.c_str());
    const std::u16string file = Utf16(again), author = Utf16(OneLineText(game.Author)),
                         comment = Utf16(OneLineText(game.Comment)),
                         aiSetup = Utf16(NameAsSaved(game.ComputerSetup)), userSetup = Utf16(NameAsSaved(game.UserSetup));
    AISaveInProgressGame(file.c_str(), author.c_str(), comment.c_str(), aiSetup.c_str(), userSetup.c_str(),
                         CurrentMoveNumber, LastMoveNumber);
    SetDefaultOptions();
    SetModeGeometry(fuzz::GameFileMode(bytes, input.size()));
    TLoadedGame& reread = fuzz::FreshLoadedGame(*second);
    // A file opens when its records rebuild the plies before the resume move; the save asks the same of
    // every recorded move. A damaged tail of moves to redo is refused there, and the game stays unsaved.
    TChangeLogCheck whole(ProgramGeometry(), game.History, game.Last);
    for (const TMoveFileRecord& change : game.Changes) whole.Add(change);
    if (!whole.Covers(game.Last)) {
        fuzz::Check(ReadGame(again, reread) != LoadFailure::None, "a save of a damaged redo tail is not refused");
        fuzz::Reached("damaged redo tail refused");
        return 0;
    }
    fuzz::Check(ReadGame(again, reread) == LoadFailure::None, "the library's save of an accepted game is refused");
    Compare(game, reread);
    fuzz::Reached("compared");
    return 0;
}
