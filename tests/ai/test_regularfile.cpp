// The one way files at a name are opened for reading: without waiting, and kept only when what was
// opened is a regular file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fifowait.h"
#include "platform.h"
#include "regularfile.h"

namespace {

namespace fs = std::filesystem;

const char* VerdictName(TOpenVerdict verdict) {
    switch (verdict) {
        case TOpenVerdict::Opened: return "Opened";
        case TOpenVerdict::Missing: return "Missing";
        case TOpenVerdict::NotRegular: return "NotRegular";
        case TOpenVerdict::Failed: return "Failed";
    }
    return "?";
}

int FailWithAccessDenied(const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

// Each case puts something at the test's name (or names another path) and says what the open finds.
TEST(RegularFile, WhatStandsAtTheNameDecidesTheVerdict) {
    const std::string folder = GetUserDataFolder() + "regular/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string name = folder + "file";
    const std::string text = "first line\r\nsecond line\r\n";
    auto write = [&](const std::string& path) { std::ofstream(path, std::ios::binary) << text; };
    struct TCase {
        const char* Name;
        std::function<std::string()> Put;  // gives the path opened
        int Flags;
        int (*Opener)(const char*, int, mode_t);
        TOpenVerdict Verdict;
        int Error;
        const char* Told;  // OpenVerdictText
        bool RegularOrMissing;
    };
    const TCase cases[] = {
        {"a regular file", [&] { write(name); return name; }, 0, nullptr, TOpenVerdict::Opened, 0, "", true},
        {"a link to a regular file", [&] { write(folder + "target"); fs::create_symlink(folder + "target", name); return name; },
         0, nullptr, TOpenVerdict::Opened, 0, "", true},
        {"a link, not followed", [&] { write(folder + "target"); fs::create_symlink(folder + "target", name); return name; },
         O_NOFOLLOW, nullptr, TOpenVerdict::Failed, ELOOP, std::strerror(ELOOP), true},
        {"nothing", [&] { return name; }, 0, nullptr, TOpenVerdict::Missing, ENOENT, "there is no such file", true},
        {"a name below a file", [&] { write(name); return name + "/below"; }, 0, nullptr, TOpenVerdict::Missing, ENOTDIR,
         "there is no such file", true},
        {"a folder", [&] { fs::create_directory(name); return name; }, 0, nullptr, TOpenVerdict::NotRegular, EISDIR,
         "it is a folder", false},
        {"a device", [&] { return std::string("/dev/null"); }, 0, nullptr, TOpenVerdict::NotRegular, ENXIO,
         "it is not an ordinary file", false},
        {"a socket",
         [&] {
             sockaddr_un address {};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
             const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
             EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(socket);
             return name;
         },
         0, nullptr, TOpenVerdict::NotRegular, ENXIO, "it is not an ordinary file", false},
        {"a file the opener refuses", [&] { write(name); return name; }, 0, FailWithAccessDenied, TOpenVerdict::Failed,
         EACCES, std::strerror(EACCES), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string path = c.Put();
        const TRegularFile file(path, c.Flags, c.Opener);
        EXPECT_STREQ(VerdictName(file.Result()), VerdictName(c.Verdict));
        EXPECT_EQ(file.Error(), c.Error) << std::strerror(file.Error());
        EXPECT_EQ(OpenVerdictText(file), c.Told);
        EXPECT_EQ(file.IsOpen(), file.Descriptor() >= 0);
        EXPECT_EQ(IsRegularFileOrMissing(path), c.RegularOrMissing);
        if (file) {
            // Handed over as an ordinary descriptor: reads wait as a regular file's do.
            EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
            EXPECT_EQ(file.Size(), static_cast<off_t>(text.size()));
        }
    }
    fs::remove_all(folder);
}

// A fifo with no writer is no regular file, found so at once; the stat look agrees.
TEST(RegularFile, AFifoIsNeverWaitedOn) {
    const std::string name = GetUserDataFolder() + "regular.fifo";
    fs::remove(name);
    TUnwrittenFifo fifo(name);
    ASSERT_TRUE(fifo.Made());
    TOpenVerdict verdict = TOpenVerdict::Opened;
    std::string told;
    ExpectNoWaitOn({&fifo}, "the regular-file open", [&] {
        const TRegularFile file(name);
        verdict = file.Result();
        told = OpenVerdictText(file);
    });
    EXPECT_STREQ(VerdictName(verdict), "NotRegular");
    EXPECT_EQ(told, "it is not an ordinary file");
    EXPECT_FALSE(IsRegularFileOrMissing(name));
    EXPECT_FALSE(fifo.LetReaderGo()) << "the fifo was left open";
    fs::remove(name);
}

// ReadAll reads the whole file, or no more than its limit; ReadSome goes on from where it stood.
TEST(RegularFile, ReadAllAndReadSome) {
    const std::string name = GetUserDataFolder() + "regular.txt";
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";  // more than one read's chunk
    std::ofstream(name, std::ios::binary) << text;
    {
        TRegularFile file(name);
        std::string read = "left over";
        ASSERT_TRUE(file.ReadAll(read));
        EXPECT_EQ(read, text);
    }
    {
        TRegularFile file(name);
        std::string read;
        ASSERT_TRUE(file.ReadAll(read, 10));
        EXPECT_EQ(read, text.substr(0, 10));
        char rest[5] = {};
        EXPECT_EQ(file.ReadSome(rest, sizeof rest), 5);
        EXPECT_EQ(std::string(rest, 5), text.substr(10, 5));
    }
    {
        // The descriptor handed over is the caller's to close; the object then reads nothing.
        TRegularFile file(name);
        const int descriptor = file.Release();
        ASSERT_GE(descriptor, 0);
        std::string read;
        EXPECT_FALSE(file.ReadAll(read));
        EXPECT_EQ(::close(descriptor), 0);
    }
    {
        // Or as a stream: it reads from the start, and is the caller's to close.
        TRegularFile file(name);
        std::FILE* stream = file.ReleaseStream("rb");
        ASSERT_NE(stream, nullptr);
        char start[6] = {};
        EXPECT_EQ(std::fread(start, 1, 6, stream), 6u);
        EXPECT_EQ(std::string(start, 6), text.substr(0, 6));
        EXPECT_EQ(file.Descriptor(), -1);
        EXPECT_EQ(std::fclose(stream), 0);
    }
    TRegularFile missing(GetUserDataFolder() + "no such file");
    EXPECT_EQ(missing.ReleaseStream("rb"), nullptr);
    std::string read = "left over";
    EXPECT_FALSE(missing.ReadAll(read));
    EXPECT_EQ(read, "");
    fs::remove(name);
}

}  // namespace
