// uuattackvalue.cpp -- attack values and attack predictions.
#include "uuattackvalue.h"

#include "global.h"
#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "knowledgecontext.h"
#include "predicates.h"

namespace {

// The status tests lean on the numeric order of the ks constants. Each test is a closed range, and
// the firm range leaves out ksOneMove.
bool IsGuessedStatus(int status) { return status >= ksSpeculative && status <= ksExact; }
bool IsFirmStatus(int status) { return status >= ksIgnorer && status != ksOneMove && status <= ksKnown; }
bool IsConfidentStatus(int status) { return status >= ksRoutePersist && status <= ksMatched; }
bool IsMatchedOrKnown(int status) { return status == ksMatched || status == ksKnown; }

// The statistics table is indexed by rank first and then by side.
uint8_t UnknownCount(TPositionContext& ctx, int rank, int side) { return ctx.SideStatistics.UnknownPieces[rank][side]; }

// The result of a strike on an equal rank: both leave, unless Aggression lets the striker win.
uint8_t TieResult() { return GameOptions.Aggression == 1 ? arWin : arDraw; }

// The odds of an unknown unmoved piece re-weighted towards the flag by k, for a side that must take
// risks: the flag share grows k-fold (at least floor percent) and the bomb share is read off the flag.
TOddsTriple RescaledOdds(uint8_t flag, int k, int floor) {
    TOddsTriple odds;
    // The flag share is scaled and clamped to 100, then raised to the floor, while the bomb share
    // is the flag share divided by k with truncation. For example, flag 10 with k 4 and floor 5
    // gives Flag 40, Bomb 2 and Other 58. Flag 0 with k 2 and floor 2 gives Flag 2, Bomb 0 and
    // Other 98.
    odds.Flag = static_cast<uint8_t>(IntMax(IntMin(k * flag, 100), floor));
    odds.Bomb = static_cast<uint8_t>(flag / k);
    odds.Other = static_cast<uint8_t>(IntMax(100 - odds.Flag - odds.Bomb, 0));
    return odds;
}

// The paired lane column of x holds an opponent piece on row 3 or 4.
bool LanePartnerOccupied(TPositionContext& ctx, int x) {
    // A lane start column pairs with the column to its right and any other column pairs with the
    // one to its left. A partner outside columns 1..11 counts as unoccupied.
    const int partner = LaneStartColumnSet[x] != 0 ? x + 1 : x - 1;
    if (partner < 1 || partner > 11) return false;
    return ctx.AIBoard.at(partner, 4).Occupant == sdOpponent || ctx.AIBoard.at(partner, 3).Occupant == sdOpponent;
}

// The rules for the computer striking a piece believed t (1..10).
uint8_t PredictAIBluffedAttack(TPositionContext& ctx, const TBluffedStrike& strike) {
    // The strike's fields are copied into locals. The rules below test them in a fixed order, and
    // the first rule that matches decides the result.
    const int x = strike.Target.X, y = strike.Target.Y, r = strike.Rank, t = strike.TargetRank;
    const int32_t targetMoveCount = strike.TargetMoveCount, moverValue = strike.MoverValue;
    const int32_t targetValue = strike.TargetValue;
    const int fromStatus = strike.FromStatus, toStatus = strike.ToStatus, moverClass = strike.MoverClass;
    const bool threatenedElsewhere = strike.ThreatenedElsewhere, attackerLost = strike.AttackerLost;
    const bool flagDefence = strike.FlagDefence, hadAttackOption = strike.HadAttackOption;
    const int s = sdAI, o = sdOpponent;
    const TBoardSquare& target = ctx.AIBoard.at(x, y);
    const bool guessed = IsGuessedStatus(toStatus);
    if (t == rkMarshal) {
        // A Spy wins on a Marshal if the target is known, or if the opponent's unknown Marshals
        // and Spies together make up all of its unknown mobiles.
        if (r == rkSpy)
            return toStatus == ksKnown ||
                           UnknownCount(ctx, rkMarshal, o) + UnknownCount(ctx, rkSpy, o) == Picture.SideTotals[o].UnknownMobiles
                       ? arWin
                       : arLose;
        if (r == rkMarshal) {
            // Marshal on Marshal loses on a guessed, unmoved target that has some bomb odds, or on
            // a guessed target when the attacker has lost. Otherwise it is an equal-rank strike.
            if (guessed && targetMoveCount == 0 && Picture.UUWeightedOdds[y][x].Bomb > 0) return arLose;
            if (guessed && attackerLost) return arLose;
            return TieResult();
        }
        // Every other rank loses against a Marshal, unless it had no attack option and counts as
        // an ignorable attacker. In that case the strike is only useful.
        return !hadAttackOption && IsIgnorableAttacker(ctx, r, t, fromStatus, toStatus) ? arUseful : arLose;
    }
    if (t <= 9) {
        // Flag defence overrides every other rule for targets believed 9 or stronger.
        if (flagDefence) return arWin;
        const int opponentAhead = SideAheadLevel(ctx, o);
        // The opponent being ahead at level 3 always forces risk. A lower lead forces risk only
        // while the AI flag is not bombed in or the opponent still has Miners.
        const bool mustRisk = opponentAhead == 3 ||
                              (opponentAhead > 0 && (Picture.AIFlagBombedIn == 0 || ctx.AIRemainingPieces.of(rkMiner, o) > 0));
        // A class 1 mover should not hit an unmoved target that is not known, unless risk is
        // forced.
        if (moverClass == 1 && targetMoveCount == 0 && toStatus != ksKnown && !mustRisk) return arLose;
        if (r == rkMiner && !threatenedElsewhere && guessed && IsInOwnHalf(y, o) && StrongestUnknownOutranks(rkMiner, s))
            return arLose;
        if (r == rkMiner && t == rkMiner && guessed &&
            MoveDistance(x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, rkMiner) > 4)
            return arLose;
        if (r == rkMarshal && toStatus != ksKnown && !attackerLost) return arWin;
        if (!threatenedElsewhere && fromStatus != ksKnown && !IsFirmStatus(toStatus) && moverClass == 1 &&
            StrongestUnknownOutranks(r, s)) {
            // The guessed ranks weighed by their odds: what the strike gains or loses on average.
            int32_t balance = 0;
            const int32_t own = PieceValue(ctx, x, y, r, s);
            // Each guessed rank adds its odds times the target's value if r beats it, and
            // subtracts the odds times the mover's own value otherwise. For example, 60 on a
            // beaten rank worth 100 and 40 on a beating rank, with an own value of 200, gives 6000
            // - 8000 = -2000, so the strike loses.
            for (int i = 1; i <= 10; ++i)
                balance += Picture.GuessedRankOdds[y][x][i] * (AttackBeats(r, i) ? PieceValue(ctx, x, y, i, o) : -own);
            if (balance < 0) return arLose;
        }
        if (moverClass == 1 && guessed && PercentUnknownStronger(ctx, r, t, s) > 50) return arLose;
        if (moverClass == 1 && r == t && guessed && StrongestUnknownOutranks(r, s)) return arLose;
        // Lower rank numbers are stronger here, so r < t wins whenever the target is worth
        // anything.
        if (r < t && targetValue > 0) return arWin;
        if (r == t && targetValue > 0) return TieResult();
        if (!hadAttackOption && IsIgnorableAttacker(ctx, r, t, fromStatus, toStatus)) return arUseful;
        return arLose;
    }
    // A believed Spy.
    if (r == rkSpy) {
        // Any mover value other than 200 ties at once. At 200 the target must be matched or known,
        // and an attacker that has lost also needs a target value of 200.
        if (moverValue != 200) return TieResult();
        if (!IsMatchedOrKnown(toStatus)) return arLose;
        if (targetValue != 200 && attackerLost) return arLose;
        return TieResult();
    }
    // A Marshal loses on an unconfirmed target that is unmoved or that an attacker has lost to,
    // and wins otherwise.
    if (r == rkMarshal) return toStatus != ksKnown && (attackerLost || targetMoveCount == 0) ? arLose : arWin;
    if (moverClass == 3) return arWin;
    // A guessed target that could still be a Marshal loses while the opponent has unknown Marshals
    // left.
    if (guessed && UnknownCount(ctx, rkMarshal, o) > 0 && target.PossibleRanks[rkMarshal - 1] != 0) return arLose;
    if (guessed && moverClass == 1 && targetMoveCount == 0) return arLose;
    return arWin;
}

// The rules for the opponent striking a piece believed t (1..10).
uint8_t PredictOpponentBluffedAttack(TPositionContext& ctx, const TBluffedStrike& strike) {
    // The opponent's version skips the AI's knowledge checks. Ranks 2..9 are settled purely by
    // comparing ranks.
    const int r = strike.Rank, t = strike.TargetRank;
    const int32_t targetMoveCount = strike.TargetMoveCount, moverValue = strike.MoverValue;
    const int32_t targetValue = strike.TargetValue;
    const int fromStatus = strike.FromStatus, toStatus = strike.ToStatus, moverClass = strike.MoverClass;
    const bool attackerLost = strike.AttackerLost;
    const int s = sdOpponent;
    if (t == rkMarshal) {
        if (r == rkSpy) return arWin;
        if (r == rkMarshal) {
            // For the opponent's Marshal, a guessed status of its own and any unknown Spies left
            // turn the equal-rank strike into a win.
            if (IsGuessedStatus(fromStatus) && UnknownCount(ctx, rkSpy, s) > 0) return arWin;
            return TieResult();
        }
        return arLose;
    }
    if (t <= 9) {
        if (r < t) return arWin;
        if (r == t) return TieResult();
        return arLose;
    }
    if (r == rkSpy) {
        if (moverValue != 200) return TieResult();
        if (!IsMatchedOrKnown(toStatus)) return arLose;
        if (targetValue != 200 && attackerLost) return arLose;
        return TieResult();
    }
    // The last target rank uses the same Spy and Marshal rules as the AI's version. It has no
    // unknown-Marshal check.
    if (r == rkMarshal) return toStatus != ksKnown && (attackerLost || targetMoveCount == 0) ? arLose : arWin;
    if (moverClass == 3) return arWin;
    if (IsGuessedStatus(toStatus) && moverClass == 1 && targetMoveCount == 0) return arLose;
    return arWin;
}

}  // namespace

