/*
 * Runs the external checker on the editor's text and shows its report as a list of problems that
 * lead back to the source lines. installChecker builds the panel and ties the toolbar items to its
 * handlers. A run writes the page file, waits for the checker while events keep flowing, then
 * parses the report into rows and fills the two status panels. A left click on the list reaches
 * ListView1Click through the viewport's event filter, and the perexod mark decides whether it
 * moves the caret and highlights the line or only removes the highlight.
 */
#include "checker/CheckerPanel.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "checker/CheckerReport.h"
#include "checker/CheckerRun.h"
#include "platform/core/ProgramDir.h"
#include "platform/core/TextFile.h"
#include "platform/editor/TSynEdit.h"
#include "shell/FrameContext.h"

#include <optional>

using namespace pw;

using namespace items;

namespace {

// Grid lines between the cells of the problem list.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The lines are drawn after the cell, so its background, selected or not, cannot cover them.
    // Each cell draws only its bottom and right edges, which gives neighbours one shared line
    // instead of two.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        // The painter is shared by the cells the view draws, so the changed pen must not leak into
        // the next one.
        p->save();
        p->setPen(option.palette.color(QPalette::Midlight).darker(110));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->drawLine(option.rect.topRight(), option.rect.bottomRight());
        p->restore();
    }
};

} // namespace

CheckerPanel::CheckerPanel(FrameContext& ctx) : QWidget(&ctx.pages.checkerArea), ctx_(ctx)
{
    setObjectName(QStringLiteral("CheckerPanel"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    TBXToolbar3 = &ctx.actions.toolBar(items::TBXToolbar3);
    v->addWidget(TBXToolbar3);

    StatusBar2 = new QWidget;
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    auto* h = new QHBoxLayout(StatusBar2);
    h->setContentsMargins(2, 1, 2, 1);
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("StatusBar2Panel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        if (i == 0)
            l->setMinimumWidth(40);
        // Panel 1 has the stretch and takes the spare width for the report's first line; panel 0
        // stays narrow for the row count.
        h->addWidget(l, i == 1 ? 1 : 0);
        panels_ << l;
    }
    v->addWidget(StatusBar2);

    ListView1 = new QTreeWidget;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Список ошибок"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("Тип ошибки"), QStringLiteral("Строка"), QStringLiteral("Столбец"),
                                QStringLiteral("Описание")});
    ListView1->setColumnWidth(0, 150);
    ListView1->setColumnWidth(1, 60);
    ListView1->setColumnWidth(2, 60);
    ListView1->setColumnWidth(3, 550);
    // setItemDelegate does not take ownership, so the list is made the delegate's parent to have
    // it deleted.
    ListView1->setItemDelegate(new GridLineDelegate(ListView1));
    // Any click on the list, on a row or beside the rows, runs the handler.
    ListView1->viewport()->installEventFilter(this);
    v->addWidget(ListView1, 1);

    // Memo1 is in no layout, so it needs the panel as explicit parent; the widgets above get
    // theirs when the layout takes them.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);

    // The checker area must already have a layout here, as the pointer is used without a test.
    ctx.pages.checkerArea.layout()->addWidget(this);
}

QString CheckerPanel::panel(int index) const
{
    // An index outside the panels gives an empty string.
    return index >= 0 && index < panels_.size() ? panels_[index]->text() : QString();
}

