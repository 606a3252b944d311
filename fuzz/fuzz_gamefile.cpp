// fuzz_gamefile -- the program's game-file reader. An input is a damage list (a count byte, modulo 8,
// then per entry a 32-bit offset and a byte: the byte is written at the offset of the file, or with the offset's
// top bit set the file is cut there) and a game index byte: one of the seed games in fuzz/games/, or
// with 0xFF the rest of the input as the file. The mode is the one the file's MODE line names (Classic
// when it names none). The reader sees the file with all the damage first; a refused file is read again
// with the damage taken back from its last entry on, until it is read or no damage is left. A file the
// reader accepts is compared with the file's bytes read field by field at the record layout's offsets
// (filerecords.h, not the program's reader): the header texts, the information record with both setup
// names, every move and change record, and the boards and snapshots they rebuild. It is then taken over
// as File > Open takes it, handed to the library and saved again by the library; the saved bytes must
// hold what the save was given (the texts, the names, the counts, the moves and the move file), and
// the save read back must be its own bytes and the first reading again: the board, the moves, the
// change records and the header.
#include <QString>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "textutils.h"

using namespace game;

namespace {

// Game is the game the target plays.
game::TGame& Game = fuzz::ModelGame();

std::u16string Utf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// TakeOver puts a loaded game into the program's state as the program's Open does.
void TakeOver(const TLoadedGame& game) {
    if (Game.GameMode == gmBlitz) {
        std::memcpy(ProgramOptions.BlitzCounts, game.Blitz, sizeof ProgramOptions.BlitzCounts);
        Game.SetModeGeometry(gmBlitz);
    }
    Game.TakeOverGame(game);
    Game.GameFileAuthor = game.Author;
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

const char* ModeWord(int mode) { return mode == gmEnhanced ? "ENHANCED" : mode == gmBlitz ? "BLITZ" : "CLASSIC"; }

// CheckHeaderText: an author or comment the reader gave against its record's text from position on. A
// text longer than a save writes back is cut to that length, its blanks at the end gone, and marked so.
void CheckHeaderText(const std::string& read, bool cut, const std::string& line, size_t position, int length,
                     const char* what) {
    std::string full = fuzz::TextAfter(line, position);
    const bool longer = full.size() > static_cast<size_t>(length);
    if (longer) {
        full.resize(static_cast<size_t>(length));
        while (!full.empty() && static_cast<uint8_t>(full.back()) <= ' ') full.pop_back();
    }
    fuzz::Check(cut == longer && read == fuzz::TextOfBytes(full), what);
}

// CheckAgainstBytes: a game the reader accepted is what the file's bytes hold. The random-setup bytes
// other than 0 and 1 leave the options as they were before the read (randomBefore, computer's then the
// user's).
void CheckAgainstBytes(const TLoadedGame& game, const fuzz::TGameFileFields& file, const uint8_t (&randomBefore)[2]) {
    fuzz::Check(file.Whole, "the reader took a file without whole header and information records");
    static const char* const Keywords[6] = {"TAVIK GAME FILE", "VERSION", "DATE", "AUTHOR", "COMMENT", "MODE"};
    fuzz::Check(file.Lines[0] == Keywords[0], "the reader took a file of another first record");
    for (int n = 1; n < 6; ++n)
        fuzz::Check(file.Lines[n].find(Keywords[n]) != std::string::npos, "the reader took a header without its keyword");
    CheckHeaderText(game.Author, game.AuthorCut, file.Lines[3], 8, GameFileAuthorLength, "the author read is not the file's");
    CheckHeaderText(game.Comment, game.CommentCut, file.Lines[4], 9, GameFileCommentLength,
                    "the comment read is not the file's");

    fuzz::Check(game.Current == file.ResumeMove && game.Last == file.RecordedMoves,
                "the move numbers read are not the file's");
    fuzz::Check(game.ComputerRandom == (file.AIRandom <= 1 ? file.AIRandom : randomBefore[0]) &&
                    game.UserRandom == (file.OpponentRandom <= 1 ? file.OpponentRandom : randomBefore[1]),
                "the random-setup flags read are not the file's");
    fuzz::Check(game.ComputerFirst == file.AIMovedFirst && game.Bombed == file.AISetupBombed,
                "the first mover or the bombed flag read is not the file's");
    fuzz::Check(file.AISetupLength <= 47 && game.ComputerSetup == fuzz::TextOfBytes(file.AISetupBytes()),
                "the computer's setup name read is not the file's");
    fuzz::Check(file.OpponentSetupLength <= 47 && game.UserSetup == fuzz::TextOfBytes(file.OpponentSetupBytes()),
                "the user's setup name read is not the file's");

    fuzz::Check(file.Moves.size() == static_cast<size_t>(game.Last), "the file holds fewer moves than read");
    for (int n = 1; n <= game.Last; ++n)
        fuzz::Check(fuzz::FieldsOf(game.History[n]) == file.Moves[static_cast<size_t>(n - 1)],
                    "a move read is not the file's");
    fuzz::Check(file.Changes.size() == game.Changes.size(), "the change records read are not the file's in number");
    for (size_t i = 0; i < file.Changes.size(); ++i)
        fuzz::Check(fuzz::FieldsOf(game.Changes[i]) == file.Changes[i], "a change record read is not the file's");

    // The boards the records rebuild: each square as the last record before the resume move left it, the
    // start board from the start block's squares before; a snapshot of the piece numbers after each ply.
    static fuzz::TSquareFields board[12][12], start[12][12];
    static std::vector<std::array<uint8_t, 121>> snapshots(MaxMoves + 1);
    static std::vector<uint8_t> taken(MaxMoves + 1);
    for (auto* squares : {&board, &start})
        for (auto& row : *squares) std::fill(std::begin(row), std::end(row), fuzz::TSquareFields());
    std::fill(taken.begin(), taken.end(), 0);
    const int size = Game.GameMode == gmEnhanced ? 11 : 10;
    uint8_t blitz[11] = {};
    for (const fuzz::TChangeFields& change : file.Changes) {
        fuzz::Check(change.X >= 1 && change.X <= size && change.Y >= 1 && change.Y <= size &&
                        change.ChangeMove >= 0 && change.ChangeMove <= MaxMoves,
                    "the reader took a change record off the board or the game");
        if (change.ChangeMove < game.Current) {
            board[change.Y][change.X] = change.After;
            if (change.ChangeMove > 0) {
                taken[static_cast<size_t>(change.ChangeMove)] = 1;
                for (int y = 1; y <= size; ++y)
                    for (int x = 1; x <= size; ++x)
                        snapshots[static_cast<size_t>(change.ChangeMove)][static_cast<size_t>((y - 1) * 11 + x - 1)] =
                            board[y][x].PieceId;
            }
        }
        if (change.ChangeMove == 0) {
            start[change.Y][change.X] = change.Before;
            const fuzz::TSquareFields& before = change.Before;
            if (before.Occupant == 2 && before.Rank >= 1 && before.Rank <= 12 && before.Rank != 11)
                ++blitz[before.Rank == 12 ? 0 : before.Rank];
        }
    }
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x) {
            fuzz::Check(fuzz::FieldsOf(game.Board.at(x, y)) == board[y][x], "the board read is not the file's");
            fuzz::Check(fuzz::FieldsOf(game.Starting.at(x, y)) == start[y][x], "the start board read is not the file's");
        }
    for (int k = 1; k <= MaxMoves; ++k) {
        if (!taken[static_cast<size_t>(k)]) continue;
        for (int y = 1; y <= size; ++y)
            for (int x = 1; x <= size; ++x)
                fuzz::Check(game.Positions[k].at(x, y) == snapshots[static_cast<size_t>(k)][static_cast<size_t>((y - 1) * 11 + x - 1)],
                            "a snapshot read is not the file's");
    }
    if (Game.GameMode == gmBlitz)
        fuzz::Check(std::memcmp(game.Blitz, blitz, sizeof blitz) == 0, "the Blitz army read is not the file's start block");
}

// TextRecord is a header record as the save writes it: the text, blanks to byte 253, CR LF.
std::string TextRecord(std::string text) {
    text.resize(254, ' ');
    return text + "\r\n";
}

// CheckSaved: the library's save holds what it was given: the texts and setup names passed, the resume
// and last move, the moves and flags of the game it holds (the program's) and its move file whole.
void CheckSaved(const fuzz::TGameFileFields& file, const TLoadedGame& given, const std::string& author,
                const std::string& comment, const std::string& aiSetup, const std::string& userSetup) {
    fuzz::Check(file.Whole, "the save is not whole records");
    fuzz::Check(file.Records[0] == TextRecord("TAVIK GAME FILE") && file.Records[1] == TextRecord("VERSION 2.200") &&
                    file.Records[5] == TextRecord(std::string("MODE ") + ModeWord(Game.GameMode)),
                "the save's signature, version or mode record is wrong");
    fuzz::Check(file.Records[2].compare(0, 5, "DATE ") == 0 && file.Records[2] == TextRecord(file.Lines[2]),
                "the save's date record is wrong");
    fuzz::Check(file.Records[3] == TextRecord(("AUTHOR " + fuzz::BytesOfText(author)).substr(0, 254)),
                "the save's author is not the one given");
    fuzz::Check(file.Records[4] == TextRecord(("COMMENT " + fuzz::BytesOfText(comment)).substr(0, 254)),
                "the save's comment is not the one given");
    fuzz::Check(file.RecordedMoves == given.Last && file.ResumeMove == given.Current,
                "the save's move numbers are not the ones given");
    const std::string aiName = fuzz::BytesOfText(aiSetup), userName = fuzz::BytesOfText(userSetup);
    fuzz::Check(file.AISetupLength == aiName.size() && file.AISetupField == aiName + std::string(47 - aiName.size(), '\0'),
                "the save's computer setup name is not the one given");
    fuzz::Check(file.OpponentSetupLength == userName.size() &&
                    file.OpponentSetupField == userName + std::string(47 - userName.size(), '\0'),
                "the save's user setup name is not the one given");
    fuzz::Check(file.AIRandom == (given.ComputerRandom == 1) && file.OpponentRandom == (given.UserRandom == 1) &&
                    file.AISetupBombed == given.Bombed,
                "the save's setup flags are not the game's");
    if (given.Last >= 1)
        fuzz::Check(file.AIMovedFirst == (given.History[1].MoverSide == sdAI), "the save's first mover is not the game's");
    fuzz::Check(file.Moves.size() == static_cast<size_t>(given.Last), "the save holds fewer moves than the game");
    for (int n = 1; n <= given.Last; ++n)
        fuzz::Check(file.Moves[static_cast<size_t>(n - 1)] == fuzz::FieldsOf(given.History[n]),
                    "a move saved is not the game's");
    fuzz::Check(file.Changes.size() == given.Changes.size(), "the save's change records are not the move file's in number");
    for (size_t i = 0; i < file.Changes.size(); ++i)
        fuzz::Check(file.Changes[i] == fuzz::FieldsOf(given.Changes[i]), "a change record saved is not the move file's");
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
    uint8_t randomBefore[2];
    for (;;) {
        input = original;
        fuzz::Damage(input, damage);
        bytes = reinterpret_cast<const uint8_t*>(input.data());
        if (!fuzz::WriteBytes(path, bytes, input.size())) fuzz::Fail("cannot write the input file");
        SetDefaultOptions();
        Game.SetModeGeometry(fuzz::GameFileMode(bytes, input.size()));
        randomBefore[0] = Game.ComputerSetupRandom;
        randomBefore[1] = Game.UserSetupRandom;
        read = &fuzz::FreshLoadedGame(*first);
        if (Game.ReadGame(path, *read) == LoadFailure::None) break;
        if (damage.empty()) return 0;
        damage.pop_back();
    }
    TLoadedGame& game = *read;
    CheckAgainstBytes(game, fuzz::GameFileOfBytes(input), randomBefore);
    fuzz::Reached("read, compared with the file's bytes");

    fuzz::Check(game.Current >= 1 && game.Current <= game.Last + 1, "a resume move outside the game");
    if (!WriteLoadedMoveFile(game.Changes)) fuzz::Fail("cannot write the move file");
    fuzz::ClearProgramHistory(Game.LastMoveNumber);
    TakeOver(game);
    SendOptionsToAI(Game);
    AISetAISetupWasBombed(Game.AISetupWasBombed);
    AISetGamePosition(&Game.GameBoard, Game.GameMoveHistory.data(), Game.GamePositionHistory.data(), &Game.RemainingPieces,
                      Game.CurrentMoveNumber, Game.LoadedLottoRank);
    // The game as the library holds it now is what it saves; a position it refused is not this game.
    static TBoard taken;
    AIGetGamePosition(&taken, nullptr, nullptr, nullptr);
    if (std::memcmp(&taken, &Game.GameBoard, sizeof taken) != 0) return 0;
    fuzz::Reached("taken");

    std::remove(again.c_str());
    const std::u16string file = Utf16(again), author = Utf16(OneLineText(game.Author)),
                         comment = Utf16(OneLineText(game.Comment)),
                         aiSetup = Utf16(NameAsSaved(game.ComputerSetup)), userSetup = Utf16(NameAsSaved(game.UserSetup));
    AISaveInProgressGame(file.c_str(), author.c_str(), comment.c_str(), aiSetup.c_str(), userSetup.c_str(),
                         Game.CurrentMoveNumber, Game.LastMoveNumber);
    SetDefaultOptions();
    Game.SetModeGeometry(fuzz::GameFileMode(bytes, input.size()));
    randomBefore[0] = Game.ComputerSetupRandom;
    randomBefore[1] = Game.UserSetupRandom;
    TLoadedGame& reread = fuzz::FreshLoadedGame(*second);
    // A file opens when its records rebuild the plies before the resume move; the save asks the same of
    // every recorded move. A damaged tail of moves to redo is refused there, and the game stays unsaved.
    TChangeLogCheck whole(Game.ProgramGeometry(), game.History, game.Last);
    for (const TMoveFileRecord& change : game.Changes) whole.Add(change);
    if (!whole.Covers(game.Last)) {
        fuzz::Check(Game.ReadGame(again, reread) != LoadFailure::None, "a save of a damaged redo tail is not refused");
        fuzz::Reached("damaged redo tail refused");
        return 0;
    }
    const std::string saved = fuzz::ReadBytes(again);
    const fuzz::TGameFileFields savedFields = fuzz::GameFileOfBytes(saved);
    CheckSaved(savedFields, game, OneLineText(game.Author), OneLineText(game.Comment), NameAsSaved(game.ComputerSetup),
               NameAsSaved(game.UserSetup));
    fuzz::Reached("saved, compared with what the save was given");
    fuzz::Check(Game.ReadGame(again, reread) == LoadFailure::None, "the library's save of an accepted game is refused");
    CheckAgainstBytes(reread, savedFields, randomBefore);
    Compare(game, reread);
    fuzz::Reached("read back, compared with the save's bytes and the first reading");
    return 0;
}
