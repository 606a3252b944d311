// filerecords.h -- the game files and the temporary move file read straight from their bytes, record by
// record and field by field at the byte offsets of their layout, without the program's reader or the
// shared record structs. The file targets compare what a reader made of a file, and what a writer put
// into one, with this reading, so a field that a reader loses on every read (and would lose again on
// reading its own save) still shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tavik/records.h"

namespace fuzz {

constexpr size_t FileRecordBytes = 256;

inline int32_t Int32At(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The texts of the files hold one byte per character, the character's code (0..255). TextOfBytes turns
// such bytes into the program's UTF-8; BytesOfText is the way back, the low byte of each UTF-16 unit of
// the text as the writers store it. These two are the only places that know how a file holds a text.
inline std::string TextOfBytes(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | b >> 6);
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

inline std::string BytesOfText(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (size_t k = 1; k < length && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3F);
        i += length;
        if (code >= 0x10000) {  // two UTF-16 units
            code -= 0x10000;
            bytes += static_cast<char>(0xD800 + (code >> 10));
            bytes += static_cast<char>(0xDC00 + (code & 0x3FF));
        } else {
            bytes += static_cast<char>(code & 0xFF);
        }
    }
    return bytes;
}

// TSquareFields: a 44-byte square image.
struct TSquareFields {
    uint8_t BombStruck = 0, FlagSealBomb = 0, Rank = 0, BelievedRank = 0, PieceId = 0, Occupant = 0, OriginRank = 0,
            GuessBound = 0;
    int32_t GuessMove = 0, LastMove = 0, MoveCount = 0;
    uint8_t Status = 0;
    std::array<uint8_t, 10> PossibleRanks{};
    bool operator==(const TSquareFields&) const = default;
};

inline TSquareFields SquareAt(const uint8_t* p) {
    TSquareFields s;
    s.BombStruck = p[0];
    s.FlagSealBomb = p[1];
    s.Rank = p[2];
    s.BelievedRank = p[3];
    s.PieceId = p[4];
    s.Occupant = p[5];
    s.OriginRank = p[6];
    s.GuessBound = p[7];
    s.GuessMove = Int32At(p + 8);
    s.LastMove = Int32At(p + 12);
    s.MoveCount = Int32At(p + 16);
    s.Status = p[20];
    for (size_t i = 0; i < s.PossibleRanks.size(); ++i) s.PossibleRanks[i] = p[21 + i];
    return s;
}

// FieldsOf: the same fields of a square the program holds, by name.
inline TSquareFields FieldsOf(const TBoardSquare& q) {
    TSquareFields s;
    s.BombStruck = q.BombStruck;
    s.FlagSealBomb = q.FlagSealBomb;
    s.Rank = q.Rank;
    s.BelievedRank = q.BelievedRank;
    s.PieceId = q.PieceId;
    s.Occupant = q.Occupant;
    s.OriginRank = q.OriginRank;
    s.GuessBound = q.GuessBound;
    s.GuessMove = q.GuessMove;
    s.LastMove = q.LastMove;
    s.MoveCount = q.MoveCount;
    s.Status = q.Status;
    for (size_t i = 0; i < s.PossibleRanks.size(); ++i) s.PossibleRanks[i] = q.PossibleRanks[i];
    return s;
}

// TMoveFields: a move record.
struct TMoveFields {
    uint8_t OtherSide = 0, TargetId = 0, TargetRank = 0, FromX = 0, FromY = 0, MoverSide = 0, MoverId = 0,
            MoverRank = 0, ToX = 0, ToY = 0, Outcome = 0;
    std::array<int32_t, 21> Ratings{};
    bool operator==(const TMoveFields&) const = default;
};

inline TMoveFields MoveAt(const uint8_t* p) {
    TMoveFields m;
    m.OtherSide = p[0];
    m.TargetId = p[1];
    m.TargetRank = p[2];
    m.FromX = p[3];
    m.FromY = p[4];
    m.MoverSide = p[5];
    m.MoverId = p[6];
    m.MoverRank = p[7];
    m.ToX = p[8];
    m.ToY = p[9];
    m.Outcome = p[10];
    for (size_t i = 0; i < m.Ratings.size(); ++i) m.Ratings[i] = Int32At(p + 12 + 4 * i);
    return m;
}

inline TMoveFields FieldsOf(const TMoveRecord& r) {
    TMoveFields m;
    m.OtherSide = r.OtherSide;
    m.TargetId = r.TargetId;
    m.TargetRank = r.TargetRank;
    m.FromX = r.FromX;
    m.FromY = r.FromY;
    m.MoverSide = r.MoverSide;
    m.MoverId = r.MoverId;
    m.MoverRank = r.MoverRank;
    m.ToX = r.ToX;
    m.ToY = r.ToY;
    m.Outcome = r.Outcome;
    for (size_t i = 0; i < m.Ratings.size(); ++i) m.Ratings[i] = r.Ratings[i];
    return m;
}

// TChangeFields: a change record of the move file (and of a game file's tail).
struct TChangeFields {
    uint8_t X = 0, Y = 0;
    int32_t ChangeMove = 0;
    TSquareFields After, Before;
    bool operator==(const TChangeFields&) const = default;
};

inline TChangeFields ChangeAt(const uint8_t* p) {
    return {p[0], p[1], Int32At(p + 4), SquareAt(p + 8), SquareAt(p + 52)};
}

inline TChangeFields FieldsOf(const TMoveFileRecord& r) {
    return {r.X, r.Y, r.ChangeMove, FieldsOf(r.SquareAfter), FieldsOf(r.SquareBefore)};
}

// ChangesOfBytes: every whole record of a move file, in file order.
inline std::vector<TChangeFields> ChangesOfBytes(const std::string& bytes, size_t from = 0) {
    std::vector<TChangeFields> changes;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = from; at + FileRecordBytes <= bytes.size(); at += FileRecordBytes) changes.push_back(ChangeAt(p + at));
    return changes;
}

