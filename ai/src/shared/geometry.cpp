// geometry.cpp -- mode geometry, the shared move tests and the move-distance tables.
#include "geometry.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Each table is indexed by rank 1..10 with slot 0 unused; Classic sums to 33 mobiles, which with 6
// Bombs and the Flag makes 40, and Enhanced to 36, which with 7 Bombs and the Flag makes 44, the
// value of MaxPiecesPerSide.
constexpr uint8_t ClassicRankCounts[11] = {0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1};
constexpr uint8_t EnhancedRankCounts[11] = {0, 1, 1, 2, 3, 4, 5, 5, 6, 8, 1};

// A set has twelve bytes so that members 1..11 index it directly; it is cleared first, so only the
// listed members read 1.
void SetMembers(uint8_t set[12], std::initializer_list<int> members) {
    std::memset(set, 0, 12);
    for (int m : members) set[m] = 1;
}

void AddCrossing(TModeGeometry& g, int x1, int y1, int x2, int y2) {
    // A crossing is stored at both ends, so a lake can be crossed either way.
    g.BarrierCrossings[x1][y1] = {1, static_cast<uint8_t>(x2), static_cast<uint8_t>(y2)};
    g.BarrierCrossings[x2][y2] = {1, static_cast<uint8_t>(x1), static_cast<uint8_t>(y1)};
}

bool InPlayRange(const TModeGeometry& g, int x, int y) {
    return x >= 1 && x <= g.Columns && y >= 1 && y <= g.Rows;
}

}  // namespace

bool BuildModeGeometry(int mode, TModeGeometry& geometry) {
    if (mode != gmClassic && mode != gmEnhanced && mode != gmBlitz) return false;
    TModeGeometry g{};
    g.Mode = static_cast<uint8_t>(mode);
    // Both board sizes give the opponent rows 1 to 4; only the AI's rows move with the board size.
    SetMembers(g.OpponentSetupRowSet, {1, 2, 3, 4});
    if (mode == gmEnhanced) {
        g.Columns = g.Rows = 11;
        g.FirstAISetupRow = 8;
        g.PowerRow = 6;
        SetMembers(g.PowerColumns, {1, 6, 11});
        g.Enhanced = 1;
        // LakeMap always uses a row stride of 11, even on the 10 x 10 board, so one index formula
        // serves both sizes.
        for (int y = 5; y <= 7; ++y)
            for (int x : {3, 4, 8, 9}) g.LakeMap[(y - 1) * 11 + (x - 1)] = 1;
        for (int r = 5; r <= 7; ++r) {
            // The row crossings jump over the two lake columns of each lake, from column 2 to 5
            // and from 7 to 10, on every lake row.
            AddCrossing(g, 2, r, 5, r);
            AddCrossing(g, 7, r, 10, r);
        }
        // The column crossings run from row 4 to row 8, the squares just before and just after the
        // three lake rows.
        for (int c : {3, 4, 8, 9}) AddCrossing(g, c, 4, c, 8);
        SetMembers(g.AISetupRowSet, {8, 9, 10, 11});
        SetMembers(g.LaneColumnSet, {1, 2, 5, 6, 7, 10, 11});
        SetMembers(g.LaneStartColumnSet, {1, 5, 10});
        SetMembers(g.LakeColumnSet, {3, 4, 8, 9});
    } else {
        g.Columns = g.Rows = 10;
        g.FirstAISetupRow = 7;
        for (int y = 5; y <= 6; ++y)
            for (int x : {3, 4, 7, 8}) g.LakeMap[(y - 1) * 11 + (x - 1)] = 1;
        for (int r = 5; r <= 6; ++r) {
            AddCrossing(g, 2, r, 5, r);
            AddCrossing(g, 6, r, 9, r);
        }
        for (int c : {3, 4, 7, 8}) AddCrossing(g, c, 4, c, 7);
        SetMembers(g.AISetupRowSet, {7, 8, 9, 10});
        SetMembers(g.LaneColumnSet, {1, 2, 5, 6, 9, 10});
        SetMembers(g.LaneStartColumnSet, {1, 5, 9});
        SetMembers(g.LakeColumnSet, {3, 4, 7, 8});
    }
    geometry = g;
    return true;
}

