// Applying reported moves and attacks to AIBoard, and the new-game reset.
#include <gtest/gtest.h>

#include <cstring>

#include "newgame.h"
#include "boardfixture.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "threats.h"
#include "searchcontext.h"

namespace {

// Tests how ImplementMove and ImplementAttack change the main search context's AIBoard after a
// reported move or attack, and how ResetAIGame clears what a previous game left behind. Every test
// starts from a fresh classic game through NewGame, and the table-driven tests call NewGame again
// for each case so no piece or option from one case reaches the next. Place sets pieces up as
// unknown with every rank possible. IsEmpty and IsRevealed then compare whole squares or whole
// arrays byte by byte, so any field a move forgets to clear or set fails the check.
class ImplementMoveTest : public ::testing::Test {
protected:
    void SetUp() override { NewGame(gmClassic); }

    // GameOptions is global and survives from test to test, so every option the move code reads is
    // set here to a known value before InitGameMode and ResetAIGame run. In the resulting rule
    // set, diagonal, jump and barrier moves are all off unless a case turns them on.
    static void NewGame(uint8_t mode) {
        TSearchContext& ctx = MainSearchContext();
        GameOptions.Aggression = 0;
        GameOptions.OneTimeBombs = 0;
        GameOptions.DiagonalMovesOff = 1;
        GameOptions.JumpMovesOff = 1;
        GameOptions.BarrierMovesOff = 1;
        GameOptions.PowerSquaresSetting = 2;
        GameOptions.AIGameMode = mode;
        InitGameMode(ctx, mode);
        ResetAIGame(ctx);
    }

    // Place puts a piece on (x, y) as a setup would: unknown to the other side, every rank possible.
    static TBoardSquare& Place(int x, int y, uint8_t side, uint8_t rank) {
        TBoardSquare& square = PutSetupPiece(x, y, side, rank);
        // memset writes 1 into every byte, which works because PossibleRanks holds one-byte flags.
        // It overrides whatever PutSetupPiece stored, so the piece starts with no rank excluded.
        std::memset(square.PossibleRanks, 1, sizeof square.PossibleRanks);
        return square;
    }

    // Builds the expected empty square: value-initialised, marked sdEmpty, and given the input's
    // four fields that belong to the square rather than to the piece. Any other leftover, such as
    // PieceId, Rank or MoveCount, makes the comparison fail.
    static bool IsEmpty(const TBoardSquare& square) {
        TBoardSquare empty{};
        empty.Occupant = sdEmpty;
        empty.BombStruck = square.BombStruck;
        empty.FlagSealBomb = square.FlagSealBomb;
        empty.OriginRank = square.OriginRank;
        empty.GuessBound = square.GuessBound;
        return std::memcmp(&square, &empty, sizeof empty) == 0;
    }

