// The computer's setups: random ones for every mode over many seeds, designed ones from a real
// setups database file, the Blitz templates, and the fallbacks when no designed setup can be taken.
// The database layer itself is covered at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "newgame.h"
#include "classicsetups.h"
#include "fifowait.h"
#include "global.h"
#include "implementmove.h"
#include "ini.h"
#include "mode.h"
#include "movecalc.h"
#include "platform.h"
#include "setups.h"
#include "sqlitedb.h"
#include "usersdb.h"
#include "searchcontext.h"

namespace {

constexpr int Seeds = 150;

// Ranks by TPieceCode 1..12 on the computer's setup rows.
using TRankCounts = std::array<int, 13>;

int LetterRank(char letter) {
    if (letter >= '1' && letter <= '9') return letter - '0';
    return letter == 'S' ? 10 : letter == 'F' ? 11 : letter == 'B' ? 12 : 0;
}

// SetupFrom builds a database row from four rows of letters, back row (10) first.
TClassicSetup SetupFrom(int number, bool bombed, const std::array<const char*, 4>& rows) {
    TClassicSetup setup;
    setup.Number = number;
    setup.Bombed = bombed;
    setup.Valid = true;
    for (int i = 0; i < 4; ++i)
        for (int c = 1; c <= 10; ++c) setup.Ranks[c][10 - i] = static_cast<uint8_t>(LetterRank(rows[i][c - 1]));
    return setup;
}

// Three sound Classic setups: the first two have open flags, the third a bombed one.
const TClassicSetup OpenA = SetupFrom(1, false, {"F8B7394549", "B986685381", "B7SBB9975B", "9524687699"});
const TClassicSetup OpenB = SetupFrom(2, false, {"8FB7394549", "B986685381", "BBS7B9975B", "9524687699"});
const TClassicSetup Bombed = SetupFrom(3, true, {"FB87394549", "B986685381", "BBS7B9975B", "9524687699"});

std::string DatabasePath() { return GetUserDataFolder() + "Databases/Setups.mdb"; }

// WriteDatabase replaces the data folder's setups database with the rows given.
void WriteDatabase(const std::vector<TClassicSetup>& rows) {
    std::filesystem::create_directories(GetUserDataFolder() + "Databases");
    std::filesystem::remove(DatabasePath());
    TDatabase db;
    ASSERT_TRUE(db.Open(DatabasePath(), TDatabaseMode::Create)) << db.LastError();
    ASSERT_TRUE(db.Execute(ClassicSetupsSchema())) << db.LastError();
    for (const TClassicSetup& row : rows) ASSERT_TRUE(WriteClassicSetup(db, row)) << db.LastError();
}

class Setups : public ::testing::Test {
protected:
    void SetUp() override {
        Files.AIDataFolder = GetUserDataFolder();
        Files.AIUserName = "TavikAI";
        GameOptions.BombedFlagsOption = 1;
        GameOptions.SetupIsRandom[1] = 0;
        AIMode.CustomCounts = {};
    }

    // NewGame does what a host's new game does before the setup.
    void NewGame(uint8_t mode, uint32_t seed) {
        TSearchContext& ctx = MainSearchContext();
        GameOptions.AIGameMode = mode;
        SetRandomSeed(seed);
        InitGameMode(ctx, mode);
        ResetAIGame(ctx);
    }

    // SetBlitzCounts sets the Blitz counts of ranks 1..10 and bombs, as the host's setter does.
    void SetBlitzCounts(const std::array<int, 10>& ranks, int bombs) {
        int mobiles = 0;
        for (int r = 1; r <= 10; ++r) {
            AIMode.CustomCounts.AIRankCounts[r] = static_cast<uint8_t>(ranks[r - 1]);
            mobiles += ranks[r - 1];
        }
        AIMode.CustomCounts.AIBombsPerSide = static_cast<uint8_t>(bombs);
        AIMode.CustomCounts.AIMobilesPerSide = static_cast<uint8_t>(mobiles);
        AIMode.CustomCounts.AIPiecesPerSide = static_cast<uint8_t>(mobiles + bombs + 1);
    }

    // ModeSet counts the computer's half of the mode's piece list.
    static TRankCounts ModeSet() {
        TRankCounts counts{};
        for (int k = 0; k < AIPiecesPerSide; ++k) ++counts[AIMode.PieceList[k][0]];
        return counts;
    }

