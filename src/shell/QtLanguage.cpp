/*
 * Sets the default locale, loads Qt's own translation and installs an application-wide event
 * filter. The filter gives a QFileDialog without a proxy model one that rewords the size, type and
 * date cells through the functions of FileListTexts. A filter sees only events sent after its
 * installation, so installQtLanguage must run before the first file dialog is polished.
 */
#include "shell/QtLanguage.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "shell/FileListTexts.h"

namespace {

// Columns of QFileSystemModel: name, size, type, date of change.
enum Column { Name, Size, Type, Modified };

class RussianFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Fetched first because names, other roles and other columns pass through unchanged, and
        // the type text is built from it.
        const QVariant shown = QIdentityProxyModel::data(index, role);
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == Name)
            return shown;
        // The index belongs to this proxy; QFileSystemModel can only be asked with one of its own.
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case Size:
            return files->isDir(source) ? QString() : pw::fileSizeText(files->size(source));
        case Type:
            return pw::fileTypeText(files->isDir(source), files->fileInfo(source).isRoot(), shown.toString());
        case Modified:
            return pw::fileTimeText(files->lastModified(source));
        default:
            return shown;
        }
    }
};

// Gives every file dialog the Russian list before it is first shown.
class FileDialogLanguage : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // The proxyModel() check also keeps a repeated Polish event from stacking a second
            // proxy. The dialog is the proxy's parent and deletes it.
            if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && !dialog->proxyModel())
                dialog->setProxyModel(new RussianFileList(dialog));
        }
        // False lets the event travel on to its receiver.
        return false;
    }
};

} // namespace

void installQtLanguage(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* qt = new QTranslator(&app);
    // Without a Russian qtbase file the translator stays uninstalled, but the default locale above
    // still holds.
    if (qt->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
    app.installEventFilter(new FileDialogLanguage(&app));
}
