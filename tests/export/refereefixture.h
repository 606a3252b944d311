// refereefixture.h -- whole games through the exported functions: the library plays a random mover (or
// one that flees or chases), and a referee that keeps the true board checks that each computer move is
// legal under the mode, the move options and the repetition and chase rules, and that the library's
// board follows the game.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "harnessgame.h"
#include "tavik/tavikai.h"
#ifdef TAVIK_INTERNALS_BUILT_IN
#include "global.h"
#include "searchcontext.h"
#endif

namespace {

struct TOptions {
    char Mode;                 // 'P', 'Q', 'R'
    bool Specials;             // diagonal, jump and barrier moves
    uint8_t PowerSquares;      // 0 moves and attacks, 1 moves only, 2 off
    bool RangeAttacks;
    bool Aggression;
    bool OneTimeBombs;
};

using harness::TMove;
using harness::TPiece;

// The referee's own view of the game: true ranks of both sides (side 1 the computer, 2 the opponent).
class TReferee : public harness::TTrueBoard {
public:
    explicit TReferee(const TOptions& options) : Options(options) {
        Size = options.Mode == 'Q' ? 11 : 10;
        for (int y = 1; y <= Size; ++y)
            for (int x = 1; x <= Size; ++x) At[x][y].Lake = IsLakeSquare(x, y);
    }

    TOptions Options;
    std::vector<TMove> History{TMove{0, 0, 0, 0}};                  // [move number]
    std::vector<std::vector<int>> Snapshots{std::vector<int>()};   // ids after each move
    std::vector<int> MoverIds{0};                                  // [move number] the id of the piece moved
    int MoveCounts[128] = {}, LastMoves[128] = {};                  // [id] its moves, the number of its last
    int Believed[12][12] = {};   // the computer's belief of the opponent's ranks, as the library holds it

    bool IsLakeSquare(int x, int y) const {
        if (Options.Mode == 'Q') return y >= 5 && y <= 7 && (x == 3 || x == 4 || x == 8 || x == 9);
        return (y == 5 || y == 6) && (x == 3 || x == 4 || x == 7 || x == 8);
    }

    // LegalMoves lists the moves the rules of movement allow the side, repetition rules aside.
    std::vector<TMove> LegalMoves(int side) const {
        harness::TMoveRules rules;
        rules.RangeAttacks = Options.RangeAttacks;
        rules.Specials = Options.Specials;
        rules.PowerSquares = Options.PowerSquares;
        rules.Enhanced = Options.Mode == 'Q';
        rules.StepsRoundClockwise = true;
        return TTrueBoard::LegalMoves(side, rules);
    }

    bool IsLegalMove(int side, const TMove& m) const {
        const std::vector<TMove> legal = LegalMoves(side);
        return std::find(legal.begin(), legal.end(), m) != legal.end();
    }

    // TwoSquaresViolation: the mover crosses one line of the board too often within its last moves.
    bool TwoSquaresViolation(int n, const TMove& m, char code) const {
        if (code == 'E') return false;
        const int window = code == 'C' ? 6 : 10, limit = code == 'C' ? 3 : 5;
        if (n < window + 4) return false;
        int columns[12] = {}, rows[12] = {};
        auto cover = [&](const TMove& k) {
            for (int i = std::min(k.From.X, k.To.X); i < std::max(k.From.X, k.To.X); ++i) ++columns[i];
            for (int j = std::min(k.From.Y, k.To.Y); j < std::max(k.From.Y, k.To.Y); ++j) ++rows[j];
        };
        const TMove& previous = History[n - 2];
        if (m.From.X == previous.To.X && m.From.Y == previous.To.Y) cover(m);
        for (int d = 2; d <= window; d += 2) {
            const TMove& k = History[n - d];
            const TMove& before = History[n - d - 2];
            if (d == window || (k.From.X == before.To.X && k.From.Y == before.To.Y)) cover(k);
        }
        for (int i = 0; i < 12; ++i)
            if (columns[i] > limit || rows[i] > limit) return true;
        return false;
    }

    // PositionRepeats: Classic, from move 12, with five computer mobiles, a move that recreates a
    // position of the game other than the exact reversal of the side's previous move.
    bool PositionRepeats(int n, const TMove& m) const {
        if (Options.Mode != 'P' || n < 12 || Mobiles(1) < 5) return false;
        const TMove& previous = History[n - 2];
        if (m.From.X == previous.To.X && m.From.Y == previous.To.Y && m.To.X == previous.From.X && m.To.Y == previous.From.Y)
            return false;
        const std::vector<int> after = SnapshotAfter(m);
        for (int k = n - 1; k >= 1; --k)
            if (Snapshots[k] == after) return true;
        return false;
    }

