// test_boardknowledge.cpp -- the census, the deductions by elimination, the flag enclosures, the
// material ratios and win percentages, and one whole knowledge update.
#include <gtest/gtest.h>

#include <cstring>

#include "newgame.h"
#include "boardknowledge.h"
#include "boardfixture.h"
#include "global.h"
#include "guesses.h"
#include "guessrules.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "positioninfo.h"
#include "searchcontext.h"

namespace {

// Resets the shared main context to a fresh game of the given mode. It zeroes the piece counts,
// side statistics, side totals and weighted odds, so each test starts from empty counters. Debug,
// aggression, random setups and the matching option are cleared because some tests set them, and
// these globals outlive a single test.
void NewBoard(int mode = gmClassic) {
    TSearchContext& ctx = MainSearchContext();
    ResetGameOf(mode);
    std::memset(&ctx.AIRemainingPieces, 0, sizeof ctx.AIRemainingPieces);
    std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
    std::memset(Picture.SideTotals, 0, sizeof Picture.SideTotals);
    std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
    GameOptions.DebugEnabled = 0;
    GameOptions.Aggression = 0;
    GameOptions.SetupIsRandom[sdAI] = GameOptions.SetupIsRandom[sdOpponent] = 0;
    GameOptions.SetupMatchingOption = 0;
}

// Short names for the counted pieces, as the checks below read.
TBoardSquare& Opp(int x, int y, int rank, int believed = rkUnknownUnmoved, int status = ksNone, int moves = 0) {
    // The defaults give an opponent piece that has never moved, has no status and is believed
    // unknown and unmoved. Here the believed rank comes before status and moves, unlike the AI
    // helper below.
    return PlaceCountedOpponent(x, y, rank, believed, status, moves);
}
// Argument order here is moves then status, the reverse of Opp's status then moves, so AI(3, 7, 3,
// 2, ksKnown) is a Three that moved twice and is known.
TBoardSquare& AI(int x, int y, int rank, int moves = 0, int status = ksNone) {
    return PlaceCountedAI(x, y, rank, moves, status);
}

// Counters are reset before every count, so calling Census twice on one board, as the
// designed-setup Flag test does, gives fresh totals instead of doubled ones.
void Census() {
    TSearchContext& ctx = MainSearchContext();
    ResetKnowledgeCounters(ctx);
    CountPiecesAndDeduceKnown(ctx);
}

}  // namespace

