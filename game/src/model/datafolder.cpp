// datafolder.cpp -- the per-user data tree.
#include "datafolder.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "global.h"
#include "partfiles.h"
#include "regularfile.h"

namespace game {

namespace fs = std::filesystem;

// The SHA-256 of every default an earlier build installed and a later one draws differently: the first
// pieces (before their digits were re-spaced), the Classic board before its lakes, the Enhanced board
// before its power squares.
std::vector<TEarlierDefault> EarlierDefaults = {
    {"Game Boards/Forest/Board_Classic.bmp", "c3fe37c9aae0bce2a68ce15f6430c206283bc8568637759d114eb98c8fa9e5aa"},
    {"Game Boards/Forest/Board_Enhanced.bmp", "2b9e33de1a37476377fd5e2a79f43f2bb3559915c627e8f44e9577d7c1cfd704"},
    {"Piece Sets/Napoleonic/Tavik_Eight.bmp", "da6d0edda0b5d3c2932bb30a7b8dc8d9d405aabee5b47ad4b3b19f67246aaf29"},
    {"Piece Sets/Napoleonic/Tavik_Five.bmp", "ad398fa22c439a625a8f53033cdc1a09da620581a4474a673e8efdd83042396a"},
    {"Piece Sets/Napoleonic/Tavik_Four.bmp", "2a1f14d5c1a79b6fd2b43ed2160443c410038442a94f166308016c25b31062c4"},
    {"Piece Sets/Napoleonic/Tavik_Nine.bmp", "2613c5894fd33926b6eb66f1ba3c626aa24ba17f78f867f7c287ae6a09d9aecb"},
    {"Piece Sets/Napoleonic/Tavik_One.bmp", "97d7230cb0c7e81b069b6026a4840c27b8a729aeef4960db9fd5e13a5fae90f8"},
    {"Piece Sets/Napoleonic/Tavik_Seven.bmp", "5c602431e1b118843d1717bdbae5bc2f99d2d6832676a770cfe4eebd240ed288"},
    {"Piece Sets/Napoleonic/Tavik_Six.bmp", "c154522c54cb5c28430dc10a3e6997051f9a5b2bb589d73721bb15377a298f32"},
    {"Piece Sets/Napoleonic/Tavik_Spy.bmp", "fe7e74a15ac91cebfed4b119ddbd51314c2647d38ff082668388a689100f3a9b"},
    {"Piece Sets/Napoleonic/Tavik_Three.bmp", "d9e1675c4e376ee89b07b410f94a25e5ab04959a63f9c4f1d84f8bf15427947d"},
    {"Piece Sets/Napoleonic/Tavik_Two.bmp", "a5838f33e0156e0a2c68f6d66e69dd64751562bdfa106b3dd23c646323a5f5aa"},
    {"Piece Sets/Napoleonic/Your_Eight.bmp", "e8910da6d9174bb1b99d6d4ed48916dde8b51590439f836f72c9be9c4a3bad04"},
    {"Piece Sets/Napoleonic/Your_Five.bmp", "5dc2278fb755497fb1cbc6def2717ed94ad7c77584e32802ffb10239ce564dd7"},
    {"Piece Sets/Napoleonic/Your_Four.bmp", "2f0db89e13623f64bb455a40dc14dc78b1fafcaadeb697518558da658a85c6bb"},
    {"Piece Sets/Napoleonic/Your_Nine.bmp", "6c1ffa48837b7eececa00f6b0f13e1ad0deca2f2e1c23da875ff8162155ea6e7"},
    {"Piece Sets/Napoleonic/Your_One.bmp", "0a8b7875bc5dcfcd5e6b2f8834745b14bbad6d6a8185ca6b1c0f4898766162f8"},
    {"Piece Sets/Napoleonic/Your_Seven.bmp", "8a01570610f4b21f9c580cf87133b6035837a350dca8e98bb4f084515bc85b2e"},
    {"Piece Sets/Napoleonic/Your_Six.bmp", "75ad71c1fc73e2f7c53c41497ebff332a621578a1b409e16dd5423789518ad5d"},
    {"Piece Sets/Napoleonic/Your_Spy.bmp", "ce535ab925c61d5395e3539213fa5edb94033a5ed8bf90e3c60b87b7c8cf314c"},
    {"Piece Sets/Napoleonic/Your_Three.bmp", "29248d348e1483a698d10d5131feb6d465135af048b5a95e0d17bc25e3b87fd4"},
    {"Piece Sets/Napoleonic/Your_Two.bmp", "08f609efe944945ecd8d9ac2057af9403d7c7c2ed48b10234bedfebc9968fe97"},
};

namespace {

// Folders of the tree; the three mode folders go under Setups, Games and Logs.
const char* const PlainFolders[] = {"Databases", "Sounds", "Piece Sets", "Game Boards", "Backgrounds"};
const char* const ModeFolders[] = {"Setups", "Games", "Logs"};
const char* const Modes[] = {"Classic", "Enhanced", "Blitz"};
// Installed folders whose files are copied in.
const char* const DefaultFolders[] = {"Databases", "Sounds", "Piece Sets", "Game Boards", "Backgrounds", "Setups"};

// FileDigest is the SHA-256 of a file in lower-case hex, "" when it cannot be read or is no regular
// file (regularfile.h: a fifo put in a file's place is never waited on).
std::string FileDigest(const fs::path& file) {
    TRegularFile in(file.string());
    if (!in) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    for (;;) {
        const ssize_t got = in.ReadSome(buffer, sizeof buffer);
        if (got < 0) return {};
        if (got == 0) break;
        hash.addData(QByteArrayView(buffer, static_cast<qsizetype>(got)));
    }
    return hash.result().toHex().toStdString();
}

// IsEarlierDefault tells whether a file of the data tree is, byte for byte, one we shipped earlier under
// that name.
bool IsEarlierDefault(const std::string& relative, const fs::path& file) {
    std::string digest;
    for (const TEarlierDefault& earlier : EarlierDefaults) {
        if (relative != earlier.File) continue;
        if (digest.empty()) digest = FileDigest(file);
        if (digest.empty()) return false;
        if (digest == earlier.Sha256) return true;
    }
    return false;
}

// CopyIn puts a copy of from at target through a part file (partfiles.h, kind "copying": made new, never
// through a link): renamed over target when replace, else linked in only where nothing (not even a link)
// has the name. Target stays as it was if the copy fails.
void CopyIn(const fs::path& from, const fs::path& target, bool replace) {
    TRegularFile in(from.string());
    std::string bytes;
    if (!in || !in.ReadAll(bytes)) return;
    if (replace) {
        (void)WriteInPlace(target.string(), bytes, "copying");
        return;
    }
    std::string part;
    const int descriptor = CreatePartFile(target.string(), "copying", part);
    if (descriptor < 0) return;
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t put = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        written = put > 0;
        if (written) done += static_cast<size_t>(put);
    }
    written = ::close(descriptor) == 0 && written;
    if (written) (void)::link(part.c_str(), target.c_str());
    ::unlink(part.c_str());
}

void CopyDefaults(const fs::path& from, const fs::path& to, const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return;
    for (fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), from, ec);
        if (ec) break;
        const fs::path target = to / relative;
        std::error_code step;
        if (it->is_directory(step)) {
            fs::create_directories(target, step);
        } else if (it->is_regular_file(step) && !fs::exists(fs::symlink_status(target, step))) {
            fs::create_directories(target.parent_path(), step);
            CopyIn(it->path(), target, false);
        } else if (it->is_regular_file(step) && fs::is_regular_file(fs::symlink_status(target, step)) &&
                   IsEarlierDefault(folder + "/" + relative.generic_string(), target) &&
                   FileDigest(target) != FileDigest(it->path())) {
            // An earlier default nobody has changed gives way to the one installed now.
            CopyIn(it->path(), target, true);
        }
    }
}

}  // namespace

