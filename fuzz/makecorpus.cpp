// makecorpus -- writes the seed inputs of every fuzz target from real play. It plays a few short games
// of each mode through the library's exported functions (the computer's moves searched at skill 1, the
// opponent's random), saves them part-way as the program does, keeps the call streams that played them,
// writes the opponent's setups and the program's option file through the program's own writers, and
// dumps the setups and users databases that the games read and wrote as SQL.
//
// usage: tavikmakecorpus CORPUS_FOLDER SETUPS_DATABASE
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fuzzsupport.h"
#include "hostgame.h"
#include "global.h"
#include "ini.h"
#include "modegeometry.h"
#include "setups.h"
#include "tavik/tavikai.h"
#include "tavik/tavikbot.h"

using namespace game;

namespace {

// Game is the game the target plays.
game::TGame& Game = fuzz::ModelGame();

namespace fs = std::filesystem;

std::string Root;
int Written = 0;

// The games saved part-way: they go to fuzz/games/, and the game-file and move-file inputs name them
// by their place in name order.
struct TSavedGame {
    std::string Name;
    std::string Bytes;
    int32_t Last;
};
std::vector<TSavedGame> SavedGames;

void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path folder = fs::path(Root) / target;
    fs::create_directories(folder);
    if (!fuzz::WriteBytes((folder / name).string(), bytes)) {
        std::fprintf(stderr, "makecorpus: cannot write %s\n", (folder / name).c_str());
        std::exit(1);
    }
    ++Written;
}

std::u16string Utf16(const std::string& text) {
    std::u16string out;
    for (char c : text) out += static_cast<char16_t>(static_cast<uint8_t>(c));
    return out;
}

// TCorpusGame plays one game through family A and keeps what the fuzz targets start from.
class TCorpusGame {
public:
    TCorpusGame(int mode, unsigned seed, int plies) : Mode(mode), Seed(seed), Plies(plies), Random(seed) {}
    void Play();

private:
    using TMove = harness::TMove;
    int Mode;
    unsigned Seed;
    int Plies;
    std::mt19937 Random;
    fuzz::THostBoard Host;
    std::string Stream;  // fuzz_familya's encoding of the game
    std::vector<TMoveRecord> History = std::vector<TMoveRecord>(MaxMoves);
    std::vector<TPositionSnapshot> Snapshots = std::vector<TPositionSnapshot>(MaxMoves);
    TBoard Board{};
    TPieceCounts Counts{};

    bool Report(const TMove& move, int side);
    void Save(int ply);
};

// Report tells the library of a move, writes it into the stream as the report it is, and plays it on
// the host's board; true when the flag was taken.
bool TCorpusGame::Report(const TMove& m, int side) {
    uint8_t v[8];
    Host.Report(m, v);
    Stream += static_cast<char>(side == 2 ? 4 : 4 | 16);
    Stream.append(reinterpret_cast<const char*>(v), sizeof v);
    return Host.Play(m, side);
}

// Save saves the game as File > Save does and keeps it for the game-file and move-file targets.
void TCorpusGame::Save(int ply) {
    AIGetGamePosition(&Board, History.data(), Snapshots.data(), &Counts);
    const int32_t last = ply;
    const std::string path = fuzz::PrivateFolder() + "Game.gam";
    const std::u16string file = Utf16(path), author = u"Fuzz Opponent", comment = u"Saved at ply " + Utf16(std::to_string(ply));
    const std::u16string aiSetup = AIGetAISetupName();
    AISaveInProgressGame(file.c_str(), author.c_str(), comment.c_str(), aiSetup.c_str(), u"My Setup", last + 1, last);
    const std::string bytes = fuzz::ReadBytes(path);
    if (bytes.empty()) {
        std::fprintf(stderr, "makecorpus: the library did not save the game\n");
        std::exit(1);
    }
    static const char* const Names[] = {"classic", "enhanced", "blitz"};
    const std::string name = std::string(Names[Mode]) + "-" + std::to_string(Seed) + "-ply" + std::to_string(ply);
    SavedGames.push_back({name, bytes, last});
    // fuzz_familya: the stream so far and a save.
    std::string stream = Stream;
    stream += static_cast<char>(8);
    stream += static_cast<char>(0);  // no author
    stream += static_cast<char>(0);
    stream += static_cast<char>(0);
    stream += static_cast<char>(0);
    const int32_t position = last + 1;
    stream.append(reinterpret_cast<const char*>(&position), 4);
    stream.append(reinterpret_cast<const char*>(&last), 4);
    Put("familya", name + ".calls", stream);
}

