// dialogoptions.cpp -- the Options dialog.
#include "dialogoptions.h"

#include "game.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QMainWindow>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "boardmgt.h"
#include "boardview.h"
#include "dialogbuttons.h"
#include "global.h"
#include "info.h"
#include "ini.h"
#include "messagebox.h"
#include "piecerep.h"
#include "textutils.h"
#include "updates.h"

namespace game {

// Shown in the rules help box while the mouse is over the box itself and no rule is named.
const char* const RulesMemoPrompt = "Hover the mouse over the option for instructions.";
// Shown by MakeChanges when the ten mobile counts add up to fewer than five.
const char* const BlitzTooFewMessage = "Please select at least five mobile pieces for Blitz mode.";

// The dialog as rows: its pages, the boxes and lines on them, and the control of each option with the
// option's key in Tavik.ini, in the order they are made, which is the order the Tab key takes. The
// values a control offers, and its default, come from the options table of ini.
enum class TOptionRowKind {
    Page,        // a tab; what stands on it fills columns (Cell.Column) or, given cell rows, a grid
    Group,       // a box whose contents stand one below the other
    GridGroup,   // a box whose contents stand in the cells of a grid
    FormGroup,   // a box of lines of a label and its list
    Rule,        // a rule's box: its option's values as RuleButton rows, one below the other
    Line,        // a line in a box: what it holds side by side, then the room left
    Label,
    Image,       // a Blitz list's piece picture
    Button,
    Memo,        // the rules' help
    RadioGroup,  // an option of a few values, an item each
    CheckBox,    // an Enabled / Disabled option
    RuleButton,
    List,        // a number option: a list of every value it may hold
    ColorPanel,  // a colour option
    Design,      // a folder or file option: an editable list of what the data folder holds
};

// TMember: the form's member that keeps a row's widget.
using TMember = std::variant<std::monostate, QWidget* TFormOptions::*, QGroupBox* TFormOptions::*,
                             TRadioGroup* TFormOptions::*, QCheckBox* TFormOptions::*, QRadioButton* TFormOptions::*,
                             QComboBox* TFormOptions::*, QLabel* TFormOptions::*, QPushButton* TFormOptions::*,
                             TColorPanel* TFormOptions::*, QPlainTextEdit* TFormOptions::*>;

// TOptionCell: where a widget stands in a grid (Row -1: in no grid); on a page of columns, Column is its column.
struct TOptionCell {
    // Row -1 marks a widget that LayOutPage places in columns; RowSpan, ColumnSpan and Align go
    // straight to QGridLayout::addWidget.
    int Row = -1, Column = 0, RowSpan = 1, ColumnSpan = 1;
    Qt::Alignment Align = {};
};

// One widget of the dialog. OptionRows keeps the rows in making order, and a row's Owner must
// appear earlier in that order, since TOptionsBuilder::Make looks it up.
struct TOptionRow {
    TOptionRowKind Kind;
    TMember Member;
    const char* Name;                   // the widget's objectName
    const char* Owner;                  // the objectName of the page, box or line it stands in
    const char* Caption;                // tab, box, label, button or check box text
    const char* Key;                    // the option's key in Tavik.ini; nullptr for no option
    std::vector<const char*> Choices;   // a radio group's items; a design's folder; a rule button's help
    TOptionCell Cell;
    // Null for most rows; ConnectControls sets the flag named here when the control changes, and
    // MakeChanges reads it to choose what to redraw.
    bool TFormOptions::*Marks;          // what a change of the option makes the apply rebuild
};


namespace {

// BlitzPieceCodes[i]: the piece code whose image stands beside the Blitz list i (ProgramOptions.BlitzCounts order).
constexpr int BlitzPieceCodes[11] = {rkBomb, 1, 2, 3, 4, 5, 6, 7, 8, 9, rkSpy};

// Colours of the barrier panel's text: in use, and not.
QColor WindowTextColor() { return QPalette().color(QPalette::Active, QPalette::WindowText); }
// The disabled palette's text colour.
QColor InactiveCaptionColor() { return QPalette().color(QPalette::Disabled, QPalette::WindowText); }

// Packs a colour with red in the low byte, green in the next and blue in the third: red 255, green
// 128, blue 0 gives 0x0080FF.
int ToBGR(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

// CheckButton checks buttons[index]; an index outside the list leaves every button unchecked.
void CheckButton(const std::vector<QRadioButton*>& buttons, int index) {
    if (index >= 0 && index < static_cast<int>(buttons.size())) {
        buttons[index]->setChecked(true);
        return;
    }
    for (QRadioButton* button : buttons) {
        // A checked auto-exclusive button cannot be unchecked directly, so exclusivity is dropped
        // for the moment of unchecking and then restored.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}


// The row helpers fill only the fields their kind uses; the rest stay empty or null.
TOptionRow Row(TOptionRowKind kind, TMember member, const char* name, const char* owner, const char* caption,
               const char* key = nullptr, TOptionCell cell = {}) {
    return {kind, member, name, owner, caption, key, {}, cell, nullptr};
}
TOptionRow Radio(TRadioGroup* TFormOptions::*member, const char* name, const char* owner, const char* key,
                 const char* caption, std::vector<const char*> items, bool TFormOptions::*marks = nullptr) {
    return {TOptionRowKind::RadioGroup, member, name, owner, caption, key, std::move(items), {}, marks};
}
TOptionRow Check(QCheckBox* TFormOptions::*member, const char* name, const char* owner, const char* key,
                 const char* caption, TOptionCell cell = {}) {
    return Row(TOptionRowKind::CheckBox, member, name, owner, caption, key, cell);
}
TOptionRow Rule(QGroupBox* TFormOptions::*member, const char* name, const char* owner, const char* key,
                const char* caption) {
    return Row(TOptionRowKind::Rule, member, name, owner, caption, key);
}
TOptionRow RuleButton(QRadioButton* TFormOptions::*member, const char* name, const char* owner,
                      const char* caption, const char* help) {
    // The rule's help text rides in Choices, where eventFilter finds it by the button's name.
    return {TOptionRowKind::RuleButton, member, name, owner, caption, nullptr, {help}, {}, nullptr};
}
TOptionRow Design(QComboBox* TFormOptions::*member, const char* name, const char* key, const char* folder,
                  bool TFormOptions::*marks) {
    // Every design list stands in GroupBoxDesigns with no caption; its label comes from a separate
    // Label row, paired by order in TOptionsBuilder::Finish.
    return {TOptionRowKind::Design, member, name, "GroupBoxDesigns", "", key, {folder}, {}, marks};
}

const std::vector<TOptionRow>& OptionRows() {
    using F = TFormOptions;
    using K = TOptionRowKind;
    // Built once, on the first call; the table and the strings its rows point to live for the rest
    // of the program.
    static const std::vector<TOptionRow> rows = [] {
        std::vector<TOptionRow> r = {
            Row(K::Page, &F::GamePlay, "GamePlay", nullptr, "Game Play"),
            Row(K::Group, &F::GroupBoxMoveSearch, "GroupBoxMoveSearch", "GamePlay", " Move search ", nullptr, {-1, 0}),
            Row(K::Line, {}, "LineTimeLimit", "GroupBoxMoveSearch", ""),
            Row(K::Label, &F::LabelTimeLimit, "LabelTimeLimit", "LineTimeLimit", "Time limit (seconds):"),
            Row(K::List, &F::ComboBoxTimeLimit, "ComboBoxTimeLimit", "LineTimeLimit", "", "Time Limit"),
            Radio(&F::RadioGroupSkillLevel, "RadioGroupSkillLevel", "GroupBoxMoveSearch", "Level", " Skill level ",
                  {"Beginner", "Intermediate", "Expert"}),
            Row(K::Group, &F::GroupBoxStatus, "GroupBoxStatus", "GamePlay", " Status ", nullptr, {-1, 1}),
            Check(&F::CheckBoxMoveTimer, "CheckBoxMoveTimer", "GroupBoxStatus", "Timer Status", "Move timer"),
            Check(&F::CheckBoxProgressBar, "CheckBoxProgressBar", "GroupBoxStatus", "Progress Bar", "Progress bar"),
            Check(&F::CheckBoxBestMove, "CheckBoxBestMove", "GroupBoxStatus", "Best Move", "Best move"),
            TOptionRow{K::RadioGroup, &F::RadioGroupMoveAlerts, "RadioGroupMoveAlerts", "GamePlay", " Move alerts ",
                       "Move Alerts", {"Flash piece", "Sound tone", "No alert"}, {-1, 1}, nullptr},

            Row(K::Page, &F::Attacks, "Attacks", nullptr, "Attacks"),
            Radio(&F::RadioGroupAttackOnEqual, "RadioGroupAttackOnEqual", "Attacks", "Attack on Equal",
                  " Equal rank attacks ", {"Draw", "Attacker wins"}),
            Radio(&F::RadioGroupBombAttacks, "RadioGroupBombAttacks", "Attacks", "Bombs Persist", " Bomb attacks ",
                  {"Bombs remain on board after winning", "Bombs are removed after winning"}),

            Row(K::Page, &F::SpecialMoves, "SpecialMoves", nullptr, "Special Moves"),
            Radio(&F::RadioGroupPowerSquares, "RadioGroupPowerSquares", "SpecialMoves", "Power Squares",
                  " Power Squares (Enhanced only) ",
                  {"Enable moves and attacks between Power Squares",
                   "Enable moves but not attacks between Power Squares", "Disable Power Squares"},
                  &F::BoardLookChanged),
            Row(K::Group, &F::GroupBoxPieces, "GroupBoxPieces", "SpecialMoves", " Pieces "),
            Check(&F::CheckBoxFiveMoves, "CheckBoxFiveMoves", "GroupBoxPieces", "Five Moves",
                  "Captain (5) can move diagonally"),
            Check(&F::CheckBoxSixMoves, "CheckBoxSixMoves", "GroupBoxPieces", "Six Moves",
                  "Lieutenant (6) can jump over adjacent pieces"),
            Check(&F::CheckBoxSevenMoves, "CheckBoxSevenMoves", "GroupBoxPieces", "Seven Moves",
                  "Sergeant (7) can cross barriers"),
            Check(&F::CheckBoxNineAttacks, "CheckBoxNineAttacks", "GroupBoxPieces", "Nine Attacks",
                  "Scout (9) can attack at a distance"),

            // Each rule's buttons sit in a box of their own, which keeps them exclusive. The rules for both
            // sides stand beside those for Tavik alone, the help for the rule under the mouse below them.
            Row(K::Page, &F::Rules, "Rules", nullptr, "Rules"),
            Row(K::Group, &F::GroupBoxZuvRules, "GroupBoxZuvRules", "Rules", " Rules for both you and Tavik  ",
                nullptr, {0, 0, 1, 1, Qt::AlignTop}),
            Rule(&F::GroupBoxTwoSquares, "GroupBoxTwoSquares", "GroupBoxZuvRules", "Two Squares", " Two-Squares Rule "),
            RuleButton(&F::RadioButtonTwoSquaresThreeMoves, "RadioButtonTwoSquaresThreeMoves", "GroupBoxTwoSquares",
                       "Three move limit",
                       "Prohibits moving the same piece back and forth between the same two squares more than three "
                       "moves in a row."),
            RuleButton(&F::RadioButtonTwoSquaresFiveMoves, "RadioButtonTwoSquaresFiveMoves", "GroupBoxTwoSquares",
                       "Five move limit",
                       "Prohibits moving the same piece back and forth between the same two squares more than five "
                       "moves in a row."),
            RuleButton(&F::RadioButtonTwoSquaresDisabled, "RadioButtonTwoSquaresDisabled", "GroupBoxTwoSquares",
                       "Disabled",
                       "Disables the Two-Squares Rule."),
            Rule(&F::GroupBoxMoreSquares, "GroupBoxMoreSquares", "GroupBoxZuvRules", "More Squares",
                 " More-Squares Rule "),
            RuleButton(&F::RadioButtonMoreSquaresEnabled, "RadioButtonMoreSquaresEnabled", "GroupBoxMoreSquares",
                       "Enabled",
                       "Prohibits chase sequences that result in repetition of a previous board position."),
            RuleButton(&F::RadioButtonMoreSquaresDisabled, "RadioButtonMoreSquaresDisabled", "GroupBoxMoreSquares",
                       "Disabled",
                       "Disables the More-Squares Rule."),
            Row(K::Group, &F::GroupBoxChasingRules, "GroupBoxChasingRules", "Rules", " Rules only for Tavik ", nullptr,
                {0, 1, 1, 1, Qt::AlignTop}),
            Rule(&F::GroupBoxContinuousChase, "GroupBoxContinuousChase", "GroupBoxChasingRules", "Continuous Chase",
                 " Continuous Chase Rule "),
            RuleButton(&F::RadioButtonContinuousChaseFiveMoves, "RadioButtonContinuousChaseFiveMoves",
                       "GroupBoxContinuousChase", "Five chase moves",
                       "Prohibits Tavik from using one piece to chase another piece for more than five consecutive "
                       "moves."),
            RuleButton(&F::RadioButtonContinuousChaseTenMoves, "RadioButtonContinuousChaseTenMoves",
                       "GroupBoxContinuousChase", "Ten chase moves",
                       "Prohibits Tavik from using one piece to chase another piece for more than ten consecutive "
                       "moves."),
            RuleButton(&F::RadioButtonContinuousChaseDisabled, "RadioButtonContinuousChaseDisabled",
                       "GroupBoxContinuousChase", "Disabled",
                       "Disables the Continuous Chase Rule."),
            Rule(&F::GroupBoxResumedChase, "GroupBoxResumedChase", "GroupBoxChasingRules", "Resumed Chase",
                 " Resumed Chase Rule "),
            RuleButton(&F::RadioButtonResumedChaseEnabled, "RadioButtonResumedChaseEnabled", "GroupBoxResumedChase",
                       "Enabled",
                       "Prohibits Tavik from pointless resumptions of chases."),
            RuleButton(&F::RadioButtonResumedChaseDisabled, "RadioButtonResumedChaseDisabled", "GroupBoxResumedChase",
                       "Disabled",
                       "Disables the Resumed Chase Rule."),
            Rule(&F::GroupBoxPositionRep, "GroupBoxPositionRep", "GroupBoxChasingRules", "Position Repetition",
                 " Position Repetition Rule "),
            RuleButton(&F::RadioButtonPositionRepEnabled, "RadioButtonPositionRepEnabled", "GroupBoxPositionRep",
                       "Enabled",
                       "Prohibits Tavik from repetitions of positions found earlier in the game, except to avoid "
                       "risk and as per the Two-Squares Rule."),
            RuleButton(&F::RadioButtonPositionRepDisabled, "RadioButtonPositionRepDisabled", "GroupBoxPositionRep",
                       "Disabled",
                       "Disables the Position Repetition Rule."),
            Row(K::Memo, &F::MemoRulesContextHelp, "MemoRulesContextHelp", "Rules", "", nullptr, {1, 0, 1, 2}),

            Row(K::Page, &F::MemoryAids, "MemoryAids", nullptr, "Memory Aids"),
            Row(K::Group, &F::GroupBoxTaviksPieces, "GroupBoxTaviksPieces", "MemoryAids", " Tavik's pieces ", nullptr,
                {-1, 0}),
            Radio(&F::RadioGroupTavikPieceRanks, "RadioGroupTavikPieceRanks", "GroupBoxTaviksPieces",
                  "Tavik's Piece Ranks", " Piece ranks after attacks ",
                  {"Reveal and then conceal again", "Reveal and leave displayed", "Don't reveal"}),
            Check(&F::CheckBoxTavikMovedPieces, "CheckBoxTavikMovedPieces", "GroupBoxTaviksPieces",
                  "Tavik's Moved Pieces", "Highlight moved pieces"),
            Row(K::Group, &F::GroupBoxYourPieces, "GroupBoxYourPieces", "MemoryAids", " Your pieces ", nullptr,
                {-1, 1}),
            Radio(&F::RadioGroupYourPieceRanks, "RadioGroupYourPieceRanks", "GroupBoxYourPieces", "Your Piece Ranks",
                  " Piece ranks after attacks ", {"Don't highlight known pieces", "Highlight pieces known to Tavik"}),
            Check(&F::CheckBoxYourMovedPieces, "CheckBoxYourMovedPieces", "GroupBoxYourPieces", "Your Moved Pieces",
                  "Highlight moved pieces"),

            Row(K::Page, &F::Graphics, "Graphics", nullptr, "Graphics"),
            Row(K::GridGroup, &F::GroupBoxBoardColors, "GroupBoxBoardColors", "Graphics", " Board colors "),
            Row(K::Label, &F::LabelBarriers, "LabelBarriers", "GroupBoxBoardColors", "Barriers:", nullptr, {0, 0}),
            Row(K::ColorPanel, &F::PanelBarriersColor, "PanelBarriersColor", "GroupBoxBoardColors", "",
                "Barriers Color", {0, 1}),
            Row(K::Label, &F::LabelGridlines, "LabelGridlines", "GroupBoxBoardColors", "Gridlines:", nullptr, {1, 0}),
            Row(K::ColorPanel, &F::PanelGridlinesColor, "PanelGridlinesColor", "GroupBoxBoardColors", "",
                "Gridlines Color", {1, 1}),
            Row(K::Label, &F::LabelBarriersFont, "LabelBarriersFont", "GroupBoxBoardColors", "Barriers text:", nullptr,
                {2, 0}),
            Row(K::ColorPanel, &F::PanelBarriersFontColor, "PanelBarriersFontColor", "GroupBoxBoardColors", "",
                "Barriers Font Color", {2, 1}),
            Check(&F::CheckBoxFillBarriers, "CheckBoxFillBarriers", "GroupBoxBoardColors", "Fill Barriers",
                  "Fill barriers", {0, 2}),
            Row(K::Button, &F::ButtonBoardColorsDefault, "ButtonBoardColorsDefault", "GroupBoxBoardColors", "Default",
                nullptr, {2, 3, 1, 1, Qt::AlignRight}),
            Row(K::FormGroup, &F::GroupBoxDesigns, "GroupBoxDesigns", "Graphics", " Designs "),
            Design(&F::ComboBoxPieceSetFolder, "ComboBoxPieceSetFolder", "Piece Set Folder", "Piece Sets/",
                   &F::PieceSetChanged),
            Design(&F::ComboBoxGameBoardFolder, "ComboBoxGameBoardFolder", "Game Board Folder", "Game Boards/",
                   &F::BoardLookChanged),
            Design(&F::ComboBoxBackgroundFileName, "ComboBoxBackgroundFileName", "Background File Name",
                   "Backgrounds/", &F::BackgroundChanged),
            Row(K::Label, {}, "LabelPieceSet", "GroupBoxDesigns", "Piece set:"),
            Row(K::Label, {}, "LabelGameBoard", "GroupBoxDesigns", "Game board:"),
            Row(K::Label, {}, "LabelBackground", "GroupBoxDesigns", "Background:"),

            // Blitz: two columns of counts, each list beside the piece it counts.
            Row(K::Page, &F::Blitz, "Blitz", nullptr, "Blitz"),
            Row(K::GridGroup, &F::GroupBoxPieceSet, "GroupBoxPieceSet", "Blitz", " Piece set "),
            Row(K::Label, {}, "LabelBlitzPrompt", "GroupBoxPieceSet",
                "Select the number of pieces you want for each rank:", nullptr, {0, 0, 1, 6}),
        };
        // The lists in ProgramOptions.BlitzCounts order: Bomb, One .. Nine, Spy; "ComboBoxBombCount" beside "ImageBombCount".
        static const char* const Ranks[11] = {"Bomb", "One", "Two", "Three", "Four", "Five",
                                              "Six",  "Seven", "Eight", "Nine", "Spy"};
        // Lists[i] must match Ranks[i] and the BlitzCounts order, since BlitzImages and
        // BlitzPieceCodes are read by the same index.
        static const TMember Lists[11] = {&F::ComboBoxBombCount,  &F::ComboBoxOneCount,   &F::ComboBoxTwoCount,
                                          &F::ComboBoxThreeCount, &F::ComboBoxFourCount,  &F::ComboBoxFiveCount,
                                          &F::ComboBoxSixCount,   &F::ComboBoxSevenCount, &F::ComboBoxEightCount,
                                          &F::ComboBoxNineCount,  &F::ComboBoxSpyCount};
        // Static, so the c_str pointers stored in the rows stay valid after this lambda returns.
        static std::string names[11][3];
        for (int i = 0; i < 11; ++i) {
            names[i][0] = std::string("ComboBox") + Ranks[i] + "Count";
            names[i][1] = std::string("Image") + Ranks[i] + "Count";
            names[i][2] = std::string(Ranks[i]) + " Count";
            // Six rows per column pair: i 0..5 go in rows 1..6 at columns 0 (image) and 1 (list),
            // i 6..10 in rows 1..5 at columns 3 and 4. Seven (i 7) lands in row 2, image in column
            // 3, list in column 4.
            const int row = 1 + i % 6, left = 3 * (i / 6);
            r.push_back(TOptionRow{K::List, Lists[i], names[i][0].c_str(), "GroupBoxPieceSet", "",
                                   names[i][2].c_str(), {}, {row, left + 1}, &F::BlitzCountsChanged});
            // The image row has no key and no member; TOptionsBuilder stores its label in
            // Form.BlitzImages in this same order.
            r.push_back(Row(K::Image, {}, names[i][1].c_str(), "GroupBoxPieceSet", "", nullptr, {row, left}));
        }
        // Row 6 of the right pair is the one cell the eleven counts leave free; the button spans
        // columns 3 to 5 and sits at the right.
        r.push_back(Row(K::Button, &F::ButtonDefaultCount, "ButtonDefaultCount", "GroupBoxPieceSet", "Default",
                        nullptr, {6, 3, 1, 3, Qt::AlignRight}));
        return r;
    }();
    return rows;
}

// ShowsAnOption: the row's control shows and sets an option, so its key must name one.
bool ShowsAnOption(TOptionRowKind kind) {
    switch (kind) {
        case TOptionRowKind::Rule:
        case TOptionRowKind::RadioGroup:
        case TOptionRowKind::CheckBox:
        case TOptionRowKind::List:
        case TOptionRowKind::ColorPanel:
        case TOptionRowKind::Design: return true;
        default: return false;
    }
}

}  // namespace

// Lists every row whose key and kind disagree: a row that shows an option with no key or a key the
// table does not hold, and a row with a key whose kind shows no option. Each fault reads "Name:
// Key", or "Name: (no key)".
std::vector<std::string> OptionRowFaults() {
    std::vector<std::string> faults;
    for (const TOptionRow& row : OptionRows()) {
        // Rows with neither a key nor an option-showing kind, such as pages, labels and buttons,
        // are not checked.
        if (!row.Key && !ShowsAnOption(row.Kind)) continue;
        // A missing key is looked up as the empty string; the test below then decides by what the
        // returned value points to.
        const TOptionValue value = OptionValue(row.Key ? row.Key : "");
        // A design option is held as text, every other option as a number or a count.
        const bool holds = row.Kind == TOptionRowKind::Design ? value.Text != nullptr : value.Number || value.Count;
        if (!ShowsAnOption(row.Kind) || !holds)
            faults.push_back(std::string(row.Name) + ": " + (row.Key ? row.Key : "(no key)"));
    }
    return faults;
}

namespace {

// TOptionsBuilder makes the rows' widgets in turn, each in its page, box or line, and lays the pages out
// once every row stands.
class TOptionsBuilder {
public:
    explicit TOptionsBuilder(TFormOptions& form) : Form(form) {}

    // Makes one row's widget; rows must come in table order so each owner exists before what it
    // holds.
    void Make(const TOptionRow& row) {
        // A page goes into the tab widget and becomes an owner with no layout yet; LayOutPage
        // gives it one in Finish.
        if (row.Kind == TOptionRowKind::Page) {
            auto* page = new QWidget(Form.PageControlOptions);
            page->setObjectName(row.Name);
            Form.PageControlOptions->addTab(page, row.Caption);
            Keep(row, page);
            Owners[row.Name] = TOwner(page, nullptr, row.Kind);
            Pages.push_back(row.Name);
            return;
        }
        // at throws for an owner not yet made, so every row must follow its page, box or line.
        TOwner& owner = Owners.at(row.Owner);
        if (row.Kind == TOptionRowKind::Line) {
            auto* line = new QHBoxLayout;
            // A line's owner is taken to be a box with a vertical box layout; the line nests in
            // it.
            static_cast<QBoxLayout*>(owner.Layout)->addLayout(line);
            // The line keeps its box's widget, so what it holds is parented to the box while being
            // laid out in the line.
            Owners[row.Name] = TOwner(owner.Widget, line, row.Kind);
            return;
        }
        QWidget* widget = Widget(row, owner.Widget);
        widget->setObjectName(row.Name);
        Keep(row, widget);
        Place(owner, row, widget);
    }

    // Runs once, after every row: form rows and page layouts need all their widgets first.
    void Finish() {
        for (auto& [name, owner] : Owners) {
            // The stretch after a line's widgets keeps them at the left.
            if (owner.Kind == TOptionRowKind::Line) static_cast<QBoxLayout*>(owner.Layout)->addStretch(1);
            // Form rows pair by order, the i-th label with the i-th field, so the three design
            // labels, made after their lists, land beside them; an unpaired label or field is left
            // out.
            if (owner.Kind == TOptionRowKind::FormGroup)
                for (size_t i = 0; i < owner.Fields.size() && i < owner.Labels.size(); ++i)
                    static_cast<QFormLayout*>(owner.Layout)->addRow(owner.Labels[i], owner.Fields[i]);
        }
        // Pages are laid out last, when all their boxes exist, in the order they were made.
        for (const std::string& name : Pages) LayOutPage(Owners.at(name));
    }

private:
    struct TOwner {
        explicit TOwner(QWidget* widget = nullptr, QLayout* layout = nullptr,
                        TOptionRowKind kind = TOptionRowKind::Page)
            : Widget(widget), Layout(layout), Kind(kind) {}
        QWidget* Widget;
        QLayout* Layout;
        TOptionRowKind Kind;
        // Items holds a page's widgets and cells until LayOutPage; Labels and Fields hold a form
        // box's until Finish.
        std::vector<std::pair<QWidget*, TOptionCell>> Items;  // a page's widgets
        std::vector<QWidget*> Labels, Fields;           // a form's
    };

    // Makes the row's widget as a child of the owner's widget; a box also becomes an owner for the
    // rows that follow it.
    QWidget* Widget(const TOptionRow& row, QWidget* parent) {
        switch (row.Kind) {
            case TOptionRowKind::Group:
            case TOptionRowKind::GridGroup:
            case TOptionRowKind::FormGroup:
            case TOptionRowKind::Rule: {
                auto* box = new QGroupBox(row.Caption, parent);
                QLayout* layout = nullptr;
                if (row.Kind == TOptionRowKind::GridGroup) {
                    layout = new QGridLayout(box);
                } else if (row.Kind == TOptionRowKind::FormGroup) {
                    auto* form = new QFormLayout(box);
                    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
                    layout = form;
                } else {
                    // Group and Rule boxes stack their contents one below the other.
                    layout = new QVBoxLayout(box);
                }
                if (row.Kind == TOptionRowKind::Rule) {
                    // Close rows: with the window's title bar the dialog stays within a 500-pixel-high screen.
                    layout->setContentsMargins(8, 2, 8, 2);
                    layout->setSpacing(0);
                }
                Owners[row.Name] = TOwner(box, layout, row.Kind);
                return box;
            }
            case TOptionRowKind::Label: return new QLabel(row.Caption, parent);
            case TOptionRowKind::Image: {
                auto* image = new QLabel(parent);
                image->setFixedSize(32, 32);
                image->setScaledContents(true);
                // The first eleven images go to BlitzImages in the Blitz row order, which
                // FormActivate fills with piece pictures by the same index.
                if (Images < 11) Form.BlitzImages[Images++] = image;
                return image;
            }
            case TOptionRowKind::Button: {
                auto* button = new QPushButton(row.Caption, parent);
                button->setAutoDefault(false);
                return button;
            }
            case TOptionRowKind::Memo: {
                auto* memo = new QPlainTextEdit(parent);
                memo->setReadOnly(true);
                // Room for the longest help text, three lines, and no more.
                const QFontMetrics metrics(memo->font());
                // Example: a line spacing of 16, a frame width of 1 and a document margin of 4
                // give 16 * 3 + 2 + 8 = 58 pixels.
                memo->setFixedHeight(metrics.lineSpacing() * 3 + 2 * memo->frameWidth() +
                                     static_cast<int>(2 * memo->document()->documentMargin()));
                return memo;
            }
            case TOptionRowKind::RadioGroup: {
                QStringList items;
                for (const char* item : row.Choices) items << item;
                return new TRadioGroup(row.Name, row.Caption, items, parent);
            }
            case TOptionRowKind::CheckBox: return new QCheckBox(row.Caption, parent);
            case TOptionRowKind::RuleButton: return new QRadioButton(row.Caption, parent);
            case TOptionRowKind::List: {
                auto* list = new QComboBox(parent);
                list->setEditable(false);
                const TOptionValue value = OptionValue(row.Key);
                // Item i holds the value Low + i, which ShowInList and TakeOption rely on; Low 1
                // and High 5 give items "1" to "5".
                for (int v = value.Low; v <= value.High; ++v) list->addItem(QString::number(v));
                return list;
            }
            case TOptionRowKind::ColorPanel: return new TColorPanel(row.Name, parent);
            case TOptionRowKind::Design: {
                auto* list = new QComboBox(parent);
                // Editable: a name not in the folder can still be typed, and TakeOption stores the
                // typed text.
                list->setEditable(true);
                return list;
            }
            case TOptionRowKind::Page:
            case TOptionRowKind::Line: break;
        }
        // Pages and lines make no widget here; Make handles them before calling this.
        return nullptr;
    }

    void Keep(const TOptionRow& row, QWidget* widget) {
        std::visit(
            [&](auto member) {
                // A row with no member keeps nothing; the cast is unchecked, so the row's kind
                // must make a widget of the member's type.
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::remove_reference_t<decltype(Form.*member)>;
                    Form.*member = static_cast<T>(widget);
                }
            },
            row.Member);
    }

    // The owner's kind decides: kept for a page, sorted into labels or fields for a form box, set
    // in its cell for a grid box, appended otherwise.
    static void Place(TOwner& owner, const TOptionRow& row, QWidget* widget) {
        const TOptionCell& c = row.Cell;
        switch (owner.Kind) {
            case TOptionRowKind::Page: owner.Items.push_back({widget, c}); break;
            case TOptionRowKind::FormGroup:
                (row.Kind == TOptionRowKind::Label ? owner.Labels : owner.Fields).push_back(widget);
                break;
            case TOptionRowKind::GridGroup:
                static_cast<QGridLayout*>(owner.Layout)
                    ->addWidget(widget, c.Row, c.Column, c.RowSpan, c.ColumnSpan, c.Align);
                break;
            // A plain box, a rule box or a line.
            default: owner.Layout->addWidget(widget);
        }
    }

    // LayOutPage puts a page's widgets in its grid, or in its columns: boxes keep the height of their
    // contents, and what a page has to spare stays below them.
    static void LayOutPage(TOwner& page) {
        // One widget with a cell row makes the whole page a grid; the Rules page is one.
        const bool grid =
            std::any_of(page.Items.begin(), page.Items.end(), [](const auto& i) { return i.second.Row >= 0; });
        if (grid) {
            auto* layout = new QGridLayout(page.Widget);
            for (const auto& [widget, c] : page.Items)
                layout->addWidget(widget, c.Row, c.Column, c.RowSpan, c.ColumnSpan, c.Align);
            return;
        }
        int columns = 0;
        // Columns are counted from the highest column used: Game Play's boxes at columns 0 and 1
        // give two.
        for (const auto& item : page.Items) columns = std::max(columns, item.second.Column + 1);
        auto column = [&page](int index) {
            auto* boxes = new QVBoxLayout;
            for (const auto& [widget, c] : page.Items)
                if (c.Column == index) boxes->addWidget(widget);
            // The stretch under each column keeps the boxes at their contents' height.
            boxes->addStretch(1);
            return boxes;
        };
        if (columns == 1) {
            page.Widget->setLayout(column(0));
            return;
        }
        auto* layout = new QHBoxLayout(page.Widget);
        // Equal stretch, so the columns share the page's width.
        for (int index = 0; index < columns; ++index) layout->addLayout(column(index), 1);
    }

    TFormOptions& Form;
    // Every page, box and line by objectName; a later row with the same name would replace the
    // earlier one.
    std::map<std::string, TOwner> Owners;
    std::vector<std::string> Pages;
    // How many Blitz images have been stored; never past 11.
    int Images = 0;
};

// The option a row's control shows, read and set as a number.
int OptionNumber(const TOptionValue& value) {
    // Number first, then Count; a value with neither reads 0.
    return value.Number ? *value.Number : value.Count ? *value.Count : 0;
}
void SetOptionNumber(const TOptionValue& value, int number) {
    if (value.Number) *value.Number = number;
    // Narrowed to 8 bits: 300 would be stored as 44.
    if (value.Count) *value.Count = static_cast<uint8_t>(number);
}

// ShowInList selects the entry of a number in a list of every value from value.Low on; a number outside
// the list shows no entry.
void ShowInList(QComboBox* list, const TOptionValue& value, int number) {
    // Example: Low 1 and number 5 select item 4; number 0 gives -1, an empty selection.
    const int item = number - value.Low;
    list->setCurrentIndex(item >= 0 && item < list->count() ? item : -1);
}

// RuleButtons: a rule box's buttons, in the order of the rule's values.
std::vector<QRadioButton*> RuleButtons(const QWidget* box) {
    // Only the box's own buttons, in creation order, which is the table order and so the order of
    // the rule's values.
    const QList<QRadioButton*> buttons = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    return {buttons.begin(), buttons.end()};
}

}  // namespace

TColorPanel::TColorPanel(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // A small swatch, the size of a line of text, whatever room its layout has.
    setFixedSize(40, 20);
}

void TColorPanel::SetColor(int bgr) {
    // Only 24 bits are kept: 0x12345678 becomes 0x345678.
    ColorValue = bgr & 0xFFFFFF;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorFromBGR(ColorValue));
    setPalette(p);
}

// Only the text colour changes; the swatch keeps its colour.
void TColorPanel::SetFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Click is emitted only when the left button is released inside the panel, so dragging off it
    // cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
    QFrame::mouseReleaseEvent(event);
}

// View may be null: the dialog then shows no piece pictures and no banner, and skips the board
// rebuild.
TFormOptions::TFormOptions(QWidget* parent, TGame& game, TBoardView* view) : QDialog(parent), Game(game), View(view) {
    setObjectName("FormOptions");
    setWindowTitle("Options");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // A dialog border: the window takes the size its contents ask for and keeps it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    PageControlOptions = new QTabWidget(this);
    PageControlOptions->setObjectName("PageControlOptions");
    // Every tab stays in sight: the strip asks for its whole width instead of scrolling.
    PageControlOptions->setUsesScrollButtons(false);
    PageControlOptions->setElideMode(Qt::ElideNone);
    layout->addWidget(PageControlOptions);

    // Every control that shows an option names one of the options table; a row that does not is a fault
    // of the program, not of anything the player did.
    [[maybe_unused]] const std::vector<std::string> faults = OptionRowFaults();
    // Q_ASSERT_X acts only in debug builds; the rows are checked in every build, their result
    // otherwise unused.
    Q_ASSERT_X(faults.empty(), "TFormOptions",
               faults.empty() ? "" : ("a row names no option: " + faults.front()).c_str());

    TOptionsBuilder builder(*this);
    // Rows are made in table order, which is also the Tab order.
    for (const TOptionRow& row : OptionRows()) builder.Make(row);
    builder.Finish();
    // Focus given to the label passes to the time limit list.
    LabelTimeLimit->setBuddy(ComboBoxTimeLimit);
    // Focus given to the box, as FormActivate does, lands on the time limit list.
    GroupBoxMoveSearch->setFocusProxy(ComboBoxTimeLimit);
    auto* rules = static_cast<QGridLayout*>(Rules->layout());
    rules->setColumnStretch(0, 1);
    rules->setColumnStretch(1, 1);
    // Row 2 of the Rules grid is empty, so it takes the spare height and the boxes and help stay
    // at the top.
    rules->setRowStretch(2, 1);
    auto* colours = static_cast<QGridLayout*>(GroupBoxBoardColors->layout());
    // Column 2 holds the fill check box; column 3, with the Default button aligned right, takes
    // the spare width.
    colours->setColumnMinimumWidth(2, 12);
    colours->setColumnStretch(3, 1);
    auto* counts = static_cast<QGridLayout*>(GroupBoxPieceSet->layout());
    // A 24-pixel gap between the two Blitz column pairs; column 5 takes the spare width.
    counts->setColumnMinimumWidth(2, 24);
    counts->setColumnStretch(5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOK = AddButton(this, buttons, "ButtonOK", "OK");
    ButtonOK->setDefault(true);
    ButtonCancel = AddButton(this, buttons, "ButtonCancel", "Cancel");
    ButtonApply = AddButton(this, buttons, "ButtonApply", "Apply");
    ButtonHelp = AddButton(this, buttons, "ButtonHelp", "Help");
    layout->addLayout(buttons);
    // Connected once every control exists, since ConnectControls finds them by name.
    ConnectControls();
}

void TFormOptions::ConnectControls() {
    // Each change enables Apply and Cancel; some also mark what the apply must rebuild.
    auto changed = [this](bool* flag) {
        // Loading is set while InitializeForm and FormActivate fill the controls, so their own
        // changes mark nothing.
        return [this, flag] {
            if (Loading) return;
            if (flag) *flag = true;
            OptionChanged();
        };
    };
    for (const TOptionRow& row : OptionRows()) {
        // Found by objectName, so row names must be unique in the dialog.
        QWidget* control = findChild<QWidget*>(row.Name);
        bool* flag = row.Marks ? &(this->*row.Marks) : nullptr;
        // The fill check box is left to CheckBoxFillBarriersClick, connected below, which also
        // updates the barrier panel.
        if (row.Kind == TOptionRowKind::RadioGroup)
            connect(static_cast<TRadioGroup*>(control), &TRadioGroup::Click, this, changed(flag));
        else if (row.Kind == TOptionRowKind::CheckBox && control != CheckBoxFillBarriers)
            connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, this, changed(flag));
        else if (row.Kind == TOptionRowKind::List)
            connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, this, changed(flag));
        else if (row.Kind == TOptionRowKind::Design)
            connect(static_cast<QComboBox*>(control), &QComboBox::editTextChanged, this, changed(flag));
    }
    // A rule change marks nothing to rebuild, only enables Apply and Cancel; toggled fires for the
    // button turned off and the one turned on.
    for (QRadioButton* b : Rules->findChildren<QRadioButton*>()) {
        connect(b, &QRadioButton::toggled, this, changed(nullptr));
        // The filter puts each button's help in the memo while the mouse is over it.
        b->installEventFilter(this);
    }
    MemoRulesContextHelp->installEventFilter(this);
    connect(CheckBoxFillBarriers, &QCheckBox::toggled, this, &TFormOptions::CheckBoxFillBarriersClick);
    connect(PanelBarriersColor, &TColorPanel::Click, this, &TFormOptions::PanelBarriersColorClick);
    connect(PanelGridlinesColor, &TColorPanel::Click, this, &TFormOptions::PanelGridlinesColorClick);
    connect(PanelBarriersFontColor, &TColorPanel::Click, this, &TFormOptions::PanelBarriersFontColorClick);
    connect(ButtonBoardColorsDefault, &QPushButton::clicked, this, &TFormOptions::ButtonBoardColorsDefaultClick);
    connect(ButtonDefaultCount, &QPushButton::clicked, this, &TFormOptions::ButtonDefaultCountClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormOptions::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonApply, &QPushButton::clicked, this, &TFormOptions::ButtonApplyClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormOptions::ButtonHelpClick);
}

