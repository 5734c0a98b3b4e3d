#include "uMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CodePage.h"
#include "Highlighters.h"
#include "IniFile.h"
#include "ProgramDir.h"
#include "PwError.h"
#include "TextFile.h"
#include "TSynEdit.h"
#include "preview/Browser.h"
#include "preview/PreviewTarget.h"
#include "shell/DisplayScale.h"
#include "shell/QtIcons.h"
#include "shell/StatusTexts.h"
#include "authoring/ClipboardPut.h"
#include "authoring/InsertCommands.h"
#include "checker/CheckerReport.h"
#include "checker/CheckerRun.h"

namespace {

const QString kFileCaption = QStringLiteral("Сохранение файла");
const QString kOverwrite = QStringLiteral("Файл с таким именем существует. Перезаписать?");
const QString kSaveChanges = QStringLiteral("Файл был изменен. Сохранить?");
const QString kModified = QStringLiteral("Modified");

// Grid lines between the cells of the problem list.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        p->save();
        p->setPen(option.palette.color(QPalette::Midlight).darker(110));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->drawLine(option.rect.topRight(), option.rect.bottomRight());
        p->restore();
    }
};

} // namespace

TfrmMain::TfrmMain(const Services& services, const QStringList& args, QWidget* parent)
    : QMainWindow(parent), services_(services), args_(args), highlighters_(std::make_unique<lex::HighlighterSet>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kAppTitle);
    resize(882, 618);

    SynEdit1 = new TSynEdit;
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    SynEdit1->setClipboard(services_.clipboard);
    SynEdit1->setHighlighter(&highlighters_->multi);

    buildActions();
    buildPages();
    buildCheckerArea();
    buildMenus();
    buildToolbars();
    buildPopup();
    buildStatusBar();

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("Central"));
    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(PageControl1);
    splitter->addWidget(Panel1);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(splitter);
    setCentralWidget(central);

    connect(SynEdit1, &TSynEdit::changed, this, [this] { guarded([this] { SynEdit1Change(); }); });
    connect(SynEdit1, &TSynEdit::statusChanged, this,
            [this](TSynEdit::StatusChanges c) { SynEdit1StatusChange(int(c)); });
    connect(SynEdit1, &TSynEdit::clicked, this, [this] { SynEdit1Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!PageControl1->signalsBlocked())
            guarded([this] { PageControl1Change(); });
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    guarded([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() = default;

// ---- building the window ------------------------------------------------------

QAction* TfrmMain::makeAction(const QString& name, const QString& caption, const std::function<void()>& handler)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    items_.insert(name, a);
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
    return a;
}

QAction* TfrmMain::makeCheck(const QString& name, const QString& caption, const std::function<void()>& handler)
{
    QAction* a = makeAction(name, caption, handler);
    a->setCheckable(true);
    return a;
}

QAction* TfrmMain::item(const QString& name) const
{
    return items_.value(name, nullptr);
}

void TfrmMain::buildActions()
{
    // File
    makeAction("TBXItem14", QStringLiteral("&Новый"), [this] { NewDocument(); })->setShortcut(QKeySequence::New);
    makeAction("New", QStringLiteral("Новый"), [this] { NewDocument(); });
    makeAction("TBXItem24", QStringLiteral("&Открыть"), [this] { OpenDocument(); })->setShortcut(QKeySequence::Open);
    makeAction("TBXItem5", QStringLiteral("Открыть"), [this] { OpenDocument(); });
    makeAction("TBXItem27", QStringLiteral("&Сохранить"), [this] { SaveMenu(); })->setShortcut(QKeySequence::Save);
    makeAction("TBXItem9", QStringLiteral("Сохранить"), [this] { SaveToolbar(); });
    makeAction("TBXItem126", QStringLiteral("Сохранить &как"), [this] { SaveAs(); });
    makeAction("TBXItem34", QStringLiteral("&Выход"), [this] { ExitCommand(); });
    makeAction("TBXItem6", QStringLiteral("Выход"), [this] { ExitCommand(); });
    item("TBXItem27")->setEnabled(false);
    item("TBXItem9")->setEnabled(false);
    // Preview
    makeAction("TBXItem10", QStringLiteral("Просмотреть в &браузере"), [this] { ViewInBrowser(); });
    makeAction("TBXItem8", QStringLiteral("Просмотреть во внешнем браузере"), [this] { ViewInBrowser(); });
    makeAction("TBXItem25", QStringLiteral("Просмотр в браузере"), [this] { ViewInBrowser(); });
    makeAction("TBXItem26", QStringLiteral("Просмотр"), [this] { TBXItem26Click(); });
    // Edit: menu, toolbar, popup
    struct EditRow { const char* menu; const char* tool; const char* popup; const char* caption; QKeySequence key; void (TfrmMain::*cmd)(); void (TSynEdit::*op)(); };
    const EditRow rows[] = {
        {"TBXItem19", "TBXItem12", "TBXItem13", "Отменить", QKeySequence::Undo, &TfrmMain::UndoCommand, &TSynEdit::undoStep},
        {"TBXItem20", "TBXItem11", "TBXItem15", "Повторить", QKeySequence(Qt::CTRL | Qt::Key_Y), &TfrmMain::RedoCommand, &TSynEdit::redoStep},
        {"TBXItem23", "TBXItem2", "TBXItem18", "Вырезать", QKeySequence::Cut, &TfrmMain::CutCommand, &TSynEdit::cutToClipboard},
        {"TBXItem22", "TBXItem4", "TBXItem17", "Копировать", QKeySequence::Copy, &TfrmMain::CopyCommand, &TSynEdit::copyToClipboard},
        {"TBXItem21", "TBXItem3", "TBXItem16", "Вставить", QKeySequence::Paste, &TfrmMain::PasteCommand, &TSynEdit::pasteFromClipboard},
    };
    for (const EditRow& r : rows) {
        const QString caption = QString::fromUtf8(r.caption);
        auto cmd = r.cmd;
        auto op = r.op;
        // The key runs the menu twin while it is enabled; otherwise the editor
        // handles it itself, as the popup twin would. The popup only shows it.
        QAction* m = makeAction(r.menu, caption, [this, cmd] { (this->*cmd)(); });
        m->setShortcut(r.key);
        makeAction(r.tool, caption, [this, cmd] { (this->*cmd)(); });
        QAction* p = makeAction(r.popup, caption, [this, op] { (SynEdit1->*op)(); });
        p->setShortcut(r.key);
        p->setShortcutContext(Qt::WidgetShortcut);
    }
    for (const char* n : {"TBXItem19", "TBXItem12", "TBXItem20", "TBXItem11", "TBXItem21", "TBXItem3"})
        item(n)->setEnabled(false);

    // Checker
    makeAction("TBXItem130", QStringLiteral("Запустить отладчик"), [this] { TBXItem130Click(); });
    makeAction("TBXItem136", QStringLiteral("Очистить"), [this] { TBXItem136Click(); });
    makeCheck("perexod", QStringLiteral("Выделять строку с ошибкой"), [this] { perexodClick(); });
    makeCheck("simvol", QStringLiteral("Не отображать \"<+ / + символ не должен быть здесь\""), {});
    makeCheck("script", QStringLiteral("Не отображать \"<script> отсутствует  атрибут type\""), {});
    makeCheck("table", QStringLiteral("Не отображать \"<table> отсутствует  атрибут summary\""), {});
    makeCheck("img", QStringLiteral("Не отображать \"<img> отсутствует  атрибут alt\""), {});

    // Highlighters
    struct HlRow { const char* item; const char* caption; };
    const HlRow hl[] = {{"TBXItem101", "&Мультиязычная"}, {"TBXItem105", "&HTML"}, {"TBXItem104", "&CSS"},
                        {"TBXItem103", "&JavaScript"}, {"TBXItem102", "&VBScript"}, {"TBXItem127", "&PHP"},
                        {"TBXItem129", "&XML"}, {"TBXItem128", "&Perl"}};
    for (const HlRow& r : hl) {
        const QString name = QString::fromLatin1(r.item);
        makeCheck(name, QString::fromUtf8(r.caption), [this, name] { chooseHighlighter(name); });
    }

    // Templates ("Стили")
    struct StyleRow { const char* item; const char* caption; const char* file; };
    const StyleRow styles[] = {{"TBXItem121", "Стандартный", "styles/standart.jsl"},
                               {"TBXItem125", "Простой", "styles/prost.jsl"},
                               {"TBXItem124", "Серый", "styles/gray.jsl"},
                               {"TBXItem123", "Серый с таблицами", "styles/gray_table.jsl"},
                               {"TBXItem122", "Профессиональный", "styles/profi.jsl"}};
    for (const StyleRow& r : styles) {
        const QString file = QString::fromLatin1(r.file);
        makeAction(r.item, QString::fromUtf8(r.caption), [this, file] { loadTemplate(file); });
    }

    // Commands of later windows: in their place, disabled until they exist.
    struct LaterRow { const char* item; const char* caption; const char* hint = nullptr; };
    const LaterRow later[] = {
        {"TBXItem110", "&Печать"}, {"TBXItem73", "Печать"}, {"TBXItem111", "Распечатать страницу"},
        {"TBXItem115", "Найти"}, {"TBXItem114", "Искать вперед"}, {"TBXItem113", "Искать назад"}, {"TBXItem112", "Заменить"},
        {"TBXItem82", "Искать"}, {"TBXItem84", "Искать вперед"}, {"TBXItem85", "Искать назад"}, {"TBXItem83", "Заменить"},
        {"TBXItem119", "Найти"}, {"TBXItem118", "Искать вперед"}, {"TBXItem117", "Искать назад"}, {"TBXItem116", "Заменить"},
        {"TBXItem120", "Мастер цветов"},
        {"TBXItem72", "Мастер изображений"}, {"TBXItem77", "Мастер линий"}, {"TBXItem78", "Мастер цветов"},
        {"TBXItem106", "Мастер списков"}, {"TBXItem107", "Мастер таблиц"},
        {"TBXItem81", "Picture", "Мастер изображений"}, {"TBXItem80", "Line", "Мастер линий"},
        {"TBXItem79", "Color", "Мастер цветов"}, {"TBXItem109", "Мастер списков"}, {"TBXItem108", "Table", "Мастер таблиц"},
        {"TBXItem88", "&Опции"}, {"TBXItem145", "To-Do лист"}, {"TBXItem151", "Утилиты"},
        {"TBXItem1", "О &программе"}, {"TBXItem7", "About", "О программе"}, {"TBXItem91", "&Содержание"},
        {"TBXItem150", "Сделать скриншот редактора"},
    };
    for (const LaterRow& r : later) {
        QAction* a = makeAction(r.item, QString::fromUtf8(r.caption), {});
        a->setEnabled(false);
        if (r.hint)
            a->setToolTip(QString::fromUtf8(r.hint));
    }
    // Every item that has an icon of its own shows it.
    for (QAction* a : std::as_const(items_))
        a->setIcon(commandIcon(a->objectName()));
}

void TfrmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("TBXToolbar4"));
    bar->setAccessibleName(QStringLiteral("Меню"));

    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    file->addAction(item("TBXItem14"));
    file->addAction(item("TBXItem24"));
    file->addAction(item("TBXItem27"));
    file->addAction(item("TBXItem126"));
    file->addSeparator();
    file->addAction(item("TBXItem110"));
    file->addSeparator();
    file->addAction(item("TBXItem10"));
    file->addSeparator();
    file->addAction(item("TBXItem34"));

    QMenu* edit = bar->addMenu(QStringLiteral("&Правка"));
    edit->setObjectName(QStringLiteral("TBXSubmenuItem2"));
    edit->addAction(item("TBXItem19"));
    edit->addAction(item("TBXItem20"));
    edit->addSeparator();
    edit->addAction(item("TBXItem23"));
    edit->addAction(item("TBXItem22"));
    edit->addAction(item("TBXItem21"));
    edit->addSeparator();
    for (const char* n : {"TBXItem115", "TBXItem114", "TBXItem113", "TBXItem112"})
        edit->addAction(item(n));

    QMenu* insert = bar->addMenu(QStringLiteral("&Вставка"));
    insert->setObjectName(QStringLiteral("TBXSubmenuItem3"));
    insertMenu_ = insert;

    QMenu* tools = bar->addMenu(QStringLiteral("&Сервис"));
    tools->setObjectName(QStringLiteral("TBXSubmenuItem4"));
    QMenu* hl = tools->addMenu(QStringLiteral("&Подсветка"));
    hl->setObjectName(QStringLiteral("TBXSubmenuItem13"));
    hl->addAction(item("TBXItem101"));
    hl->addSeparator();
    for (const char* n : {"TBXItem105", "TBXItem104", "TBXItem103", "TBXItem102"})
        hl->addAction(item(n));
    hl->addSeparator();
    for (const char* n : {"TBXItem127", "TBXItem129", "TBXItem128"})
        hl->addAction(item(n));
    tools->addSeparator();
    tools->addAction(item("TBXItem88"));
    tools->addAction(item("TBXItem145"));
    tools->addAction(item("TBXItem151"));

    QMenu* help = bar->addMenu(QStringLiteral("&Справка"));
    help->setObjectName(QStringLiteral("TBXSubmenuItem5"));
    help->addAction(item("TBXItem91"));
    help->addAction(item("TBXItem150"));
    help->addSeparator();
    help->addAction(item("TBXItem1"));
}

