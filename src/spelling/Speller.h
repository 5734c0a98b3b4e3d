#pragma once
// The spelling dictionaries: Russian and English at once, through hunspell,
// and the user's own word list in the program directory.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/editor/WordChecker.h"

class Hunspell;

namespace pw {

class IniFile;

namespace spelling {

// The user's words, one a line, code page 1251, in the program directory.
inline const QString kPersonalListName = QStringLiteral("dictionary.txt");

// The folders looked in for dictionaries (NAME.aff beside NAME.dic): those
// of $PW_DICTIONARY_PATH (separated by ':') when it is set, else Debian's
// /usr/share/hunspell and /usr/share/myspell.
QStringList dictionaryFolders();

// [Spelling] Check of editor.ini; on unless it says 0.
bool readSpellingSwitch(const IniFile& editorIni);

// The letters a word is written in.
enum class Script { None, Cyrillic, Latin, Mixed, Other };
Script scriptOf(const QString& word);

class Speller : public WordChecker {
public:
    // Loads the Russian and the English dictionary from the first folder
    // that has each (either may be missing) and the personal list.
    explicit Speller(const QStringList& folders = dictionaryFolders(), const QString& personalList = QString());
    ~Speller() override;

    bool hasDictionary() const { return ru_ || en_; }
    bool hasRussian() const { return ru_ != nullptr; }
    bool hasEnglish() const { return en_ != nullptr; }

    // A word in Cyrillic letters is asked of the Russian dictionary, one in
    // Latin letters of the English one; parts joined by '-' may be either.
    // A word that no loaded dictionary could hold counts as right.
    bool correct(const QString& word) override;
    QStringList suggest(const QString& word, int max) override;
    // Adds the word to the personal list (kept in memory also when the file
    // cannot be written, which throws PwError).
    void add(const QString& word) override;
    std::uint64_t revision() const override { return revision_; }

    QString personalListPath() const { return personalPath_; }

private:
    struct Dictionary;
    bool correctPart(const QString& part);
    void learn(const QString& word);
    Dictionary* dictionaryFor(Script s) const;

    std::unique_ptr<Dictionary> ru_, en_;
    QString personalPath_;
    QSet<QString> personal_;
    std::uint64_t revision_ = 0;
};

} // namespace spelling
} // namespace pw
