// test_pruning.cpp -- rank pruning from what the players did not do, and the guess upkeep steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "boardknowledge.h"
#include "boardfixture.h"
#include "global.h"
#include "guesses.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "pruning.h"
#include "searchcontext.h"

namespace {

void NewBoard(int moveNumber) {
    TSearchContext& ctx = MainSearchContext();
    ResetGameOf(gmClassic);
    std::memset(&ctx.AIRemainingPieces, 0, sizeof ctx.AIRemainingPieces);
    std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
    std::memset(Picture.SideTotals, 0, sizeof Picture.SideTotals);
    GameOptions.DebugEnabled = 0;
    GameOptions.Aggression = 0;
    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 1;
    GameOptions.PowerSquaresSetting = 2;
    ctx.AIMoveNumber = moveNumber;
}

// Short names for the counted pieces, as the checks below read.
TBoardSquare& Opp(int x, int y, int rank, int believed = rkUnknownUnmoved, int status = ksNone, int moves = 0) {
    return PlaceCountedOpponent(x, y, rank, believed, status, moves);
}
TBoardSquare& AI(int x, int y, int rank, int moves = 0, int status = ksNone) {
    return PlaceCountedAI(x, y, rank, moves, status);
}

// Record sets move AIMoveNumber - back of the history.
void Record(int back, int fromX, int fromY, int toX, int toY, int side, int moverRank = 0, int outcome = mrNoAttack) {
    TSearchContext& ctx = MainSearchContext();
    TMoveRecord& r = ctx.AIMoveHistory[ctx.AIMoveNumber - back];
    r = TMoveRecord{};
    r.FromX = static_cast<uint8_t>(fromX);
    r.FromY = static_cast<uint8_t>(fromY);
    r.ToX = static_cast<uint8_t>(toX);
    r.ToY = static_cast<uint8_t>(toY);
    r.MoverSide = static_cast<uint8_t>(side);
    r.MoverRank = static_cast<uint8_t>(moverRank);
    r.Outcome = static_cast<uint8_t>(outcome);
}

void Census() {
    TSearchContext& ctx = MainSearchContext();
    ResetKnowledgeCounters(ctx);
    CountPiecesAndDeduceKnown(ctx);
}

// Possible: the ranks 1..10 still possible on the square, as digits ("0" for the Spy).
std::string Possible(int x, int y) {
    TSearchContext& ctx = MainSearchContext();
    std::string out;
    for (int r = 1; r <= 10; ++r) {
        if (ctx.AIBoard.at(x, y).PossibleRanks[r - 1]) out += static_cast<char>('0' + r % 10);
    }
    return out;
}

}  // namespace

TEST(PruningSchedule, NothingBeforeMoveSixButMovedProtectors) {
    TSearchContext& ctx = MainSearchContext();
    for (int move : {5, 6}) {
        SCOPED_TRACE(move);
        NewBoard(move);
        ctx.AIRemainingPieces.of(5, sdOpponent) = 3;
        Opp(1, 1, 0, 4, ksOneMove, 1);                       // step 27 drops One move guesses
        Opp(2, 1, 0, 3, ksIgnorer, 1);                       // step 28: no unknown Three left
        Census();
        PruneByRemainingCounts(ctx);
        UnguessOneMoveGuesses(ctx);
        RecheckGuessedRanks(ctx);
        const bool acted = move >= 6;
        EXPECT_EQ(Possible(1, 1), acted ? "5" : "1234567890");
        EXPECT_EQ(ctx.AIBoard.at(1, 1).Status == ksNone, acted);
        EXPECT_EQ(ctx.AIBoard.at(2, 1).Status == ksNone, acted);
    }
    // Step 16 runs from move 1 on: a Protector that moved after a guess 26 moves old.
    NewBoard(30);
    TBoardSquare& protector = Opp(3, 3, 0, 4, ksProtector, 2);
    protector.GuessMove = 4;
    protector.LastMove = 20;
    TBoardSquare& fresh = Opp(4, 3, 0, 4, ksProtector, 2);
    fresh.GuessMove = 5;
    fresh.LastMove = 20;
    UnguessMovedProtector(ctx);
    EXPECT_EQ(protector.Status, ksNone);
    EXPECT_EQ(fresh.Status, ksProtector);
}

TEST(PruningRemainingCounts, KnownPiecesKeepTheirRanks) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(10);
    ctx.AIRemainingPieces.of(2, sdOpponent) = 1;
    ctx.AIRemainingPieces.of(7, sdOpponent) = 2;
    Opp(1, 1, 0, 2, ksKnown, 1).PossibleRanks[4] = 1;     // known Two: left alone
    Opp(2, 1, 0);
    AI(1, 7, 6);
    Census();
    PruneByRemainingCounts(ctx);
    EXPECT_EQ(Possible(2, 1), "7");
    EXPECT_EQ(Possible(1, 7), "6");
    EXPECT_EQ(Possible(1, 1), "1234567890");
}

