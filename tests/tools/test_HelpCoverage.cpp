// The help explains every command of the main window: each menu item,
// toolbar button and popup item is named in the shipped help file by its
// caption and by its hint.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QDir>
#include <QRegularExpression>
#include <QTextDocument>

#include "../shell/MainWindowFixture.h"
#include "platform/core/CodePage.h"
#include "tools/HelpFile.h"

using namespace pw;

namespace {

QString normalised(QString s)
{
    s.replace(QChar(0xA0), QLatin1Char(' '));
    return s.simplified();
}

// What a reader sees: every page of the help file as plain text.
QString helpText()
{
    auto file = pw::HelpFile::open(QDir(qEnvironmentVariable("PW_PROGRAM_DIR")).filePath(QStringLiteral("Pagewright.chm")));
    if (!file)
        return QString();
    QString all;
    for (const QString& o : file->objects()) {
        if (!o.endsWith(QLatin1String(".htm")))
            continue;
        QTextDocument doc;
        doc.setHtml(codepage::fromCp1251(file->read(o).value_or(QByteArray())));
        all += doc.toPlainText() + QLatin1Char('\n');
    }
    return normalised(all);
}

// The caption as the menu shows it: "&" marks the accelerator, "&&" is "&".
QString shownCaption(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return normalised(out);
}

class HelpCoverage : public MainWindowTest {};

TEST_F(HelpCoverage, EveryCommandIsExplained)
{
    const QString help = helpText();
    ASSERT_FALSE(help.isEmpty());
    open();
    int checked = 0;
    for (QAction* a : win->findChildren<QAction*>()) {
        if (a->isSeparator() || a->objectName().isEmpty())
            continue;
        SCOPED_TRACE(a->objectName().toStdString());
        // A hint is plain text (without one, Qt derives it from the caption).
        for (const QString& text : {shownCaption(a->text()), normalised(a->toolTip())}) {
            if (text.isEmpty())
                continue;
            EXPECT_TRUE(help.contains(text)) << "not in the help: " << text.toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 150);
}

TEST_F(HelpCoverage, EveryMenuAndToolbarIsExplained)
{
    const QString help = helpText();
    open();
    for (QMenu* m : win->findChildren<QMenu*>()) {
        const QString title = shownCaption(m->title());
        if (!title.isEmpty()) {
            EXPECT_TRUE(help.contains(title)) << "menu not in the help: " << title.toStdString();
        }
    }
    for (QToolBar* t : win->findChildren<QToolBar*>())
        EXPECT_TRUE(help.contains(t->windowTitle())) << "toolbar not in the help: " << t->windowTitle().toStdString();
}

} // namespace
