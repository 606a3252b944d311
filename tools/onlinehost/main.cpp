// tavikonline -- a stand-in for the online game server that seats the TavikAI library as a computer
// player. It loads the library at run time, finds the server functions (tavikbot.h) by name and plays
// whole Classic games on its own board, in its own squares (columns and rows 0..9; the player of side
// 0 sets up on rows 0..3, side 1 on rows 6..9; side 0 moves first), against a random opponent. Each
// game ends as the server ends it: the result, the opponent's real setup and the post-game log.
//
// usage: tavikonline [--side 0|1] [--join] [--game-type 0..5] [--games N] [--max-moves N] [--seed N]
//                    [--skill 1..3] [--time SECONDS] [--library PATH] [--quiet] [--check]
// --join offers the game to the library instead of letting it create one; --game-type is the type
// offered (the library accepts only 0, Classic; a refused type ends the run without a game).
// --check also compares the library's board with the server's after every move (through the game
// program's AIGetGamePosition) and reads back each post-game log.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "harnessgame.h"
#include "hostcommon.h"
#include "tavik/records.h"
#include "tavik/tavikai.h"
#include "tavik/tavikbot.h"

namespace {

#define TAVIK_FAMILY_B(X)                                                                                    \
    X(initialize) X(setAIUsername) X(setOpponentUsername) X(getPublicName) X(createGame) X(joinGame)         \
    X(gameCreated) X(gameJoined) X(getCreateGameMode) X(getCreateGameOption) X(newGameCreated)             \
    X(newGameOption) X(setGameMode) X(setGameOption) X(setSkillLevel) X(setMoveTimeLimit)                  \
    X(setCustomPieceCount) X(setGameAids) X(initializeGame) X(createAISetup) X(getAISetupPiece)            \
    X(setOpponentSetupPiece) X(illegalSetup) X(startGame) X(getAIMove) X(illegalMove) X(submitAIMoveResult) \
    X(submitOpponentMove) X(abortGame) X(endGame) X(postGameLogStart) X(postGameLogOriginalOpponentSetup)  \
    X(postGameLogClose) X(getPostGameChat) X(terminate)

struct TServerLibrary {
    TAVIK_FAMILY_B(TAVIK_HOST_FUNCTION)
    TAVIK_HOST_FUNCTION(AIGetGamePosition)  // only for --check
    template <typename Visit>
    void Functions(Visit visit) {
        TAVIK_FAMILY_B(TAVIK_HOST_VISIT)
        TAVIK_HOST_VISIT(AIGetGamePosition)
    }
};

struct TOptions : tavikhost::THostOptions {
    int Side = 0;
    bool Join = false;
    int GameType = 0;
};

bool ParseOptions(int argc, char** argv, TOptions& options) {
    static const char* const Usage =
        "usage: tavikonline [--side 0|1] [--join] [--game-type 0..5] [--games N] [--max-moves N]\n"
        "                   [--seed N] [--skill 1..3] [--time SECONDS] [--library PATH] [--quiet] [--check]\n";
    return tavikhost::ParseOptions(argc, argv, Usage, options, [&](const std::string& arg, const char* value, int& i) {
        if (arg == "--side") return tavikhost::TakeNumber(value, 0, 1, options.Side, i);
        if (arg == "--game-type") return tavikhost::TakeNumber(value, 0, 5, options.GameType, i);
        if (arg != "--join") return false;
        options.Join = true;
        return true;
    });
}

// The server's piece codes and the ranks its board keeps (1..10 One..Spy, 11 Flag, 12 Bomb).
int CodeOf(int rank) { return rank >= 1 && rank <= 10 ? rank - 1 : rank == 11 ? 11 : rank == 12 ? 10 : 13; }
int RankOf(int code) { return code >= 0 && code <= 9 ? code + 1 : code == 10 ? 12 : code == 11 ? 11 : 0; }

constexpr int Size = 10;
// The Classic pieces of a side: rank and count.
constexpr int ClassicCounts[13] = {0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 1, 6};

struct TServerSquare {
    int Player = -1;  // -1 empty, else the server side 0 or 1
    int Rank = 0;
    bool Lake = false;
};

// A server move names its squares by column (X) and row (Y), both from 0.
using harness::TMove;

class TServerGame {
public:
    TServerGame(const TServerLibrary& library, const TOptions& options, std::mt19937& random)
        : Bot(library), Options(options), Random(random), BotSide(options.Side), OpponentSide(1 - options.Side) {}

