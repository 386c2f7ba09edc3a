#pragma once

#include "platform/qt/file_writer.h"
#include "worksheet/sheet_layout.h"
#include "worksheet/sheet_messages.h"
#include "worksheet/worksheet.h"

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace kazumiru::worksheet {

struct SheetOptions : LayoutOptions
{
    QString title; // replaces every sheet's title pair when not empty
};

// The paper as the PDF writer names it.
QPageSize pageSize(Paper paper);

// The sheets as the layout reads them, and laid out on pages.
std::vector<SheetContent> layoutContent(const QList<Worksheet> &sheets);
std::vector<SheetPage> layOut(const QList<Worksheet> &sheets, const LayoutOptions &options,
                              const SheetMetrics &metrics = {});

// The rules a sheet is written by: it replaces an older PDF (or an empty file), never one of
// the problem files it is made from nor anything else that happens to have its name.
WriteRules sheetRules(const QStringList &inputs);

// Tells before any work whether a sheet could be written there at all.
WriteResult checkOutputPath(const QString &path, const QStringList &inputs);

// Writes the sheets as one PDF: vector text in embedded font subsets, the document's title
// and creator set. The file is written beside its final name, every write checked, and
// renamed only once it is whole, so a failure leaves no half-written file and keeps a good
// file of that name intact.
WriteResult writeSheets(const QString &path, const QList<Worksheet> &sheets,
                        const SheetOptions &options, const QStringList &inputs,
                        int *pageCount = nullptr);

// The heading a sheet gets with these options: its own title pair unless one was given.
Worksheet withTitle(Worksheet sheet, const SheetOptions &options);

} // namespace kazumiru::worksheet
