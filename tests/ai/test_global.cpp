// Records, constants and utilities shared across the library.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fifowait.h"
#include "global.h"
#include "inifile.h"
#include "platform.h"

TEST(Global, ConstantsAndUtilities) {
    EXPECT_STREQ(AttackResultNames[1], "WIN   ");
    EXPECT_EQ(std::strlen(AttackResultNames[0]), 6u);
    EXPECT_EQ(RankLetters[10], 'S');
    EXPECT_EQ(RankLetters[14], 'M');
    EXPECT_EQ(FormatDateMDY(2011, 3, 7), "3/7/2011");
    EXPECT_EQ(ElapsedMilliseconds(3600000LL + 2000), 2000);
    EXPECT_EQ(RoundHalfEven(2.5L), 2);
    EXPECT_EQ(RoundHalfEven(3.5L), 4);
    EXPECT_EQ(RoundHalfEven(-2.5L), -2);
    EXPECT_EQ(FloatMin(1.0, 1.0), 1.0);
}

// The rounding agrees with rounding through nearbyint (which saves the floating-point environment) on
// halves, negatives, values just beside a half, large values and products as the passes form them.
TEST(Global, RoundHalfEvenMatchesNearbyint) {
    const long double third = 1.0L / 3.0L;
    const long double cases[] = {0.0L, -0.0L, 0.5L, -0.5L, 1.5L, -1.5L, 2.5L, -2.5L, 0.49999999999L,
                                 0.50000000001L, -0.50000000001L, 1e-30L, 7.25L, -7.75L, 99.5L, 100.5L,
                                 -100.5L, 12345.5L, 12346.5L, 2147483646.5L, -2147483647.5L, 1e9L + 0.5L,
                                 -1e9L - 0.5L, 1073741824.5L, 1073741825.5L, 3000 * 0.667L, 5000 * third,
                                 -5000 * 0.875L, 250 * 1.5L, 0.1L + 0.2L};
    for (long double v : cases) {
        SCOPED_TRACE(static_cast<double>(v));
        EXPECT_EQ(RoundHalfEven(v), static_cast<int>(std::nearbyint(v)));
    }
    // Products of an int with a double weight, as the rating passes round them.
    for (int base = -3000; base <= 3000; base += 7)
        for (double weight : {0.05, 0.1, 0.15, 0.25, 0.5, 0.667, 0.875, 1.5}) {
            const long double v = base * weight;
            ASSERT_EQ(RoundHalfEven(v), static_cast<int>(std::nearbyint(v))) << base << " * " << weight;
        }
    // Beyond the int range the result saturates.
    EXPECT_EQ(RoundHalfEven(1e12L), INT32_MAX);
    EXPECT_EQ(RoundHalfEven(-1e12L), INT32_MIN);
}

// A double rounds by its own conversion exactly as the same value does in extended precision, out of
// range and for a NaN as well.
TEST(Global, RoundHalfEvenOfDoubleMatchesExtended) {
    const double cases[] = {0.0, -0.0, 0.5, -0.5, 1.5, -2.5, 0.49999999999999994, 0.5000000000000001, 99.5,
                            -100.5, 2147483646.5, 2147483647.5, -2147483648.5, 1e12, -1e12, 1e300, -1e300,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double v : cases) {
        SCOPED_TRACE(v);
        EXPECT_EQ(RoundHalfEven(v), RoundHalfEven(static_cast<long double>(v)));
    }
    for (int base = -3000; base <= 3000; base += 7)
        for (double weight : {0.05, 0.1, 0.15, 0.25, 0.5, 0.667, 0.875, 1.5}) {
            const double v = base * weight / 100.0 * 3;
            ASSERT_EQ(RoundHalfEven(v), RoundHalfEven(static_cast<long double>(v))) << base << " * " << weight;
        }
}

TEST(Global, DirectionOrder) {
    // Orthogonal first, up before right; the eight neighbours end with the diagonals.
    EXPECT_EQ(AIDirectionTables[DirOrthogonal].DX, 0);
    EXPECT_EQ(AIDirectionTables[DirOrthogonal].DY, 1);
    EXPECT_EQ(AIDirectionTables[DirDiagonal1].DX, -1);
    EXPECT_EQ(AIDirectionTables[DirJump + 1].DX, 2);
    EXPECT_EQ(AIDirectionTables[DirEight + 7].DX, -1);
    EXPECT_EQ(AIDirectionTables[DirEight + 7].DY, 1);
}

