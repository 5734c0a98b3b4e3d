#pragma once
// A compiled help file (.chm), read with chmlib: its pages, its title,
// default topic and contents. chmlib trusts the file, and a damaged one can
// crash it or make it run for ever; so every object is taken out at open by
// chmlib in a child process, and a file that makes it fail, die or take
// longer than kReadTimeoutMs counts as damaged, as does one shorter than its
// header says, one that lists an object it cannot give or lists one twice,
// and one without its start page.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "tools/HelpContents.h"

namespace pw {

class HelpFile {
public:
    // nullptr when the file is missing, is no compiled help file or is
    // damaged. Waits for the child: HelpFileReader reads in the background.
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
    // The page the help opens at: the default topic, else the first topic of
    // the contents, else "/index.htm".
    QString startTopic() const;
    // The contents tree; empty when the file has no readable contents.
    QList<HelpTopic> contents() const;

    static constexpr qint64 kMaxObjectSize = 64 * 1024 * 1024;
    // The longest a file may take to be read.
    static constexpr int kReadTimeoutMs = 5000;

private:
    friend class HelpFileReader;
    // The file from what its child sent; nullptr when that is not whole.
    static std::unique_ptr<HelpFile> fromSent(const QString& path, const QByteArray& sent);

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

// Reads a help file as HelpFile::open does, in the background: the child's
// output is taken as it comes, between the events of the window's thread, and
// a child still at work after HelpFile::kReadTimeoutMs is stopped.
class HelpFileReader {
public:
    using Done = std::function<void(std::unique_ptr<HelpFile> file)>;

    HelpFileReader();
    ~HelpFileReader();   // stops a read under way; done is not called
    HelpFileReader(const HelpFileReader&) = delete;
    HelpFileReader& operator=(const HelpFileReader&) = delete;

    // Starts reading; done gets the file, or nullptr as open would give
    // (at once for a file that is missing or no help file). A start while a
    // read is under way is ignored.
    void start(const QString& path, Done done);
    bool busy() const;

    // Tests make the child stall: the hook runs in it before it reads.
    static void setChildHookForTests(void (*hook)());

private:
    struct Work;
    void finish(std::unique_ptr<HelpFile> file);
    std::unique_ptr<Work> work_;
};

} // namespace pw
