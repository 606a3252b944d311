// guessrules.cpp -- guess rules after the opponent's move. A threatened piece left standing suggests a
// protector beside it; a piece walking up to a known AI piece suggests one that beats it; a piece
// stepping next to the AI's known Scout or to the Bombs round a sealed AI flag suggests a Scout or a
// Miner. Every rule weighs what the opponent's last move gained: a piece busy winning or escaping
// material elsewhere tells nothing about its neighbours.
#include "guessrules.h"

#include "global.h"
#include "guesses.h"
#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "scanboard.h"
#include "knowledgecontext.h"

namespace {

// TVisitedPiece: the facts of the opponent piece whose rules are running, recorded before they run.
// Rank is the loop rank: a copy of its believed rank that an approach or special-move guess raises.
struct TVisitedPiece {
    // X and Y are the piece's square on AIBoard.
    int X;
    int Y;
    int Rank;
    uint8_t Id;
    uint8_t Status;
    bool Moved;
    bool Known;
    // The piece stands on the destination of the last recorded opponent move.
    bool LastMover;
    // Set only for the last mover, when the strongest AI neighbour of the square it left is the AI
    // piece just moved there and beats it.
    bool Fleeing;
    // Worked out before the rules run; a trapped piece standing under threat proves nothing.
    bool Trapped;
    // The piece's value when known, else 1; ProtectionRule passes it to GuessBeaterRank as the
    // value a protector guess must outweigh.
    int32_t Protected;
};
// One record shared by every rule; VisitPiece resets it per square, and GuessBeaterRank with
// update set writes Rank, so rules later in the same visit see the raised guess.
TVisitedPiece Piece;

// TCandidate: a square from which an AI piece could strike the visited piece, with how it would get
// there: 0 orthogonal step, 1 diagonal, 2 jump, 3 barrier crossing, 5 power-square transfer.
struct TCandidate {
    int X;
    int Y;
    int Kind;
};

// InPlayArray: (x, y) lies in the board array and is not a lake or guard square.
bool InPlayArray(TPositionContext& ctx, int x, int y) { return TBoard::InArray(x, y) && ctx.AIBoard.at(x, y).Occupant != sdNone; }

bool IsSquare(const TSquareRef& square, int x, int y) { return square.X == x && square.Y == y; }

// Coordinates of 0 fail too, so the {0, 0} that RecordLastMoveSummary leaves for a missing move is
// never read as a square.
bool ValidSquare(TPositionContext& ctx, const TSquareRef& square) { return InPlayArray(ctx, square.X, square.Y) && square.X > 0 && square.Y > 0; }

bool IsOpponentPiece(TPositionContext& ctx, int x, int y) { return InPlayArray(ctx, x, y) && ctx.AIBoard.at(x, y).Occupant == sdOpponent; }

// JumpMiddleOccupied: the square between (x, y) and its jump square in the direction holds a piece.
bool JumpMiddleOccupied(TPositionContext& ctx, int x, int y, int direction) {
    // A jump offset spans two squares, so halving it gives the square jumped over.
    const int mx = x + AIDirectionTables[direction].DX / 2, my = y + AIDirectionTables[direction].DY / 2;
    if (!TBoard::InArray(mx, my)) return false;
    const uint8_t occupant = ctx.AIBoard.at(mx, my).Occupant;
    return occupant == sdAI || occupant == sdOpponent;
}

// Transfers count only when PowerSquaresSetting is 0 and the square itself is a power square.
bool PowerSquaresActive(int x, int y) { return GameOptions.PowerSquaresSetting == 0 && IsPowerSquare(x, y); }

// IsTrapped: a piece with no way out of its square (no weaker AI piece, no free moved speculative friend,
// no empty square that no AI piece beats it on) could not have fled a threat.
bool IsTrapped(TPositionContext& ctx, int x, int y, int b) {
    // A piece that just moved is never taken as trapped.
    if (Piece.LastMover) return false;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        if (!InPlayArray(ctx, nx, ny)) continue;
        const TBoardSquare& square = ctx.AIBoard.at(nx, ny);
        // An AI neighbour the piece beats is a way out by capture.
        if (square.Occupant == sdAI && AttackBeats(b, square.BelievedRank)) return false;
        // A moved Speculative friend beside it counts as room to get away.
        if (square.Occupant == sdOpponent && square.MoveCount != 0 && square.Status == ksSpeculative) return false;
        // An empty square is a way out only if no adjacent AI piece beats the piece there.
        if (square.Occupant == sdEmpty && !AdjacentAIBeater(ctx, nx, ny, b)) return false;
    }
    return true;
}