// TGameFileFields: a game file or log. The header records are kept as their 256 bytes and as lines:
// each byte a character, trimmed at both ends of everything up to the blank (the CR LF and the padding).
struct TGameFileFields {
    bool Whole = false;  // whole records, the six text records and the information record at least
    std::array<std::string, 6> Records, Lines;
    int32_t RecordedMoves = 0, ResumeMove = 0;
    uint8_t AIMovedFirst = 0, AIRandom = 0, OpponentRandom = 0, AISetupLength = 0, OpponentSetupLength = 0,
            AISetupBombed = 0;
    std::string AISetupField, OpponentSetupField;  // the 47 bytes of each name field
    std::vector<TMoveFields> Moves;                // RecordedMoves records, as far as the file holds them
    std::vector<TChangeFields> Changes;            // the records after them, to the end
    // The names as many bytes as their length bytes say; "" for a length past the field.
    std::string AISetupBytes() const { return AISetupLength <= 47 ? AISetupField.substr(0, AISetupLength) : ""; }
    std::string OpponentSetupBytes() const {
        return OpponentSetupLength <= 47 ? OpponentSetupField.substr(0, OpponentSetupLength) : "";
    }
};

inline std::string TrimmedLine(const std::string& record) {
    size_t first = 0, last = record.size();
    while (first < last && static_cast<uint8_t>(record[first]) <= ' ') ++first;
    while (last > first && static_cast<uint8_t>(record[last - 1]) <= ' ') --last;
    return record.substr(first, last - first);
}

inline TGameFileFields GameFileOfBytes(const std::string& bytes) {
    TGameFileFields game;
    const size_t records = bytes.size() / FileRecordBytes;
    game.Whole = bytes.size() % FileRecordBytes == 0 && records >= 7;
    if (!game.Whole) return game;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t n = 0; n < 6; ++n) {
        game.Records[n] = bytes.substr(n * FileRecordBytes, FileRecordBytes);
        game.Lines[n] = TrimmedLine(game.Records[n]);
    }
    const uint8_t* info = p + 6 * FileRecordBytes;
    game.RecordedMoves = Int32At(info);
    game.ResumeMove = Int32At(info + 4);
    game.AIMovedFirst = info[8];
    game.AIRandom = info[9];
    game.OpponentRandom = info[10];
    game.AISetupField.assign(reinterpret_cast<const char*>(info + 11), 47);
    game.AISetupLength = info[58];
    game.OpponentSetupField.assign(reinterpret_cast<const char*>(info + 59), 47);
    game.OpponentSetupLength = info[106];
    game.AISetupBombed = info[107];
    size_t next = 7;
    for (int32_t n = 1; n <= game.RecordedMoves && next < records; ++n, ++next)
        game.Moves.push_back(MoveAt(p + next * FileRecordBytes));
    game.Changes = ChangesOfBytes(bytes, next * FileRecordBytes);
    return game;
}

// TextAfter is a header line from its position'th character (1-based) on, "" when it is shorter.
inline std::string TextAfter(const std::string& line, size_t position) {
    return line.size() >= position ? line.substr(position - 1) : std::string();
}

}  // namespace fuzz
