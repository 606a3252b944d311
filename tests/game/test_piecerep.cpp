// test_piecerep.cpp -- what squares and tray slots show: the memory-aid table, the images on the real
// square controls, marks and grey tones on copies, tray bookkeeping and the debug digits.
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

#include "Main.h"
#include "gamefixture.h"
#include "global.h"
#include "ini.h"
#include "piecerep.h"

namespace game {
namespace {

using PieceRep = GameTest;

// Every field is zeroed first, so the fields the tests leave unset (the piece id among them)
// always compare the same way between runs and between copies of the board.
TBoardSquare Piece(uint8_t side, uint8_t rank, uint8_t believed, uint8_t status, int moves) {
    TBoardSquare square;
    std::memset(&square, 0, sizeof square);
    square.Occupant = side;
    square.Rank = rank;
    square.BelievedRank = believed;
    square.Status = status;
    square.MoveCount = moves;
    return square;
}

// Each case sets all four memory-aid options and checks the code and mark that SquareAppearance
// returns. For the moved unknown rank-4 piece, TavikPieceRanksOption 1 gives rkUnknownMoved.
// Option 3 gives code 4 with an outline mark.
TEST_F(PieceRep, MemoryAidsDecideCodeAndMark) {
    struct Case {
        const char* name;
        int tavikRanks, tavikMoved, yourRanks, yourMoved;
        TBoardSquare square;
        bool reveal;
        uint8_t code;
        TMark mark;
    };
    // The five squares differ only in side, believed rank, known status and move count, and each
    // expected code and mark in the table turns on those fields.
    const TBoardSquare movedUnknown = Piece(sdAI, 4, 14, ksNone, 3);
    const TBoardSquare knownAI = Piece(sdAI, 4, 4, ksKnown, 3);
    const TBoardSquare believed13Moved = Piece(sdAI, 4, 13, ksNone, 2);
    const TBoardSquare knownMovedUser = Piece(sdOpponent, 6, 6, ksKnown, 1);
    const TBoardSquare movedUser = Piece(sdOpponent, 6, 13, ksNone, 1);
    const Case cases[] = {
        {"reveal and hide, moved highlighted", 0, 0, 0, 1, movedUnknown, false, rkUnknownMoved, mkNone},
        {"reveal and hide, no highlight", 0, 1, 0, 1, movedUnknown, false, rkUnknownUnmoved, mkNone},
        {"no show draws as reveal and hide", 2, 0, 0, 1, movedUnknown, false, rkUnknownMoved, mkNone},
        {"show known, a known piece", 1, 0, 0, 1, knownAI, false, 4, mkNone},
        {"show known, believed unknown though moved", 1, 0, 0, 1, believed13Moved, false, rkUnknownUnmoved, mkNone},
        {"show known, a moved unknown", 1, 0, 0, 1, movedUnknown, false, rkUnknownMoved, mkNone},
        {"show ranks, known gets a filled mark", 3, 1, 0, 1, knownAI, false, 4, mkFilled},
        {"show ranks, moved gets an outline", 3, 1, 0, 1, movedUnknown, false, 4, mkOutline},
        {"reveal shows the rank", 0, 0, 0, 1, movedUnknown, true, 4, mkNone},
        {"reveal under show ranks keeps the mark", 3, 0, 0, 1, knownAI, true, 4, mkFilled},
        {"user piece plain", 0, 1, 0, 1, knownMovedUser, false, 6, mkNone},
        {"user piece known wins over moved", 0, 1, 1, 0, knownMovedUser, false, 6, mkFilled},
        {"user piece moved", 0, 1, 1, 0, movedUser, false, 6, mkOutline},
    };
    // The options are globals. Each case therefore writes all four before drawing; otherwise one
    // left unset would carry over from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions.TavikPieceRanksOption = c.tavikRanks;
        ProgramOptions.TavikMovedPiecesOption = c.tavikMoved;
        ProgramOptions.YourPieceRanksOption = c.yourRanks;
        ProgramOptions.YourMovedPiecesOption = c.yourMoved;
        // SquareAppearance reads the options just written, so the call must come after them.
        const TSquareLook look = SquareAppearance(c.square, c.reveal);
        EXPECT_TRUE(look.Shown);
        EXPECT_EQ(look.Code, c.code);
        EXPECT_EQ(look.Side, c.square.Occupant);
        EXPECT_EQ(look.Mark, c.mark);
    }
    // For an empty square only Shown is checked; its code, side and mark are not looked at.
    EXPECT_FALSE(SquareAppearance(Piece(sdEmpty, 0, 0, 0, 0), false).Shown);
}

TEST_F(PieceRep, DrawSquareShowsACopyOfTheRightImage) {
    // StartProgram builds FormMain and its view, which DrawSquare and the square control arrays
    // below need.
    StartProgram();
    ProgramOptions.TavikPieceRanksOption = 3;  // show ranks: the known piece carries a filled blue mark
    // The board is indexed at(column, row), while the view's arrays are [row][column]. Square (2,
    // 9) is therefore SquareImages[9][2].
    Game().GameBoard.at(2, 9) = Piece(sdAI, 7, 7, ksKnown, 1);
    Game().GameBoard.at(3, 2) = Piece(sdOpponent, 12, 0, ksNone, 0);
    FormMain->View->DrawSquare(2, 9, false, true);
    FormMain->View->DrawSquare(3, 2, false, false);
    const TImage* ai = FormMain->View->SquareImages[9][2];
    EXPECT_EQ(ai->property("PieceCode").toInt(), 7);
    EXPECT_EQ(ai->property("PieceSide").toInt(), sdAI);
    EXPECT_TRUE(FormMain->View->SquarePanels[9][2]->isVisibleTo(FormMain));
    EXPECT_TRUE(FormMain->View->SquareDots[9][2]->isVisibleTo(FormMain));
    // The copy's centre pixel matches the held graphic while its corner carries the mark. This
    // shows the mark was drawn on a copy, not on the graphic the view keeps.
    const QImage& holder = *FormMain->View->PieceGraphic(7, sdAI);
    const QImage shown = ImageOf(ai);
    const int h = shown.height();
    EXPECT_EQ(shown.pixel(shown.width() / 2, h / 2), holder.pixel(holder.width() / 2, holder.height() / 2));
    // Pixel (7, h - 7) lies inside the filled mark drawn near the bottom-left corner. Blue is the
    // computer side's colour, as in GreyAndMarksWorkOnCopies.
    EXPECT_EQ(shown.pixel(7, h - 7), qRgb(0, 0, 255));
    EXPECT_NE(holder.pixel(7, holder.height() - 7), qRgb(0, 0, 255));  // the holder stays clean
    // The user's rank-12 piece is drawn unmarked. ImageOf's result is compared in RGB32, so the
    // held graphic is converted before the comparison.
    EXPECT_EQ(FormMain->View->SquareImages[2][3]->property("PieceCode").toInt(), 12);
    EXPECT_EQ(ImageOf(FormMain->View->SquareImages[2][3]),
              FormMain->View->PieceGraphic(12, sdOpponent)->convertToFormat(QImage::Format_RGB32));

    // The square empties: its panel goes and the board shows through.
    Game().GameBoard.at(2, 9).Occupant = sdEmpty;
    // Redrawing an emptied square hides its panel instead of drawing a blank image.
    FormMain->View->DrawSquare(2, 9, false, false);
    EXPECT_FALSE(FormMain->View->SquarePanels[9][2]->isVisibleTo(FormMain));
    // Outside the grid nothing happens.
    FormMain->View->DrawSquare(0, 12, false, false);
}

// An unmoved, unknown Flag believed to be 13 is drawn as rkUnknownUnmoved until RevealComputerFlag
// redraws it with its true rank.
TEST_F(PieceRep, RevealComputerFlagDrawsItsRank) {
    StartProgram();
    Game().GameBoard.at(4, 9) = Piece(sdAI, rkFlag, 13, ksNone, 0);
    FormMain->View->DrawAllSquares();
    EXPECT_EQ(FormMain->View->SquareImages[9][4]->property("PieceCode").toInt(), rkUnknownUnmoved);
    FormMain->View->RevealComputerFlag();
    EXPECT_EQ(FormMain->View->SquareImages[9][4]->property("PieceCode").toInt(), rkFlag);
}

// Taking marks slots from the top down: 39, then 38. A return clears the lowest marked slot, 38,
// and leaves 39. The user's side uses UserPlaced and the computer's side uses AIPlaced, so each
// side's take leaves the other's flag untouched.
TEST_F(PieceRep, TraysTakeFromTheTopAndReturnFromTheBottom) {
    StartProgram();  // Classic: rank 9 in slots 32-39
    Game().TrayTakePiece(9, sdOpponent);
    Game().TrayTakePiece(9, sdOpponent);
    EXPECT_TRUE(Game().PieceList[39].UserPlaced && Game().PieceList[38].UserPlaced && !Game().PieceList[37].UserPlaced);
    EXPECT_FALSE(Game().PieceList[39].AIPlaced);
    EXPECT_TRUE(FormMain->View->TrayImages[39][sdOpponent]->property("Greyed").toBool());
    Game().TrayReturnPiece(9, sdOpponent);
    EXPECT_FALSE(Game().PieceList[38].UserPlaced);
    EXPECT_TRUE(Game().PieceList[39].UserPlaced);
    EXPECT_FALSE(FormMain->View->TrayImages[38][sdOpponent]->property("Greyed").toBool());
    // No matching slot: nothing changes.
    Game().TrayTakePiece(rkSpy, sdAI);
    // The second Spy take finds no free slot, and returning a One that was never taken finds no
    // marked slot. Both leave PieceList as it was.
    Game().TrayTakePiece(rkSpy, sdAI);
    Game().TrayReturnPiece(1, sdAI);
    EXPECT_TRUE(Game().PieceList[40].AIPlaced);
    EXPECT_FALSE(Game().PieceList[8].AIPlaced);
    FormMain->View->DrawAllTrays();
    const QImage greyed = ImageOf(FormMain->View->TrayImages[40][sdAI]);
    // A greyed tray image has equal red, green and blue, sampled here at its centre column, row 5.
    const QRgb p = greyed.pixel(greyed.width() / 2, 5);
    EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
    EXPECT_FALSE(FormMain->View->TrayImages[39][sdAI]->property("Greyed").toBool());
}

TEST_F(PieceRep, GreyAndMarksWorkOnCopies) {
    QImage colours(3, 1, QImage::Format_RGB32);
    // Taken together, the three pixels show the channel mean scaled by 0.85 (51 / 60), with an
    // exact half rounded to even.
    colours.setPixel(0, 0, qRgb(30, 60, 90));    // average 60 -> 51
    colours.setPixel(1, 0, qRgb(10, 10, 10));    // 8.5 rounds to even: 8
    colours.setPixel(2, 0, qRgb(255, 255, 254)); // average 254 -> 215.9 -> 216
    GreyOutGraphic(colours);
    EXPECT_EQ(colours.pixel(0, 0), qRgb(51, 51, 51));
    EXPECT_EQ(colours.pixel(1, 0), qRgb(8, 8, 8));
    EXPECT_EQ(colours.pixel(2, 0), qRgb(216, 216, 216));

    // For the user's side an outline mark is red. Pixels (4, 23) and (10, 29) lie on its edge,
    // while (7, 26) and (11, 26) inside stay white; the filled mark below colours (7, 26).
    QImage outline(33, 33, QImage::Format_RGB32);
    outline.fill(Qt::white);
    MarkGraphic(outline, false, sdOpponent);
    EXPECT_EQ(outline.pixel(4, 23), qRgb(255, 0, 0));
    EXPECT_EQ(outline.pixel(10, 29), qRgb(255, 0, 0));
    EXPECT_EQ(outline.pixel(7, 26), qRgb(255, 255, 255));
    EXPECT_EQ(outline.pixel(11, 26), qRgb(255, 255, 255));
    QImage filled(33, 33, QImage::Format_RGB32);
    filled.fill(Qt::white);
    MarkGraphic(filled, true, sdAI);
    EXPECT_EQ(filled.pixel(7, 26), qRgb(0, 0, 255));
    QImage tiny(6, 6, QImage::Format_RGB32);  // too small for the mark: clipped, not overrun
    tiny.fill(Qt::white);
    MarkGraphic(tiny, true, sdAI);
    // Pixel (5, 0) is the 6x6 image's top-right corner, so the mark reaches the image's edges
    // without being drawn past them.
    EXPECT_EQ(tiny.pixel(5, 0), qRgb(0, 0, 255));
}

TEST_F(PieceRep, MissingPieceSetFallsBackToNapoleonic) {
    WriteFile("Tavik.ini", "[Graphics]\nPiece Set Folder=Missing\n");
    StartProgram();
    // The option is set again after StartProgram, so that the explicit LoadPieceSet call starts
    // from the missing folder whatever the start-up load left in it.
    ProgramOptions.PieceSetFolder = "Missing";
    TBoardView& view = *FormMain->View;
    view.LoadPieceSet();
    EXPECT_EQ(ProgramOptions.PieceSetFolder, "Napoleonic\\");
    // After the fallback the computer's side has codes 1 to 14, each 48x48, and the user's side
    // has 1 to 12. Code 13 for the user and code 0 for either side return nullptr, and no message
    // is shown.
    for (int code = 1; code <= 14; ++code) EXPECT_EQ(view.PieceGraphic(code, sdAI)->size(), QSize(48, 48)) << code;
    for (int code = 1; code <= 12; ++code) EXPECT_FALSE(view.PieceGraphic(code, sdOpponent)->isNull()) << code;
    EXPECT_EQ(view.PieceGraphic(13, sdOpponent), nullptr);
    EXPECT_EQ(view.PieceGraphic(0, sdAI), nullptr);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
    // Every image of the set is its own picture.
    EXPECT_NE(*view.PieceGraphic(rkUnknownUnmoved, sdAI), *view.PieceGraphic(rkUnknownMoved, sdAI));
    EXPECT_NE(*view.PieceGraphic(5, sdAI), *view.PieceGraphic(5, sdOpponent));
}

TEST_F(PieceRep, DebugDigitShowsOnTheSquareForAQuarterSecond) {
    StartProgram();
    // The pause is recorded in Pauses instead of being slept. The test reads Pauses to check that
    // one 250 ms pause was made.
    MinimumSleepMs = 1;
    Game().GameBoard.at(3, 4) = Piece(sdOpponent, 5, 0, ksNone, 0);
    FormMain->View->DrawSquare(3, 4, false, false);
    // The digit becomes the panel's text and the piece image is hidden for the pause. Off the
    // board, the call writes nothing and makes no pause, and the next DrawSquare clears the text.
    FormMain->View->WriteDebugDigit(3, 4, 7);
    EXPECT_EQ(FormMain->View->SquarePanels[4][3]->text(), "7");
    EXPECT_TRUE(FormMain->View->SquarePanels[4][3]->isVisibleTo(FormMain));
    EXPECT_FALSE(FormMain->View->SquareImages[4][3]->isVisibleTo(FormMain));
    EXPECT_EQ(Pauses, std::vector<int>{250});
    FormMain->View->WriteDebugDigit(0, 12, 1);  // off the board: ignored
    EXPECT_EQ(Pauses.size(), 1u);
    FormMain->View->DrawSquare(3, 4, false, false);
    EXPECT_EQ(FormMain->View->SquarePanels[4][3]->text(), "");
}

}  // namespace
}  // namespace game