// Called only for rows with a key, since OptionValue is looked up by it.
void TFormOptions::ShowOption(const TOptionRow& row) {
    const TOptionValue value = OptionValue(row.Key);
    // number - value.Low is the item index for radio groups and rules, as item i stands for Low +
    // i.
    const int number = OptionNumber(value);
    QWidget* control = findChild<QWidget*>(row.Name);
    switch (row.Kind) {
        case TOptionRowKind::RadioGroup: static_cast<TRadioGroup*>(control)->SetItemIndex(number - value.Low); break;
        // Enabled is the checked value; any other number shows the box unchecked.
        case TOptionRowKind::CheckBox: static_cast<QCheckBox*>(control)->setChecked(number == Enabled); break;
        case TOptionRowKind::Rule: CheckButton(RuleButtons(control), number - value.Low); break;
        case TOptionRowKind::List: ShowInList(static_cast<QComboBox*>(control), value, number); break;
        case TOptionRowKind::ColorPanel: static_cast<TColorPanel*>(control)->SetColor(number); break;
        case TOptionRowKind::Design:
            // value.FileName chooses .jpg files over folders; the stored text selects the matching
            // entry.
            FillFolderList(static_cast<QComboBox*>(control), DataFolder + row.Choices.front(), value.FileName,
                           value.Text ? *value.Text : std::string());
            break;
        default: break;
    }
}

