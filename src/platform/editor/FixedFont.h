#pragma once

#include <QString>
#include <QStringList>

namespace pw {

// A font family whose characters all have one width: the first of
// `preferred` that is installed, else the system's fixed font where its
// match is fixed-pitch, else the first installed family that is (the
// system's fixed font may resolve to one fontconfig does not mark so, as
// Noto Sans Mono). Needs a QGuiApplication.
QString fixedPitchFamily(const QStringList& preferred = {});

} // namespace pw
