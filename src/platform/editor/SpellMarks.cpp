#include "SpellMarks.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <tuple>

#include "Highlighter.h"
#include "TSynEdit.h"
#include "WordChecker.h"

using namespace pw;
using namespace pw::spelling;

namespace {
using Sci = QsciScintillaBase;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool pastDeadline(qint64 deadlineNs)
{
    return deadlineNs && nowNs() > deadlineNs;
}

// The points of a long line this far before an edit go with it: the state
// at a point may depend on a few bytes after it (the end of a construct
// before it), and the word before it may take the edit's letters.
constexpr long kRestartBefore = 256;
// Around the part of a long line on the screen, so many bytes are checked
// with it.
constexpr std::size_t kShownMargin = 2048;
// While typing goes on, no stretch longer than this is scanned: one between
// two points far apart, or from the last point to the line's end, where the
// highlighter offered no point (some offer none), is scanned in one go.
constexpr std::size_t kLongestStretchWhileTyping = 256 * 1024;
constexpr std::size_t npos = static_cast<std::size_t>(-1);
} // namespace

SpellMarks::SpellMarks(TSynEdit& editor, WordChecker& checker) : QObject(&editor), editor_(editor), checker_(checker)
{
    setObjectName(QStringLiteral("SpellMarks"));
    indicator_ = editor_.indicatorDefine(QsciScintilla::SquiggleIndicator);
    editor_.setIndicatorForegroundColor(QColor(Qt::red), indicator_);

    sliceTimer_ = new QTimer(this);
    sliceTimer_->setSingleShot(true);
    sliceTimer_->setInterval(0);
    connect(sliceTimer_, &QTimer::timeout, this, &SpellMarks::slice);
    pauseTimer_ = new QTimer(this);
    pauseTimer_->setSingleShot(true);
    pauseTimer_->setInterval(kPauseMs);
    connect(pauseTimer_, &QTimer::timeout, this, [this] {
        paused_ = true;
        slice();
    });

    connect(&editor_, &QsciScintillaBase::SCN_MODIFIED, this, &SpellMarks::onModified);
    connect(&editor_, &TSynEdit::highlighterChanged, this, &SpellMarks::schedule);
    // The pause counts from the screen showing the last key: a key that
    // takes long to lay out (a very long line) is no pause by itself.
    connect(&editor_, &QsciScintillaBase::SCN_PAINTED, this, [this] {
        if (pauseTimer_->isActive())
            pauseTimer_->start();
        if (checkAfterPaint_) {
            checkAfterPaint_ = false;
            sliceTimer_->start();
        }
    });
    connect(&editor_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL))
            schedule();
    });
}

SpellMarks::~SpellMarks() = default;

void SpellMarks::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on) {
        highlighter_ = editor_.highlighter();
        reset();
        paused_ = false;
        schedule();
        return;
    }
    sliceTimer_->stop();
    pauseTimer_->stop();
    pendingLine_ = -1;
    pendingInsertAt_ = -1;
    start_.clear();
    checked_.clear();
    long_.clear();
    clearMarks();
}

int SpellMarks::lineCount() const
{
    return static_cast<int>(editor_.SendScintilla(Sci::SCI_GETLINECOUNT));
}

long SpellMarks::lineLength(int line) const
{
    const long a = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long b = editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    return std::max(0L, b - a);
}

void SpellMarks::reset()
{
    const auto n = static_cast<std::size_t>(lineCount());
    start_.assign(n, 0);
    checked_.assign(n, 0);
    known_ = 0;
    staleKnown_ = 0;
    editEnd_ = -1;
    firstUnchecked_ = 0;
    pendingLine_ = -1;
    pendingInsertAt_ = -1;
    long_.clear();
}

void SpellMarks::clearMarks()
{
    editor_.SendScintilla(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator_));
    editor_.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, editor_.SendScintilla(Sci::SCI_GETLENGTH));
}

void SpellMarks::schedule()
{
    if (!enabled_)
        return;
    sliceTimer_->start();
    if (!paused_ && !pauseTimer_->isActive())
        pauseTimer_->start();
}

