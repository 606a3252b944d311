// The exported functions through the real shared library: argument checks, position transfer, the
// move file on disk, the data folder and the exported names.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harnessgame.h"
#include "partfilecount.h"
#include "tavik/tavikai.h"

namespace {

// Each name here must resolve through dlsym and appear among the library's defined dynamic
// symbols, so a new export is only checked once its name is added to this list.
const char* const FamilyA[] = {
    "AISetAIUserName", "AIGetTempName", "AISetCurrentGameAuthor", "AISetMoveTimerState", "AISetBestMoveState",
    "AISetProgressBarState", "AISetAggression", "AISetOneTimeBombs", "AISetFiveDiagonalMoves", "AISetSixJumpMoves",
    "AISetSevenBarrierMoves", "AISetRangeAttacks", "AISetPowerSquares", "AISetSkillLevel", "AISetMoveTimeLimit",
    "AISetTwoSquaresRule", "AISetMoreSquaresRule", "AISetContinuousChaseRule", "AISetResumedChaseRule",
    "AISetPositionRepetitionRule", "AISetGameMode", "AISetCustomPieceCount", "AISetSideToBoardTop",
    "AISetOpponentSetupIsRandom", "AISetAISetupIsRandom", "AISetAISetupWasBombed", "AIDebugSettings",
    "AIDLLSetMoveTimerCallBack", "AIDLLSetBestMoveCallBack", "AIDLLSetProgressBarCallBack",
    "AIWriteDebugToBoardCallBack", "AIInitializeNewGame", "AICreateAISetup", "AIGetAISetupName",
    "AIGetAISetupPiece", "AISetOpponentSetupPiece", "AISetOpponentSetupPieceRank", "AIStartGame",
    "AIMakeOpponentMove", "AIGetAIMove", "AIReturnAIMove", "AISetGamePosition", "AIGetGamePosition", "AIEndGame",
    "AISaveInProgressGame", "AITerminate"};

// A null pointer gives an empty string; each UTF-16 unit is cast to a char, so the result matches
// the text only for characters below 256, which holds for the ASCII file names these tests read.
std::string Narrow(const char16_t* text) {
    std::string result;
    for (; text && *text; ++text) result += static_cast<char>(*text);
    return result;
}

// Piece ids number the squares row by row: (5,4) gives 5 + 3 * 10 = 35 and (5,7) gives 65, the ids
// the move reports below pass for those pieces.
uint8_t SquareIndex(int x, int y, int size = 10) { return static_cast<uint8_t>(x + (y - 1) * size); }

// TPosition: the four buffers a host exchanges with the library.
struct TPosition {
    TBoard Board{};
    // Both vectors are sized MaxMoves so the library can fill every history and snapshot slot;
    // unused slots take part in the comparisons too.
    std::vector<TMoveRecord> History = std::vector<TMoveRecord>(MaxMoves);
    std::vector<TPositionSnapshot> Snapshots = std::vector<TPositionSnapshot>(MaxMoves);
    TPieceCounts Counts{};

    // Copies the library's whole current state into the four buffers, replacing whatever they
    // held.
    void Read() { AIGetGamePosition(&Board, History.data(), Snapshots.data(), &Counts); }
    // A lottoRank of 255 is the value the invalid-position cases use for a normal hand-over, while
    // 20 must be refused.
    void Write(int32_t moveNumber, uint8_t lottoRank = 255) const {
        AISetGamePosition(&Board, History.data(), Snapshots.data(), &Counts, moveNumber, lottoRank);
    }
    // Compares raw bytes of all four buffers, so a change in any field of any square, unused
    // history slot or snapshot makes two positions differ.
    bool operator==(const TPosition& other) const {
        return std::memcmp(&Board, &other.Board, sizeof Board) == 0 &&
               std::memcmp(History.data(), other.History.data(), History.size() * sizeof(TMoveRecord)) == 0 &&
               std::memcmp(Snapshots.data(), other.Snapshots.data(), Snapshots.size() * sizeof(TPositionSnapshot)) == 0 &&
               std::memcmp(&Counts, &other.Counts, sizeof Counts) == 0;
    }
};

// Each call takes a fresh copy that later library calls leave alone, which is how tests keep a
// "before" to compare with after a call that must change nothing.
std::unique_ptr<TPosition> CurrentPosition() {
    auto position = std::make_unique<TPosition>();
    position->Read();
    return position;
}

// Reads whole records until a read falls short, so a trailing partial record is dropped and a
// missing file gives an empty vector.
std::vector<TMoveFileRecord> ReadRecords(const std::string& name) {
    std::vector<TMoveFileRecord> records;
    std::ifstream file(name, std::ios::binary);
    TMoveFileRecord record;
    while (file.read(reinterpret_cast<char*>(&record), sizeof record)) records.push_back(record);
    return records;
}

class ExportsTest : public ::testing::Test {
protected:
    // Every test starts in mode 'P' under the user name TavikAI, which fixes the move file name
    // checked in DataFolderAndUserName.
    void SetUp() override {
        AISetAIUserName(u"TavikAI");
        AISetGameMode('P');
        AIInitializeNewGame();
    }
    // Tests share the process when run together: no move file outlives its test.
    void TearDown() override { AITerminate(); }

    // PlaceAI puts computer pieces on the board through a position hand-over, as a loaded game would.
    static void PlaceAI(std::initializer_list<std::array<int, 3>> pieces, int32_t moveNumber = 1) {
        // The hand-over starts from the library's current position, so pieces placed earlier
        // through the setup exports stay.
        auto position = CurrentPosition();
        for (const auto& [x, y, rank] : pieces) {
            TBoardSquare& square = position->Board.at(x, y);
            square.Occupant = sdAI;
            square.Rank = static_cast<uint8_t>(rank);
            // The opponent's view of the new piece starts as unknown and unmoved, as a piece from
            // a setup would.
            square.BelievedRank = rkUnknownUnmoved;
            // The id follows the square, e.g. (5,7) gives 65, so reports for this piece must name
            // that id.
            square.PieceId = SquareIndex(x, y);
        }
        // The position is written back with the given move number, 1 unless the caller says
        // otherwise.
        position->Write(moveNumber);
    }

    // The square is first claimed for the opponent's setup, then given its rank; the square then
    // gets its id from its square, e.g. (1,1) gets 1, as SetupSquaresOutsideTheBoardAreIgnored
    // checks.
    static void PlaceOpponent(int x, int y, int rank) {
        AISetOpponentSetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
        AISetOpponentSetupPieceRank(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(rank));
    }