    // OneStep: a single plain step leads from one square to the other (beside it, or from one power
    // square to another where those are on).
    bool OneStep(int x1, int y1, int x2, int y2) const {
        if (std::abs(x1 - x2) + std::abs(y1 - y2) == 1) return true;
        const bool enhanced = Options.Mode == 'Q';
        return Options.PowerSquares != 2 && harness::IsPowerSquare(enhanced, x1, y1) &&
               harness::IsPowerSquare(enhanced, x2, y2) && x1 != x2;
    }

    // ChaseStep: move k ended one step from a piece that then fled, with move k + 1, out of reach of a
    // step; gives the square it fled to and its id.
    bool ChaseStep(int k, int& x, int& y, int& chasedId) const {
        if (k < 1 || k + 1 >= static_cast<int>(History.size())) return false;
        const TMove& chase = History[k];
        const TMove& flight = History[k + 1];
        if (!OneStep(flight.From.X, flight.From.Y, chase.To.X, chase.To.Y)) return false;
        if ((flight.To.X == chase.To.X && flight.To.Y == chase.To.Y) || OneStep(flight.To.X, flight.To.Y, chase.To.X, chase.To.Y))
            return false;
        x = flight.To.X;
        y = flight.To.Y;
        chasedId = MoverIds[k + 1];
        return true;
    }

    // ChaseSteps: the chase steps of the chaser against the chased piece among the move pairs before
    // move m, newest first, up to the first pair that is not one.
    int ChaseSteps(int chaserId, int chasedId, int m) const {
        int count = 0, x = 0, y = 0, fled = 0;
        for (int k = m - 2; k >= 1; k -= 2, ++count)
            if (!ChaseStep(k, x, y, fled) || MoverIds[k] != chaserId || fled != chasedId) break;
        return count;
    }

    // MoreSquaresBroken: a move that goes on with a chase (the side's previous move was a chase step)
    // and recreates the position after one of the chaser's own moves of that chase; from move 12, and
    // never a move back to where the side's previous move came from.
    bool MoreSquaresBroken(int n, const TMove& m) const {
        if (n <= 11) return false;
        const TMove& previous = History[n - 2];
        if (m.To.X == previous.From.X && m.To.Y == previous.From.Y) return false;
        int start = 0, x = 0, y = 0, fled = 0;
        for (int k = n - 2; k >= 1 && ChaseStep(k, x, y, fled); k -= 2) start = k;
        if (start == 0) return false;
        const std::vector<int> after = SnapshotAfter(m);
        for (int j = start; j < n; j += 2)
            if (Snapshots[j] == after) return true;
        return false;
    }

    // ContinuousChaseBroken: in Classic, a piece that has chased the same piece for the last five of its
    // side's moves may not move onto an empty square again, whether it follows the chased piece or not.
    bool ContinuousChaseBroken(int n, const TMove& m) const {
        const TPiece& mover = At[m.From.X][m.From.Y];
        if (Options.Mode != 'P' || At[m.To.X][m.To.Y].Side != 0 || MoveCounts[mover.Id] == 0 || n <= 5) return false;
        int x = 0, y = 0, fled = 0;
        if (!ChaseStep(n - 2, x, y, fled)) return false;
        return ChaseSteps(mover.Id, At[x][y].Id, n) >= 5;
    }

