// Move recording: the histories, the temporary move file, its seek rule and the heartbeat.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "newgame.h"
#include "changelog.h"
#include "boardfixture.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "movefile.h"
#include "paths.h"
#include "platform.h"
#include "searchcontext.h"

namespace {

// Reads whole fixed-size records until a read comes up short, so a trailing partial record is
// dropped. A file that cannot be opened yields an empty vector.
std::vector<TMoveFileRecord> ReadRecords(const std::string& name) {
    std::vector<TMoveFileRecord> records;
    std::ifstream file(name, std::ios::binary);
    TMoveFileRecord record;
    while (file.read(reinterpret_cast<char*>(&record), sizeof record)) records.push_back(record);
    return records;
}

// Truncates the file and writes zeroed records that carry only a ChangeMove, so seek and replace
// tests can build a move layout without a real game.
void WriteChangeMoves(const std::string& name, const std::vector<int32_t>& changeMoves, size_t trailingBytes = 0) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    for (int32_t move : changeMoves) {
        TMoveFileRecord record{};
        record.ChangeMove = move;
        file.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
    // Filler bytes after the records make a partial last record that readers must ignore; the
    // default of 0 adds nothing.
    const std::string tail(trailingBytes, '\x7f');
    file.write(tail.data(), static_cast<std::streamsize>(tail.size()));
}

class ChangeLogTest : public ::testing::Test {
protected:
    // Every test starts from a reset Classic game with the move file under the user data folder.
    // The moves that other games allow are switched off.
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        Files.AIUserName = "TavikAI";
        Files.AIDataFolder = GetUserDataFolder();
        Files.AITempFileName = Files.AIDataFolder + "TavikAI.tmp";
        GameOptions.HeartbeatOption = 1;
        GameOptions.Aggression = 0;
        GameOptions.OneTimeBombs = 0;
        GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 1;
        GameOptions.PowerSquaresSetting = 2;
        GameOptions.AIGameMode = gmClassic;
        InitGameMode(ctx, gmClassic);
        ResetAIGame(ctx);
        // Rating columns are set to 100 + i so a recorded move's copy can be checked: column 0
        // reads 100 and column 20 reads 120.
        for (int i = 0; i < RatingColumnCount; ++i) GameRecord.SavedRatingColumns[i] = 100 + i;
    }

    // Setup pieces get PieceId SquareIndex of their start square, which the move-record checks
    // rely on.
    static void Place(int x, int y, uint8_t side, uint8_t rank) { PutSetupPiece(x, y, side, rank); }

    // Report applies and records a move the way the exports do.
    static void Report(int x1, int y1, uint8_t moverRank, int x2, int y2, uint8_t targetRank, uint8_t moverSide) {
        TSearchContext& ctx = MainSearchContext();
        const uint8_t otherSide = moverSide == sdAI ? sdOpponent : sdAI;
        // Ids are read before the board changes, because afterwards the source square is empty and
        // a won attack overwrites the target.
        const uint8_t moverId = ctx.AIBoard.at(x1, y1).PieceId;
        const uint8_t targetId = targetRank ? ctx.AIBoard.at(x2, y2).PieceId : 0;
        // A target rank of 0 means a plain move; any other rank goes through the attack path with
        // the mover's side and the other side.
        if (targetRank == 0) {
            ImplementMove(ctx, x1, y1, x2, y2);
        } else {
            ImplementAttack(ctx, {{x1, y1}, {x2, y2}}, moverRank, targetRank, moverSide, otherSide);
        }
        RecordMoveAndChanges(ctx, {{{x1, y1}, {x2, y2}}, moverRank, moverId, targetRank, targetId, moverSide, otherSide});
        // Advancing the move number here makes consecutive Reports record moves 1, 2, 3 and so on.
        ++ctx.AIMoveNumber;
    }
};

