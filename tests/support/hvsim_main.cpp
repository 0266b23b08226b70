// Standalone simulated module: lets the programs be tried without hardware. Prints the device
// path of its pseudo-terminal and, with --link, also lists it in /dev as ttyHV<n> when it may.
// --version sets the text of its version reply and with it the model played (HVX913:h1.0,f1.5
// plays a 913, HVX071D5:h1.0,f1.1 a 071; a text that names no model plays a 761); --drive-a
// and --drive-b serve the drives' files from existing folders (temporary folders otherwise).
// The module offers the boards, sensors, fans, pins and display slots that the console's
// feature dialogs use, so that they show data.
#include "simfancontrol.h"
#include "simgpio.h"
#include "simlivedisplay.h"
#include "simmodelfamily.h"
#include "simmodule.h"
#include "simnodexfeatures.h"
#include "simownfeatures.h"

#include <QByteArray>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

static volatile sig_atomic_t quit = 0;

static void onSignal(int) { quit = 1; }

int main(int argc, char **argv)
{
    QString version = QStringLiteral("HVX761:h1.5,f2.1");
    QString drives[2];
    bool link = false;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--link")) {
            link = true;
        } else if (!strcmp(argv[i], "--version") && i + 1 < argc) {
            version = QString::fromLatin1(argv[++i]);
        } else if ((!strcmp(argv[i], "--drive-a") || !strcmp(argv[i], "--drive-b")) && i + 1 < argc) {
            const int drive = argv[i][8] == 'a' ? SimFileStore::DriveA : SimFileStore::DriveB;
            drives[drive] = QString::fromLocal8Bit(argv[++i]);
            if (!QDir(drives[drive]).exists()) {
                fprintf(stderr, "hvsim: no such folder: %s\n", argv[i]);
                return 2;
            }
        } else {
            fprintf(stderr, "usage: %s [--link] [--version TEXT] [--drive-a DIR] [--drive-b DIR]\n", argv[0]);
            return 2;
        }
    }

    SimModule module(version);
    if (!module.isValid()) {
        fprintf(stderr, "hvsim: cannot open a pseudo-terminal: %s\n", strerror(errno));
        return 1;
    }
    for (int drive : {SimFileStore::DriveA, SimFileStore::DriveB})
        if (!drives[drive].isEmpty())
            module.fileStore().setDriveFolder(SimFileStore::Drive(drive), QDir(drives[drive]).absolutePath());
    const SimModelFamily family = simModelFamily(version);
    const QByteArray sensor("\x28\x11\x22\x33\x44\x55\x66\x77", 8);
    const QByteArray otherSensor("\x28\xA1\xA2\xA3\xA4\xA5\xA6\xA7", 8);
    SimOwnFeatures own(module);
    own.addDevice(0, sensor, 21 * 16 + 8);
    own.addDevice(1, otherSensor, -3 * 16);
    own.setBrightnessContrast(60, 40);
    SimNodexFeatures nodex(module);
    nodex.addDevice(0, 0, sensor, 21 * 16 + 8);
    nodex.addDevice(0, 1, otherSensor, -3 * 16);
    installSimFanControl(module);
    SimGpio gpio(module, family.graphic ? SimGpio::FamilyGraphic : SimGpio::Family761, family.gpioPins);
    SimLiveDisplay liveDisplay(module);

    printf("%s\n", qPrintable(module.devicePath()));

    QByteArray linkPath;
    if (link) {
        for (int n = 0; n < 100 && linkPath.isEmpty(); ++n) {
            const QByteArray candidate = "/dev/ttyHV" + QByteArray::number(n);
            if (symlink(module.devicePath().toLocal8Bit().constData(), candidate.constData()) == 0)
                linkPath = candidate;
            else if (errno != EEXIST)
                break;
        }
        if (linkPath.isEmpty())
            fprintf(stderr,
                    "hvsim: could not link the device into /dev (only root may): the programs list only "
                    "/dev/tty* ports, so none can reach %s\n",
                    qPrintable(module.devicePath()));
        else
            printf("%s\n", linkPath.constData());
    }
    fflush(stdout);

    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    signal(SIGHUP, onSignal);
    while (!quit)
        pause();
    if (!linkPath.isEmpty())
        unlink(linkPath.constData());
    return 0;
}
