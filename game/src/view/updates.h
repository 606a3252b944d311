// updates.h -- the program's links to the outside: the update check against the maker's server, the
// product web site, the tutorial page, the help pages and the file manager. The update server's
// address and account live in the installed settings file update.ini, never in the program, and are
// never shown or logged.
#pragma once

#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>

namespace game {

// The check's texts.
extern const char* const UpdateNoContactMessage;
extern const char* const UpdateAvailableQuestion;
extern const char* const UpdateUpToDateMessage;
// What the user is told when nothing on the system opens an address: the help pages (with where they
// are), a folder, a web page.
extern const char* const HelpNotShownMessage;
extern const char* const FolderNotShownMessage;
extern const char* const PageNotShownMessage;

// UpdateSettingsFileName is the settings file the check reads; empty means the installed
// DefaultInstalledDataFolder() + "update.ini".
extern std::string UpdateSettingsFileName;
// OpenUrlFunction hands an address to the desktop (browser or file manager) and is false when it
// cannot; OpenWithDesktop unless tests replace it.
extern std::function<bool(const QUrl&)> OpenUrlFunction;
// EndProgramFunction ends the program after a download was asked for; ExitProgram unless replaced.
extern std::function<void()> EndProgramFunction;

// TUpdateResult: how a check ended.
enum class TUpdateResult { NoContact, Failed, UpToDate, NewerDeclined, NewerDownload };

// CheckForUpdate fetches the newest version's number, compares it with the program's and offers the
// download of a newer build; every outcome is told to the user.
TUpdateResult CheckForUpdate();
// GetExeFileVersion is the program's version in four dot-separated parts ("1.0.0.0").
std::string GetExeFileVersion();
// CompareVersions: 0 equal, 1 a older than b, 2 a newer than b, 3 not comparable (a part empty or
// holding a character other than a decimal digit). Each part counts modulo 256.
uint8_t CompareVersions(const std::string& a, const std::string& b);
// BuildFileName is "Tavik" + the version without its dots + ".exe".
std::string BuildFileName(const std::string& version);
// ProductWebsite is the product web site's home address, ending in "/".
std::string ProductWebsite();

void OpenBuildDownloadPage(const std::string& version);
void OpenProductWebsite();
void OpenTutorialsPage();
void ExploreFolder(const std::string& folder);
// OpenHelpContents opens the help pages' contents in the browser: those beside the program, else the
// installed ones; an error box when neither exists, a warning with the pages' path when no browser
// opens them.
void OpenHelpContents();
// OpenWithDesktop starts the desktop's opener (xdg-open) on the address and returns without waiting;
// false when there is none to start. When the opener soon ends with an error (nothing on the system
// opens the address) the user is told, later, by ReportCannotOpen.
bool OpenWithDesktop(const QUrl& url);
// ReportCannotOpen tells the user that nothing opened the address: a local page is one of the help
// pages, shown with its path so that it can be opened by hand.
void ReportCannotOpen(const QUrl& url);

}  // namespace game
