// gamereplay.h -- replays a recorded game through the exported functions, as a host would: both
// setups, every opponent move reported with AIMakeOpponentMove and every computer move forced with
// AIReturnAIMove, so that a test can ask the search for its move at any point of the game.
//
// The record is a small text file (tests/fixtures/games/):
//   # comment                                    anywhere; blank lines are skipped
//   option <name> <on|off>                       range-attacks (on), aggression, one-time-bombs,
//                                                diagonal, jump, barrier, setup-bombed (the computer's
//                                                setup counts as one with a bombed-in flag; a given
//                                                setup only, a designed one brings its own); off
//                                                unless named
//   host opponent-setup <random|designed>        how the game's host drove the library, all three
//   host opponent-ranks <all|revealed>           named once: the opponent's setup flag; the opponent's
//   host computer-setup <designed|given>         true ranks handed in at the setup and in every move
//                                                (all), or only the ranks combat revealed (revealed);
//                                                the computer's setup drawn by the designed-setup call
//                                                (designed: the draw is repeated until it is the
//                                                record's, from the setups database of the data folder)
//                                                or handed over on the board (given)
//   setup opponent ...                           then one line a row: "row <y>: <rank> <rank> ..."
//   setup computer ...                           the same for the computer's rows
//   <move> <side> <fx>,<fy> <tx>,<ty> <result> [<attacker rank> <defender rank>]
// side O is the opponent and C the computer; result is one of move, wins, loses, both, flag. Ranks
// are 1..9, 10 Spy, 11 Flag, 12 Bomb. The game is Classic; the opponent sets up on rows 1..4.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aimove.h"
#include "global.h"
#include "harnessgame.h"
#include "paths.h"
#include "tavik/tavikai.h"

