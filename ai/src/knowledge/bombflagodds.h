// bombflagodds.h -- the bomb, flag and other odds of every unknown unmoved piece of both sides
// (UUWeightedOdds), with the flag enclosure categories and bomb neighbour marks behind them, and the
// prior weight tables of where players put each rank in their setups.
#pragma once

#include <cstdint>

struct TPositionContext;

// Prior weights [rank 1..12][setup row 1..4][column 1..10]; setup row 1 is the side's back row.
// Relative weights (each rank's 40 Total entries sum to about 40); index 0 is unused throughout.
extern const double PriorWeightsEnclosed[13][5][11];  // squares with a flag enclosure category
extern const double PriorWeightsOpen[13][5][11];      // squares without one
extern const double PriorWeightsTotal[13][5][11];     // Enclosed + Open, for the rank odds

// ModePriorWeight reads a table as the game mode wants it: Classic directly, Enhanced with the 11
// columns narrowed to the table's 10 (a column above 6 is read as column - 1), Blitz not at all (1.0).
// Any index outside the table reads 0.
double ModePriorWeight(const double (&table)[13][5][11], int column, int setupRow, int rank);

// FoldSetupRow: rows 1..4 stay, a row above 4 becomes AIBoardRows + 1 - row (the AI's back row is 1).
int FoldSetupRow(int row);

// FlagEnclosureCategory: how well the square of side's unknown unmoved piece is shut in, 0..9
// (0 when an orthogonal neighbour is open); kind receives where the square lies (1 back-row edge,
// 2 back-row inner, 3 middle-row edge, 4 middle-row inner, 5 front row; 0 with category 0).
int FlagEnclosureCategory(TPositionContext& ctx, int x, int y, int side, int& kind);

// CalcBombFlagOdds fills UUWeightedOdds, FlagEnclosureMap and BombNeighbourMarks on the setup rows of
// the side (1 the AI as the opponent sees it, 2 the opponent); the tables must be cleared first.
void CalcBombFlagOdds(TPositionContext& ctx, int side);
// CalcAllBombFlagOdds clears the three tables and computes both sides.
void CalcAllBombFlagOdds(TPositionContext& ctx);
