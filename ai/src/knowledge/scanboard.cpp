// scanboard.cpp -- neighbour attacker and protector scans.
#include "scanboard.h"

#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "uuattackvalue.h"
#include "knowledgecontext.h"

namespace {

bool IsGuessedStatus(int status) { return status >= ksSpeculative && status <= ksExact; }
// The statuses under which a special-move striker counts: the other side is fairly sure of its rank.
bool IsStrikerStatus(int status) { return status >= ksIgnorer && status != ksOneMove && status <= ksKnown; }

uint8_t UnknownCount(TPositionContext& ctx, int rank, int side) { return ctx.SideStatistics.UnknownPieces[rank][side]; }

// The square (x, y) on the board, or nullptr for an off-board or lake square.
const TBoardSquare* PlaySquare(TPositionContext& ctx, int x, int y) {
    if (!TBoard::InArray(x, y)) return nullptr;
    const TBoardSquare& s = ctx.AIBoard.at(x, y);
    return s.Occupant == sdNone ? nullptr : &s;
}

void TakeStrongest(TNeighbourSummary& n, const TBoardSquare& s, int rank, int x, int y) {
    n.StrongestId = s.PieceId;
    n.StrongestRank = static_cast<uint8_t>(rank);
    n.StrongestX = static_cast<uint8_t>(x);
    n.StrongestY = static_cast<uint8_t>(y);
    n.StrongestStatus = s.Status;
}

// The power-square partners of (x, y) in its row, when power squares carry attacks.
template <typename Visit>
void ForEachPowerPartner(int x, int y, Visit visit) {
    if (GameOptions.PowerSquaresSetting != 0 || !IsPowerSquare(x, y)) return;
    for (int c = 1; c <= AIBoardColumns; ++c)
        if (c != x && IsPowerSquare(c, y)) visit(c, y);
}

// The AI piece on a candidate square that an opponent piece of the rank could take without being
// retaken; nullptr when it does not qualify.
const TBoardSquare* UnprotectedVictim(TPositionContext& ctx, int x, int y, int rank) {
    const TBoardSquare* s = PlaySquare(ctx, x, y);
    if (s == nullptr || s->Occupant != sdAI) return nullptr;
    if (s->BelievedRank < 1 || s->BelievedRank > 12 || !AttackBeats(rank, s->BelievedRank)) return nullptr;
    return AdjacentProtector(ctx, x, y, rank) ? nullptr : s;
}

// The percent and offset of one neighbour for the ranks that beat R; percentOdds gives the chance per
// rank, offsetOdds the odds that weigh the value given back.
template <typename PercentOdds, typename OffsetOdds>
void AddBeaterOdds(TPositionContext& ctx, int x, int y, int r, int& percent, int32_t& offset, PercentOdds percentOdds, OffsetOdds offsetOdds) {
    int32_t value = 0;   // PieceValue(ctx, x, y, r, sdOpponent), taken when first wanted
    bool valued = false;
    auto add = [&](int k) {
        percent = IntMin(100, percent + percentOdds(k));
        if (!valued) {
            value = PieceValue(ctx, x, y, r, sdOpponent);
            valued = true;
        }
        offset += HalfWeightedValue(value, offsetOdds(k));
    };
    if (r == rkMarshal) {
        if (UnknownCount(ctx, rkMarshal, sdOpponent) > 0 && ctx.Options->Aggression == 1) {
            percent = IntMin(100, percent + percentOdds(rkMarshal));
            offset = 0;
        }
        if (UnknownCount(ctx, rkSpy, sdOpponent) > 0) {
            percent = IntMin(100, percent + percentOdds(rkSpy));
            offset = 0;
        }
        return;
    }
    for (int k = 1; k < r; ++k)
        if (UnknownCount(ctx, k, sdOpponent) > 0) add(k);
    if (UnknownCount(ctx, r, sdOpponent) > 0 && ctx.Options->Aggression == 1) add(r);
}

int32_t WeightedLossBy(double weight, int32_t value, int percent, int32_t offset) {
    // No chance of a loss weighs zero, as the product below would come to (a zero of either sign).
    if (percent == 0) return IntMin(value, 0);
    const double loss = static_cast<double>(value - offset) * percent / 100.0 * weight;
    return IntMin(value, RoundHalfEven(loss));
}

}  // namespace

