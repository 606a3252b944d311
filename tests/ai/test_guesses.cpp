// test_guesses.cpp -- guess bookkeeping: the status sets, setting, dropping and re-aiming guesses, the
// guess statistics and the first guesses of moved pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>
#include <string>

#include "boardfixture.h"
#include "global.h"
#include "guesses.h"
#include "guessrules.h"
#include "implementmove.h"
#include "mode.h"
#include "searchcontext.h"

namespace {

// An empty Classic board at move 1 with no piece counted, debugging off.
void NewBoard() {
    TSearchContext& ctx = MainSearchContext();
    ResetGameOf(gmClassic);
    std::memset(&ctx.AIRemainingPieces, 0, sizeof ctx.AIRemainingPieces);
    std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
    std::memset(Picture.SideTotals, 0, sizeof Picture.SideTotals);
    GameOptions.DebugEnabled = 0;
    GameOptions.Aggression = 0;
}

// Opponent piece of true rank `rank` (counted as alive) that the AI believes to be `believed`.
TBoardSquare& Opp(int x, int y, int rank, int believed = rkUnknownUnmoved, int status = ksNone, int moves = 0) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s = ctx.AIBoard.at(x, y);
    s.Occupant = sdOpponent;
    s.Rank = static_cast<uint8_t>(rank);
    s.BelievedRank = static_cast<uint8_t>(believed);
    s.Status = static_cast<uint8_t>(status);
    s.MoveCount = moves;
    s.PieceId = static_cast<uint8_t>(x + (y - 1) * 10);
    if (rank >= 1 && rank <= 12) ++ctx.AIRemainingPieces.of(rank, sdOpponent);
    return s;
}

TBoardSquare& AI(int x, int y, int rank, int moves = 0) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s = ctx.AIBoard.at(x, y);
    s.Occupant = sdAI;
    s.Rank = static_cast<uint8_t>(rank);
    s.BelievedRank = moves ? rkUnknownMoved : rkUnknownUnmoved;
    s.MoveCount = moves;
    s.PieceId = static_cast<uint8_t>(x + (y - 1) * 10);
    ++ctx.AIRemainingPieces.of(rank, sdAI);
    if (rank == rkFlag) Picture.AIFlagSquare = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
    return s;
}

// Shown: what the message boxes showed while the action ran (the library writes them to standard
// error in a process without a host).
std::string Shown(const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(GuessesStatusSets, Members) {
    struct Case {
        const char* name;
        TStatusSet set;
        const char* members;  // codes 0..8 as 0/1, then code 16 is never a member
    };
    const Case cases[] = {
        {"guessed", GuessedStatuses, "011111100"},     {"confident", ConfidentStatuses, "000001110"},
        {"firm", FirmStatuses, "001101111"},           {"one move or firmer", OneMoveOrFirmerStatuses, "000011111"},
        {"route or firmer", RouteOrFirmerStatuses, "000001111"}, {"matched or known", MatchedOrKnownStatuses, "000000011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int code = 0; code <= 8; ++code) EXPECT_EQ(c.set.Has(code), c.members[code] == '1') << code;
        EXPECT_FALSE(c.set.Has(16));
        EXPECT_FALSE(c.set.Has(255));
    }
}

// The guess comes from the public count: the opponent's remaining pieces of each rank less those known.
// The true ranks a host hands in for its records are not read: the unknown pieces carry no rank, then a
// rank the count does not hold, and the choice stays.
TEST(GuessesMostCommonUnknownRank, ChoiceByThePublicCount) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        std::vector<int> ranks;  // the ranks of the opponent's live pieces that are not known
        int expected;
    };
    const Case cases[] = {
        {"nothing left but the known", {}, 7},
        {"equal counts go to the weaker rank", {3, 5, 3, 5, 9, 9, 9}, 5},
        {"largest count wins", {2, 2, 6}, 2},
        {"only Nines and Eights", {8, 9, 8}, 9},
        {"only Eights and Spies", {8, 10}, 8},
        {"only a Spy", {10}, 10},
        {"Bombs and Flag do not count", {11, 12}, 7},
    };
    for (const Case& c : cases) {
        for (const int handedIn : {0, static_cast<int>(rkMarshal)}) {
            SCOPED_TRACE(std::string(c.name) + (handedIn ? ", a true rank handed in" : ", no rank handed in"));
            NewBoard();
            int x = 1;
            for (int rank : c.ranks) {
                Opp(x++, 1, handedIn);   // on the board with the rank the host handed in
                if (handedIn) --ctx.AIRemainingPieces.of(handedIn, sdOpponent);
                ++ctx.AIRemainingPieces.of(rank, sdOpponent);
            }
            Opp(1, 2, 4, 4, ksKnown);  // a known Four is not unknown
            Opp(2, 2, 4, 4, ksKnown);
            EXPECT_EQ(MostCommonUnknownRank(ctx), c.expected);
        }
    }
}