    // CheckSetupRows verifies that the computer's rows hold exactly the mode's pieces, each filled as a
    // fresh setup piece, and that nothing stands anywhere else; returns the counts found.
    static TRankCounts CheckBoard() {
        TSearchContext& ctx = MainSearchContext();
        TRankCounts counts{};
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& square = ctx.AIBoard.at(x, y);
                if (square.Occupant != sdAI) {
                    EXPECT_TRUE(square.Occupant == sdEmpty || square.Occupant == sdNone);
                    continue;
                }
                EXPECT_GE(y, FirstAISetupRow) << x << "," << y;
                EXPECT_GE(square.Rank, 1);
                EXPECT_LE(square.Rank, 12);
                EXPECT_EQ(square.BelievedRank, rkUnknownUnmoved);
                EXPECT_EQ(square.PieceId, SquareIndex(x, y));
                ++counts[square.Rank];
            }
        EXPECT_EQ(counts, ModeSet());
        return counts;
    }

    static bool SpyOrFlagOnFrontLane() {
        TSearchContext& ctx = MainSearchContext();
        for (int y = FirstAISetupRow; y <= FirstAISetupRow + 1; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const int rank = ctx.AIBoard.at(x, y).Rank;
                if (LaneColumnSet[x] && ctx.AIBoard.at(x, y).Occupant == sdAI && (rank == rkSpy || rank == rkFlag))
                    return true;
            }
        return false;
    }

    static std::string BoardKey() {
        TSearchContext& ctx = MainSearchContext();
        std::string key;
        for (int y = FirstAISetupRow; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) key += RankLetters[ctx.AIBoard.at(x, y).Rank];
        return key;
    }

    static void ExpectDesigned(const TClassicSetup& row) {
        TSearchContext& ctx = MainSearchContext();
        EXPECT_EQ(GameStats.AISetupNumber, row.Number);
        EXPECT_EQ(Files.AISetupName, "Designed setup " + std::to_string(row.Number));
        EXPECT_EQ(GameOptions.AISetupBombed, row.Bombed ? 1 : 0);
        for (int r = 7; r <= 10; ++r)
            for (int c = 1; c <= 10; ++c) EXPECT_EQ(ctx.AIBoard.at(c, r).Rank, row.Ranks[c][r]) << c << "," << r;
    }
};

TEST_F(Setups, RandomSetupsOfEveryMode) {
    TSearchContext& ctx = MainSearchContext();
    GameOptions.SetupIsRandom[1] = 1;
    struct Case {
        const char* Name;
        uint8_t Mode;
        bool SpyFlagRule;
    };
    for (const Case& c : {Case{"Classic", gmClassic, true}, Case{"Enhanced", gmEnhanced, true},
                          Case{"Blitz", gmBlitz, false}}) {
        SCOPED_TRACE(c.Name);
        SetBlitzCounts({1, 1, 1, 1, 2, 2, 2, 2, 4, 1}, 2);
        std::set<std::string> boards;
        bool spyOrFlagInFront = false;
        for (uint32_t seed = 1; seed <= Seeds; ++seed) {
            NewGame(c.Mode, seed);
            Files.AISetupName = "before";
            CreateAISetup(ctx);
            CheckBoard();
            EXPECT_EQ(GameStats.AISetupNumber, RandomSetupNumber);
            EXPECT_EQ(GameOptions.AISetupBombed, 0);
            EXPECT_EQ(Files.AISetupName, "before");
            spyOrFlagInFront = spyOrFlagInFront || SpyOrFlagOnFrontLane();
            boards.insert(BoardKey());
            if (HasFailure()) return;
        }
        // The Spy and the Flag keep off the front lane squares only where the rule applies.
        EXPECT_EQ(spyOrFlagInFront, !c.SpyFlagRule);
        EXPECT_GT(boards.size(), Seeds / 2u);
    }
}

TEST_F(Setups, NoSetupForOtherChoices) {
    TSearchContext& ctx = MainSearchContext();
    GameOptions.SetupIsRandom[1] = 2;
    NewGame(gmClassic, 5);
    CreateAISetup(ctx);
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) EXPECT_NE(ctx.AIBoard.at(x, y).Occupant, sdAI);
}

