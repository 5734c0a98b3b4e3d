#pragma once
// A page whose last save was interrupted (the program killed while it wrote
// the page in place) is reported before it is opened, and the user may have
// the contents back that the page had before that save.
#include <QString>

namespace pw {

class Dialogs;

// Looks for an interrupted save of the page at `path`. When there is one,
// the torn contents and the old ones are copied aside first, then the
// question names both copies: Yes puts the old contents back (the torn ones
// stay in their copy), No leaves the page as it is (the old contents stay in
// theirs). Reports its own failures through `dialogs` and never throws: the
// page is opened in any case.
void offerInterruptedSave(const QString& path, Dialogs& dialogs);

} // namespace pw