// HasEmptyNeighbourBesides: some orthogonal neighbour other than the given square is empty.
bool HasEmptyNeighbourBesides(TPositionContext& ctx, int x, int y, const TSquareRef& except) {
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        // except is skipped so the square the last move came from does not count as room.
        if (IsSquare(except, nx, ny) || !TBoard::InArray(nx, ny)) continue;
        if (ctx.AIBoard.at(nx, ny).Occupant == sdEmpty) return true;
    }
    return false;
}

// A neighbour the protection rule may guess: an opponent piece the AI does not know, moved or not.
bool IsProtectorCandidate(TPositionContext& ctx, int x, int y, bool moved) {
    if (!IsOpponentPiece(ctx, x, y)) return false;
    const TBoardSquare& square = ctx.AIBoard.at(x, y);
    // moved selects moved or unmoved neighbours only, so the two passes of ProtectionRule never
    // overlap.
    return square.Status != ksKnown && (square.MoveCount != 0) == moved;
}

// ProtectionRule: the rule for the visited piece threatened by the AI piece on (ax, ay).
void ProtectionRule(TPositionContext& ctx, int ax, int ay) {
    const int x = Piece.X, y = Piece.Y, b = Piece.Rank;
    const TBoardSquare& attacker = ctx.AIBoard.at(ax, ay);
    const int a = attacker.BelievedRank;
    // Only a threat counts: the AI piece must beat the visited piece.
    if (!AttackBeats(a, b)) return;
    // No guess when an opponent piece beside it already beats the attacker.
    if (AdjacentOpponentBeater(ctx, x, y, a)) return;
    if (b == rkSpy && PieceValue(ctx, 0, 0, rkSpy, sdOpponent) == 15) return;
    if (Piece.Trapped) return;
    // No guess against a Marshal guess under seven moves old on a setup row of the AI, unless the
    // Marshal is known.
    if (a == rkMarshal && attacker.Status != ksKnown && ctx.AIMoveNumber - attacker.GuessMove <= 6 &&
        AISetupRowSet[y] != 0)
        return;
    // noEscape: the piece did not just move and either its class is 3 or it has no empty neighbour
    // except the last move's origin square; then the unmoved pass is skipped.
    const bool noEscape = !Piece.LastMover && (PieceClass(b) == 3 || !HasEmptyNeighbourBesides(ctx, x, y, LastMoveSummary.LastFrom));
    auto guessProtector = [&](int nx, int ny, bool moved) {
        return IsProtectorCandidate(ctx, nx, ny, moved) &&
               GuessBeaterRank(ctx, {nx, ny}, a, attacker.PieceId, ctx.AIBoard.at(nx, ny).BelievedRank, Piece.Protected,
                               false, ksProtector);
    };
    auto guessExact = [&](int k, int nx, int ny) {
        return IsProtectorCandidate(ctx, nx, ny, true) && GuessExactRank(ctx, k, nx, ny, a);
    };
    // Pass 1 tries moved neighbours, pass 2 unmoved ones; each path returns on the first guess, so
    // one call makes at most one guess.
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2 && noEscape) return;
        const bool moved = pass == 1;
        for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d)
            if (guessProtector(x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY, moved)) return;
        if (moved) {
            // A diagonal neighbour is taken as an exact Captain only when a Captain would beat the
            // attacker; the jump and barrier cases below follow the same rule for Lieutenant and
            // Sergeant.
            if (ctx.Options->DiagonalMovesOff == 0 && AttackBeats(rkCaptain, a))
                for (int d = DirDiagonal2; d < DirDiagonal2 + 4; ++d)
                    if (guessExact(rkCaptain, x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY)) return;
            if (ctx.Options->JumpMovesOff == 0 && AttackBeats(rkLieutenant, a))
                for (int d = DirJump; d < DirJump + 4; ++d)
                    if (JumpMiddleOccupied(ctx, x, y, d) &&
                        guessExact(rkLieutenant, x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY))
                        return;
            if (ctx.Options->BarrierMovesOff == 0 && AttackBeats(rkSergeant, a)) {
                const TBarrierCrossing& crossing = AIBarrierCrossings[x][y];
                // AIBarrierCrossings gives the one square across a barrier from (x, y), if Valid.
                if (crossing.Valid != 0 && guessExact(rkSergeant, crossing.X, crossing.Y)) return;
            }
        }
        if (PowerSquaresActive(x, y))
            for (int c = 1; c <= AIBoardColumns; ++c)
                if (c != x && IsPowerSquare(c, y) && guessProtector(c, y, moved)) return;
    }
}