void TfrmMain::buildToolbars()
{
    QToolBar* standard = addToolBar(QStringLiteral("Стандартная"));
    standard->setObjectName(QStringLiteral("TBXToolbar1"));
    for (const char* n : {"New", "TBXItem5", "TBXItem9", "TBXItem6"})
        standard->addAction(item(n));
    standard->addSeparator();
    for (const char* n : {"TBXItem12", "TBXItem11", "TBXItem2", "TBXItem4", "TBXItem3"})
        standard->addAction(item(n));
    standard->addSeparator();
    for (const char* n : {"TBXItem82", "TBXItem84", "TBXItem85", "TBXItem83"})
        standard->addAction(item(n));
    standard->addSeparator();
    for (const char* n : {"TBXItem81", "TBXItem80", "TBXItem79", "TBXItem109", "TBXItem108"})
        standard->addAction(item(n));
    standard->addSeparator();
    for (const char* n : {"TBXItem8", "TBXItem73", "TBXItem7"})
        standard->addAction(item(n));

    addToolBarBreak();
    QToolBar* templates = addToolBar(QStringLiteral("Шаблоны"));
    templates->setObjectName(QStringLiteral("TBXToolbar2"));
    templatesBar_ = templates;

    QMenu* styles = new QMenu(QStringLiteral("Стили"), this);
    styles->setObjectName(QStringLiteral("TBXSubmenuItem6"));
    for (const char* n : {"TBXItem121", "TBXItem125", "TBXItem124", "TBXItem123", "TBXItem122"})
        styles->addAction(item(n));
    addToolbarMenu(templates, styles);

    buildInsertCommands(insertMenu_, templates);
    nameToolbarButtons(standard);
    nameToolbarButtons(TBXToolbar3);
}

