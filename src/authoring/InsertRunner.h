#pragma once
// The insert commands: the snippets of the toolbar "Шаблоны", the rows of
// the menu "&Вставка" that write text, and the page style templates of
// "Стили". The wizard rows and "Коллекция скриптов" open windows and are
// installed by their own subsystems.
#include <QObject>
#include <QString>

class FrameContext;

namespace pw {

class InsertRunner : public QObject {
    Q_OBJECT
public:
    explicit InsertRunner(FrameContext& ctx);

    // Runs the snippet or "&Вставка" row with this item name.
    void runInsert(const QString& itemName);
    // Replaces the whole text by a template of the program directory.
    void loadTemplate(const QString& fileName);

private:
    void runSnippet(const QString& itemName);
    FrameContext& ctx_;
};

void installInserts(FrameContext& ctx);

} // namespace pw