int32_t NominalUUAttackValue(TPositionContext& ctx, int x, int y, int rank) {
    // Off-grid squares are worth 0. Rows 1..4 are evaluated for the AI's side and all other rows
    // for the opponent's, using the square's weighted odds.
    if (!OnGrid(x, y)) return 0;
    const int side = y >= 1 && y <= 4 ? sdAI : sdOpponent;
    return UUAttackEvaluation(ctx, rank, side, x, y, Picture.UUWeightedOdds[y][x]);
}

int32_t AdjustedUUAttackValue(TPositionContext& ctx, int x, int y, int rank) {
    // Rows outside 1..4 get the nominal value unchanged. Inside them, only an occupied, unmoved
    // square whose piece is neither matched nor known is valued at all.
    if (y < 1 || y > 4 || !OnGrid(x, y)) return NominalUUAttackValue(ctx, x, y, rank);
    const TBoardSquare& square = ctx.AIBoard.at(x, y);
    if (square.Occupant == sdEmpty || square.MoveCount != 0 || IsMatchedOrKnown(square.Status)) return 0;
    const int cls = PieceClass(rank);
    const int opponentAhead = SideAheadLevel(ctx, sdOpponent);
    const uint8_t flag = Picture.UUWeightedOdds[y][x].Flag;
    const bool opponentOneGone = ctx.AIRemainingPieces.of(rkMarshal, sdOpponent) == 0;
    // Rule 1. Well ahead against nothing stronger: no need to gamble on unknown pieces.
    const int aiAhead = SideAheadLevel(ctx, sdAI);
    // Rule 1 returns -99 before the nominal value is computed. Its test compares the opponent's
    // strongest mobile rank number against the rank.
    if ((aiAhead == 2 || aiAhead == 3) && Picture.SideTotals[sdOpponent].StrongestMobile >= rank) return -99;
    // The nominal value, which every rule below bends; the answers above do without it.
    const int32_t v = NominalUUAttackValue(ctx, x, y, rank);
    // Rule 2. The AI flag is in danger: any chance at the opponent's flag is worth taking.
    if (opponentAhead == 3) return IntMax(v, UUAttackEvaluation(ctx, rank, sdAI, x, y, RescaledOdds(flag, 4, 5)));
    // Rule 3. Behind, unless the AI flag is sealed for good.
    const bool flagSealed = Picture.AIFlagBombedIn == 1 && ctx.AIRemainingPieces.of(rkMiner, sdOpponent) == 0 && ctx.Options->OneTimeBombs == 0;
    // Which lead counts as behind depends on the class. Classes 1 and 2 need level 2, classes 3
    // and 4 need level 1 or 2, and class 5 also needs the opponent's Marshal to be gone.
    const bool behind = ((cls == 1 || cls == 2) && opponentAhead == 2) ||
                        ((cls == 3 || cls == 4) && (opponentAhead == 1 || opponentAhead == 2)) ||
                        (cls == 5 && (opponentAhead == 1 || opponentAhead == 2) && opponentOneGone);
    if (!flagSealed && behind) return IntMax(v, UUAttackEvaluation(ctx, rank, sdAI, x, y, RescaledOdds(flag, 2, 2)));
    // Rule 4. A lesser piece probing the front row of a lane whose partner column is occupied.
    if (cls == 3 && y == 4 && LaneColumnSet[x] != 0 && LanePartnerOccupied(ctx, x)) return IntMax(v, 25);
    // Rule 5. An Eight on a square with some flag odds.
    if (rank == rkMiner && flag >= 3) return IntMax(v, 50);
    // Rule 6. Pieces too weak to risk on an unknown piece.
    if (!((cls >= 1 && cls <= 4) || (cls == 5 && opponentOneGone))) return IntMin(v, -9);
    return v;
}

