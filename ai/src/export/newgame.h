// newgame.h -- a game's set-up over every layer: the mode with the search's preparation, and the
// new-game reset that runs each layer's own reset in turn. The exports call these; so do the tests
// that start a game without the export layer.
#pragma once

#include <cstdint>

struct TKnowledgeContext;
struct TSearchContext;

// InitGameMode sets the mode (SetModeGeometry) and, when the mode is valid, does the one-time work of
// the first search while the player sets the game up: the search workers, the distance tables and the
// search state of ctx. Any other mode value changes nothing. The new-game reset follows.
void InitGameMode(TSearchContext& ctx, uint8_t mode);

// ResetAIGame starts a new game of the current mode: the position and the game's statistics
// (ResetPosition), the piece analyses of the route analysis (a new game starts from no threats) and
// the lotto defence decided from the users database. It also installs the statistics' hooks on the
// move bookkeeping.
void ResetAIGame(TKnowledgeContext& ctx);
