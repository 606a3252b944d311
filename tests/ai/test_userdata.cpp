// The opponent statistics on a real users database file: the tables it creates, recorded games read
// back, lotto attacks and the lotto defence, setup matching, hostile opponent names, and a database
// that cannot be used.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "newgame.h"
#include "classicsetups.h"
#include "boardfixture.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "platform.h"
#include "sqlitedb.h"
#include "userdata.h"
#include "usersdb.h"
#include "searchcontext.h"

namespace {

uint8_t LetterRank(char letter) {
    if (letter >= '1' && letter <= '9') return static_cast<uint8_t>(letter - '0');
    return letter == 'S' ? 10 : letter == 'F' ? 11 : letter == 'B' ? 12 : 0;
}

// Rows of an opponent setup, row 1 (the opponent's back row) first; '.' is a rank not known.
using TSetupRows = std::array<const char*, 4>;

class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files.AIDataFolder = GetUserDataFolder();
        std::filesystem::remove_all(Files.AIDataFolder + "Databases");
        Files.CurrentGameAuthor = "Alice";
        GameOptions.LottoDefenseOption = 0;
        GameOptions.SetupMatchingOption = 0;
        GameOptions.MatchThreshold = 2;
        GameOptions.SetupIsRandom[1] = 0;
        GameOptions.SetupIsRandom[2] = 0;
        GameOptions.Aggression = 0;
        GameOptions.OneTimeBombs = 0;
        // Each test is a game of its own, with the statistics on.
        ResumeStatistics();
        NewGame();
    }

    static void NewGame() {
        TSearchContext& ctx = MainSearchContext();
        GameOptions.AIGameMode = gmClassic;
        InitGameMode(ctx, gmClassic);
        ResetAIGame(ctx);
        GameStats.AISetupNumber = 17;
        // Opponent pieces on rows 1 and 3 (row 2 left free to move into), the computer's on rows 7 to
        // 10, all unknown and unmoved to the other side.
        for (int y : {1, 3, 7, 8, 9, 10})
            for (int x = 1; x <= 10; ++x) Place(x, y, y <= 4 ? sdOpponent : sdAI, rkScout);
    }

    static TBoardSquare& Place(int x, int y, uint8_t side, uint8_t rank) { return PutSetupPiece(x, y, side, rank); }

    // Learn reveals the opponent piece that started on (x, y), wherever it stands, as an attack on it
    // would.
    static void Learn(int x, int y, uint8_t rank) {
        TSearchContext& ctx = MainSearchContext();
        for (int row = 1; row <= 10; ++row)
            for (int column = 1; column <= 10; ++column) {
                TBoardSquare& square = ctx.AIBoard.at(column, row);
                if (square.Occupant != sdOpponent || square.PieceId != SquareIndex(x, y)) continue;
                square.Rank = rank;
                square.BelievedRank = rank;
                square.Status = ksKnown;
            }
        StoreKnownPiece(ctx, rank, SquareIndex(x, y));
    }

    static void OpenDatabase(TDatabase& db) {
        ASSERT_TRUE(db.Open(UsersDatabaseName(), TDatabaseMode::ReadWrite)) << db.LastError();
    }

    // Number runs a query with ?1 bound to name and returns the first column of its first row.
    static int64_t Number(const std::string& sql, const std::string& name = "Alice") {
        TDatabase db;
        if (!db.Open(UsersDatabaseName(), TDatabaseMode::ReadOnly)) {
            ADD_FAILURE() << db.LastError();
            return -1;
        }
        TStatement query(db, sql);
        query.BindText(1, name);
        if (query.Step() != TStepResult::Row) {
            ADD_FAILURE() << "no row for " << sql << ": " << db.LastError();
            return -1;
        }
        return query.ColumnInt(0);
    }

    static std::string Text(const std::string& sql, const std::string& name = "Alice") {
        TDatabase db;
        if (!db.Open(UsersDatabaseName(), TDatabaseMode::ReadOnly)) return "<no database>";
        TStatement query(db, sql);
        query.BindText(1, name);
        if (query.Step() != TStepResult::Row) return "<no row>";
        return query.ColumnText(0);
    }

    static int64_t Opponent(const std::string& field, const std::string& name = "Alice") {
        return Number("SELECT " + QuoteIdentifier(field) + " FROM \"Opponents\" WHERE \"UserName\" = ?1", name);
    }

    static int64_t StoredSetup(int number, const std::string& field, const std::string& name = "Alice") {
        return Number("SELECT " + QuoteIdentifier(field) + " FROM \"Setups\" WHERE \"UserName\" = ?1 AND "
                      "\"Setup Number\" = " + std::to_string(number), name);
    }

    // CreateOpponent writes an opponent row with the totals and the stored setups given, as earlier
    // recorded games would have left them.
    static void CreateOpponent(const std::string& name, int played, int lottoAttacks,
                               const std::vector<TSetupRows>& setups = {}) {
        std::filesystem::create_directories(Files.AIDataFolder + "Databases");
        TDatabase db;
        ASSERT_TRUE(db.Open(UsersDatabaseName(), TDatabaseMode::Create)) << db.LastError();
        ASSERT_TRUE(CreateUsersTables(db)) << db.LastError();
        TStatement opponent(db, "INSERT INTO \"Opponents\" (\"UserName\", \"Games Played\", \"Lotto Attacks\", "
                                "\"Setups\") VALUES (?, ?, ?, ?)");
        opponent.BindText(1, name);
        opponent.BindInt(2, played);
        opponent.BindInt(3, lottoAttacks);
        opponent.BindInt(4, static_cast<int64_t>(setups.size()));
        ASSERT_EQ(opponent.Step(), TStepResult::Done) << db.LastError();
        int number = 0;
        for (const TSetupRows& rows : setups) {
            ++number;
            std::string fields = "\"UserName\", \"Setup Number\"", values = "?, ?";
            for (int r = 1; r <= 4; ++r)
                for (int c = 1; c <= 10; ++c) {
                    fields += ", " + QuoteIdentifier(PieceRankFieldName(c, r));
                    values += ", " + std::to_string(LetterRank(rows[r - 1][c - 1]));
                }
            TStatement insert(db, "INSERT INTO \"Setups\" (" + fields + ") VALUES (" + values + ")");
            insert.BindText(1, name);
            insert.BindInt(2, number);
            ASSERT_EQ(insert.Step(), TStepResult::Done) << db.LastError();
        }
    }

    static std::vector<std::string> Columns(const std::string& table) {
        TDatabase db;
        std::vector<std::string> names;
        if (!db.Open(UsersDatabaseName(), TDatabaseMode::ReadOnly)) return names;
        TStatement query(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
        query.BindText(1, table);
        while (query.Step() == TStepResult::Row) names.push_back(query.ColumnText(0));
        return names;
    }

    static bool DatabaseExists() { return std::filesystem::exists(UsersDatabaseName()); }
};

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

