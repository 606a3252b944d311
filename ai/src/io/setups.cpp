// setups.cpp -- random, designed and generated setups of the computer.
#include "setups.h"

#include <utility>
#include <vector>

#include "classicsetups.h"
#include "global.h"
#include "movecalc.h"
#include "positioninfo.h"
#include "positioncontext.h"
#include "knowledgecontext.h"

// One template per bomb count and template number, as the computer has always used them.
const char* const BlitzTemplates[7][5][4] = {
    {   // 0 bombs
        {"F..F.....F", ".....F....", "..........", "..F......."},
        {"F..F.....F", ".....F....", "..........", "..F......."},
        {"F..F.....F", ".....F....", "..........", "..F......."},
        {"F..F.....F", ".....F....", "..........", "..F......."},
        {"F..F.....F", ".....F....", "..........", "..F......."},
    },
    {   // 1 bomb
        {"F..F.....B", ".....F....", "..........", "..F......."},
        {"F..B.....F", ".....F....", "..........", "..F......."},
        {"B..F.....F", ".....F....", "..........", "..F......."},
        {"F..F.....B", ".....F....", "..........", "..F......."},
        {"F..F.....F", ".....B....", "..........", "..F......."},
    },
    {   // 2 bombs
        {"FB......F.", "B.........", "..........", ".........."},
        {".FB..F.BF.", "..........", ".......F..", ".........."},
        {"B...F....B", "......F...", "..F.......", ".........."},
        {"..B..F..B.", "......F...", "...F......", ".........."},
        {"...F....BF", ".........B", "..........", ".........."},
    },
    {   // 3 bombs
        {"FB.......F", "B........B", "..........", ".........."},
        {"FB.......F", "B.......B.", "..........", ".........."},
        {".F....FB..", "..B.F.B...", "..........", ".........."},
        {"..FBF..BF.", ".B........", "..........", ".........."},
        {".F..BFB...", ".....B....", "..........", ".........."},
    },
    {   // 4 bombs
        {"FB......BF", "B........B", "..........", ".........."},
        {"...BFB..F.", "....B....B", "..........", ".........."},
        {"FB...B..F.", "B...B.....", "..........", ".........."},
        {"B..B.B...B", "..F....F..", "..........", ".........."},
        {"F.F.F....F", "B.B.B....B", "..........", "...F......"},
    },
    {   // 5 bombs
        {"FB......BF", "B..B.....B", "..........", ".........."},
        {"...BFB..BF", "....B....B", "..........", ".........."},
        {"FB.BFB....", "B...B.....", "..........", ".........."},
        {"B..BFB.F.B", "..........", "..........", "..BF......"},
        {"F.F.F....F", "B.B.B....B", ".....B....", "......F..."},
    },
    {   // 6 bombs
        {"FB.F....BF", "B..B.....B", "..........", "...B......"},
        {"...BFB..BF", "B...B....B", "..........", ".........."},
        {"FBFBFB....", "B.B.B.....", "..........", "...F......"},
        {"B.FBFB.F.B", "..........", ".......B..", "..B......."},
        {"F.F.F..F.F", "B.B.B..B.B", ".....B....", ".......F.."},
    },
};

