// newgame.cpp -- a game's set-up over every layer.
#include "newgame.h"

#include <cstring>

#include "global.h"
#include "implementmove.h"
#include "knowledgecontext.h"
#include "mode.h"
#include "searchcontext.h"
#include "searchstate.h"
#include "userdata.h"
#include "workers.h"

// Returns early, leaving workers, distance tables and search state untouched, when SetModeGeometry
// rejects the mode; otherwise those are prepared after the geometry is set.
void InitGameMode(TSearchContext& ctx, uint8_t mode) {
    if (!SetModeGeometry(mode)) return;
    StartSearchWorkers();
    PrepareDistanceTables();
    PrepareSearchState(ctx);
}

void ResetAIGame(TKnowledgeContext& ctx) {
    TBookkeepingHooks hooks;
    hooks.MatchOpponentSetup = MatchOpponentSetup;
    hooks.RecordLottoAttack = RecordLottoAttack;
    // The bookkeeping hooks are installed before the position is reset.
    SetBookkeepingHooks(hooks);
    ResetPosition(ctx);
    std::memset(ctx.PieceAnalyses, 0, sizeof ctx.PieceAnalyses);
    // Recomputed after the reset and the cleared piece analyses, stored as 1 or 0.
    Picture.LottoDefenseActive = LottoDefenseCheck() ? 1 : 0;
}
