// setups.cpp -- setup files, file headers and the shared file lists.
#include "setups.h"


#include <QString>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "game.h"
#include "global.h"
#include "partfiles.h"
#include "platform.h"
#include "regularfile.h"
#include "textutils.h"

namespace game {

namespace {

const char* const SetupSignature = "TAVIK STRATEGIC SETUP";
// No header line of a listed file is longer than a game file's record; a file without line ends is
// not read further than this.
constexpr size_t MaxHeaderBytes = 64 * 1024;

std::string Latin1ToUtf8(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

// Utf8ToLatin1 writes a text in the files' 8-bit code page, one byte per character; nothing when the
// text holds a character that page lacks (UnkeptCharacters), for no other byte may stand in for it.
std::optional<std::string> Utf8ToLatin1(const std::string& text) {
    const QString line = QString::fromStdString(text);
    if (!UnkeptCharacters(line).isEmpty()) return std::nullopt;
    return line.toLatin1().toStdString();
}

std::string From(const std::string& text, size_t position) {
    return text.size() >= position ? text.substr(position - 1) : std::string();
}

// ReadLines gives up to count lines of a text file, each without its CR LF (or LF); lines past the end
// of the file are empty, as a text reader gives them. False when the file cannot be opened or is no
// regular file: it is opened without waiting (regularfile.h), so a fifo of a listed name never holds
// the program.
bool ReadLines(const std::string& path, int count, std::vector<std::string>& lines) {
    TRegularFile file(path);
    if (!file) return false;
    // Read in small pieces until the lines wanted are in, no further than a header can reach.
    std::string text;
    int lineEnds = 0;
    while (text.size() < MaxHeaderBytes && lineEnds < count) {
        const size_t held = text.size();
        text.resize(std::min(held + 4096, MaxHeaderBytes));
        const ssize_t got = file.ReadSome(text.data() + held, text.size() - held);
        text.resize(held + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got <= 0) break;
        lineEnds += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(held), text.end(), '\n'));
    }
    lines.assign(static_cast<size_t>(count), std::string());
    size_t at = 0;
    for (int n = 0; n < count && at < text.size(); ++n) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string& line = lines[static_cast<size_t>(n)];
        line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
    }
    return true;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// SortKey upper-cases a..z only and compares by UTF-16 code units, as the lists always have.
std::u16string SortKey(const std::string& text) {
    std::u16string key = QString::fromStdString(text).toStdU16String();
    for (char16_t& c : key)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return key;
}

QDate DateValue(const std::string& text) {
    const std::optional<QDate> date = ParseDateMDY(text);
    return date ? *date : QDate(2009, 1, 1);
}

const char* ModeWord(int mode) {
    switch (mode) {
        case gmClassic: return "CLASSIC";
        case gmEnhanced: return "ENHANCED";
        default: return "BLITZ";
    }
}

}  // namespace

uint8_t SetupPieceCode(char letter) {
    if (letter >= '1' && letter <= '9') return static_cast<uint8_t>(letter - '0');
    switch (letter) {
        case 'S': return rkSpy;
        case 'F': return rkFlag;
        case 'B': return rkBomb;
        case '-': return rkNone;
        default: return 255;
    }
}

char SetupPieceLetter(uint8_t rank) {
    if (rank >= rkMarshal && rank <= rkScout) return static_cast<char>('0' + rank);
    switch (rank) {
        case rkSpy: return 'S';
        case rkFlag: return 'F';
        case rkBomb: return 'B';
        default: return '-';
    }
}

void SortTextFileInfo(TTextFileList& list, int count, int sortMode) {
    count = std::clamp(count, 0, MaxTextFiles);
    if (count == 1) return;
    std::vector<TextFileInfoRecord> entries(list.data(), list.data() + count);
    switch (sortMode) {
        case sortFileName:
        case sortAuthor: {
            const bool byName = sortMode == sortFileName;
            std::vector<std::pair<std::u16string, size_t>> keys;
            for (size_t i = 0; i < entries.size(); ++i)
                keys.emplace_back(SortKey(byName ? entries[i].FileName : entries[i].Author), i);
            std::stable_sort(keys.begin(), keys.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<TextFileInfoRecord> sorted;
            for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
            entries = std::move(sorted);
            break;
        }
        case sortDateDescending:
        case sortDateAscending: {
            const bool newestFirst = sortMode == sortDateDescending;
            std::vector<std::pair<QDate, size_t>> keys;
            for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(DateValue(entries[i].Date), i);
            std::stable_sort(keys.begin(), keys.end(), [newestFirst](const auto& a, const auto& b) {
                return newestFirst ? a.first > b.first : a.first < b.first;
            });
            std::vector<TextFileInfoRecord> sorted;
            for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
            entries = std::move(sorted);
            break;
        }
        default: break;
    }
    for (int i = 1; i <= count; ++i) {
        list[i] = std::move(entries[static_cast<size_t>(i - 1)]);
        list[i].Used = 1;
    }
}

bool ReadTextFileHeader(const std::string& path, int dateLine, const std::string& extension, TextFileInfoRecord& entry) {
    std::vector<std::string> lines;
    if (!ReadLines(path, dateLine + 3, lines)) return false;
    entry = TextFileInfoRecord();
    entry.FileName = StripExtension(std::filesystem::path(path).filename().string(), extension);
    // The extension matches in any case: the file is opened by the name it has, not by one rebuilt.
    entry.Path = path;
    const size_t d = static_cast<size_t>(dateLine - 1);
    std::string date = From(lines[d], 6);
    if (date.empty()) date = "1/1/2009";
    const QDate value = DateValue(date);
    entry.Date = FormatDateMDY(value.year(), value.month(), value.day());
    entry.Author = Latin1ToUtf8(From(lines[d + 1], 8));
    entry.Comment = Latin1ToUtf8(From(lines[d + 2], 9));
    entry.Mode = Latin1ToUtf8(From(lines[d + 3], 6));
    return true;
}

void ListTextFiles(const std::string& folder, const std::string& extension, int dateLine, TTextFileList& list,
                   int& count) {
    count = 0;
    for (int i = 1; i <= MaxTextFiles; ++i) list[i] = TextFileInfoRecord();
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    const std::string wanted = LowerAscii(extension);
    for (; !ec && it != end && count < MaxTextFiles; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < wanted.size() || LowerAscii(name.substr(name.size() - wanted.size())) != wanted) continue;
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        TextFileInfoRecord entry;
        if (!ReadTextFileHeader(it->path().string(), dateLine, extension, entry)) continue;
        list[++count] = std::move(entry);
    }
}