// ApproachRule: the visited piece, just moved, stands beside (or power-square across from) the
// AI piece on (ax, ay) that the opponent knows.
void ApproachRule(TPositionContext& ctx, int ax, int ay) {
    const TBoardSquare& attacker = ctx.AIBoard.at(ax, ay);
    const int a = attacker.BelievedRank;
    // Against a Marshal the guess is made only with one unknown Marshal left and Aggression on, or
    // one unknown Spy left.
    if (a == rkMarshal) {
        if ((ctx.SideStatistics.UnknownPieces[rkMarshal][sdOpponent] == 1 && ctx.Options->Aggression != 0) ||
            ctx.SideStatistics.UnknownPieces[rkSpy][sdOpponent] == 1)
            GuessBeaterRank(ctx, {Piece.X, Piece.Y}, rkMarshal, attacker.PieceId, Piece.Rank, 0, true, ksIgnorer);
        return;
    }
    if (a == rkScout || a == rkSpy) return;
    // No guess for a piece fleeing an attacker not of class 1, or for one already guessed Exact.
    if ((Piece.Fleeing && PieceClass(a) != 1) || Piece.Status == ksExact) return;
    // An AI piece hemmed in by squares other unknown pieces could close may be approached by anything.
    int covered = 0;
    // covered counts the AI piece's empty neighbours with some other opponent piece of unknown
    // status beside them, one per empty square thanks to the break.
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = ax + AIDirectionTables[d].DX, ny = ay + AIDirectionTables[d].DY;
        if (!TBoard::InArray(nx, ny) || ctx.AIBoard.at(nx, ny).Occupant != sdEmpty) continue;
        for (int e = DirOrthogonal; e < DirOrthogonal + 4; ++e) {
            const int px = nx + AIDirectionTables[e].DX, py = ny + AIDirectionTables[e].DY;
            if ((px == Piece.X && py == Piece.Y) || !IsOpponentPiece(ctx, px, py)) continue;
            if (ctx.AIBoard.at(px, py).Status != ksKnown) {
                ++covered;
                break;
            }
        }
    }
    // covered reaches 4 only when all four neighbours are empty and each is touched. Example:
    // three such squares and one occupied neighbour give 3, so the guess is made.
    if (covered < 4) GuessBeaterRank(ctx, {Piece.X, Piece.Y}, a, attacker.PieceId, Piece.Rank, 0, true, ksIgnorer);
}

// SpecialMoveRule: the AI piece on (ax, ay) could strike the visited piece with its special move
// of rank k.
void SpecialMoveRule(TPositionContext& ctx, int k, int ax, int ay) {
    const TBoardSquare& attacker = ctx.AIBoard.at(ax, ay);
    const int a = attacker.BelievedRank;
    // The Captain's diagonal rule fires only on the piece that just moved.
    if (k == rkCaptain && !Piece.LastMover) return;
    const TNeighbourSummary friends = NeighbourSummary(ctx, Piece.X, Piece.Y, sdOpponent);
    // A known opponent neighbour that beats the attacker explains the piece standing its ground.
    if (friends.StrongestRank >= 1 && friends.StrongestRank <= 10 && friends.StrongestStatus == ksKnown &&
        AttackBeats(friends.StrongestRank, a))
        return;
    GuessBeaterRank(ctx, {Piece.X, Piece.Y}, a, attacker.PieceId, Piece.Rank, 0, true, ksIgnorer);
}