TEST_F(UserDataTest, FirstRecordedGameCreatesTheTables) {
    TSearchContext& ctx = MainSearchContext();
    ASSERT_FALSE(DatabaseExists());
    RecordGameResult(ctx, grAIWins);
    ASSERT_TRUE(DatabaseExists());

    const std::vector<std::string> opponents = Columns("Opponents");
    ASSERT_EQ(opponents.size(), 50u);
    EXPECT_EQ(std::vector<std::string>(opponents.begin(), opponents.begin() + 10),
              (std::vector<std::string>{"UserName", "Date First Game", "Date Most Recent Game", "Games Played",
                                        "Games Won", "Games Lost", "Games Drawn", "Setups", "Lotto Attacks",
                                        "Lotto Attack Wins"}));
    EXPECT_EQ(opponents[10], "Lotto Attacks (01, 07)");
    EXPECT_EQ(opponents[49], "Lotto Attacks (10, 10)");
    const std::vector<std::string> setups = Columns("Setups");
    ASSERT_EQ(setups.size(), 47u);
    EXPECT_EQ(std::vector<std::string>(setups.begin(), setups.begin() + 7),
              (std::vector<std::string>{"UserName", "Setup Number", "Date First Game", "Date Most Recent Game",
                                        "Games Used", "Games Matched", "Games Unmatched"}));
    EXPECT_EQ(setups[7], "Piece Rank (01, 01)");
    EXPECT_EQ(setups[46], "Piece Rank (10, 04)");
    EXPECT_EQ(Columns("Games"), (std::vector<std::string>{"UserName", "Game Number", "Game Date", "Game Result",
                                                          "Tavik Setup", "Matched Setup", "Lotto Attacks",
                                                          "Lotto Attack Wins"}));

    // No start rank became known: the new opponent's setup 1 holds only zeros.
    std::string sum = "0";
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 10; ++c) sum += " + " + QuoteIdentifier(PieceRankFieldName(c, r));
    EXPECT_EQ(Number("SELECT " + sum + " FROM \"Setups\" WHERE \"UserName\" = ?1 AND \"Setup Number\" = 1"), 0);
    EXPECT_EQ(StoredSetup(1, "Games Used"), 1);
}

