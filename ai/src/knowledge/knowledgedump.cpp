// knowledgedump.cpp -- the knowledge dump of the debug text file, in its fixed order of sections.
#include "knowledgedump.h"

#include <string>

#include "debugtext.h"
#include "global.h"
#include "guesses.h"
#include "positioninfo.h"
#include "uuattackvalue.h"
#include "knowledgecontext.h"

namespace {

const std::string Dash = "    -";
const std::string OffBoard = "  xxx";

// Row ranges of the maps, top line first: the whole board, the computer's setup rows, the opponent's.
struct TRows {
    int Top;
    int Bottom;
};
TRows BoardRows() { return {AIBoardRows, 1}; }
TRows ComputerRows() { return {AIBoardRows, FirstAISetupRow}; }
TRows OpponentRows() { return {4, 1}; }

// WriteMap writes one line per row of the range, cell(x, y) for every column; an empty line after it
// unless told otherwise.
template <typename Cell>
void WriteMap(TRows rows, Cell cell, bool emptyLineAfter = true) {
    for (int y = rows.Top; y >= rows.Bottom; --y) {
        std::string line;
        for (int x = 1; x <= AIBoardColumns; ++x) line += cell(x, y);
        WriteDebugLine(line);
    }
    if (emptyLineAfter) WriteDebugLine("");
}

std::string Number(int64_t value) { return FormatInt(value, 5); }

// Letter cell: four blanks, or "   *" for an opponent piece, then the rank letter.
std::string LetterCell(const TBoardSquare& sq, int rank) {
    return std::string(sq.Occupant == sdOpponent ? "   *" : "    ") + RankLetter(rank);
}

std::string RankLine(int rank) { return "RANK: " + std::to_string(rank); }

// Step 2. The statistics of one side.
void WriteSideBlock(TPositionContext& ctx, int s) {
    const TSideTotals& t = Picture.SideTotals[s];
    const TSideStatistics& st = ctx.SideStatistics;
    WriteDebugLine(s == sdAI ? "AI" : "OPPONENT");
    if (ctx.Options->SetupIsRandom[s] == 0) WriteDebugLine("  SETUP:                    DESIGNED");
    else if (ctx.Options->SetupIsRandom[s] == 1) WriteDebugLine("  SETUP:                      RANDOM");
    const struct {
        const char* Label;
        int64_t Value;
    } totals[12] = {{"  TOTAL UNKNOWN UNMOVED PIECES: ", t.UnknownUnmovedPieces},
                    {"  TOTAL KNOWN BOMBS             ", st.KnownPieces[rkBomb][s]},
                    {"  TOTAL MATCHED BOMBS           ", st.MatchedPieces[rkBomb][s]},
                    {"  TOTAL UNKNOWN BOMBS           ", st.UnknownPieces[rkBomb][s]},
                    {"  TOTAL MOBILES:                ", MobileCount(ctx, s)},
                    {"  TOTAL KNOWN MOBILES:          ", t.KnownMobiles},
                    {"  TOTAL UNKNOWN MOBILES:        ", t.UnknownMobiles},
                    {"  TOTAL UNKNOWN UNMOVED MOBILES:", t.UnknownUnmovedMobiles},
                    {"  STRONGEST MOBILE:             ", t.StrongestMobile},
                    {"  STRONGEST UNKNOWN MOBILE:     ", t.StrongestUnknownMobile},
                    {"  WEAKEST UNKNOWN MOBILE:       ", t.WeakestUnknownMobile},
                    {"  TOTAL MOBILE VALUE:           ", t.MobileValue}};
    for (const auto& line : totals) WriteDebugLine(line.Label + FormatInt(line.Value, 4));

    static const char* const AheadLines[4] = {
        "  SIDE AHEAD:                    NOT", "  SIDE AHEAD:              LEVEL ONE",
        "  SIDE AHEAD:              LEVEL TWO", "  SIDE AHEAD:             LEVEL THREE"};
    const int ahead = SideAheadLevel(ctx, s);
    const std::string aheadLine = ahead >= 0 && ahead <= 3 ? AheadLines[ahead] : AheadLines[0];
    if (s == sdAI) {
        WriteDebugLine("  AI MOBILES TO OPPONENT:      " + FormatReal(t.MobileRatio, 5, 2));
        WriteDebugLine("  AI MOBILE VALUE TO OPPONENT: " + FormatReal(t.MobileValueRatio, 5, 2));
        WriteDebugLine("  STRONGEST MOBILE PIECE COUNT:" + FormatInt(t.SuperiorPieceCount, 5));
        WriteDebugLine(aheadLine);
        WriteDebugLine("  FLAG IS BOMBED:              " + FormatBool(Picture.AIFlagBombedIn != 0));
        WriteDebugLine("  SETUP WAS BOMBED:            " + FormatBool(ctx.Options->AISetupBombed != 0));
    } else {
        WriteDebugLine("  OPPONENT MOBILES TO AI:      " + FormatReal(t.MobileRatio, 5, 2));
        WriteDebugLine("  OPPONENT MOBILE VALUE TO AI: " + FormatReal(t.MobileValueRatio, 5, 2));
        WriteDebugLine("  STRONGEST MOBILE PIECE COUNT " + FormatInt(t.SuperiorPieceCount, 5));
        WriteDebugLine(aheadLine);
        WriteDebugLine("  FLAG LIKELY BOMBED:          " + FormatBool(Picture.OpponentFlagBombedIn != 0));
        WriteDebugLine("  STRONGEST LOTTO:             " + FormatInt(Picture.StrongestLottoRank, 5));
    }

    // The fourteen per-rank tables, by [rank][side].
    using TRankTable = const uint8_t (*)[3];
    static uint8_t Remaining[13][3];
    for (int r = 1; r <= 12; ++r) Remaining[r][s] = ctx.AIRemainingPieces.of(r, s);
    const struct {
        const char* Label;
        TRankTable Values;
    } tables[14] = {{"  MOBILES:                  ", Remaining},
                    {"  KNOWN MOBILES:            ", st.KnownPieces},
                    {"  MATCHED MOBILES:          ", st.MatchedPieces},
                    {"  UNKNOWN MOBILES:          ", st.UnknownPieces},
                    {"  GUESSED THIS RANK:        ", st.GuessedPieces},
                    {"  MOBILES I BEAT:           ", st.MobilesIBeat},
                    {"  MOBILES BEAT ME:          ", st.MobilesBeatMe},
                    {"  UNKNOWN MOBILES I BEAT:   ", st.UnknownIBeat},
                    {"  UNKNOWN MOBILES BEAT ME:  ", st.UnknownBeatMe},
                    {"  GUESSED MOBILES BEAT ME:  ", st.GuessedBeatMe},
                    {"  PERCENT U MOBILE I BEAT:  ", st.UnknownIBeatPercent},
                    {"  PERCENT U MOBILES BEAT ME:", st.UnknownBeatMePercent},
                    {"  PERCENT UUS I BEAT:       ", st.UUIBeatPercent},
                    {"  PERCENT UUS BEAT ME:      ", st.UUBeatMePercent}};
    for (const auto& table : tables)
        for (int r = 1; r <= 10; ++r)
            WriteDebugLine(table.Label + FormatInt(r, 4) + FormatInt(table.Values[r][s], 4));
    WriteDebugLine("");
}

// Steps 3 and 4. Ranks a piece of the side may still be, as the other side sees it; a piece the other
// side knows shows nothing.
void WriteLikelyRanks(TPositionContext& ctx, int side) {
    WriteDebugLine(side == sdAI ? "AI LIKELY RANKS" : "OPPONENT LIKELY RANKS");
    for (int r = 1; r <= 10; ++r) {
        WriteDebugLine(RankLine(r));
        WriteMap(BoardRows(), [&](int x, int y) {
            const TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if (sq.Occupant == sdNone) return OffBoard;
            if (sq.Occupant != side) return Dash;
            if (sq.BelievedRank >= 1 && sq.BelievedRank <= 12 && sq.Status == ksKnown) return Dash;
            return std::string(sq.PossibleRanks[r - 1] ? "    Y" : "    -");
        });
    }
    if (side == sdOpponent) WriteDebugLine("");
}

// Steps 9 and 13. Flag enclosure and bomb scores on one side's setup rows.
void WriteShieldMaps(TRows rows, const char* who) {
    WriteDebugLine(std::string(who) + " SHIELDED SQUARES SCORES");
    WriteMap(rows, [](int x, int y) { return Number(Picture.FlagEnclosureMap[y][x]); });
    WriteDebugLine(std::string(who) + " SHIELDING SQUARES SCORES");
    WriteMap(rows, [](int x, int y) { return Number(Picture.BombNeighbourMarks[y][x].Category); });
    WriteDebugLine(std::string(who) + " SHIELDING SQUARES LIKELY PROTECTORS");
    WriteMap(rows, [](int x, int y) { return std::string(Picture.BombNeighbourMarks[y][x].Mark ? "    T" : "    -"); });
}

// Steps 10 and 14. The odds of the unknown unmoved pieces.
void WriteWeightedOdds(TRows rows, const char* who) {
    WriteDebugLine(std::string(who) + " UU FLAG WEIGHTED ODDS");
    WriteMap(rows, [](int x, int y) { return Number(Picture.UUWeightedOdds[y][x].Flag); });
    WriteDebugLine(std::string(who) + " UU BOMB WEIGHTED ODDS");
    WriteMap(rows, [](int x, int y) { return Number(Picture.UUWeightedOdds[y][x].Bomb); });
    WriteDebugLine(std::string(who) + " UU MOBILE WEIGHTED ODDS");
    WriteMap(rows, [](int x, int y) { return Number(Picture.UUWeightedOdds[y][x].Other); });
}

// Steps 11 and 15. The rank odds of unknown unmoved pieces; each rank's total is the full sum shown.
void WriteUURankOdds(TRows rows, const char* who) {
    WriteDebugLine(std::string(who) + " UU MOBILE RANK ODDS");
    for (int r = 1; r <= 10; ++r) {
        int64_t total = 0;
        for (int y = rows.Top; y >= rows.Bottom; --y)
            for (int x = 1; x <= AIBoardColumns; ++x) total += Picture.UUMobileRankOdds[y][x][r];
        WriteDebugLine(RankLine(r) + " TOTAL: " + FormatInt(total, 3));
        WriteMap(rows, [r](int x, int y) { return Number(Picture.UUMobileRankOdds[y][x][r]); }, false);
    }
    WriteDebugLine("");
}

// Steps 12 and 16. The rank odds of the side's guessed pieces, over the whole board.
void WriteGuessedRankOdds(TPositionContext& ctx, int side, const char* who) {
    WriteDebugLine(std::string(who) + " GUESSED PIECE MOBILE RANK ODDS");
    auto shown = [&ctx, side](int x, int y) {
        const TBoardSquare& sq = ctx.AIBoard.at(x, y);
        return sq.Occupant == side && GuessedStatuses.Has(sq.Status);
    };
    for (int r = 1; r <= 10; ++r) {
        int64_t total = 0;
        for (int y = AIBoardRows; y >= 1; --y)
            for (int x = 1; x <= AIBoardColumns; ++x)
                if (shown(x, y)) total += Picture.GuessedRankOdds[y][x][r];
        WriteDebugLine(RankLine(r) + " TOTAL: " + FormatInt(total, 3));
        WriteMap(
            BoardRows(),
            [&](int x, int y) {
                if (ctx.AIBoard.at(x, y).Occupant == sdNone) return OffBoard;
                return shown(x, y) ? Number(Picture.GuessedRankOdds[y][x][r]) : Dash;
            },
            false);
    }
    WriteDebugLine("");
}

// Steps 20 and 21: the predicted result of a strike on each unknown unmoved piece of the rows.
void WritePredictedResults(TPositionContext& ctx, TRows rows, int attackingSide, int lineStart) {
    for (int r = 1; r <= 10; ++r) {
        WriteDebugLine(RankLine(r));
        WriteMap(rows, [&](int x, int y) -> std::string {
            const TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if (sq.Occupant != (attackingSide == sdAI ? sdOpponent : sdAI) || sq.BelievedRank != rkUnknownUnmoved)
                return "  -  ";
            switch (PredictAttackResult(ctx, {x, y}, r, attackingSide, 100, NominalUUAttackValue(ctx, x, y, r), 0, lineStart)) {
            case arWin: return "  W  ";
            case arUseful: return "  U  ";
            case arDraw: return "  D  ";
            case arLose: return "  L  ";
            default: return "";
            }
        });
    }
    WriteDebugLine("");
}

}  // namespace

