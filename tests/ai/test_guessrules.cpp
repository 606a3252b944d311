// Guess rules after the opponent's move and the no-attack check after the AI's move.
#include <gtest/gtest.h>

#include <cstring>

#include "aftermove.h"
#include "boardfixture.h"
#include "global.h"
#include "guessrules.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "searchcontext.h"

namespace {

// NewBoard: an empty board of the mode with full piece counts, no special moves, move 20 about to be
// made, the opponent's last move a quiet step far from everything ((10, 1) to (10, 2)) and nothing
// known of the opponent's ranks but the counts set here.
void NewBoard(int mode = gmClassic) {
    TSearchContext& ctx = MainSearchContext();
    ResetGameOf(mode);
    GameOptions.Aggression = 0;
    GameOptions.OneTimeBombs = 0;
    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 1;
    GameOptions.RangeAttacksOff = 1;
    GameOptions.PowerSquaresSetting = 2;
    GameOptions.DebugEnabled = 0;
    Picture.AIFlagBombedIn = 0;
    std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
    std::memset(Picture.SideTotals, 0, sizeof Picture.SideTotals);
    std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
    std::memset(Picture.UUMobileRankOdds, 0, sizeof Picture.UUMobileRankOdds);
    for (int r = 1; r <= 10; ++r) ctx.SideStatistics.UnknownPieces[r][sdOpponent] = 1;
    ctx.AIMoveNumber = 20;
    LastMoveSummary.GainKind = 0;
    LastMoveSummary.GainValue = 0;
    LastMoveSummary.GainPieceId = LastMoveSummary.EscapedThreat = LastMoveSummary.ThreatenerId = 0;
    LastMoveSummary.LastFrom = LastMoveSummary.LastTo = LastMoveSummary.AILastFrom = LastMoveSummary.AILastTo = {0, 0};
}

TBoardSquare& Put(int x, int y, int side, int rank, int believed, int status, int moveCount) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s = ctx.AIBoard.at(x, y);
    s.Occupant = static_cast<uint8_t>(side);
    s.Rank = static_cast<uint8_t>(rank);
    s.BelievedRank = static_cast<uint8_t>(believed);
    s.Status = static_cast<uint8_t>(status);
    s.PieceId = SquareIndex(x, y);
    s.MoveCount = moveCount;
    s.LastMove = moveCount != 0 ? 1 : 0;
    return s;
}

// An AI piece of the rank that the opponent knows (status 8) or has no idea of.
TBoardSquare& AI(int x, int y, int rank, bool known = true) {
    return Put(x, y, sdAI, rank, known ? rank : rkUnknownUnmoved, known ? ksKnown : ksNone, 0);
}
// An opponent piece with the AI's belief about it.
TBoardSquare& Opp(int x, int y, int believed, int status = ksNone, int moveCount = 1) {
    return Put(x, y, sdOpponent, 0, believed, status, moveCount);
}

void Record(int n, int side, int fromX, int fromY, int toX, int toY, int outcome = mrNoAttack, int moverRank = 0,
            int targetRank = 0) {
    TSearchContext& ctx = MainSearchContext();
    TMoveRecord& m = ctx.AIMoveHistory[n];
    m = {};
    m.MoverSide = static_cast<uint8_t>(side);
    m.FromX = static_cast<uint8_t>(fromX);
    m.FromY = static_cast<uint8_t>(fromY);
    m.ToX = static_cast<uint8_t>(toX);
    m.ToY = static_cast<uint8_t>(toY);
    m.Outcome = static_cast<uint8_t>(outcome);
    m.MoverRank = static_cast<uint8_t>(moverRank);
    m.TargetRank = static_cast<uint8_t>(targetRank);
}