bool CreateDataFolders(const std::string& dataFolder, const std::string& installedFolder) {
    bool made = true;
    const fs::path root(dataFolder);
    auto make = [&made](const fs::path& folder) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) made = false;
    };
    make(root);
    for (const char* folder : PlainFolders) make(root / folder);
    for (const char* folder : ModeFolders)
        for (const char* mode : Modes) make(root / folder / mode);
    if (!installedFolder.empty())
        for (const char* folder : DefaultFolders) CopyDefaults(fs::path(installedFolder) / folder, root / folder, folder);
    return made;
}

std::string EarlierGameName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const size_t stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
    return path.substr(0, stem) + " (earlier)" + path.substr(stem);
}

void RemoveStalePartFiles(const std::string& dataFolder) {
    const fs::path root(dataFolder);
    // The folders files are saved and written to, and those the defaults are copied to (where only a
    // copy's part files are cleared).
    std::vector<std::pair<fs::path, bool>> folders = {{root, false}, {root / "Logs", false}};
    for (const char* folder : ModeFolders)
        for (const char* mode : Modes) folders.push_back({root / folder / mode, false});
    for (const char* folder : DefaultFolders) {
        folders.push_back({root / folder, true});
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root / folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::error_code step;
            if (it->is_directory(step) && !it->is_symlink(step)) folders.push_back({it->path(), true});
        }
    }
    for (const auto& [folder, copiesOnly] : folders)
        for (const TPartFile& part : StalePartFiles(folder.string())) {
            if (copiesOnly && part.Kind != "copying") continue;
            if (part.Kind != "kept") {
                ::unlink(part.Path.c_str());
                continue;
            }
            // An earlier game kept aside goes back under its name, or is that file's second link.
            if (::link(part.Path.c_str(), part.Target.c_str()) == 0) {
                ::unlink(part.Path.c_str());
                continue;
            }
            if (errno != EEXIST) {
                struct stat status {};
                if (::lstat(part.Target.c_str(), &status) != 0 && errno == ENOENT)
                    ::rename(part.Path.c_str(), part.Target.c_str());
                continue;
            }
            struct stat kept {}, target {};
            if (::stat(part.Path.c_str(), &kept) == 0 && ::stat(part.Target.c_str(), &target) == 0 &&
                kept.st_dev == target.st_dev && kept.st_ino == target.st_ino) {
                ::unlink(part.Path.c_str());
                continue;
            }
            // The save had put a new file under the name: the earlier game stays beside it, in sight.
            if (::link(part.Path.c_str(), EarlierGameName(part.Target).c_str()) == 0) ::unlink(part.Path.c_str());
        }
}

