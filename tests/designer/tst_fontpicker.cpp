/*
 * Tests a font picker dialog in four areas: inferring a style from a font file's base name,
 * finding a family's file through fc-match or a scan of the DejaVu folder, keeping the info labels
 * and OK button in step with the chosen font, and copying the chosen font into the flash or
 * microSD folder. Each test builds its own FontPickerDialog and swaps its message-box and
 * file-dialog hooks for lambdas that record titles, texts or answers, so nothing modal blocks the
 * run. fcMatchProgram is static and shared by all tests, so cleanup restores it after each one.
 * Every expectation rests on the DejaVu files that initTestCase checks for.
 */
#include <QtTest>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QFontComboBox>
#include <QLabel>
#include <QRadioButton>

#include "fontpickerdialog.h"
#include "designertestfiles.h"
#include "pngdump.h"

#include <sys/stat.h>

namespace {

// Every expected path below is built from this folder, so the tests pass only where the DejaVu
// fonts are installed exactly here.
const QString DejaVuFolder = QStringLiteral("/usr/share/fonts/truetype/dejavu");

// Writes body after a "#!/bin/sh" line into folder/name and returns the full path, so the file can
// be put in place of fc-match.
QString script(const QString &folder, const QString &name, const QByteArray &body)
{
    const QString path = folder + QLatin1Char('/') + name;
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    // setPermissions replaces all permission bits. The owner-execute bit is what lets the dialog
    // start the script as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Aborts the whole run with qFatal when no child of that type and object name exists. A widget
// renamed in the dialog's form then shows up as a named failure instead of a null pointer used
// further on.
template <typename T> T *child(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

} // namespace

class TestFontPicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // work must exist before anything is written into it: the stub scripts and every dialog's
        // folder paths live under it.
        QVERIFY(work.isValid());
        // A failure in initTestCase stops the run before any test function, which is wanted
        // because every test reads fonts from this folder.
        QVERIFY2(QFileInfo::exists(DejaVuFolder + "/DejaVuSans-Bold.ttf"), "the tests need Debian's DejaVu fonts");
        // The silent stub exits at once with no output. The hanging stub replaces itself with a
        // 30-second sleep, so a caller that waits for it with no limit would stall.
        silentFcMatch = script(work.path(), "fc-silent", "exit 0");
        hangingFcMatch = script(work.path(), "fc-hang", "exec sleep 30");
    }
    // QtTest calls this after every test function and data row, so a stub chosen in findsFontFiles
    // never reaches the next row.
    void cleanup() { FontPickerDialog::fcMatchProgram = QStringLiteral("fc-match"); }

    void stylesFromFileNames_data()
    {
        // Each row pairs a base name without extension with the style inferFontStyle should
        // return. Bold, Oblique or Italic words and short lowercase suffixes are recognised, and
        // Oblique is reported as Italic.
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("style");
        QTest::newRow("bold oblique") << "DejaVuSans-BoldOblique" << "Bold Italic";
        QTest::newRow("bold-italic") << "Foo-Bold-Italic" << "Bold Italic";
        // A trailing "bi" must give Bold Italic, not Italic from its last letter or Bold from the
        // "b".
        QTest::newRow("suffix bi") << "timesbi" << "Bold Italic";
        QTest::newRow("suffix z") << "georgiaz" << "Bold Italic";
        QTest::newRow("bold") << "DejaVuSans-Bold" << "Bold";
        QTest::newRow("suffix bd") << "arialbd" << "Bold";
        QTest::newRow("suffix b") << "verdanab" << "Bold";
        QTest::newRow("oblique") << "DejaVuSans-Oblique" << "Italic";
        QTest::newRow("suffix i") << "ariali" << "Italic";
        QTest::newRow("regular") << "DejaVuSans" << "Regular";
        // A weight outside the recognised words, such as Medium, falls back to "Regular" instead
        // of being passed through.
        QTest::newRow("medium is regular") << "JetBrainsMono-Medium" << "Regular";
    }
    void stylesFromFileNames()
    {
        QFETCH(QString, baseName);
        QFETCH(QString, style);
        // inferFontStyle is static, so no dialog is built for these rows.
        QCOMPARE(FontPickerDialog::inferFontStyle(baseName), style);
    }