TEST(BoardKnowledgeCensus, CountsBothSides) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    AI(1, 10, rkFlag);
    AI(2, 10, rkBomb);
    AI(3, 7, 3, 2, ksKnown);
    AI(4, 6, 5, 1);
    AI(5, 9, 9);
    Opp(1, 1, 2, 2, ksKnown, 3);
    Opp(2, 1, 4, 4, ksMatched, 0);      // matched: counted as matched and as unknown unmoved
    Opp(3, 5, 6, rkUnknownMoved, ksNone, 1);
    Opp(4, 1, 10);
    Opp(5, 1, rkFlag);
    Opp(6, 1, rkBomb);
    Census();

    // Opponent tally for this board: the matched Four, the Spy, the Flag and the Bomb are unknown
    // and unmoved (4). The Six is the one unknown mover, and the known Two is counted only as
    // known.
    const TSideStatistics& s = ctx.SideStatistics;
    const TSideTotals& opp = Picture.SideTotals[sdOpponent];
    EXPECT_EQ(s.KnownPieces[2][sdOpponent], 1);
    EXPECT_EQ(s.MatchedPieces[4][sdOpponent], 1);
    EXPECT_EQ(opp.UnknownUnmovedPieces, 4);
    EXPECT_EQ(opp.UnknownMoved, 1);
    // Indexed by rank 1 to 12, with ones at 4 (matched), 6 (moved), 10 (Spy), 11 (Flag) and 12
    // (Bomb); the known Two at index 2 is absent.
    const int unknown[13] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1};
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(s.UnknownPieces[r][sdOpponent], unknown[r]) << r;
    // Lower rank numbers are stronger: the known Two is the strongest mobile and the matched Four
    // the strongest unknown one.
    EXPECT_EQ(opp.StrongestMobile, 2);
    EXPECT_EQ(opp.StrongestUnknownMobile, 4);
    EXPECT_EQ(opp.WeakestUnknownMobile, 6);   // the Spy does not count
    EXPECT_EQ(opp.KnownMobiles, 1);
    // The unknown mobiles are the Four, the Six and the Spy (3); of those only the Four and the
    // Spy are unmoved (2).
    EXPECT_EQ(opp.UnknownMobiles, 3);
    EXPECT_EQ(opp.UnknownUnmovedMobiles, 2);

    const TSideTotals& ai = Picture.SideTotals[sdAI];
    EXPECT_EQ(s.KnownPieces[3][sdAI], 1);
    EXPECT_EQ(s.UnknownPieces[3][sdAI], 0);
    EXPECT_EQ(s.UnknownPieces[5][sdAI], 1);
    // On the AI side the Five that moved once without being known is the one unknown mover. The
    // Flag, the Bomb and the Nine make the three unknown unmoved pieces, and only the Nine among
    // them is mobile.
    EXPECT_EQ(ai.UnknownMoved, 1);
    EXPECT_EQ(ai.UnknownUnmovedPieces, 3);
    EXPECT_EQ(ai.UnknownUnmovedMobiles, 1);
    EXPECT_EQ(ai.StrongestMobile, 3);
    EXPECT_EQ(ai.StrongestUnknownMobile, 5);
    // The AI's Three beats the opponent's 4, 6 and Spy and fears its Two.
    EXPECT_EQ(s.MobilesIBeat[3][sdAI], 3);
    EXPECT_EQ(s.MobilesBeatMe[3][sdAI], 1);
    // Every AI mobile beats the opponent's Spy.
    EXPECT_EQ(s.MobilesBeatMe[10][sdOpponent], 3);
}

// With no pieces at all, 255 stands for no strongest mobile and 0 for no weakest one, on both
// sides, so a reader of these fields must treat those two values as empty.
TEST(BoardKnowledgeCensus, EmptySidesReadNone) {
    NewBoard();
    Census();
    for (int side = sdAI; side <= sdOpponent; ++side) {
        EXPECT_EQ(Picture.SideTotals[side].StrongestMobile, 255);
        EXPECT_EQ(Picture.SideTotals[side].StrongestUnknownMobile, 255);
        EXPECT_EQ(Picture.SideTotals[side].WeakestUnknownMobile, 0);
    }
}

// The opponent's only unknown mobile is the moved Six: the Two is known, and the Flag and Bomb
// cannot move. The census therefore names it, sets status, rank and believed rank to 6, and
// removes its rank from the unknown counts.
TEST(BoardKnowledgeDeduction, LastUnknownMobileThatMoved) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    ctx.AIMoveNumber = 30;
    Opp(1, 1, 2, 2, ksKnown, 3);
    TBoardSquare& mover = Opp(3, 5, 6, rkUnknownMoved, ksNone, 1);
    // PieceId is read before the census to find the square whose OriginRank must also record the
    // deduced Six.
    const uint8_t id = mover.PieceId;
    Opp(5, 1, rkFlag);
    Opp(6, 1, rkBomb);
    Census();
    EXPECT_EQ(mover.Status, ksKnown);
    EXPECT_EQ(mover.Rank, 6);
    EXPECT_EQ(mover.BelievedRank, 6);
    EXPECT_EQ(ctx.SideStatistics.UnknownPieces[6][sdOpponent], 0);
    EXPECT_EQ(Picture.SideTotals[sdOpponent].UnknownMoved, 0);
    EXPECT_EQ(Picture.SideTotals[sdOpponent].UnknownMobiles, 0);
    EXPECT_EQ(ctx.AIBoard.at(IndexColumn(id), IndexRow(id)).OriginRank, 6);
}