int32_t GuessedAttackOutcome(TPositionContext& ctx, int x, int y, int rank, int32_t value) {
    if (!TBoard::InArray(x, y)) return 0;
    const TBoardSquare& square = ctx.AIBoard.at(x, y);
    // With a confident status, the result is a fifth of the difference between the believed rank's
    // value and the given value.
    if (IsConfidentStatus(square.Status)) return (PieceValue(ctx, x, y, square.BelievedRank, sdOpponent) - value) / 5;
    uint8_t total = 0;
    int32_t sum = 0;
    for (int i = 1; i <= 10; ++i) {
        const int n = UnknownCount(ctx, i, sdOpponent);
        // Only the believed rank and the possible ranks with unknown pieces left are averaged.
        // Each is weighted by its unknown count, so a believed rank with none left adds nothing.
        if (i != square.BelievedRank && !(square.PossibleRanks[i - 1] != 0 && n > 0)) continue;
        total = static_cast<uint8_t>(total + n);
        // Beaten ranks add their full value. Stronger ranks that are not beaten add a tenth of the
        // value difference, and the rest count toward the total with 0. For example, two beaten
        // pieces worth 50 and one stronger piece worth 300, against a value of 100, give (100 +
        // 20) / 3 = 40.
        if (AttackBeats(rank, i))
            sum += PieceValue(ctx, x, y, i, sdOpponent) * n;
        else if (i < rank)
            sum += ((PieceValue(ctx, x, y, i, sdOpponent) - value) / 10) * n;
    }
    return total == 0 ? 0 : sum / total;
}

