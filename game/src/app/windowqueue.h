// windowqueue.h -- calls handed from the search's thread to the window's, run there in the order they
// were handed over.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace game {

// TWindowQueue carries calls from other threads to the thread it lives on (the window's), where the
// event loop runs them one at a time, oldest first. A call waits in a list under a std::mutex that the
// thread handing it over and the window's thread both take, so whatever the first wrote before handing
// the call over is the window's to read when it runs, visibly so to a thread checker as well; the queued
// Qt call that wakes the window's thread carries nothing but the news that one call waits. The turn
// holds one for its search (TTurn::WindowQueue).
class TWindowQueue : public QObject {
    Q_OBJECT
public:
    explicit TWindowQueue(QObject* parent = nullptr) : QObject(parent) {}

    // Post hands a call over, from any thread. Calls still waiting when the queue goes are dropped.
    void Post(std::function<void()> call);

private:
    // RunOldest runs the call that has waited longest: each Post wakes it once.
    Q_INVOKABLE void RunOldest();

    std::mutex Lock;
    std::deque<std::function<void()>> Waiting;
};

// The main window's turn registers its queue while it exists: the library's callbacks and messages,
// which carry no context of their own, reach the window's thread through it, behind the search's
// earlier reports and ahead of its answer. A queue is unregistered only once no other thread can post to
// it (the turn waits for its search first). PostToWindow answers false, dropping the call, when no queue
// is registered.
void RegisterWindowQueue(TWindowQueue* queue);
void UnregisterWindowQueue(TWindowQueue* queue);
bool PostToWindow(std::function<void()> call);

}  // namespace game
