// kazumiru-edit: writes and checks problem files, showing each problem as the class will see it.
#include "editor_window.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kazumiru-edit"));
    kazumiru::editor::EditorWindow window;
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty())
        window.openFile(arguments.first());
    window.show();
    return QApplication::exec();
}
