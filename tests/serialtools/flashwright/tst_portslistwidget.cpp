/*
 * Tests PortsListWidget against a fake device folder: SerialPortEnumerator's root is a temporary
 * directory whose dev folder is emptied before each test, and empty files created there stand in
 * for device nodes. A model lookup that names only ttyUSB0 lets the "name = model" form be checked
 * alongside plain names. Each test refreshes the list itself and checks the item texts, the device
 * path behind the current row and the signals a refresh emits.
 */
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include "flashwright/portslistwidget.h"
#include "serialportenumerator.h"

using flashwright::PortsListWidget;

// A fake device folder for the enumerator, with no udev behind it.
class TestPortsListWidget : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root;

    void addNode(const QString &name)
    {
        QFile node(root.path() + QStringLiteral("/dev/") + name);
        // An empty file is enough; the listing test shows the enumerator lists such files when
        // their names match.
        QVERIFY(node.open(QIODevice::WriteOnly));
    }
    void removeNode(const QString &name) { QVERIFY(QFile::remove(root.path() + QStringLiteral("/dev/") + name)); }
    QString nodePath(const QString &name) const { return root.path() + QStringLiteral("/dev/") + name; }

    // Collects the text of every row in display order.
    static QStringList texts(const QListWidget &list)
    {
        QStringList out;
        for (int row = 0; row < list.count(); ++row)
            out << list.item(row)->text();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        SerialPortEnumerator::setRootPath(root.path());
        // Only a path ending in ttyUSB0 gets a model, so every other port is shown by name alone.
        SerialPortEnumerator::setModelLookup([](const QString &path) {
            return path.endsWith(QLatin1String("ttyUSB0")) ? QStringLiteral("USB Serial") : QString();
        });
    }
    void init()
    {
        // Runs before each test, so every test starts from an empty dev folder.
        QDir(root.path() + QStringLiteral("/dev")).removeRecursively();
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("dev")));
    }
    void cleanupTestCase()
    {
        SerialPortEnumerator::setRootPath(QString());
        SerialPortEnumerator::setModelLookup(SerialPortEnumerator::ModelLookup());
    }

    void startsEmpty()
    {
        PortsListWidget list;
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list.getCurrentDevicePath(), QString());
    }

    void noPorts()
    {
        PortsListWidget list;
        QSignalSpy done(&list, SIGNAL(refreshComplete()));
        list.refreshListing();
        // With no ports the list shows one placeholder row and still ends the refresh with exactly
        // one refreshComplete.
        QCOMPARE(texts(list), QStringList{QStringLiteral("(no ports detected)")});
        QCOMPARE(done.count(), 1);
        list.setCurrentRow(0);
        // Selecting the placeholder gives no device path.
        QCOMPARE(list.getCurrentDevicePath(), QString());
    }

    void listsPortsWithTheirPaths()
    {
        addNode(QStringLiteral("ttyUSB0"));
        addNode(QStringLiteral("ttyACM3"));
        // console is created but not expected in the listing, so nodes are filtered by name.
        addNode(QStringLiteral("console"));
        PortsListWidget list;
        list.refreshListing();
        QStringList shown = texts(list);
        // Both lists are sorted because the order of the listing is not part of what is checked.
        shown.sort();
        QStringList expected{QStringLiteral("ttyUSB0 = USB Serial"), QStringLiteral("ttyACM3")};
        expected.sort();
        QCOMPARE(shown, expected);
        for (int row = 0; row < list.count(); ++row) {
            list.setCurrentRow(row);
            const QString node = nodePath(list.item(row)->text().startsWith(QLatin1String("ttyUSB0"))
                                                  ? QStringLiteral("ttyUSB0")
                                                  : QStringLiteral("ttyACM3"));
            // Absolute paths are compared, so the test does not depend on how the widget spells
            // the path it returns.
            QCOMPARE(QFileInfo(list.getCurrentDevicePath()).absoluteFilePath(), QFileInfo(node).absoluteFilePath());
        }
    }

    // A refresh keeps the choice while the port is there and drops it when it has gone,
    // without ever emitting the list's change signals; each ends with one refreshComplete.
    void refreshKeepsOrDropsTheChoiceSilently()
    {
        addNode(QStringLiteral("ttyUSB0"));
        addNode(QStringLiteral("ttyS1"));
        PortsListWidget list;
        list.refreshListing();
        const int row = texts(list).indexOf(QStringLiteral("ttyS1"));
        QVERIFY(row >= 0);
        list.setCurrentRow(row);
        const QString chosen = list.getCurrentDevicePath();

        // The spies are created after the first choice, so they count only what the two refreshes
        // below emit.
        QSignalSpy changed(&list, SIGNAL(currentItemChanged(QListWidgetItem*,QListWidgetItem*)));
        QSignalSpy rowChanged(&list, SIGNAL(currentRowChanged(int)));
        QSignalSpy done(&list, SIGNAL(refreshComplete()));
        addNode(QStringLiteral("ttyACM0"));
        list.refreshListing();
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.getCurrentDevicePath(), chosen);
        QCOMPARE(list.currentItem()->text(), QStringLiteral("ttyS1"));

        removeNode(QStringLiteral("ttyS1"));
        list.refreshListing();
        QCOMPARE(list.count(), 2);
        // The chosen port's node is gone, so the choice is dropped with no row taking its place.
        QCOMPARE(list.currentItem(), nullptr);
        QCOMPARE(list.getCurrentDevicePath(), QString());

        QCOMPARE(changed.count(), 0);
        QCOMPARE(rowChanged.count(), 0);
        QCOMPARE(done.count(), 2);
    }

    void comListMode()
    {
        addNode(QStringLiteral("ttyUSB0"));
        PortsListWidget list;
        // In COM mode the list shows COM1 to COM32 whatever nodes exist, and those rows have no
        // device path behind them.
        list.setComListMode(true);
        list.refreshListing();
        QCOMPARE(list.count(), 32);
        QCOMPARE(list.item(0)->text(), QStringLiteral("COM1"));
        QCOMPARE(list.item(31)->text(), QStringLiteral("COM32"));
        list.setCurrentRow(4);
        QCOMPARE(list.getCurrentDevicePath(), QString());
    }
};

QTEST_MAIN(TestPortsListWidget)
#include "tst_portslistwidget.moc"
