#include "tools/HelpFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <chm_lib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <utility>

namespace pw {

namespace {

// An empty name stays empty instead of becoming "/", so callers can still tell that no path was
// given.
QString asObjectPath(const QString& name)
{
    if (name.isEmpty())
        return name;
    return name.startsWith(QLatin1Char('/')) ? name : QLatin1Char('/') + name;
}

// The key of an object's path: with its leading "/", in any letter case.
QString keyOf(const QString& path)
{
    return asObjectPath(path).toLower();
}

// The compiler's own objects: "/#SYSTEM", "/$OBJINST", "::DataSpace/...".
bool internalObject(const char* path)
{
    // Paths without a leading "/" and the bare root "/" count as internal too. path[1] is read
    // only after path[0] proved to be '/', so an empty string is no problem.
    return path[0] != '/' || path[1] == '#' || path[1] == '$' || path[1] == '\0';
}

// All the objects of a file, taken out at once, and at most this much.
constexpr qint64 kMaxTotalSize = qint64(256) << 20;
// The names and headers of the objects on top of their bytes.
constexpr qint64 kMaxSentSize = kMaxTotalSize + (qint64(64) << 20);

// What the child says of an object's bytes.
enum Readable : quint8 { Failed = 0, Sent = 1, TooLarge = 2 };

void (*childHook)() = nullptr;

// ---- in the child: chmlib, write(2) and nothing else --------------------------------

// What the child sends, object by object: the path's length (4 bytes) and
// the path, the enumerator's flags (1), whether the bytes follow (1, a
// Readable), their length (8) and the bytes. A path length of 0 ends the
// list.
struct Sender {
    int fd;
    qint64 total = 0;
    bool failed = false;

    // Repeats until all n bytes are out, since a pipe may take only part of them. After a failure
    // further calls do nothing, so a caller can make several in a row and test failed once.
    void put(const void* data, size_t n)
    {
        const char* p = static_cast<const char*>(data);
        while (n > 0 && !failed) {
            const ssize_t w = ::write(fd, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                failed = true;
                return;
            }
            p += w;
            n -= size_t(w);
        }
    }
};

struct Extraction {
    chmFile* file;
    Sender* out;
    // The names seen: a directory whose chunks run in a circle lists its
    // objects again and again, for ever.
    std::set<std::string> seen;
};

int sendObject(chmFile*, chmUnitInfo* ui, void* context)
{
    auto* x = static_cast<Extraction*>(context);
    Sender& out = *x->out;
    const quint32 nameLength = quint32(::strnlen(ui->path, CHM_MAX_PATHLEN));
    if (nameLength == 0)
        return CHM_ENUMERATOR_CONTINUE;
    if (!x->seen.insert(std::string(ui->path, nameLength)).second) {
        out.failed = true;
        return CHM_ENUMERATOR_FAILURE;
    }
    const quint8 flags = quint8(ui->flags);
    const bool file = ui->flags & CHM_ENUMERATE_FILES;
    const quint64 length = ui->length;
    quint8 readable = Failed;
    if (file)
        readable = length <= quint64(HelpFile::kMaxObjectSize) && out.total + qint64(length) <= kMaxTotalSize
            ? Sent
            : TooLarge;
    unsigned char* data = nullptr;
    if (readable == Sent && length > 0) {
        data = static_cast<unsigned char*>(::malloc(length));
        if (!data || chm_retrieve_object(x->file, ui, data, 0, LONGINT64(length)) != LONGINT64(length))
            readable = Failed;
    }
    out.put(&nameLength, sizeof nameLength);
    out.put(ui->path, nameLength);
    out.put(&flags, sizeof flags);
    out.put(&readable, sizeof readable);
    if (readable == Sent) {
        out.put(&length, sizeof length);
        if (length > 0)
            out.put(data, length);
        out.total += qint64(length);
    }
    ::free(data);
    return out.failed ? CHM_ENUMERATOR_FAILURE : CHM_ENUMERATOR_CONTINUE;
}

[[noreturn]] void extractInChild(const char* path, int fd)
{
    if (childHook)
        childHook();
    chmFile* h = chm_open(path);
    if (!h)
        ::_exit(1);
    Sender out{fd};
    Extraction x{h, &out, {}};
    if (chm_enumerate(h, CHM_ENUMERATE_ALL, sendObject, &x) == 0)
        out.failed = true;
    const quint32 end = 0;
    out.put(&end, sizeof end);
    chm_close(h);
    ::_exit(out.failed ? 1 : 0);
}

// ---- in the program ---------------------------------------------------------------

// The file is at least as long as its header says: a file cut short reads
// as objects of wrong bytes, which chmlib does not notice. The header
// ("ITSF") names its first section, which holds the file's size.
bool wholeAsItsHeaderSays(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(0x60);
    if (header.size() < 0x48 || !header.startsWith("ITSF"))
        return false;   // chmlib would refuse it too
    quint64 section0 = 0;
    std::memcpy(&section0, header.constData() + 0x38, 8);
    if (section0 > quint64(f.size()) || !f.seek(qint64(section0)))
        return false;
    const QByteArray sizes = f.read(0x10);
    quint32 magic = 0;
    quint64 recorded = 0;
    if (sizes.size() == 0x10) {
        std::memcpy(&magic, sizes.constData(), 4);
        std::memcpy(&recorded, sizes.constData() + 8, 8);
    }
    // Without the usual size record there is nothing to compare.
    return magic != 0x01FE || recorded <= quint64(f.size());
}

// The child taking a file's objects out, and what it has sent.
class ChildRead {
public:
    ChildRead() = default;
    ChildRead(const ChildRead&) = delete;
    ChildRead& operator=(const ChildRead&) = delete;
    ~ChildRead() { stop(); }