TEST(PruningNoAttack, OnTheAIPieceThatJustMoved) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        bool recapturer;   // an AI Two beside the moved Five
        const char* possible;
        bool guessKept;
    };
    const Case cases[] = {
        {"no AI piece could take back", false, "567890", false},
        {"a Two beside keeps the ranks it would take", true, "34567890", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(20);
        AI(5, 6, 5, 3, ksKnown);
        if (c.recapturer) AI(6, 6, 2, 1);
        Opp(5, 5, 4, 4, ksSpeculative, 2).GuessBound = 255;
        Opp(1, 1, 6, rkUnknownMoved, ksNone, 1);
        Opp(2, 3, 1);
        Record(2, 5, 7, 5, 6, sdAI, 5);
        Record(1, 1, 2, 1, 1, sdOpponent);
        Census();
        PruneNoAttackOnAIMover(ctx);
        EXPECT_EQ(Possible(5, 5), c.possible);
        EXPECT_EQ(ctx.AIBoard.at(5, 5).BelievedRank == 4, c.guessKept);
        EXPECT_EQ(Possible(1, 1), "1234567890");   // not a neighbour
    }
}

TEST(PruningNoAttack, StrongerWouldHaveAttacked) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(20);
    AI(5, 6, 4, 3, ksKnown);
    AI(9, 9, 9);
    Opp(5, 5, 3, 3, ksIgnorer, 2).GuessBound = 4;     // a guessed Three beside the known Four
    Opp(1, 2, 6, rkUnknownMoved, ksNone, 1);           // the last mover
    Opp(6, 6, 2, 2, ksKnown, 1);                       // known: not pruned
    Record(1, 1, 1, 1, 2, sdOpponent, 6);
    Census();
    EXPECT_EQ(NoAttackValue(ctx), -5000);
    PruneStrongerWouldAttack(ctx);
    EXPECT_EQ(Possible(5, 5), "4567890");
    EXPECT_EQ(ctx.AIBoard.at(5, 5).Status, ksNone);
    EXPECT_EQ(ctx.AIBoard.at(6, 6).BelievedRank, 2);
}

TEST(PruningFleeing, MoverLeavesAKnownPiece) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int aiRank;
        int aggression;
        int neighbourRank;   // AI piece beside the known one (0 none)
        const char* possible;
    };
    const Case cases[] = {
        {"fled a known Three", 3, 0, 0, "34567890"},
        {"with Aggression also the Three", 3, 1, 0, "4567890"},
        {"a One beside would have taken back a Two", 3, 0, 1, "234567890"},
        {"fled a known Six: ranks 3..5", 6, 0, 0, "1267890"},
        {"fled the One: never the Spy", 1, 0, 0, "123456789"},
        {"fled the One with Aggression", 1, 1, 0, "23456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(20);
        GameOptions.Aggression = static_cast<uint8_t>(c.aggression);
        AI(5, 6, c.aiRank, 2, ksKnown);
        if (c.neighbourRank) AI(6, 6, c.neighbourRank, 1);
        Opp(5, 4, 7, rkUnknownMoved, ksNone, 3);          // moved from (5, 5) away from the AI piece
        Opp(1, 1, 8);                                     // so the mover is not the last unknown mobile
        Record(2, 5, 7, 5, 6, sdAI, c.aiRank);
        Record(1, 5, 5, 5, 4, sdOpponent);
        Census();
        PruneFleeing(ctx);
        EXPECT_EQ(Possible(5, 4), c.possible);
    }
}

TEST(PruningFleeing, NeedsProtectionLastSquareInDirectionOrderWins) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int protectorX, protectorY;
        const char* possible;
    };
    // The mover went (5, 4) -> (4, 4) beside the AI's Four on (6, 5); (5, 5) and (6, 4) touch both.
    const Case cases[] = {
        {"protector on the later square", 6, 4, "4567890"},
        {"protector only on the earlier square", 5, 5, "1234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(20);
        AI(6, 5, 4, 2);
        Opp(4, 4, 7, rkUnknownMoved, ksSpeculative, 3);
        Opp(c.protectorX, c.protectorY, 5, 5, ksProtector, 1);
        Record(2, 6, 6, 6, 5, sdAI, 4);
        Record(1, 5, 4, 4, 4, sdOpponent);
        Census();
        PruneFleeingNeedsProtection(ctx);
        EXPECT_EQ(Possible(4, 4), c.possible);
    }
}

