// windowqueue.cpp -- calls handed from the search's thread to the window's.
#include "windowqueue.h"

#include <atomic>
#include <utility>

namespace game {

namespace {

// The registered queue is read on the search's thread and set on the window's.
std::atomic<TWindowQueue*> RegisteredQueue{nullptr};

}  // namespace

void TWindowQueue::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> hold(Lock);
        Waiting.push_back(std::move(call));
    }
    // Named, not a functor: the event Qt queues is built wholly inside Qt and holds nothing of ours.
    QMetaObject::invokeMethod(this, "RunOldest", Qt::QueuedConnection);
}

void TWindowQueue::RunOldest() {
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (Waiting.empty()) return;
        call = std::move(Waiting.front());
        Waiting.pop_front();
    }
    call();
}

void RegisterWindowQueue(TWindowQueue* queue) { RegisteredQueue.store(queue); }

void UnregisterWindowQueue(TWindowQueue* queue) {
    TWindowQueue* expected = queue;
    RegisteredQueue.compare_exchange_strong(expected, nullptr);
}

bool PostToWindow(std::function<void()> call) {
    TWindowQueue* queue = RegisteredQueue.load();
    if (!queue) return false;
    queue->Post(std::move(call));
    return true;
}

}  // namespace game