TEST(GuessesSetGuess, FieldsStatisticsAndMessage) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    ctx.AIMoveNumber = 12;
    Opp(3, 2, 0, rkUnknownMoved, ksNone, 2);
    GameOptions.DebugEnabled = 1;
    const std::string shown = Shown([&] { SetGuess(ctx, 4, 5, 3, 2, ksProtector); });
    const TBoardSquare& s = ctx.AIBoard.at(3, 2);
    EXPECT_EQ(s.BelievedRank, 4);
    EXPECT_EQ(s.Status, ksProtector);
    EXPECT_EQ(s.GuessBound, 5);
    EXPECT_EQ(s.GuessMove, 12);
    EXPECT_THAT(shown, testing::HasSubstr("Guess: 4 at (3, 2) Protector"));
    EXPECT_EQ(ctx.SideStatistics.GuessedPieces[4][sdOpponent], 1);
    // A guessed Four beats the AI's ranks 5..10.
    for (int rank = 1; rank <= 10; ++rank) EXPECT_EQ(ctx.SideStatistics.GuessedBeatMe[rank][sdAI], rank >= 5 ? 1 : 0) << rank;
}

TEST(GuessesRecount, SpyKnownAndMatched) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    Opp(1, 1, 0, rkSpy, ksIgnorer, 1);
    Opp(2, 1, 0, 3, ksMatched, 0);
    Opp(3, 1, 3, 3, ksKnown, 1);                       // known: not a guess
    TBoardSquare& mine = AI(1, 9, 7, 1);
    mine.BelievedRank = 7;
    mine.Status = ksSpeculative;
    RecountGuessStatistics(ctx);
    EXPECT_EQ(ctx.SideStatistics.GuessedPieces[10][sdOpponent], 1);
    EXPECT_EQ(ctx.SideStatistics.GuessedPieces[3][sdOpponent], 1);  // the matched Three counts, the known one not
    EXPECT_EQ(ctx.SideStatistics.GuessedPieces[7][sdAI], 1);
    // AI rank 1 is beaten by the guessed Spy only; rank 4 by the matched Three; rank 8 by the Three too.
    EXPECT_EQ(ctx.SideStatistics.GuessedBeatMe[1][sdAI], 1);
    EXPECT_EQ(ctx.SideStatistics.GuessedBeatMe[3][sdAI], 0);
    EXPECT_EQ(ctx.SideStatistics.GuessedBeatMe[4][sdAI], 1);
    EXPECT_EQ(ctx.SideStatistics.GuessedBeatMe[10][sdAI], 1);
    EXPECT_EQ(ctx.SideStatistics.GuessedBeatMe[8][sdOpponent], 1);   // the AI's Seven beats 8..10
    EXPECT_EQ(ctx.SideStatistics.GuessedBeatMe[7][sdOpponent], 0);
}

TEST(GuessesUnguess, MatchedNeedsForce) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    Opp(4, 2, 0, 5, ksMatched, 0).GuessBound = 5;
    GameOptions.DebugEnabled = 1;
    std::string shown = Shown([&] { Unguess(ctx, 4, 2, false, " why"); });
    EXPECT_EQ(ctx.AIBoard.at(4, 2).Status, ksMatched);
    EXPECT_EQ(ctx.AIBoard.at(4, 2).BelievedRank, 5);
    EXPECT_EQ(shown, "");
    shown = Shown([&] { Unguess(ctx, 4, 2, true, " why"); });
    const TBoardSquare& s = ctx.AIBoard.at(4, 2);
    EXPECT_EQ(s.Status, ksNone);
    EXPECT_EQ(s.BelievedRank, rkUnknownUnmoved);
    EXPECT_EQ(s.GuessBound, 0);
    EXPECT_EQ(s.GuessMove, 0);
    EXPECT_THAT(shown, testing::HasSubstr("Unguess 5 at (4, 2)  why"));
    EXPECT_EQ(ctx.SideStatistics.GuessedPieces[5][sdOpponent], 0);
}

TEST(GuessesUnguess, MovedPieceBecomesUnknownMoved) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    Opp(4, 2, 0, 6, ksIgnorer, 3).GuessMove = 7;
    Unguess(ctx, 4, 2, false, "");
    EXPECT_EQ(ctx.AIBoard.at(4, 2).BelievedRank, rkUnknownMoved);
    EXPECT_EQ(ctx.AIBoard.at(4, 2).Status, ksNone);
}