// The three conditions under which the AI's hidden neighbours may protect against an opponent piece
// of the rank.
bool HiddenProtectionPossible(TPositionContext& ctx, int rank) {
    return PieceClass(rank) == 1 && MayMeetStrongerUnknown(ctx, rank, sdOpponent) && AIHasHiddenBeater(ctx, rank);
}

namespace {

// ScanNeighbours is NeighbourSummary on one board, which it reads through a local reference and with
// the move options copied once: its stores into the summary could otherwise make every board read go
// through the thread's board pointer again. Inner: (x, y) is on the play area, so every square within
// two steps lies in the board array and needs no bounds test. FixedSide: the side, sdAI or sdOpponent,
// known when compiled; 0 for the side given in givenSide.
template <bool Inner, int FixedSide>
TNeighbourSummary ScanNeighbours(const TBoard& board, int x, int y, int givenSide) {
    const int side = FixedSide != 0 ? FixedSide : givenSide;
    TNeighbourSummary n{};
    n.StrongestRank = 255;
    const bool diagonals = GameOptions.DiagonalMovesOff == 0, jumps = GameOptions.JumpMovesOff == 0, barriers = GameOptions.BarrierMovesOff == 0;
    // The piece of the side on (cx, cy), or nullptr. Guard and lake squares hold sdNone, which is no
    // piece's side; only a side given at run time could be that.
    auto sidePiece = [&](int cx, int cy) -> const TBoardSquare* {
        if (!Inner && !TBoard::InArray(cx, cy)) return nullptr;
        const TBoardSquare& s = board.at(cx, cy);
        if (s.Occupant != side || (FixedSide == 0 && s.Occupant == sdNone)) return nullptr;
        return &s;
    };
    // The rank of a piece of the side as known: the true rank of an AI piece, the believed rank of an
    // opponent piece.
    auto rankOf = [&](const TBoardSquare& s) -> int { return side == sdAI ? s.Rank : s.BelievedRank; };
    // The striking piece of the side on (cx, cy) as known of the rank, or nullptr.
    auto striker = [&](int cx, int cy, int rank) -> const TBoardSquare* {
        const TBoardSquare* s = sidePiece(cx, cy);
        return s != nullptr && rankOf(*s) == rank && IsStrikerStatus(s->Status) ? s : nullptr;
    };
    auto addAdjacent = [&](int cx, int cy) {
        const TBoardSquare* s = sidePiece(cx, cy);
        if (s == nullptr) return;
        const int rank = rankOf(*s);
        if (rank < 1 || rank > 10) return;
        if (rank < n.StrongestRank) TakeStrongest(n, *s, rank, cx, cy);
        if (rank == rkSpy) {
            n.SpyAdjacent = 1;
            n.SpyRank = rkSpy;
            n.SpyId = s->PieceId;
            n.SpyX = static_cast<uint8_t>(cx);
            n.SpyY = static_cast<uint8_t>(cy);
            n.SpyStatus = s->Status;
        }
    };
    // Step 1. Orthogonal neighbours.
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) addAdjacent(x + DirectionOrder[d].DX, y + DirectionOrder[d].DY);
    // Step 2. Diagonal Fives.
    if (diagonals)
        for (int d = 0; d < 4; ++d) {
            const int cx = x + DirectionOrder[DirDiagonal2 + d].DX, cy = y + DirectionOrder[DirDiagonal2 + d].DY;
            const TBoardSquare* s = striker(cx, cy, rkCaptain);
            if (s == nullptr) continue;
            n.DiagonalId = s->PieceId;
            n.DiagonalX = static_cast<uint8_t>(cx);
            n.DiagonalY = static_cast<uint8_t>(cy);
            n.DiagonalStatus = s->Status;
            if (rkCaptain < n.StrongestRank) TakeStrongest(n, *s, rkCaptain, cx, cy);
        }
    // Step 3. Sixes jumping over a piece.
    if (jumps)
        for (int d = 0; d < 4; ++d) {
            const int dx = DirectionOrder[DirOrthogonal + d].DX, dy = DirectionOrder[DirOrthogonal + d].DY;
            const int cx = x + 2 * dx, cy = y + 2 * dy;
            const TBoardSquare* s = striker(cx, cy, rkLieutenant);
            if (s == nullptr) continue;
            // The middle square lies between two squares of the array.
            const uint8_t middle = board.at(x + dx, y + dy).Occupant;
            if (middle != sdAI && middle != sdOpponent) continue;
            n.JumpId = s->PieceId;
            n.JumpX = static_cast<uint8_t>(cx);
            n.JumpY = static_cast<uint8_t>(cy);
            n.JumpStatus = s->Status;
            if (rkLieutenant < n.StrongestRank) TakeStrongest(n, *s, rkLieutenant, cx, cy);
        }
    // Step 4. A Seven crossing the lake; recorded only when it is the new strongest.
    if (barriers && OnGrid(x, y) && AIBarrierCrossings[x][y].Valid != 0) {
        const int cx = AIBarrierCrossings[x][y].X, cy = AIBarrierCrossings[x][y].Y;
        const TBoardSquare* s = TBoard::InArray(cx, cy) ? striker(cx, cy, rkSergeant) : nullptr;
        if (s != nullptr && rkSergeant < n.StrongestRank) {
            n.BarrierId = s->PieceId;
            n.BarrierX = static_cast<uint8_t>(cx);
            n.BarrierY = static_cast<uint8_t>(cy);
            n.BarrierStatus = s->Status;
            TakeStrongest(n, *s, rkSergeant, cx, cy);
        }
    }
    // Step 5. Power-square partners strike like neighbours.
    ForEachPowerPartner(x, y, addAdjacent);
    return n;
}

