/*
 * Checks serial port discovery and the port chooser against a temporary root folder whose dev
 * folder holds plain files with staggered modification times. init points SerialPortEnumerator's
 * static root path and model lookup at that folder for each test, and cleanup clears both, so no
 * test sees another's files or lookup. The enumeration tests check which names are listed, in what
 * order and with what model text. The chooser tests drive PortsComboBox through refreshes, a
 * selection, a vanished node and legacy fixed names, watching its index and text signals.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "pngdump.h"
#include "portscombobox.h"
#include "serialportenumerator.h"

// A fake root folder with a "dev" folder of plain files, each given its own modification time.
class FakeDevFolder
{
public:
    // The temporary folder itself is made when root is constructed; only the dev folder under it
    // is added here.
    FakeDevFolder() { QDir(root.path()).mkdir(QStringLiteral("dev")); }

    // Files named later get newer times.
    void addNodes(const QStringList &names)
    {
        // age goes up before it is used, so with ten names the first file is one second past base
        // and the last ten seconds past it; base lies a day back, so every time is in the past.
        for (const QString &name : names) {
            QFile file(devPath(name));
            // On failure QVERIFY records it and returns from this helper only, so the calling test
            // carries on.
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(base.addSecs(++age), QFileDevice::FileModificationTime));
        }
    }
    void removeNode(const QString &name) { QVERIFY(QFile::remove(devPath(name))); }
    QString devPath(const QString &name) const { return root.path() + QStringLiteral("/dev/") + name; }
    QString rootPath() const { return root.path(); }

private:
    QTemporaryDir root;
    QDateTime base = QDateTime::currentDateTime().addDays(-1);
    int age = 0;
};

// Collects every item's text in index order, placeholder included, for whole-list comparisons.
static QStringList itemTexts(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

class TestPortEnumeration : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder per test: reset destroys the previous one, and its temporary directory with
        // it.
        fake.reset(new FakeDevFolder);
        SerialPortEnumerator::setRootPath(fake->rootPath());
        // Gives a model only to ttyUSB0 and ttyACM0; every other node gets an empty string and is
        // listed by its file name alone.
        SerialPortEnumerator::setModelLookup([](const QString &path) {
            const QString name = QFileInfo(path).fileName();
            if (name == QLatin1String("ttyUSB0"))
                return QStringLiteral("FT232R_USB_UART");
            if (name == QLatin1String("ttyACM0"))
                return QStringLiteral("Display %1 %2 module");
            return QString();
        });
    }
    void cleanup()
    {
        // Clears the static settings made in init, so nothing after this test reads from a folder
        // that reset is about to remove.
        SerialPortEnumerator::setRootPath(QString());
        SerialPortEnumerator::setModelLookup(nullptr);
        fake.reset();
    }

    void listsSerialNodesNewestFirst()
    {
        // The expected result below keeps six of these and drops console, ttyX0, ttyusb1 and
        // .ttyS9; the kept ones come back in the reverse of this order, newest first.
        fake->addNodes({ QStringLiteral("console"), QStringLiteral("ttyS0"), QStringLiteral("ttyX0"),
            QStringLiteral("ttyUSB0"), QStringLiteral("tty.usbserial"), QStringLiteral("ttyACM0"),
            QStringLiteral("ttyusb1"), QStringLiteral("ttyHV1"), QStringLiteral(".ttyS9"),
            QStringLiteral("ttys004") });
        const QList<portInfo> ports = SerialPortEnumerator().enumerateSerialPorts();
        QStringList names;
        for (const portInfo &port : ports) {
            names << port.name;
            // Each port's description equals its name, model suffix included, and its path lies in
            // the fake dev folder under its own file name.
            QCOMPARE(port.description, port.name);
            QVERIFY(port.available);
            QCOMPARE(port.devicePath, fake->devPath(QFileInfo(port.devicePath).fileName()));
        }
        // The ACM entry keeps %1 and %2 literally: the model text reaches the name without any
        // argument substitution.
        QCOMPARE(names,
            QStringList({ QStringLiteral("ttys004"), QStringLiteral("ttyHV1"),
                QStringLiteral("ttyACM0 = Display %1 %2 module"), QStringLiteral("tty.usbserial"),
                QStringLiteral("ttyUSB0 = FT232R_USB_UART"), QStringLiteral("ttyS0") }));
    }

    void missingDeviceFolderGivesNoPorts()
    {
        // A root without a dev folder yields an empty list rather than an error.
        SerialPortEnumerator::setRootPath(fake->rootPath() + QStringLiteral("/absent"));
        QVERIFY(SerialPortEnumerator().enumerateSerialPorts().isEmpty());
    }

    void realLookupFallsBackToFileName()
    {
        // Without a lookup the enumerator uses its own udevModel; a path with no such file gives
        // an empty model, and the node is then named by its file name only.
        SerialPortEnumerator::setModelLookup(nullptr);
        fake->addNodes({ QStringLiteral("ttyUSB7") });
        QVERIFY(SerialPortEnumerator::udevModel(fake->devPath(QStringLiteral("missing"))).isEmpty());
        const QList<portInfo> ports = SerialPortEnumerator().enumerateSerialPorts();
        QCOMPARE(ports.size(), 1);
        QCOMPARE(ports.at(0).name, QStringLiteral("ttyUSB7"));
    }

    void chooserListsPortsAndMarksTheOpenOne()
    {
        // null is not listed, and ttyUSB0, added after ttyS0, comes first.
        fake->addNodes({ QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0"), QStringLiteral("null") });
        PortsComboBox box;
        QSignalSpy index(&box, &QComboBox::currentIndexChanged);
        QSignalSpy text(&box, &QComboBox::currentTextChanged);
        // Before any refresh the box holds only the placeholder.
        QCOMPARE(itemTexts(box), QStringList({ QStringLiteral("select port...") }));

        box.refreshPortList();
        QCOMPARE(itemTexts(box),
            QStringList({ QStringLiteral("select port..."), QStringLiteral("ttyUSB0 = FT232R_USB_UART"),
                QStringLiteral("ttyS0") }));
        QCOMPARE(box.currentIndex(), 0);
        // The placeholder carries an empty string as data; each port carries its device path.
        QCOMPARE(box.itemData(0).toString(), QString());
        QCOMPARE(box.itemData(1).toString(), fake->devPath(QStringLiteral("ttyUSB0")));

        box.setCurrentIndex(1);
        QCOMPARE(index.count(), 1);
        // Spies are emptied here so that the counts checked at the end cover only the later
        // refreshes and clearPorts.
        index.clear();
        text.clear();

        // Refreshing keeps the chosen port selected and appends " (open)" to its text.
        box.refreshPortList();
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("ttyUSB0 = FT232R_USB_UART (open)"));
        QCOMPARE(box.currentData().toString(), fake->devPath(QStringLiteral("ttyUSB0")));
        saveScreenshot(&box, QStringLiteral("portscombobox_open"));

        // Once the selected node is gone, the refresh drops it and the selection falls back to the
        // placeholder; the zero counts at the end show this happens without currentIndexChanged or
        // currentTextChanged.
        fake->removeNode(QStringLiteral("ttyUSB0"));
        box.refreshPortList();
        QCOMPARE(itemTexts(box), QStringList({ QStringLiteral("select port..."), QStringLiteral("ttyS0") }));
        QCOMPARE(box.currentIndex(), 0);

        // clearPorts leaves only the placeholder.
        box.clearPorts();
        QCOMPARE(box.count(), 1);
        QCOMPARE(index.count(), 0);
        QCOMPARE(text.count(), 0);
    }

    void chooserSaysWhenNoPortIsThere()
    {
        PortsComboBox box;
        // Opening the popup refreshes the list; with an empty dev folder it adds one "(no ports
        // detected)" entry whose data is empty.
        box.showPopup();
        QCOMPARE(itemTexts(box),
            QStringList({ QStringLiteral("select port..."), QStringLiteral("(no ports detected)") }));
        QCOMPARE(box.itemData(1).toString(), QString());
        box.hidePopup();
    }

    void legacyModeOffersFixedNames()
    {
        fake->addNodes({ QStringLiteral("ttyS0") });
        PortsComboBox box;
        // In legacy mode the list is the placeholder plus COM1 to COM32, 33 items, each with its
        // own name as data, and the ttyS0 node is ignored.
        box.setLegacyCom(true);
        QSignalSpy index(&box, &QComboBox::currentIndexChanged);
        box.refreshPortList();
        QCOMPARE(box.count(), 33);
        QCOMPARE(box.itemText(1), QStringLiteral("COM1"));
        QCOMPARE(box.itemText(32), QStringLiteral("COM32"));
        QCOMPARE(box.itemData(32).toString(), QStringLiteral("COM32"));
        // A legacy selection does not survive a refresh: index 5 returns to 0, again without an
        // index signal.
        box.setCurrentIndex(5);
        index.clear();
        box.refreshPortList();
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(index.count(), 0);
    }

private:
    QScopedPointer<FakeDevFolder> fake;
};

QTEST_MAIN(TestPortEnumeration)
#include "tst_portenumeration.moc"
