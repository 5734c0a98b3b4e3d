#include "tools/HelpFile.h"

#include <QFile>
#include <QFileInfo>
#include <chm_lib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <utility>

namespace pw {

namespace {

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
    return path[0] != '/' || path[1] == '#' || path[1] == '$' || path[1] == '\0';
}

// All the objects of a file, taken out at once, and at most this much.
constexpr qint64 kMaxTotalSize = qint64(256) << 20;
// A child that has not finished by then is taken to be stuck in the file.
constexpr int kExtractTimeoutMs = 20000;

// ---- in the child: chmlib, write(2) and nothing else --------------------------------

// What the child sends, object by object: the path's length (4 bytes) and
// the path, the enumerator's flags (1), whether the bytes follow (1), their
// length (8) and the bytes. A path length of 0 ends the list.
struct Sender {
    int fd;
    qint64 total = 0;
    bool failed = false;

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
};

int sendObject(chmFile*, chmUnitInfo* ui, void* context)
{
    auto* x = static_cast<Extraction*>(context);
    Sender& out = *x->out;
    const quint32 nameLength = quint32(::strnlen(ui->path, CHM_MAX_PATHLEN));
    if (nameLength == 0)
        return CHM_ENUMERATOR_CONTINUE;
    const quint8 flags = quint8(ui->flags);
    const bool file = ui->flags & CHM_ENUMERATE_FILES;
    const quint64 length = ui->length;
    quint8 readable = file && length <= quint64(HelpFile::kMaxObjectSize)
                      && out.total + qint64(length) <= kMaxTotalSize;
    unsigned char* data = nullptr;
    if (readable && length > 0) {
        data = static_cast<unsigned char*>(::malloc(length));
        readable = data && chm_retrieve_object(x->file, ui, data, 0, LONGINT64(length)) == LONGINT64(length);
    }
    out.put(&nameLength, sizeof nameLength);
    out.put(ui->path, nameLength);
    out.put(&flags, sizeof flags);
    out.put(&readable, sizeof readable);
    if (readable) {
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
    chmFile* h = chm_open(path);
    if (!h)
        ::_exit(1);
    Sender out{fd};
    Extraction x{h, &out};
    chm_enumerate(h, CHM_ENUMERATE_ALL, sendObject, &x);
    const quint32 end = 0;
    out.put(&end, sizeof end);
    chm_close(h);
    ::_exit(out.failed ? 1 : 0);
}

// ---- in the program ---------------------------------------------------------------

// Everything the child sent, or nothing when it failed, died or hung.
std::optional<QByteArray> extract(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        extractInChild(name.constData(), pipeFds[1]);
    }
    ::close(pipeFds[1]);

    QByteArray bytes;
    bool complete = false;
    bool tooLarge = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExtractTimeoutMs);
    char chunk[1 << 16];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        // The names and headers of the objects on top of their bytes.
        if (bytes.size() + n > kMaxTotalSize + (qint64(64) << 20)) {
            tooLarge = true;
            break;
        }
        bytes.append(chunk, n);
    }
    ::close(pipeFds[0]);
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || tooLarge || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return bytes;
}

} // namespace

std::unique_ptr<HelpFile> HelpFile::open(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    const std::optional<QByteArray> sent = extract(path);
    if (!sent)
        return nullptr;
    std::unique_ptr<HelpFile> file(new HelpFile(path));
    const QByteArray& b = *sent;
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
        Object o;
        if (readable) {
            quint64 length = 0;
            if (!take(&length, sizeof length) || length > quint64(b.size() - at))
                return nullptr;
            o.data = b.mid(at, qsizetype(length));
            at += qsizetype(length);
        }
        const QString name = QString::fromUtf8(objectPath);
        if ((flags & CHM_ENUMERATE_NORMAL) && (flags & CHM_ENUMERATE_FILES) && !internalObject(objectPath.constData()))
            file->objects_ << name;
        file->byKey_.insert(keyOf(name), std::move(o));
    }
    file->readSystemInfo();
    return file;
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
    auto word = [&d](qsizetype at) {
        return static_cast<int>(static_cast<unsigned char>(d[at]) | (static_cast<unsigned char>(d[at + 1]) << 8));
    };
    qsizetype at = 4;
    while (at + 4 <= d.size()) {
        const int code = word(at);
        const int length = word(at + 2);
        at += 4;
        if (at + length > d.size())
            break;
        QByteArray value = d.mid(at, length);
        const qsizetype zero = value.indexOf('\0');
        if (zero >= 0)
            value.truncate(zero);
        switch (code) {
        case 0: contentsFile_ = asObjectPath(decodeHelpText(value)); break;
        case 2: defaultTopic_ = asObjectPath(decodeHelpText(value)); break;
        case 3: title_ = decodeHelpText(value); break;
        default: break;
        }
        at += length;
    }
}

QList<HelpTopic> HelpFile::contents() const
{
    QString file = contentsFile_;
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
