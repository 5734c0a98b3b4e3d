#pragma once
// Pagewrite.ini: the checker's [Debug] switches, the author's name and the
// Flash plug-in addresses, as tables of keys.
#include <QString>
#include <QVector>

#include "authoring/InsertCommands.h"
#include "shell/Items.h"

namespace pw {

class IniFile;

inline const QString kPagewriteIniName = QStringLiteral("Pagewrite.ini");

// A [Debug] boolean and the checker item whose check mark it holds.
struct DebugKey {
    const char* key;
    bool defaultValue;
    ItemId item;
};
// In reading and writing order: ActiveLine, Simvol, Script, Table, Image.
const QVector<DebugKey>& debugKeys();
// The values in the order of debugKeys(); a missing key gives its default.
QVector<bool> readDebugKeys(const IniFile& pagewriteIni);
// Writes the values (in the order of debugKeys()) key by key.
void writeDebugKeys(IniFile& pagewriteIni, const QVector<bool>& values);

// [User] Name, default empty.
QString readUserName(const IniFile& pagewriteIni);

// [Flash] Codebase and PluginsPage, the Macromedia addresses by default.
struct FlashKey {
    const char* key;
    QString FlashAddresses::*field;
    QString defaultValue;
};
const QVector<FlashKey>& flashKeys();
FlashAddresses readFlashKeys(const IniFile& pagewriteIni);

// What the main window reads from Pagewrite.ini at its creation, beside the
// [Debug] marks.
struct PagewriteSettings {
    QString userName;
    FlashAddresses flash{kDefaultFlashCodebase, kDefaultFlashPluginsPage};
};
PagewriteSettings readPagewriteSettings(const IniFile& pagewriteIni);

} // namespace pw
