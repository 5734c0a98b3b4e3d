#include "tools/HelpFile.h"

#include <QFile>
#include <QFileInfo>
#include <chm_lib.h>

namespace pw {

namespace {

QByteArray objectName(const QString& path)
{
    QByteArray name = path.toUtf8();
    if (!name.startsWith('/'))
        name.prepend('/');
    return name;
}

QString asObjectPath(const QString& name)
{
    if (name.isEmpty())
        return name;
    return name.startsWith(QLatin1Char('/')) ? name : QLatin1Char('/') + name;
}

// The compiler's own objects: "/#SYSTEM", "/$OBJINST", "::DataSpace/...".
bool internalObject(const char* path)
{
    return path[0] != '/' || path[1] == '#' || path[1] == '$' || path[1] == '\0';
}

int collect(chmFile*, chmUnitInfo* ui, void* context)
{
    if (!internalObject(ui->path))
        static_cast<QStringList*>(context)->append(QString::fromUtf8(ui->path));
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

std::unique_ptr<HelpFile> HelpFile::open(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    chmFile* h = chm_open(QFile::encodeName(path).constData());
    if (!h)
        return nullptr;
    std::unique_ptr<HelpFile> file(new HelpFile(path, h));
    file->readSystemInfo();
    return file;
}

HelpFile::HelpFile(QString path, chmFile* handle) : path_(std::move(path)), handle_(handle)
{
}

HelpFile::~HelpFile()
{
    chm_close(handle_);
}

std::optional<QByteArray> HelpFile::read(const QString& objectPath) const
{
    chmUnitInfo ui;
    const QByteArray name = objectName(objectPath);
    if (name.size() > CHM_MAX_PATHLEN || chm_resolve_object(handle_, name.constData(), &ui) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (ui.length > static_cast<LONGUINT64>(kMaxObjectSize))
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(ui.length), Qt::Uninitialized);
    if (ui.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(handle_, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                                              static_cast<LONGINT64>(ui.length));
    if (got != static_cast<LONGINT64>(ui.length))
        return std::nullopt;
    return data;
}

bool HelpFile::contains(const QString& objectPath) const
{
    chmUnitInfo ui;
    const QByteArray name = objectName(objectPath);
    return name.size() <= CHM_MAX_PATHLEN && chm_resolve_object(handle_, name.constData(), &ui) == CHM_RESOLVE_SUCCESS;
}

QStringList HelpFile::objects() const
{
    QStringList out;
    chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collect, &out);
    return out;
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