    // A piece counts as revealed when Rank, BelievedRank and a known status all agree, and the
    // first ten PossibleRanks flags are all cleared, because nothing is left to guess.
    static bool IsRevealed(const TBoardSquare& square, uint8_t rank) {
        static const uint8_t none[10] = {};
        return square.Rank == rank && square.BelievedRank == rank && square.Status == ksKnown &&
               std::memcmp(square.PossibleRanks, none, sizeof none) == 0;
    }
};

// Dirties the move number, one square, the flag picture and two piece analyses, then resets into
// the enhanced mode and checks that every one of them is cleared.
TEST_F(ImplementMoveTest, ResetAIGameEnhancedBoard) {
    TSearchContext& ctx = MainSearchContext();
    ctx.AIMoveNumber = 77;
    ctx.AIBoard.at(3, 3).Occupant = sdAI;
    Picture.AIFlagSquare = {4, 9};
    Picture.AIFlagBombedIn = 1;
    // The route analysis of the last search of the previous game.
    ctx.PieceAnalyses[9][4].HasFlagThreat = 1;
    ctx.PieceAnalyses[9][4].FlagThreatValue = 480;
    ctx.PieceAnalyses[2][11].ThreatenedBy[35].AttackerId = 7;
    // With a fixed seed every reset starts the same sequence of draws, so a setup can be replayed.
    SetRandomSeed(11);
    const int first = Random(1000000);
    NewGame(gmEnhanced);
    EXPECT_EQ(Random(1000000), first);
    EXPECT_EQ(Picture.AIFlagSquare.X, 0);
    EXPECT_EQ(Picture.AIFlagBombedIn, 0);
    int lakes = 0, empty = 0;
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant == sdNone) ++lakes;
            if (square.Occupant == sdEmpty) ++empty;
            for (uint8_t possible : square.PossibleRanks) EXPECT_EQ(possible, 1);
        }
    // 12 lakes plus 109 empty squares make the full 11×11 interior, so no piece survives the
    // reset, including the sdAI piece put on (3,3).
    EXPECT_EQ(lakes, 12);
    EXPECT_EQ(empty, 109);
    // Reads row -1 and column 12 over the range -1 to 13. The frame around the board must read as
    // off-board (sdNone) with no possible ranks, so a move search can step onto it without going
    // out of bounds.
    for (int i = -1; i <= 13; ++i) {
        EXPECT_EQ(ctx.AIBoard.at(i, -1).Occupant, sdNone);
        EXPECT_EQ(ctx.AIBoard.at(12, i).Occupant, sdNone);
        EXPECT_EQ(ctx.AIBoard.at(12, i).PossibleRanks[0], 0);
    }
    EXPECT_EQ(ctx.AIMoveNumber, 1);
    EXPECT_EQ(Picture.StrongestLottoRank, 255);
    static const TPieceAnalysis noAnalysis{};
    // The analysis array is indexed [y][x] from 0 to 11. Each entry, including the two dirtied
    // above, must be all zero bytes.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(std::memcmp(&ctx.PieceAnalyses[y][x], &noAnalysis, sizeof noAnalysis), 0) << x << "," << y;
    // Piece counts indexed by rank, with slot 0 unused. Here 10 is the Spy, 11 the Flag and 12 the
    // Bomb. Both sides get the same 44 pieces.
    const uint8_t enhanced[13] = {0, 1, 1, 2, 3, 4, 5, 5, 6, 8, 1, 1, 7};
    for (int rank = 1; rank <= 12; ++rank)
        for (int side = 1; side <= 2; ++side) EXPECT_EQ(ctx.AIRemainingPieces.of(rank, side), enhanced[rank]) << rank;
}

// A Scout moving three squares in a straight line can only be a 9, so the move itself reveals it.
TEST_F(ImplementMoveTest, ScoutRunRevealsAndStoresOrigin) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& start = Place(1, 2, sdOpponent, 9);
    start.GuessBound = 4;
    start.BombStruck = 1;
    ctx.AIMoveNumber = 12;
    ImplementMove(ctx, 1, 2, 1, 5);
    EXPECT_TRUE(IsRevealed(ctx.AIBoard.at(1, 5), 9));
    // The piece's identity is the index of the square it started on. MoveCount goes from 0 to 1,
    // and LastMove records the current AIMoveNumber, 12.
    EXPECT_EQ(ctx.AIBoard.at(1, 5).PieceId, SquareIndex(1, 2));
    EXPECT_EQ(ctx.AIBoard.at(1, 5).MoveCount, 1);
    EXPECT_EQ(ctx.AIBoard.at(1, 5).LastMove, 12);
    // The vacated start square keeps what belongs to the square, and learns the piece's rank.
    EXPECT_TRUE(IsEmpty(ctx.AIBoard.at(1, 2)));
    EXPECT_EQ(ctx.AIBoard.at(1, 2).OriginRank, 9);
    EXPECT_EQ(ctx.AIBoard.at(1, 2).GuessBound, 4);
    EXPECT_EQ(ctx.AIBoard.at(1, 2).BombStruck, 1);
}

