// info.cpp -- status line, banner and search callbacks.
#include "info.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "boardmgt.h"
#include "boardview.h"
#include "gamehelp.h"
#include "global.h"
#include "ini.h"
#include "textstrings.h"

namespace game {

namespace {

// FieldRoom is the width a status panel leaves its text: a framed label indents its text by half an x
// on the side it is aligned to, and one pixel stays free.
int FieldRoom(const QLabel* panel, const QFontMetrics& metrics) {
    // A centred text has no side indent, so only the free pixel is taken off.
    const bool centred = (panel->alignment() & Qt::AlignHCenter) != 0;
    return panel->contentsRect().width() - (centred ? 0 : metrics.horizontalAdvance(QChar('x')) / 2) - 1;
}

// The text is measured at a given font rather than the panel's own, so StatusFieldsFont can try
// sizes before it sets any.
bool FitsField(const QLabel* panel, const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(text) <= FieldRoom(panel, metrics);
}

// FullText is the text a status panel was given, which it may show cut short.
QString FullText(const QLabel* panel) {
    // ShowFieldText stores the whole text in this property; a panel never given text through it
    // falls back to its label text.
    const QVariant text = panel->property("FullText");
    return text.isValid() ? text.toString() : panel->text();
}

// ShowFieldText puts a text in a status panel at the fields' font: whole, or where a name the player
// gave makes it longer than any of the program's own, cut short with an ellipsis.
void ShowFieldText(QLabel* panel, const QString& text) {
    // Keeping the whole text lets FitStatusPanelFonts cut it again after a font change, and lets
    // SetStatusPanelText compare against the uncut text.
    panel->setProperty("FullText", text);
    const QFontMetrics metrics(panel->font());
    const QString shown = FitsField(panel, panel->font(), text)
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, FieldRoom(panel, metrics));
    if (panel->text() != shown) panel->setText(shown);
}

}  // namespace

// LongestStatusTexts gives, for each status panel, the widest texts it can be handed, which
// StatusFieldsFont must make fit.
std::vector<std::pair<const QLabel*, QStringList>> TBoardView::LongestStatusTexts() const {
    QStringList centre;
    for (const char* description : RankDescriptions) centre << description;
    // The counts 20 and 4 give each rank's text in its two-digit plural form with attacks and the
    // drag hint.
    for (int rank = rkMarshal; rank <= rkSpy; ++rank) centre << PieceMovesText(Game, rank, 20, 4);
    QString skill;
    // The longest skill name is picked by character count.
    for (const char* name : SkillLevelNames)
        if (QString(name).size() > skill.size()) skill = name;
    // The timer's widest reading is 59:59 because ShowMoveTimer wraps minutes at 60, and "255 of
    // 255" is the widest pair the uint8_t best-move counts can form.
    return {{PanelMoveCounter, {" Move: " + QString::number(MaxMoves + 1)}},
            {PanelMoveTimer, {" Elapsed: 59:59 ", " " + QString::number(MaxMoves) + " moves"}},
            {PanelStatusCenter, centre},
            {PanelBestMove, {" Best: 255 of 255"}},
            {PanelSkillLevel, {" " + skill}}};
}

bool StatusTextFits(const QLabel* panel, const QFont& font, const QString& text) {
    return FitsField(panel, font, text);
}

QFont TBoardView::StatusFieldsFont() const {
    // The starting size is the font fitted to a panel 4 pixels shorter than the status line.
    QFont font = StatusLineFont(StatusLineHeight - 4);
    const auto longest = LongestStatusTexts();
    auto allFit = [&longest](const QFont& candidate) {
        for (const auto& [panel, texts] : longest)
            for (const QString& text : texts)
                if (!FitsField(panel, candidate, text)) return false;
        return true;
    };
    qreal points = font.pointSizeF();
    // The font shrinks by half points until every listed text fits or the minimum is reached. At
    // the minimum it is returned even if some texts still do not fit. For example, 10 pt that
    // first fits at 8.5 takes three steps.
    while (points > MinFittedStatusPoints && !allFit(font)) {
        points = std::max(points - 0.5, MinFittedStatusPoints);
        font.setPointSizeF(points);
    }
    return font;
}

void SetStatusPanelText(QLabel* panel, const QString& text) {
    // The check compares with the stored full text rather than the cut-short one, so a panel
    // handed the same long text again returns at once. A null panel is ignored.
    if (!panel || FullText(panel) == text) return;
    ShowFieldText(panel, text);
    // The panel paints at once rather than on a later pass of the event loop.
    panel->repaint();
}