// Const on the dialog: the option is changed through the pointers in value.
void TFormOptions::TakeOption(const TOptionRow& row) const {
    const TOptionValue value = OptionValue(row.Key);
    const QWidget* control = findChild<QWidget*>(row.Name);
    switch (row.Kind) {
        case TOptionRowKind::RadioGroup:
            // No chosen item (-1) leaves the option as it was.
            if (const int index = static_cast<const TRadioGroup*>(control)->ItemIndex(); index >= 0)
                SetOptionNumber(value, index + value.Low);
            break;
        case TOptionRowKind::CheckBox:
            SetOptionNumber(value, static_cast<const QCheckBox*>(control)->isChecked() ? Enabled : Disabled);
            break;
        case TOptionRowKind::Rule: {
            // The last button stands for what no checked button says.
            const std::vector<QRadioButton*> buttons = RuleButtons(control);
            // Worked example: three buttons with only the first checked give index 0; none checked
            // gives index 2, the last value.
            int index = static_cast<int>(buttons.size()) - 1;
            for (int i = index - 1; i >= 0; --i)
                if (buttons[i]->isChecked()) index = i;
            SetOptionNumber(value, index + value.Low);
            break;
        }
        case TOptionRowKind::List:
            if (const int index = static_cast<const QComboBox*>(control)->currentIndex(); index >= 0)
                SetOptionNumber(value, index + value.Low);
            break;
        case TOptionRowKind::ColorPanel:
            SetOptionNumber(value, static_cast<const TColorPanel*>(control)->Color());
            break;
        case TOptionRowKind::Design:
            // An empty text, or an option held without text, keeps the stored value.
            if (const QString text = static_cast<const QComboBox*>(control)->currentText();
                !text.isEmpty() && value.Text)
                *value.Text = text.toStdString();
            break;
        default: break;
    }
}

