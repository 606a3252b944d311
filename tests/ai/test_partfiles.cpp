// The earlier file a save keeps aside: a second link to it, or where the file system makes no links a
// copy written through the part file's own descriptor, so that a link planted at the part file's name
// in the meantime never receives the earlier game.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "partfilecount.h"
#include "partfiles.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where the hooks below plant their link: a file outside the save's folder.
std::string Victim;

// NoLink fails as link() does on a file system without hard links.
int NoLink(const char*, const char*) {
    errno = EPERM;
    return -1;
}

// PlantingOpener makes the part file, then lets another process put a link to Victim at its name before
// anything is written into it.
int PlantingOpener(const char* path, int flags, mode_t mode) {
    const int descriptor = ::open(path, flags, mode);
    if (descriptor >= 0 && (::unlink(path) != 0 || ::symlink(Victim.c_str(), path) != 0)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// ReadOnlyOpener makes the part file as asked but hands back a descriptor that can only read it, so
// that the copy's first write into it fails.
int ReadOnlyOpener(const char* path, int flags, mode_t mode) {
    return ::open(path, (flags & ~O_ACCMODE) | O_RDONLY, mode);
}

class PartFilesKeep : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavik-keep-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = std::string(pattern) + "/";
        fs::create_directories(Folder + "outside");
        Target = Folder + "mine.gam";
        Victim = Folder + "outside/victim.txt";
        std::ofstream(Target, std::ios::binary) << "the earlier game";
        std::ofstream(Victim, std::ios::binary) << "another file of the player's";
        ASSERT_EQ(::chmod(Target.c_str(), 0640), 0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }
    std::string Folder, Target;
};

TEST_F(PartFilesKeep, TheEarlierFileIsKeptAsALinkOrACopyNeverThroughAPlantedLink) {
    struct Case {
        const char* Name;
        int (*Linker)(const char*, const char*);
        int (*Opener)(const char*, int, mode_t);
        bool Kept, Linked;
    };
    const Case cases[] = {
        {"a second link", nullptr, nullptr, true, true},
        {"a copy where no link can be made", NoLink, nullptr, true, false},
        {"a link planted at the copy's name", NoLink, PlantingOpener, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string kept;
        const bool made = KeepPartFile(Target, "kept", kept, c.Linker, c.Opener);
        EXPECT_EQ(made, c.Kept);
        // Neither the target nor a file the planted link names is changed.
        EXPECT_EQ(FileText(Target), "the earlier game");
        EXPECT_EQ(FileText(Victim), "another file of the player's");
        if (!made) {
            EXPECT_TRUE(kept.empty());
            // The planted link is not the save's to remove; nothing of the save's is left beside it.
            for (const auto& entry : fs::directory_iterator(Folder))
                if (entry.path().filename().string().rfind(".mine.gam.", 0) == 0) {
                    EXPECT_TRUE(fs::is_symlink(entry.symlink_status())) << entry.path();
                    fs::remove(entry.path());
                }
            continue;
        }
        ASSERT_FALSE(kept.empty());
        struct stat target {}, copy {};
        ASSERT_EQ(::lstat(Target.c_str(), &target), 0);
        ASSERT_EQ(::lstat(kept.c_str(), &copy), 0);
        EXPECT_TRUE(S_ISREG(copy.st_mode));
        EXPECT_EQ(copy.st_ino == target.st_ino, c.Linked);
        EXPECT_EQ(FileMode(copy.st_mode), "0640");
        EXPECT_EQ(FileText(kept), "the earlier game");
        EXPECT_EQ(PartFilesBeside(Target), 1);
        fs::remove(kept);
    }
}

// A target that cannot be read is kept neither way, and no part file is left for it.
TEST_F(PartFilesKeep, AnUnreadableTargetLeavesNoPartFile) {
    fs::remove(Target);
    std::string kept;
    EXPECT_FALSE(KeepPartFile(Target, "kept", kept, NoLink));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(PartFilesBeside(Target), 0);
}

// A copy that fails once its part file is made (a write into it, or a read of the earlier file) takes
// that part file away again: nothing is left beside the target, and the target is as it was.
TEST_F(PartFilesKeep, ACopyThatFailsAfterItsPartFileIsMadeLeavesNone) {
    struct Case {
        const char* Name;
        int (*Opener)(const char*, int, mode_t);
        bool TargetIsAFolder;
        int Error;
    };
    const Case cases[] = {
        {"the write into the part file fails", ReadOnlyOpener, false, EBADF},
        {"the read of the earlier file fails", nullptr, true, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.TargetIsAFolder) {
            fs::remove(Target);
            fs::create_directory(Target);
        }
        std::string kept;
        errno = 0;
        EXPECT_FALSE(KeepPartFile(Target, "kept", kept, NoLink, c.Opener));
        EXPECT_EQ(errno, c.Error) << std::strerror(errno);
        EXPECT_TRUE(kept.empty()) << kept;
        EXPECT_EQ(PartFilesBeside(Target), 0) << "a part file of the failed copy is left beside " << Target;
        if (!c.TargetIsAFolder) {
            EXPECT_EQ(FileText(Target), "the earlier game");
        }
    }
}

}  // namespace