bool BuildModeCounts(int mode, const TModeCounts& custom, TModeCounts& counts) {
    TModeCounts c{};
    switch (mode) {
    case gmClassic:
        std::memcpy(c.AIRankCounts, ClassicRankCounts, sizeof c.AIRankCounts);
        c.AIBombsPerSide = 6;
        break;
    case gmEnhanced:
        std::memcpy(c.AIRankCounts, EnhancedRankCounts, sizeof c.AIRankCounts);
        c.AIBombsPerSide = 7;
        break;
    case gmBlitz:
        std::memcpy(c.AIRankCounts, custom.AIRankCounts, sizeof c.AIRankCounts);
        // Slot 0 is not a rank, so a stray value there in custom is not counted as mobiles.
        c.AIRankCounts[0] = 0;
        c.AIBombsPerSide = custom.AIBombsPerSide;
        break;
    default:
        return false;
    }
    int mobiles = 0;
    for (int r = 1; r <= 10; ++r) mobiles += c.AIRankCounts[r];
    c.AIMobilesPerSide = static_cast<uint8_t>(mobiles);
    // For Classic this is 33 + 6 + 1 = 40.
    c.AIPiecesPerSide = static_cast<uint8_t>(mobiles + c.AIBombsPerSide + 1);
    counts = c;
    return true;
}

int BuildPieceList(const TModeCounts& counts, uint8_t list[MaxPiecesPerSide][2]) {
    // The whole list is zeroed, so entries past the set read 0 on both sides.
    std::memset(list, 0, sizeof(uint8_t) * MaxPiecesPerSide * 2);
    int n = 0;
    auto add = [&](int rank) {
        // Entries past MaxPiecesPerSide are dropped, so n never exceeds the array.
        if (n >= MaxPiecesPerSide) return;
        list[n][0] = list[n][1] = static_cast<uint8_t>(rank);
        ++n;
    };
    add(rkFlag);
    for (int i = 0; i < counts.AIBombsPerSide; ++i) add(rkBomb);
    for (int r = 1; r <= 10; ++r)
        for (int i = 0; i < counts.AIRankCounts[r]; ++i) add(r);
    return n;
}

bool CustomCountsFit(const uint8_t rankCounts[11], uint8_t bombs) {
    int mobiles = 0;
    for (int r = 1; r <= 10; ++r) mobiles += rankCounts[r];
    // Classic counts pass: 33 mobiles + 6 bombs + 1 = 40.
    return mobiles >= 5 && mobiles + bombs + 1 <= 40;
}

bool IsPlaySquare(const TModeGeometry& geometry, int x, int y) { return InPlayRange(geometry, x, y); }

bool IsLakeSquare(const TModeGeometry& geometry, int x, int y) {
    // The guards keep the LakeMap index within its 121 bytes.
    return InPlayRange(geometry, x, y) && x <= 11 && y <= 11 && geometry.LakeMap[(y - 1) * 11 + (x - 1)] != 0;
}

uint8_t SquareIndex(const TModeGeometry& geometry, int x, int y) {
    // The index steps by Rows, so Classic (3, 2) gives 3 + 10 = 13 and Enhanced (11, 11) gives 11
    // + 10 * 11 = 121.
    return static_cast<uint8_t>(x + (y - 1) * geometry.Rows);
}

bool IsPathClear(const TBoard& board, int x1, int y1, int x2, int y2, bool includeTarget) {
    if (!TBoard::InArray(x1, y1) || !TBoard::InArray(x2, y2)) return false;
    // The same square counts as clear before the direction test, which would otherwise reject it.
    if (x1 == x2 && y1 == y2) return true;
    if (x1 != x2 && y1 != y2) return false;
    // dx and dy are -1, 0 or 1; exactly one of them is nonzero here.
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    // The loop stops at the target, so only the squares strictly between are tested.
    for (int x = x1 + dx, y = y1 + dy; x != x2 || y != y2; x += dx, y += dy)
        if (board.at(x, y).Occupant != sdEmpty) return false;
    return !includeTarget || board.at(x2, y2).Occupant == sdEmpty;
}

bool IsDiagonalMove(const TBoard&, const TModeGeometry&, const TMoveOptions& options, int x1, int y1, int x2,
                    int y2) {
    return options.DiagonalMovesOff == 0 && std::abs(x1 - x2) == 1 && std::abs(y1 - y2) == 1;
}

