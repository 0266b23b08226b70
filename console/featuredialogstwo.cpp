/*
 * Registers factories for the IO, live display and automatic fan control dialogs on the console
 * window. Each factory builds a fresh dialog parented to the window and routes its sendPacket to
 * the window. The IO and fan control dialogs also receive their update signal from the window.
 */
#include "featuredialogstwo.h"

#include "afcdialog.h"
#include "io761dialog.h"
#include "livedisplaydialog.h"
#include "mainwindow.h"
#include "modulefunctions.h"
#include "moduleversion.h"

void registerFeatureDialogsTwo(MainWindow *window, hvPacketInterface *, ModuleVersion *moduleVersion)
{
    window->setDialogFactory(IOFunction, [window, moduleVersion]() -> QDialog * {
        auto *dialog = new IO761Dialog(window, moduleVersion);
        QObject::connect(dialog, SIGNAL(sendPacket(hvPacket_t)), window, SLOT(sendPacket(hvPacket_t)));
        QObject::connect(window, SIGNAL(updateGPIOInformation(hvPacket_t)), dialog,
            SLOT(updateGPIOInformation(hvPacket_t)));
        return dialog;
    });
    // The live display dialog only sends; no window signal is routed to it.
    window->setDialogFactory(LiveDisplayFunction, [window, moduleVersion]() -> QDialog * {
        auto *dialog = new LiveDisplayDialog(window, moduleVersion->model);
        QObject::connect(dialog, SIGNAL(sendPacket(hvPacket_t)), window, SLOT(sendPacket(hvPacket_t)));
        return dialog;
    });
    // The fan control dialog needs no identification record, so only the window is captured.
    window->setDialogFactory(AFCFunction, [window]() -> QDialog * {
        auto *dialog = new AFCDialog(window);
        QObject::connect(dialog, SIGNAL(sendPacket(hvPacket_t)), window, SLOT(sendPacket(hvPacket_t)));
        QObject::connect(window, SIGNAL(updateAFCInformation(hvPacket_t)), dialog,
            SLOT(updateAFCInformation(hvPacket_t)));
        return dialog;
    });
}
