// savegames.h -- the writer of saved games (".gam") and game logs (".log"). Both have one layout, a
// sequence of 256-byte records: six text lines (title, version, date, author, comment, mode), the
// information record, the move history 1 .. moveCount and a copy of every record of the temporary move
// file, so that the game program can rebuild each position of the game from the file alone.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "movefile.h"
#include "tavik/records.h"

struct TPositionContext;

constexpr int GameFileRecordSize = 256;
// Characters a text record holds before its CR LF.
constexpr int GameFileTextLength = GameFileTextRoom;
// Characters a setup name field holds.
constexpr int GameFileSetupNameLength = 47;

using TGameFileRecord = std::array<uint8_t, GameFileRecordSize>;

// GameFileTextRecord is one text line: prefix, then the text's characters one byte each, blanks to
// byte 253, CR and LF. What does not fit is cut off. The text must hold no character beyond U+00FF,
// which has no byte of its own (a save refuses one, GameFileTextsFault; the server's log replaces it).
TGameFileRecord GameFileTextRecord(std::string_view prefix, std::u16string_view text);

// GameFileCountsFit tells whether a save request names a sensible position: 0..2000 recorded moves and a
// resume move from 1 to one past the last recorded move, within the history.
bool GameFileCountsFit(int32_t position, int32_t moveCount);

// The four parts of a game file, each appended to an open file; false when a write fails.
// WriteGameFileHeader writes the six text records with today's date and the current game mode.
bool WriteGameFileHeader(std::FILE* file, std::u16string_view author, std::u16string_view comment);
// WriteGameInfoRecord writes the TGameInfoRecord from the counts, the setup names and the library's
// setup flags.
bool WriteGameInfoRecord(TPositionContext& ctx, std::FILE* file, std::u16string_view aiSetupName, std::u16string_view opponentSetupName,
                         int32_t position, int32_t moveCount);
// WriteGameMoveRecords writes AIMoveHistory [1 .. moveCount].
bool WriteGameMoveRecords(TPositionContext& ctx, std::FILE* file, int32_t moveCount);
// CopyChangeRecords appends every whole record of the temporary move file, in file order, and hands
// each to check. A move file that does not exist (no game was started) adds nothing. The move file is
// opened once, without waiting, and read only when it is a regular file (regularfile.h); when it cannot
// be read for being no regular file (a fifo, a folder, a device), why (when given) says so; any other
// failure leaves its errno.
bool CopyChangeRecords(std::FILE* file, TChangeLogCheck& check, std::string* why = nullptr);

// GameFileTextsFault tells why the texts of a save cannot go into a game file as they are, naming the
// text and its characters that a record of one byte per character cannot hold (OneByteTextFault);
// empty when all of them fit.
std::string GameFileTextsFault(std::u16string_view author, std::u16string_view comment, std::u16string_view aiSetupName,
                               std::u16string_view opponentSetupName);

// SaveGameFile writes the whole game to fileName. The file is written under a part-file name beside it
// (partfiles.h, kind "saving") and renamed over fileName only when complete, so a failed save leaves any earlier file as it was. A
// refused request, a failed write, or a move file that lacks the changes of a recorded move (a write
// to it failed during the game), a text that fails GameFileTextsFault (nothing is written in place of
// its characters), or a move file whose records do not rebuild a legal board (TChangeLogCheck), which
// would load as a wrong position or not at all, is reported through ShowMessage and gives false. A text
// longer than its field (an author over GameFileAuthorLength characters, a comment over
// GameFileCommentLength, a setup name over GameFileSetupNameLength) keeps its first characters, and the
// cut is told through ShowMessage once the file is written.
bool SaveGameFile(TPositionContext& ctx, const std::string& fileName, std::u16string_view author, std::u16string_view comment,
                  std::u16string_view aiSetupName, std::u16string_view opponentSetupName, int32_t position,
                  int32_t moveCount);

// The online server's post-game log.
// PostGameLogSummary is its comment: the result, "Moves: " and the count, the computer's average seconds
// per move (one significant digit shown with two decimals; 0.00 when no move was made), its setup, and
// the setup matches when there were any.
std::string PostGameLogSummary(int moves);
// PostGameLogFileName is AIDataFolder + "Logs/" + AIUserName + "_" + the local date and time as days
// since 30 December 1899 times 10000, + ".log"; "-2", "-3" ... go before ".log" when that name is taken.
std::string PostGameLogFileName();
// WritePostGameLog fills the opponent's true ranks into the move file, counts the recorded moves and
// saves the game (position 1) under PostGameLogFileName with CurrentGameAuthor and the summary. The
// author is the server's name, whose bytes the log holds as they came, whatever their code page: only
// a line break (written as a blank) and a character beyond one byte (as "?") are replaced, and told,
// and a cut is told as SaveGameFile tells it. No log is refused for its author.
bool WritePostGameLog(TPositionContext& ctx);
