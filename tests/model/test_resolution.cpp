// test_resolution.cpp -- moves and attacks carried out on the program's board: outcomes, counts, the
// game's end, reveals and the pauses that show them.
#include <gtest/gtest.h>

#include <cstring>

#include "global.h"
#include "implementmove.h"
#include "ini.h"
#include "modelfixture.h"
#include "playfixture.h"

namespace game {
namespace {

// The board logic runs without a window: nothing draws or slides, the pauses still count.
class PlayGameResolution : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        EmptyBoard(Game, gmClassic);
        Game.GameStatus.State = gsPlayingUnsaved;
        Game.AutoplaySpeed = 2;
        // A busy machine must not make the calibrated sleep skip the pauses the tests count.
        MinimumSleepMs = 1;
    }
    // A spare mobile for each side keeps the game going unless a case wants otherwise.
    void SpareMobiles() { PutAll(Game, {{10, 1, 2, 5}, {10, 10, 1, 5}}); }
    // Attack has the mover attack the piece of the other side, 3 - moverSide, and returns what
    // ResolveAttack wrote; the 99 it starts with stays only if nothing was written.
    uint8_t Attack(int x1, int y1, int x2, int y2, int moverSide) {
        uint8_t result = 99;
        Game.ResolveAttack(x1, y1, x2, y2, moverSide, 3 - moverSide, 0, result);
        return result;
    }
};

TEST_F(PlayGameResolution, EqualRanksDrawOrWinByTheOption) {
    // Spare Fives on (10, 1) and (10, 10) leave both sides a mobile after the Nines go, so the
    // state stays playing.
    SpareMobiles();
    PutAll(Game, {{1, 4, 2, 9}, {1, 5, 1, 9}});
    ProgramOptions.AttackOnEqualOption = 0;
    EXPECT_EQ(Attack(1, 4, 1, 5, sdOpponent), mrBothRemoved);
    EXPECT_EQ(Game.GameBoard.at(1, 4).Occupant, sdEmpty);
    EXPECT_EQ(Game.GameBoard.at(1, 5).Occupant, sdEmpty);
    EXPECT_EQ(Game.RemainingPieces.of(9, sdAI), 0);
    // Each side had one Nine, and both counts drop to 0.
    EXPECT_EQ(Game.RemainingPieces.of(9, sdOpponent), 0);
    EXPECT_EQ(Game.GameStatus.State, gsPlayingUnsaved);

    // Both squares were emptied, so the second round puts fresh Nines on them.
    PutAll(Game, {{1, 4, 2, 9}, {1, 5, 1, 9}});
    ProgramOptions.AttackOnEqualOption = 1;
    EXPECT_EQ(Attack(1, 4, 1, 5, sdOpponent), mrAttackerWon);
    const TBoardSquare& winner = Game.GameBoard.at(1, 5);
    EXPECT_EQ(winner.Occupant, sdOpponent);
    // The winner now stands on the computer's former square and is revealed: believed rank 9 and
    // known.
    EXPECT_EQ(winner.BelievedRank, 9);
    EXPECT_EQ(winner.Status, ksKnown);
    EXPECT_EQ(Game.GameBoard.at(1, 4).Occupant, sdEmpty);
}

