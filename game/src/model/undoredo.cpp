// undoredo.cpp -- undo, redo and start over over the temporary move file, and the replay of one
// recorded ply.
#include "undoredo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "boardevents.h"
#include "geometry.h"
#include "game.h"
#include "implementmove.h"
#include "ini.h"
#include "movefile.h"
#include "movemanagement.h"
#include "regularfile.h"
#include "tavik/tavikai.h"

namespace game {

const char* const MoveFileDamagedMessage =
    "The record of this game's moves is missing or damaged, so the board was left as it was.";
const char* const PositionRefusedMessage = "Tavik could not take over this position, so the board was left as it was.";

namespace {

using TRecords = std::vector<TMoveFileRecord>;

// OpenMoveFileForReading opens the temporary move file for reading: once, without waiting, and only a regular
// file (regularfile.h), so that a fifo put at its name is a file that cannot be read; null otherwise.
std::FILE* OpenMoveFileForReading() {
    if (TempMoveFileName.empty()) return nullptr;
    return TRegularFile(TempMoveFileName).ReleaseStream("rb");
}

// TMoveFile holds the temporary move file open for reading and closes it on every path.
class TMoveFile {
public:
    TMoveFile() : File(OpenMoveFileForReading()) {}
    ~TMoveFile() {
        if (File) std::fclose(File);
    }
    TMoveFile(const TMoveFile&) = delete;
    TMoveFile& operator=(const TMoveFile&) = delete;
    std::FILE* get() const { return File; }
    // Whole: the file is open and holds whole records only; the library never leaves a part of one.
    bool Whole() const {
        if (!File || std::fseek(File, 0, SEEK_END) != 0) return false;
        const long size = std::ftell(File);
        const long record = static_cast<long>(sizeof(TMoveFileRecord));
        return size >= 0 && size % record == 0 && std::fseek(File, 0, SEEK_SET) == 0;
    }
    // ReadAt reads the whole record at a byte offset; false on a short read.
    bool ReadAt(long long offset, TMoveFileRecord& record) const {
        return File && std::fseek(File, static_cast<long>(offset), SEEK_SET) == 0 &&
               std::fread(&record, sizeof record, 1, File) == 1;
    }
    // ReadNext reads the record at the current position; false at the end or on a short read.
    bool ReadNext(TMoveFileRecord& record) const { return File && std::fread(&record, sizeof record, 1, File) == 1; }
    // LegalThrough follows every record of the file from its start (TChangeLogCheck against the game's
    // history) and gives the last ply up to which they rebuild the game whole on a legal board; 0 for
    // the start position alone, -1 when not even that.
    int32_t LegalThrough(const TGame& game) const {
        if (!File || std::fseek(File, 0, SEEK_SET) != 0) return -1;
        TChangeLogCheck check(game.ProgramGeometry(), game.GameMoveHistory,
                              std::clamp<int32_t>(game.LastMoveNumber, 0, MaxMoves));
        TMoveFileRecord record;
        while (ReadNext(record)) check.Add(record);
        return std::ferror(File) ? -1 : check.WholeThrough();
    }

private:
    std::FILE* File;
};

bool MoveCountFits(int32_t value) { return value >= 0 && value <= MaxMoves; }

// HoldsSquare: the ply's records include the square (the mover always leaves its square, so every
// whole ply has a record of its from-square).
bool HoldsSquare(const TRecords& records, int32_t ply, int x, int y) {
    return std::any_of(records.begin(), records.end(), [&](const TMoveFileRecord& r) {
        return r.ChangeMove == ply && r.X == x && r.Y == y;
    });
}

// PlyStartsFrom: the board holds the ply's mover on its from-square and, on its to-square, the piece
// it attacked or nothing.
bool PlyStartsFrom(const TBoard& board, const TMoveRecord& move) {
    const TBoardSquare& from = board.at(move.FromX, move.FromY);
    const TBoardSquare& to = board.at(move.ToX, move.ToY);
    if (from.Occupant != move.MoverSide || from.Rank != move.MoverRank) return false;
    if (move.Outcome == mrNoAttack) return to.Occupant == sdEmpty;
    return to.Occupant == move.OtherSide && to.Rank == move.TargetRank;
}

TBoard& ScratchBoard() {
    static TBoard board;  // too large for the stack of a deep call chain
    return board;
}

void Refuse(TBoardEvents& events) { events.Message(MoveFileDamagedMessage); }

// SetOutcomeOptions sets the in-memory attack options so that the board reproduces a recorded outcome.
void SetOutcomeOptions(const TMoveRecord& move) {
    if (move.Outcome == mrNoAttack) return;
    if (move.MoverRank == move.TargetRank) {
        if (move.Outcome == mrAttackerWon) ProgramOptions.AttackOnEqualOption = 1;
        if (move.Outcome == mrBothRemoved) ProgramOptions.AttackOnEqualOption = 0;
    } else if (move.TargetRank == rkBomb && move.MoverRank != rkMiner) {
        if (move.Outcome == mrDefenderWon) ProgramOptions.BombsPersistOption = Enabled;
        if (move.Outcome == mrBothRemoved) ProgramOptions.BombsPersistOption = Disabled;
    }
}

// TPlayState is what a replay can change before it knows that every ply fits.
struct TPlayState {
    TBoard Board;
    TPieceSlot Slots[45];
    TPieceCounts Counts;
    int32_t Current, Last;
    int AttackOnEqual, BombsPersist;
    uint8_t State, Winner, EndReason;
    uint8_t Marked, MarkX, MarkY;
    int32_t MarkTurn;
};

TPlayState& SavedPlayState() {
    static TPlayState state;  // a board is too large for the stack of a deep call chain
    return state;
}

}  // namespace

int TGame::LastPieceIdOfMode() const {
    return SquareIndex(ProgramGeometry(), std::min(BoardColumns, 11), std::min(BoardRows, 11));
}

// SquareFits: a square image from the file that a square of this board in this mode can hold; lakes
// stay lakes and play squares stay play squares.
bool TGame::SquareFits(const TBoardSquare& square, bool lake) const {
    if (lake) return square.Occupant == sdNone;
    if (square.Occupant < sdAI || square.Occupant > sdEmpty) return false;
    // The program's game knows the true rank of every piece of both sides.
    if (square.Occupant != sdEmpty && square.Rank < rkMarshal) return false;
    if (square.Rank > rkBomb || square.BelievedRank > rkUnknownMoved || square.OriginRank > rkBomb) return false;
    // A Speculative guess about an opponent piece carries the bound 255.
    if ((square.GuessBound > rkUnknownMoved && square.GuessBound != 255) || square.Status > ksKnown) return false;
    if (!MoveCountFits(square.GuessMove) || !MoveCountFits(square.LastMove) || !MoveCountFits(square.MoveCount))
        return false;
    return square.PieceId <= LastPieceIdOfMode();
}

// RecordFits checks one change record read from the file.
bool TGame::RecordFits(const TMoveFileRecord& record) const {
    if (!OnBoard(record.X, record.Y)) return false;
    const bool lake = IsLakeSquare(ProgramGeometry(), record.X, record.Y);
    return SquareFits(record.SquareBefore, lake) && SquareFits(record.SquareAfter, lake);
}

// MoveRecordFits checks a history record that a step relies on.
bool TGame::MoveRecordFits(const TMoveRecord& move) const {
    if (!OnBoard(move.FromX, move.FromY) || !OnBoard(move.ToX, move.ToY)) return false;
    if (move.Outcome > mrBothRemoved) return false;
    const bool sides = (move.MoverSide == sdAI && move.OtherSide == sdOpponent) ||
                       (move.MoverSide == sdOpponent && move.OtherSide == sdAI);
    return sides && move.MoverRank <= rkBomb && move.TargetRank <= rkBomb;
}

// PiecesOn counts the pieces of both sides standing on a board.
int TGame::PiecesOn(const TBoard& board) const {
    int count = 0;
    for (int y = 1; y <= BoardRows && y <= 11; ++y)
        for (int x = 1; x <= BoardColumns && x <= 11; ++x) {
            const TBoardSquare& square = board.at(x, y);
            count += (square.Occupant == sdAI || square.Occupant == sdOpponent) && square.Rank >= rkMarshal &&
                     square.Rank <= rkBomb;
        }
    return count;
}

// ArmiesFit: neither side holds more than one Flag, nor more of a rank than the mode's army; a Blitz
// game's counts are the user's, and the computer's pieces are not held to them.
bool TGame::ArmiesFit(const TBoard& board) const {
    int counts[3][13] = {};
    for (int y = 1; y <= BoardRows && y <= 11; ++y)
        for (int x = 1; x <= BoardColumns && x <= 11; ++x) {
            const TBoardSquare& square = board.at(x, y);
            if ((square.Occupant == sdAI || square.Occupant == sdOpponent) && square.Rank <= rkBomb)
                ++counts[square.Occupant][square.Rank];
        }
    for (int side : {sdAI, sdOpponent}) {
        if (counts[side][rkFlag] > 1) return false;
        if (GameMode == gmBlitz && side == sdAI) continue;
        for (int rank = rkMarshal; rank <= rkSpy; ++rank)
            if (counts[side][rank] > PiecesPerRank[rank]) return false;
        if (counts[side][rkBomb] > BombsPerSide) return false;
    }
    return true;
}

void TGame::SavePlayState() {
    TPlayState& s = SavedPlayState();
    s.Board = GameBoard;
    std::memcpy(s.Slots, PieceList, sizeof s.Slots);
    s.Counts = RemainingPieces;
    s.Current = CurrentMoveNumber;
    s.Last = LastMoveNumber;
    s.AttackOnEqual = ProgramOptions.AttackOnEqualOption;
    s.BombsPersist = ProgramOptions.BombsPersistOption;
    s.State = GameStatus.State;
    s.Winner = GameStatus.Winner;
    s.EndReason = GameStatus.EndReason;
    s.Marked = LastMoveMarked;
    s.MarkX = LastMoveX;
    s.MarkY = LastMoveY;
    s.MarkTurn = LastMoveTurn;
}

void TGame::RestorePlayState() {
    const TPlayState& s = SavedPlayState();
    GameBoard = s.Board;
    std::memcpy(PieceList, s.Slots, sizeof s.Slots);
    RemainingPieces = s.Counts;
    CurrentMoveNumber = s.Current;
    LastMoveNumber = s.Last;
    ProgramOptions.AttackOnEqualOption = s.AttackOnEqual;
    ProgramOptions.BombsPersistOption = s.BombsPersist;
    GameStatus.State = s.State;
    GameStatus.Winner = s.Winner;
    GameStatus.EndReason = s.EndReason;
    LastMoveMarked = s.Marked;
    LastMoveX = s.MarkX;
    LastMoveY = s.MarkY;
    LastMoveTurn = s.MarkTurn;
    Events.SlideEnded();
    Events.BannerHidden();
    Events.AllChanged();
}


// HandPositionToLibrary ends a step. A refused position would leave the two boards apart and the next
// ply recorded against the wrong one, so the step is then taken back and false returned.
bool TGame::HandPositionToLibrary() {
    if (LibraryTakesPosition()) return true;
    RestorePlayState();
    Events.Message(PositionRefusedMessage);
    return false;
}

// MarkTurnOfHistory puts up the mark of the turn a step arrived at, as the game's history gives it.
void TGame::MarkTurnOfHistory() {
    MarkLastMoveOfHistory();
    if (LastMoveMarked) Events.SquareChanged(LastMoveX, LastMoveY, false, false);
}


bool TGame::ReplayRecord(int32_t k, bool banner) {
    const TMoveRecord& move = GameMoveHistory[k];
    if (!MoveRecordFits(move)) return false;
    const TBoardSquare& from = GameBoard.at(move.FromX, move.FromY);
    const TBoardSquare& to = GameBoard.at(move.ToX, move.ToY);
    if (from.Occupant != move.MoverSide || from.Rank < rkMarshal || from.Rank > rkSpy) return false;
    if (move.Outcome == mrNoAttack ? to.Occupant != sdEmpty
                                   : to.Occupant != move.OtherSide || to.Rank < rkMarshal || to.Rank > rkBomb)
        return false;
    SetOutcomeOptions(move);
    const uint8_t kind = EnabledSpecialMoveKind(move.FromX, move.FromY, move.ToX, move.ToY);
    const TReplay replay(*this, banner);
    uint8_t result = mrNoAttack;
    if (move.Outcome == mrNoAttack) {
        ImplementPlainMove(move.FromX, move.FromY, move.ToX, move.ToY, kind, move.MoverSide, result);
        return true;
    }
    ResolveAttack(move.FromX, move.FromY, move.ToX, move.ToY, move.MoverSide, move.OtherSide, kind, result);
    return result != mrNoAttack;
}

int32_t TGame::StepDelay() const { return StepDelayMs[std::clamp<int>(AutoplaySpeed, 1, 5)]; }

bool TGame::LibraryTakesPosition() {
    AISetGamePosition(&GameBoard, GameMoveHistory.data(), GamePositionHistory.data(), &RemainingPieces,
                      CurrentMoveNumber, LoadedLottoRank);
    TBoard& taken = ScratchBoard();
    AIGetGamePosition(&taken, nullptr, nullptr, nullptr);
    return std::memcmp(&taken, &GameBoard, sizeof taken) == 0;
}

bool TGame::UndoMove() {
    const int32_t n = CurrentMoveNumber;
    if (n < 3 || n > MaxMoves + 1) return false;
    // Step 1 and 2. The records of plies n - 1 and n - 2, read backwards from the first of ply n; all of
    // them are checked before the board changes.
    TRecords records;
    {
        TMoveFile file;
        // The plies undone and every record before them must rebuild the game.
        const long long start = file.Whole() && file.LegalThrough(*this) >= n - 1 ? SeekChangeLog(file.get(), n) : -1;
        if (start < 0) {
            Refuse(Events);
            return false;
        }
        int32_t previous = n - 1;
        for (long long offset = start - static_cast<long long>(sizeof(TMoveFileRecord)); offset >= 0;
             offset -= static_cast<long long>(sizeof(TMoveFileRecord))) {
            TMoveFileRecord record;
            if (!file.ReadAt(offset, record)) {
                Refuse(Events);
                return false;
            }
            if (record.ChangeMove != n - 1 && record.ChangeMove != n - 2) break;
            if (record.ChangeMove > previous || !RecordFits(record)) {
                Refuse(Events);
                return false;
            }
            previous = record.ChangeMove;
            records.push_back(record);
        }
    }
    for (int32_t ply : {n - 1, n - 2}) {
        const TMoveRecord& move = GameMoveHistory[ply];
        if (!MoveRecordFits(move) || !HoldsSquare(records, ply, move.FromX, move.FromY)) {
            Refuse(Events);
            return false;
        }
    }
    // The restored board must hold the older ply's mover and target where the ply found them, and
    // exactly the pieces the two plies removed besides those on the board now; a file missing one of
    // the plies' squares fails here.
    TBoard& restored = ScratchBoard();
    restored = GameBoard;
    for (const TMoveFileRecord& record : records) restored.at(record.X, record.Y) = record.SquareBefore;
    int removed = 0;
    for (int32_t ply : {n - 1, n - 2}) {
        const uint8_t outcome = GameMoveHistory[ply].Outcome;
        removed += outcome == mrBothRemoved ? 2 : outcome == mrNoAttack ? 0 : 1;
    }
    if (!PlyStartsFrom(restored, GameMoveHistory[n - 2]) || PiecesOn(restored) != PiecesOn(GameBoard) + removed) {
        Refuse(Events);
        return false;
    }
    SavePlayState();
    ClearLastMoveMark();
    for (const TMoveFileRecord& record : records) {
        GameBoard.at(record.X, record.Y) = record.SquareBefore;
        Events.SquareChanged(record.X, record.Y, false, false);
    }
    // Step 3. The pieces the two plies removed stand on the board again.
    for (int32_t ply : {n - 1, n - 2}) {
        const TMoveRecord& move = GameMoveHistory[ply];
        if (move.Outcome == mrAttackerWon) {
            TrayTakePiece(move.TargetRank, move.OtherSide);
        } else if (move.Outcome == mrDefenderWon) {
            TrayTakePiece(move.MoverRank, move.MoverSide);
        } else if (move.Outcome == mrBothRemoved) {
            TrayTakePiece(move.MoverRank, move.MoverSide);
            TrayTakePiece(move.TargetRank, move.OtherSide);
        }
    }
    // Step 4 and 5. The turn two plies back: its number, state, mark and piece counts, and the library told.
    CurrentMoveNumber = n - 2;
    GameStatus.State = gsPlayingUnsaved;
    MarkTurnOfHistory();
    CountPiecesOnBoard();
    return HandPositionToLibrary();
}

bool TGame::RedoMoves(int32_t first, int32_t last, uint8_t replay) {
    if (first < 1 || last < first || last > first + 1 || last > LastMoveNumber || last > MaxMoves) return false;
    // The squares the plies leave, read and checked before anything moves.
    TRecords records;
    {
        TMoveFile file;
        if (!file.Whole() || file.LegalThrough(*this) < last || SeekChangeLog(file.get(), first) < 0) {
            Refuse(Events);
            return false;
        }
        TMoveFileRecord record;
        int32_t previous = first;
        while (file.ReadNext(record) && (record.ChangeMove == first || record.ChangeMove == last)) {
            if (record.ChangeMove < previous || !RecordFits(record)) {
                Refuse(Events);
                return false;
            }
            previous = record.ChangeMove;
            records.push_back(record);
        }
    }
    for (int32_t k = first; k <= last; ++k) {
        const TMoveRecord& move = GameMoveHistory[k];
        if (!MoveRecordFits(move) || !HoldsSquare(records, k, move.FromX, move.FromY)) {
            Refuse(Events);
            return false;
        }
    }
    // Step 1. Each ply shown as a move; a ply the board cannot carry out puts everything back.
    SavePlayState();
    ClearLastMoveMark();
    for (int32_t k = first; k <= last; ++k) {
        if (!ReplayRecord(k, false)) {
            RestorePlayState();
            Refuse(Events);
            return false;
        }
        Events.BannerHidden();
        if (k == first) Events.Pause(StepDelay());
    }
    // Step 2. The squares as the plies left them, beliefs included.
    for (const TMoveFileRecord& record : records) {
        GameBoard.at(record.X, record.Y) = record.SquareAfter;
        Events.SquareChanged(record.X, record.Y, false, false);
    }
    // Step 3 and 4. The turn after the last ply redone: its number, state, mark and piece counts, and the library told.
    CurrentMoveNumber = last + 1;
    if (replay == 0) GameStatus.State = gsPlayingUnsaved;
    MarkTurnOfHistory();
    CountPiecesOnBoard();
    return HandPositionToLibrary();
}

bool TGame::StartOver() {
    // Step 1. The start block, one record for every square of the play area.
    TRecords records;
    {
        TMoveFile file;
        if (!file.Whole() || file.LegalThrough(*this) < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
            Refuse(Events);
            return false;
        }
        TMoveFileRecord record;
        while (file.ReadNext(record) && record.ChangeMove == 0) {
            if (!RecordFits(record)) {
                Refuse(Events);
                return false;
            }
            records.push_back(record);
        }
    }
    std::vector<uint8_t> seen(121, 0);
    for (const TMoveFileRecord& record : records) seen[GridIndex(record.X, record.Y)] += 1;
    for (int y = 1; y <= BoardRows && y <= 11; ++y)
        for (int x = 1; x <= BoardColumns && x <= 11; ++x)
            if (seen[GridIndex(x, y)] != 1) {
                Refuse(Events);
                return false;
            }
    // A start position holds every piece of both sides, and no more of a rank than an army.
    TBoard& start = ScratchBoard();
    start = GameBoard;
    for (const TMoveFileRecord& record : records) start.at(record.X, record.Y) = record.SquareBefore;
    if (PiecesOn(start) != 2 * PiecesPerSide || !ArmiesFit(start)) {
        Refuse(Events);
        return false;
    }
    SavePlayState();
    GameBoard = start;
    // Step 2. Every piece is on the board.
    for (int slot = 1; slot <= PiecesPerSide && slot <= 44; ++slot) {
        PieceList[slot].AIPlaced = 1;
        PieceList[slot].UserPlaced = 1;
    }
    // Step 3 and 4. The game at its first turn, redrawn, and the library told.
    CurrentMoveNumber = 1;
    LastMoveNumber = 0;
    Events.AllChanged();
    GameStatus.State = gsPlaying;
    CountPiecesOnBoard();
    return HandPositionToLibrary();
}

}  // namespace game
