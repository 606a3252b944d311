// test_turn.cpp -- the way from the search's thread to the window's: the window queue the turn holds.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <thread>
#include <vector>

#include "gamefixture.h"
#include "windowqueue.h"

namespace game {
namespace {

class WindowQueue : public GameTest {};

// RunEventsUntil runs the event loop until done holds, or for a minute at the most.
template <class Done>
void RunEventsUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        WaitForEvents(20);
}

TEST_F(WindowQueue, CallsFromAnotherThreadRunOnTheWindowsThreadInTheOrderPosted) {
    TWindowQueue queue;
    std::vector<int> order;
    std::vector<std::thread::id> runners;
    std::thread poster([&] {
        for (int i = 0; i < 300; ++i)
            queue.Post([&, i] {
                order.push_back(i);
                runners.push_back(std::this_thread::get_id());
            });
    });
    poster.join();
    EXPECT_TRUE(order.empty()) << "a call ran before the window's event loop took it";
    RunEventsUntil([&] { return order.size() >= 300; });
    std::vector<int> expected(300);
    for (int i = 0; i < 300; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    for (std::thread::id runner : runners) EXPECT_EQ(runner, std::this_thread::get_id());
}

TEST_F(WindowQueue, TheLibrarysReportsReachTheWindowOnlyThroughARegisteredQueue) {
    int ran = 0;
    EXPECT_FALSE(PostToWindow([&] { ++ran; }));
    {
        TWindowQueue queue;
        RegisterWindowQueue(&queue);
        std::thread poster([&] { EXPECT_TRUE(PostToWindow([&] { ++ran; })); });
        poster.join();
        RunEventsUntil([&] { return ran > 0; });
        EXPECT_EQ(ran, 1);
        // A call still waiting when its queue goes is dropped with it.
        EXPECT_TRUE(PostToWindow([&] { ran += 10; }));
        UnregisterWindowQueue(&queue);
    }
    EXPECT_FALSE(PostToWindow([&] { ++ran; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace game