// A one-square step is open to any mobile rank, so it reveals nothing. The beliefs, status, guess
// fields and PossibleRanks travel with the piece, and MoveCount rises from 2 to 3.
TEST_F(ImplementMoveTest, PlainMoveCarriesBeliefs) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        uint8_t believed;
        uint8_t expected;
    };
    const Case cases[] = {{"unmoved unknown becomes moved", rkUnknownUnmoved, rkUnknownMoved},
                          {"believed Bomb stays", rkBomb, rkBomb},
                          {"believed Flag stays", rkFlag, rkFlag},
                          {"a guess stays", 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(gmClassic);
        TBoardSquare& from = Place(4, 4, sdOpponent, 3);
        from.BelievedRank = c.believed;
        from.Status = ksOneMove;
        from.GuessBound = 5;
        from.GuessMove = 9;
        from.MoveCount = 2;
        // Clearing one flag shows that PossibleRanks is copied along rather than reset to all
        // ones.
        from.PossibleRanks[0] = 0;
        ImplementMove(ctx, 4, 4, 4, 5);
        const TBoardSquare& to = ctx.AIBoard.at(4, 5);
        EXPECT_EQ(to.Occupant, sdOpponent);
        EXPECT_EQ(to.Rank, 3);
        EXPECT_EQ(to.BelievedRank, c.expected);
        EXPECT_EQ(to.Status, ksOneMove);
        EXPECT_EQ(to.GuessBound, 5);
        EXPECT_EQ(to.GuessMove, 9);
        EXPECT_EQ(to.MoveCount, 3);
        EXPECT_EQ(to.PossibleRanks[0], 0);
        EXPECT_EQ(to.PossibleRanks[1], 1);
        EXPECT_TRUE(IsEmpty(ctx.AIBoard.at(4, 4)));
        EXPECT_EQ(ctx.AIBoard.at(4, 4).GuessBound, 5);
        // OriginRank stays 0 because a plain step teaches nothing about the start square.
        // GuessBound 5 is still there only because it is the square's own field.
        EXPECT_EQ(ctx.AIBoard.at(4, 4).OriginRank, 0);
    }
}