void SpellMarks::onModified(int position, int modificationType, const char*, int length, int, int, int, int, int, int)
{
    if (!enabled_ || (modificationType & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) == 0 || length <= 0)
        return;
    applyPendingEdit();
    // An insertion's text is read once it is made (the notice before it has none).
    const bool insertion = (modificationType & Sci::SC_MOD_BEFOREINSERT) != 0;
    if (!insertion)
        longLineDeleting(position, length);
    pendingInsertAt_ = insertion ? position : -1;
    pendingInsertLength_ = length;
    pendingLine_ = static_cast<int>(editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    pendingLineCount_ = lineCount();
    // Typing goes on: the text off the screen waits for the next pause, the
    // lines on it for the screen to show the edit (or for the pause, should
    // the editor not be painted).
    paused_ = false;
    pauseTimer_->start();
    if (!sliceTimer_->isActive())
        checkAfterPaint_ = true;
}

void SpellMarks::applyPendingEdit()
{
    if (pendingLine_ < 0)
        return;
    const int n = lineCount();
    const int line = std::min(pendingLine_, std::max(0, static_cast<int>(start_.size()) - 1));
    const int delta = n - pendingLineCount_;
    pendingLine_ = -1;
    if (pendingInsertAt_ >= 0)
        longLineInserted(pendingInsertAt_, pendingInsertLength_, delta != 0);
    pendingInsertAt_ = -1;
    if (delta > 0) {
        start_.insert(start_.begin() + line + 1, static_cast<std::size_t>(delta), 0);
        checked_.insert(checked_.begin() + line + 1, static_cast<std::size_t>(delta), 0);
    } else if (delta < 0) {
        const auto from = static_cast<std::size_t>(line + 1);
        const std::size_t to = std::min(start_.size(), from + static_cast<std::size_t>(-delta));
        if (from < to) {
            start_.erase(start_.begin() + static_cast<long>(from), start_.begin() + static_cast<long>(to));
            checked_.erase(checked_.begin() + static_cast<long>(from), checked_.begin() + static_cast<long>(to));
        }
    }
    if (static_cast<int>(start_.size()) != n) {
        // The notices and the text disagree: check everything anew.
        reset();
        return;
    }
    if (delta != 0 && !long_.empty()) {
        // The long lines after it move; the edit's own line (split, joined,
        // or a line of its break) and those it removed are scanned anew.
        const int removedTo = line + std::max(0, -delta);
        std::map<int, LongLine> moved;
        for (auto& [at, l] : long_) {
            if (at < line)
                moved.emplace(at, std::move(l));
            else if (at > removedTo)
                moved.emplace(at + delta, std::move(l));
        }
        long_ = std::move(moved);
    }
    const int changedTo = std::min(n - 1, line + std::max(delta, 0));
    std::fill(checked_.begin() + line, checked_.begin() + changedTo + 1, std::uint8_t(0));
    firstUnchecked_ = std::min(firstUnchecked_, line);

    if (editEnd_ > line)
        editEnd_ = std::max(line, editEnd_ + delta);
    editEnd_ = std::max(editEnd_, changedTo);
    int stale = std::max(staleKnown_, known_);
    if (stale > line)
        stale = std::max(line, stale + delta);
    staleKnown_ = std::min(stale, n - 1);
    known_ = std::min(known_, line);
}

bool SpellMarks::highlighterChanged()
{
    if (editor_.highlighter() == highlighter_)
        return false;
    highlighter_ = editor_.highlighter();
    return true;
}

void SpellMarks::lineBytes(int line, std::string& out) const
{
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    out.resize(static_cast<std::size_t>(std::max(0L, end - start)) + 1);
    if (end > start)
        editor_.SendScintilla(Sci::SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(end), out.data());
    out.resize(out.size() - 1);
}

std::pair<int, int> SpellMarks::shownLines() const
{
    const long top = editor_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long rows = std::max(1L, editor_.SendScintilla(Sci::SCI_LINESONSCREEN));
    const int first = static_cast<int>(editor_.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(top)));
    const int last = static_cast<int>(editor_.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(top + rows)));
    const int n = lineCount();
    return {std::clamp(first, 0, n - 1), std::clamp(last, 0, n - 1)};
}