void TfrmMain::nameToolbarButtons(QToolBar* bar)
{
    // The buttons carry the item names, so tests and screen readers find them.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty())
            continue;
        if (QWidget* b = bar->widgetForAction(a)) {
            b->setObjectName(a->objectName());
            b->setAccessibleName(QString(a->toolTip().isEmpty() ? a->text() : a->toolTip()).remove(QLatin1Char('&')));
        }
    }
}

void TfrmMain::addToolbarMenu(QToolBar* bar, QMenu* menu)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(menu->objectName() + QStringLiteral("Button"));
    button->setText(menu->title());
    button->setAccessibleName(QString(menu->title()).remove(QLatin1Char('&')));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button);
}

void TfrmMain::buildPages()
{
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* l1 = new QVBoxLayout(TabSheet1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(SynEdit1);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    WebBrowser1 = new TWebBrowser;
    auto* l2 = new QVBoxLayout(TabSheet2);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(WebBrowser1);
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* l3 = new QVBoxLayout(TabSheet3);
    l3->setContentsMargins(0, 0, 0, 0);
    auto* clipboardView = new QPlainTextEdit;
    clipboardView->setObjectName(QStringLiteral("ClipboardViewer1"));
    clipboardView->setAccessibleName(QStringLiteral("Буфер обмена"));
    clipboardView->setReadOnly(true);
    l3->addWidget(clipboardView);
    PageControl1->addTab(TabSheet1, QStringLiteral("Редактор"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Просмотр"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Буфер обмена"));
}

void TfrmMain::buildCheckerArea()
{
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* v = new QVBoxLayout(Panel1);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    TBXToolbar3 = new QToolBar(QStringLiteral("Отладчик"));
    TBXToolbar3->setObjectName(QStringLiteral("TBXToolbar3"));
    TBXToolbar3->addAction(item("TBXItem130"));
    TBXToolbar3->addAction(item("TBXItem136"));
    TBXToolbar3->addSeparator();
    item("TBXItem130")->setToolTip(QStringLiteral("Запустить отладчик"));
    item("TBXItem136")->setToolTip(QStringLiteral("Очистить"));
    QMenu* options = new QMenu(QStringLiteral("Опции"), this);
    options->setObjectName(QStringLiteral("TBXOptionsMenu"));
    options->addAction(item("perexod"));
    options->addSeparator();
    for (const char* n : {"simvol", "script", "table", "img"})
        options->addAction(item(n));
    QAction* opt = makeAction("TBXOptions", QStringLiteral("Опции"), {});
    opt->setMenu(options);
    opt->setIcon(commandIcon(opt->objectName()));
    TBXToolbar3->addAction(opt);
    if (auto* b = qobject_cast<QToolButton*>(TBXToolbar3->widgetForAction(opt)))
        b->setPopupMode(QToolButton::InstantPopup);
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
        h->addWidget(l, i == 1 ? 1 : 0);
        checkerPanels_ << l;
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
    ListView1->setItemDelegate(new GridLineDelegate(ListView1));
    // Any click on the list, on a row or beside the rows, runs the handler.
    ListView1->viewport()->installEventFilter(this);
    v->addWidget(ListView1, 1);

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);
}

