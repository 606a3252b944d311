// gamehelp.cpp -- movable pieces and Game Help.
#include "gamehelp.h"

#include <QFrame>
#include <QString>

#include <cstring>

#include "boardview.h"
#include "geometry.h"
#include "global.h"
#include "info.h"
#include "movemanagement.h"
#include "textstrings.h"

namespace game {

namespace {

// Allowed first classifies the move from c,r to x,y as diagonal, jump, barrier-crossing and
// multi-square against the program's geometry and move options, then asks the game whether a piece
// of that rank may make it, so Game Help and the movable-piece scan judge every move the same way.
bool Allowed(const TGame& game, int rank, int c, int r, int x, int y) {
    const TModeGeometry& geometry = game.ProgramGeometry();
    const TMoveOptions options = ProgramMoveOptions();
    return game.IsMoveAllowed(rank, {{c, r}, {x, y}}, IsDiagonalMove(game.GameBoard, geometry, options, c, r, x, y),
                         IsJumpMove(game.GameBoard, geometry, options, c, r, x, y),
                         IsBarrierMove(game.GameBoard, geometry, options, c, r, x, y),
                         IsMultiSquareMove(game.GameBoard, geometry, options, c, r, x, y));
}

}  // namespace

void CalcMovablePieces(TGame& game) {
    // Clearing first leaves every square that the loops skip marked as not movable.
    std::memset(game.MovablePieces, 0, sizeof game.MovablePieces);
    // The scan covers at most 11 columns and 11 rows, even where the board reports more.
    for (int r = 1; r <= game.BoardRows && r <= 11; ++r)
        for (int c = 1; c <= game.BoardColumns && c <= 11; ++c) {
            const TBoardSquare& square = game.GameBoard.at(c, r);
            // Only the user's pieces (sdOpponent) with ranks from rkMarshal to rkSpy are tried;
            // every other square stays 0.
            if (square.Occupant != sdOpponent || square.Rank < rkMarshal || square.Rank > rkSpy) continue;
            bool found = false;
            // The search for a target ends at the first allowed move, since one is enough to mark
            // the piece movable.
            for (int y = 1; y <= game.BoardRows && !found; ++y)
                for (int x = 1; x <= game.BoardColumns && !found; ++x) found = Allowed(game, square.Rank, c, r, x, y);
            game.MovablePieces[GridIndex(c, r)] = found ? 1 : 0;
        }
}

void TBoardView::ShowPieceMoves(int column, int row) {
    if (!OnGrid(column, row)) return;
    const int rank = Game.GameBoard.at(column, row).Rank;
    // Step 1. The marks.
    int moves = 0, attacks = 0;
    for (int y = 1; y <= Game.BoardRows && y <= 11; ++y)
        for (int x = 1; x <= Game.BoardColumns && x <= 11; ++x) {
            QFrame* marker = SquareHighlights[y][x];
            // A square with no highlight frame is skipped entirely: it is neither counted nor
            // hidden.
            if (!marker) continue;
            if (Allowed(Game, rank, column, row, x, y)) {
                ++moves;
                // A reachable square holding an AI piece counts as both a move and an attack, and
                // its marker stays hidden. For example, three reachable squares, one of them an AI
                // piece, give moves 3 and attacks 1, with two markers shown.
                if (Game.GameBoard.at(x, y).Occupant == sdAI) {
                    ++attacks;
                    marker->hide();
                } else {
                    // Raising keeps the marker above the board's other widgets.
                    marker->raise();
                    marker->show();
                }
            } else {
                marker->hide();
            }
        }
    // Step 2 and 3. The markers shown, and the counts in the status line.
    PanelBoard->repaint();
    ShowStatus(PieceMovesText(Game, rank, moves, attacks));
    // GameHelpShown stays 1 until HidePieceMoves clears the markers and resets it.
    Game.GameHelpShown = 1;
}

QString PieceMovesText(const TGame& game, int rank, int moves, int attacks) {
    // The Flag and Bombs get fixed texts whatever the counts are.
    if (rank == rkFlag) return "The Flag can't move.";
    if (rank == rkBomb) return "Bombs can't move.";
    // Any other rank outside Marshal to Spy gives an empty text.
    if (rank < rkMarshal || rank > rkSpy) return QString();
    // "The" is used for a rank with one piece per side, "This" otherwise. For example, moves 3 and
    // attacks 1 give "This <rank> has 3 moves, including one attack. Click and drag to move the
    // piece."
    QString text = QString(game.PiecesPerRank[rank] == 1 ? "The" : "This") + " " + RankNames[rank] + " " + "has" + " " +
                   (moves == 0 ? QString("no moves") : moves == 1 ? QString("one move") : QString::number(moves) + " " + "moves");
    if (attacks > 0)
        text += QString(", including") + " " +
                (attacks == 1 ? QString("one attack") : QString::number(attacks) + " " + "attacks");
    text += ".";
    // The drag hint appears only when there is at least one move.
    if (moves > 0) text += QString(" ") + "Click and drag to move the piece.";
    return text;
}

void TBoardView::HidePieceMoves() {
    // Every marker in the 11 by 11 grid is hidden, whichever ones were shown.
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x)
            if (SquareHighlights[y][x]) SquareHighlights[y][x]->hide();
    PanelBoard->repaint();
    Game.GameHelpShown = 0;
}

}  // namespace game
