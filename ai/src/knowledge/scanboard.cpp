// scanboard.cpp -- neighbour attacker and protector scans.
#include "scanboard.h"

#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "uuattackvalue.h"

namespace {

bool OnPlayArea(int x, int y) { return x >= 1 && x <= 11 && y >= 1 && y <= 11; }
bool IsGuessedStatus(int status) { return status >= ksSpeculative && status <= ksExact; }
// The statuses under which a special-move striker counts: the other side is fairly sure of its rank.
bool IsStrikerStatus(int status) { return status >= ksIgnorer && status != ksOneMove && status <= ksKnown; }

uint8_t UnknownCount(int rank, int side) { return SideStatistics.UnknownPieces[rank][side]; }

// The square (x, y) on the board, or nullptr for an off-board or lake square.
const TBoardSquare* PlaySquare(int x, int y) {
    if (!TBoard::InArray(x, y)) return nullptr;
    const TBoardSquare& s = AIBoard.at(x, y);
    return s.Occupant == sdNone ? nullptr : &s;
}

// The rank of a piece as known: the true rank of an AI piece, the believed rank of an opponent piece.
int KnownRank(const TBoardSquare& s) { return s.Occupant == sdAI ? s.Rank : s.BelievedRank; }

// The piece of the side on (x, y) as known of the rank, or nullptr.
const TBoardSquare* SidePieceOfRank(int x, int y, int side, int rank) {
    const TBoardSquare* s = PlaySquare(x, y);
    return s != nullptr && s->Occupant == side && KnownRank(*s) == rank ? s : nullptr;
}

void TakeStrongest(TNeighbourSummary& n, const TBoardSquare& s, int rank, int x, int y) {
    n.StrongestId = s.PieceId;
    n.StrongestRank = static_cast<uint8_t>(rank);
    n.StrongestX = static_cast<uint8_t>(x);
    n.StrongestY = static_cast<uint8_t>(y);
    n.StrongestStatus = s.Status;
}

// An orthogonal neighbour or power-square partner of the side that can strike the square.
void AddAdjacentStriker(TNeighbourSummary& n, int x, int y, int side) {
    const TBoardSquare* s = PlaySquare(x, y);
    if (s == nullptr || s->Occupant != side) return;
    const int rank = KnownRank(*s);
    if (rank < 1 || rank > 10) return;
    if (rank < n.StrongestRank) TakeStrongest(n, *s, rank, x, y);
    if (rank == rkSpy) {
        n.SpyAdjacent = 1;
        n.SpyRank = rkSpy;
        n.SpyId = s->PieceId;
        n.SpyX = static_cast<uint8_t>(x);
        n.SpyY = static_cast<uint8_t>(y);
        n.SpyStatus = s->Status;
    }
}

// The power-square partners of (x, y) in its row, when power squares carry attacks.
template <typename Visit>
void ForEachPowerPartner(int x, int y, Visit visit) {
    if (PowerSquaresSetting != 0 || !IsPowerSquare(x, y)) return;
    for (int c = 1; c <= AIBoardColumns; ++c)
        if (c != x && IsPowerSquare(c, y)) visit(c, y);
}

// The AI piece on a candidate square that an opponent piece of the rank could take without being
// retaken; nullptr when it does not qualify.
const TBoardSquare* UnprotectedVictim(int x, int y, int rank) {
    const TBoardSquare* s = PlaySquare(x, y);
    if (s == nullptr || s->Occupant != sdAI) return nullptr;
    if (s->BelievedRank < 1 || s->BelievedRank > 12 || !AttackBeats(rank, s->BelievedRank)) return nullptr;
    return AdjacentProtector(x, y, rank) ? nullptr : s;
}

// The percent and offset of one neighbour for the ranks that beat R; percentOdds gives the chance per
// rank, offsetOdds the odds that weigh the value given back.
template <typename PercentOdds, typename OffsetOdds>
void AddBeaterOdds(int x, int y, int r, int& percent, int32_t& offset, PercentOdds percentOdds, OffsetOdds offsetOdds) {
    auto add = [&](int k) {
        percent = IntMin(100, percent + percentOdds(k));
        offset += HalfWeightedValue(PieceValue(x, y, r, sdOpponent), offsetOdds(k));
    };
    if (r == rkMarshal) {
        if (UnknownCount(rkMarshal, sdOpponent) > 0 && Aggression == 1) {
            percent = IntMin(100, percent + percentOdds(rkMarshal));
            offset = 0;
        }
        if (UnknownCount(rkSpy, sdOpponent) > 0) {
            percent = IntMin(100, percent + percentOdds(rkSpy));
            offset = 0;
        }
        return;
    }
    for (int k = 1; k < r; ++k)
        if (UnknownCount(k, sdOpponent) > 0) add(k);
    if (UnknownCount(r, sdOpponent) > 0 && Aggression == 1) add(r);
}

int32_t WeightedLossBy(double weight, int32_t value, int percent, int32_t offset) {
    const double loss = static_cast<double>(value - offset) * percent / 100.0 * weight;
    return IntMin(value, RoundHalfEven(loss));
}

}  // namespace

