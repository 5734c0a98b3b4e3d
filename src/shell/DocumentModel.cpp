/*
 * Holds the document's state and emits changed() after a setter has altered it. A call that would
 * alter nothing returns early, so listeners are not woken for it.
 */
#include "shell/DocumentModel.h"

namespace pw {

void DocumentModel::markModified()
{
    if (modified_)
        return;
    modified_ = true;
    emit changed();
}

void DocumentModel::clearModified()
{
    if (!modified_)
        return;
    modified_ = false;
    emit changed();
}

void DocumentModel::setFile(const QString& path)
{
    // The flag is tested too, so a first call counts even if the path equals the initial empty
    // one.
    if (hasFile_ && path_ == path)
        return;
    hasFile_ = true;
    path_ = path;
    emit changed();
}

void DocumentModel::setFormat(TextEncoding encoding, LineBreak lineBreak)
{
    if (encoding_ == encoding && lineBreak_ == lineBreak)
        return;
    // Both fields are set before the one signal, so listeners do not see a mixed pair.
    encoding_ = encoding;
    lineBreak_ = lineBreak;
    emit changed();
}

} // namespace pw