namespace gamereplay {

constexpr int BoardSize = 10;
constexpr int MaxSetupDraws = 2000;  // of 34 designed setups, each as likely: a miss is (33/34)^2000

// TRecordedMove: a move of the record, its Side sdOpponent (O) or sdAI (C).
struct TRecordedMove : harness::TMove {
    int Number = 0;     // shared by an opponent move and the computer's reply after it
    std::string Result;  // move, wins, loses, both, flag
    int AttackerRank = 0, DefenderRank = 0;
};

struct TRecordedGame {
    bool RangeAttacks = true;
    bool Aggression = false;     // equal ranks: false both removed, true the attacker wins
    bool OneTimeBombs = false;
    bool DiagonalMoves = false, JumpMoves = false, BarrierMoves = false;
    bool SetupBombed = false;
    // How the host drove the library (the record's host lines).
    bool OpponentSetupRandom = false;
    bool OpponentRanksHandedIn = true;
    bool ComputerSetupDesigned = false;
    int Setup[3][BoardSize + 1][BoardSize + 1] = {};  // [side 1 computer, 2 opponent][x][y], the rank
    std::vector<TRecordedMove> Moves;
};

// SideLetter is the record's letter of a side: C the computer, O the opponent.
inline const char* SideLetter(int side) { return side == sdAI ? "C" : "O"; }

// ParseRecordedGame reads a record; false with a message naming the line when it does not parse.
inline bool ParseRecordedGame(std::istream& in, TRecordedGame& game, std::string& error) {
    game = TRecordedGame{};
    std::string line;
    int lineNumber = 0, setupSide = 0;
    bool hostNamed[3] = {};  // opponent-setup, opponent-ranks, computer-setup
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    auto square = [](const std::string& text, int& x, int& y) {
        char comma = 0;
        std::istringstream s(text);
        return static_cast<bool>(s >> x >> comma >> y) && comma == ',' && x >= 1 && x <= BoardSize && y >= 1 &&
               y <= BoardSize;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "option") {
            std::string name, value;
            if (!(words >> name >> value) || (value != "on" && value != "off")) return fail("option <name> <on|off>");
            const bool on = value == "on";
            if (name == "range-attacks") game.RangeAttacks = on;
            else if (name == "aggression") game.Aggression = on;
            else if (name == "one-time-bombs") game.OneTimeBombs = on;
            else if (name == "diagonal") game.DiagonalMoves = on;
            else if (name == "jump") game.JumpMoves = on;
            else if (name == "barrier") game.BarrierMoves = on;
            else if (name == "setup-bombed") game.SetupBombed = on;
            else return fail("unknown option " + name);
        } else if (first == "host") {
            std::string name, value;
            words >> name >> value;
            struct THostFact { const char* name; const char* yes; const char* no; bool* fact; };
            const THostFact facts[] = {
                {"opponent-setup", "random", "designed", &game.OpponentSetupRandom},
                {"opponent-ranks", "all", "revealed", &game.OpponentRanksHandedIn},
                {"computer-setup", "designed", "given", &game.ComputerSetupDesigned},
            };
            int k = 0;
            while (k < 3 && name != facts[k].name) ++k;
            if (k == 3 || (value != facts[k].yes && value != facts[k].no))
                return fail("host opponent-setup <random|designed>, opponent-ranks <all|revealed> or computer-setup "
                            "<designed|given>");
            *facts[k].fact = value == facts[k].yes;
            hostNamed[k] = true;
        } else if (first == "setup") {
            std::string who;
            words >> who;
            if (who != "opponent" && who != "computer") return fail("setup opponent or setup computer");
            setupSide = who == "computer" ? 1 : 2;
        } else if (first == "row") {
            int y = 0;
            char colon = 0;
            if (setupSide == 0 || !(words >> y >> colon) || colon != ':' || y < 1 || y > BoardSize)
                return fail("a setup row outside a setup");
            const bool ownRows = setupSide == 1 ? y >= 7 : y <= 4;
            if (!ownRows) return fail("a setup row outside the side's rows");
            for (int x = 1; x <= BoardSize; ++x) {
                int rank = 0;
                if (!(words >> rank) || rank < 0 || rank > 12) return fail("ten ranks 0..12 a row");
                game.Setup[setupSide][x][y] = rank;
            }
        } else {
            TRecordedMove m;
            std::string side, from, to;
            std::istringstream number(first);
            if (!(number >> m.Number) || !(words >> side >> from >> to >> m.Result) || (side != "O" && side != "C"))
                return fail("<move> <O|C> <x,y> <x,y> <result>");
            m.Side = side == "C" ? sdAI : sdOpponent;
            if (!square(from, m.From.X, m.From.Y) || !square(to, m.To.X, m.To.Y)) return fail("a square off the board");
            if (m.Result != "move" && m.Result != "wins" && m.Result != "loses" && m.Result != "both" &&
                m.Result != "flag")
                return fail("unknown result " + m.Result);
            words >> m.AttackerRank >> m.DefenderRank;
            game.Moves.push_back(m);
            setupSide = 0;
        }
    }
    if (!hostNamed[0] || !hostNamed[1] || !hostNamed[2]) {
        error = "the record does not say how its host drove the library (host opponent-setup, opponent-ranks "
                "and computer-setup)";
        return false;
    }
    return true;
}

inline bool LoadRecordedGame(const std::string& fileName, TRecordedGame& game, std::string& error) {
    std::ifstream in(fileName);
    if (!in) {
        error = "cannot open " + fileName;
        return false;
    }
    return ParseRecordedGame(in, game, error);
}

// TSearchAnswer is the library's own choice for a computer move, with the search's debug listing when
// one was asked for.
struct TSearchAnswer {
    bool NoMove = true;
    harness::TMove Move;
    std::string Listing;
};

// TGameReplay keeps the true board beside the library's and replays the record move by move.
class TGameReplay {
public:
    explicit TGameReplay(const TRecordedGame& game) : Game(game) {}

