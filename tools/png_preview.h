#pragma once

#include "file_check.h"

#include <QString>

#include <memory>

namespace kazumiru::check {

// The program's own window, off screen, used to render problem pairs as its display panel
// shows them. Needs a QApplication on the offscreen platform.
class PanelPreview
{
public:
    PanelPreview();
    ~PanelPreview();

    // Writes DIR/NNN.png for every pair of the file; false with the failing path otherwise.
    bool render(const LoadedFile &loaded, const QString &folder, QString &failedPath);

private:
    struct Window;
    std::unique_ptr<Window> window;
};

} // namespace kazumiru::check
