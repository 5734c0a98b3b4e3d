/*
 * Converts a field's text to an int without ever overflowing, and words the message for a text
 * that fails.
 */
#include "authoring/WholeNumber.h"

#include <limits>

namespace pw {

std::optional<int> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Catches both an empty text and a lone sign.
    if (i == t.size())
        return std::nullopt;
    // Accumulate towards the negative side, which holds one value more.
    constexpr long long kMin = std::numeric_limits<int>::min();
    long long value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // "12" runs through -1 and -12 and is negated at the end.
        value = value * 10 - (c - u'0');
        // Testing after each digit keeps value small however long the text is.
        if (value < kMin)
            return std::nullopt;
    }
    if (!negative) {
        // 2147483648 without a minus has no int counterpart, whereas -2147483648 is accepted.
        if (value == kMin)
            return std::nullopt;
        value = -value;
    }
    return static_cast<int>(value);
}

QString notAnIntegerText(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

} // namespace pw