bool IsJumpMove(const TBoard& board, const TModeGeometry&, const TMoveOptions& options, int x1, int y1, int x2,
                int y2) {
    if (options.JumpMovesOff != 0) return false;
    const bool alongColumn = x1 == x2 && std::abs(y1 - y2) == 2;
    const bool alongRow = y1 == y2 && std::abs(x1 - x2) == 2;
    if (!alongColumn && !alongRow) return false;
    // For a two-square move the midpoint is the square jumped over; it must hold a piece of either
    // side, and an empty square fails the test.
    const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    if (!TBoard::InArray(mx, my)) return false;
    const uint8_t between = board.at(mx, my).Occupant;
    return between == sdAI || between == sdOpponent;
}

bool IsBarrierMove(const TBoard&, const TModeGeometry& geometry, const TMoveOptions& options, int x1, int y1,
                   int x2, int y2) {
    if (options.BarrierMovesOff != 0) return false;
    // The start square is bounds-checked before it indexes the 12 x 12 crossing array.
    if (x1 < 1 || x1 > 11 || y1 < 1 || y1 > 11) return false;
    const TBarrierCrossing& c = geometry.BarrierCrossings[x1][y1];
    return c.Valid != 0 && c.X == x2 && c.Y == y2;
}

bool IsMultiSquareMove(const TBoard& board, const TModeGeometry&, const TMoveOptions&, int x1, int y1, int x2,
                       int y2) {
    // A one-square orthogonal step passes the path test and fails the distance test, so only runs
    // of two or more squares count.
    return IsPathClear(board, x1, y1, x2, y2, false) && (std::abs(x1 - x2) > 1 || std::abs(y1 - y2) > 1);
}

uint8_t SpecialMoveKind(const TBoard& board, const TModeGeometry& geometry, const TMoveOptions& options,
                        int x1, int y1, int x2, int y2) {
    // The first test that matches decides the kind, so a move that fits several tests gets the
    // lowest kind number.
    if (IsDiagonalMove(board, geometry, options, x1, y1, x2, y2)) return smDiagonal;
    if (IsJumpMove(board, geometry, options, x1, y1, x2, y2)) return smJump;
    if (IsBarrierMove(board, geometry, options, x1, y1, x2, y2)) return smBarrier;
    if (IsMultiSquareMove(board, geometry, options, x1, y1, x2, y2)) return smMultiSquare;
    // A power transfer needs both ends on power squares; it is reached only when no earlier test
    // matched.
    if (IsPowerSquare(geometry, x1, y1) && IsPowerSquare(geometry, x2, y2)) return smPowerTransfer;
    return smNone;
}

bool SpyFlagRowAllowed(const TModeGeometry& geometry, int x, int y, int rank) {
    if (rank != rkSpy && rank != rkFlag) return true;
    // Only rows 3 and 4 restrict the Spy and the Flag, and there only on lane columns.
    if (y != 3 && y != 4) return true;
    return !(x >= 1 && x <= 11 && geometry.LaneColumnSet[x] != 0);
}

// Distance tables ------------------------------------------------------------------------------

namespace {

enum TDistanceKind { dkPlain, dkCaptain, dkSergeant };

// TDistanceTables: the nine tables, built once by breadth-first search on first use.
struct TDistanceTables {
    // The Classic tables take 3 * 10^4 = 30,000 bytes; Blitz shares them because its geometry is
    // also 10 x 10.
    uint8_t Small[3][10][10][10][10];    // [kind][y1 - 1][x1 - 1][y2 - 1][x2 - 1]
    // Kinds 0..2 are the tables without power squares and 3..5 the same kinds with power
    // transfers, 6 * 11^4 = 87,846 bytes.
    uint8_t Large[6][11][11][11][11];    // [kind + 3 * power][y1 - 1][x1 - 1][y2 - 1][x2 - 1]

    TDistanceTables() {
        TModeGeometry classic{}, enhanced{};
        BuildModeGeometry(gmClassic, classic);
        BuildModeGeometry(gmEnhanced, enhanced);
        for (int kind = 0; kind < 3; ++kind) {
            Fill(classic, static_cast<TDistanceKind>(kind), false, &Small[kind][0][0][0][0]);
            Fill(enhanced, static_cast<TDistanceKind>(kind), false, &Large[kind][0][0][0][0]);
            Fill(enhanced, static_cast<TDistanceKind>(kind), true, &Large[kind + 3][0][0][0][0]);
        }
    }

