#pragma once
// The Qt implementation of the colour and picture dialogs and of the
// picture windows. Dialogs open over the active window.
#include "platform/services/GraphicsDialogs.h"

#include <optional>

class QColor;
class QFileDialog;
class QWidget;

namespace pw {

class QtGraphicsDialogs : public GraphicsDialogs {
public:
    std::optional<quint32> chooseColor(quint32 initial) override;
    QString openPicture(const QString& filter) override;
    void showProperties(const QString& path) override;
    void viewFullScreen(const QString& path) override;

    // The picture-open dialog with its preview pane, not yet shown; it
    // starts in the folder of the picture chosen last.
    QFileDialog* makePictureDialog(const QString& filter, QWidget* parent);

    // 0x00BBGGRR from and to the dialogs' colours.
    static quint32 colorValue(const QColor& c);
    static QColor fromValue(quint32 value);

private:
    QString lastFolder_;
};

} // namespace pw
