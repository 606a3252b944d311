// info.cpp -- status line, banner and search callbacks.
#include "info.h"

#include <cmath>

#include "Main.h"
#include "boardmgt.h"
#include "global.h"
#include "ini.h"

namespace game {

void ShowStatus(const QString& text) {
    // Without the main window the call does nothing, and the text colour is reset to black on each
    // call.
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
    // Both banners get the same colour from BarriersFontColorOption. Comparing pointers picks
    // which text each label gets, and raise lifts it above its sibling widgets.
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
    FormMain->LabelLeftBarrierMessage->hide();
    FormMain->LabelRightBarrierMessage->hide();
}

void ShowWelcome() {
    // With no login name the greeting has no name in it.
    if (WindowsUserName.empty())
        ShowStatus("Welcome to Tavik!");
    else
        ShowStatus("Welcome to Tavik, " + QString::fromStdString(WindowsUserName) + "!");
}

void ShowMoveTimer(uint8_t show) {
    if (!FormMain || TimerStatusOption == Disabled) return;
    GameStatus.MoveElapsed = NowAsDays() - GameStatus.MoveStartTime;
    // MoveElapsed is in days, so multiplying by 86,400,000 gives milliseconds. For example, 0.001
    // days is 86,400 ms: minutes 1 and seconds 26, giving " Elapsed:  1:26 ". Minutes wrap at 60.
    const long long total = std::llround(GameStatus.MoveElapsed * 86400000.0);
    const long long minutes = (total / 60000) % 60, seconds = (total / 1000) % 60;
    QString text;
    // A show other than 1, or a whole elapsed minute count and second count of zero, leaves the
    // text empty and clears the panel. Padding keeps the minutes two characters wide, "  " for 0
    // and " 7" for 7.
    if (show == 1 && (minutes != 0 || seconds != 0)) {
        const QString minutesText = minutes == 0 ? "  " : minutes < 10 ? " " + QString::number(minutes)
                                                                         : QString::number(minutes);
        const QString secondsText = (seconds < 10 ? "0" : "") + QString::number(seconds);
        text = " Elapsed: " + minutesText + ":" + secondsText + " ";
    }
    // The panel is repainted only when its text differs.
    if (FormMain->PanelMoveTimer->text() != text) {
        FormMain->PanelMoveTimer->setText(text);
        FormMain->PanelMoveTimer->repaint();
    }
}

void ShowBestMove(uint8_t show, uint8_t best, uint8_t examined) {
    if (!FormMain || BestMoveOption == Disabled) return;
    FormMain->PanelBestMove->setText(
        show == 1 ? " Best: " + QString::number(best) + " of " + QString::number(examined) : QString());
    FormMain->PanelBestMove->repaint();
}

void ShowMoveProgress(uint8_t show, uint8_t min, uint8_t max, uint8_t position) {
    if (!FormMain || ProgressBarOption == Disabled) return;
    QProgressBar* bar = FormMain->ProgressBarMoveProgress;
    if (show == 1) {
        bar->setMinimum(min);
        // A maximum below the minimum is raised to the minimum so the range stays valid. Hiding
        // the bar also clears the status line.
        bar->setMaximum(max < min ? min : max);
        bar->setValue(position);
        bar->show();
        bar->repaint();
    } else {
        bar->hide();
        ShowStatus(QString());
    }
}

}  // namespace game
