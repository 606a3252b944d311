// changelog.cpp -- the histories, the temporary move file and the heartbeat.
#include "changelog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "global.h"
#include "movecalc.h"
#include "movefile.h"
#include "partfiles.h"
#include "positioninfo.h"
#include "regularfile.h"
#include "positioncontext.h"
#include "knowledgecontext.h"

namespace {
// One message per failing file until it works again, so a broken disk does not raise a box per move.
bool MoveFileFailureShown = false;

void MoveFileFailed(const char* what) {
    if (MoveFileFailureShown) return;
    MoveFileFailureShown = true;
    ShowFailure(std::string("The temporary move file ") + Files.AITempFileName + " could not be " + what +
                "; until the game goes back before this move it cannot be saved, nor taken back past it.");
}

// DropRecordsFrom cuts the move file back to the byte offset where the records of a failed write began
// (never a file a link at its name leads to, and without waiting for a reader of a fifo there: a fifo
// has no length to cut). Should that fail as well, a save still finds the damage
// when it checks the records it copies.
void DropRecordsFrom(long long offset) {
    const int descriptor = ::open(Files.AITempFileName.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return;
    (void)!ftruncate(descriptor, static_cast<off_t>(offset));
    ::close(descriptor);
}

// The move file stays open for the game, so a reported move costs no open and no buffer. Every write
// is flushed: the host reads each move as soon as it is reported, and a crash loses none of them.
// OpenName is the name the file was opened under.
std::FILE* MoveFile = nullptr;
std::string OpenName;

// StillTheMoveFile: the open file is still the one AITempFileName names; the host replaces it when it
// loads a game, and it may be deleted under us (or a link put in its place, which is no move file).
bool StillTheMoveFile() {
    if (!MoveFile || OpenName != Files.AITempFileName) return false;
    struct stat opened {};
    struct stat named {};
    return fstat(fileno(MoveFile), &opened) == 0 && lstat(Files.AITempFileName.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// NewMoveFile makes a new, empty move file in the name's place (partfiles.h: a link there is replaced,
// never written through), open for reading and writing.
std::FILE* NewMoveFile() {
    const int descriptor = CreateInPlace(Files.AITempFileName);
    if (descriptor < 0) return nullptr;
    std::FILE* file = ::fdopen(descriptor, "w+b");
    if (!file) ::close(descriptor);
    return file;
}

// OpenMoveFile gives the move file open for reading and writing, opened again when its name or the
// file behind it changed; create makes a missing file, and a new one where a link stands. Only a
// regular file is taken (regularfile.h): a fifo or a device at the name is a move file that cannot be
// used, never waited on and never written over.
std::FILE* OpenMoveFile(bool create) {
    if (StillTheMoveFile()) return MoveFile;
    CloseChangeLog();
    if (Files.AITempFileName.empty()) return nullptr;
    TRegularFile opened(Files.AITempFileName, O_RDWR | O_NOFOLLOW);
    if (opened) {
        MoveFile = opened.ReleaseStream("r+b");
    } else if (create && (opened.Error() == ENOENT || opened.Error() == ELOOP)) {
        MoveFile = NewMoveFile();
    }
    if (MoveFile) OpenName = Files.AITempFileName;
    return MoveFile;
}

// The file is closed when the library is unloaded.
struct TMoveFileCloser {
    ~TMoveFileCloser() { CloseChangeLog(); }
} MoveFileCloser;

bool WriteRecord(std::FILE* file, int x, int y, int32_t changeMove, const TBoardSquare& after,
                 const TBoardSquare& before) {
    TMoveFileRecord record;
    std::memset(&record, 0, sizeof record);
    record.X = static_cast<uint8_t>(x);
    record.Y = static_cast<uint8_t>(y);
    record.ChangeMove = changeMove;
    record.SquareAfter = after;
    record.SquareBefore = before;
    return std::fwrite(&record, sizeof record, 1, file) == 1;
}
}  // namespace

bool SquaresDiffer(const TBoardSquare& a, const TBoardSquare& b) { return std::memcmp(&a, &b, sizeof a) != 0; }

uint8_t MoveOutcome(uint8_t moverRank, uint8_t targetRank) {
    if (targetRank == 0) return mrNoAttack;
    if (AttackBeats(moverRank, targetRank)) return mrAttackerWon;
    if ((moverRank == targetRank && GameOptions.Aggression == 0) || (targetRank == rkBomb && GameOptions.OneTimeBombs == 1))
        return mrBothRemoved;
    return mrDefenderWon;
}

void CloseChangeLog() {
    if (MoveFile) std::fclose(MoveFile);
    MoveFile = nullptr;
    OpenName.clear();
}

void StartChangeLog(TPositionContext& ctx) {
    bool written = false;
    CloseChangeLog();
    if (!Files.AITempFileName.empty()) {
        MoveFile = NewMoveFile();
        if (MoveFile) {
            OpenName = Files.AITempFileName;
            written = true;
            for (int y = 1; y <= AIBoardRows && written; ++y)
                for (int x = 1; x <= AIBoardColumns && written; ++x)
                    written = WriteRecord(MoveFile, x, y, 0, ctx.AIBoard.at(x, y), ctx.AIBoard.at(x, y));
            written = (std::fflush(MoveFile) == 0) && written;
            // A start block cut short (a full disk) is no start position: leave none at all. The file
            // is closed first, so nothing still buffered lands after the cut.
            if (!written) {
                CloseChangeLog();
                DropRecordsFrom(0);
            }
        }
    }
    if (written) {
        MoveFileFailureShown = false;
    } else {
        MoveFileFailed("created");
    }
    GameRecord.PreviousBoard = ctx.AIBoard;
    GameRecord.StartBoard = ctx.AIBoard;
}

void RecordMoveAndChanges(TPositionContext& ctx, const TReportedMove& reported) {
    const int32_t n = ctx.AIMoveNumber;
    if (n < 1 || n > MaxMoves) return;

    // Step 1. The history record.
    TMoveRecord& move = ctx.AIMoveHistory[n];
    std::memset(&move, 0, sizeof move);
    move.OtherSide = reported.OtherSide;
    move.TargetId = reported.TargetId;
    move.TargetRank = reported.TargetRank;
    move.FromX = static_cast<uint8_t>(reported.Move.From.X);
    move.FromY = static_cast<uint8_t>(reported.Move.From.Y);
    move.MoverSide = reported.MoverSide;
    move.MoverId = reported.MoverId;
    move.MoverRank = reported.MoverRank;
    move.ToX = static_cast<uint8_t>(reported.Move.To.X);
    move.ToY = static_cast<uint8_t>(reported.Move.To.Y);
    move.Outcome = MoveOutcome(reported.MoverRank, reported.TargetRank);
    std::memcpy(move.Ratings, GameRecord.SavedRatingColumns, sizeof move.Ratings);

    // Step 2-4. Drop what a replaced line of play left from this move on, then append the changes.
    bool written = false;
    if (std::FILE* file = OpenMoveFile(true)) {
        const long long end = SeekChangeLog(file, n);
        written = end >= 0 && std::fflush(file) == 0 && ftruncate(fileno(file), end) == 0 &&
                  std::fseek(file, end, SEEK_SET) == 0;
        for (int y = 1; y <= AIBoardRows && written; ++y)
            for (int x = 1; x <= AIBoardColumns && written; ++x)
                if (SquaresDiffer(GameRecord.PreviousBoard.at(x, y), ctx.AIBoard.at(x, y)))
                    written = WriteRecord(file, x, y, n, ctx.AIBoard.at(x, y), GameRecord.PreviousBoard.at(x, y));
        written = (std::fflush(file) == 0) && written;
        // A write that failed part-way (a full disk) leaves part of the move, perhaps part of a record:
        // close the file (it is opened afresh for the next move) and drop the move whole, so the file
        // ends with the last move it holds entirely.
        if (!written) {
            CloseChangeLog();
            if (end >= 0) DropRecordsFrom(end);
        }
    }
    if (written) {
        MoveFileFailureShown = false;
    } else {
        MoveFileFailed("written");
    }
    GameRecord.PreviousBoard = ctx.AIBoard;

    // Step 5. The position snapshot.
    // The snapshot holds the 11 by 11 grid; no mode's board is larger.
    assert(AIBoardRows <= 11 && AIBoardColumns <= 11);
    TPositionSnapshot& snapshot = GameRecord.AIPositionHistory[n];
    std::memset(&snapshot, 0, sizeof snapshot);
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) snapshot.at(x, y) = ctx.AIBoard.at(x, y).PieceId;

    // Step 6. The heartbeat, as after every file write.
    WriteHeartbeat();
}

void FillInRealRanks() {
    std::FILE* file = OpenMoveFile(false);
    if (!file) return;
    const int lastId = AIBoardColumns * AIBoardRows;
    auto fill = [lastId](TBoardSquare& square) {
        if (square.Occupant != sdOpponent || square.Rank != 0) return false;
        // The ids come from our own writer, but a damaged file must not index outside the board.
        if (square.PieceId < 1 || square.PieceId > lastId) return false;
        square.Rank = GameRecord.StartBoard.at(IndexColumn(square.PieceId), IndexRow(square.PieceId)).Rank;
        return true;
    };
    TMoveFileRecord record;
    long long offset = 0;
    while (std::fseek(file, offset, SEEK_SET) == 0 && std::fread(&record, sizeof record, 1, file) == 1) {
        const bool before = fill(record.SquareBefore);
        const bool after = fill(record.SquareAfter);
        if (before || after) {
            if (std::fseek(file, offset, SEEK_SET) != 0 || std::fwrite(&record, sizeof record, 1, file) != 1) break;
        }
        offset += static_cast<long long>(sizeof record);
    }
    if (std::fflush(file) != 0) CloseChangeLog();
}

std::string HeartbeatFileName() { return Files.AIDataFolder + Files.AIUserName + ".hbt"; }

void WriteHeartbeat() {
    if (GameOptions.HeartbeatOption != 0 || Files.AIUserName.empty()) return;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Days since 30 December 1899 in local time, the time of day as the fraction.
    const double unixSeconds = duration<double>(now.time_since_epoch()).count() + static_cast<double>(local.tm_gmtoff);
    const double days = unixSeconds / 86400.0 + 25569.0;
    // A new file in the name's place (partfiles.h): a link there is replaced, never written through.
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.15E\n", days);
    if (length > 0 && length < static_cast<int>(sizeof text))
        (void)WriteInPlace(HeartbeatFileName(), std::string_view(text, static_cast<size_t>(length)));
}