// ThreatScan: the AI pieces the opponent knows that could strike the visited piece next move.
void ThreatScan(TPositionContext& ctx) {
    const int x = Piece.X, y = Piece.Y;
    // Room for four orthogonal, four diagonal and four jump squares, one barrier crossing and up
    // to 11 power squares in the row.
    TCandidate candidates[4 + 4 + 4 + 1 + 11];
    int count = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d)
        candidates[count++] = {x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY, 0};
    if (ctx.Options->DiagonalMovesOff == 0)
        for (int d = DirDiagonal2; d < DirDiagonal2 + 4; ++d)
            candidates[count++] = {x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY, 1};
    if (ctx.Options->JumpMovesOff == 0)
        for (int d = DirJump; d < DirJump + 4; ++d)
            if (JumpMiddleOccupied(ctx, x, y, d))
                candidates[count++] = {x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY, 2};
    if (ctx.Options->BarrierMovesOff == 0 && AIBarrierCrossings[x][y].Valid != 0)
        candidates[count++] = {AIBarrierCrossings[x][y].X, AIBarrierCrossings[x][y].Y, 3};
    if (PowerSquaresActive(x, y))
        for (int c = 1; c <= AIBoardColumns; ++c)
            if (c != x && IsPowerSquare(c, y)) candidates[count++] = {c, y, 5};

    for (int i = 0; i < count; ++i) {
        const TCandidate& cand = candidates[i];
        // Off-board or lake candidates are dropped here rather than when collected.
        if (!InPlayArray(ctx, cand.X, cand.Y)) continue;
        const TBoardSquare& attacker = ctx.AIBoard.at(cand.X, cand.Y);
        const int a = attacker.BelievedRank;
        // Only AI pieces of rank 1..10 whose status is in FirmStatuses act as threats.
        if (attacker.Occupant != sdAI || a < 1 || a > 10 || !FirmStatuses.Has(attacker.Status)) continue;
        // A power-square transfer strikes like a step, so it counts as adjacent.
        const bool adjacent = cand.Kind == 0 || cand.Kind == 5;
        int special = 0;
        // A special route counts only when it matches the attacker's own rank: diagonal for a
        // Captain, jump for a Lieutenant, barrier for a Sergeant.
        if (cand.Kind == 1 && a == rkCaptain) special = rkCaptain;
        if (cand.Kind == 2 && a == rkLieutenant) special = rkLieutenant;
        if (cand.Kind == 3 && a == rkSergeant) special = rkSergeant;
        if (Piece.Known) {
            // For a known piece that did not just move, AI attackers idle over 10 moves are
            // ignored, except a Marshal.
            if (!Piece.LastMover && a != rkMarshal && ctx.AIMoveNumber - attacker.LastMove > 10) continue;
            if (adjacent || special != 0) ProtectionRule(ctx, cand.X, cand.Y);
        } else if (adjacent) {
            // ApproachRule may raise Piece.Rank before ProtectionRule below reads it.
            if (Piece.LastMover) ApproachRule(ctx, cand.X, cand.Y);
            if (MatchedOrKnownStatuses.Has(Piece.Status) || Piece.Moved) ProtectionRule(ctx, cand.X, cand.Y);
        } else if (special != 0) {
            SpecialMoveRule(ctx, special, cand.X, cand.Y);
            // SpecialMoveRule's guess can likewise raise Piece.Rank before ProtectionRule runs.
            ProtectionRule(ctx, cand.X, cand.Y);
        }
    }
}

// ScoutRule: a piece stepping up to the AI's known Scout while the Scout eyes a likely flag is probably a
// Scout sent to block or trade it.
void ScoutRule(TPositionContext& ctx) {
    // Needs range attacks on, a piece that just moved and is not fleeing, and a real last AI move.
    if (ctx.Options->RangeAttacksOff != 0 || !Piece.LastMover || Piece.Fleeing || !ValidSquare(ctx, LastMoveSummary.AILastTo)) return;
    // The Scout must be the AI piece that moved last.
    const int sx = LastMoveSummary.AILastTo.X, sy = LastMoveSummary.AILastTo.Y;
    const TBoardSquare& scout = ctx.AIBoard.at(sx, sy);
    if (scout.Occupant != sdAI || scout.BelievedRank != rkScout) return;
    bool eyesFlag = false;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4 && !eyesFlag; ++d) {
        int lx = sx + AIDirectionTables[d].DX, ly = sy + AIDirectionTables[d].DY;
        // Slides past empty squares to the first occupied or off-array square on each line.
        while (TBoard::InArray(lx, ly) && ctx.AIBoard.at(lx, ly).Occupant == sdEmpty) {
            lx += AIDirectionTables[d].DX;
            ly += AIDirectionTables[d].DY;
        }
        if (!IsOpponentPiece(ctx, lx, ly)) continue;
        const int believed = ctx.AIBoard.at(lx, ly).BelievedRank;
        // The line ends on a believed Flag, or on an unknown unmoved piece with Flag odds above
        // 10.
        eyesFlag = believed == rkFlag || (believed == rkUnknownUnmoved && Picture.UUWeightedOdds[ly][lx].Flag > 10);
    }
    if (!eyesFlag) return;
    const TNeighbourSummary guards = NeighbourSummary(ctx, LastMoveSummary.LastTo.X, LastMoveSummary.LastTo.Y, sdAI);
    // No guess when an AI piece beside the mover's square beats a Scout.
    if (guards.StrongestRank >= 1 && guards.StrongestRank <= 10 && AttackBeats(guards.StrongestRank, rkScout))
        return;
    if (RouteOrFirmerStatuses.Has(Piece.Status)) return;
    if (ctx.AIBoard.at(Piece.X, Piece.Y).PossibleRanks[rkScout - 1] == 0) return;
    // The piece must be one step from the Scout or able to reach it in one multi-square move.
    if (MoveDistance(Piece.X, Piece.Y, sx, sy, 1) == 1 || IsMultiSquareMove(ctx, Piece.X, Piece.Y, sx, sy))
        SetGuess(ctx, rkScout, rkScout, Piece.X, Piece.Y, ksOneMove);
}

