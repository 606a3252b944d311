// implementmove.h -- a decided move carried out on GameBoard: the slide, the reveal of an attack, the
// losers back to their trays, RemainingPieces kept, and the game's end decided. Each step is reported
// to the window through BoardEvents.
#pragma once

#include <cstdint>

#include "tavik/records.h"

namespace game {

// EmptyBoardSquare empties a square; what belongs to the square itself (BombStruck, FlagSealBomb,
// OriginRank, GuessBound) stays.
void EmptyBoardSquare(int x, int y);
// MovePieceOnBoard moves the piece from (x1, y1) to (x2, y2); kinds 1..4 reveal it as the rank the
// special move proves.
void MovePieceOnBoard(int x1, int y1, int x2, int y2, uint8_t kind);
// ImplementPlainMove carries out a move onto an empty square; result 0.
void ImplementPlainMove(int x1, int y1, int x2, int y2, uint8_t kind, int moverSide, uint8_t& result);
// ResolveAttack shows an attack and carries out its outcome: result 1 attacker won, 2 defender won,
// 3 both removed, 0 when the defender is no piece at all (nothing changes then).
void ResolveAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind, uint8_t& result);

// The steps of an attack, for the callers that replay one part of it.
void ShowAttack(int x1, int y1, int x2, int y2, int moverSide);
void ResolveRankAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind, uint8_t& result);
void ApplyBombAttack(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind, uint8_t& result);
void ApplyAttackerWins(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind, uint8_t& result);
void ApplyAttackerLoses(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t& result);
void ApplyBothRemoved(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t& result);
void ApplyFlagCapture(int x1, int y1, int x2, int y2, int moverSide, int otherSide, uint8_t kind, uint8_t& result);

// TReplay marks, while it lives, the moves carried out as replays of recorded plies. In play the
// computer's move comes with the move alert, slides and is marked as its last move, the user's move
// does not slide (he has dragged the piece there), and every attack puts up the "Attack!" banner. In a
// replay every move slides, none comes with the alert or the mark, and an attack puts up the banner only
// with attackBanner.
class TReplay {
public:
    explicit TReplay(bool attackBanner);
    ~TReplay();
    TReplay(const TReplay&) = delete;
    TReplay& operator=(const TReplay&) = delete;

private:
    bool WasReplaying;
    bool HadAttackBanner;
};

// PlayMoveOnBoards reports a move of side to the library, carries it out on the program's board (the
// computer's moves with the move alert), takes the library's position over and records the move.
void PlayMoveOnBoards(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t side);
// RecordMove fills the move's fields of GameMoveHistory[CurrentMoveNumber] from move; its ratings stay.
void RecordMove(const TMoveRecord& move);

// ClearLastMoveMark takes the computer's last-move mark off its square: before the user's move is carried
// out, and before a step moves the game in its history.
void ClearLastMoveMark();
// MarkLastMoveOfHistory sets the computer's last-move mark from the game's history: the square the ply
// before CurrentMoveNumber reached when that ply was the computer's and its piece stands there (a plain
// move or an attack it won), else no mark. Undo, redo and a game opened take the mark of their turn so.
void MarkLastMoveOfHistory();
// LastMoveMarkShownAt tells whether a square shows the computer's last-move mark now: the marked square,
// in a game in play, on the turn the mark belongs to.
bool LastMoveMarkShownAt(int column, int row);

// FlashDelayMs is the Flash Delay option kept within 0..MaxFlashDelayMs, so a hand-edited value cannot
// freeze the program.
constexpr int MaxFlashDelayMs = 2000;
int FlashDelayMs();

}  // namespace game