void TBoardView::FitStatusPanelFonts() {
    const QFont font = StatusFieldsFont();
    for (QLabel* panel : {PanelMoveCounter, PanelMoveTimer, PanelStatusCenter, PanelBestMove, PanelSkillLevel}) {
        if (panel->font() != font) panel->setFont(font);
        // Cutting short depends on the font, so each panel's full text is fitted again.
        ShowFieldText(panel, FullText(panel));
    }
}

QFont StatusLineFont(int panelHeight) {
    QFont font = QApplication::font();
    // A desktop font smaller than MinStatusFontPoints is raised to it.
    qreal points = std::max(font.pointSizeF(), MinStatusFontPoints);
    font.setPointSizeF(points);
    // The size drops by 0.5 pt until a line fits panelHeight or the minimum is reached. For
    // example, a 12 pt font whose line height exceeds the panel tries 11.5, then 11, and so on.
    while (points > MinStatusFontPoints && QFontMetrics(font).height() > panelHeight) {
        points = std::max(points - 0.5, MinStatusFontPoints);
        font.setPointSizeF(points);
    }
    return font;
}

void TBoardView::ShowStatus(const QString& text) {
    // StatusText is kept while a notice is held, so it shows again after ReleaseNotice.
    StatusText = text;
    DrawStatus();
}

void TBoardView::HoldNotice(const QString& notice) {
    // A held notice shows both as the progress bar's text and in the centre panel.
    StatusNotice = notice;
    ProgressBarMoveProgress->setFormat(notice);
    ProgressBarMoveProgress->setTextVisible(true);
    DrawStatus();
}

void TBoardView::ReleaseNotice() {
    // With no notice held, nothing is reset or redrawn.
    if (StatusNotice.isEmpty()) return;
    StatusNotice.clear();
    ProgressBarMoveProgress->setTextVisible(false);
    ProgressBarMoveProgress->resetFormat();
    DrawStatus();
}

void TBoardView::DrawStatus() {
    QLabel* panel = PanelStatusCenter;
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    // A held notice takes precedence over the ordinary status text.
    ShowFieldText(panel, StatusNotice.isEmpty() ? StatusText : StatusNotice);
    panel->show();
    panel->repaint();
}

void TBoardView::ShowBanner(const QString& left, const QString& right) {
    for (QLabel* label : {LabelLeftBarrierMessage, LabelRightBarrierMessage}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColorFromBGR(ProgramOptions.BarriersFontColorOption));
        label->setPalette(palette);
        label->setText(label == LabelLeftBarrierMessage ? left : right);
        label->show();
        // Raising keeps the banner halves above the board.
        label->raise();
    }
    Window->repaint();
}

void TBoardView::HideBanner() {
    // If both halves are already hidden, the board is not repainted.
    if (LabelLeftBarrierMessage->isHidden() && LabelRightBarrierMessage->isHidden()) return;
    LabelLeftBarrierMessage->hide();
    LabelRightBarrierMessage->hide();
    PanelBoard->repaint();
}

void TBoardView::ShowWelcome() {
    // With an empty user name, the greeting has no name.
    if (WindowsUserName.empty())
        ShowStatus("Welcome to Tavik!");
    else
        ShowStatus("Welcome to Tavik, " + QString::fromStdString(WindowsUserName) + "!");
}

void TBoardView::ShowMoveTimer(uint8_t show) {
    if (ProgramOptions.TimerStatusOption == Disabled) return;
    // Times are kept in days; multiplying by 86400000 gives milliseconds, which are then rounded.
    Game.GameStatus.MoveElapsed = NowAsDays() - Game.GameStatus.MoveStartTime;
    const long long total = std::llround(Game.GameStatus.MoveElapsed * 86400000.0);
    // Minutes wrap at 60, so an hour or more shows only the remainder. For example, 0.001 days is
    // 86400 ms, which gives 1 minute 26 seconds and the text " Elapsed:  1:26 ".
    const long long minutes = (total / 60000) % 60, seconds = (total / 1000) % 60;
    QString text;
    // With show 0, or before the first whole second, the text stays empty and the panel is
    // cleared.
    if (show == 1 && (minutes != 0 || seconds != 0)) {
        // Minutes take two characters: blank when zero and a leading space under ten. For example,
        // 0:07 shows as " Elapsed:   :07 ".
        const QString minutesText = minutes == 0 ? "  " : minutes < 10 ? " " + QString::number(minutes)
                                                                         : QString::number(minutes);
        const QString secondsText = (seconds < 10 ? "0" : "") + QString::number(seconds);
        text = " Elapsed: " + minutesText + ":" + secondsText + " ";
    }
    SetStatusPanelText(PanelMoveTimer, text);
}

