#include "editor/editor_application.h"

#include "platform/qt/qt_tool_language.h"
#include "version.h"

#include <QGuiApplication>

namespace kazumiru::editor {

void setUpEditorApplication()
{
    QCoreApplication::setApplicationName(u"kazumiru-edit"_qs);
    // The desktop matches the windows to the editor's own menu entry, and so to its icon.
    QGuiApplication::setDesktopFileName(u"org.kazumiru.Kazumiru.Editor"_qs);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    // Without the translation the dialogs still work, in Qt's English.
    installQtTranslations();
}

} // namespace kazumiru::editor
