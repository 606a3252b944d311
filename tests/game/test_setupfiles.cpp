// test_setupfiles.cpp -- setup files as written on disk and read back, the header and row checks of the
// reader, the file lists of a mode folder and their sort.
#include <gtest/gtest.h>

#include <QDate>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "boardmgt.h"
#include "fifowait.h"
#include "gamefixture.h"
#include "global.h"
#include "partfilecount.h"
#include "platform.h"
#include "playfixture.h"
#include "setups.h"

namespace game {
namespace {

// The Classic army laid out over rows 1..4, back row first: Flag, Bombs, Marshal .. Scouts, Spy.
std::string ClassicArmy() {
    // The counts add up to 40 pieces, one for each square of rows 1..4 with ten columns: F, six B,
    // then ranks 1..9 as their digit and rank 10 as 'S'.
    std::string army = "F";
    army += std::string(6, 'B');
    const int perRank[10] = {1, 1, 2, 3, 4, 4, 4, 5, 8, 1};
    // perRank is indexed by rank - 1, so perRank[8] = 8 gives eight '9's and perRank[9] = 1 gives
    // the single 'S'.
    for (int rank = 1; rank <= 10; ++rank) army += std::string(perRank[rank - 1], rank == 10 ? 'S' : char('0' + rank));
    return army;
}

// Splits on '\n' only, so each line read from a CR LF file keeps its trailing '\r'; the tests
// compare against that. A final line end adds no empty last element.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// SetupText is a setup file of the given lines, each ended by CR LF.
std::string SetupText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

class SetupFiles : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Each test starts in Classic geometry, so writes and reads default to ten-column rows and
        // the CLASSIC mode word.
        Game().SetModeGeometry(gmClassic);
        // A function-local static, so every test in the fixture works on the same list object;
        // List only points at it.
        static TTextFileList list;
        List = &list;
    }
    // PlaceClassicArmy fills rows 1..4 in reading order from row 1, column 1.
    void PlaceClassicArmy() {
        EmptyBoard(Game(), gmClassic);
        const std::string army = ClassicArmy();
        // Index i goes to column i % 10 + 1 and row i / 10 + 1: i = 0 puts the Flag at (1,1), i =
        // 7 puts the first '1' at (8,1), and i = 39 puts the Spy at (10,4).
        for (size_t i = 0; i < army.size(); ++i)
            Put(Game(), {int(i % 10) + 1, int(i / 10) + 1, sdOpponent, SetupPieceCode(army[i])});
    }
    // A valid Classic file with its rows in file order, row 4 first and the back row last. The
    // DATE value is padded with blanks to ten characters, as the writer does.
    std::vector<std::string> GoodLines() const {
        return {"TAVIK STRATEGIC SETUP", "DATE 3/7/2011  ", "AUTHOR Ann", "COMMENT mine", "MODE CLASSIC",
                "1 2 3 3 4 4 4 5 5 5", "5 6 6 6 6 7 7 7 7 8", "8 8 8 8 9 9 9 9 9 9", "F B B B B B B 9 9 S"};
    }
    TTextFileList* List = nullptr;
    // Filled by ListSetupFiles and by the sort test; entries run from index 1 to Count.
    int Count = 0;
};