void TCorpusGame::Play() {
    const uint8_t bits = static_cast<uint8_t>(Seed & 1 ? 8 : 0);  // range attacks on odd seeds
    const uint8_t deal = static_cast<uint8_t>(Seed * 7);
    Stream = std::string{static_cast<char>(Mode), static_cast<char>(bits), static_cast<char>(deal)};
    // The options as fuzz_familya sets them, with a designed setup on both sides so that Classic games
    // are recorded in Users.mdb; the opponent's setup dealt as fuzz_familya deals it.
    fuzz::SetHostOptions(Mode, bits);
    std::mt19937 dealer(deal);
    Host.NewGame(Mode, Board, History.data(), Snapshots.data(), Counts, dealer);
    AIStartGame(1);

    uint8_t result = 3, reason = 8;
    for (int ply = 1, side = 2; ply <= Plies; ++ply, side = 3 - side) {
        TMove move{};
        if (side == 2) {
            const std::vector<TMove> legal = Host.LegalMoves(2, harness::SingleSteps);
            if (legal.empty()) {
                result = 1;
                reason = 6;
                break;
            }
            move = legal[Random() % legal.size()];
        } else {
            uint8_t fromX = 0, fromY = 0, toX = 0, toY = 0, noMove = 0, acceptsDraw = 0;
            AIGetAIMove(&fromX, &fromY, &toX, &toY, &noMove, &acceptsDraw);
            if (noMove) {
                result = 2;
                reason = 3;
                break;
            }
            move = {fromX, fromY, toX, toY};
        }
        if (Report(move, side)) {
            result = side == 1 ? 1 : 2;
            reason = side == 1 ? 1 : 2;
            break;
        }
        // The first two games of a mode are saved part-way; the others only fill the users database.
        if (Seed <= 2 && (ply == Plies / 2 || ply == Plies)) Save(ply);
    }
    AIEndGame(result, reason);
    static const char* const Names[] = {"classic", "enhanced", "blitz"};
    Stream += static_cast<char>(9);
    Stream += static_cast<char>(result);
    Stream += static_cast<char>(reason);
    Put("familya", std::string(Names[Mode]) + "-" + std::to_string(Seed) + ".calls", Stream);
    // The same game with one more computer move searched at its end.
    Put("familya", std::string(Names[Mode]) + "-" + std::to_string(Seed) + "-search.calls",
        Stream.substr(0, Stream.size() - 3) + '\x03');
}

// GameInputs writes the saved games to the games folder beside the corpus folder and the inputs that
// take them by index.
void GameInputs() {
    std::sort(SavedGames.begin(), SavedGames.end(), [](const TSavedGame& a, const TSavedGame& b) { return a.Name < b.Name; });
    const fs::path games = fs::path(Root).parent_path() / "games";
    fs::create_directories(games);
    for (size_t index = 0; index < SavedGames.size(); ++index) {
        const TSavedGame& game = SavedGames[index];
        if (!fuzz::WriteBytes((games / (game.Name + ".gam")).string(), game.Bytes)) {
            std::fprintf(stderr, "makecorpus: cannot write %s\n", (games / game.Name).c_str());
            std::exit(1);
        }
        const char which = static_cast<char>(index);
        // fuzz_gamefile: the game as saved; then with one byte of its comment changed.
        Put("gamefile", game.Name, std::string{'\0', which});
        std::string comment("\x01", 1);
        const uint32_t commentAt = 4 * 256 + 20;
        comment.append(reinterpret_cast<const char*>(&commentAt), 4);
        comment += '\t';
        Put("gamefile", game.Name + ".comment", comment + which);
        // fuzz_movefile: undo, redo, redo two, start over; then the same with one damaged byte in the
        // after-occupant of the first change record of the last ply (as the move file a crash leaves).
        Put("movefile", game.Name + ".undo", std::string("\x00\x01\x00\x02\x00", 5) + which);
        Put("movefile", game.Name + ".startover", std::string("\x03\x01\x02\x00\x00", 5) + which);
        const size_t changes = (game.Bytes.size() / 256) - 7 - static_cast<size_t>(game.Last);
        const uint32_t offset = static_cast<uint32_t>((changes - 1) * 256 + offsetof(TMoveFileRecord, SquareAfter) +
                                                      offsetof(TBoardSquare, Occupant));
        std::string damaged("\x00\x01\x02\x03\x01", 5);
        damaged.append(reinterpret_cast<const char*>(&offset), 4);
        damaged += static_cast<char>(99);
        Put("movefile", game.Name + ".damaged", damaged + which);
    }
}