    // Play runs one game to its end and returns 0; 1 when the library misbehaved.
    int Play(int gameNumber);

private:
    const TServerLibrary& Bot;
    const TOptions& Options;
    std::mt19937& Random;
    const int BotSide;
    const int OpponentSide;
    TServerSquare Board[Size][Size];  // [column][row]
    TServerSquare OpponentSetup[Size][Size];
    bool RangeAttacks = true;
    bool Aggression = false;
    bool OneTimeBombs = false;
    int PlayedMoves = 0;

    static bool OnBoard(int c, int r) { return c >= 0 && c < Size && r >= 0 && r < Size; }
    static int FirstSetupRow(int side) { return side == 0 ? 0 : Size - 4; }
    // The library's square of a server square: columns count on, rows run the other way for side 0.
    int LibraryRow(int row) const { return BotSide == 0 ? Size - row : row + 1; }
    bool Negotiate();
    bool ReadBotSetup();
    void DealOpponentSetup();
    bool IsLegal(const TMove& move, int side) const;
    std::vector<TMove> LegalMoves(int side) const;
    // Resolve carries a move out on the server board; returns the rank taken, 0 when none.
    int Resolve(const TMove& move, int side);
    bool BoardsAgree() const;
    bool CheckLog(const std::string& expectedResult, int moves) const;
};

bool TServerGame::Negotiate() {
    if (!Options.Join) {
        // The library creates the game: its proposed mode and its answers to the options.
        Bot.createGame();
        const int mode = Bot.getCreateGameMode();
        OneTimeBombs = Bot.getCreateGameOption(HostOptionOneTimeBombs) == 1;
        RangeAttacks = Bot.getCreateGameOption(HostOptionRangeAttacks) == 1;
        Aggression = Bot.getCreateGameOption(HostOptionAggression) == 1;
        Bot.getCreateGameOption(HostOptionRemainVisible);
        Bot.gameCreated();
        if (Bot.setGameMode(mode) != 1 || mode != 0) {
            std::printf("  the library proposed mode %d, which it cannot play here\n", mode);
            return false;
        }
    } else {
        // The server offers a game of its type with its own options.
        Bot.joinGame();
        if (Bot.newGameCreated(0, Options.GameType) != 1) {
            std::printf("  the library declines game type %d\n", Options.GameType);
            return false;
        }
        for (int option : {HostOptionOneTimeBombs, HostOptionRangeAttacks, HostOptionAggression, HostOptionRemainVisible})
            Bot.newGameOption(option, 0);
        if (Bot.setGameMode(Options.GameType) != 1) {
            std::printf("  the library refuses game type %d\n", Options.GameType);
            return false;
        }
        Bot.setGameOption(HostOptionOneTimeBombs, OneTimeBombs ? 1 : 0);
        Bot.setGameOption(HostOptionRangeAttacks, RangeAttacks ? 1 : 0);
        Bot.setGameOption(HostOptionAggression, Aggression ? 1 : 0);
        Bot.gameJoined();
    }
    Bot.setSkillLevel(Options.Skill - 1);
    Bot.setMoveTimeLimit(Options.Time);
    Bot.setCustomPieceCount(1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 6);
    Bot.setGameAids(0);
    return true;
}

bool TServerGame::ReadBotSetup() {
    int counts[13] = {};
    const int first = FirstSetupRow(BotSide);
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c) {
            const int code = Bot.getAISetupPiece(c, r);
            if (code == 13) continue;
            const int rank = RankOf(code);
            if (rank == 0 || r < first || r >= first + 4 || Board[c][r].Lake) {
                std::fprintf(stderr, "tavikonline: the library set up code %d on square (%d,%d)\n", code, c, r);
                return false;
            }
            Board[c][r] = {BotSide, rank, false};
            ++counts[rank];
        }
    for (int rank = 1; rank <= 12; ++rank)
        if (counts[rank] != ClassicCounts[rank]) {
            std::fprintf(stderr, "tavikonline: the library's setup has %d pieces of rank %d\n", counts[rank], rank);
            return false;
        }
    return true;
}

void TServerGame::DealOpponentSetup() {
    std::vector<std::pair<int, int>> squares;
    const int first = FirstSetupRow(OpponentSide);
    for (int r = first; r < first + 4; ++r)
        for (int c = 0; c < Size; ++c) squares.emplace_back(c, r);
    std::shuffle(squares.begin(), squares.end(), Random);
    size_t next = 0;
    for (int rank = 1; rank <= 12; ++rank)
        for (int k = 0; k < ClassicCounts[rank]; ++k) {
            const auto [c, r] = squares[next++];
            Board[c][r] = {OpponentSide, rank, false};
            OpponentSetup[c][r] = Board[c][r];
            Bot.setOpponentSetupPiece(c, r);
        }
}

bool TServerGame::IsLegal(const TMove& m, int side) const {
    if (!OnBoard(m.From.X, m.From.Y) || !OnBoard(m.To.X, m.To.Y)) return false;
    const std::vector<TMove> legal = LegalMoves(side);
    return std::find(legal.begin(), legal.end(), m) != legal.end();
}