TEST_F(SetupFiles, WrittenAndReadBack) {
    PlaceClassicArmy();
    const std::string path = Folder + "mine.set";
    ASSERT_TRUE(WriteSetupFile(Game(), path, "", "a comment, with blanks  "));
    const std::vector<std::string> lines = Lines(ReadFile("mine.set"));
    ASSERT_EQ(lines.size(), 9u);
    for (const std::string& line : lines) EXPECT_EQ(line.back(), '\r');
    EXPECT_EQ(lines[0], "TAVIK STRATEGIC SETUP\r");
    // The writer pads the date to ten characters, so a date like 3/7/2011 gets two blanks.
    EXPECT_EQ(lines[1], "DATE " + FormatDateMDY() + std::string(10 - FormatDateMDY().size(), ' ') + "\r");
    EXPECT_EQ(lines[2], "AUTHOR \r");
    EXPECT_EQ(lines[3], "COMMENT a comment, with blanks  \r");
    EXPECT_EQ(lines[4], "MODE CLASSIC\r");
    EXPECT_EQ(lines[5], "8 9 9 9 9 9 9 9 9 S\r");  // row 4 first
    EXPECT_EQ(lines[8], "F B B B B B B 1 2 3\r");  // row 1, the back row, last
    // After a successful write, no part file is left next to the setup file.
    EXPECT_EQ(PartFilesBeside(path), 0);

    // A copy of the board is kept, so the read-back pieces are compared against what was written.
    const TBoard written = Game().GameBoard;
    TSetupFile setup;
    ASSERT_EQ(ReadSetupFile(Game(), path, setup), TSetupFileResult::Ok);
    EXPECT_EQ(setup.Author, "");
    EXPECT_EQ(setup.Comment, "a comment, with blanks  ");
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 10; ++column) EXPECT_EQ(setup.Pieces[row][column], written.at(column, row).Rank);
    EXPECT_TRUE(SetupPiecesFit(Game(), setup));

    // An empty square is written as "-"; the army then no longer fits.
    Game().GameBoard.at(1, 1).Occupant = sdEmpty;
    ASSERT_TRUE(WriteSetupFile(Game(), path, "Ann", ""));
    EXPECT_EQ(Lines(ReadFile("mine.set"))[8], "- B B B B B B 1 2 3\r");
    ASSERT_EQ(ReadSetupFile(Game(), path, setup), TSetupFileResult::Ok);
    EXPECT_EQ(setup.Author, "Ann");
    EXPECT_EQ(setup.Pieces[1][1], rkNone);
    EXPECT_FALSE(SetupPiecesFit(Game(), setup));

    // Enhanced rows hold 11 columns and name their mode.
    Game().SetModeGeometry(gmEnhanced);
    EmptyBoard(Game(), gmEnhanced);
    // Column 11 of row 1 shows up as the last token of the last line, because row 1 is written
    // last.
    Put(Game(), {11, 1, sdOpponent, rkSpy});
    ASSERT_TRUE(WriteSetupFile(Game(), path, "", ""));
    EXPECT_EQ(Lines(ReadFile("mine.set"))[4], "MODE ENHANCED\r");
    EXPECT_EQ(Lines(ReadFile("mine.set"))[8], "- - - - - - - - - - S\r");
}

// The texts go one byte per character: Latin-1 letters as they are, and a text holding any other
// character writes nothing, so that no "?" or other byte ever stands in for what was typed.
TEST_F(SetupFiles, TextsAreWrittenAsTypedOrNotAtAll) {
    PlaceClassicArmy();
    const std::string path = Folder + "mine.set";
    // The source strings are UTF-8; the file must hold one Latin-1 byte for each of these letters,
    // which the next lines check byte for byte.
    ASSERT_TRUE(WriteSetupFile(Game(), path, "\u00c5sa \u00ff", "J\u00f6rg's"));
    const std::string earlier = ReadFile("mine.set");
    const std::vector<std::string> lines = Lines(earlier);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[2], "AUTHOR \xc5sa \xff\r");
    EXPECT_EQ(lines[3], "COMMENT J\xf6rg's\r");
    TSetupFile setup;
    ASSERT_EQ(ReadSetupFile(Game(), path, setup), TSetupFileResult::Ok);
    // On reading, the Latin-1 bytes come back as the same UTF-8 text that was written.
    EXPECT_EQ(setup.Author, "\u00c5sa \u00ff");
    EXPECT_EQ(setup.Comment, "J\u00f6rg's");

    const struct {
        const char* Author;
        const char* Comment;
    } unkept[] = {{"\u0141ukasz \u20ac", ""}, {"Ann", "A\u4e0aB\u010dC\u2013D end"}};
    for (const auto& c : unkept) {
        SCOPED_TRACE(c.Author);
        EXPECT_FALSE(WriteSetupFile(Game(), path, c.Author, c.Comment));
        // A refused write leaves the earlier file byte for byte as it was.
        EXPECT_EQ(ReadFile("mine.set"), earlier);
        EXPECT_EQ(PartFilesBeside(path), 0);
    }
}

