/*
 * Drives clipboardPut against an in-memory clipboard that logs each session step, so the tests can
 * check the order of calls as well as the data left behind. A test names the step that is to fail,
 * runs a put through putError, and compares the message of the PwError that comes out with the
 * steps that were still carried out. The rule behind most of these tests is that a session that
 * was opened gets closed, whatever failed in between. The last test stands apart: it checks
 * insertIntoLine, which counts columns from 1 and by whole characters.
 */
#include <gtest/gtest.h>

#include "authoring/ClipboardPut.h"
#include "authoring/HtmlFragment.h"
#include "platform/core/CodePage.h"
#include "platform/core/PwError.h"
#include "platform/services/Services.h"

using namespace pw;

namespace {

// Records every session step; one step can be made to fail.
class FakeClipboard : public Clipboard {
public:
    // None is the default for both fault fields. No method passes it to fails(), so a fresh fake
    // succeeds at every step.
    enum class Step { None, Open, Empty, Html, Markup, Plain, Close };
    Step failAt = Step::None;
    // A second step to fail in the same session. Its code is failCode + 100, so a test can tell
    // which of the two errors was reported.
    Step alsoFailAt = Step::None;
    int failCode = 5;

    // A step is logged before its outcome is decided, so a failing step is in this list too.
    QStringList calls;
    bool isOpen = false;
    QByteArray html;
    QString markup;
    QString plain;
    bool hasHtml = false, hasPlain = false;

    bool open() override { calls << "open"; if (fails(Step::Open)) return false; isOpen = true; return true; }
    // Only the two flags are reset; html, markup and plain keep their old contents. Test hasHtml
    // or hasPlain to learn whether something was put after the last empty().
    bool empty() override { calls << "empty"; if (fails(Step::Empty)) return false; hasHtml = hasPlain = false; return true; }
    bool setHtmlFormat(const QByteArray& f) override
    {
        calls << "html";
        if (fails(Step::Html)) return false;
        html = f; hasHtml = true; return true;
    }
    bool setHtmlMarkup(const QString& m) override
    {
        calls << "markup";
        if (fails(Step::Markup)) return false;
        markup = m; return true;
    }
    bool setPlainText(const QString& t) override
    {
        calls << "plain";
        if (fails(Step::Plain)) return false;
        plain = t; hasPlain = true; return true;
    }
    // The fake counts as closed even when this step reports failure, so isOpen tells whether close
    // was called after an open, not whether it succeeded.
    bool close() override { calls << "close"; isOpen = false; return !fails(Step::Close); }
    int lastError() const override { return error_; }
    QString errorText(int code) const override { return QStringLiteral("message %1").arg(code); }