// OpponentMoved records the opponent's last move and puts the mover on its destination.
TBoardSquare& OpponentMoved(int fromX, int fromY, int toX, int toY, int believed = rkUnknownMoved,
                            int status = ksNone) {
    TSearchContext& ctx = MainSearchContext();
    Record(ctx.AIMoveNumber - 1, sdOpponent, fromX, fromY, toX, toY);
    return Opp(toX, toY, believed, status, 3);
}

void DefaultLastMoves() {
    TSearchContext& ctx = MainSearchContext();
    Record(ctx.AIMoveNumber - 2, sdAI, 10, 9, 10, 8);
    AI(10, 8, 7, false).MoveCount = 1;
    OpponentMoved(10, 1, 10, 2);
}

struct Belief {
    int rank, status, bound;
};

void ExpectBelief(int x, int y, Belief want) {
    TSearchContext& ctx = MainSearchContext();
    SCOPED_TRACE(testing::Message() << "square (" << x << ", " << y << ")");
    const TBoardSquare& s = ctx.AIBoard.at(x, y);
    EXPECT_EQ(s.BelievedRank, want.rank);
    EXPECT_EQ(s.Status, want.status);
    EXPECT_EQ(s.GuessBound, want.bound);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Check after the AI's move

TEST(AfterMove, QuietMoveRulesOutRanksThatWouldHaveTakenSafely) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int targetBelief, targetStatus;
        bool neighbourKnown, attackMove, guard;
        uint8_t aggression;
        const char* possible;   // ranks 1..10 of the AI piece afterwards, '1' possible
    };
    const Case cases[] = {
        {"protector guess", 4, ksProtector, false, false, false, 0, "0001111111"},
        {"with Aggression the equal rank too", 4, ksProtector, false, false, false, 1, "0000111111"},
        // An opponent Two beside the target would take back a Three: the Three stays possible.
        {"retake by a known Two", 4, ksProtector, false, false, true, 0, "0011111111"},
        {"a known One: only the Spy", 1, ksKnown, false, false, false, 0, "1111111110"},
        {"attacking move", 4, ksProtector, false, true, false, 0, "1111111111"},
        {"AI piece already revealed", 4, ksProtector, true, false, false, 0, "1111111111"},
        {"speculative guess", 4, ksSpeculative, false, false, false, 0, "1111111111"},
        {"one move guess", 4, ksOneMove, false, false, false, 0, "1111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        GameOptions.Aggression = c.aggression;
        Opp(5, 4, c.targetBelief, c.targetStatus);
        TBoardSquare& mine = AI(5, 5, 6, c.neighbourKnown);
        if (c.guard) Opp(6, 4, 2, ksKnown);
        AI(1, 7, 9);
        if (c.attackMove) Opp(1, 6, 7, ksKnown);
        CheckNoAttackAfterAIMove(ctx, 1, 7, 1, 6);
        std::string got;
        for (int r = 1; r <= 10; ++r) got += mine.PossibleRanks[r - 1] != 0 ? '1' : '0';
        EXPECT_EQ(got, c.possible);
    }
}

// ---------------------------------------------------------------------------------------------------
// GuessBeaterRank and GuessExactRank