namespace {

constexpr int SetupRows = 4;
// Blitz is played on the Classic board.
constexpr int BlitzColumns = 10;
constexpr int BlitzFirstRow = 7;
constexpr int BlitzSquares = BlitzColumns * SetupRows;
// Bounds on redrawing loops that end at once in practice but must never hang on odd input.
constexpr int MaxRedraws = 100000;

// PiecePlaced[k]: entry k (1..AIPiecesPerSide) of the computer's half of AIPieceList is on the board.
uint8_t PiecePlaced[MaxPiecesPerSide + 1];

// PieceListRank is the rank of entry k (1-based) of the computer's half of the piece list.
int PieceListRank(int k) { return AIMode.PieceList[k - 1][0]; }

int PiecesPerSide() { return IntMin(AIPiecesPerSide, MaxPiecesPerSide); }

// SetupRowsReady: the mode geometry has been set, so the setup rows lie on the board.
bool SetupRowsReady() {
    return AIBoardColumns >= 10 && AIBoardRows >= 10 && FirstAISetupRow + SetupRows - 1 == AIBoardRows;
}

// FillSetupSquare puts one of the computer's pieces, unknown and unmoved to the opponent, on (x, y).
void FillSetupSquare(TPositionContext& ctx, int x, int y, int rank) {
    TBoardSquare& square = ctx.AIBoard.at(x, y);
    square.Occupant = sdAI;
    square.Rank = static_cast<uint8_t>(rank);
    square.BelievedRank = rkUnknownUnmoved;
    square.PieceId = SquareIndex(x, y);
}

// UseRandomSetupInstead: the game goes on with a random setup, and is a random-setup game from now on
// (its statistics are not recorded, its saved files say so); the host's next new game chooses again.
// The host asked for a designed setup and reads its name, so the last game's name is cleared.
void UseRandomSetupInstead(TPositionContext& ctx, const std::string& reason) {
    ShowFailure(reason + " The computer uses a random setup.");
    GameOptions.SetupIsRandom[1] = 1;
    Files.AISetupName.clear();
    CreateRandomAISetup(ctx);
}

void CreateRandomClassicSetup(TPositionContext& ctx) {
    const int columns = AIBoardColumns;
    // Step 1. Deal the piece list in order, front row first.
    int k = 1;
    for (int r = FirstAISetupRow; r <= AIBoardRows; ++r)
        for (int c = 1; c <= columns && k <= PiecesPerSide(); ++c) FillSetupSquare(ctx, c, r, PieceListRank(k++));
    // Step 2. Swap every square with a random one where neither the Spy nor the Flag lands on a front
    // lane square.
    for (int r = FirstAISetupRow; r <= AIBoardRows; ++r)
        for (int c = 1; c <= columns; ++c)
            for (int draw = 0; draw < MaxRedraws; ++draw) {
                const int x = Random(columns) + 1;
                const int y = Random(SetupRows) + FirstAISetupRow;
                TBoardSquare& here = ctx.AIBoard.at(c, r);
                TBoardSquare& there = ctx.AIBoard.at(x, y);
                if (SpyFlagPlacementAllowed(c, r, there.Rank) && SpyFlagPlacementAllowed(x, y, here.Rank)) {
                    std::swap(here.Rank, there.Rank);
                    break;
                }
            }
}

void CreateRandomBlitzSetup(TPositionContext& ctx) {
    const int pieces = PiecesPerSide();
    // Step 1. Choose as many distinct squares as there are pieces.
    bool chosen[BlitzColumns + 1][BlitzFirstRow + SetupRows] = {};
    for (int i = 0; i < pieces; ++i) {
        for (;;) {
            const int x = Random(BlitzColumns) + 1;
            const int y = Random(SetupRows) + BlitzFirstRow;
            if (!chosen[x][y]) {
                chosen[x][y] = true;
                break;
            }
        }
    }
    // Step 2. Shuffle the piece list into slots.
    int slots[MaxPiecesPerSide + 1] = {};
    for (int k = 1; k <= pieces; ++k) {
        int s;
        do {
            s = Random(pieces) + 1;
        } while (slots[s] != 0);
        slots[s] = PieceListRank(k);
    }
    // Step 3. The chosen squares, back row first, take the slots in order.
    int next = 1;
    for (int r = AIBoardRows; r >= FirstAISetupRow; --r)
        for (int c = 1; c <= AIBoardColumns; ++c)
            if (c <= BlitzColumns && r >= BlitzFirstRow && r < BlitzFirstRow + SetupRows && chosen[c][r] &&
                next <= pieces)
                FillSetupSquare(ctx, c, r, slots[next++]);
}

// FindSetup gives the row whose "Setup Number" is number, or null.
const TClassicSetup* FindSetup(const std::vector<TClassicSetup>& setups, int64_t number) {
    for (const TClassicSetup& setup : setups)
        if (setup.Number == number) return &setup;
    return nullptr;
}

// IsAcceptable: the row exists, holds a sound Classic set and may be taken under the option.
bool IsAcceptable(const TClassicSetup* setup) {
    return setup && setup->Valid && HasClassicPieceSet(*setup) && (GameOptions.BombedFlagsOption != 0 || setup->Bombed);
}

// SelectDesignedSetup draws rows 1..N of "Classic Setups" until one may be taken. False with reason
// set when the database cannot be read or no row may be taken, so that no draw could ever end.
bool SelectDesignedSetup(TClassicSetup& chosen, std::string& reason) {
    std::vector<TClassicSetup> setups;
    std::string error;
    if (!ReadClassicSetups(SetupsDatabaseName(), setups, error)) {
        reason = "The setups database cannot be read: " + error + ".";
        return false;
    }
    const int count = static_cast<int>(setups.size());
    bool anyAcceptable = false;
    for (int k = 1; k <= count && !anyAcceptable; ++k) anyAcceptable = IsAcceptable(FindSetup(setups, k));
    if (!anyAcceptable) {
        if (count == 0) {
            reason = "The setups database holds no designed setup.";
        } else if (GameOptions.BombedFlagsOption == 0) {
            reason = "The setups database holds no usable designed setup with a bombed flag.";
        } else {
            reason = "The setups database holds no usable designed setup.";
        }
        return false;
    }
    for (int draw = 0;; ++draw) {
        const int k = Random(count) + 1;
        const TClassicSetup* setup = FindSetup(setups, k);
        if (IsAcceptable(setup)) {
            chosen = *setup;
            break;
        }
        if (draw >= MaxRedraws) {
            for (int first = 1;; ++first)
                if (IsAcceptable(FindSetup(setups, first))) {
                    chosen = *FindSetup(setups, first);
                    break;
                }
            break;
        }
    }
    GameOptions.AISetupBombed = chosen.Bombed ? 1 : 0;
    return true;
}

void NameDesignedSetup(const TClassicSetup& setup) {
    GameStats.AISetupNumber = static_cast<int32_t>(setup.Number);
    Files.AISetupName = "Designed setup " + std::to_string(setup.Number);
}

}  // namespace