const char* const DataFolderLockName = "Tavik.lock";

int (*FolderLockCall)(int descriptor, int operation) = ::flock;
int (*FolderStatusCall)(int descriptor, struct statvfs* status) = ::fstatvfs;

namespace {

// The lock held: the open folder and lock file, each flocked, and the folder they guard. Closing them
// lets the lock go.
int LockedFolderFile = -1;
int LockFile = -1;
std::string LockedFolder;

// LockFileFault names what has the lock file's name when it is no regular file; empty when it is one
// or nothing is there.
std::string LockFileFault(const struct stat& status) {
    const std::string name = DataFolderLockName;
    if (S_ISREG(status.st_mode)) return {};
    if (S_ISLNK(status.st_mode)) return name + " is a link";
    if (S_ISDIR(status.st_mode)) return name + " is a folder";
    return name + " is not an ordinary file";
}

// TakeFlock takes the exclusive flock of an open file without waiting: Taken, HeldElsewhere, NoLocks
// when the file system keeps no locks, else Unavailable; error is the flock's errno.
TFolderLock TakeFlock(int descriptor, int& error) {
    int taken;
    do taken = FolderLockCall(descriptor, LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    error = taken == 0 ? 0 : errno;
    if (taken == 0) return TFolderLock::Taken;
    if (error == EWOULDBLOCK) return TFolderLock::HeldElsewhere;
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS)
        return TFolderLock::NoLocks;
    return TFolderLock::Unavailable;
}

}  // namespace