int32_t AttackOutcomeValue(TKnowledgeContext& ctx, const TStrike& strike) {
    const int x = strike.Target.X, y = strike.Target.Y, rank = strike.Rank, side = strike.Side;
    const int32_t attackerValue = strike.AttackerValue, targetValue = strike.TargetValue;
    const int attackerStatus = strike.AttackerStatus, targetStatus = strike.TargetStatus;
    const int fromThreat = strike.FromThreat, toThreat = strike.ToThreat;
    const int o = OppositeSide(side);
    const bool guessedTarget = IsGuessedStatus(targetStatus);
    // A class 3 attacker that counts as ignorable even against the next stronger rank earns half
    // the target value, rounded half to even.
    if (PieceClass(rank) == 3 && IsIgnorableAttacker(ctx, rank, rank - 1, attackerStatus, targetStatus))
        return RoundHalfEven(targetValue * 0.5L);
    // An AI Miner on a guessed target near the AI flag (within 4 moves) earns a tenth of the
    // target value unless the flag threat is covered. Farther away it pays a tenth. Near and
    // covered, it falls through to the later checks.
    if (rank == rkMiner && guessedTarget && side == sdAI) {
        const int distance = MoveDistance(x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, rkMiner);
        const int id = TBoard::InArray(x, y) ? ctx.AIBoard.at(x, y).PieceId : 0;
        if (distance <= 4 && !FlagThreatCovered(ctx, id, o)) return targetValue / 10;
        if (distance > 4) return -(targetValue / 10);
    }
    if (fromThreat == 2) return targetValue / 10;
    if (targetStatus == ksIgnorer && StrongestUnknownOutranks(rank, side)) return -(targetValue / 10);
    if (side == sdAI && guessedTarget && toThreat == 2) return -(targetValue / 10);
    // Only when no earlier check applies is the result the plain difference between target and
    // attacker values.
    return targetValue - attackerValue;
}

