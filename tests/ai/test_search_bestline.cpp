// The best-line update: acceptance, tie-breaks, the cut-off and the flawed-sequence codes.
#include <gtest/gtest.h>

#include <cstring>

#include "bestline.h"
#include "searchfixture.h"
#include "searchcontext.h"

namespace {

TSearchLine Parent;   // the line the ply under test hands up

class BestLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        NewSearchBoard(gmClassic);
        ClearSearchState();
        std::memset(&Parent, 0, sizeof Parent);
        PlaceAI(10, 10, rkFlag);
    }
    // StartPly makes ply the current ply with nothing accepted yet.
    static void StartPly(int ply, int maxPly) {
        TSearchContext& ctx = MainSearchContext();
        OpenTestPly(ply, ply % 2 ? sdAI : sdOpponent, maxPly);
        ctx.SearchState.Frames[ply].ParentLine = &Parent;
        ctx.SearchState.BestRatings[ply] = NoBestRating;
        std::memset(&ctx.SearchState.Frames[ply].ChildLine, 0, sizeof(TSearchLine));
    }
    static TSearchLine& Child() {
    TSearchContext& ctx = MainSearchContext(); return ctx.SearchState.Frame().ChildLine; }
    // Offer: a move with the Net and Final offered to the current ply.
    static TSearchMove Offer(int id, int final, int net = 0) {
        TSearchMove m{};
        m.MoverId = static_cast<uint8_t>(id);
        m.SortPosition = static_cast<uint8_t>(id);
        m.Final() = final;
        m.Net() = net;
        return m;
    }
};

}  // namespace

TEST_F(BestLineTest, UnflawedLinesWinOverFlawedOnes) {
    TSearchContext& ctx = MainSearchContext();
    StartPly(1, 3);
    // Flawed (code 3): a losing attack in a line where the opponent takes the flag.
    TSearchMove flawed = Offer(1, 300);
    flawed.PredictedResult = arLose;
    Child()[2].FlagCaptureMark = 1;
    UpdateBestMove(ctx, flawed);
    EXPECT_EQ(ctx.SearchState.BestRatings[1], 300);   // the first line is taken even when flawed
    EXPECT_EQ(ctx.SearchState.Frame().BestIsFlawed, 1);
    EXPECT_EQ(ctx.SearchState.BestRootPosition, 1);
    TSearchMove flawedEqual = Offer(4, 300);   // flawed and no better: the first line stays
    flawedEqual.PredictedResult = arLose;
    UpdateBestMove(ctx, flawedEqual);
    EXPECT_EQ(ctx.SearchState.BestRootPosition, 1);

    std::memset(&Child(), 0, sizeof(TSearchLine));
    TSearchMove sound = Offer(2, 10);
    UpdateBestMove(ctx, sound);
    EXPECT_EQ(ctx.SearchState.BestRatings[1], 10);
    EXPECT_EQ(ctx.SearchState.Frame().BestIsFlawed, 0);
    EXPECT_EQ(Parent[1].MoverId, 2);
    EXPECT_EQ(ctx.SearchState.BestRootMove.MoverId, 2);

    Child()[2].FlagCaptureMark = 1;
    TSearchMove flawedAgain = Offer(3, 300);
    flawedAgain.PredictedResult = arLose;
    UpdateBestMove(ctx, flawedAgain);
    EXPECT_EQ(ctx.SearchState.BestRatings[1], 10);
    EXPECT_EQ(ctx.SearchState.BestRootPosition, 2);
}

TEST_F(BestLineTest, EqualFinalsGoByTheAlternatingNetSumAtComputerPliesOnly) {
    TSearchContext& ctx = MainSearchContext();
    StartPly(1, 3);
    Child()[2].Net() = 5;
    TSearchMove first = Offer(1, 20, 10);
    UpdateBestMove(ctx, first);
    Child()[2].Net() = 3;   // 10 - 3 beats 10 - 5
    TSearchMove better = Offer(2, 20, 10);
    UpdateBestMove(ctx, better);
    EXPECT_EQ(Parent[1].MoverId, 2);
    TSearchMove same = Offer(3, 20, 10);
    UpdateBestMove(ctx, same);   // identical in every Net: the older line stays
    EXPECT_EQ(Parent[1].MoverId, 2);

    StartPly(2, 3);
    TSearchMove firstReply = Offer(4, 20, 0);
    UpdateBestMove(ctx, firstReply);
    TSearchMove reply = Offer(5, 20, -50);   // would win the alternating sum at a computer ply
    UpdateBestMove(ctx, reply);
    EXPECT_EQ(Parent[2].MoverId, 4);
}