TEST_F(Setups, DesignedClassicFromTheDatabase) {
    TSearchContext& ctx = MainSearchContext();
    WriteDatabase({OpenA, OpenB, Bombed});
    std::map<int, int> seen;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        NewGame(gmClassic, seed);
        CreateAISetup(ctx);
        const int k = GameStats.AISetupNumber;
        ASSERT_TRUE(k >= 1 && k <= 3) << k;
        ExpectDesigned(k == 1 ? OpenA : k == 2 ? OpenB : Bombed);
        CheckBoard();
        ++seen[k];
    }
    EXPECT_EQ(seen.size(), 3u);
    // With "Bombed Flags" enabled only the bombed row is ever taken.
    GameOptions.BombedFlagsOption = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        NewGame(gmClassic, seed);
        CreateAISetup(ctx);
        ExpectDesigned(Bombed);
    }
}

TEST_F(Setups, DesignedSetupsSkipMissingAndBrokenRows) {
    TSearchContext& ctx = MainSearchContext();
    TClassicSetup badRank = OpenB;
    badRank.Ranks[4][9] = 13;
    TClassicSetup badSet = OpenB;
    badSet.Ranks[1][10] = rkBomb;   // two bombs more than a flag short
    TClassicSetup third = Bombed;
    third.Number = 5;               // numbered past the row count: never drawn
    badRank.Number = 2;
    badSet.Number = 3;
    WriteDatabase({OpenA, badRank, badSet, third});
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        NewGame(gmClassic, seed);
        CreateAISetup(ctx);
        ExpectDesigned(OpenA);
    }
}

TEST_F(Setups, NoDesignedSetupFallsBackToRandomOnce) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* Name;
        std::vector<TClassicSetup> Rows;
        bool MissingFile;
        uint8_t BombedFlags;
        const char* Message;
    };
    const Case cases[] = {
        {"empty table", {}, false, 1, "holds no designed setup."},
        {"no bombed row", {OpenA, OpenB}, false, 0, "no usable designed setup with a bombed flag"},
        {"no database", {}, true, 1, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.MissingFile) {
            std::filesystem::remove(DatabasePath());
        } else {
            WriteDatabase(c.Rows);
        }
        GameOptions.BombedFlagsOption = c.BombedFlags;
        for (uint8_t mode : {gmClassic, gmEnhanced}) {
            // The host asks for a designed setup before every game.
            GameOptions.SetupIsRandom[1] = 0;
            NewGame(mode, 3);
            Files.AISetupName = "before";
            ::testing::internal::CaptureStderr();
            CreateAISetup(ctx);
            const std::string output = ::testing::internal::GetCapturedStderr();
            EXPECT_THAT(output, testing::HasSubstr(c.Message));
            EXPECT_EQ(output.find(c.Message), output.rfind(c.Message)) << output;
            EXPECT_THAT(output, testing::HasSubstr("random setup"));
            EXPECT_EQ(GameStats.AISetupNumber, RandomSetupNumber);
            // The game is a random-setup game now, so it is never recorded as a designed one.
            EXPECT_EQ(GameOptions.SetupIsRandom[1], 1);
            // The host asked for a designed setup and reads the name: no earlier game's name stands in.
            EXPECT_EQ(Files.AISetupName, "");
            CheckBoard();
        }
    }
}

TEST_F(Setups, NotADatabaseIsReported) {
    TSearchContext& ctx = MainSearchContext();
    std::filesystem::create_directories(GetUserDataFolder() + "Databases");
    FILE* f = std::fopen(DatabasePath().c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("Standard Jet DB, or so it says", f);
    std::fclose(f);
    NewGame(gmClassic, 9);
    ::testing::internal::CaptureStderr();
    CreateAISetup(ctx);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), testing::HasSubstr("cannot be read"));
    EXPECT_EQ(GameStats.AISetupNumber, RandomSetupNumber);
    CheckBoard();
}

