// Game modes: geometry, piece sets and the move-distance tables.
#include <gtest/gtest.h>

#include <cstring>

#include "newgame.h"
#include "geometry.h"
#include "global.h"
#include "mode.h"
#include "searchcontext.h"

namespace {

// Counts the non-zero entries at indices 1 to 11 only, so index 0 of every column or row set is
// ignored.
int CountSet(const uint8_t set[12]) {
    int n = 0;
    for (int i = 1; i <= 11; ++i) n += set[i] != 0;
    return n;
}

// Scans the whole 11 x 11 range in every mode, so for a 10 x 10 mode the count holds only if
// IsLakeSquare answers false for row and column 11.
int CountLakes(const TModeGeometry& g) {
    int n = 0;
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x) n += IsLakeSquare(g, x, y);
    return n;
}

// MoveDistance takes no context and reads these three global options, so each case must set all
// three before the call.
void SetMoveOptions(uint8_t diagonalOff, uint8_t barrierOff, uint8_t power) {
    GameOptions.DiagonalMovesOff = diagonalOff;
    GameOptions.BarrierMovesOff = barrierOff;
    GameOptions.PowerSquaresSetting = power;
}

}  // namespace

TEST(Mode, EachModeGeometryAndPieceSet) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        uint8_t mode;
        int size, firstAIRow, powerRow, bombs, mobiles, pieces, lakes, lanes, crossings;
        uint8_t lakeX, lakeY;           // one lake square
        uint8_t laneColumn;             // a lane column only this size has
    };
    // Pieces are the Flag plus bombs plus mobiles: Classic 1 + 6 + 33 = 40, Enhanced 1 + 7 + 36 =
    // 44.
    const Case cases[] = {
        {gmClassic, 10, 7, 0, 6, 33, 40, 8, 6, 16, 7, 6, 9},
        {gmEnhanced, 11, 8, 6, 7, 36, 44, 12, 7, 20, 9, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // InitGameMode rewrites the globals checked below, so each case sees only its own mode's
        // values.
        InitGameMode(ctx, c.mode);
        EXPECT_EQ(AIBoardColumns, c.size);
        EXPECT_EQ(AIBoardRows, c.size);
        EXPECT_EQ(FirstAISetupRow, c.firstAIRow);
        EXPECT_EQ(AIPowerRow, c.powerRow);
        EXPECT_EQ(EnhancedBoard, c.mode == gmEnhanced);
        EXPECT_EQ(AIBombsPerSide, c.bombs);
        EXPECT_EQ(AIMobilesPerSide, c.mobiles);
        EXPECT_EQ(AIPiecesPerSide, c.pieces);
        EXPECT_EQ(CountLakes(AIMode.Geometry), c.lakes);
        // AILakeMap is a flat 11-wide row-major array: the Classic lake (7, 6) sits at index 5 *
        // 11 + 6 = 61.
        EXPECT_NE(AILakeMap[(c.lakeY - 1) * 11 + (c.lakeX - 1)], 0);
        EXPECT_EQ(CountSet(LaneColumnSet), c.lanes);
        EXPECT_NE(LaneColumnSet[c.laneColumn], 0);
        // The four AI setup rows run from firstAIRow up to the last row: Classic rows 7 to 10,
        // Enhanced 8 to 11.
        EXPECT_EQ(CountSet(AISetupRowSet), 4);
        EXPECT_NE(AISetupRowSet[c.size], 0);
        EXPECT_NE(AISetupRowSet[c.firstAIRow], 0);
        EXPECT_EQ(AISetupRowSet[c.firstAIRow - 1], 0);
        EXPECT_EQ(CountSet(OpponentSetupRowSet), 4);
        EXPECT_EQ(CountSet(LaneStartColumnSet), 3);
        EXPECT_EQ(CountSet(LakeColumnSet), 4);
        // Each crossing is checked to work both ways, so every pair of squares adds two here:
        // Classic's 16 entries are 8 pairs.
        int crossings = 0;
        for (int x = 1; x <= 11; ++x)
            for (int y = 1; y <= 11; ++y) {
                const TBarrierCrossing& b = AIBarrierCrossings[x][y];
                if (!b.Valid) continue;
                ++crossings;
                // Every crossing works both ways and lands on a play square that is no lake.
                const TBarrierCrossing& back = AIBarrierCrossings[b.X][b.Y];
                EXPECT_TRUE(back.Valid && back.X == x && back.Y == y);
                EXPECT_FALSE(IsLakeSquare(AIMode.Geometry, b.X, b.Y));
            }
        EXPECT_EQ(crossings, c.crossings);
        // The piece list: the Flag, the Bombs, then the ranks ascending, the same for both sides.
        int n = 0;
        // The list ends at the first zero rank or after MaxPiecesPerSide entries; column 0 and
        // column 1 hold the two sides and must match.
        while (n < MaxPiecesPerSide && AIMode.PieceList[n][0] != 0) {
            EXPECT_EQ(AIMode.PieceList[n][0], AIMode.PieceList[n][1]);
            ++n;
        }
        EXPECT_EQ(n, c.pieces);
        // Classic with 6 bombs: index 0 is the Flag, 1 to 6 the Bombs, 7 the Marshal, and indices
        // 38 and 39 the Scout and Spy.
        EXPECT_EQ(AIMode.PieceList[0][0], rkFlag);
        EXPECT_EQ(AIMode.PieceList[c.bombs][0], rkBomb);
        EXPECT_EQ(AIMode.PieceList[c.bombs + 1][0], rkMarshal);
        EXPECT_EQ(AIMode.PieceList[c.pieces - 1][0], rkSpy);
        EXPECT_EQ(AIMode.PieceList[c.pieces - 2][0], rkScout);
    }
    // Enhanced powers (1, 6), (6, 6) and (11, 6); Classic has none.
    InitGameMode(ctx, gmEnhanced);
    EXPECT_EQ(CountSet(AIPowerColumns), 3);
    EXPECT_TRUE(AIPowerColumns[1] && AIPowerColumns[6] && AIPowerColumns[11]);
    // Spot checks of crossings: Enhanced (3, 4) lands on row 8, Classic (6, 5) on column 9.
    EXPECT_TRUE(AIBarrierCrossings[3][4].Valid && AIBarrierCrossings[3][4].Y == 8);
    EXPECT_TRUE(AIBarrierCrossings[7][5].Valid && AIBarrierCrossings[7][5].X == 10);
    InitGameMode(ctx, gmClassic);
    EXPECT_EQ(CountSet(AIPowerColumns), 0);
    EXPECT_TRUE(AIBarrierCrossings[6][5].Valid && AIBarrierCrossings[6][5].X == 9);
}