TEST_F(ChangeLogTest, StartBlockHoldsEveryPlaySquare) {
    TSearchContext& ctx = MainSearchContext();
    Place(5, 4, sdOpponent, 7);
    Place(4, 8, sdAI, 2);
    // Writing the start block also sets PreviousBoard and StartBoard, checked below.
    StartChangeLog(ctx);
    const std::vector<TMoveFileRecord> records = ReadRecords(Files.AITempFileName);
    // One 256-byte record per play square: 10 × 10 = 100 in Classic.
    ASSERT_EQ(std::filesystem::file_size(Files.AITempFileName), 100u * 256u);
    ASSERT_EQ(records.size(), 100u);
    static const uint8_t zeros[160] = {};
    for (size_t i = 0; i < records.size(); ++i) {
        const TMoveFileRecord& r = records[i];
        // Records run row by row. Record i is column i % 10 + 1 and row i / 10 + 1, so (5, 4) is
        // index 3 * 10 + 4.
        EXPECT_EQ(r.X, i % 10 + 1);
        EXPECT_EQ(r.Y, i / 10 + 1);
        EXPECT_EQ(r.ChangeMove, 0);
        EXPECT_EQ(std::memcmp(&r.SquareAfter, &ctx.AIBoard.at(r.X, r.Y), sizeof(TBoardSquare)), 0);
        EXPECT_FALSE(SquaresDiffer(r.SquareAfter, r.SquareBefore));
        EXPECT_EQ(std::memcmp(r.Reserved2, zeros, sizeof zeros), 0);
    }
    EXPECT_EQ(records[3 * 10 + 4].SquareAfter.Rank, 7);
    EXPECT_EQ(std::memcmp(&GameRecord.PreviousBoard, &ctx.AIBoard, sizeof ctx.AIBoard), 0);
    EXPECT_EQ(std::memcmp(&GameRecord.StartBoard, &ctx.AIBoard, sizeof ctx.AIBoard), 0);

    // Enhanced: 121 records, lakes included.
    GameOptions.AIGameMode = gmEnhanced;
    // Enhanced writes 11 × 11 = 121 records because lake squares are included.
    InitGameMode(ctx, gmEnhanced);
    ResetAIGame(ctx);
    StartChangeLog(ctx);
    EXPECT_EQ(std::filesystem::file_size(Files.AITempFileName), 121u * 256u);
}

TEST_F(ChangeLogTest, StartBlockCutOffByAFullDiskLeavesNoPartOfIt) {
    TSearchContext& ctx = MainSearchContext();
    Place(5, 4, sdOpponent, 7);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The size limit allows 40 records plus 100 bytes, so the 100-record block is cut off partway.
    const rlimit full{static_cast<rlim_t>(40 * 256 + 100), limit.rlim_max};
    // SIGXFSZ is ignored so the oversize write fails with an error instead of ending the process.
    // The limit and handler are restored before any assertion can return early.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    testing::internal::CaptureStderr();
    StartChangeLog(ctx);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("could not be created"));
    // The cut-off block must leave an empty file, not 40 stray records.
    EXPECT_EQ(std::filesystem::file_size(Files.AITempFileName), 0u);
}