TEST_F(UserDataTest, RecordedGamesReadBack) {
    TSearchContext& ctx = MainSearchContext();
    // Game 1 of a new opponent: the computer wins, two start ranks became known.
    Learn(1, 1, rkFlag);
    Learn(2, 1, rkBomb);
    RecordGameResult(ctx, grAIWins);
    EXPECT_EQ(GameStats.GameNumber, 1);
    EXPECT_EQ(Opponent("Games Played"), 1);
    EXPECT_EQ(Opponent("Games Lost"), 1);
    EXPECT_EQ(Opponent("Games Won"), 0);
    EXPECT_EQ(Opponent("Games Drawn"), 0);
    EXPECT_EQ(Opponent("Setups"), 1);
    EXPECT_EQ(Text("SELECT \"Date First Game\" FROM \"Opponents\" WHERE \"UserName\" = ?1"), Today());
    EXPECT_EQ(Text("SELECT \"Date Most Recent Game\" FROM \"Opponents\" WHERE \"UserName\" = ?1"), Today());
    EXPECT_EQ(StoredSetup(1, "Piece Rank (01, 01)"), rkFlag);
    EXPECT_EQ(StoredSetup(1, "Piece Rank (02, 01)"), rkBomb);
    EXPECT_EQ(StoredSetup(1, "Piece Rank (03, 01)"), 0);
    EXPECT_EQ(StoredSetup(1, "Games Used"), 1);
    EXPECT_EQ(StoredSetup(1, "Games Matched"), 0);
    EXPECT_EQ(Text("SELECT \"Game Result\" || ' ' || \"Game Number\" || ' ' || \"Tavik Setup\" || ' ' || "
                   "\"Matched Setup\" || ' ' || \"Lotto Attacks\" || ' ' || (\"Game Date\" = date('now', "
                   "'localtime')) FROM \"Games\" WHERE \"UserName\" = ?1"),
              "LOSE 1 17 0 0 1");

    // Game 2: the reset reads the game count; a known rank agrees with setup 1 and is added to it.
    NewGame();
    EXPECT_EQ(GameStats.GameNumber, 1);
    Learn(1, 1, rkFlag);
    Learn(3, 1, rkCaptain);
    RecordGameResult(ctx, grOpponentWins);
    EXPECT_EQ(GameStats.GameNumber, 2);
    EXPECT_EQ(Opponent("Games Played"), 2);
    EXPECT_EQ(Opponent("Games Won"), 1);
    EXPECT_EQ(Opponent("Setups"), 1);
    EXPECT_EQ(StoredSetup(1, "Games Used"), 2);
    EXPECT_EQ(StoredSetup(1, "Piece Rank (02, 01)"), rkBomb);
    EXPECT_EQ(StoredSetup(1, "Piece Rank (03, 01)"), rkCaptain);

    // Game 3: a contradicting rank makes setup 2.
    NewGame();
    Learn(1, 1, rkBomb);
    RecordGameResult(ctx, grDraw);
    EXPECT_EQ(Opponent("Games Drawn"), 1);
    EXPECT_EQ(Opponent("Setups"), 2);
    EXPECT_EQ(StoredSetup(2, "Piece Rank (01, 01)"), rkBomb);
    EXPECT_EQ(StoredSetup(2, "Games Used"), 1);
    EXPECT_EQ(StoredSetup(1, "Games Used"), 2);

    // Game 4: nothing known agrees with every setup, so the first one is used.
    NewGame();
    RecordGameResult(ctx, grAIWins);
    EXPECT_EQ(StoredSetup(1, "Games Used"), 3);
    EXPECT_EQ(StoredSetup(2, "Games Used"), 1);
    EXPECT_EQ(Opponent("Games Played"), 4);
    EXPECT_EQ(Opponent("Games Lost"), 2);
    EXPECT_EQ(Text("SELECT group_concat(\"Game Number\" || \"Game Result\", ',') FROM "
                   "(SELECT * FROM \"Games\" WHERE \"UserName\" = ?1 ORDER BY rowid)"),
              "1LOSE,2WIN,3DRAW,4LOSE");
}

TEST_F(UserDataTest, OnlyClassicGamesWithDesignedSetupsAreRecorded) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        uint8_t mode;
        uint8_t aiRandom;
        uint8_t opponentRandom;
        const char* author;
        bool recorded;
    };
    const Case cases[] = {
        {"Classic, designed", gmClassic, 0, 0, "Alice", true},
        {"computer's setup random", gmClassic, 1, 0, "Alice", false},
        {"opponent's setup random", gmClassic, 0, 1, "Alice", false},
        {"Enhanced", gmEnhanced, 0, 0, "Alice", false},
        {"Blitz", gmBlitz, 0, 0, "Alice", false},
        {"bot at the start", gmClassic, 0, 0, "TavikBot7", false},
        {"bot in the middle", gmClassic, 0, 0, "MyTavikBotX", false},
        {"bot at the end", gmClassic, 0, 0, "AliceTavikBot", false},
        {"bot in lower case", gmClassic, 0, 0, "tavikbot", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Files.AIDataFolder + "Databases");
        GameOptions.AIGameMode = c.mode;
        GameOptions.SetupIsRandom[1] = c.aiRandom;
        GameOptions.SetupIsRandom[2] = c.opponentRandom;
        Files.CurrentGameAuthor = c.author;
        RecordGameResult(ctx, grOpponentWins);
        EXPECT_EQ(DatabaseExists(), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(Opponent("Games Won", c.author), 1);
        }
    }
}