    // Fill writes one table of n^4 entries, laid out [y1][x1][y2][x2] from index 0.
    static void Fill(const TModeGeometry& g, TDistanceKind kind, bool power, uint8_t* table) {
        const int n = g.Columns;
        const int squares = n * n;
        // 255 marks a square the search has not reached; a row whose source is a lake is skipped
        // and stays all 255.
        std::memset(table, 255, static_cast<size_t>(squares) * squares);
        // A queue of 121 holds every square of the larger board once, since each square is queued
        // at most once.
        int queue[121];
        for (int sy = 1; sy <= n; ++sy)
            for (int sx = 1; sx <= n; ++sx) {
                if (IsLakeSquare(g, sx, sy)) continue;
                // The source square picks a block of squares entries, one for each target square.
                uint8_t* row = table + static_cast<size_t>((sy - 1) * n + (sx - 1)) * squares;
                auto visit = [&](int x, int y, int d, int& tail) {
                    if (!InPlayRange(g, x, y) || IsLakeSquare(g, x, y)) return;
                    uint8_t& e = row[(y - 1) * n + (x - 1)];
                    // In a breadth-first search the first visit is the fewest moves, so a square
                    // already given a value is left alone.
                    if (e != 255) return;
                    e = static_cast<uint8_t>(d);
                    queue[tail++] = (y - 1) * n + (x - 1);
                };
                int head = 0, tail = 0;
                visit(sx, sy, 0, tail);
                while (head < tail) {
                    const int at = queue[head++];
                    // The queued index decodes to a 1-based column and row, for example 13 on the
                    // 11 x 11 board gives (3, 2).
                    const int x = at % n + 1, y = at / n + 1;
                    const int d = row[at] + 1;
                    static constexpr int Orthogonal[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
                    static constexpr int Diagonal[4][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
                    for (const auto& s : Orthogonal) visit(x + s[0], y + s[1], d, tail);
                    if (kind == dkCaptain)
                        for (const auto& s : Diagonal) visit(x + s[0], y + s[1], d, tail);
                    // A Sergeant table adds the single lake crossing from this square as one move.
                    if (kind == dkSergeant && g.BarrierCrossings[x][y].Valid)
                        visit(g.BarrierCrossings[x][y].X, g.BarrierCrossings[x][y].Y, d, tail);
                    // With power squares on, a power square reaches every other power square of
                    // its row in one move.
                    if (power && IsPowerSquare(g, x, y))
                        for (int px = 1; px <= n; ++px)
                            if (px != x && IsPowerSquare(g, px, y)) visit(px, y, d, tail);
                }
            }
    }
};

const TDistanceTables& DistanceTables() {
    // The function-local static is built on the first call only, and later calls return the same
    // tables.
    static const TDistanceTables tables;
    return tables;
}

}  // namespace

// Calling the reader once forces the build without reading any entry.
void PrepareDistanceTables() { DistanceTables(); }

uint8_t DistanceTableEntry(TDistanceTable table, int x1, int y1, int x2, int y2) {
    if (table >= DistanceTableCount) return 255;
    // The first three tables use the 10 x 10 board and the rest the 11 x 11 board.
    const int n = table <= dtSergeant10 ? 10 : 11;
    if (x1 < 1 || x1 > n || y1 < 1 || y1 > n || x2 < 1 || x2 > n || y2 < 1 || y2 > n) return 255;
    const TDistanceTables& t = DistanceTables();
    if (n == 10) return t.Small[table][y1 - 1][x1 - 1][y2 - 1][x2 - 1];
    // Subtracting dtPlain11 maps the six 11 x 11 tables onto Large[0..5].
    return t.Large[table - dtPlain11][y1 - 1][x1 - 1][y2 - 1][x2 - 1];
}

uint8_t MoveDistance(int mode, const TMoveOptions& options, int x1, int y1, int x2, int y2, int rank) {
    // An out-of-range power setting fails in every mode, even in modes without power squares.
    if (options.PowerSquaresSetting > 2) return 255;
    if (mode != gmClassic && mode != gmEnhanced && mode != gmBlitz) return 255;
    int kind = dkPlain;
    if (rank == rkCaptain && options.DiagonalMovesOff == 0)
        kind = dkCaptain;
    else if (rank == rkSergeant && options.BarrierMovesOff == 0)
        kind = dkSergeant;
    int table = kind;
    // Classic and Blitz use kind itself as the table; Enhanced with power setting 0 or 1 and a
    // Captain with diagonals on gives dtPlain11 + 1 + 3, which is dtCaptain11Power.
    if (mode == gmEnhanced) table = dtPlain11 + kind + (options.PowerSquaresSetting <= 1 ? 3 : 0);
    return DistanceTableEntry(static_cast<TDistanceTable>(table), x1, y1, x2, y2);
}