TEST_F(ChangeLogTest, PlainMoveRecordsTwoSquaresAndHistory) {
    TSearchContext& ctx = MainSearchContext();
    Place(5, 4, sdOpponent, 7);
    StartChangeLog(ctx);
    const TBoardSquare before = ctx.AIBoard.at(5, 4);
    ctx.AIMoveNumber = 1;
    Report(5, 4, 7, 5, 5, 0, sdOpponent);

    const std::vector<TMoveFileRecord> records = ReadRecords(Files.AITempFileName);
    // A move appends two change records after the 100-record start block.
    ASSERT_EQ(records.size(), 102u);
    // Change records follow board order, row by row. Here (5, 4) comes before (5, 5), so the
    // vacated square is first.
    const TMoveFileRecord& vacated = records[100];
    const TMoveFileRecord& entered = records[101];
    EXPECT_EQ(vacated.X, 5);
    EXPECT_EQ(vacated.Y, 4);
    EXPECT_EQ(vacated.ChangeMove, 1);
    EXPECT_EQ(vacated.SquareAfter.Occupant, sdEmpty);
    EXPECT_EQ(std::memcmp(&vacated.SquareBefore, &before, sizeof before), 0);
    EXPECT_EQ(entered.X, 5);
    EXPECT_EQ(entered.Y, 5);
    EXPECT_EQ(entered.ChangeMove, 1);
    // The moved piece keeps the id of its start square.
    EXPECT_EQ(entered.SquareAfter.PieceId, SquareIndex(5, 4));
    EXPECT_EQ(entered.SquareBefore.Occupant, sdEmpty);

    const TMoveRecord& move = ctx.AIMoveHistory[1];
    EXPECT_EQ(move.FromX, 5);
    EXPECT_EQ(move.FromY, 4);
    EXPECT_EQ(move.ToX, 5);
    EXPECT_EQ(move.ToY, 5);
    EXPECT_EQ(move.MoverSide, sdOpponent);
    EXPECT_EQ(move.OtherSide, sdAI);
    EXPECT_EQ(move.MoverId, SquareIndex(5, 4));
    EXPECT_EQ(move.Outcome, mrNoAttack);
    EXPECT_EQ(move.Ratings[0], 100);
    EXPECT_EQ(move.Ratings[20], 120);
    EXPECT_EQ(GameRecord.AIPositionHistory[1].at(5, 5), SquareIndex(5, 4));
    EXPECT_EQ(GameRecord.AIPositionHistory[1].at(5, 4), 0);
    EXPECT_EQ(std::memcmp(&GameRecord.PreviousBoard, &ctx.AIBoard, sizeof ctx.AIBoard), 0);
}

TEST_F(ChangeLogTest, SnapshotKeepsTheElevenByElevenLayout) {
    TSearchContext& ctx = MainSearchContext();
    for (int x = 1; x <= 10; ++x) Place(x, 10, sdAI, 4);
    for (int y = 1; y <= 10; ++y) Place(10, y, sdOpponent, 4);
    StartChangeLog(ctx);
    ctx.AIMoveNumber = 1;
    Report(1, 10, 4, 1, 9, 0, sdAI);
    const TPositionSnapshot& snapshot = GameRecord.AIPositionHistory[1];
    // Snapshots use an 11-wide stride even in Classic. Column 11 (index row * 11 + 10) and row 11
    // (indexes 110 to 120) stay zero.
    for (int row = 0; row < 10; ++row) EXPECT_EQ(snapshot.Ids[row * 11 + 10], 0) << row;
    for (int i = 110; i < 121; ++i) EXPECT_EQ(snapshot.Ids[i], 0) << i;
    EXPECT_EQ(snapshot.at(10, 10), SquareIndex(10, 10));
}

TEST_F(ChangeLogTest, ReplayingFromAnEarlierMoveDropsTheLaterRecords) {
    TSearchContext& ctx = MainSearchContext();
    Place(2, 2, sdOpponent, 4);
    Place(6, 7, sdAI, 4);
    StartChangeLog(ctx);
    ctx.AIMoveNumber = 1;
    Report(2, 2, 4, 2, 3, 0, sdOpponent);
    const TBoard afterMoveOne = ctx.AIBoard;
    Report(6, 7, 4, 6, 6, 0, sdAI);
    Report(2, 3, 4, 2, 4, 0, sdOpponent);
    // Three moves give 100 + 3 × 2 = 106 records.
    ASSERT_EQ(ReadRecords(Files.AITempFileName).size(), 106u);

    // Back to move 2, as a restored position leaves it, and play a different move 2.
    ctx.AIBoard = afterMoveOne;
    // PreviousBoard must match the restored board, or the change records would compare against the
    // position after move 3.
    GameRecord.PreviousBoard = afterMoveOne;
    ctx.AIMoveNumber = 2;
    Report(6, 7, 4, 5, 7, 0, sdAI);
    const std::vector<TMoveFileRecord> records = ReadRecords(Files.AITempFileName);
    // Recording move 2 again truncates at the first record of the old move 2. That keeps 102
    // records and adds 2, for 104.
    ASSERT_EQ(records.size(), 104u);
    for (const TMoveFileRecord& r : records) EXPECT_LE(r.ChangeMove, 2);
    // The move from (6, 7) to (5, 7): in board order (5, 7) precedes (6, 7), so the entered square
    // is first here.
    EXPECT_EQ(records[102].X, 5);
    EXPECT_EQ(records[103].X, 6);
    EXPECT_EQ(records[102].ChangeMove, 2);
}