QComboBox* TFormOptions::BlitzCountList(int index) const {
    QComboBox* const lists[11] = {ComboBoxBombCount, ComboBoxOneCount,   ComboBoxTwoCount,   ComboBoxThreeCount,
                                  ComboBoxFourCount, ComboBoxFiveCount,  ComboBoxSixCount,   ComboBoxSevenCount,
                                  ComboBoxEightCount, ComboBoxNineCount, ComboBoxSpyCount};
    // Index 0 is the bomb count, 1 to 9 the ranks, 10 the spy; an index outside 0..10 gives null.
    return index >= 0 && index < 11 ? lists[index] : nullptr;
}

void TFormOptions::OptionChanged(bool enableCancel) {
    ButtonApply->setEnabled(true);
    // Cancel is enabled only when asked; PanelBarriersColorClick passes false.
    if (enableCancel) ButtonCancel->setEnabled(true);
}

// files true lists .jpg files, false the subfolders; current picks the entry selected.
void TFormOptions::FillFolderList(QComboBox* list, const std::string& folder, bool files, const std::string& current) {
    // Listed by name, so that the first entry is the same on every file system.
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be read ends the loop at once, leaving the list empty.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        if (files) {
            // A name longer than ".jpg" and ending in it is listed without the extension:
            // "Sky.jpg" gives "Sky".
            if (it->is_regular_file(kind) && name.size() > 4 && name.ends_with(".jpg"))
                names.push_back(StripExtension(name, ".jpg"));
        } else if (it->is_directory(kind)) {
            // A folder is listed by its bare name.
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    list->clear();
    for (const std::string& name : names) list->addItem(QString::fromStdString(name));
    // With nothing found the list is left empty and unselected.
    if (names.empty()) return;
    // The first entry stands unless the stored name matches a later one.
    list->setCurrentIndex(0);
    // A stored folder keeps a trailing separator ("Napoleonic\"); it names the same entry.
    const QString stored = QString::fromStdString(FolderOptionName(current));
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i) == stored) list->setCurrentIndex(i);
}