TEST(GuessRules, BeaterRankChoosesByAttackerClassAndGain) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int a;                 // the AI rank to beat
        int believed, status;  // the opponent piece
        int currentRank, kind, value;
        uint8_t gainKind;
        int gainValue, gainPieceId;
        bool atLastTo;
        uint8_t aggression;
        int clearPossible;     // a rank ruled out for the piece, 0 none
        int noUnknown;         // a rank with no unknown piece left, 0 none
        Belief want;           // the belief afterwards (14/0/0: no guess)
    };
    const Belief none{rkUnknownMoved, ksNone, 0};
    const Case cases[] = {
        {"weak attacker: weakest beater", 5, 14, 0, 14, ksIgnorer, 0, 0, 0, 0, false, 0, 0, 0, {4, ksIgnorer, 5}},
        {"weak attacker, Four ruled out", 5, 14, 0, 14, ksIgnorer, 0, 0, 0, 0, false, 0, 4, 0, {3, ksIgnorer, 5}},
        {"strong attacker: strongest beater", 3, 14, 0, 14, ksProtector, 0, 0, 0, 0, false, 0, 0, 0,
         {1, ksProtector, 3}},
        {"strong attacker, no unknown One", 3, 14, 0, 14, ksProtector, 0, 0, 0, 0, false, 0, 0, 1,
         {2, ksProtector, 3}},
        {"no beater left, Aggression: equal rank", 2, 14, 0, 14, ksIgnorer, 0, 0, 0, 0, false, 1, 0, 1,
         {2, ksIgnorer, 2}},
        {"no beater left", 2, 14, 0, 14, ksIgnorer, 0, 0, 0, 0, false, 0, 0, 1, none},
        {"the One: a Spy", 1, 14, 0, 14, ksProtector, 0, 0, 0, 0, false, 0, 0, 0, {10, ksProtector, 1}},
        {"the One, no unknown Spy, Aggression", 1, 14, 0, 14, ksIgnorer, 0, 0, 0, 0, false, 1, 0, 10,
         {1, ksIgnorer, 1}},
        {"a gain elsewhere outweighs it", 5, 14, 0, 14, ksIgnorer, 50, 1, 60, 99, false, 0, 0, 0, none},
        {"a gain by this very piece", 5, 14, 0, 14, ksIgnorer, 50, 1, 60, 99, true, 0, 0, 0, {4, ksIgnorer, 5}},
        {"escape from another threat", 5, 14, 0, 14, ksIgnorer, 0, 2, 0, 0, false, 0, 0, 0, none},
        {"matched: no Protector guess", 5, 6, ksMatched, 6, ksProtector, 0, 0, 0, 0, false, 0, 0, 0,
         {6, ksMatched, 0}},
        {"matched: an Ignorer guess replaces it", 5, 6, ksMatched, 6, ksIgnorer, 0, 0, 0, 0, false, 0, 0, 0,
         {4, ksIgnorer, 5}},
        {"Spy guess with the One alive", 5, 10, ksSpeculative, 10, ksProtector, 0, 0, 0, 0, false, 0, 0, 0,
         {10, ksSpeculative, 255}},
        {"same rank, weaker kind than its status", 5, 4, ksExact, 4, ksIgnorer, 0, 0, 0, 0, false, 0, 0, 0,
         {3, ksIgnorer, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        GameOptions.Aggression = c.aggression;
        TBoardSquare& o = Opp(5, 4, c.believed, c.status);
        o.GuessBound = c.status == ksSpeculative ? 255 : 0;
        if (c.clearPossible != 0) o.PossibleRanks[c.clearPossible - 1] = 0;
        if (c.noUnknown != 0) ctx.SideStatistics.UnknownPieces[c.noUnknown][sdOpponent] = 0;
        AI(5, 5, c.a);
        LastMoveSummary.GainKind = c.gainKind;
        LastMoveSummary.GainValue = c.gainValue;
        LastMoveSummary.GainPieceId = static_cast<uint8_t>(c.gainPieceId);
        LastMoveSummary.EscapedThreat = c.gainKind == 2 ? 1 : 0;
        LastMoveSummary.ThreatenerId = 77;
        LastMoveSummary.LastTo = c.atLastTo ? TSquareRef{5, 4} : TSquareRef{9, 9};
        const bool set = GuessBeaterRank(ctx, {5, 4}, c.a, SquareIndex(5, 5), c.currentRank, c.value, false, c.kind);
        EXPECT_EQ(set, c.want.rank != c.believed || c.want.status != c.status);
        ExpectBelief(5, 4, c.want);
    }
}

TEST(GuessRules, BeaterRankKeepsMinersNearTheFlagAndShyUnknowns) {
    TSearchContext& ctx = MainSearchContext();
    // A piece guessed as Miner four steps from the AI flag keeps its guess.
    NewBoard();
    AI(5, 10, rkFlag, false);
    Picture.AIFlagSquare = {5, 10};
    Opp(5, 6, 8, ksOneMove).GuessBound = 8;
    EXPECT_FALSE(GuessBeaterRank(ctx, {5, 6}, 9, 1, 8, 0, false, ksIgnorer));
    ExpectBelief(5, 6, {8, ksOneMove, 8});
    // Eight steps away it is re-aimed; an Ignorer guess may not restate the firmer One move Eight.
    Opp(1, 5, 8, ksOneMove).GuessBound = 8;
    EXPECT_TRUE(GuessBeaterRank(ctx, {1, 5}, 9, 1, 8, 0, false, ksIgnorer));
    ExpectBelief(1, 5, {7, ksIgnorer, 9});

    // An unknown unmoved piece is a Protector only when its odds of beating the rank reach 5.
    NewBoard();
    Opp(3, 2, rkUnknownUnmoved, ksNone, 0);
    Picture.UUWeightedOdds[2][3] = {0, 0, 100};
    Picture.UUMobileRankOdds[2][3][4] = 4;
    EXPECT_FALSE(GuessBeaterRank(ctx, {3, 2}, 6, 1, 13, 1, false, ksProtector));
    Picture.UUMobileRankOdds[2][3][5] = 1;
    EXPECT_TRUE(GuessBeaterRank(ctx, {3, 2}, 6, 1, 13, 1, false, ksProtector));
    ExpectBelief(3, 2, {5, ksProtector, 6});
}

TEST(GuessRules, ExactRankYieldsToTheLastMovesGain) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    Opp(4, 4, rkUnknownMoved);
    LastMoveSummary.GainKind = 2;
    LastMoveSummary.GainPieceId = SquareIndex(4, 4);
    EXPECT_FALSE(GuessExactRank(ctx, 5, 4, 4, 7));
    LastMoveSummary.GainKind = 1;
    LastMoveSummary.GainValue = PieceValue(ctx, 0, 0, 7, sdAI) + 1;
    EXPECT_FALSE(GuessExactRank(ctx, 5, 4, 4, 7));
    ExpectBelief(4, 4, {rkUnknownMoved, ksNone, 0});
    LastMoveSummary.GainValue = PieceValue(ctx, 0, 0, 7, sdAI);
    EXPECT_TRUE(GuessExactRank(ctx, 5, 4, 4, 7));
    ExpectBelief(4, 4, {5, ksExact, 5});
}