std::vector<TMove> TServerGame::LegalMoves(int side) const {
    std::vector<TMove> moves;
    harness::TMoveRules rules;
    rules.RangeAttacks = RangeAttacks;
    // The server's sides 0 and 1 are the list's sides 1 and 2.
    harness::ListLegalMoves(0, Size - 1, side + 1, rules, [this](int c, int r) {
        const TServerSquare& square = Board[c][r];
        return harness::TPiece{square.Player + 1, square.Rank, 0, square.Lake};
    }, moves);
    // A piece's moves by the row, then the column, they end on.
    std::sort(moves.begin(), moves.end(), [](const TMove& a, const TMove& b) {
        return std::tie(a.From.Y, a.From.X, a.To.Y, a.To.X) < std::tie(b.From.Y, b.From.X, b.To.Y, b.To.X);
    });
    return moves;
}

int TServerGame::Resolve(const TMove& m, int side) {
    TServerSquare& from = Board[m.From.X][m.From.Y];
    TServerSquare& to = Board[m.To.X][m.To.Y];
    const int mover = from.Rank;
    const int target = to.Player >= 0 ? to.Rank : 0;
    const char* outcome = "";
    int taken = 0;
    if (target == 0) {
        to = from;
    } else {
        const harness::TCombat combat = harness::Combat(mover, target, Aggression, OneTimeBombs);
        if (combat == harness::TCombat::MoverWins) {
            to = from;
            taken = target;
            outcome = " wins";
        } else if (combat == harness::TCombat::BothRemoved) {
            to = {};
            outcome = " both removed";
        } else {
            outcome = " loses";
        }
    }
    from = {};
    if (!Options.Quiet) {
        std::printf("  %-8s %2d (%d,%d)-(%d,%d)", side == BotSide ? "Tavik" : "Opponent", mover, m.From.X,
                    m.From.Y, m.To.X, m.To.Y);
        if (target != 0) std::printf(" x %d%s", target, outcome);
        std::printf("\n");
    }
    return taken;
}

bool TServerGame::BoardsAgree() const {
    static TBoard board;
    Bot.AIGetGamePosition(&board, nullptr, nullptr, nullptr);
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c) {
            const TServerSquare& server = Board[c][r];
            const TBoardSquare& library = board.at(c + 1, LibraryRow(r));
            const int expected = server.Lake ? sdNone : server.Player < 0 ? sdEmpty
                                                        : server.Player == BotSide ? sdAI : sdOpponent;
            const bool agree = library.Occupant == expected && (expected != sdAI || library.Rank == server.Rank);
            if (!agree) {
                std::fprintf(stderr, "tavikonline: server square (%d,%d) holds player %d rank %d, the library side %u rank %u\n",
                             c, r, server.Player, server.Rank, library.Occupant, library.Rank);
                return false;
            }
        }
    return true;
}

// CheckLog reads back the newest post-game log: its title, result, counts and the opponent's true ranks
// in the start block.
bool TServerGame::CheckLog(const std::string& expectedResult, int moves) const {
    const char* dataFolder = std::getenv("TAVIK_DATA_DIR");
    if (!dataFolder || !*dataFolder) return true;
    std::error_code ec;
    std::filesystem::path newest;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dataFolder) / "Logs", ec))
        if (entry.path().extension() == ".log" &&
            (newest.empty() || entry.last_write_time() > std::filesystem::last_write_time(newest)))
            newest = entry.path();
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "tavikonline: post-game log %s: %s\n", newest.c_str(), what.c_str());
        return false;
    };
    if (newest.empty()) return fail("missing");
    std::ifstream file(newest, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() % 256 != 0 || bytes.size() < 7 * 256) return fail("not whole records");
    auto text = [&](int record) { return std::string(bytes.data() + record * 256, 254); };
    if (text(0).rfind("TAVIK GAME FILE ", 0) != 0) return fail("no title");
    if (text(4).rfind("COMMENT " + expectedResult + " Moves: " + std::to_string(moves) + " ", 0) != 0)
        return fail("summary \"" + text(4) + "\"");
    TGameInfoRecord info;
    std::memcpy(&info, bytes.data() + 6 * 256, sizeof info);
    if (info.RecordedMoves != moves || info.ResumeMove != 1) return fail("counts");
    const size_t changes = bytes.size() / 256 - 7 - static_cast<size_t>(moves);
    if (changes < Size * Size) return fail("no start block");
    for (size_t k = 0; k < Size * Size; ++k) {
        TMoveFileRecord record;
        std::memcpy(&record, bytes.data() + (7 + moves + k) * 256, sizeof record);
        if (record.ChangeMove != 0 || record.X < 1 || record.X > Size || record.Y < 1 || record.Y > Size)
            return fail("start block record " + std::to_string(k));
        const int c = record.X - 1;
        const int r = BotSide == 0 ? Size - record.Y : record.Y - 1;
        const TServerSquare& start = OpponentSetup[c][r];
        if (start.Player == OpponentSide && record.SquareAfter.Rank != start.Rank)
            return fail("opponent square (" + std::to_string(c) + "," + std::to_string(r) + ") without its true rank");
    }
    if (!Options.Quiet) std::printf("  log %s read back\n", newest.filename().c_str());
    return true;
}