void TFormOptions::SetBarriersColorEnabled() {
    const bool fill = CheckBoxFillBarriers->isChecked();
    PanelBarriersColor->setEnabled(fill);
    LabelBarriers->setEnabled(fill);
    // An unfilled barrier's panel shows greyed text.
    PanelBarriersColor->SetFontColor(fill ? WindowTextColor() : InactiveCaptionColor());
}

void TFormOptions::InitializeForm() {
    // Loading on keeps the changes below from enabling Apply or marking flags.
    Loading = true;
    // Step 1. Every control from its option; the design lists from what the data folder holds.
    for (const TOptionRow& row : OptionRows())
        if (row.Key) ShowOption(row);
    // Show Ranks, a view the Debug menu sets, shows as Show Known.
    if (ProgramOptions.TavikPieceRanksOption == 3) RadioGroupTavikPieceRanks->SetItemIndex(1);
    // Called directly, since setChecked emits no toggled when the state does not change.
    SetBarriersColorEnabled();
    // Step 2. Blitz counts may not change under a Blitz game.
    const bool countsOpen = !(Game.GameMode == gmBlitz && Game.GameStatus.State != gsIdle);
    for (int i = 0; i < 11; ++i) BlitzCountList(i)->setEnabled(countsOpen);
    ButtonDefaultCount->setEnabled(countsOpen);
    // Step 3. What the mode allows.
    RadioGroupPowerSquares->setEnabled(Game.GameMode == gmEnhanced);
    for (QRadioButton* b : {RadioButtonContinuousChaseFiveMoves, RadioButtonContinuousChaseTenMoves,
                            RadioButtonContinuousChaseDisabled, RadioButtonResumedChaseEnabled,
                            RadioButtonResumedChaseDisabled, RadioButtonPositionRepEnabled,
                            RadioButtonPositionRepDisabled})
        b->setEnabled(Game.GameMode == gmClassic);
    // Step 4. The first page, and nothing to cancel yet.
    PageControlOptions->setCurrentIndex(0);
    // Apply is left as it was here; FormActivate disables both.
    ButtonCancel->setEnabled(false);
    Loading = false;
}