long SpellMarks::breakEnd(int line) const
{
    return line + 1 < lineCount() ? editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                                  : editor_.SendScintilla(Sci::SCI_GETLENGTH);
}

void SpellMarks::setMarks(long from, long to, long base, const WordSpan* first, const WordSpan* last)
{
    // As they are, unless they differ: a change of the marks repaints them.
    const auto ind = static_cast<unsigned long>(indicator_);
    const WordSpan* want = first;
    bool same = true;
    for (long pos = from; pos < to && same;) {
        const long end = std::min(to, editor_.SendScintilla(Sci::SCI_INDICATOREND, ind, pos));
        if (editor_.SendScintilla(Sci::SCI_INDICATORVALUEAT, ind, pos) != 0) {
            same = want != last && base + static_cast<long>(want->start) == pos &&
                   base + static_cast<long>(want->start + want->length) == end;
            ++want;
        }
        if (end <= pos)
            break;
        pos = end;
    }
    if (same && want == last)
        return;
    editor_.SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
    editor_.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(from), to - from);
    for (const WordSpan* w = first; w != last; ++w)
        editor_.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(base + static_cast<long>(w->start)),
                              static_cast<long>(w->length));
}

void SpellMarks::markLine(int line, const std::string& bytes, const std::vector<WordSpan>& words)
{
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    misspelt_.clear();
    for (const WordSpan& w : words)
        if (!cache_.correct(checker_, std::string_view(bytes.data() + w.start, w.length)))
            misspelt_.push_back(w);
    // Through the line break: a break typed into a marked word takes its mark.
    setMarks(start, breakEnd(line), start, misspelt_.data(), misspelt_.data() + misspelt_.size());
}

bool SpellMarks::scan(int line, bool check, bool inPause, qint64 deadlineNs)
{
    ScanState end = 0;
    if (static_cast<std::size_t>(lineLength(line)) >= kLongLine) {
        std::size_t from = 0, to = 0;
        if (check && inPause)
            to = npos;
        else if (check)
            std::tie(from, to) = shownPart(line);
        if (!scanLong(line, from, to, true, deadlineNs))
            return false;
        const LongLine& l = long_[line];
        end = l.end;
        checked_[static_cast<std::size_t>(line)] = l.complete() ? 1 : 0;
    } else {
        if (!long_.empty())
            long_.erase(line);
        lineBytes(line, bytes_);
        words_.clear();
        end = scanLine(*highlighter_, bytes_, start_[static_cast<std::size_t>(line)], check ? &words_ : nullptr, tokens_);
        if (check) {
            markLine(line, bytes_, words_);
            checked_[static_cast<std::size_t>(line)] = 1;
        }
    }
    const int next = line + 1;
    if (next >= static_cast<int>(start_.size()))
        return true;
    ScanState& stored = start_[static_cast<std::size_t>(next)];
    const bool agrees = stored == end;
    if (!agrees) {
        stored = end;
        checked_[static_cast<std::size_t>(next)] = 0;
        firstUnchecked_ = std::min(firstUnchecked_, next);
    }
    if (line != known_)
        return true;
    known_ = next;
    // Past the edited lines, a line ending as it did before the edit means
    // the states stored after it are right again.
    if (agrees && next > editEnd_ && staleKnown_ > known_) {
        known_ = staleKnown_;
        staleKnown_ = 0;
        editEnd_ = -1;
    }
    return true;
}

