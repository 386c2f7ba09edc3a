#pragma once

#include "file_check.h"

#include <QString>

namespace kazumiru::check {

// Renders problem pairs as the program's display panel shows them at its start-up size,
// through the panel renderer. Needs a QGuiApplication (the offscreen platform will do).
class PanelPreview
{
public:
    // Writes DIR/NNN.png for every pair of the file; false with the failing path otherwise.
    bool render(const LoadedFile &loaded, const QString &folder, QString &failedPath) const;
};

} // namespace kazumiru::check