// The common conditions of the two Miner rules: the piece just moved, is not fleeing or known, may be
// an Eight, and no neighbour believed stronger than an Eight makes it bold for another reason.
bool MayBeMinerMover(TPositionContext& ctx) {
    if (!Piece.LastMover || Piece.Fleeing || Piece.Known) return false;
    if (ctx.AIBoard.at(Piece.X, Piece.Y).PossibleRanks[rkMiner - 1] == 0) return false;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = Piece.X + AIDirectionTables[d].DX, ny = Piece.Y + AIDirectionTables[d].DY;
        if (!InPlayArray(ctx, nx, ny)) continue;
        const TBoardSquare& square = ctx.AIBoard.at(nx, ny);
        // A neighbour of either side with a live guess or belief numerically below Eight rules the
        // piece out.
        if ((square.Occupant == sdAI || square.Occupant == sdOpponent) && square.BelievedRank >= 1 &&
            square.BelievedRank < rkMiner && square.Status != ksNone)
            return false;
    }
    return true;
}

bool IsAIBomb(TPositionContext& ctx, int x, int y) {
    // Reads the true Rank, which the AI knows for its own pieces, not BelievedRank.
    return InPlayArray(ctx, x, y) && ctx.AIBoard.at(x, y).Occupant == sdAI && ctx.AIBoard.at(x, y).Rank == rkBomb;
}

// MinerNearFlagRule: two Miner steps from a sealed AI flag, beside the Bomb that seals it.
void MinerNearFlagRule(TPositionContext& ctx) {
    if (!MayBeMinerMover(ctx) || Picture.AIFlagBombedIn == 0 || !ValidSquare(ctx, Picture.AIFlagSquare)) return;
    const int fx = Picture.AIFlagSquare.X, fy = Picture.AIFlagSquare.Y;
    // Exactly two Miner moves from the flag, no nearer and no farther.
    if (MoveDistance(fx, fy, Piece.X, Piece.Y, rkMiner) != 2) return;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = Piece.X + AIDirectionTables[d].DX, ny = Piece.Y + AIDirectionTables[d].DY;
        // The Bomb beside the piece must lie on the line between it and the flag.
        if (IsAIBomb(ctx, nx, ny) && IsBetweenOnLine(Piece.X, Piece.Y, fx, fy, nx, ny)) {
            SetGuess(ctx, rkMiner, rkMiner, Piece.X, Piece.Y, ksOneMove);
            return;
        }
    }
}

// MinerBesideBombRule: beside an unrevealed AI Bomb that the opponent takes for one.
void MinerBesideBombRule(TPositionContext& ctx) {
    if (!MayBeMinerMover(ctx)) return;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = Piece.X + AIDirectionTables[d].DX, ny = Piece.Y + AIDirectionTables[d].DY;
        // UUWeightedOdds is indexed [row][column]; the Bomb must be unrevealed and rated at least
        // 50 as a Bomb.
        if (IsAIBomb(ctx, nx, ny) && ctx.AIBoard.at(nx, ny).Status != ksKnown && Picture.UUWeightedOdds[ny][nx].Bomb >= 50) {
            SetGuess(ctx, rkMiner, rkMiner, Piece.X, Piece.Y, ksOneMove);
            return;
        }
    }
}

