// dialogoptions.cpp -- the Options dialog.
#include "dialogoptions.h"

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

const char* const RulesMemoPrompt = "Hover the mouse over the option for instructions.";
const char* const BlitzTooFewMessage = "Please select at least five mobile pieces for Blitz mode.";

namespace {

// The Blitz lists in BlitzCounts order: Bomb, One .. Nine, Spy.
// BlitzMaxCounts[i]: the Classic count of the rank, the largest a list offers.
constexpr int BlitzMaxCounts[11] = {6, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1};
constexpr int BlitzDefaultCounts[11] = {2, 1, 1, 1, 1, 2, 2, 2, 2, 4, 1};
// BlitzPieceCodes[i]: the piece code whose image stands beside list i.
constexpr int BlitzPieceCodes[11] = {rkBomb, 1, 2, 3, 4, 5, 6, 7, 8, 9, rkSpy};
const char* const BlitzListNames[11] = {"Bomb", "One", "Two", "Three", "Four", "Five",
                                        "Six",  "Seven", "Eight", "Nine", "Spy"};

// Colours of the barrier panel's text: in use, and not.
QColor WindowTextColor() { return QPalette().color(QPalette::Active, QPalette::WindowText); }
QColor InactiveCaptionColor() { return QPalette().color(QPalette::Disabled, QPalette::WindowText); }

int ToBGR(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

// CheckButton checks buttons[index]; an index outside the list leaves every button unchecked.
void CheckButton(const std::vector<QRadioButton*>& buttons, int index) {
    if (index >= 0 && index < static_cast<int>(buttons.size())) {
        buttons[index]->setChecked(true);
        return;
    }
    for (QRadioButton* button : buttons) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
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
    ColorValue = bgr & 0xFFFFFF;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorFromBGR(ColorValue));
    setPalette(p);
}

void TColorPanel::SetFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
    QFrame::mouseReleaseEvent(event);
}