TEST(PruningLateGame, UnmovedNinesAndStrongUnknowns) {
    TSearchContext& ctx = MainSearchContext();
    for (int move : {99, 100}) {
        SCOPED_TRACE(move);
        NewBoard(move);
        Opp(1, 4, 9);
        Opp(3, 4, 9);                                        // not a lane column
        PruneUnmovedNines(ctx);
        EXPECT_EQ(ctx.AIBoard.at(1, 4).PossibleRanks[8] == 0, move >= 100);
        EXPECT_EQ(ctx.AIBoard.at(3, 4).PossibleRanks[8], 1);
    }
    for (int unknownUnmoved : {13, 14}) {
        SCOPED_TRACE(unknownUnmoved);
        NewBoard(50);
        Opp(2, 1, 3);
        Opp(2, 2, 3, rkUnknownMoved, ksNone, 1);
        Picture.SideTotals[sdOpponent].UnknownUnmovedPieces = static_cast<uint8_t>(unknownUnmoved);
        PruneLateStrongUU(ctx);
        EXPECT_EQ(Possible(2, 1), unknownUnmoved <= 13 ? "4567890" : "1234567890");
        EXPECT_EQ(Possible(2, 2), "1234567890");
    }
}

TEST(PruningSpy, AggressiveMoveAndDistantSpy) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(30);
    AI(5, 6, 1, 2);                                   // the One: skipped
    AI(6, 5, 3, 2);                                   // the first that qualifies
    Opp(5, 5, 10, 10, ksSpeculative, 3);
    Opp(1, 1, 2);                                     // an unknown Two the AI's Three must fear
    Record(1, 5, 4, 5, 5, sdOpponent);
    Census();
    PruneAggressiveSpy(ctx);
    EXPECT_EQ(ctx.AIBoard.at(5, 5).PossibleRanks[9], 0);
    EXPECT_EQ(ctx.AIBoard.at(5, 5).Status, ksNone);

    // An unmoved piece guessed as Spy, far from the AI's One, guessed more than 10 moves ago.
    NewBoard(30);
    AI(5, 9, 1);
    TBoardSquare& far = Opp(1, 1, 10, 10, ksProtector);
    far.GuessMove = 19;
    TBoardSquare& recent = Opp(2, 1, 0, 10, ksProtector);
    recent.GuessMove = 20;
    UnguessDistantSpy(ctx);
    EXPECT_EQ(far.Status, ksNone);
    EXPECT_EQ(recent.Status, ksProtector);
}

TEST(PruningRecheck, GuessedRanksWithoutUnknownsLeft) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int believed;
        int moves;
        bool unknownOne;
        int expectedBelieved;
    };
    const Case cases[] = {
        {"moved Spy guess becomes a One", 10, 2, true, 1},
        {"moved Spy guess, no unknown One", 10, 2, false, rkUnknownMoved},
        {"unmoved guess is dropped", 6, 0, true, rkUnknownUnmoved},
        {"moved Nine guess is dropped", 9, 2, true, rkUnknownMoved},
        {"moved Six guess is re-aimed", 6, 2, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(40);
        if (c.unknownOne) Opp(9, 1, 1);
        Opp(8, 1, 5);
        Opp(8, 2, 5);
        TBoardSquare& guessed = Opp(4, 4, 0, c.believed, ksIgnorer, c.moves);
        guessed.GuessBound = 8;
        guessed.GuessMove = 30;
        Census();
        RecheckGuessedRanks(ctx);
        EXPECT_EQ(guessed.BelievedRank, c.expectedBelieved);
        if (c.expectedBelieved <= 10) {
            EXPECT_EQ(guessed.Status, ksIgnorer);
            EXPECT_EQ(guessed.GuessMove, 40);
        }
    }
}

TEST(PruningRecheck, StaleUnmovedDefender) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(60);
    Opp(1, 1, 6);
    TBoardSquare& old = Opp(2, 1, 6, 6, ksProtector);
    old.GuessBound = 7;                               // guessed from a class-3 piece
    old.GuessMove = 30;
    TBoardSquare& young = Opp(3, 1, 6, 6, ksProtector);
    young.GuessBound = 7;
    young.GuessMove = 31;
    TBoardSquare& strong = Opp(4, 1, 6, 6, ksProtector);
    strong.GuessBound = 4;                            // guessed from a class-1 piece
    strong.GuessMove = 10;
    Census();
    RecheckGuessedRanks(ctx);
    EXPECT_EQ(old.Status, ksNone);
    EXPECT_EQ(young.Status, ksProtector);
    EXPECT_EQ(strong.Status, ksProtector);
}