    // ResumedChaseBroken: in Classic, a piece that chased another for two steps at least, then made a
    // move of its side's wait, may not step back beside the chased piece onto an empty square, unless
    // the board has changed around it: a piece beside the chased one has moved since, and either it is a
    // computer piece that beats the chased piece as believed, or an opponent piece the mover beats as
    // believed; or the move also threatens another opponent piece the mover beats as believed; or an
    // opponent piece believed a Nine stands first in line along the destination's row or column.
    bool ResumedChaseBroken(int n, const TMove& m) const {
        const TPiece& mover = At[m.From.X][m.From.Y];
        if (Options.Mode != 'P' || At[m.To.X][m.To.Y].Side != 0 || MoveCounts[mover.Id] == 0) return false;
        int k = n - 2;
        while (k >= 1 && MoverIds[k] != mover.Id) k -= 2;
        int x = 0, y = 0, chasedId = 0;
        if (k < 1 || !ChaseStep(k, x, y, chasedId) || k + 2 == n) return false;
        if (!OneStep(m.To.X, m.To.Y, x, y) || ChaseSteps(mover.Id, chasedId, k + 2) < 2 || At[x][y].Id != chasedId)
            return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !OnBoard(x + dx, y + dy)) continue;
                const TPiece& near = At[x + dx][y + dy];
                if (near.Side == 0 || LastMoves[near.Id] <= k) continue;
                if (near.Side == 1 && Beats(near.Rank, Believed[x][y])) return false;
                if (near.Side == 2 && Beats(mover.Rank, Believed[x + dx][y + dy])) return false;
            }
        const int steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        for (const auto& d : steps) {
            const int nx = m.To.X + d[0], ny = m.To.Y + d[1];
            if (!OnBoard(nx, ny) || (nx == x && ny == y)) continue;
            if (At[nx][ny].Side == 2 && Beats(mover.Rank, Believed[nx][ny])) return false;
        }
        for (const auto& d : steps) {
            if (!OnBoard(m.To.X + d[0], m.To.Y + d[1])) continue;
            for (int nx = m.To.X + 2 * d[0], ny = m.To.Y + 2 * d[1]; OnBoard(nx, ny); nx += d[0], ny += d[1]) {
                if (At[nx][ny].Side == 0 && !At[nx][ny].Lake) continue;
                if (At[nx][ny].Side == 2 && Believed[nx][ny] == 9) return false;
                break;
            }
        }
        return true;
    }

    // Beats: the combat rule as the chase rules read it, for a believed defender: an unknown piece, or
    // a mover that is no mobile, is never beaten.
    bool Beats(int attacker, int defender) const {
        if (attacker < 1 || attacker > 10) return false;
        if (defender == 1) return attacker == 10 || (attacker == 1 && Options.Aggression);
        if (defender >= 2 && defender <= 10) return attacker < defender || (attacker == defender && Options.Aggression);
        if (defender == 11) return true;
        if (defender == 12) return attacker == 8;
        return false;
    }

    std::vector<int> SnapshotAfter(const TMove& m) const {
        std::vector<int> after = Snapshot();
        after[Id(m.To.X, m.To.Y)] = after[Id(m.From.X, m.From.Y)];
        after[Id(m.From.X, m.From.Y)] = 0;
        return after;
    }

    std::vector<int> Snapshot() const {
        std::vector<int> ids(Size * Size + 1, 0);
        for (int y = 1; y <= Size; ++y)
            for (int x = 1; x <= Size; ++x) ids[Id(x, y)] = At[x][y].Id;
        return ids;
    }

    int Mobiles(int side) const {
        int count = 0;
        for (int y = 1; y <= Size; ++y)
            for (int x = 1; x <= Size; ++x)
                if (At[x][y].Side == side && At[x][y].Rank >= 1 && At[x][y].Rank <= 10) ++count;
        return count;
    }

    // Play carries out a move on the true board; true when it takes the flag.
    bool Play(const TMove& m) {
        const int id = At[m.From.X][m.From.Y].Id;
        const bool flagTaken = CarryOut(m, Options.Aggression, Options.OneTimeBombs) == 11;
        History.push_back(m);
        MoverIds.push_back(id);
        if (At[m.To.X][m.To.Y].Id == id) {
            ++MoveCounts[id];
            LastMoves[id] = static_cast<int>(History.size()) - 1;
        }
        Snapshots.push_back(Snapshot());
        return flagTaken;
    }
};

// The rules the computer's moves may break only with an exemption, as bits of TRepeatRecord::Rules.
enum TExemptRule { ruleRepetition = 1, ruleContinuousChase = 2, ruleResumedChase = 4 };

// TRepeatRecord is what the library itself recorded of a computer move that recreates a position, goes
// on with a chase too long or resumes one (Rules says which): the threat code of the mover's square and the size of its first ply's list after the rule checks (from
// the search's listing of that ply), whether its first-ply entry carries a mark of a flag's or a bomb's
// threat or protection route (from the search's own list), and the route ratings stored with the move
// in its history (shown in a failure only: the passes after the marking may take a rating to 0 while
// the mark stays).
struct TRepeatRecord {
    int Rules = 0;            // TExemptRule bits
    int FromThreat = 0;       // 2: a striker believed to beat the mover stands ready
    bool RouteMarked = false; // a flag-threat, bomb-threat, flag-protection or bomb-protection mark
    int32_t FlagThreat = 0, BombThreat = 0, UUThreat = 0, FlagProtect = 0, BombProtect = 0;
    int ListedMoves = 0;      // the moves left in the list after the rule checks
};