// The matched piece of rank 0 is left out of the counts, which then show one unknown mobile. Yet
// two moved unknown pieces stand on the board, so neither is named and both statuses stay as
// placed.
TEST(BoardKnowledgeDeduction, NoMobileDeductionWithTwoMovedUnknowns) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    Opp(3, 5, 6, rkUnknownMoved, ksNone, 1);
    Opp(4, 5, 0, rkUnknownMoved, ksMatched, 2);  // not counted alive: the counts say one unknown mobile
    Census();
    EXPECT_EQ(Picture.SideTotals[sdOpponent].UnknownMobiles, 1);
    EXPECT_EQ(ctx.AIBoard.at(3, 5).Status, ksNone);
    EXPECT_EQ(ctx.AIBoard.at(4, 5).Status, ksMatched);
}

// Each case keeps two moved unknowns (a Three and a Four) and varies the unmoved pieces. Only when
// a single unknown unmoved piece remains and no Flag is known elsewhere is that piece set known as
// the Flag and OpponentFlagKnown raised.
TEST(BoardKnowledgeDeduction, LastUnmovedPieceIsTheFlag) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        bool flagAlreadyKnown;
        int unmovedUnknowns;
        bool deduced;
    };
    const Case cases[] = {
        {"one unknown unmoved, Flag unknown", false, 1, true},
        {"two unknown unmoved", false, 2, false},
        {"the Flag is known elsewhere", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        Opp(1, 3, 3, rkUnknownMoved, ksNone, 4);
        Opp(2, 3, 4, rkUnknownMoved, ksNone, 4);
        if (c.flagAlreadyKnown) {
            // A known Flag leaves the unmoved Bomb at (5,1) as the last unknown unmoved piece,
            // which must then not be taken for the Flag.
            Opp(9, 1, rkFlag, rkFlag, ksKnown);
            Opp(5, 1, rkBomb);
        } else {
            Opp(5, 1, rkFlag);
        }
        if (c.unmovedUnknowns == 2) Opp(6, 1, rkBomb);
        Census();
        EXPECT_EQ(ctx.AIBoard.at(5, 1).Status == ksKnown, c.deduced);
        // When nothing is deduced the census leaves OpponentFlagKnown at 0, even in the case with
        // a known Flag on the board.
        EXPECT_EQ(Picture.OpponentFlagKnown, c.deduced ? 1 : 0);
        if (c.deduced) {
            EXPECT_EQ(ctx.AIBoard.at(5, 1).Rank, rkFlag);
            EXPECT_EQ(ctx.SideStatistics.UnknownPieces[rkFlag][sdOpponent], 0);
            EXPECT_EQ(Picture.SideTotals[sdOpponent].UnknownUnmovedPieces, 0);
        }
    }
}