    // Start names the library's user, sets the game's options (the rule options keep the library's
    // defaults), both setups as the record's host put them in, and starts the game; false, with Error
    // set, when the computer's designed setup cannot be drawn. The skill level and time limit are the
    // caller's.
    bool Start(const char16_t* userName = u"Replay") {
        UserName.clear();
        for (const char16_t* c = userName; *c; ++c) UserName += static_cast<char>(*c);
        Next = 0;
        ChosenAsRecorded = 0;
        Error.clear();
        Started = false;
        AISetAIUserName(userName);
        AISetAggression(Game.Aggression);
        AISetOneTimeBombs(Game.OneTimeBombs);
        AISetFiveDiagonalMoves(Game.DiagonalMoves);
        AISetSixJumpMoves(Game.JumpMoves);
        AISetSevenBarrierMoves(Game.BarrierMoves);
        AISetRangeAttacks(Game.RangeAttacks);
        AISetPowerSquares(2);
        AISetGameMode('P');
        AISetOpponentSetupIsRandom(Game.OpponentSetupRandom ? 1 : 0);
        AISetAISetupIsRandom(0);
        AIInitializeNewGame();
        for (int y = 1; y <= BoardSize; ++y)
            for (int x = 1; x <= BoardSize; ++x) {
                Pieces[x][y] = {};
                if (Game.Setup[1][x][y] != 0) Pieces[x][y] = {1, Game.Setup[1][x][y], Id(x, y)};
            }
        if (Game.ComputerSetupDesigned ? !DrawDesignedSetup() : !GiveSetup()) return false;
        for (int y = 1; y <= BoardSize; ++y)
            for (int x = 1; x <= BoardSize; ++x) {
                if (Game.Setup[2][x][y] == 0) continue;
                AISetOpponentSetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
                if (Game.OpponentRanksHandedIn)
                    AISetOpponentSetupPieceRank(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                                static_cast<uint8_t>(Game.Setup[2][x][y]));
                Pieces[x][y] = {2, Game.Setup[2][x][y], Id(x, y)};
            }
        AIStartGame(1);
        Started = true;
        return true;
    }

    // PlayNext reports the next recorded move; false, with Error set, at the end of the record or
    // when the move does not fit the board or its recorded outcome.
    bool PlayNext() {
        if (!Started) {
            if (Error.empty()) Error = "the game was not started";
            return false;
        }
        if (Next >= Game.Moves.size()) return Fail("the record has no more moves");
        const TRecordedMove& m = Game.Moves[Next];
        const int side = m.Side;
        TPiece& mover = Pieces[m.From.X][m.From.Y];
        TPiece& target = Pieces[m.To.X][m.To.Y];
        if (mover.Side != side) return Fail("no piece of the mover's side on the from-square");
        if (target.Side == side) return Fail("the target is the mover's own piece");
        const std::string outcome = Outcome(mover, target);
        if (outcome != m.Result) return Fail("the board gives '" + outcome + "', the record '" + m.Result + "'");
        if (target.Side != 0 && m.AttackerRank != 0 && (m.AttackerRank != mover.Rank || m.DefenderRank != target.Rank))
            return Fail("the recorded ranks are not those on the board");

        // The library refreshes its picture of the opponent only when it is asked for a move, so it
        // is asked before each of its moves, as in the game, and then made to play the recorded one.
        if (side == 1 && AskBeforeComputerMoves) {
            const TSearchAnswer a = Ask();
            if (!a.NoMove && a.Move == m)
                ++ChosenAsRecorded;
        }
        // A host that hands in only what combat reveals names an opponent mover's rank in its attack
        // and the computer's target's, never with a plain move; the computer's own ranks are its own.
        const bool attack = target.Side != 0;
        const bool moverRankShown = side == 1 || attack || Game.OpponentRanksHandedIn;
        auto report = side == 1 ? AIReturnAIMove : AIMakeOpponentMove;
        report(static_cast<uint8_t>(m.From.X), static_cast<uint8_t>(m.From.Y),
               static_cast<uint8_t>(moverRankShown ? mover.Rank : 0), static_cast<uint8_t>(mover.Id),
               static_cast<uint8_t>(m.To.X), static_cast<uint8_t>(m.To.Y),
               static_cast<uint8_t>(attack ? target.Rank : 0), static_cast<uint8_t>(target.Id));
        if (outcome == "move" || outcome == "wins" || outcome == "flag") target = mover;
        else if (outcome == "both") target = {};
        else if (target.Rank == 12 && Game.OneTimeBombs) target = {};
        mover = {};
        ++Next;
        return FollowsLibrary();
    }

    // PlayUntil replays every move before the given one (its side sdAI or sdOpponent), so that it is the
    // next to be played.
    bool PlayUntil(int number, int side) {
        while (Next < Game.Moves.size()) {
            const TRecordedMove& m = Game.Moves[Next];
            if (m.Number == number && m.Side == side) return true;
            if (!PlayNext()) return false;
        }
        return Fail("the record has no move " + std::to_string(number) + " " + SideLetter(side));
    }

