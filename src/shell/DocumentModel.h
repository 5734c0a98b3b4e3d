#pragma once
// The one open document: whether it is tied to a file, the file's path,
// whether its text differs from what was last loaded or saved, and the
// encoding and line-break style it is saved in. The window renders it
// (status panel 1, the title); commands change it.
#include <QObject>
#include <QString>

#include "platform/core/DocumentText.h"

namespace pw {

class DocumentModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasFile() const { return hasFile_; }
    QString path() const { return path_; }
    bool modified() const { return modified_; }
    TextEncoding encoding() const { return encoding_; }
    LineBreak lineBreak() const { return lineBreak_; }

    void markModified();
    void clearModified();
    // Ties the document to a file; it stays tied for the life of the process.
    void setFile(const QString& path);
    // The encoding and line-break style the text was loaded or saved with.
    void setFormat(TextEncoding encoding, LineBreak lineBreak);

signals:
    void changed();

private:
    bool hasFile_ = false;
    QString path_;
    bool modified_ = false;
    TextEncoding encoding_ = TextEncoding::Cp1251;
    LineBreak lineBreak_ = LineBreak::CrLf;
};

} // namespace pw