    // The real fc-match, one that prints nothing and one that never finishes: the last two
    // leave the answer to the folder scan.
    void findsFontFiles_data()
    {
        // tool indexes the programs array built in findsFontFiles: 0 is the real fc-match, 1 the
        // silent stub, 2 the hanging stub.
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("expected"); // a file name, or a prefix ending in '*', or empty
        QTest::newRow("fc-match, family and style") << 0 << "DejaVu Sans" << "Bold" << "DejaVuSans-Bold.ttf";
        QTest::newRow("fc-match, family only") << 0 << "DejaVu Sans Mono" << "" << "DejaVuSansMono.ttf";
        // fc-match answers even an unknown family with some other family's font. The dialog must
        // not take that file, so the result is empty.
        QTest::newRow("fc-match falls back to another family") << 0 << "No Such Family" << "Bold" << "";
        QTest::newRow("scan, family and style") << 1 << "DejaVu Sans Mono" << "Bold" << "DejaVuSansMono-Bold.ttf";
        // "Medium" is not a style the names reveal, yet the scan still returns a file of the
        // family. The row therefore accepts any name starting with "DejaVuSansMono".
        QTest::newRow("scan, style not inferred") << 1 << "DejaVu Sans Mono" << "Medium" << "DejaVuSansMono*";
        QTest::newRow("scan, unknown family") << 1 << "No Such Family" << "" << "";
        // The dialog has to give up on fc-match after its timeout and still find the file through
        // the folder scan.
        QTest::newRow("hanging fc-match") << 2 << "DejaVu Sans Mono" << "Bold" << "DejaVuSansMono-Bold.ttf";
    }
    void findsFontFiles()
    {
        QFETCH(int, tool);
        QFETCH(QString, family);
        QFETCH(QString, style);
        QFETCH(QString, expected);
        const QString programs[] = { QStringLiteral("fc-match"), silentFcMatch, hangingFcMatch };
        // The two paths name the flash and microSD folders. findFontFile copies nothing, so the
        // test never creates them.
        FontPickerDialog dialog(work.filePath("f"), work.filePath("m"));
        FontPickerDialog::fcMatchProgram = programs[tool];
        QElapsedTimer clock;
        clock.start();
        const QString file = dialog.findFontFile(family, style);
        // The bound is the dialog's own fc-match timeout plus 5 s for starting processes and
        // scanning. Only a wait that runs past the timeout trips it.
        QVERIFY2(clock.elapsed() < FontPickerDialog::FcMatchTimeoutMs + 5000, "fc-match was waited for too long");
        const QString name = QFileInfo(file).fileName();
        // expected is checked in three ways: empty means no file may be returned, a trailing '*'
        // checks only the name's prefix, and anything else must match the file name exactly.
        if (expected.isEmpty())
            QVERIFY2(file.isEmpty(), qPrintable(file));
        else if (expected.endsWith('*'))
            QVERIFY2(name.startsWith(expected.chopped(1)), qPrintable(file));
        else
            QCOMPARE(name, expected);
    }