// ---------------------------------------------------------------------------------------------------
// The last-move summary

TEST(GuessRules, LastMoveSummaryRecordsGainsAndEscapes) {
    TSearchContext& ctx = MainSearchContext();
    // An opponent Four, known, steps away from the AI's known Three that had nothing to fear.
    NewBoard();
    AI(4, 4, 3);
    Record(ctx.AIMoveNumber - 2, sdAI, 4, 5, 4, 4);
    Record(ctx.AIMoveNumber - 1, sdOpponent, 5, 4, 6, 4);
    Opp(6, 4, 4, ksKnown);
    RecordLastMoveSummary(ctx);
    EXPECT_EQ(LastMoveSummary.GainKind, 2);
    EXPECT_EQ(LastMoveSummary.GainValue, PieceValue(ctx, 6, 4, 4, sdOpponent));
    EXPECT_EQ(LastMoveSummary.GainPieceId, SquareIndex(6, 4));
    EXPECT_EQ(LastMoveSummary.EscapedThreat, 1);
    EXPECT_EQ(LastMoveSummary.ThreatenerId, SquareIndex(4, 4));
    EXPECT_EQ(LastMoveSummary.LastFrom.X, 5);
    EXPECT_EQ(LastMoveSummary.LastTo.X, 6);
    EXPECT_EQ(LastMoveSummary.AILastFrom.Y, 5);
    EXPECT_EQ(LastMoveSummary.AILastTo.Y, 4);

    // Both pieces removed: what the AI lost less what the opponent lost.
    NewBoard();
    Record(ctx.AIMoveNumber - 1, sdOpponent, 5, 4, 5, 5, mrBothRemoved, 6, 5);
    RecordLastMoveSummary(ctx);
    EXPECT_EQ(LastMoveSummary.GainKind, 1);
    EXPECT_EQ(LastMoveSummary.GainValue, PieceValue(ctx, 0, 0, 5, sdAI) - PieceValue(ctx, 0, 0, 6, sdOpponent));

    // A won attack, and the winner threatens an unprotected piece from where it stands.
    NewBoard();
    Record(ctx.AIMoveNumber - 1, sdOpponent, 5, 4, 5, 5, mrAttackerWon, 3, 6);
    Opp(5, 5, 3, ksKnown);
    AI(6, 5, 7);
    RecordLastMoveSummary(ctx);
    EXPECT_EQ(LastMoveSummary.GainKind, 1);
    EXPECT_EQ(LastMoveSummary.GainValue, PieceValue(ctx, 5, 5, 6, sdAI) + PieceValue(ctx, 5, 5, 7, sdAI));

    // Before the AI's third move there is no earlier AI move to read.
    NewBoard();
    ctx.AIMoveNumber = 2;
    Record(1, sdOpponent, 5, 4, 5, 5);
    RecordLastMoveSummary(ctx);
    EXPECT_EQ(LastMoveSummary.AILastTo.X, 0);
    EXPECT_EQ(LastMoveSummary.GainKind, 0);
}

