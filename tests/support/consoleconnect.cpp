/*
 * Drives the console window as a user would, finding its widgets by object name: connectConsole
 * picks the module's port, then waits for the ping test to end, and connectIdentified builds on it
 * by also waiting for the version reply to show. Missing widgets end the program; other failures
 * warn and return false.
 */
#include "consoleconnect.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtCore/qtestsupport_core.h>

#include "simmodule.h"

void chooseConsolePort(QWidget *window, const QString &path)
{
    auto *chooser = window->findChild<QComboBox *>(QStringLiteral("comPort761CB"));
    if (!chooser)
        qFatal("the window has no port chooser");
    chooser->addItem(path, path);
    // The new item is always the last one, so it is picked even when the same path was already
    // listed.
    chooser->setCurrentIndex(chooser->count() - 1);
}

bool connectConsole(QWidget *window, SimModule *module)
{
    if (!module->isValid()) {
        qWarning("the simulated module has no device");
        return false;
    }
    chooseConsolePort(window, module->devicePath());
    auto *status = window->findChild<QLabel *>(QStringLiteral("statusL"));
    auto *refresh = window->findChild<QPushButton *>(QStringLiteral("moduleRefreshPB"));
    if (!status || !refresh)
        qFatal("the window has no status label or refresh button");
    // Read at once with no wait, so the open must already have set this text while the port was
    // being picked.
    if (status->text() != QLatin1String("COM port open")) {
        qWarning("port %s not opened: %s", qPrintable(module->devicePath()), qPrintable(status->text()));
        return false;
    }
    // The refresh button being enabled again is taken as the end of the ping test.
    if (!QTest::qWaitFor([refresh] { return refresh->isEnabled(); }, 10000)) {
        qWarning("the ping test did not end within 10 s");
        return false;
    }
    return true;
}

bool connectIdentified(QWidget *window, SimModule *module)
{
    if (!connectConsole(window, module))
        return false;
    auto *info = window->findChild<QLineEdit *>(QStringLiteral("moduleInfoLE"));
    if (!info)
        qFatal("the window has no module information line");
    const QString version = module->versionText();
    if (!QTest::qWaitFor([info, version] { return info->text() == version; }, 10000)) {
        qWarning("the module was not identified within 10 s: %s", qPrintable(info->text()));
        return false;
    }
    return true;
}

bool wireStaysQuiet(SimModule &module, int quietMs)
{
    // Clearing first makes only frames sent during the wait count.
    module.clearReceived();
    QTest::qWait(quietMs);
    const QList<SimFrame> frames = module.receivedFrames();
    for (const SimFrame &frame : frames)
        qWarning("on the quiet wire: command 0x%02x, data %s", frame.command, frame.data.toHex().constData());
    return frames.isEmpty();
}
