#pragma once
// The properties window of one file or folder: its name, folder, size, date
// and, for a picture, its size in pixels. Modeless; deletes itself on close.
#include <QDialog>

namespace pw { struct FileFacts; }

class FilePropertiesWindow : public QDialog {
    Q_OBJECT
public:
    FilePropertiesWindow(const pw::FileFacts& facts, QWidget* parent = nullptr);

    // What the window shows for a path; false when the path names nothing.
    // A relative path is taken from the current directory.
    static bool readFacts(const QString& path, pw::FileFacts& out);
    // Opens a window for the path; nullptr (and no window) when it names nothing.
    static FilePropertiesWindow* open(const QString& path, QWidget* parent = nullptr);
};