void TfrmMain::buildStatusBar()
{
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[] = {150, 50, 60, 70, 50};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        l->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(l, i == 4 ? 1 : 0);
        panels_ << l;
    }
    panels_[4]->setText(QStringLiteral("HTML"));
    setStatusBar(StatusBar1);
}

void TfrmMain::buildPopup()
{
    TBXPopupMenu1 = new QMenu(this);
    TBXPopupMenu1->setObjectName(QStringLiteral("TBXPopupMenu1"));
    TBXPopupMenu1->addAction(item("TBXItem26"));
    TBXPopupMenu1->addAction(item("TBXItem25"));
    TBXPopupMenu1->addSeparator();
    TBXPopupMenu1->addAction(item("TBXItem111"));
    TBXPopupMenu1->addSeparator();
    TBXPopupMenu1->addAction(item("TBXItem13"));
    TBXPopupMenu1->addAction(item("TBXItem15"));
    TBXPopupMenu1->addSeparator();
    TBXPopupMenu1->addAction(item("TBXItem18"));
    TBXPopupMenu1->addAction(item("TBXItem17"));
    TBXPopupMenu1->addAction(item("TBXItem16"));
    TBXPopupMenu1->addSeparator();
    TBXPopupMenu1->addAction(item("TBXItem120"));
    TBXPopupMenu1->addSeparator();
    for (const char* n : {"TBXItem119", "TBXItem118", "TBXItem117", "TBXItem116"})
        TBXPopupMenu1->addAction(item(n));
    SynEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SynEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { TBXPopupMenu1->popup(SynEdit1->mapToGlobal(p)); });
}

// ---- errors ---------------------------------------------------------------------

void TfrmMain::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const PwError& e) {
        services_.dialogs->error(e.message());
    }
}

// ---- document state and status bar ----------------------------------------------

bool TfrmMain::isModified() const
{
    return panels_[1]->text() == kModified;
}

void TfrmMain::markModified()
{
    panels_[1]->setText(kModified);
}

void TfrmMain::clearModified()
{
    panels_[1]->setText(QString());
}

void TfrmMain::setTitleForFile()
{
    const QString t = ::windowTitle(hasFile_, filePath_);
    QGuiApplication::setApplicationDisplayName(t);
    setWindowTitle(t);
}

QString TfrmMain::statusPanel(int index) const
{
    return index >= 0 && index < panels_.size() ? panels_[index]->text() : QString();
}

QString TfrmMain::checkerPanel(int index) const
{
    return index >= 0 && index < checkerPanels_.size() ? checkerPanels_[index]->text() : QString();
}

void TfrmMain::refreshCaretPanel()
{
    panels_[0]->setText(caretText(SynEdit1->caretX(), SynEdit1->caretY()));
}

void TfrmMain::directWriteStatusUpdate()
{
    markModified();
    refreshCaretPanel();
}

void TfrmMain::fillClock()
{
    const QDateTime now = services_.clock->now();
    panels_[2]->setText(timeText(now.time()));
    panels_[3]->setText(dateText(now.date()));
}

// ---- creation and show ---------------------------------------------------------------

