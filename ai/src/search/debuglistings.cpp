// debuglistings.cpp -- the debug text file and the search's own listings in it.
#include "debuglistings.h"

#include <cstdio>
#include <cstring>

#include "searchclock.h"
#include "threatcolumns.h"
#include "threats.h"
#include "searchcontext.h"

namespace {

// Route re-searches of movers by the route columns, [ply 1..7] and in total.
int32_t MobileRoutesOfPly[MaxSearchPlies + 1];
// This total and the per-ply array live at file scope, not in TSearchContext as the route-square
// counts do, so every search context in the program shares the same two counts.
int32_t TotalMobileRoutes;

// The 18 columns between Att and Net in the listings, in their printed order.
constexpr int ListedColumns[18] = {rcTF, rcTB, rcTU, rcTM, rcFP, rcBP, rcAUU, rcAGP, rcRev,
                                   rcLPE, rcET, rcFS, rcZug, rcCA, rcCD, rcCO, rcCF, rcTER};

// Labels of the totals, by TSortHighReason.
constexpr const char* SortHighLabels[SortHighReasonCount] = {
    "SORT HIGH WIN             ", "SORT HIGH DRAW            ", "SORT HIGH USEFUL LOSS     ",
    "SORT HIGH RISK UNPROTECTED", "SORT HIGH RISK BAD DRAW   ", "SORT HIGH EVADE THREAT    ",
    "SORT HIGH BOMB THREAT     ", "SORT HIGH UU THREAT       ", "SORT HIGH FLAG THREAT     ",
    "SORT HIGH MOBILE THREAT   ", "SORT HIGH MOBILE ADJACENT ", "SORT HIGH PROTECT FLAG    ",
    "SORT HIGH PROTECT BOMB    "};
// Indexed by reason like SortHighLabels. Step 6 of DumpSearchTotals prints each label before
// SumSortCounter's sum for that reason. The trailing blanks pad every label to one width, so the
// numbers line up in a column.
constexpr const char* SortTotalLabels[SortHighReasonCount] = {
    "GRAND TOTAL SORT WIN           ", "GRAND TOTAL SORT DRAW          ", "GRAND TOTAL SORT USEFUL LOSS   ",
    "GRAND TOTAL SORT RISK UNPROTECT", "GRAND TOTAL SORT RISK BAD DRAW ", "GRAND TOTAL SORT EVADE THREAT  ",
    "GRAND TOTAL SORT BOMB THREAT   ", "GRAND TOTAL SORT UU THREAT     ", "GRAND TOTAL SORT FLAG THREAT   ",
    "GRAND TOTAL SORT MOBILE THREAT ", "GRAND TOTAL SORT MOBILE ADJ TH ", "GRAND TOTAL SORT FLAG PROTECT  ",
    "GRAND TOTAL SORT BOMB PROTECT  "};

// Code families: the line's label, the totals' label and the highest code.
struct TCodeFamily {
    // Printed at the start of each line that WriteCodeLine writes, before the code and the ply.
    const char* LineLabel;
    // Printed at the start of the per-ply rows of DumpSearchTotals' Step 5, before the code
    // number.
    const char* TotalLabel;
    // Codes 1..MaxCode are the ones listed and summed. CodeText prints nothing for a code outside
    // that range, and FamilyTotal does not include it.
    int MaxCode;
};
// Indexed by TDebugCodeFamily, so the order must stay dcConverted, dcFlawedMove, dcRuleViolation,
// dcFlawedSequence. The MaxCode values 5 and 6 match the range checks in LogRuleViolation and
// LogFlawedSequence.
constexpr TCodeFamily CodeFamilies[4] = {{"CONVERTED MOVE CODE ", "CONVERTED MOVE ", 9},
                                         {"FLAWED MOVE CODE    ", "FLAWED MOVE    ", 8},
                                         {"RULE VIOLATION CODE ", "RULE VIOLATION ", 5},
                                         {"FLAWED SEQUENCE CODE ", "FLAWED SEQUENCE", 6}};

// CodeCount: the count of one code at ply 1..7, or its total for ply 0.
int32_t CodeCount(TSearchContext& ctx, int family, int code, int ply) {
    // The converted and flawed counts are reached through the context's pointer, while the
    // rule-violation and flawed-sequence counts sit in SearchState.Counters.
    const TMoveCodeCounters& moves = MoveCodeCounters(ctx);
    const TSearchCounters& c = ctx.SearchState.Counters;
    // The default branch serves dcFlawedSequence and also any family value outside the first
    // three.
    switch (family) {
    case dcConverted: return ply == 0 ? moves.TotalConverted[code] : moves.Converted[ply][code];
    case dcFlawedMove: return ply == 0 ? moves.TotalFlawed[code] : moves.Flawed[ply][code];
    case dcRuleViolation: return ply == 0 ? c.TotalRuleViolations[code] : c.RuleViolations[ply][code];
    default: return ply == 0 ? c.TotalFlawedSequences[code] : c.FlawedSequences[ply][code];
    }
}

// Sums only the ply-0 totals of codes 1..MaxCode. For example, dcRuleViolation adds
// TotalRuleViolations[1] through [5]; slot 0 is left out.
int32_t FamilyTotal(TSearchContext& ctx, int family) {
    int32_t sum = 0;
    for (int code = 1; code <= CodeFamilies[family].MaxCode; ++code) sum += CodeCount(ctx, family, code, 0);
    return sum;
}

// CodeText: " 1" .. " 9" for a code of the family's range, nothing otherwise.
std::string CodeText(int family, int code) {
    // A code outside the family's range prints as an empty string, so the line keeps its label
    // without a number.
    if (code < 1 || code > CodeFamilies[family].MaxCode) return "";
    return " " + std::to_string(code);
}

// A CandidateMark of 1 prints "T" and any other value prints a blank, so the column keeps its
// width either way.
std::string CandidateLetter(const TSearchMove& m) { return m.CandidateMark == 1 ? "T" : " "; }

// Gives the from and to squares as " (fromX,fromY) TO (toX,toY)", with each coordinate formatted
// two wide.
std::string Squares(const TSearchMove& m) {
    return " (" + FormatInt(m.FromX, 2) + "," + FormatInt(m.FromY, 2) + ")" + " TO (" + FormatInt(m.ToX, 2) + "," +
           FormatInt(m.ToY, 2) + ")";
}

// Four characters per column, in ListedColumns order, which is the order of the column headings
// that DumpSortedMoves and DumpMoveSequence print.
std::string ListedColumnsText(const TSearchMove& m) {
    std::string text;
    for (int column : ListedColumns) text += FormatInt(m.Ratings[column], 4);
    return text;
}

// Only results 0..4 index AttackResultNames; any other value prints as an empty name.
const char* ResultName(int result) { return result >= 0 && result <= 4 ? AttackResultNames[result] : ""; }

}  // namespace