// ---------------------------------------------------------------------------------------------------
// The rules after the opponent's move

TEST(GuessRules, ThreatenedPieceLeftStandingHasAProtector) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int threatened;       // believed rank of the guessed piece beside the AI's known Three
        bool movedNeighbours;
        Belief first, second;  // the two neighbours afterwards
    };
    const Belief none{rkUnknownMoved, ksNone, 0};
    const Belief unmovedNone{rkUnknownUnmoved, ksNone, 0};
    const Case cases[] = {
        // Only the first moved neighbour in direction order, (1, 0) before (-1, 0).
        {"moved neighbours", 5, true, {1, ksProtector, 3}, none},
        {"unmoved neighbours", 5, false, {1, ksProtector, 3}, unmovedNone},
        // A Six has nowhere to go that helps it: no unmoved protector is assumed.
        {"unmoved neighbours of a Six", 6, false, unmovedNone, unmovedNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        DefaultLastMoves();
        Opp(5, 3, c.threatened, ksSpeculative, 4);
        AI(5, 4, 3);
        const int neighbourBelief = c.movedNeighbours ? rkUnknownMoved : rkUnknownUnmoved;
        Opp(6, 3, neighbourBelief, ksNone, c.movedNeighbours ? 2 : 0);
        Opp(4, 3, neighbourBelief, ksNone, c.movedNeighbours ? 2 : 0);
        Picture.UUWeightedOdds[3][6] = Picture.UUWeightedOdds[3][4] = {0, 0, 100};
        ApplyGuessRules(ctx);
        ExpectBelief(6, 3, c.first);
        ExpectBelief(4, 3, c.second);
        ExpectBelief(5, 3, {c.threatened, ksSpeculative, 0});
    }
    // Too early in the game: nothing.
    NewBoard();
    DefaultLastMoves();
    Opp(5, 3, 5, ksSpeculative, 4);
    AI(5, 4, 3);
    Opp(6, 3, rkUnknownMoved, ksNone, 2);
    ctx.AIMoveNumber = 5;
    Record(4, sdOpponent, 10, 1, 10, 2);
    ApplyGuessRules(ctx);
    ExpectBelief(6, 3, {rkUnknownMoved, ksNone, 0});
}