void TBoardView::ShowBestMove(uint8_t show, uint8_t best, uint8_t examined) {
    // When the option is disabled, the panel is left as it is, not cleared.
    if (ProgramOptions.BestMoveOption == Disabled) return;
    SetStatusPanelText(PanelBestMove,
                 show == 1 ? " Best: " + QString::number(best) + " of " + QString::number(examined) : QString());
}

void TBoardView::ShowMoveProgress(uint8_t show, uint8_t min, uint8_t max, uint8_t position) {
    if (ProgramOptions.ProgressBarOption == Disabled) return;
    QProgressBar* bar = ProgressBarMoveProgress;
    if (show == 1) {
        // A max below min is raised to min, so the bar's range is never inverted.
        const int top = max < min ? min : max;
        // A visible bar that already shows these values is neither updated nor repainted.
        if (bar->minimum() == min && bar->maximum() == top && bar->value() == position && !bar->isHidden()) return;
        bar->setMinimum(min);
        bar->setMaximum(top);
        bar->setValue(position);
        bar->show();
        bar->repaint();
    } else {
        bar->hide();
        // Hiding the bar also clears the status text.
        ShowStatus(QString());
    }
}

void TBoardView::ShowMoveCounter(uint8_t show) {
    SetStatusPanelText(PanelMoveCounter, show == 1 ? " Move: " + QString::number(Game.CurrentMoveNumber) : QString());
}

void TBoardView::ShowSkillLevel(uint8_t show) {
    // Only levels 1 to 3 index SkillLevelNames; any other level leaves the panel empty.
    const bool known = ProgramOptions.LevelOption >= 1 && ProgramOptions.LevelOption <= 3;
    SetStatusPanelText(PanelSkillLevel,
                 show == 1 && known ? " " + QString(SkillLevelNames[ProgramOptions.LevelOption]) : QString());
}

void TBoardView::RefreshInfo() {
    // Only the setup and play states touch the status line; other states leave it as it is.
    switch (Game.GameStatus.State) {
    case gsCreatingSetup:
        ShowStatus(QString());
        break;
    case gsPlaying:
    case gsPlayingUnsaved:
        ShowMoveCounter(1);
        ShowBestMove(0, 0, 0);
        ShowSkillLevel(1);
        ShowStatus(QString());
        break;
    default:
        break;
    }
}

void TBoardView::ClearInfo() {
    // Fields whose option is disabled keep their text, because their Show methods return early.
    HideBanner();
    ShowMoveCounter(0);
    ShowMoveTimer(0);
    ShowStatus(QString());
    ShowBestMove(0, 0, 0);
    ShowSkillLevel(0);
}

void TBoardView::ShowYourMove() {
    ShowBanner("Your", "Move");
    RefreshInfo();
}

void TBoardView::ShowGameResult(std::function<void()> done) {
    struct Result {
        uint8_t Winner, Reason;
        const char* Left;
        const char* Right;
        const char* Status;
    };
    static const Result Results[] = {
        {grAIWins, erAITookFlag, "Gotcha!", "Gotcha!", ""},
        {grAIWins, erOpponentNoMobile, "Gotcha!", "Gotcha!", "You don't have any moves"},
        {grOpponentWins, erOpponentTookFlag, "You", "Win!", ""},
        {grOpponentWins, erAIResigned, "You", "Win!", "Tavik resigns."},
        {grOpponentWins, erAINoMobile, "You", "Win!", "Tavik doesn't have any moves"},
        {grDraw, erNeitherMobile, "We", "Drew!", "Neither of us has a move."},
    };
    // The result stands on the view's timer; done comes once it has gone.
    Painter.BeginSteps();
    // The first row matching both winner and reason is shown. An unmatched pair shows no banner,
    // but the pause, the hiding and the clearing still run.
    for (const Result& r : Results)
        if (r.Winner == Game.GameStatus.Winner && r.Reason == Game.GameStatus.EndReason) {
            Painter.Banner(r.Left, r.Right);
            // An empty Status adds no status step.
            if (*r.Status) Painter.Draws([this, status = QString(r.Status)] { ShowStatus(status); });
            break;
        }
    // The banner and its status stay for three seconds, and then both are cleared.
    Painter.Pause(3000);
    Painter.BannerHidden();
    Painter.Draws([this] { ShowStatus(QString()); });
    // An empty done is replaced by a lambda that does nothing, so PlaySteps always gets something
    // to call.
    Painter.PlaySteps(done ? std::move(done) : [] {});
}

}  // namespace game
