/* holdsearch.c -- preloaded into the program by the real-window cases of the ways out during the
 * computer's search. The search runs as ever; its answer goes back to the program only once the file
 * named by TAVIK_HOLD_SEARCH is gone (a minute at the most), so that the case asks its close while the
 * computer still searches however quick the machine is, and lets the answer come when it has seen the
 * close told. Nothing else of the library is touched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

typedef void (*TGetAIMove)(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*);

void AIGetAIMove(uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY, uint8_t* noMove,
                 uint8_t* acceptsDraw) {
    TGetAIMove search = (TGetAIMove)dlsym(RTLD_NEXT, "AIGetAIMove");
    if (search) search(fromX, fromY, toX, toY, noMove, acceptsDraw);
    const char* hold = getenv("TAVIK_HOLD_SEARCH");
    for (int i = 0; hold && i < 600 && access(hold, F_OK) == 0; ++i) usleep(100000);
}