    const TRecordedMove& NextMove() const { return Game.Moves[Next]; }

    // Ask asks the library for its move where the record stands, at the skill level and time limit the
    // caller has set, without playing it. With debugLastPly above 0 the search writes its debug listing
    // down to that ply (into the library's data folder), and the answer carries it.
    TSearchAnswer Ask(uint8_t debugLastPly = 0) const {
        TSearchAnswer answer;
        if (debugLastPly > 0) AIDebugSettings(1, 1, debugLastPly);
        uint8_t fx = 0, fy = 0, tx = 0, ty = 0, noMove = 1, acceptsDraw = 0;
        AIGetAIMove(&fx, &fy, &tx, &ty, &noMove, &acceptsDraw);
        answer = {noMove != 0, {fx, fy, tx, ty}, {}};
        if (debugLastPly == 0) return answer;
        AIDebugSettings(0, 1, 1);
        std::ifstream listing(GetDataFolder() + UserName + "DEBUG.TXT", std::ios::binary);
        std::ostringstream text;
        text << listing.rdbuf();
        answer.Listing = text.str();
        return answer;
    }

    struct TPiece {
        int Side = 0;  // 0 empty, 1 computer, 2 opponent
        int Rank = 0;
        int Id = 0;
    };

    const TRecordedGame Game;
    bool AskBeforeComputerMoves = true;  // at the caller's skill level and time limit
    int ChosenAsRecorded = 0;            // computer moves the library chose itself
    TPiece Pieces[BoardSize + 1][BoardSize + 1]{};
    size_t Next = 0;
    std::string Error;

private:
    std::string UserName;
    bool Started = false;

    // GiveSetup hands the computer's setup over on the board, as a loaded game's would, with the
    // record's bombed-flag fact.
    bool GiveSetup() {
        auto board = std::make_unique<TBoard>();
        auto history = std::make_unique<TMoveRecord[]>(MaxMoves);
        auto snapshots = std::make_unique<TPositionSnapshot[]>(MaxMoves);
        TPieceCounts counts{};
        AIGetGamePosition(board.get(), history.get(), snapshots.get(), &counts);
        for (int y = 1; y <= BoardSize; ++y)
            for (int x = 1; x <= BoardSize; ++x) {
                if (Game.Setup[1][x][y] == 0) continue;
                TBoardSquare& square = board->at(x, y);
                square.Occupant = sdAI;
                square.Rank = static_cast<uint8_t>(Game.Setup[1][x][y]);
                square.BelievedRank = rkUnknownUnmoved;
                square.PieceId = static_cast<uint8_t>(Id(x, y));
            }
        AISetGamePosition(board.get(), history.get(), snapshots.get(), &counts, 1, 255);
        AISetAISetupWasBombed(Game.SetupBombed);
        return true;
    }

    // DrawDesignedSetup asks for a designed setup, as the program does, until the draw is the record's
    // (the library draws a row of its setups database at random).
    bool DrawDesignedSetup() {
        if (!InstallSetupsDatabase()) return SetupFail("the data folder has no setups database and none could be put in");
        const std::u16string designed = u"Designed setup ";
        for (int draw = 0; draw < MaxSetupDraws; ++draw) {
            AICreateAISetup();
            if (std::u16string(AIGetAISetupName()).rfind(designed, 0) != 0)
                return SetupFail("the library gave the computer no designed setup");
            bool same = true;
            for (int y = 7; y <= BoardSize && same; ++y)
                for (int x = 1; x <= BoardSize && same; ++x)
                    same = AIGetAISetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == Game.Setup[1][x][y];
            if (same) return true;
        }
        return SetupFail("no designed setup drawn was the record's");
    }

    // InstallSetupsDatabase puts the designed setups the build made into the library's data folder
    // (TAVIK_DATA_DIR, else the library's own folder) when it has none.
    static bool InstallSetupsDatabase() {
        const std::filesystem::path target = std::filesystem::path(GetDataFolder()) / "Databases" / "Setups.mdb";
        std::error_code ec;
        if (std::filesystem::exists(target, ec)) return true;
#ifdef TAVIK_SETUPS_DATABASE
        std::filesystem::create_directories(target.parent_path(), ec);
        return std::filesystem::copy_file(TAVIK_SETUPS_DATABASE, target, ec);
#else
        return false;
#endif
    }