// RepeatIsAllowed: a mover that evades, a move the library marked as on a route that threatens or
// guards a flag or a bomb, and the last move left may recreate a position or chase on. A threat to an unknown
// unmoved piece exempts nothing, nor does a rating without its mark.
inline bool RepeatIsAllowed(const TRepeatRecord& r) {
    if (r.FromThreat == 2) return true;
    if (r.RouteMarked) return true;
    return r.ListedMoves == 1;
}

#ifdef TAVIK_INTERNALS_BUILT_IN
// FirstPlyRouteMarked reads the library's own first-ply list, as its last search left it, for the move:
// whether the move carries a flag-threat, bomb-threat, flag-protection or bomb-protection mark (those
// take a move out of the repetition rules); false in found when the list has no such move. Only a
// program with the library's internals built in can read it.
inline bool FirstPlyRouteMarked(const TMove& m, bool& found) {
    const TSearchState& s = MainSearchContext().SearchState;
    found = false;
    for (int i = 1; i <= s.MoveCounts[1]; ++i) {
        const TSearchMove& move = s.MoveLists[1][i];
        if (move.PassMark || move.FromX != m.From.X || move.FromY != m.From.Y || move.ToX != m.To.X || move.ToY != m.To.Y)
            continue;
        found = true;
        return move.FlagThreatMark || move.BombThreatMark || move.FlagProtectMark || move.BombProtectMark;
    }
    return false;
}
#endif

// ReadFirstPlyListing finds the move in the last table of sorted first-ply moves of a search listing;
// false when the listing has no such table or the move is not in it.
inline bool ReadFirstPlyListing(const std::string& listing, const TMove& m, TRepeatRecord& record) {
    char squares[40];
    std::snprintf(squares, sizeof squares, " (%2d,%2d) TO (%2d,%2d)", m.From.X, m.From.Y, m.To.X, m.To.Y);
    std::istringstream lines(listing);
    std::string line;
    bool inTable = false, found = false;
    int rows = 0, fromThreat = -1;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("SORTED MOVES FOR PLY:   1", 0) == 0) {
            inTable = true;
            rows = 0;
            fromThreat = -1;
            continue;
        }
        if (!inTable) continue;
        if (line.empty()) {
            inTable = false;
            if (fromThreat >= 0) {
                record.FromThreat = fromThreat;
                record.ListedMoves = rows;
                found = true;
            }
            continue;
        }
        ++rows;
        // Each row ends with the letters of the from- and to-square threats, the candidate mark, the
        // sort category and the search status, one blank apart.
        if (line.find(squares) == 3 && line.size() >= 9) {
            const char* letters = "NPUGBL";
            const char* at = std::strchr(letters, line[line.size() - 9]);
            fromThreat = at && *at ? static_cast<int>(at - letters) : 0;
        }
    }
    return found;
}

enum TEnd { endMoveLimit, endFlagTaken, endNoMovable, endResigned };

// TOpponent: how the opponent picks its moves. At random; fleeing: a piece the computer has just
// stepped beside steps away out of its reach when it can, diagonal to the chaser where it may;
// chasing: the piece that chased last follows the computer piece that fled from it, and else the
// strongest piece that can steps beside a computer piece.
enum TOpponent { opRandom, opFlees, opChases };

// TOpponentRanks: what the library is told of the opponent's ranks at the setup and with every plain
// move. True: the true ranks, as the game program hands them for its records. Withheld: none, as a host
// of hidden ranks; only combat tells a rank. Wrong: false ones, the army's ranks shuffled over its
// pieces, the same false rank for a piece until combat shows its true one, which it keeps from then on;
// a library that reads a rank the rules hide plays otherwise.
enum TOpponentRanks { ranksTrue, ranksWithheld, ranksWrong };

// The rules the library can be told to leave off while the referee still judges them (a sweep's way
// to find the games that catch a library ignoring one), as bits.
enum TLibraryRuleOff { offMoreSquares = 1, offContinuousChase = 2, offResumedChase = 4, offRepetition = 8 };