TEST_F(ChangeLogTest, AttackRecordsOutcome) {
    struct Case {
        const char* name;
        uint8_t moverRank, targetRank, aggression, oneTimeBombs, outcome;
    };
    // The results depend on the global Aggression and OneTimeBombs options, which are set for each
    // case. Equal Spies remove both pieces, but with Aggression set the attacker wins.
    const Case cases[] = {
        {"plain move", 4, 0, 0, 0, mrNoAttack},       {"Spy on One", 10, 1, 0, 0, mrAttackerWon},
        {"One on Spy", 1, 10, 0, 0, mrAttackerWon},   {"equal ranks", 10, 10, 0, 0, mrBothRemoved},
        {"equal, aggression", 10, 10, 1, 0, mrAttackerWon}, {"Eight on Bomb", 8, 12, 0, 0, mrAttackerWon},
        {"Seven on Bomb", 7, 12, 0, 0, mrDefenderWon}, {"Five on one-time Bomb", 5, 12, 0, 1, mrBothRemoved},
        {"Three on Two", 3, 2, 0, 0, mrDefenderWon},  {"on the Flag", 9, 11, 0, 0, mrAttackerWon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOptions.Aggression = c.aggression;
        GameOptions.OneTimeBombs = c.oneTimeBombs;
        EXPECT_EQ(MoveOutcome(c.moverRank, c.targetRank), c.outcome);
    }
}

TEST_F(ChangeLogTest, OutOfRangeMoveNumberRecordsNothing) {
    TSearchContext& ctx = MainSearchContext();
    Place(5, 4, sdOpponent, 7);
    StartChangeLog(ctx);
    // Move numbers 0 and MaxMoves + 1 fall outside the history. They add no file records, and the
    // board is left untouched.
    for (int32_t n : {0, MaxMoves + 1}) {
        ctx.AIMoveNumber = n;
        RecordMoveAndChanges(ctx, {{{5, 4}, {5, 5}}, 7, 35, 0, 0, sdOpponent, sdAI});
    }
    EXPECT_EQ(ReadRecords(Files.AITempFileName).size(), 100u);
    // MaxMoves itself is in range and records both the history entry and two file records.
    ctx.AIMoveNumber = MaxMoves;
    ImplementMove(ctx, 5, 4, 5, 5);
    RecordMoveAndChanges(ctx, {{{5, 4}, {5, 5}}, 7, 35, 0, 0, sdOpponent, sdAI});
    EXPECT_EQ(ctx.AIMoveHistory[MaxMoves].FromX, 5);
    EXPECT_EQ(ReadRecords(Files.AITempFileName).size(), 102u);
}

TEST_F(ChangeLogTest, UnwritableMoveFileKeepsTheHistory) {
    TSearchContext& ctx = MainSearchContext();
    Place(5, 4, sdOpponent, 7);
    // Creating a file in a missing folder fails. The error goes to stderr and names the path.
    Files.AITempFileName = Files.AIDataFolder + "missing-folder/TavikAI.tmp";
    testing::internal::CaptureStderr();
    StartChangeLog(ctx);
    ctx.AIMoveNumber = 1;
    Report(5, 4, 7, 5, 5, 0, sdOpponent);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_THAT(messages, testing::HasSubstr("missing-folder"));
    // The history entry, PreviousBoard and the move number are still updated when the file cannot
    // be written.
    EXPECT_EQ(ctx.AIMoveHistory[1].ToY, 5);
    EXPECT_EQ(std::memcmp(&GameRecord.PreviousBoard, &ctx.AIBoard, sizeof ctx.AIBoard), 0);
    EXPECT_EQ(ctx.AIMoveNumber, 2);
}

// OpenHandles counts this process's open descriptors on the file (a deleted one still counts).
int OpenHandles(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Matches the /proc/self/fd link targets against the absolute, normalised path. On Linux the
    // target of an unlinked file ends in " (deleted)". Errors are swallowed into ec, so an
    // unreadable /proc gives 0.
    const std::string target = fs::absolute(name, ec).lexically_normal().string();
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const std::string link = fs::read_symlink(entry.path(), ec).string();
        if (link == target || link == target + " (deleted)") ++count;
    }
    return count;
}