// The three conditions under which the AI's hidden neighbours may protect against an opponent piece
// of the rank.
bool HiddenProtectionPossible(int rank) {
    return PieceClass(rank) == 1 && MayMeetStrongerUnknown(rank, sdOpponent) && AIHasHiddenBeater(rank);
}

TNeighbourSummary NeighbourSummary(int x, int y, int side) {
    TNeighbourSummary n{};
    n.StrongestRank = 255;
    if (!TBoard::InArray(x, y)) return n;
    // Step 1. Orthogonal neighbours.
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d)
        AddAdjacentStriker(n, x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY, side);
    // Step 2. Diagonal Fives.
    if (DiagonalMovesOff == 0)
        for (int d = DirDiagonal2; d < DirDiagonal2 + 4; ++d) {
            const int cx = x + AIDirectionTables[d].DX, cy = y + AIDirectionTables[d].DY;
            const TBoardSquare* s = SidePieceOfRank(cx, cy, side, rkCaptain);
            if (s == nullptr || !IsStrikerStatus(s->Status)) continue;
            n.DiagonalId = s->PieceId;
            n.DiagonalX = static_cast<uint8_t>(cx);
            n.DiagonalY = static_cast<uint8_t>(cy);
            n.DiagonalStatus = s->Status;
            if (rkCaptain < n.StrongestRank) TakeStrongest(n, *s, rkCaptain, cx, cy);
        }
    // Step 3. Sixes jumping over a piece.
    if (JumpMovesOff == 0)
        for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
            const int dx = AIDirectionTables[d].DX, dy = AIDirectionTables[d].DY;
            const int cx = x + 2 * dx, cy = y + 2 * dy;
            const TBoardSquare* s = SidePieceOfRank(cx, cy, side, rkLieutenant);
            if (s == nullptr || !IsStrikerStatus(s->Status)) continue;
            const TBoardSquare* middle = PlaySquare(x + dx, y + dy);
            if (middle == nullptr || (middle->Occupant != sdAI && middle->Occupant != sdOpponent)) continue;
            n.JumpId = s->PieceId;
            n.JumpX = static_cast<uint8_t>(cx);
            n.JumpY = static_cast<uint8_t>(cy);
            n.JumpStatus = s->Status;
            if (rkLieutenant < n.StrongestRank) TakeStrongest(n, *s, rkLieutenant, cx, cy);
        }
    // Step 4. A Seven crossing the lake; recorded only when it is the new strongest.
    if (BarrierMovesOff == 0 && OnPlayArea(x, y) && AIBarrierCrossings[x][y].Valid != 0) {
        const int cx = AIBarrierCrossings[x][y].X, cy = AIBarrierCrossings[x][y].Y;
        const TBoardSquare* s = SidePieceOfRank(cx, cy, side, rkSergeant);
        if (s != nullptr && IsStrikerStatus(s->Status) && rkSergeant < n.StrongestRank) {
            n.BarrierId = s->PieceId;
            n.BarrierX = static_cast<uint8_t>(cx);
            n.BarrierY = static_cast<uint8_t>(cy);
            n.BarrierStatus = s->Status;
            TakeStrongest(n, *s, rkSergeant, cx, cy);
        }
    }
    // Step 5. Power-square partners strike like neighbours.
    ForEachPowerPartner(x, y, [&](int cx, int cy) { AddAdjacentStriker(n, cx, cy, side); });
    return n;
}

bool AdjacentAIBeater(int x, int y, int rank) {
    if (!TBoard::InArray(x, y)) return false;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const TBoardSquare* s = PlaySquare(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if (s != nullptr && s->Occupant == sdAI && AttackBeats(s->Rank, rank)) return true;
    }
    return false;
}

