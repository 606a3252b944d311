// savegames.cpp -- writing saved games and logs, record by record, through a temporary file.
#include "savegames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "changelog.h"
#include "global.h"
#include "partfiles.h"
#include "platform.h"
#include "regularfile.h"
#include "tavik/records.h"
#include "textcodec.h"
#include "positioncontext.h"
#include "knowledgecontext.h"

namespace {

bool WriteRecordBytes(std::FILE* file, const void* record) {
    return std::fwrite(record, GameFileRecordSize, 1, file) == 1;
}

// SetupNameField fills a zero-padded setup name field and gives the number of characters kept.
uint8_t SetupNameField(std::u16string_view name, uint8_t (&field)[GameFileSetupNameLength]) {
    const size_t length = name.size() < GameFileSetupNameLength ? name.size() : GameFileSetupNameLength;
    for (size_t i = 0; i < length; ++i) field[i] = static_cast<uint8_t>(name[i] & 0xFF);
    return static_cast<uint8_t>(length);
}

const char16_t* ModeName(uint8_t mode) {
    switch (mode) {
        case gmClassic: return u"CLASSIC";
        case gmEnhanced: return u"ENHANCED";
        case gmBlitz: return u"BLITZ";
        default: return u"";
    }
}

// FailSave removes the unfinished file and tells the host why the game was not saved.
bool FailSave(const std::string& fileName, const std::string& partName, const std::string& why) {
    if (!partName.empty()) ::unlink(partName.c_str());
    ShowFailure("The game could not be saved to " + fileName + ": " + why + ".");
    return false;
}

// TellCuts says which texts of a game file just written were longer than their fields: the file keeps
// the first characters of each.
void TellCuts(const std::string& fileName, std::u16string_view author, std::u16string_view comment,
              std::u16string_view aiSetupName, std::u16string_view opponentSetupName) {
    const std::tuple<const char*, size_t, int> texts[] = {
        {"author", author.size(), GameFileAuthorLength},
        {"comment", comment.size(), GameFileCommentLength},
        {"computer's setup name", aiSetupName.size(), GameFileSetupNameLength},
        {"opponent's setup name", opponentSetupName.size(), GameFileSetupNameLength}};
    for (const auto& [what, length, kept] : texts)
        if (length > static_cast<size_t>(kept))
            ShowMessage(CutTextMessage(what, fileName, "a game file holds", kept));
}

// WriteGameFile writes a save request that has passed its checks (SaveGameFile): steps 1 to 6 through
// a part file renamed over fileName once complete, then the cut texts told.
bool WriteGameFile(TPositionContext& ctx, const std::string& fileName, std::u16string_view author,
                   std::u16string_view comment, std::u16string_view aiSetupName, std::u16string_view opponentSetupName,
                   int32_t position, int32_t moveCount) {
    // Step 1. A new file beside the target, so the rename below cannot cross file systems; its name is
    // one no other file has (a player's own file is never written over or removed).
    std::string partName;
    const int descriptor = CreatePartFile(fileName, "saving", partName);
    if (descriptor < 0) return FailSave(fileName, "", std::strerror(errno));
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        return FailSave(fileName, partName, std::strerror(error));
    }

    // Steps 2-5. The header, the game, its moves and its change records.
    TChangeLogCheck check(AIMode.Geometry, ctx.AIMoveHistory, moveCount);
    std::string unread;
    bool written = WriteGameFileHeader(file, author, comment) &&
                   WriteGameInfoRecord(ctx, file, aiSetupName, opponentSetupName, position, moveCount) &&
                   WriteGameMoveRecords(ctx, file, moveCount) && CopyChangeRecords(file, check, &unread);
    int error = written ? 0 : errno;
    if (written && (std::fflush(file) != 0 || ::fsync(descriptor) != 0)) {
        written = false;
        error = errno;
    }
    // Step 6. The file closed; a failed write or close removes the part file.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        return FailSave(fileName, partName,
                        !unread.empty() ? unread : error != 0 ? std::strerror(error) : "the file was not written");
    // Every recorded move must come with its changes, and they must rebuild a legal board, or the file
    // would load as a wrong position or not at all.
    if (!check.Covers(moveCount)) {
        const int32_t whole = check.WholeThrough();
        const bool unfit = check.Fault() == TChangeLogCheck::TFault::Unfit;
        std::string why;
        if (whole < 0) {
            why = unfit ? "the temporary move file holds a start position that is not a legal one"
                        : "the temporary move file lacks the start position";
        } else {
            why = unfit ? "the changes of move " + std::to_string(whole + 1) +
                              " in the temporary move file do not rebuild a legal position"
                        : "the temporary move file lacks the changes of move " + std::to_string(whole + 1);
        }
        return FailSave(fileName, partName, why);
    }
    if (::rename(partName.c_str(), fileName.c_str()) != 0) return FailSave(fileName, partName, std::strerror(errno));
    TellCuts(fileName, author, comment, aiSetupName, opponentSetupName);
    return true;
}