TEST_F(BestLineTest, CutOffOnlyBetweenFirstAndLastPlyAndOnlyForSoundLines) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { const char* name; int ply, maxPly, parentBest, parentNet, final; bool cut; };
    const Case cases[] = {
        {"parent beaten", 2, 3, 50, 100, 50, true},
        {"parent may still win", 2, 3, 50, 100, 49, false},
        {"no parent best, short of 5000", 2, 3, NoBestRating, 100, 5099, false},
        {"no parent best, 5000 above", 2, 3, NoBestRating, 100, 5100, true},
        {"last ply", 3, 3, 1000, -1000, 0, false},
        {"ply 1", 1, 3, 1000, -1000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPly(c.ply, c.maxPly);
        if (c.ply > 1) {
            ctx.SearchState.BestRatings[c.ply - 1] = c.parentBest;
            ctx.SearchState.CurrentLine[c.ply - 1].Net() = c.parentNet;
        }
        TSearchMove m = Offer(1, c.final);
        UpdateBestMove(ctx, m);
        EXPECT_EQ(ctx.SearchState.Frame().CutOff, c.cut ? 1 : 0);
    }

    // A flawed line (code 5: the piece steps back only to earn flag protection) never cuts off.
    StartPly(3, 5);
    ctx.SearchState.BestRatings[2] = 1000;
    ctx.SearchState.CurrentLine[2].Net() = -1000;
    TSearchMove& earlier = ctx.SearchState.CurrentLine[1];
    earlier.MoverId = 7;
    earlier.FromX = 2; earlier.FromY = 8; earlier.ToX = 2; earlier.ToY = 7;
    TSearchMove back = Offer(7, 0);
    back.FromX = 2; back.FromY = 7; back.ToX = 2; back.ToY = 8;
    back.Ratings[rcFP] = 20;
    UpdateBestMove(ctx, back);
    EXPECT_EQ(ctx.SearchState.Counters.FlawedSequences[3][5], 1);
    EXPECT_EQ(ctx.SearchState.Frame().CutOff, 0);
    EXPECT_EQ(ctx.SearchState.Frame().BestIsFlawed, 1);
}

TEST_F(BestLineTest, FlawedSequenceCodes) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int ply;
        void (*prepare)(TSearchLine&);
        int code;
    };
    // Code 1 pattern: a Three walks next to a known enemy, is taken, and ply 3 wins back less.
    static auto walksIntoCapture = [](TSearchLine& l) {
        l[1].SearchRank = 3; l[1].MoverId = 31; l[1].ToThreat = 2; l[1].ToAttackerStatus = ksKnown;
        l[2].PredictedResult = arWin; l[2].TargetId = 31; l[2].Ratings[rcAtt] = 200;
    };
    // Code 2 pattern: a Two captures far from the flag, is recaptured for more than both captures.
    static auto recaptured = [](TSearchLine& l) {
        l[1].SearchRank = 2; l[1].MoverId = 22; l[1].PredictedResult = arWin; l[1].Ratings[rcAtt] = 100;
        l[1].ToX = 1; l[1].ToY = 1; l[1].TargetBelievedRank = 5;
        l[2].PredictedResult = arWin; l[2].TargetId = 22; l[2].Ratings[rcAtt] = 300;
        l[3].Ratings[rcAtt] = 150;
    };
    // Code 6 pattern: a Scout runs from (1, 9) to (1, 6), then attacks along column 1 at ply 3.
    static auto scoutRun = [](TSearchLine& l) {
        l[1].SearchRank = rkScout; l[1].MoverId = 81; l[1].FromX = 1; l[1].FromY = 9; l[1].ToX = 1; l[1].ToY = 6;
        l[3].MoverId = 81; l[3].PredictedResult = arWin; l[3].ToX = 1; l[3].ToY = 2;
    };
    const Case cases[] = {
        {"walks into a known capture", 1, [](TSearchLine& l) { walksIntoCapture(l); }, 1},
        {"a Six may walk into it", 1, [](TSearchLine& l) { walksIntoCapture(l); l[1].SearchRank = 6; }, 0},
        {"won back at ply 3", 1,
         [](TSearchLine& l) { walksIntoCapture(l); l[3].PredictedResult = arWin; l[3].Ratings[rcAtt] = 200; }, 0},
        {"final of 450 is never flawed", 1, [](TSearchLine& l) { walksIntoCapture(l); l[1].Final() = 450; }, 0},
        {"recaptured far from the flag", 1, [](TSearchLine& l) { recaptured(l); }, 2},
        {"recaptured next to the flag", 1,
         [](TSearchLine& l) { recaptured(l); l[1].ToX = 10; l[1].ToY = 8; }, 0},
        {"recapture gains no more", 1, [](TSearchLine& l) { recaptured(l); l[3].Ratings[rcAtt] = 200; }, 0},
        {"losing attack, flag taken", 1,
         [](TSearchLine& l) { l[1].PredictedResult = arLose; l[2].FlagCaptureMark = 1; }, 3},
        {"step into danger, flag taken", 1,
         [](TSearchLine& l) { l[1].ToThreat = 2; l[4].FlagCaptureMark = 1; }, 4},
        {"flag taken, nothing else: codes 5 and 6 not tried", 1,
         [](TSearchLine& l) { scoutRun(l); l[2].FlagCaptureMark = 1; }, 0},
        {"scout run then attack along its line", 1, [](TSearchLine& l) { scoutRun(l); }, 6},
        {"scout attack along another line", 1,
         [](TSearchLine& l) { scoutRun(l); l[3].ToX = 2; l[3].ToY = 2; }, 0},
        {"opponent ply", 2, [](TSearchLine& l) { l[2].PredictedResult = arLose; l[3].FlagCaptureMark = 1; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPly(c.ply, 5);
        TSearchLine line{};
        c.prepare(line);
        EXPECT_EQ(FlawedSequenceCode(ctx, line), c.code);
    }

    GameOptions.RangeAttacksOff = 1;
    StartPly(1, 5);
    TSearchLine line{};
    scoutRun(line);
    EXPECT_EQ(FlawedSequenceCode(ctx, line), 0);
}