TEST(IniFile, ReadsAndUpdatesInPlace) {
    const std::string file = GetUserDataFolder() + "t.ini";
    EXPECT_EQ(ReadProfileString(file, "A", "x", "def"), "def");
    ASSERT_TRUE(WriteProfileString(file, "Options", "Skill", "Expert"));
    ASSERT_TRUE(WriteProfileString(file, "Other", "Key", "1"));
    ASSERT_TRUE(WriteProfileString(file, "options", "TIME", "15"));
    ASSERT_TRUE(WriteProfileString(file, "OPTIONS", "skill", "Novice"));
    EXPECT_EQ(ReadProfileString(file, "OPTIONS", "Skill", ""), "Novice");
    EXPECT_EQ(ReadProfileInteger(file, "Options", "time", 0), 15);
    EXPECT_EQ(ReadProfileInteger(file, "Other", "Key", 0), 1);
    EXPECT_EQ(ReadProfileInteger(file, "Options", "Skill", -7), -7);
    // The section kept its keys together, in their first order.
    std::string all;
    {
        FILE* f = std::fopen(file.c_str(), "rb");
        ASSERT_TRUE(f);
        char buf[512];
        size_t n = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        all.assign(buf, n);
    }
    EXPECT_EQ(all, "[Options]\r\nSkill=Novice\r\nTIME=15\r\n\r\n[Other]\r\nKey=1\r\n");
}

TEST(IniFile, HandWrittenLayoutsReadTheSameOnceOrPerKey) {
    const std::string file = GetUserDataFolder() + "hand.ini";
    {
        std::ofstream(file, std::ios::binary)
            << "Level=Before any section\n"
               "[ Game Play ] trailing words\r\n"
               "; Level=commented\r\n"
               "# Level=commented too\r\n"
               "  level =  \"Expert\"  \r\n"
               "Name='x'\r\n"
               "Odd=\"half\r\n"
               "Number= 42 \r\n"
               "[Other]\n"
               "Level=Other section\n"
               "[game play]\n"
               "Level=Second head\n"
               "Late=only here\n"
               "Bad=12x\n"
               "Last=no line end";
    }
    struct TCase {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Game Play", "Level", "Expert"},      // the first key line under any head of the section
        {"GAME PLAY", "name", "x"},           // one pair of enclosing quotes goes
        {"Game Play", "Odd", "\"half"},
        {"Game Play", "Late", "only here"},   // a second head of the same section continues it
        {"Other", "Level", "Other section"},
        {"Game Play", "Last", "no line end"},
        {"Game Play", "Missing", "def"},
        {"", "Level", "def"},                 // keys before the first head belong to no section
    };
    const TProfile profile(file);
    for (const TCase& c : cases) {
        EXPECT_EQ(ReadProfileString(file, c.Section, c.Key, "def"), c.Expected) << c.Section << "/" << c.Key;
        EXPECT_EQ(profile.ReadString(c.Section, c.Key, "def"), c.Expected) << c.Section << "/" << c.Key;
    }
    EXPECT_EQ(profile.ReadInteger("Game Play", "Number", -1), 42);
    EXPECT_EQ(profile.ReadInteger("Game Play", "Bad", -1), -1);
    EXPECT_EQ(ReadProfileInteger(file, "Game Play", "Number", -1), 42);
    const TProfile missing(file + ".none");
    EXPECT_EQ(missing.ReadString("Game Play", "Level", "def"), "def");
}