void WriteDebugData(TPositionContext& ctx) {
    if (ctx.Options->DebugEnabled == 0 || !DebugFileIsOpen()) return;

    // Step 1. The bluff defence setting.
    if (ctx.Options->BluffDefenseOption == 0) WriteDebugLine("BLUFF DEFENSE:               ENABLED");
    else if (ctx.Options->BluffDefenseOption == 1) WriteDebugLine("BLUFF DEFENSE:              DISABLED");
    WriteDebugLine("");

    // Step 2. Each side's block.
    WriteSideBlock(ctx, sdAI);
    WriteSideBlock(ctx, sdOpponent);

    // Steps 3 and 4. Each side's likely ranks.
    WriteLikelyRanks(ctx, sdAI);
    WriteLikelyRanks(ctx, sdOpponent);

    // Step 5. The perceived rank of every piece.
    WriteDebugLine("PERCEIVED RANK");
    WriteMap(BoardRows(), [&ctx](int x, int y) {
        const TBoardSquare& sq = ctx.AIBoard.at(x, y);
        if (sq.Occupant == sdNone) return OffBoard;
        if (sq.Occupant == sdAI || sq.Occupant == sdOpponent) return LetterCell(sq, sq.BelievedRank);
        return Dash;
    });

    // Step 6. The perceived state of every piece.
    WriteDebugLine("PERCEIVED STATE");
    WriteMap(BoardRows(), [&ctx](int x, int y) {
        const TBoardSquare& sq = ctx.AIBoard.at(x, y);
        if (sq.Occupant == sdNone) return OffBoard;
        if (sq.Occupant != sdAI && sq.Occupant != sdOpponent) return Dash;
        constexpr char Letters[] = "+SIPOREMK";
        return std::string("    ") + (sq.Status <= 8 ? Letters[sq.Status] : ' ');
    });

    // Step 7. The weaker rank each guess allows.
    WriteDebugLine("WEAKER RANK FOR GUESS");
    WriteMap(BoardRows(), [&ctx](int x, int y) {
        const TBoardSquare& sq = ctx.AIBoard.at(x, y);
        if (sq.Occupant == sdNone) return OffBoard;
        if ((sq.Occupant == sdAI || sq.Occupant == sdOpponent) && sq.Status != ksKnown && sq.GuessBound != 0 &&
            sq.GuessBound != 255)
            return LetterCell(sq, sq.GuessBound);
        return Dash;
    });

    // Step 8. The opponent's setup ranks known so far.
    WriteDebugLine("KNOWN OPPONENT SETUP PIECE RANKS");
    WriteMap(OpponentRows(),
             [&ctx](int x, int y) { return std::string("    ") + RankLetter(ctx.AIBoard.at(x, y).OriginRank); });

    // Steps 9 to 12: the computer's side.
    WriteShieldMaps(ComputerRows(), "AI");
    WriteWeightedOdds(ComputerRows(), "AI");
    WriteUURankOdds(ComputerRows(), "AI");
    WriteGuessedRankOdds(ctx, sdAI, "AI");

    // Steps 13 to 16: the opponent's side.
    WriteShieldMaps(OpponentRows(), "OPPONENT");
    WriteWeightedOdds(OpponentRows(), "OPPONENT");
    WriteUURankOdds(OpponentRows(), "OPPONENT");
    WriteGuessedRankOdds(ctx, sdOpponent, "OPPONENT");

    // Step 17. The computer's winning odds in attacks on unknown pieces, per rank.
    WriteDebugLine("AI UU ATTACK WINNING PERCENTAGES (FLAG EXCLUDED)");
    for (int r = 1; r <= 10; ++r) {
        WriteDebugLine(RankLine(r));
        WriteMap(OpponentRows(), [r](int x, int y) { return Number(Picture.UUAttackWinPercent[y][x][r]); });
    }
    WriteDebugLine("");

    // Step 18. The nominal values of attacks on unknown computer pieces, per rank.
    WriteDebugLine("NOMINAL UU ATTACK VALUES AGAINST AI");
    for (int r = 1; r <= 10; ++r) {
        WriteDebugLine(RankLine(r));
        WriteMap(ComputerRows(), [&ctx, r](int x, int y) { return Number(NominalUUAttackValue(ctx, x, y, r)); });
    }
    WriteDebugLine("");

    // Step 19. Plain rows rather than maps: the ranks follow each other without empty lines.
    WriteDebugLine("NOMINAL UU ATTACK VALUES AGAINST OPPONENT" + std::string(13, ' ') +
                   "ADJUSTED UU ATTACK VALUES AGAINST OPPONENT");
    for (int r = 1; r <= 10; ++r) {
        WriteDebugLine(RankLine(r));
        for (int y = 4; y >= 1; --y) {
            std::string line;
            for (int x = 1; x <= AIBoardColumns; ++x) line += Number(NominalUUAttackValue(ctx, x, y, r));
            line += "  |";
            for (int x = 1; x <= AIBoardColumns; ++x) line += Number(AdjustedUUAttackValue(ctx, x, y, r));
            WriteDebugLine(line);
        }
    }
    WriteDebugLine("");

    // Steps 20 and 21. The predicted results of attacks on unknown pieces, against each side.
    WriteDebugLine("NOMINAL UU ATTACK RESULTS AGAINST AI");
    WritePredictedResults(ctx, ComputerRows(), sdOpponent, 1);
    WriteDebugLine("STANDARD UU ATTACK RESULTS AGAINST OPPONENT");
    WritePredictedResults(ctx, OpponentRows(), sdAI, 0);
}
