#include "platform/services/QtServices.h"
#include "platform/services/FileRegistry.h"
#include "platform/services/QtGraphicsDialogs.h"
#include "platform/services/QtPrinter.h"
#include "platform/services/QtBeep.h"

#include "platform/services/QtClipboardWatch.h"
#include "platform/services/QtProgramStarter.h"
#include "platform/services/QtScreenCapture.h"
#include "platform/services/QtSystemInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <cstring>
#include <functional>

namespace pw {

// ---- clipboard ---------------------------------------------------------

QString QtClipboard::htmlFormatMime()
{
    return QStringLiteral("HTML Format");
}

// Starts a fresh set of data, dropping one left by an open() that was never closed. When there is
// no clipboard, an older set is left as it was.
bool QtClipboard::open()
{
    if (!QGuiApplication::clipboard()) {
        lastError_ = 0;
        return false;
    }
    pending_ = std::make_unique<QMimeData>();
    lastError_ = 0;
    return true;
}

// Empties the pending set only; the system clipboard keeps its contents until close().
bool QtClipboard::empty()
{
    if (!pending_)
        return false;
    pending_ = std::make_unique<QMimeData>();
    return true;
}

bool QtClipboard::setHtmlFormat(const QByteArray& fragment)
{
    if (!pending_)
        return false;
    // The bytes are stored as given, with no header added. They share one QMimeData with the plain
    // text, so a pasting program can take the format it knows.
    pending_->setData(htmlFormatMime(), fragment);
    return true;
}

bool QtClipboard::setHtmlMarkup(const QString& markup)
{
    if (!pending_)
        return false;
    pending_->setHtml(markup);
    return true;
}

bool QtClipboard::setPlainText(const QString& text)
{
    if (!pending_)
        return false;
    pending_->setText(text);
    return true;
}

bool QtClipboard::close()
{
    if (!pending_)
        return false;
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    // The clipboard takes ownership of the data, hence release(). pending_ is null afterwards, so
    // the set calls and a second close() return false until the next open().
    cb->setMimeData(pending_.release());
    return true;
}

QString QtClipboard::errorText(int code) const
{
    // The code is read as an errno value, and strerror answers in the locale's encoding.
    return QString::fromLocal8Bit(strerror(code));
}

QString QtClipboard::text() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}

void QtClipboard::setText(const QString& text)
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(text);
}

QString QtClipboard::selectionText() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    return cb && cb->supportsSelection() ? cb->text(QClipboard::Selection) : QString();
}

QStringList QtClipboard::formats() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    return md ? md->formats() : QStringList();
}

QByteArray QtClipboard::data(const QString& format) const
{
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    return md ? md->data(format) : QByteArray();
}

// ---- processes and shell -------------------------------------------------

void QtLauncher::startDetached(const QString& program, const QStringList& args)
{
    // The result is dropped: the caller does not learn whether the program started.
    QProcess::startDetached(program, args);
}

// Waits in slices of sliceMs milliseconds so that the caller can do work in between: with slices
// of 100, a program that runs for 250 calls betweenSlices about twice. False means that the
// program did not start; true says nothing about its exit code or a crash.
bool QtLauncher::runAndWait(const QString& program, const QStringList& args, int sliceMs,
                            const std::function<void()>& betweenSlices)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1))
        return false;
    while (!p.waitForFinished(sliceMs)) {
        // waitForFinished also returns false when the process has already ended, not only when the
        // slice runs out. Without this check the loop could go on for ever.
        if (p.state() == QProcess::NotRunning)
            break;
        if (betweenSlices)
            betweenSlices();
    }
    return true;
}

void QtShell::openDefault(const QString& target)
{
    // "http://...", "mailto:..." open as addresses; a path, even one that
    // happens to hold a colon, as a file.
    const QUrl address(target, QUrl::StrictMode);
    // The scheme must be longer than one letter, so the drive in "C:/a.txt" is not taken for one.
    // A plain "report.txt" has no scheme and opens as a file, made absolute against the current
    // directory.
    if (address.isValid() && address.scheme().size() > 1 && !QFileInfo::exists(target))
        QDesktopServices::openUrl(address);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
}

// ---- dialogs ---------------------------------------------------------------

QString QtDialogs::openFile(const QString& title, const QString& filter, const QString& dir,
                            const QString& defaultSuffix, bool existingOnly)
{
    QFileDialog d(owner_, title, dir, filter);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(existingOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    d.setOption(QFileDialog::HideNameFilterDetails, true);
    d.setDefaultSuffix(defaultSuffix);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().first();
}

QString QtDialogs::saveFile(const QString& title, const QString& filter, const QString& dir,
                            const QString& defaultSuffix)
{
    QFileDialog d(owner_, title, dir, filter);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // Qt does not ask before an existing file is chosen, so a caller that wants that question must
    // ask it.
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    d.setOption(QFileDialog::HideNameFilterDetails, true);
    d.setDefaultSuffix(defaultSuffix);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().first();
}

Dialogs::Answer QtDialogs::question(const QString& caption, const QString& text, Buttons buttons)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner_);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    QPushButton* cancel = nullptr;
    if (buttons == Buttons::YesNoCancel)
        cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(buttons == Buttons::YesNoDefaultNo ? no : yes);
    box.setEscapeButton(cancel ? static_cast<QAbstractButton*>(cancel) : no);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
}

void QtDialogs::error(const QString& text)
{
    showErrorBox(owner_, text);
}

// Cancel gives back initial, so the caller cannot tell it from OK on unchanged text. A text
// emptied and confirmed with OK comes back empty.
QString QtDialogs::inputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString s = QInputDialog::getText(owner_, caption, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? s : initial;
}

namespace {
QString& storedApplicationTitle()
{
    static QString title;
    return title;
}
} // namespace

void setApplicationTitle(const QString& title)
{
    storedApplicationTitle() = title;
}

QString applicationTitle()
{
    const QString& t = storedApplicationTitle();
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

void showErrorBox(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, owner);
    box.exec();
}

Services& qtServices()
{
    static QtClipboard clipboard;
    static QtLauncher launcher;
    static QtShell shell;
    static QtDialogs dialogs;
    static QtClock clock;
    static QtPrinter printer;
    static QtBeep beep;
    static QtGraphicsDialogs graphics;
    static QtSystemInfo systemInfo;
    static QtScreenCapture screenCapture;
    static QtProgramStarter programStarter;
    static QtClipboardWatch clipboardWatch;
    static FileRegistry registry;
    static Services s = [] {
        Services r;
        r.clipboard = &clipboard;
        r.launcher = &launcher;
        r.shell = &shell;
        r.dialogs = &dialogs;
        r.clock = &clock;
        r.printer = &printer;
        r.beep = &beep;
        r.graphics = &graphics;
        r.systemInfo = &systemInfo;
        r.screenCapture = &screenCapture;
        r.programStarter = &programStarter;
        r.clipboardWatch = &clipboardWatch;
        r.registry = &registry;
        registry.onDamagedStore([](const QString& text) { dialogs.error(text); });
        return r;
    }();
    return s;
}

} // namespace pw