bool AdjacentOpponentBeater(int x, int y, int rank) {
    if (!TBoard::InArray(x, y)) return false;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const TBoardSquare* s = PlaySquare(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if (s != nullptr && s->Occupant == sdOpponent && s->Status != ksNone && AttackBeats(s->BelievedRank, rank))
            return true;
    }
    return false;
}

bool AdjacentProtector(int x, int y, int rank) {
    if (!TBoard::InArray(x, y) || !MayMeetStronger(rank, sdOpponent)) return false;
    const bool unknownMayBeat = MayMeetStrongerUnknown(rank, sdOpponent);
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const TBoardSquare* s = PlaySquare(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if (s == nullptr || s->Occupant != sdAI) continue;
        if ((s->Status == ksExact || s->Status == ksKnown) && AttackBeats(s->BelievedRank, rank)) return true;
        if ((s->Status == ksSpeculative || s->BelievedRank == rkUnknownUnmoved) && unknownMayBeat &&
            AnyPossibleRankBeats(s->PossibleRanks, rank))
            return true;
    }
    return false;
}

bool AdjacentBeaterOfSide(int x, int y, int rank, uint8_t& neighbourRank, int side) {
    neighbourRank = 0;
    if (!TBoard::InArray(x, y)) return false;
    const int other = OppositeSide(side);
    for (int d = DirEight; d < DirEight + 8; ++d) {
        const TBoardSquare* s = PlaySquare(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if (s != nullptr && s->Occupant == other && AttackBeats(rank, s->BelievedRank)) {
            neighbourRank = s->BelievedRank;
            return true;
        }
    }
    return false;
}

void AdjacentDefenderRanks(int x, int y, uint8_t (&beats)[11], uint8_t& lowest) {
    for (uint8_t& b : beats) b = 0;
    lowest = 255;
    if (!TBoard::InArray(x, y)) return;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        const TBoardSquare* s = PlaySquare(nx, ny);
        if (s == nullptr || s->Occupant != sdAI || s->Status != ksKnown || PieceClass(s->BelievedRank) != 1) continue;
        if (s->BelievedRank < lowest) lowest = s->BelievedRank;
        for (int i = 1; i <= 10; ++i)
            if (AttackBeats(i, s->BelievedRank) && (i == rkSpy || !AdjacentProtector(nx, ny, i))) beats[i] = 1;
    }
}

bool IsSquareAttacked(int x, int y, int rank, int32_t threshold) {
    const TNeighbourSummary enemy = NeighbourSummary(x, y, sdOpponent);
    if (enemy.StrongestRank >= 1 && enemy.StrongestRank <= 10 && AttackBeats(enemy.StrongestRank, rank)) return true;
    if (rank == rkMarshal && enemy.SpyAdjacent != 0) return true;
    if (PieceClass(rank) == 3) return false;
    const int32_t value = PieceValue(x, y, rank, sdAI);
    uint8_t count = 0, percent = 0;
    int32_t offset = 0;
    UUNeighbourScan(x, y, rank, count, percent, offset);
    if (WeightedLoss(rank, value, percent, offset) > threshold) return true;
    UUNeighbourScanExtra(x, y, rank, count, percent, offset);
    return WeightedLossExtra(rank, value, percent, offset) > threshold;
}

bool BestCapture(int x, int y, int rank, uint8_t& victimRank, uint8_t& victimId) {
    victimRank = 0;
    victimId = 0;
    if (!TBoard::InArray(x, y)) return false;
    bool found = false;
    int32_t best = -5000;
    auto consider = [&](int cx, int cy) {
        const TBoardSquare* s = UnprotectedVictim(cx, cy, rank);
        if (s == nullptr) return;
        const int32_t value = PieceValue(x, y, s->BelievedRank, sdAI);
        if (value > best) {
            best = value;
            found = true;
            victimRank = s->BelievedRank;
            victimId = s->PieceId;
        }
    };
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) consider(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
    if (rank == rkCaptain && DiagonalMovesOff == 0)
        for (int d = DirDiagonal2; d < DirDiagonal2 + 4; ++d) consider(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
    if (rank == rkLieutenant && JumpMovesOff == 0)
        for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
            const int dx = AIDirectionTables[d].DX, dy = AIDirectionTables[d].DY;
            const TBoardSquare* middle = PlaySquare(x + dx, y + dy);
            if (middle != nullptr && (middle->Occupant == sdAI || middle->Occupant == sdOpponent))
                consider(x + 2 * dx, y + 2 * dy);
        }
    if (rank == rkSergeant && BarrierMovesOff == 0 && OnPlayArea(x, y) && AIBarrierCrossings[x][y].Valid != 0)
        consider(AIBarrierCrossings[x][y].X, AIBarrierCrossings[x][y].Y);
    ForEachPowerPartner(x, y, consider);
    return found;
}

