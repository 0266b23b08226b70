/*
 * Registers factories for the keypad, display, temperature, fan and 1-Wire dialogs on the console
 * window. Each factory builds a dialog parented to the window and passes it to connected(), which
 * routes the dialog's outgoing packets to the window and the window's update signals to the
 * dialog's slots. Because these are string-based connects, a misspelt signature shows up only as a
 * run-time warning. The model mask is read each time a factory runs, so a module identified after
 * registration still picks the right variant.
 */
#include "featuredialogsone.h"

#include "display741dialog.h"
#include "display761dialog.h"
#include "dow761dialog.h"
#include "fan761dialog.h"
#include "keypad741dialog.h"
#include "keypad761dialog.h"
#include "mainwindow.h"
#include "moduleversion.h"
#include "temperature761dialog.h"

// Sends through the window, and takes what the window routes to it.
static QDialog *connected(MainWindow *window, QDialog *dialog, std::initializer_list<std::pair<const char *, const char *>> routes)
{
    // Every dialog built here sends through the window's sendPacket slot.
    QObject::connect(dialog, SIGNAL(sendPacket(hvPacket_t)), window, SLOT(sendPacket(hvPacket_t)));
    for (const auto &[signal, slot] : routes)
        QObject::connect(window, signal, dialog, slot);
    return dialog;
}

void registerFeatureDialogsOne(MainWindow *window, hvPacketInterface *, ModuleVersion *moduleVersion)
{
    // Bit 0x10 is tested first and picks the 741 keypad; otherwise any bit of 0x6FE8 picks the 761
    // keypad. A mask such as 0x04 matches neither, and the factory returns nullptr.
    window->setDialogFactory(KeypadFunction, [window, moduleVersion]() -> QDialog * {
        QDialog *dialog;
        if (moduleVersion->modelMask & 0x10)
            dialog = new Keypad741Dialog(window);
        else if (moduleVersion->modelMask & 0x6FE8)
            dialog = new Keypad761Dialog(window);
        else
            return nullptr;
        return connected(window, dialog, { { SIGNAL(updateKeypadKey(int)), SLOT(updateKey(int)) } });
    });
    window->setDialogFactory(DisplayFunction, [window, moduleVersion]() -> QDialog * {
        QDialog *dialog;
        // Unlike the keypad, any of bits 0x38 picks the 741 display. Mask 0x08 therefore gets a
        // 741 display but a 761 keypad, and every other mask, including 0, gets a 761 display, so
        // this factory never returns nullptr.
        if (moduleVersion->modelMask & 0x38)
            dialog = new Display741Dialog(window, moduleVersion->model);
        else
            dialog = new Display761Dialog(window, moduleVersion->model);
        return connected(window, dialog,
            { { SIGNAL(updateDisplayBrightnessContrast(int, int)), SLOT(updateBrightnessContrast(int, int)) } });
    });
    // Temperature, fan and 1-Wire dialogs are built for any mask.
    window->setDialogFactory(TemperatureFunction, [window, moduleVersion] {
        return connected(window, new Temperature761Dialog(window, moduleVersion->model),
            { { SIGNAL(updateTempInformation(hvPacket_t)), SLOT(updateTempInformation(hvPacket_t)) } });
    });
    window->setDialogFactory(FanFunction, [window, moduleVersion] {
        return connected(window, new Fan761Dialog(window, moduleVersion),
            { { SIGNAL(updateFanInformation(hvPacket_t)), SLOT(updateFanInformation(hvPacket_t)) } });
    });
    // The 1-Wire dialog takes two routes: a device packet, and raw bytes passed as a pointer and a
    // length.
    window->setDialogFactory(DOWFunction, [window, moduleVersion] {
        return connected(window, new DOW761Dialog(window, moduleVersion->model),
            { { SIGNAL(updateDOWDeviceInformation(hvPacket_t)), SLOT(updateDOWDeviceInformation(hvPacket_t)) },
                { SIGNAL(updateDOWInformation(uchar *, int)), SLOT(updateDOWInformation(uchar *, int)) } });
    });
}
