// mode.cpp -- the library's mode set-up over the shared geometry builder.
#include "mode.h"

#include "global.h"

bool SetModeGeometry(uint8_t mode) {
    TModeGeometry geometry;
    TModeCounts counts;
    if (!BuildModeGeometry(mode, geometry) || !BuildModeCounts(mode, CustomPieceCounts, counts)) return false;
    AIModeGeometry = geometry;
    ModeCounts = counts;
    BuildPieceList(ModeCounts, AIPieceList);
    return true;
}

TMoveOptions AIMoveOptions() {
    TMoveOptions options;
    options.DiagonalMovesOff = DiagonalMovesOff;
    options.JumpMovesOff = JumpMovesOff;
    options.BarrierMovesOff = BarrierMovesOff;
    options.RangeAttacksOff = RangeAttacksOff;
    options.PowerSquaresSetting = PowerSquaresSetting;
    options.Aggression = Aggression;
    options.OneTimeBombs = OneTimeBombs;
    return options;
}

uint8_t MoveDistance(int x1, int y1, int x2, int y2, int rank) {
    return ::MoveDistance(AIGameMode, AIMoveOptions(), x1, y1, x2, y2, rank);
}
