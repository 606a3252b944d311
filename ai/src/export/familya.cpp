// familya.cpp -- the functions the library exports to the game program. Each is a thin wrapper: it
// checks what the host passes (a value the library does not accept leaves the setting unchanged, a
// square, rank or id outside the board or its code set makes the call do nothing, and so does a move
// report that does not fit the pieces on the board, one that names a wrong rank for a computer piece, or
// a position that breaks the board's rules), calls the core, and lets no exception out; failures go to
// the message sink, named by the export.
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>

#include "newgame.h"
#include "aimove.h"
#include "changelog.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "movefile.h"
#include "paths.h"
#include "predicates.h"
#include "savegames.h"
#include "setups.h"
#include "tavik/tavikai.h"
#include "textcodec.h"
#include "userdata.h"
#include "searchcontext.h"

namespace {

// Texts handed to the host; a pointer stays valid until the text it shows changes.
std::u16string TempNameText;
std::u16string SetupNameText;

void Report(const char* function, const char* what) noexcept {
    try {
        ShowFailure(std::string(function) + ": " + what);
    } catch (...) {
        // Nothing is left to tell the host with.
    }
}

// Guarded runs body, turning any exception into a message. A body that reports takes the export's name:
// inside the body's lambda __func__ names the lambda's call operator, never the export.
template <typename Body>
void Guarded(const char* function, Body body) noexcept {
    try {
        if constexpr (std::is_invocable_v<Body&, const char*>)
            body(function);
        else
            body();
    } catch (const std::exception& e) {
        Report(function, e.what());
    } catch (...) {
        Report(function, "unexpected failure");
    }
}

// Utf8 converts a host text; unpaired surrogates become U+FFFD.
std::string Utf8(const char16_t* text) {
    std::string result;
    if (!text) return result;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// Shown hands a text to the host through its stable store.
const char16_t* Shown(std::u16string& store, const std::string& text) {
    std::u16string converted = Utf16(text);
    if (converted != store) store = std::move(converted);
    return store.c_str();
}

// The 0/1 setters: 1 and 0 are taken (inverted for the settings stored as "off"), anything else
// leaves the setting as it was.
void SetSwitch(uint8_t& setting, uint8_t on) {
    if (on <= 1) setting = on;
}
void SetInverted(uint8_t& setting, uint8_t on) {
    if (on <= 1) setting = static_cast<uint8_t>(1 - on);
}

bool IsLake(int x, int y) { return AILakeMap[(y - 1) * 11 + (x - 1)] != 0; }
int LastPieceId() { return AIBoardColumns * AIBoardRows; }

// MoveReportFits checks a reported move against the board size and the code sets before anything of it
// is applied, so that no record claims a move the board did not make.
bool MoveReportFits(TPositionContext& ctx, const TReportedMove& reported) {
    const TSquare from = reported.Move.From, to = reported.Move.To;
    if (ctx.AIMoveNumber < 1 || ctx.AIMoveNumber > MaxMoves) return false;
    if (!OnBoard(from.X, from.Y) || !OnBoard(to.X, to.Y) || IsLake(from.X, from.Y) || IsLake(to.X, to.Y)) return false;
    if (from == to) return false;
    if (reported.MoverRank > rkBomb || reported.TargetRank > rkBomb) return false;
    return reported.MoverId <= LastPieceId() && reported.TargetId <= LastPieceId();
}

// MoveFitsBoard: the mover is the reporting side's piece on the from-square, and the to-square is empty
// for a plain move (target rank 0) and holds the other side's piece for an attack.
bool MoveFitsBoard(TPositionContext& ctx, const TReportedMove& reported) {
    const TSquare from = reported.Move.From, to = reported.Move.To;
    if (ctx.AIBoard.at(from.X, from.Y).Occupant != reported.MoverSide) return false;
    const uint8_t target = ctx.AIBoard.at(to.X, to.Y).Occupant;
    return reported.TargetRank == 0 ? target == sdEmpty : target == reported.OtherSide;
}

// OwnRanksFit: a rank the report gives a computer piece is the rank the library placed there. The host
// reveals the opponent's ranks; the computer's own it can only repeat, and a wrong one would rewrite the
// computer's army (a Sergeant made a Bomb, a Bomb taken as a Flag).
bool OwnRanksFit(TPositionContext& ctx, const TReportedMove& reported) {
    const TSquare from = reported.Move.From, to = reported.Move.To;
    if (reported.MoverSide == sdAI && reported.MoverRank != ctx.AIBoard.at(from.X, from.Y).Rank) return false;
    return reported.OtherSide != sdAI || reported.TargetRank == 0 ||
           reported.TargetRank == ctx.AIBoard.at(to.X, to.Y).Rank;
}

// ReportMove applies and records one reported move, then advances the move counter.
void ReportMove(TPositionContext& ctx, const char* function, const TReportedMove& reported) {
    if (!MoveReportFits(ctx, reported)) {
        Report(function, "a move outside the board or the piece codes was ignored");
        return;
    }
    if (!MoveFitsBoard(ctx, reported)) {
        Report(function, "a move that does not fit the pieces on the board was ignored");
        return;
    }
    if (!OwnRanksFit(ctx, reported)) {
        Report(function, "a move that names a wrong rank for a computer piece was ignored");
        return;
    }
    const TBoardMove move = reported.Move;
    if (reported.TargetRank == 0) {
        ImplementMove(ctx, move.From.X, move.From.Y, move.To.X, move.To.Y);
    } else {
        ImplementAttack(ctx, move, reported.MoverRank, reported.TargetRank, reported.MoverSide, reported.OtherSide);
    }
    RecordMoveAndChanges(ctx, reported);
    ++ctx.AIMoveNumber;
}

// A position handed in by the host, copied before use because the host may pass the library's own
// earlier output. Static: it is three quarters of a megabyte.
struct TPositionCopy {
    TBoard Board;
    TMoveHistory History;
    TPositionHistory Snapshots;
    TPieceCounts Counts;
};
TPositionCopy PositionCopy;

// SquareFits: a square of the handed-in board fits its place; guard squares and lakes hold nothing.
bool SquareFits(const TBoardSquare& square, bool playSquare) {
    if (!playSquare) return square.Occupant == sdNone;
    if (square.Occupant > sdEmpty || square.Rank > rkBomb || square.BelievedRank > rkUnknownMoved) return false;
    // A speculative guess keeps 255 as its bound.
    const bool boundFits = square.GuessBound <= rkUnknownMoved || square.GuessBound == 255;
    if (square.OriginRank > rkBomb || !boundFits || square.Status > ksKnown) return false;
    // Move numbers and counts stay within a game, so counting on from them cannot overflow.
    for (int32_t moves : {square.GuessMove, square.LastMove, square.MoveCount})
        if (moves < 0 || moves > MaxMoves) return false;
    return square.PieceId <= LastPieceId();
}

bool MoveRecordFits(const TMoveRecord& move) {
    const int last = LastPieceId();
    if (move.FromX > AIBoardColumns || move.ToX > AIBoardColumns) return false;
    if (move.FromY > AIBoardRows || move.ToY > AIBoardRows) return false;
    if (move.MoverSide > sdEmpty || move.OtherSide > sdEmpty || move.Outcome > arUseful) return false;
    if (move.MoverRank > rkUnknownMoved || move.TargetRank > rkUnknownMoved) return false;
    return move.MoverId <= last && move.TargetId <= last;
}

// PositionFits checks the copied position for the board of the current mode. The lakes are those of
// the mode the host has just chosen, which the position is taken into, not those of the last game.
bool PositionFits(int32_t moveNumber, uint8_t strongestLottoRank) {
    TModeGeometry geometry;
    if (!BuildModeGeometry(GameOptions.AIGameMode, geometry)) return false;
    if (AIBoardColumns < 1 || moveNumber < 1 || moveNumber > MaxMoves) return false;
    if (strongestLottoRank > rkUnknownMoved && strongestLottoRank != 255) return false;
    for (int y = BoardLow; y <= BoardHigh; ++y)
        for (int x = BoardLow; x <= BoardHigh; ++x) {
            const bool playSquare = OnBoard(x, y) && !IsLakeSquare(geometry, x, y);
            if (!SquareFits(PositionCopy.Board.at(x, y), playSquare)) return false;
        }
    const int last = LastPieceId();
    for (int n = 1; n <= MaxMoves; ++n) {
        if (!MoveRecordFits(PositionCopy.History[n])) return false;
        for (uint8_t id : PositionCopy.Snapshots[n].Ids)
            if (id > last) return false;
    }
    for (uint8_t count : PositionCopy.Counts.Counts)
        if (count > MaxPiecesPerSide) return false;
    return true;
}

}  // namespace

extern "C" {

// Names and displays

void AISetAIUserName(const char16_t* name) {
    Guarded(__func__, [&](const char* function) {
        const std::optional<std::string> safe = name ? SanitizeUserName(name) : std::nullopt;
        if (!safe) {
            Report(function, "the user name cannot be part of a file name and was not taken");
            return;
        }
        Files.AIUserName = *safe;
        InitializeAIUser();
    });
}

const char16_t* AIGetTempName(void) {
    const char16_t* result = u"";
    Guarded(__func__, [&] { result = Shown(TempNameText, Files.AITempFileName); });
    return result;
}

void AISetCurrentGameAuthor(const char16_t* name) {
    Guarded(__func__, [&] { Files.CurrentGameAuthor = Utf8(name); });
}

void AISetMoveTimerState(uint8_t state) { SetInverted(GameOptions.MoveTimerHidden, state); }
void AISetBestMoveState(uint8_t state) { SetInverted(GameOptions.BestMoveHidden, state); }
void AISetProgressBarState(uint8_t state) { SetInverted(GameOptions.ProgressBarHidden, state); }

// Move options

void AISetAggression(uint8_t on) { SetSwitch(GameOptions.Aggression, on); }
void AISetOneTimeBombs(uint8_t on) { SetSwitch(GameOptions.OneTimeBombs, on); }
void AISetFiveDiagonalMoves(uint8_t on) { SetInverted(GameOptions.DiagonalMovesOff, on); }
void AISetSixJumpMoves(uint8_t on) { SetInverted(GameOptions.JumpMovesOff, on); }
void AISetSevenBarrierMoves(uint8_t on) { SetInverted(GameOptions.BarrierMovesOff, on); }
void AISetRangeAttacks(uint8_t on) { SetInverted(GameOptions.RangeAttacksOff, on); }

void AISetPowerSquares(uint8_t setting) {
    if (setting <= 2) GameOptions.PowerSquaresSetting = setting;
}

void AISetSkillLevel(uint8_t level) {
    if (level >= 1 && level <= 3) GameOptions.SkillLevel = level;
}

// Any number of seconds is taken, as the online server may pass its own: a limit of 0 or below lets the
// search finish only its first move at the root.
void AISetMoveTimeLimit(int32_t seconds) { GameOptions.MoveTimeLimit = seconds; }

// Rules

void AISetTwoSquaresRule(uint8_t code) {
    if (code >= 'C' && code <= 'E') GameOptions.TwoSquaresSetting = static_cast<uint8_t>(code - 'C');
}

void AISetMoreSquaresRule(uint8_t on) { SetInverted(GameOptions.MoreSquaresOff, on); }

void AISetContinuousChaseRule(uint8_t code) {
    if (code >= 'M' && code <= 'O') GameOptions.ContinuousChaseSetting = static_cast<uint8_t>(code - 'M');
}

void AISetResumedChaseRule(uint8_t on) { SetInverted(GameOptions.ResumedChaseOff, on); }
void AISetPositionRepetitionRule(uint8_t on) { SetInverted(GameOptions.PositionRepetitionOff, on); }

// Mode and setup flags

void AISetGameMode(uint8_t code) {
    // The rest of the geometry follows at the next InitGameMode.
    switch (code) {
        case 'P': GameOptions.AIGameMode = gmClassic; AIMode.Geometry.Columns = AIMode.Geometry.Rows = 10; break;
        case 'Q': GameOptions.AIGameMode = gmEnhanced; AIMode.Geometry.Columns = AIMode.Geometry.Rows = 11; break;
        case 'R': GameOptions.AIGameMode = gmBlitz; AIMode.Geometry.Columns = AIMode.Geometry.Rows = 10; break;
        default: break;
    }
}

void AISetCustomPieceCount(uint8_t one, uint8_t two, uint8_t three, uint8_t four, uint8_t five, uint8_t six,
                           uint8_t seven, uint8_t eight, uint8_t nine, uint8_t spy, uint8_t bombs) {
    const uint8_t ranks[11] = {0, one, two, three, four, five, six, seven, eight, nine, spy};
    // Counts that do not fit a side's four setup rows would leave the random setup searching forever.
    if (!CustomCountsFit(ranks, bombs)) {
        Report(__func__, "piece counts that do not fit four rows with one Flag and five mobile pieces were ignored");
        return;
    }
    int mobiles = 0;
    for (int rank = 1; rank <= 10; ++rank) mobiles += ranks[rank];
    for (TModeCounts* counts : {&AIMode.CustomCounts, &AIMode.Counts}) {
        std::memcpy(counts->AIRankCounts, ranks, sizeof ranks);
        counts->AIBombsPerSide = bombs;
        counts->AIMobilesPerSide = static_cast<uint8_t>(mobiles);
        counts->AIPiecesPerSide = static_cast<uint8_t>(mobiles + bombs + 1);
    }
}

void AISetSideToBoardTop(uint8_t value) { GameOptions.SideToBoardTop = value; }
void AISetOpponentSetupIsRandom(uint8_t random) { SetSwitch(GameOptions.SetupIsRandom[2], random); }
void AISetAISetupIsRandom(uint8_t random) { SetSwitch(GameOptions.SetupIsRandom[1], random); }
void AISetAISetupWasBombed(uint8_t value) { GameOptions.AISetupBombed = value; }

void AIDebugSettings(uint8_t debugOn, uint8_t debugRoutes, uint8_t lastPly) {
    GameOptions.DebugEnabled = debugOn;
    GameOptions.DebugRoutes = debugRoutes;
    GameOptions.DebugLastPly = lastPly;
}

// Callbacks

void AIDLLSetMoveTimerCallBack(TMoveTimerCallBack callBack) { Host.MoveTimerCallBack = callBack; }
void AIDLLSetBestMoveCallBack(TBestMoveCallBack callBack) { Host.BestMoveCallBack = callBack; }
void AIDLLSetProgressBarCallBack(TProgressBarCallBack callBack) { Host.ProgressBarCallBack = callBack; }
void AIWriteDebugToBoardCallBack(TWriteDebugToBoardCallBack callBack) {
    Host.WriteDebugToBoardCallBack = callBack;
}

// New game and setups

void AIInitializeNewGame(void) {
    TSearchContext& ctx = MainSearchContext();
    Guarded(__func__, [&] {
        // The statistics database gets another chance with every new game.
        ResumeStatistics();
        CloseChangeLog();
        InitGameMode(ctx, GameOptions.AIGameMode);
        ResetAIGame(ctx);
    });
}

void AICreateAISetup(void) {
    TSearchContext& ctx = MainSearchContext();
    Guarded(__func__, [&] {
        InitGameMode(ctx, GameOptions.AIGameMode);
        ResetAIGame(ctx);
        CreateAISetup(ctx);
    });
}

const char16_t* AIGetAISetupName(void) {
    const char16_t* result = u"";
    Guarded(__func__, [&] { result = Shown(SetupNameText, Files.AISetupName); });
    return result;
}

uint8_t AIGetAISetupPiece(uint8_t x, uint8_t y) {
    TSearchContext& ctx = MainSearchContext();
    if (!OnBoard(x, y)) return 0;
    return ctx.AIBoard.at(x, y).Rank;
}

void AISetOpponentSetupPiece(uint8_t x, uint8_t y) {
    TSearchContext& ctx = MainSearchContext();
    if (!OnBoard(x, y) || IsLake(x, y)) return;
    TBoardSquare& square = ctx.AIBoard.at(x, y);
    square.Occupant = sdOpponent;
    square.BelievedRank = rkUnknownUnmoved;
    square.PieceId = SquareIndex(x, y);
}

void AISetOpponentSetupPieceRank(uint8_t x, uint8_t y, uint8_t rank) {
    TSearchContext& ctx = MainSearchContext();
    if (!OnBoard(x, y) || IsLake(x, y) || rank > rkBomb) return;
    ctx.AIBoard.at(x, y).Rank = rank;
}

void AIStartGame(uint8_t start) {
    TSearchContext& ctx = MainSearchContext();
    if (start == 0) return;
    Guarded(__func__, [&] { StartChangeLog(ctx); });
}

// Moves

void AIMakeOpponentMove(uint8_t fromX, uint8_t fromY, uint8_t moverRank, uint8_t moverId, uint8_t toX, uint8_t toY,
                        uint8_t targetRank, uint8_t targetId) {
    TSearchContext& ctx = MainSearchContext();
    Guarded(__func__, [&](const char* function) {
        ReportMove(ctx, function,
                   {{{fromX, fromY}, {toX, toY}}, moverRank, moverId, targetRank, targetId, sdOpponent, sdAI});
    });
}

void AIGetAIMove(uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY, uint8_t* noMove,
                 uint8_t* acceptsDraw) {
    TSearchContext& ctx = MainSearchContext();
    if (!fromX || !fromY || !toX || !toY || !noMove || !acceptsDraw) {
        Report(__func__, "a missing result buffer; no search was run");
        return;
    }
    Guarded(__func__, [&] {
        // The search itself answers "no move" before a game and once its deepest line would not fit the
        // history, closing the host's progress display either way.
        const TAIMoveAnswer answer = GetAIMove(ctx);
        if (!answer.NoMove) {
            *fromX = static_cast<uint8_t>(answer.Move.From.X);
            *fromY = static_cast<uint8_t>(answer.Move.From.Y);
            *toX = static_cast<uint8_t>(answer.Move.To.X);
            *toY = static_cast<uint8_t>(answer.Move.To.Y);
        }
        *noMove = answer.NoMove ? 1 : 0;
        *acceptsDraw = answer.AcceptsDraw ? 1 : 0;
    });
}

void AIReturnAIMove(uint8_t fromX, uint8_t fromY, uint8_t moverRank, uint8_t moverId, uint8_t toX, uint8_t toY,
                    uint8_t targetRank, uint8_t targetId) {
    TSearchContext& ctx = MainSearchContext();
    Guarded(__func__, [&](const char* function) {
        ReportMove(ctx, function,
                   {{{fromX, fromY}, {toX, toY}}, moverRank, moverId, targetRank, targetId, sdAI, sdOpponent});
    });
}

// Position transfer

void AISetGamePosition(const TBoard* board, const TMoveRecord* history, const TPositionSnapshot* snapshots,
                       const TPieceCounts* counts, int32_t moveNumber, uint8_t strongestLottoRank) {
    TSearchContext& ctx = MainSearchContext();
    Guarded(__func__, [&](const char* function) {
        if (!board || !history || !snapshots || !counts) {
            Report(function, "a missing buffer; the position was not taken");
            return;
        }
        // Step 1. Copy first: the buffers may be the library's own.
        std::memmove(&PositionCopy.Board, board, sizeof PositionCopy.Board);
        std::memmove(PositionCopy.History.data(), history, sizeof PositionCopy.History);
        std::memmove(PositionCopy.Snapshots.data(), snapshots, sizeof PositionCopy.Snapshots);
        std::memmove(&PositionCopy.Counts, counts, sizeof PositionCopy.Counts);
        if (!PositionFits(moveNumber, strongestLottoRank)) {
            Report(function, "an invalid position was not taken");
            return;
        }
        // Step 2-4. The mode set up and the game reset, then the position taken over.
        InitGameMode(ctx, GameOptions.AIGameMode);
        ResetAIGame(ctx);
        ctx.AIBoard = PositionCopy.Board;
        GameRecord.PreviousBoard = ctx.AIBoard;
        ctx.AIMoveHistory = PositionCopy.History;
        GameRecord.AIPositionHistory = PositionCopy.Snapshots;
        ctx.AIRemainingPieces = PositionCopy.Counts;
        ctx.AIMoveNumber = moveNumber;
        Picture.StrongestLottoRank = strongestLottoRank;
    });
}

void AIGetGamePosition(TBoard* board, TMoveRecord* history, TPositionSnapshot* snapshots,
                       TPieceCounts* counts) {
    TSearchContext& ctx = MainSearchContext();
    if (board) std::memmove(board, &ctx.AIBoard, sizeof ctx.AIBoard);
    if (history) std::memmove(history, ctx.AIMoveHistory.data(), sizeof ctx.AIMoveHistory);
    if (snapshots) std::memmove(snapshots, GameRecord.AIPositionHistory.data(), sizeof GameRecord.AIPositionHistory);
    if (counts) std::memmove(counts, &ctx.AIRemainingPieces, sizeof ctx.AIRemainingPieces);
}

// End, save, exit

void AIEndGame(uint8_t result, uint8_t reason) {
    TSearchContext& ctx = MainSearchContext();
    // Reason 0 is the online host's "reason not told"; the result still counts.
    if (result < grAIWins || result > grDraw || reason > erDrawAgreed) return;
    GameRecord.GameResult[0] = result;
    GameRecord.GameResult[1] = reason;
    Guarded(__func__, [&] {
        CloseChangeLog();
        RecordGameResult(ctx, result);
    });
}

void AISaveInProgressGame(const char16_t* fileName, const char16_t* author, const char16_t* comment,
                          const char16_t* aiSetupName, const char16_t* opponentSetupName, int32_t position,
                          int32_t moveCount) {
    TSearchContext& ctx = MainSearchContext();
    Guarded(__func__, [&](const char* function) {
        if (!fileName || !*fileName) {
            Report(function, "no file name was given; the game was not saved");
            return;
        }
        auto text = [](const char16_t* value) { return std::u16string_view(value ? value : u""); };
        // A text the file cannot hold is refused whole: no other byte stands in for a character.
        if (const std::string why = GameFileTextsFault(text(author), text(comment), text(aiSetupName), text(opponentSetupName));
            !why.empty()) {
            Report("AISaveInProgressGame", (why + "; the game was not saved to " + Utf8(fileName)).c_str());
            return;
        }
        // SaveGameFile refuses counts that name no position of a game, with a message.
        SaveGameFile(ctx, Utf8(fileName), text(author), text(comment), text(aiSetupName), text(opponentSetupName),
                     position, moveCount);
    });
}

void AITerminate(void) {
    Guarded(__func__, [&] {
        CloseChangeLog();
        DeleteExistingFile(Files.AITempFileName);
        if (GameOptions.HeartbeatOption == 0 && !Files.AIUserName.empty()) DeleteExistingFile(HeartbeatFileName());
    });
}

}  // extern "C"
