#include "preview/WebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <stdexcept>

#include "platform/core/PwError.h"

namespace pw::web {
namespace {

struct Loaded {
    std::vector<Scheme> schemes;
    Engine* engine = nullptr;
};

Loaded& state()
{
    static Loaded s;
    return s;
}

constexpr char kLibraryName[] = "libpagewright-web.so";

// The engine wants the shared OpenGL contexts switched on, a switch Qt
// expects before the application exists and warns about afterwards. Here
// it is set as the engine is loaded, and that one warning is not shown.
class QuietLateAttribute {
public:
    QuietLateAttribute() { previous() = qInstallMessageHandler(&filter); }
    ~QuietLateAttribute() { qInstallMessageHandler(previous()); }
    QuietLateAttribute(const QuietLateAttribute&) = delete;
    QuietLateAttribute& operator=(const QuietLateAttribute&) = delete;

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set")))
            return;
        if (QtMessageHandler next = previous())
            next(type, context, message);
    }
};

// Beside the program file, or in its modules folder in an installed copy;
// the build tree's tests and benchmarks (tests-bin/, bench-bin/) find it in
// the program directory bin/ beside their own.
QStringList libraryCandidates()
{
    const QDir here(QCoreApplication::applicationDirPath());
    return {here.filePath(QLatin1String(kLibraryName)),
            here.filePath(QStringLiteral("modules/") + QLatin1String(kLibraryName)),
            QDir::cleanPath(here.filePath(QStringLiteral("../bin/") + QLatin1String(kLibraryName)))};
}

} // namespace

void declareScheme(const Scheme& scheme)
{
    Loaded& s = state();
    if (schemeDeclared(scheme.name))
        return;
    if (s.engine)
        throw std::logic_error("web::declareScheme after the engine started: " + scheme.name.toStdString());
    s.schemes.push_back(scheme);
}

bool schemeDeclared(const QByteArray& name)
{
    for (const Scheme& s : state().schemes)
        if (s.name == name)
            return true;
    return false;
}

bool engineStarted()
{
    return state().engine != nullptr;
}

Engine& engine()
{
    Loaded& s = state();
    if (s.engine)
        return *s.engine;
    const QuietLateAttribute quiet;
    // Asked for by the engine as it is loaded; the library's start makes
    // the shared context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QString reason = QStringLiteral("Файл не найден.");
    for (const QString& path : libraryCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary lib(path);
        if (!lib.load()) {
            reason = lib.errorString();
            continue;
        }
        const auto start = reinterpret_cast<PagewrightWebStart>(lib.resolve("pagewrightWebStart"));
        if (!start) {
            reason = lib.errorString();
            continue;
        }
        s.engine = start(s.schemes.data(), static_cast<int>(s.schemes.size()));
        if (s.engine)
            return *s.engine;
    }
    throw PwError(QStringLiteral("Не удается загрузить модуль просмотра \"%1\". %2")
                      .arg(QDir::toNativeSeparators(libraryCandidates().first()), reason));
}

} // namespace pw::web
