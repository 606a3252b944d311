// piecevalues.cpp -- the value scale: piece, Bomb and Flag values and the expected worth of strikes on
// unknown pieces.
#include "piecevalues.h"

#include "mode.h"
#include "movecalc.h"
#include "positioninfo.h"
#include "knowledgecontext.h"
#include "predicates.h"

namespace {

uint8_t Remaining(TPositionContext& ctx, int rank, int side) { return ctx.AIRemainingPieces.of(rank, side); }
uint8_t UnknownCount(TPositionContext& ctx, int rank, int side) { return ctx.SideStatistics.UnknownPieces[rank][side]; }

// The rank is still possible for the piece on (x, y); nothing is possible off the board array.
bool RankPossible(TPositionContext& ctx, int x, int y, int rank) {
    return TBoard::InArray(x, y) && ctx.AIBoard.at(x, y).PossibleRanks[rank - 1] != 0;
}

// The chance, as a fraction, that the unknown unmoved piece on (x, y) is of the rank.
double RankOdds(int x, int y, int rank) {
    return OnGrid(x, y) ? Picture.UUMobileRankOdds[y][x][rank] / 100.0 : 0.0;
}

int32_t MinerTableValue(int count) {
    if (GameOptions.AIGameMode == gmClassic) return MinerValuesClassic[IntMin(count, 5)];
    if (GameOptions.AIGameMode == gmEnhanced) return MinerValuesEnhanced[IntMin(count, 6)];
    return 0;
}

// The worth of the rank before the position factors, by the state of the game.
int32_t BaseValue(TPositionContext& ctx, int x, int y, int r, int s, int o) {
    switch (r) {
    case 1: return Remaining(ctx, rkSpy, o) > 0 ? 700 : 800;
    case 2: return 600;
    case 3: return 500;
    case 4: return 350;
    case 5: return ctx.Options->DiagonalMovesOff == 1 ? 150 : 350;
    case 6: return ctx.Options->JumpMovesOff == 1 ? 100 : 150;
    case 7: return ctx.Options->BarrierMovesOff == 1 ? 65 : 75;
    case 8:
        if (Remaining(ctx, rkBomb, o) == 0) return 50;
        if (ctx.Options->SetupIsRandom[o] == 1 || ctx.Options->OneTimeBombs == 1 || (s == sdOpponent && Picture.AIFlagBombedIn == 0)) return 70;
        if (s == sdOpponent && Picture.AIFlagBombedIn == 1 && MoveDistance(x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, rkMiner) <= 3)
            return 400;
        return MinerTableValue(Remaining(ctx, rkMiner, s));
    case 9:
        if (ctx.Options->AIGameMode == gmBlitz) return 300;
        if ((s == sdAI && Picture.OpponentFlagBombedIn == 0) || (s == sdOpponent && Picture.AIFlagBombedIn == 0)) return 125;
        if (PieceClass(Picture.SideTotals[o].StrongestUnknownMobile) == 1) return 110;
        return 60;
    case 10:
        if (Remaining(ctx, rkMarshal, o) > 0) return 200;
        return ctx.Options->AIGameMode == gmBlitz ? 35 : 15;
    default: return 0;
    }
}

// TValueFacts: what PieceValue asks of the whole position for one side. Callers that value many pieces
// of a side take them once.
struct TValueFacts {
    int Side;
    bool LastMobile;    // the side has one mobile left
    bool OtherAhead;    // SideAheadLevel of the other side above 0
};

TValueFacts ValueFacts(TPositionContext& ctx, int side) {
    TValueFacts facts{side, MobileCount(ctx, side) == 1, false};
    if (!facts.LastMobile && IsSide(side)) facts.OtherAhead = SideAheadLevel(ctx, OppositeSide(side)) > 0;
    return facts;
}

int32_t PieceValueWith(TPositionContext& ctx, const TValueFacts& facts, int x, int y, int rank) {
    const int side = facts.Side;
    if (facts.LastMobile) return 5000;
    if (rank <= 0 || rank > 10 || !IsSide(side)) return 0;
    const int o = OppositeSide(side);
    double v = BaseValue(ctx, x, y, rank, side, o);
    // Step: the position factors, each 1.1, applied in this order.
    const long double factor = 1.1L;
    if (Picture.SideTotals[side].StrongestMobile == rank && Remaining(ctx, rank, side) > Remaining(ctx, rank, o))
        v = static_cast<double>(v * factor);
    if (facts.OtherAhead) v = static_cast<double>(v * factor);
    if (y >= 1 && y <= AIBoardRows && IsInOwnHalf(y, o)) v = static_cast<double>(v * factor);
    return RoundHalfEven(v);
}

// The expected worth of the mobile the unknown unmoved piece on (x, y) of side o may be, to a striker
// of rank r worth v.
int32_t ExpectedMobileOutcome(TPositionContext& ctx, int r, int o, int x, int y, int32_t v) {
    const TValueFacts facts = ValueFacts(ctx, o);
    double sum = 0.0;
    for (int i = 1; i <= 10; ++i) {
        if (!RankPossible(ctx, x, y, i)) continue;
        const double p = RankOdds(x, y, i);
        if (i > r) {
            if (r == rkMarshal && i == rkSpy) continue;  // taking a Spy with the One gains nothing
            sum = static_cast<double>(sum + static_cast<long double>(PieceValueWith(ctx, facts, 0, 0, i)) * p * 0.667L);
        } else if (i == r) {
            if (ctx.Options->Aggression == 1)
                sum += PieceValueWith(ctx, facts, x, y, i) * p;
            else
                sum += (PieceValueWith(ctx, facts, x, y, i) - v) * p;  // both pieces leave
        } else {
            sum -= v * p;
            sum += RoundHalfEven(PieceValueWith(ctx, facts, x, y, i) * 0.5 * p);
        }
    }
    return RoundHalfEven(sum);
}

}  // namespace

