// aftermove.cpp -- the no-attack check after the AI's move. The opponent sees the AI make a quiet move
// while an unrevealed AI piece stands next to a piece the opponent knows the AI believes in firmly; it
// may conclude that the AI piece is no rank that could have taken that piece without being taken back.
#include "aftermove.h"

#include <string>

#include "debugtext.h"
#include "global.h"
#include "guesses.h"
#include "positioninfo.h"
#include "scanboard.h"
#include "knowledgecontext.h"

void CheckNoAttackAfterAIMove(TPositionContext& ctx, uint8_t fromX, uint8_t fromY, uint8_t toX, uint8_t toY) {
    (void)fromX;
    (void)fromY;
    if (!TBoard::InArray(toX, toY) || ctx.AIBoard.at(toX, toY).Occupant == sdOpponent) return;
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& target = ctx.AIBoard.at(x, y);
            if (target.Occupant != sdOpponent || !FirmStatuses.Has(target.Status)) continue;
            const int believed = target.BelievedRank;
            for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
                const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
                TBoardSquare& neighbour = ctx.AIBoard.at(nx, ny);
                if (neighbour.Occupant != sdAI || neighbour.Status == ksKnown) continue;
                for (int r = 1; r <= 10; ++r) {
                    if (neighbour.PossibleRanks[r - 1] == 0 || !AttackBeats(r, believed) ||
                        IsSquareAttacked(ctx, x, y, r, 0))
                        continue;
                    neighbour.PossibleRanks[r - 1] = 0;
                    DebugMessage("Not likely ", r, " (", nx, ", ", ny, ") no attack");
                }
            }
        }
}