TEST(GuessesReguess, BoundAndCounts) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int bound;
        int unknown[11];       // UnknownPieces[1..10] of the opponent
        int impossible;        // a rank cleared from PossibleRanks (0 none)
        int expected;          // believed rank after; 14 = dropped
    };
    const Case cases[] = {
        {"bound 255 takes the most unknown of 1..9", 255, {0, 1, 1, 2, 4, 4, 3, 1, 5, 8, 9}, 0, 9},
        {"ties go to the weaker rank", 6, {0, 1, 1, 2, 4, 4, 3, 1, 5, 8, 9}, 0, 5},
        {"a Spy is never chosen", 255, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 0, rkUnknownMoved},
        {"bound 1 allows only the One", 1, {0, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 0, 1},
        {"impossible ranks are skipped", 3, {0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0}, 2, 3},
        {"none left drops even a match", 2, {0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4}, 0, rkUnknownMoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        ctx.AIMoveNumber = 40;
        TBoardSquare& s = Opp(5, 3, 0, 7, ksMatched, 2);
        s.GuessBound = static_cast<uint8_t>(c.bound);
        s.GuessMove = 10;
        if (c.impossible) s.PossibleRanks[c.impossible - 1] = 0;
        for (int r = 1; r <= 10; ++r) ctx.SideStatistics.UnknownPieces[r][sdOpponent] = static_cast<uint8_t>(c.unknown[r]);
        Reguess(ctx, 5, 3, " test");
        EXPECT_EQ(s.BelievedRank, c.expected);
        if (c.expected != rkUnknownMoved) {
            EXPECT_EQ(s.Status, ksMatched);
            EXPECT_EQ(s.GuessBound, c.bound);
            EXPECT_EQ(s.GuessMove, 40);
        } else {
            EXPECT_EQ(s.Status, ksNone);
        }
    }
}

TEST(GuessesMakeInitialGuesses, MovedPiecesOnly) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    ctx.AIMoveNumber = 20;
    AI(5, 10, rkFlag);
    AI(2, 8, 6, 3);                                   // moved AI piece without a belief
    TBoardSquare& knownAI = AI(3, 8, 2, 1);
    knownAI.BelievedRank = 2;
    knownAI.Status = ksKnown;
    Opp(5, 6, 0, rkUnknownMoved, ksNone, 1);          // two Eight moves from the flag
    Opp(1, 1, 0, rkUnknownMoved, ksNone, 1);          // far away
    Opp(2, 1, 0);                                      // never moved
    Opp(3, 1, 0, 4, ksProtector, 2);                   // already believed
    ctx.AIBoard.at(5, 6).PossibleRanks[rkMiner - 1] = 1;
    Picture.SideTotals[sdAI].UnknownUnmovedPieces = 15;
    GameOptions.DebugEnabled = 1;
    const std::string shown = Shown([&] { MakeInitialGuesses(ctx); });

    const TBoardSquare& mine = ctx.AIBoard.at(2, 8);
    EXPECT_EQ(mine.Status, ksSpeculative);
    EXPECT_EQ(mine.BelievedRank, 6);
    EXPECT_EQ(mine.GuessBound, 6);
    EXPECT_EQ(knownAI.Status, ksKnown);
    EXPECT_EQ(ctx.AIBoard.at(5, 6).Status, ksOneMove);
    EXPECT_EQ(ctx.AIBoard.at(5, 6).BelievedRank, rkMiner);
    EXPECT_EQ(ctx.AIBoard.at(5, 6).GuessBound, rkMiner);
    EXPECT_EQ(ctx.AIBoard.at(1, 1).Status, ksSpeculative);
    EXPECT_EQ(ctx.AIBoard.at(1, 1).BelievedRank, 7);       // no true ranks sent
    EXPECT_EQ(ctx.AIBoard.at(1, 1).GuessBound, 255);
    EXPECT_EQ(ctx.AIBoard.at(2, 1).Status, ksNone);
    EXPECT_EQ(ctx.AIBoard.at(3, 1).BelievedRank, 4);
    EXPECT_EQ(ctx.AIBoard.at(3, 1).Status, ksProtector);
    // Boxes for the two opponent guesses only.
    EXPECT_THAT(shown, testing::Not(testing::HasSubstr("(2, 8)")));
    EXPECT_THAT(shown, testing::HasSubstr("Guess: 8 at (5, 6) One move"));
    EXPECT_THAT(shown, testing::HasSubstr("Guess: 7 at (1, 1) Speculative"));
}

