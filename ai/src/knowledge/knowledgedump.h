// knowledgedump.h -- the library's whole picture of the game written into the debug text file at the
// start of a search: per-side statistics, then board maps of beliefs, statuses, guess bounds, odds,
// attack values and predicted attack results. It only reads.
#pragma once

struct TPositionContext;

// WriteDebugData writes the dump; returns at once when debugging is off (or the file is not open).
void WriteDebugData(TPositionContext& ctx);
