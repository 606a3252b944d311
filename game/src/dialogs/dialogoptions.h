// dialogoptions.h -- TFormOptions: every option of Tavik.ini on seven tabs. OK and Apply set the option
// variables from the controls, write the sections, send the options to the library and rebuild only
// the parts of the board picture a change touches; Cancel leaves everything as it was.
#pragma once

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <string>
#include <vector>

#include "radiogroup.h"

namespace game {

class TGame;

// TColorPanel: a panel showing a colour (0x00BBGGRR) that reports clicks.
class TColorPanel : public QFrame {
    Q_OBJECT
public:
    TColorPanel(const QString& name, QWidget* parent);
    int Color() const { return ColorValue; }
    void SetColor(int bgr);
    // SetFontColor sets the colour of the panel's text, which tells whether it is in use.
    void SetFontColor(const QColor& color);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int ColorValue = 0;
};

// The texts the rules tab shows while the mouse is over a rule's button, and over the memo itself.
extern const char* const RulesMemoPrompt;
extern const char* const BlitzTooFewMessage;

// TOptionRow: one row of the dialog's table: a page, a box or line, or the control of one option.
struct TOptionRow;

// OptionRowFaults: the rows whose control shows an option but whose key names none of the options table,
// or one the control cannot hold (a design list holds a name, the other controls a number), as "row: key".
// None is a programming fault: the dialog asserts at its start that there are none.
std::vector<std::string> OptionRowFaults();

class TBoardView;

class TFormOptions : public QDialog {
    Q_OBJECT
public:
    // view is the board the applied changes are drawn on (none: only the options change).
    TFormOptions(QWidget* parent, TGame& game, TBoardView* view = nullptr);
    // Game is the game on the main window's board.
    TGame& Game;

    // InitializeForm fills and sets every control from the option variables.
    void InitializeForm();
    // MakeChanges applies the controls; false when the Blitz counts were refused and nothing changed.
    bool MakeChanges();

    void FormActivate();
    void FormShow();
    void FormClose();
    void ButtonOKClick();
    void ButtonApplyClick();
    void ButtonHelpClick();
    void ButtonBoardColorsDefaultClick();
    void ButtonDefaultCountClick();
    void PanelBarriersColorClick();
    void PanelGridlinesColorClick();
    void PanelBarriersFontColorClick();
    void CheckBoxFillBarriersClick();
    void MemoRulesContextHelpMouseEnter();
    void SharedRulesMouseLeave();

    // The change flags of this opening; cleared at each activation.
    bool BackgroundChanged = false;
    bool BlitzCountsChanged = false;
    bool BoardLookChanged = false;
    bool BoardColorsChanged = false;
    bool PieceSetChanged = false;

    QTabWidget* PageControlOptions;
    QWidget* GamePlay;
    QWidget* Attacks;
    QWidget* SpecialMoves;
    QWidget* Rules;
    QWidget* MemoryAids;
    QWidget* Graphics;
    QWidget* Blitz;

