#pragma once
// The script collection shipped beside the program: scripts/scripts.dat
// lists the names, one per line; each name's text is scripts/<name>.jsl,
// plain text in code page 1251 or Rich Text Format.
#include <QString>
#include <QStringList>

namespace pw {

class ScriptCollection {
public:
    // programDir()/scripts/scripts.dat
    static QString listPath();
    // programDir()/scripts/<name>.jsl — the name exactly as listed.
    static QString scriptPath(const QString& name);

    // The lines of a list file (code page 1251, any line-break style); a
    // line break at the very end adds no empty line. Throws PwError
    // "Cannot open file "<path>". <system message>" when it cannot be read.
    static QStringList readNames(const QString& path);
    static QStringList readNames() { return readNames(listPath()); }

    // A script's text, line breaks as "\n": RTF when the bytes start with
    // "{\rtf", else code page 1251 plain text. Throws PwError in the same
    // form when the file cannot be read or its RTF is broken.
    static QString loadText(const QString& path);
    static QString loadScript(const QString& name) { return loadText(scriptPath(name)); }
};

} // namespace pw