TEST(PruningElevate, UnmovedProtectorsOfAThreatenedPiece) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(20);
    Opp(5, 5, 3, 3, ksIgnorer, 4);                    // walked up to the known Five
    AI(5, 6, 5, 2, ksKnown);
    TBoardSquare& speculative = AI(6, 6, 2, 1);       // the opponent suspects a Two
    speculative.BelievedRank = 2;
    speculative.Status = ksSpeculative;
    TBoardSquare& unknown = AI(4, 6, 1);              // no belief: never raised
    TBoardSquare& weak = AI(5, 7, 4, 1);              // believed Four does not beat the Three
    weak.BelievedRank = 4;
    weak.Status = ksSpeculative;
    Record(2, 5, 7, 5, 6, sdAI, 5);
    Record(1, 5, 4, 5, 5, sdOpponent);
    ElevateUnmovedProtectors(ctx);
    EXPECT_EQ(speculative.Status, ksExact);
    EXPECT_EQ(unknown.Status, ksNone);
    EXPECT_EQ(weak.Status, ksSpeculative);
}

TEST(PruningHistory, DamagedRecordsPruneNothing) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(20);
    AI(5, 6, 3, 2, ksKnown);
    Opp(5, 4, 7, rkUnknownMoved, ksNone, 3);
    Record(2, 5, 7, 5, 6, sdAI, 3);
    Record(1, 5, 5, 5, 40, sdOpponent);               // a square off the board
    Census();
    PruneFleeing(ctx);
    PruneNoAttackOnAIMover(ctx);
    PruneStrongerWouldAttack(ctx);
    ElevateUnmovedProtectors(ctx);
    EXPECT_EQ(Possible(5, 4), "1234567890");
    ctx.AIMoveNumber = 2001;                              // past the history
    PruneNoAttackByMover(ctx);
    EXPECT_EQ(NoAttackValue(ctx), -5000);
}

TEST(PruningNoAttack, ByTheOpponentPieceThatJustMoved) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        bool sameMover;    // the last move went on from where the opponent's move before it ended
        int px, py;        // the piece judged
    };
    // The opponent's move n - 3 ended on (5, 5) beside the AI's known Four on (5, 6).
    const Case cases[] = {
        {"the same piece moved on without striking", true, 6, 5},
        {"another piece moved; the first stayed beside", false, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(20);
        AI(5, 6, 4, 2, ksKnown);
        AI(9, 9, 9);
        Opp(c.px, c.py, 2, 2, ksIgnorer, 2).GuessBound = 4;
        Opp(1, 2, 6, rkUnknownMoved, ksNone, 1);
        Record(3, 5, 4, 5, 5, sdOpponent);
        if (c.sameMover) {
            Record(1, 5, 5, 6, 5, sdOpponent);
        } else {
            Record(1, 1, 1, 1, 2, sdOpponent);
        }
        Census();
        PruneNoAttackByMover(ctx);
        EXPECT_EQ(Possible(c.px, c.py), "4567890");
        EXPECT_EQ(ctx.AIBoard.at(c.px, c.py).Status, ksNone);
    }
}

TEST(PruningFleeing, NoProtectionOfTheFleeingPiece) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(20);
    AI(5, 6, 6, 2, ksKnown);
    Opp(5, 4, 4, 4, ksIgnorer, 3);                    // the believed Four fled from (5, 5)
    Opp(6, 5, 7, rkUnknownMoved, ksNone, 1);          // left behind beside the square it fled
    Opp(6, 4, 8, rkUnknownMoved, ksNone, 1);          // not beside that square
    Record(2, 5, 7, 5, 6, sdAI, 6);
    Record(1, 5, 5, 5, 4, sdOpponent);
    Census();
    PruneNoProtectionOfFleeing(ctx);
    EXPECT_EQ(Possible(6, 5), "67890");
    EXPECT_EQ(Possible(6, 4), "1234567890");
}

// The no-attack value reads the mover's rank as the rules have shown it, never the rank the host
// reported with a plain move: a known Five stepping away from beside the AI's known Four is valued
// with no rank reported, and an unknown piece whose true rank the host reported is not.
TEST(PruningNoAttack, ValueOfTheLastMoveFromTheRevealedRankOnly) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { const char* name; bool known; int reported; bool valued; };
    const Case cases[] = {
        {"a known Five, no rank reported", true, 0, true},
        {"a known Five, its rank reported", true, 5, true},
        {"an unknown Five, its true rank reported", false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(20);
        AI(5, 6, 4, 2, ksKnown);
        AI(9, 9, 9);
        if (c.known) {
            Opp(6, 5, 5, 5, ksKnown, 3);
        } else {
            Opp(6, 5, 5, rkUnknownMoved, ksNone, 3);
        }
        Opp(1, 1, 3, rkUnknownMoved, ksNone, 1);   // so that no count tells the mover's rank
        Opp(2, 1, 6, rkUnknownMoved, ksNone, 1);
        Record(1, 5, 5, 6, 5, sdOpponent, c.reported);
        Census();
        const int32_t value = NoAttackValue(ctx);
        if (c.valued) {
            EXPECT_EQ(value, PieceValue(ctx, 6, 5, 5, sdOpponent));
            EXPECT_GT(value, 0);
        } else {
            EXPECT_EQ(value, -5000);
        }
    }
}
