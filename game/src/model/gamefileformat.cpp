// gamefileformat.cpp -- reading saved games and logs. The reader trusts nothing in the file: it parses
// the whole file into a temporary and checks every count, square, rank and record against the current
// mode before the caller takes anything over.
#include "gamefileformat.h"

#include <QString>


#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game.h"
#include "ini.h"
#include "movemanagement.h"
#include "partfiles.h"
#include "regularfile.h"

namespace game {

const char* const InvalidGameFileMessage = "The game file is invalid or an old version.";

namespace {

constexpr int RecordSize = 256;
constexpr int HeaderRecords = 6;
// The most change records a game can carry: the start block and every square changed by every ply.
constexpr long long MaxChangeRecords = 121LL * (MaxMoves + 1);
// Classic's count of each Blitz rank, the most a Blitz army may hold: [0] Bombs, [1..10] One..Spy.
constexpr uint8_t BlitzLimits[11] = {6, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1};

// TGameFileStream is a game file open for reading: opened once, without waiting, and only when what was
// opened is a regular file (regularfile.h), its size taken from that same descriptor, so that a fifo or
// any other file put at the name after a look at it can neither hold the reader nor slip in.
class TGameFileStream {
public:
    explicit TGameFileStream(const std::string& path) {
        TRegularFile opened(path);
        FileSize = opened.Size();
        File = opened.ReleaseStream("rb");
    }
    ~TGameFileStream() {
        if (File) std::fclose(File);
    }
    TGameFileStream(const TGameFileStream&) = delete;
    TGameFileStream& operator=(const TGameFileStream&) = delete;
    explicit operator bool() const { return File != nullptr; }
    off_t Size() const { return FileSize; }
    // Read fills record with the next RecordSize bytes; false when the file ends before.
    bool Read(uint8_t* record) { return std::fread(record, 1, RecordSize, File) == static_cast<size_t>(RecordSize); }

private:
    std::FILE* File = nullptr;
    off_t FileSize = 0;
};

// Latin1Text turns bytes of the files' 8-bit texts into the program's UTF-8.
std::string Latin1Text(const uint8_t* bytes, size_t length) {
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length)).toStdString();
}
std::string Latin1Text(const std::string& bytes) {
    return Latin1Text(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// HeaderText is one text record as a line: every byte a character, trimmed of control characters and
// blanks at both ends (so the CR LF and the padding go).
std::string HeaderText(const uint8_t* record) {
    size_t first = 0, last = RecordSize;
    while (first < last && record[first] <= ' ') ++first;
    while (last > first && record[last - 1] <= ' ') --last;
    return std::string(reinterpret_cast<const char*>(record) + first, last - first);
}

std::string From(const std::string& text, size_t position) {
    return text.size() >= position ? text.substr(position - 1) : std::string();
}

// HeaderField is the text of an author or comment record from position on, at most the length a save
// writes back; cut tells whether the record held more (a file not written by a save).
std::string HeaderField(const std::string& text, size_t position, int length, bool& cut) {
    std::string field = From(text, position);
    cut = field.size() > static_cast<size_t>(length);
    if (!cut) return field;
    field.resize(static_cast<size_t>(length));
    while (!field.empty() && static_cast<uint8_t>(field.back()) <= ' ') field.pop_back();
    return field;
}


// FileSquareFits: a square image of the file can stand on (x, y) of the current mode's board.
bool FileSquareFits(const TGame& current, const TBoardSquare& square, int x, int y) {
    if (current.IsBarrierSquare(x, y)) return square.Occupant == sdNone;
    if (square.Occupant == sdNone || square.Occupant > sdEmpty) return false;
    if (square.Occupant != sdEmpty && (square.Rank < rkMarshal || square.Rank > rkBomb)) return false;
    if (square.Rank > rkBomb || square.BelievedRank > rkUnknownMoved || square.OriginRank > rkBomb) return false;
    // A bound of 255 marks a speculative guess.
    if ((square.GuessBound > rkUnknownMoved && square.GuessBound != 255) || square.Status > ksKnown) return false;
    for (int32_t moves : {square.GuessMove, square.LastMove, square.MoveCount})
        if (moves < 0 || moves > MaxMoves) return false;
    return square.PieceId <= current.BoardColumns * current.BoardRows;
}

// MoveFits: a recorded ply of a side from one square of the board to another.
bool MoveFits(const TGame& current, const TMoveRecord& move) {
    if (move.MoverSide != sdAI && move.MoverSide != sdOpponent) return false;
    if (!current.OnBoard(move.FromX, move.FromY) || !current.OnBoard(move.ToX, move.ToY)) return false;
    if (move.OtherSide > sdEmpty || move.Outcome > mrBothRemoved) return false;
    if (move.MoverRank > rkUnknownMoved || move.TargetRank > rkUnknownMoved) return false;
    const int last = current.BoardColumns * current.BoardRows;
    return move.MoverId <= last && move.TargetId <= last;
}

// StartArmiesFit: neither side's start position holds more than one Flag or more of a rank than the
// army of the mode. In Blitz the user's start position made the counts and the computer's pieces are
// not held to them. The plies keep every piece what it was, so no later board holds more.
bool StartArmiesFit(const TGame& current, const TLoadedGame& game) {
    int counts[3][13] = {};
    for (const TMoveFileRecord& change : game.Changes) {
        const TBoardSquare& square = change.SquareBefore;
        if (change.ChangeMove != 0 || (square.Occupant != sdAI && square.Occupant != sdOpponent)) continue;
        ++counts[square.Occupant][square.Rank];
    }
    for (int side : {sdAI, sdOpponent}) {
        if (counts[side][rkFlag] > 1) return false;
        if (current.GameMode == gmBlitz) continue;
        for (int rank = rkMarshal; rank <= rkSpy; ++rank)
            if (counts[side][rank] > current.PiecesPerRank[rank]) return false;
        if (counts[side][rkBomb] > current.BombsPerSide) return false;
    }
    return true;
}

void TakeSnapshot(const TGame& current, const TBoard& board, TPositionSnapshot& snapshot) {
    for (int row = 1; row <= current.BoardRows; ++row)
        for (int column = 1; column <= current.BoardColumns; ++column)
            snapshot.Ids[GridIndex(column, row)] = board.at(column, row).PieceId;
}

}  // namespace

LoadFailure TGame::ReadGame(const std::string& path, TLoadedGame& game) const {
    TGameFileStream file(path);
    if (!file) return LoadFailure::Unreadable;
    const off_t size = file.Size();
    const long long records = static_cast<long long>(size / RecordSize);
    uint8_t record[RecordSize];
    auto readRecord = [&file, &record]() { return file.Read(record); };

    // Step 1. Header: stops at the first record that fails.
    static const char* const Keywords[HeaderRecords] = {"TAVIK GAME FILE", "VERSION", "DATE", "AUTHOR", "COMMENT",
                                                        "MODE"};
    for (int n = 0; n < HeaderRecords; ++n) {
        if (!readRecord()) return LoadFailure::EndsEarly;
        const std::string text = HeaderText(record);
        const bool fits = n == 0 ? text == Keywords[0] : text.find(Keywords[n]) != std::string::npos;
        if (!fits) return LoadFailure::Invalid;
        if (n == 3) game.Author = Latin1Text(HeaderField(text, 8, GameFileAuthorLength, game.AuthorCut));
        if (n == 4) game.Comment = Latin1Text(HeaderField(text, 9, GameFileCommentLength, game.CommentCut));
    }

    // Step 2. The information record.
    if (!readRecord()) return LoadFailure::EndsEarly;
    TGameInfoRecord info;
    std::memcpy(&info, record, sizeof info);
    if (info.RecordedMoves < 0 || info.RecordedMoves > MaxMoves) return LoadFailure::Invalid;
    if (info.ResumeMove < 1 || info.ResumeMove > info.RecordedMoves + 1 || info.ResumeMove > MaxMoves)
        return LoadFailure::Invalid;
    if (info.AISetupNameLength > sizeof info.AISetupName || info.OpponentSetupNameLength > sizeof info.OpponentSetupName)
        return LoadFailure::Invalid;
    game.Current = info.ResumeMove;
    game.Last = info.RecordedMoves;
    game.ComputerRandom = info.AISetupRandom <= 1 ? info.AISetupRandom : ComputerSetupRandom;
    game.UserRandom = info.OpponentSetupRandom <= 1 ? info.OpponentSetupRandom : UserSetupRandom;
    game.ComputerFirst = info.AIMovedFirst;
    game.ComputerSetup = Latin1Text(info.AISetupName, info.AISetupNameLength);
    game.UserSetup = Latin1Text(info.OpponentSetupName, info.OpponentSetupNameLength);
    game.Bombed = info.AISetupBombed;

    // Step 3. The move history.
    for (int n = 1; n <= game.Last; ++n) {
        if (!readRecord()) return LoadFailure::EndsEarly;
        std::memcpy(&game.History[n], record, RecordSize);
        if (!MoveFits(*this, game.History[n])) return LoadFailure::Invalid;
    }

    // Step 4. The change records to the end; a part record at the end is a file that ends early.
    const long long changes = records - HeaderRecords - 1 - game.Last;
    if (size % RecordSize != 0) return LoadFailure::EndsEarly;
    if (changes > MaxChangeRecords) return LoadFailure::Invalid;
    game.Changes.resize(static_cast<size_t>(changes));
    for (TMoveFileRecord& change : game.Changes) {
        if (!readRecord()) return LoadFailure::EndsEarly;
        std::memcpy(&change, record, RecordSize);
        if (change.ChangeMove < 0 || change.ChangeMove > MaxMoves || !OnBoard(change.X, change.Y)) return LoadFailure::Invalid;
        if (!FileSquareFits(*this, change.SquareAfter, change.X, change.Y) ||
            !FileSquareFits(*this, change.SquareBefore, change.X, change.Y))
            return LoadFailure::Invalid;
    }
    // The board is rebuilt from the start block and the changes of the plies before Current: each must
    // be there whole and rebuild a legal board, or the game would load as a position it never had (a
    // move file cut short or damaged).
    TChangeLogCheck coverage(ProgramGeometry(), game.History, game.Last);
    for (const TMoveFileRecord& change : game.Changes) coverage.Add(change);
    if (!coverage.Covers(game.Current - 1)) return LoadFailure::Invalid;

    // Step 5. Blitz: the user's start position decides the piece counts; it must be an army the
    // options could hold, or the counts would not survive the option file.
    if (GameMode == gmBlitz) {
        for (const TMoveFileRecord& change : game.Changes) {
            const TBoardSquare& before = change.SquareBefore;
            if (change.ChangeMove != 0 || before.Occupant != sdOpponent || before.Rank == rkFlag) continue;
            ++game.Blitz[before.Rank == rkBomb ? 0 : before.Rank];
        }
        int mobiles = 0;
        for (int i = 0; i <= 10; ++i) {
            if (game.Blitz[i] > BlitzLimits[i]) return LoadFailure::Invalid;
            if (i >= 1) mobiles += game.Blitz[i];
        }
        if (mobiles < 5) return LoadFailure::Invalid;
    }
    if (!StartArmiesFit(*this, game)) return LoadFailure::Invalid;

    // Step 6. Positions: the board before ply Current, the start board, a snapshot after every ply.
    for (const TMoveFileRecord& change : game.Changes) {
        if (change.ChangeMove < game.Current) {
            game.Board.at(change.X, change.Y) = change.SquareAfter;
            if (change.ChangeMove > 0) TakeSnapshot(*this, game.Board, game.Positions[change.ChangeMove]);
        }
        if (change.ChangeMove == 0) game.Starting.at(change.X, change.Y) = change.SquareBefore;
    }

    // Step 7. The strongest lotto attacker: from the second win of a lotto rank on a square that no
    // computer piece had left. Only plies on the board count, not those undone before the save.
    bool neverVacated[12][12];
    std::memset(neverVacated, 1, sizeof neverVacated);
    int wins = 0;
    for (int n = 1; n < game.Current && n <= game.Last; ++n) {
        const TMoveRecord& move = game.History[n];
        if (move.MoverSide == sdAI) {
            neverVacated[move.FromY][move.FromX] = false;
        } else {
            if (move.Outcome == mrAttackerWon && RankClass(move.MoverRank) == 0 && neverVacated[move.ToY][move.ToX]) {
                ++wins;
                if (wins >= 2 && move.MoverRank < game.Lotto) game.Lotto = move.MoverRank;
            }
            neverVacated[move.ToY][move.ToX] = false;
        }
    }
    return LoadFailure::None;
}

bool WriteLoadedMoveFile(const std::vector<TMoveFileRecord>& changes) {
    if (TempMoveFileName.empty()) return false;
    // Made new, never through a link, and renamed over the move file.
    return WriteInPlace(TempMoveFileName, std::string_view(reinterpret_cast<const char*>(changes.data()),
                                                           changes.size() * sizeof(TMoveFileRecord)));
}

void TGame::RebuildPieceLists() {
    for (int slot = 1; slot <= 44; ++slot) PieceList[slot].AIPlaced = PieceList[slot].UserPlaced = 0;
    std::memset(&RemainingPieces, 0, sizeof RemainingPieces);
    const int slotCount = std::min(PiecesPerSide, 44);
    for (int row = 1; row <= BoardRows; ++row)
        for (int column = 1; column <= BoardColumns; ++column) {
            const TBoardSquare& square = GameBoard.at(column, row);
            if (square.Occupant != sdAI && square.Occupant != sdOpponent) continue;
            const bool ai = square.Occupant == sdAI;
            for (int slot = slotCount; slot >= 1; --slot) {
                TPieceSlot& entry = PieceList[slot];
                if ((ai ? entry.AIRank : entry.UserRank) != square.Rank) continue;
                uint8_t& placed = ai ? entry.AIPlaced : entry.UserPlaced;
                if (placed) continue;
                placed = 1;
                break;
            }
            ++RemainingPieces.of(square.Rank, square.Occupant);
        }
}

void TGame::TakeOverGame(const TLoadedGame& game) {
    GameBoard = game.Board;
    StartingBoard = game.Starting;
    GameMoveHistory = game.History;
    GamePositionHistory = game.Positions;
    CurrentMoveNumber = game.Current;
    LastMoveNumber = game.Last;
    ComputerSetupRandom = game.ComputerRandom;
    UserSetupRandom = game.UserRandom;
    ComputerStarts = game.ComputerFirst;
    ComputerSetupName = game.ComputerSetup;
    UserSetupName = game.UserSetup;
    AISetupWasBombed = game.Bombed;
    LoadedLottoRank = game.Lotto;
    RebuildPieceLists();
}

bool LooksLikeGameFile(const std::string& path, off_t size, int32_t recordedMoves) {
    const long long least = (HeaderRecords + 1LL + std::max(recordedMoves, 0)) * RecordSize;
    if (size < least || size % RecordSize != 0) return false;
    TGameFileStream file(path);
    uint8_t record[RecordSize];
    if (!file || !file.Read(record)) return false;
    return HeaderText(record) == "TAVIK GAME FILE";
}

}  // namespace game
