/*
 * Starts the application, registers its resources for the window icon and shows the main window
 * until it closes.
 */
#include <QApplication>
#include <QIcon>

#include "mainwindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(scenewright);
    app.setWindowIcon(QIcon(QStringLiteral(":/hv_logo128.png")));
    MainWindow window;
    window.show();
    return app.exec();
}
