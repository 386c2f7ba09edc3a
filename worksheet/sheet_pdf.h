#pragma once

#include "sheet_layout.h"
#include "sheet_messages.h"
#include "worksheet.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kazumiru::worksheet {

enum class WriteError {
    None,
    FolderMissing, // the output's folder does not exist
    CannotWrite, // the folder is read-only, or the file could not be written to its end
    NotRegularFile, // a FIFO, a device or the like is there, which a sheet must never replace
};

// The message that tells the teacher what went wrong; its %1 is the output.
SheetMessage messageFor(WriteError error);

// Tells before any work whether a sheet could be written there at all.
WriteError checkOutputPath(const QString &path);

// True when the output would replace one of the problem files the sheet is made from.
bool replacesInput(const QString &output, const QStringList &inputs);

// Writes the sheets as one PDF: vector text in embedded font subsets, the document's title
// and creator set. The file is written beside its final name and renamed only once it is
// whole, so a failure leaves no half-written file and keeps a good file of that name intact.
WriteError writeSheets(const QString &path, const QList<Worksheet> &sheets,
                       const SheetOptions &options, int *pageCount = nullptr);

// The heading a sheet gets with these options: its own title pair unless one was given.
Worksheet withTitle(Worksheet sheet, const SheetOptions &options);

} // namespace kazumiru::worksheet
