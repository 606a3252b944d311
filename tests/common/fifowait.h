// fifowait.h -- fifos with no writer, and the limit a test gives code that must never wait on one.
// A reader that opens a fifo without O_NONBLOCK waits in open() until a writer comes: with none, for
// ever. ExpectNoWaitOn runs the call and watches it from a helper thread: once FifoWaitLimit has passed
// and the call has not returned, each fifo is opened for writing without waiting, which succeeds only
// while a reader has it open, and lets a reader held in open() go on (to read the end of the file). A
// fifo found with its reader so is the fault: the test fails with "<who> was waiting on the fifo at
// <path> 5 s after it was called". The call then returns (or, should nothing let it go, the process ends
// with that message FifoReleaseLimit later), so such a fault fails a test within seconds, never hangs
// it. A call that is merely slow is not touched: a reader that does not wait holds the fifo open only
// for the moment of its look at it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

constexpr std::chrono::seconds FifoWaitLimit{5};
constexpr std::chrono::seconds FifoReleaseLimit{60};

// TUnwrittenFifo makes a fifo at path that nobody writes to; the fifo stays when the object goes (the
// test's folder is cleared with it). It is reached through a descriptor of its own, so a file renamed
// over the name does not hide it from LetReaderGo.
class TUnwrittenFifo {
public:
    explicit TUnwrittenFifo(std::string path) : Path(std::move(path)) {
        if (::mkfifo(Path.c_str(), 0644) != 0) return;
        Anchor = ::open(Path.c_str(), O_PATH | O_CLOEXEC);
    }
    TUnwrittenFifo(const TUnwrittenFifo&) = delete;
    TUnwrittenFifo& operator=(const TUnwrittenFifo&) = delete;
    ~TUnwrittenFifo() {
        if (Anchor >= 0) ::close(Anchor);
    }
    bool Made() const { return Anchor >= 0; }
    const std::string& Name() const { return Path; }
    // LetReaderGo opens the fifo for writing without waiting and closes it again: true when a reader had
    // it open (one held in open() then goes on).
    bool LetReaderGo() const {
        if (Anchor < 0) return false;
        const int writer = ::open(("/proc/self/fd/" + std::to_string(Anchor)).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) return false;
        ::close(writer);
        return true;
    }

private:
    std::string Path;
    int Anchor = -1;
};

// Where ExpectNoWaitOn makes the call: on a helper thread, or on the calling thread (code that must run
// on the thread of the program's windows: dialogs, message boxes, the start), with the watch on a helper.
enum class TCallOn { Helper, Caller };

// ExpectNoWaitOn makes the call, watched as described above (a null fifo is passed over, for a table
// whose other cases have none); who names the reader in the failure ("the setup list", "File > Open's
// reader").
inline void ExpectNoWaitOn(std::initializer_list<const TUnwrittenFifo*> fifos, const std::string& who,
                           const std::function<void()>& call, TCallOn on = TCallOn::Helper) {
    std::mutex guard;
    std::condition_variable changed;
    bool done = false;
    std::vector<std::string> waitedOn;
    std::vector<const TUnwrittenFifo*> watched;
    for (const TUnwrittenFifo* fifo : fifos)
        if (fifo) watched.push_back(fifo);
    auto returned = [&] {
        std::lock_guard<std::mutex> lock(guard);
        done = true;
        changed.notify_all();
    };
    auto watch = [&] {
        std::unique_lock<std::mutex> lock(guard);
        if (changed.wait_for(lock, FifoWaitLimit, [&] { return done; })) return;
        // Past the limit: a reader found on a fifo is one held there, or one that would be.
        auto released = std::chrono::steady_clock::time_point::max();
        while (!done) {
            lock.unlock();
            for (const TUnwrittenFifo* fifo : watched)
                if (fifo->LetReaderGo()) {
                    lock.lock();
                    bool named = false;
                    for (const std::string& name : waitedOn) named = named || name == fifo->Name();
                    if (!named) waitedOn.push_back(fifo->Name());
                    lock.unlock();
                    if (released == std::chrono::steady_clock::time_point::max())
                        released = std::chrono::steady_clock::now();
                }
            lock.lock();
            if (released != std::chrono::steady_clock::time_point::max() &&
                std::chrono::steady_clock::now() - released > FifoReleaseLimit) {
                std::fprintf(stderr, "%s was waiting on the fifo at %s %lld s after it was called, and went on "
                             "waiting after a writer came: the test ends here\n",
                             who.c_str(), waitedOn.front().c_str(), static_cast<long long>(FifoWaitLimit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
            changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
        }
    };
    if (on == TCallOn::Helper) {
        std::thread caller([&] {
            call();
            returned();
        });
        watch();
        caller.join();
    } else {
        std::thread watcher(watch);
        call();
        returned();
        watcher.join();
    }
    for (const std::string& name : waitedOn)
        ADD_FAILURE() << who << " was waiting on the fifo at " << name << " " << FifoWaitLimit.count()
                      << " s after it was called";
}
