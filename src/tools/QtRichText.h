#pragma once
// Formatted runs to and from the document of a rich-text box.
#include "tools/RtfReader.h"

#include <QList>
#include <QTextCharFormat>

class QTextDocument;

// The character format a run shows with; the default format sets nothing,
// so the box's own font and colour apply.
QTextCharFormat charFormatOf(const pw::RtfFormat& format);
// The run format of a character format: bold from demi-bold up, a pixel
// size as points at 96 dots per inch, the first font family, a foreground
// colour only when one is set.
pw::RtfFormat rtfFormatOf(const QTextCharFormat& format);

// The whole document as runs, a "\n" between paragraphs.
QList<pw::RtfRun> documentRuns(const QTextDocument& document);
// Replaces the whole document with the runs as one undo step.
void setDocumentRuns(QTextDocument& document, const QList<pw::RtfRun>& runs);