// The context must hold a valid MoveCodeCounters pointer; it is dereferenced without a check.
const TMoveCodeCounters& MoveCodeCounters(TSearchContext& ctx) { return *ctx.MoveCodeCounters; }

void ResetMoveCodeCounters(TSearchContext& ctx) {
    TMoveCodeCounters& counters = *ctx.MoveCodeCounters;
    // The struct holds only int32_t arrays, so filling it with zero bytes gives zero for every
    // count.
    std::memset(&counters, 0, sizeof counters);
}

const TRouteColumnCounters& RouteColumnCounters(TSearchContext& ctx) { return ctx.TrialScratch->Counters; }

// Assigning a value-initialised struct zeroes every per-ply slot and both totals.
void ResetRouteColumnCounters(TSearchContext& ctx) { ctx.TrialScratch->Counters = TRouteColumnCounters{}; }

// Every count is zeroed before CreateDebugFile, so the totals written at the end cover only this
// search. The file-scope mobile-route counts are cleared here too, because nothing else resets
// them.
void OpenDebugFile(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    std::memset(&s.Counters, 0, sizeof s.Counters);
    std::memset(&s.RootLine, 0, sizeof s.RootLine);
    std::memset(MobileRoutesOfPly, 0, sizeof MobileRoutesOfPly);
    TotalMobileRoutes = 0;
    std::memset(ctx.RouteSquaresOfPly, 0, sizeof ctx.RouteSquaresOfPly);
    ctx.TotalRouteSquares = 0;
    ResetMoveCodeCounters(ctx);
    ResetRouteColumnCounters(ctx);
    CreateDebugFile();
}

