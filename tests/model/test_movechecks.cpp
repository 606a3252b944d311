// test_movechecks.cpp -- the program's own checks of the user's moves, on small boards.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "global.h"
#include "ini.h"
#include "movemanagement.h"
#include "modelfixture.h"
#include "playfixture.h"

namespace game {
namespace {

using MoveChecks = ModelTest;

// TOptions: the special-move options of a case; Enabled 0, Disabled 1; power 0 Moves & Attacks,
// 1 Moves, 2 Disabled.
struct TOptions {
    // The defaults, which Plain takes, turn the Five, Six and Seven moves off, leave Nine Attacks
    // on and keep the power squares off; a case that writes 1 for one of the first four options
    // means Disabled, and 0 means Enabled.
    int Five = Disabled, Six = Disabled, Seven = Disabled, Nine = Enabled, Power = 2;
};

// Apply writes all five options into the shared ProgramOptions, so each case sets every one of
// them and none is carried over from the case before.
void Apply(const TOptions& o) {
    ProgramOptions.FiveMovesOption = o.Five;
    ProgramOptions.SixMovesOption = o.Six;
    ProgramOptions.SevenMovesOption = o.Seven;
    ProgramOptions.NineAttacksOption = o.Nine;
    ProgramOptions.PowerSquaresOption = o.Power;
}

// Allowed asks IsMoveAllowed as the game flow does, with the shared tests of the move.
bool Allowed(const TGame& game, int x1, int y1, int x2, int y2) {
    // The geometry and move options are read at each call, after the case's EmptyBoard and Apply,
    // so the four move-shape tests see the mode and options of that case.
    const TModeGeometry& g = game.ProgramGeometry();
    const TMoveOptions o = ProgramMoveOptions();
    // IsMoveAllowed gets the rank on the start square along with the four shape answers; the shape
    // comes from the board alone, so the rank is what refuses, for example, a Four's diagonal that
    // the Five Moves option lets a Five make.
    return game.IsMoveAllowed(
        game.GameBoard.at(x1, y1).Rank, {{x1, y1}, {x2, y2}}, IsDiagonalMove(game.GameBoard, g, o, x1, y1, x2, y2),
        IsJumpMove(game.GameBoard, g, o, x1, y1, x2, y2), IsBarrierMove(game.GameBoard, g, o, x1, y1, x2, y2),
        IsMultiSquareMove(game.GameBoard, g, o, x1, y1, x2, y2));
}

// TMoveCase: one move of the user's piece (side 2) from (X1, Y1) to (X2, Y2) on a fresh board of
// Mode, with the expected IsMoveAllowed answer and the expected EnabledSpecialMoveKind.
struct TMoveCase {
    const char* Name;
    int Mode;
    std::vector<TPiece> Pieces;
    int X1, Y1, X2, Y2;
    TOptions Options;
    bool Allowed;
    // As the table uses Kind, 1 is a diagonal step, 2 a jump over a piece, 3 a lake crossing, 4 a
    // straight move of more than one square, 5 a move between power squares, and 0 is no special
    // shape or a shape whose option is off; it does not decide Allowed, since a refused move can
    // still carry a kind.
    uint8_t Kind;
};

// With takes the options in the order Five, Six, Seven, Nine, Power, the order of TOptions'
// fields.
TOptions With(int five, int six, int seven, int nine, int power) { return {five, six, seven, nine, power}; }
const TOptions Plain = {};

// Each case places only the pieces it needs, as (x, y, side, rank); on the Classic board (3, 5) is
// a lake, so the step from (3, 4) is refused, and the Enhanced cases move between (1, 6), (6, 6)
// and (11, 6).
const std::vector<TMoveCase> MoveCases = {
    {"step onto an empty square", gmClassic, {{2, 2, 2, 4}}, 2, 2, 2, 3, Plain, true, 0},
    {"step onto a computer piece", gmClassic, {{2, 2, 2, 4}, {2, 3, 1, 5}}, 2, 2, 2, 3, Plain, true, 0},
    {"step onto the user's own piece", gmClassic, {{2, 2, 2, 4}, {2, 3, 2, 5}}, 2, 2, 2, 3, Plain, false, 0},
    {"step into a lake", gmClassic, {{3, 4, 2, 4}}, 3, 4, 3, 5, Plain, false, 0},
    {"a Flag never moves", gmClassic, {{2, 2, 2, 11}}, 2, 2, 2, 3, Plain, false, 0},
    {"a Bomb never moves", gmClassic, {{2, 2, 2, 12}}, 2, 2, 2, 3, Plain, false, 0},
    // The kind does not look at the rank: a plain run is kind 4 whoever makes it.
    {"two squares for a non-Scout", gmClassic, {{2, 1, 2, 4}}, 2, 1, 2, 3, Plain, false, 4},
    {"Scout run to an empty square, Nine Attacks off", gmClassic, {{1, 1, 2, 9}}, 1, 1, 1, 4,
     With(1, 1, 1, Disabled, 2), true, 0},
    {"Scout run onto a computer piece, Nine Attacks off", gmClassic, {{1, 1, 2, 9}, {1, 4, 1, 5}}, 1, 1, 1, 4,
     With(1, 1, 1, Disabled, 2), false, 0},
    {"Scout run onto a computer piece, Nine Attacks on", gmClassic, {{1, 1, 2, 9}, {1, 4, 1, 5}}, 1, 1, 1, 4,
     With(1, 1, 1, Enabled, 2), true, 4},
    {"Scout run to an empty square, Nine Attacks on", gmClassic, {{1, 1, 2, 9}}, 1, 1, 1, 4, Plain, true, 4},
    {"Scout run over a piece", gmClassic, {{1, 1, 2, 9}, {1, 2, 1, 5}}, 1, 1, 1, 4, Plain, false, 0},
    {"Five diagonal, Five Moves on", gmClassic, {{2, 2, 2, 5}}, 2, 2, 3, 3, With(Enabled, 1, 1, 0, 2), true, 1},
    {"Five diagonal, Five Moves off", gmClassic, {{2, 2, 2, 5}}, 2, 2, 3, 3, Plain, false, 0},
    {"Four diagonal, Five Moves on", gmClassic, {{2, 2, 2, 4}}, 2, 2, 3, 3, With(Enabled, 1, 1, 0, 2), false, 1},
    {"Six jump over a piece, Six Moves on", gmClassic, {{2, 2, 2, 6}, {2, 3, 1, 4}}, 2, 2, 2, 4,
     With(1, Enabled, 1, 0, 2), true, 2},
    {"Six jump over a piece, Six Moves off", gmClassic, {{2, 2, 2, 6}, {2, 3, 1, 4}}, 2, 2, 2, 4, Plain, false, 0},
    {"Six jump over an empty square", gmClassic, {{2, 2, 2, 6}}, 2, 2, 2, 4, With(1, Enabled, 1, 0, 2), false, 4},
    {"Seven crossing, Seven Moves on", gmClassic, {{2, 5, 2, 7}}, 2, 5, 5, 5, With(1, 1, Enabled, 0, 2), true, 3},
    {"Seven crossing, Seven Moves off", gmClassic, {{2, 5, 2, 7}}, 2, 5, 5, 5, Plain, false, 0},
    {"power transfer attack, Moves", gmEnhanced, {{1, 6, 2, 4}, {11, 6, 1, 3}}, 1, 6, 11, 6,
     With(0, 0, 0, 0, 1), false, 5},
    {"power transfer attack, Moves & Attacks", gmEnhanced, {{1, 6, 2, 4}, {11, 6, 1, 3}}, 1, 6, 11, 6,
     With(0, 0, 0, 0, 0), true, 5},
    {"power transfer attack, Disabled", gmEnhanced, {{1, 6, 2, 4}, {11, 6, 1, 3}}, 1, 6, 11, 6,
     With(0, 0, 0, 0, 2), false, 0},
    {"power transfer to an empty square, Moves", gmEnhanced, {{1, 6, 2, 4}}, 1, 6, 6, 6, With(0, 0, 0, 0, 1), true,
     5},
    {"power transfer to an empty square, Disabled", gmEnhanced, {{1, 6, 2, 4}}, 1, 6, 6, 6, With(0, 0, 0, 0, 2),
     false, 0},
};

// Each case starts from an empty board of its own mode, so no piece of an earlier case is left
// standing; the options are applied after the pieces are placed and before either check.
TEST_F(MoveChecks, AllowedMovesAndTheirKinds) {
    for (const TMoveCase& c : MoveCases) {
        SCOPED_TRACE(c.Name);
        EmptyBoard(Game, c.Mode);
        for (const TPiece& p : c.Pieces) Put(Game, p);
        Apply(c.Options);
        EXPECT_EQ(Allowed(Game, c.X1, c.Y1, c.X2, c.Y2), c.Allowed);
        // EnabledSpecialMoveKind is given only the two squares, and the table shows it giving a
        // Four's diagonal the same kind 1 as a Five's.
        EXPECT_EQ(Game.EnabledSpecialMoveKind(c.X1, c.Y1, c.X2, c.Y2), c.Kind);
    }
}

TEST_F(MoveChecks, AttackerWinsFollowsTheCombatTable) {
    struct Case {
        int Attacker, Defender, Equal;  // Equal: Attack on Equal, 0 Draw, 1 Win
        bool Wins;
    };
    // Worked rows: 9 on 9 draws unless Equal is 1; a Ten takes a One and a One takes a Ten; only
    // an Eight beats a Bomb (12); a Five takes the Flag (11); 2 on 1 loses even with Equal 1,
    // since the option only touches equal ranks; a Ten loses to a Two; a mover of rank 0, 11 or
    // 12, or a defender of 13, never wins, and rank 0 loses even to a Flag.
    const Case cases[] = {{9, 9, 0, false}, {9, 9, 1, true},   {10, 1, 0, true},  {1, 10, 0, true},
                          {8, 12, 0, true}, {7, 12, 0, false}, {5, 11, 0, true},  {3, 13, 0, false},
                          {1, 1, 0, false}, {1, 1, 1, true},   {2, 1, 1, false},  {10, 2, 0, false},
                          {4, 3, 1, false}, {0, 5, 0, false},  {0, 11, 0, false}, {12, 5, 0, false},
                          {11, 9, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Attacker << " on " << c.Defender << " equal " << c.Equal);
        // The equal-rank option is a global, so each row sets it before the call.
        ProgramOptions.AttackOnEqualOption = c.Equal;
        EXPECT_EQ(AttackerWins(c.Attacker, c.Defender), c.Wins);
    }
}

TEST_F(MoveChecks, RankClassMirrorAndDistanceHelpers) {
    EmptyBoard(Game, gmClassic);
    // classic[rank] is the class expected for each rank 0 through 12 on the Classic board.
    const uint8_t classic[13] = {2, 0, 0, 0, 0, 1, 1, 2, 3, 2, 4, 2, 2};
    for (int rank = 0; rank <= 12; ++rank) EXPECT_EQ(Game.RankClass(rank), classic[rank]) << rank;
    EmptyBoard(Game, gmBlitz);
    // On Blitz rank 9 gets class 0 instead of Classic's 3, so the class depends on the mode as
    // well as the rank.
    EXPECT_EQ(Game.RankClass(9), 0);
    // Both checks fit n + 1 - c: 10 + 1 - 7 = 4, and 11 + 1 - 1 = 11.
    EXPECT_EQ(MirrorCoordinate(7, 10), 4);
    EXPECT_EQ(MirrorCoordinate(1, 11), 11);

    EmptyBoard(Game, gmClassic);
    // Power squares are off (2) for the distance checks that follow.
    ProgramOptions.PowerSquaresOption = 2;
    // (1, 1) to (1, 4) along an empty column is 3; a lake target gives 255, and a square off the
    // 10 x 10 board, as the start (0, 1) or the target (12, 4), gives 0.
    EXPECT_EQ(Game.SquareMoveDistance(1, 1, 1, 4, 1), 3);
    EXPECT_EQ(Game.SquareMoveDistance(1, 1, 3, 5, 1), 255);  // a lake stays the table's "unreachable"
    EXPECT_EQ(Game.SquareMoveDistance(0, 1, 1, 4, 1), 0);
    EXPECT_EQ(Game.SquareMoveDistance(1, 1, 12, 4, 1), 0);
    // GameMode is written directly, without EmptyBoard, so the board stays Classic while only the
    // mode number changes; for mode 7 the distance is 0.
    Game.GameMode = 7;
    EXPECT_EQ(Game.SquareMoveDistance(1, 1, 1, 4, 1), 0);
    Game.GameMode = gmEnhanced;
    // On Enhanced a PowerSquaresOption of 9, outside 0 to 2, also gives 0 for the same pair of
    // squares.
    ProgramOptions.PowerSquaresOption = 9;
    EXPECT_EQ(Game.SquareMoveDistance(1, 1, 1, 4, 1), 0);
}

TEST_F(MoveChecks, CountPiecesOnBoardCountsEachRankAndSide) {
    EmptyBoard(Game, gmClassic);
    // Eight pieces: the user's Flag, two Bombs and a Nine, and the computer's Flag, One and two
    // Nines.
    PutAll(Game, {{1, 1, 2, 11}, {2, 1, 2, 12}, {3, 1, 2, 12}, {4, 1, 2, 9}, {1, 10, 1, 11}, {2, 10, 1, 1},
            {3, 10, 1, 9}, {4, 10, 1, 9}});
    // A corrupt square (rank 0 or 13) is no piece of any rank.
    Game.GameBoard.at(5, 10).Occupant = sdAI;
    // (5, 10) keeps the rank 0 EmptyBoard left and (6, 10) gets 13; both are claimed by the
    // computer and neither may be counted.
    Game.GameBoard.at(6, 10).Occupant = sdAI;
    Game.GameBoard.at(6, 10).Rank = 13;
    // Every count starts at 99, so a count that CountPiecesOnBoard left alone or added to, instead
    // of rewriting it, would not match the zeroed expected table.
    std::memset(&Game.RemainingPieces, 99, sizeof Game.RemainingPieces);
    Game.CountPiecesOnBoard();
    TPieceCounts expected{};
    expected.of(11, 2) = 1;
    expected.of(12, 2) = 2;
    expected.of(9, 2) = 1;
    expected.of(11, 1) = 1;
    expected.of(1, 1) = 1;
    expected.of(9, 1) = 2;
    // The whole table is compared, so every rank and side not set above must come out 0.
    EXPECT_EQ(std::memcmp(&Game.RemainingPieces, &expected, sizeof expected), 0);
}

// The chase fixture: the user chased with moves 8 and 10, the computer's piece escaped with 9 and 11;
// the user's move 12 takes his piece 23 from (2, 2) to (2, 3).
class MoreSquares : public ModelTest {
protected:
    // The user's Four stands on (2, 2) and a computer Three on (7, 7); each recorded chase move of
    // the user ends beside a square, and the computer's reply moves from that square two rows
    // further along the same column.
    void SetUp() override {
        ModelTest::SetUp();
        EmptyBoard(Game, gmClassic);
        ProgramOptions.MoreSquaresOption = Enabled;
        PutAll(Game, {{2, 2, 2, 4}, {7, 7, 1, 3}});
        Record(8, 10, 3, 10, 4);
        Record(9, 10, 5, 10, 7);
        Record(10, 1, 3, 1, 4);
        Record(11, 1, 5, 1, 7);
        Game.CurrentMoveNumber = 12;
    }
    // Record writes only the four coordinates of history entry n; the record's other fields are
    // not touched.
    void Record(int n, int x1, int y1, int x2, int y2) {
        TMoveRecord& r = Game.GameMoveHistory[n];
        r.FromX = static_cast<uint8_t>(x1);
        r.FromY = static_cast<uint8_t>(y1);
        r.ToX = static_cast<uint8_t>(x2);
        r.ToY = static_cast<uint8_t>(y2);
    }
    // PositionAfterMove is the snapshot the user's move 12 makes.
    TPositionSnapshot PositionAfterMove() {
        // Every square but the two pieces' is 0, and the user's Four is put on (2, 3), where move
        // 12 would take it, under the PieceId it has on (2, 2).
        TPositionSnapshot s{};
        s.at(2, 3) = Game.GameBoard.at(2, 2).PieceId;
        s.at(7, 7) = Game.GameBoard.at(7, 7).PieceId;
        return s;
    }
};

TEST_F(MoreSquares, RecreatingAChasePositionBreaksTheRule) {
    // Both chase records must hold before any position is tried, or a failing rule check below
    // would say nothing about positions.
    ASSERT_TRUE(Game.IsChaseEvasion(10));
    ASSERT_TRUE(Game.IsChaseEvasion(8));
    for (int j : {8, 10}) {
        SCOPED_TRACE(j);
        // The history is cleared each round, so the only position that can match is the one stored
        // at j.
        std::memset(&Game.GamePositionHistory, 0, sizeof Game.GamePositionHistory);
        Game.GamePositionHistory[j] = PositionAfterMove();
        // Squares outside the mode's 10 x 10 are no part of the position.
        Game.GamePositionHistory[j].at(11, 5) = 77;
        // Matching the position of either chase, 8 or 10, breaks the rule, and the 77 off the
        // board does not stop the match.
        EXPECT_TRUE(Game.BreaksMoreSquaresRule(2, 2, 2, 3));
    }
}

TEST_F(MoreSquares, CheckMoveAnswersEachVerdictWithItsMessage) {
    // Position 10 matches the move to (2, 3), which gives the MoreSquares verdict below.
    Game.GamePositionHistory[10] = PositionAfterMove();
    // A computer square that holds no valid piece.
    Game.GameBoard.at(1, 2).Occupant = sdAI;
    // (1, 2) is claimed by the computer but holds rank 0, the NoPiece case.
    Game.GameBoard.at(1, 2).Rank = 0;
    struct Case {
        int X2, Y2;
        TMoveVerdict::TKind Kind;
        const char* Message;
    };
    // One target per verdict for the Four on (2, 2): a step to an empty square, no move at all, a
    // square two steps away diagonally, the rank-0 square, and the square that recreates position
    // 10.
    const Case cases[] = {
        {3, 2, TMoveVerdict::Allowed, nullptr},
        {2, 2, TMoveVerdict::NoMove, nullptr},
        {4, 4, TMoveVerdict::Refused, RefusedMoveMessage},
        {1, 2, TMoveVerdict::NoPiece, NoPieceMessage},
        {2, 3, TMoveVerdict::MoreSquares, MoreSquaresMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.X2 << "," << c.Y2);
        const TMoveVerdict verdict = Game.CheckMove({{2, 2}, {c.X2, c.Y2}});
        EXPECT_EQ(int(verdict.Kind), int(c.Kind));
        // EXPECT_EQ on two const char* compares the pointers, so each verdict must hand back the
        // very message constant, and nullptr when it carries none.
        EXPECT_EQ(verdict.Message, c.Message);
        // IsAllowed holds only for Allowed, and AgainstRepetition only for MoreSquares.
        EXPECT_EQ(verdict.IsAllowed(), c.Kind == TMoveVerdict::Allowed);
        EXPECT_EQ(verdict.AgainstRepetition(), c.Kind == TMoveVerdict::MoreSquares);
    }
}

TEST_F(MoreSquares, NoViolationOutsideTheRule) {
    // Only the positions after the user's own chase moves count.
    Game.GamePositionHistory[9] = PositionAfterMove();
    Game.GamePositionHistory[6] = PositionAfterMove();
    EXPECT_FALSE(Game.BreaksMoreSquaresRule(2, 2, 2, 3));

    // From here position 10 would match; each check below changes one other condition.
    Game.GamePositionHistory[10] = PositionAfterMove();
    // With MoreSquaresOption off the rule does not apply at all.
    ProgramOptions.MoreSquaresOption = Disabled;
    EXPECT_FALSE(Game.BreaksMoreSquaresRule(2, 2, 2, 3));
    ProgramOptions.MoreSquaresOption = Enabled;
    // With the move number at 11 instead of 12, the stored position no longer counts.
    Game.CurrentMoveNumber = 11;
    EXPECT_FALSE(Game.BreaksMoreSquaresRule(2, 2, 2, 3));
    Game.CurrentMoveNumber = 12;
    // Back to the square the user's previous move came from.
    Game.GameMoveHistory[10].FromX = 2;
    Game.GameMoveHistory[10].FromY = 3;
    EXPECT_FALSE(Game.BreaksMoreSquaresRule(2, 2, 2, 3));
}

TEST_F(MoreSquares, ChaseNeedsUsedRecordsAndAnEscape) {
    // The computer's move 11 stayed next to the chaser: no chase, no violation.
    Game.GamePositionHistory[10] = PositionAfterMove();
    // (2, 4) is beside (1, 4), where move 10 ended.
    Game.GameMoveHistory[11].ToX = 2;
    Game.GameMoveHistory[11].ToY = 4;
    EXPECT_FALSE(Game.IsChaseEvasion(10));
    EXPECT_FALSE(Game.BreaksMoreSquaresRule(2, 2, 2, 3));
    // An empty record, and records outside the history, are never a chase.
    EXPECT_FALSE(Game.IsChaseEvasion(6));
    EXPECT_FALSE(Game.IsChaseEvasion(0));
    EXPECT_FALSE(Game.IsChaseEvasion(MaxMoves));
    // Move 9 is the reply that makes move 8 a chase; wiping it and giving it a destination far off
    // the board turns move 8 into no chase.
    std::memset(&Game.GameMoveHistory[9], 0, sizeof(TMoveRecord));
    Game.GameMoveHistory[9].ToX = 200;  // a corrupt record of a loaded game
    EXPECT_FALSE(Game.IsChaseEvasion(8));
}

}  // namespace
}  // namespace game
