// mode.cpp -- the library's mode set-up over the shared geometry builder.
#include "mode.h"

#include "global.h"

// Both builders fill locals first, so a bad mode or a failed count build leaves AIMode's geometry,
// counts and piece list as they were; the piece list is rebuilt only after both succeed.
bool SetModeGeometry(uint8_t mode) {
    TModeGeometry geometry;
    TModeCounts counts;
    if (!BuildModeGeometry(mode, geometry) || !BuildModeCounts(mode, AIMode.CustomCounts, counts)) return false;
    AIMode.Geometry = geometry;
    AIMode.Counts = counts;
    BuildPieceList(AIMode.Counts, AIMode.PieceList);
    return true;
}

TMoveOptions AIMoveOptions() {
    TMoveOptions options;
    options.DiagonalMovesOff = GameOptions.DiagonalMovesOff;
    options.JumpMovesOff = GameOptions.JumpMovesOff;
    options.BarrierMovesOff = GameOptions.BarrierMovesOff;
    options.RangeAttacksOff = GameOptions.RangeAttacksOff;
    options.PowerSquaresSetting = GameOptions.PowerSquaresSetting;
    options.Aggression = GameOptions.Aggression;
    options.OneTimeBombs = GameOptions.OneTimeBombs;
    return options;
}

// The game mode and the options are gathered again on each call, so a changed host setting applies
// to the next distance asked.
uint8_t MoveDistance(int x1, int y1, int x2, int y2, int rank) {
    return ::MoveDistance(GameOptions.AIGameMode, AIMoveOptions(), x1, y1, x2, y2, rank);
}
