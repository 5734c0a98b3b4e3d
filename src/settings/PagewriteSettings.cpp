/*
 * Reads and writes the program's settings by walking two key tables, so a key's name and default
 * are stated once for all users. One table ties positions in a vector of booleans to their keys,
 * the other ties keys to fields of FlashAddresses.
 */
#include "settings/PagewriteSettings.h"

#include "platform/core/IniFile.h"

namespace pw {

namespace {
const QString kDebug = QStringLiteral("Debug");
const QString kFlash = QStringLiteral("Flash");
}

const QVector<DebugKey>& debugKeys()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const QVector<DebugKey> keys = {
        {"ActiveLine", true, items::perexod},
        {"Simvol", false, items::simvol},
        {"Script", false, items::script},
        {"Table", false, items::table},
        {"Image", false, items::img},
    };
    return keys;
}

QVector<bool> readDebugKeys(const IniFile& pagewriteIni)
{
    QVector<bool> values;
    for (const DebugKey& k : debugKeys())
        values << pagewriteIni.readBool(kDebug, QLatin1String(k.key), k.defaultValue);
    return values;
}

void writeDebugKeys(IniFile& pagewriteIni, const QVector<bool>& values)
{
    const QVector<DebugKey>& keys = debugKeys();
    // A vector shorter than the table is filled up with defaults: given two values, Script, Table
    // and Image are written as false. Surplus values are ignored.
    for (int i = 0; i < keys.size(); ++i)
        pagewriteIni.writeBool(kDebug, QLatin1String(keys[i].key), values.value(i, keys[i].defaultValue));
}

QString readUserName(const IniFile& pagewriteIni)
{
    return pagewriteIni.readString(QStringLiteral("User"), QStringLiteral("Name"), QString());
}

const QVector<FlashKey>& flashKeys()
{
    static const QVector<FlashKey> keys = {
        {"Codebase", &FlashAddresses::codebase, kDefaultFlashCodebase},
        {"PluginsPage", &FlashAddresses::pluginsPage, kDefaultFlashPluginsPage},
    };
    return keys;
}

FlashAddresses readFlashKeys(const IniFile& pagewriteIni)
{
    FlashAddresses a;
    // The row itself names the field to fill, so the loop needs no change when a row is added.
    for (const FlashKey& k : flashKeys())
        a.*k.field = pagewriteIni.readString(kFlash, QLatin1String(k.key), k.defaultValue);
    return a;
}

PagewriteSettings readPagewriteSettings(const IniFile& pagewriteIni)
{
    return {readUserName(pagewriteIni), readFlashKeys(pagewriteIni)};
}

} // namespace pw
