#pragma once
// Lexes runs of lines on a thread of its own, for the state at the end of
// each line only (no tokens are kept, nothing is styled). The caller hands
// it copies of the text in chunks of whole lines, in order; it hands back
// the states chunk by chunk. Everything it is given belongs to one
// generation: setGeneration() drops what is queued or being lexed for
// another one at once, without waiting.

#include "Highlighter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lex {

class StatePass {
public:
    struct Chunk {
        std::uint64_t generation = 0;
        const Highlighter* highlighter = nullptr;
        std::shared_ptr<UseGuard> guard; // the highlighter's useGuard()
        int firstLine = 0;               // index of the chunk's first line in the text
        int lineCount = 0;               // lines in `text`
        // The first chunk of a generation starts from `start`; the others go
        // on from where the one before ended.
        bool first = false;
        State start = 0;
        // The lines, each with its line break (CR, LF or CR LF); the last one
        // of the text may lack it.
        std::string text;
    };
    struct Result {
        std::uint64_t generation = 0;
        int firstLine = 0;
        std::vector<State> ends; // the state at the end of each line of the chunk
    };
    // Called on the pass's thread with each chunk's states.
    using Deliver = std::function<void(Result&&)>;

    explicit StatePass(Deliver deliver);
    // Stops at once (at most a few thousand lines later) and waits for the thread.
    ~StatePass();
    StatePass(const StatePass&) = delete;
    StatePass& operator=(const StatePass&) = delete;

    void setGeneration(std::uint64_t generation);
    std::uint64_t generation() const { return generation_.load(); }
    void post(Chunk&& chunk);

    // Splits a chunk's text into its lines as the editor counts them and
    // calls lexLine on each; returns false when stopped by `keepGoing`.
    static bool lexChunk(const Chunk& chunk, State start, std::vector<State>& ends,
                         const std::function<bool()>& keepGoing);

private:
    void run();

    Deliver deliver_;
    std::atomic<std::uint64_t> generation_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Chunk> queue_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace lex
