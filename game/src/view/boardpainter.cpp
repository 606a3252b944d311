// boardpainter.cpp -- the rules' reports drawn on the main window, a move's steps played on its timers.
#include "boardpainter.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "animations.h"
#include "boardmgt.h"
#include "boardview.h"
#include "global.h"
#include "implementmove.h"
#include "info.h"
#include "ini.h"
#include "messagebox.h"
#include "piecerep.h"
#include "sounds.h"

namespace game {

bool TBoardPainter::StepsAtOnce = false;

TBoardPainter::TBoardPainter(TBoardView* view) { Attach(view); }

void TBoardPainter::Attach(TBoardView* view) {
    Steps.clear();
    Done = nullptr;
    SetPlaying(false, false);
    View = view;
    Flow = view ? &view->Game.Flow : nullptr;
}

void TBoardPainter::SetPlaying(bool recording, bool running) {
    Recording = recording;
    Running = running;
    if (Flow) Flow->ShowSteps(Recording || Running);
}

std::function<void()> TBoardPainter::Guarded(std::function<void()> then) const {
    return Flow ? Flow->Guarded(std::move(then)) : std::move(then);
}

void TBoardPainter::BeginSteps() { SetPlaying(View != nullptr, Running); }

void TBoardPainter::PlaySteps(std::function<void()> done) {
    if (done) done = Guarded(std::move(done));
    // Steps still playing (reports made outside BeginSteps, a debug digit) are shown first; done comes
    // after all of them.
    if (Done && done) done = [first = std::move(Done), then = std::move(done)] {
        first();
        then();
    };
    Done = std::move(done);
    SetPlaying(false, Running);
    if (Running) return;
    SetPlaying(false, true);
    PlayNext();
}

void TBoardPainter::Add(TStep step) {
    if (Recording) {
        Steps.push_back(std::move(step));
        return;
    }
    if (StepsAtOnce || !View) {
        step([] {});
        return;
    }
    // Outside a move's steps a report is played as a step of its own: at once when nothing plays, or
    // after the steps under way, so that its pause waits on the window's timers too.
    Steps.push_back(std::move(step));
    if (Running) return;
    SetPlaying(Recording, true);
    PlayNext();
}

void TBoardPainter::WhenShown(std::function<void()> then) {
    if (!Recording && !Running) {
        then();
        return;
    }
    Add([then = Guarded(std::move(then))](const std::function<void()>& next) {
        then();
        next();
    });
}

void TBoardPainter::HoldAtOnce(int ms) { TBoardEvents::Pause(ms); }

void TBoardPainter::PlayNext() {
    // Steps that end at once are played here one after the other; a step that goes on on a timer calls
    // PlayNext again from it.
    while (!Steps.empty()) {
        TStep step = std::move(Steps.front());
        Steps.pop_front();
        auto state = std::make_shared<int>(0);  // 0 playing, 1 ended at once, 2 goes on on a timer
        step([this, state] {
            if (*state == 0) {
                *state = 1;
                return;
            }
            PlayNext();
        });
        if (*state == 0) {
            *state = 2;
            return;
        }
    }
    SetPlaying(Recording, false);
    if (auto done = std::exchange(Done, nullptr)) done();
    // The board's input kept while the steps were shown comes now, from the event loop, once what done
    // began has closed the board again or left it open.
    if (View && View->HasHeldInput())
        QTimer::singleShot(0, View, [view = QPointer<TBoardView>(View)] {
            if (view) view->ReplayHeldInput();
        });
}

void TBoardPainter::Draws(std::function<void()> draw) {
    Add([draw = std::move(draw)](const std::function<void()>& next) {
        draw();
        next();
    });
}

void TBoardPainter::SquareChanged(int x, int y, bool reveal, bool markLast) {
    if (!View || !OnGrid(x, y)) return;
    if (!Recording && !Running) {
        View->DrawSquare(x, y, reveal, markLast);
        return;
    }
    const TBoardSquare square = View->Game.GameBoard.at(x, y);
    const bool dot = markLast || View->Game.LastMoveMarkShownAt(x, y);
    Add([view = View, x, y, square, reveal, dot](const std::function<void()>& next) {
        view->DrawSquareAs(x, y, square, reveal, dot);
        next();
    });
}

void TBoardPainter::SquareHidden(int x, int y) {
    if (!View) return;
    Add([view = View, x, y](const std::function<void()>& next) {
        view->HideSquarePanel(x, y);
        next();
    });
}

void TBoardPainter::BoardShownNow() {
    if (!View) return;
    Add([view = View](const std::function<void()>& next) {
        // On the window's timers the next pause runs the event loop, which paints the board then.
        if (StepsAtOnce || !view->PanelBoard->isVisible())
            view->PanelBoard->repaint();
        else
            view->PanelBoard->update();
        next();
    });
}

void TBoardPainter::AllChanged() {
    if (!View) return;
    if (!Recording && !Running) {
        View->DrawAllSquares();
        View->DrawAllTrays();
        return;
    }
    // The whole board and both trays as they are now.
    struct TShot {
        TBoard Board;
        std::array<std::array<bool, 12>, 12> Dots{};
        std::array<TPieceSlot, 45> Slots{};
        int Pieces = 0;
    };
    const TGame& game = View->Game;
    auto shot = std::make_shared<TShot>();
    shot->Board = game.GameBoard;
    for (int row = 1; row <= 11; ++row)
        for (int column = 1; column <= 11; ++column)
            shot->Dots[row][column] = game.LastMoveMarkShownAt(column, row);
    std::copy(std::begin(game.PieceList), std::end(game.PieceList), shot->Slots.begin());
    shot->Pieces = std::min(game.PiecesPerSide, 44);
    Add([view = View, shot](const std::function<void()>& next) {
        {
            UpdatesLock lock(view->Window);
            for (int row = view->Game.BoardRows; row >= 1; --row)
                for (int column = 1; column <= view->Game.BoardColumns; ++column) {
                    const TBoardSquare& square = shot->Board.at(column, row);
                    if (square.Occupant >= sdAI && square.Occupant <= sdEmpty)
                        view->DrawSquareAs(column, row, square, false, shot->Dots[row][column]);
                }
            for (int side = 1; side <= 2; ++side)
                for (int slot = 1; slot <= shot->Pieces; ++slot) {
                    const TPieceSlot& entry = shot->Slots[slot];
                    const int rank = side == sdAI ? entry.AIRank : entry.UserRank;
                    const bool placed = (side == sdAI ? entry.AIPlaced : entry.UserPlaced) != 0;
                    view->DrawTraySlot(slot, rank, side, !placed);
                }
        }
        next();
    });
}

void TBoardPainter::GameReset() {
    if (View) View->StopDrag();
}

void TBoardPainter::TraySlotChanged(int slot, int rank, int side, bool normal) {
    if (!View) return;
    Add([view = View, slot, rank, side, normal](const std::function<void()>& next) {
        view->DrawTraySlot(slot, rank, side, normal);
        next();
    });
}

void TBoardPainter::PieceSlides(int x1, int y1, int x2, int y2, bool bounce) {
    if (!View) return;
    Add([view = View, x1, y1, x2, y2, bounce](std::function<void()> next) {
        if (StepsAtOnce) {
            view->AnimateMove(x1, y1, x2, y2, bounce);
            next();
            return;
        }
        view->AnimateMoveThen(x1, y1, x2, y2, bounce, std::move(next));
    });
}

void TBoardPainter::SlideEnded() {
    if (!View) return;
    Add([view = View](const std::function<void()>& next) {
        view->HideAnimatedPiece();
        next();
    });
}

void TBoardPainter::Banner(const char* left, const char* right) {
    if (!View) return;
    Add([view = View, left = QString(left), right = QString(right)](const std::function<void()>& next) {
        view->ShowBanner(left, right);
        next();
    });
}

void TBoardPainter::BannerHidden() {
    if (!View) return;
    Add([view = View](const std::function<void()>& next) {
        view->HideBanner();
        next();
    });
}

void TBoardPainter::Message(const char* text) {
    Add([text = QString(text)](const std::function<void()>& next) {
        MessageDlg(text, MsgKind::Error, mbOK);
        next();
    });
}

void TBoardPainter::Pause(int ms) {
    // A painter without a view has no timers: the pause is the game's own, as without a window.
    if (!View) {
        TBoardEvents::Pause(ms);
        return;
    }
    Add([this, view = View, ms](std::function<void()> next) {
        if (StepsAtOnce) HoldAtOnce(ms);
        if (StepsAtOnce || ms <= 0 || ms < MinimumSleepMs) {
            next();
            return;
        }
        QTimer::singleShot(ms, Qt::PreciseTimer, view, std::move(next));
    });
}

void TBoardPainter::MoveAlert(int x, int y, bool attack) {
    if (ProgramOptions.MoveAlertsOption == 0 && !attack) {
        SquareHidden(x, y);
        BoardShownNow();
        Pause(FlashDelayMs());
        SquareChanged(x, y, false, false);
        BoardShownNow();
        Pause(FlashDelayMs());
    } else if (ProgramOptions.MoveAlertsOption == 1) {
        // The tone is a step of its own: the move is shown once it has ended, by a view still there.
        Add([view = View](std::function<void()> next) {
            PlayMoveAlertSound([view = QPointer<TBoardView>(view), next = std::move(next)] {
                if (view) next();
            });
        });
    }
}

}  // namespace game
