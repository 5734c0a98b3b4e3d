#include "SpellMarks.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>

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
    start_.clear();
    checked_.clear();
    clearMarks();
}

int SpellMarks::lineCount() const
{
    return static_cast<int>(editor_.SendScintilla(Sci::SCI_GETLINECOUNT));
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
    pendingLine_ = static_cast<int>(editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    pendingLineCount_ = lineCount();
    // Typing goes on: the text off the screen waits for the next pause.
    paused_ = false;
    pauseTimer_->start();
    sliceTimer_->start();
}

void SpellMarks::applyPendingEdit()
{
    if (pendingLine_ < 0)
        return;
    const int n = lineCount();
    const int line = std::min(pendingLine_, std::max(0, static_cast<int>(start_.size()) - 1));
    const int delta = n - pendingLineCount_;
    pendingLine_ = -1;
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

void SpellMarks::markLine(int line, const std::string& bytes, const std::vector<WordSpan>& words)
{
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    editor_.SendScintilla(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator_));
    editor_.SendScintilla(Sci::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start), static_cast<long>(bytes.size()));
    for (const WordSpan& w : words) {
        const QString word = QString::fromUtf8(bytes.data() + w.start, static_cast<qsizetype>(w.length));
        if (!checker_.correct(word))
            editor_.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start + w.start),
                                  static_cast<long>(w.length));
    }
}

void SpellMarks::scan(int line, bool check)
{
    lineBytes(line, bytes_);
    words_.clear();
    const ScanState end = scanLine(*highlighter_, bytes_, start_[static_cast<std::size_t>(line)],
                                   check ? &words_ : nullptr, tokens_);
    if (check) {
        markLine(line, bytes_, words_);
        checked_[static_cast<std::size_t>(line)] = 1;
    }
    const int next = line + 1;
    if (next >= static_cast<int>(start_.size()))
        return;
    ScanState& stored = start_[static_cast<std::size_t>(next)];
    const bool agrees = stored == end;
    if (!agrees) {
        stored = end;
        checked_[static_cast<std::size_t>(next)] = 0;
        firstUnchecked_ = std::min(firstUnchecked_, next);
    }
    if (line != known_)
        return;
    known_ = next;
    // Past the edited lines, a line ending as it did before the edit means
    // the states stored after it are right again.
    if (agrees && next > editEnd_ && staleKnown_ > known_) {
        known_ = staleKnown_;
        staleKnown_ = 0;
        editEnd_ = -1;
    }
}

bool SpellMarks::work(int from, int to, bool inPause, qint64 deadlineNs)
{
    const int n = static_cast<int>(checked_.size());
    to = std::min(to, n - 1);
    const bool whole = from <= firstUnchecked_;
    int i = std::max(from, whole ? firstUnchecked_ : from);
    const auto fits = [&](int line) {
        if (inPause)
            return true;
        const long a = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long b = editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        return static_cast<std::size_t>(b - a) <= kLongLine;
    };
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
            scan(k, k >= from && !checked_[static_cast<std::size_t>(k)] && fits(k));
            // A state that changed on the way makes a line before i unchecked.
            if (k + 1 >= from && k + 1 < i && !checked_[static_cast<std::size_t>(k + 1)])
                i = k + 1;
        } else if (fits(i)) {
            scan(i, true);
        } else {
            skippedLong = true;
            ++i;
        }
        if (deadlineNs && nowNs() > deadlineNs)
            return false;
    }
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
    if (!work(first, last, paused_, deadline)) {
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
    firstUnchecked_ = 0;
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
