#pragma once
// A compiled help file (.chm), read with chmlib: its pages, its title,
// default topic and contents. chmlib trusts the file, and a damaged one can
// crash it; so every object is taken out at open by chmlib in a child
// process, and a file that makes it fail, die or hang counts as damaged.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "tools/HelpContents.h"

namespace pw {

class HelpFile {
public:
    // nullptr when the file is missing, is no compiled help file or is
    // damaged.
    static std::unique_ptr<HelpFile> open(const QString& path);
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    QString path() const { return path_; }

    // An object by its path inside the file ("/index.htm"; the leading "/"
    // may be left out; letter case does not matter). nullopt when it is
    // missing, unreadable or larger than kMaxObjectSize.
    std::optional<QByteArray> read(const QString& objectPath) const;
    bool contains(const QString& objectPath) const;
    // The pages and pictures of the file ("/index.htm", ...), without the
    // compiler's own objects.
    QStringList objects() const;

    // From the file's system information; empty when it has none.
    QString title() const { return title_; }
    QString defaultTopic() const { return defaultTopic_; }   // "/index.htm"
    QString contentsFile() const { return contentsFile_; }   // "/toc.hhc"
    // The contents tree; empty when the file has no readable contents.
    QList<HelpTopic> contents() const;

    static constexpr qint64 kMaxObjectSize = 64 * 1024 * 1024;

private:
    struct Object {
        std::optional<QByteArray> data;   // nullopt: unreadable or too large
    };
    explicit HelpFile(QString path);
    void readSystemInfo();

    QString path_;
    QHash<QString, Object> byKey_;   // by keyOf(path)
    QStringList objects_;            // the pages and pictures, in the file's order
    QString title_, defaultTopic_, contentsFile_;
};

} // namespace pw