TEST_F(ChangeLogTest, MoveFileStaysOpenAndFollowsAReplacedOrDeletedFile) {
    TSearchContext& ctx = MainSearchContext();
    Place(2, 2, sdOpponent, 4);
    Place(6, 7, sdAI, 4);
    StartChangeLog(ctx);
    ctx.AIMoveNumber = 1;
    Report(2, 2, 4, 2, 3, 0, sdOpponent);
    Report(6, 7, 4, 6, 6, 0, sdAI);
    // After two moves exactly one descriptor is held open, not one per move.
    EXPECT_EQ(OpenHandles(Files.AITempFileName), 1);
    EXPECT_EQ(ReadRecords(Files.AITempFileName).size(), 104u);

    // The host replaces the file when it loads a game: the next move goes to the new file.
    const std::string part = Files.AITempFileName + ".loading";
    // ChangeMove values 0 0 1 1 2 2 3: move 3 starts at record 6.
    WriteChangeMoves(part, {0, 0, 1, 1, 2, 2, 3});
    ASSERT_EQ(std::rename(part.c_str(), Files.AITempFileName.c_str()), 0);
    ctx.AIMoveNumber = 3;
    Report(2, 3, 4, 2, 4, 0, sdOpponent);
    std::vector<TMoveFileRecord> records = ReadRecords(Files.AITempFileName);
    // Recording move 3 seeks to record 6 in the new file, drops the one record there and writes
    // two, for 6 + 2 = 8. A single open handle shows the old descriptor was given up.
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[6].ChangeMove, 3);
    EXPECT_EQ(records[6].X, 2);
    EXPECT_EQ(OpenHandles(Files.AITempFileName), 1);

    // A deleted file is made again, as it always was.
    std::filesystem::remove(Files.AITempFileName);
    Report(6, 6, 4, 6, 5, 0, sdAI);
    records = ReadRecords(Files.AITempFileName);
    // The removed file is created again and holds only move 4's two records, with no start block.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].ChangeMove, 4);
    EXPECT_EQ(OpenHandles(Files.AITempFileName), 1);

    CloseChangeLog();
    // CloseChangeLog releases the descriptor.
    EXPECT_EQ(OpenHandles(Files.AITempFileName), 0);
    // Closed, the next move opens it again.
    Report(2, 4, 4, 2, 5, 0, sdOpponent);
    // Reopening appends move 5's two records to move 4's two.
    EXPECT_EQ(ReadRecords(Files.AITempFileName).size(), 4u);
    CloseChangeLog();
}