int TServerGame::Play(int gameNumber) {
    for (int c = 0; c < Size; ++c)
        for (int r = 0; r < Size; ++r) {
            const bool lake = (r == 4 || r == 5) && (c == 2 || c == 3 || c == 6 || c == 7);
            Board[c][r] = {-1, 0, lake};
            OpponentSetup[c][r] = Board[c][r];
        }
    std::printf("Game %d: Tavik %s as side %d\n", gameNumber, Options.Join ? "joins" : "creates", BotSide);
    if (!Negotiate()) return 0;
    Bot.initializeGame();
    Bot.createAISetup(BotSide);
    if (!ReadBotSetup()) return 1;
    DealOpponentSetup();
    Bot.startGame();

    int result = 2;  // the move cap ends the game in a draw
    bool offeredDraw = false;
    for (int side = 0; PlayedMoves < Options.MaxMoves; side = 1 - side) {
        TMove move{};
        if (side == BotSide) {
            THostMove answer;
            std::memset(&answer, 0xAA, sizeof answer);
            Bot.getAIMove(&answer);
            if (answer.Status == 3) {
                result = 0;
                break;
            }
            move = {answer.FromColumn, answer.FromRow, answer.ToColumn, answer.ToRow};
            if (answer.Status != 0 || !IsLegal(move, BotSide)) {
                std::fprintf(stderr, "tavikonline: Tavik chose an impossible move (%d,%d)-(%d,%d) status %d\n",
                             move.From.X, move.From.Y, move.To.X, move.To.Y, answer.Status);
                return 1;
            }
            const TServerSquare& target = Board[move.To.X][move.To.Y];
            Bot.submitAIMoveResult(target.Player >= 0 ? CodeOf(target.Rank) : 13, 0);
        } else {
            const std::vector<TMove> legal = LegalMoves(side);
            if (legal.empty()) {
                result = 1;
                break;
            }
            if (!offeredDraw) {
                offeredDraw = true;
                const int answer = Bot.submitOpponentMove(0, 0, 0, 0, 0, HostDrawOffer);
                if (answer != HostDrawAccepted && answer != HostDrawDeclined) {
                    std::fprintf(stderr, "tavikonline: the draw offer was answered %d\n", answer);
                    return 1;
                }
            }
            move = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(Random)];
            Bot.submitOpponentMove(move.From.X, move.From.Y, move.To.X, move.To.Y,
                                   CodeOf(Board[move.From.X][move.From.Y].Rank), 0);
        }
        ++PlayedMoves;
        const int taken = Resolve(move, side);
        if (Options.Check && !BoardsAgree()) return 1;
        if (taken == 11) {
            result = side == BotSide ? 1 : 0;
            break;
        }
    }

    // The server's end of a game: the result, then the opponent's real setup for the log.
    Bot.endGame(result, 0);
    Bot.postGameLogStart();
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c)
            if (OpponentSetup[c][r].Player == OpponentSide)
                Bot.postGameLogOriginalOpponentSetup(c, LibraryRow(r) - 1, CodeOf(OpponentSetup[c][r].Rank));
    Bot.postGameLogClose();
    static const char* const Results[] = {"TAVIK LOSES", "TAVIK WINS", "DRAW"};
    std::printf("Game %d: %s after %d moves\n", gameNumber, Results[result], PlayedMoves);
    if (Options.Check && !CheckLog(Results[result], PlayedMoves)) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (!ParseOptions(argc, argv, options)) return 2;
    TServerLibrary library;
    if (!tavikhost::LoadLibrary("tavikonline", options.Library, library)) return 1;

    std::mt19937 random(options.Seed);
    std::printf("tavikonline: %s, seed %u, bot \"%s\"\n", options.Library.c_str(), options.Seed, library.getPublicName());
    library.initialize(0);
    library.setAIUsername("TavikBot");
    library.setOpponentUsername("Random Player");

    int status = 0;
    for (int game = 1; game <= options.Games && status == 0; ++game)
        status = TServerGame(library, options, random).Play(game);
    library.terminate();
    return status;
}
