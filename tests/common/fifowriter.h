// fifowriter.h -- TFifoWriter makes a fifo at a path and keeps a writer on it: a thread that waits for a
// reader, writes the text and closes the fifo again, for reader after reader. Code that waits on the
// fifo (an open for reading without O_NONBLOCK, or a read) therefore goes on, the first time with the
// text, later with the text or with nothing, and then the end of the file: a test of code that must
// never wait on a fifo fails, rather than hangs, when the code does wait. The writer reaches the fifo
// through a descriptor of its own, so a file renamed over the name does not strand it; it ends with
// the object.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>

class TFifoWriter {
public:
    TFifoWriter(std::string path, std::string text) : Text(std::move(text)) {
        if (::mkfifo(path.c_str(), 0644) != 0) return;
        Anchor = ::open(path.c_str(), O_PATH | O_CLOEXEC);
        if (Anchor < 0) return;
        Fifo = "/proc/self/fd/" + std::to_string(Anchor);
        Writer = std::thread([this] { Write(); });
    }
    TFifoWriter(const TFifoWriter&) = delete;
    TFifoWriter& operator=(const TFifoWriter&) = delete;
    ~TFifoWriter() {
        if (Writer.joinable()) {
            Stop = true;
            // A reader of our own ends the writer's wait for one.
            const int reader = ::open(Fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            Writer.join();
            if (reader >= 0) ::close(reader);
        }
        if (Anchor >= 0) ::close(Anchor);
    }
    // Made: the fifo is there and its writer runs.
    bool Made() const { return Writer.joinable(); }

private:
    void Write() {
        // A reader that has gone again before the text is written is no failure of the test's.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (bool first = true; !Stop; first = false) {
            // After the first text its reader goes first (a writer that does not wait finds it while it
            // is there, and ends its read by closing again), so that no reader reads on and on; a
            // reader waiting for a writer meanwhile is let go with nothing. The first reader always
            // gets the text.
            const int probe = first ? -1 : ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (probe >= 0) {
                ::close(probe);
                std::this_thread::yield();
                continue;
            }
            const int file = ::open(Fifo.c_str(), O_WRONLY | O_CLOEXEC);
            if (file < 0) {
                if (errno == EINTR) continue;
                return;
            }
            (void)!::write(file, Text.data(), Text.size());
            ::close(file);
        }
    }

    std::string Text, Fifo;
    int Anchor = -1;
    std::atomic<bool> Stop{false};
    std::thread Writer;
};