TEST_F(UserDataTest, LottoAttacksAreCountedAndRecorded) {
    TSearchContext& ctx = MainSearchContext();
    // Opponent attackers on row 6, computer defenders on row 7.
    struct Case {
        const char* name;
        uint8_t attacker;
        uint8_t defender;
        uint8_t believed;   // the defender's rank as the opponent knows it
        uint8_t counted;
        uint8_t won;
    };
    const Case cases[] = {
        {"Marshal on an unknown Sergeant", rkMarshal, rkSergeant, rkUnknownUnmoved, 1, 1},
        {"Major on an unknown Bomb", rkMajor, rkBomb, rkUnknownUnmoved, 1, 0},
        {"General on an unknown Marshal", rkGeneral, rkMarshal, rkUnknownUnmoved, 1, 0},
        {"Marshal on a piece that has moved", rkMarshal, rkSergeant, rkUnknownMoved, 0, 0},
        {"Marshal on a piece it has seen", rkMarshal, rkSergeant, rkSergeant, 0, 0},
        {"Captain on an unknown piece", rkCaptain, rkScout, rkUnknownUnmoved, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        Place(1, 6, sdOpponent, c.attacker);
        Place(1, 7, sdAI, c.defender).BelievedRank = c.believed;
        ImplementAttack(ctx, {{1, 6}, {1, 7}}, c.attacker, c.defender, sdOpponent, sdAI);
        EXPECT_EQ(GameStats.LottoCount, c.counted);
        EXPECT_EQ(GameStats.LottoWins, c.won);
        if (c.counted) {
            const TLottoAttack& entry = GameStats.LottoAttackList[1];
            EXPECT_EQ(entry.AttackerRank, c.attacker);
            EXPECT_EQ(entry.DefenderRank, c.defender);
            EXPECT_EQ(entry.Column, 1);
            EXPECT_EQ(entry.Row, 7);
        }
    }

    // Off without the option, and for a bot.
    for (int variant = 0; variant < 2; ++variant) {
        NewGame();
        GameOptions.LottoDefenseOption = variant == 0 ? 1 : 0;
        Files.CurrentGameAuthor = variant == 0 ? "Alice" : "TavikBot";
        RecordLottoAttack(ctx, rkMarshal, rkScout, 1, 7);
        EXPECT_EQ(GameStats.LottoCount, 0);
    }
    GameOptions.LottoDefenseOption = 0;
    Files.CurrentGameAuthor = "Alice";

    // StrongestLottoRank: the first won lotto attack never sets it.
    struct Order {
        uint8_t first, second, strongest;
    };
    for (const Order& o : {Order{rkColonel, rkGeneral, rkGeneral}, Order{rkGeneral, rkColonel, rkColonel}}) {
        NewGame();
        RecordLottoAttack(ctx, o.first, rkScout, 1, 7);
        EXPECT_EQ(Picture.StrongestLottoRank, 255);
        RecordLottoAttack(ctx, o.second, rkScout, 2, 7);
        EXPECT_EQ(Picture.StrongestLottoRank, o.strongest);
    }

    // The recorded game: two attacks on (2, 7), one on (1, 7); two won.
    RecordLottoAttack(ctx, rkMarshal, rkBomb, 2, 7);
    RecordGameResult(ctx, grAIWins);
    EXPECT_EQ(Opponent("Lotto Attacks"), 3);
    EXPECT_EQ(Opponent("Lotto Attack Wins"), 2);
    EXPECT_EQ(Opponent("Lotto Attacks (01, 07)"), 1);
    EXPECT_EQ(Opponent("Lotto Attacks (02, 07)"), 2);
    EXPECT_EQ(Opponent("Lotto Attacks (03, 07)"), 0);
    EXPECT_EQ(Number("SELECT \"Lotto Attacks\" * 10 + \"Lotto Attack Wins\" FROM \"Games\" WHERE \"UserName\" = ?1"),
              32);
}

TEST_F(UserDataTest, LottoDefenseNeedsFiveGamesAndTwoAttacksAGame) {
    struct Case {
        const char* name;
        int played;
        int attacks;
        uint8_t active;
    };
    const Case cases[] = {
        {"4 games, 100 attacks", 4, 100, 0},
        {"5 games, 10 attacks", 5, 10, 1},
        {"5 games, 9 attacks", 5, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("Opponent ") + c.name;
        CreateOpponent(name, c.played, c.attacks);
        Files.CurrentGameAuthor = name;
        NewGame();
        EXPECT_EQ(Picture.LottoDefenseActive, c.active);
        EXPECT_EQ(GameStats.GameNumber, c.played);
    }
    // No row, the option off, or a random opponent setup: off.
    Files.CurrentGameAuthor = "Nobody";
    NewGame();
    EXPECT_EQ(Picture.LottoDefenseActive, 0);
    Files.CurrentGameAuthor = "Opponent 5 games, 10 attacks";
    GameOptions.LottoDefenseOption = 1;
    NewGame();
    EXPECT_EQ(Picture.LottoDefenseActive, 0);
    GameOptions.LottoDefenseOption = 0;
    GameOptions.SetupIsRandom[2] = 1;
    NewGame();
    EXPECT_EQ(Picture.LottoDefenseActive, 0);
}

TEST_F(UserDataTest, SetupMatchingFollowsTheBestAgreeingSetup) {
    TSearchContext& ctx = MainSearchContext();
    // All three setups agree on (1, 1) and (2, 1) and hold a Six, an Eight and a Sergeant on (7, 1),
    // (9, 1) and (10, 1); on (3, 1) setup 1 holds a Three, setups 2 and 3 a Four; setup 3 adds (5, 1).
    CreateOpponent("Alice", 3, 0,
                   {TSetupRows{"FB3...6.87", "..........", "..........", ".........."},
                    TSetupRows{"FB4...6.87", "..........", "..........", ".........."},
                    TSetupRows{"FB4.5.6.87", "..........", "..........", ".........."}});
    // The piece that started on (7, 1) has moved to (7, 2): a guess must follow it there.
    ImplementMove(ctx, 7, 1, 7, 2);

    Learn(1, 1, rkFlag);   // one agreeing square: below the threshold of 2
    EXPECT_EQ(GameStats.MatchedSetupNumber, 0);
    EXPECT_EQ(ctx.AIBoard.at(7, 2).Status, ksNone);

    ctx.AIMoveNumber = 9;
    Learn(2, 1, rkBomb);   // two agreeing squares in all three: the first in table order
    EXPECT_EQ(GameStats.MatchedSetupNumber, 1);
    EXPECT_EQ(ctx.AIBoard.at(7, 2).BelievedRank, rkLieutenant);
    EXPECT_EQ(ctx.AIBoard.at(7, 2).GuessBound, rkLieutenant);
    EXPECT_EQ(ctx.AIBoard.at(7, 2).Status, ksMatched);
    EXPECT_EQ(ctx.AIBoard.at(7, 2).GuessMove, 9);
    EXPECT_EQ(ctx.AIBoard.at(3, 1).BelievedRank, rkColonel);
    EXPECT_EQ(ctx.AIBoard.at(10, 1).BelievedRank, rkSergeant);
    EXPECT_EQ(ctx.AIBoard.at(1, 1).Status, ksKnown);  // a known piece keeps its knowledge
    EXPECT_EQ(MatchedSetup[1][10], rkSergeant);
    EXPECT_EQ(StoredSetup(1, "Games Matched"), 1);

    Learn(3, 1, rkMajor);  // setup 1 now disagrees; setups 2 and 3 agree on three squares
    EXPECT_EQ(GameStats.MatchedSetupNumber, 2);
    EXPECT_EQ(ctx.AIBoard.at(5, 1).Status, ksNone);

    Learn(5, 1, rkCaptain);  // setup 2 holds nothing there: 3 agreeing, setup 3 now 4
    EXPECT_EQ(GameStats.MatchedSetupNumber, 3);
    Learn(6, 1, rkScout);    // nobody holds (6, 1): the match stays and is not counted again
    EXPECT_EQ(GameStats.MatchedSetupNumber, 3);
    EXPECT_EQ(GameStats.SetupsMatched, 3);
    EXPECT_EQ(StoredSetup(1, "Games Matched"), 1);
    EXPECT_EQ(StoredSetup(2, "Games Matched"), 1);
    EXPECT_EQ(StoredSetup(3, "Games Matched"), 1);
    EXPECT_EQ(StoredSetup(2, "Games Unmatched"), 0);

    Learn(10, 1, rkMiner);   // contradicts every setup: the match is dropped and its guesses undone
    EXPECT_EQ(GameStats.MatchedSetupNumber, 0);
    EXPECT_EQ(GameStats.SetupsUnmatched, 1);
    EXPECT_EQ(StoredSetup(3, "Games Unmatched"), 1);
    EXPECT_EQ(StoredSetup(1, "Games Unmatched") + StoredSetup(2, "Games Unmatched"), 0);
    for (int x = 1; x <= 10; ++x)
        for (int y = 1; y <= 4; ++y) EXPECT_NE(ctx.AIBoard.at(x, y).Status, ksMatched) << x << "," << y;
    EXPECT_EQ(ctx.AIBoard.at(7, 2).BelievedRank, rkUnknownMoved);
    EXPECT_EQ(ctx.AIBoard.at(7, 2).GuessBound, 0);
    EXPECT_EQ(ctx.AIBoard.at(9, 1).BelievedRank, rkUnknownUnmoved);
    EXPECT_EQ(MatchedSetup[1][10], 0);
}

TEST_F(UserDataTest, SetupMatchingThresholdAndSwitches) {
    TSearchContext& ctx = MainSearchContext();
    CreateOpponent("Alice", 1, 0, {TSetupRows{"F.........", "..........", ".B........", "........32"}});
    struct Case {
        const char* name;
        uint8_t threshold;
        int learned;      // ranks learned, in order: (1, 1) Flag, (10, 4) Two, (9, 4) Three
        int32_t matched;
    };
    const Case cases[] = {
        {"threshold 0 still needs one agreeing square", 0, 0, 0},
        {"threshold 0, one agreeing", 0, 1, 1},
        {"threshold 3, two agreeing", 3, 2, 0},
        {"threshold 3, three agreeing", 3, 3, 1},
        {"matching off", 255, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        for (int y : {2, 4})
            for (int x = 1; x <= 10; ++x) Place(x, y, sdOpponent, 9);
        GameOptions.MatchThreshold = c.threshold == 255 ? 0 : c.threshold;
        GameOptions.SetupMatchingOption = c.threshold == 255 ? 1 : 0;
        Learn(5, 3, rkScout);  // a square the setup leaves open: neither agrees nor disagrees
        if (c.learned >= 1) Learn(1, 1, rkFlag);
        if (c.learned >= 2) Learn(10, 4, rkGeneral);
        if (c.learned >= 3) Learn(9, 4, rkColonel);
        EXPECT_EQ(GameStats.MatchedSetupNumber, c.matched);
    }
    GameOptions.SetupMatchingOption = 0;

    // A piece guessed to be a Bomb moves: matching runs again, so the guesses are renewed at this move,
    // and the unchanged match is not counted twice.
    NewGame();
    GameOptions.MatchThreshold = 1;
    Learn(1, 1, rkFlag);
    ASSERT_EQ(GameStats.MatchedSetupNumber, 1);
    ASSERT_EQ(ctx.AIBoard.at(2, 3).BelievedRank, rkBomb);
    ctx.AIMoveNumber = 5;
    ImplementMove(ctx, 2, 3, 2, 2);
    EXPECT_EQ(ctx.AIBoard.at(2, 2).Status, ksMatched);
    EXPECT_EQ(ctx.AIBoard.at(2, 2).GuessMove, 5);
    EXPECT_EQ(GameStats.SetupsMatched, 1);
}

TEST_F(UserDataTest, HostileNamesAreStoredVerbatim) {
    TSearchContext& ctx = MainSearchContext();
    const std::string names[] = {
        "O'Brien",
        "x' OR '1'='1",
        "Robert\"); DROP TABLE \"Opponents\";--",
        "Ünïcødé 名前",
    };
    for (const std::string& name : names) {
        Files.CurrentGameAuthor = name;
        NewGame();
        Learn(1, 1, rkFlag);
        RecordGameResult(ctx, grOpponentWins);
    }
    EXPECT_EQ(Number("SELECT count(*) FROM \"Opponents\" WHERE ?1 = ?1"), 4);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Opponent("Games Won", name), 1);
        EXPECT_EQ(Text("SELECT \"UserName\" FROM \"Games\" WHERE \"UserName\" = ?1", name), name);
    }
    // A name with an apostrophe finds its own stored setups when matching.
    Files.CurrentGameAuthor = "O'Brien";
    GameOptions.MatchThreshold = 1;
    NewGame();
    Learn(1, 1, rkFlag);
    EXPECT_EQ(GameStats.MatchedSetupNumber, 1);
    EXPECT_EQ(StoredSetup(1, "Games Matched", "O'Brien"), 1);
    EXPECT_EQ(StoredSetup(1, "Games Matched", "x' OR '1'='1"), 0);
}

TEST_F(UserDataTest, UnusableDatabaseIsReportedOnceAndPlayGoesOn) {
    TSearchContext& ctx = MainSearchContext();
    // A folder where the database file should be: nothing can be opened or created.
    std::filesystem::create_directories(UsersDatabaseName());
    testing::internal::CaptureStderr();
    RecordGameResult(ctx, grAIWins);
    RecordGameResult(ctx, grAIWins);
    NewGame();
    Learn(1, 1, rkFlag);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_THAT(messages, testing::HasSubstr("opponent statistics"));
    EXPECT_EQ(messages.find("opponent statistics"), messages.rfind("opponent statistics")) << messages;
    EXPECT_EQ(Picture.LottoDefenseActive, 0);
    EXPECT_EQ(ctx.AIBoard.at(1, 1).OriginRank, rkFlag);
}

TEST_F(UserDataTest, AFailureAtTheGamesEndSaysTheGameIsNotRecorded) {
    TSearchContext& ctx = MainSearchContext();
    const char* const notRecorded = "this game is not recorded in the statistics";
    const char* const triesAtTheEnd = "is recorded at its end only if the database can be used by then";
    struct TCase {
        const char* Name;
        bool FailsBefore;  // a failure earlier in the game, told then
        const char* Told;  // what the host hears, once
        const char* NotTold;
    };
    const TCase cases[] = {
        {"first failure at the end", false, notRecorded, triesAtTheEnd},
        {"a failure before it", true, triesAtTheEnd, notRecorded},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(UsersDatabaseName());
        ResumeStatistics();
        NewGame();
        // A folder where the database file should be: nothing can be opened or created.
        std::filesystem::create_directories(UsersDatabaseName());
        testing::internal::CaptureStderr();
        if (c.FailsBefore) Learn(1, 1, rkFlag);
        RecordGameResult(ctx, grAIWins);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_THAT(messages, testing::HasSubstr(c.Told));
        EXPECT_THAT(messages, testing::Not(testing::HasSubstr(c.NotTold)));
        EXPECT_EQ(messages.find("opponent statistics"), messages.rfind("opponent statistics")) << messages;
    }
}

TEST_F(UserDataTest, FileThatIsNoDatabaseIsReportedOnce) {
    TSearchContext& ctx = MainSearchContext();
    std::filesystem::create_directories(Files.AIDataFolder + "Databases");
    std::ofstream(UsersDatabaseName()) << "this is not a database, only some text long enough to look like one";
    testing::internal::CaptureStderr();
    NewGame();
    Learn(2, 1, rkBomb);
    RecordGameResult(ctx, grDraw);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_THAT(messages, testing::HasSubstr("opponent statistics"));
    EXPECT_EQ(messages.find("opponent statistics"), messages.rfind("opponent statistics")) << messages;
    EXPECT_EQ(ctx.AIBoard.at(2, 1).OriginRank, rkBomb);
}

// Counters put there by hand: text counts from 0, and a number beyond what a 32-bit counter holds stays
// the most it holds, even at SQLite's own limit (where adding one would make it a real that reads as 0).
TEST_F(UserDataTest, CountersBeyondTheirRangeStayFull) {
    TSearchContext& ctx = MainSearchContext();
    CreateOpponent("Alice", 3, 0);
    {
        TDatabase db;
        ASSERT_TRUE(db.Open(UsersDatabaseName(), TDatabaseMode::ReadWrite));
        ASSERT_TRUE(db.Execute("UPDATE \"Opponents\" SET \"Games Won\" = 9223372036854775807, \"Games Lost\" = "
                               "4294967296, \"Games Drawn\" = 'many', \"Lotto Attack Wins\" = 9223372036854775807"));
    }
    for (uint8_t result : {grOpponentWins, grAIWins, grDraw}) {
        NewGame();
        RecordGameResult(ctx, result);
    }
    TDatabase db;
    ASSERT_TRUE(db.Open(UsersDatabaseName(), TDatabaseMode::ReadOnly));
    TOpponentTotals totals;
    ASSERT_EQ(ReadOpponentTotals(db, "Alice", totals), TTotalsRead::Found);
    EXPECT_EQ(totals.GamesPlayed, 6);
    EXPECT_EQ(totals.GamesWon, INT32_MAX);
    EXPECT_EQ(totals.GamesLost, INT32_MAX);
    EXPECT_EQ(totals.GamesDrawn, 1);
    EXPECT_EQ(totals.LottoAttackWins, INT32_MAX);
    EXPECT_EQ(Text("SELECT typeof(\"Games Won\") || typeof(\"Lotto Attack Wins\") FROM \"Opponents\" WHERE \"UserName\" = ?1"),
              "integerinteger");
}

TEST_F(UserDataTest, FailedRecordingWritesNothing) {
    TSearchContext& ctx = MainSearchContext();
    // A "Games" table that lacks the columns of a game: the last step fails, and the steps before it
    // are rolled back with it.
    std::filesystem::create_directories(Files.AIDataFolder + "Databases");
    {
        TDatabase db;
        ASSERT_TRUE(db.Open(UsersDatabaseName(), TDatabaseMode::Create));
        ASSERT_TRUE(db.Execute("CREATE TABLE \"Games\" (\"UserName\" TEXT)"));
    }
    testing::internal::CaptureStderr();
    RecordGameResult(ctx, grAIWins);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_THAT(messages, testing::HasSubstr("opponent statistics"));
    EXPECT_EQ(Number("SELECT count(*) FROM sqlite_schema WHERE name IN ('Opponents', 'Setups') AND ?1 = ?1"), 0);
    EXPECT_EQ(GameStats.GameNumber, 0);
}

// A write cut off by SIGKILL after the transaction had already spilled pages into the file leaves a hot
// journal beside it, which a read-only connection cannot roll back. The program's totals read rolls it
// back first and reads the totals as they were; when the rollback fails too (here a file size limit
// below the database's size), the read says so.
TEST_F(UserDataTest, TotalsReadRollsBackAJournalLeftByACutOffWrite) {
    CreateOpponent("Alice", 3, 0);
    const std::string path = UsersDatabaseName();
    int pipe1[2];
    ASSERT_EQ(pipe(pipe1), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(pipe1[0]);
        TDatabase db;
        const bool ok = db.Open(path, TDatabaseMode::ReadWrite) && db.Execute("PRAGMA cache_size = 1") &&
                        db.Execute("BEGIN IMMEDIATE") && db.Execute("UPDATE \"Opponents\" SET \"Games Played\" = 99") &&
                        db.Execute("CREATE TABLE \"Filler\" (\"Bytes\")") &&
                        db.Execute("INSERT INTO \"Filler\" WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                   "FROM c WHERE i < 400) SELECT randomblob(2000) FROM c");
        const char done = ok ? '1' : '0';
        if (write(pipe1[1], &done, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(pipe1[1]);
    char done = 0;
    ASSERT_EQ(read(pipe1[0], &done, 1), 1);
    close(pipe1[0]);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    ASSERT_EQ(done, '1');
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
    {
        TDatabase reader;
        ASSERT_FALSE(reader.Open(path, TDatabaseMode::ReadOnly)) << "the journal is not hot";
    }

    // A reader that may not write past the first page cannot roll the journal back.
    int pipe2[2];
    ASSERT_EQ(pipe(pipe2), 0);
    const pid_t limited = fork();
    ASSERT_GE(limited, 0);
    if (limited == 0) {
        close(pipe2[0]);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        TOpponentTotals totals;
        std::string error;
        const TTotalsRead read = ReadOpponentTotals(path, "Alice", totals, error);
        const std::string answer = (read == TTotalsRead::Failed ? "failed: " : "read: ") + error;
        if (write(pipe2[1], answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) _exit(1);
        _exit(0);
    }
    close(pipe2[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = read(pipe2[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    close(pipe2[0]);
    waitpid(limited, nullptr, 0);
    EXPECT_EQ(answer.rfind("failed: The users database holds an unfinished change that cannot be undone.", 0), 0u)
        << answer;
    EXPECT_TRUE(std::filesystem::exists(path + "-journal"));

    TOpponentTotals totals;
    std::string error;
    ASSERT_EQ(ReadOpponentTotals(path, "Alice", totals, error), TTotalsRead::Found) << error;
    EXPECT_EQ(totals.GamesPlayed, 3);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    EXPECT_EQ(Number("SELECT count(*) FROM sqlite_schema WHERE name = 'Filler' AND ?1 = ?1"), 0);
}

TEST_F(UserDataTest, LockedDatabaseIsWaitedForABoundedTime) {
    TSearchContext& ctx = MainSearchContext();
    CreateOpponent("Alice", 1, 0);
    TDatabase other;
    OpenDatabase(other);
    ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
    testing::internal::CaptureStderr();
    RecordGameResult(ctx, grAIWins);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_THAT(messages, testing::HasSubstr("opponent statistics"));
    ASSERT_TRUE(other.Execute("COMMIT"));
    other.Close();

    // The game's recording at its end tries again once the lock has gone, without a second message.
    Learn(1, 1, rkFlag);
    testing::internal::CaptureStderr();
    RecordGameResult(ctx, grAIWins);
    messages = testing::internal::GetCapturedStderr();
    EXPECT_THAT(messages, testing::Not(testing::HasSubstr("opponent statistics")));
    EXPECT_EQ(Opponent("Games Played"), 2);

    // The next game is recorded, and a later failure is reported again.
    ResumeStatistics();
    NewGame();
    RecordGameResult(ctx, grAIWins);
    EXPECT_EQ(Opponent("Games Played"), 3);
    std::filesystem::remove(UsersDatabaseName());
    std::filesystem::create_directories(UsersDatabaseName());
    testing::internal::CaptureStderr();
    RecordGameResult(ctx, grAIWins);
    messages = testing::internal::GetCapturedStderr();
    EXPECT_THAT(messages, testing::HasSubstr("opponent statistics"));
}

}  // namespace
