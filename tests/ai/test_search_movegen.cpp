// Move generation: the fixed order, special moves, power squares, guessed opponent pieces, the list
// cap, the repetition rule on generation, and the sole-mover checks.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "movegen.h"
#include "searchfixture.h"
#include "searchcontext.h"

namespace {

using Move = std::tuple<int, int, int, int, int>;   // from x, y, to x, y, kind

// Copies the current ply's list, entries 1 through MoveCounts[Ply], into tuples in list order, so
// one EXPECT_EQ can check the whole generation order.
std::vector<Move> ListedMoves() {
    TSearchContext& ctx = MainSearchContext();
    std::vector<Move> moves;
    for (int m = 1; m <= ctx.SearchState.MoveCounts[ctx.SearchState.Ply]; ++m) {
        const TSearchMove& s = ctx.SearchState.ListMove(m);
        moves.emplace_back(s.FromX, s.FromY, s.ToX, s.ToY, s.MoveKind);
    }
    return moves;
}

// Opens the ply for the side, 7 deep unless told otherwise, and generates into it; the ply is
// opened again on each call, so a test can call it after changing the board or the options.
std::vector<Move> Generate(int ply, int side, int maxPly = 7) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(ply, side, maxPly);
    GenerateMoves(ctx);
    return ListedMoves();
}

// Matches only the two squares and ignores the kind, so it finds a move whether it was listed as
// kind 0 or kind 1.
bool Listed(const std::vector<Move>& moves, int x1, int y1, int x2, int y2) {
    for (const Move& m : moves)
        if (std::get<0>(m) == x1 && std::get<1>(m) == y1 && std::get<2>(m) == x2 && std::get<3>(m) == y2) return true;
    return false;
}

class MoveGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        NewSearchBoard(gmClassic);
        ClearSearchState();
    }
};

}  // namespace

TEST_F(MoveGenTest, ListsSquaresRowByRowAndStepsBeforeTheirScoutRuns) {
    PlaceAI(2, 9, rkScout);
    PlaceAI(5, 9, rkMarshal);
    PlaceOpponent(2, 3, rkGeneral);
    // Pieces come in board order, the Scout on (2, 9) before the Marshal on (5, 9), and each tries
    // row + 1, column + 1, row - 1, column - 1 in turn; the first square of a run is a kind-0 step
    // and each further square is kind 1, so the attack six squares away on (2, 3) is kind 1.
    const std::vector<Move> expected = {
        {2, 9, 2, 10, 0},                                        // row + 1, the edge ends the run
        {2, 9, 3, 9, 0}, {2, 9, 4, 9, 1},                        // column + 1, up to the Marshal
        {2, 9, 2, 8, 0}, {2, 9, 2, 7, 1}, {2, 9, 2, 6, 1}, {2, 9, 2, 5, 1}, {2, 9, 2, 4, 1},
        {2, 9, 2, 3, 1},                                         // row - 1, ending with the attack
        {2, 9, 1, 9, 0},                                         // column - 1
        {5, 9, 5, 10, 0}, {5, 9, 6, 9, 0}, {5, 9, 5, 8, 0}, {5, 9, 4, 9, 0},
    };
    EXPECT_EQ(Generate(1, sdAI), expected);

    GameOptions.RangeAttacksOff = 1;   // the Scout may no longer strike from afar
    EXPECT_FALSE(Listed(Generate(1, sdAI), 2, 9, 2, 3));
    PlaceOpponent(2, 8, rkMajor);   // but it still attacks next to it
    const std::vector<Move> moves = Generate(1, sdAI);
    // With the Major on (2, 8) the run that way ends at once: the adjacent attack is listed and
    // nothing beyond it.
    EXPECT_TRUE(Listed(moves, 2, 9, 2, 8));
    EXPECT_FALSE(Listed(moves, 2, 9, 2, 7));
}

TEST_F(MoveGenTest, SpecialMovesNeedTheirOptionAndTheRightTargets) {
    // Zero switches each option on; all three kinds of special move come out as kind 1, which the
    // filter below relies on.
    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 0;
    PlaceAI(1, 9, rkLieutenant);
    PlaceAI(1, 8, rkBomb);          // a piece to jump over; (1, 10) is empty, so no jump that way
    PlaceAI(2, 5, rkLieutenant);    // beside the lake: nothing to jump over
    PlaceAI(6, 8, rkCaptain);
    PlaceOpponent(7, 9, rkScout);
    PlaceAI(5, 7, rkSergeant);      // no crossing from (5, 7); it blocks the Captain's (-1, -1) step
    PlaceAI(4, 7, rkSergeant);      // crosses the lake to (4, 4)
    std::vector<Move> special;
    for (const Move& m : Generate(1, sdAI))
        if (std::get<4>(m) == 1) special.push_back(m);
    // Board order again: the Sergeant's crossing in row 7, then the Captain's three open diagonals
    // in row 8, (7, 9) being the attack on the Scout, then the Lieutenant's jump over the Bomb in
    // row 9.
    const std::vector<Move> expected = {
        {4, 7, 4, 4, 1},
        {6, 8, 7, 9, 1}, {6, 8, 5, 9, 1}, {6, 8, 7, 7, 1},
        {1, 9, 1, 7, 1},
    };
    EXPECT_EQ(special, expected);

    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 1;
    for (const Move& m : Generate(1, sdAI)) EXPECT_EQ(std::get<4>(m), 0);
}