TExchange EvaluateExchange(int x, int y, int rank, int side, int status, const TNeighbourSummary& enemy,
                           const TNeighbourSummary& own, bool unknownCheck, int lineStart) {
    TExchange e{};
    const int other = OppositeSide(side);
    // Step 1. A One beside a Spy is lost.
    if (rank == rkMarshal && enemy.SpyAdjacent != 0) {
        e.Code = 2;
        e.Attacker = {rkSpy, enemy.SpyId, enemy.SpyX, enemy.SpyY, enemy.SpyStatus};
        return e;
    }
    // Step 2. The attacker: a supposed Spy that may be the opponent's hidden One, else the strongest.
    if (side == sdAI && enemy.SpyAdjacent != 0 && enemy.SpyStatus != ksKnown && UnknownCount(rkMarshal, sdOpponent) > 0 &&
        TBoard::InArray(enemy.SpyX, enemy.SpyY) && AIBoard.at(enemy.SpyX, enemy.SpyY).PossibleRanks[rkMarshal - 1] != 0)
        e.Attacker = {rkMarshal, enemy.SpyId, enemy.SpyX, enemy.SpyY, enemy.SpyStatus};
    else if (enemy.StrongestRank >= 1 && enemy.StrongestRank <= 10)
        e.Attacker = {enemy.StrongestRank, enemy.StrongestId, enemy.StrongestX, enemy.StrongestY, enemy.StrongestStatus};
    else
        return e;
    const int attacker = e.Attacker.Rank;
    // Step 3. An unknown piece the attacker is predicted to lose against is no threat.
    if (unknownCheck && PredictAttackResult(x, y, attacker, other, 100, AdjustedUUAttackValue(x, y, attacker), 0,
                                            lineStart) == arLose)
        return e;
    // Step 4.
    const bool ignorable = side == sdAI && IsIgnorableAttacker(rank, attacker, status, e.Attacker.Status);
    // Step 5. Equal ranks: both leave.
    if (attacker == rank && Aggression == 0) {
        const int32_t gain = AttackOutcomeValue(x, y, rank, other, PieceValue(x, y, rank, side),
                                                PieceValue(x, y, rank, other), ksKnown, ksKnown, 0, 0);
        e.Code = gain > 0 ? 4 : 3;
        return e;
    }
    // Step 6. The attacker wins: is the square protected?
    if (AttackBeats(attacker, rank)) {
        if (attacker == rkMarshal && rank != rkSpy && own.SpyAdjacent != 0) {
            e.Code = 1;
            e.Defender = {rkSpy, own.SpyId, own.SpyX, own.SpyY, own.SpyStatus};
        } else if (own.StrongestRank == 255 ||
                   PieceValue(e.Attacker.X, e.Attacker.Y, attacker, other) < PieceValue(x, y, rank, side) ||
                   !AttackBeats(own.StrongestRank, attacker)) {
            e.Code = ignorable ? 5 : 2;
        } else {
            e.Code = 1;
            e.Defender = {own.StrongestRank, own.StrongestId, own.StrongestX, own.StrongestY, own.StrongestStatus};
        }
    }
    // Step 7. Otherwise code 0 with the attacker reported.
    return e;
}

uint8_t RangeAttackCheck(int x, int y, int rank, int side, TRangeAttack& found) {
    found = TRangeAttack{};
    uint8_t code = 0;
    if (RangeAttacksOff == 1 || !TBoard::InArray(x, y)) return code;
    const int other = OppositeSide(side);
    for (int k = 1; k <= 4; ++k) {
        const int dx = AIDirectionTables[DirOrthogonal + k - 1].DX, dy = AIDirectionTables[DirOrthogonal + k - 1].DY;
        for (int cx = x + dx, cy = y + dy;; cx += dx, cy += dy) {
            const TBoardSquare* s = PlaySquare(cx, cy);
            if (s == nullptr || s->Occupant == side) break;
            if (s->Occupant == sdEmpty) continue;
            if (s->Occupant == other && s->BelievedRank == rkScout) {
                if (rank == rkSpy) {
                    code = 2;
                } else if (rank == rkScout) {
                    const int32_t gain = AttackOutcomeValue(x, y, rkScout, other, PieceValue(x, y, rkScout, side),
                                                            PieceValue(cx, cy, rkScout, other), ksKnown, ksKnown, 0, 0);
                    code = gain > 0 ? 4 : 3;
                }
                found = {static_cast<uint8_t>(k), static_cast<uint8_t>(cy), rkScout, s->PieceId, s->Status};
            }
            break;
        }
    }
    return code;
}