int32_t PieceValue(TPositionContext& ctx, int x, int y, int rank, int side) { return PieceValueWith(ctx, ValueFacts(ctx, side), x, y, rank); }

int32_t BombAttackValue(TPositionContext& ctx, int x, int y, int side) {
    if (!IsSide(side)) return 0;
    const int o = OppositeSide(side);
    if (ctx.Options->SetupIsRandom[o] == 1 || ctx.Options->OneTimeBombs == 1) return 50;
    if (o == sdAI) return MoveDistance(x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, rkMiner) <= 2 ? 500 : 10;
    const bool marked = OnGrid(x, y) && Picture.BombNeighbourMarks[y][x].Mark != 0;
    if (Remaining(ctx, rkMiner, side) == 1 && !marked) return 0;  // the last Eight is not spent on a plain Bomb
    if (marked) return 250;
    if (CountUnknownNeighbours(ctx, x, y) > 0) return 125;
    return 10;
}

int32_t FlagValue(TPositionContext& ctx, int /*x*/, int /*y*/, int side) {
    if (side == sdAI) return 900;
    if (side != sdOpponent) return 0;
    if (AIMobilesPerSide == 0) return 450;  // no mode set: nothing is lost yet
    const long double lost = 1.0L - static_cast<long double>(MobileCount(ctx, sdOpponent)) / AIMobilesPerSide;
    return RoundHalfEven(lost * 450.0L + 450.0L);
}

int32_t AverageUnknownGain(TPositionContext& ctx, int rank, int x, int y, int side, int32_t moverValue, int32_t defaultValue) {
    if (!IsSide(side)) return defaultValue;
    const TValueFacts facts = ValueFacts(ctx, side);
    uint8_t total = 0;
    int32_t sum = 0;
    for (int i = 1; i <= 10; ++i) {
        if (!RankPossible(ctx, x, y, i)) continue;
        const int n = UnknownCount(ctx, i, side);
        total = static_cast<uint8_t>(total + n);
        if (i > rank || (i == rank && ctx.Options->Aggression == 1) || (rank == rkSpy && i == rkMarshal))
            sum += PieceValueWith(ctx, facts, 0, 0, i) * n;
        else if (i < rank)
            sum -= n * moverValue;
    }
    if (total == 0) return defaultValue;
    return RoundHalfEven(static_cast<double>(sum) / total);
}

uint8_t BeaterOdds(int x, int y, int rank) {
    if (!OnGrid(x, y) || rank < 1 || rank > 10) return 0;
    const uint8_t* odds = Picture.UUMobileRankOdds[y][x];
    uint8_t sum = 0;
    if (rank == 1)
        sum = odds[rkSpy];
    else
        for (int i = 1; i < rank; ++i) sum = static_cast<uint8_t>(sum + odds[i]);
    if (GameOptions.Aggression == 1) sum = static_cast<uint8_t>(sum + odds[rank]);
    return sum;
}

int32_t UUAttackEvaluation(TPositionContext& ctx, int rank, int side, int x, int y, const TOddsTriple& odds) {
    if (!IsSide(side)) return 0;
    const int o = OppositeSide(side);
    // Step 1. The striker's own value and the two fixed prizes.
    const int32_t v = PieceValue(ctx, x, y, rank, side);
    const int32_t flagPrize = FlagValue(ctx, x, y, side);
    const int32_t bombPrize = BombAttackValue(ctx, x, y, side);
    // Step 2. Striking a Bomb: only an Eight survives it; a lasting Bomb also spends the striker.
    int32_t bomb;
    if (rank == rkMiner)
        bomb = bombPrize;
    else if (ctx.Options->OneTimeBombs == 1)
        bomb = bombPrize - v;
    else
        bomb = RoundHalfEven(bombPrize * (static_cast<long double>(100 - odds.Bomb) / 500.0L)) - v;
    // Step 3. Striking a mobile.
    const int32_t mobile = Picture.SideTotals[o].UnknownUnmovedMobiles > 0 ? ExpectedMobileOutcome(ctx, rank, o, x, y, v) : 0;
    // Step 4. Weigh the three by their odds.
    const double t1 = odds.Flag / 100.0 * flagPrize;
    const double t2 = odds.Bomb / 100.0 * bomb;
    const double t3 = odds.Other / 100.0 * mobile;
    return RoundHalfEven(t1 + t2 + t3);
}
