#pragma once
// INI profile files with the semantics of the Windows profile functions:
// case-insensitive section and key match, defaults for anything missing, new
// sections appended at the end and new keys at the end of their section,
// deleting a key keeps its section line, values read up to 2047 characters,
// integers in decimal or hexadecimal ("0x", "0X", "$"), booleans "1"/"0".
// Text is code page 1251 with CR LF line ends. Every operation stands alone:
// it reads the file afresh and a write replaces the file atomically; a
// write in place that a killed copy of the program left unfinished is
// undone first, without a question (AtomicWrite.h). The
// read-modify-write of a write or delete holds a lock shared by every
// process, so that copies of the program writing different keys of one file
// at once lose none of them.
#include <QString>

namespace pw {

class IniFile {
public:
    explicit IniFile(QString path);
    // While `path` does not exist, reads come from `base` and the first write
    // starts from its text (the shipped defaults of a file the user has not
    // changed yet); a write that changes nothing writes no file.
    IniFile(QString path, QString base);
    const QString& path() const { return path_; }

    // Reading never fails: an unreadable or missing file, section or key
    // gives the default.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    // A refused write throws PwError("Unable to write to <full path>").
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // Removes the key's line; the section line stays. Reports nothing.
    void deleteKey(const QString& section, const QString& key);

    static constexpr int kMaxValueLength = 2047;

private:
    QString path_;
    QString base_;
};

// Integer parsing of a profile value: decimal (optional sign), or
// hexadecimal after "0x", "0X" or "$", blanks around it; a number that
// needs more than 32 bits (signed or unsigned) or anything else after the
// digits makes it return false.
bool parseProfileInteger(const QString& text, int* value);

} // namespace pw