void TFormOptions::FormActivate() {
    Loading = true;
    for (int i = 0; i < 11; ++i) {
        // Each image is the opponent's piece of the code for its list; without a view, or with no
        // picture, the label is emptied.
        const QImage* image = View ? View->PieceGraphic(BlitzPieceCodes[i], sdOpponent) : nullptr;
        BlitzImages[i]->setPixmap(image ? QPixmap::fromImage(*image) : QPixmap());
    }
    // A time limit outside the list shows no entry.
    ShowInList(ComboBoxTimeLimit, OptionValue("Time Limit"), ProgramOptions.TimeLimitOption);
    // The rebuild flags start clear on each showing, so only changes made in this visit set them.
    BackgroundChanged = BlitzCountsChanged = BoardLookChanged = BoardColorsChanged = PieceSetChanged = false;
    ButtonApply->setEnabled(false);
    ButtonCancel->setEnabled(false);
    // The box passes focus on to the time limit list.
    GroupBoxMoveSearch->setFocus();
    Loading = false;
}

void TFormOptions::FormShow() {
    // Shown while the dialog is open and taken down by FormClose on hide; without a view nothing
    // is shown.
    if (View) View->ShowBanner("Attack!", "Attack!");
}

void TFormOptions::FormClose() {
    if (View) View->HideBanner();
}