TEST(IniFile, AnUnchangedValueLeavesTheFileAlone) {
    const std::string file = GetUserDataFolder() + "same.ini";
    auto inode = [&file] {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    ASSERT_TRUE(WriteProfileString(file, "Options", "Skill", "Expert"));
    const auto written = inode();
    ASSERT_TRUE(WriteProfileString(file, "options", "skill", "Expert"));
    EXPECT_EQ(inode(), written);   // not made again
    // A file written elsewhere with bare line feeds is brought to the usual line ends once.
    { std::ofstream(file, std::ios::binary) << "[Options]\nSkill=Expert"; }
    const auto foreign = inode();
    ASSERT_TRUE(WriteProfileString(file, "Options", "Skill", "Expert"));
    EXPECT_NE(inode(), foreign);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[Options]\r\nSkill=Expert\r\n");
}

namespace {

// TProfileOpens stands in for the module's open(): it counts the opens that read and those that write,
// and fails the reads of one file with Error (root reads any file whatever its mode, so a file that
// cannot be read is made here). It puts the real open back when it goes.
struct TProfileOpens {
    static inline std::string Unreadable;
    static inline int Error = 0;
    static inline int Reads = 0, Writes = 0;
    TProfileOpens() {
        Unreadable.clear();
        Reads = Writes = 0;
        ProfileOpenFunction = [](const char* path, int flags, mode_t mode) {
            const bool writes = (flags & O_ACCMODE) != O_RDONLY;
            ++(writes ? Writes : Reads);
            if (!writes && path == Unreadable) {
                errno = Error;
                return -1;
            }
            return ::open(path, flags, mode);
        };
    }
    ~TProfileOpens() { ProfileOpenFunction = Saved; }
    static inline int (*Saved)(const char*, int, mode_t) = ProfileOpenFunction;
};

std::string FileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(IniFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    const std::string file = GetUserDataFolder() + "locked.ini";
    const std::string text = "[Options]\r\nSkill=Expert\r\n[Update]\r\nServer=example\r\n";
    enum class TPut { Denied, Folder, Fifo };
    struct TCase {
        const char* Name;
        TPut Put;   // what stands at the name: the file with its open failing with Error, a folder, a fifo
        int Error;  // the profile's
    };
    for (const TCase& c : {TCase{"no permission", TPut::Denied, EACCES}, TCase{"a read error", TPut::Denied, EIO},
                           TCase{"a folder", TPut::Folder, EISDIR}, TCase{"a fifo", TPut::Fifo, 0}}) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(file);
        TProfileOpens opens;
        // A fifo with no writer: the reader and the writer must each see it without waiting for one.
        std::optional<TUnwrittenFifo> fifo;
        if (c.Put == TPut::Denied) {
            { std::ofstream(file, std::ios::binary) << text; }
            TProfileOpens::Unreadable = file;
            TProfileOpens::Error = c.Error;
        } else if (c.Put == TPut::Folder) {
            std::filesystem::create_directory(file);
        } else {
            fifo.emplace(file);
            ASSERT_TRUE(fifo->Made());
        }
        std::optional<TProfile> profile;
        bool written = true, rewritten = true;
        ExpectNoWaitOn({fifo ? &*fifo : nullptr}, "the INI reader", [&] {
            profile.emplace(file);
            written = WriteProfileString(file, "Options", "Skill", "Novice", &rewritten);
        });
        EXPECT_EQ(profile->State(), TProfileState::Unreadable);
        EXPECT_EQ(profile->Error(), c.Error);
        EXPECT_EQ(profile->ReadString("Options", "Skill", "def"), "def");
        EXPECT_FALSE(written);
        EXPECT_FALSE(rewritten);
        EXPECT_EQ(TProfileOpens::Writes, 0);
        if (c.Put == TPut::Denied) {
            EXPECT_EQ(FileText(file), text);
        }
        if (c.Put == TPut::Fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(file)));
        }
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp~"));
    }
    std::filesystem::remove_all(file);
    // A file that is not there is no failure: it reads as empty and is made by the first write.
    const TProfile missing(file);
    EXPECT_EQ(missing.State(), TProfileState::Missing);
    EXPECT_EQ(missing.Error(), 0);
    EXPECT_TRUE(WriteProfileString(file, "Options", "Skill", "Novice"));
    EXPECT_EQ(TProfile(file).State(), TProfileState::Read);
}

TEST(IniFile, ManyKeysTakeOneReadAndOneRewrite) {
    const std::string file = GetUserDataFolder() + "many.ini";
    { std::ofstream(file, std::ios::binary) << "; top\n[A]\nx=1\n; note\n\n[B]\ny=2\n[a]\nz=3\n\n"; }
    std::vector<TProfileEntry> entries = {
        {"a", "X", "10"},       // replaced where it stands, its spelling kept
        {"A", "new", "n"},      // after the last line of the section's last head
        {"C", "c1", "1"},       // a new section at the end, parted by a blank line
        {"D", "d1", "1"},
        {"c", "c2", "2"},       // a later key of a new section stays with it
        {"A", "NEW", "m"},      // a key this write added is replaced too
        {"B", "y", "20"},
    };
    // Many keys of a section the file lacks, and many it has: still one read and one rewrite.
    for (int i = 0; i < 200; ++i) entries.push_back({"E", "k" + std::to_string(i), std::to_string(i)});
    for (int i = 0; i < 200; ++i) entries.push_back({"B", "y", std::to_string(i)});
    TProfileOpens opens;
    bool rewritten = false;
    ASSERT_TRUE(WriteProfileStrings(file, entries, &rewritten));
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(TProfileOpens::Reads, 1);
    EXPECT_EQ(TProfileOpens::Writes, 1);
    std::string expected = "; top\r\n[A]\r\nx=10\r\n; note\r\n\r\n[B]\r\ny=199\r\n[a]\r\nz=3\r\nnew=m\r\n\r\n"
                           "[C]\r\nc1=1\r\nc2=2\r\n\r\n[D]\r\nd1=1\r\n\r\n[E]\r\n";
    for (int i = 0; i < 200; ++i) expected += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    EXPECT_EQ(FileText(file), expected);
    // The same keys again: one read, nothing written.
    TProfileOpens again;
    ASSERT_TRUE(WriteProfileStrings(file, entries, &rewritten));
    EXPECT_FALSE(rewritten);
    EXPECT_EQ(TProfileOpens::Reads, 1);
    EXPECT_EQ(TProfileOpens::Writes, 0);
}