// Family B: a created and a joined game, each the start of a game with one computer move in it, a
// draw offer, the end and the post-game log, as fuzz_familyb encodes them.
void FamilyBStreams() {
    for (uint8_t how : {uint8_t(0), uint8_t(1), uint8_t(2 | 4), uint8_t(3 | 4)}) {
        std::string s{static_cast<char>(how), static_cast<char>(2), static_cast<char>(how * 5 + 1)};
        const bool botFirst = (how & 1) == 0;
        if (botFirst) s += '\x03';
        for (int n = 0; n < 6; ++n) s += std::string{'\x00', static_cast<char>(n * 37 + how)};
        if (!botFirst) s += '\x03';
        s += '\x06';
        s += std::string{'\x09', '\x01', '\0', '\0', '\0', '\0', '\0', '\0', '\0'};
        s += '\x0a';
        s += std::string{'\x0b', '\x02', '\0', '\0', '\0', '\x06', '\0', '\0', '\0', '\x0b', '\0', '\0', '\0'};
        s += '\x0c';
        s += '\x0d';
        Put("familyb", "game-" + std::to_string(how) + ".calls", s);
    }
}

// SetupFiles writes a random setup of each mode's army (the default Blitz army) with the program's writer.
void SetupFiles() {
    for (int mode = gmClassic; mode <= gmBlitz; ++mode)
        for (unsigned seed = 1; seed <= 2; ++seed) {
            SetDefaultOptions();
            Game.SetModeGeometry(mode);
            std::vector<uint8_t> army;
            for (int rank = rkMarshal; rank <= rkSpy; ++rank) army.insert(army.end(), Game.PiecesPerRank[rank], rank);
            army.push_back(rkFlag);
            army.insert(army.end(), Game.BombsPerSide, rkBomb);
            army.resize(static_cast<size_t>(4 * Game.BoardColumns), rkNone);
            std::mt19937 random(seed);
            std::shuffle(army.begin(), army.end(), random);
            std::memset(&Game.GameBoard, 0, sizeof Game.GameBoard);
            size_t next = 0;
            for (int row = 1; row <= 4; ++row)
                for (int column = 1; column <= Game.BoardColumns; ++column) {
                    TBoardSquare& square = Game.GameBoard.at(column, row);
                    square.Rank = army[next++];
                    square.Occupant = square.Rank == rkNone ? sdEmpty : sdOpponent;
                }
            const std::string path = fuzz::PrivateFolder() + "Setup.set";
            WriteSetupFile(Game, path, "Fuzz Opponent", seed == 1 ? "My setup" : "A setup with a longer comment, \xc3\xa9t\xc3\xa9");
            Put("setupfile", "mode" + std::to_string(mode) + "-" + std::to_string(seed) + ".set",
                std::string(1, static_cast<char>(mode)) + fuzz::ReadBytes(path));
        }
}

// OptionFiles: Tavik.ini as the program writes it, at the defaults and with options changed; the
// library's option file as its operator writes it.
void OptionFiles() {
    SetDefaultOptions();
    const std::string file = IniFileName();
    std::remove(file.c_str());
    auto writeAll = [] {
        WriteGamePlayOptions(fuzz::ModelGame().Events);
        WriteAttackOptions(fuzz::ModelGame().Events);
        WriteSpecialMoveOptions(fuzz::ModelGame().Events);
        WriteRuleOptions(fuzz::ModelGame().Events);
        WriteMemoryAidOptions(fuzz::ModelGame().Events);
        WriteGraphicsOptions(fuzz::ModelGame().Events);
        WriteBlitzOptions(fuzz::ModelGame().Events);
        WriteMiscellaneousOptions(fuzz::ModelGame().Events);
    };
    writeAll();
    const std::string defaults = fuzz::ReadBytes(file);
    Put("ini", "defaults.ini", defaults);
    ProgramOptions.LevelOption = 3;
    ProgramOptions.TimeLimitOption = 20;
    ProgramOptions.PowerSquaresOption = 1;
    ProgramOptions.TwoSquaresOption = 2;
    ProgramOptions.BlitzCounts[0] = 3;
    ProgramOptions.PieceSetFolder = "Classic\\";
    writeAll();
    Put("ini", "changed.ini", fuzz::ReadBytes(file));
    // Eight lengths apart, so that each section is written back by some seed.
    std::string keyed = "Game Play/Level=Novice\r\n" + defaults;
    Put("ini", "keyed.ini", keyed);
    Put("ini", "keyed-8.ini", keyed + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    Put("ini", "library.ini",
        "[Miscellaneous]\r\nHeartbeat=Disabled\r\nMove Logging=Disabled\r\n\r\n"
        "[Game Options]\r\nBombed Flags=Disabled\r\nLotto Defense=Enabled\r\nSetup Matching=Enabled\r\n"
        "Match Threshold=5\r\nBluff Defense=Enabled\r\n\r\n"
        "[Rules Options]\r\nTwo Squares=Five Moves\r\nMore Squares=Enabled\r\nContinuous Chase=Five Moves\r\n"
        "Resumed Chase=Enabled\r\nPosition Repetition=Enabled\r\n\r\n"
        "[Create Game]\r\nMode=Classic\r\nAggression=Disabled\r\nOne Time Bombs=Disabled\r\nRange Attacks=Enabled\r\n"
        "Remain Visible=Disabled\r\n\r\n"
        "[Join Game]\r\nBarrage=Enabled\r\nClassic=Enabled\r\nCustom=Disabled\r\nPeloton=Enabled\r\nRPS=Disabled\r\n"
        "UL=Enabled\r\n");
}

// Dump gives a database as SQL: each table's statement, then its rows (at most maxRows a table).
std::string Dump(const std::string& path, int maxRows) {
    std::string sql;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return sql;
    }
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table'", -1, &tables, nullptr);
    while (tables && sqlite3_step(tables) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        sql += reinterpret_cast<const char*>(sqlite3_column_text(tables, 1));
        sql += ";\n";
        std::string quoted = "\"";
        for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        // Every column through quote(), so that the dump reads back the same values and types.
        sqlite3_stmt* columns = nullptr;
        sqlite3_prepare_v2(db, ("SELECT name FROM pragma_table_info('" + name + "')").c_str(), -1, &columns, nullptr);
        std::string list;
        while (columns && sqlite3_step(columns) == SQLITE_ROW) {
            std::string column = "\"";
            for (const char* c = reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)); *c; ++c)
                column += *c == '"' ? std::string("\"\"") : std::string(1, *c);
            list += (list.empty() ? "quote(" : " || ',' || quote(") + column + "\")";
        }
        sqlite3_finalize(columns);
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT " + list + " FROM " + quoted + " LIMIT " + std::to_string(maxRows)).c_str(), -1,
                           &rows, nullptr);
        while (rows && sqlite3_step(rows) == SQLITE_ROW)
            sql += "INSERT INTO " + quoted + " VALUES(" + reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)) + ");\n";
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return sql;
}