// HostLogText is a text of the online server's as its log keeps it: each character the byte it came as
// (the server's texts are bytes, of whatever code page), but a line break, which would end the header's
// line, as a blank, and a character beyond one byte, which the server cannot send, as "?". What was
// replaced is told.
std::u16string HostLogText(const std::string& fileName, const char* what, std::u16string_view text) {
    std::u16string kept;
    bool lineBreaks = false, wide = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == 0) {
            kept += u' ';
            lineBreaks = true;
        } else if (c > 0xFF) {
            // A surrogate pair is one character.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
            kept += u'?';
            wide = true;
        } else {
            kept += c;
        }
    }
    const std::string named = std::string("The ") + what + " of " + fileName;
    if (lineBreaks) ShowMessage(named + " holds line breaks, which a game file cannot keep; each is written as a blank.");
    if (wide)
        ShowMessage(named + " holds characters beyond one byte, which a game file cannot keep; each is written as \"?\".");
    return kept;
}

}  // namespace

TGameFileRecord GameFileTextRecord(std::string_view prefix, std::u16string_view text) {
    TGameFileRecord record;
    record.fill(' ');
    size_t at = 0;
    for (char c : prefix) {
        if (at >= GameFileTextLength) break;
        record[at++] = static_cast<uint8_t>(c);
    }
    for (char16_t c : text) {
        if (at >= GameFileTextLength) break;
        record[at++] = static_cast<uint8_t>(c & 0xFF);
    }
    record[GameFileTextLength] = 13;
    record[GameFileTextLength + 1] = 10;
    return record;
}

bool GameFileCountsFit(int32_t position, int32_t moveCount) {
    if (moveCount < 0 || moveCount > MaxMoves) return false;
    return position >= 1 && position <= moveCount + 1 && position <= MaxMoves;
}

bool WriteGameFileHeader(std::FILE* file, std::u16string_view author, std::u16string_view comment) {
    const std::string date = FormatDateMDY();
    const std::u16string dateText(date.begin(), date.end());
    const TGameFileRecord records[6] = {
        GameFileTextRecord("TAVIK GAME FILE", u""),
        GameFileTextRecord("VERSION ", u"2.200"),
        GameFileTextRecord("DATE ", dateText),
        GameFileTextRecord("AUTHOR ", author),
        GameFileTextRecord("COMMENT ", comment),
        GameFileTextRecord("MODE ", ModeName(GameOptions.AIGameMode)),
    };
    for (const TGameFileRecord& record : records)
        if (!WriteRecordBytes(file, record.data())) return false;
    return true;
}

bool WriteGameInfoRecord(TPositionContext& ctx, std::FILE* file, std::u16string_view aiSetupName, std::u16string_view opponentSetupName,
                         int32_t position, int32_t moveCount) {
    TGameInfoRecord info;
    std::memset(&info, 0, sizeof info);
    info.RecordedMoves = moveCount;
    info.ResumeMove = position;
    info.AIMovedFirst = ctx.AIMoveHistory[1].MoverSide == sdAI ? 1 : 0;
    info.AISetupRandom = GameOptions.SetupIsRandom[1] <= 1 ? GameOptions.SetupIsRandom[1] : 0;
    info.OpponentSetupRandom = GameOptions.SetupIsRandom[2] <= 1 ? GameOptions.SetupIsRandom[2] : 0;
    info.AISetupNameLength = SetupNameField(aiSetupName, info.AISetupName);
    info.OpponentSetupNameLength = SetupNameField(opponentSetupName, info.OpponentSetupName);
    info.AISetupBombed = GameOptions.AISetupBombed;
    return WriteRecordBytes(file, &info);
}

bool WriteGameMoveRecords(TPositionContext& ctx, std::FILE* file, int32_t moveCount) {
    if (moveCount < 0 || moveCount > MaxMoves) return false;
    for (int n = 1; n <= moveCount; ++n)
        if (!WriteRecordBytes(file, &ctx.AIMoveHistory[n])) return false;
    return true;
}

bool CopyChangeRecords(std::FILE* file, TChangeLogCheck& check, std::string* why) {
    if (Files.AITempFileName.empty()) return true;
    TRegularFile opened(Files.AITempFileName);
    if (opened.Result() == TOpenVerdict::Missing && opened.Error() == ENOENT) return true;
    std::FILE* moves = opened.ReleaseStream("rb");
    if (!moves) {
        // A fifo, a folder or a device at the name is told as such; any other failure by its errno.
        if (opened.Result() == TOpenVerdict::NotRegular && why)
            *why = "the temporary move file " + Files.AITempFileName + " cannot be read (" + OpenVerdictText(opened) + ")";
        if (!opened) errno = opened.Error();
        return false;
    }
    TMoveFileRecord record;
    bool copied = true;
    while (copied && std::fread(&record, sizeof record, 1, moves) == 1) {
        check.Add(record);
        copied = WriteRecordBytes(file, &record);
    }
    // A trailing partial record is no record; a read error is a failed copy.
    copied = copied && !std::ferror(moves);
    std::fclose(moves);
    return copied;
}

