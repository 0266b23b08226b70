/*
 * Starts the application, shows the main window and runs the event loop.
 */
#include <QApplication>

#include "glyphsmith/mainwindow.h"
#include "hvstyle.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    glyphsmith::MainWindow window;
    applyToolLook();
    window.show();
    return app.exec();
}