TEST(GuessesMakeInitialGuesses, NoMinerGuessWhileTheFlagIsWellGuarded) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int aiUnknownUnmoved;
        bool minerPossible;
        int expectedStatus;
    };
    const Case cases[] = {
        {"16 unknown unmoved AI pieces", 16, true, ksSpeculative},
        {"Eight no longer possible", 15, false, ksSpeculative},
        {"15 unknown unmoved AI pieces", 15, true, ksOneMove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        AI(5, 10, rkFlag);
        Opp(5, 6, 0, rkUnknownMoved, ksNone, 1).PossibleRanks[rkMiner - 1] = c.minerPossible;
        Picture.SideTotals[sdAI].UnknownUnmovedPieces = static_cast<uint8_t>(c.aiUnknownUnmoved);
        MakeInitialGuesses(ctx);
        EXPECT_EQ(ctx.AIBoard.at(5, 6).Status, c.expectedStatus);
    }
}

TEST(GuessesUpkeep, DropSpeculativeOnceConfidentGuessesCoverTheRank) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    ctx.AIMoveNumber = 3;
    Opp(1, 1, 0, 5, ksSpeculative, 1);
    Opp(2, 1, 0, 5, ksRoutePersist, 1);
    Opp(3, 1, 0, 6, ksSpeculative, 1);
    Opp(4, 1, 0, 6, ksRoutePersist, 0);               // unmoved: does not cover rank 6
    ctx.SideStatistics.UnknownPieces[5][sdOpponent] = 1;
    ctx.SideStatistics.UnknownPieces[6][sdOpponent] = 1;
    EXPECT_EQ(CountConfidentGuesses(ctx, 5), 1);
    EXPECT_EQ(CountConfidentGuesses(ctx, 6), 0);
    DropSpeculativeGuesses(ctx);
    EXPECT_EQ(ctx.AIBoard.at(1, 1).Status, ksNone);
    EXPECT_EQ(ctx.AIBoard.at(1, 1).BelievedRank, rkUnknownMoved);
    EXPECT_EQ(ctx.AIBoard.at(3, 1).BelievedRank, 6);
}

TEST(GuessesUpkeep, DropUnmovedSameRankGuess) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int rank;
        int coverStatus;   // status of the moved piece believed the same rank
        bool dropped;
    };
    const Case cases[] = {
        {"the only Two is already placed", 2, ksExact, true},
        {"a matched piece covers it too", 2, ksMatched, true},
        {"a One move guess is not confident", 2, ksOneMove, false},
        {"the opponent has several Fives", 5, ksExact, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        ctx.AIRemainingPieces.of(2, sdOpponent) = 1;
        ctx.AIRemainingPieces.of(5, sdOpponent) = 4;
        Opp(1, 3, 0, c.rank, c.coverStatus, 2);
        Opp(2, 1, 0, c.rank, ksProtector, 0);
        DropUnmovedSameRankGuesses(ctx);
        EXPECT_EQ(ctx.AIBoard.at(2, 1).Status == ksNone, c.dropped);
    }
}

TEST(GuessesUpkeep, UpdateGuessesRulesFromMoveSix) {
    TSearchContext& ctx = MainSearchContext();
    for (int move : {5, 6}) {
        SCOPED_TRACE(move);
        NewBoard();
        ctx.AIMoveNumber = move;
        AI(5, 10, rkFlag);
        AI(5, 7, 3).BelievedRank = 3;
        ctx.AIBoard.at(5, 7).Status = ksKnown;
        Opp(5, 6, 0, rkUnknownMoved, ksNone, 1);           // walked up to the known Three
        TMoveRecord& last = ctx.AIMoveHistory[move - 1];
        last = TMoveRecord{};
        last.MoverSide = sdOpponent;
        last.FromX = 5;
        last.FromY = 5;
        last.ToX = 5;
        last.ToY = 6;
        Opp(1, 1, 0, 6, ksSpeculative, 1);                 // rank 6 has no unknown piece left
        Picture.SideTotals[sdAI].UnknownUnmovedPieces = 30;
        ctx.SideStatistics.UnknownPieces[2][sdOpponent] = 1;
        ctx.SideStatistics.UnknownPieces[7][sdOpponent] = 3;
        UpdateGuesses(ctx);
        if (move < 6) {
            // No rule reads the last move yet: the walker gets only its initial Speculative guess.
            EXPECT_EQ(ctx.AIBoard.at(5, 6).Status, ksSpeculative);
            EXPECT_EQ(ctx.AIBoard.at(5, 6).BelievedRank, 7);
        } else {
            // The approach rule takes it for a piece that beats the Three.
            EXPECT_EQ(ctx.AIBoard.at(5, 6).Status, ksIgnorer);
            EXPECT_EQ(ctx.AIBoard.at(5, 6).BelievedRank, 2);
        }
        // Either way the stale Speculative Six was dropped and guessed afresh.
        EXPECT_EQ(ctx.AIBoard.at(1, 1).Status, ksSpeculative);
        EXPECT_EQ(ctx.AIBoard.at(1, 1).BelievedRank, 7);
    }
}