TEST(BoardKnowledgeFlagEnclosure, SealedEscapedAndOtherModes) {
    TSearchContext& ctx = MainSearchContext();
    // The Flag sits in the corner with Bombs on its other open neighbours, so the region holding
    // the Flag and the Four is closed. Only the Bombs receive FlagSealBomb.
    NewBoard();
    AI(1, 10, rkFlag);
    AI(2, 10, 4);                 // a piece inside the seal is passed
    AI(1, 9, rkBomb);
    AI(2, 9, rkBomb);
    AI(3, 10, rkBomb);
    ctx.AIBoard.at(6, 10).FlagSealBomb = 1;   // a mark left from an earlier position
    // LocateAIFlag stores the Flag's square in AIFlagSquare; each enclosure check in this test
    // runs after it.
    LocateAIFlag(ctx);
    EXPECT_EQ(Picture.AIFlagSquare.X, 1);
    EXPECT_EQ(Picture.AIFlagSquare.Y, 10);
    CalcFlagEnclosure(ctx);
    EXPECT_EQ(Picture.AIFlagBombedIn, 1);
    // Rows 7 to 10 are scanned whole: only the three sealing Bombs carry a mark, so the stale mark
    // at (6,10) was cleared and the Four got none.
    for (int y = 7; y <= 10; ++y) {
        for (int x = 1; x <= 10; ++x) {
            const bool seal = (x == 1 && y == 9) || (x == 2 && y == 9) || (x == 3 && y == 10);
            EXPECT_EQ(ctx.AIBoard.at(x, y).FlagSealBomb, seal ? 1 : 0) << x << "," << y;
        }
    }

    // Open the seal: the fill escapes and the marks stay.
    ctx.AIBoard.at(2, 9).Rank = 5;
    CalcFlagEnclosure(ctx);
    EXPECT_EQ(Picture.AIFlagBombedIn, 0);
    EXPECT_EQ(ctx.AIBoard.at(1, 9).FlagSealBomb, 1);

    // The Flag is gone: its square is kept.
    ctx.AIBoard.at(1, 10).Rank = 0;
    LocateAIFlag(ctx);
    EXPECT_EQ(Picture.AIFlagSquare.X, 1);
    EXPECT_EQ(Picture.AIFlagSquare.Y, 10);

    // Outside Classic the same corner seal gives no enclosure and no marks. AIFlagBombedIn is
    // preset to 1 to show the call clears it, and rows come from AIBoardRows so the Flag sits on
    // the back row of the mode's board.
    for (int mode : {gmEnhanced, gmBlitz}) {
        SCOPED_TRACE(mode);
        NewBoard(mode);
        const int rows = AIBoardRows;
        AI(1, rows, rkFlag);
        AI(1, rows - 1, rkBomb);
        AI(2, rows, rkBomb);
        Picture.AIFlagBombedIn = 1;
        LocateAIFlag(ctx);
        CalcFlagEnclosure(ctx);
        EXPECT_EQ(Picture.AIFlagBombedIn, 0);
        EXPECT_EQ(ctx.AIBoard.at(1, rows - 1).FlagSealBomb, 0);
    }
}

// Only Classic with a random opponent setup, a single eligible unmoved square and no Flag already
// known lets DeduceOpponentFlag name (4,1). The census runs first so the unknown counts it reads
// are current.
TEST(BoardKnowledgeDeduction, OpponentFlagInARandomSetup) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int mode;
        int random;
        bool secondEligible;
        bool flagKnown;
        bool deduced;
    };
    const Case cases[] = {
        {"one eligible square", gmClassic, 1, false, false, true},
        {"designed setup", gmClassic, 0, false, false, false},
        {"Blitz", gmBlitz, 1, false, false, false},
        {"two eligible squares", gmClassic, 1, true, false, false},
        {"Flag already known", gmClassic, 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(c.mode);
        GameOptions.SetupIsRandom[sdOpponent] = static_cast<uint8_t>(c.random);
        Opp(4, 1, c.flagKnown ? rkBomb : rkFlag);   // the only square off the lanes' front rows
        Opp(1, 4, rkBomb);                           // lane squares of rows 3 and 4
        Opp(2, 3, rkBomb);
        // An unmoved Five at (7,2) makes a second eligible square.
        if (c.secondEligible) Opp(7, 2, 5);
        if (c.flagKnown) Opp(8, 1, rkFlag, rkFlag, ksKnown);
        // A moved Seven, so (3,1) holds no unmoved candidate.
        Opp(3, 1, 7, rkUnknownMoved, ksNone, 3);
        Census();
        DeduceOpponentFlag(ctx);
        EXPECT_EQ(ctx.AIBoard.at(4, 1).BelievedRank == rkFlag, c.deduced);
        if (!c.deduced) continue;
        EXPECT_EQ(ctx.AIBoard.at(4, 1).Status, ksKnown);
        EXPECT_EQ(Picture.OpponentFlagKnown, 1);
        // Both remaining unknown unmoved pieces must be the two Bombs.
        EXPECT_EQ(ctx.AIBoard.at(1, 4).BelievedRank, rkBomb);
        EXPECT_EQ(ctx.AIBoard.at(2, 3).Status, ksKnown);
        EXPECT_EQ(ctx.SideStatistics.UnknownPieces[rkBomb][sdOpponent], 0);
        EXPECT_EQ(ctx.SideStatistics.UnknownPieces[rkFlag][sdOpponent], 0);
    }
}

