// rules.h -- the repetition and chase rules that forbid a candidate move (x1, y1) to (x2, y2) of the
// side to move. Each predicate reads AIMoveHistory, AIPositionHistory, AIBoard and AIMoveNumber (the
// number of the move being considered: move n - 2 is the same side's previous move, n - 1 the other
// side's) and is true for a violation. With evading set (the mover stands on a square threatened
// with loss) the last three rules never object.
#pragma once

#include <cstdint>

struct TPositionContext;

// IsChaseStep: move k chased a piece. Records k and k + 1 are both used, and the piece moved at k + 1
// started one plain step from where move k ended and fled to more than one step. On success x, y is
// where it fled to and chasedId its PieceId.
bool IsChaseStep(TPositionContext& ctx, int k, int& x, int& y, uint8_t& chasedId);
// CountChaseSteps counts the move pairs (m - 2, m - 1), (m - 4, m - 3), ... in which chaserId chased
// chasedId; with stopAtGap the count ends at the first pair that is no such chase step.
int CountChaseSteps(TPositionContext& ctx, uint8_t chaserId, uint8_t chasedId, int m, bool stopAtGap);

// TwoSquaresViolation: the shared rule under TwoSquaresSetting.
bool TwoSquaresViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2);
// MoreSquaresViolation: a chasing move recreates the position after one of the chaser's moves of the
// same chase.
bool MoreSquaresViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2);
// ContinuousChaseViolation: Classic; a chaser that has chased the same piece five (or ten) times in a
// row may not move on to an empty square.
bool ContinuousChaseViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2, bool evading);
// ResumedChaseViolation: Classic; a paused chase may not be picked up again unless something around
// the chased piece changed.
bool ResumedChaseViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2, bool evading);
// BeginCandidateChecks and EndCandidateChecks bracket a run of the predicates over the candidates of
// one position, during which neither history nor AIMoveNumber changes: the rules may then keep what
// they read of the history for the next candidate.
void BeginCandidateChecks(TPositionContext& ctx);
void EndCandidateChecks(TPositionContext& ctx);
// PositionRepetitionViolation: Classic, from move 12 on; a move may not recreate any earlier position,
// except by undoing the side's previous move exactly.
bool PositionRepetitionViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2, bool evading);
