// updates.cpp -- the update check and the program's web links.
#include "updates.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "datafolder.h"
#include "global.h"
#include "inifile.h"
#include "messagebox.h"

namespace game {

const char* const UpdateNoContactMessage =
    "Unable to contact Tavik Website. Restore your Internet connection and try again.";
const char* const UpdateAvailableQuestion = "A newer version of Tavik is available. Would you like to download it?";
const char* const UpdateUpToDateMessage = "Your version of Tavik is up to date.";
const char* const HelpNotShownMessage = "Tavik Help cannot be shown: no web browser was found.\n\n"
                                        "The help pages are in:\n%1";
const char* const FolderNotShownMessage = "No file manager was found to open the folder:\n%1";
const char* const PageNotShownMessage = "No web browser was found to open the page:\n%1";

std::string UpdateSettingsFileName;
std::function<bool(const QUrl&)> OpenUrlFunction = OpenWithDesktop;
std::function<void()> EndProgramFunction = [] { ExitProgram(); };

namespace {

// The site used when the settings file names none.
const char* const DefaultWebsite = "https://www.kolbrunn.example/tavik/";
const char* const VersionFileName = "Version.txt";
// A version file is one short line; anything longer than this is not one and is cut off.
constexpr size_t MaxVersionFileBytes = 4096;
constexpr long ConnectTimeoutSeconds = 15;
constexpr long TransferTimeoutSeconds = 60;

// An opener that ends with an error this soon found nothing to open the address with; one that runs
// longer has become the browser or file manager, whose exit status says nothing about the address.
constexpr qint64 OpenerVerdictMilliseconds = 10000;
// The longest the pointer shows the opener at work.
constexpr int BusyPointerMilliseconds = static_cast<int>(OpenerVerdictMilliseconds);

std::string SettingsFile() {
    return UpdateSettingsFileName.empty() ? DefaultInstalledDataFolder() + "update.ini" : UpdateSettingsFileName;
}

size_t KeepReceived(char* data, size_t size, size_t count, void* user) {
    auto* text = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (text->size() < MaxVersionFileBytes) text->append(data, std::min(bytes, MaxVersionFileBytes - text->size()));
    return bytes;
}

// ConnectionFailed tells the failures of reaching and logging in to the server from those of the
// transfer itself.
bool ConnectionFailed(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_LOGIN_DENIED:
            return true;
        default:
            return false;
    }
}

enum class TFetch { Ok, NoContact, Failed };

// FetchVersionFile gets the version file of the update account as text.
TFetch FetchVersionFile(std::string& text, std::string& error) {
    const std::string file = SettingsFile();
    std::string server = ReadProfileString(file, "Update", "Server", "");
    if (server.empty()) return TFetch::NoContact;
    if (server.back() != '/') server += '/';
    const std::string user = ReadProfileString(file, "Update", "User", "");
    const std::string password = ReadProfileString(file, "Update", "Password", "");

    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "The transfer library cannot start.";
        return TFetch::Failed;
    }
    char message[CURL_ERROR_SIZE] = {};
    const std::string url = server + VersionFileName;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,file");
    if (!user.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    if (!password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepReceived);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK) return TFetch::Ok;
    if (ConnectionFailed(code)) return TFetch::NoContact;
    error = message[0] ? message : curl_easy_strerror(code);
    return TFetch::Failed;
}

// ReportError shows a failure as the main window's error handler shows every unexpected one.
void ReportError(const QString& text) {
    if (ProgramWindow())
        ExceptionBox(text);
    else
        MessageDlg("ERROR: " + text, MsgKind::Error, mbOK);
}

// Open hands an address to OpenUrlFunction and tells the user when it could not.
void Open(const QUrl& url) {
    if (!OpenUrlFunction || !OpenUrlFunction(url)) ReportCannotOpen(url);
}

void OpenAddress(const std::string& address) { Open(QUrl(QString::fromStdString(address))); }

}  // namespace

TUpdateResult CheckForUpdate() {
    // Step 1. Fetch the version file (connect, get, disconnect).
    std::string text, error;
    switch (FetchVersionFile(text, error)) {
        case TFetch::NoContact:
            MessageDlg(UpdateNoContactMessage, MsgKind::Error, mbOK);
            return TUpdateResult::NoContact;
        case TFetch::Failed:
            ReportError(QString::fromStdString(error));
            return TUpdateResult::Failed;
        case TFetch::Ok:
            break;
    }
    // Step 2. Its first line is the newest version.
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Step 3. Offer a newer build.
    if (CompareVersions(GetExeFileVersion(), line) == 1) {
        if (MessageDlg(UpdateAvailableQuestion, MsgKind::Confirmation, mbYes | mbNo) != mbYes)
            return TUpdateResult::NewerDeclined;
        OpenBuildDownloadPage(line);
        if (EndProgramFunction) EndProgramFunction();
        return TUpdateResult::NewerDownload;
    }
    MessageDlg(UpdateUpToDateMessage, MsgKind::Information, mbOK);
    return TUpdateResult::UpToDate;
}

