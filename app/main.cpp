#include "main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(u"カズミル"_qs);
    kazumiru::MainWindow window;
    window.show();
    return QApplication::exec();
}