bool SpellMarks::work(int from, int to, bool inPause, qint64 deadlineNs)
{
    const int n = static_cast<int>(checked_.size());
    to = std::min(to, n - 1);
    const bool whole = from <= firstUnchecked_;
    int i = std::max(from, whole ? firstUnchecked_ : from);
    bool skippedLong = false;
    for (;;) {
        while (i <= to && checked_[static_cast<std::size_t>(i)])
            ++i;
        if (whole && !skippedLong)
            firstUnchecked_ = i;
        if (i > to)
            return true;
        if (known_ < i) {
            const int k = known_;
            if (!scan(k, k >= from && !checked_[static_cast<std::size_t>(k)], inPause, deadlineNs))
                return false;
            // A state that changed on the way makes a line before i unchecked.
            if (k + 1 >= from && k + 1 < i && !checked_[static_cast<std::size_t>(k + 1)])
                i = k + 1;
        } else if (inPause || static_cast<std::size_t>(lineLength(i)) < kLongLine) {
            if (!scan(i, true, inPause, deadlineNs))
                return false;
        } else {
            // Typing goes on: of a long line, the part on the screen.
            const auto [a, b] = shownPart(i);
            if (!scanLong(i, a, b, false, deadlineNs))
                return false;
            skippedLong = true;
            ++i;
        }
        if (pastDeadline(deadlineNs))
            return false;
    }
}

// --- long lines ------------------------------------------------------------

bool SpellMarks::LongLine::complete() const
{
    return valid == points.size() && endKnown &&
           std::all_of(points.begin(), points.end(), [](const Point& p) { return p.checked; });
}

// One scan of a long line from one of its points: it learns the states at
// the points it passes, checks the words of the stretches that want it and
// stops where the deadline comes or where going on learns nothing needed.
struct SpellMarks::Run final : PointSink {
    Run(SpellMarks& marks, LongLine& line, std::size_t from, std::size_t length, std::size_t goalFrom,
        std::size_t goalTo, bool needEnd, qint64 deadlineNs, std::string_view text)
        : m(marks), l(line), cur(from), n(length), goalFrom(goalFrom), goalTo(goalTo), needEnd(needEnd),
          deadlineNs(deadlineNs), text(text)
    {
        checking = wantsCheck(cur);
        want = nextWanted();
    }

    std::size_t wantFrom() const override { return want; }
    std::vector<WordSpan>* words() override { return checking ? &found : nullptr; }

    bool point(std::size_t x, ScanState state) override
    {
        std::vector<Point>& pts = l.points;
        finishStretch(x);
        const std::size_t j = cur + 1;
        std::size_t k = j;
        while (k < pts.size() && pts[k].offset < x)
            ++k;
        // The marks after x up to the next point were right when those of the
        // stretch from `cur` were: no point was passed over on the way.
        const bool restChecked = pts[cur].checked && k == j;
        if (k > j) {
            // Points passed over: old ones that are none any more (or, should
            // a right one be passed, the states after it are to be confirmed).
            // Their stretches were checked for states that may be others now.
            pts.erase(pts.begin() + static_cast<long>(j), pts.begin() + static_cast<long>(k));
            l.valid = j;
        }
        pts[cur].checked = checking || restChecked;
        if (j < pts.size() && pts[j].offset == x) {
            Point& p = pts[j];
            if (j < l.valid && p.state != state)
                l.valid = j;
            if (j >= l.valid) {
                if (x >= l.editedTo && p.state == state) {
                    l.valid = pts.size();   // as before the edit from here on
                } else {
                    p.state = state;
                    p.checked = false;
                    l.valid = j + 1;
                }
            }
        } else {
            pts.insert(pts.begin() + static_cast<long>(j), Point{static_cast<std::uint32_t>(x), restChecked, state});
            ++l.valid;
        }
        cur = j;
        if (pastDeadline(deadlineNs) || !goOn())
            return false;
        checking = wantsCheck(cur);
        want = nextWanted();
        return true;
    }

    // The scan ran to the line's end.
    void reachedEnd(ScanState end)
    {
        finishStretch(n);
        std::vector<Point>& pts = l.points;
        pts.erase(pts.begin() + static_cast<long>(cur) + 1, pts.end());
        if (checking)
            pts[cur].checked = true;
        l.valid = pts.size();
        l.endKnown = true;
        l.scanned = true;
        l.end = end;
    }