TEST(GuessRules, ApproachingAKnownPieceMeansBeatingIt) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int aiRank;
        int removeUnknown;   // a rank of which the opponent has no unknown piece
        Belief want;
    };
    const Case cases[] = {
        {"approaches a Four", 4, 1, {2, ksIgnorer, 4}},
        {"approaches a Six", 6, 0, {5, ksIgnorer, 6}},
        {"approaches a Scout", 9, 0, {rkUnknownMoved, ksNone, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        Record(ctx.AIMoveNumber - 2, sdAI, 10, 9, 10, 8);
        AI(10, 8, 7, false);
        if (c.removeUnknown != 0) ctx.SideStatistics.UnknownPieces[c.removeUnknown][sdOpponent] = 0;
        AI(5, 5, c.aiRank);
        OpponentMoved(5, 3, 5, 4);
        ApplyGuessRules(ctx);
        ExpectBelief(5, 4, c.want);
    }

    // Across power squares, an AI piece whose every free side another unknown piece could close off
    // may be approached by anything.
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "hemmed in" : "free side");
        NewBoard(gmEnhanced);
        GameOptions.PowerSquaresSetting = 0;
        Record(ctx.AIMoveNumber - 2, sdAI, 11, 10, 11, 9);
        AI(11, 9, 7, false);
        AI(6, 6, 4);
        Opp(5, 5, rkUnknownMoved, ksNone, 2);
        if (closed) Opp(7, 7, rkUnknownMoved, ksNone, 2);
        OpponentMoved(1, 5, 1, 6);
        ApplyGuessRules(ctx);
        ExpectBelief(1, 6, closed ? Belief{rkUnknownMoved, ksNone, 0} : Belief{1, ksIgnorer, 4});
    }
}

TEST(GuessRules, KnownPieceCountsOnlyFreshOrDeadlyThreats) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int aiRank;
        int aiLastMove;   // moves before the current one
        bool guessed;
    };
    const Case cases[] = {
        {"Three that moved 3 moves ago", 3, 3, true},
        {"Three that moved 10 moves ago", 3, 10, true},
        {"Three that moved 11 moves ago", 3, 11, false},
        {"a One, however long it stood", 1, 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        DefaultLastMoves();
        Opp(5, 3, 5, ksKnown, 4);
        AI(5, 4, c.aiRank).LastMove = ctx.AIMoveNumber - c.aiLastMove;
        Opp(6, 3, rkUnknownMoved, ksNone, 2);
        ApplyGuessRules(ctx);
        const int want = c.aiRank == 1 ? rkSpy : 1;
        ExpectBelief(6, 3, c.guessed ? Belief{want, ksProtector, c.aiRank} : Belief{rkUnknownMoved, ksNone, 0});
    }
}

TEST(GuessRules, DiagonalProtectorIsAnExactFive) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard();
    GameOptions.DiagonalMovesOff = 0;
    DefaultLastMoves();
    Opp(5, 3, 8, ksSpeculative, 4);
    AI(5, 4, 7);
    Opp(6, 2, rkUnknownMoved, ksNone, 2);
    ApplyGuessRules(ctx);
    ExpectBelief(6, 2, {5, ksExact, 5});
}

TEST(GuessRules, ApproachGuessIsTheRankLaterRulesSee) {
    TSearchContext& ctx = MainSearchContext();
    // The mover steps between a known Six and a known Two and cannot be a One. Taken for a Five by the
    // first approach, it is a piece the Two threatens, so its moved neighbour must be protecting it.
    NewBoard();
    Record(ctx.AIMoveNumber - 2, sdAI, 10, 9, 10, 8);
    AI(10, 8, 7, false);
    AI(5, 5, 6);
    AI(6, 4, 2);
    Opp(4, 4, rkUnknownMoved, ksNone, 2);
    OpponentMoved(5, 3, 5, 4).PossibleRanks[0] = 0;
    ApplyGuessRules(ctx);
    ExpectBelief(5, 4, {5, ksIgnorer, 6});
    ExpectBelief(4, 4, {1, ksProtector, 2});
}