// EqualTradeCode: the exchange code of known pieces of equal rank, the side's on at and the other
// side's attacker valued on attackerAt: 4 when the trade is worth it for the attacker, else 3.
int EqualTradeCode(TKnowledgeContext& ctx, TSquare at, TSquare attackerAt, int rank, int side) {
    const int other = OppositeSide(side);
    const int32_t gain = AttackOutcomeValue(ctx, {.Target = at,
                                                  .Rank = rank,
                                                  .Side = other,
                                                  .AttackerValue = PieceValue(ctx, at.X, at.Y, rank, side),
                                                  .TargetValue = PieceValue(ctx, attackerAt.X, attackerAt.Y, rank, other),
                                                  .AttackerStatus = ksKnown,
                                                  .TargetStatus = ksKnown});
    return gain > 0 ? 4 : 3;
}

}  // namespace

TNeighbourSummary NeighbourSummary(TPositionContext& ctx, int x, int y, int side) {
    if (OnGrid(x, y) && side == sdAI) return ScanNeighbours<true, sdAI>(ctx.AIBoard, x, y, side);
    if (OnGrid(x, y) && side == sdOpponent) return ScanNeighbours<true, sdOpponent>(ctx.AIBoard, x, y, side);
    if (TBoard::InArray(x, y)) return ScanNeighbours<false, 0>(ctx.AIBoard, x, y, side);
    TNeighbourSummary n{};
    n.StrongestRank = 255;
    return n;
}

bool AdjacentAIBeater(TPositionContext& ctx, int x, int y, int rank) {
    if (!TBoard::InArray(x, y)) return false;
    const TBoard& board = ctx.AIBoard;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + DirectionOrder[d].DX, ny = y + DirectionOrder[d].DY;
        if (!TBoard::InArray(nx, ny)) continue;
        const TBoardSquare& s = board.at(nx, ny);
        if (s.Occupant == sdAI && AttackBeats(s.Rank, rank)) return true;
    }
    return false;
}

bool AdjacentOpponentBeater(TPositionContext& ctx, int x, int y, int rank) {
    if (!TBoard::InArray(x, y)) return false;
    const TBoard& board = ctx.AIBoard;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + DirectionOrder[d].DX, ny = y + DirectionOrder[d].DY;
        if (!TBoard::InArray(nx, ny)) continue;
        const TBoardSquare& s = board.at(nx, ny);
        if (s.Occupant == sdOpponent && s.Status != ksNone && AttackBeats(s.BelievedRank, rank)) return true;
    }
    return false;
}