    // The path of the temporary move file, narrowed for the filesystem calls.
    static std::string TempName() { return Narrow(AIGetTempName()); }
};

// Checks the exports two ways: by loading the library and resolving names, and by listing its
// dynamic symbol table with nm.
TEST(ExportsSymbols, OnlyFamilyAIsExported) {
    void* library = dlopen(TAVIK_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : FamilyA) EXPECT_NE(dlsym(library, name), nullptr) << name;
    // These internal names must not resolve, so they are not reachable from a host.
    for (const char* internal : {"InitGameMode", "ResetAIGame", "ShowMessage", "AIBoard", "GetAIMove"})
        EXPECT_EQ(dlsym(library, internal), nullptr) << internal;
    dlclose(library);

    // nm prints each symbol as "value type name"; its errors go to /dev/null so a missing tool
    // shows as empty output.
    const std::string command = std::string("nm -D --defined-only ") + TAVIK_LIBRARY_FILE + " 2>/dev/null";
    std::FILE* nm = popen(command.c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> defined;
    char line[1024];
    while (std::fgets(line, sizeof line, nm)) {
        char type = 0;
        char name[900] = {};
        // %*s skips the value column, %c takes the symbol type and the name is capped at 899
        // characters to fit its buffer; lines with fewer fields are skipped.
        if (std::sscanf(line, "%*s %c %899s", &type, name) == 2) defined.insert(name);
    }
    pclose(nm);
    // popen still succeeds when nm is missing, so an empty list means the tool did not run and the
    // test is skipped instead of failing.
    if (defined.empty()) GTEST_SKIP() << "nm is not available";
    for (const char* name : FamilyA) EXPECT_TRUE(defined.count(name)) << name;
    // Every defined symbol is checked, not only the expected names, so any stray export with a
    // mangled C++ name fails.
    for (const std::string& name : defined) {
        // C++ names would be the library's internals leaking out.
        EXPECT_NE(name.rfind("_Z", 0), 0u) << name;
    }
}

// Mode 'Q' plays on an 11 x 11 board: 12 lakes plus 109 empty squares make all 121 squares, and
// nothing stands on the board after a new game.
TEST_F(ExportsTest, GameModesAndTheirPieceSets) {
    AISetGameMode('Q');
    AIInitializeNewGame();
    auto position = CurrentPosition();
    int lakes = 0, empty = 0;
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x) {
            lakes += position->Board.at(x, y).Occupant == sdNone;
            empty += position->Board.at(x, y).Occupant == sdEmpty;
        }
    EXPECT_EQ(lakes, 12);
    EXPECT_EQ(empty, 109);
    int pieces = 0;
    // Sums one side's counts over all twelve rank codes; the enhanced mode must give that side 44
    // pieces.
    for (int rank = 1; rank <= 12; ++rank) pieces += position->Counts.of(rank, 2);
    EXPECT_EQ(pieces, 44);

    // An unknown letter leaves the mode as it was.
    AISetGameMode('X');
    AIInitializeNewGame();
    // Square (11,11) exists only on the 11 x 11 board, so its still being empty shows 'Q' stayed
    // in force after the unknown letter and the lowercase one.
    EXPECT_EQ(CurrentPosition()->Board.at(11, 11).Occupant, sdEmpty);
    AISetGameMode('p');
    AIInitializeNewGame();
    EXPECT_EQ(CurrentPosition()->Board.at(11, 11).Occupant, sdEmpty);
}

// The custom counts name ranks 1 to 10 and then the Bombs; the game must take them only when they
// fit the blitz setup rows.
TEST_F(ExportsTest, BlitzCountsMustFitTheSetupRows) {
    AISetGameMode('R');
    AISetCustomPieceCount(1, 1, 1, 1, 2, 2, 2, 2, 4, 1, 2);
    AIInitializeNewGame();
    // Twelve pairs, each the same for both sides; the pair before the Bombs' 2,2 is 1,1 though the
    // call passes no count for it, so the army is 19 + 1 = 20 pieces.
    const uint8_t expected[24] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 1, 1, 1, 1, 2, 2};
    EXPECT_EQ(std::memcmp(CurrentPosition()->Counts.Counts, expected, 24), 0);

