// The online server's functions through the real shared library: the exported names, the square and
// piece conversions for both sides, the negotiation answers, arguments the server must not be able to
// hurt the game with, and a short game that ends in a post-game log read back from disk.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tavik/tavikai.h"
#include "tavik/tavikbot.h"

namespace {

const char* const FamilyB[] = {
    "initialize", "setAIUsername", "setOpponentUsername", "getPublicName", "createGame", "joinGame", "gameCreated",
    "gameJoined", "getCreateGameMode", "getCreateGameOption", "newGameCreated", "newGameOption", "setGameMode",
    "setGameOption", "setSkillLevel", "setMoveTimeLimit", "setCustomPieceCount", "setGameAids", "initializeGame",
    "createAISetup", "getAISetupPiece", "setOpponentSetupPiece", "illegalSetup", "startGame", "getAIMove",
    "illegalMove", "submitAIMoveResult", "submitOpponentMove", "abortGame", "endGame", "postGameLogStart",
    "postGameLogOriginalOpponentSetup", "postGameLogClose", "getPostGameChat", "terminate"};

// The server's code of a library rank.
int CodeOf(int rank) { return rank >= 1 && rank <= 10 ? rank - 1 : rank == 11 ? 11 : rank == 12 ? 10 : 13; }

std::unique_ptr<TBoard> Board() {
    auto board = std::make_unique<TBoard>();
    AIGetGamePosition(board.get(), nullptr, nullptr, nullptr);
    return board;
}

bool SameBoard(const TBoard& a, const TBoard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<std::filesystem::path> Logs() {
    std::vector<std::filesystem::path> logs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("Logs", ec)) logs.push_back(entry.path());
    return logs;
}

std::vector<char> FileBytes(const std::filesystem::path& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FamilyBTest : public ::testing::Test {
protected:
    void SetUp() override {
        initialize(0);
        setAIUsername("TavikBot");
        setOpponentUsername("Random Player");
    }

    // StartClassic sets up a game with the library on the server's side (0 or 1) and the opponent's
    // pieces given by server square and rank.
    struct TPiece {
        int Column, Row, Rank;
    };
    static void StartClassic(int side, const std::vector<TPiece>& opponent) {
        ASSERT_EQ(setGameMode(0), 1);
        setSkillLevel(0);
        initializeGame();
        createAISetup(side);
        for (const TPiece& p : opponent) setOpponentSetupPiece(p.Column, p.Row);
        startGame();
    }
};

TEST(FamilyBSymbols, ServerNamesResolveWithoutDecoration) {
    void* library = dlopen(TAVIK_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : FamilyB) EXPECT_NE(dlsym(library, name), nullptr) << name;
    for (const char* decorated : {"_getAIMove@4", "_getAIMove", "setMoveTimeLimit@4 ", "_getPostGameChat@0"})
        EXPECT_EQ(dlsym(library, decorated), nullptr) << decorated;
    auto publicName = reinterpret_cast<const char* (*)()>(dlsym(library, "getPublicName"));
    auto chat = reinterpret_cast<const char* (*)()>(dlsym(library, "getPostGameChat"));
    ASSERT_TRUE(publicName && chat);
    EXPECT_STREQ(publicName(), "Tavik");
    EXPECT_STREQ(chat(), "");
    dlclose(library);
}

TEST_F(FamilyBTest, SetupSquaresAndCodesForBothSides) {
    // Side 0: the server's rows run against the library's, so server (0, 0) is the library's (1, 10) and
    // the library's (1, 1) is server (0, 9). Side 1: each coordinate is one less.
    struct Case {
        int Side;
        int (*LibraryRow)(int);
    };
    const Case cases[] = {{0, [](int r) { return 10 - r; }}, {1, [](int r) { return r + 1; }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Side);
        StartClassic(c.Side, {});
        int codes[14] = {};
        for (int r = 0; r < 10; ++r)
            for (int col = 0; col < 10; ++col) {
                const int code = getAISetupPiece(col, r);
                EXPECT_EQ(code, CodeOf(AIGetAISetupPiece(static_cast<uint8_t>(col + 1),
                                                         static_cast<uint8_t>(c.LibraryRow(r)))));
                ASSERT_TRUE(code >= 0 && code <= 13 && code != 12);
                ++codes[code];
            }
        EXPECT_EQ(codes[10], 6);  // Bombs
        EXPECT_EQ(codes[11], 1);  // the Flag
        EXPECT_EQ(codes[9], 1);   // the Spy
        EXPECT_EQ(codes[8], 8);   // Scouts
        EXPECT_EQ(codes[13], 60);
        EXPECT_EQ(getAISetupPiece(0, 9 * (1 - c.Side)), 13);  // the library's (1, 1)
        EXPECT_NE(getAISetupPiece(0, 9 * c.Side), 13);        // the library's (1, 10)
    }
    // Squares outside 0..9 are no squares.
    for (auto [col, row] : {std::pair{-1, 9}, {10, 9}, {0, 10}, {0, -1}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(getAISetupPiece(col, row), 13);
    // A side the server does not have leaves the orientation as it was (side 1's).
    createAISetup(7);
    EXPECT_EQ(getAISetupPiece(0, 9), CodeOf(AIGetAISetupPiece(1, 10)));
}

TEST_F(FamilyBTest, EveryGameAsksForADesignedSetupAgain) {
    // Without a setups database the computer falls back to a random setup and says so, in every game:
    // the fallback of one game does not make the next one random.
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        testing::internal::CaptureStderr();
        StartClassic(1, {});
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("random setup"));
    }
}

TEST_F(FamilyBTest, NegotiationFollowsTheOptionFile) {
    // Without an option file: Classic proposed, every game type accepted, Range Attacks the only option on.
    EXPECT_EQ(getCreateGameMode(), 0);
    for (int type = 0; type <= 5; ++type) EXPECT_EQ(newGameCreated(0, type), 1) << type;
    EXPECT_EQ(newGameCreated(0, 6), 0);
    EXPECT_EQ(newGameCreated(0, -1), 0);
    EXPECT_EQ(getCreateGameOption(HostOptionRangeAttacks), 1);
    EXPECT_EQ(getCreateGameOption(HostOptionAggression), 0);
    EXPECT_EQ(getCreateGameOption(HostOptionOneTimeBombs), 0);
    EXPECT_EQ(getCreateGameOption(HostOptionRemainVisible), 0);
    EXPECT_EQ(getCreateGameOption(2), 0);

    std::ofstream("TavikBot.ini") << "[Create Game]\nMode=Peloton\nAggression=Enabled\nRemain Visible=Enabled\n"
                                     "[Join Game]\nClassic=Disabled\nRPS=Disabled\n";
    setAIUsername("TavikBot");
    EXPECT_EQ(getCreateGameMode(), 3);
    EXPECT_EQ(getCreateGameOption(HostOptionAggression), 1);
    EXPECT_EQ(getCreateGameOption(HostOptionRemainVisible), 1);
    EXPECT_EQ(newGameCreated(0, 0), 0);
    EXPECT_EQ(newGameCreated(0, 4), 0);
    EXPECT_EQ(newGameCreated(0, 1), 1);

    struct Case {
        int Option, Value, Answer;
    };
    for (const Case& c : {Case{1, 5, 1}, Case{16, 0, 1}, Case{128, 1, 1}, Case{4096, 9, 1}, Case{2, 0, 1},
                          Case{2, 1, 0}, Case{-1, 3, 0}})
        EXPECT_EQ(newGameOption(c.Option, c.Value), c.Answer) << c.Option << " " << c.Value;

    // Only Classic is played: the other known modes are refused, unknown ones answered and ignored.
    AISetGameMode('Q');
    EXPECT_EQ(setGameMode(3), 0);
    EXPECT_EQ(setGameMode(7), 1);
    AIInitializeNewGame();
    EXPECT_EQ(Board()->at(11, 11).Occupant, sdEmpty);  // still the 11 x 11 board
    EXPECT_EQ(setGameMode(0), 1);
    AIInitializeNewGame();
    EXPECT_EQ(Board()->at(11, 11).Occupant, sdNone);
}

TEST_F(FamilyBTest, BlitzCountsPassTheLibrarysChecks) {
    AISetGameMode('R');
    auto counts = [] {
        AIInitializeNewGame();
        TPieceCounts result{};
        AIGetGamePosition(nullptr, nullptr, nullptr, &result);
        return std::vector<uint8_t>(result.Counts, result.Counts + 24);
    };
    EXPECT_EQ(setCustomPieceCount(1, 1, 1, 1, 2, 2, 2, 2, 4, 1, 2), 1);
    const std::vector<uint8_t> taken = counts();
    EXPECT_EQ(taken[2 * (9 - 1)], 4);    // four Nines
    EXPECT_EQ(taken[2 * (12 - 1)], 2);   // two Bombs
    // A count that is no byte, and counts that do not fit four rows, change nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(setCustomPieceCount(1, 1, 1, 1, 2, 2, 2, 2, 260, 1, 2), 1);
    EXPECT_EQ(setCustomPieceCount(1, 1, 1, 1, 2, 2, 2, 2, -1, 1, 2), 1);
    EXPECT_EQ(setCustomPieceCount(9, 9, 9, 9, 9, 1, 1, 1, 1, 1, 2), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(counts(), taken);
}

TEST_F(FamilyBTest, ServerArgumentsThatDoNotFitAreIgnored) {
    // Library on side 1: server square (c, r) is the library's (c + 1, r + 1); the opponent sets up on
    // server rows 0..3.
    testing::internal::CaptureStderr();
    // A name from the server becomes a file name only through the library's own check.
    const std::u16string tempName = AIGetTempName();
    setAIUsername("../Elsewhere");
    setAIUsername(nullptr);
    EXPECT_EQ(AIGetTempName(), tempName);
    StartClassic(1, {{0, 3, 7}, {1, 3, 9}, {2, 3, 8}, {4, 0, 11}});
    setOpponentSetupPiece(0, 9);   // the library's own piece
    setOpponentSetupPiece(0, 4);   // the middle of the board
    setOpponentSetupPiece(-1, 0);
    setOpponentSetupPiece(0, 10);
    const auto start = Board();
    EXPECT_EQ(start->at(1, 4).Occupant, sdOpponent);
    EXPECT_EQ(start->at(1, 10).Occupant, sdAI);
    EXPECT_EQ(start->at(1, 5).Occupant, sdEmpty);

    struct Case {
        const char* Name;
        int FromColumn, FromRow, ToColumn, ToRow, MoverCode;
    };
    const Case ignored[] = {
        {"outside the board", 0, 3, 0, 10, 6},   {"from an empty square", 5, 3, 5, 4, 6},
        {"the library's piece", 0, 6, 0, 5, 6},  {"onto its own piece", 0, 3, 1, 3, 6},
        {"into a lake", 2, 3, 2, 4, 8},          {"a Bomb moving", 0, 3, 0, 4, 10},
        {"a Flag moving", 0, 3, 0, 4, 11},       {"far outside", INT_MIN, 0, INT_MAX, 0, 6},
    };
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(submitOpponentMove(c.FromColumn, c.FromRow, c.ToColumn, c.ToRow, c.MoverCode, 0), 0);
        EXPECT_TRUE(SameBoard(*Board(), *start));
    }
    // A draw offer is answered from the latest search and changes nothing.
    const int answer = submitOpponentMove(0, 3, 0, 4, 6, HostDrawOffer);
    EXPECT_TRUE(answer == HostDrawAccepted || answer == HostDrawDeclined) << answer;
    EXPECT_TRUE(SameBoard(*Board(), *start));
    // A result without a move of the library's, and a missing move buffer.
    EXPECT_EQ(submitAIMoveResult(13, 0), 0);
    EXPECT_EQ(getAIMove(nullptr), 0);
    EXPECT_TRUE(SameBoard(*Board(), *start));
    // Each refusal is named by the export that refused.
    const std::string shown = testing::internal::GetCapturedStderr();
    for (const char* refusal : {"submitOpponentMove: a move outside the board", "submitOpponentMove: a move that does not fit",
                                "submitAIMoveResult: a result without a move", "getAIMove: no move buffer"})
        EXPECT_THAT(shown, testing::HasSubstr(refusal));

    // The opponent's Sergeant steps forward: the library's board follows, rank as the server names it.
    EXPECT_EQ(submitOpponentMove(0, 3, 0, 4, 6, 0), 0);
    const auto after = Board();
    EXPECT_EQ(after->at(1, 4).Occupant, sdEmpty);
    EXPECT_EQ(after->at(1, 5).Occupant, sdOpponent);
    EXPECT_EQ(after->at(1, 5).PieceId, start->at(1, 4).PieceId);
}

TEST_F(FamilyBTest, ShortGameEndsInAPostGameLog) {
    // The library on side 0 (rows reversed), an opponent of four pieces on server rows 6..9, which are
    // the library's rows 4..1.
    const std::vector<TPiece> opponent = {{0, 6, 7}, {9, 6, 4}, {4, 9, 11}, {5, 9, 12}};
    StartClassic(0, opponent);
    const int cornerCode = getAISetupPiece(0, 0);  // the library's (1, 10)
    int rankById[101] = {};
    for (const TPiece& p : opponent) rankById[(p.Column + 1) + (10 - p.Row - 1) * 10] = p.Rank;

    int moves = 0;
    for (int turn = 0; turn < 4; ++turn) {
        // Library's move: the server looks at its target and reports the defender.
        THostMove move;
        std::memset(&move, 0xAA, sizeof move);
        ASSERT_EQ(getAIMove(&move), 0);
        ASSERT_EQ(move.Status, 0);
        ASSERT_TRUE(move.FromColumn < 10 && move.FromRow < 10 && move.ToColumn < 10 && move.ToRow < 10);
        const auto before = Board();
        const TBoardSquare& target = before->at(move.ToColumn + 1, 10 - move.ToRow);
        ASSERT_NE(target.Occupant, sdAI);
        const int code = target.Occupant == sdOpponent ? CodeOf(rankById[target.PieceId]) : 13;
        EXPECT_EQ(before->at(move.FromColumn + 1, 10 - move.FromRow).Occupant, sdAI);
        submitAIMoveResult(code, 0);
        ++moves;
        // The same result again records nothing more.
        testing::internal::CaptureStderr();
        submitAIMoveResult(code, 0);
        testing::internal::GetCapturedStderr();

        // Opponent's move: the Major on the server's column 9 steps to a free square beside it.
        const auto board = Board();
        int fromRow = -1;
        for (int r = 0; r < 10 && fromRow < 0; ++r)
            if (board->at(10, 10 - r).Occupant == sdOpponent && rankById[board->at(10, 10 - r).PieceId] == 4) fromRow = r;
        if (fromRow < 0) break;  // taken
        int toRow = -1;
        for (int r : {fromRow - 1, fromRow + 1})
            if (r >= 0 && r < 10 && board->at(10, 10 - r).Occupant == sdEmpty) toRow = r;
        if (toRow < 0) break;
        submitOpponentMove(9, fromRow, 9, toRow, CodeOf(4), 0);
        ++moves;
    }
    std::vector<TMoveRecord> history(MaxMoves);
    AIGetGamePosition(nullptr, history.data(), nullptr, nullptr);
    ASSERT_NE(history[moves - 1].FromX, 0);
    ASSERT_EQ(history[moves].FromX, 0);

    endGame(1, 0);
    postGameLogStart();
    testing::internal::CaptureStderr();
    // The real setup in the library's own rows counted from 0; a square of the library's is ignored.
    for (const TPiece& p : opponent) postGameLogOriginalOpponentSetup(p.Column, 9 - p.Row, CodeOf(p.Rank));
    postGameLogOriginalOpponentSetup(0, 9, cornerCode == 0 ? 1 : 0);
    postGameLogOriginalOpponentSetup(0, 10, CodeOf(1));
    testing::internal::GetCapturedStderr();
    postGameLogClose();

    const std::vector<std::filesystem::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename().string().rfind("TavikBot_", 0), 0u);
    EXPECT_EQ(logs[0].extension(), ".log");
    const std::vector<char> bytes = FileBytes(logs[0]);
    ASSERT_EQ(bytes.size() % 256, 0u);
    ASSERT_GE(bytes.size(), (7u + moves + 100u) * 256u);
    auto line = [&](int record) { return std::string(bytes.data() + record * 256, 254); };
    EXPECT_EQ(line(0).rfind("TAVIK GAME FILE ", 0), 0u);
    EXPECT_EQ(line(3).rfind("AUTHOR Random Player ", 0), 0u);
    const std::string summary = "COMMENT TAVIK WINS Moves: " + std::to_string(moves) + " Average AI Move seconds: ";
    EXPECT_EQ(line(4).rfind(summary, 0), 0u) << line(4);
    EXPECT_EQ(line(5).rfind("MODE CLASSIC ", 0), 0u);
    TGameInfoRecord info;
    std::memcpy(&info, bytes.data() + 6 * 256, sizeof info);
    EXPECT_EQ(info.RecordedMoves, moves);
    EXPECT_EQ(info.ResumeMove, 1);
    EXPECT_EQ(info.AIMovedFirst, 1);
    EXPECT_EQ(info.AISetupNameLength, 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 7 * 256, history.data(), static_cast<size_t>(moves) * 256), 0);