bool AdjacentProtector(TPositionContext& ctx, int x, int y, int rank) {
    if (!TBoard::InArray(x, y) || !MayMeetStronger(ctx, rank, sdOpponent)) return false;
    const bool unknownMayBeat = MayMeetStrongerUnknown(ctx, rank, sdOpponent);
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const TBoardSquare* s = PlaySquare(ctx, x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if (s == nullptr || s->Occupant != sdAI) continue;
        if ((s->Status == ksExact || s->Status == ksKnown) && AttackBeats(s->BelievedRank, rank)) return true;
        if ((s->Status == ksSpeculative || s->BelievedRank == rkUnknownUnmoved) && unknownMayBeat &&
            AnyPossibleRankBeats(s->PossibleRanks, rank))
            return true;
    }
    return false;
}

bool AdjacentBeaterOfSide(TPositionContext& ctx, int x, int y, int rank, uint8_t& neighbourRank, int side) {
    neighbourRank = 0;
    if (!TBoard::InArray(x, y)) return false;
    const int other = OppositeSide(side);
    for (int d = DirEight; d < DirEight + 8; ++d) {
        const TBoardSquare* s = PlaySquare(ctx, x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if (s != nullptr && s->Occupant == other && AttackBeats(rank, s->BelievedRank)) {
            neighbourRank = s->BelievedRank;
            return true;
        }
    }
    return false;
}

void AdjacentDefenderRanks(TPositionContext& ctx, int x, int y, uint8_t (&beats)[11], uint8_t& lowest) {
    for (uint8_t& b : beats) b = 0;
    lowest = 255;
    if (!TBoard::InArray(x, y)) return;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        const TBoardSquare* s = PlaySquare(ctx, nx, ny);
        if (s == nullptr || s->Occupant != sdAI || s->Status != ksKnown || PieceClass(s->BelievedRank) != 1) continue;
        if (s->BelievedRank < lowest) lowest = s->BelievedRank;
        for (int i = 1; i <= 10; ++i)
            if (AttackBeats(i, s->BelievedRank) && (i == rkSpy || !AdjacentProtector(ctx, nx, ny, i))) beats[i] = 1;
    }
}

bool IsSquareAttacked(TPositionContext& ctx, int x, int y, int rank, int32_t threshold) {
    const TNeighbourSummary enemy = NeighbourSummary(ctx, x, y, sdOpponent);
    if (enemy.StrongestRank >= 1 && enemy.StrongestRank <= 10 && AttackBeats(enemy.StrongestRank, rank)) return true;
    if (rank == rkMarshal && enemy.SpyAdjacent != 0) return true;
    if (PieceClass(rank) == 3) return false;
    const int32_t value = PieceValue(ctx, x, y, rank, sdAI);
    uint8_t count = 0, percent = 0;
    int32_t offset = 0;
    UUNeighbourScan(ctx, x, y, rank, count, percent, offset);
    if (WeightedLoss(rank, value, percent, offset) > threshold) return true;
    UUNeighbourScanExtra(ctx, x, y, rank, count, percent, offset);
    return WeightedLossExtra(rank, value, percent, offset) > threshold;
}

bool BestCapture(TPositionContext& ctx, int x, int y, int rank, uint8_t& victimRank, uint8_t& victimId) {
    victimRank = 0;
    victimId = 0;
    if (!TBoard::InArray(x, y)) return false;
    bool found = false;
    int32_t best = -5000;
    auto consider = [&](int cx, int cy) {
        const TBoardSquare* s = UnprotectedVictim(ctx, cx, cy, rank);
        if (s == nullptr) return;
        const int32_t value = PieceValue(ctx, x, y, s->BelievedRank, sdAI);
        if (value > best) {
            best = value;
            found = true;
            victimRank = s->BelievedRank;
            victimId = s->PieceId;
        }
    };
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) consider(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
    if (rank == rkCaptain && ctx.Options->DiagonalMovesOff == 0)
        for (int d = DirDiagonal2; d < DirDiagonal2 + 4; ++d) consider(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
    if (rank == rkLieutenant && ctx.Options->JumpMovesOff == 0)
        for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
            const int dx = AIDirectionTables[d].DX, dy = AIDirectionTables[d].DY;
            const TBoardSquare* middle = PlaySquare(ctx, x + dx, y + dy);
            if (middle != nullptr && (middle->Occupant == sdAI || middle->Occupant == sdOpponent))
                consider(x + 2 * dx, y + 2 * dy);
        }
    if (rank == rkSergeant && ctx.Options->BarrierMovesOff == 0 && OnGrid(x, y) && AIBarrierCrossings[x][y].Valid != 0)
        consider(AIBarrierCrossings[x][y].X, AIBarrierCrossings[x][y].Y);
    ForEachPowerPartner(x, y, consider);
    return found;
}

