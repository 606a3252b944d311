// test_boardevents.cpp -- what the rules report to the window while they carry a move out: every square
// is last reported as it finally stands and every piece sent back to a tray is reported, so no part of
// the board is left showing an earlier moment of the move.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boardevents.h"
#include "global.h"
#include "implementmove.h"
#include "ini.h"
#include "modelfixture.h"
#include "playfixture.h"

namespace game {
namespace {

// TRecorder keeps the reports a move makes.
class TRecorder : public TBoardEvents {
public:
    TRecorder() = default;
    explicit TRecorder(const TBoard& board) : Board(&board) {}
    // The square as it stood when it was reported last.
    void SquareChanged(int x, int y, bool, bool) override { Shown[{x, y}] = Board->at(x, y); }
    void TraySlotChanged(int, int rank, int side, bool normal) override {
        if (normal) Returned.push_back({rank, side});
    }
    void Banner(const char* left, const char*) override { Banners.push_back(left); }
    std::map<std::pair<int, int>, TBoardSquare> Shown;
    std::vector<std::pair<int, int>> Returned;  // (rank, side)
    std::vector<std::string> Banners;

    // Board is the board whose squares the reports show.
    const TBoard* Board = nullptr;
};

class BoardEventsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Recorder.Board = &Game.GameBoard;
    }
    TRecorder Recorder;
    // The game of these tests reports to the recorder.
    TGame Game{Recorder};
};

struct TMoveCase {
    const char* Name;
    std::vector<TPiece> Pieces;
    int X1, Y1, X2, Y2, Mover;
    std::vector<std::pair<int, int>> Returned;  // the pieces sent back to their trays, (rank, side)
};

TEST_F(BoardEventsTest, TheWindowIsLeftShowingTheFinalBoard) {
    const std::vector<TMoveCase> cases = {
        {"plain move of the user", {{1, 4, 2, 5}}, 1, 4, 1, 5, sdOpponent, {}},
        {"plain move of the computer", {{1, 7, 1, 5}}, 1, 7, 1, 6, sdAI, {}},
        {"attacker wins", {{1, 4, 2, 3}, {1, 5, 1, 5}}, 1, 4, 1, 5, sdOpponent, {{5, sdAI}}},
        {"defender wins", {{1, 4, 2, 5}, {1, 5, 1, 3}}, 1, 4, 1, 5, sdOpponent, {{5, sdOpponent}}},
        {"both removed", {{1, 4, 2, 5}, {1, 5, 1, 5}}, 1, 4, 1, 5, sdOpponent, {{5, sdOpponent}, {5, sdAI}}},
        {"the Flag taken", {{1, 4, 2, 5}, {1, 5, 1, 11}}, 1, 4, 1, 5, sdOpponent, {{11, sdAI}}},
    };
    for (const TMoveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EmptyBoard(Game, gmClassic);
        Game.GameStatus.State = gsPlayingUnsaved;
        // Spare mobiles keep the game going; every piece stands on the board, not in its tray.
        PutAll(Game, {{10, 1, 2, 4}, {10, 10, 1, 4}});
        for (const TPiece& p : c.Pieces) Put(Game, p);
        for (int y = 1; y <= Game.BoardRows; ++y)
            for (int x = 1; x <= Game.BoardColumns; ++x)
                if (Game.GameBoard.at(x, y).Occupant == sdAI || Game.GameBoard.at(x, y).Occupant == sdOpponent)
                    Game.TrayTakePiece(Game.GameBoard.at(x, y).Rank, Game.GameBoard.at(x, y).Occupant);
        const TBoard before = Game.GameBoard;
        Recorder = TRecorder(Game.GameBoard);
        uint8_t result = 99;
        const bool attack = Game.GameBoard.at(c.X2, c.Y2).Occupant != sdEmpty;
        if (attack)
            Game.ResolveAttack(c.X1, c.Y1, c.X2, c.Y2, c.Mover, 3 - c.Mover, 0, result);
        else
            Game.ImplementPlainMove(c.X1, c.Y1, c.X2, c.Y2, 0, c.Mover, result);
        for (int y = 1; y <= Game.BoardRows; ++y)
            for (int x = 1; x <= Game.BoardColumns; ++x) {
                const auto shown = Recorder.Shown.find({x, y});
                const TBoardSquare& seen = shown != Recorder.Shown.end() ? shown->second : before.at(x, y);
                EXPECT_EQ(std::memcmp(&seen, &Game.GameBoard.at(x, y), sizeof seen), 0) << "square " << x << ", " << y;
            }
        EXPECT_EQ(Recorder.Returned, c.Returned);
        EXPECT_EQ(Recorder.Banners, attack ? std::vector<std::string>{"Attack!"} : std::vector<std::string>{});
    }
}

TEST_F(BoardEventsTest, EachGameReportsToItsOwnReceiver) {
    TRecorder other;
    auto second = std::make_unique<TGame>(other);
    other.Board = &second->GameBoard;
    for (TGame* game : {&Game, second.get()}) {
        EmptyBoard(*game, gmClassic);
        game->GameStatus.State = gsPlayingUnsaved;
        PutAll(*game, {{10, 1, 2, 4}, {10, 10, 1, 4}, {1, 4, 2, 5}});
    }
    uint8_t result = 99;
    second->ImplementPlainMove(1, 4, 1, 5, 0, sdOpponent, result);
    EXPECT_TRUE(Recorder.Shown.empty());
    EXPECT_EQ(other.Shown.size(), 2u);
    Game.ImplementPlainMove(1, 4, 2, 4, 0, sdOpponent, result);
    EXPECT_EQ(Recorder.Shown.size(), 2u);
    EXPECT_EQ(other.Shown.size(), 2u);
}

}  // namespace
}  // namespace game
