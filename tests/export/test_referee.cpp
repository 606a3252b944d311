// Whole games through the exported functions: the library plays legal games against a random mover in
// every mode and with every move option.
#include "refereefixture.h"

TEST_F(RefereeTest, LibraryPlaysLegalGamesInEveryMode) {
    struct Case { const char* name; TOptions options; uint32_t seed; };
    const Case cases[] = {
        {"classic", {'P', false, 2, true, false, false}, 11},
        {"classic with special moves", {'P', true, 2, false, true, true}, 12},
        {"enhanced, power squares", {'Q', true, 0, true, false, false}, 13},
        {"enhanced, power moves only", {'Q', false, 1, true, false, true}, 14},
        {"blitz", {'R', true, 2, true, true, false}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TEnd end = PlayGame(c.options, c.seed, 400);
        EXPECT_TRUE(end == endMoveLimit || end == endFlagTaken || end == endNoMovable || end == endResigned);
        if (HasFailure()) return;
    }
}