void Databases() {
    const std::string setups = Dump(fuzz::PrivateFolder() + "Databases/Setups.mdb", 12);
    const std::string users = Dump(fuzz::PrivateFolder() + "Databases/Users.mdb", 50);
    if (setups.empty() || users.empty()) {
        std::fprintf(stderr, "makecorpus: the games left no databases to dump\n");
        std::exit(1);
    }
    // The base the inputs name by index: fuzz/databases/games.sql.
    const fs::path bases = fs::path(Root).parent_path() / "databases";
    fs::create_directories(bases);
    if (!fuzz::WriteBytes((bases / "games.sql").string(), setups + '\0' + users)) {
        std::fprintf(stderr, "makecorpus: cannot write %s\n", (bases / "games.sql").c_str());
        std::exit(1);
    }
    // Flags: bit 0 Enhanced, bit 1 bombed flags, bit 2 setup matching, bits 3-4 the result, 5-7 the deal.
    // Then which databases start from the base (bit 0 Setups.mdb, bit 1 Users.mdb) and the SQL run after.
    Put("databases", "both.sql", std::string("\x04\x03", 2));
    Put("databases", "both-bombed.sql", std::string("\x2e\x03", 2));
    Put("databases", "enhanced.sql", std::string("\x45\x03", 2));
    Put("databases", "changed.sql", std::string("\x0c\x03", 2) +
                                        "UPDATE \"Classic Setups\" SET \"Bombed Flag\" = 'False' WHERE \"Setup Number\" % 2 = 0;" +
                                        '\0' + "UPDATE \"Opponents\" SET \"Games Won\" = 2147483647, \"Games Drawn\" = 'many';");
    Put("databases", "setups-only.sql", std::string("\x0c\x01", 2));
    Put("databases", "users-only.sql", std::string("\x14\x02", 2));
    // The schemas themselves, for the fuzzer to change.
    Put("databases", "schema.sql", std::string("\x04\x00", 2) + setups + '\0' + users);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char* text) { std::fprintf(stderr, "library: %s\n", text); }

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavikmakecorpus CORPUS_FOLDER SETUPS_DATABASE\n");
        return 2;
    }
    Root = argv[1];
    fs::create_directories(fuzz::PrivateFolder() + "Databases");
    fs::copy_file(argv[2], fuzz::PrivateFolder() + "Databases/Setups.mdb", fs::copy_options::overwrite_existing);
    fuzz::SetUpProgramModel();
    for (int mode = 0; mode <= 2; ++mode)
        for (unsigned seed = 1; seed <= 2; ++seed) TCorpusGame(mode, seed, seed == 1 ? 12 : 36).Play();
    // Classic games enough for the users database to hold a few opponents' records.
    for (unsigned seed = 3; seed <= 6; ++seed) TCorpusGame(0, seed, 24).Play();
    GameInputs();
    FamilyBStreams();
    SetupFiles();
    OptionFiles();
    Databases();
    AITerminate();
    std::printf("makecorpus: %d inputs written to %s\n", Written, Root.c_str());
    return 0;
}
