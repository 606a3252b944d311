// searchcontext.cpp -- the game's search context.
#include "searchcontext.h"

namespace {

TSearchContext GameContext;

}  // namespace

TSearchContext& MainSearchContext() { return GameContext; }