TEST_F(MoveGenTest, OpponentPiecesMoveByTheirBeliefAndStatus) {
    // Diagonal moves are on, so the speculative Captain and the one-move Captain show how status
    // alone decides whether diagonals are listed.
    GameOptions.DiagonalMovesOff = 0;
    PlaceAI(6, 6, rkMajor);
    PlaceOpponent(2, 2, rkCaptain, ksSpeculative);
    PlaceOpponent(9, 2, rkCaptain, ksOneMove);
    PlaceOpponent(6, 5, rkColonel, ksIgnorer, 0);   // unmoved and only guessed
    PlaceOpponent(9, 9, rkUnknownMoved, ksNone);    // no guess: it does not move
    const std::vector<Move> moves = Generate(2, sdOpponent);
    // Counts kind-1 moves by starting column; column 9 also holds the piece on (9, 9), which must
    // add nothing for the count to reach 4.
    int diagonalsOf22 = 0, diagonalsOf92 = 0;
    for (const Move& m : moves) {
        if (std::get<4>(m) != 1) continue;
        if (std::get<0>(m) == 2) ++diagonalsOf22;
        if (std::get<0>(m) == 9) ++diagonalsOf92;
    }
    EXPECT_EQ(diagonalsOf22, 0);
    EXPECT_EQ(diagonalsOf92, 4);
    EXPECT_TRUE(Listed(moves, 6, 5, 6, 6));    // its attack stays
    // The unmoved, guessed Colonel may attack the adjacent Major but gets no plain step to the
    // empty (6, 4).
    EXPECT_FALSE(Listed(moves, 6, 5, 6, 4));
    EXPECT_FALSE(Listed(moves, 9, 9, 9, 10));
}

TEST_F(MoveGenTest, AtPlyTwoAnUnknownPieceInLineWithTheFlagMovesAsAScout) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 10, rkFlag);
    // An unmoved opponent piece with no guessed rank, in the Flag's column with only empty squares
    // between them.
    TBoardSquare& unknown = PlaceOpponent(5, 3, rkUnknownUnmoved, ksNone, 0);
    std::vector<Move> moves = Generate(2, sdOpponent);
    EXPECT_TRUE(Listed(moves, 5, 3, 5, 10));
    EXPECT_TRUE(Listed(moves, 5, 3, 5, 7));
    EXPECT_EQ(ctx.SearchState.ListMove(1).SearchRank, rkScout);

    EXPECT_TRUE(Generate(4, sdOpponent).empty());   // only at ply 2
    // PossibleRanks is indexed by rank - 1; clearing the Scout entry takes away the Scout run and
    // leaves the piece with no move.
    unknown.PossibleRanks[rkScout - 1] = 0;
    EXPECT_TRUE(Generate(2, sdOpponent).empty());   // not when it cannot be a Nine
}

TEST_F(MoveGenTest, PowerSquareTransfersFollowTheSetting) {
    NewSearchBoard(gmEnhanced);
    PlaceAI(1, 6, rkMajor);
    PlaceOpponent(6, 6, rkMajor);
    struct Case { int setting; bool toEnemy; bool toEmpty; };
    // Setting 0 allows transfers onto the enemy Major and onto the empty (11, 6), setting 1 only
    // onto the empty square, setting 2 neither.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        GameOptions.PowerSquaresSetting = static_cast<uint8_t>(c.setting);
        const std::vector<Move> moves = Generate(1, sdAI);
        EXPECT_EQ(Listed(moves, 1, 6, 6, 6), c.toEnemy);
        EXPECT_EQ(Listed(moves, 1, 6, 11, 6), c.toEmpty);
    }
    GameOptions.PowerSquaresSetting = 0;
    EXPECT_EQ(Generate(1, sdAI).front(), Move(1, 6, 6, 6, 0));   // transfers come before the steps
}

TEST_F(MoveGenTest, AListHoldsAHundredMovesInGenerationOrder) {
    for (int x = 1; x <= 10; ++x) {
        PlaceAI(x, 1, rkScout);
        PlaceAI(x, 10, rkScout);
    }
    const std::vector<Move> moves = Generate(1, sdAI);
    ASSERT_EQ(moves.size(), 100u);
    // Worked count: in row 1, columns 1, 2, 5, 6, 9, 10 run eight squares and columns 3, 4, 7, 8
    // three, stopping at the lake rows, giving 60; row 10's Scouts on columns 1 to 6 add 8 + 8 + 3
    // + 3 + 8 + 8 = 38, making 98, and (7, 10) adds (7, 9) and (7, 8) before the list is full.
    EXPECT_EQ(moves.back(), Move(7, 10, 7, 8, 1));
    EXPECT_FALSE(Listed(moves, 7, 10, 7, 7));
    EXPECT_FALSE(Listed(moves, 10, 10, 10, 9));
}