// The Flag is still named because (4,1) is the only eligible square. But one unknown Bomb against
// two unmoved lane pieces leaves both of them unmarked.
TEST(BoardKnowledgeDeduction, OpponentFlagWithoutTheBombs) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    GameOptions.SetupIsRandom[sdOpponent] = 1;
    Opp(4, 1, rkFlag);
    Opp(1, 4, rkBomb);
    Opp(2, 3, 6);          // a Six still unmoved on a lane: the Bomb count does not match
    Census();
    DeduceOpponentFlag(ctx);
    EXPECT_EQ(ctx.AIBoard.at(4, 1).BelievedRank, rkFlag);
    EXPECT_EQ(ctx.AIBoard.at(1, 4).BelievedRank, rkUnknownUnmoved);
    EXPECT_EQ(ctx.AIBoard.at(2, 3).BelievedRank, rkUnknownUnmoved);
}

// A matched Flag counts as known while the opponent's setup is designed. After SetupIsRandom is
// set and the census rerun, the same matched Flag no longer does.
TEST(BoardKnowledgeDeduction, FlagBelievedInADesignedSetup) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    Opp(4, 1, rkFlag, rkFlag, ksMatched);
    Census();
    CheckOpponentFlagKnown(ctx);
    EXPECT_EQ(Picture.OpponentFlagKnown, 1);
    GameOptions.SetupIsRandom[sdOpponent] = 1;
    Census();
    CheckOpponentFlagKnown(ctx);
    EXPECT_EQ(Picture.OpponentFlagKnown, 0);
}

// The unknown opponent ranks are three Sevens and the Bomb, so Seven is the only unknown mobile
// rank. Every moved piece not yet known becomes a known Seven, including the speculative one
// believed a Three.
TEST(BoardKnowledgeDeduction, KnownMobileLeavesCountsAlone) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    Opp(1, 5, 7, rkUnknownMoved, ksNone, 2);
    Opp(2, 5, 7, 3, ksSpeculative, 2);
    Opp(3, 1, 7);                                // unmoved: stays unknown
    Opp(4, 1, 2, 2, ksKnown, 1);
    Opp(5, 1, rkBomb);
    Census();
    DeduceKnownMobile(ctx);
    for (int x : {1, 2}) {
        EXPECT_EQ(ctx.AIBoard.at(x, 5).Status, ksKnown);
        EXPECT_EQ(ctx.AIBoard.at(x, 5).BelievedRank, 7);
        EXPECT_EQ(ctx.AIBoard.at(x, 5).Rank, 7);
    }
    EXPECT_EQ(ctx.AIBoard.at(3, 1).Status, ksNone);
    // The count of unknown Sevens stays 3 after two pieces are named, so DeduceKnownMobile changes
    // the pieces, not the counts.
    EXPECT_EQ(ctx.SideStatistics.UnknownPieces[7][sdOpponent], 3);

    // Two ranks unknown: nothing is deduced.
    NewBoard();
    Opp(1, 5, 7, rkUnknownMoved, ksNone, 2);
    Opp(3, 1, 6);
    Census();
    DeduceKnownMobile(ctx);
    EXPECT_EQ(ctx.AIBoard.at(1, 5).Status, ksNone);
}