TEST(ChangeLogSeek, FindsTheFirstRecordOfAMove) {
    const std::string name = GetUserDataFolder() + "seek.tmp";
    struct Case {
        const char* name;
        int32_t move;
        long long offset;
    };
    // ChangeMove per record: 0 0 1 1 2 4, then half a record of rubbish.
    WriteChangeMoves(name, {0, 0, 1, 1, 2, 4}, 100);
    // Records are 256 bytes. Move 1 starts at record 2 (512). The missing move 3 lands on the
    // first later move, record 5 (1280). Move 5, after the end, gives the end of the last whole
    // record, 6 × 256 = 1536, ignoring the 100 filler bytes.
    const Case cases[] = {{"start", 0, 0},       {"first move", 1, 512},     {"second move", 2, 1024},
                          {"missing move", 3, 1280}, {"last move", 4, 1280}, {"after the end", 5, 1536}};
    std::FILE* file = std::fopen(name.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SeekChangeLog(file, c.move), c.offset);
        // The stream is left at the returned offset.
        EXPECT_EQ(std::ftell(file), c.offset);
    }
    std::fclose(file);

    // A file longer than one read block.
    std::vector<int32_t> many(1000, 0);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int32_t>(i / 3);
    WriteChangeMoves(name, many);
    file = std::fopen(name.c_str(), "rb");
    // With ChangeMove = i / 3, move 300 first appears at record 900. Move 334 is past the last
    // move (333), so the result is the end, 1000 × 256.
    EXPECT_EQ(SeekChangeLog(file, 300), 900 * 256);
    EXPECT_EQ(SeekChangeLog(file, 334), 1000 * 256);
    std::fclose(file);
    // A null file returns -1.
    EXPECT_EQ(SeekChangeLog(nullptr, 1), -1);
}

TEST(ChangeLogFiles, DeleteExistingFile) {
    const std::string name = GetUserDataFolder() + "gone.tmp";
    std::ofstream(name) << "x";
    EXPECT_TRUE(DeleteExistingFile(name));
    EXPECT_FALSE(std::filesystem::exists(name));
    // Deleting a file that is already gone still reports success.
    EXPECT_TRUE(DeleteExistingFile(name));
}

TEST_F(ChangeLogTest, HeartbeatOnlyWhenEnabled) {
    // With option 1 no heartbeat file appears. Option 0 below writes one.
    GameOptions.HeartbeatOption = 1;
    WriteHeartbeat();
    EXPECT_FALSE(std::filesystem::exists(HeartbeatFileName()));

    GameOptions.HeartbeatOption = 0;
    WriteHeartbeat();
    std::ifstream file(HeartbeatFileName());
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_THAT(line, testing::HasSubstr("E"));
    // The line is a number in exponent notation, read as days.
    const double days = std::stod(line);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local seconds over 86400 plus 25569. For example, 86400 seconds with zero offset gives
    // 25570.
    const double expected = (static_cast<double>(now) + static_cast<double>(local.tm_gmtoff)) / 86400.0 + 25569.0;
    // A tolerance of 60 seconds, written in days.
    EXPECT_NEAR(days, expected, 60.0 / 86400.0);
    EXPECT_EQ(HeartbeatFileName(), GetUserDataFolder() + "TavikAI.hbt");
}

TEST_F(ChangeLogTest, FillInRealRanksFromTheStartBoard) {
    TSearchContext& ctx = MainSearchContext();
    Place(3, 2, sdOpponent, 0);
    StartChangeLog(ctx);
    ctx.AIMoveNumber = 1;
    Report(3, 2, 0, 3, 3, 0, sdOpponent);
    // The start board's rank is changed only after the moves are recorded, so FillInRealRanks must
    // take ranks from StartBoard rather than from the records.
    GameRecord.StartBoard.at(3, 2).Rank = 6;
    FillInRealRanks();
    const std::vector<TMoveFileRecord> records = ReadRecords(Files.AITempFileName);
    ASSERT_EQ(records.size(), 102u);
    // The start record for (3, 2), index 1 * 10 + 2, gets rank 6 on both sides. So do the move's
    // before-image of that square and its entered square.
    EXPECT_EQ(records[1 * 10 + 2].SquareAfter.Rank, 6);
    EXPECT_EQ(records[1 * 10 + 2].SquareBefore.Rank, 6);
    EXPECT_EQ(records[100].SquareBefore.Rank, 6);
    EXPECT_EQ(records[100].SquareAfter.Rank, 0);  // empty after the move
    EXPECT_EQ(records[101].SquareAfter.Rank, 6);
}

}  // namespace