TEST_F(MoveGenTest, RefusesAMoveThatBreaksTwoSquares) {
    TSearchContext& ctx = MainSearchContext();
    GameOptions.TwoSquaresSetting = 0;
    PlaceAI(5, 7, rkMajor, 3);
    ctx.AIMoveNumber = 20;
    auto record = [&](int n, int x1, int y1, int x2, int y2) {
        TMoveRecord& r = ctx.AIMoveHistory[n];
        r.MoverSide = sdAI;
        r.FromX = static_cast<uint8_t>(x1);
        r.FromY = static_cast<uint8_t>(y1);
        r.ToX = static_cast<uint8_t>(x2);
        r.ToY = static_cast<uint8_t>(y2);
    };
    // The last three recorded computer moves go back and forth between (5, 8) and (5, 7), so a
    // fourth one back to (5, 8) is refused while the step on to (5, 6) stays.
    record(14, 5, 8, 5, 7);
    record(16, 5, 7, 5, 8);
    record(18, 5, 8, 5, 7);
    const std::vector<Move> moves = Generate(1, sdAI);
    EXPECT_FALSE(Listed(moves, 5, 7, 5, 8));
    EXPECT_TRUE(Listed(moves, 5, 7, 5, 6));
    EXPECT_EQ(ctx.SearchState.Counters.RuleViolations[1][1], 1);
}

TEST_F(MoveGenTest, FillsTheRecordFromBothSquares) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& mover = PlaceAI(5, 8, rkMajor, 2);
    mover.Status = ksOneMove;
    mover.BelievedRank = 4;
    PlaceAI(1, 10, rkScout);
    PlaceOpponent(5, 7, rkCaptain, ksKnown, 3);
    const TBoardSquare before = mover;
    OpenTestPly(3, sdAI, 5);
    ctx.SearchState.CurrentLine[1].MoverId = mover.PieceId;
    ctx.SearchState.CurrentLine[1].WinPercent = 40;
    GenerateMoves(ctx);
    // The Major on row 8 is listed before the Scout on row 10, and its moves run (5, 9), (6, 8),
    // the attack on (5, 7), then (4, 8), so entries 3 and 4 are the attack and its last step.
    const TSearchMove& m = ctx.SearchState.ListMove(4);   // the Major's last move, to (4, 8)
    EXPECT_EQ(m.MoverId, mover.PieceId);
    EXPECT_EQ(m.MoverTrueRank, rkMajor);
    EXPECT_EQ(m.MoverBelievedRank, 4);
    EXPECT_EQ(m.FromStatus, ksOneMove);
    EXPECT_EQ(m.MoverMoveCount, 2);
    EXPECT_EQ(m.WinPercent, 40);
    EXPECT_EQ(m.SortCategory, scNormal);
    const TSearchMove& attack = ctx.SearchState.ListMove(3);
    EXPECT_EQ(attack.ToY, 7);
    EXPECT_EQ(attack.TargetId, SquareIndex(5, 7));
    EXPECT_EQ(attack.TargetBelievedRank, rkCaptain);
    EXPECT_EQ(attack.TargetMoveCount, 3);
    EXPECT_EQ(std::memcmp(&mover, &before, sizeof before), 0);   // the from-square is whole again
}

TEST_F(MoveGenTest, LastMobileIsWorthMoreNearerTheRoot) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 8, rkMajor);
    PlaceAI(1, 10, rkFlag);
    // Each value is 5000 / ply in integer division, for example 5000 / 3 = 1666 and 5000 / 7 =
    // 714; index 0 is unused.
    const int values[8] = {0, 5000, 2500, 1666, 1250, 1000, 833, 714};
    for (int ply = 1; ply <= 7; ++ply) {
        Generate(ply, sdAI);
        ASSERT_GT(ctx.SearchState.MoveCounts[ply], 0);
        EXPECT_EQ(ctx.SearchState.ListMove(1).MoverValue, values[ply]);
    }
}

TEST_F(MoveGenTest, SoleMoverChecks) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 8, rkMarshal);
    PlaceAI(1, 10, rkBomb);
    // With the opponent's strongest mobile at 2 the lone Marshal is not threatened; once the
    // opponent keeps one Spy it counts as threatened.
    Picture.SideTotals[sdOpponent].StrongestMobile = 2;
    Generate(1, sdAI);
    CheckSoleMover(ctx);
    EXPECT_EQ(ctx.SearchState.SoleMoverThreatened, 0);
    ctx.AIRemainingPieces.of(rkSpy, sdOpponent) = 1;
    CheckSoleMover(ctx);
    EXPECT_EQ(ctx.SearchState.SoleMoverThreatened, 1);

    // Two movable pieces, one of them boxed in: every move of the other is worth 5000.
    PlaceAI(10, 10, rkScout);
    PlaceAI(9, 10, rkBomb);
    PlaceAI(10, 9, rkBomb);
    Generate(1, sdAI);
    ValueSoleMover(ctx);
    for (int m = 1; m <= ctx.SearchState.MoveCounts[1]; ++m) EXPECT_EQ(ctx.SearchState.ListMove(m).MoverValue, 5000);
}