// No census runs here; zeroing AIRemainingPieces later changes the results, so the ratios follow
// those counts. The AI's One, Five and Five against the opponent's lone Three give 3/1 and 1/3.
// The AI counts one superior piece and the opponent none.
TEST(BoardKnowledgeRatios, MaterialAndSuperiority) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    AI(1, 7, 1);
    AI(2, 7, 5);
    AI(3, 7, 5);
    Opp(1, 1, 3);
    Opp(2, 1, rkBomb);
    CalcMaterialRatios(ctx);
    EXPECT_DOUBLE_EQ(Picture.SideTotals[sdAI].MobileRatio, 3.0);
    EXPECT_DOUBLE_EQ(Picture.SideTotals[sdOpponent].MobileRatio, 1.0 / 3.0);
    EXPECT_EQ(Picture.SideTotals[sdAI].SuperiorPieceCount, 1);
    EXPECT_EQ(Picture.SideTotals[sdOpponent].SuperiorPieceCount, 0);
    ASSERT_GT(Picture.SideTotals[sdOpponent].MobileValue, 0);
    EXPECT_DOUBLE_EQ(Picture.SideTotals[sdAI].MobileValueRatio,
                     static_cast<double>(Picture.SideTotals[sdAI].MobileValue) / Picture.SideTotals[sdOpponent].MobileValue);

    // The opponent without mobiles: no ratio, the value ratio kept, every AI mobile below 10 superior.
    ctx.AIRemainingPieces.of(3, sdOpponent) = 0;
    // The preset value shows the value ratio is left untouched when the opponent's mobile value is
    // zero, rather than divided by it.
    Picture.SideTotals[sdAI].MobileValueRatio = 7.5;
    CalcMaterialRatios(ctx);
    EXPECT_EQ(Picture.SideTotals[sdAI].MobileRatio, 0.0);
    EXPECT_EQ(Picture.SideTotals[sdAI].MobileValueRatio, 7.5);
    EXPECT_EQ(Picture.SideTotals[sdOpponent].MobileValue, 0);
    EXPECT_EQ(Picture.SideTotals[sdAI].SuperiorPieceCount, 3);
}

TEST(BoardKnowledgeWinPercentages, ByRankAndAggression) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        int rank;
        int aggression;
        int iBeat, beatMe, iBeatPercent, beatMePercent, uuBeatMe, uuIBeat;
    };
    // Opponent unknowns: One 1, Five 2, Spy 1 (4 mobiles), Flag 1, Bombs 2; 6 unmoved of which 3 mobile.
    const Case cases[] = {
        {5, 0, 1, 1, 25, 25, 12, 16},   // t = 3 * 25 / 100 + 1 = 1
        {5, 1, 3, 3, 75, 75, 37, 50},   // equal ranks count on both sides
        {8, 0, 1, 3, 25, 75, 37, 50},   // the Eight also beats the two Bombs
        {10, 0, 1, 3, 25, 75, 37, 16},  // the Spy beats the One; all others beat it
        {1, 0, 3, 1, 75, 25, 12, 50},   // the One fears only the Spy
    };
    // In every row, uuBeatMe equals beatMePercent times 3 unmoved mobiles over 6 unmoved pieces,
    // e.g. 75 * 3 / 6 = 37. uuIBeat is t * 100 / 6 with t as in the first row's comment; for the
    // One, 3 * 75 / 100 + 1 = 3, giving 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << " aggression " << c.aggression);
        NewBoard();
        GameOptions.Aggression = static_cast<uint8_t>(c.aggression);
        // The statistics and totals are set by hand because no census runs before
        // CalcWinPercentages.
        const int unknown[13] = {0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 2};
        for (int r = 1; r <= 12; ++r) ctx.SideStatistics.UnknownPieces[r][sdOpponent] = static_cast<uint8_t>(unknown[r]);
        Picture.SideTotals[sdOpponent].UnknownMobiles = 4;
        Picture.SideTotals[sdOpponent].UnknownUnmovedPieces = 6;
        Picture.SideTotals[sdOpponent].UnknownUnmovedMobiles = 3;
        CalcWinPercentages(ctx);
        const TSideStatistics& s = ctx.SideStatistics;
        EXPECT_EQ(s.UnknownIBeat[c.rank][sdAI], c.iBeat);
        EXPECT_EQ(s.UnknownBeatMe[c.rank][sdAI], c.beatMe);
        EXPECT_EQ(s.UnknownIBeatPercent[c.rank][sdAI], c.iBeatPercent);
        EXPECT_EQ(s.UnknownBeatMePercent[c.rank][sdAI], c.beatMePercent);
        EXPECT_EQ(s.UUBeatMePercent[c.rank][sdAI], c.uuBeatMe);
        EXPECT_EQ(s.UUIBeatPercent[c.rank][sdAI], c.uuIBeat);
    }
}

