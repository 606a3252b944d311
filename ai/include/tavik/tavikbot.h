// tavikbot.h -- the functions that the TavikAI library exports to an online game server that seats it
// as a computer player (family B). Every argument and result is a 32-bit integer or a pointer to a
// zero-terminated 8-bit text; squares are the server's, columns and rows 0..9 seen from its side of
// the board; pieces are the server's codes: 0..9 ranks One..Spy, 10 Bomb, 11 Flag, 13 no piece.
// Only the Classic 10 x 10 game is played this way. Returned texts stay owned by the library.
//
// The server calls them in this order: setAIUsername, setOpponentUsername; the negotiation (createGame
// or joinGame, getCreateGameMode, getCreateGameOption, newGameCreated, newGameOption, setGameMode,
// setGameOption, setSkillLevel, setMoveTimeLimit, setCustomPieceCount); initializeGame; createAISetup;
// getAISetupPiece for each square of the computer's setup and setOpponentSetupPiece for each opponent
// piece; startGame; then getAIMove followed by submitAIMoveResult for the computer's moves and
// submitOpponentMove for the opponent's; endGame; postGameLogStart, postGameLogOriginalOpponentSetup
// for each opponent piece, postGameLogClose (which writes the game's log); terminate.
#pragma once

#include <cstdint>

#if !defined(TAVIK_EXPORT)
#if defined(TAVIK_BUILDING_LIBRARY)
#define TAVIK_EXPORT __attribute__((visibility("default")))
#else
#define TAVIK_EXPORT
#endif
#endif

extern "C" {

// THostMove: the computer's move as getAIMove hands it to the server.
struct THostMove {
    uint8_t FromColumn;
    uint8_t FromRow;
    uint8_t ToColumn;
    uint8_t ToRow;
    uint8_t Status;  // 3 = the computer has no move; otherwise 0
};
static_assert(sizeof(THostMove) == 5);

// Server option codes and draw-offer answers.
enum : int32_t {
    HostOptionOneTimeBombs = 1,
    HostOptionRangeAttacks = 16,
    HostOptionAggression = 128,
    HostOptionRemainVisible = 4096
};
enum : int32_t { HostDrawOffer = -1, HostDrawAccepted = 2, HostDrawDeclined = 4, HostNoResultStatus = -4 };

TAVIK_EXPORT int32_t initialize(int32_t value);
TAVIK_EXPORT int32_t setAIUsername(const char* name);
TAVIK_EXPORT int32_t setOpponentUsername(const char* name);
TAVIK_EXPORT const char* getPublicName(void);
// Negotiation
TAVIK_EXPORT int32_t createGame(void);
TAVIK_EXPORT int32_t joinGame(void);
TAVIK_EXPORT int32_t gameCreated(void);
TAVIK_EXPORT int32_t gameJoined(void);
TAVIK_EXPORT int32_t getCreateGameMode(void);
TAVIK_EXPORT int32_t getCreateGameOption(int32_t option);
TAVIK_EXPORT int32_t newGameCreated(int32_t unused, int32_t gameType);
TAVIK_EXPORT int32_t newGameOption(int32_t option, int32_t value);
TAVIK_EXPORT int32_t setGameMode(int32_t mode);
TAVIK_EXPORT int32_t setGameOption(int32_t option, int32_t value);
TAVIK_EXPORT int32_t setSkillLevel(int32_t level);
TAVIK_EXPORT int32_t setMoveTimeLimit(int32_t seconds);
TAVIK_EXPORT int32_t setCustomPieceCount(int32_t one, int32_t two, int32_t three, int32_t four, int32_t five,
                                         int32_t six, int32_t seven, int32_t eight, int32_t nine, int32_t spy,
                                         int32_t bombs);
TAVIK_EXPORT int32_t setGameAids(int32_t value);
// Setups
TAVIK_EXPORT int32_t initializeGame(void);
TAVIK_EXPORT int32_t createAISetup(int32_t side);
TAVIK_EXPORT int32_t getAISetupPiece(int32_t column, int32_t row);
TAVIK_EXPORT int32_t setOpponentSetupPiece(int32_t column, int32_t row);
TAVIK_EXPORT int32_t illegalSetup(int32_t first, int32_t second, int32_t third);
// Play
TAVIK_EXPORT int32_t startGame(void);
TAVIK_EXPORT int32_t getAIMove(THostMove* move);
TAVIK_EXPORT int32_t illegalMove(THostMove* move);
TAVIK_EXPORT int32_t submitAIMoveResult(int32_t defenderCode, int32_t status);
TAVIK_EXPORT int32_t submitOpponentMove(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow,
                                        int32_t moverCode, int32_t flag);
TAVIK_EXPORT int32_t abortGame(int32_t value);
TAVIK_EXPORT int32_t endGame(int32_t result, int32_t unused);
// After the game
TAVIK_EXPORT int32_t postGameLogStart(void);
TAVIK_EXPORT int32_t postGameLogOriginalOpponentSetup(int32_t column, int32_t row, int32_t code);
TAVIK_EXPORT int32_t postGameLogClose(void);
TAVIK_EXPORT const char* getPostGameChat(void);
TAVIK_EXPORT int32_t terminate(void);

}  // extern "C"