void CountMobileRoute(TSearchContext& ctx) {
    const int ply = ctx.SearchState.Ply;
    // A ply outside 1..MaxSearchPlies counts nothing, not even in the total. A call at ply 0 is
    // therefore lost.
    if (ply < 1 || ply > MaxSearchPlies) return;
    ++MobileRoutesOfPly[ply];
    ++TotalMobileRoutes;
}

// Ply 0 answers the total; any ply outside 1..MaxSearchPlies answers 0 instead of reading past the
// array.
int32_t MobileRoutes(int ply) {
    if (ply == 0) return TotalMobileRoutes;
    return ply >= 1 && ply <= MaxSearchPlies ? MobileRoutesOfPly[ply] : 0;
}

// Writes nothing when the file is closed or the current ply is deeper than DebugLastPly. A written
// line holds the family label, the code text, " AT PLY " and the ply.
void WriteCodeLine(TSearchContext& ctx, TDebugCodeFamily family, int code, int fromX, int fromY, int toX, int toY) {
    const int ply = ctx.SearchState.Ply;
    if (!DebugFileIsOpen() || ply > ctx.Options->DebugLastPly) return;
    std::string line = CodeFamilies[family].LineLabel + CodeText(family, code) + " AT PLY " + FormatInt(ply, 2);
    // Flawed sequences are judged over a whole line, so their line carries no squares and the zero
    // squares passed in are ignored.
    if (family != dcFlawedSequence)
        line += " (" + FormatInt(fromX, 2) + "," + FormatInt(fromY, 2) + ")" + " TO (" + FormatInt(toX, 2) + "," +
                FormatInt(toY, 2) + ")";
    WriteDebugLine(line);
}

// A code outside 1..5 is neither counted nor written. Counting happens whether or not debugging is
// on. The current Ply indexes the per-ply row directly, so it must lie within that array's rows.
void LogRuleViolation(TSearchContext& ctx, int code, int fromX, int fromY, int toX, int toY) {
    if (code < 1 || code > 5) return;
    ++ctx.SearchState.Counters.RuleViolations[ctx.SearchState.Ply][code];
    ++ctx.SearchState.Counters.TotalRuleViolations[code];
    if (ctx.Options->DebugEnabled) WriteCodeLine(ctx, dcRuleViolation, code, fromX, fromY, toX, toY);
}

// Mirrors LogRuleViolation for codes 1..6. LogFlawedSequence passes zero squares because
// WriteCodeLine does not print squares for this family.
void LogFlawedSequence(TSearchContext& ctx, int code) {
    if (code < 1 || code > 6) return;
    ++ctx.SearchState.Counters.FlawedSequences[ctx.SearchState.Ply][code];
    ++ctx.SearchState.Counters.TotalFlawedSequences[code];
    if (ctx.Options->DebugEnabled) WriteCodeLine(ctx, dcFlawedSequence, code, 0, 0, 0, 0);
}

