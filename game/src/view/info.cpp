// info.cpp -- status line, banner and search callbacks.
#include "info.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "boardmgt.h"
#include "boardview.h"
#include "global.h"
#include "ini.h"
#include "textstrings.h"

namespace game {

namespace {

// FitPanelFont gives a status panel the status line's font, made smaller where the panel's text would
// not fit its width at that size.
void FitPanelFont(QLabel* panel) {
    QFont font = StatusLineFont(StatusLineHeight - 4);
    const QString text = panel->text();
    auto room = [panel](const QFontMetrics& metrics) {
        // A framed label indents its text by half an x on the side it is aligned to.
        const bool centred = (panel->alignment() & Qt::AlignHCenter) != 0;
        return panel->contentsRect().width() - (centred ? 0 : metrics.horizontalAdvance(QChar('x')) / 2) - 1;
    };
    qreal points = font.pointSizeF();
    while (points > MinFittedStatusPoints && QFontMetrics(font).horizontalAdvance(text) > room(QFontMetrics(font))) {
        points = std::max(points - 0.5, MinFittedStatusPoints);
        font.setPointSizeF(points);
    }
    if (panel->font() != font) panel->setFont(font);
}

}  // namespace

void SetStatusPanelText(QLabel* panel, const QString& text) {
    if (!panel || panel->text() == text) return;
    panel->setText(text);
    FitPanelFont(panel);
    panel->repaint();
}

void FitStatusPanelFonts() {
    if (!BoardView) return;
    for (QLabel* panel : {BoardView->PanelMoveCounter, BoardView->PanelMoveTimer, BoardView->PanelStatusCenter,
                          BoardView->PanelBestMove, BoardView->PanelSkillLevel})
        FitPanelFont(panel);
}

QFont StatusLineFont(int panelHeight) {
    QFont font = QApplication::font();
    qreal points = std::max(font.pointSizeF(), MinStatusFontPoints);
    font.setPointSizeF(points);
    while (points > MinStatusFontPoints && QFontMetrics(font).height() > panelHeight) {
        points = std::max(points - 0.5, MinStatusFontPoints);
        font.setPointSizeF(points);
    }
    return font;
}

void ShowStatus(const QString& text) {
    if (!BoardView) return;
    QLabel* panel = BoardView->PanelStatusCenter;
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    panel->setText(text);
    FitPanelFont(panel);
    panel->show();
    panel->repaint();
}

void ShowBanner(const QString& left, const QString& right) {
    if (!BoardView) return;
    for (QLabel* label : {BoardView->LabelLeftBarrierMessage, BoardView->LabelRightBarrierMessage}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColorFromBGR(BarriersFontColorOption));
        label->setPalette(palette);
        label->setText(label == BoardView->LabelLeftBarrierMessage ? left : right);
        label->show();
        label->raise();
    }
    BoardView->Window->repaint();
}

void HideBanner() {
    if (!BoardView) return;
    if (BoardView->LabelLeftBarrierMessage->isHidden() && BoardView->LabelRightBarrierMessage->isHidden()) return;
    BoardView->LabelLeftBarrierMessage->hide();
    BoardView->LabelRightBarrierMessage->hide();
    BoardView->PanelBoard->repaint();
}

void ShowWelcome() {
    if (WindowsUserName.empty())
        ShowStatus("Welcome to Tavik!");
    else
        ShowStatus("Welcome to Tavik, " + QString::fromStdString(WindowsUserName) + "!");
}

void ShowMoveTimer(uint8_t show) {
    if (!BoardView || TimerStatusOption == Disabled) return;
    GameStatus.MoveElapsed = NowAsDays() - GameStatus.MoveStartTime;
    const long long total = std::llround(GameStatus.MoveElapsed * 86400000.0);
    const long long minutes = (total / 60000) % 60, seconds = (total / 1000) % 60;
    QString text;
    if (show == 1 && (minutes != 0 || seconds != 0)) {
        const QString minutesText = minutes == 0 ? "  " : minutes < 10 ? " " + QString::number(minutes)
                                                                         : QString::number(minutes);
        const QString secondsText = (seconds < 10 ? "0" : "") + QString::number(seconds);
        text = " Elapsed: " + minutesText + ":" + secondsText + " ";
    }
    SetStatusPanelText(BoardView->PanelMoveTimer, text);
}

void ShowBestMove(uint8_t show, uint8_t best, uint8_t examined) {
    if (!BoardView || BestMoveOption == Disabled) return;
    SetStatusPanelText(BoardView->PanelBestMove,
                 show == 1 ? " Best: " + QString::number(best) + " of " + QString::number(examined) : QString());
}

void ShowMoveProgress(uint8_t show, uint8_t min, uint8_t max, uint8_t position) {
    if (!BoardView || ProgressBarOption == Disabled) return;
    QProgressBar* bar = BoardView->ProgressBarMoveProgress;
    if (show == 1) {
        const int top = max < min ? min : max;
        if (bar->minimum() == min && bar->maximum() == top && bar->value() == position && !bar->isHidden()) return;
        bar->setMinimum(min);
        bar->setMaximum(top);
        bar->setValue(position);
        bar->show();
        bar->repaint();
    } else {
        bar->hide();
        ShowStatus(QString());
    }
}

void ShowMoveCounter(uint8_t show) {
    if (!BoardView) return;
    SetStatusPanelText(BoardView->PanelMoveCounter, show == 1 ? " Move: " + QString::number(CurrentMoveNumber) : QString());
}

void ShowSkillLevel(uint8_t show) {
    if (!BoardView) return;
    const bool known = LevelOption >= 1 && LevelOption <= 3;
    SetStatusPanelText(BoardView->PanelSkillLevel,
                 show == 1 && known ? " " + QString(SkillLevelNames[LevelOption]) : QString());
}

void RefreshInfo() {
    switch (GameStatus.State) {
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

void ClearInfo() {
    HideBanner();
    ShowMoveCounter(0);
    ShowMoveTimer(0);
    ShowStatus(QString());
    ShowBestMove(0, 0, 0);
    ShowSkillLevel(0);
}

void ShowYourMove() {
    ShowBanner("Your", "Move");
    RefreshInfo();
}

void ShowGameResult() {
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
    for (const Result& r : Results)
        if (r.Winner == GameStatus.Winner && r.Reason == GameStatus.EndReason) {
            ShowBanner(r.Left, r.Right);
            if (*r.Status) ShowStatus(r.Status);
            break;
        }
    SleepMs(3000);
    HideBanner();
    ShowStatus(QString());
}

}  // namespace game