void TFormOptions::showEvent(QShowEvent* event) {
    // FormShow and FormActivate run before the base show, so the window appears already filled.
    FormShow();
    FormActivate();
    QDialog::showEvent(event);
}

void TFormOptions::hideEvent(QHideEvent* event) {
    // The banner comes down on every hide, whether by OK, Cancel or the title bar.
    FormClose();
    QDialog::hideEvent(event);
}

// Returns false only when the Blitz check refuses; then nothing is written or redrawn.
bool TFormOptions::MakeChanges() {
    // Step 1. A Blitz army needs five pieces that move; a refused apply leaves every option as it was.
    int mobile = 0;
    // Each list's item index is added, so an unselected list (-1) adds 0; indexes 2, 1 and 1 with
    // seven zeros sum to 4, which is refused.
    for (int i = 1; i < 11; ++i) mobile += std::max(0, BlitzCountList(i)->currentIndex());
    if (mobile <= 4) {
        MessageDlg(BlitzTooFewMessage, MsgKind::Warning, mbOK);
        // Index 6 is Blitz, the seventh tab in table order.
        PageControlOptions->setCurrentIndex(6);
        return false;
    }
    // Step 2. Options from the controls; a control left without a choice keeps its option.
    for (const TOptionRow& row : OptionRows())
        if (row.Key) TakeOption(row);
    // Step 3. The file and the library.
    WriteIniSections(Game.Events,
                     isGamePlay | isAttacks | isSpecialMoves | isRules | isMemoryAids | isGraphics | isBlitz);
    SendOptionsToAI(Game);
    // Step 4. Rebuild what the changes touch.
    if (View) {
        UpdatesLock lock(View->Window);
        // Any of these flags changes the board picture, so its overlays are drawn again below.
        const bool boardPicture = BackgroundChanged || BoardLookChanged || BoardColorsChanged;
        if (BackgroundChanged) View->LoadBackgroundImage();
        if (BoardLookChanged || BoardColorsChanged) View->LoadBoardImage();
        if (PieceSetChanged) View->LoadPieceSet();
        // A changed count rebuilds the board only while the game is in Blitz mode.
        if (Game.GameMode == gmBlitz && BlitzCountsChanged) View->SetGameMode(gmBlitz);
        if (boardPicture) {
            View->DrawGridLines();
            View->PaintPowerSquares();
            View->DrawBarriers();
        }
        // Squares and trays are redrawn on every apply, whatever changed.
        View->DrawAllSquares();
        View->DrawAllTrays();
        View->ShowBanner("Attack!", "Attack!");
    }
    // Step 5. The board shown at once; nothing left to apply or cancel.
    if (View) View->Window->repaint();
    ButtonApply->setEnabled(false);
    ButtonCancel->setEnabled(false);
    return true;
}