TEST(Mode, BlitzDerivesItsSetFromTheCustomCounts) {
    TSearchContext& ctx = MainSearchContext();
    // Indexed by rank 1 to 10 with index 0 unused: 1+1+1+1+2+2+2+2+4+1 = 17 mobiles, plus 2 Bombs
    // and the Flag gives 20 pieces.
    const uint8_t ranks[11] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 4, 1};
    // Blitz builds its set from AIMode.CustomCounts, so the counts must be in place before
    // InitGameMode.
    std::memcpy(AIMode.CustomCounts.AIRankCounts, ranks, sizeof ranks);
    AIMode.CustomCounts.AIBombsPerSide = 2;
    InitGameMode(ctx, gmBlitz);
    EXPECT_EQ(AIBoardColumns, 10);
    EXPECT_EQ(FirstAISetupRow, 7);
    EXPECT_EQ(AIMobilesPerSide, 17);
    EXPECT_EQ(AIPiecesPerSide, 20);
    EXPECT_EQ(AIBombsPerSide, 2);
    EXPECT_EQ(AIRankCounts[9], 4);
    // The Flag (11), the two Bombs (12), one each of ranks 1 to 4, then the two Fives.
    const uint8_t head[] = {11, 12, 12, 1, 2, 3, 4, 5, 5};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(AIMode.PieceList[i][0], head[i]) << i;
    EXPECT_EQ(AIMode.PieceList[19][0], rkSpy);
    // Entry 20 is the zero that ends a 20-piece list.
    EXPECT_EQ(AIMode.PieceList[20][0], 0);
    // Blitz uses the Classic lakes and lanes.
    EXPECT_NE(AILakeMap[(5 - 1) * 11 + (3 - 1)], 0);
    EXPECT_NE(LaneColumnSet[9], 0);

    // Fitting is judged against the 40 Classic squares: many has 33 mobiles, so 6 Bombs plus the
    // Flag makes exactly 40, and 7 Bombs makes 41.
    EXPECT_TRUE(CustomCountsFit(ranks, 2));
    const uint8_t few[11] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(CustomCountsFit(few, 0));      // four mobiles
    const uint8_t many[11] = {0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1};
    EXPECT_TRUE(CustomCountsFit(many, 6));      // the Classic set fills 40 squares
    EXPECT_FALSE(CustomCountsFit(many, 7));
    // The piece list never runs past its 44 entries, whatever the counts.
    TModeCounts huge{};
    for (int r = 1; r <= 10; ++r) huge.AIRankCounts[r] = 200;
    uint8_t list[MaxPiecesPerSide][2];
    EXPECT_EQ(BuildPieceList(huge, list), MaxPiecesPerSide);
}

