// Bomb, flag and other odds of unknown unmoved pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "bombflagodds.h"
#include "boardfixture.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "searchcontext.h"

namespace {

// NewBoard: an empty board of the mode, designed setups on both sides, no census counts.
void NewBoard(int mode) {
    TSearchContext& ctx = MainSearchContext();
    ResetGameOf(mode);
    GameOptions.SetupIsRandom[1] = GameOptions.SetupIsRandom[2] = 0;
    GameOptions.AISetupBombed = 0;
    Picture.OpponentFlagKnown = 0;
    GameOptions.Aggression = 0;
    std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
    std::memset(Picture.SideTotals, 0, sizeof Picture.SideTotals);
}

// Put fills rows from firstRow on, one string a row from column 1: 'U' an opponent piece unknown and
// unmoved, 'B' an opponent Bomb known, 'p' an opponent piece known as a Five, 'u' an AI piece the
// opponent has no idea of, 'b' an AI Bomb the opponent knows, '.' empty; the rest of the board stays.
void Put(int firstRow, std::initializer_list<const char*> rows) {
    TSearchContext& ctx = MainSearchContext();
    int y = firstRow;
    for (const char* row : rows) {
        for (int x = 1; row[x - 1] != '\0'; ++x) {
            TBoardSquare& s = ctx.AIBoard.at(x, y);
            if (s.Occupant == sdNone) continue;
            auto piece = [&](uint8_t side, uint8_t rank, uint8_t believed, uint8_t status) {
                s.Occupant = side;
                s.Rank = rank;
                s.BelievedRank = believed;
                s.Status = status;
                s.PieceId = SquareIndex(x, y);
            };
            switch (row[x - 1]) {
            case 'U': piece(sdOpponent, 0, rkUnknownUnmoved, ksNone); break;
            case 'B': piece(sdOpponent, rkBomb, rkBomb, ksKnown); break;
            case 'p': piece(sdOpponent, 5, 5, ksKnown); break;
            case 'u': piece(sdAI, 5, rkUnknownUnmoved, ksNone); break;
            case 'b': piece(sdAI, rkBomb, rkBomb, ksKnown); break;
            default: piece(sdEmpty, 0, 0, ksNone); s.PieceId = 0; break;
            }
        }
        ++y;
    }
}

void SetUnknown(int side, int bombs, int flags = 1, int mobiles = 10) {
    TSearchContext& ctx = MainSearchContext();
    ctx.SideStatistics.UnknownPieces[rkBomb][side] = static_cast<uint8_t>(bombs);
    ctx.SideStatistics.UnknownPieces[rkFlag][side] = static_cast<uint8_t>(flags);
    Picture.SideTotals[side].UnknownMobiles = static_cast<uint8_t>(mobiles);
}

struct Odds {
    int bomb, flag, other;
};

void ExpectOdds(int x, int y, Odds want) {
    SCOPED_TRACE(testing::Message() << "square (" << x << ", " << y << ")");
    EXPECT_EQ(Picture.UUWeightedOdds[y][x].Bomb, want.bomb);
    EXPECT_EQ(Picture.UUWeightedOdds[y][x].Flag, want.flag);
    EXPECT_EQ(Picture.UUWeightedOdds[y][x].Other, want.other);
}

const char* const FullRow = "UUUUUUUUUU";

}  // namespace

TEST(BombFlagOddsTables, PriorTablesHoldTheirShape) {
    for (int r = 1; r <= 12; ++r) {
        SCOPED_TRACE(testing::Message() << "rank " << r);
        double total = 0;
        for (int f = 1; f <= 4; ++f)
            for (int c = 1; c <= 10; ++c) {
                total += PriorWeightsTotal[r][f][c];
                EXPECT_NEAR(PriorWeightsTotal[r][f][c], PriorWeightsEnclosed[r][f][c] + PriorWeightsOpen[r][f][c],
                            1e-9);
                EXPECT_GE(PriorWeightsEnclosed[r][f][c], 0);
                EXPECT_GE(PriorWeightsOpen[r][f][c], 0);
            }
        EXPECT_NEAR(total, 40, 0.0025);
    }
    // Row sums of the mobile ranks as observed: rank 1 and rank 8 by setup row.
    const double rank1[5] = {0, 0.74, 6.56, 18.45, 14.25}, rank8[5] = {0, 18.96, 11.13, 5.98, 3.93};
    for (int f = 1; f <= 4; ++f) {
        double s1 = 0, s8 = 0;
        for (int c = 1; c <= 10; ++c) {
            s1 += PriorWeightsTotal[1][f][c];
            s8 += PriorWeightsTotal[8][f][c];
        }
        EXPECT_NEAR(s1, rank1[f], 0.005);
        EXPECT_NEAR(s8, rank8[f], 0.005);
    }
}