void ListSetupFiles(const TGame& game, TTextFileList& list, int& count) {
    ListTextFiles(DataFolder + "Setups/" + game.ModeFolder, ".set", 2, list, count);
}

bool WriteSetupFile(const TGame& game, const std::string& path, const std::string& author, const std::string& comment) {
    // Each text is one line of the file: a line break in it would shift every line after it.
    const std::optional<std::string> authorLine = Utf8ToLatin1(OneLineText(author)),
                                     commentLine = Utf8ToLatin1(OneLineText(comment));
    if (!authorLine || !commentLine) return false;
    std::string text;
    text += std::string(SetupSignature) + "\r\n";
    text += "DATE " + PadRight(FormatDateMDY(), ' ', 10) + "\r\n";
    text += "AUTHOR " + *authorLine + "\r\n";
    text += "COMMENT " + *commentLine + "\r\n";
    text += std::string("MODE ") + ModeWord(game.GameMode) + "\r\n";
    for (int row = 4; row >= 1; --row) {
        for (int column = 1; column <= game.BoardColumns; ++column) {
            if (column > 1) text += ' ';
            const TBoardSquare& square = game.GameBoard.at(column, row);
            text += square.Occupant == sdEmpty ? '-' : SetupPieceLetter(square.Rank);
        }
        text += "\r\n";
    }
    // Through a part file of a name no other file has: a player's own file is never written over or removed.
    return WriteInPlace(path, text);
}

bool ReadSetupFileLines(const std::string& path, std::vector<std::string>& lines) { return ReadLines(path, 9, lines); }

TSetupFileResult ReadSetupFile(const TGame& game, const std::string& path, TSetupFile& setup) {
    std::vector<std::string> lines;
    if (!ReadLines(path, 9, lines)) return TSetupFileResult::Unreadable;
    if (lines[0] != SetupSignature) return TSetupFileResult::Invalid;
    static const char* const Keywords[4] = {"DATE", "AUTHOR", "COMMENT", "MODE"};
    for (int n = 0; n < 4; ++n)
        if (lines[static_cast<size_t>(n + 1)].find(Keywords[n]) == std::string::npos) return TSetupFileResult::Invalid;
    if (lines[4].find(ModeWord(game.GameMode)) == std::string::npos) return TSetupFileResult::WrongMode;
    TSetupFile read;
    read.Author = Latin1ToUtf8(From(lines[2], 8));
    read.Comment = Latin1ToUtf8(From(lines[3], 9));
    for (int row = 4; row >= 1; --row) {
        const std::string& line = lines[static_cast<size_t>(9 - row)];
        if (line.size() < static_cast<size_t>(2 * game.BoardColumns - 1)) return TSetupFileResult::BadRows;
        for (int column = 1; column <= game.BoardColumns; ++column) {
            const uint8_t code = SetupPieceCode(line[static_cast<size_t>(2 * column - 2)]);
            if (code == 255) return TSetupFileResult::BadRows;
            read.Pieces[row][column] = code;
        }
    }
    setup = std::move(read);
    return TSetupFileResult::Ok;
}

bool SetupPiecesFit(const TGame& game, const TSetupFile& setup) {
    int counts[13] = {};
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= game.BoardColumns && column <= 11; ++column) ++counts[setup.Pieces[row][column]];
    for (int rank = rkMarshal; rank <= rkSpy; ++rank)
        if (counts[rank] != game.PiecesPerRank[rank]) return false;
    return counts[rkFlag] == 1 && counts[rkBomb] == game.BombsPerSide;
}

// Block setupcreation.

const char* const SelectYourSetupCaption = "Select Your Setup";
const char* const SelectTavikSetupCaption = "Select Tavik Setup";
const char* const SaveSetupCaption = "Save Setup";

}  // namespace game