TEST(Mode, UnknownModeChangesNothing) {
    TSearchContext& ctx = MainSearchContext();
    InitGameMode(ctx, gmEnhanced);
    // Snapshots are compared byte for byte after the invalid modes 3 and 255 have been requested.
    const TModeGeometry before = AIMode.Geometry;
    const TModeCounts counts = AIMode.Counts;
    InitGameMode(ctx, 3);
    InitGameMode(ctx, 255);
    EXPECT_EQ(std::memcmp(&before, &AIMode.Geometry, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&counts, &AIMode.Counts, sizeof counts), 0);
    TModeGeometry g{};
    // A failed build returns false and leaves the zeroed structure as it was, so Columns stays 0.
    EXPECT_FALSE(BuildModeGeometry(-1, g));
    EXPECT_EQ(g.Columns, 0);
}

TEST(Geometry, DistanceTablesMaximaAndSpotValues) {
    struct Case { TDistanceTable table; int size, largest; };
    const Case cases[] = {
        {dtPlain10, 10, 18}, {dtCaptain10, 10, 9}, {dtSergeant10, 10, 14},
        {dtPlain11, 11, 20}, {dtCaptain11, 11, 10}, {dtSergeant11, 11, 16},
        {dtPlain11Power, 11, 15}, {dtCaptain11Power, 11, 10}, {dtSergeant11Power, 11, 14},
    };
    // Local geometries supply the lake squares without touching AIMode.
    TModeGeometry classic{}, enhanced{};
    BuildModeGeometry(gmClassic, classic);
    BuildModeGeometry(gmEnhanced, enhanced);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.table));
        const TModeGeometry& g = c.size == 10 ? classic : enhanced;
        int largest = 0;
        // Every ordered pair of squares is checked, so an 11 x 11 table runs 11^4 = 14641 lookups.
        for (int y1 = 1; y1 <= c.size; ++y1)
            for (int x1 = 1; x1 <= c.size; ++x1)
                for (int y2 = 1; y2 <= c.size; ++y2)
                    for (int x2 = 1; x2 <= c.size; ++x2) {
                        const int d = DistanceTableEntry(c.table, x1, y1, x2, y2);
                        const bool lake = IsLakeSquare(g, x1, y1) || IsLakeSquare(g, x2, y2);
                        // Any pair that touches a lake reads 255, even a lake paired with itself.
                        if (lake) {
                            ASSERT_EQ(d, 255);
                            continue;
                        }
                        ASSERT_NE(d, 255);
                        // Distance is zero exactly on the same square and is symmetric for every
                        // pair of play squares.
                        ASSERT_EQ(d == 0, x1 == x2 && y1 == y2);
                        ASSERT_EQ(d, DistanceTableEntry(c.table, x2, y2, x1, y1));
                        if (d > largest) largest = d;
                    }
        // For example, the plain 10 x 10 maximum of 18 is corner to corner, (1, 1) to (10, 10): 9
        // + 9 steps.
        EXPECT_EQ(largest, c.largest);
        // Coordinates 0 and size + 1 fall outside the table and read 255.
        EXPECT_EQ(DistanceTableEntry(c.table, 0, 1, 1, 1), 255);
        EXPECT_EQ(DistanceTableEntry(c.table, 1, 1, c.size + 1, 1), 255);
    }
    EXPECT_EQ(DistanceTableEntry(dtPlain10, 1, 1, 10, 10), 18);
    EXPECT_EQ(DistanceTableEntry(dtSergeant10, 3, 4, 3, 7), 1);
    // The plain route from (3, 4) to (3, 7) must go around the lake that the Sergeant table
    // crosses in one move.
    EXPECT_EQ(DistanceTableEntry(dtPlain10, 3, 4, 3, 7), 5);
    EXPECT_EQ(DistanceTableEntry(dtPlain11Power, 1, 6, 11, 6), 1);
    EXPECT_EQ(DistanceTableEntry(dtPlain11, 1, 6, 11, 6), 14);
    // DistanceTableCount is no table, so its lookup reads 255.
    EXPECT_EQ(DistanceTableEntry(DistanceTableCount, 1, 1, 1, 1), 255);
}