TEST(GuessRules, DiagonalStrikeGuessesOnlyTheLastMover) {
    TSearchContext& ctx = MainSearchContext();
    for (bool lastMover : {true, false}) {
        SCOPED_TRACE(lastMover ? "last mover" : "standing piece");
        NewBoard();
        GameOptions.DiagonalMovesOff = 0;
        Record(ctx.AIMoveNumber - 2, sdAI, 10, 9, 10, 8);
        AI(10, 8, 7, false);
        AI(6, 5, 5);
        if (lastMover) OpponentMoved(5, 3, 5, 4);
        else {
            Record(ctx.AIMoveNumber - 1, sdOpponent, 10, 1, 10, 2);
            Opp(10, 2, rkUnknownMoved);
            Opp(5, 4, rkUnknownMoved, ksNone, 2);
        }
        ApplyGuessRules(ctx);
        ExpectBelief(5, 4, lastMover ? Belief{4, ksIgnorer, 5} : Belief{rkUnknownMoved, ksNone, 0});
    }
}

TEST(GuessRules, ScoutAndMinerRules) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int rule;          // 1 Scout beside the AI Scout, 2 Miner beside a bomb, 3 Miner near the sealed flag
        int variant;       // 0 the rule fires; 1..: a condition that stops it
        Belief want;
    };
    const Belief none{rkUnknownMoved, ksNone, 0};
    const Case cases[] = {
        {"Scout eyeing a flag candidate", 1, 0, {9, ksOneMove, 9}},
        {"Scout guarded by an AI Five", 1, 1, none},
        {"Scout with range attacks off", 1, 2, none},
        {"Scout that sees no flag candidate", 1, 3, none},
        {"Miner beside a Bomb", 2, 0, {8, ksOneMove, 8}},
        {"Miner beside a Bomb of 49 percent", 2, 1, none},
        {"Miner beside a believed Three", 2, 2, none},
        {"Miner two steps from the sealed flag", 3, 0, {8, ksOneMove, 8}},
        {"Miner, flag not sealed", 3, 1, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard();
        Record(ctx.AIMoveNumber - 2, sdAI, 10, 9, 10, 8);
        AI(10, 8, 7, false);
        if (c.rule == 1) {
            GameOptions.RangeAttacksOff = c.variant == 2 ? 1 : 0;
            // The AI's known Scout moved to (2, 5) and looks up column 2 at an unknown unmoved piece.
            Record(ctx.AIMoveNumber - 2, sdAI, 2, 6, 2, 5);
            AI(2, 5, rkScout).MoveCount = 1;
            Opp(2, 2, rkUnknownUnmoved, ksNone, 0);
            Picture.UUWeightedOdds[2][2] = {0, c.variant == 3 ? uint8_t{10} : uint8_t{11}, 89};
            if (c.variant == 1) AI(1, 4, 5, false);
            OpponentMoved(1, 3, 1, 5);   // a long run to the Scout's side
        } else if (c.rule == 2) {
            // An AI Bomb the opponent has not seen, with 50 percent bomb odds as the opponent sees it.
            Put(5, 8, sdAI, rkBomb, rkUnknownUnmoved, ksNone, 0);
            Picture.UUWeightedOdds[8][5] = {c.variant == 1 ? uint8_t{49} : uint8_t{50}, 10, 40};
            if (c.variant == 2) Opp(6, 7, 3, ksProtector);
            OpponentMoved(5, 6, 5, 7);
        } else {
            AI(5, 10, rkFlag, false);
            Picture.AIFlagSquare = {5, 10};
            Picture.AIFlagBombedIn = c.variant == 1 ? 0 : 1;
            AI(5, 9, rkBomb, false);
            OpponentMoved(4, 8, 5, 8);
        }
        ApplyGuessRules(ctx);
        const TSquareRef to = LastMoveSummary.LastTo;
        ExpectBelief(to.X, to.Y, c.want);
    }
}