TEST(BombFlagOddsTables, LookupsFoldRowsAndNarrowElevenColumns) {
    NewBoard(gmEnhanced);
    EXPECT_EQ(FoldSetupRow(3), 3);
    EXPECT_EQ(FoldSetupRow(11), 1);   // the AI's back row
    EXPECT_EQ(FoldSetupRow(8), 4);
    EXPECT_EQ(ModePriorWeight(PriorWeightsOpen, 6, 1, rkFlag), 1.628);
    EXPECT_EQ(ModePriorWeight(PriorWeightsOpen, 7, 1, rkFlag), 1.628);   // both middle columns read table column 6
    EXPECT_EQ(ModePriorWeight(PriorWeightsOpen, 11, 1, rkFlag), 1.653);
    EXPECT_EQ(ModePriorWeight(PriorWeightsEnclosed, 8, 2, rkBomb), 0.631);
    EXPECT_EQ(ModePriorWeight(PriorWeightsTotal, 1, 1, rkFlag), 2.379 + 0.964);
    EXPECT_EQ(ModePriorWeight(PriorWeightsOpen, 0, 1, rkFlag), 0);
    EXPECT_EQ(ModePriorWeight(PriorWeightsOpen, 3, 5, rkFlag), 0);
    EXPECT_EQ(ModePriorWeight(PriorWeightsOpen, 3, 1, 13), 0);
    NewBoard(gmClassic);
    EXPECT_EQ(FoldSetupRow(10), 1);
    EXPECT_EQ(ModePriorWeight(PriorWeightsOpen, 7, 1, rkFlag), 3.502);  // Classic reads directly
    NewBoard(gmBlitz);
    EXPECT_EQ(ModePriorWeight(PriorWeightsOpen, 7, 1, rkFlag), 1.0);
}

TEST(BombFlagOdds, EnclosureCategories) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        const char* rows[4];
        int x, y;
        int category, kind;
    };
    const Case cases[] = {
        // Back-row corner shut in by two Bombs, one open diagonal: T = 3.
        {"corner", {"UB........", "B.........", "..........", ".........."}, 1, 1, 5, 1},
        // The same corner with its diagonal filled by an unknown piece: T = 2.
        {"corner, closed diagonal", {"UB........", "BU........", "..........", ".........."}, 1, 1, 3, 1},
        {"open neighbour", {"U.........", "B.........", "..........", ".........."}, 1, 1, 0, 0},
        {"own known piece beside it", {"Up........", "B.........", "..........", ".........."}, 1, 1, 0, 0},
        {"AI piece beside it", {"Uu........", "B.........", "..........", ".........."}, 1, 1, 0, 0},
        // Back row, inner, between unknown pieces with everything around empty: T = 2 diagonals.
        {"inner back row", {"..UUU.....", "...U......", "..........", ".........."}, 4, 1, 3, 2},
        // Middle row inner, four Bombs and four open diagonals: T = 8.
        {"ringed by Bombs", {"..........", "....B.....", "...BUB....", "....B....."}, 5, 3, 5, 4},
        // Front row beside a lake (column 3): Bombs on three sides, three open diagonals: T = 6.
        {"front row by the lake", {"..........", "..........", "..B.......", ".BUB......"}, 3, 4, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(gmClassic);
        Put(1, {c.rows[0], c.rows[1], c.rows[2], c.rows[3]});
        int kind = -1;
        EXPECT_EQ(FlagEnclosureCategory(ctx, c.x, c.y, sdOpponent, kind), c.category);
        EXPECT_EQ(kind, c.kind);
    }
    // A struck Bomb's square closes like a Bomb even when it is empty now.
    NewBoard(gmClassic);
    Put(1, {"U.........", "B........."});
    ctx.AIBoard.at(2, 1).BombStruck = 1;
    int kind = 0;
    EXPECT_EQ(FlagEnclosureCategory(ctx, 1, 1, sdOpponent, kind), 5);
    // The AI's own pieces as the opponent sees them: row 10 is the AI's back row.
    NewBoard(gmClassic);
    Put(9, {"b.........", "ub........"});
    EXPECT_EQ(FlagEnclosureCategory(ctx, 1, 10, sdAI, kind), 5);
    EXPECT_EQ(kind, 1);
}

