/*
 * Shows the converter's window, runs the event loop, then deletes the window and returns the
 * loop's result.
 */
#include <QApplication>

#include "hvstyle.h"
#include "reelsmith/mainwindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto *window = new reelsmith::MainWindow;
    applyToolLook();
    window->show();
    const int result = app.exec();
    delete window;
    return result;
}
