/*
 * Sets the application's identity, shows the main window and runs the event loop. It then deletes
 * the window, whose destructor shuts the worker down.
 */
#include <QApplication>

#include "floodgate/mainwindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halvane"));
    QApplication::setApplicationName(QStringLiteral("floodgate"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    floodgate::MainWindow *window = new floodgate::MainWindow;
    window->show();
    const int result = app.exec();
    delete window;
    return result;
}