TEST_F(Setups, EnhancedWidening) {
    TSearchContext& ctx = MainSearchContext();
    // Column 1 of OpenA holds bombs, column 2 none: the new column is column 2.
    for (int r = 7; r <= 10; ++r) ASSERT_NE(OpenA.Ranks[2][r], rkBomb);
    WriteDatabase({OpenA});
    NewGame(gmEnhanced, 11);
    CreateAISetup(ctx);
    EXPECT_EQ(GameStats.AISetupNumber, 1);
    EXPECT_EQ(Files.AISetupName, "Designed setup 1");
    static constexpr int Inserted[4] = {rkLieutenant, rkMiner, rkBomb, rkSergeant};  // rows 8..11
    for (int r = 7; r <= 10; ++r) {
        EXPECT_EQ(ctx.AIBoard.at(1, r + 1).Rank, OpenA.Ranks[1][r]);
        EXPECT_EQ(ctx.AIBoard.at(2, r + 1).Rank, Inserted[r - 7]);
        for (int c = 2; c <= 10; ++c) EXPECT_EQ(ctx.AIBoard.at(c + 1, r + 1).Rank, OpenA.Ranks[c][r]) << c << "," << r;
    }
    CheckBoard();
    // A bomb in every one of the first columns moves the insertion further right.
    TClassicSetup wide = SetupFrom(1, true, {"BFB7394549", "8B6B685381", "B9S798975B", "9524687699"});
    ASSERT_TRUE(HasClassicPieceSet(wide));
    WriteDatabase({wide});
    NewGame(gmEnhanced, 11);
    CreateAISetup(ctx);
    for (int r = 7; r <= 10; ++r) {
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(ctx.AIBoard.at(c, r + 1).Rank, wide.Ranks[c][r]);
        EXPECT_EQ(ctx.AIBoard.at(5, r + 1).Rank, Inserted[r - 7]);
        for (int c = 5; c <= 10; ++c) EXPECT_EQ(ctx.AIBoard.at(c + 1, r + 1).Rank, wide.Ranks[c][r]);
    }
    CheckBoard();
    // "Bombed Flags" holds for Enhanced too.
    WriteDatabase({OpenA, OpenB, Bombed});
    GameOptions.BombedFlagsOption = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        NewGame(gmEnhanced, seed);
        CreateAISetup(ctx);
        EXPECT_EQ(GameOptions.AISetupBombed, 1);
        EXPECT_EQ(GameStats.AISetupNumber, 3);
    }
}

// TemplateMatch: the board follows template t for the bomb count: bombs exactly on its B cells and the
// Flag on one of its F cells.
bool TemplateMatch(int bombs, int t) {
    TSearchContext& ctx = MainSearchContext();
    for (int k = 1; k <= 4; ++k)
        for (int c = 1; c <= 10; ++c) {
            const char cell = BlitzTemplates[bombs][t - 1][k - 1][c - 1];
            const TBoardSquare& square = ctx.AIBoard.at(c, 11 - k);
            if ((cell == 'B') != (square.Rank == rkBomb)) return false;
            if (square.Rank == rkFlag && cell != 'F') return false;
        }
    return true;
}

TEST_F(Setups, GeneratedBlitzFollowsTheTemplates) {
    TSearchContext& ctx = MainSearchContext();
    for (int bombs = 0; bombs <= 6; ++bombs) {
        SCOPED_TRACE(bombs);
        SetBlitzCounts({1, 1, 2, 2, 2, 2, 2, 3, 4, 1}, bombs);
        std::set<std::string> boards;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            NewGame(gmBlitz, seed);
            CreateAISetup(ctx);
            EXPECT_EQ(Files.AISetupName, "Generated Blitz setup");
            EXPECT_EQ(GameStats.AISetupNumber, GeneratedBlitzSetupNumber);
            EXPECT_EQ(GameOptions.AISetupBombed, 0);
            CheckBoard();
            bool matched = false;
            for (int t = 1; t <= 5; ++t) matched = matched || TemplateMatch(bombs, t);
            EXPECT_TRUE(matched);
            boards.insert(BoardKey());
            if (HasFailure()) return;
        }
        EXPECT_GT(boards.size(), 10u);
    }
}

TEST_F(Setups, GeneratedBlitzFillsFlagCandidatesWeakestFirst) {
    TSearchContext& ctx = MainSearchContext();
    // No bombs: one template, candidates in order (10, 1), (10, 4), (10, 10), (9, 6), (7, 3) as
    // (row, column). After the Flag: the two Scouts, then the General, then the Marshal.
    SetBlitzCounts({1, 1, 0, 0, 0, 0, 0, 0, 2, 1}, 0);
    static constexpr int Candidates[5][2] = {{1, 10}, {4, 10}, {10, 10}, {6, 9}, {3, 7}};
    std::set<int> flagPlaces;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        NewGame(gmBlitz, seed);
        CreateAISetup(ctx);
        CheckBoard();
        std::vector<int> others;
        for (const auto& square : Candidates) {
            const int rank = ctx.AIBoard.at(square[0], square[1]).Rank;
            if (rank == rkFlag) {
                flagPlaces.insert(square[0] * 100 + square[1]);
            } else {
                others.push_back(rank);
            }
        }
        EXPECT_EQ(others, (std::vector<int>{rkScout, rkScout, rkGeneral, rkMarshal}));
        // The Spy goes to the second row from the front.
        bool spyOnRow8 = false;
        for (int c = 1; c <= 10; ++c) spyOnRow8 = spyOnRow8 || ctx.AIBoard.at(c, 8).Rank == rkSpy;
        EXPECT_TRUE(spyOnRow8);
    }
    EXPECT_EQ(flagPlaces.size(), 5u);
}