    // The marks of the stretches checked (the last one's through the line
    // break, which ends at `breakEnd`).
    void mark(long lineStart, long breakEnd)
    {
        const WordSpan* w = misspelt.data();
        const WordSpan* const last = w + misspelt.size();
        for (const auto& [a, b] : checked) {
            const WordSpan* const from = w;
            while (w != last && w->start < b)
                ++w;
            m.setMarks(lineStart + static_cast<long>(a), b == n ? breakEnd : lineStart + static_cast<long>(b), lineStart,
                       from, w);
        }
    }

private:
    std::size_t stretchEnd(std::size_t i) const { return i + 1 < l.points.size() ? l.points[i + 1].offset : n; }
    bool wantsCheck(std::size_t i) const
    {
        return !l.points[i].checked && l.points[i].offset < goalTo && stretchEnd(i) > goalFrom &&
               (needEnd || !tooLongWhileTyping(l, i, n));
    }
    // At point `cur` (whose state is right): whether scanning on from it is needed.
    bool goOn() const
    {
        if (wantsCheck(cur))
            return true;
        const bool frontier = cur + 1 >= l.valid && !(l.valid == l.points.size() && l.endKnown);
        return frontier && (needEnd || (goalTo > l.points[cur].offset && !tooLongWhileTyping(l, cur, n)));
    }
    std::size_t nextWanted() const
    {
        const std::size_t spaced = l.points[cur].offset + m.pointSpacing_;
        return cur + 1 < l.points.size() ? std::min<std::size_t>(spaced, l.points[cur + 1].offset) : spaced;
    }
    // The words of the stretch from point `cur` to `to`, when it was checked.
    void finishStretch(std::size_t to)
    {
        if (!checking)
            return;
        checked.emplace_back(l.points[cur].offset, to);
        for (const WordSpan& w : found)
            if (!m.cache_.correct(m.checker_, text.substr(w.start, w.length)))
                misspelt.push_back(w);
        found.clear();
    }

    SpellMarks& m;
    LongLine& l;
    std::size_t cur;   // the point the stretch being scanned starts at
    std::size_t n;
    std::size_t goalFrom, goalTo;
    bool needEnd;
    qint64 deadlineNs;
    std::string_view text;
    bool checking = false;
    std::size_t want = 0;
    std::vector<WordSpan> found;
    std::vector<std::pair<std::size_t, std::size_t>> checked;   // the stretches checked
    std::vector<WordSpan> misspelt;
};

bool SpellMarks::tooLongWhileTyping(const LongLine& l, std::size_t i, std::size_t n)
{
    const std::vector<Point>& pts = l.points;
    const std::size_t end = i + 1 < pts.size() ? pts[i + 1].offset : n;
    // (The first scan of a line goes on from point to point as they come.)
    return end - pts[i].offset > kLongestStretchWhileTyping && (i + 1 < pts.size() || l.scanned);
}

std::size_t SpellMarks::nextRun(const LongLine& l, std::size_t n, std::size_t goalFrom, std::size_t goalTo,
                                bool needEnd) const
{
    const std::vector<Point>& pts = l.points;
    const bool settled = l.valid == pts.size() && l.endKnown;
    const std::size_t frontier = settled ? npos : l.valid - 1;
    const bool goal = goalFrom < goalTo;
    std::size_t i = pts.size();
    if (goal) {
        const auto after = std::upper_bound(pts.begin(), pts.end(), goalFrom,
                                            [](std::size_t v, const Point& p) { return v < p.offset; });
        i = static_cast<std::size_t>(after - pts.begin()) - 1;
    }
    for (; i < pts.size() && i < frontier; ++i) {
        if (pts[i].offset >= goalTo)
            break;
        const std::size_t end = i + 1 < pts.size() ? pts[i + 1].offset : n;
        if (!pts[i].checked && end > goalFrom && (needEnd || !tooLongWhileTyping(l, i, n)))
            return i;
    }
    if (frontier == npos)
        return npos;
    if (needEnd)
        return frontier;
    return goal && goalTo > pts[frontier].offset && !tooLongWhileTyping(l, frontier, n) ? frontier : npos;
}

