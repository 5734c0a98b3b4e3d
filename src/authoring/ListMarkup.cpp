/*
 * Turns the list wizard's choices into the lines to append. The table of types supplies an opening
 * and a closing text, which the wizard stores and passes back to listLines with the typed count
 * and start. listLines reads the count first, then checks the size, and only then builds the
 * items, so a refused count costs no memory.
 */
#include "authoring/ListMarkup.h"

#include "authoring/WholeNumber.h"

#include <algorithm>
#include <optional>

namespace pw {

const QVector<ListType>& listTypes()
{
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid. The position of an entry is the index that the wizard's radio buttons use.
    static const QVector<ListType> types = {
        {QStringLiteral("RadioButton1"), QStringLiteral("Большие латинские буквы"), true, QStringLiteral("<ol type = \"A\" "), QStringLiteral("</ol>")},
        {QStringLiteral("RadioButton2"), QStringLiteral("Маленькие латинские буквы"), true, QStringLiteral("<ol type = \"a\" "), QStringLiteral("</ol>")},
        {QStringLiteral("RadioButton3"), QStringLiteral("Большие римские цифры"), true, QStringLiteral("<ol type = \"I\" "), QStringLiteral("</ol>")},
        {QStringLiteral("RadioButton4"), QStringLiteral("Маленькие римские цифры"), true, QStringLiteral("<ol type = \"i\" "), QStringLiteral("</ol>")},
        {QStringLiteral("RadioButton5"), QStringLiteral("Арабские цифры"), true, QStringLiteral("<ol type = \"1\" "), QStringLiteral("</ol>")},
        {QStringLiteral("RadioButton6"), QStringLiteral("Заштрихованный кружок"), false, QStringLiteral("<ul type = \"disc\" "), QStringLiteral("</ul>")},
        {QStringLiteral("RadioButton7"), QStringLiteral("Незаштрихованный кружок"), false, QStringLiteral("<ul type = \"circle\" "), QStringLiteral("</ul>")},
        {QStringLiteral("RadioButton8"), QStringLiteral("Квадрат"), false, QStringLiteral("<ul type = \"square\" "), QStringLiteral("</ul>")},
    };
    return types;
}

QString listOpeningLine(const QString& opening, const QString& start)
{
    // The start goes in as typed and is not read as a number. With the first type and start 3, the
    // attributes become type = "A" start = "3".
    return opening + QStringLiteral("start = \"") + start + QStringLiteral("\">");
}

WizardLines listLines(const QString& opening, const QString& closing, const QString& countText,
                      const QString& startText)
{
    WizardLines out;
    const QString first = listOpeningLine(opening, startText);
    const std::optional<int> count = wholeNumber(countText);
    if (!count) {
        out.lines << first;
        out.error = notAnIntegerText(countText);
        return out;
    }
    // A negative count becomes 0, which gives just the opening and closing lines. The wide type
    // keeps items + 2 from overflowing for the largest int.
    const long long items = std::max(*count, 0);
    // The 2 stands for the opening and closing lines: 1999998 items give exactly the limit and
    // pass, 1999999 are refused.
    if (items + 2 > kMaxWizardLines) {
        out.error = QStringLiteral("Слишком много пунктов: %1. Мастер списков добавляет не больше %2 строк.")
                        .arg(items)
                        .arg(kMaxWizardLines);
        return out;
    }
    out.lines.reserve(items + 2);
    out.lines << first;
    const QString item = QStringLiteral("<li>Пункт ");
    // Item texts count from 1 whatever the start text is.
    for (long long n = 1; n <= items; ++n)
        out.lines << item + QString::number(n);
    out.lines << closing;
    return out;
}

} // namespace pw