std::string GetExeFileVersion() {
    // The build's version has as many parts as the project gives; the file version always has four.
    std::string version = TAVIK_VERSION;
    int dots = 0;
    for (const char c : version) dots += c == '.';
    for (; dots < 3; ++dots) version += ".0";
    return version;
}

uint8_t CompareVersions(const std::string& a, const std::string& b) {
    auto split = [](std::string text, uint8_t (&parts)[4]) {
        for (int i = 0; i < 4; ++i) {
            std::string part;
            if (i < 3) {
                const size_t dot = text.find('.');
                part = dot == std::string::npos ? std::string() : text.substr(0, dot);
                if (dot != std::string::npos) text.erase(0, dot + 1);
            } else {
                part = text;
            }
            if (part.empty()) return false;
            unsigned value = 0;
            for (const char c : part) {
                if (c < '0' || c > '9') return false;
                value = (value * 10 + static_cast<unsigned>(c - '0')) % 256;
            }
            parts[i] = static_cast<uint8_t>(value);
        }
        return true;
    };
    uint8_t pa[4], pb[4];
    if (!split(a, pa) || !split(b, pb)) return 3;
    for (int i = 0; i < 4; ++i) {
        if (pa[i] < pb[i]) return 1;
        if (pa[i] > pb[i]) return 2;
    }
    return 0;
}

std::string BuildFileName(const std::string& version) {
    std::string name = "Tavik";
    for (const char c : version)
        if (c != '.') name += c;
    return name + ".exe";
}

std::string ProductWebsite() {
    std::string site = ReadProfileString(SettingsFile(), "Web", "Website", DefaultWebsite);
    if (site.empty()) site = DefaultWebsite;
    if (site.back() != '/') site += '/';
    return site;
}

void OpenBuildDownloadPage(const std::string& version) {
    OpenAddress(ProductWebsite() + "builds/" + BuildFileName(version));
}

void OpenProductWebsite() { OpenAddress(ProductWebsite()); }

void OpenTutorialsPage() { OpenAddress(ProductWebsite() + "tutorials/Tavik_Tutorials.swf"); }

void ExploreFolder(const std::string& folder) { Open(QUrl::fromLocalFile(QString::fromStdString(folder))); }

void OpenHelpContents() {
    std::error_code ec;
    for (const std::string& folder : {ExeFolder + "help/", DefaultInstalledDataFolder() + "help/"}) {
        const std::string page = folder + "index.html";
        if (!std::filesystem::is_regular_file(page, ec)) continue;
        Open(QUrl::fromLocalFile(QString::fromStdString(page)));
        return;
    }
    MessageDlg("The help pages cannot be found.", MsgKind::Error, mbOK);
}

void ReportCannotOpen(const QUrl& url) {
    if (!url.isLocalFile()) {
        MessageDlg(QString(PageNotShownMessage).arg(url.toString()), MsgKind::Warning, mbOK);
        return;
    }
    const QString path = QDir::cleanPath(url.toLocalFile());
    MessageDlg(QString(QFileInfo(path).isDir() ? FolderNotShownMessage : HelpNotShownMessage).arg(path),
               MsgKind::Warning, mbOK);
}

bool OpenWithDesktop(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty() || !QCoreApplication::instance()) return QDesktopServices::openUrl(url);
    // The opener runs on its own; the window goes on while it finds the browser or file manager. It has
    // no parent: one still running when the program ends (it waits on the browser it started) is left
    // alone, not killed.
    auto* process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // While the opener looks for a program the pointer shows that the command is at work; it goes back
    // once the opener has answered, or after a few seconds when it has become the browser.
    auto busy = std::make_shared<bool>(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr);
    if (*busy) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    auto done = [busy] {
        if (!*busy) return;
        *busy = false;
        QGuiApplication::restoreOverrideCursor();
    };
    QTimer::singleShot(BusyPointerMilliseconds, process, done);
    QObject::connect(process, &QProcess::finished, process,
                     [process, started, url, done](int code, QProcess::ExitStatus status) {
                         done();
                         if (status == QProcess::NormalExit && code != 0 &&
                             started->elapsed() < OpenerVerdictMilliseconds)
                             ReportCannotOpen(url);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        done();
        ReportCannotOpen(url);
        process->deleteLater();
    });
    process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    return true;
}

}  // namespace game
