#include "editor_application.h"

#include "tool_language.h"
#include "version.h"

#include <QCoreApplication>

namespace kazumiru::editor {

void setUpEditorApplication()
{
    QCoreApplication::setApplicationName(u"kazumiru-edit"_qs);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    // Without the translation the dialogs still work, in Qt's English.
    installQtTranslations();
}

} // namespace kazumiru::editor