    QString text() const override { return plain; }
    void setText(const QString& t) override { plain = t; }
    QString selectionText() const override { return {}; }
    QStringList formats() const override { return {}; }
    QByteArray data(const QString&) const override { return {}; }

private:
    // Decides the outcome of a step and sets the code that lastError() gives. A step that succeeds
    // resets the code to 0, so an error has to be read before the next call: after a failed html
    // step, a close that works would wipe it.
    bool fails(Step s)
    {
        if (s != failAt && s != alsoFailAt) { error_ = 0; return false; }
        error_ = s == alsoFailAt ? failCode + 100 : failCode;
        return true;
    }
    int error_ = 0;
};

// Gives the message of the PwError that the put raised, or an empty string when it raised none.
// Any other exception type passes through and fails the test.
QString putError(FakeClipboard& cb, const QString& plain, const QString& html)
{
    try {
        clipboardPut(cb, plain, html, TextEncoding::Cp1251);
    } catch (const PwError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(ClipboardPut, PutsHtmlThenPlainAndCloses)
{
    FakeClipboard cb;
    clipboardPut(cb, QStringLiteral("<b> </b>"), QStringLiteral("<b> </b>"), TextEncoding::Cp1251);
    EXPECT_EQ(cb.calls, QStringList({"open", "empty", "html", "markup", "plain", "close"}));
    EXPECT_FALSE(cb.isOpen);
    // The literal is plain ASCII, so its bytes are the same in Cp1251 and no conversion is needed
    // for the comparison.
    EXPECT_EQ(cb.html, htmlClipboardFragment("<b> </b>"));
    EXPECT_EQ(cb.markup, QStringLiteral("<b> </b>"));
    EXPECT_EQ(cb.plain, QStringLiteral("<b> </b>"));
}

// The two texts are handled differently when empty. Without HTML the html step still runs and only
// markup is left out; without plain text the plain step is left out.
TEST(ClipboardPut, EmptyHtmlStillPutsTheHeaderAndEmptyPlainIsSkipped)
{
    FakeClipboard cb;
    clipboardPut(cb, QStringLiteral("<meta>"), QString(), TextEncoding::Cp1251);
    EXPECT_EQ(cb.html.size(), 83);
    EXPECT_TRUE(cb.hasPlain);
    // No empty text/html, which a program that prefers HTML would paste.
    EXPECT_EQ(cb.calls, QStringList({"open", "empty", "html", "plain", "close"}));

    FakeClipboard cb2;
    clipboardPut(cb2, QString(), QStringLiteral("<br>"), TextEncoding::Cp1251);
    EXPECT_EQ(cb2.calls, QStringList({"open", "empty", "html", "markup", "close"}));
    EXPECT_FALSE(cb2.hasPlain);
}

// Only the html bytes depend on the encoding argument; markup and plain text are handed over as
// QString. The Utf8Bom case expects the same bytes as Utf8, so no byte order mark may get into the
// fragment.
TEST(ClipboardPut, HtmlIsEncodedInTheDocumentsEncoding)
{
    const QString text = QStringLiteral("<p>Привет</p>");
    struct Case { TextEncoding enc; QByteArray bytes; };
    const Case cases[] = {
        {TextEncoding::Cp1251, codepage::toCp1251(text)},
        {TextEncoding::Utf8, text.toUtf8()},
        {TextEncoding::Utf8Bom, text.toUtf8()},
    };
    for (const Case& c : cases) {
        FakeClipboard cb;
        clipboardPut(cb, text, text, c.enc);
        EXPECT_EQ(cb.html, htmlClipboardFragment(c.bytes));
        EXPECT_EQ(cb.markup, text);   // whatever the page's encoding
        EXPECT_EQ(cb.plain, text);
    }
    // Cp1251 has one byte for each of these characters: 3 + 6 + 4 = 13 for this text, where UTF-8
    // takes 19. This shows that the Cp1251 case really differs from the other two.
    EXPECT_EQ(codepage::toCp1251(text).size(), text.size());
}

// A failed open is the one case without a close, since there is no session to end. Both texts are
// non-empty so that the markup and plain steps are reached. A failure of close alone must raise as
// well, although all the data has been put by then.
TEST(ClipboardPut, EachFailingStepRaisesAndClosesTheClipboard)
{
    using Step = FakeClipboard::Step;
    struct Case { Step step; QStringList calls; };
    const Case cases[] = {
        {Step::Open, {"open"}},
        {Step::Empty, {"open", "empty", "close"}},
        {Step::Html, {"open", "empty", "html", "close"}},
        {Step::Markup, {"open", "empty", "html", "markup", "close"}},
        {Step::Plain, {"open", "empty", "html", "markup", "plain", "close"}},
        {Step::Close, {"open", "empty", "html", "markup", "plain", "close"}},
    };
    for (const Case& c : cases) {
        FakeClipboard cb;
        cb.failAt = c.step;
        cb.failCode = 1418;
        EXPECT_EQ(putError(cb, QStringLiteral("a"), QStringLiteral("a")),
                  QStringLiteral("System Error.  Code: 1418.\r\nmessage 1418"))
            << int(c.step);
        EXPECT_EQ(cb.calls, c.calls) << int(c.step);
        EXPECT_FALSE(cb.isOpen);
    }
}

// A code of 0 means that the system gave no reason. The message then has neither code nor
// description, even if a description is passed in.
TEST(ClipboardPut, NoErrorCodeGivesTheGenericText)
{
    FakeClipboard cb;
    cb.failAt = FakeClipboard::Step::Open;
    cb.failCode = 0;
    EXPECT_EQ(putError(cb, QStringLiteral("a"), QString()),
              QStringLiteral("A call to an OS function failed"));
    EXPECT_EQ(osErrorText(0, QStringLiteral("ignored")), QStringLiteral("A call to an OS function failed"));
    EXPECT_EQ(osErrorText(5, QStringLiteral("Access is denied.")),
              QStringLiteral("System Error.  Code: 5.\r\nAccess is denied."));
}

// Html fails with 7, then close fails with 107. The message must carry 7, so the first error has
// to be kept before close changes lastError().
TEST(ClipboardPut, FirstErrorWinsOverAFailingClose)
{
    FakeClipboard cb;
    cb.failAt = FakeClipboard::Step::Html;
    cb.alsoFailAt = FakeClipboard::Step::Close;
    cb.failCode = 7;
    EXPECT_EQ(putError(cb, QStringLiteral("a"), QStringLiteral("a")),
              QStringLiteral("System Error.  Code: 7.\r\nmessage 7"));
    EXPECT_EQ(cb.calls.last(), QStringLiteral("close"));
}

// Columns outside the line are clamped: 0 and -3 insert at the start, 10 in "abc" at the end.
// Column 3 of "a😀b" is QString index 3, not 2, because the emoji takes two UTF-16 units; an insert
// at index 2 would split the pair.
TEST(InsertIntoLine, InsertsBeforeTheColumn)
{
    struct Case { const char* line; int column; const char* text; const char* expected; };
    const Case cases[] = {
        {"", 1, "<br>", "<br>"},
        {"abc", 1, "X", "Xabc"},
        {"abc", 2, "X", "aXbc"},
        {"abc", 4, "X", "abcX"},
        {"abc", 10, "X", "abcX"},
        {"abc", 0, "X", "Xabc"},
        {"abc", -3, "X", "Xabc"},
        {"Привет", 3, "<b>", "Пр<b>ивет"},
        {"abc", 2, "", "abc"},
        // A character outside the Basic Multilingual Plane is one column.
        {"a😀b", 3, "X", "a😀Xb"},
        {"😀😀", 2, "X", "😀X😀"},
        {"😀", 5, "X", "😀X"},
        {"𠀋б", 2, "<i>", "𠀋<i>б"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insertIntoLine(QString::fromUtf8(c.line), c.column, QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected))
            << c.line << " @" << c.column;
}