bool FlagThreatCovered(TKnowledgeContext& ctx, int id, int side) {
    if (side != sdAI && side != sdOpponent) return false;
    // At most MaxListedMobiles entries of the 1-based list are scanned. The first entry with the
    // id decides.
    const int listed = IntMin(ctx.MobileCounts[side], MaxListedMobiles);
    for (int k = 1; k <= listed; ++k) {
        const TMobileEntry& e = ctx.MobileList[k][side];
        if (e.PieceId != id) continue;
        if (!OnGrid(e.X, e.Y)) return false;
        const TPieceAnalysis& a = ctx.PieceAnalyses[e.Y][e.X];
        // Covered means the piece threatens the flag and more than one interceptor is counted.
        return a.HasFlagThreat != 0 && a.FlagInterceptorCount > 1;
    }
    return false;
}

uint8_t PredictAttackResult(TPositionContext& ctx, TSquare square, int rank, int side, int winPercent, int32_t value,
                            int fromThreat, int lineStart) {
    const int x = square.X, y = square.Y;
    if (!OnGrid(x, y) || rank < 1 || rank > 10) return arLose;
    if (side == sdAI) {
        // For the AI, a value of zero or below always loses and a level 3 opponent lead always
        // wins. Otherwise the table's win percent is scaled by winPercent: 80 with 70 gives 56,
        // which wins, while 60 with 70 gives 42, which is only useful.
        if (value <= 0) return arLose;
        if (SideAheadLevel(ctx, sdOpponent) == 3) return arWin;
        return Picture.UUAttackWinPercent[y][x][rank] * winPercent / 100 >= 50 ? arWin : arUseful;
    }
    if (side != sdOpponent) return arLose;
    // The opponent's strike reads the target's true rank from AIBoard. An equal rank draws when
    // Aggression is 0, and a target the rank cannot beat loses.
    const int target = ctx.AIBoard.at(x, y).Rank;
    if (target == rank && ctx.Options->Aggression == 0) return arDraw;
    if (!AttackBeats(rank, target)) return arLose;
    const int flag = Picture.UUWeightedOdds[y][x].Flag, bomb = Picture.UUWeightedOdds[y][x].Bomb;
    // The nominal value is worked out only where a rule reads it.
    auto nominal = [&] { return NominalUUAttackValue(ctx, x, y, rank); };
    switch (PieceClass(rank)) {
    case 1:
        // A class 1 striker wins at once if it is at or above the strongest lotto rank and
        // lineStart is set. The target must not be class 3, and the flag odds must exceed 5 or the
        // bomb odds be under 25.
        if (Picture.StrongestLottoRank <= rank && lineStart != 0 && PieceClass(target) != 3 && (flag > 5 || bomb < 25))
            return arWin;
        if (target == rkFlag && flag >= 25) return arWin;
        if (!UnknownThreatExists(ctx, rank, sdOpponent)) return arWin;
        if (nominal() <= 0) return arLose;
        if (flag >= 20) return arWin;
        // As a last resort, class 1 wins only while the AI has no unknown Bombs.
        return UnknownCount(ctx, rkBomb, sdAI) == 0 ? arWin : arLose;
    case 2:
        if (target == rkFlag && flag >= 25) return arWin;
        if (!UnknownThreatExists(ctx, rank, sdOpponent)) return arWin;
        if (fromThreat == 2) return arWin;
        return nominal() > 0 ? arWin : arLose;
    case 3:
    // Classes 3 and 4 always win once they have passed the beat test above.
    case 4: return arWin;
    case 5: return nominal() > 0 && flag >= 20 ? arWin : arLose;
    default: return arLose;
    }
}

uint8_t PredictBluffedAttack(TPositionContext& ctx, const TBluffedStrike& strike) {
    // A target rank outside 1..10, an off-grid square, or a side other than the two players all
    // lose.
    if (strike.TargetRank < 1 || strike.TargetRank > 10 || !OnGrid(strike.Target.X, strike.Target.Y)) return arLose;
    if (strike.Side == sdAI) return PredictAIBluffedAttack(ctx, strike);
    if (strike.Side == sdOpponent) return PredictOpponentBluffedAttack(ctx, strike);
    return arLose;
}

// possible is indexed by rank minus one. The scan stops at the first possible rank that beats the
// defender.
bool AnyPossibleRankBeats(const uint8_t (&possible)[10], int defender) {
    for (int i = 1; i <= 10; ++i)
        if (possible[i - 1] != 0 && AttackBeats(i, defender)) return true;
    return false;
}
