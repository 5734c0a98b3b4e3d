#pragma once
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

// A small icon theme of the user's, with a few of the standard names, each
// drawn in one flat colour; in force for the life of the object.
class UserIconTheme {
public:
    explicit UserIconTheme(const QStringList& names)
        : paths_(QIcon::themeSearchPaths()), theme_(QIcon::themeName())
    {
        const QString root = dir_.filePath(QStringLiteral("testtheme"));
        QDir().mkpath(root + QStringLiteral("/16x16/actions"));
        QFile index(root + QStringLiteral("/index.theme"));
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=testtheme\nDirectories=16x16/actions\n\n"
                        "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        for (const QString& n : names) {
            QImage img(16, 16, QImage::Format_ARGB32);
            img.fill(kColour);
            img.save(root + QStringLiteral("/16x16/actions/") + n + QStringLiteral(".png"));
        }
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName(QStringLiteral("testtheme"));
    }
    ~UserIconTheme()
    {
        QIcon::setThemeName(theme_);
        QIcon::setThemeSearchPaths(paths_);
    }
    static constexpr QRgb kColour = 0xFFFF00FF;

private:
    QTemporaryDir dir_;
    QStringList paths_;
    QString theme_;
};