void CheckerPanel::TBXItem130Click()
{
    // While the checker runs the window keeps processing events; a second
    // run started then would share the work files, so it is ignored.
    if (running_)
        return;
    // The rollback clears the flag on every way out, including an exception from saving or
    // reading; otherwise one failed run would block all later ones.
    const QScopedValueRollback<bool> running(running_, true);
    // Emptied before anything can fail, so a broken run does not leave old problems looking like
    // new ones.
    ListView1->clear();
    const CheckerPaths paths = checkerPaths(programInstallDir(), checkerWorkDir());
    // The page is a private work file, checked by checkerWorkDir() just now
    // (the user's own regular file with one link): written in place without
    // a wait for the disk, a symbolic link in its place refused.
    ctx_.editor.saveToScratchFile(paths.page);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard ends with this block, so the normal cursor is back before the report is
        // parsed, and also when the run throws. Override cursors stack, so each set needs exactly
        // one restore.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        runChecker(*ctx_.services.launcher, paths, [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    }
    // The marks are read after the wait, so one toggled while the checker was running already
    // counts for this report.
    pw::CheckerFilters filters;
    filters.simvol = ctx_.actions[simvol].isChecked();
    filters.script = ctx_.actions[script].isChecked();
    filters.table = ctx_.actions[table].isChecked();
    filters.img = ctx_.actions[img].isChecked();
    // Read once, so the memo and the list come from the same bytes even if the file changes
    // afterwards.
    const QByteArray bytes = readFileBytes(paths.report);
    const pw::CheckerReport parsed = pw::parseCheckerReport(bytes, filters);
    Memo1->setPlainText(pw::reportLines(bytes).join(QLatin1Char('\n')));
    panels_[1]->setText(parsed.firstLine);
    const QIcon icons[2] = {style()->standardIcon(QStyle::SP_MessageBoxWarning),
                            style()->standardIcon(QStyle::SP_MessageBoxCritical)};
    QList<QTreeWidgetItem*> rows;
    rows.reserve(parsed.rows.size());
    for (const pw::ProblemRow& r : parsed.rows) {
        // The cells follow the header order: kind, line, column, description. ListView1Click
        // relies on the line being in column 1.
        auto* it = new QTreeWidgetItem({r.caption, r.line, r.column, r.description});
        it->setIcon(0, icons[r.icon == 1 ? 1 : 0]);
        it->setData(0, Qt::UserRole, r.icon);
        rows << it;
    }
    // The list takes ownership of the items here, and adding them in one call avoids an update per
    // row.
    ListView1->addTopLevelItems(rows);
    panels_[0]->setText(QString::number(ListView1->topLevelItemCount()));
}

void CheckerPanel::TBXItem136Click()
{
    ListView1->clear();
}

// Turning the mark off removes the highlight at once; turning it on changes nothing until the next
// click on the list.
void CheckerPanel::perexodClick()
{
    if (!ctx_.actions[perexod].isChecked())
        ctx_.editor.setActiveLineColor(std::nullopt);
}

void CheckerPanel::ListView1Click()
{
    TSynEdit& editor = ctx_.editor;
    if (!ctx_.actions[perexod].isChecked()) {
        editor.setActiveLineColor(std::nullopt);
        return;
    }
    QTreeWidgetItem* row = ListView1->currentItem();
    // The current item outlives clearSelection, so without the isSelected test a click beside the
    // rows would jump to the row used last.
    if (!row || !row->isSelected())
        return;
    const QString line = row->text(1);
    if (line.isEmpty())
        return;
    editor.giveFocus();
    editor.setCaretX(1);
    editor.setCaretY(pw::lineNumberOrThrow(line));
    editor.setActiveLineColor(QColor(Qt::yellow));
}

bool CheckerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events of an item view arrive at its viewport, not at the view, so that is the object
    // to compare with.
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press has already selected a clicked row; a click beside the
        // rows deselects, which the view itself does only after this filter.
        if (!ListView1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
            ListView1->clearSelection();
        // Run through the frame's error path, because a bad line number throws and an exception
        // must not escape into Qt's event delivery.
        ctx_.run([this] { ListView1Click(); });
    }
    // The base filter returns false, so the view still gets the release and finishes its own click
    // handling.
    return QWidget::eventFilter(watched, event);
}

void pw::installChecker(FrameContext& ctx)
{
    // The checker area owns the panel as its parent, and the handlers below keep a plain pointer
    // to it.
    auto* panel = new CheckerPanel(ctx);
    ctx.actions.on(TBXItem130, [panel] { panel->TBXItem130Click(); });
    ctx.actions.on(TBXItem136, [panel] { panel->TBXItem136Click(); });
    ctx.actions.on(perexod, [panel] { panel->perexodClick(); });
    // These four get no click handler from the panel: a changed mark shows in the list only with
    // the next report.
    for (ItemId mark : {simvol, script, table, img})
        ctx.actions.checkOnly(mark);
    // The run, clear and options items work on the editor page only.
    QWidget* editorPage = &ctx.pages.editor;
    // The callback outlives this function, so it holds the page pointer by value; ctx is held by
    // reference and must stay alive as long as page changes are reported.
    ctx.onPageChange([&ctx, editorPage](QWidget* page) {
        for (ItemId id : {TBXItem130, TBXItem136, TBXOptions})
            ctx.actions[id].setEnabled(page == editorPage);
    });
}