TEST(BombFlagOdds, DesignedSetupWeighsEnclosureAndCapsShares) {
    TSearchContext& ctx = MainSearchContext();
    // A shut-in corner flag candidate and one open candidate; one Bomb and the Flag unknown.
    NewBoard(gmClassic);
    Put(1, {"UB..U.....", "B........."});
    SetUnknown(sdOpponent, 1);
    CalcAllBombFlagOdds(ctx);
    EXPECT_EQ(Picture.FlagEnclosureMap[1][1], 5);
    EXPECT_EQ(Picture.FlagEnclosureMap[1][5], 0);
    // The corner's flag share (prior x category x 1.5) leaves it no room for a Bomb; the excess goes to
    // the other square in tenths while it stays at 0.9 or below.
    ExpectOdds(1, 1, {8, 92, 0});
    ExpectOdds(5, 1, {77, 8, 15});
    // Both Bombs beside the candidate remember it, and with its flag odds they are marked as guards.
    for (auto [x, y] : {std::pair{2, 1}, std::pair{1, 2}}) {
        SCOPED_TRACE(testing::Message() << "bomb (" << x << ", " << y << ")");
        EXPECT_EQ(Picture.BombNeighbourMarks[y][x].Category, 5);
        EXPECT_EQ(Picture.BombNeighbourMarks[y][x].X, 1);
        EXPECT_EQ(Picture.BombNeighbourMarks[y][x].Y, 1);
        EXPECT_EQ(Picture.BombNeighbourMarks[y][x].Mark, 1);
    }
    // Squares that are not unknown and unmoved carry no odds.
    ExpectOdds(2, 1, {0, 0, 0});
    ExpectOdds(3, 1, {0, 0, 0});
}

TEST(BombFlagOdds, LoneBackRowCandidateWipesWeakerCandidates) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        const char* rows[4];
        int otherX, otherY, otherCategory;   // the other candidate's category after the step
    };
    const Case cases[] = {
        // A ringed middle square of category 5 does not outrank the corner's 5: it is wiped.
        {"equal category", {"UB........", "B...B.....", "...BUB....", "....B....."}, 5, 3, 0},
        // A front-row square of category 7 outranks it: both keep their categories.
        {"stronger front square", {"UB........", "B.........", "..B.......", ".BUB......"}, 3, 4, 7},
        // Two back-row inner candidates: no lone candidate, nothing is wiped.
        {"two inner back-row squares", {"UB.BUUB...", "B...UB....", "...BUB....", "....B....."}, 5, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(gmClassic);
        Put(1, {c.rows[0], c.rows[1], c.rows[2], c.rows[3]});
        SetUnknown(sdOpponent, 3);
        CalcAllBombFlagOdds(ctx);
        EXPECT_EQ(Picture.FlagEnclosureMap[1][1], 5);
        EXPECT_EQ(Picture.FlagEnclosureMap[c.otherY][c.otherX], c.otherCategory);
    }
}

TEST(BombFlagOdds, IsolatedUnmovedPieceLooksLikeABomb) {
    TSearchContext& ctx = MainSearchContext();
    // Row 3 piece with no unknown neighbour: its bomb weight becomes the whole bomb total over B.
    NewBoard(gmClassic);
    Put(1, {"UU........", "..........", "....U....."});
    SetUnknown(sdOpponent, 1);
    CalcAllBombFlagOdds(ctx);
    ExpectOdds(5, 3, {56, 1, 43});    // 21 percent without the adjustment
    ExpectOdds(1, 1, {19, 62, 19});
    ExpectOdds(2, 1, {25, 36, 39});
    // The AI's own pieces never get the adjustment.
    NewBoard(gmClassic);
    Put(7, {"..........", "....u.....", "..........", "uu........"});
    SetUnknown(sdAI, 1);
    GameOptions.AISetupBombed = 1;
    CalcAllBombFlagOdds(ctx);
    EXPECT_EQ(Picture.UUWeightedOdds[8][5].Bomb, 21);   // 0.389 / (0.389 + 0.639 + 0.842), the tables alone
    // A piece with one unknown neighbour gets half the share of a lone one; two neighbours change
    // nothing. With the Flag known the bomb weights alone decide: 0.639, 0.749 and 0.533 from the
    // tables, then (1, 3) is raised to 1.921 / 2, and the shares follow the new total of 2.3485.
    NewBoard(gmClassic);
    Put(1, {"U.........", "U.........", "U........."});
    SetUnknown(sdOpponent, 1);
    Picture.OpponentFlagKnown = 1;
    CalcAllBombFlagOdds(ctx);
    ExpectOdds(1, 1, {27, 0, 73});
    ExpectOdds(1, 2, {32, 0, 68});   // two unknown neighbours: the table weight stays
    ExpectOdds(1, 3, {41, 0, 59});   // 28 without the adjustment
    // Every unknown Bomb accounted for by a matched setup: no bomb share anywhere, no failure.
    NewBoard(gmClassic);
    Put(1, {"UU........", "..........", "....U....."});
    SetUnknown(sdOpponent, 1);
    ctx.SideStatistics.MatchedPieces[rkBomb][sdOpponent] = 1;
    CalcAllBombFlagOdds(ctx);
    for (int x : {1, 2, 5}) EXPECT_EQ(Picture.UUWeightedOdds[x == 5 ? 3 : 1][x].Bomb, 0);
}