TEST_F(Setups, GeneratedBlitzRowPlacements) {
    TSearchContext& ctx = MainSearchContext();
    // With more Marshals than a row holds free squares... one Spy, no Marshal, no General: the Spy still
    // lands on the second row from the front and nothing stronger appears.
    SetBlitzCounts({0, 0, 1, 1, 1, 1, 1, 1, 6, 1}, 4);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        NewGame(gmBlitz, seed);
        CreateAISetup(ctx);
        const TRankCounts counts = CheckBoard();
        EXPECT_EQ(counts[rkMarshal] + counts[rkGeneral], 0);
        bool spyOnRow8 = false;
        for (int c = 1; c <= 10; ++c) spyOnRow8 = spyOnRow8 || ctx.AIBoard.at(c, 8).Rank == rkSpy;
        EXPECT_TRUE(spyOnRow8);
    }
    // Twelve Spies overflow row 8 (ten squares); the rest go to row 9, then row 10.
    SetBlitzCounts({0, 0, 0, 0, 0, 0, 0, 0, 0, 12}, 0);
    NewGame(gmBlitz, 1);
    CreateAISetup(ctx);
    CheckBoard();
    int row8 = 0, row9 = 0;
    for (int c = 1; c <= 10; ++c) {
        row8 += ctx.AIBoard.at(c, 8).Rank == rkSpy;
        row9 += ctx.AIBoard.at(c, 9).Rank == rkSpy;
    }
    EXPECT_EQ(row8, 10);
    EXPECT_GE(row9, 1);
}

TEST_F(Setups, BlitzCountsOutsideTheTemplatesNeverHang) {
    TSearchContext& ctx = MainSearchContext();
    // Seven bombs have no template: a random setup instead, reported.
    SetBlitzCounts({1, 1, 2, 2, 2, 2, 2, 3, 4, 1}, 7);
    NewGame(gmBlitz, 2);
    ::testing::internal::CaptureStderr();
    CreateAISetup(ctx);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), testing::HasSubstr("random setup"));
    EXPECT_EQ(GameStats.AISetupNumber, RandomSetupNumber);
    CheckBoard();
    // More pieces than squares: no setup at all, reported, for either choice.
    SetBlitzCounts({4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 1);
    for (uint8_t random : {0, 1}) {
        GameOptions.SetupIsRandom[1] = random;
        NewGame(gmBlitz, 2);
        ::testing::internal::CaptureStderr();
        CreateAISetup(ctx);
        EXPECT_THAT(::testing::internal::GetCapturedStderr(), testing::HasSubstr("no setup"));
        for (int y = 7; y <= 10; ++y)
            for (int x = 1; x <= 10; ++x) EXPECT_EQ(ctx.AIBoard.at(x, y).Occupant, sdEmpty);
    }
}

TEST_F(Setups, BlitzTemplateTable) {
    for (int bombs = 0; bombs <= 6; ++bombs)
        for (int t = 1; t <= 5; ++t) {
            int b = 0, f = 0;
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(std::string(BlitzTemplates[bombs][t - 1][k]).size(), 10u);
                for (char cell : std::string(BlitzTemplates[bombs][t - 1][k])) {
                    b += cell == 'B';
                    f += cell == 'F';
                }
            }
            EXPECT_EQ(b, bombs) << bombs << "|" << t;
            EXPECT_GE(f, 2) << bombs << "|" << t;
        }
    EXPECT_STREQ(BlitzTemplates[4][4][1], "B.B.B....B");
    EXPECT_STREQ(BlitzTemplates[6][3][0], "B.FBFB.F.B");
}

// The database that the build generates from the designed setups text.
std::string BuiltDatabase() {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    return (std::filesystem::path(exe).parent_path().parent_path() / "share/tavik/Databases/Setups.mdb").string();
}

