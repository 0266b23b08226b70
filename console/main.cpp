/*
 * Creates and shows the console window, runs the event loop, then deletes the window before
 * exiting.
 */
#include <QApplication>

#include "hvstyle.h"
#include "mainwindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MainWindow *window = new MainWindow;
    applyToolLook();
    window->show();
    const int result = app.exec();
    delete window;
    return result;
}