// Lists only plies 1..DebugLastPly. Position p runs through SortedMoves, so the rows come out in
// sorted order, while MoveLists keeps generation order.
void DumpSortedMoves(TSearchContext& ctx) {
    const TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    if (!DebugFileIsOpen() || ply < 1 || ply > ctx.Options->DebugLastPly) return;
    WriteDebugLine("");
    WriteDebugLine("SORTED MOVES FOR PLY: " + FormatInt(ply, 3) + Blanks(13) +
                   "Att T-F T-B T-U T-M F-P B-P AUU AGP Rev LPE E-T F-S Zug C-A C-D C-O C-F TER  Net  F T S S P");
    for (int p = 1; p <= s.MoveCounts[ply]; ++p) {
        const TSearchMove& m = s.MoveLists[ply][s.SortedMoves[ply][p]];
        // The target's threat letter is printed only when the predicted result leaves the mover on
        // the destination (vacant or won); otherwise that column is blank.
        const bool standsOnTarget = m.PredictedResult == arVacant || m.PredictedResult == arWin;
        WriteDebugLine(FormatInt(p, 3) + Squares(m) + FormatChar(RankLetter(m.SearchRank), 3) +
                       FormatChar(RankLetter(m.TargetBelievedRank), 3) + " " +
                       FormatText(ResultName(m.PredictedResult), 6) +
                       " " + FormatInt(m.Ratings[rcAtt], 5) + ListedColumnsText(m) + FormatInt(m.Net(), 5) + "  " +
                       ThreatLetter(m.FromThreat) + " " + (standsOnTarget ? ThreatLetter(m.ToThreat) : ' ') + " " +
                       CandidateLetter(m) + " " + CategoryLetter(m.SortCategory) + " " +
                       StatusLetter(m.SearchStatus));
    }
    WriteDebugLine("");
}

void DumpMoveSequence(TSearchContext& ctx, const TSearchLine& line) {
    // The scan ends at the lower of MaxPly and MaxSearchPlies. n becomes the last ply whose
    // SearchRank is non-zero, so a zero entry before that ply is still listed.
    const int maxPly = IntMin(ctx.SearchState.MaxPly, MaxSearchPlies);
    int n = 0;
    for (int k = 1; k <= maxPly; ++k)
        if (line[k].SearchRank != 0) n = k;
    WriteDebugLine(Blanks(39) +
                   "Att T-F T-B T-U T-M F-P B-P AUU AGP Rev LPT E-T F-S Zug C-A C-D C-O C-F TER  Net     S S P");
    // The signs alternate from the root's view: odd plies add Net and even plies subtract it. For
    // example, nets 10, 4 and 3 give 10 − 4 + 3 = 9. A 64-bit sum keeps long lines from
    // overflowing.
    int64_t final = 0;
    for (int k = 1; k <= n; ++k) {
        const TSearchMove& m = line[k];
        final += k % 2 == 1 ? m.Net() : -static_cast<int64_t>(m.Net());
        // Odd plies are marked with "*", so each row shows whether its Net was added or
        // subtracted.
        WriteDebugLine(FormatInt(k, 2) + (k % 2 == 1 ? "*" : " ") + " " + FormatInt(m.SortPosition, 2) + Squares(m) +
                       " MOVE: " + FormatChar(RankLetter(m.SearchRank), 2) + " " +
                       FormatChar(RankLetter(m.TargetBelievedRank), 2) + FormatInt(m.Ratings[rcAtt], 5) +
                       ListedColumnsText(m) + FormatInt(m.Net(), 5) + Blanks(5) + CandidateLetter(m) + " " +
                       CategoryLetter(m.SortCategory) + " " + StatusLetter(m.SearchStatus));
    }
    WriteDebugLine(Blanks(107) + "Final rating:" + FormatInt(final, 5));
}

// Only plies 1..MaxSearchPlies are listed. Unlike the other listings, this one ignores
// DebugLastPly.
void DumpBestSequence(TSearchContext& ctx, const TSearchLine& childLine) {
    const TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    if (!DebugFileIsOpen() || ply < 1 || ply > MaxSearchPlies) return;
    std::string heading = "PLY " + FormatInt(ply, 2) + " BEST SEQUENCE FOR MOVE ";
    // The heading names the line by the sort position of each move from ply 1 to the current ply.
    for (int k = 1; k <= ply; ++k) heading += FormatInt(s.CurrentLine[k].SortPosition, 3);
    // Expansions made since this ply-1 move was reached.
    const int64_t evaluations = static_cast<int64_t>(s.Counters.TotalRecursed) - s.Counters.RecursedAtRootMove;
    heading += " EVALUATIONS " + FormatInt(evaluations, 7);
    WriteDebugLine(heading);
    // The line as it stands: this ply's moves so far, then the reply's best line.
    static TSearchLine line;
    // A static buffer is reused by every call; all entries 1..MaxSearchPlies are overwritten
    // before it is listed.
    for (int k = 1; k <= MaxSearchPlies; ++k) line[k] = k <= ply ? s.CurrentLine[k] : childLine[k];
    DumpMoveSequence(ctx, line);
    WriteDebugLine("");
    // At ply 1 a row of dashes separates one root move's listing from the next.
    if (ply == 1) WriteDebugLine(std::string(38, '-'));
}