TEST_F(Setups, BuiltDatabaseHoldsSoundSetups) {
    TSearchContext& ctx = MainSearchContext();
    const std::string built = BuiltDatabase();
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    std::vector<TClassicSetup> rows;
    std::string error;
    ASSERT_TRUE(ReadClassicSetups(built, rows, error)) << error;
    ASSERT_GE(rows.size(), 30u);
    int bombed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TClassicSetup& row = rows[i];
        SCOPED_TRACE(row.Number);
        EXPECT_EQ(row.Number, static_cast<int64_t>(i + 1));
        EXPECT_TRUE(row.Valid);
        EXPECT_TRUE(HasClassicPieceSet(row));
        EXPECT_EQ(FlagEnclosedByBombs(row), row.Bombed);
        bombed += row.Bombed;
    }
    EXPECT_GE(bombed, 10);

    // Played from the data folder, as the program installs it there.
    std::filesystem::create_directories(GetUserDataFolder() + "Databases");
    std::filesystem::copy_file(built, DatabasePath(), std::filesystem::copy_options::overwrite_existing);
    GameOptions.BombedFlagsOption = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        NewGame(gmClassic, seed);
        CreateAISetup(ctx);
        const int k = GameStats.AISetupNumber;
        ASSERT_TRUE(k >= 1 && k <= static_cast<int>(rows.size())) << k;
        ExpectDesigned(rows[k - 1]);
        EXPECT_EQ(GameOptions.AISetupBombed, 1);
        EXPECT_FALSE(SpyOrFlagOnFrontLane());
    }
}

TEST(SqliteDb, OpenBindAndQuote) {
    const std::string path = GetUserDataFolder() + "layer.db";
    TDatabase db;
    EXPECT_FALSE(db.Open(path, TDatabaseMode::ReadOnly));
    EXPECT_THAT(db.LastError(), testing::HasSubstr("layer.db"));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(db.Open(path, TDatabaseMode::Create)) << db.LastError();
    const std::string table = QuoteIdentifier("Odd \"Name\" (x, y)");
    EXPECT_EQ(table, "\"Odd \"\"Name\"\" (x, y)\"");
    ASSERT_TRUE(db.Execute("CREATE TABLE " + table + " (\"UserName\" TEXT, \"Games Played\" INTEGER)"));
    EXPECT_TRUE(db.TableExists("Odd \"Name\" (x, y)"));
    EXPECT_FALSE(db.TableExists("Games"));
    // Values are bound, never spliced into the text: a hostile name is only a name.
    for (const char* name : {"O'Brien", "x' OR '1'='1", "Tavik"}) {
        TStatement insert(db, "INSERT INTO " + table + " VALUES (?, ?)");
        ASSERT_TRUE(insert.BindText(1, name) && insert.BindInt(2, 7));
        ASSERT_EQ(insert.Step(), TStepResult::Done);
    }
    TStatement query(db, "SELECT \"UserName\", \"Games Played\" FROM " + table + " WHERE \"UserName\" = ?");
    ASSERT_TRUE(query.BindText(1, "x' OR '1'='1"));
    ASSERT_EQ(query.Step(), TStepResult::Row);
    EXPECT_EQ(query.ColumnText(0), "x' OR '1'='1");
    EXPECT_EQ(query.ColumnInt(1), 7);
    EXPECT_EQ(query.Step(), TStepResult::Done);
    ASSERT_TRUE(query.Reset() && query.BindText(1, "nobody"));
    EXPECT_EQ(query.Step(), TStepResult::Done);
    // Bad text fails cleanly.
    TStatement bad(db, "SELECT \"No Such Column\" FROM " + table);
    EXPECT_FALSE(bad.Ok());
    EXPECT_EQ(bad.Step(), TStepResult::Error);
    EXPECT_THAT(db.LastError(), testing::HasSubstr("No Such Column"));
    db.Close();

    // A read-only connection never writes.
    ASSERT_TRUE(db.Open(path, TDatabaseMode::ReadOnly));
    EXPECT_FALSE(db.Execute("DELETE FROM " + table));
    TStatement count(db, "SELECT count(*) FROM " + table);
    ASSERT_EQ(count.Step(), TStepResult::Row);
    EXPECT_EQ(count.ColumnInt(0), 3);
}

