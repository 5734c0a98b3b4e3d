#pragma once
// What is kept of a file beside it before the file is replaced by less than
// it held (a damaged store, a list that could not be shown): a copy, or the
// file itself under another name. Nothing existing is ever replaced.
#include <QString>

namespace pw {

// "<file><suffix>", else "<file><suffix>.1", ".2", ...: the first name that
// nothing has (not even a dangling symbolic link); empty when the first
// thousand are all taken.
QString freeNameBeside(const QString& file, const QString& suffix);

// A copy of the file's bytes beside it under the suffix: an earlier copy
// that holds the same bytes is taken as it is, otherwise a new one is made
// at a free name. The copy's path; empty when none could be made.
QString keepCopyBeside(const QString& file, const QString& suffix);

// Renames the file to the name, which must be free: an existing file there is
// never replaced. 0 or an errno value.
int renameToFreeName(const QString& file, const QString& name);

} // namespace pw
