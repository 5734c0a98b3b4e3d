/*
 * Builds the img tag from the wizard's fields and decides which controls the path allows.
 * ImageWizardState only returns the states; the form applies them.
 */
#include "authoring/ImageMarkup.h"

#include "authoring/InsertCommands.h"
#include "authoring/MarkupParts.h"

#include <QFileInfo>

namespace pw {

QString imageTag(const ImageTagFields& f)
{
    // No blanks are written between the attributes here; they come from the optionalAttribute
    // parts.
    return QStringLiteral("<img src = \"") + f.path + QLatin1Char('"')
        + optionalAttribute(QStringLiteral("height"), f.height)
        + optionalAttribute(QStringLiteral("width"), f.width)
        + optionalAttribute(QStringLiteral("border"), f.border) + QStringLiteral("alt = \"") + f.hint
        + QStringLiteral("\">");
}

ImageControls ImageWizardState::picked(const QString& fullPath)
{
    picked_ = true;
    chosenPath_ = fullPath;
    return {true, true, true};
}

QString ImageWizardState::pathFieldText(bool fullPath) const
{
    return fullPath ? chosenPath_ : fileNameText(chosenPath_);
}

ImageControls ImageWizardState::pathChanged(const QString& text, ImageControls current)
{
    if (text.isEmpty()) {
        // Only the flag is cleared; chosenPath_ keeps the last pick.
        picked_ = false;
        return {};
    }
    // Without a pick the box keeps its state, so a path typed into an empty field leaves it
    // disabled.
    if (picked_)
        current.fullPathBox = true;
    current.properties = true;
    current.view = true;
    return current;
}

QString viewerPath(const QString& pathField)
{
    if (pathField.isEmpty())
        return QString();
    const QFileInfo fi(pathField);
    // isFile() is false for a folder, so that gives an empty result too.
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}

} // namespace pw
