// The standalone simulated module started with each model family's version text, and quillon's
// window connected to it as a user connects: the window identifies the family (its function
// buttons) and the module answers that family's pin requests, so that the IO dialog shows
// every pin it lists.
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "consoleconnect.h"
#include "dialogwidgets.h"
#include "io761dialog.h"
#include "mainwindow.h"

// Only these buttons are compared against each row's enabled list. A button missing here is never
// checked.
static const char *const functionButtons[] = { "showKeypadPB", "showDisplayPB", "showTemperaturePB", "showFanPB",
    "showDOWPB", "showIOPB", "showAFCPB", "showLiveDisplayPB", "doUploadPB", "doDownloadPB" };

class TestSimulatedFamilies : public QObject
{
    Q_OBJECT

private slots:
    // hvPacket_t is registered under this name before any row runs.
    void initTestCase() { qRegisterMetaType<hvPacket_t>("hvPacket_t"); }
    void familyFromVersionText_data();
    void familyFromVersionText();
};

void TestSimulatedFamilies::familyFromVersionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("enabled");
    // pins is also the first table row expected to be empty.
    QTest::addColumn<int>("pins"); // listed by the IO dialog
    QTest::addColumn<bool>("adc");

    const QStringList base { "showKeypadPB", "showDisplayPB", "showTemperaturePB", "showFanPB", "showDOWPB",
        "showIOPB" };
    const QStringList files { "doUploadPB", "doDownloadPB" };
    const QStringList live { "showLiveDisplayPB" };
    const QStringList afc { "showAFCPB" };
    // 284 alone lacks the fan and DOW buttons, yet it has the live display.
    QTest::newRow("284") << "HVX284:h1.0,f1.0"
                         << QStringList { "showKeypadPB", "showDisplayPB", "showTemperaturePB", "showIOPB",
                                "showLiveDisplayPB" }
                         << 5 << false;
    QTest::newRow("741") << "HVX741:h1.0,f1.0" << base + live << 5 << false;
    QTest::newRow("743") << "HVX743:h1.0,f1.0" << base + live << 5 << false;
    // For a 761 the live display turns on only from firmware f2.1.
    QTest::newRow("761 up to 2.0") << "HVX761:h1.5,f2.0" << base << 13 << false;
    QTest::newRow("761 from 2.1") << "HVX761:h1.5,f2.1" << base + live << 13 << false;
    QTest::newRow("769") << "HVX769:h1.0,f1.0" << base << 13 << false;
    // A 759 lists no pins, so only the empty first row is checked for it.
    QTest::newRow("759") << "HVX759:h1.0,f1.0" << base << 0 << false;
    QTest::newRow("913 before 1.4") << "HVX913:h1.0,f1.3" << base + files << 13 << false;
    // From f1.4 a 913 adds live display and AFC and lists 21 pins, with pin 13 shown as an ADC
    // input.
    QTest::newRow("913 1.4") << "HVX913:h1.0,f1.4" << base + live + files + afc << 21 << true;
    QTest::newRow("913 from 1.5") << "HVX913:h1.0,f1.5" << base + live + files + afc << 21 << true;
    // 071D5 modules get AFC and file transfer but never the live display, whatever the firmware.
    QTest::newRow("071 x.0") << "HVX071D5:h1.0,f1.0" << base + files + afc << 21 << true;
    QTest::newRow("071 from 1.1") << "HVX071D5:h1.0,f1.1" << base + files + afc << 21 << true;
}

void TestSimulatedFamilies::familyFromVersionText()
{
    QFETCH(QString, version);
    QFETCH(QStringList, enabled);
    QFETCH(int, pins);
    QFETCH(bool, adc);

    QProcess hvsim;
    hvsim.start(QStringLiteral(HVSIM_PATH), { "--version", version });
    QVERIFY(hvsim.waitForStarted());
    // The simulator's first output line names the device to connect to, and it is waited for for
    // up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(hvsim.canReadLine(), 10000);
    const QString device = QString::fromLocal8Bit(hvsim.readLine()).trimmed();
    {
        MainWindow window;
        window.show();
        chooseConsolePort(&window, device);
        auto *info = child<QLineEdit>(&window, "moduleInfoLE");
        auto *refresh = child<QPushButton>(&window, "moduleRefreshPB");
        // Connecting is taken as done once refresh is enabled and the info field shows exactly the
        // version text given.
        QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled() && info->text() == version, 10000);
        QStringList shown;
        for (const char *name : functionButtons)
            if (child<QPushButton>(&window, name)->isEnabled())
                shown << QLatin1String(name);
        // Both lists are sorted so the order of functionButtons and of each row does not matter.
        std::sort(shown.begin(), shown.end());
        std::sort(enabled.begin(), enabled.end());
        QCOMPARE(shown, enabled);

        child<QPushButton>(&window, "showIOPB")->click();
        const QList<IO761Dialog *> dialogs = window.findChildren<IO761Dialog *>();
        QCOMPARE(dialogs.size(), 1);
        IO761Dialog *dialog = dialogs.first();
        // The table is read only after the dialog's refresh button becomes enabled.
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(dialog, "refreshPB")->isEnabled(), 10000);
        auto *table = child<QTableWidget>(dialog, "listTW");
        // Every listed pin's configuration comes from the module's reply; the row after the last
        // lists nothing.
        for (int pin = 0; pin < pins; ++pin)
            QTRY_VERIFY2(!cellText(table, pin, 3).isEmpty() && cellText(table, pin, 3) != QLatin1String("N/A"),
                qPrintable(QStringLiteral("pin %1: %2").arg(pin).arg(cellText(table, pin, 3))));
        QVERIFY(cellText(table, pins, 0).isEmpty());
        if (adc)
            QCOMPARE(cellText(table, 13, 3), QStringLiteral("default: in adc"));
        dialog->close();
    }
    // The simulator is expected to end within ten seconds with exit code 0.
    hvsim.terminate();
    QVERIFY(hvsim.waitForFinished(10000));
    QCOMPARE(hvsim.exitCode(), 0);
}

QTEST_MAIN(TestSimulatedFamilies)
#include "tst_simulatedfamilies.moc"
