// searchcontext.cpp -- the game's search context and the running thread's pointer to its own.
#include "searchcontext.h"

namespace {

TSearchContext GameContext;

}  // namespace

constinit thread_local TSearchContext* ThreadContext = &GameContext;

TSearchContext& MainSearchContext() { return GameContext; }
