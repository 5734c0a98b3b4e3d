#pragma once
// A fresh temporary directory that is the current directory for the scope;
// the previous one comes back at the end, also when a test fails half-way.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

class ScopedCurrentDir {
public:
    ScopedCurrentDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~ScopedCurrentDir() { QDir::setCurrent(previous_); }
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

    bool isValid() const { return dir_.isValid() && QDir::currentPath() == QFileInfo(dir_.path()).canonicalFilePath(); }
    // The absolute path of a name in the directory.
    QString path(const QString& name) const { return QFileInfo(dir_.filePath(name)).absoluteFilePath(); }
    QString folder() const { return QFileInfo(dir_.path()).absoluteFilePath(); }

private:
    QString previous_;
    QTemporaryDir dir_;
};