int32_t WeightedLoss(int rank, int32_t value, int percent, int32_t offset) {
    if (rank < 1 || rank > 10) return 0;
    return WeightedLossBy(LossWeights[rank], value, percent, offset);
}

int32_t WeightedLossExtra(int rank, int32_t value, int percent, int32_t offset) {
    if (rank < 1 || rank > 10) return 0;
    return WeightedLossBy(LossWeights[10 + rank], value, percent, offset);
}

void UUNeighbourScan(int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset) {
    UUNeighbourScan(x, y, rank, count, percent, offset, AdjustedUUAttackValue);
}

void UUNeighbourScan(int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset,
                     TUUAttackValueSource attackValue) {
    count = 0;
    percent = 0;
    offset = 0;
    if (!OnPlayArea(x, y) || rank < 1 || rank > 10 || SideTotals[sdOpponent].UnknownUnmovedMobiles == 0) return;
    int total = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        const TBoardSquare* s = PlaySquare(nx, ny);
        if (s == nullptr || s->Occupant != sdOpponent || s->BelievedRank != rkUnknownUnmoved) continue;
        ++count;
        if (attackValue(nx, ny, rank) >= 0) continue;  // worth striking first: no risk to weigh
        const uint8_t* odds = UUMobileRankOdds[ny][nx];
        AddBeaterOdds(x, y, rank, total, offset, [&](int k) { return odds[k]; }, [&](int k) { return odds[k]; });
    }
    percent = static_cast<uint8_t>(total);
}

void UUNeighbourScanExtra(int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset) {
    count = 0;
    percent = 0;
    offset = 0;
    if (!OnPlayArea(x, y) || rank < 1 || rank > 10) return;
    int total = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        const TBoardSquare* s = PlaySquare(nx, ny);
        if (s == nullptr || s->Occupant != sdOpponent || s->BelievedRank < 1 || s->BelievedRank > 10 ||
            !IsGuessedStatus(s->Status))
            continue;
        ++count;
        const uint8_t* guessed = GuessedRankOdds[ny][nx];
        const uint8_t* odds = UUMobileRankOdds[ny][nx];
        AddBeaterOdds(x, y, rank, total, offset, [&](int k) { return guessed[k]; }, [&](int k) { return odds[k]; });
    }
    percent = static_cast<uint8_t>(total);
}

int32_t ProtectorWeight(int x, int y, int rank, int32_t value) {
    return ProtectorWeight(x, y, rank, value, TBoard::InArray(x, y) && HiddenProtectionPossible(rank));
}

int32_t ProtectorWeight(int x, int y, int rank, int32_t value, bool hiddenProtection) {
    if (!TBoard::InArray(x, y) || !hiddenProtection) return 0;
    const int unknown = SideTotals[sdAI].UnknownMobiles;
    const int beaters = SideStatistics.UnknownBeatMe[rank][sdOpponent];
    double sum = 0.0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        const TBoardSquare* s = PlaySquare(nx, ny);
        if (s == nullptr || s->Occupant != sdAI || s->BelievedRank != rkUnknownUnmoved ||
            !AnyPossibleRankBeats(s->PossibleRanks, rank) || unknown == 0)
            continue;
        sum += static_cast<double>(beaters) / unknown * UUWeightedOdds[ny][nx].Other / 100.0 * value;
    }
    return RoundHalfEven(sum);
}

int32_t ProtectorShare(int x, int y, int rank, int32_t value) {
    if (!TBoard::InArray(x, y) || !HiddenProtectionPossible(rank)) return 0;
    int e = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const TBoardSquare* s = PlaySquare(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if (s != nullptr && s->Occupant == sdAI && s->Status == ksSpeculative && AnyPossibleRankBeats(s->PossibleRanks, rank))
            ++e;
    }
    if (e == 0) return 0;
    return RoundHalfEven(static_cast<double>(e) / (e + 1) * value);
}
