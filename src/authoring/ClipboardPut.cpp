/*
 * Puts one snippet on the clipboard within a single open and close, and splices text into a line
 * by caret column. After the open, a failed step is recorded and not thrown, so the close still
 * runs before the first error is raised.
 */
#include "authoring/ClipboardPut.h"

#include "authoring/HtmlFragment.h"
#include "platform/core/CodePage.h"
#include "platform/core/PwError.h"
#include "platform/services/Services.h"

#include <optional>

namespace pw {

QString osErrorText(int code, const QString& systemMessage)
{
    if (code == 0)
        return QStringLiteral("A call to an OS function failed");
    return QStringLiteral("System Error.  Code: %1.\r\n%2").arg(code).arg(systemMessage);
}

namespace {
PwError lastOsError(const Clipboard& cb)
{
    const int code = cb.lastError();
    return PwError(osErrorText(code, code == 0 ? QString() : cb.errorText(code)));
}

QByteArray encodeForDocument(const QString& text, TextEncoding enc)
{
    if (enc == TextEncoding::Cp1251)
        return codepage::toCp1251(text);
    return text.toUtf8();
}
}

void clipboardPut(Clipboard& cb, const QString& plainText, const QString& htmlText,
                  TextEncoding enc)
{
    if (!cb.open())
        throw lastOsError(cb);

    std::optional<PwError> failure;
    try {
        // Built before empty(), so an exception while encoding leaves the old clipboard contents
        // in place.
        const QByteArray fragment = htmlClipboardFragment(encodeForDocument(htmlText, enc));
        if (!cb.empty())
            failure = lastOsError(cb);
        else if (!cb.setHtmlFormat(fragment))
            failure = lastOsError(cb);
        else if (!htmlText.isEmpty() && !cb.setHtmlMarkup(htmlText))
            failure = lastOsError(cb);
        else if (!plainText.isEmpty() && !cb.setPlainText(plainText))
            failure = lastOsError(cb);
    } catch (...) {
        // Whatever went wrong, the clipboard does not stay open.
        cb.close();
        throw;
    }

    // close() stands first in the condition, so it runs even when an earlier step has failed.
    if (!cb.close() && !failure)
        failure = lastOsError(cb);
    if (failure)
        throw *failure;
}

QString insertIntoLine(const QString& line, int column, const QString& text)
{
    qsizetype before = 0;
    // Column 3 in a line of "a", a surrogate pair and "b": the first pass moves before to 1, the
    // second to 3, so the text lands ahead of "b".
    for (int k = 1; k < column && before < line.size(); ++k) {
        const bool pair = line.at(before).isHighSurrogate() && before + 1 < line.size()
            && line.at(before + 1).isLowSurrogate();
        before += pair ? 2 : 1;
    }
    return line.left(before) + text + line.mid(before);
}

} // namespace pw