// VisitPiece records the facts of the opponent piece on (x, y) and runs its rules.
void VisitPiece(TPositionContext& ctx, int x, int y) {
    const TBoardSquare& square = ctx.AIBoard.at(x, y);
    // Cleared each time so no field carries over from the previous square.
    Piece = {};
    Piece.X = x;
    Piece.Y = y;
    Piece.Rank = square.BelievedRank;
    Piece.Id = square.PieceId;
    Piece.Status = square.Status;
    Piece.Moved = square.MoveCount != 0;
    Piece.Known = Piece.Rank >= 1 && Piece.Rank <= 10 && Piece.Status == ksKnown;
    Piece.LastMover = IsSquare(LastMoveSummary.LastTo, x, y);
    // Fleeing is tested only when both last moves exist and an AI piece still stands on the AI's
    // destination.
    if (Piece.LastMover && ValidSquare(ctx, LastMoveSummary.AILastTo) && ValidSquare(ctx, LastMoveSummary.LastFrom) &&
        ctx.AIBoard.at(LastMoveSummary.AILastTo.X, LastMoveSummary.AILastTo.Y).Occupant == sdAI) {
        const TNeighbourSummary chasers = NeighbourSummary(ctx, LastMoveSummary.LastFrom.X, LastMoveSummary.LastFrom.Y, sdAI);
        Piece.Fleeing = chasers.StrongestRank >= 1 && chasers.StrongestRank <= 10 &&
                        IsSquare(LastMoveSummary.AILastTo, chasers.StrongestX, chasers.StrongestY) &&
                        AttackBeats(chasers.StrongestRank, Piece.Rank);
    }
    Piece.Trapped = IsTrapped(ctx, x, y, Piece.Rank);
    Piece.Protected = Piece.Known ? PieceValue(ctx, x, y, Piece.Rank, sdOpponent) : 1;
    // The rules after ThreatScan still read the status recorded above, even if ThreatScan has set
    // a new guess on the square.
    ThreatScan(ctx);
    ScoutRule(ctx);
    MinerNearFlagRule(ctx);
    MinerBesideBombRule(ctx);
}

}  // namespace