TEST(BombFlagOdds, RandomSetupFollowsCountsAndPlacementRule) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int bombs;
        bool flagKnown;
        Odds allowed, laneFront;   // (5, 2) and (1, 3)
    };
    // 40 unknown pieces, 28 squares where a random Flag may stand.
    const Case cases[] = {
        {"six bombs", 6, false, {15, 4, 81}, {15, 0, 85}},
        {"flag known", 6, true, {15, 0, 85}, {15, 0, 85}},
        {"no bombs left", 0, false, {0, 4, 96}, {0, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(gmClassic);
        GameOptions.SetupIsRandom[2] = 1;
        Put(1, {FullRow, FullRow, FullRow, FullRow});
        SetUnknown(sdOpponent, c.bombs);
        Picture.OpponentFlagKnown = c.flagKnown ? 1 : 0;
        CalcAllBombFlagOdds(ctx);
        ExpectOdds(5, 2, c.allowed);
        ExpectOdds(1, 3, c.laneFront);
        int categories = 0, marks = 0;
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 10; ++x) {
                categories += Picture.FlagEnclosureMap[y][x];
                marks += Picture.BombNeighbourMarks[y][x].Category;
            }
        EXPECT_EQ(categories, 0);
        EXPECT_EQ(marks, 0);
    }
}

TEST(BombFlagOdds, BlitzWeighsEverySquareAlike) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(gmBlitz);
    Put(1, {"UUUUU.....", "UUUUU....."});
    Put(7, {"uuuuu....."});
    SetUnknown(sdOpponent, 2);
    SetUnknown(sdAI, 1);
    CalcAllBombFlagOdds(ctx);
    for (int x = 1; x <= 5; ++x) {
        ExpectOdds(x, 1, {20, 10, 70});
        ExpectOdds(x, 2, {20, 10, 70});
        ExpectOdds(x, 7, {20, 20, 60});
    }
}

TEST(BombFlagOdds, AISideFlagWeightsKeepTheBoardColumn) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        uint8_t bombed;
        int left, right;   // flag percent of columns 1 and 10 of the AI's back row
    };
    const Case cases[] = {
        {"flag not bombed in: even", 0, 50, 50},
        // Table row 1 read at the board columns as they stand: 0.964 and 1.653.
        {"flag bombed in: by the tables", 1, 37, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(gmClassic);
        Put(10, {"u........u"});
        SetUnknown(sdAI, 0);
        GameOptions.AISetupBombed = c.bombed;
        CalcAllBombFlagOdds(ctx);
        EXPECT_EQ(Picture.UUWeightedOdds[10][1].Flag, c.left);
        EXPECT_EQ(Picture.UUWeightedOdds[10][10].Flag, c.right);
    }
}

TEST(BombFlagOdds, SideWithoutUnknownPiecesGetsNothing) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(gmClassic);
    Put(1, {"BB........", "p........."});
    Put(10, {"u........."});
    SetUnknown(sdOpponent, 4);
    SetUnknown(sdAI, 0);
    Picture.UUWeightedOdds[1][1] = {50, 50, 0};   // stale values of an earlier move are cleared
    Picture.BombNeighbourMarks[1][2] = {1, 5, 1, 1};
    CalcAllBombFlagOdds(ctx);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 10; ++x) {
            EXPECT_EQ(Picture.UUWeightedOdds[y][x].Bomb + Picture.UUWeightedOdds[y][x].Flag + Picture.UUWeightedOdds[y][x].Other, 0);
            EXPECT_EQ(Picture.BombNeighbourMarks[y][x].Mark, 0);
        }
    ExpectOdds(1, 10, {0, 100, 0});
}