TFolderLock LockDataFolder(const std::string& dataFolder, std::string* why) {
    if (LockFile >= 0 && LockedFolder == dataFolder) return TFolderLock::Taken;
    UnlockDataFolder();
    auto failed = [why](TFolderLock result, std::string reason) {
        if (why) *why = std::move(reason);
        return result;
    };
    std::error_code ec;
    fs::create_directories(fs::path(dataFolder), ec);
    if (ec == std::errc::read_only_file_system) return failed(TFolderLock::ReadOnly, ec.message());
    // Step 1. The folder itself is locked first: whatever becomes of the lock file's name, a second start
    // on the folder meets this lock before it makes or opens anything there. Close-on-exec throughout:
    // a program started from here (the file browser) must not keep the lock alive after Tavik has ended.
    int folder;
    do folder = ::open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (folder < 0 && errno == EINTR);
    if (folder < 0) return failed(TFolderLock::Unavailable, std::strerror(errno));
    auto refuse = [&](TFolderLock result, std::string reason) {
        ::close(folder);
        return failed(result, std::move(reason));
    };
    // A folder on a read-only disk can be locked, but a game could save nothing there.
    struct statvfs disk {};
    if (FolderStatusCall(folder, &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0)
        return refuse(TFolderLock::ReadOnly, std::strerror(EROFS));
    int error = 0;
    if (const TFolderLock held = TakeFlock(folder, error); held != TFolderLock::Taken)
        return refuse(held, std::strerror(error));
    // Step 2. The lock file, made when missing (never through a link: O_EXCL makes it new or leaves the
    // name alone), is opened without waiting on what has its name and kept only when it is a regular
    // file. Its lock keeps out a Tavik that locks the file alone, and it is the one lock a network file
    // system shares between computers (the folder's stays on this one). It is opened for writing too
    // (O_RDONLY is no bit of the flags): NFS takes an exclusive flock only on a file open for writing.
    const std::string name = (fs::path(dataFolder) / DataFolderLockName).string();
    int made;
    do made = ::open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    while (made < 0 && errno == EINTR);
    if (made >= 0) {
        ::close(made);
    } else if (errno != EEXIST) {
        if (errno == EROFS) return refuse(TFolderLock::ReadOnly, std::strerror(errno));
        return refuse(TFolderLock::Unavailable, std::strerror(errno));
    }
    TRegularFile file(name, O_RDWR | O_NOFOLLOW);
    if (!file) {
        if (file.Error() == EROFS) return refuse(TFolderLock::ReadOnly, std::strerror(EROFS));
        // What was opened is judged by itself; what could not be (a link, a folder, a socket) by the name.
        struct stat status {};
        std::string fault;
        if (file.Result() == TOpenVerdict::NotRegular)
            fault = LockFileFault(file.Status());
        else if (::lstat(name.c_str(), &status) == 0)
            fault = LockFileFault(status);
        return refuse(TFolderLock::Unavailable, fault.empty() ? std::strerror(file.Error()) : fault);
    }
    if (const TFolderLock held = TakeFlock(file.Descriptor(), error); held != TFolderLock::Taken)
        return refuse(held, std::strerror(error));
    LockedFolderFile = folder;
    LockFile = file.Release();
    LockedFolder = dataFolder;
    return TFolderLock::Taken;
}

void UnlockDataFolder() {
    if (LockFile >= 0) ::close(LockFile);
    if (LockedFolderFile >= 0) ::close(LockedFolderFile);
    LockFile = LockedFolderFile = -1;
    LockedFolder.clear();
}

std::string DefaultInstalledDataFolder() {
    if (!InstalledDataFolder.empty()) return InstalledDataFolder;
    return ExeFolder + "../share/tavik/";
}

}  // namespace game
