/*
 * Keeps one modeless window that previews script texts and hands the chosen one to the main
 * editor. The constructor fills the list with fixed entries, wires the signals and then lets
 * FormCreate swap in the names from disk. Selecting or clicking an entry leads to ListBox1Click,
 * which loads the text, while a double click and Button1 both end in Button1Click, which goes
 * through the clipboard. Commands that can throw PwError pass through run, so a failure ends only
 * that command. Closing by Button2 merely hides the window, so its list, preview and position are
 * there at the next opening.
 */
#include "tools/ScriptsHTML.h"

#include "platform/core/PwError.h"
#include "platform/editor/TSynEdit.h"
#include "platform/services/DialogButtons.h"
#include "platform/services/ErrorPath.h"
#include "shell/FrameContext.h"
#include "tools/ScriptCollection.h"
#include "tools/WindowPlacement.h"

#include <QEvent>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <functional>

using namespace pw;

namespace {
constexpr int kClientWidth = 636;
constexpr int kClientHeight = 227;
constexpr int kBoxWidth = 281;
constexpr int kBoxHeight = 153;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 27;

// A list box that gets no current entry from being focused: the first
// arrow key then selects the first entry.
class ScriptList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        // Read before the base handler runs, because that handler may itself make the first entry
        // current. NoUpdate below then takes the current entry away again without touching the
        // selection.
        const bool hadCurrent = currentIndex().isValid();
        QListWidget::focusInEvent(e);
        if (!hadCurrent && selectedItems().isEmpty())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};
} // namespace

TForm5::TForm5(TSynEdit& mainEditor, const Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      editor_(mainEditor), services_(services)
{
    setObjectName(QStringLiteral("Form5"));
    pw::enterPressesFocusedButton(*this);
    setWindowTitle(QStringLiteral("Коллекция скриптов"));
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);

    ListBox1 = new ScriptList(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Скрипты"));
    ListBox1->setGeometry(kMargin, kMargin, kBoxWidth, kBoxHeight);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->addItems(builtInEntries());
    // Mouse events of a scrolling view arrive at its viewport, so a filter on ListBox1 itself
    // would not see the presses that eventFilter records.
    ListBox1->viewport()->installEventFilter(this);

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Текст скрипта"));
    Memo1->setGeometry(kClientWidth - kMargin - kBoxWidth, kMargin, kBoxWidth, kBoxHeight);
    Memo1->setAcceptRichText(false);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(9);
    Memo1->setFont(mono);

    // The buttons are centred in the strip below the boxes: 16 + 153 = 169 is its top, 227 - 169 -
    // 27 = 31 is the spare height, half of it is 15, so buttonY is 184.
    const int buttonY = kMargin + kBoxHeight + (kClientHeight - kMargin - kBoxHeight - kButtonHeight) / 2;
    Button1 = new QPushButton(QStringLiteral("Копировать"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("Копировать"));
    Button1->setGeometry(kMargin + (kBoxWidth - kButtonWidth) / 2, buttonY, kButtonWidth, kButtonHeight);
    Button1->setDefault(true);

    Button2 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleName(QStringLiteral("Закрыть"));
    Button2->setGeometry(Memo1->x() + (kBoxWidth - kButtonWidth) / 2, buttonY, kButtonWidth,
                         kButtonHeight);
    // An auto-default button becomes the dialog's default when it gets the focus; with this off,
    // Button1 keeps that role.
    Button2->setAutoDefault(false);

    setTabOrder(ListBox1, Memo1);
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);

    // A selection made with the mouse or the keyboard loads the entry; a
    // click on the entry already selected loads it again. A screen reader
    // selects without moving the current entry: its choice becomes the
    // current one, and loads as a click does.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
        // Deselecting leaves the preview as it is.
        if (selected.isEmpty())
            return;
        // NoUpdate moves the current entry and leaves the selection alone, so this handler is not
        // triggered a second time. ListBox1Click reads the current entry, which is why it must be
        // set first.
        if (ListBox1->currentItem() != selected.first())
            ListBox1->selectionModel()->setCurrentIndex(ListBox1->indexFromItem(selected.first()),
                                                        QItemSelectionModel::NoUpdate);
        run([this] { ListBox1Click(); });
    });
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Pressing on another entry already loads it through the selection change, and the click
        // that follows must not load it twice. With row 1 selected, a press on row 0 stores 1; the
        // click reports row 0, which differs, so nothing more happens. A second click on row 0
        // stores 0, matches and reloads the file.
        if (ListBox1->row(item) == rowAtPress_)
            run([this] { ListBox1Click(); });
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { run([this] { ListBox1DblClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Comes after the list exists and holds the built-in entries, which are what remains when the
    // command fails.
    run([this] { FormCreate(); });
}

QStringList TForm5::builtInEntries()
{
    // These are names only: choosing one still makes ListBox1Click look for a script file of that
    // name.
    return {QStringLiteral("Плавное изменение фона страницы"), QStringLiteral("Календарь")};
}

void TForm5::run(const std::function<void()>& command)
{
    runCommand(*services_.dialogs, command);
}

void TForm5::FormCreate()
{
    // Read before the list is cleared: if this throws, the old entries are untouched.
    const QStringList names = ScriptCollection::readNames();
    // Keeps the refill from emitting selection signals that would start loading a script.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(names);
}

void TForm5::ListBox1Click()
{
    // An entry can be current without being selected, for instance after Ctrl+click has deselected
    // it; then nothing is loaded.
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    // The load finishes before the preview changes, so a file that fails to load leaves the
    // previous text. A successful load discards edits made in the preview.
    Memo1->setPlainText(ScriptCollection::loadScript(item->text()));
}

void TForm5::ListBox1DblClick()
{
    Button1Click();
}

void TForm5::Button1Click()
{
    // The whole preview is taken, whatever part was selected before.
    Memo1->setFocus();
    Memo1->selectAll();
    // toPlainText() would turn no-break spaces into blanks.
    QString text = Memo1->document()->toRawText();
    // The raw text separates paragraphs with U+2029 and soft line breaks with U+2028; both become
    // "\n", so "a", U+2029, "b" is copied as "a\nb".
    text.replace(QChar(0x2029), QLatin1Char('\n')).replace(QChar(0x2028), QLatin1Char('\n'));
    // Must precede the paste, which takes its text from the clipboard. What the clipboard held
    // before is replaced.
    services_.clipboard->setText(text);
    editor_.pasteFromClipboard();
    Button2->setFocus();
}

void TForm5::Button2Click()
{
    hide();
}

void TForm5::showEvent(QShowEvent* e)
{
    // Only the first showing centres the window; later ones leave it where the user moved it.
    if (!centred_) {
        centred_ = true;
        centreOnPrimaryScreen(*this);
    }
    QDialog::showEvent(e);
}

bool TForm5::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ListBox1->viewport() && e->type() == QEvent::MouseButtonPress) {
        const QListWidgetItem* current = ListBox1->currentItem();
        // Records the selected row before the list handles the press and changes it. -1 stands for
        // no selected entry and equals no row, so the click handler then does nothing.
        rowAtPress_ = current && current->isSelected() ? ListBox1->currentRow() : -1;
    }
    // The press is only observed; it still has to reach the list.
    return QDialog::eventFilter(watched, e);
}

void pw::installScripts(FrameContext& ctx)
{
    // The main window is the parent and deletes the form, so the raw pointer held by the action
    // needs no cleanup.
    auto* form = new TForm5(ctx.editor, ctx.services, &ctx.window);
    ctx.actions.on(items::TBXItem100, [form] {
        form->show();
        form->raise();
    });
}
