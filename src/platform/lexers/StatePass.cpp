/*
 * Lexes queued chunks of lines on a worker thread and hands the states at the line ends to a
 * callback. The owner's calls change the queue under mutex_, while generation_ is atomic so that
 * the worker can test it in the middle of a chunk without that lock. run() carries the last state
 * from one chunk into the next, so the chunks of a generation must be posted in line order,
 * beginning with one marked first.
 */
#include "StatePass.h"

#include <utility>

namespace lex {

// thread_ is declared last, so the queue, mutex and flags that run() uses exist before it starts.
StatePass::StatePass(Deliver deliver) : deliver_(std::move(deliver)), thread_([this] { run(); }) {}

StatePass::~StatePass()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    generation_.store(0);
    wake_.notify_all();
    thread_.join();
}

void StatePass::setGeneration(std::uint64_t generation)
{
    generation_.store(generation);
    const std::lock_guard<std::mutex> lock(mutex_);
    // Stops at the first match; stale chunks further back are rejected by run().
    while (!queue_.empty() && queue_.front().generation != generation)
        queue_.pop_front();
}

void StatePass::post(Chunk&& chunk)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(chunk));
    }
    wake_.notify_one();
}

bool StatePass::lexChunk(const Chunk& chunk, State start, std::vector<State>& ends,
                         const std::function<bool()>& keepGoing)
{
    const char* p = chunk.text.data();
    const std::size_t n = chunk.text.size();
    std::size_t pos = 0;
    State st = start;
    std::vector<Token> tokens;
    ends.clear();
    ends.reserve(static_cast<std::size_t>(chunk.lineCount));
    for (int line = 0; line < chunk.lineCount; ++line) {
        if ((line & 1023) == 1023 && !keepGoing())
            return false;
        std::size_t e = pos;
        while (e < n && p[e] != '\n' && p[e] != '\r')
            ++e;
        tokens.clear();
        st = chunk.highlighter->lexLine(p + pos, e - pos, st, tokens);
        ends.push_back(st);
        // CR LF is one break: in "a\r\nb" e moves from 1 to 2 and the next line starts at 3.
        if (e < n && p[e] == '\r' && e + 1 < n && p[e + 1] == '\n')
            ++e;
        pos = e < n ? e + 1 : n;
    }
    return true;
}

void StatePass::run()
{
    State carried = 0;
    std::uint64_t carriedGeneration = 0;
    int carriedNextLine = -1;
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_)
                return;
            chunk = std::move(queue_.front());
            queue_.pop_front();
        }
        const std::uint64_t generation = chunk.generation;
        if (generation != generation_.load() || !chunk.guard)
            continue;
        if (!chunk.first && (carriedGeneration != generation || carriedNextLine != chunk.firstLine))
            continue; // the chunk before it was dropped: so is this one
        Result result;
        result.generation = generation;
        result.firstLine = chunk.firstLine;
        {
            // Held through the lexing, so that retired cannot change under this mutex while the
            // highlighter is in use.
            const std::lock_guard<std::mutex> use(chunk.guard->mutex);
            if (chunk.guard->retired)
                continue;
            const State start = chunk.first ? chunk.start : carried;
            const bool done = lexChunk(chunk, start, result.ends,
                                       [this, generation] { return generation_.load() == generation; });
            if (!done)
                continue;
        }
        carried = result.ends.empty() ? (chunk.first ? chunk.start : carried) : result.ends.back();
        carriedGeneration = generation;
        carriedNextLine = chunk.firstLine + chunk.lineCount;
        if (generation_.load() == generation)
            deliver_(std::move(result));
    }
}

} // namespace lex
