#pragma once
// The colour dialog, the picture-open dialog, and the two windows a picture
// path opens: its properties and a full-screen view.
#include <QString>

#include <optional>

namespace pw {

class GraphicsDialogs {
public:
    virtual ~GraphicsDialogs() = default;
    // The colour dialog, opened on initial. Colours are 0x00BBGGRR values
    // (red in the low byte). nullopt: cancelled.
    virtual std::optional<quint32> chooseColor(quint32 initial) = 0;
    // The open dialog for one existing picture, with a preview of the file
    // selected in it. filter in Qt form; its first entry is selected at first.
    // The full path of the file chosen; empty: cancelled.
    virtual QString openPicture(const QString& filter) = 0;
    // A window with the file's name, folder, size, date and, for a picture,
    // its size in pixels; nothing at all for a path that names no file. A
    // relative path is resolved against the current directory. Not waited for.
    virtual void showProperties(const QString& path) = 0;
    // The picture alone on a full screen, closed by Esc or a click; an empty
    // path or one that names no picture shows the screen empty. Not waited for.
    virtual void viewFullScreen(const QString& path) = 0;
};

} // namespace pw