int32_t SumSortCounter(TSearchContext& ctx, int reason) {
    // An out-of-range reason answers 0 instead of indexing SortHigh. The sum covers plies 1 up to
    // the lower of MaxPly and MaxSearchPlies.
    if (reason < 0 || reason >= SortHighReasonCount) return 0;
    int32_t sum = 0;
    for (int p = 1; p <= IntMin(ctx.SearchState.MaxPly, MaxSearchPlies); ++p)
        sum += ctx.SearchState.Counters.SortHigh[p][reason];
    return sum;
}

void DumpSearchTotals(TSearchContext& ctx) {
    const TSearchState& s = ctx.SearchState;
    const TSearchCounters& c = s.Counters;
    // Writes nothing when the file is closed, so the totals follow the same rule as every other
    // listing.
    if (!DebugFileIsOpen()) return;
    const int maxPly = IntMin(s.MaxPly, MaxSearchPlies);
    const TRouteColumnCounters& to = RouteColumnCounters(ctx);

    // Step 1. The line the search settled on.
    WriteDebugLine("BEST FINAL SEQUENCE");
    DumpMoveSequence(ctx, s.RootLine);
    WriteDebugLine("");

    // Step 2. Counts with their average per move of the ply before.
    struct TAveraged {
        const char* Label;
        int32_t (*Count)(TSearchContext& ctx, int ply);
    };
    // The lambdas capture nothing, so they convert to the plain function pointers that TAveraged
    // holds.
    const TAveraged averaged[3] = {
        {"PROCESSED MOVES FOR PLY:  ", [](TSearchContext& search, int p) { return search.SearchState.Counters.Processed[p]; }},
        {"MOBILE ROUTES FOR PLY:    ", [](TSearchContext&, int p) { return MobileRoutes(p); }},
        {"RECURSED MOVES FOR PLY:   ", [](TSearchContext& search, int p) { return search.SearchState.Counters.Recursed[p]; }}};
    for (const TAveraged& a : averaged) {
        for (int p = 1; p <= maxPly; ++p) {
            const int32_t count = a.Count(ctx, p);
            double average = count;
            // Ply 1 shows its raw count. A deeper ply divides by the moves processed at the ply
            // above, for example Processed[1] = 20 and Recursed[2] = 60 give 3.0. An empty ply
            // above gives 0.0 instead of dividing by zero.
            if (p > 1) average = c.Processed[p - 1] == 0 ? 0.0 : static_cast<double>(count) / c.Processed[p - 1];
            WriteDebugLine(a.Label + FormatInt(p, 3) + FormatInt(count, 12) + " AVERAGE: " + FormatReal(average, 9, 1));
        }
        WriteDebugLine("");
    }

    // Step 3. Route work and prunes.
    const struct {
        const char* Label;
        const int32_t* Counts;
    } plain[5] = {{"ROUTE SEAR FROM FOR PLY   ", c.RouteSearches},
                  {"ROUTE EVAL FROM FOR PLY   ", ctx.RouteSquaresOfPly},
                  {"ROUTE SEAR TO FOR PLY     ", to.RoutesOfPly},
                  {"ROUTE EVAL TO FOR PLY     ", to.SquaresOfPly},
                  {"PRUNES FOR PLY:           ", c.Prunes}};
    for (const auto& a : plain) {
        for (int p = 1; p <= maxPly; ++p) WriteDebugLine(a.Label + FormatInt(p, 3) + FormatInt(a.Counts[p], 12));
        WriteDebugLine("");
    }

    // Step 4. Why moves sorted high.
    for (int reason = 0; reason < SortHighReasonCount; ++reason) {
        for (int p = 1; p <= maxPly; ++p)
            WriteDebugLine(SortHighLabels[reason] + FormatInt(p, 3) + FormatInt(c.SortHigh[p][reason], 12));
        WriteDebugLine("");
    }

    // Step 5. The logged codes.
    for (int family = 0; family < 4; ++family)
        for (int code = 1; code <= CodeFamilies[family].MaxCode; ++code) {
            for (int p = 1; p <= maxPly; ++p)
                WriteDebugLine(CodeFamilies[family].TotalLabel + FormatInt(code, 3) + ", PLY:  " + FormatInt(p, 3) +
                               FormatInt(CodeCount(ctx, family, code, p), 12));
            WriteDebugLine("");
        }

    // Step 6. Grand totals.
    auto total = [](const char* label, int64_t value) { WriteDebugLine(label + FormatInt(value, 10)); };
    total("GRAND TOTAL PROCESSED MOVES    ", c.TotalProcessed);
    total("GRAND TOTAL MOBILE ROUTES      ", MobileRoutes(0));
    total("GRAND TOTAL RECURSED MOVES     ", c.TotalRecursed);
    total("GRAND TOTAL ROUTE SEAR FROM    ", c.TotalRouteSearches);
    total("GRAND TOTAL ROUTE EVAL FROM    ", ctx.TotalRouteSquares);
    // The per-search ratio is printed only when there was at least one search, which keeps the
    // division valid.
    if (c.TotalRouteSearches > 0)
        WriteDebugLine("ROUTE EVAL FROM PER SEARCH   " +
                       FormatReal(static_cast<double>(ctx.TotalRouteSquares) / c.TotalRouteSearches, 12, 2));
    total("GRAND TOTAL ROUTE SEAR TO      ", to.RoutesTotal);
    total("GRAND TOTAL ROUTE EVAL TO      ", to.SquaresTotal);
    if (to.RoutesTotal > 0)
        WriteDebugLine("ROUTE EVAL TO PER SEARCH     " +
                       FormatReal(static_cast<double>(to.SquaresTotal) / to.RoutesTotal, 12, 2));
    for (int reason = 0; reason < SortHighReasonCount; ++reason) total(SortTotalLabels[reason], SumSortCounter(ctx, reason));
    total("GRAND TOTAL PRUNES             ", c.TotalPrunes);
    total("GRAND TOTAL CONVERTED MOVES    ", FamilyTotal(ctx, dcConverted));
    total("GRAND TOTAL FLAWED MOVES       ", FamilyTotal(ctx, dcFlawedMove));
    total("GRAND TOTAL RULE VIOLATION     ", FamilyTotal(ctx, dcRuleViolation));
    total("GRAND TOTAL FLAWED SEQUENCES   ", FamilyTotal(ctx, dcFlawedSequence));
    WriteDebugLine("");

    // Step 7. Times, in seconds. A search too quick to measure has no rate.
    const int64_t elapsed = SearchElapsedMilliseconds(ctx);
    // Recursion time is whatever part of the elapsed time the route, chase and evade timers did
    // not account for.
    const int64_t recursion = elapsed - s.RouteMilliseconds - s.ChaseMilliseconds - s.EvadeMilliseconds;
    WriteDebugLine("");
    auto seconds = [](const char* label, double value) { WriteDebugLine(label + FormatReal(value, 13, 2)); };
    seconds("ELAPSED TIME                ", static_cast<double>(elapsed) / 1000.0);
    seconds("ROUTES SEARCH TIME          ", s.RouteMilliseconds / 1000.0);
    seconds("CHASE SEARCH TIME           ", s.ChaseMilliseconds / 1000.0);
    seconds("EVADE SEARCH TIME           ", s.EvadeMilliseconds / 1000.0);
    seconds("RECURSION TIME              ", static_cast<double>(recursion) / 1000.0);
    // An elapsed time of zero milliseconds gives a rate of 0, not a division by zero.
    seconds("RECURSIONS PER SECOND       ",
            elapsed > 0 ? static_cast<double>(c.TotalRecursed) / (static_cast<double>(elapsed) / 1000.0) : 0.0);
    WriteDebugLine("");
}