void TfrmMain::FormCreate()
{
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        screen0_ = s->size();
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        connect(s, &QScreen::geometryChanged, this, [this](const QRect& g) { displayChanged(g.width(), g.height()); });
    }

    IniFile editorIni(programFile(QStringLiteral("editor.ini")));
    SynEdit1->enableHighlighter(editorIni.readBool(QStringLiteral("Syntax"), QStringLiteral("Highlight"), false));
    struct ColourKey { const char* section; const char* key; lex::Highlighter* h; const char* attr; };
    lex::HighlighterSet& hs = *highlighters_;
    auto role = [](lex::Highlighter& h, bool keyword) {
        const int i = keyword ? h.keywordAttribute() : h.identifierAttribute();
        return i >= 0 ? h.attributes()[size_t(i)].name : "";
    };
    const ColourKey keys[] = {
        {"HTML", "Tags", &hs.html, "KeyAttri"},        {"HTML", "Ident", &hs.html, "IdentifierAttri"},
        {"HTML", "Symbol", &hs.html, "AndAttri"},      {"HTML", "Undef", &hs.html, "UndefKeyAttri"},
        {"HTML", "Comment", &hs.html, "CommentAttri"},
    };
    auto apply = [&](const QString& section, const QString& key, lex::Highlighter& h, const std::string& attr) {
        const int colour = editorIni.readInteger(section, key, 0);
        SynEdit1->setAttributeForeground(h, attr, colour);
    };
    for (const ColourKey& k : keys)
        apply(QString::fromLatin1(k.section), QString::fromLatin1(k.key), *k.h, k.attr);
    struct Lang { const char* section; lex::Highlighter* h; };
    const Lang langs[] = {{"JavaScript", &hs.jscript}, {"VBScript", &hs.vbscript}, {"PHP", &hs.php}, {"Perl", &hs.perl}};
    for (const Lang& l : langs) {
        const QString s = QString::fromLatin1(l.section);
        apply(s, QStringLiteral("Key"), *l.h, role(*l.h, true));
        apply(s, QStringLiteral("Ident"), *l.h, role(*l.h, false));
        apply(s, QStringLiteral("Number"), *l.h, "NumberAttri");
        apply(s, QStringLiteral("String"), *l.h, "StringAttri");
        apply(s, QStringLiteral("Comment"), *l.h, "CommentAttri");
    }
    const QString xml = QStringLiteral("XML");
    apply(xml, QStringLiteral("Key"), hs.xml, role(hs.xml, true));
    apply(xml, QStringLiteral("Ident"), hs.xml, role(hs.xml, false));
    apply(xml, QStringLiteral("Number"), hs.xml, "ElementAttri");
    apply(xml, QStringLiteral("String"), hs.xml, "NamespaceAttributeAttri");
    apply(xml, QStringLiteral("Comment"), hs.xml, "CommentAttri");
    SynEdit1->refreshHighlighting();

    IniFile pagewrite(programFile(QStringLiteral("Pagewrite.ini")));
    const QString debug = QStringLiteral("Debug");
    item("perexod")->setChecked(pagewrite.readBool(debug, QStringLiteral("ActiveLine"), true));
    item("simvol")->setChecked(pagewrite.readBool(debug, QStringLiteral("Simvol"), false));
    item("script")->setChecked(pagewrite.readBool(debug, QStringLiteral("Script"), false));
    item("table")->setChecked(pagewrite.readBool(debug, QStringLiteral("Table"), false));
    item("img")->setChecked(pagewrite.readBool(debug, QStringLiteral("Image"), false));
    authorName_ = pagewrite.readString(QStringLiteral("User"), QStringLiteral("Name"), QString());
    readFlashAddresses(pagewrite);

    fillClock();

    SynEdit1->setCompletionList(readCp1251Lines(programFile(QStringLiteral("CP.txt"))));
    autoComplete_ = readCp1251Lines(programFile(QStringLiteral("AC.txt")));

    // Step 9, the dialogs' filter, is dialogFilter(), used by every dialog.
    refreshCaretPanel();
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shownOnce_) {
        shownOnce_ = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmMain::FormShow()
{
    const QString arg1 = args_.value(0);
    if (!arg1.isEmpty() && arg1 != QLatin1String("1")) {
        SynEdit1->loadFromFile(arg1);
        hasFile_ = true;
        filePath_ = arg1;
        setTitleForFile();
    } else {
        setTitleForFile();
    }
    PageControl1->blockSignals(true);
    PageControl1->setCurrentWidget(TabSheet1);
    PageControl1->blockSignals(false);
    SynEdit1->giveFocus();
    item("TBXItem101")->setChecked(true);
}

void TfrmMain::Timer1Timer()
{
    fillClock();
}

// ---- editor events --------------------------------------------------------------------

void TfrmMain::SynEdit1Change()
{
    markModified();
    try {
        writePreviewFile();
    } catch (...) {
        enableAfterChange();
        throw;
    }
    enableAfterChange();
}

void TfrmMain::enableAfterChange()
{
    item("TBXItem9")->setEnabled(true);
    item("TBXItem27")->setEnabled(true);
    if (SynEdit1->canUndo())
        item("TBXItem12")->setEnabled(true);
    if (SynEdit1->canRedo())
        item("TBXItem11")->setEnabled(true);
    if (SynEdit1->canUndo())
        item("TBXItem19")->setEnabled(true);
    if (SynEdit1->canRedo())
        item("TBXItem20")->setEnabled(true);
}

void TfrmMain::SynEdit1StatusChange(int changes)
{
    if (changes & (TSynEdit::scAll | TSynEdit::scCaretX | TSynEdit::scCaretY))
        refreshCaretPanel();
}

void TfrmMain::SynEdit1Click()
{
    SynEdit1->setActiveLineColor(std::nullopt);
}

void TfrmMain::PageControl1Change()
{
    QWidget* page = PageControl1->currentWidget();
    const bool editorPage = page == TabSheet1;
    if (page == TabSheet2)
        BrowserClass::launch(this, [this] { guarded([this] { previewRefresh(); }); });
    for (const char* n : {"TBXItem130", "TBXItem136", "TBXOptions"})
        item(n)->setEnabled(editorPage);
}

// ---- display change -----------------------------------------------------------------------

void TfrmMain::displayChanged(int newWidth, int newHeight)
{
    if (screen0_.isEmpty()) {
        screen0_ = QSize(newWidth, newHeight);
        return;
    }
    const QSize n = scaledWindowSize(size(), screen0_, QSize(newWidth, newHeight));
    const double ratio = double(newWidth) / double(screen0_.width());
    resize(n);
    QFont f = font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * ratio);
    setFont(f);
    screen0_ = QSize(newWidth, newHeight);
}

// ---- files -----------------------------------------------------------------------------

QString TfrmMain::dialogFilter() const
{
    return QStringLiteral("HTML-файлы (*.htm, *.html, *.phtml, *.shtml) (*.htm *.html *.phtml *.shtml);;"
                          "Все файлы (*.*) (*);;"
                          "PHP-файлы (*.php) (*.php);;"
                          "Perl-скрипты (*.pl) (*.pl);;"
                          "XML-файлы (*.xml) (*.xml)");
}

