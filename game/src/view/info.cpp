// info.cpp -- status line, banner and search callbacks.
#include "info.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "Main.h"
#include "boardmgt.h"
#include "global.h"
#include "ini.h"
#include "textstrings.h"

namespace game {

namespace {

// SetPanelText changes a panel's text and repaints it at once, only when the text changes: the search
// reports thousands of times and most reports show what is already there.
void SetPanelText(QLabel* panel, const QString& text) {
    if (panel->text() == text) return;
    panel->setText(text);
    panel->repaint();
}

}  // namespace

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
    if (!FormMain) return;
    QLabel* panel = FormMain->PanelStatusCenter;
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    panel->setText(text);
    panel->show();
    panel->repaint();
}

void ShowBanner(const QString& left, const QString& right) {
    if (!FormMain) return;
    for (QLabel* label : {FormMain->LabelLeftBarrierMessage, FormMain->LabelRightBarrierMessage}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColorFromBGR(BarriersFontColorOption));
        label->setPalette(palette);
        label->setText(label == FormMain->LabelLeftBarrierMessage ? left : right);
        label->show();
        label->raise();
    }
    FormMain->repaint();
}

void HideBanner() {
    if (!FormMain) return;
    if (FormMain->LabelLeftBarrierMessage->isHidden() && FormMain->LabelRightBarrierMessage->isHidden()) return;
    FormMain->LabelLeftBarrierMessage->hide();
    FormMain->LabelRightBarrierMessage->hide();
    FormMain->PanelBoard->repaint();
}

void ShowWelcome() {
    if (WindowsUserName.empty())
        ShowStatus("Welcome to Tavik!");
    else
        ShowStatus("Welcome to Tavik, " + QString::fromStdString(WindowsUserName) + "!");
}

void ShowMoveTimer(uint8_t show) {
    if (!FormMain || TimerStatusOption == Disabled) return;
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
    if (FormMain->PanelMoveTimer->text() != text) {
        FormMain->PanelMoveTimer->setText(text);
        FormMain->PanelMoveTimer->repaint();
    }
}

void ShowBestMove(uint8_t show, uint8_t best, uint8_t examined) {
    if (!FormMain || BestMoveOption == Disabled) return;
    SetPanelText(FormMain->PanelBestMove,
                 show == 1 ? " Best: " + QString::number(best) + " of " + QString::number(examined) : QString());
}

void ShowMoveProgress(uint8_t show, uint8_t min, uint8_t max, uint8_t position) {
    if (!FormMain || ProgressBarOption == Disabled) return;
    QProgressBar* bar = FormMain->ProgressBarMoveProgress;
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
    if (!FormMain) return;
    SetPanelText(FormMain->PanelMoveCounter, show == 1 ? " Move: " + QString::number(CurrentMoveNumber) : QString());
}

void ShowSkillLevel(uint8_t show) {
    if (!FormMain) return;
    const bool known = LevelOption >= 1 && LevelOption <= 3;
    SetPanelText(FormMain->PanelSkillLevel,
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
