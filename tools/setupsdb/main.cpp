// setupsdb -- builds the setups database from the designed Classic setups kept as text.
//
//   setupsdb <setups text> <database file>
//
// The text holds one block per setup: "setup <name>", "bombed yes|no", then four rows of ten letters,
// back row (board row 10) first. Every setup must hold exactly the Classic set, keep the Spy and the
// Flag off the two front rows of the lane columns, and say "bombed yes" exactly when its flag is
// enclosed by bombs. Any fault stops the build with the line that holds it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classicsetups.h"
#include "sqlitedb.h"

namespace {

struct TNamedSetup {
    std::string Name;
    int Line = 0;
    TClassicSetup Setup;
};

int Fail(const std::string& text) {
    std::fprintf(stderr, "setupsdb: %s\n", text.c_str());
    return 1;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// LetterRank turns a setup letter into its TPieceCode; 0 for anything else.
int LetterRank(char letter) {
    if (letter >= '1' && letter <= '9') return letter - '0';
    if (letter == 'S') return 10;
    if (letter == 'F') return 11;
    if (letter == 'B') return 12;
    return 0;
}

bool ParseSetups(const std::string& file, std::vector<TNamedSetup>& setups, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    int rowsRead = 4;
    bool bombedRead = true;
    auto where = [&] { return file + ":" + std::to_string(lineNumber) + ": "; };
    while (std::getline(in, line)) {
        ++lineNumber;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("setup ", 0) == 0) {
            if (rowsRead != 4 || !bombedRead) {
                error = where() + "the previous setup is incomplete";
                return false;
            }
            TNamedSetup named;
            named.Name = Trim(line.substr(6));
            named.Line = lineNumber;
            named.Setup.Number = static_cast<int64_t>(setups.size()) + 1;
            setups.push_back(named);
            rowsRead = 0;
            bombedRead = false;
        } else if (setups.empty()) {
            error = where() + "expected \"setup <name>\"";
            return false;
        } else if (!bombedRead) {
            if (line != "bombed yes" && line != "bombed no") {
                error = where() + "expected \"bombed yes\" or \"bombed no\"";
                return false;
            }
            setups.back().Setup.Bombed = line == "bombed yes";
            bombedRead = true;
        } else if (rowsRead < 4) {
            if (line.size() != ClassicSetupColumns) {
                error = where() + "a row needs exactly ten letters";
                return false;
            }
            const int row = ClassicSetupLastRow - rowsRead;
            for (int c = 1; c <= ClassicSetupColumns; ++c) {
                const int rank = LetterRank(line[c - 1]);
                if (rank == 0) {
                    error = where() + "unknown letter '" + line[c - 1] + "'";
                    return false;
                }
                setups.back().Setup.Ranks[c][row] = static_cast<uint8_t>(rank);
            }
            ++rowsRead;
        } else {
            error = where() + "unexpected text after the four rows";
            return false;
        }
    }
    if (rowsRead != 4 || !bombedRead) {
        error = file + ": the last setup is incomplete";
        return false;
    }
    return true;
}

std::string CheckSetup(const TNamedSetup& named) {
    const TClassicSetup& setup = named.Setup;
    if (!HasClassicPieceSet(setup)) return "does not hold exactly the Classic set of pieces";
    static constexpr int LaneColumns[] = {1, 2, 5, 6, 9, 10};
    for (int c : LaneColumns)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupFirstRow + 1; ++r)
            if (setup.Ranks[c][r] == 10 || setup.Ranks[c][r] == 11)
                return "has the Spy or the Flag on a front row of a lane column";
    if (FlagEnclosedByBombs(setup) != setup.Bombed)
        return setup.Bombed ? "says \"bombed yes\" but its flag is not enclosed by bombs"
                            : "says \"bombed no\" but its flag is enclosed by bombs";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: setupsdb <setups text> <database file>");
    const std::string textFile = argv[1];
    const std::filesystem::path target = argv[2];

    std::vector<TNamedSetup> setups;
    std::string error;
    if (!ParseSetups(textFile, setups, error)) return Fail(error);
    if (setups.empty()) return Fail(textFile + ": no setups");
    bool anyBombed = false;
    for (const TNamedSetup& named : setups) {
        const std::string fault = CheckSetup(named);
        if (!fault.empty())
            return Fail(textFile + ":" + std::to_string(named.Line) + ": setup \"" + named.Name + "\" " + fault);
        anyBombed = anyBombed || named.Setup.Bombed;
    }
    if (!anyBombed) return Fail(textFile + ": no setup has a bombed flag");

    // Build beside the target and rename, so that a failed run never leaves half a database.
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    const std::filesystem::path temporary = target.string() + ".new";
    std::filesystem::remove(temporary, ec);
    {
        TDatabase db;
        if (!db.Open(temporary.string(), TDatabaseMode::Create)) return Fail(db.LastError());
        TTransaction transaction(db);
        if (!transaction.Ok() || !db.Execute(ClassicSetupsSchema())) return Fail(db.LastError());
        for (const TNamedSetup& named : setups)
            if (!WriteClassicSetup(db, named.Setup)) return Fail(db.LastError());
        if (!transaction.Commit()) return Fail(db.LastError());
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) return Fail("cannot write " + target.string() + ": " + ec.message());
    std::printf("setupsdb: %zu setups written to %s\n", setups.size(), target.c_str());
    return 0;
}