std::string SetupsDatabaseName() { return Files.AIDataFolder + "Databases/Setups.mdb"; }

void CreateAISetup(TPositionContext& ctx) {
    if (GameOptions.SetupIsRandom[1] == 0) {
        CreateDesignedAISetup(ctx);
    } else if (GameOptions.SetupIsRandom[1] == 1) {
        CreateRandomAISetup(ctx);
    }
}

void CreateRandomAISetup(TPositionContext& ctx) {
    if (!SetupRowsReady()) return;
    if (GameOptions.AIGameMode == gmClassic || GameOptions.AIGameMode == gmEnhanced) {
        CreateRandomClassicSetup(ctx);
    } else if (GameOptions.AIGameMode == gmBlitz) {
        // More pieces than squares could never be dealt; the counts are checked where they enter.
        if (AIPiecesPerSide > BlitzSquares) {
            ShowFailure("The Blitz piece counts do not fit the setup rows; the computer has no setup.");
            return;
        }
        CreateRandomBlitzSetup(ctx);
    } else {
        return;
    }
    GameOptions.AISetupBombed = 0;
    GameStats.AISetupNumber = RandomSetupNumber;
}

void CreateDesignedAISetup(TPositionContext& ctx) {
    if (GameOptions.AIGameMode == gmClassic) {
        LoadDesignedClassicSetup(ctx);
    } else if (GameOptions.AIGameMode == gmEnhanced) {
        LoadDesignedEnhancedSetup(ctx);
    } else if (GameOptions.AIGameMode == gmBlitz) {
        GenerateBlitzSetup(ctx);
    }
}