void RecordLastMoveSummary(TKnowledgeContext& ctx) {
    // Everything is reset first, so a missing move leaves an empty summary that later checks
    // ignore.
    LastMoveSummary.GainKind = 0;
    LastMoveSummary.GainValue = 0;
    LastMoveSummary.GainPieceId = LastMoveSummary.EscapedThreat = LastMoveSummary.ThreatenerId = 0;
    LastMoveSummary.LastFrom = LastMoveSummary.LastTo = LastMoveSummary.AILastFrom = LastMoveSummary.AILastTo = {0, 0};
    const int n = ctx.AIMoveNumber;
    if (n - 1 >= 1 && n - 1 <= MaxMoves) {
        const TMoveRecord& move = ctx.AIMoveHistory[n - 1];
        LastMoveSummary.LastFrom = {move.FromX, move.FromY};
        LastMoveSummary.LastTo = {move.ToX, move.ToY};
        if (ValidSquare(ctx, LastMoveSummary.LastFrom) && ValidSquare(ctx, LastMoveSummary.LastTo)) {
            const int fx = LastMoveSummary.LastFrom.X, fy = LastMoveSummary.LastFrom.Y, tx = LastMoveSummary.LastTo.X, ty = LastMoveSummary.LastTo.Y;
            const TNeighbourSummary aiSide = NeighbourSummary(ctx, fx, fy, sdAI);
            const TNeighbourSummary ownSide = NeighbourSummary(ctx, fx, fy, sdOpponent);
            const TBoardSquare& mover = ctx.AIBoard.at(tx, ty);
            const bool moverRanked =
                mover.Occupant == sdOpponent && mover.BelievedRank >= 1 && mover.BelievedRank <= 10;
            uint8_t victimRank = 0, victimId = 0;
            switch (move.Outcome) {
            case mrNoAttack:
                if (moverRanked && mover.Status == ksKnown) {
                    // The exchange is weighed on the square the mover left; a result coded 2 is
                    // stored as an escape (GainKind 2) from the attacker whose id is kept.
                    const TExchange exchange = EvaluateExchange(ctx, {{fx, fy}, mover.BelievedRank, sdOpponent, mover.Status},
                                                                aiSide, ownSide, false, 0);
                    if (exchange.Code == 2) {
                        LastMoveSummary.GainKind = 2;
                        LastMoveSummary.GainValue = PieceValue(ctx, tx, ty, mover.BelievedRank, sdOpponent);
                        LastMoveSummary.GainPieceId = mover.PieceId;
                        LastMoveSummary.EscapedThreat = 1;
                        LastMoveSummary.ThreatenerId = exchange.Attacker.Id;
                    } else if (BestCapture(ctx, tx, ty, mover.BelievedRank, victimRank, victimId)) {
                        LastMoveSummary.GainKind = 1;
                        LastMoveSummary.GainValue = PieceValue(ctx, tx, ty, victimRank, sdAI);
                        LastMoveSummary.GainPieceId = victimId;
                    }
                }
                break;
            case mrAttackerWon:
                LastMoveSummary.GainKind = 1;
                // A won attack gains the target's value plus the best further capture from the new
                // square.
                LastMoveSummary.GainValue = PieceValue(ctx, tx, ty, move.TargetRank, sdAI);
                if (moverRanked && BestCapture(ctx, tx, ty, mover.BelievedRank, victimRank, victimId))
                    LastMoveSummary.GainValue += PieceValue(ctx, tx, ty, victimRank, sdAI);
                break;
            case mrDefenderWon:
                // No GainPieceId is stored here, so the id tests in GuessBeaterRank compare
                // against 0.
                if (move.MoverRank >= 1 && move.MoverRank <= 10 &&
                    EvaluateExchange(ctx, {{fx, fy}, move.MoverRank, sdOpponent, ksKnown}, aiSide, ownSide, false, 0)
                            .Code == 2) {
                    LastMoveSummary.GainKind = 2;
                    LastMoveSummary.GainValue = PieceValue(ctx, tx, ty, move.MoverRank, sdOpponent);
                }
                break;
            case mrBothRemoved:
                LastMoveSummary.GainKind = 1;
                // Can be negative when the lost piece outweighs the captured one.
                LastMoveSummary.GainValue = PieceValue(ctx, 0, 0, move.TargetRank, sdAI) - PieceValue(ctx, 0, 0, move.MoverRank, sdOpponent);
                break;
            default:
                break;
            }
        }
    }
    if (n > 2 && n - 2 <= MaxMoves) {
        const TMoveRecord& move = ctx.AIMoveHistory[n - 2];
        LastMoveSummary.AILastFrom = {move.FromX, move.FromY};
        LastMoveSummary.AILastTo = {move.ToX, move.ToY};
    }
}

void ApplyGuessRules(TKnowledgeContext& ctx) {
    // No rules before the AI's sixth move.
    if (ctx.AIMoveNumber < 6) return;
    RecordLastMoveSummary(ctx);
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            const int believed = square.BelievedRank;
            // Unknown unmoved opponent pieces are never visited; only those with a rank 1..10 or
            // unknown moved.
            if (square.Occupant != sdOpponent || !((believed >= 1 && believed <= 10) || believed == rkUnknownMoved))
                continue;
            VisitPiece(ctx, x, y);
        }
}

