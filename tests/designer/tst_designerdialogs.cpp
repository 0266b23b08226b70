/*
 * Tests the designer's dialogs: saving from the commands-output dialog, the size texts and file
 * tables of the upload confirmation, folder choosing and creation in the data-location form, and
 * the about dialog. Each dialog's file chooser and message box is replaced through an assignable
 * hook, so no test waits for a user. Messages that would have been shown are appended to boxes,
 * which init empties before every test function and data row. initTestCase moves the current
 * folder into a temporary work folder, because the data-location form creates its folders relative
 * to it, and cleanupTestCase moves back. Several tests also save a screenshot of the shown dialog.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "aboutdialog.h"
#include "commandsoutputdialog.h"
#include "datalocationform.h"
#include "designertestfiles.h"
#include "filesizelimit.h"
#include "linkedsaves.h"
#include "pngdump.h"
#include "uploadconfirmdialog.h"

namespace {

// One message box that a replaced showCritical hook would have shown, kept so a test can compare
// its title and its text.
struct Box
{
    QString title;
    QString text;
};

// findChildren searches all descendants by default, so a test can check that a line appears
// anywhere in a dialog without knowing which label holds it.
QStringList labelTexts(QWidget *widget)
{
    QStringList texts;
    for (QLabel *label : widget->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

} // namespace

class TestDesignerDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        previousDir = QDir::currentPath();
        // The data-location form creates its folders in the current folder.
        QVERIFY(QDir::setCurrent(workDir.path()));
        // This hook is static, so it stays assigned for every test in the class; it records the
        // message instead of opening a modal box that would stop the run.
        DataLocationForm::showCritical = [this](QWidget *, const QString &title, const QString &text) {
            boxes.append({ title, text });
        };
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    void init() { boxes.clear(); }

    // With raw bytes given, the file must receive those bytes whatever text is shown; with empty
    // raw bytes, it must receive the shown text exactly as passed to the dialog.
    void outputSavesRawBytesOrText_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray raw("\x06\x00\x97\x5b", 4);
        QTest::newRow("raw bytes, whatever is shown") << raw << raw;
        QTest::newRow("shown text") << QByteArray() << QByteArray("# clear display\n\\006\\000\\151\\091\n");
    }
    void outputSavesRawBytesOrText()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, expected);
        CommandsOutputDialog dialog(QStringLiteral("# clear display\n\\006\\000\\151\\091\n"), raw);
        const QString path = workDir.filePath(QStringLiteral("set.out"));
        // The lambda captures path by reference and stands in for the save-file chooser, so the
        // click saves straight to path.
        dialog.askSaveFileName = [&] { return path; };
        dialog.showCritical = [this](const QString &title, const QString &text) { boxes.append({ title, text }); };
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("savePB")), Qt::LeftButton);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(readFile(path), expected);
        // The view must stay read-only, so the text that is saved is always the text the dialog
        // was given.
        QVERIFY(dialog.findChild<QPlainTextEdit *>(QStringLiteral("outputPTE"))->isReadOnly());
    }

    // Output saved to a name that is a link reaches the file the link leads to; the links stay
    // as they were and nothing is left beside them.
    void outputSaveFollowsLinks_data() { addLinkedSaveRows(QStringLiteral("set.out")); }
    // Each row gives a chain of links and the path, relative to root, that the bytes must reach;
    // treeAfterSave computes the expected listing beforehand, so a replaced link or a stray file
    // beside it shows up as a tree difference.
    void outputSaveFollowsLinks()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, written);
        // A separate folder for each row, removed when outputs leaves scope, so one row's links
        // never meet another's.
        QTemporaryDir outputs(workDir.filePath(QStringLiteral("linked-XXXXXX")));
        const QString root = outputs.path();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/shared")));
        // An existing file at the link target, so the save has to overwrite through the link
        // rather than create a new file.
        QVERIFY(writeFile(root + QStringLiteral("/shared/set.out"), "an earlier output"));
        QVERIFY(makeLinks(root, links));
        const QStringList expected = treeAfterSave(root, written);

        const QByteArray raw("\x06\x00\x97\x5b", 4);
        CommandsOutputDialog dialog(QStringLiteral("# clear display\n"), raw);
        dialog.askSaveFileName = [&] { return firstLinkName(root, links); };
        dialog.showCritical = [this](const QString &title, const QString &text) { boxes.append({ title, text }); };
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("savePB")), Qt::LeftButton);
        // value(0) returns an empty Box when the list is empty, so the message is empty when the
        // check passes.
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(tree(root), expected);
        QCOMPARE(readFile(root + QLatin1Char('/') + written), raw);
    }

    void outputSaveFailuresKeepEarlierFile()
    {
        // 4096 bytes is larger than the 100-byte limit set below, so the write fails part-way
        // through instead of at open.
        CommandsOutputDialog dialog(QStringLiteral("text"), QByteArray(4096, '\x55'));
        dialog.showCritical = [this](const QString &title, const QString &text) { boxes.append({ title, text }); };
        const QString path = workDir.filePath(QStringLiteral("earlier.bin"));
        QVERIFY(writeFile(path, "earlier"));

        // Cancelled: nothing happens.
        dialog.askSaveFileName = [] { return QString(); };
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("savePB")), Qt::LeftButton);
        QVERIFY(boxes.isEmpty());

        // The disk fills up during the write.
        dialog.askSaveFileName = [&] { return path; };
        {
            // The limit object exists only inside this block, so the writeFile calls further down
            // run after it has gone; isSet guards against the test passing without any limit in
            // force.
            FileSizeLimit limit(100);
            QVERIFY(limit.isSet());
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("savePB")), Qt::LeftButton);
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Save Failed"));
        QCOMPARE(boxes[0].text, QStringLiteral("Could not write file:\n") + path + QStringLiteral("\n\nFile too large"));
        // The earlier content survives, and exactly one entry matches earlier.bin* even among
        // hidden files, so a failed save leaves neither a partial file nor a leftover beside it.
        QCOMPARE(readFile(path), QByteArray("earlier"));
        QCOMPARE(QDir(workDir.path()).entryList({ QStringLiteral("earlier.bin*") }, QDir::Files | QDir::Hidden).size(), 1);

        // The file cannot even be created.
        QVERIFY(writeFile(workDir.filePath(QStringLiteral("plainfile")), "x"));
        // plainfile is a regular file, so a path below it cannot be opened; this error has its own
        // text, distinct from the write failure above.
        const QString impossible = workDir.filePath(QStringLiteral("plainfile/set.bin"));
        dialog.askSaveFileName = [&] { return impossible; };
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("savePB")), Qt::LeftButton);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].text, QStringLiteral("Could not open file for writing:\n") + impossible);
    }

    void outputDialogScreenshot()
    {
        // Empty raw bytes, so only the shown text matters for this screenshot.
        CommandsOutputDialog dialog(QStringLiteral("# clear display\n\\x06\\x00\\x97\\x5b\n"), QByteArray());
        dialog.show();
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("designer_commandsoutputdialog")).isEmpty());
    }

    // The rows pin the unit edges: below 1024 the count is shown in bytes; from 1024 it is KB with
    // one decimal; from 1048576 it is MB. 1048575 stays in KB as 1024.0, and MB is the largest
    // unit, so 4 GiB reads 4096.0 MB.
    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 bytes";
        QTest::newRow("1023") << qint64(1023) << "1023 bytes";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        // 4 << 30 is 4294967296, beyond a 32-bit int, so this row checks that the size is handled
        // as a 64-bit value.
        QTest::newRow("4 GiB") << (qint64(4) << 30) << "4096.0 MB";
    }
    void sizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(UploadConfirmDialog::formatSize(bytes), text);
    }

    void uploadConfirmListsFilesAndCapacity()
    {
        const QString flash = workDir.filePath(QStringLiteral("confirm/flash"));
        QVERIFY(writeFile(flash + "/one.bin", QByteArray(100, 'a')));
        QVERIFY(writeFile(flash + "/img/two.png", QByteArray(200, 'b')));
        // The hidden file must not show up anywhere: the table lists only the two visible files
        // and the total is 100 + 200 = 300 bytes.
        QVERIFY(writeFile(flash + "/.hidden", QByteArray(5000, 'c')));
        const QString missing = workDir.filePath(QStringLiteral("confirm/none"));

        // The sizes in this value are the ones expected in the label below: 4194304 bytes shows as
        // 4.0 MB total and 1048576 as 1.0 MB available; a default StorageInfo gives the
        // unavailable text.
        StorageInfo flashInfo { true, 4194304, 1048576 };
        UploadConfirmDialog dialog(flash, missing, flashInfo, StorageInfo());
        const QList<QTableWidget *> tables = dialog.findChildren<QTableWidget *>();
        QCOMPARE(tables.size(), 2);
        QStringList files;
        for (int row = 0; row < tables[0]->rowCount(); ++row)
            files << tables[0]->item(row, 0)->text() + " " + tables[0]->item(row, 1)->text();
        // Sorted because row order is not checked; img/two.png shows that files in sub-folders are
        // listed by their path relative to the flash folder.
        files.sort();
        QCOMPARE(files, QStringList({ "img/two.png 200 bytes", "one.bin 100 bytes" }));
        // The missing folder gives an empty table and a 0-byte total rather than a message.
        QCOMPARE(tables[1]->rowCount(), 0);

        const QStringList labels = labelTexts(&dialog);
        QVERIFY(labels.contains("Total: 300 bytes (300 bytes)"));
        QVERIFY(labels.contains("Total: 0 bytes (0 bytes)"));
        QVERIFY(labels.contains("Module: 1.0 MB available of 4.0 MB total"));
        QVERIFY(labels.contains("Module capacity unavailable"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Confirm File Upload"));
        dialog.show();
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("designer_uploadconfirmdialog")).isEmpty());
    }

    // The form is built while base is the current folder, so its defaults and the folders it
    // creates lie under base; the current folder is restored straight after so later tests are not
    // affected.
    void dataLocationStartsInCurrentFolder()
    {
        const QString base = workDir.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(base));
        QVERIFY(QDir::setCurrent(base));
        DataLocationForm form;
        QDir::setCurrent(workDir.path());
        QCOMPARE(form.flashFolder(), base + "/obflash");
        QCOMPARE(form.microSDFolder(), base + "/microsd");
        QCOMPARE(form.findChild<QLineEdit *>("obFlashDirectoryLE")->text(), base + "/obflash");
        QCOMPARE(form.findChild<QLineEdit *>("microSDDirectoryLE")->text(), base + "/microsd");
        QVERIFY(QFileInfo(base + "/obflash").isDir());
        QVERIFY(QFileInfo(base + "/microsd").isDir());
        QVERIFY(boxes.isEmpty());
        form.show();
        QVERIFY(!saveScreenshot(&form, QStringLiteral("designer_datalocationform")).isEmpty());
    }

    void dataLocationBrowseAndEdit()
    {
        DataLocationForm form;
        // Each storageDirsChanged emission is recorded with its arguments as a QVariantList
        // holding the flash folder and then the microSD folder.
        QSignalSpy changed(&form, &DataLocationForm::storageDirsChanged);
        const QString chosen = workDir.filePath(QStringLiteral("chosen/flash"));
        QString caption;
        DataLocationForm::askDirectory = [&](QWidget *, const QString &text) {
            caption = text;
            return chosen;
        };
        // Choosing the same folder twice announces it twice.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(form.findChild<QPushButton *>("obFlashDirectoryPB"), Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Select On-Board Flash Directory"));
        QCOMPARE(changed.size(), 2);
        // The second emission carries the chosen folder together with the unchanged microSD
        // folder.
        QCOMPARE(changed[1], QVariantList({ chosen, form.microSDFolder() }));
        QVERIFY(QFileInfo(chosen).isDir());

        // A cancelled chooser changes nothing.
        DataLocationForm::askDirectory = [&](QWidget *, const QString &text) {
            caption = text;
            return QString();
        };
        QTest::mouseClick(form.findChild<QPushButton *>("microSDDirectoryPB"), Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Select MicroSD Directory"));
        QCOMPARE(changed.size(), 2);

        // Edited text of blanks only puts the stored folder back.
        auto *edit = form.findChild<QLineEdit *>("microSDDirectoryLE");
        const QString before = form.microSDFolder();
        // setText does not emit editingFinished, so the test emits it itself to simulate the user
        // leaving the field.
        edit->setText("   ");
        emit edit->editingFinished();
        QCOMPARE(edit->text(), before);
        QCOMPARE(changed.size(), 2);
        // Blanks around the path are trimmed before it is stored; this edit emits once more,
        // making three, and creates the folder.
        edit->setText("  " + workDir.filePath("edited/card") + " ");
        emit edit->editingFinished();
        QCOMPARE(form.microSDFolder(), workDir.filePath("edited/card"));
        QCOMPARE(changed.size(), 3);
        QVERIFY(QFileInfo(workDir.filePath("edited/card")).isDir());
        QVERIFY(boxes.isEmpty());
    }

    // blocker is a file, so blocker/microsd cannot be created; the flash folder is removed first
    // to show that a failed attempt still recreates the other folder, and the message names only
    // the folder that failed.
    void dataLocationReportsFolderItCannotCreate()
    {
        DataLocationForm form;
        QSignalSpy changed(&form, &DataLocationForm::storageDirsChanged);
        QVERIFY(writeFile(workDir.filePath("blocker"), "a file, not a folder"));
        const QString impossible = workDir.filePath("blocker/microsd");
        DataLocationForm::askDirectory = [&](QWidget *, const QString &) { return impossible; };
        const QString flash = form.flashFolder();
        QVERIFY(QDir(flash).removeRecursively());
        QTest::mouseClick(form.findChild<QPushButton *>("microSDDirectoryPB"), Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Directory Error"));
        QCOMPARE(boxes[0].text, "Failed to create storage directories:\n" + impossible);
        QVERIFY(QFileInfo(flash).isDir());
        // Announced all the same.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(form.microSDFolder(), impossible);
    }

    void aboutShowsBuildDate()
    {
        AboutDialog dialog;
        auto *date = dialog.findChild<QLabel *>("buildDateL");
        // Expected shape: a three-letter month, a day of one or two digits, a four-digit year and
        // a time as hh:mm:ss, separated by single spaces.
        QVERIFY(QRegularExpression("^[A-Z][a-z]{2} \\d{1,2} \\d{4} \\d{2}:\\d{2}:\\d{2}$").match(date->text()).hasMatch());
        // A non-null pixmap means the dialog's picture was actually loaded.
        QVERIFY(!dialog.findChild<QLabel *>("label_8")->pixmap().isNull());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About"));
        dialog.show();
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("designer_aboutdialog")).isEmpty());
    }

private:
    // Created once for the whole class; removed with everything in it when the test object is
    // destroyed.
    QTemporaryDir workDir;
    QString previousDir;
    QList<Box> boxes;
};

QTEST_MAIN(TestDesignerDialogs)
#include "tst_designerdialogs.moc"