void TfrmMain::NewDocument()
{
    services_.launcher->startDetached(QCoreApplication::applicationFilePath(),
                                      {QStringLiteral("1"), QStringLiteral("1")});
}

void TfrmMain::OpenDocument()
{
    const QString path = services_.dialogs->openFile(QStringLiteral("Открыть HTML-документ"), dialogFilter(),
                                                     QDir::currentPath());
    if (path.isEmpty())
        return;
    services_.launcher->startDetached(QCoreApplication::applicationFilePath(), {path, QStringLiteral("1")});
}

void TfrmMain::saveDocumentTo(const QString& path)
{
    try {
        SynEdit1->saveToFile(path, true);
    } catch (const UnmappableCharError& e) {
        const UnmappableChar& u = e.where();
        const QString question =
            QStringLiteral("В документе есть символы, которых нет в кодировке Windows-1251 "
                           "(первый: «%1», строка %2, столбец %3). Сохранить файл в кодировке UTF-8?")
                .arg(QString::fromUcs4(&u.codePoint, 1))
                .arg(u.line)
                .arg(u.column);
        if (services_.dialogs->question(kFileCaption, question, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
            throw PwError(QStringLiteral("Файл \"%1\" не сохранен.").arg(QDir::toNativeSeparators(path)));
        const TextEncoding old = SynEdit1->encoding();
        SynEdit1->setEncoding(TextEncoding::Utf8);
        try {
            SynEdit1->saveToFile(path, true);
        } catch (...) {
            SynEdit1->setEncoding(old);
            throw;
        }
    }
}

bool TfrmMain::dialogSave(bool* overwriteRefused)
{
    if (overwriteRefused)
        *overwriteRefused = false;
    const QString path = services_.dialogs->saveFile(QStringLiteral("Сохранить HTML-документ"), dialogFilter(),
                                                     QDir::currentPath(), QStringLiteral("htm"));
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path) &&
        services_.dialogs->question(kFileCaption, kOverwrite, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes) {
        if (overwriteRefused)
            *overwriteRefused = true;
        return false;
    }
    saveDocumentTo(path);
    hasFile_ = true;
    filePath_ = path;
    clearModified();
    return true;
}

void TfrmMain::syncUndoRedoItems()
{
    // After a save through the dialog the Undo and Redo items follow the
    // editor's lists exactly.
    const bool u = SynEdit1->canUndo();
    const bool r = SynEdit1->canRedo();
    item("TBXItem12")->setEnabled(u);
    item("TBXItem19")->setEnabled(u);
    item("TBXItem11")->setEnabled(r);
    item("TBXItem20")->setEnabled(r);
}

void TfrmMain::saveThroughDialog()
{
    if (!dialogSave())
        return;
    setTitleForFile();
    item("TBXItem9")->setEnabled(false);
    item("TBXItem27")->setEnabled(false);
    syncUndoRedoItems();
}

void TfrmMain::SaveMenu()
{
    if (!hasFile_) {
        saveThroughDialog();
        return;
    }
    saveDocumentTo(filePath_);
    clearModified();
}

void TfrmMain::SaveToolbar()
{
    if (!hasFile_) {
        saveThroughDialog();
        return;
    }
    saveDocumentTo(filePath_);
    clearModified();
    item("TBXItem9")->setEnabled(false);
}

void TfrmMain::SaveAs()
{
    saveThroughDialog();
}

TfrmMain::QuestionResult TfrmMain::saveQuestion()
{
    for (;;) {
        if (!isModified())
            return QuestionResult::GoOn;
        const Dialogs::Answer a = services_.dialogs->question(kFileCaption, kSaveChanges, Dialogs::Buttons::YesNoCancel);
        if (a == Dialogs::Answer::Cancel)
            return QuestionResult::Stay;
        if (a == Dialogs::Answer::No)
            return QuestionResult::GoOn;
        if (hasFile_) {
            saveDocumentTo(filePath_);
            clearModified();
            return QuestionResult::GoOn;
        }
        bool refused = false;
        dialogSave(&refused);
        if (refused)
            continue;
        clearModified();
        return QuestionResult::GoOn;
    }
}

void TfrmMain::ExitCommand()
{
    if (saveQuestion() == QuestionResult::Stay)
        return;
    clearModified();
    close();
}

void TfrmMain::writeDebugKeys()
{
    IniFile pagewrite(programFile(QStringLiteral("Pagewrite.ini")));
    const QString debug = QStringLiteral("Debug");
    pagewrite.writeBool(debug, QStringLiteral("ActiveLine"), item("perexod")->isChecked());
    pagewrite.writeBool(debug, QStringLiteral("Simvol"), item("simvol")->isChecked());
    pagewrite.writeBool(debug, QStringLiteral("Script"), item("script")->isChecked());
    pagewrite.writeBool(debug, QStringLiteral("Table"), item("table")->isChecked());
    pagewrite.writeBool(debug, QStringLiteral("Image"), item("img")->isChecked());
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    QuestionResult r;
    try {
        r = saveQuestion();
    } catch (const PwError& err) {
        // A save that failed stops the closing; the [Debug] keys are not written.
        services_.dialogs->error(err.message());
        e->ignore();
        return;
    }
    try {
        writeDebugKeys();
    } catch (const PwError& err) {
        // Shown; the window closes all the same.
        services_.dialogs->error(err.message());
    }
    if (r == QuestionResult::Stay) {
        e->ignore();
        return;
    }
    e->accept();
}

// ---- preview ----------------------------------------------------------------------------

QString TfrmMain::previewFilePath() const
{
    return programFile(QStringLiteral("temp.htm"));
}

void TfrmMain::writePreviewFile()
{
    SynEdit1->saveToFile(previewFilePath(), false);
}

void TfrmMain::previewRefresh()
{
    const PreviewPlan plan = planPreview(hasFile_, isModified(), filePath_, previewFilePath());
    if (plan.writePreviewFile)
        writePreviewFile();
    WebBrowser1->navigate(plan.target);
    emit previewRefreshed(plan.target);
}

void TfrmMain::TBXItem26Click()
{
    PageControl1->blockSignals(true);
    PageControl1->setCurrentWidget(TabSheet2);
    PageControl1->blockSignals(false);
    previewRefresh();
}

void TfrmMain::ViewInBrowser()
{
    const PreviewPlan plan = planPreview(hasFile_, isModified(), filePath_, previewFilePath());
    if (plan.writePreviewFile)
        writePreviewFile();
    services_.shell->openDefault(plan.target);
}

// ---- edit commands --------------------------------------------------------------------

void TfrmMain::UndoCommand()
{
    if (SynEdit1->canUndo())
        SynEdit1->undoStep();
    else
        item("TBXItem12")->setEnabled(false);
    if (!SynEdit1->canUndo())
        item("TBXItem19")->setEnabled(false);
}

void TfrmMain::RedoCommand()
{
    if (SynEdit1->canRedo())
        SynEdit1->redoStep();
    else
        item("TBXItem11")->setEnabled(false);
    if (!SynEdit1->canRedo())
        item("TBXItem20")->setEnabled(false);
}

void TfrmMain::CutCommand()
{
    SynEdit1->cutToClipboard();
    item("TBXItem21")->setEnabled(true);
    item("TBXItem3")->setEnabled(true);
}

void TfrmMain::CopyCommand()
{
    SynEdit1->copyToClipboard();
    item("TBXItem21")->setEnabled(true);
    item("TBXItem3")->setEnabled(true);
}

void TfrmMain::PasteCommand()
{
    SynEdit1->pasteFromClipboard();
}

// ---- highlighter menu -------------------------------------------------------------------

void TfrmMain::chooseHighlighter(const QString& itemName)
{
    lex::HighlighterSet& hs = *highlighters_;
    const QHash<QString, lex::Highlighter*> map = {
        {"TBXItem101", &hs.multi}, {"TBXItem105", &hs.html}, {"TBXItem104", &hs.css},
        {"TBXItem103", &hs.jscript}, {"TBXItem102", &hs.vbscript}, {"TBXItem127", &hs.php},
        {"TBXItem129", &hs.xml}, {"TBXItem128", &hs.perl}};
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        item(it.key())->setChecked(it.key() == itemName);
    SynEdit1->setHighlighter(map.value(itemName));
}

// ---- templates -----------------------------------------------------------------------------

void TfrmMain::loadTemplate(const QString& fileName)
{
    // A template that cannot be read raises before anything is cleared.
    SynEdit1->loadFromFile(programFile(fileName));
    directWriteStatusUpdate();
}

// ---- InsertString and the line list ------------------------------------------------------

void TfrmMain::InsertString(const QString& text)
{
    const int line = SynEdit1->caretY();
    const int column = SynEdit1->caretX();
    const QString current = SynEdit1->getLine(line - 1);
    const QString result = insertIntoLine(current, column, text);
    if (SynEdit1->lineCount() == 0)
        SynEdit1->addLine(result);
    else
        SynEdit1->putLine(line - 1, result);
}

void TfrmMain::appendLines(const QStringList& lines)
{
    for (const QString& l : lines)
        SynEdit1->addLine(l);
}

void TfrmMain::snippetTransfer(const QString& plain, const QString& html)
{
    clipboardPut(*services_.clipboard, plain, html, SynEdit1->encoding());
    SynEdit1->pasteFromClipboard();
}

// ---- insert commands ----------------------------------------------------------------------

void TfrmMain::readFlashAddresses(const IniFile& ini)
{
    const FlashAddresses a = flashAddresses(ini);
    codebaseUrl_ = a.codebase;
    pluginsPageUrl_ = a.pluginsPage;
}

void TfrmMain::buildInsertCommands(QMenu* insertMenu, QToolBar* templates)
{
    // Toolbar "Шаблоны": one drop-down submenu per group of snippets.
    QHash<QString, QMenu*> submenus;
    int n = 20;
    for (const MenuSubmenu& sm : templateSubmenus()) {
        auto* m = new QMenu(sm.caption, this);
        m->setObjectName(QStringLiteral("TBXSubmenuItem%1").arg(n++));
        submenus.insert(sm.caption, m);
        addToolbarMenu(templates, m);
    }
    for (const SnippetRow& r : templateSnippets()) {
        QMenu* m = submenus.value(r.submenu);
        if (!m)
            continue;
        if (r.separatorBefore)
            m->addSeparator();
        const QString name = r.item;
        m->addAction(makeAction(name, r.caption, [this, name] { runInsert(name); }));
    }

    // Menu "&Вставка".
    QMenu* charset = nullptr;
    for (const InsertMenuRow& r : insertMenuRows()) {
        QMenu* target = insertMenu;
        if (!r.submenu.isEmpty()) {
            if (!charset) {
                for (const MenuSubmenu& sm : insertMenuSubmenus())
                    if (sm.caption == r.submenu && sm.separatorBefore)
                        insertMenu->addSeparator();
                charset = insertMenu->addMenu(r.submenu);
                charset->setObjectName(QStringLiteral("TBXSubmenuItem14"));
            }
            target = charset;
        }
        if (r.separatorBefore)
            target->addSeparator();
        QAction* a = item(r.item);
        if (!a) {
            const QString name = r.item;
            a = makeAction(name, r.caption, [this, name] { runInsert(name); });
        }
        target->addAction(a);
    }
}

void TfrmMain::runInsert(const QString& itemName)
{
    if (const SnippetRow* r = findTemplateSnippet(itemName)) {
        switch (r->kind) {
        case SnippetKind::Fixed:
            break;
        case SnippetKind::AuthorMeta: {
            const QString t = authorMeta(authorName_);
            snippetTransfer(t, t);
            return;
        }
        case SnippetKind::DateMeta: {
            const QString t = dateMeta(statusPanel(3), statusPanel(2));
            snippetTransfer(t, t);
            return;
        }
        case SnippetKind::ScriptBlock:
            appendLines(scriptBlockLines());
            directWriteStatusUpdate();
            return;
        case SnippetKind::SimpleList:
            InsertString(simpleListText());
            directWriteStatusUpdate();
            return;
        }
        switch (r->way) {
        case Way::ClipboardBoth:
            snippetTransfer(r->text, r->text);
            break;
        case Way::ClipboardPlain:
            snippetTransfer(r->text, QString());
            break;
        case Way::CaretLine:
            InsertString(r->text);
            directWriteStatusUpdate();
            break;
        case Way::EndOfText:
            appendLines(r->text.split(QLatin1Char('\n')));
            directWriteStatusUpdate();
            break;
        }
        return;
    }
    const InsertMenuRow* r = findInsertMenuRow(itemName);
    if (!r)
        return;
    QString text;
    switch (r->kind) {
    case InsertKind::Comment:
        text = commentText(services_.dialogs->inputBox(kCommentBoxCaption, kCommentBoxPrompt, QString()));
        break;
    case InsertKind::FileName:
    case InsertKind::FullFileName: {
        const QString path = services_.dialogs->openFile(QStringLiteral("Открыть"), kFileNameFilter, QString());
        if (path.isEmpty())
            return;
        text = r->kind == InsertKind::FileName ? fileNameText(path) : QDir::toNativeSeparators(path);
        break;
    }
    case InsertKind::FlashMovie: {
        const QString path = services_.dialogs->openFile(QStringLiteral("Открыть"), kFlashFilter, QString(), kFlashSuffix);
        if (path.isEmpty())
            return;
        text = flashBlock(QDir::toNativeSeparators(path), codebaseUrl_, pluginsPageUrl_);
        break;
    }
    case InsertKind::CssLink: {
        const QString path = services_.dialogs->openFile(QStringLiteral("Открыть"), kCssFilter, QString(), kCssSuffix);
        if (path.isEmpty())
            return;
        text = cssLink(QDir::toNativeSeparators(path));
        break;
    }
    case InsertKind::Charset:
        text = r->text;
        break;
    case InsertKind::ScriptCollection:
        if (scriptsWindow_) {
            scriptsWindow_->show();
            scriptsWindow_->raise();
        }
        return;
    default:
        return;
    }
    snippetTransfer(text, QString());
}

// ---- checker -----------------------------------------------------------------------------

void TfrmMain::TBXItem130Click()
{
    // While the checker runs the window keeps processing events; a second
    // run started then would share the work files, so it is ignored.
    if (checkerRunning_)
        return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(checkerRunning_);
    ListView1->clear();
    const QString workDir = checkerWorkDir();
    const CheckerPaths paths = checkerPaths(programDir(), workDir);
    SynEdit1->saveToFile(paths.page, false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        runChecker(*services_.launcher, paths, [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    CheckerFilters filters;
    filters.simvol = item("simvol")->isChecked();
    filters.script = item("script")->isChecked();
    filters.table = item("table")->isChecked();
    filters.img = item("img")->isChecked();
    const QByteArray bytes = readFileBytes(paths.report);
    const CheckerReport parsed = parseCheckerReport(bytes, filters);
    Memo1->setPlainText(reportLines(bytes).join(QLatin1Char('\n')));
    checkerPanels_[1]->setText(parsed.firstLine);
    const QIcon icons[2] = {style()->standardIcon(QStyle::SP_MessageBoxWarning),
                            style()->standardIcon(QStyle::SP_MessageBoxCritical)};
    QList<QTreeWidgetItem*> rows;
    rows.reserve(parsed.rows.size());
    for (const ProblemRow& r : parsed.rows) {
        auto* it = new QTreeWidgetItem({r.caption, r.line, r.column, r.description});
        it->setIcon(0, icons[r.icon == 1 ? 1 : 0]);
        it->setData(0, Qt::UserRole, r.icon);
        rows << it;
    }
    ListView1->addTopLevelItems(rows);
    checkerPanels_[0]->setText(QString::number(ListView1->topLevelItemCount()));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (ListView1 && watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press has already selected a clicked row; a click beside the
        // rows deselects, which the view itself does only after this filter.
        if (!ListView1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
            ListView1->clearSelection();
        guarded([this] { ListView1Click(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::TBXItem136Click()
{
    ListView1->clear();
}

void TfrmMain::perexodClick()
{
    if (!item("perexod")->isChecked())
        SynEdit1->setActiveLineColor(std::nullopt);
}

void TfrmMain::ListView1Click()
{
    if (!item("perexod")->isChecked()) {
        SynEdit1->setActiveLineColor(std::nullopt);
        return;
    }
    QTreeWidgetItem* row = ListView1->currentItem();
    if (!row || !row->isSelected())
        return;
    const QString line = row->text(1);
    if (line.isEmpty())
        return;
    SynEdit1->giveFocus();
    SynEdit1->setCaretX(1);
    SynEdit1->setCaretY(lineNumberOrThrow(line));
    SynEdit1->setActiveLineColor(QColor(Qt::yellow));
}