// RefereeNoTimeLimit: a limit no search reaches (the exported setter takes 3 to 30 seconds), so that a
// game's moves never depend on how busy the machine is.
constexpr int32_t RefereeNoTimeLimit = 1000000;

class RefereeTest : public ::testing::Test {
protected:
    // ComputerMove asks the library for its move with the listing of its first ply, which Listing then
    // holds, and (in a program with the library's internals) the route marks of the chosen move; a test
    // may wrap the call, and without the listing repeated positions go unjudged.
    virtual void ComputerMove(uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY, uint8_t* noMove,
                              uint8_t* acceptsDraw) {
        const char* folder = std::getenv("TAVIK_DATA_DIR");
        const std::string name = std::string(folder ? folder : "") + "RefereeDEBUG.TXT";
        std::remove(name.c_str());
        AIDebugSettings(1, 0, 1);
        AIGetAIMove(fromX, fromY, toX, toY, noMove, acceptsDraw);
        AIDebugSettings(0, 0, 0);
        MarksRead = false;
#ifdef TAVIK_INTERNALS_BUILT_IN
        ChosenRouteMarked = FirstPlyRouteMarked({*fromX, *fromY, *toX, *toY}, MarksRead);
#endif
        std::ifstream file(name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        Listing = text.str();
    }

    int Level = 1;   // the library's skill level
    TOpponent Opponent = opRandom;
    int LibraryRulesOff = 0;   // TLibraryRuleOff bits
    std::string Listing;
    bool MarksRead = false;           // the chosen move's marks were read from the library's list
    bool ChosenRouteMarked = false;   // and it carries a route mark
    std::string LastSetup;   // the computer setup of the latest game, as PlayGame takes it
    std::vector<TRepeatRecord> Repeats;   // computer moves that broke an exempt rule, as judged
    TOpponentRanks OpponentRanks = ranksTrue;
    std::vector<TMove> ComputerMoves;     // the computer's moves of the latest game, in order

    // The rating columns of a move record that threaten or guard a flag, a bomb or an unknown unmoved
    // piece, in the order the game files keep them.
    enum { BP = 7, TB = 8, FP = 10, TF = 11, TU = 19 };

    // PlayGame plays one game and returns how it ended; every computer move is checked on the way. The
    // library deals its own setup unless one is given (in the form a failure names).
    TEnd PlayGame(const TOptions& options, uint32_t seed, int moveLimit, const std::string& computerSetup = "") {
        AISetAIUserName(u"Referee");
        AISetAggression(options.Aggression);
        AISetOneTimeBombs(options.OneTimeBombs);
        AISetFiveDiagonalMoves(options.Specials);
        AISetSixJumpMoves(options.Specials);
        AISetSevenBarrierMoves(options.Specials);
        AISetRangeAttacks(options.RangeAttacks);
        AISetPowerSquares(options.PowerSquares);
        AISetSkillLevel(static_cast<uint8_t>(Level));
        AISetMoveTimeLimit(3);
#ifdef TAVIK_INTERNALS_BUILT_IN
        GameOptions.MoveTimeLimit = RefereeNoTimeLimit;
#endif
        AISetTwoSquaresRule('C');
        AISetMoreSquaresRule(!(LibraryRulesOff & offMoreSquares));
        AISetContinuousChaseRule(LibraryRulesOff & offContinuousChase ? 'O' : 'M');
        AISetResumedChaseRule(!(LibraryRulesOff & offResumedChase));
        AISetPositionRepetitionRule(!(LibraryRulesOff & offRepetition));
        AISetGameMode(static_cast<uint8_t>(options.Mode));
        int counts[11] = {0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1};
        int bombs = 6;
        if (options.Mode == 'Q') {
            const int enhanced[11] = {0, 1, 1, 2, 3, 4, 5, 5, 6, 8, 1};
            std::copy(std::begin(enhanced), std::end(enhanced), counts);
            bombs = 7;
        } else if (options.Mode == 'R') {
            const int blitz[11] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 4, 1};
            std::copy(std::begin(blitz), std::end(blitz), counts);
            bombs = 2;
            AISetCustomPieceCount(1, 1, 1, 1, 2, 2, 2, 2, 4, 1, 2);
        }
        AISetOpponentSetupIsRandom(1);
        AISetAISetupIsRandom(1);
        AIInitializeNewGame();
        AICreateAISetup();

        TReferee referee(options);
        const int size = referee.Size;
        const int firstAIRow = size == 11 ? 8 : 7;
        if (!computerSetup.empty()) HandOverSetup(computerSetup, size, firstAIRow);
        // The library deals its own setup from a clock seed; a failure names it, so it can be replayed.
        std::string setup;
        for (int y = firstAIRow; y <= size; ++y) {
            for (int x = 1; x <= size; ++x) {
                const int rank = AIGetAISetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
                if (rank != 0) referee.At[x][y] = {1, rank, referee.Id(x, y)};
                setup += "0123456789SFB"[rank <= 12 ? rank : 0];
            }
            setup += y < size ? "/" : "";
        }
        LastSetup = setup;
        SCOPED_TRACE("computer setup " + setup);

        // The random mover's own random setup over rows 1..4.
        std::mt19937 random(seed);
        std::vector<int> pieces{11};
        for (int b = 0; b < bombs; ++b) pieces.push_back(12);
        for (int rank = 1; rank <= 10; ++rank)
            for (int c = 0; c < counts[rank]; ++c) pieces.push_back(rank);
        std::vector<std::pair<int, int>> squares;
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= size; ++x) squares.emplace_back(x, y);
        std::shuffle(squares.begin(), squares.end(), random);
        // The ranks the library is told at the setup: the true ones, or with wrong ranks the same ranks
        // shuffled by a generator of their own, so that the opponent's setup and moves stay those of the
        // other ways.
        std::vector<int> told = pieces;
        if (OpponentRanks == ranksWrong) {
            std::mt19937 wrong(seed ^ 0x9e3779b9u);
            std::shuffle(told.begin(), told.end(), wrong);
        }
        int toldRanks[128] = {};   // [id] the rank the library is told of an opponent piece's plain moves
        for (size_t i = 0; i < pieces.size(); ++i) {
            const auto [x, y] = squares[i];
            referee.At[x][y] = {2, pieces[i], referee.Id(x, y)};
            toldRanks[referee.Id(x, y)] = OpponentRanks == ranksWithheld ? 0 : told[i];
            AISetOpponentSetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
            if (OpponentRanks != ranksWithheld)
                AISetOpponentSetupPieceRank(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                            static_cast<uint8_t>(told[i]));
        }
        AIStartGame(1);
        ComputerMoves.clear();

