/*
 * Shows the facts about one path in a small dialog. open calls readFacts to check the path and
 * collect the facts, and the constructor lays them out as the rows that propertyRows returns. The
 * facts are read once, so later changes to the file do not appear in an open window.
 */
#include "platform/services/FilePropertiesWindow.h"

#include "platform/services/FileProperties.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pw;

FilePropertiesWindow::FilePropertiesWindow(const FileFacts& facts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FilePropertiesWindow"));
    setWindowTitle(QStringLiteral("Свойства: %1").arg(facts.name));
    // Closing deletes the object, so it must be created with new, and a pointer kept from open is
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* form = new QFormLayout;
    // The numbers count the rows shown, not fixed fields: Value3 is the size of a file but the
    // date of a folder.
    int n = 0;
    for (const auto& [label, value] : propertyRows(facts)) {
        ++n;
        auto* caption = new QLabel(label, this);
        caption->setObjectName(QStringLiteral("Caption%1").arg(n));
        auto* text = new QLabel(value, this);
        text->setObjectName(QStringLiteral("Value%1").arg(n));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setAccessibleName(QString(label).remove(QLatin1Char(':')));
        caption->setBuddy(text);
        form->addRow(caption, text);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setAccessibleName(QStringLiteral("ОК"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Ties the window to the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool FilePropertiesWindow::readFacts(const QString& path, FileFacts& out)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    if (!fi.exists())
        return false;
    // Clears what an earlier use left in out; when the result is false, out is not touched.
    out = FileFacts();
    // A path that ends in a slash, such as the root, has no file name, so the full path stands in.
    out.name = fi.fileName().isEmpty() ? QDir::toNativeSeparators(fi.absoluteFilePath()) : fi.fileName();
    out.folder = QDir::toNativeSeparators(fi.absolutePath());
    out.isFolder = fi.isDir();
    out.size = fi.isDir() ? 0 : fi.size();
    out.modified = fi.lastModified();
    if (fi.isFile()) {
        QImageReader reader(fi.absoluteFilePath());
        // If the size cannot be told, pixels stays invalid and propertyRows leaves the row out.
        if (reader.canRead())
            out.pixels = reader.size();
    }
    return true;
}

FilePropertiesWindow* FilePropertiesWindow::open(const QString& path, QWidget* parent)
{
    FileFacts facts;
    if (!readFacts(path, facts))
        return nullptr;
    auto* w = new FilePropertiesWindow(facts, parent);
    w->show();
    return w;
}
