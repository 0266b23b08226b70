// Drives the console window's packet port the way a user does, for the tests of the window and
// of the dialogs it opens. Failures are told by a warning and a false result.
#ifndef CONSOLECONNECT_H
#define CONSOLECONNECT_H

#include <QString>
#include <QWidget>

class SimModule;

// The window's widget of that object name; a missing one ends the test program.
template <typename T> T *widgetNamed(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Adds the path to the window's port chooser and picks it, as a user picks a listed port.
void chooseConsolePort(QWidget *window, const QString &path);

// Picks the module's port and waits (up to 10 s) until the ping test has ended on the open port.
bool connectConsole(QWidget *window, SimModule *module);

// Connects, then waits (up to 10 s) until the window has identified the module from its version
// reply, so that the buttons follow the module's model.
bool connectIdentified(QWidget *window, SimModule *module);

// Nothing reaches the module for quietMs: what a closed dialog started has stopped. Frames that
// do arrive are told in warnings.
bool wireStaysQuiet(SimModule &module, int quietMs);

#endif
