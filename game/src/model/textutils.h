// textutils.h -- small text helpers of the program: the login name, the file-name rule of the save
// dialogs, and padding, truncating and extension stripping of texts. Characters are counted as the
// user sees them (UTF-16 code units of QString); the std::string forms take and give UTF-8.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace game {

// ReadWindowsUserName sets WindowsUserName to the login name of the user running the program.
void ReadWindowsUserName();

// IsValidFileName tells whether name may be used as a file name by the save dialogs: not blank, no
// space or "." at either end, no control character and none of " * / : < > ? \ |.
bool IsValidFileName(const QString& name);

// OneLineText is text fit for one line of a file: every line break, tab and other control character
// becomes a blank, one for one, so the length stays.
QString OneLineText(QString text);
std::string OneLineText(const std::string& text);

// UnkeptCharacters gives the characters of text that the program's files of one byte per character
// (game files, logs and setup files) cannot keep as typed: those beyond U+00FF and the control
// characters. Each comes once, in order of first appearance; a surrogate pair is one character.
QStringList UnkeptCharacters(const QString& text);
// UnkeptCharactersNamed lists them for a message: "上", "č" (a control character by its number, U+0009);
// empty when all are kept.
QString UnkeptCharactersNamed(const QString& text);
// UnkeptCharactersMessage tells the player which characters of a text (what: "author", "comment") a
// file (file: "a game file") cannot keep and asks for them to be changed; empty when all are kept.
QString UnkeptCharactersMessage(const QString& what, const QString& file, const QString& text);

// StripExtension gives name without its last extension.length() characters; it does not check that
// the name ends with the extension.
QString StripExtension(const QString& name, const QString& extension);
std::string StripExtension(const std::string& name, const std::string& extension);

// SavedFileName is the whole file name for a name typed into a save dialog: the typed name when it
// already ends with the extension (in any letter case, after at least one character), else the typed
// name with the extension added. SavedBaseName is that file name without its extension.
QString SavedFileName(const QString& typed, const QString& extension);
QString SavedBaseName(const QString& typed, const QString& extension);

// KeepPathsWhole joins the characters of every path in a message (a run without blanks, no-break spaces
// aside, that holds a "/") with invisible word joiners after "/", "-" and ".", so that a line breaks before or after a path
// but never inside it. A bare path's blanks are kept too: from a "/" at a word's start the path runs over
// single blanks to its first word that ends with a file's extension or with ":", ";", "," or "." (a
// library's "could not be saved to /games/ro test.gam: ..."), else to the line's end.
QString KeepPathsWhole(const QString& text);
// WholePath is a path for a message: its blanks become no-break spaces, so that the message's path, with
// the marks KeepPathsWhole adds, is never broken at a blank of a folder's or file's name.
QString WholePath(const QString& path);

// PadRight appends pad until the text is at least width characters long.
QString PadRight(const QString& text, QChar pad, int width);
std::string PadRight(const std::string& text, char pad, int width);

// TruncateString gives the first count characters of text (all of it when shorter, "" for count <= 0).
QString TruncateString(const QString& text, int count);
std::string TruncateString(const std::string& text, int count);

// ParseDateMDY reads "month/day/year" (one or two digits for month and day, four for the year; blanks
// around the date allowed) whatever the locale; nothing for text that is no such date.
std::optional<QDate> ParseDateMDY(std::string_view text);

}  // namespace game