TFormOptions::TFormOptions(QWidget* parent) : QDialog(parent) {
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
    auto tab = [this](const char* name, const char* caption) {
        auto* page = new QWidget(PageControlOptions);
        page->setObjectName(name);
        PageControlOptions->addTab(page, caption);
        return page;
    };
    auto group = [](QWidget* owner, const char* name, const char* caption) {
        auto* box = new QGroupBox(caption, owner);
        box->setObjectName(name);
        return box;
    };
    auto check = [](QWidget* owner, const char* name, const char* caption) {
        auto* box = new QCheckBox(caption, owner);
        box->setObjectName(name);
        return box;
    };
    auto radio = [](QWidget* owner, const char* name, const char* caption) {
        auto* button = new QRadioButton(caption, owner);
        button->setObjectName(name);
        return button;
    };
    auto label = [](QWidget* owner, const char* name, const char* caption) {
        auto* l = new QLabel(caption, owner);
        l->setObjectName(name);
        return l;
    };
    auto combo = [](QWidget* owner, const char* name, bool editable) {
        auto* list = new QComboBox(owner);
        list->setObjectName(name);
        list->setEditable(editable);
        return list;
    };
    // Boxes keep the height of their contents; what a page has to spare stays below them.
    auto column = [](std::initializer_list<QWidget*> widgets) {
        auto* boxes = new QVBoxLayout;
        for (QWidget* widget : widgets) boxes->addWidget(widget);
        boxes->addStretch(1);
        return boxes;
    };

    // Tab 0. Game Play.
    GamePlay = tab("GamePlay", "Game Play");
    {
        auto* page = new QHBoxLayout(GamePlay);
        GroupBoxMoveSearch = group(GamePlay, "GroupBoxMoveSearch", " Move search ");
        auto* search = new QVBoxLayout(GroupBoxMoveSearch);
        LabelTimeLimit = label(GroupBoxMoveSearch, "LabelTimeLimit", "Time limit (seconds):");
        ComboBoxTimeLimit = combo(GroupBoxMoveSearch, "ComboBoxTimeLimit", false);
        for (int seconds = 3; seconds <= 30; ++seconds) ComboBoxTimeLimit->addItem(QString::number(seconds));
        LabelTimeLimit->setBuddy(ComboBoxTimeLimit);
        auto* limit = new QHBoxLayout;
        limit->addWidget(LabelTimeLimit);
        limit->addWidget(ComboBoxTimeLimit);
        limit->addStretch(1);
        RadioGroupSkillLevel = new TRadioGroup("RadioGroupSkillLevel", " Skill level ",
                                               {"Beginner", "Intermediate", "Expert"}, GroupBoxMoveSearch);
        search->addLayout(limit);
        search->addWidget(RadioGroupSkillLevel);
        GroupBoxMoveSearch->setFocusProxy(ComboBoxTimeLimit);
        GroupBoxStatus = group(GamePlay, "GroupBoxStatus", " Status ");
        auto* status = new QVBoxLayout(GroupBoxStatus);
        CheckBoxMoveTimer = check(GroupBoxStatus, "CheckBoxMoveTimer", "Move timer");
        CheckBoxProgressBar = check(GroupBoxStatus, "CheckBoxProgressBar", "Progress bar");
        CheckBoxBestMove = check(GroupBoxStatus, "CheckBoxBestMove", "Best move");
        for (QCheckBox* box : {CheckBoxMoveTimer, CheckBoxProgressBar, CheckBoxBestMove}) status->addWidget(box);
        RadioGroupMoveAlerts = new TRadioGroup("RadioGroupMoveAlerts", " Move alerts ",
                                               {"Flash piece", "Sound tone", "No alert"}, GamePlay);
        page->addLayout(column({GroupBoxMoveSearch}), 1);
        page->addLayout(column({GroupBoxStatus, RadioGroupMoveAlerts}), 1);
    }

    // Tab 1. Attacks.
    Attacks = tab("Attacks", "Attacks");
    {
        RadioGroupAttackOnEqual = new TRadioGroup("RadioGroupAttackOnEqual", " Equal rank attacks ",
                                                  {"Draw", "Attacker wins"}, Attacks);
        RadioGroupBombAttacks = new TRadioGroup(
            "RadioGroupBombAttacks", " Bomb attacks ",
            {"Bombs remain on board after winning", "Bombs are removed after winning"}, Attacks);
        Attacks->setLayout(column({RadioGroupAttackOnEqual, RadioGroupBombAttacks}));
    }

    // Tab 2. Special Moves.
    SpecialMoves = tab("SpecialMoves", "Special Moves");
    {
        RadioGroupPowerSquares = new TRadioGroup(
            "RadioGroupPowerSquares", " Power Squares (Enhanced only) ",
            {"Enable moves and attacks between Power Squares", "Enable moves but not attacks between Power Squares",
             "Disable Power Squares"},
            SpecialMoves);
        GroupBoxPieces = group(SpecialMoves, "GroupBoxPieces", " Pieces ");
        auto* pieces = new QVBoxLayout(GroupBoxPieces);
        CheckBoxFiveMoves = check(GroupBoxPieces, "CheckBoxFiveMoves", "Captain (5) can move diagonally");
        CheckBoxSixMoves = check(GroupBoxPieces, "CheckBoxSixMoves", "Lieutenant (6) can jump over adjacent pieces");
        CheckBoxSevenMoves = check(GroupBoxPieces, "CheckBoxSevenMoves", "Sergeant (7) can cross barriers");
        CheckBoxNineAttacks = check(GroupBoxPieces, "CheckBoxNineAttacks", "Scout (9) can attack at a distance");
        for (QCheckBox* box : {CheckBoxFiveMoves, CheckBoxSixMoves, CheckBoxSevenMoves, CheckBoxNineAttacks})
            pieces->addWidget(box);
        SpecialMoves->setLayout(column({RadioGroupPowerSquares, GroupBoxPieces}));
    }

    // Tab 3. Rules: each rule's buttons sit in a group of their own, which keeps them exclusive. The rules
    // for both sides stand beside those for Tavik alone, the help for the rule under the mouse below them.
    Rules = tab("Rules", "Rules");
    {
        auto* page = new QGridLayout(Rules);
        auto rule = [&](QGroupBox* owner, const char* name, const char* caption,
                        std::initializer_list<std::pair<QRadioButton**, std::pair<const char*, const char*>>> buttons) {
            QGroupBox* box = group(owner, name, caption);
            auto* rows = new QVBoxLayout(box);
            // Close rows: with the window's title bar the dialog stays within a 500-pixel-high screen.
            rows->setContentsMargins(8, 2, 8, 2);
            rows->setSpacing(0);
            for (const auto& [member, text] : buttons) {
                *member = radio(box, text.first, text.second);
                rows->addWidget(*member);
            }
            owner->layout()->addWidget(box);
            return box;
        };
        GroupBoxZuvRules = group(Rules, "GroupBoxZuvRules", " Rules for both you and Tavik  ");
        new QVBoxLayout(GroupBoxZuvRules);
        GroupBoxTwoSquares =
            rule(GroupBoxZuvRules, "GroupBoxTwoSquares", " Two-Squares Rule ",
                 {{&RadioButtonTwoSquaresThreeMoves, {"RadioButtonTwoSquaresThreeMoves", "Three move limit"}},
                  {&RadioButtonTwoSquaresFiveMoves, {"RadioButtonTwoSquaresFiveMoves", "Five move limit"}},
                  {&RadioButtonTwoSquaresDisabled, {"RadioButtonTwoSquaresDisabled", "Disabled"}}});
        GroupBoxMoreSquares =
            rule(GroupBoxZuvRules, "GroupBoxMoreSquares", " More-Squares Rule ",
                 {{&RadioButtonMoreSquaresEnabled, {"RadioButtonMoreSquaresEnabled", "Enabled"}},
                  {&RadioButtonMoreSquaresDisabled, {"RadioButtonMoreSquaresDisabled", "Disabled"}}});
        GroupBoxChasingRules = group(Rules, "GroupBoxChasingRules", " Rules only for Tavik ");
        new QVBoxLayout(GroupBoxChasingRules);
        GroupBoxContinuousChase =
            rule(GroupBoxChasingRules, "GroupBoxContinuousChase", " Continuous Chase Rule ",
                 {{&RadioButtonContinuousChaseFiveMoves, {"RadioButtonContinuousChaseFiveMoves", "Five chase moves"}},
                  {&RadioButtonContinuousChaseTenMoves, {"RadioButtonContinuousChaseTenMoves", "Ten chase moves"}},
                  {&RadioButtonContinuousChaseDisabled, {"RadioButtonContinuousChaseDisabled", "Disabled"}}});
        GroupBoxResumedChase =
            rule(GroupBoxChasingRules, "GroupBoxResumedChase", " Resumed Chase Rule ",
                 {{&RadioButtonResumedChaseEnabled, {"RadioButtonResumedChaseEnabled", "Enabled"}},
                  {&RadioButtonResumedChaseDisabled, {"RadioButtonResumedChaseDisabled", "Disabled"}}});
        GroupBoxPositionRep =
            rule(GroupBoxChasingRules, "GroupBoxPositionRep", " Position Repetition Rule ",
                 {{&RadioButtonPositionRepEnabled, {"RadioButtonPositionRepEnabled", "Enabled"}},
                  {&RadioButtonPositionRepDisabled, {"RadioButtonPositionRepDisabled", "Disabled"}}});
        MemoRulesContextHelp = new QPlainTextEdit(Rules);
        MemoRulesContextHelp->setObjectName("MemoRulesContextHelp");
        MemoRulesContextHelp->setReadOnly(true);
        // Room for the longest help text, three lines, and no more.
        const QFontMetrics metrics(MemoRulesContextHelp->font());
        MemoRulesContextHelp->setFixedHeight(metrics.lineSpacing() * 3 + 2 * MemoRulesContextHelp->frameWidth() +
                                             static_cast<int>(2 * MemoRulesContextHelp->document()->documentMargin()));
        page->addWidget(GroupBoxZuvRules, 0, 0, Qt::AlignTop);
        page->addWidget(GroupBoxChasingRules, 0, 1, Qt::AlignTop);
        page->addWidget(MemoRulesContextHelp, 1, 0, 1, 2);
        page->setColumnStretch(0, 1);
        page->setColumnStretch(1, 1);
        page->setRowStretch(2, 1);
    }

    // Tab 4. Memory Aids.
    MemoryAids = tab("MemoryAids", "Memory Aids");
    {
        GroupBoxTaviksPieces = group(MemoryAids, "GroupBoxTaviksPieces", " Tavik's pieces ");
        auto* taviks = new QVBoxLayout(GroupBoxTaviksPieces);
        RadioGroupTavikPieceRanks = new TRadioGroup(
            "RadioGroupTavikPieceRanks", " Piece ranks after attacks ",
            {"Reveal and then conceal again", "Reveal and leave displayed", "Don't reveal"}, GroupBoxTaviksPieces);
        CheckBoxTavikMovedPieces = check(GroupBoxTaviksPieces, "CheckBoxTavikMovedPieces", "Highlight moved pieces");
        taviks->addWidget(RadioGroupTavikPieceRanks);
        taviks->addWidget(CheckBoxTavikMovedPieces);
        GroupBoxYourPieces = group(MemoryAids, "GroupBoxYourPieces", " Your pieces ");
        auto* yours = new QVBoxLayout(GroupBoxYourPieces);
        RadioGroupYourPieceRanks =
            new TRadioGroup("RadioGroupYourPieceRanks", " Piece ranks after attacks ",
                            {"Don't highlight known pieces", "Highlight pieces known to Tavik"}, GroupBoxYourPieces);
        CheckBoxYourMovedPieces = check(GroupBoxYourPieces, "CheckBoxYourMovedPieces", "Highlight moved pieces");
        yours->addWidget(RadioGroupYourPieceRanks);
        yours->addWidget(CheckBoxYourMovedPieces);
        auto* page = new QHBoxLayout(MemoryAids);
        page->addLayout(column({GroupBoxTaviksPieces}), 1);
        page->addLayout(column({GroupBoxYourPieces}), 1);
    }

    // Tab 5. Graphics.
    Graphics = tab("Graphics", "Graphics");
    {
        GroupBoxBoardColors = group(Graphics, "GroupBoxBoardColors", " Board colors ");
        auto* colours = new QGridLayout(GroupBoxBoardColors);
        LabelBarriers = label(GroupBoxBoardColors, "LabelBarriers", "Barriers:");
        PanelBarriersColor = new TColorPanel("PanelBarriersColor", GroupBoxBoardColors);
        LabelGridlines = label(GroupBoxBoardColors, "LabelGridlines", "Gridlines:");
        PanelGridlinesColor = new TColorPanel("PanelGridlinesColor", GroupBoxBoardColors);
        LabelBarriersFont = label(GroupBoxBoardColors, "LabelBarriersFont", "Barriers text:");
        PanelBarriersFontColor = new TColorPanel("PanelBarriersFontColor", GroupBoxBoardColors);
        CheckBoxFillBarriers = check(GroupBoxBoardColors, "CheckBoxFillBarriers", "Fill barriers");
        ButtonBoardColorsDefault = new QPushButton("Default", GroupBoxBoardColors);
        ButtonBoardColorsDefault->setObjectName("ButtonBoardColorsDefault");
        ButtonBoardColorsDefault->setAutoDefault(false);
        colours->addWidget(LabelBarriers, 0, 0);
        colours->addWidget(PanelBarriersColor, 0, 1);
        colours->addWidget(CheckBoxFillBarriers, 0, 2);
        colours->addWidget(LabelGridlines, 1, 0);
        colours->addWidget(PanelGridlinesColor, 1, 1);
        colours->addWidget(LabelBarriersFont, 2, 0);
        colours->addWidget(PanelBarriersFontColor, 2, 1);
        colours->addWidget(ButtonBoardColorsDefault, 2, 3, Qt::AlignRight);
        colours->setColumnMinimumWidth(2, 12);
        colours->setColumnStretch(3, 1);
        GroupBoxDesigns = group(Graphics, "GroupBoxDesigns", " Designs ");
        auto* designs = new QFormLayout(GroupBoxDesigns);
        designs->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        ComboBoxPieceSetFolder = combo(GroupBoxDesigns, "ComboBoxPieceSetFolder", true);
        ComboBoxGameBoardFolder = combo(GroupBoxDesigns, "ComboBoxGameBoardFolder", true);
        ComboBoxBackgroundFileName = combo(GroupBoxDesigns, "ComboBoxBackgroundFileName", true);
        designs->addRow(label(GroupBoxDesigns, "LabelPieceSet", "Piece set:"), ComboBoxPieceSetFolder);
        designs->addRow(label(GroupBoxDesigns, "LabelGameBoard", "Game board:"), ComboBoxGameBoardFolder);
        designs->addRow(label(GroupBoxDesigns, "LabelBackground", "Background:"), ComboBoxBackgroundFileName);
        Graphics->setLayout(column({GroupBoxBoardColors, GroupBoxDesigns}));
    }

    // Tab 6. Blitz: two columns of counts, each list beside the piece it counts.
    Blitz = tab("Blitz", "Blitz");
    {
        GroupBoxPieceSet = group(Blitz, "GroupBoxPieceSet", " Piece set ");
        auto* grid = new QGridLayout(GroupBoxPieceSet);
        grid->addWidget(label(GroupBoxPieceSet, "LabelBlitzPrompt",
                              "Select the number of pieces you want for each rank:"),
                        0, 0, 1, 6);
        QComboBox** lists[11] = {&ComboBoxBombCount,  &ComboBoxOneCount,   &ComboBoxTwoCount, &ComboBoxThreeCount,
                                 &ComboBoxFourCount,  &ComboBoxFiveCount,  &ComboBoxSixCount, &ComboBoxSevenCount,
                                 &ComboBoxEightCount, &ComboBoxNineCount, &ComboBoxSpyCount};
        for (int i = 0; i < 11; ++i) {
            const QByteArray name = QByteArray("ComboBox") + BlitzListNames[i] + "Count";
            *lists[i] = combo(GroupBoxPieceSet, name.constData(), false);
            const QByteArray image = QByteArray("Image") + BlitzListNames[i] + "Count";
            BlitzImages[i] = label(GroupBoxPieceSet, image.constData(), "");
            BlitzImages[i]->setFixedSize(32, 32);
            BlitzImages[i]->setScaledContents(true);
            const int row = 1 + i % 6, left = 3 * (i / 6);
            grid->addWidget(BlitzImages[i], row, left);
            grid->addWidget(*lists[i], row, left + 1);
        }
        ButtonDefaultCount = new QPushButton("Default", GroupBoxPieceSet);
        ButtonDefaultCount->setObjectName("ButtonDefaultCount");
        ButtonDefaultCount->setAutoDefault(false);
        grid->addWidget(ButtonDefaultCount, 6, 3, 1, 3, Qt::AlignRight);
        grid->setColumnMinimumWidth(2, 24);
        grid->setColumnStretch(5, 1);
        Blitz->setLayout(column({GroupBoxPieceSet}));
    }

    // Buttons.
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const char* caption) {
        return AddButton(this, buttons, name, caption);
    };
    buttons->addStretch();
    ButtonOK = button("ButtonOK", "OK");
    ButtonOK->setDefault(true);
    ButtonCancel = button("ButtonCancel", "Cancel");
    ButtonApply = button("ButtonApply", "Apply");
    ButtonHelp = button("ButtonHelp", "Help");
    layout->addLayout(buttons);

    // Change handlers. Each enables Apply and Cancel; some also mark what the apply must rebuild.
    auto changed = [this](bool* flag) {
        return [this, flag] {
            if (Loading) return;
            if (flag) *flag = true;
            OptionChanged();
        };
    };
    for (TRadioGroup* g : {RadioGroupSkillLevel, RadioGroupMoveAlerts, RadioGroupAttackOnEqual, RadioGroupBombAttacks,
                           RadioGroupTavikPieceRanks, RadioGroupYourPieceRanks})
        connect(g, &TRadioGroup::Click, this, changed(nullptr));
    connect(RadioGroupPowerSquares, &TRadioGroup::Click, this, changed(&BoardLookChanged));
    connect(ComboBoxTimeLimit, &QComboBox::currentIndexChanged, this, changed(nullptr));
    for (QCheckBox* box : {CheckBoxMoveTimer, CheckBoxProgressBar, CheckBoxBestMove, CheckBoxFiveMoves,
                           CheckBoxSixMoves, CheckBoxSevenMoves, CheckBoxNineAttacks, CheckBoxTavikMovedPieces,
                           CheckBoxYourMovedPieces})
        connect(box, &QCheckBox::toggled, this, changed(nullptr));
    for (QRadioButton* b : Rules->findChildren<QRadioButton*>()) {
        connect(b, &QRadioButton::toggled, this, changed(nullptr));
        b->installEventFilter(this);
    }
    MemoRulesContextHelp->installEventFilter(this);
    for (int i = 0; i < 11; ++i)
        connect(BlitzCountList(i), &QComboBox::currentIndexChanged, this, changed(&BlitzCountsChanged));
    connect(ComboBoxGameBoardFolder, &QComboBox::editTextChanged, this, changed(&BoardLookChanged));
    connect(ComboBoxPieceSetFolder, &QComboBox::editTextChanged, this, changed(&PieceSetChanged));
    connect(ComboBoxBackgroundFileName, &QComboBox::editTextChanged, this, changed(&BackgroundChanged));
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

