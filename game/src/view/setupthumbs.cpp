// setupthumbs.cpp -- setup thumbnails and the program's reads of the setups database.
#include "setupthumbs.h"

#include <QFileInfo>

#include "boardmgt.h"
#include "classicsetups.h"
#include "global.h"
#include "messagebox.h"
#include "boardview.h"
#include "piecerep.h"
#include "setups.h"
#include "sqlitedb.h"

namespace game {

namespace {

// Only a ".set" ending is cut, in any letter case: "Opening.SET" gives "Opening", and other
// extensions stay in the name.
QString FileNameWithoutExtension(const std::string& path) {
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    return name.endsWith(".set", Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

void ReportDatabaseError(const std::string& error) {
    MessageDlg("ERROR: The setups database cannot be read: " + QString::fromStdString(error), MsgKind::Error, mbOK);
}

// The selected columns: "Setup Number", "Bombed Flag", then the forty rank fields, columns outer.
std::string SetupColumns() {
    // Columns outer and rows inner is the order ReadDatabaseSetup walks from field 2 on. Changing
    // one without the other puts ranks on the wrong squares.
    std::string fields = QuoteIdentifier(SetupNumberField) + ", " + QuoteIdentifier(BombedFlagField);
    for (int c = 1; c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r)
            fields += ", " + QuoteIdentifier(PieceRankFieldName(c, r));
    return fields;
}

}  // namespace

// Existing squares are destroyed first, so a repeated call leaves no duplicates. A square's x is
// 32 times column minus 27, and its y is 133 minus 32 times row. So column 1 starts at x 5, row 4
// sits at y 5 and row 1 at y 101, putting the back row at the bottom.
void CreateSetupSquares(const TGame& game, TThumbnail& t) {
    if (!t.PanelSetup) return;
    DestroySetupSquares(t);
    t.PanelSetup->setFixedSize(game.BoardColumns * ThumbnailSquare + 12, 140);
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= game.BoardColumns && column <= 11; ++column) {
            auto* panel = new QFrame(t.PanelSetup);
            panel->setObjectName(QString("PanelSetupSquare%1_%2").arg(column).arg(row));
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            panel->setLineWidth(1);
            panel->setGeometry(ThumbnailSquare * column - 27, 133 - ThumbnailSquare * row, ThumbnailSquare,
                               ThumbnailSquare);
            auto* image = new QLabel(panel);
            image->setObjectName(QString("ImageSetupSquare%1_%2").arg(column).arg(row));
            image->setScaledContents(true);
            image->setGeometry(0, 0, ThumbnailPicture, ThumbnailPicture);
            image->setProperty("PieceCode", 0);
            image->hide();
            panel->hide();
            t.Panels[column][row] = panel;
            t.Images[column][row] = image;
        }
}

// Deleting a null pointer does nothing, so this also works on a thumbnail whose squares were never
// created.
void DestroySetupSquares(TThumbnail& t) {
    for (int column = 1; column <= 11; ++column)
        for (int row = 1; row <= 4; ++row) {
            delete t.Panels[column][row];  // takes its image with it
            t.Panels[column][row] = nullptr;
            t.Images[column][row] = nullptr;
        }
}

// A code outside 1..12, or a thumbnail without a View, leaves that square empty: its image is
// hidden and its PieceCode set to 0. The panel is shown either way.
void ShowThumbnailCodes(const TGame& game, TThumbnail& t, const uint8_t codes[12][5]) {
    for (int row = 4; row >= 1; --row)
        for (int column = 1; column <= game.BoardColumns && column <= 11; ++column) {
            QLabel* image = t.Images[column][row];
            QFrame* panel = t.Panels[column][row];
            if (!image || !panel) continue;
            const int code = codes[column][row];
            const QImage* picture =
                t.View && code >= 1 && code <= 12 ? t.View->PieceGraphic(code, sdOpponent) : nullptr;
            if (picture) {
                image->setPixmap(QPixmap::fromImage(*picture));
                image->setProperty("PieceCode", code);
                image->show();
            } else {
                image->clear();
                image->setProperty("PieceCode", 0);
                image->hide();
            }
            panel->show();
            panel->raise();
        }
    if (t.PanelSetup) t.PanelSetup->show();
}

// PanelSetup is hidden first, so a failed read leaves it hidden. The file's rows-first Pieces are
// transposed into the columns-first codes.
bool ShowSetupFileThumbnail(const TGame& game, const std::string& path, TThumbnail& t) {
    if (t.PanelSetup) t.PanelSetup->hide();
    TSetupFile setup;
    if (ReadSetupFile(game, path, setup) != TSetupFileResult::Ok) {
        MessageDlg("Invalid file: " + FileNameWithoutExtension(path), MsgKind::Error, mbOK);
        return false;
    }
    uint8_t codes[12][5] = {};
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 11; ++column) codes[column][row] = setup.Pieces[row][column];
    ShowThumbnailCodes(game, t, codes);
    return true;
}

// PanelSetup is hidden first, so a failed read leaves it hidden; ReadDatabaseSetup sets bombed.
bool ShowDatabaseSetupThumbnail(const TGame& game, int n, TThumbnail& t, uint8_t& bombed) {
    if (t.PanelSetup) t.PanelSetup->hide();
    uint8_t codes[12][5] = {};
    if (!ReadDatabaseSetup(game, n, codes, bombed)) return false;
    ShowThumbnailCodes(game, t, codes);
    return true;
}

std::string SetupsDatabasePath() { return DataFolder + "Databases/" + "Setups.mdb"; }

// A count at or below zero, or of a million or more, is returned as 0.
int CountDatabaseSetups() {
    TDatabase db;
    if (!db.Open(SetupsDatabasePath(), TDatabaseMode::ReadOnly)) {
        ReportDatabaseError(db.LastError());
        return 0;
    }
    TStatement count(db, "SELECT COUNT(*) FROM " + QuoteIdentifier(ClassicSetupsTable));
    if (!count.Ok() || count.Step() != TStepResult::Row) {
        ReportDatabaseError(db.LastError());
        return 0;
    }
    const int64_t rows = count.ColumnInt(0);
    return rows > 0 && rows < 1000000 ? static_cast<int>(rows) : 0;
}

// codes and bombed are cleared before anything is read, so every failure returns them zeroed. The
// number is bound as a parameter; when no row matches, the first row by rowid is used instead.
// Fields 0 and 1 are the number and the bombed flag. Each rank field must be an integer from
// rkMarshal to rkBomb, or the whole setup is cleared and refused.
bool ReadDatabaseSetup(const TGame& game, int n, uint8_t codes[12][5], uint8_t& bombed) {
    for (int column = 0; column <= 11; ++column)
        for (int row = 0; row <= 4; ++row) codes[column][row] = 0;
    bombed = 0;
    TDatabase db;
    if (!db.Open(SetupsDatabasePath(), TDatabaseMode::ReadOnly)) {
        ReportDatabaseError(db.LastError());
        return false;
    }
    const std::string select = "SELECT " + SetupColumns() + " FROM " + QuoteIdentifier(ClassicSetupsTable);
    TStatement located(db, select + " WHERE " + QuoteIdentifier(SetupNumberField) + " = ?");
    if (!located.Ok() || !located.BindInt(1, n)) {
        ReportDatabaseError(db.LastError());
        return false;
    }
    TStepResult step = located.Step();
    TStatement first(db, select + " ORDER BY rowid LIMIT 1");
    TStatement* row = &located;
    if (step == TStepResult::Done) {
        // A number the table does not hold leaves the cursor on the first row.
        row = &first;
        step = first.Ok() ? first.Step() : TStepResult::Error;
    }
    if (step != TStepResult::Row) {
        ReportDatabaseError(step == TStepResult::Done ? std::string("the table holds no setups") : db.LastError());
        return false;
    }
    bombed = row->ColumnText(1) == BombedFlagTrue ? 1 : 0;
    int field = 2;
    for (int c = 1; c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r, ++field) {
            const int64_t code = row->ColumnInt(field);
            if (!row->ColumnIsInteger(field) || code < rkMarshal || code > rkBomb) {
                ReportDatabaseError("setup " + std::to_string(n) + " holds an invalid piece in " +
                                    PieceRankFieldName(c, r));
                for (int column = 0; column <= 11; ++column)
                    for (int line = 0; line <= 4; ++line) codes[column][line] = 0;
                return false;
            }
            // A field of database row r lands in row 11 - r, so a row-10 field goes to row 1 and a
            // row-7 field to row 4.
            codes[c][11 - r] = static_cast<uint8_t>(code);
        }
    if (game.GameMode == gmEnhanced) WidenSetup(codes);
    return true;
}

// a is the first column from 1 to 10 with no Bomb in rows 1..4; when all ten hold one, a ends at
// 11 and nothing shifts. Example: with bombs only in columns 1 and 2, a is 3, columns 3..10 move
// to 4..11, and column 3 receives the four fixed pieces.
void WidenSetup(uint8_t codes[12][5]) {
    int a = 1;
    while (a <= 10) {
        bool bomb = false;
        for (int row = 1; row <= 4; ++row) bomb = bomb || codes[a][row] == rkBomb;
        if (!bomb) break;
        ++a;
    }
    for (int column = 11; column >= a + 1; --column)
        for (int row = 1; row <= 4; ++row) codes[column][row] = codes[column - 1][row];
    codes[a][4] = rkLieutenant;
    codes[a][3] = rkMiner;
    codes[a][2] = rkBomb;
    codes[a][1] = rkSergeant;
}

}  // namespace game