// Each case is a move only one rank may make under the enabled options, so applying it reveals
// that rank: two squares over empty ground a 9, a jump a 6, a diagonal a 5, a barrier crossing a
// 7. The same geometry with its option off reveals nothing.
TEST_F(ImplementMoveTest, SpecialMovesRevealTheirRank) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        bool diagonals, jumps, barriers;
        bool blockerBetween;
        uint8_t revealed;  // 0: nothing learned
    };
    const Case cases[] = {
        {"run over an empty square", 1, 2, 1, 4, false, false, false, false, 9},
        {"jump over a piece", 1, 2, 1, 4, false, true, false, true, 6},
        {"two squares over a piece with jumps off", 1, 2, 1, 4, false, false, false, true, 0},
        {"diagonal step with diagonals off", 2, 2, 3, 3, false, false, false, false, 0},
        {"diagonal step", 2, 2, 3, 3, true, false, false, false, 5},
        {"lake crossing", 3, 4, 3, 7, false, false, true, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(gmClassic);
        GameOptions.DiagonalMovesOff = c.diagonals ? 0 : 1;
        GameOptions.JumpMovesOff = c.jumps ? 0 : 1;
        GameOptions.BarrierMovesOff = c.barriers ? 0 : 1;
        // When a case expects nothing to be learned, a 4 is placed so the mover has some rank.
        Place(c.x1, c.y1, sdOpponent, c.revealed ? c.revealed : 4);
        // The blocker goes on the midpoint, for example (1,3) between (1,2) and (1,4).
        if (c.blockerBetween) Place((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2, sdAI, 3);
        ImplementMove(ctx, c.x1, c.y1, c.x2, c.y2);
        const TBoardSquare& to = ctx.AIBoard.at(c.x2, c.y2);
        if (c.revealed) {
            EXPECT_TRUE(IsRevealed(to, c.revealed));
            EXPECT_EQ(ctx.AIBoard.at(c.x1, c.y1).OriginRank, c.revealed);
        } else {
            EXPECT_EQ(to.BelievedRank, rkUnknownMoved);
            EXPECT_EQ(to.Status, ksNone);
            EXPECT_EQ(ctx.AIBoard.at(c.x1, c.y1).OriginRank, 0);
        }
    }
}

// Rank 1 is the strongest. A 10 (Spy) beats a 1 whichever of the two attacks. An 8 removes a Bomb
// (12) and marks the square BombStruck. A one-time Bomb takes any other attacker down with it.
// Equal ranks both go, unless Aggression gives the win to the attacker. Rank 13 stands for a
// target rank that was not reported.
TEST_F(ImplementMoveTest, AttackOutcomes) {
    TSearchContext& ctx = MainSearchContext();
    enum Result { AttackerWins, DefenderWins, BothRemoved, Nothing };
    struct Case {
        const char* name;
        uint8_t moverSide, moverRank, targetRank;
        uint8_t aggression, oneTimeBombs;
        Result result;
        uint8_t bombStruck;
    };
    const Case cases[] = {
        {"opponent Spy on AI One", sdOpponent, 10, 1, 0, 0, AttackerWins, 0},
        {"opponent One on AI Spy", sdOpponent, 1, 10, 0, 0, AttackerWins, 0},
        {"AI One on opponent Spy", sdAI, 1, 10, 0, 0, AttackerWins, 0},
        {"AI Three on opponent Two", sdAI, 3, 2, 0, 0, DefenderWins, 0},
        {"equal ranks", sdOpponent, 10, 10, 0, 0, BothRemoved, 0},
        {"equal ranks with aggression", sdOpponent, 10, 10, 1, 0, AttackerWins, 0},
        {"AI Eight on a Bomb", sdAI, 8, 12, 0, 0, AttackerWins, 1},
        {"Eight on a Bomb with one-time bombs", sdAI, 8, 12, 0, 1, AttackerWins, 1},
        {"Seven on a Bomb", sdOpponent, 7, 12, 0, 0, DefenderWins, 0},
        {"Five on a one-time Bomb", sdOpponent, 5, 12, 0, 1, BothRemoved, 1},
        {"Nine on the Flag", sdOpponent, 9, 11, 0, 0, AttackerWins, 0},
        {"unknown target rank", sdOpponent, 4, 13, 0, 0, Nothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(gmClassic);
        GameOptions.Aggression = c.aggression;
        GameOptions.OneTimeBombs = c.oneTimeBombs;
        const uint8_t otherSide = c.moverSide == sdAI ? sdOpponent : sdAI;
        // Different guess bounds on the two pieces (2 and 6) show whose bound ends up on the
        // target square.
        Place(5, 4, c.moverSide, c.moverRank).GuessBound = 2;
        // Rank 13 cannot be placed, so a 3 stands there while the attack reports 13.
        TBoardSquare& target = Place(5, 5, otherSide, c.targetRank <= 12 ? c.targetRank : 3);
        target.GuessBound = 6;
        const TBoardSquare moverBefore = ctx.AIBoard.at(5, 4);
        const TBoardSquare targetBefore = ctx.AIBoard.at(5, 5);
        const TPieceCounts countsBefore = ctx.AIRemainingPieces;
        ImplementAttack(ctx, {{5, 4}, {5, 5}}, c.moverRank, c.targetRank, c.moverSide, otherSide);

        const TBoardSquare& from = ctx.AIBoard.at(5, 4);
        const TBoardSquare& to = ctx.AIBoard.at(5, 5);
        int moverLost = 0, targetLost = 0;
        switch (c.result) {
            case AttackerWins:
                EXPECT_TRUE(IsEmpty(from));
                EXPECT_EQ(to.Occupant, c.moverSide);
                EXPECT_EQ(to.PieceId, moverBefore.PieceId);
                EXPECT_TRUE(IsRevealed(to, c.moverRank));
                // The winner had never moved, so its MoveCount goes from 0 to 1.
                EXPECT_EQ(to.MoveCount, 1);
                targetLost = 1;
                break;
            case DefenderWins:
                EXPECT_TRUE(IsEmpty(from));
                EXPECT_EQ(to.Occupant, otherSide);
                EXPECT_TRUE(IsRevealed(to, c.targetRank));
                moverLost = 1;
                break;
            case BothRemoved:
                EXPECT_TRUE(IsEmpty(from));
                EXPECT_TRUE(IsEmpty(to));
                moverLost = targetLost = 1;
                break;
            // With the target rank unknown, the attack changes neither the mover's piece nor any
            // byte of the target square.
            case Nothing:
                EXPECT_EQ(from.Occupant, moverBefore.Occupant);
                EXPECT_EQ(from.PieceId, moverBefore.PieceId);
                EXPECT_EQ(from.BelievedRank, moverBefore.BelievedRank);
                EXPECT_EQ(std::memcmp(&to, &targetBefore, sizeof to), 0);
                break;
        }
        EXPECT_EQ(to.BombStruck, c.bombStruck);
        // A winner moved by a plain step brings its own guess bound onto the square.
        EXPECT_EQ(to.GuessBound, c.result == AttackerWins ? 2 : 6);
        // The start square keeps its own bound of 2 in every outcome, because the bound belongs to
        // the square.
        EXPECT_EQ(from.GuessBound, 2);
        // Counts exist only for ranks 1 to 12. In the equal-ranks case, each side loses one 10.
        if (c.targetRank <= 12) {
            EXPECT_EQ(ctx.AIRemainingPieces.of(c.moverRank, c.moverSide), countsBefore.of(c.moverRank, c.moverSide) - moverLost);
            EXPECT_EQ(ctx.AIRemainingPieces.of(c.targetRank, otherSide), countsBefore.of(c.targetRank, otherSide) - targetLost);
        }
        // The opponent's piece is learned at its start square whatever the outcome.
        const int opponentStartRow = c.moverSide == sdOpponent ? 4 : 5;
        const uint8_t learned = c.moverSide == sdOpponent ? c.moverRank : c.targetRank;
        EXPECT_EQ(ctx.AIBoard.at(5, opponentStartRow).OriginRank, learned);
    }
}

TEST_F(ImplementMoveTest, WinningRunKeepsTheDefendersGuessOnTheSquare) {
    TSearchContext& ctx = MainSearchContext();
    // Only the kinds that reveal nothing carry the guess fields, so a Scout that wins from a distance
    // leaves the defender's guess move on the square it takes.
    Place(2, 7, sdAI, 9);
    TBoardSquare& target = Place(2, 3, sdOpponent, rkSpy);
    target.GuessMove = 17;
    target.GuessBound = 5;
    // Moving from row 7 to row 3 is a four-square run, which marks the winner as a 9.
    ImplementAttack(ctx, {{2, 7}, {2, 3}}, 9, rkSpy, sdAI, sdOpponent);
    EXPECT_TRUE(IsRevealed(ctx.AIBoard.at(2, 3), 9));
    EXPECT_EQ(ctx.AIBoard.at(2, 3).GuessMove, 17);
    EXPECT_EQ(ctx.AIBoard.at(2, 3).GuessBound, 5);
}

TEST_F(ImplementMoveTest, BombStruckStaysWithTheSquare) {
    TSearchContext& ctx = MainSearchContext();
    Place(6, 5, sdAI, 8);
    Place(6, 4, sdOpponent, 12);
    ImplementAttack(ctx, {{6, 5}, {6, 4}}, 8, 12, sdAI, sdOpponent);
    // The Eight that took the Bomb moves on. BombStruck and OriginRank 12 stay on the square it
    // leaves and do not travel with the piece.
    ImplementMove(ctx, 6, 4, 6, 3);
    EXPECT_TRUE(IsEmpty(ctx.AIBoard.at(6, 4)));
    EXPECT_EQ(ctx.AIBoard.at(6, 4).BombStruck, 1);
    EXPECT_EQ(ctx.AIBoard.at(6, 4).OriginRank, 12);
    EXPECT_EQ(ctx.AIBoard.at(6, 3).BombStruck, 0);
}

}  // namespace