std::string GameFileTextsFault(std::u16string_view author, std::u16string_view comment, std::u16string_view aiSetupName,
                               std::u16string_view opponentSetupName) {
    const std::pair<const char*, std::u16string_view> texts[] = {{"the author", author},
                                                                 {"the comment", comment},
                                                                 {"the computer's setup name", aiSetupName},
                                                                 {"the opponent's setup name", opponentSetupName}};
    std::string why;
    for (const auto& [what, text] : texts) {
        const std::string unfit = OneByteTextFault(text);
        if (unfit.empty()) continue;
        if (!why.empty()) why += "; ";
        why += std::string(what) + " holds characters a game file cannot keep: " + unfit;
    }
    return why;
}

bool SaveGameFile(TPositionContext& ctx, const std::string& fileName, std::u16string_view author, std::u16string_view comment,
                  std::u16string_view aiSetupName, std::u16string_view opponentSetupName, int32_t position,
                  int32_t moveCount) {
    if (fileName.empty()) return FailSave("a file without a name", "", "no file name was given");
    if (!GameFileCountsFit(position, moveCount))
        return FailSave(fileName, "", "move " + std::to_string(position) + " of " + std::to_string(moveCount) +
                                          " recorded moves is no position of a game");
    // A record holds one byte per character: another byte in place of a character would change the
    // text, and a control byte would break the header's lines.
    if (const std::string why = GameFileTextsFault(author, comment, aiSetupName, opponentSetupName); !why.empty())
        return FailSave(fileName, "", why);
    return WriteGameFile(ctx, fileName, author, comment, aiSetupName, opponentSetupName, position, moveCount);
}

std::string PostGameLogSummary(int moves) {
    std::string summary;
    switch (GameRecord.GameResult[0]) {
        case grAIWins: summary = "TAVIK WINS"; break;
        case grOpponentWins: summary = "TAVIK LOSES"; break;
        case grDraw: summary = "DRAW"; break;
        default: break;
    }
    auto add = [&summary](const std::string& part) {
        if (!summary.empty()) summary += ' ';
        summary += part;
    };
    add("Moves: " + std::to_string(moves));

    // The computer made half of the moves; without a move there is no time to share out.
    long double average = 0;
    if (moves > 0) average = static_cast<long double>(GameRecord.TotalAIMilliseconds) / 1000.0L / (moves / 2.0L);
    long double shown = 0;
    if (average > 0 && std::isfinite(average)) {
        const int exponent = static_cast<int>(std::floor(std::log10(average)));
        const long double scale = std::pow(10.0L, static_cast<long double>(exponent < 0 ? -exponent : exponent));
        shown = exponent < 0 ? RoundHalfEven(average * scale) / scale : RoundHalfEven(average / scale) * scale;
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.2Lf", shown);
    add(std::string("Average AI Move seconds: ") + number);

    if (GameStats.AISetupNumber == 77777) {
        add("Setup Generated");
    } else if (GameStats.AISetupNumber == 99999) {
        add("Setup Random");
    } else {
        add("Setup: " + std::to_string(GameStats.AISetupNumber));
    }
    if (GameStats.SetupsMatched > 0)
        add("SETUPS MATCHED " + std::to_string(GameStats.SetupsMatched) + " SETUPS UNMATCHED " +
            std::to_string(GameStats.SetupsUnmatched));
    return summary;
}

std::string PostGameLogFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long double days =
        (static_cast<long double>(now) + static_cast<long double>(local.tm_gmtoff)) / 86400.0L + 25569.0L;
    const std::string stem =
        Files.AIDataFolder + "Logs/" + Files.AIUserName + "_" + std::to_string(RoundHalfEven(days * 10000.0L));
    // The stamp changes every 8.64 seconds; the log of a game that ended sooner after the last one must
    // not replace it.
    std::string name = stem + ".log";
    std::error_code ec;
    for (int copy = 2; copy < 1000 && std::filesystem::exists(name, ec); ++copy)
        name = stem + "-" + std::to_string(copy) + ".log";
    return name;
}

bool WritePostGameLog(TPositionContext& ctx) {
    // Step 1. The real ranks filled into the move file.
    FillInRealRanks();
    // Step 2. The length of the game and its summary line.
    int moves = 0;
    while (moves < MaxMoves && ctx.AIMoveHistory[moves + 1].FromX != 0) ++moves;
    const std::u16string summary = Utf16(PostGameLogSummary(moves));
    // Steps 3-4. The log written into the Logs folder.
    std::error_code ec;
    std::filesystem::create_directories(Files.AIDataFolder + "Logs", ec);
    // The opponent's name is the server's bytes, which the log keeps as they came: no game's log is lost
    // over its author line.
    const std::string fileName = PostGameLogFileName();
    const std::u16string author = HostLogText(fileName, "author", Utf16(Files.CurrentGameAuthor));
    return WriteGameFile(ctx, fileName, author, summary, u"", u"", 1, moves);
}
