// paths.cpp -- the AI user, the data folder and the per-user initialisation.
#include "paths.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "changelog.h"
#include "debugtext.h"
#include "global.h"
#include "ini.h"
#include "partfiles.h"
#include "platform.h"

std::string GetLibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&GetLibraryFolder), &info) == 0 || !info.dli_fname ||
        !*info.dli_fname)
        return "./";
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(info.dli_fname, ec);
    if (ec) file = info.dli_fname;
    const std::string folder = file.parent_path().string();
    return folder.empty() ? "./" : WithSlash(folder);
}

std::string ChooseDataFolder(const char* overrideFolder, const std::string& programName,
                             const std::string& userDataFolder, const std::string& libraryFolder) {
    if (overrideFolder && *overrideFolder) return WithSlash(overrideFolder);
    if (programName == "tavik") return userDataFolder;
    return libraryFolder;
}

std::string GetDataFolder() {
    return ChooseDataFolder(std::getenv("TAVIK_DATA_DIR"), ProgramFileName(), GetUserDataFolder(),
                            GetLibraryFolder());
}

std::optional<std::string> SanitizeUserName(std::u16string_view name) {
    std::string result;
    bool onlyDots = true;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c == u'/' || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return std::nullopt;
        if (c != u'.') onlyDots = false;
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u' ' || c == u'-' || c == u'_' || c == u'.';
        if (kept) {
            result += static_cast<char>(c);
        } else {
            result += '_';
            // A character outside the basic plane takes two units but is one character.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF)
                ++i;
        }
    }
    if (result.empty() || onlyDots) return std::nullopt;
    return result;
}

std::string MoveLogFileName() { return Files.AIDataFolder + Files.AIUserName + "MOVELOG.TXT"; }

void InitializeAIUser() {
    // Step 1-2. Folder and temporary move file.
    Files.AIDataFolder = GetDataFolder();
    {
        // An override may name a folder that does not exist yet; everything else lands in it.
        std::error_code ec;
        std::filesystem::create_directories(Files.AIDataFolder, ec);
    }
    Files.AITempFileName = Files.AIDataFolder + Files.AIUserName + ".tmp";
    // What a killed process left of this user's files written in their names' place (partfiles.h), and
    // nothing else: the move file, the heartbeat and the debug file.
    const std::string own[] = {Files.AITempFileName, HeartbeatFileName(), DebugFileName()};
    for (const TPartFile& part : StalePartFiles(Files.AIDataFolder))
        if (part.Kind == "writing" && std::find(std::begin(own), std::end(own), part.Target) != std::end(own))
            ::unlink(part.Path.c_str());
    // Step 3. The options file.
    ReadIniFile();
    // Step 4. An empty move log for the operator, never overwritten: made only where nothing, not even
    // a link, has the name.
    if (GameOptions.MoveLoggingOption == 0) {
        const int log = ::open(MoveLogFileName().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (log >= 0) ::close(log);
    }
    // Step 5-7. The heartbeat, the random numbers and no game author yet.
    WriteHeartbeat();
    Randomize();
    Files.CurrentGameAuthor.clear();
    // Step 8. Defaults; the rule settings keep what the option file gave them.
    GameOptions.Aggression = 0;
    GameOptions.OneTimeBombs = 0;
    GameOptions.DiagonalMovesOff = 1;
    GameOptions.JumpMovesOff = 1;
    GameOptions.BarrierMovesOff = 1;
    GameOptions.RangeAttacksOff = 0;
    GameOptions.PowerSquaresSetting = 2;
    GameOptions.SkillLevel = 3;
    GameOptions.AIGameMode = gmClassic;
    GameOptions.SideToBoardTop = 1;
    GameOptions.SetupIsRandom[1] = 0;
    GameOptions.SetupIsRandom[2] = 0;
    GameOptions.MoveTimeLimit = 15;
    GameOptions.BestMoveHidden = 1;
    GameOptions.ProgressBarHidden = 1;
    GameOptions.MoveTimerHidden = 1;
}