    static int Id(int x, int y) { return x + (y - 1) * BoardSize; }

    bool SetupFail(const std::string& what) {
        Error = "the computer's setup: " + what;
        return false;
    }

    bool Fail(const std::string& what) {
        Error = what;
        if (Next < Game.Moves.size())
            Error = "move " + std::to_string(Game.Moves[Next].Number) + " " + SideLetter(Game.Moves[Next].Side) + ": " + what;
        return false;
    }

    std::string Outcome(const TPiece& attacker, const TPiece& defender) const {
        if (defender.Side == 0) return "move";
        if (defender.Rank == 11) return "flag";
        // A bomb that stops its attacker is its loss in the record, with one-time bombs too.
        static const char* const Outcomes[] = {"wins", "loses", "both"};
        return Outcomes[static_cast<int>(harness::Combat(attacker.Rank, defender.Rank, Game.Aggression, false))];
    }

    // FollowsLibrary checks that the library's board holds the same pieces as the true board.
    bool FollowsLibrary() {
        auto board = std::make_unique<TBoard>();
        AIGetGamePosition(board.get(), nullptr, nullptr, nullptr);
        for (int y = 1; y <= BoardSize; ++y)
            for (int x = 1; x <= BoardSize; ++x) {
                const TBoardSquare& square = board->at(x, y);
                const TPiece& piece = Pieces[x][y];
                const bool lake = square.Occupant == sdNone;
                if (lake && piece.Side == 0) continue;
                const int occupant = piece.Side == 0 ? sdEmpty : piece.Side;
                if (square.Occupant != occupant || square.PieceId != piece.Id) {
                    --Next;
                    return Fail("the library's board differs on " + std::to_string(x) + "," + std::to_string(y));
                }
            }
        return true;
    }
};

// TAsPlayed: what ReplayAsPlayed saw of the computer's moves asked for at Expert.
struct TAsPlayed {
    int ComputerMoves = 0;  // in the record
    int Asked = 0;          // at Expert
    int ChosenAgain = 0;    // of those, the moves the library chose again
    int FirstOther = 0;     // the number of the first it chose otherwise; 0 when none
    std::string Error;      // the replay stopped here; empty when it went to the end
};

namespace asplayed {
// The search's clock runs ahead by every pause the search asks for, so that the strongest level's
// minimum time passes at once (its moves do not depend on it: the search has no time limit here).
inline std::chrono::milliseconds PausedAhead{0};
inline std::chrono::steady_clock::time_point SkippingClock() { return std::chrono::steady_clock::now() + PausedAhead; }
inline void SkipPause(int milliseconds) { PausedAhead += std::chrono::milliseconds(milliseconds); }
}  // namespace asplayed

// ReplayAsPlayed replays the game as its host drove the library and asks the library before each
// computer move, as the game did, without a time limit: at Expert, the level the games were played at,
// before every expertEvery-th computer move from the first, and at skill 1 before the others (which
// refreshes the library's picture of the opponent as the game did, at a fraction of the cost).
inline TAsPlayed ReplayAsPlayed(const TRecordedGame& game, int expertEvery = 1) {
    constexpr int32_t NoTimeLimit = 1000000;  // no search reaches it: the exported setter takes 3 to 30 s
    TAsPlayed seen;
    SetSearchTiming(asplayed::SkippingClock, asplayed::SkipPause, true);
    TGameReplay replay(game);
    if (replay.Start()) {
        while (replay.Next < game.Moves.size()) {
            const TRecordedMove m = replay.NextMove();
            const bool expert = m.Side == sdAI && seen.ComputerMoves++ % expertEvery == 0;
            AISetSkillLevel(expert ? 3 : 1);
            GameOptions.MoveTimeLimit = NoTimeLimit;
            const int before = replay.ChosenAsRecorded;
            if (!replay.PlayNext()) break;
            if (!expert) continue;
            ++seen.Asked;
            if (replay.ChosenAsRecorded > before) ++seen.ChosenAgain;
            else if (seen.FirstOther == 0) seen.FirstOther = m.Number;
        }
    }
    seen.Error = replay.Error;
    SetSearchTiming(nullptr, nullptr);
    return seen;
}

}  // namespace gamereplay