    struct Case {
        const char* name;
        uint8_t counts[11];
        bool taken;
    };
    // The counts in "41 pieces" sum to 40 and "exactly 40 pieces" to 39, each plus the one extra
    // piece; 255 + 10 would wrap to 9 in a byte sum and must still be refused; four movable pieces
    // are too few while five with no Bombs are enough.
    const Case cases[] = {
        {"41 pieces", {1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 7}, false},
        {"a byte that would wrap the sum", {255, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
        {"four mobile pieces", {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 6}, false},
        {"exactly 40 pieces", {1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 6}, true},
        {"five mobile pieces, no bombs", {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, true},
    };
    // Each case is judged on the new game that follows the call, compared with the counts the
    // previous accepted set gave.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = CurrentPosition();
        const uint8_t* n = c.counts;
        AISetCustomPieceCount(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10]);
        AIInitializeNewGame();
        const auto after = CurrentPosition();
        if (c.taken) {
            // Accepted counts show up rank by rank on one side and as Bombs on the other.
            for (int rank = 1; rank <= 10; ++rank) EXPECT_EQ(after->Counts.of(rank, 1), n[rank - 1]);
            EXPECT_EQ(after->Counts.of(rkBomb, 2), n[10]);
        } else {
            // A refused set leaves every count byte as it was before the call.
            EXPECT_EQ(std::memcmp(&after->Counts, &before->Counts, sizeof(TPieceCounts)), 0);
        }
    }
}

// Each case sets an option to 1 or 0, then calls the setter with a value that is neither; the
// believed rank the library gives the moved Five afterwards shows which setting stayed in force.
TEST_F(ExportsTest, MoveOptionSettersIgnoreOtherValues) {
    struct Case {
        const char* name;
        std::function<void()> set;
        int x1, y1, x2, y2;
        uint8_t believedAfter;
    };
    const Case cases[] = {
        {"diagonals on, then 2", [] { AISetFiveDiagonalMoves(1); AISetFiveDiagonalMoves(2); }, 2, 2, 3, 3, 5},
        {"diagonals off, then 255", [] { AISetFiveDiagonalMoves(0); AISetFiveDiagonalMoves(255); }, 2, 2, 3, 3,
         rkUnknownMoved},
        {"diagonals on, then off", [] { AISetFiveDiagonalMoves(1); AISetFiveDiagonalMoves(0); }, 2, 2, 3, 3,
         rkUnknownMoved},
        {"barrier moves on, then 'Y'", [] { AISetSevenBarrierMoves(1); AISetSevenBarrierMoves('Y'); }, 3, 4, 3, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIInitializeNewGame();
        c.set();
        // The mover is always a Five, placed on the case's start square before its move is
        // reported.
        PlaceOpponent(c.x1, c.y1, 5);
        AIMakeOpponentMove(static_cast<uint8_t>(c.x1), static_cast<uint8_t>(c.y1), 5, SquareIndex(c.x1, c.y1),
                           static_cast<uint8_t>(c.x2), static_cast<uint8_t>(c.y2), 0, 0);
        // With the first setting kept, the move reveals the mover as the case expects, else it
        // stays an unknown moved piece.
        EXPECT_EQ(CurrentPosition()->Board.at(c.x2, c.y2).BelievedRank, c.believedAfter);
    }

    // Aggression decides equal ranks; other values keep it.
    for (uint8_t second : {uint8_t{2}, uint8_t{0}}) {
        SCOPED_TRACE(second);
        AIInitializeNewGame();
        AISetAggression(1);
        AISetAggression(second);
        PlaceOpponent(5, 4, 6);
        PlaceAI({{5, 5, 6}});
        // The opponent's Six, id 35, attacks the computer's Six at (5,5), id 55.
        AIMakeOpponentMove(5, 4, 6, SquareIndex(5, 4), 5, 5, 6, SquareIndex(5, 5));
        auto position = CurrentPosition();
        EXPECT_EQ(position->Board.at(5, 5).Occupant, second == 0 ? sdEmpty : sdOpponent);
        EXPECT_EQ(position->History[0].Outcome, second == 0 ? mrBothRemoved : mrAttackerWon);
    }
}

TEST_F(ExportsTest, SetupSquaresOutsideTheBoardAreIgnored) {
    PlaceOpponent(1, 1, 3);
    PlaceAI({{10, 10, 11}});
    // The computer's setup query reports the Flag placed at (10,10) through the hand-over.
    EXPECT_EQ(AIGetAISetupPiece(10, 10), rkFlag);
    const auto before = CurrentPosition();
    // Rows and columns 0 and 11 lie off the 10 x 10 board, 255 is far off it, and (3,5) lies
    // inside the grid yet must be refused as well.
    const uint8_t outside[][2] = {{0, 1}, {1, 0}, {11, 1}, {1, 11}, {255, 255}, {3, 5}};
    for (const auto& square : outside) {
        SCOPED_TRACE(std::to_string(square[0]) + "," + std::to_string(square[1]));
        EXPECT_EQ(AIGetAISetupPiece(square[0], square[1]), 0);
        AISetOpponentSetupPiece(square[0], square[1]);
        AISetOpponentSetupPieceRank(square[0], square[1], 4);
    }
    // Rank 13 lies past the rank codes, so even an opponent square that is really placed keeps its
    // rank.
    AISetOpponentSetupPieceRank(1, 1, 13);
    // None of the calls in the loop nor the bad rank touched any byte of the position.
    EXPECT_TRUE(*CurrentPosition() == *before);
    // Read from the saved copy, so these checks show what PlaceOpponent had set before the refused
    // calls.
    const TBoardSquare& placed = before->Board.at(1, 1);
    EXPECT_EQ(placed.Occupant, sdOpponent);
    EXPECT_EQ(placed.BelievedRank, rkUnknownUnmoved);
    EXPECT_EQ(placed.PieceId, 1);
    EXPECT_EQ(placed.Rank, 3);
}

TEST_F(ExportsTest, MoveReportsOutsideTheBoardOrCodesAreIgnoredWhole) {
    PlaceOpponent(5, 4, 6);
    PlaceAI({{5, 7, 3}});
    // Starting the game creates the move file, whose size the cases compare; without it file_size
    // would throw.
    AIStartGame(1);
    struct Case {
        const char* name;
        uint8_t report[8];  // fromX, fromY, moverRank, moverId, toX, toY, targetRank, targetId
    };
    const Case cases[] = {
        {"from off the board", {0, 4, 6, 35, 5, 5, 0, 0}},
        {"to off the board", {5, 4, 6, 35, 11, 4, 0, 0}},
        {"into a lake", {4, 4, 6, 35, 4, 5, 0, 0}},
        {"same square", {5, 4, 6, 35, 5, 4, 0, 0}},
        {"mover rank outside the codes", {5, 4, 13, 35, 5, 5, 0, 0}},
        {"target rank outside the codes", {5, 6, 6, 35, 5, 7, 200, 65}},
        {"piece id outside the board", {5, 4, 6, 101, 5, 5, 0, 0}},
    };
    // The position and file size are taken once and every case must leave both as they were.
    const auto before = CurrentPosition();
    const auto fileSize = std::filesystem::file_size(TempName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t* r = c.report;
        // Each bad report goes to both exports, and each call must write a message to stderr.
        testing::internal::CaptureStderr();
        AIMakeOpponentMove(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
        AIReturnAIMove(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
        EXPECT_TRUE(*CurrentPosition() == *before);
        EXPECT_EQ(std::filesystem::file_size(TempName()), fileSize);
    }
    // A good report still goes to move 1.
    AIMakeOpponentMove(5, 4, 6, 35, 5, 5, 0, 0);
    // The first good report becomes History[0], which shows no refused report used up a move
    // number.
    EXPECT_EQ(CurrentPosition()->History[0].ToY, 5);
}

// TReportCase is a move report handed to the library, by the opponent's export or the computer's.
struct TReportCase {
    std::string name;
    // The flag picks the export, and with it the export name that must open the refusal message.
    bool opponent;      // reported by AIMakeOpponentMove, else by AIReturnAIMove
    uint8_t report[8];  // fromX, fromY, moverRank, moverId, toX, toY, targetRank, targetId
};

// ExpectReportsRefused hands in each report and expects it refused whole: the export that took it says
// why (its name, then refusal), and neither the position nor the move file changes.
template <typename Cases>
void ExpectReportsRefused(const Cases& cases, const std::string& refusal) {
    // Uses the same "before" for every case, so each refusal must leave the state exactly as the
    // first case found it.
    const auto before = CurrentPosition();
    const std::string moveFile = Narrow(AIGetTempName());
    const auto fileSize = std::filesystem::file_size(moveFile);
    for (const TReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t* r = c.report;
        testing::internal::CaptureStderr();
        if (c.opponent) {
            AIMakeOpponentMove(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
        } else {
            AIReturnAIMove(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
        }
        const std::string shown = testing::internal::GetCapturedStderr();
        // The expected text is the export's name followed by the refusal, so a message from the
        // wrong export does not match.
        const std::string expected = std::string(c.opponent ? "AIMakeOpponentMove" : "AIReturnAIMove") + refusal;
        EXPECT_THAT(shown, testing::HasSubstr(expected));
        EXPECT_TRUE(*CurrentPosition() == *before);
        EXPECT_EQ(std::filesystem::file_size(moveFile), fileSize);
    }
}

// The opponent's Six (id 35), Five (id 36) and Four (id 67) face the computer's Three (id 65) and
// a Bomb (id 75), so each case's squares hold a known piece.
TEST_F(ExportsTest, MoveReportsThatDoNotFitThePiecesAreRefusedWhole) {
    PlaceOpponent(5, 4, 6);
    PlaceOpponent(6, 4, 5);
    PlaceOpponent(6, 7, 4);
    PlaceAI({{5, 7, 3}, {5, 8, 12}});
    AIStartGame(1);
    const TReportCase cases[] = {
        {"a plain move from an empty square onto a computer piece", true, {5, 5, 6, 45, 5, 7, 0, 0}},
        {"the opponent moves a computer piece", true, {5, 7, 3, 65, 5, 6, 0, 0}},
        {"a plain move onto the mover's own side", true, {5, 4, 6, 35, 6, 4, 0, 0}},
        {"an attack on the mover's own side", true, {5, 4, 6, 35, 6, 4, 5, 36}},
        {"an attack on an empty square", true, {5, 4, 6, 35, 5, 5, 3, 0}},
        {"the computer moves an opponent piece", false, {5, 4, 6, 35, 5, 5, 0, 0}},
        {"a plain computer move onto an opponent piece", false, {5, 7, 3, 65, 6, 7, 0, 0}},
        {"a computer attack on its own Bomb", false, {5, 7, 3, 65, 5, 8, 12, 75}},
    };
    // The message names the export that refused.
    ExpectReportsRefused(cases, ": a move that does not fit the pieces on the board");
    // The same squares reported by the right side are taken.
    AIMakeOpponentMove(6, 4, 5, 36, 6, 5, 0, 0);
    // The computer's Three, id 65, attacks the opponent's Four at (6,7), id 67, and wins.
    AIReturnAIMove(5, 7, 3, 65, 6, 7, 4, 67);
    const auto after = CurrentPosition();
    EXPECT_EQ(after->History[0].MoverSide, sdOpponent);
    EXPECT_EQ(after->History[1].Outcome, mrAttackerWon);
    EXPECT_EQ(after->Board.at(6, 7).Occupant, sdAI);
    // The Four taken by the Three leaves the opponent's Fours at 2.
    EXPECT_EQ(after->Counts.of(4, sdOpponent), 2);
}

// The computer's own ranks are the library's: a report that names another rank for one of its pieces
// would leave a Bomb where its Sergeant stands, or take its Bomb off as a Flag.
TEST_F(ExportsTest, MoveReportsThatNameAWrongRankForAComputerPieceAreRefused) {
    PlaceOpponent(5, 4, 6);
    PlaceOpponent(6, 4, 8);
    PlaceOpponent(1, 4, 3);
    PlaceAI({{5, 5, 7}, {6, 5, 12}, {1, 5, 11}});
    AIStartGame(1);
    // Every rank but its own, for the Sergeant, the Bomb and the Flag attacked and for the Sergeant's
    // plain move and attack (among them the Sergeant taken for a Bomb, the Bomb for a Flag or a Sergeant,
    // the Flag for a Bomb).
    std::vector<TReportCase> cases;
    // Runs over every rank code from Marshal to Bomb, skipping for each piece its true rank, which
    // the library would take.
    for (int rank = rkMarshal; rank <= rkBomb; ++rank) {
        const uint8_t r = static_cast<uint8_t>(rank);
        const std::string as = " reported as rank " + std::to_string(rank);
        // The Sergeant at (5,5) is rank 7 with id 45; the opponent's Six at (5,4) is id 35.
        if (rank != rkSergeant) {
            cases.push_back({"an attack on the Sergeant" + as, true, {5, 4, 6, 35, 5, 5, r, 45}});
            cases.push_back({"the Sergeant's plain move" + as, false, {5, 5, r, 45, 5, 6, 0, 0}});
            cases.push_back({"the Sergeant's attack" + as, false, {5, 5, r, 45, 5, 4, 6, 35}});
        }
        // The Bomb at (6,5), id 46, is attacked by the opponent's Eight at (6,4), id 36; the Flag
        // at (1,5), id 41, by the Three at (1,4), id 31.
        if (rank != rkBomb) cases.push_back({"an attack on the Bomb" + as, true, {6, 4, 8, 36, 6, 5, r, 46}});
        if (rank != rkFlag) cases.push_back({"an attack on the Flag" + as, true, {1, 4, 3, 31, 1, 5, r, 41}});
    }
    const auto before = CurrentPosition();
    // The refusal message differs from the one for a report that does not fit the pieces.
    ExpectReportsRefused(cases, ": a move that names a wrong rank for a computer piece was ignored");
    // With the ranks the library placed, the same reports are taken: the Eight defuses the Bomb, and
    // the Sergeant falls to the Six.
    AIMakeOpponentMove(6, 4, 8, 36, 6, 5, 12, 46);
    AIReturnAIMove(5, 5, 7, 45, 5, 4, 6, 35);
    const auto after = CurrentPosition();
    EXPECT_EQ(after->Board.at(6, 5).Occupant, sdOpponent);
    // The computer's Bomb count drops by one from the count before the reports.
    EXPECT_EQ(after->Counts.of(rkBomb, sdAI), before->Counts.of(rkBomb, sdAI) - 1);
    EXPECT_EQ(after->Board.at(5, 5).Occupant, sdEmpty);
    // The computer's Sergeant attacked and lost, so the second move's outcome is a defender's win
    // and (5,5) is empty.
    EXPECT_EQ(after->History[1].Outcome, mrDefenderWon);
}

TEST_F(ExportsTest, MoveFileOfAShortGame) {
    PlaceOpponent(5, 4, 9);
    PlaceOpponent(2, 4, 4);
    PlaceAI({{5, 7, 3}, {2, 7, 8}});
    AIStartGame(0);
    // A game started with 0 writes no move file.
    EXPECT_FALSE(std::filesystem::exists(TempName()));
    AIStartGame(1);
    // The file opens with 100 records of 256 bytes, one per square of the 10 x 10 start position.
    ASSERT_EQ(std::filesystem::file_size(TempName()), 100u * 256u);

    AIMakeOpponentMove(5, 4, 9, 35, 5, 6, 0, 0);   // 1: a Scout's run, revealed
    AIReturnAIMove(5, 7, 3, 65, 5, 6, 9, 35);      // 2: the Three takes it
    const auto afterMoveTwo = CurrentPosition();
    AIMakeOpponentMove(2, 4, 4, 32, 2, 5, 0, 0);   // 3
    AIReturnAIMove(2, 7, 8, 62, 2, 6, 0, 0);       // 4
    AIMakeOpponentMove(2, 5, 4, 32, 2, 6, 8, 62);  // 5: the Four takes the Eight and shows its start

    const std::vector<TMoveFileRecord> records = ReadRecords(TempName());
    // 100 start records plus two changed squares for each of moves 1 to 4 and three for move 5
    // make 111.
    ASSERT_EQ(records.size(), 111u);
    struct Expected {
        int32_t move;
        uint8_t x, y;
    };
    // Move 5 lists (2,4) as well, the square the Four started from, ahead of its from and to
    // squares.
    const Expected changes[] = {{1, 5, 4}, {1, 5, 6}, {2, 5, 6}, {2, 5, 7}, {3, 2, 4}, {3, 2, 5},
                                {4, 2, 6}, {4, 2, 7}, {5, 2, 4}, {5, 2, 5}, {5, 2, 6}};
    for (size_t i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const TMoveFileRecord& r = records[100 + i];
        EXPECT_EQ(r.ChangeMove, changes[i].move);
        EXPECT_EQ(r.X, changes[i].x);
        EXPECT_EQ(r.Y, changes[i].y);
    }
    // Record 101 is (5,6) after move 1: the Scout's run makes it known as a Nine.
    EXPECT_EQ(records[101].SquareAfter.BelievedRank, 9);
    EXPECT_EQ(records[101].SquareAfter.Status, ksKnown);
    // Record 108 is the Four's start square in move 5, now carrying its origin rank 4.
    EXPECT_EQ(records[108].SquareAfter.OriginRank, 4);
    EXPECT_EQ(records[110].SquareAfter.Occupant, sdOpponent);
    // Record 110 is (2,6) in move 5: the opponent's Four now stands where the computer's Eight
    // stood.
    EXPECT_EQ(records[110].SquareBefore.Rank, 8);

    auto position = CurrentPosition();
    const uint8_t outcomes[] = {mrNoAttack, mrAttackerWon, mrNoAttack, mrNoAttack, mrAttackerWon};
    for (int n = 0; n < 5; ++n) EXPECT_EQ(position->History[n].Outcome, outcomes[n]) << n + 1;
    EXPECT_EQ(position->History[1].MoverSide, sdAI);
    // Each count is expected to reflect the capture of move 2 and the capture of move 5.
    EXPECT_EQ(position->Counts.of(9, 2), 7);
    EXPECT_EQ(position->Counts.of(8, 1), 4);
    // Snapshot rows are 11 squares wide even on the 10 x 10 board: (2,6) is index (6 - 1) * 11 +
    // (2 - 1) = 56 and holds id 32, the Four from (2,4).
    EXPECT_EQ(position->Snapshots[4].Ids[(6 - 1) * 11 + (2 - 1)], 32);

    // Going back to move 3 and playing on drops the later records.
    afterMoveTwo->Write(3);
    AIMakeOpponentMove(2, 4, 4, 32, 3, 4, 0, 0);
    for (const TMoveFileRecord& r : ReadRecords(TempName())) EXPECT_LE(r.ChangeMove, 3);
    // 100 start records, 4 for moves 1 and 2, and 2 for the new move 3 make 106.
    EXPECT_EQ(ReadRecords(TempName()).size(), 106u);

    AITerminate();
    // The move file is deleted once the library is terminated.
    EXPECT_FALSE(std::filesystem::exists(TempName()));
}

TEST_F(ExportsTest, MoveFileCutOffByAFullDiskIsNeverSavedAsAGame) {
    PlaceOpponent(1, 4, 4);
    PlaceOpponent(2, 4, 5);
    PlaceAI({{1, 7, 3}, {2, 7, 6}});
    AIStartGame(1);
    AIMakeOpponentMove(1, 4, 4, 31, 1, 5, 0, 0);  // 1
    AIReturnAIMove(1, 7, 3, 61, 1, 6, 0, 0);      // 2
    AIMakeOpponentMove(2, 4, 5, 32, 2, 5, 0, 0);  // 3
    AIReturnAIMove(2, 7, 6, 62, 2, 6, 0, 0);      // 4
    const auto afterFour = CurrentPosition();
    // The game file holds 7 records, then one per move named by the last argument, then the move
    // file: 7 + 4 + 108 here.
    AISaveInProgressGame(u"kept.gam", u"Kim", u"", u"", u"", 5, 4);
    const std::vector<TMoveFileRecord> kept = ReadRecords("kept.gam");
    ASSERT_EQ(kept.size(), 7u + 4u + 108u);

    // Move 5 meets a disk that fills up in the middle of its second record.
    const auto whole = std::filesystem::file_size(TempName());
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The file may grow by one 256-byte record and 100 bytes more, so move 5's second record is
    // cut off mid-way.
    const rlimit full{static_cast<rlim_t>(whole + 256 + 100), limit.rlim_max};
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    testing::internal::CaptureStderr();
    AIMakeOpponentMove(2, 5, 5, 32, 2, 4, 0, 0);  // 5
    // The limit and handler are put back before any check, so a failing expectation cannot leave
    // them in place.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("could not be written"));
    // No part of the move stays behind: the file ends with move 4, whole.
    EXPECT_EQ(std::filesystem::file_size(TempName()), whole);

    // Play goes on, but no save can claim moves the file cannot rebuild: each is refused with a
    // message and the earlier file stays as it was.
    AIReturnAIMove(2, 6, 6, 62, 2, 5, 0, 0);      // 6
    AIMakeOpponentMove(1, 5, 4, 31, 1, 4, 0, 0);  // 7
    // A save claiming every move and one at position 1 are both refused while the file lacks move
    // 5.
    for (int32_t position : {8, 1}) {
        SCOPED_TRACE(position);
        testing::internal::CaptureStderr();
        AISaveInProgressGame(u"kept.gam", u"Kim", u"", u"", u"", position, 7);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("lacks the changes of move 5"));
        const std::vector<TMoveFileRecord> now = ReadRecords("kept.gam");
        // The earlier game file must stay byte for byte the same, and no partial file may be left
        // beside it.
        EXPECT_TRUE(now.size() == kept.size() && std::memcmp(now.data(), kept.data(), now.size() * 256) == 0);
        EXPECT_EQ(PartFilesBeside("kept.gam"), 0);
    }

    // Going back before the lost move and playing on mends the file, and saving works again.
    afterFour->Write(5);
    AIMakeOpponentMove(2, 5, 5, 32, 2, 4, 0, 0);
    AISaveInProgressGame(u"kept.gam", u"Kim", u"", u"", u"", 6, 5);
    // 7 records, 5 for the moves and 100 + 10 for the move file: four two-square moves and a
    // two-square move 5.
    EXPECT_EQ(ReadRecords("kept.gam").size(), 7u + 5u + 110u);
}

TEST_F(ExportsTest, MoveFileThatDoesNotRebuildALegalBoardIsNeverSavedAsAGame) {
    PlaceOpponent(1, 4, 4);
    PlaceOpponent(2, 4, 5);
    PlaceAI({{1, 7, 3}});
    AIStartGame(1);
    AIMakeOpponentMove(1, 4, 4, 31, 1, 5, 0, 0);  // 1
    AIReturnAIMove(1, 7, 3, 61, 1, 6, 0, 0);      // 2
    AISaveInProgressGame(u"kept.gam", u"Kim", u"", u"", u"", 3, 2);
    const std::vector<TMoveFileRecord> kept = ReadRecords("kept.gam");
    const std::vector<TMoveFileRecord> sound = ReadRecords(TempName());
    // The saved file holds the 7 records, the 2 move records and a copy of the whole sound move
    // file.
    ASSERT_EQ(kept.size(), 7u + 2u + sound.size());

    // Finds the record a move wrote for a square; when none exists it records a failure and
    // returns the first record so the case can still run.
    auto at = [](std::vector<TMoveFileRecord>& records, int32_t move, int x, int y) -> TMoveFileRecord& {
        for (TMoveFileRecord& r : records)
            if (r.ChangeMove == move && r.X == x && r.Y == y) return r;
        ADD_FAILURE() << "no record of (" << x << ", " << y << ") in move " << move;
        return records.front();
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<TMoveFileRecord>&)> damage;
        const char* why;
    };
    // Damage to the start records is reported as a bad start position, damage to move 2 as a bad
    // move 2.
    const char* const start = "holds a start position that is not a legal one";
    const char* const move2 = "the changes of move 2 in the temporary move file do not rebuild a legal position";
    const Case cases[] = {
        {"a start square whose after-occupant is 99", [&](auto& r) { at(r, 0, 1, 1).SquareAfter.Occupant = 99; }, start},
        {"a start square other before than after", [&](auto& r) { at(r, 0, 1, 4).SquareBefore.PieceId = 32; }, start},
        {"a start piece numbered after another square",
         [&](auto& r) { at(r, 0, 2, 4).SquareBefore.PieceId = at(r, 0, 2, 4).SquareAfter.PieceId = 33; }, start},
        {"a record that does not find its square as the move before left it",
         [&](auto& r) { at(r, 2, 1, 7).SquareBefore.MoveCount = 5; }, move2},
        {"a piece number twice", [&](auto& r) { at(r, 2, 1, 6).SquareAfter.PieceId = 31; }, move2},
        {"a mover that stays where it was", [&](auto& r) { at(r, 2, 1, 7).SquareAfter = at(r, 2, 1, 7).SquareBefore; },
         move2},
        {"a piece taken off without an attack",
         [&](auto& r) {
             // Adds a fake move-2 record for (2,4), turning the opponent's Five there into an
             // empty square with no attack in the move.
             TMoveFileRecord gone = at(r, 2, 1, 6);
             gone.X = 2;
             gone.Y = 4;
             gone.SquareBefore = at(r, 0, 2, 4).SquareAfter;
             gone.SquareAfter = at(r, 2, 1, 7).SquareAfter;
             r.push_back(gone);
         },
         move2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TMoveFileRecord> records = sound;
        c.damage(records);
        // Each case overwrites the real move file with the damaged records before the save is
        // tried.
        std::ofstream(TempName(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(records.data()),
                   static_cast<std::streamsize>(records.size() * sizeof(TMoveFileRecord)));
        testing::internal::CaptureStderr();
        AISaveInProgressGame(u"kept.gam", u"Kim", u"", u"", u"", 3, 2);
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_THAT(shown, testing::HasSubstr("could not be saved to kept.gam"));
        EXPECT_THAT(shown, testing::HasSubstr(c.why));
        const std::vector<TMoveFileRecord> now = ReadRecords("kept.gam");
        // Every refused save leaves the earlier game file byte for byte as it was, with no partial
        // file.
        EXPECT_TRUE(now.size() == kept.size() && std::memcmp(now.data(), kept.data(), now.size() * 256) == 0);
        EXPECT_EQ(PartFilesBeside("kept.gam"), 0);
    }

    // The sound file saves again.
    std::ofstream(TempName(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(sound.data()),
               static_cast<std::streamsize>(sound.size() * sizeof(TMoveFileRecord)));
    testing::internal::CaptureStderr();
    AISaveInProgressGame(u"kept.gam", u"Ann", u"", u"", u"", 3, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A different author gives the same record count, so the file size does not depend on the
    // author's text.
    EXPECT_EQ(ReadRecords("kept.gam").size(), kept.size());
}

// The host hands texts the game file's one byte per character cannot hold: the export refuses the save
// by name, writes nothing, and says which characters.
TEST_F(ExportsTest, SaveWithTextsAGameFileCannotKeepWritesNothing) {
    PlaceOpponent(1, 4, 4);
    PlaceAI({{1, 7, 3}});
    AIStartGame(1);
    AIMakeOpponentMove(1, 4, 4, 31, 1, 5, 0, 0);
    testing::internal::CaptureStderr();
    // Letters and spaces pass; each character outside one byte is named with its code point, first
    // for the author, then for the comment, and the file name closes the message.
    AISaveInProgressGame(u"unkept.gam", u"\u0141ukasz \u20ac", u"A\u4e0aB\u010dC\u2013D end", u"", u"", 2, 1);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_THAT(shown, testing::HasSubstr("AISaveInProgressGame: the author holds characters a game file cannot keep: "
                                          "\"\u0141\" (U+0141), \"\u20ac\" (U+20AC); the comment holds characters a game "
                                          "file cannot keep: \"\u4e0a\" (U+4E0A), \"\u010d\" (U+010D), \"\u2013\" "
                                          "(U+2013); the game was not saved to unkept.gam"));
    // Nothing is written, neither the game file nor a partial one beside it.
    EXPECT_FALSE(std::filesystem::exists("unkept.gam"));
    EXPECT_EQ(PartFilesBeside("unkept.gam"), 0);
}

TEST_F(ExportsTest, GamePositionRoundTrip) {
    PlaceOpponent(5, 4, 9);
    PlaceAI({{5, 7, 3}});
    AIStartGame(1);
    AIMakeOpponentMove(5, 4, 9, 35, 5, 6, 0, 0);
    AIReturnAIMove(5, 7, 3, 65, 5, 6, 9, 35);

    auto saved = CurrentPosition();
    // Move number 3 and lotto rank 7 go in with the buffers.
    saved->Write(3, 7);
    auto restored = std::make_unique<TPosition>(*saved);
    // Reading over a copy of the written buffers must give back the same bytes.
    restored->Read();
    EXPECT_TRUE(*restored == *saved);
    // The same buffers in and out.
    restored->Write(3, 7);
    restored->Read();
    EXPECT_TRUE(*restored == *saved);
    // The move number came along: the next report is move 3.
    PlaceOpponent(1, 4, 2);
    AIMakeOpponentMove(1, 4, 2, 31, 1, 5, 0, 0);
    // The next report fills History[2], and slot 3 stays empty with FromX 0.
    EXPECT_EQ(CurrentPosition()->History[2].FromX, 1);
    EXPECT_EQ(CurrentPosition()->History[3].FromX, 0);
}

TEST_F(ExportsTest, InvalidPositionIsRefusedWhole) {
    PlaceOpponent(5, 4, 9);
    PlaceAI({{5, 7, 3}});
    // No game is started, so there is no move file; the position is that after the Scout's move 1.
    AIMakeOpponentMove(5, 4, 9, 35, 5, 6, 0, 0);
    const auto good = CurrentPosition();

    struct Case {
        const char* name;
        std::function<void(TPosition&)> spoil;
        int32_t moveNumber;
        uint8_t lottoRank;
    };
    // Each case spoils one field, whether in use or not, or passes a move number or lotto rank out
    // of range; column 0 and column 11 are squares outside the 10 x 10 play area, and (5,6) holds
    // the Scout moved in move 1.
    const Case cases[] = {
        {"occupant 4", [](TPosition& p) { p.Board.at(1, 1).Occupant = 4; }, 2, 255},
        {"rank 13", [](TPosition& p) { p.Board.at(5, 7).Rank = 13; }, 2, 255},
        {"believed rank 15", [](TPosition& p) { p.Board.at(5, 7).BelievedRank = 15; }, 2, 255},
        {"piece id past the board", [](TPosition& p) { p.Board.at(5, 7).PieceId = 101; }, 2, 255},
        {"occupied guard square", [](TPosition& p) { p.Board.at(0, 3).Occupant = sdAI; }, 2, 255},
        {"empty lake", [](TPosition& p) { p.Board.at(3, 6).Occupant = sdEmpty; }, 2, 255},
        {"piece in a lake", [](TPosition& p) { p.Board.at(8, 5) = p.Board.at(5, 6); }, 2, 255},
        {"11th column on a 10 x 10 board", [](TPosition& p) { p.Board.at(11, 3).Occupant = sdEmpty; }, 2, 255},
        {"move count past any game", [](TPosition& p) { p.Board.at(5, 7).MoveCount = 2147483647; }, 2, 255},
        {"history square off the board", [](TPosition& p) { p.History[7].ToX = 40; }, 2, 255},
        {"history side", [](TPosition& p) { p.History[0].MoverSide = 9; }, 2, 255},
        {"snapshot id", [](TPosition& p) { p.Snapshots[1999].Ids[0] = 200; }, 2, 255},
        {"piece count", [](TPosition& p) { p.Counts.Counts[3] = 250; }, 2, 255},
        {"move number 0", [](TPosition&) {}, 0, 255},
        {"move number 2001", [](TPosition&) {}, 2001, 255},
        {"negative move number", [](TPosition&) {}, -5, 255},
        {"lotto rank 20", [](TPosition&) {}, 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto spoiled = std::make_unique<TPosition>(*good);
        c.spoil(*spoiled);
        testing::internal::CaptureStderr();
        spoiled->Write(c.moveNumber, c.lottoRank);
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
        // A refused hand-over leaves every byte of the library's position as it was.
        EXPECT_TRUE(*CurrentPosition() == *good);
    }
    // A null board is refused as well, and the null read below must change nothing.
    AISetGamePosition(nullptr, good->History.data(), good->Snapshots.data(), &good->Counts, 2, 255);
    AIGetGamePosition(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(*CurrentPosition() == *good);
    // The state kept its move number: the next report is move 2.
    AIReturnAIMove(5, 7, 3, 65, 5, 6, 9, 35);
    EXPECT_EQ(CurrentPosition()->History[1].MoverSide, sdAI);
}

TEST_F(ExportsTest, LakeHandedInAsASquareIsRefused) {
    // The computer's General walled in by its Bombs, with only the lake in front of it.
    PlaceAI({{3, 7, 2}, {2, 7, 12}, {4, 7, 12}, {3, 8, 12}, {10, 10, 11}});
    PlaceOpponent(10, 1, 4);
    auto walled = CurrentPosition();
    walled->Board.at(3, 6).Occupant = sdEmpty;
    testing::internal::CaptureStderr();
    walled->Write(1);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_THAT(shown, testing::HasSubstr("AISetGamePosition: an invalid position"));
    // The hand-over was refused, so (3,6) is still a lake.
    EXPECT_EQ(CurrentPosition()->Board.at(3, 6).Occupant, sdNone);
    // So the General cannot move, and neither can the rest.
    uint8_t fromX = 0, fromY = 0, toX = 0, toY = 0, noMove = 0, acceptsDraw = 0;
    AISetSkillLevel(1);
    AIGetAIMove(&fromX, &fromY, &toX, &toY, &noMove, &acceptsDraw);
    // With no piece able to move, the answer is no move at all.
    EXPECT_EQ(noMove, 1);

    // The lakes checked are those of the mode the position is handed in for, even when the last game
    // was played in another mode.
    AISetGameMode('Q');
    AIInitializeNewGame();
    const auto enhanced = CurrentPosition();
    AISetGameMode('P');
    AIInitializeNewGame();
    AISetGameMode('Q');
    enhanced->Write(1);
    // The 'Q' position is taken whole, checked against the lakes of 'Q' and not of the last game's
    // 'P'.
    EXPECT_TRUE(*CurrentPosition() == *enhanced);
}

TEST_F(ExportsTest, FullHistoryGivesNoMoveWithoutTouchingTheSquares) {
    PlaceAI({{5, 7, 3}});
    PlaceOpponent(5, 4, 3);
    // Move number 1993 leaves no room in the history, so the computer has no move to give.
    CurrentPosition()->Write(1993);
    // The 0xAA fill shows whether any square output was written.
    uint8_t fromX = 0xAA, fromY = 0xAA, toX = 0xAA, toY = 0xAA, noMove = 0, acceptsDraw = 0xAA;
    AIGetAIMove(&fromX, &fromY, &toX, &toY, &noMove, &acceptsDraw);
    EXPECT_EQ(noMove, 1);
    // acceptsDraw is still set, to 0 or 1.
    EXPECT_LE(acceptsDraw, 1);
    EXPECT_EQ(fromX, 0xAA);
    EXPECT_EQ(fromY, 0xAA);
    EXPECT_EQ(toX, 0xAA);
    EXPECT_EQ(toY, 0xAA);
    // Missing result buffers run nothing.
    testing::internal::CaptureStderr();
    // A null first buffer makes the call stop with a message on stderr.
    AIGetAIMove(nullptr, &fromY, &toX, &toY, &noMove, &acceptsDraw);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

// ExpectSameGame: the same pieces on the same squares, as each side knows them, and the same history,
// snapshots and counts; the marks a search's refresh of its picture leaves on the squares are not
// compared. The failure names the squares that differ.
void ExpectSameGame(const TPosition& now, const TPosition& before) {
    // Only occupant, rank, id and believed rank are compared on each square of the 11 x 11 grid,
    // so marks such as FlagSealBomb may differ.
    std::string differences;
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x) {
            const TBoardSquare &p = now.Board.at(x, y), &q = before.Board.at(x, y);
            if (p.Occupant != q.Occupant || p.Rank != q.Rank || p.PieceId != q.PieceId ||
                p.BelievedRank != q.BelievedRank)
                differences += " (" + std::to_string(x) + "," + std::to_string(y) + ": occupant " +
                               std::to_string(p.Occupant) + " was " + std::to_string(q.Occupant) + ", rank " +
                               std::to_string(p.Rank) + " was " + std::to_string(q.Rank) + ")";
        }
    EXPECT_EQ(differences, "");
    // History, snapshots and counts are compared byte for byte over every slot.
    EXPECT_EQ(std::memcmp(now.History.data(), before.History.data(), now.History.size() * sizeof(TMoveRecord)), 0);
    EXPECT_EQ(std::memcmp(now.Snapshots.data(), before.Snapshots.data(),
                          now.Snapshots.size() * sizeof(TPositionSnapshot)), 0);
    EXPECT_EQ(std::memcmp(&now.Counts, &before.Counts, sizeof now.Counts), 0);
}

// A time limit of no seconds or fewer, as a server may pass one, lets the search finish its first move at
// the root, over the worker threads too (skill 2), and that move is one the rules allow. The computer's
// army is fixed, its Flag walled in by two Bombs in the corner: the search marks those Bombs, and
// leaves the game as it was.
TEST_F(ExportsTest, SearchWithATimeLimitOfNoSecondsAnswersALegalMove) {
    // Skill 2 has the worker threads join the search.
    AISetSkillLevel(2);
    // A random computer setup fills rows 7 to 10 first; its ranks are replaced below.
    AICreateAISetup();
    // The opponent's forty pieces on rows 1 to 4.
    const uint8_t ranks[40] = {11, 12, 12, 12, 12, 12, 12, 1, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6,
                               6,  6,  7,  7,  7,  7,  8,  8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 10};
    // i runs across each row, then up: i = 0 puts the Flag (11) at (1,1) and i = 39 a Ten at
    // (10,4).
    for (int i = 0; i < 40; ++i) PlaceOpponent(i % 10 + 1, i / 10 + 1, ranks[i]);
    AIStartGame(1);
    // The computer's forty on rows 10 down to 7, in place of the setup drawn at random.
    const uint8_t army[4][10] = {{11, 12, 9, 8, 12, 7, 6, 9, 5, 8},
                                 {12, 9, 4, 6, 7, 12, 5, 4, 9, 6},
                                 {8, 3, 7, 12, 5, 9, 8, 2, 6, 3},
                                 {9, 5, 1, 7, 10, 9, 4, 8, 9, 12}};
    {
        auto fixed = CurrentPosition();
        for (int row = 0; row < 4; ++row)
            for (int x = 1; x <= 10; ++x) {
                TBoardSquare& square = fixed->Board.at(x, 10 - row);
                // Only the rank changes, so the setup's other square fields stay as the library
                // dealt them.
                ASSERT_EQ(square.Occupant, sdAI);
                square.Rank = army[row][x - 1];
            }
        fixed->Write(1);
    }
    const auto position = CurrentPosition();
    // The first row of army is y = 10, so the Flag is at (1,10) with Bombs at (2,10) and (1,9),
    // the squares checked for marks below.
    ASSERT_EQ(position->Board.at(1, 10).Rank, rkFlag);
    std::vector<harness::TMove> legal;
    // Lists the computer's legal moves through the harness's own rule code, fed by a square lookup
    // in the fixed position.
    harness::ListLegalMoves(1, 10, sdAI, harness::TMoveRules{}, [&](int x, int y) {
        const TBoardSquare& square = position->Board.at(x, y);
        harness::TPiece piece;
        piece.Lake = square.Occupant == sdNone;
        // Lakes and empty squares map to side 0; only the two sides' codes pass through.
        piece.Side = square.Occupant == sdAI || square.Occupant == sdOpponent ? square.Occupant : 0;
        piece.Rank = square.Rank;
        return piece;
    }, legal);
    ASSERT_FALSE(legal.empty());
    // Zero, negative and the smallest int limit must each still give a move.
    for (int32_t seconds : {0, -1, INT_MIN}) {
        SCOPED_TRACE(seconds);
        AISetMoveTimeLimit(seconds);
        // noMove starts at 1, so the search must clear it.
        uint8_t fromX = 0, fromY = 0, toX = 0, toY = 0, noMove = 1, acceptsDraw = 0;
        AIGetAIMove(&fromX, &fromY, &toX, &toY, &noMove, &acceptsDraw);
        ASSERT_EQ(noMove, 0);
        const harness::TMove answer(fromX, fromY, toX, toY);
        EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const harness::TMove& m) {
            // The answer is compared as a plain board move against each listed legal move.
            return static_cast<const TBoardMove&>(m) == answer;
        })) << int(fromX) << "," << int(fromY) << " -> " << int(toX) << "," << int(toY);
        const auto now = CurrentPosition();
        EXPECT_NE(now->Board.at(2, 10).FlagSealBomb, 0);
        EXPECT_NE(now->Board.at(1, 9).FlagSealBomb, 0);
        // Apart from the marks, the search must leave the game exactly as it was handed in.
        ExpectSameGame(*now, *position);
    }
}

TEST_F(ExportsTest, DataFolderAndUserName) {
    // The test environment must set TAVIK_DATA_DIR; the file name is appended directly, so the
    // folder ends with its separator.
    const std::string dataFolder = getenv("TAVIK_DATA_DIR");
    EXPECT_EQ(TempName(), dataFolder + "TavikAI.tmp");
    const char16_t* first = AIGetTempName();
    // Repeated calls return the same buffer.
    EXPECT_EQ(AIGetTempName(), first);

    // A name that would leave the folder is refused and changes nothing.
    testing::internal::CaptureStderr();
    // A path with "..", a bare ".." and a null name are each refused with a message, and the name
    // stays TavikAI.
    AISetAIUserName(u"../../etc/x");
    AISetAIUserName(u"..");
    AISetAIUserName(nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(TempName(), dataFolder + "TavikAI.tmp");
    // The colon becomes an underscore while the space stays.
    AISetAIUserName(u"Ann Lee:2");
    EXPECT_EQ(TempName(), dataFolder + "Ann Lee_2.tmp");

    // Without the override a host other than the game program gets the library's own folder.
    const std::string override = dataFolder;
    unsetenv("TAVIK_DATA_DIR");
    AISetAIUserName(u"TavikAI");
    const std::filesystem::path library = std::filesystem::canonical(TAVIK_LIBRARY_FILE);
    // Without the variable the move file sits beside the shared library itself.
    EXPECT_EQ(TempName(), (library.parent_path() / "TavikAI.tmp").string());
    // The override is restored so later tests in the process find the same folder.
    setenv("TAVIK_DATA_DIR", override.c_str(), 1);
}

TEST_F(ExportsTest, HeartbeatFollowsTheOptionFile) {
    const std::string folder = getenv("TAVIK_DATA_DIR");
    const std::string heartbeat = folder + "TavikAI.hbt";
    // No heartbeat file exists while the option file does not enable it, even after a move.
    EXPECT_FALSE(std::filesystem::exists(heartbeat));
    PlaceOpponent(5, 4, 6);
    AIMakeOpponentMove(5, 4, 6, 35, 5, 5, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(heartbeat));

    // The option is read when the user name is set, which creates the heartbeat file at once.
    std::ofstream(folder + "TavikAI.ini") << "[Miscellaneous]\nHeartbeat=Enabled\n";
    AISetAIUserName(u"TavikAI");
    EXPECT_TRUE(std::filesystem::exists(heartbeat));
    std::filesystem::remove(heartbeat);
    AIInitializeNewGame();
    AIStartGame(1);
    PlaceOpponent(5, 4, 6);
    AIMakeOpponentMove(5, 4, 6, 35, 5, 5, 0, 0);
    // After a new game and a move the heartbeat file exists again.
    EXPECT_TRUE(std::filesystem::exists(heartbeat));
    AITerminate();
    // Terminating removes the heartbeat file along with the move file.
    EXPECT_FALSE(std::filesystem::exists(heartbeat));
    EXPECT_FALSE(std::filesystem::exists(TempName()));
}

// The calls pass null texts, a character outside the basic plane, out-of-range numbers and a
// second terminate; the test expects none of them to crash.
TEST_F(ExportsTest, EndSaveAndTextsTolerateAnything) {
    AISetCurrentGameAuthor(nullptr);
    AISetCurrentGameAuthor(u"J\u00f6rg \U0001F600");
    // Before any setup is created the setup name is an empty string.
    EXPECT_EQ(AIGetAISetupName()[0], u'\0');
    AIEndGame(0, 99);
    AIEndGame(1, 1);
    AISaveInProgressGame(nullptr, nullptr, nullptr, nullptr, nullptr, -1, 5000);
    AITerminate();
    AITerminate();
}

}  // namespace