    // Forks the child; false when it could not be started.
    bool start(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return false;
        pid_ = ::fork();
        if (pid_ < 0) {
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            return false;
        }
        if (pid_ == 0) {
            ::close(pipeFds[0]);
            extractInChild(name.constData(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        fd_ = pipeFds[0];
        // Read as far as there is something to read, never waiting.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        return true;
    }

    int fd() const { return fd_; }

    enum class State { More, Done, Failed };
    // Takes what the child has sent, up to about budget bytes; on a
    // descriptor that does not block, only what is there.
    State take(qint64 budget)
    {
        char chunk[1 << 16];
        for (qint64 taken = 0; taken < budget;) {
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno == EAGAIN ? State::More : State::Failed;
            if (n == 0)
                return finish() ? State::Done : State::Failed;
            if (bytes_.size() + n > kMaxSentSize)
                return State::Failed;
            bytes_.append(chunk, n);
            taken += n;
        }
        return State::More;
    }

    const QByteArray& bytes() const { return bytes_; }

    // Ends the child, finished or not, and waits for it.
    void stop()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            reap();
        }
    }

private:
    // The child has closed its end: it is exiting. True when it succeeded.
    bool finish()
    {
        ::close(fd_);
        fd_ = -1;
        const int status = reap();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    int reap()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    QByteArray bytes_;
};

} // namespace

std::unique_ptr<HelpFile> HelpFile::open(const QString& path)
{
    if (!QFileInfo(path).isFile() || !wholeAsItsHeaderSays(path))
        return nullptr;
    ChildRead child;
    if (!child.start(path))
        return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return nullptr;
        pollfd p{child.fd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return nullptr;
        switch (child.take(qint64(1) << 16)) {
        case ChildRead::State::More:
            continue;
        case ChildRead::State::Done:
            return fromSent(path, child.bytes());
        case ChildRead::State::Failed:
            return nullptr;
        }
    }
}

std::unique_ptr<HelpFile> HelpFile::fromSent(const QString& path, const QByteArray& b)
{
    std::unique_ptr<HelpFile> file(new HelpFile(path));
    qsizetype at = 0;
    auto take = [&b, &at](void* out, qsizetype n) {
        if (at + n > b.size())
            return false;
        std::memcpy(out, b.constData() + at, size_t(n));
        at += n;
        return true;
    };
    for (;;) {
        quint32 nameLength = 0;
        if (!take(&nameLength, sizeof nameLength))
            return nullptr;
        if (nameLength == 0)
            break;
        if (nameLength > CHM_MAX_PATHLEN || at + qsizetype(nameLength) > b.size())
            return nullptr;
        const QByteArray objectPath = b.mid(at, nameLength);
        at += nameLength;
        quint8 flags = 0, readable = 0;
        if (!take(&flags, 1) || !take(&readable, 1))
            return nullptr;
        const bool isFile = flags & CHM_ENUMERATE_FILES;
        // An object the directory lists whose bytes cannot be had: damaged.
        if (isFile && readable == Failed)
            return nullptr;
        Object o;
        if (readable == Sent) {
            quint64 length = 0;
            if (!take(&length, sizeof length) || length > quint64(b.size() - at))
                return nullptr;
            o.data = b.mid(at, qsizetype(length));
            at += qsizetype(length);
        }
        const QString name = QString::fromUtf8(objectPath);
        if ((flags & CHM_ENUMERATE_NORMAL) && isFile && !internalObject(objectPath.constData()))
            file->objects_ << name;
        file->byKey_.insert(keyOf(name), std::move(o));
    }
    file->readSystemInfo();
    // Pages are what a help file is for: its start page must be there.
    if (file->objects_.isEmpty() || !file->read(file->startTopic().section(QLatin1Char('#'), 0, 0)))
        return nullptr;
    return file;
}

// ---- reading in the background --------------------------------------------------------

void HelpFileReader::setChildHookForTests(void (*hook)())
{
    childHook = hook;
}

struct HelpFileReader::Work {
    ChildRead child;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer timer;
    QString path;
    Done done;
};

HelpFileReader::HelpFileReader() = default;

HelpFileReader::~HelpFileReader() = default;

bool HelpFileReader::busy() const
{
    return work_ != nullptr;
}

void HelpFileReader::start(const QString& path, Done done)
{
    if (work_)
        return;
    if (!QFileInfo(path).isFile() || !wholeAsItsHeaderSays(path)) {
        done(nullptr);
        return;
    }
    auto work = std::make_unique<Work>();
    if (!work->child.start(path)) {
        done(nullptr);
        return;
    }
    const int fd = work->child.fd();
    work->path = path;
    work->done = std::move(done);
    work->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(work->notifier.get(), &QSocketNotifier::activated, work->notifier.get(), [this] {
        // A megabyte at a time at most, so that the window goes on between.
        switch (work_->child.take(qint64(1) << 20)) {
        case ChildRead::State::More:
            return;
        case ChildRead::State::Done:
            finish(HelpFile::fromSent(work_->path, work_->child.bytes()));
            return;
        case ChildRead::State::Failed:
            finish(nullptr);
            return;
        }
    });
    work->timer.setSingleShot(true);
    work->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&work->timer, &QTimer::timeout, &work->timer, [this] { finish(nullptr); });
    work->timer.start(HelpFile::kReadTimeoutMs);
    work_ = std::move(work);
}

void HelpFileReader::finish(std::unique_ptr<HelpFile> file)
{
    // The work goes first, its child stopped, so that done may start another.
    std::unique_ptr<Work> work = std::move(work_);
    work->notifier->setEnabled(false);
    work->child.stop();
    Done done = std::move(work->done);
    work.reset();
    done(std::move(file));
}

HelpFile::HelpFile(QString path) : path_(std::move(path))
{
}

HelpFile::~HelpFile() = default;

std::optional<QByteArray> HelpFile::read(const QString& objectPath) const
{
    const auto o = byKey_.constFind(keyOf(objectPath));
    if (o == byKey_.cend())
        return std::nullopt;
    return o->data;
}

// Also true for an object that could not be read, for which read() gives nullopt.
bool HelpFile::contains(const QString& objectPath) const
{
    return byKey_.contains(keyOf(objectPath));
}

QStringList HelpFile::objects() const
{
    return objects_;
}

// "#SYSTEM": a version word, then records of a 16-bit code, a 16-bit length
// and that many bytes; the texts end in a zero byte.
void HelpFile::readSystemInfo()
{
    const std::optional<QByteArray> data = read(QStringLiteral("/#SYSTEM"));
    if (!data)
        return;
    const QByteArray& d = *data;
    // Low byte first: 34 12 gives 0x1234. The casts stop a signed char from spreading its sign;
    // the caller makes sure that both bytes exist.
    auto word = [&d](qsizetype at) {
        return static_cast<int>(static_cast<unsigned char>(d[at]) | (static_cast<unsigned char>(d[at + 1]) << 8));
    };
    qsizetype at = 4;
    while (at + 4 <= d.size()) {
        const int code = word(at);
        const int length = word(at + 2);
        at += 4;
        // A record that claims more bytes than remain ends the scan; values already read are kept.
        if (at + length > d.size())
            break;
        QByteArray value = d.mid(at, length);
        const qsizetype zero = value.indexOf('\0');
        if (zero >= 0)
            value.truncate(zero);
        // A record 03 00 05 00 followed by "Help" and a zero byte sets the title to "Help", and
        // the scan moves on by 4 + 5 bytes. Other codes are skipped by their length.
        switch (code) {
        case 0: contentsFile_ = asObjectPath(decodeHelpText(value)); break;
        case 2: defaultTopic_ = asObjectPath(decodeHelpText(value)); break;
        case 3: title_ = decodeHelpText(value); break;
        default: break;
        }
        at += length;
    }
}

QString HelpFile::startTopic() const
{
    if (!defaultTopic_.isEmpty())
        return defaultTopic_;
    const QList<HelpTopic> topics = contents();
    // Depth first (as deep as the contents go, kMaxHelpDepth): the first
    // topic that names a page.
    std::function<QString(const QList<HelpTopic>&)> first = [&first](const QList<HelpTopic>& list) {
        for (const HelpTopic& t : list) {
            if (!t.local.isEmpty())
                return asObjectPath(t.local);
            const QString below = first(t.children);
            if (!below.isEmpty())
                return below;
        }
        return QString();
    };
    const QString found = first(topics);
    return found.isEmpty() ? QStringLiteral("/index.htm") : found;
}

QList<HelpTopic> HelpFile::contents() const
{
    QString file = contentsFile_;
    // A contents name counts only if the file really holds such an object.
    if (file.isEmpty() || !contains(file)) {
        // No contents named: the first sitemap in the file.
        file.clear();
        for (const QString& o : objects())
            if (o.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) {
                file = o;
                break;
            }
    }
    if (file.isEmpty())
        return {};
    const std::optional<QByteArray> data = read(file);
    if (!data)
        return {};
    return parseHelpContents(decodeHelpText(*data));
}

} // namespace pw