void LoadDesignedClassicSetup(TPositionContext& ctx) {
    if (!SetupRowsReady() || AIBoardColumns != ClassicSetupColumns) return;
    TClassicSetup setup;
    std::string reason;
    if (!SelectDesignedSetup(setup, reason)) {
        UseRandomSetupInstead(ctx, reason);
        return;
    }
    for (int r = AIBoardRows; r >= FirstAISetupRow; --r)
        for (int c = 1; c <= AIBoardColumns; ++c) FillSetupSquare(ctx, c, r, setup.Ranks[c][r]);
    NameDesignedSetup(setup);
}

void LoadDesignedEnhancedSetup(TPositionContext& ctx) {
    if (!SetupRowsReady() || AIBoardColumns != 11) return;
    TClassicSetup setup;
    std::string reason;
    if (!SelectDesignedSetup(setup, reason)) {
        UseRandomSetupInstead(ctx, reason);
        return;
    }
    // Step 1. The database rows 7..10 land one row further back, on board rows 8..11.
    for (int r = ClassicSetupLastRow; r >= ClassicSetupFirstRow; --r)
        for (int c = 1; c <= ClassicSetupColumns; ++c) {
            TBoardSquare& square = ctx.AIBoard.at(c, r + 1);
            square.Occupant = sdAI;
            square.Rank = setup.Ranks[c][r];
            square.BelievedRank = rkUnknownUnmoved;
        }
    NameDesignedSetup(setup);
    // Step 2. The insertion column is the first one without a Bomb.
    int a = 1;
    for (; a <= AIBoardColumns; ++a) {
        bool bomb = false;
        for (int r = FirstAISetupRow; r <= AIBoardRows; ++r) bomb = bomb || ctx.AIBoard.at(a, r).Rank == rkBomb;
        if (!bomb) break;
    }
    if (a > AIBoardColumns) a = AIBoardColumns;
    // Step 3. Shift the columns right of it one place outward.
    for (int c = AIBoardColumns; c >= a + 1; --c)
        for (int r = FirstAISetupRow; r <= AIBoardRows; ++r) ctx.AIBoard.at(c, r) = ctx.AIBoard.at(c - 1, r);
    // Step 4. The four pieces by which an Enhanced set exceeds a Classic one, front to back.
    static constexpr uint8_t ExtraRanks[SetupRows] = {rkLieutenant, rkMiner, rkBomb, rkSergeant};
    for (int i = 0; i < SetupRows; ++i) {
        TBoardSquare& square = ctx.AIBoard.at(a, FirstAISetupRow + i);
        square.Occupant = sdAI;
        square.BelievedRank = rkUnknownUnmoved;
        square.Rank = ExtraRanks[i];
    }
    // Step 5. Every piece is named after its start square.
    for (int r = FirstAISetupRow; r <= AIBoardRows; ++r)
        for (int c = 1; c <= AIBoardColumns; ++c) ctx.AIBoard.at(c, r).PieceId = SquareIndex(c, r);
}

int BlitzBoardRow(int k) { return AIBoardRows - k + 1; }

bool IsPieceUnplaced(int rank) {
    for (int k = 1; k <= PiecesPerSide(); ++k)
        if (PieceListRank(k) == rank && !PiecePlaced[k]) return true;
    return false;
}

void PlaceBlitzPiece(TPositionContext& ctx, int column, int row, int rank) {
    for (int k = 1; k <= PiecesPerSide(); ++k)
        if (PieceListRank(k) == rank && !PiecePlaced[k]) {
            PiecePlaced[k] = 1;
            FillSetupSquare(ctx, column, row, rank);
            return;
        }
}

void PlaceRankInRow(TPositionContext& ctx, int rank, int row) {
    const int columns = IntMin(AIBoardColumns, 11);
    int order[12] = {};
    bool taken[12] = {};
    for (int i = 0; i < columns; ++i) {
        int c;
        do {
            c = Random(columns) + 1;
        } while (taken[c]);
        taken[c] = true;
        order[i] = c;
    }
    for (int i = 0; i < columns && IsPieceUnplaced(rank); ++i)
        if (ctx.AIBoard.at(order[i], row).Occupant == sdEmpty) PlaceBlitzPiece(ctx, order[i], row, rank);
}