bool GuessBeaterRank(TPositionContext& ctx, TSquare at, int a, int aiPieceId, int currentRank, int value, bool update,
                     int kind) {
    const int x = at.X, y = at.Y;
    if (!IsOpponentPiece(ctx, x, y) || a < 1 || a > 10) return false;
    const TBoardSquare& square = ctx.AIBoard.at(x, y);
    const int c = square.BelievedRank, s = square.Status;
    // A move that won or saved material explains itself; it says nothing about the piece's rank.
    if (s == ksMatched && kind != ksIgnorer) return false;
    // A capture elsewhere worth at least value explains the move. Example: ApproachRule passes
    // value 0, so any recorded capture of another AI piece blocks a guess on any square but the
    // mover's.
    if (LastMoveSummary.GainKind == 1 && value <= LastMoveSummary.GainValue && LastMoveSummary.GainPieceId != aiPieceId && !IsSquare(LastMoveSummary.LastTo, x, y)) return false;
    if (LastMoveSummary.GainKind == 2 && LastMoveSummary.EscapedThreat != 0 && LastMoveSummary.ThreatenerId != aiPieceId) return false;
    if (LastMoveSummary.GainKind == 2 && square.PieceId != LastMoveSummary.GainPieceId && LastMoveSummary.GainPieceId != aiPieceId && value <= LastMoveSummary.GainValue)
        return false;
    // A protector guess on an unknown unmoved piece needs BeaterOdds of at least 5, unless the
    // attacker's class is 1.
    if (kind == ksProtector && c == rkUnknownUnmoved && PieceClass(a) != 1 && BeaterOdds(x, y, a) < 5) return false;
    if (currentRank == rkSpy && ctx.AIRemainingPieces.of(rkMarshal, sdAI) > 0 && kind != ksIgnorer) return false;
    // A Miner within four Miner moves of the AI flag keeps its guess.
    if (currentRank == rkMiner && ValidSquare(ctx, Picture.AIFlagSquare) &&
        MoveDistance(x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, rkMiner) <= 4)
        return false;

    auto candidate = [&](int r) {
        // r must still have unknown pieces left and be possible; an unknown unmoved piece also
        // needs Other odds of at least 10; r may not exceed the current rank, and may equal it
        // only when the current status is no higher than kind.
        return r >= 1 && r <= 10 && ctx.SideStatistics.UnknownPieces[r][sdOpponent] > 0 &&
               square.PossibleRanks[r - 1] != 0 && (c != rkUnknownUnmoved || Picture.UUWeightedOdds[y][x].Other >= 10) &&
               r <= currentRank && !(r == currentRank && s > kind);
    };
    int g = 0;
    if (a == rkMarshal) {
        bool spyWouldDie = false;
        for (int d = DirOrthogonal; d < DirOrthogonal + 4 && !spyWouldDie; ++d) {
            const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
            if (!InPlayArray(ctx, nx, ny)) continue;
            const TBoardSquare& n = ctx.AIBoard.at(nx, ny);
            // An AI neighbour other than this Marshal that beats a Spy makes a Spy guess
            // pointless.
            spyWouldDie = n.Occupant == sdAI && n.PieceId != aiPieceId && n.BelievedRank >= 1 &&
                          n.BelievedRank <= 10 && AttackBeats(n.BelievedRank, rkSpy);
        }
        if (!spyWouldDie && ctx.SideStatistics.UnknownPieces[rkSpy][sdOpponent] > 0 &&
            (kind == ksProtector || square.MoveCount != 0 || MobileCount(ctx, sdAI) != 1))
            g = rkSpy;
        else if (ctx.Options->Aggression != 0 && ctx.SideStatistics.UnknownPieces[rkMarshal][sdOpponent] > 0 &&
                 square.PossibleRanks[0] != 0)
            g = rkMarshal;
    } else if (PieceClass(a) == 1) {
        // For an attacker of class 1 the strongest fitting beater is tried first, from rank 1 up.
        for (int r = 1; r < a && g == 0; ++r)
            if (candidate(r)) g = r;
    } else {
        // Otherwise the weakest fitting beater comes first. Example: attacker Six tries 5, then 4,
        // then 3 and so on.
        for (int r = a - 1; r >= 1 && g == 0; --r)
            if (candidate(r)) g = r;
    }
    // With Aggression on, an equal rank that would trade is the last choice.
    if (g == 0 && ctx.Options->Aggression != 0 && candidate(a)) g = a;
    if (g == 0) return false;
    // The attacker's rank becomes the bound, so a later Reguess stays at ranks up to it (at most
    // 9).
    SetGuess(ctx, g, a, x, y, kind);
    if (update) Piece.Rank = g;
    return true;
}

bool GuessExactRank(TPositionContext& ctx, int k, int x, int y, int a) {
    if (!IsOpponentPiece(ctx, x, y)) return false;
    // No exact guess when a capture gained more than the attacker is worth.
    if (LastMoveSummary.GainKind == 1 && PieceValue(ctx, 0, 0, a, sdAI) < LastMoveSummary.GainValue) return false;
    // Nor on the piece whose move was an escape.
    if (LastMoveSummary.GainKind == 2 && ctx.AIBoard.at(x, y).PieceId == LastMoveSummary.GainPieceId) return false;
    SetGuess(ctx, k, k, x, y, ksExact);
    return true;
}

void UpdateGuesses(TKnowledgeContext& ctx) {
    // Fresh statistics before the rules read them.
    RecountGuessStatistics(ctx);
    if (ctx.AIMoveNumber >= 6) ApplyGuessRules(ctx);
    // The drops run after the rules so new confident guesses can cover ranks.
    DropSpeculativeGuesses(ctx);
    DropUnmovedSameRankGuesses(ctx);
    // Runs last, so moved pieces whose guesses were just dropped get a first guess again.
    MakeInitialGuesses(ctx);
}
