// familyb.cpp -- the functions the library exports to an online game server (see tavikbot.h). Each
// translates the server's squares and piece codes and calls the same logic as the game program's
// exports. The server is a remote peer: a square outside its 0..9, a piece code outside its set or a
// move that does not fit the board makes the call do nothing (with a message), and no exception gets
// out.
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>

#include "changelog.h"
#include "global.h"
#include "ini.h"
#include "savegames.h"
#include "tavik/tavikai.h"
#include "tavik/tavikbot.h"
#include "searchcontext.h"

namespace {

// The last move handed out by getAIMove, in the library's terms, until the server reports its result.
struct THostMoveMemory {
    uint8_t FromX;
    uint8_t FromY;
    uint8_t ToX;
    uint8_t ToY;
    uint8_t MoverId;
    uint8_t MoverRank;
    uint8_t TargetId;  // 0 when the target square was empty
};
THostMoveMemory HostMoveMemory;

constexpr int HostBoardSize = 10;
constexpr int HostNoPiece = 13;
// Longest name taken from the server; its texts are not trusted to end.
constexpr size_t HostTextLimit = 1024;

void Report(const char* function, const std::string& what) noexcept {
    try {
        ShowFailure(std::string(function) + ": " + what);
    } catch (...) {
        // Nothing is left to tell the server with.
    }
}

// Guarded runs body and returns its answer; any exception becomes a message and the fallback answer. A
// body that reports takes the export's name: inside the body's lambda __func__ names the lambda's call
// operator, never the export.
template <typename Body>
int32_t Guarded(const char* function, int32_t fallback, Body body) noexcept {
    try {
        if constexpr (std::is_invocable_v<Body&, const char*>)
            return body(function);
        else
            return body();
    } catch (const std::exception& e) {
        Report(function, e.what());
    } catch (...) {
        Report(function, "unexpected failure");
    }
    return fallback;
}

// HostText turns a server text into UTF-16, one code unit per byte.
std::u16string HostText(const char* text) {
    std::u16string result;
    if (!text) return result;
    for (size_t i = 0; i < HostTextLimit && text[i] != '\0'; ++i)
        result += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    return result;
}

// The square and piece conversions between the server and the library, for 10 x 10 boards.
constexpr uint8_t HostColumns[HostBoardSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // by server column

int HostColumnOut(int x) { return x - 1; }
int HostRowOut(int y) { return GameOptions.SideToBoardTop == 1 ? HostBoardSize - y : GameOptions.SideToBoardTop == 0 ? y - 1 : 0; }
int HostColumnIn(int c) { return c >= 0 && c < HostBoardSize ? HostColumns[c] : 0; }
int HostRowIn(int r) { return GameOptions.SideToBoardTop == 1 ? HostBoardSize - r : GameOptions.SideToBoardTop == 0 ? r + 1 : 0; }

int RankToHostCode(int rank) {
    if (rank >= rkMarshal && rank <= rkSpy) return rank - 1;
    if (rank == rkFlag) return 11;
    if (rank == rkBomb) return 10;
    if (rank == rkNone) return HostNoPiece;
    return 0;
}

int HostCodeToRank(int code) {
    if (code >= 0 && code <= 9) return code + 1;
    if (code == 10) return rkBomb;
    if (code == 11) return rkFlag;
    return rkNone;
}

bool TenByTen() { return AIBoardColumns == HostBoardSize && AIBoardRows == HostBoardSize; }

// HostSquareIn converts a server square; false when it lies outside the board or no side is set.
bool HostSquareIn(int32_t column, int32_t row, uint8_t& x, uint8_t& y) {
    if (!TenByTen() || column < 0 || column >= HostBoardSize || row < 0 || row >= HostBoardSize) return false;
    const int cx = HostColumnIn(column);
    const int cy = HostRowIn(row);
    if (cx < 1 || cx > HostBoardSize || cy < 1 || cy > HostBoardSize) return false;
    x = static_cast<uint8_t>(cx);
    y = static_cast<uint8_t>(cy);
    return true;
}

bool IsLake(int x, int y) { return AILakeMap[(y - 1) * 11 + (x - 1)] != 0; }

// OptionEnabled tells whether an answer of the option file's Create Game or Join Game keys is Enabled (0).
bool OptionEnabled(const std::string& options, int index) {
    return index >= 0 && static_cast<size_t>(index) < options.size() && options[index] == 0;
}

}  // namespace

extern "C" {

int32_t initialize(int32_t) { return 1; }

int32_t setAIUsername(const char* name) {
    return Guarded(__func__, 0, [&] {
        const std::u16string text = HostText(name);
        AISetAIUserName(name ? text.c_str() : nullptr);
        return 0;
    });
}

int32_t setOpponentUsername(const char* name) {
    return Guarded(__func__, 0, [&] {
        const std::u16string text = HostText(name);
        AISetCurrentGameAuthor(text.c_str());
        return 0;
    });
}

const char* getPublicName(void) { return "Tavik"; }

// Negotiation

int32_t createGame(void) { return 1; }
int32_t joinGame(void) { return 1; }
int32_t gameCreated(void) { return 0; }
int32_t gameJoined(void) { return 0; }

int32_t getCreateGameMode(void) {
    if (GameOptions.CreateGameOptions.size() <= static_cast<size_t>(CreateGameMode)) return 0;
    const int mode = static_cast<uint8_t>(GameOptions.CreateGameOptions[CreateGameMode]);
    return mode >= 1 && mode <= 5 ? mode : 0;
}

int32_t getCreateGameOption(int32_t option) {
    auto answer = [](int index, void (*setter)(uint8_t)) {
        const bool enabled = OptionEnabled(GameOptions.CreateGameOptions, index);
        setter(enabled ? 1 : 0);
        return enabled ? 1 : 0;
    };
    switch (option) {
        case HostOptionOneTimeBombs: return answer(CreateGameOneTimeBombs, AISetOneTimeBombs);
        case HostOptionRangeAttacks: return answer(CreateGameRangeAttacks, AISetRangeAttacks);
        case HostOptionAggression: return answer(CreateGameAggression, AISetAggression);
        case HostOptionRemainVisible: return OptionEnabled(GameOptions.CreateGameOptions, CreateGameRemainVisible) ? 1 : 0;
        default: return 0;
    }
}

int32_t newGameCreated(int32_t, int32_t gameType) {
    // The server's game types 0..5 and the Join Game key of each.
    static constexpr int JoinKeys[6] = {JoinClassic, JoinBarrage, JoinUL, JoinPeloton, JoinRPS, JoinCustom};
    if (gameType < 0 || gameType > 5) return 0;
    return OptionEnabled(GameOptions.JoinGameOptions, JoinKeys[gameType]) ? 1 : 0;
}

int32_t newGameOption(int32_t option, int32_t value) {
    switch (option) {
        case HostOptionOneTimeBombs:
        case HostOptionRangeAttacks:
        case HostOptionAggression:
        case HostOptionRemainVisible: return 1;
        default: return value == 0 ? 1 : 0;
    }
}

int32_t setGameMode(int32_t mode) {
    if (mode == 0) {
        AISetGameMode('P');
        return 1;
    }
    // Only the Classic game is played with the server; its other modes are refused.
    if (mode >= 1 && mode <= 5) return 0;
    return 1;
}

int32_t setGameOption(int32_t option, int32_t value) {
    const uint8_t on = value == 1 ? 1 : 0;
    switch (option) {
        case HostOptionOneTimeBombs: AISetOneTimeBombs(on); break;
        case HostOptionRangeAttacks: AISetRangeAttacks(on); break;
        case HostOptionAggression: AISetAggression(on); break;
        default: break;
    }
    return 1;
}

int32_t setSkillLevel(int32_t level) {
    if (level >= 0 && level <= 2) AISetSkillLevel(static_cast<uint8_t>(level + 1));
    return 1;
}

int32_t setMoveTimeLimit(int32_t seconds) {
    AISetMoveTimeLimit(seconds);
    return 1;
}

int32_t setCustomPieceCount(int32_t one, int32_t two, int32_t three, int32_t four, int32_t five, int32_t six,
                            int32_t seven, int32_t eight, int32_t nine, int32_t spy, int32_t bombs) {
    const int32_t counts[11] = {one, two, three, four, five, six, seven, eight, nine, spy, bombs};
    // A count that is no byte would be taken as some other count; the set is refused whole.
    for (int32_t count : counts)
        if (count < 0 || count > 255) {
            Report(__func__, "piece counts outside 0..255 were ignored");
            return 1;
        }
    auto b = [](int32_t count) { return static_cast<uint8_t>(count); };
    AISetCustomPieceCount(b(one), b(two), b(three), b(four), b(five), b(six), b(seven), b(eight), b(nine), b(spy),
                          b(bombs));
    return 1;
}

int32_t setGameAids(int32_t) { return 0; }

// Setups

int32_t initializeGame(void) {
    // A move of an earlier game can no longer be reported.
    std::memset(&HostMoveMemory, 0, sizeof HostMoveMemory);
    // The server has no setup choice: every game asks for a designed setup, also after a game that had
    // to fall back to a random one.
    AISetAISetupIsRandom(0);
    AIInitializeNewGame();
    return 0;
}

int32_t createAISetup(int32_t side) {
    // The server's side 0 sees the board the other way round.
    if (side == 0) {
        GameOptions.SideToBoardTop = 1;
    } else if (side == 1) {
        GameOptions.SideToBoardTop = 0;
    }
    AICreateAISetup();
    return 0;
}

int32_t getAISetupPiece(int32_t column, int32_t row) {
    uint8_t x = 0, y = 0;
    if (!HostSquareIn(column, row, x, y)) return HostNoPiece;
    return RankToHostCode(AIGetAISetupPiece(x, y));
}

int32_t setOpponentSetupPiece(int32_t column, int32_t row) {
    TSearchContext& ctx = MainSearchContext();
    uint8_t x = 0, y = 0;
    if (!HostSquareIn(column, row, x, y) || !OpponentSetupRowSet[y] || ctx.AIBoard.at(x, y).Occupant == sdAI) {
        Report(__func__, "a setup square outside the opponent's rows was ignored");
        return 0;
    }
    AISetOpponentSetupPiece(x, y);
    return 0;
}

int32_t illegalSetup(int32_t, int32_t, int32_t) { return 0; }

// Play

int32_t startGame(void) {
    AIStartGame(1);
    return 0;
}

int32_t getAIMove(THostMove* move) {
    TSearchContext& ctx = MainSearchContext();
    if (!move) {
        Report(__func__, "no move buffer; no search was run");
        return 0;
    }
    return Guarded(__func__, 0, [&] {
        // Step 1. The host's move record and the move memory cleared.
        std::memset(move, 0, sizeof *move);
        std::memset(&HostMoveMemory, 0, sizeof HostMoveMemory);
        // Step 2. The computer's move searched.
        uint8_t fromX = 0, fromY = 0, toX = 0, toY = 0, noMove = 0, acceptsDraw = 0;
        AIGetAIMove(&fromX, &fromY, &toX, &toY, &noMove, &acceptsDraw);
        // Step 3. No move, or none the host board can hold: the computer has no move to give.
        if (noMove != 0 || !TenByTen() || fromX < 1 || fromX > HostBoardSize || fromY < 1 ||
            fromY > HostBoardSize || toX < 1 || toX > HostBoardSize || toY < 1 || toY > HostBoardSize) {
            move->Status = 3;
            return 0;
        }
        // Step 4. The board stays as it is until the server reports the result.
        const TBoardSquare& mover = ctx.AIBoard.at(fromX, fromY);
        HostMoveMemory = {fromX, fromY, toX, toY, mover.PieceId, mover.Rank, ctx.AIBoard.at(toX, toY).PieceId};
        move->FromColumn = static_cast<uint8_t>(HostColumnOut(fromX));
        move->FromRow = static_cast<uint8_t>(HostRowOut(fromY));
        move->ToColumn = static_cast<uint8_t>(HostColumnOut(toX));
        move->ToRow = static_cast<uint8_t>(HostRowOut(toY));
        return 0;
    });
}

int32_t illegalMove(THostMove*) { return 3; }

int32_t submitAIMoveResult(int32_t defenderCode, int32_t status) {
    if (status == HostNoResultStatus) return 0;
    return Guarded(__func__, 0, [&](const char* function) {
        const THostMoveMemory m = HostMoveMemory;
        if (m.FromX == 0) {
            Report(function, "a result without a move of the computer was ignored");
            return 0;
        }
        // A move is recorded once, however often the server reports it.
        std::memset(&HostMoveMemory, 0, sizeof HostMoveMemory);
        const int targetRank = HostCodeToRank(defenderCode);
        if ((m.TargetId != 0) != (targetRank != rkNone)) {
            Report(function, "a defender that does not match the target square was ignored");
            return 0;
        }
        AIReturnAIMove(m.FromX, m.FromY, m.MoverRank, m.MoverId, m.ToX, m.ToY, static_cast<uint8_t>(targetRank),
                       m.TargetId);
        return 0;
    });
}

int32_t submitOpponentMove(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow, int32_t moverCode,
                           int32_t flag) {
    TSearchContext& ctx = MainSearchContext();
    // Step 1. A draw offer, answered from the computer's latest search.
    if (flag == HostDrawOffer) return GameRecord.AIAcceptsDraw != 0 ? HostDrawAccepted : HostDrawDeclined;
    return Guarded(__func__, 0, [&](const char* function) {
        // Step 2. The move's squares checked on the host board.
        uint8_t fromX = 0, fromY = 0, toX = 0, toY = 0;
        if (!HostSquareIn(fromColumn, fromRow, fromX, fromY) || !HostSquareIn(toColumn, toRow, toX, toY) ||
            IsLake(toX, toY)) {
            Report(function, "a move outside the board was ignored");
            return 0;
        }
        const TBoardSquare& from = ctx.AIBoard.at(fromX, fromY);
        const TBoardSquare& to = ctx.AIBoard.at(toX, toY);
        const int moverRank = HostCodeToRank(moverCode);
        const bool attack = to.Occupant == sdAI;
        // Only an opponent piece that can move may move, onto an empty square or a computer piece, and
        // an attacker must be named.
        if (from.Occupant != sdOpponent || (!attack && to.Occupant != sdEmpty) || moverRank == rkFlag ||
            moverRank == rkBomb || (attack && moverRank == rkNone)) {
            Report(function, "a move that does not fit the board was ignored");
            return 0;
        }
        const uint8_t targetRank = attack ? to.Rank : 0;
        const uint8_t targetId = attack ? to.PieceId : 0;
        AIMakeOpponentMove(fromX, fromY, static_cast<uint8_t>(moverRank), from.PieceId, toX, toY, targetRank,
                           targetId);
        return 0;
    });
}

int32_t abortGame(int32_t) { return 0; }

int32_t endGame(int32_t result, int32_t) {
    return Guarded(__func__, 0, [&] {
        uint8_t aiResult = 0;
        switch (result) {
            case 0: aiResult = grOpponentWins; break;
            case 1: aiResult = grAIWins; break;
            case 2: aiResult = grDraw; break;
            default: return 0;
        }
        AIEndGame(aiResult, 0);  // the server never says why a game ended
        return 0;
    });
}

// After the game

int32_t postGameLogStart(void) { return 0; }

int32_t postGameLogOriginalOpponentSetup(int32_t column, int32_t row, int32_t code) {
    // These squares are counted from 0 on the library's own rows, whichever side the server sees.
    if (!TenByTen() || column < 0 || column >= HostBoardSize || row < 0 || row >= HostBoardSize) {
        Report(__func__, "a setup square outside the board was ignored");
        return 0;
    }
    const int rank = HostCodeToRank(code);
    TBoardSquare& square = GameRecord.StartBoard.at(column + 1, row + 1);
    // Only the opponent's own start squares take ranks, so the log never shows a computer piece changed.
    if (square.Occupant != sdOpponent || rank == rkNone) {
        Report(__func__, "a setup piece that is not the opponent's was ignored");
        return 0;
    }
    square.Rank = static_cast<uint8_t>(rank);
    return 0;
}

int32_t postGameLogClose(void) {
    TSearchContext& ctx = MainSearchContext();
    return Guarded(__func__, 0, [&] {
        WritePostGameLog(ctx);
        CloseChangeLog();
        return 0;
    });
}

const char* getPostGameChat(void) { return ""; }

int32_t terminate(void) {
    AITerminate();
    return 0;
}

}  // extern "C"