void GenerateBlitzSetup(TPositionContext& ctx) {
    if (!SetupRowsReady() || AIBoardColumns != BlitzColumns) return;
    // The templates cover bomb counts 0..6 only, and more pieces than squares can never be placed;
    // both are refused where the counts enter, so this guards against a host that skipped that.
    const int bombs = AIMode.CustomCounts.AIBombsPerSide;
    if (bombs > 6 || AIPiecesPerSide > BlitzSquares) {
        UseRandomSetupInstead(ctx, "The Blitz piece counts fit no setup template.");
        return;
    }
    // Step 1. Choose the template.
    for (uint8_t& placed : PiecePlaced) placed = 0;
    const int t = Random(5) + 1;
    const char* const* rows = BlitzTemplates[bombs][t - 1];
    // Step 2. Choose the flag's candidate.
    int candidates = 0;
    for (int k = 1; k <= SetupRows; ++k)
        for (int c = 1; c <= BlitzColumns; ++c) candidates += rows[k - 1][c - 1] == 'F';
    const int f = Random(candidates) + 1;
    // Step 3. The Flag and the template's Bombs.
    int candidate = 0;
    for (int k = 1; k <= SetupRows; ++k)
        for (int c = 1; c <= BlitzColumns; ++c) {
            const char cell = rows[k - 1][c - 1];
            if (cell == 'F' && ++candidate == f) PlaceBlitzPiece(ctx, c, BlitzBoardRow(k), rkFlag);
            if (cell == 'B') PlaceBlitzPiece(ctx, c, BlitzBoardRow(k), rkBomb);
        }
    // Step 4. The other flag candidates, weakest pieces first.
    for (int rank = rkScout; rank >= rkMarshal; --rank)
        for (int k = 1; k <= SetupRows; ++k)
            for (int c = 1; c <= BlitzColumns; ++c)
                if (rows[k - 1][c - 1] == 'F' && ctx.AIBoard.at(c, BlitzBoardRow(k)).Occupant == sdEmpty &&
                    IsPieceUnplaced(rank))
                    PlaceBlitzPiece(ctx, c, BlitzBoardRow(k), rank);
    // Step 5. The Spy, the Marshal and the General: second row from the front, then the second row
    // from the back, the back row and the front row.
    for (int rank : {rkSpy, rkMarshal, rkGeneral}) {
        PlaceRankInRow(ctx, rank, AIBoardRows - 2);
        for (int row : {AIBoardRows - 1, static_cast<int>(AIBoardRows), AIBoardRows - 3})
            if (IsPieceUnplaced(rank)) PlaceRankInRow(ctx, rank, row);
    }
    // Step 6. The rest at random. Only mobile ranks are drawn: the Flag and the Bombs are all placed.
    auto mobilesLeft = [] {
        for (int k = 1; k <= PiecesPerSide(); ++k)
            if (!PiecePlaced[k] && PieceListRank(k) >= rkMarshal && PieceListRank(k) <= rkSpy) return true;
        return false;
    };
    while (mobilesLeft()) {
        const int q = Random(10) + 1;
        if (!IsPieceUnplaced(q)) continue;
        const int c = Random(AIBoardColumns) + 1;
        const int r = BlitzBoardRow(Random(SetupRows) + 1);
        if (ctx.AIBoard.at(c, r).Occupant == sdEmpty) PlaceBlitzPiece(ctx, c, r, q);
    }
    // Step 7. The generated setup has no bombing and its own name.
    GameOptions.AISetupBombed = 0;
    GameStats.AISetupNumber = GeneratedBlitzSetupNumber;
    Files.AISetupName = "Generated Blitz setup";
}