        auto report = [&](const TMove& m, bool computer) {
            const TPiece& mover = referee.At[m.From.X][m.From.Y];
            const TPiece& target = referee.At[m.To.X][m.To.Y];
            const bool attack = target.Side != 0;
            const int moverRank = computer || attack ? mover.Rank : toldRanks[mover.Id];
            // Combat shows the opponent piece's true rank, which is told from then on.
            if (attack && OpponentRanks == ranksWrong) {
                const TPiece& opponent = computer ? target : mover;
                toldRanks[opponent.Id] = opponent.Rank;
            }
            auto call = computer ? AIReturnAIMove : AIMakeOpponentMove;
            call(static_cast<uint8_t>(m.From.X), static_cast<uint8_t>(m.From.Y), static_cast<uint8_t>(moverRank),
                 static_cast<uint8_t>(mover.Id), static_cast<uint8_t>(m.To.X), static_cast<uint8_t>(m.To.Y),
                 static_cast<uint8_t>(attack ? target.Rank : 0), static_cast<uint8_t>(target.Id));
        };

        for (int n = 1; n <= moveLimit; ++n) {
            SCOPED_TRACE(testing::Message() << "move " << n);
            const bool computer = n % 2 == 0;   // the random mover opens
            if (!computer) {
                const std::vector<TMove> moves = referee.LegalMoves(2);
                std::vector<TMove> allowed;
                for (const TMove& m : moves)
                    if (!referee.TwoSquaresViolation(n, m, 'C') && !referee.MoreSquaresBroken(n, m)) allowed.push_back(m);
                if (allowed.empty()) return endNoMovable;
                const TMove m = OpponentMove(referee, n, allowed, random);
                report(m, false);
                if (referee.Play(m)) return endFlagTaken;
            } else {
                uint8_t fx = 0, fy = 0, tx = 0, ty = 0, noMove = 9, acceptsDraw = 9;
                ComputerMove(&fx, &fy, &tx, &ty, &noMove, &acceptsDraw);
                EXPECT_LE(acceptsDraw, 1);
                if (noMove == 1) return referee.LegalMoves(1).empty() ? endNoMovable : endResigned;
                EXPECT_EQ(noMove, 0);
                const TMove m{fx, fy, tx, ty};
                ComputerMoves.push_back(m);
                EXPECT_TRUE(referee.IsLegalMove(1, m)) << fx + 0 << "," << fy + 0 << " -> " << tx + 0 << "," << ty + 0;
                if (testing::Test::HasFailure()) return endMoveLimit;
                // The beliefs the search judged the chase rules by.
                static TBoard beliefs;
                AIGetGamePosition(&beliefs, nullptr, nullptr, nullptr);
                for (int y = 1; y <= size; ++y)
                    for (int x = 1; x <= size; ++x) referee.Believed[x][y] = beliefs.at(x, y).BelievedRank;
                // Two Squares and More Squares allow no exception.
                EXPECT_FALSE(referee.TwoSquaresViolation(n, m, 'C'))
                    << "the move " << m.From.X << "," << m.From.Y << " -> " << m.To.X << "," << m.To.Y
                    << " crosses one line too often";
                EXPECT_FALSE(referee.MoreSquaresBroken(n, m))
                    << "the move " << m.From.X << "," << m.From.Y << " -> " << m.To.X << "," << m.To.Y
                    << " chases into a position of its chase";
                const int broken = (referee.PositionRepeats(n, m) ? ruleRepetition : 0) |
                                   (referee.ContinuousChaseBroken(n, m) ? ruleContinuousChase : 0) |
                                   (referee.ResumedChaseBroken(n, m) ? ruleResumedChase : 0);
                if (testing::Test::HasFailure()) return endMoveLimit;
                report(m, true);
                // The rules let an evading mover, a move on a flag's or a bomb's route and the last move
                // left repeat a position or chase on: the library's own record of the move tells which
                // it was.
                if (broken != 0 && !Listing.empty()) {
                    static TMoveHistory history;
                    AIGetGamePosition(nullptr, history.data(), nullptr, nullptr);
                    const TMoveRecord& stored = history[n];
                    TRepeatRecord record;
                    record.Rules = broken;
                    const bool listed = ReadFirstPlyListing(Listing, m, record);
                    EXPECT_TRUE(listed) << "the listing of the first ply has no move " << m.From.X << "," << m.From.Y
                                        << " -> " << m.To.X << "," << m.To.Y;
                    EXPECT_TRUE(MarksRead) << "the library's first-ply list (with its marks) was not read";
                    record.RouteMarked = ChosenRouteMarked;
                    record.FlagThreat = stored.Ratings[TF];
                    record.BombThreat = stored.Ratings[TB];
                    record.UUThreat = stored.Ratings[TU];
                    record.FlagProtect = stored.Ratings[FP];
                    record.BombProtect = stored.Ratings[BP];
                    Repeats.push_back(record);
                    EXPECT_TRUE(!listed || RepeatIsAllowed(record))
                        << "the move " << m.From.X << "," << m.From.Y << " -> " << m.To.X << "," << m.To.Y
                        << RuleNames(broken) << " (from-square threat " << record.FromThreat << ", route mark "
                        << record.RouteMarked << ", T-F "
                        << record.FlagThreat << ", T-B " << record.BombThreat << ", T-U " << record.UUThreat
                        << ", F-P " << record.FlagProtect << ", B-P " << record.BombProtect << ", "
                        << record.ListedMoves << " moves listed)";
                    if (testing::Test::HasFailure()) return endMoveLimit;
                }
                if (referee.Play(m)) return endFlagTaken;
            }
            // The library's board follows the game square by square.
            static TBoard board;
            AIGetGamePosition(&board, nullptr, nullptr, nullptr);
            for (int y = 1; y <= size; ++y)
                for (int x = 1; x <= size; ++x) {
                    const TBoardSquare& sq = board.at(x, y);
                    const TPiece& p = referee.At[x][y];
                    const int occupant = referee.At[x][y].Lake ? 0 : p.Side == 0 ? 3 : p.Side;
                    EXPECT_EQ(sq.Occupant, occupant) << x << "," << y;
                    EXPECT_EQ(sq.PieceId, p.Id) << x << "," << y;
                }
            if (testing::Test::HasFailure()) return endMoveLimit;
        }
        return endMoveLimit;
    }

    static std::string RuleNames(int rules) {
        std::string names;
        if (rules & ruleRepetition) names += " repeats a position";
        if (rules & ruleContinuousChase) names += std::string(names.empty() ? "" : " and") + " chases too long";
        if (rules & ruleResumedChase) names += std::string(names.empty() ? "" : " and") + " resumes a chase";
        return names;
    }

    // OpponentMove picks the opponent's move among those the rules allow it, as Opponent says.
    TMove OpponentMove(const TReferee& referee, int n, const std::vector<TMove>& allowed, std::mt19937& random) const {
        auto pick = [&](const std::vector<TMove>& moves) { return moves[random() % moves.size()]; };
        auto empty = [&](const TMove& m) { return referee.At[m.To.X][m.To.Y].Side == 0; };
        if (Opponent == opRandom || n < 2) return pick(allowed);
        const TMove& last = referee.History[n - 1];
        const TPiece& computer = referee.At[last.To.X][last.To.Y];
        if (Opponent == opFlees) {
            if (computer.Side != 1) return pick(allowed);
            // The flights that stay diagonal to the chaser keep the chase close, so that the two may
            // circle and bring a position back.
            std::vector<TMove> flights, close;
            for (const TMove& m : allowed) {
                if (!empty(m) || !referee.OneStep(m.From.X, m.From.Y, last.To.X, last.To.Y) ||
                    referee.OneStep(m.To.X, m.To.Y, last.To.X, last.To.Y))
                    continue;
                flights.push_back(m);
                if (std::abs(m.To.X - last.To.X) == 1 && std::abs(m.To.Y - last.To.Y) == 1) close.push_back(m);
            }
            return !close.empty() ? pick(close) : !flights.empty() ? pick(flights) : pick(allowed);
        }
        // The chaser follows the computer piece that fled from its last step.
        int x = 0, y = 0, fled = 0;
        std::vector<TMove> follow;
        if (computer.Side == 1 && referee.ChaseStep(n - 2, x, y, fled))
            for (const TMove& m : allowed)
                if (m.From.X == referee.History[n - 2].To.X && m.From.Y == referee.History[n - 2].To.Y && empty(m) &&
                    referee.OneStep(m.To.X, m.To.Y, x, y))
                    follow.push_back(m);
        if (!follow.empty()) return pick(follow);
        std::vector<TMove> approaches;
        int strongest = 11;
        for (const TMove& m : allowed) {
            if (!empty(m)) continue;
            bool beside = false;
            for (const auto& d : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, -1}, std::pair{-1, 0}}) {
                const int nx = m.To.X + d.first, ny = m.To.Y + d.second;
                const TPiece& near = referee.OnBoard(nx, ny) ? referee.At[nx][ny] : referee.At[0][0];
                beside = beside || (near.Side == 1 && near.Rank >= 1 && near.Rank <= 10);
            }
            if (!beside) continue;
            const int rank = referee.At[m.From.X][m.From.Y].Rank;
            if (rank < strongest) approaches.clear(), strongest = rank;
            if (rank == strongest) approaches.push_back(m);
        }
        return !approaches.empty() ? pick(approaches) : pick(allowed);
    }

    // HandOverSetup puts a named computer setup (rows from the first setup row down, '/' between them)
    // on the library's board in place of the one it dealt.
    static void HandOverSetup(const std::string& text, int size, int firstAIRow) {
        static TBoard board;
        static TMoveHistory history;
        static TPositionHistory snapshots;
        static TPieceCounts counts;
        const char* letters = "0123456789SFB";
        AIGetGamePosition(&board, history.data(), snapshots.data(), &counts);
        size_t c = 0;
        for (int y = firstAIRow; y <= size; ++y, ++c)
            for (int x = 1; x <= size && c < text.size(); ++x, ++c) {
                const char* at = std::strchr(letters, text[c]);
                const int rank = at && *at ? static_cast<int>(at - letters) : 0;
                TBoardSquare& square = board.at(x, y);
                if (square.Occupant == sdNone) continue;   // a lake
                square.Occupant = rank == 0 ? sdEmpty : sdAI;
                square.Rank = static_cast<uint8_t>(rank);
                square.BelievedRank = rank == 0 ? 0 : rkUnknownUnmoved;
                square.PieceId = rank == 0 ? 0 : static_cast<uint8_t>(x + (y - 1) * size);
            }
        AISetGamePosition(&board, history.data(), snapshots.data(), &counts, 1, 255);
    }
};


}  // namespace
