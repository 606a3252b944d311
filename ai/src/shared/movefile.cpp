// movefile.cpp -- seeking and deleting the temporary move file.
#include "movefile.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "tavik/records.h"

long long SeekChangeLog(std::FILE* file, int32_t moveNumber) {
    if (!file || std::fseek(file, 0, SEEK_SET) != 0) return -1;
    // Read in blocks: the file of a long game holds thousands of records and is scanned for every move.
    constexpr int BlockRecords = 256;
    static thread_local TMoveFileRecord block[BlockRecords];
    long long offset = 0;
    for (;;) {
        const size_t count = std::fread(block, sizeof(TMoveFileRecord), BlockRecords, file);
        for (size_t i = 0; i < count; ++i) {
            if (block[i].ChangeMove >= moveNumber) {
                offset += static_cast<long long>(i) * static_cast<long long>(sizeof(TMoveFileRecord));
                return std::fseek(file, offset, SEEK_SET) == 0 ? offset : -1;
            }
        }
        offset += static_cast<long long>(count) * static_cast<long long>(sizeof(TMoveFileRecord));
        if (count < static_cast<size_t>(BlockRecords)) break;
    }
    if (std::ferror(file)) return -1;
    std::clearerr(file);
    return std::fseek(file, offset, SEEK_SET) == 0 ? offset : -1;
}

bool DeleteExistingFile(const std::string& fileName) {
    namespace fs = std::filesystem;
    if (fileName.empty()) return true;
    std::error_code ec;
    // A file held by a virus scanner or an indexer may take a moment to go; give up after about a second.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!fs::exists(fs::symlink_status(fileName, ec))) return true;
        fs::remove(fileName, ec);
        if (!fs::exists(fs::symlink_status(fileName, ec))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TChangeLogCheck::TChangeLogCheck(int columns, int rows, const TMoveHistory& history, int32_t moves)
    : Columns(columns < 0 ? 0 : columns > 11 ? 11 : columns),
      Rows(rows < 0 ? 0 : rows > 11 ? 11 : rows),
      History(history),
      Moves(moves < 0 ? 0 : moves > MaxMoves ? MaxMoves : moves) {}

bool TChangeLogCheck::GroupWhole() const {
    if (Group == 0) return StartSquares == Columns * Rows;
    if (Group > Moves) return false;
    return FromSeen && (ToSeen || History[Group].Outcome == mrDefenderWon);
}

void TChangeLogCheck::CloseGroup() {
    if (!Stopped && GroupWhole() && Group == Whole + 1) {
        Whole = Group;
    } else {
        Stopped = true;
    }
}

void TChangeLogCheck::Add(const TMoveFileRecord& record) {
    ++Records;
    if (Stopped) return;
    if (record.ChangeMove != Group) {
        if (record.ChangeMove < Group) {
            Stopped = true;
            return;
        }
        CloseGroup();
        if (Stopped || record.ChangeMove != Whole + 1) {
            Stopped = true;
            return;
        }
        Group = record.ChangeMove;
        FromSeen = ToSeen = false;
    }
    const int x = record.X, y = record.Y;
    if (Group == 0) {
        if (x >= 1 && x <= Columns && y >= 1 && y <= Rows && !StartSeen[x][y]) {
            StartSeen[x][y] = true;
            ++StartSquares;
        }
    } else if (Group <= Moves) {
        const TMoveRecord& move = History[Group];
        FromSeen = FromSeen || (x == move.FromX && y == move.FromY);
        ToSeen = ToSeen || (x == move.ToX && y == move.ToY);
    }
}

int32_t TChangeLogCheck::WholeThrough() const {
    if (Records == 0 || Stopped) return Whole;
    return GroupWhole() && Group == Whole + 1 ? Group : Whole;
}

bool TChangeLogCheck::Covers(int32_t lastMove) const {
    if (Records == 0) return lastMove <= 0;
    return WholeThrough() >= lastMove;
}