TEST_F(SetupFiles, TheReaderRefusesBadHeadersModesAndRows) {
    struct Case {
        const char* name;
        int line;                  // 0-based line to replace
        const char* text;
        int mode;
        TSetupFileResult result;
    };
    // Each case changes one line of GoodLines. The header words must start their lines in upper
    // case, except MODE and its value, which are found anywhere in the line. A mode that differs
    // from the game's gives WrongMode. A bad letter, a short row or a blank row gives BadRows.
    const Case cases[] = {
        {"good", 0, "TAVIK STRATEGIC SETUP", gmClassic, TSetupFileResult::Ok},
        {"first line in other case", 0, "Tavik Strategic Setup", gmClassic, TSetupFileResult::Invalid},
        {"first line with a trailing blank", 0, "TAVIK STRATEGIC SETUP ", gmClassic, TSetupFileResult::Invalid},
        {"no DATE", 1, "DAT 3/7/2011", gmClassic, TSetupFileResult::Invalid},
        {"no AUTHOR", 2, "author Ann", gmClassic, TSetupFileResult::Invalid},
        {"no COMMENT", 3, "", gmClassic, TSetupFileResult::Invalid},
        {"no MODE", 4, "CLASSIC", gmClassic, TSetupFileResult::Invalid},
        {"words are only searched for", 4, "xxMODE--CLASSIC  ", gmClassic, TSetupFileResult::Ok},
        {"Classic file in Enhanced", 0, "TAVIK STRATEGIC SETUP", gmEnhanced, TSetupFileResult::WrongMode},
        {"Classic file in Blitz", 0, "TAVIK STRATEGIC SETUP", gmBlitz, TSetupFileResult::WrongMode},
        {"Blitz file in Classic", 4, "MODE BLITZ", gmClassic, TSetupFileResult::WrongMode},
        {"unknown letter", 6, "5 6 6 6 6 7 X 7 7 8", gmClassic, TSetupFileResult::BadRows},
        {"lower-case bomb", 8, "F b B B B B B 9 9 S", gmClassic, TSetupFileResult::BadRows},
        {"short row", 7, "8 8 8 8 9 9 9 9 9", gmClassic, TSetupFileResult::BadRows},
        {"missing row", 8, "", gmClassic, TSetupFileResult::BadRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().SetModeGeometry(c.mode);
        std::vector<std::string> lines = GoodLines();
        lines[static_cast<size_t>(c.line)] = c.text;
        WriteFile("case.set", SetupText(lines));
        TSetupFile setup;
        // A marker value that lets the test check that a failed read leaves the setup unchanged.
        setup.Author = "untouched";
        EXPECT_EQ(ReadSetupFile(Game(), Folder + "case.set", setup), c.result);
        if (c.result != TSetupFileResult::Ok) {
            EXPECT_EQ(setup.Author, "untouched");
        }
    }
    TSetupFile setup;
    // A file that does not exist reads as Unreadable rather than Invalid.
    EXPECT_EQ(ReadSetupFile(Game(), Folder + "missing.set", setup), TSetupFileResult::Unreadable);
    {
        Game().SetModeGeometry(gmClassic);
        // The fifo has no writer, so a reader that opened it and waited would hang; the call must
        // return Unreadable instead.
        TUnwrittenFifo fifo(Folder + "fifo.set");
        ASSERT_TRUE(fifo.Made());
        TSetupFileResult result = TSetupFileResult::Ok;
        ExpectNoWaitOn({&fifo}, "the setup reader", [&] { result = ReadSetupFile(Game(), Folder + "fifo.set", setup); });
        EXPECT_EQ(result, TSetupFileResult::Unreadable);
    }
    // A last line without its line end still reads.
    Game().SetModeGeometry(gmClassic);
    std::string text = SetupText(GoodLines());
    // Drops the final CR LF, two bytes, so the back row ends at the end of the file.
    WriteFile("lf.set", std::string(text.begin(), text.end() - 2));
    EXPECT_EQ(ReadSetupFile(Game(), Folder + "lf.set", setup), TSetupFileResult::Ok);
    EXPECT_EQ(setup.Pieces[1][10], rkSpy);
    EXPECT_TRUE(SetupPiecesFit(Game(), setup));
}

TEST_F(SetupFiles, ListsTheModesFilesWithTheirHeaders) {
    // Writes a valid Classic file whose date, author and comment are replaced, so the list can be
    // checked field by field.
    auto write = [this](const std::string& name, const std::string& date, const std::string& author) {
        std::vector<std::string> lines = GoodLines();
        lines[1] = "DATE " + date;
        lines[2] = "AUTHOR " + author;
        lines[3] = "COMMENT about " + name;
        WriteFile("Setups/Classic/" + name, SetupText(lines));
    };
    write("b.set", "01/05/2012", "zed");
    write("A.SET", "13/1/2012", "Amy");
    write("c.set", "1/45/2012", "");
    // An empty date, like the month 13 and day 45 cases, is reported as 1/1/2009 in the list.
    write("d.set", "", "Bo");
    // Only names ending in .set are listed, and A.SET counts too, so the extension match ignores
    // case. other.set.bak does not count.
    write("notes.txt", "1/1/2000", "x");
    write("other.set.bak", "1/1/2000", "x");
    // A directory whose name ends in .set is not listed.
    std::filesystem::create_directories(Folder + "Setups/Classic/folder.set");
    // A fifo is left out without a wait for a writer (it has none).
    TUnwrittenFifo fifo(Folder + "Setups/Classic/fifo.set");
    ASSERT_TRUE(fifo.Made());
    // A file in another mode's folder is not listed while the mode is Classic.
    WriteFile("Setups/Enhanced/e.set", "TAVIK STRATEGIC SETUP\r\n");
    ExpectNoWaitOn({&fifo}, "the setup list", [&] { ListSetupFiles(Game(), *List, Count); });
    ASSERT_EQ(Count, 4);
    std::map<std::string, TextFileInfoRecord> byName;
    // Entries are keyed by file name, which the list stores without its .set extension.
    for (int i = 1; i <= Count; ++i) byName[(*List)[i].FileName] = (*List)[i];
    ASSERT_EQ(byName.size(), 4u);
    // Leading zeros are dropped from the listed date.
    EXPECT_EQ(byName["b"].Date, "1/5/2012");
    EXPECT_EQ(byName["b"].Author, "zed");
    EXPECT_EQ(byName["b"].Comment, "about b.set");
    EXPECT_EQ(byName["b"].Mode, "CLASSIC");
    EXPECT_EQ(byName["A"].Date, "1/1/2009");   // month 13
    EXPECT_EQ(byName["c"].Date, "1/1/2009");   // day 45
    EXPECT_EQ(byName["d"].Date, "1/1/2009");   // no date
    EXPECT_EQ(byName["c"].Author, "");
    EXPECT_EQ((*List)[5].FileName, "");        // the rest of the list is empty

    // A full folder fills the list and leaves the rest unread.
    for (int i = 0; i < MaxTextFiles + 3; ++i) WriteFile("Setups/Blitz/" + std::to_string(i) + ".set", "x\r\n");
    Game().SetModeGeometry(gmBlitz);
    ListSetupFiles(Game(), *List, Count);
    EXPECT_EQ(Count, MaxTextFiles);
}

TEST_F(SetupFiles, SortsByNameDateAndAuthorStably) {
    struct Entry {
        const char* file;
        const char* date;
        const char* author;
    };
    const Entry entries[] = {{"_under", "3/7/2011", "bob"},  {"Banana", "1/5/2012", "Amy"},
                             {"apple", "3/7/2011", "Émile"}, {"cherry", "12/1/2010", "amy"},
                             {"Zeta", "3/7/2011", "Zed"}};
    // Each record is reset before its fields are set, so Used starts at its default and the sort
    // alone must set it.
    auto fill = [&] {
        Count = 0;
        for (const Entry& e : entries) {
            TextFileInfoRecord& r = (*List)[++Count];
            r = TextFileInfoRecord();
            r.FileName = e.file;
            r.Date = e.date;
            r.Author = e.author;
        }
    };
    // Every entry the sort has handled must have Used set to 1.
    auto order = [&] {
        std::vector<std::string> names;
        for (int i = 1; i <= Count; ++i) {
            names.push_back((*List)[i].FileName);
            EXPECT_EQ((*List)[i].Used, 1);
        }
        return names;
    };
    using Names = std::vector<std::string>;
    struct Case {
        int mode;
        Names expected;
    };
    // Dates compare as dates, not as text. As text, 1/5/2012 would come lowest, yet it comes first
    // in descending order because its year is the latest.
    const Case cases[] = {
        // Letters compare upper-cased, so "apple" < "Banana" < "Zeta" < "_under".
        {sortFileName, {"apple", "Banana", "cherry", "Zeta", "_under"}},
        // Equal dates keep the order of the list.
        {sortDateDescending, {"Banana", "_under", "apple", "Zeta", "cherry"}},
        {sortDateAscending, {"cherry", "_under", "apple", "Zeta", "Banana"}},
        // "Amy" and "amy" are equal keys; an accented letter comes after every ASCII letter.
        {sortAuthor, {"Banana", "cherry", "_under", "Zeta", "apple"}},
    };
    for (const Case& c : cases) {
        // The trace shows which sort mode a failure belongs to.
        SCOPED_TRACE(c.mode);
        fill();
        SortTextFileInfo(*List, Count, c.mode);
        EXPECT_EQ(order(), c.expected);
    }
    // One entry is left as it is.
    fill();
    // With a count of 1 the sort leaves the entry's Used at 0.
    SortTextFileInfo(*List, 1, sortFileName);
    EXPECT_EQ((*List)[1].Used, 0);
}

}  // namespace
}  // namespace game
