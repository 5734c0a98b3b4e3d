#pragma once
// The image wizard's tag and the state it keeps beside its fields.
#include <QString>

namespace pw {

struct ImageTagFields {
    QString path;   // Edit1
    QString width;  // Edit2
    QString height; // Edit3
    QString border; // Edit4
    QString hint;   // LabeledEdit2
};

// <img src = "PATH" + height, width and border parts + alt = "HINT">; a
// size of exactly "0" leaves its attribute out (one blank stands instead).
QString imageTag(const ImageTagFields& f);

// The enabled states the path field decides: the full-path check box,
// the properties and the view buttons.
struct ImageControls {
    bool fullPathBox = false;
    bool properties = false;
    bool view = false;
    bool operator==(const ImageControls& o) const
    {
        return fullPathBox == o.fullPathBox && properties == o.properties && view == o.view;
    }
};

// The chosen path and the picked flag: the path field was last filled
// from the picture dialog.
class ImageWizardState {
public:
    // An accepted picture dialog. Returns the controls enabled by it.
    ImageControls picked(const QString& fullPath);
    // The path field's text for the full-path check box: the chosen path,
    // or its file name alone.
    QString pathFieldText(bool fullPath) const;
    // The path-field rule, after any change of the path field's text: a
    // text enables properties and view, and the check box while the flag
    // is on; an empty text switches the flag off and disables all three.
    ImageControls pathChanged(const QString& text, ImageControls current);

    bool isPicked() const { return picked_; }
    const QString& chosenPath() const { return chosenPath_; }

private:
    QString chosenPath_;
    bool picked_ = false;
};

// The file the viewer is started with: the path field's text resolved
// against the current directory, or empty when no such file exists.
QString viewerPath(const QString& pathField);

} // namespace pw