bool SpellMarks::scanLong(int line, std::size_t goalFrom, std::size_t goalTo, bool needEnd, qint64 deadlineNs)
{
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const auto n = static_cast<std::size_t>(lineLength(line));
    goalTo = std::min(goalTo, n);
    LongLine& l = long_[line];
    const ScanState first = start_[static_cast<std::size_t>(line)];
    if (l.points.empty() || l.points.back().offset >= n) {
        l = LongLine{};   // new, or the notices and the text disagree
        l.points.push_back({0, false, first});
    } else if (l.points[0].state != first) {
        // Another state at its start: those after are to be confirmed.
        l.points[0] = {0, false, first};
        l.valid = 1;
        l.editedTo = 1;
    }
    for (bool firstRun = true;; firstRun = false) {
        const std::size_t from = nextRun(l, n, goalFrom, goalTo, needEnd);
        if (from == npos)
            return true;
        if (!firstRun && pastDeadline(deadlineNs))
            return false;
        const std::size_t offset = l.points[from].offset;
        // The bytes from the point to the line's end where they lie (the
        // gap moves out of them, not the text).
        const char* p = reinterpret_cast<const char*>(editor_.SendScintilla(
            Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start + static_cast<long>(offset)),
            static_cast<long>(n - offset)));
        if (!p)
            return true;
        const std::string_view text(p - offset, n);
        Run run(*this, l, from, n, goalFrom, goalTo, needEnd, deadlineNs, text);
        ScanState end = 0;
        if (scanFrom(*highlighter_, text, offset, l.points[from].state, run, tokens_, end))
            run.reachedEnd(end);
        run.mark(start, breakEnd(line));
    }
}

std::pair<std::size_t, std::size_t> SpellMarks::shownPart(int line) const
{
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const auto n = static_cast<std::size_t>(lineLength(line));
    // (Its row from the line numbers: the point of its start would have the
    // start of the line laid out.)
    const long row = editor_.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line)) -
                     editor_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long y = row * editor_.SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)) + 1;
    if (row < 0 || y > editor_.viewport()->height())
        return {0, 0};
    const auto at = [&](int x) {
        const long pos = editor_.SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(x), y);
        return static_cast<std::size_t>(std::clamp(pos - start, 0L, static_cast<long>(n)));
    };
    const std::size_t a = at(0), b = at(editor_.viewport()->width());
    return {a > kShownMargin ? a - kShownMargin : 0, std::min(n, std::max(a, b) + kShownMargin)};
}

std::map<int, SpellMarks::LongLine>::iterator SpellMarks::longLineAt(long position, long& start)
{
    if (long_.empty())
        return long_.end();
    const int line = static_cast<int>(editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    const auto it = long_.find(line);
    if (it != long_.end())
        start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return it;
}

void SpellMarks::longLineInserted(long position, long length, bool linesChanged)
{
    long start = 0;
    const auto it = longLineAt(position, start);
    if (it == long_.end())
        return;
    const auto n = static_cast<std::size_t>(length);
    const char* text = reinterpret_cast<const char*>(
        editor_.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), length));
    if (linesChanged || !text || std::memchr(text, '\n', n) || std::memchr(text, '\r', n)) {
        long_.erase(it);   // split, or its line break changed: scanned anew
        return;
    }
    longLineEdited(it->second, position - start, length, true);
}

void SpellMarks::longLineDeleting(long position, long length)
{
    long start = 0;
    const auto it = longLineAt(position, start);
    if (it == long_.end())
        return;
    const long end = editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(it->first));
    if (position + length > end) {
        long_.erase(it);   // joined with the next line: scanned anew
        return;
    }
    longLineEdited(it->second, position - start, length, false);
}

