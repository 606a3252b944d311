// harnessgame.cpp -- the harnesses' board, the combat rule and the lake crossing.
#include "harnessgame.h"

namespace harness {

TCombat Combat(int mover, int defender, bool aggression, bool oneTimeBombs) {
    // A Flag (11) falls to any mover and a Bomb (12) only to an Eight; otherwise a Ten takes a
    // One, a lower rank wins, and equal ranks go to the mover only with aggression, so Combat(10,
    // 1, false, false) is MoverWins.
    const bool wins = defender == 11 ||
                      (defender == 12 ? mover == 8
                                      : (mover == 10 && defender == 1) || mover < defender || (aggression && mover == defender));
    if (wins) return TCombat::MoverWins;
    // A mover that did not win dies alone unless the ranks are equal or the bomb is one-time:
    // Combat(3, 3, false, false) and Combat(5, 12, false, true) are BothRemoved, while Combat(5,
    // 12, false, false) is DefenderWins.
    if (mover == defender || (defender == 12 && oneTimeBombs)) return TCombat::BothRemoved;
    return TCombat::DefenderWins;
}

bool SevenCrossing(bool enhanced, int x, int y, int& tx, int& ty) {
    const int far = enhanced ? 8 : 7;
    const int rowsLow = 5, rowsHigh = enhanced ? 7 : 6;
    // Inside the lake rows, a Seven in an outer column swaps across the lake: columns 2 and 5 or 6
    // and 9 on Classic, and 2 and 5 or 7 and 10 on Enhanced.
    if (y >= rowsLow && y <= rowsHigh) {
        const int pairs[2][2] = {{2, 5}, {enhanced ? 7 : 6, enhanced ? 10 : 9}};
        for (const auto& p : pairs) {
            if (x == p[0]) {
                tx = p[1];
                ty = y;
                return true;
            }
            if (x == p[1]) {
                tx = p[0];
                ty = y;
                return true;
            }
        }
    }
    // In a lake column the Seven crosses from row 4 to row far and back, so on Classic (3, 4)
    // lands on (3, 7).
    const bool lakeColumn = enhanced ? (x == 3 || x == 4 || x == 8 || x == 9) : (x == 3 || x == 4 || x == 7 || x == 8);
    if (lakeColumn && y == 4) {
        tx = x;
        ty = far;
        return true;
    }
    if (lakeColumn && y == far) {
        tx = x;
        ty = 4;
        return true;
    }
    return false;
}

std::vector<TMove> TTrueBoard::LegalMoves(int side, const TMoveRules& rules) const {
    std::vector<TMove> moves;
    ListLegalMoves(1, Size, side, rules, [this](int x, int y) { return At[x][y]; }, moves);
    return moves;
}

// Only a winning mover returns a rank; a move to an empty square, a draw and a loss return 0.
int TTrueBoard::CarryOut(const TMove& move, bool aggression, bool oneTimeBombs) {
    TPiece& from = At[move.From.X][move.From.Y];
    TPiece& to = At[move.To.X][move.To.Y];
    int taken = 0;
    if (to.Side == 0) {
        to = from;
    } else {
        switch (Combat(from.Rank, to.Rank, aggression, oneTimeBombs)) {
            case TCombat::MoverWins:
                taken = to.Rank;
                to = from;
                break;
            case TCombat::BothRemoved: to = {}; break;
            case TCombat::DefenderWins: break;
        }
    }
    // The start square is emptied after its piece is copied into the target, in every outcome, so
    // a beaten mover leaves the board too.
    from = {};
    return taken;
}

}  // namespace harness