    // The start block shows the opponent's true ranks and the library's own pieces untouched.
    for (int k = 0; k < 100; ++k) {
        TMoveFileRecord record;
        std::memcpy(&record, bytes.data() + (7 + moves + k) * 256, sizeof record);
        ASSERT_EQ(record.ChangeMove, 0);
        const TBoardSquare& square = record.SquareAfter;
        if (square.Occupant == sdOpponent) {
            EXPECT_EQ(square.Rank, rankById[square.PieceId]) << k;
        }
        if (record.X == 1 && record.Y == 10) {
            EXPECT_EQ(CodeOf(square.Rank), cornerCode);
        }
    }
}

// The server's names are bytes, which the log's author line holds as they came: the second byte of a
// UTF-8 letter, a Windows-1252 letter, a TAB, DEL. A line break would end the header's line and a name
// longer than the line would be cut: each is told, and the log is written all the same.
TEST_F(FamilyBTest, TheLogHoldsTheOpponentsNameByteForByte) {
    struct Case {
        const char* Name;
        std::string Sent, Written;  // the name, and its bytes on the author line
        const char* Told;           // what the library says about it, or nothing
    };
    const std::string longName(300, 'n');
    const Case cases[] = {
        {"UTF-8 \u0141, \u0105, \u015b", "\xc5\x81ukasz W\xc4\x85s\xc5\x9b", "\xc5\x81ukasz W\xc4\x85s\xc5\x9b", nullptr},
        {"Windows-1252 0x8A", "\x8a" "aba", "\x8a" "aba", nullptr},
        {"TAB", "Ann\tLee", "Ann\tLee", nullptr},
        {"DEL", "Ann\x7f" "Lee", "Ann\x7f" "Lee", nullptr},
        {"every byte above 0x7F", std::string("\x80\x9f\xa0\xff"), std::string("\x80\x9f\xa0\xff"), nullptr},
        {"line breaks", "Ann\r\nLee", "Ann  Lee", "holds line breaks, which a game file cannot keep; each is written as a blank"},
        {"longer than the line", longName, std::string(247, 'n'),
         "is longer than a game file holds; only its first 247 characters are kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        setOpponentUsername(c.Sent.c_str());
        StartClassic(1, {{0, 0, 11}});
        endGame(1, 0);
        const std::vector<std::filesystem::path> before = Logs();
        testing::internal::CaptureStderr();
        postGameLogClose();
        const std::string told = testing::internal::GetCapturedStderr();
        std::vector<std::filesystem::path> logs = Logs();
        EXPECT_EQ(logs.size(), before.size() + 1) << told;
        if (logs.size() != before.size() + 1) continue;
        std::filesystem::path log;
        for (const std::filesystem::path& file : logs)
            if (std::find(before.begin(), before.end(), file) == before.end()) log = file;
        const std::vector<char> bytes = FileBytes(log);
        ASSERT_GE(bytes.size(), 7u * 256u);
        std::string line = "AUTHOR " + c.Written;
        line.resize(254, ' ');
        EXPECT_EQ(std::string(bytes.data() + 3 * 256, 254), line);
        EXPECT_EQ(std::string(bytes.data() + 3 * 256 + 254, 2), "\r\n");
        if (c.Told) {
            EXPECT_THAT(told, testing::HasSubstr("The author of "));
            EXPECT_THAT(told, testing::HasSubstr(log.filename().string() + " " + c.Told + "."));
        } else {
            EXPECT_EQ(told, "");
        }
        std::filesystem::remove(log);
    }
}

TEST_F(FamilyBTest, GameWithoutMovesLogsAZeroAverage) {
    StartClassic(1, {{0, 0, 11}});
    endGame(2, 0);
    endGame(9, 0);  // no such result: the draw stands
    postGameLogClose();
    const std::vector<std::filesystem::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    const std::vector<char> bytes = FileBytes(logs[0]);
    EXPECT_EQ(std::string(bytes.data() + 4 * 256, 254).rfind("COMMENT DRAW Moves: 0 Average AI Move seconds: 0.00 Setup", 0),
              0u);
    // A second log in the same moment does not replace the first.
    postGameLogClose();
    EXPECT_EQ(Logs().size(), 2u);
    terminate();
}

}  // namespace