TEST(BoardKnowledgeWinPercentages, NoUnknownMobilesStillCountsTheFlag) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    ctx.SideStatistics.UnknownPieces[rkBomb][sdOpponent] = 3;
    Picture.SideTotals[sdOpponent].UnknownUnmovedPieces = 3;   // three Bombs, the Flag already known
    // With no unknown mobiles every mobile-based percentage is 0, yet the Flag still adds one: 1 *
    // 100 / 3 = 33 for a Four. An Eight also adds the three Bombs, (1 + 3) * 100 / 3 = 133, which
    // is above 100.
    CalcWinPercentages(ctx);
    EXPECT_EQ(ctx.SideStatistics.UnknownIBeatPercent[4][sdAI], 0);
    EXPECT_EQ(ctx.SideStatistics.UUIBeatPercent[4][sdAI], 33);
    EXPECT_EQ(ctx.SideStatistics.UUIBeatPercent[8][sdAI], 133);
    EXPECT_EQ(ctx.SideStatistics.UUBeatMePercent[4][sdAI], 0);
}

TEST(BoardKnowledgeFlagCandidate, SealedOpenAndUnlikely) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int mode;
        int flagOdds;
        bool openColumn;
        int expected;
    };
    const Case cases[] = {
        {"sealed candidate", gmClassic, 10, false, 1},
        {"flag odds below 5", gmClassic, 4, false, 0},
        {"a way out past row 4", gmClassic, 10, true, 0},
        {"Enhanced", gmEnhanced, 10, false, 0},
    };
    // The candidate Flag at (1,1), with a known Bomb beside it, stays sealed only in Classic with
    // its Flag odds at 10 and the Five closing (1,2). Each other case clears OpponentFlagBombedIn,
    // which is preset to 1 before the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(c.mode);
        Opp(1, 1, rkFlag);
        Opp(2, 1, rkBomb, rkBomb, ksKnown);
        if (!c.openColumn) Opp(1, 2, 5);
        Picture.UUWeightedOdds[1][1].Flag = static_cast<uint8_t>(c.flagOdds);
        Picture.OpponentFlagBombedIn = 1;
        CheckFlagCandidateSealed(ctx);
        EXPECT_EQ(Picture.OpponentFlagBombedIn, c.expected);
    }
}

TEST(BoardKnowledgePrecedence, GuessesYieldToMatchedRanks) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int mode;
        int matchingOption;
        int expected;
    };
    const Case cases[] = {
        {"matching on", gmClassic, 0, 4},
        {"matching off", gmClassic, 1, 3},
        {"Enhanced", gmEnhanced, 0, 3},
    };
    // A matched Three on the board moves the guessed piece's believed rank from 3 to 4 in Classic
    // when SetupMatchingOption is 0. With the option at 1, or in Enhanced, the guess stays 3, and
    // the ksIgnorer status is kept in every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(c.mode);
        GameOptions.SetupMatchingOption = static_cast<uint8_t>(c.matchingOption);
        Opp(1, 1, 3, 3, ksMatched);
        TBoardSquare& guessed = Opp(2, 2, 4, 3, ksIgnorer, 2);
        guessed.GuessBound = 5;
        // Set by hand because no census runs before the call.
        ctx.SideStatistics.UnknownPieces[4][sdOpponent] = 2;
        KnownAndMatchedTakePrecedence(ctx);
        EXPECT_EQ(guessed.BelievedRank, c.expected);
        EXPECT_EQ(guessed.Status, ksIgnorer);
    }
}