void SpellMarks::longLineEdited(LongLine& l, long q, long length, bool insertion)
{
    std::vector<Point>& pts = l.points;
    const long keepTo = std::max(0L, q - kRestartBefore);   // points up to here stay
    const long changedTo = insertion ? q : q + length;     // and those after this move
    const auto offsetBelow = [](long v, const Point& p) { return v < static_cast<long>(p.offset); };
    const auto first = std::upper_bound(pts.begin(), pts.end(), keepTo, offsetBelow);
    const auto last = std::upper_bound(first, pts.end(), changedTo, offsetBelow);
    const auto kept = static_cast<std::size_t>(first - pts.begin());
    pts.erase(first, last);
    for (auto p = pts.begin() + static_cast<long>(kept); p != pts.end(); ++p)
        p->offset = static_cast<std::uint32_t>(insertion ? p->offset + length : p->offset - length);
    l.valid = std::min(l.valid, kept);
    pts[kept - 1].checked = false;   // the stretch with the edit in it
    if (kept == pts.size())
        l.endKnown = false;   // no point after it to agree at: the scan goes to the end
    long editedTo = l.editedTo;
    if (editedTo > q)
        editedTo = insertion ? editedTo + length : std::max(q, editedTo - length);
    l.editedTo = static_cast<std::uint32_t>(std::max(editedTo, insertion ? q + length : q));
}

bool SpellMarks::ready()
{
    applyPendingEdit();
    if (!enabled_)
        return false;
    if (highlighterChanged())
        reset();
    return highlighter_ && !checked_.empty();
}

void SpellMarks::slice()
{
    if (!ready())
        return;
    const qint64 deadline = nowNs() + qint64(kSliceMs) * 1000000;
    const auto [first, last] = shownLines();
    if (!work(first, last, false, deadline)) {
        sliceTimer_->start();
        return;
    }
    if (!paused_)
        return;
    if (!work(0, static_cast<int>(checked_.size()) - 1, true, deadline))
        sliceTimer_->start();
}

bool SpellMarks::busy() const
{
    if (!enabled_)
        return false;
    if (pendingLine_ >= 0 || editor_.highlighter() != highlighter_)
        return true;
    const auto from = checked_.begin() + std::min<long>(firstUnchecked_, static_cast<long>(checked_.size()));
    return std::find(from, checked_.end(), std::uint8_t(0)) != checked_.end();
}

void SpellMarks::finish()
{
    if (ready())
        work(0, static_cast<int>(checked_.size()) - 1, true, 0);
}

void SpellMarks::recheckAll()
{
    applyPendingEdit();
    std::fill(checked_.begin(), checked_.end(), std::uint8_t(0));
    for (auto& entry : long_)
        for (Point& p : entry.second.points)
            p.checked = false;
    firstUnchecked_ = 0;
    cache_.clear();
    schedule();
}

SpellMarks::Range SpellMarks::markAt(long pos) const
{
    const long len = editor_.SendScintilla(Sci::SCI_GETLENGTH);
    const auto ind = static_cast<unsigned long>(indicator_);
    for (long p : {pos, pos - 1}) {
        if (p < 0 || p >= len)
            continue;
        if (editor_.SendScintilla(Sci::SCI_INDICATORVALUEAT, ind, p) == 0)
            continue;
        return {editor_.SendScintilla(Sci::SCI_INDICATORSTART, ind, p), editor_.SendScintilla(Sci::SCI_INDICATOREND, ind, p)};
    }
    return {};
}

SpellMarks::Range SpellMarks::markAtCaret() const
{
    return markAt(editor_.SendScintilla(Sci::SCI_GETCURRENTPOS));
}

SpellMarks::Range SpellMarks::markAtPoint(const QPoint& p) const
{
    const long pos = editor_.SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(p.x()), static_cast<long>(p.y()));
    return pos < 0 ? Range{} : markAt(pos);
}

std::vector<SpellMarks::Range> SpellMarks::marks() const
{
    std::vector<Range> out;
    const long len = editor_.SendScintilla(Sci::SCI_GETLENGTH);
    const auto ind = static_cast<unsigned long>(indicator_);
    for (long pos = 0; pos < len;) {
        const long end = editor_.SendScintilla(Sci::SCI_INDICATOREND, ind, pos);
        if (editor_.SendScintilla(Sci::SCI_INDICATORVALUEAT, ind, pos) != 0)
            out.push_back({pos, end});
        if (end <= pos)
            break;
        pos = end;
    }
    return out;
}

QString SpellMarks::wordOf(Range r) const
{
    return QString::fromUtf8(editor_.textBytes(r.from, r.to));
}

void SpellMarks::replace(Range r, const QString& text)
{
    if (r.valid())
        editor_.replaceRange(r.from, r.to, text);
}
