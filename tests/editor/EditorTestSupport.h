/*
 * Lets tests drive a real editor widget with an in-memory clipboard and observe the results.
 * ShownEditor hands the editor that clipboard before showing it, and the key and mouse helpers
 * deliver events directly, so handlers have run when a helper returns; settle then runs what was
 * queued. The highlighter counts lexed lines in total and on its own thread, so a test can tell
 * window lexing from background lexing, while EventLog gathers the editor's signals.
 */
#pragma once
// Shared pieces of the editor tests: a recording clipboard, a small
// highlighter with a multi-line comment state, and a shown editor.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <atomic>
#include <thread>
#include <memory>
#include <vector>
#include <cstdint>
#include <string>

#include "Highlighter.h"
#include "Services.h"
#include "TSynEdit.h"
#include <Qsci/qscilexer.h>

// Each clipboard step reports success. Both setPlainText and setText replace content, but only
// setText raises writes, so a copy made through setPlainText shows in content alone.
class FakeClipboard : public pw::Clipboard {
public:
    bool open() override { return true; }
    bool empty() override { return true; }
    bool setHtmlFormat(const QByteArray&) override { return true; }
    bool setHtmlMarkup(const QString&) override { return true; }
    bool setPlainText(const QString& t) override { content = t; return true; }
    bool close() override { return true; }
    int lastError() const override { return 0; }
    QString errorText(int) const override { return QString(); }
    // Counts even though it is const, hence the mutable counter.
    QString text() const override { ++reads; return content; }
    void setText(const QString& t) override { content = t; ++writes; }
    QString selectionText() const override { ++selectionReads; return selection; }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    QByteArray data(const QString&) const override { return content.toUtf8(); }

    QString content;
    QString selection;   // the primary selection
    mutable int reads = 0;
    mutable int selectionReads = 0;
    int writes = 0;
};

// Words "key" are keywords (attr 1); "/*" to "*/" is a comment (attr 2)
// that may span lines (state 1); everything else is text (attr 0).
class CommentHighlighter : public lex::Highlighter {
public:
    // The values are the attribute numbers put into tokens, and kAttributes lists its entries in
    // the same order.
    enum Attr : std::uint8_t { SpaceAttri, KeyAttri, CommentAttri, AttrCount };
    static constexpr lex::AttributeInfo kAttributes[] = {LEX_ATTRIBUTE(SpaceAttri), LEX_ATTRIBUTE(KeyAttri),
                                                         LEX_ATTRIBUTE(CommentAttri)};
    CommentHighlighter() : CommentHighlighter(kAttributes) {}
    // Lines lexed, on any thread and on the thread that made the highlighter
    // (the window's); a background pass lexes on a thread of its own.
    mutable std::atomic<int> lexedLines{0};
    mutable std::atomic<int> lexedHere{0};
    const std::thread::id home = std::this_thread::get_id();

protected:
    explicit CommentHighlighter(lex::AttributeTable attributes)
        : Highlighter("TestSyn", lex::LexerId::Html, attributes, KeyAttri)
    {
    }
    lex::State lex(const char* p, std::size_t i, std::size_t n, lex::State in,
                   std::vector<lex::Token>& out) const override
    {
        // One call is one line. The counters are atomic because a background pass may lex while
        // the window does.
        ++lexedLines;
        if (std::this_thread::get_id() == home)
            ++lexedHere;
        lex::State st = in;
        auto put = [&](std::size_t s, std::size_t len, std::uint8_t a) {
            if (len)
                out.push_back({static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(len), lex::LexerId::Html, a});
        };
        while (i < n) {
            const std::size_t s = i;
            if (st == 1) {
                while (i < n && !(p[i] == '*' && i + 1 < n && p[i + 1] == '/'))
                    ++i;
                // Stopping before n means a closer was found, and its two bytes join the comment
                // token; otherwise the state stays 1 for the next line.
                if (i < n) {
                    i += 2;
                    st = 0;
                }
                put(s, i - s, CommentAttri);
            } else if (p[i] == '/' && i + 1 < n && p[i + 1] == '*') {
                st = 1;
                i += 2;
                put(s, 2, CommentAttri);
            } else if (n - i >= 3 && std::string(p + i, 3) == "key") {
                i += 3;
                put(s, 3, KeyAttri);
            } else {
                ++i;
                put(s, 1, SpaceAttri);
            }
        }
        return st;
    }
};

// Key presses as the window system delivers them to the focused editor.
inline void keyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

inline void keyClicks(QWidget* w, const QString& s)
{
    for (QChar c : s) {
        // Qt key codes for ASCII letters are the capitals, so "a" is sent as 0x41 with text "a";
        // other characters use their own code.
        const int key = c.isLetter() && c.unicode() < 128 ? c.toUpper().unicode() : c.unicode();
        keyClick(w, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

inline void mouseClick(TSynEdit* ed, Qt::MouseButton button, QPoint at)
{
    const QPointF global = ed->viewport()->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
    QApplication::sendEvent(ed->viewport(), &press);
    // The second button argument lists those still held, which is none after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ed->viewport(), &release);
}

// Counts change events; records status-change sets.
// A text to start from, with nothing to undo (a line-list write is an undo
// step of its own).
inline void startText(TSynEdit& e, const QStringList& lines)
{
    e.setLines(lines);
    // Must follow setLines, whose own undo step is dropped here.
    e.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

// The connections capture this and last as long as the editor, so a log must not be moved and must
// outlive the editor's signals.
struct EventLog {
    explicit EventLog(TSynEdit* ed)
    {
        QObject::connect(ed, &TSynEdit::changed, [this] { ++changes; });
        QObject::connect(ed, &TSynEdit::statusChanged, [this](TSynEdit::StatusChanges f) { status.push_back(f); });
        QObject::connect(ed, &TSynEdit::clicked, [this] { ++clicks; });
    }
    void clear()
    {
        changes = clicks = 0;
        status.clear();
    }
    TSynEdit::StatusChanges allStatus() const
    {
        TSynEdit::StatusChanges f;
        for (auto s : status)
            f |= s;
        return f;
    }
    int changes = 0;
    int clicks = 0;
    std::vector<TSynEdit::StatusChanges> status;
};

inline void settle()
{
    // Later rounds pick up events posted by earlier ones; this does not wait for a background pass
    // to finish.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct ShownEditor {
    ShownEditor()
    {
        ed = std::make_unique<TSynEdit>();
        ed->setClipboard(&clip);
        ed->resize(640, 400);
        ed->show();
        settle();
    }
    TSynEdit& operator*() { return *ed; }
    TSynEdit* operator->() { return ed.get(); }
    // Declared before ed so that it is destroyed after the editor, which was given its address.
    FakeClipboard clip;
    std::unique_ptr<TSynEdit> ed;
};