// A whole Classic game start: both setups on the board, the knowledge update and the guesses run.
TEST(BoardKnowledgeUpdate, FullSetupsAtTheStartAndLater) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    ResetAIGame(ctx);   // full piece counts
    int piece = 0;
    // AI pieces go from row 10 up to row 7 in PieceList order, each PieceId taken from its own
    // square. The Flag checks below show the list starts with the Flag.
    for (int y = 10; y >= 7; --y) {
        for (int x = 1; x <= 10; ++x) {
            const int rank = AIMode.PieceList[piece++][0];
            TBoardSquare& s = ctx.AIBoard.at(x, y);
            s.Occupant = sdAI;
            s.Rank = static_cast<uint8_t>(rank);
            s.BelievedRank = rkUnknownUnmoved;
            s.PieceId = SquareIndex(x, y);
        }
    }
    // Opponent rows 1 to 4 get occupants, believed ranks and ids, but no Rank is set for them.
    for (int y = 1; y <= 4; ++y) {
        for (int x = 1; x <= 10; ++x) {
            TBoardSquare& s = ctx.AIBoard.at(x, y);
            s.Occupant = sdOpponent;
            s.BelievedRank = rkUnknownUnmoved;
            s.PieceId = SquareIndex(x, y);
        }
    }
    // Guesses are made before the knowledge update and refreshed after it, the same order used
    // again for the later position.
    MakeInitialGuesses(ctx);
    UpdateBoardKnowledge(ctx);
    UpdateGuesses(ctx);
    EXPECT_EQ(Picture.AIFlagSquare.X, 1);
    EXPECT_EQ(Picture.AIFlagSquare.Y, 10);
    // Each side has 40 unmoved pieces, 33 of them mobile; the strongest is a One, and equal mobile
    // counts give a ratio of 1.
    for (int side = sdAI; side <= sdOpponent; ++side) {
        EXPECT_EQ(Picture.SideTotals[side].UnknownUnmovedPieces, 40);
        EXPECT_EQ(Picture.SideTotals[side].UnknownMobiles, 33);
        EXPECT_EQ(Picture.SideTotals[side].UnknownUnmovedMobiles, 33);
        EXPECT_EQ(Picture.SideTotals[side].StrongestMobile, 1);
        EXPECT_DOUBLE_EQ(Picture.SideTotals[side].MobileRatio, 1.0);
    }

    // Later in the game: the opponent's front row moved a few times, the AI's too.
    ctx.AIMoveNumber = 40;
    for (int x = 1; x <= 10; ++x) {
        // AILakeMap rows are 11 entries wide. The skip keeps only columns whose entry at row
        // offset 4 is 0, which the final check shows are 1, 2, 5, 6, 9 and 10.
        if (AILakeMap[4 * 11 + (x - 1)] != 0) continue;
        ImplementMove(ctx, x, 4, x, 5);
        ImplementMove(ctx, x, 7, x, 6);
        // Odd columns fill the record one back from AIMoveNumber with the opponent's move, and
        // even columns the one two back with the AI's. MoverRank is read from the destination
        // square after ImplementMove has moved the piece there.
        TMoveRecord& r = ctx.AIMoveHistory[ctx.AIMoveNumber - (x % 2 ? 1 : 2)];
        r.FromX = static_cast<uint8_t>(x);
        r.FromY = x % 2 ? 4 : 7;
        r.ToX = static_cast<uint8_t>(x);
        r.ToY = x % 2 ? 5 : 6;
        r.MoverSide = x % 2 ? sdOpponent : sdAI;
        r.MoverRank = ctx.AIBoard.at(x, x % 2 ? 5 : 6).Rank;
    }
    MakeInitialGuesses(ctx);
    UpdateBoardKnowledge(ctx);
    UpdateGuesses(ctx);
    // Six opponent pieces moved, leaving 34 of 40 unmoved, and each moved one has gained a status
    // other than ksNone.
    EXPECT_EQ(Picture.SideTotals[sdOpponent].UnknownMoved, 6);
    EXPECT_EQ(Picture.SideTotals[sdOpponent].UnknownUnmovedPieces, 34);
    for (int x : {1, 2, 5, 6, 9, 10}) EXPECT_NE(ctx.AIBoard.at(x, 5).Status, ksNone) << x;
}