    void infoFollowsTheChosenFont()
    {
        FontPickerDialog dialog(work.filePath("flash"), work.filePath("card"));
        auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // Before a font is chosen, OK stays disabled and all four info labels show "-".
        QVERIFY(!ok->isEnabled());
        for (const char *name : { "fontNameL", "fontFileL", "charactersL", "fileSizeL" })
            QCOMPARE(child<QLabel>(&dialog, name)->text(), QStringLiteral("-"));

        child<QFontComboBox>(&dialog, "familyCB")->setCurrentFont(QFont("DejaVu Sans Mono"));
        auto *styles = child<QComboBox>(&dialog, "styleCB");
        QVERIFY(styles->findText("Bold") >= 0);
        // The labels are read right after the index change without running the event loop, so the
        // lookup has to run synchronously from that change.
        styles->setCurrentIndex(styles->findText("Bold"));
        const QString file = DejaVuFolder + "/DejaVuSansMono-Bold.ttf";
        QCOMPARE(child<QLabel>(&dialog, "fontFileL")->text(), file);
        QCOMPARE(child<QLabel>(&dialog, "fontNameL")->text(), QStringLiteral("DejaVu Sans Mono"));
        const qint64 size = QFileInfo(file).size();
        // The KB figure uses integer division. For example, 340712 bytes shows as "332 KB (340712
        // bytes)".
        QCOMPARE(child<QLabel>(&dialog, "fileSizeL")->text(), QString("%1 KB (%2 bytes)").arg(size / 1024).arg(size));
        // The character count is only checked to be above 1000, since the exact number depends on
        // the installed font.
        QVERIFY(child<QLabel>(&dialog, "charactersL")->text().toInt() > 1000);
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.fontFamily(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(dialog.fontStyle(), QStringLiteral("Bold"));
        // The dialog is shown before the screenshot so that it is laid out. saveScreenshot is
        // expected to return a non-empty result.
        dialog.show();
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("designer_fontpickerdialog")).isEmpty());
    }

    void unknownFamilyIsReported()
    {
        FontPickerDialog dialog(work.filePath("flash"), work.filePath("card"));
        QStringList boxes;
        dialog.showInformation = [&](const QString &title, const QString &text) { boxes << title << text; };
        auto *families = child<QFontComboBox>(&dialog, "familyCB");
        // setEditText puts a family that matches no installed font into the combo's editor, which
        // setCurrentFont could not do.
        families->setEditText("No Such Family");
        child<QComboBox>(&dialog, "styleCB")->setCurrentText("Bold");
        // The slot is invoked by name through the meta-object to run the lookup that a family
        // change would start.
        QMetaObject::invokeMethod(&dialog, "onSystemFontChanged");
        // The style is read after the lookup because the message quotes whatever the style box
        // holds then. The expected text adds a space and the style only when that is non-empty, as
        // in "No Such Family Bold".
        const QString style = child<QComboBox>(&dialog, "styleCB")->currentText();
        QCOMPARE(boxes.value(0), QStringLiteral("Font File Not Found"));
        QCOMPARE(boxes.value(1),
                 QString("The font file for \"No Such Family%1\" could not be located automatically.\n\n"
                         "Please select the font file manually.")
                     .arg(style.isEmpty() ? QString() : " " + style));
        // A failed lookup leaves the name label at "-".
        QCOMPARE(child<QLabel>(&dialog, "fontNameL")->text(), QStringLiteral("-"));
    }

    // What lies at the destination, and whether the user lets a different file be replaced.
    void copyRules_data()
    {
        // When fontFile is true a file is chosen through Browse; when false a system font is
        // chosen through the family and style boxes.
        QTest::addColumn<bool>("fontFile");
        QTest::addColumn<QString>("existing"); // none, same, different, source, link
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("accepted");
        // asked is whether askQuestion must be called. A question comes only when a browsed file
        // would replace something with other content.
        QTest::addColumn<bool>("asked");
        QTest::newRow("file, fresh copy") << true << "none" << false << true << false;
        QTest::newRow("file, copy already there") << true << "same" << false << true << false;
        // The browsed file is the destination itself, so there is nothing to copy and nothing to
        // ask.
        QTest::newRow("file, chosen file is the destination") << true << "source" << false << true << false;
        QTest::newRow("file, different file kept") << true << "different" << false << false << true;
        QTest::newRow("file, different file replaced") << true << "different" << true << true << true;
        // A system font overwrites whatever differs at its destination without asking.
        QTest::newRow("system font replaces") << false << "different" << false << true << false;
        // A link there leads out of the drive folder: a regular file takes its place, its target
        // stays as it was.
        QTest::newRow("file, link replaced") << true << "link" << true << true << true;
        QTest::newRow("system font replaces a link") << false << "link" << false << true << false;
    }
    void copyRules()
    {
        QFETCH(bool, fontFile);
        QFETCH(QString, existing);
        QFETCH(bool, replace);
        QFETCH(bool, accepted);
        QFETCH(bool, asked);

        // Each row gets its own temporary tree, so files written by one row never meet the next.
        QTemporaryDir dir;
        const QString flash = dir.filePath("obflash");
        QVERIFY(QDir().mkpath(flash));
        const QByteArray font = readFile(DejaVuFolder + "/DejaVuSansMono.ttf");
        // The mixed-case source name and the lowercase destination name expect the copy to take
        // the source's file name in lower case. The system-font case repeats this with
        // DejaVuSansMono-Bold.
        QString source = dir.filePath("src/MyMono.TTF");
        QString destination = flash + "/mymono.ttf";
        if (!fontFile) {
            source = DejaVuFolder + "/DejaVuSansMono-Bold.ttf";
            destination = flash + "/dejavusansmono-bold.ttf";
        }
        // The bytes that must end up at the destination are taken before the "source" row
        // redirects source. For a system font they are read from the DejaVu folder.
        const QByteArray sourceBytes = fontFile ? font : readFile(source);
        // In this row the font is written straight to the destination path, and that same path is
        // what Browse returns.
        if (existing == "source")
            source = destination;
        if (fontFile)
            QVERIFY(writeFile(source, font));
        if (existing == "same")
            QVERIFY(writeFile(destination, font));
        if (existing == "different")
            QVERIFY(writeFile(destination, "another font"));
        const QString outside = dir.filePath("outside.ttf");
        // The destination becomes a symlink to a file outside the flash folder.
        if (existing == "link")
            QVERIFY(writeFile(outside, "another font") && QFile::link(outside, destination));

        FontPickerDialog dialog(flash, dir.filePath("microsd"));
        bool wasAsked = false;
        // askQuestion returns the row's replace answer and records that it was called.
        dialog.askQuestion = [&](const QString &, const QString &) {
            wasAsked = true;
            return replace;
        };
        QStringList boxes;
        // Only titles are kept, because every row expects no critical box at all.
        dialog.showCritical = [&](const QString &title, const QString &) { boxes << title; };
        if (fontFile) {
            // The browse tests always switch locationCB to index 1 before calling onBrowseClicked.
            child<QComboBox>(&dialog, "locationCB")->setCurrentIndex(1);
            dialog.askOpenFileName = [&] { return source; };
            QMetaObject::invokeMethod(&dialog, "onBrowseClicked");
        } else {
            child<QFontComboBox>(&dialog, "familyCB")->setCurrentFont(QFont("DejaVu Sans Mono"));
            auto *styles = child<QComboBox>(&dialog, "styleCB");
            styles->setCurrentIndex(styles->findText("Bold"));
        }
        // accept is where the copy happens. A refused replacement leaves the result unaccepted.
        dialog.accept();

        QCOMPARE(wasAsked, asked);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // A refused copy leaves fontFilePath empty and the old "another font" bytes in place.
        QCOMPARE(dialog.fontFilePath(), accepted ? destination : QString());
        QCOMPARE(readFile(destination), accepted ? sourceBytes : QByteArray("another font"));
        // Hidden is included so that a temporary or backup file left in the flash folder would
        // also be counted. Exactly one file may remain.
        QCOMPARE(QDir(flash).entryList(QDir::Files | QDir::Hidden).size(), 1);
        if (existing == "link") {
            QCOMPARE(readFile(outside), QByteArray("another font"));
            // The link itself is replaced by a regular file, and its target is left untouched.
            QVERIFY(!QFileInfo(destination).isSymLink());
        }
    }

    void onlyRegularFontFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("afterBrowsing");
        QTest::newRow("pipe") << "pipe" << false;
        QTest::newRow("link to a pipe") << "link" << false;
        QTest::newRow("pipe in place of the chosen file") << "pipe" << true;
    }
    // The font database and the copy would wait for ever on a pipe nobody writes to: only a
    // regular file is read, anything else gets a message.
    void onlyRegularFontFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, afterBrowsing);

        QTemporaryDir dir;
        const QString flash = dir.filePath("obflash");
        QVERIFY(QDir().mkpath(flash));
        const QString path = dir.filePath("Chosen.ttf");
        const QString pipe = dir.filePath("pipe");
        // For "link", a FIFO is made at "pipe" and Chosen.ttf is linked to it. Otherwise
        // Chosen.ttf is the FIFO itself. mkfifo returns 0 on success, and mode 0600 gives only the
        // owner read and write.
        auto makeSpecial = [&] {
            if (kind == QLatin1String("link"))
                return mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 && QFile::link(pipe, path);
            return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        };

        FontPickerDialog dialog(flash, dir.filePath("microsd"));
        QStringList boxes;
        // Warnings and critical boxes land in one list, so the exact-list check below proves that
        // only one box appeared.
        dialog.showWarning = [&](const QString &title, const QString &text) { boxes << title << text; };
        dialog.showCritical = [&](const QString &title, const QString &text) { boxes << title << text; };
        child<QComboBox>(&dialog, "locationCB")->setCurrentIndex(1);
        dialog.askOpenFileName = [&] { return path; };
        auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        const QString reason = QStringLiteral("It is a pipe (FIFO), not a regular file.");
        // A real font is browsed first so OK is enabled, then the file is swapped for a pipe
        // before accept. This proves the file kind is checked again at copy time, not only while
        // browsing.
        if (afterBrowsing) {
            QVERIFY(writeFile(path, readFile(DejaVuFolder + "/DejaVuSans.ttf")));
            QMetaObject::invokeMethod(&dialog, "onBrowseClicked");
            QVERIFY(ok->isEnabled());
            QVERIFY(QFile::remove(path) && makeSpecial());
            dialog.accept();
            QCOMPARE(boxes.value(0), QStringLiteral("Copy Failed"));
            // The destination name is the lowercased source name, and the reason follows after a
            // blank line.
            QCOMPARE(boxes.value(1), "Failed to copy font file to:\n" + flash + "/chosen.ttf\n\n" + reason);
            QVERIFY(dialog.result() != QDialog::Accepted);
        } else {
            QVERIFY(makeSpecial());
            QMetaObject::invokeMethod(&dialog, "onBrowseClicked");
            // The link row expects the same pipe reason, so the link is followed to its target
            // before the check.
            QCOMPARE(boxes, QStringList({ "Unusable File", "This cannot be used as a font file:\n" + path + "\n\n" + reason }));
            QVERIFY(child<QLineEdit>(&dialog, "fileLE")->text().isEmpty());
            QCOMPARE(child<QLabel>(&dialog, "fontNameL")->text(), QStringLiteral("-"));
            QVERIFY(!ok->isEnabled());
        }
        // In both branches nothing is copied and nothing is recorded as the chosen file.
        QVERIFY(dialog.fontFilePath().isEmpty());
        QVERIFY(QDir(flash).isEmpty());
    }

    void copyFailureKeepsDialogOpen()
    {
        QTemporaryDir dir;
        // "blocker" is a regular file, so a microSD folder beneath it cannot be created and the
        // copy must fail.
        QVERIFY(writeFile(dir.filePath("blocker"), "a file, not a folder"));
        const QString card = dir.filePath("blocker/microsd");
        FontPickerDialog dialog(dir.filePath("obflash"), card);
        QStringList boxes;
        dialog.showCritical = [&](const QString &title, const QString &text) { boxes << title << text; };
        // Checking the microSD button sends the copy to the card folder instead of flash.
        child<QRadioButton>(&dialog, "microSDRB")->setChecked(true);
        child<QComboBox>(&dialog, "locationCB")->setCurrentIndex(1);
        dialog.askOpenFileName = [&] { return DejaVuFolder + "/DejaVuSans.ttf"; };
        QMetaObject::invokeMethod(&dialog, "onBrowseClicked");
        dialog.accept();
        QCOMPARE(boxes.value(0), QStringLiteral("Copy Failed"));
        // Only the prefix is compared, since this test does not fix the reason text that follows
        // the blank line.
        QVERIFY2(boxes.value(1).startsWith("Failed to copy font file to:\n" + card + "/dejavusans.ttf\n\n"),
                 qPrintable(boxes.value(1)));
        QVERIFY(dialog.result() != QDialog::Accepted);
        QVERIFY(dialog.fontFilePath().isEmpty());
    }

private:
    // Lives for the whole run. It holds the two stub scripts and the folder paths given to dialogs
    // that never copy.
    QTemporaryDir work;
    QString silentFcMatch;
    QString hangingFcMatch;
};

QTEST_MAIN(TestFontPicker)
#include "tst_fontpicker.moc"