TEST_F(PlayGameResolution, GameEndsWhenMobilesRunOut) {
    struct Case {
        const char* Name;
        std::vector<TPiece> Pieces;
        int X1, Y1, X2, Y2, Mover;
        uint8_t Result, Winner, Reason;
    };
    // Each case leaves a side without a mobile piece or takes a Flag, so every one must end the
    // game; Result, Winner and Reason are compared as raw numbers.
    const std::vector<Case> cases = {
        {"last mobiles meet as equals", {{1, 4, 2, 9}, {1, 5, 1, 9}}, 1, 4, 1, 5, 2, 3, 3, 7},
        {"user's last mobile hits a Bomb", {{1, 4, 2, 5}, {1, 5, 1, 12}, {9, 9, 1, 4}}, 1, 4, 1, 5, 2, 2, 1, 6},
        {"user takes the computer's last mobile", {{1, 4, 2, 2}, {1, 5, 1, 3}, {10, 1, 2, 6}}, 1, 4, 1, 5, 2, 1, 2,
         5},
        {"computer's last mobile loses", {{1, 4, 2, 2}, {1, 5, 1, 3}, {10, 1, 2, 6}}, 1, 5, 1, 4, 1, 2, 2, 5},
        {"user's Flag taken, mobiles left", {{1, 4, 2, 11}, {1, 5, 1, 3}, {10, 1, 2, 6}, {10, 10, 1, 6}}, 1, 5, 1, 4,
         1, 1, 1, 1},
        {"computer's Flag taken", {{1, 4, 2, 8}, {1, 5, 1, 11}, {10, 1, 2, 6}, {10, 10, 1, 6}}, 1, 4, 1, 5, 2, 1, 2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty board and a playing state, since the case before ended
        // the game.
        EmptyBoard(Game, gmClassic);
        Game.GameStatus.State = gsPlayingUnsaved;
        for (const TPiece& p : c.Pieces) Put(Game, p);
        EXPECT_EQ(Attack(c.X1, c.Y1, c.X2, c.Y2, c.Mover), c.Result);
        EXPECT_EQ(Game.GameStatus.State, gsGameOver);
        EXPECT_EQ(Game.GameStatus.Winner, c.Winner);
        EXPECT_EQ(Game.GameStatus.EndReason, c.Reason);
    }
}

TEST_F(PlayGameResolution, BombsStopAllButEights) {
    SpareMobiles();
    PutAll(Game, {{1, 4, 2, 8}, {1, 5, 1, 12}});
    // An Eight is the only rank that beats a Bomb; it takes the square, is shown as 8, and the
    // square records the blast.
    EXPECT_EQ(Attack(1, 4, 1, 5, sdOpponent), mrAttackerWon);
    EXPECT_EQ(Game.GameBoard.at(1, 5).BombStruck, 1);
    EXPECT_EQ(Game.GameBoard.at(1, 5).Rank, 8);
    EXPECT_EQ(Game.GameBoard.at(1, 5).BelievedRank, 8);

    // Each pair stands on its own column because the board is not cleared between them, and the
    // earlier pair's winner still stands on (1, 5).
    PutAll(Game, {{2, 4, 2, 5}, {2, 5, 1, 12}});
    ProgramOptions.BombsPersistOption = Enabled;
    // With persisting bombs a Five loses to the Bomb, which stays and becomes known as rank 12.
    EXPECT_EQ(Attack(2, 4, 2, 5, sdOpponent), mrDefenderWon);
    EXPECT_EQ(Game.GameBoard.at(2, 5).Rank, 12);
    EXPECT_EQ(Game.GameBoard.at(2, 5).BelievedRank, 12);
    EXPECT_EQ(Game.GameBoard.at(2, 5).Status, ksKnown);

    // One-time bombs leave with their attacker; the square remembers the blast.
    PutAll(Game, {{5, 4, 2, 5}, {5, 5, 1, 12}});
    ProgramOptions.BombsPersistOption = Disabled;
    EXPECT_EQ(Attack(5, 4, 5, 5, sdOpponent), mrBothRemoved);
    EXPECT_EQ(Game.GameBoard.at(5, 5).Occupant, sdEmpty);
    EXPECT_EQ(Game.GameBoard.at(5, 5).BombStruck, 1);
}

TEST_F(PlayGameResolution, AnAttackOnNoPieceChangesNothing) {
    SpareMobiles();
    Put(Game, {1, 4, 2, 5});
    // Rank 0 under a computer claim is no piece, so the attack must leave the board, the counts
    // and the pauses exactly as they were.
    Game.GameBoard.at(1, 5).Occupant = sdAI;  // a corrupt square: a computer piece of rank 0
    TBoard before = Game.GameBoard;
    const TPieceCounts counts = Game.RemainingPieces;
    EXPECT_EQ(Attack(1, 4, 1, 5, sdOpponent), mrNoAttack);
    // The board is compared byte by byte, so even a field no test reads must stay unchanged.
    EXPECT_EQ(std::memcmp(&before, &Game.GameBoard, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&counts, &Game.RemainingPieces, sizeof counts), 0);
    EXPECT_TRUE(Pauses.empty());
}

// StepNames spells the steps of an attack, for a failure that shows them.
std::string StepNames(const std::vector<TAttackStep>& steps) {
    // Names follows the order of TAttackStep's values, since each step is turned into an int to
    // index it.
    static const char* const Names[] = {"Shown", "BombStruck", "AttackerWon", "AttackerLost", "BothRemoved",
                                        "FlagTaken", "GameOver"};
    std::string text;
    // Steps are joined with single spaces, none before the first, to match the Steps strings of
    // the cases.
    for (TAttackStep step : steps) text += std::string(text.empty() ? "" : " ") + Names[static_cast<int>(step)];
    return text;
}

TEST_F(PlayGameResolution, AnAttackTellsItsStepsInOrder) {
    struct Case {
        const char* Name;
        std::vector<TPiece> Pieces;
        int BombsPersist;
        const char* Steps;
    };
    const std::vector<Case> cases = {
        {"attacker wins", {{1, 4, 2, 3}, {1, 5, 1, 5}}, Enabled, "Shown AttackerWon"},
        {"attacker loses", {{1, 4, 2, 5}, {1, 5, 1, 3}}, Enabled, "Shown AttackerLost"},
        {"equal ranks", {{1, 4, 2, 5}, {1, 5, 1, 5}}, Enabled, "Shown BothRemoved"},
        {"an Eight on a Bomb", {{1, 4, 2, 8}, {1, 5, 1, 12}}, Enabled, "Shown BombStruck AttackerWon"},
        {"a one-time Bomb", {{1, 4, 2, 5}, {1, 5, 1, 12}}, Disabled, "Shown BombStruck BothRemoved"},
        {"the Flag", {{1, 4, 2, 5}, {1, 5, 1, 11}}, Enabled, "Shown FlagTaken GameOver"},
        {"the user's last mobile",
         {{1, 4, 2, 5}, {1, 5, 1, 3}, {10, 10, 1, 6}},
         Enabled,
         "Shown AttackerLost GameOver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EmptyBoard(Game, gmClassic);
        Game.GameStatus.State = gsPlayingUnsaved;
        // Equal ranks draw, and the case chooses whether bombs persist.
        ProgramOptions.AttackOnEqualOption = 0;
        ProgramOptions.BombsPersistOption = c.BombsPersist;
        // A spare mobile for each side keeps the game going unless the case takes the user's last one.
        if (c.Pieces.size() == 2) PutAll(Game, {{10, 1, 2, 6}, {10, 10, 1, 6}});
        for (const TPiece& p : c.Pieces) Put(Game, p);
        // Every case is the user's piece on (1, 4) attacking (1, 5).
        Attack(1, 4, 1, 5, sdOpponent);
        EXPECT_EQ(StepNames(Game.AttackSteps()), c.Steps);
    }
    // An attack on no piece has no steps, whatever the one before had.
    Game.GameBoard.at(1, 5).Occupant = sdAI;
    Game.GameBoard.at(1, 5).Rank = 0;
    Put(Game, {1, 4, 2, 5});
    Attack(1, 4, 1, 5, sdOpponent);
    // The steps must be emptied, not left over from the attack before.
    EXPECT_EQ(StepNames(Game.AttackSteps()), "");
}

TEST_F(PlayGameResolution, CountsNeverWrapBelowZero) {
    SpareMobiles();
    PutAll(Game, {{1, 4, 2, 2}, {1, 5, 1, 3}});
    // The computer's count of Threes is 0 though a Three stands on (1, 5); taking it must leave
    // the count at 0 instead of wrapping to the top of its range.
    Game.RemainingPieces.of(3, sdAI) = 0;  // an inconsistent board
    Attack(1, 4, 1, 5, sdOpponent);
    EXPECT_EQ(Game.RemainingPieces.of(3, sdAI), 0);
}

TEST_F(PlayGameResolution, NoShowRevealsTheComputersLoserForOneMorePause) {
    SpareMobiles();
    // The computer's Five attacks the user's Three and loses, since the lower rank wins.
    PutAll(Game, {{1, 5, 1, 5}, {1, 4, 2, 3}});
    ProgramOptions.TavikPieceRanksOption = 0;
    Attack(1, 5, 1, 4, sdAI);
    // With the option at 0 there is one pause of 1000.
    EXPECT_EQ(Pauses, std::vector<int>{1000});
    // The user's Three is still on (1, 4), so only a new computer Five is needed.
    PutAll(Game, {{1, 5, 1, 5}});
    ProgramOptions.TavikPieceRanksOption = 2;
    Pauses.clear();
    Attack(1, 5, 1, 4, sdAI);
    // With the option at 2 the losing computer piece is held for a second pause of the same
    // length.
    EXPECT_EQ(Pauses, (std::vector<int>{1000, 1000}));
}

TEST_F(PlayGameResolution, MovePieceOnBoardRevealsSpecialMoves) {
    Game.CurrentMoveNumber = 17;
    // Kinds 0 to 5 are tried on the same Five moved from (2, 2) to (3, 3), whatever shape the kind
    // names.
    for (uint8_t kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE(int(kind));
        EmptyBoard(Game, gmClassic);
        // EmptyBoard sets the move back to 1, so the move number is set after it in each round.
        Game.CurrentMoveNumber = 17;
        Put(Game, {2, 2, 2, 5});
        TBoardSquare& from = Game.GameBoard.at(2, 2);
        from.MoveCount = 4;
        from.BombStruck = 1;
        from.OriginRank = 7;
        from.GuessBound = 3;
        Game.MovePieceOnBoard(2, 2, 3, 3, kind);
        const TBoardSquare& to = Game.GameBoard.at(3, 3);
        // Kinds 1 to 4 reveal the rank their move proves (5, 6, 7 and 9) and make the piece known;
        // kinds 0 and 5 leave the believed rank at 14 and the status at 0.
        static const uint8_t believed[6] = {14, 5, 6, 7, 9, 14};
        EXPECT_EQ(to.BelievedRank, believed[kind]);
        EXPECT_EQ(to.Status, kind >= 1 && kind <= 4 ? ksKnown : 0);
        EXPECT_EQ(to.Rank, 5);
        // The piece carries its move count along, 4 becoming 5, and is stamped with the current
        // move number.
        EXPECT_EQ(to.MoveCount, 5);
        EXPECT_EQ(to.LastMove, 17);
        const TBoardSquare& left = Game.GameBoard.at(2, 2);
        EXPECT_EQ(left.Occupant, sdEmpty);
        // The piece's own fields leave with it, but BombStruck, OriginRank and GuessBound stay
        // with the square.
        EXPECT_EQ(left.PieceId, 0);
        EXPECT_EQ(left.BombStruck, 1);
        EXPECT_EQ(left.OriginRank, 7);
        EXPECT_EQ(left.GuessBound, 3);
    }
    // A known piece keeps what is known of it.
    EmptyBoard(Game, gmClassic);
    Put(Game, {2, 2, 2, 5});
    Game.GameBoard.at(2, 2).BelievedRank = 5;
    Game.GameBoard.at(2, 2).Status = ksKnown;
    // A kind-0 move carries an earlier reveal along instead of resetting it to 14.
    Game.MovePieceOnBoard(2, 2, 2, 3, 0);
    EXPECT_EQ(Game.GameBoard.at(2, 3).BelievedRank, 5);
    EXPECT_EQ(Game.GameBoard.at(2, 3).Status, ksKnown);
}

}  // namespace
}  // namespace game