TEST(SqliteDb, TransactionsRollBackUnlessCommitted) {
    const std::string path = GetUserDataFolder() + "tx.db";
    TDatabase db;
    ASSERT_TRUE(db.Open(path, TDatabaseMode::Create));
    ASSERT_TRUE(db.Execute("CREATE TABLE t (v INTEGER)"));
    {
        TTransaction tx(db);
        ASSERT_TRUE(tx.Ok());
        ASSERT_TRUE(db.Execute("INSERT INTO t VALUES (1)"));
    }
    {
        TTransaction tx(db);
        ASSERT_TRUE(db.Execute("INSERT INTO t VALUES (2)"));
        ASSERT_TRUE(tx.Commit());
    }
    TStatement sum(db, "SELECT sum(v) FROM t");
    ASSERT_EQ(sum.Step(), TStepResult::Row);
    EXPECT_EQ(sum.ColumnInt(0), 2);
}

TEST(SqliteDb, FieldNames) {
    EXPECT_EQ(PieceRankFieldName(10, 1), "Piece Rank (10, 01)");
    EXPECT_EQ(LottoAttackFieldName(3, 9), "Lotto Attacks (03, 09)");
    EXPECT_EQ(PadLeft("123", '0', 2), "123");
    EXPECT_EQ(PadLeft("7", '0', 2), "07");
}

}  // namespace

// A fifo at a database's name or at its journal's, with no writer, is a database that cannot be read:
// every way in (the layer's three modes, the designed setups of Setups.mdb, the opponent totals of
// Users.mdb) says so at once, naming the file, and the fifo stays a fifo.
TEST(SqliteDb, AFifoAtADatabaseOrItsJournalIsToldWithoutAWait) {
    const std::string folder = GetUserDataFolder() + "Databases/";
    std::filesystem::create_directories(folder);
    using TOpen = std::function<std::string(const std::string& path)>;
    auto layer = [](TDatabaseMode mode) -> TOpen {
        return [mode](const std::string& path) {
            TDatabase db;
            return db.Open(path, mode) ? std::string() : db.LastError();
        };
    };
    const TOpen designedSetups = [](const std::string& path) {
        std::vector<TClassicSetup> setups;
        std::string error;
        ReadClassicSetups(path, setups, error);
        return error;
    };
    const TOpen opponentTotals = [](const std::string& path) {
        TOpponentTotals totals;
        std::string error;
        ReadOpponentTotals(path, "Ann", totals, error);
        return error;
    };
    struct TCase {
        const char* Name;
        const char* Database;
        bool AtJournal;  // the fifo stands at the journal's name, beside a sound database
        TOpen Open;
    };
    const TCase cases[] = {
        {"Setups.mdb read-only", "Setups.mdb", false, layer(TDatabaseMode::ReadOnly)},
        {"Setups.mdb's designed setups", "Setups.mdb", false, designedSetups},
        {"Setups.mdb's journal, the designed setups", "Setups.mdb", true, designedSetups},
        {"Users.mdb read-write", "Users.mdb", false, layer(TDatabaseMode::ReadWrite)},
        {"Users.mdb made when missing", "Users.mdb", false, layer(TDatabaseMode::Create)},
        {"Users.mdb's opponent totals", "Users.mdb", false, opponentTotals},
        {"Users.mdb's journal, the opponent totals", "Users.mdb", true, opponentTotals},
        {"Users.mdb's journal, read-write", "Users.mdb", true, layer(TDatabaseMode::ReadWrite)},
        {"Users.mdb's journal, made when missing", "Users.mdb", true, layer(TDatabaseMode::Create)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder + c.Database, journal = path + "-journal";
        std::filesystem::remove(path);
        std::filesystem::remove(journal);
        if (c.AtJournal) {
            TDatabase db;
            ASSERT_TRUE(db.Open(path, TDatabaseMode::Create)) << db.LastError();
            ASSERT_TRUE(db.Execute("CREATE TABLE t (v INTEGER)"));
        }
        TUnwrittenFifo fifo(c.AtJournal ? journal : path);
        ASSERT_TRUE(fifo.Made());
        std::string error;
        ExpectNoWaitOn({&fifo}, "the database's open", [&] { error = c.Open(path); });
        const std::string told = c.AtJournal ? "Cannot open the database " + path + ": its journal " + journal +
                                                   " is not an ordinary file"
                                             : "Cannot open the database " + path + ": it is not an ordinary file";
        EXPECT_TRUE(error.find(told) != std::string::npos) << error;
        EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo.Name())));
    }
}
