#pragma once
// What a wizard that writes after the last line appends: its lines, and the
// error that ends the command after them.
#include <QString>
#include <QStringList>

namespace pw {

struct WizardLines {
    QStringList lines; // appended in this order
    QString error;     // when not empty: raised once the lines are appended
};

// The most lines one wizard command appends. A count that would give more is
// refused before anything is written: its text could not be built in memory
// or would leave the editor unusable.
inline constexpr long long kMaxWizardLines = 2'000'000;

} // namespace pw
