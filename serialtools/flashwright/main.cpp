/*
 * Runs the firmware updater window under the shared tool look.
 */
#include <QApplication>

#include "flashwright/mainwindow.h"
#include "hvstyle.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    flashwright::MainWindow window;
    applyToolLook();
    window.show();
    return app.exec();
}