TExchange EvaluateExchange(TKnowledgeContext& ctx, const TPlacedPiece& piece, const TNeighbourSummary& enemy,
                           const TNeighbourSummary& own, bool unknownCheck, int lineStart) {
    const int x = piece.Square.X, y = piece.Square.Y, rank = piece.Rank, side = piece.Side, status = piece.Status;
    TExchange e{};
    const int other = OppositeSide(side);
    // Step 1. A One beside a Spy is lost.
    if (rank == rkMarshal && enemy.SpyAdjacent != 0) {
        e.Code = 2;
        e.Attacker = {rkSpy, enemy.SpyId, enemy.SpyX, enemy.SpyY, enemy.SpyStatus};
        return e;
    }
    // Step 2. The attacker: a supposed Spy that may be the opponent's hidden One, else the strongest.
    if (side == sdAI && enemy.SpyAdjacent != 0 && enemy.SpyStatus != ksKnown && UnknownCount(ctx, rkMarshal, sdOpponent) > 0 &&
        TBoard::InArray(enemy.SpyX, enemy.SpyY) && ctx.AIBoard.at(enemy.SpyX, enemy.SpyY).PossibleRanks[rkMarshal - 1] != 0)
        e.Attacker = {rkMarshal, enemy.SpyId, enemy.SpyX, enemy.SpyY, enemy.SpyStatus};
    else if (enemy.StrongestRank >= 1 && enemy.StrongestRank <= 10)
        e.Attacker = {enemy.StrongestRank, enemy.StrongestId, enemy.StrongestX, enemy.StrongestY, enemy.StrongestStatus};
    else
        return e;
    const int attacker = e.Attacker.Rank;
    // Step 3. An unknown piece the attacker is predicted to lose against is no threat.
    if (unknownCheck && PredictAttackResult(ctx, {x, y}, attacker, other, 100, AdjustedUUAttackValue(ctx, x, y, attacker), 0,
                                            lineStart) == arLose)
        return e;
    // Step 4. An attacker the computer may ignore.
    const bool ignorable = side == sdAI && IsIgnorableAttacker(ctx, rank, attacker, status, e.Attacker.Status);
    // Step 5. Equal ranks: both leave.
    if (attacker == rank && ctx.Options->Aggression == 0) {
        e.Code = EqualTradeCode(ctx, {x, y}, {x, y}, rank, side);
        return e;
    }
    // Step 6. The attacker wins: is the square protected?
    if (AttackBeats(attacker, rank)) {
        if (attacker == rkMarshal && rank != rkSpy && own.SpyAdjacent != 0) {
            e.Code = 1;
            e.Defender = {rkSpy, own.SpyId, own.SpyX, own.SpyY, own.SpyStatus};
        } else if (own.StrongestRank == 255 ||
                   PieceValue(ctx, e.Attacker.X, e.Attacker.Y, attacker, other) < PieceValue(ctx, x, y, rank, side) ||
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

uint8_t RangeAttackCheck(TKnowledgeContext& ctx, int x, int y, int rank, int side, TRangeAttack& found) {
    found = TRangeAttack{};
    uint8_t code = 0;
    if (ctx.Options->RangeAttacksOff == 1 || !TBoard::InArray(x, y)) return code;
    const int other = OppositeSide(side);
    const TBoard& board = ctx.AIBoard;
    for (int k = 1; k <= 4; ++k) {
        const int dx = DirectionOrder[DirOrthogonal + k - 1].DX, dy = DirectionOrder[DirOrthogonal + k - 1].DY;
        for (int cx = x + dx, cy = y + dy;; cx += dx, cy += dy) {
            if (!TBoard::InArray(cx, cy)) break;
            const TBoardSquare* s = &board.at(cx, cy);
            if (s->Occupant == sdNone || s->Occupant == side) break;
            if (s->Occupant == sdEmpty) continue;
            if (s->Occupant == other && s->BelievedRank == rkScout) {
                if (rank == rkSpy) {
                    code = 2;
                } else if (rank == rkScout) {
                    code = EqualTradeCode(ctx, {x, y}, {cx, cy}, rkScout, side);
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

void UUNeighbourScan(TPositionContext& ctx, int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset) {
    UUNeighbourScan(ctx, x, y, rank, count, percent, offset,
                    {[](const void*, TPositionContext& c, int vx, int vy, int vrank) { return AdjustedUUAttackValue(c, vx, vy, vrank); },
                     nullptr});
}

void UUNeighbourScan(TPositionContext& ctx, int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset,
                     TUUAttackValueSource attackValue) {
    count = 0;
    percent = 0;
    offset = 0;
    if (!OnGrid(x, y) || rank < 1 || rank > 10 || Picture.SideTotals[sdOpponent].UnknownUnmovedMobiles == 0) return;
    const TBoard& board = ctx.AIBoard;   // the neighbours lie in the array: (x, y) is on the play area
    int total = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + DirectionOrder[d].DX, ny = y + DirectionOrder[d].DY;
        const TBoardSquare* s = &board.at(nx, ny);
        if (s->Occupant != sdOpponent || s->BelievedRank != rkUnknownUnmoved) continue;
        ++count;
        if (attackValue.Value(attackValue.Data, ctx, nx, ny, rank) >= 0) continue;  // worth striking first: no risk to weigh
        const uint8_t* odds = Picture.UUMobileRankOdds[ny][nx];
        AddBeaterOdds(ctx, x, y, rank, total, offset, [&](int k) { return odds[k]; }, [&](int k) { return odds[k]; });
    }
    percent = static_cast<uint8_t>(total);
}

void UUNeighbourScanExtra(TPositionContext& ctx, int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset) {
    count = 0;
    percent = 0;
    offset = 0;
    if (!OnGrid(x, y) || rank < 1 || rank > 10) return;
    const TBoard& board = ctx.AIBoard;   // the neighbours lie in the array: (x, y) is on the play area
    int total = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + DirectionOrder[d].DX, ny = y + DirectionOrder[d].DY;
        const TBoardSquare* s = &board.at(nx, ny);
        if (s->Occupant != sdOpponent || s->BelievedRank < 1 || s->BelievedRank > 10 || !IsGuessedStatus(s->Status))
            continue;
        ++count;
        const uint8_t* guessed = Picture.GuessedRankOdds[ny][nx];
        const uint8_t* odds = Picture.UUMobileRankOdds[ny][nx];
        AddBeaterOdds(ctx, x, y, rank, total, offset, [&](int k) { return guessed[k]; }, [&](int k) { return odds[k]; });
    }
    percent = static_cast<uint8_t>(total);
}

int32_t ProtectorWeight(TPositionContext& ctx, int x, int y, int rank, int32_t value) {
    return ProtectorWeight(ctx, x, y, rank, value, TBoard::InArray(x, y) && HiddenProtectionPossible(ctx, rank));
}

int32_t ProtectorWeight(TPositionContext& ctx, int x, int y, int rank, int32_t value, bool hiddenProtection) {
    if (!TBoard::InArray(x, y) || !hiddenProtection) return 0;
    const int unknown = Picture.SideTotals[sdAI].UnknownMobiles;
    const int beaters = ctx.SideStatistics.UnknownBeatMe[rank][sdOpponent];
    double sum = 0.0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        const TBoardSquare* s = PlaySquare(ctx, nx, ny);
        if (s == nullptr || s->Occupant != sdAI || s->BelievedRank != rkUnknownUnmoved ||
            !AnyPossibleRankBeats(s->PossibleRanks, rank) || unknown == 0)
            continue;
        sum += static_cast<double>(beaters) / unknown * Picture.UUWeightedOdds[ny][nx].Other / 100.0 * value;
    }
    return RoundHalfEven(sum);
}

int32_t ProtectorShare(TPositionContext& ctx, int x, int y, int rank, int32_t value) {
    if (!TBoard::InArray(x, y) || !HiddenProtectionPossible(ctx, rank)) return 0;
    int e = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const TBoardSquare* s = PlaySquare(ctx, x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
        if (s != nullptr && s->Occupant == sdAI && s->Status == ksSpeculative && AnyPossibleRankBeats(s->PossibleRanks, rank))
            ++e;
    }
    if (e == 0) return 0;
    return RoundHalfEven(static_cast<double>(e) / (e + 1) * value);
}