void TFormOptions::ButtonOKClick() {
    // A refused apply leaves the dialog open on the Blitz page.
    if (MakeChanges()) accept();
}

// Apply keeps the dialog open whatever the result.
void TFormOptions::ButtonApplyClick() { MakeChanges(); }

void TFormOptions::ButtonHelpClick() { OpenHelpContents(); }

bool TFormOptions::PickColor(TColorPanel* panel) {
    // Made when first needed: building a colour dialog is a good part of the program's start.
    if (!ColorDialogPickColor) {
        // Parented to the dialog, made once and reused for every panel.
        ColorDialogPickColor = new QColorDialog(this);
        ColorDialogPickColor->setObjectName("ColorDialogPickColor");
    }
    ColorDialogPickColor->setCurrentColor(ColorFromBGR(panel->Color()));
    // A cancelled pick leaves the panel's colour and returns false.
    if (ShowModal(ColorDialogPickColor) != QDialog::Accepted) return false;
    // Converted back to the packed form the colour options store.
    panel->SetColor(ToBGR(ColorDialogPickColor->currentColor()));
    return true;
}

void TFormOptions::PanelBarriersColorClick() {
    PickColor(PanelBarriersColor);
    // Marks the board picture for redrawing at the next apply.
    BoardColorsChanged = true;
    OptionChanged(false);
}

void TFormOptions::PanelGridlinesColorClick() {
    PickColor(PanelGridlinesColor);
    BoardColorsChanged = true;
    OptionChanged();
}

void TFormOptions::PanelBarriersFontColorClick() {
    PickColor(PanelBarriersFontColor);
    BoardColorsChanged = true;
    OptionChanged();
}

void TFormOptions::CheckBoxFillBarriersClick() {
    SetBarriersColorEnabled();
    if (Loading) return;
    // The fill setting changes the board picture; during loading only the panel's state follows
    // the check box.
    BoardLookChanged = true;
    OptionChanged();
}

void TFormOptions::ButtonBoardColorsDefaultClick() {
    // May toggle the check box, which runs CheckBoxFillBarriersClick.
    CheckBoxFillBarriers->setChecked(OptionValue("Fill Barriers").Default == Enabled);
    PanelBarriersColor->SetFontColor(InactiveCaptionColor());
    for (const TOptionRow& row : OptionRows())
        if (row.Kind == TOptionRowKind::ColorPanel)
            findChild<TColorPanel*>(row.Name)->SetColor(OptionValue(row.Key).Default);
    BoardColorsChanged = true;
    OptionChanged();
}

void TFormOptions::ButtonDefaultCountClick() {
    for (const TOptionRow& row : OptionRows()) {
        // Rows with no key are looked up as the empty string; only lists whose option is held as a
        // count are reset.
        const TOptionValue value = OptionValue(row.Key ? row.Key : "");
        if (row.Kind == TOptionRowKind::List && value.Count)
            ShowInList(findChild<QComboBox*>(row.Name), value, value.Default);
    }
    // The defaults are a change of the counts like any other: a Blitz board takes them at the apply.
    BlitzCountsChanged = true;
    OptionChanged();
}

void TFormOptions::MemoRulesContextHelpMouseEnter() { MemoRulesContextHelp->setPlainText(RulesMemoPrompt); }

void TFormOptions::SharedRulesMouseLeave() { MemoRulesContextHelp->clear(); }

bool TFormOptions::eventFilter(QObject* watched, QEvent* event) {
    // The help of a rule's button is the text of its row.
    const auto help = [](const QObject* control) -> const char* {
        for (const TOptionRow& row : OptionRows())
            if (row.Kind == TOptionRowKind::RuleButton && control->objectName() == row.Name)
                return row.Choices.front();
        return nullptr;
    };
    if (event->type() == QEvent::Enter) {
        if (watched == MemoRulesContextHelp) {
            MemoRulesContextHelpMouseEnter();
        } else if (const char* text = help(watched)) {
            MemoRulesContextHelp->setPlainText(text);
        }
    } else if (event->type() == QEvent::Leave) {
        // Leaving the memo or a rule button clears it, so the help shows only while hovering.
        if (watched == MemoRulesContextHelp || help(watched)) SharedRulesMouseLeave();
    }
    // The event is passed on, so the buttons still get their Enter and Leave.
    return QDialog::eventFilter(watched, event);
}


}  // namespace game