TEST(Mode, MoveDistanceChoosesTheTable) {
    struct Case {
        const char* name;
        uint8_t mode, diagonalOff, barrierOff, power;
        int x1, y1, x2, y2, rank, expected;
    };
    // Fields after the name: mode, the three option values, from, to, rank and the expected
    // distance; 255 marks no move.
    const Case cases[] = {
        {"same square", gmClassic, 1, 1, 2, 4, 4, 4, 4, 3, 0},
        {"into a lake", gmClassic, 1, 1, 2, 1, 1, 3, 5, 3, 255},
        {"from a lake", gmEnhanced, 1, 1, 2, 8, 7, 1, 1, 3, 255},
        {"lake to itself", gmClassic, 1, 1, 2, 3, 5, 3, 5, 3, 255},
        {"Captain, diagonals off", gmClassic, 1, 1, 2, 1, 1, 2, 2, 5, 2},
        {"Captain, diagonals on", gmClassic, 0, 1, 2, 1, 1, 2, 2, 5, 1},
        {"other rank, diagonals on", gmClassic, 0, 1, 2, 1, 1, 2, 2, 4, 2},
        {"Sergeant, barriers on", gmClassic, 1, 0, 2, 3, 4, 3, 7, 7, 1},
        {"Sergeant, barriers off", gmClassic, 1, 1, 2, 3, 4, 3, 7, 7, 5},
        {"Scout counts squares", gmClassic, 1, 1, 2, 1, 1, 1, 10, 9, 9},
        {"Blitz reads 10 x 10", gmBlitz, 1, 0, 2, 6, 5, 9, 5, 7, 1},
        {"power transfer, moves and attacks", gmEnhanced, 1, 1, 0, 1, 6, 11, 6, 2, 1},
        {"power transfer, moves only", gmEnhanced, 1, 1, 1, 1, 6, 11, 6, 10, 1},
        {"power squares disabled", gmEnhanced, 1, 1, 2, 1, 6, 11, 6, 2, 14},
        {"Enhanced Sergeant crosses", gmEnhanced, 1, 0, 2, 3, 4, 3, 8, 7, 1},
        {"bad power setting", gmClassic, 1, 1, 3, 1, 1, 1, 2, 3, 255},
        {"bad mode", 3, 1, 1, 2, 1, 1, 1, 2, 3, 255},
        {"column 11 on a 10 x 10 board", gmClassic, 1, 1, 2, 11, 1, 10, 1, 3, 255},
        {"row 0", gmEnhanced, 1, 1, 2, 1, 0, 1, 1, 3, 255},
        {"far outside", gmEnhanced, 1, 1, 2, 200, 1, 1, 1, 3, 255},
    };
    // The mode and options are globals, and each case overwrites all of them before MoveDistance
    // reads them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOptions.AIGameMode = c.mode;
        SetMoveOptions(c.diagonalOff, c.barrierOff, c.power);
        EXPECT_EQ(MoveDistance(c.x1, c.y1, c.x2, c.y2, c.rank), c.expected);
    }
    // Every rank crosses between power squares in one move.
    GameOptions.AIGameMode = gmEnhanced;
    // Diagonals, barriers and power moves with attacks all on.
    SetMoveOptions(0, 0, 0);
    for (int rank = 1; rank <= 10; ++rank) EXPECT_EQ(MoveDistance(1, 6, 11, 6, rank), 1) << rank;
}