QComboBox* TFormOptions::BlitzCountList(int index) const {
    QComboBox* const lists[11] = {ComboBoxBombCount, ComboBoxOneCount,   ComboBoxTwoCount,   ComboBoxThreeCount,
                                  ComboBoxFourCount, ComboBoxFiveCount,  ComboBoxSixCount,   ComboBoxSevenCount,
                                  ComboBoxEightCount, ComboBoxNineCount, ComboBoxSpyCount};
    return index >= 0 && index < 11 ? lists[index] : nullptr;
}

void TFormOptions::OptionChanged(bool enableCancel) {
    ButtonApply->setEnabled(true);
    if (enableCancel) ButtonCancel->setEnabled(true);
}

void TFormOptions::FillFolderList(QComboBox* list, const std::string& folder, bool files, const std::string& current) {
    // Listed by name, so that the first entry is the same on every file system.
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        if (files) {
            if (it->is_regular_file(kind) && name.size() > 4 && name.ends_with(".jpg"))
                names.push_back(StripExtension(name, ".jpg"));
        } else if (it->is_directory(kind)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    list->clear();
    for (const std::string& name : names) list->addItem(QString::fromStdString(name));
    if (names.empty()) return;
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
    PanelBarriersColor->SetFontColor(fill ? WindowTextColor() : InactiveCaptionColor());
}

void TFormOptions::InitializeForm() {
    Loading = true;
    // Step 1. Designs found in the data folder.
    FillFolderList(ComboBoxPieceSetFolder, DataFolder + "Piece Sets/", false, PieceSetFolder);
    FillFolderList(ComboBoxGameBoardFolder, DataFolder + "Game Boards/", false, GameBoardFolder);
    FillFolderList(ComboBoxBackgroundFileName, DataFolder + "Backgrounds/", true, BackgroundFileName);
    // Step 2. Blitz counts may not change under a Blitz game.
    const bool countsOpen = !(GameMode == gmBlitz && GameStatus.State != gsIdle);
    for (int i = 0; i < 11; ++i) {
        QComboBox* list = BlitzCountList(i);
        list->clear();
        for (int count = 0; count <= BlitzMaxCounts[i]; ++count) list->addItem(QString::number(count));
        list->setEnabled(countsOpen);
    }
    ButtonDefaultCount->setEnabled(countsOpen);
    // Step 3.
    PageControlOptions->setCurrentIndex(0);
    // Step 4. Controls from the options.
    RadioGroupSkillLevel->SetItemIndex(LevelOption - 1);
    CheckBoxMoveTimer->setChecked(TimerStatusOption == Enabled);
    CheckBoxProgressBar->setChecked(ProgressBarOption == Enabled);
    CheckBoxBestMove->setChecked(BestMoveOption == Enabled);
    RadioGroupMoveAlerts->SetItemIndex(MoveAlertsOption);
    RadioGroupAttackOnEqual->SetItemIndex(AttackOnEqualOption);
    RadioGroupBombAttacks->SetItemIndex(BombsPersistOption);
    RadioGroupPowerSquares->SetItemIndex(PowerSquaresOption);
    CheckBoxFiveMoves->setChecked(FiveMovesOption == Enabled);
    CheckBoxSixMoves->setChecked(SixMovesOption == Enabled);
    CheckBoxSevenMoves->setChecked(SevenMovesOption == Enabled);
    CheckBoxNineAttacks->setChecked(NineAttacksOption == Enabled);
    CheckButton({RadioButtonTwoSquaresThreeMoves, RadioButtonTwoSquaresFiveMoves, RadioButtonTwoSquaresDisabled},
                TwoSquaresOption);
    CheckButton({RadioButtonMoreSquaresEnabled, RadioButtonMoreSquaresDisabled}, MoreSquaresOption);
    CheckButton({RadioButtonContinuousChaseFiveMoves, RadioButtonContinuousChaseTenMoves,
                 RadioButtonContinuousChaseDisabled},
                ContinuousChaseOption);
    CheckButton({RadioButtonResumedChaseEnabled, RadioButtonResumedChaseDisabled}, ResumedChaseOption);
    CheckButton({RadioButtonPositionRepEnabled, RadioButtonPositionRepDisabled}, PositionRepetitionOption);
    RadioGroupTavikPieceRanks->SetItemIndex(TavikPieceRanksOption == 3 ? 1 : TavikPieceRanksOption);
    CheckBoxTavikMovedPieces->setChecked(TavikMovedPiecesOption == 0);
    RadioGroupYourPieceRanks->SetItemIndex(YourPieceRanksOption);
    CheckBoxYourMovedPieces->setChecked(YourMovedPiecesOption == 0);
    // Step 5. What the mode allows.
    RadioGroupPowerSquares->setEnabled(GameMode == gmEnhanced);
    for (QRadioButton* b : {RadioButtonContinuousChaseFiveMoves, RadioButtonContinuousChaseTenMoves,
                            RadioButtonContinuousChaseDisabled, RadioButtonResumedChaseEnabled,
                            RadioButtonResumedChaseDisabled, RadioButtonPositionRepEnabled,
                            RadioButtonPositionRepDisabled})
        b->setEnabled(GameMode == gmClassic);
    // Step 6. Colours.
    PanelBarriersColor->SetColor(BarriersColorOption);
    PanelGridlinesColor->SetColor(GridlinesColorOption);
    PanelBarriersFontColor->SetColor(BarriersFontColorOption);
    CheckBoxFillBarriers->setChecked(FillBarriersOption == Enabled);
    SetBarriersColorEnabled();
    // Step 7.
    for (int i = 0; i < 11; ++i) {
        const int count = BlitzCounts[i];
        BlitzCountList(i)->setCurrentIndex(count <= BlitzMaxCounts[i] ? count : -1);
    }
    ButtonCancel->setEnabled(false);
    Loading = false;
}

void TFormOptions::FormActivate() {
    Loading = true;
    for (int i = 0; i < 11; ++i) {
        const QImage* image = PieceGraphic(BlitzPieceCodes[i], sdOpponent);
        BlitzImages[i]->setPixmap(image ? QPixmap::fromImage(*image) : QPixmap());
    }
    // A time limit outside the list shows no entry.
    const int item = TimeLimitOption - 3;
    ComboBoxTimeLimit->setCurrentIndex(item >= 0 && item < ComboBoxTimeLimit->count() ? item : -1);
    BackgroundChanged = BlitzCountsChanged = BoardLookChanged = BoardColorsChanged = PieceSetChanged = false;
    ButtonApply->setEnabled(false);
    ButtonCancel->setEnabled(false);
    GroupBoxMoveSearch->setFocus();
    Loading = false;
}

void TFormOptions::FormShow() { ShowBanner("Attack!", "Attack!"); }

void TFormOptions::FormClose() { HideBanner(); }

void TFormOptions::showEvent(QShowEvent* event) {
    FormShow();
    FormActivate();
    QDialog::showEvent(event);
}

void TFormOptions::hideEvent(QHideEvent* event) {
    FormClose();
    QDialog::hideEvent(event);
}

bool TFormOptions::MakeChanges() {
    // Step 1. A Blitz army needs five pieces that move; a refused apply leaves every option as it was.
    int mobile = 0;
    for (int i = 1; i < 11; ++i) mobile += std::max(0, BlitzCountList(i)->currentIndex());
    if (mobile <= 4) {
        MessageDlg(BlitzTooFewMessage, MsgKind::Warning, mbOK);
        PageControlOptions->setCurrentIndex(6);
        return false;
    }
    // Step 2. Options from the controls; a control left without a choice keeps its option.
    auto take = [](int& option, int index, int offset = 0) {
        if (index >= 0) option = index + offset;
    };
    auto box = [](int& option, const QCheckBox* check) { option = check->isChecked() ? Enabled : Disabled; };
    take(LevelOption, RadioGroupSkillLevel->ItemIndex(), 1);
    take(TimeLimitOption, ComboBoxTimeLimit->currentIndex(), 3);
    take(TavikPieceRanksOption, RadioGroupTavikPieceRanks->ItemIndex());
    take(YourPieceRanksOption, RadioGroupYourPieceRanks->ItemIndex());
    take(PowerSquaresOption, RadioGroupPowerSquares->ItemIndex());
    take(AttackOnEqualOption, RadioGroupAttackOnEqual->ItemIndex());
    take(BombsPersistOption, RadioGroupBombAttacks->ItemIndex());
    take(MoveAlertsOption, RadioGroupMoveAlerts->ItemIndex());
    box(TimerStatusOption, CheckBoxMoveTimer);
    box(ProgressBarOption, CheckBoxProgressBar);
    box(BestMoveOption, CheckBoxBestMove);
    box(FiveMovesOption, CheckBoxFiveMoves);
    box(SixMovesOption, CheckBoxSixMoves);
    box(SevenMovesOption, CheckBoxSevenMoves);
    box(NineAttacksOption, CheckBoxNineAttacks);
    box(TavikMovedPiecesOption, CheckBoxTavikMovedPieces);
    box(YourMovedPiecesOption, CheckBoxYourMovedPieces);
    box(FillBarriersOption, CheckBoxFillBarriers);
    TwoSquaresOption = RadioButtonTwoSquaresThreeMoves->isChecked()  ? 0
                       : RadioButtonTwoSquaresFiveMoves->isChecked() ? 1
                                                                     : 2;
    ContinuousChaseOption = RadioButtonContinuousChaseFiveMoves->isChecked()  ? 0
                            : RadioButtonContinuousChaseTenMoves->isChecked() ? 1
                                                                              : 2;
    MoreSquaresOption = RadioButtonMoreSquaresEnabled->isChecked() ? Enabled : Disabled;
    ResumedChaseOption = RadioButtonResumedChaseEnabled->isChecked() ? Enabled : Disabled;
    PositionRepetitionOption = RadioButtonPositionRepEnabled->isChecked() ? Enabled : Disabled;
    auto design = [](std::string& option, const QComboBox* list) {
        if (const QString text = list->currentText(); !text.isEmpty()) option = text.toStdString();
    };
    design(PieceSetFolder, ComboBoxPieceSetFolder);
    design(GameBoardFolder, ComboBoxGameBoardFolder);
    design(BackgroundFileName, ComboBoxBackgroundFileName);
    BarriersColorOption = PanelBarriersColor->Color();
    GridlinesColorOption = PanelGridlinesColor->Color();
    BarriersFontColorOption = PanelBarriersFontColor->Color();
    // Step 3.
    for (int i = 0; i < 11; ++i)
        if (const int count = BlitzCountList(i)->currentIndex(); count >= 0)
            BlitzCounts[i] = static_cast<uint8_t>(count);
    // Step 4. The file and the library.
    WriteIniSections(isGamePlay | isAttacks | isSpecialMoves | isRules | isMemoryAids | isGraphics | isBlitz);
    SendOptionsToAI();
    // Step 5. Rebuild what the changes touch.
    if (BoardView) {
        UpdatesLock lock(BoardView->Window);
        const bool boardPicture = BackgroundChanged || BoardLookChanged || BoardColorsChanged;
        if (BackgroundChanged) LoadBackgroundImage();
        if (BoardLookChanged || BoardColorsChanged) LoadBoardImage();
        if (PieceSetChanged) LoadPieceSet();
        if (GameMode == gmBlitz && BlitzCountsChanged) SetGameMode(gmBlitz);
        if (boardPicture) {
            DrawGridLines();
            PaintPowerSquares();
            DrawBarriers();
        }
        DrawAllSquares();
        DrawAllTrays();
        ShowBanner("Attack!", "Attack!");
    }
    // Step 6.
    if (BoardView) BoardView->Window->update();
    QCoreApplication::processEvents();
    ButtonApply->setEnabled(false);
    ButtonCancel->setEnabled(false);
    return true;
}

void TFormOptions::ButtonOKClick() {
    if (MakeChanges()) accept();
}

void TFormOptions::ButtonApplyClick() { MakeChanges(); }

void TFormOptions::ButtonHelpClick() { OpenHelpContents(); }

bool TFormOptions::PickColor(TColorPanel* panel) {
    // Made when first needed: building a colour dialog is a good part of the program's start.
    if (!ColorDialogPickColor) {
        ColorDialogPickColor = new QColorDialog(this);
        ColorDialogPickColor->setObjectName("ColorDialogPickColor");
    }
    ColorDialogPickColor->setCurrentColor(ColorFromBGR(panel->Color()));
    if (ShowModal(ColorDialogPickColor) != QDialog::Accepted) return false;
    panel->SetColor(ToBGR(ColorDialogPickColor->currentColor()));
    return true;
}

void TFormOptions::PanelBarriersColorClick() {
    PickColor(PanelBarriersColor);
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
    BoardLookChanged = true;
    OptionChanged();
}

void TFormOptions::ButtonBoardColorsDefaultClick() {
    CheckBoxFillBarriers->setChecked(false);
    PanelBarriersColor->SetFontColor(InactiveCaptionColor());
    PanelBarriersColor->SetColor(0xFFFF80);
    PanelBarriersFontColor->SetColor(0x400040);
    PanelGridlinesColor->SetColor(0x8000);
    BoardColorsChanged = true;
    OptionChanged();
}

void TFormOptions::ButtonDefaultCountClick() {
    for (int i = 0; i < 11; ++i) BlitzCountList(i)->setCurrentIndex(BlitzDefaultCounts[i]);
    // The defaults are a change of the counts like any other: a Blitz board takes them at the apply.
    BlitzCountsChanged = true;
    OptionChanged();
}

void TFormOptions::MemoRulesContextHelpMouseEnter() { MemoRulesContextHelp->setPlainText(RulesMemoPrompt); }

void TFormOptions::SharedRulesMouseLeave() { MemoRulesContextHelp->clear(); }

bool TFormOptions::eventFilter(QObject* watched, QEvent* event) {
    static const std::map<QString, const char*> helpTexts = {
        {"RadioButtonTwoSquaresThreeMoves",
         "Prohibits moving the same piece back and forth between the same two squares more than three moves in a row."},
        {"RadioButtonTwoSquaresFiveMoves",
         "Prohibits moving the same piece back and forth between the same two squares more than five moves in a row."},
        {"RadioButtonTwoSquaresDisabled", "Disables the Two-Squares Rule."},
        {"RadioButtonMoreSquaresEnabled",
         "Prohibits chase sequences that result in repetition of a previous board position."},
        {"RadioButtonMoreSquaresDisabled", "Disables the More-Squares Rule."},
        {"RadioButtonContinuousChaseFiveMoves",
         "Prohibits Tavik from using one piece to chase another piece for more than five consecutive moves."},
        {"RadioButtonContinuousChaseTenMoves",
         "Prohibits Tavik from using one piece to chase another piece for more than ten consecutive moves."},
        {"RadioButtonContinuousChaseDisabled", "Disables the Continuous Chase Rule."},
        {"RadioButtonResumedChaseEnabled", "Prohibits Tavik from pointless resumptions of chases."},
        {"RadioButtonResumedChaseDisabled", "Disables the Resumed Chase Rule."},
        {"RadioButtonPositionRepEnabled",
         "Prohibits Tavik from repetitions of positions found earlier in the game, except to avoid risk and as per "
         "the Two-Squares Rule."},
        {"RadioButtonPositionRepDisabled", "Disables the Position Repetition Rule."}};
    if (event->type() == QEvent::Enter) {
        if (watched == MemoRulesContextHelp) {
            MemoRulesContextHelpMouseEnter();
        } else if (const auto it = helpTexts.find(watched->objectName()); it != helpTexts.end()) {
            MemoRulesContextHelp->setPlainText(it->second);
        }
    } else if (event->type() == QEvent::Leave) {
        if (watched == MemoRulesContextHelp || helpTexts.contains(watched->objectName())) SharedRulesMouseLeave();
    }
    return QDialog::eventFilter(watched, event);
}


}  // namespace game