    // Game Play
    QGroupBox* GroupBoxMoveSearch;
    QLabel* LabelTimeLimit;
    QComboBox* ComboBoxTimeLimit;
    TRadioGroup* RadioGroupSkillLevel;
    QGroupBox* GroupBoxStatus;
    QCheckBox* CheckBoxMoveTimer;
    QCheckBox* CheckBoxProgressBar;
    QCheckBox* CheckBoxBestMove;
    TRadioGroup* RadioGroupMoveAlerts;
    // Attacks
    TRadioGroup* RadioGroupAttackOnEqual;
    TRadioGroup* RadioGroupBombAttacks;
    // Special Moves
    TRadioGroup* RadioGroupPowerSquares;
    QGroupBox* GroupBoxPieces;
    QCheckBox* CheckBoxFiveMoves;
    QCheckBox* CheckBoxSixMoves;
    QCheckBox* CheckBoxSevenMoves;
    QCheckBox* CheckBoxNineAttacks;
    // Rules
    QGroupBox* GroupBoxZuvRules;
    QGroupBox* GroupBoxTwoSquares;
    QRadioButton* RadioButtonTwoSquaresThreeMoves;
    QRadioButton* RadioButtonTwoSquaresFiveMoves;
    QRadioButton* RadioButtonTwoSquaresDisabled;
    QGroupBox* GroupBoxMoreSquares;
    QRadioButton* RadioButtonMoreSquaresEnabled;
    QRadioButton* RadioButtonMoreSquaresDisabled;
    QGroupBox* GroupBoxChasingRules;
    QGroupBox* GroupBoxContinuousChase;
    QRadioButton* RadioButtonContinuousChaseFiveMoves;
    QRadioButton* RadioButtonContinuousChaseTenMoves;
    QRadioButton* RadioButtonContinuousChaseDisabled;
    QGroupBox* GroupBoxResumedChase;
    QRadioButton* RadioButtonResumedChaseEnabled;
    QRadioButton* RadioButtonResumedChaseDisabled;
    QGroupBox* GroupBoxPositionRep;
    QRadioButton* RadioButtonPositionRepEnabled;
    QRadioButton* RadioButtonPositionRepDisabled;
    QPlainTextEdit* MemoRulesContextHelp;
    // Memory Aids
    QGroupBox* GroupBoxTaviksPieces;
    TRadioGroup* RadioGroupTavikPieceRanks;
    QCheckBox* CheckBoxTavikMovedPieces;
    QGroupBox* GroupBoxYourPieces;
    TRadioGroup* RadioGroupYourPieceRanks;
    QCheckBox* CheckBoxYourMovedPieces;
    // Graphics
    QGroupBox* GroupBoxBoardColors;
    QLabel* LabelBarriers;
    TColorPanel* PanelBarriersColor;
    QLabel* LabelGridlines;
    TColorPanel* PanelGridlinesColor;
    QLabel* LabelBarriersFont;
    TColorPanel* PanelBarriersFontColor;
    QCheckBox* CheckBoxFillBarriers;
    QPushButton* ButtonBoardColorsDefault;
    QGroupBox* GroupBoxDesigns;
    QComboBox* ComboBoxPieceSetFolder;
    QComboBox* ComboBoxGameBoardFolder;
    QComboBox* ComboBoxBackgroundFileName;
    // Blitz: [0] Bomb, [1..9] One .. Nine, [10] Spy
    QGroupBox* GroupBoxPieceSet;
    QComboBox* ComboBoxBombCount;
    QComboBox* ComboBoxOneCount;
    QComboBox* ComboBoxTwoCount;
    QComboBox* ComboBoxThreeCount;
    QComboBox* ComboBoxFourCount;
    QComboBox* ComboBoxFiveCount;
    QComboBox* ComboBoxSixCount;
    QComboBox* ComboBoxSevenCount;
    QComboBox* ComboBoxEightCount;
    QComboBox* ComboBoxNineCount;
    QComboBox* ComboBoxSpyCount;
    QLabel* BlitzImages[11];
    QPushButton* ButtonDefaultCount;

    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonApply;
    QPushButton* ButtonHelp;
    QColorDialog* ColorDialogPickColor = nullptr;   // made by PickColor

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // BlitzCountLists in the order of ProgramOptions.BlitzCounts.
    QComboBox* BlitzCountList(int index) const;
    // ConnectControls connects the controls to their change handlers.
    void ConnectControls();
    // ShowOption sets a row's control from its option; TakeOption sets the option from the control.
    void ShowOption(const TOptionRow& row);
    void TakeOption(const TOptionRow& row) const;
    // OptionChanged enables Apply, and Cancel unless only Apply may undo the change.
    void OptionChanged(bool enableCancel = true);
    // PickColor runs the colour dialog on a panel; true when a colour was chosen.
    bool PickColor(TColorPanel* panel);
    void SetBarriersColorEnabled();
    void FillFolderList(QComboBox* list, const std::string& folder, bool files, const std::string& current);
    // Loading is set while the dialog sets its own controls, so their change handlers stay quiet.
    bool Loading = false;
    TBoardView* const View;
};


}  // namespace game
