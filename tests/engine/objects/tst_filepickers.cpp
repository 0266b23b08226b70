/*
 * Drives the image and video file picker dialogs headlessly by replacing their three hooks (file
 * chooser, message box, existing-file question) with lambdas that answer from the test and record
 * what was shown. Before every test and data row, init makes a fresh temporary tree with flash, sd
 * and Pics folders. Picker builds a dialog over the two drive folders, choose browses to a path
 * and ticks a drive, and ok forces an accept and reports whether it went through. The tests check
 * the copy into the drive folder under a lower-case name, the returned module path, handling of an
 * existing destination, name limits, the File Info box, refusal of anything but regular files, and
 * symbolic links at the destination.
 */
#include "imagefilepickerdialog.h"
#include "pngdump.h"
#include "videofilepickerdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Registers the enum with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(FilePickerDialog::ExistingFile)

namespace {

// Succeeds only if the file opens and every byte is written, so a short write fails the
// surrounding QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable or absent file reads as the marker "<missing>", so rows can expect absence as an
// ordinary byte value.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The value shown beside a label of the "File Info" box.
QString info(FilePickerDialog &dialog, const QString &label)
{
    // Looks only in group boxes titled "File Info" and matches the label text exactly, colon
    // included (e.g. "File Size:").
    for (QGroupBox *box : dialog.findChildren<QGroupBox *>()) {
        if (box->title() != QStringLiteral("File Info"))
            continue;
        auto *form = static_cast<QFormLayout *>(box->layout());
        for (int row = 0; row < form->rowCount(); ++row) {
            auto *name = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            if (name && name->text() == label)
                return qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::FieldRole)->widget())->text();
        }
    }
    // A label that has no row gives "<no row>", which fileInfo uses to show the video dialog has
    // no Type row.
    return QStringLiteral("<no row>");
}

// A picker whose dialogs answer from the test.
struct Picker
{
    // The video flag picks the video dialog with an .avi filter; otherwise the image dialog with
    // its four image suffixes.
    Picker(const QString &flash, const QString &sd, bool video = false)
    {
        if (video)
            dialog.reset(new VideoFilePickerDialog(QStringLiteral("Select Video File"),
                                                   QStringLiteral("Video Files (*.avi)"), flash, sd, nullptr));
        else
            dialog.reset(new ImageFilePickerDialog(QStringLiteral("Select Image File"),
                                                   QStringLiteral("Image Files (*.jpg *.jpeg *.bmp *.png)"), flash,
                                                   sd, nullptr));
        // The file chooser returns whatever choose stored last, so an empty string acts as a
        // cancelled chooser.
        dialog->askOpenFileName = [this] { return chosen; };
        dialog->showMessage = [this](QMessageBox::Icon icon, const QString &title, const QString &text) {
            // Each message becomes "icon|title|text" with the icon's integer value, the form every
            // expected string in the tests is built in.
            messages << QStringLiteral("%1|%2|%3").arg(int(icon)).arg(title, text);
        };
        // Every existing-file question records its destination path and gets the answer set on the
        // Picker.
        dialog->askExistingFile = [this](const QString &destination) {
            questions << destination;
            return answer;
        };
    }
    // Browses to the path through the hooked chooser, then ticks radio button 0 for flash or 1 for
    // microSD; the rows show this order, since index 1 gives "b:/" module paths.
    void choose(const QString &path, bool microSD = false)
    {
        chosen = path;
        dialog->onBrowseClicked();
        dialog->findChildren<QRadioButton *>().at(microSD ? 1 : 0)->setChecked(true);
    }
    // The result is reset to Rejected first, so an Accepted left by an earlier call cannot hide a
    // refused accept; the return is true only when accept() went through.
    bool ok()
    {
        dialog->setResult(QDialog::Rejected);
        dialog->accept();
        return dialog->result() == QDialog::Accepted;
    }

    QScopedPointer<FilePickerDialog> dialog;
    QString chosen;
    QStringList messages;
    QStringList questions;
    // CancelCopy by default, so a test that never sets an answer cancels on any question.
    FilePickerDialog::ExistingFile answer = FilePickerDialog::CancelCopy;
};

} // namespace

// Each slot is a separate Qt Test function; the _data slots feed rows to their namesakes, and init
// runs before each test.
class TestFilePickers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copiesUnderLowerCaseName_data();
    void copiesUnderLowerCaseName();
    void existingDestination_data();
    void existingDestination();
    void fileAlreadyInTheFolder();
    void failedCopyIsReported();
    void unsuitableNames_data();
    void unsuitableNames();
    void okWithoutFile();
    void fileInfo();
    void imageInfo_data();
    void imageInfo();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void linkAtDestination_data();
    void linkAtDestination();

private:
    // Replaced in every init, which deletes the previous temporary tree along with everything the
    // last test left in it.
    QScopedPointer<QTemporaryDir> m_root;
    QString m_flash, m_sd, m_source;
};

void TestFilePickers::init()
{
    m_root.reset(new QTemporaryDir);
    QVERIFY(m_root->isValid());
    m_flash = m_root->filePath(QStringLiteral("flash"));
    m_sd = m_root->filePath(QStringLiteral("sd"));
    // The source folder keeps mixed-case names, so lower-casing on copy is visible in the
    // destination.
    m_source = m_root->filePath(QStringLiteral("Pics"));
    QVERIFY(QDir().mkpath(m_flash) && QDir().mkpath(m_sd) && QDir().mkpath(m_source));
}

void TestFilePickers::copiesUnderLowerCaseName_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("microSD");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("modulePath");

    // Flash maps to the "a:/" prefix and microSD to "b:/"; the whole name is lower-cased, spaces
    // and suffix included, and a name without a suffix stays without one.
    QTest::newRow("image to flash") << false << false << "Logo.PNG" << "a:/logo.png";
    QTest::newRow("image to microSD") << false << true << "Logo.PNG" << "b:/logo.png";
    QTest::newRow("video to flash") << true << false << "Intro Clip.AVI" << "a:/intro clip.avi";
    QTest::newRow("name without suffix") << true << true << "MOVIE" << "b:/movie";
}

void TestFilePickers::copiesUnderLowerCaseName()
{
    QFETCH(bool, video);
    QFETCH(bool, microSD);
    QFETCH(QString, name);
    QFETCH(QString, modulePath);

    // The explicit length 16 keeps the zero byte and 0xff after the 14 text characters, so a copy
    // that stops at a zero byte or alters high bytes fails the comparison.
    const QByteArray content("picture bytes \0\xff", 16);
    const QString source = m_source + QLatin1Char('/') + name;
    QVERIFY(writeFile(source, content));
    Picker picker(m_flash, m_sd, video);
    // No module path exists until an accept succeeds.
    QVERIFY(picker.dialog->modulePath().isEmpty());
    picker.choose(source, microSD);
    QVERIFY(picker.ok());
    QCOMPARE(picker.dialog->modulePath(), modulePath);
    const QString folder = microSD ? m_sd : m_flash;
    QCOMPARE(readFile(folder + QLatin1Char('/') + name.toLower()), content);
    // Listing hidden files too proves that exactly one file, the copy, is left in the drive
    // folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList(name.toLower()));
    // The source is unchanged: the file is copied, not moved.
    QCOMPARE(readFile(source), content);
    QVERIFY(picker.messages.isEmpty() && picker.questions.isEmpty());
}

void TestFilePickers::existingDestination_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<FilePickerDialog::ExistingFile>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("modulePath");
    QTest::addColumn<QByteArray>("logoAfter");
    QTest::addColumn<QByteArray>("secondAfter");

    // Identical content at the destination is reused silently; different content asks, and the
    // answer decides: replace overwrites logo.png, keep both writes logo-2.png, cancel keeps the
    // dialog open with no module path.
    const QByteArray mine("chosen picture"), other("someone else's picture");
    const QByteArray none("<missing>");
    QTest::newRow("same content: used without asking")
        << mine << FilePickerDialog::CancelCopy << false << true << "a:/logo.png" << mine << none;
    QTest::newRow("different: replaced")
        << other << FilePickerDialog::ReplaceExisting << true << true << "a:/logo.png" << mine << none;
    QTest::newRow("different: both kept")
        << other << FilePickerDialog::KeepBoth << true << true << "a:/logo-2.png" << other << mine;
    QTest::newRow("different: cancelled")
        << other << FilePickerDialog::CancelCopy << true << false << "" << other << none;
}

void TestFilePickers::existingDestination()
{
    QFETCH(QByteArray, existing);
    QFETCH(FilePickerDialog::ExistingFile, answer);
    QFETCH(bool, asked);
    QFETCH(bool, accepted);
    QFETCH(QString, modulePath);
    QFETCH(QByteArray, logoAfter);
    QFETCH(QByteArray, secondAfter);

    QVERIFY(writeFile(m_source + QStringLiteral("/Logo.png"), "chosen picture"));
    QVERIFY(writeFile(m_flash + QStringLiteral("/logo.png"), existing));
    Picker picker(m_flash, m_sd);
    picker.answer = answer;
    picker.choose(m_source + QStringLiteral("/Logo.png"));
    QCOMPARE(picker.ok(), accepted);
    // When asked, the question carries the full destination path, once.
    QCOMPARE(picker.questions, asked ? QStringList(m_flash + QStringLiteral("/logo.png")) : QStringList());
    QCOMPARE(picker.dialog->modulePath(), modulePath);
    QCOMPARE(readFile(m_flash + QStringLiteral("/logo.png")), logoAfter);
    // logo-2.png exists only in the keep-both row; every other row expects the "<missing>" marker.
    QCOMPARE(readFile(m_flash + QStringLiteral("/logo-2.png")), secondAfter);
    QVERIFY(picker.messages.isEmpty());
}

void TestFilePickers::fileAlreadyInTheFolder()
{
    // The chosen file already sits at the destination, so it is used without a copy or a question.
    const QString inPlace = m_flash + QStringLiteral("/logo.png");
    QVERIFY(writeFile(inPlace, "in place"));
    Picker picker(m_flash, m_sd);
    picker.choose(inPlace);
    QVERIFY(picker.ok());
    QCOMPARE(picker.dialog->modulePath(), QStringLiteral("a:/logo.png"));
    QVERIFY(picker.questions.isEmpty() && picker.messages.isEmpty());
    QCOMPARE(QDir(m_flash).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("logo.png")));
}

void TestFilePickers::failedCopyIsReported()
{
    const QString source = m_source + QStringLiteral("/Logo.png");
    QVERIFY(writeFile(source, "chosen picture"));
    // The flash folder points at a subfolder that does not exist, so the copy there must fail.
    Picker picker(m_flash + QStringLiteral("/missing"), m_sd);
    picker.choose(source);
    QVERIFY(!picker.ok());
    QCOMPARE(picker.messages.size(), 1);
    // The expected text is the Critical icon, "Copy Failed", the destination path and a blank
    // line; the copy's reason is appended after it.
    const QString expected = QStringLiteral("%1|Copy Failed|Failed to copy file to:\n%2/missing/logo.png\n\n")
                                 .arg(int(QMessageBox::Critical))
                                 .arg(m_flash);
    QVERIFY2(picker.messages[0].startsWith(expected), qPrintable(picker.messages[0]));
    QVERIFY(picker.messages[0].size() > expected.size());   // the copy's own reason follows
    QVERIFY(picker.dialog->modulePath().isEmpty());

    // The dialog stays open: the other drive works.
    picker.dialog->findChildren<QRadioButton *>().at(1)->setChecked(true);
    QVERIFY(picker.ok());
    QCOMPARE(picker.dialog->modulePath(), QStringLiteral("b:/logo.png"));

    // A source that vanished after browsing is reported too, and a replaced file survives it.
    QVERIFY(writeFile(m_flash + QStringLiteral("/gone.png"), "kept"));
    Picker again(m_flash, m_sd);
    again.answer = FilePickerDialog::ReplaceExisting;
    // Gone.png is never written, so the copy fails after a Replace answer is given for the
    // existing gone.png.
    again.choose(m_source + QStringLiteral("/Gone.png"));
    QVERIFY(!again.ok());
    QCOMPARE(again.messages.size(), 1);
    QVERIFY(again.messages[0].contains(QStringLiteral("Copy Failed")));
    QCOMPARE(readFile(m_flash + QStringLiteral("/gone.png")), QByteArray("kept"));
    // Only gone.png remains: the failed replacement leaves neither a partial copy nor a side file.
    QCOMPARE(QDir(m_flash).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("gone.png")));
}

void TestFilePickers::unsuitableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    // 120 n's plus ".png" make a 124-character name; "a:/" plus it gives the 127-character module
    // path checked below, and one more character is refused.
    QTest::newRow("longest that fits") << QString(124 - 4, QLatin1Char('n')) + QStringLiteral(".png") << true;
    QTest::newRow("one too long") << QString(125 - 4, QLatin1Char('n')) + QStringLiteral(".png") << false;
    // A non-ASCII character is refused the same way as an over-long name.
    QTest::newRow("outside ASCII") << QStringLiteral("caf\u00e9.png") << false;
}

void TestFilePickers::unsuitableNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);

    QVERIFY(writeFile(m_source + QLatin1Char('/') + name, "bytes"));
    Picker picker(m_flash, m_sd);
    picker.choose(m_source + QLatin1Char('/') + name);
    QCOMPARE(picker.ok(), accepted);
    QCOMPARE(picker.messages.size(), accepted ? 0 : 1);
    if (!accepted) {
        QVERIFY(picker.messages[0].contains(QStringLiteral("Unsuitable File Name")));
        // A refused name copies nothing into the flash folder.
        QVERIFY(QDir(m_flash).isEmpty());
    } else {
        QCOMPARE(picker.dialog->modulePath().size(), 127);
    }
}

void TestFilePickers::okWithoutFile()
{
    Picker picker(m_flash, m_sd);
    // Ok starts disabled; calling accept anyway is answered with a "No File Selected" warning
    // instead of closing.
    QPushButton *ok = picker.dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    QVERIFY(!picker.ok());
    QCOMPARE(picker.messages, QStringList(QStringLiteral("%1|No File Selected|Please select a file before clicking OK.")
                                              .arg(int(QMessageBox::Warning))));

    // Cancelling the file dialog changes nothing.
    picker.choose(QString());
    QVERIFY(!ok->isEnabled());
    QCOMPARE(info(*picker.dialog, QStringLiteral("File Size:")), QStringLiteral("-"));
}

void TestFilePickers::fileInfo()
{
    // Sizes show whole kilobytes rounded down: 1536 / 1024 = 1.5 shows as "1 KB", and 1023 bytes
    // shows as "0 KB".
    QVERIFY(writeFile(m_source + QStringLiteral("/big.avi"), QByteArray(1536, 'x')));
    QVERIFY(writeFile(m_source + QStringLiteral("/small.avi"), QByteArray(1023, 'x')));
    Picker picker(m_flash, m_sd, true);
    QCOMPARE(picker.dialog->windowTitle(), QStringLiteral("Select Video File"));
    QCOMPARE(picker.dialog->findChild<QLineEdit *>()->placeholderText(), QStringLiteral("No file selected..."));
    picker.choose(m_source + QStringLiteral("/big.avi"));
    QCOMPARE(info(*picker.dialog, QStringLiteral("File Size:")), QStringLiteral("1 KB (1536 bytes)"));
    // The video dialog's File Info box has no Type row.
    QCOMPARE(info(*picker.dialog, QStringLiteral("Type:")), QStringLiteral("<no row>"));
    QVERIFY(picker.dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
    picker.choose(m_source + QStringLiteral("/small.avi"));
    QCOMPARE(info(*picker.dialog, QStringLiteral("File Size:")), QStringLiteral("0 KB (1023 bytes)"));
    QCOMPARE(picker.dialog->findChild<QLineEdit *>()->text(), m_source + QStringLiteral("/small.avi"));
    // A path that does not exist keeps the size shown.
    picker.choose(m_source + QStringLiteral("/none.avi"));
    QCOMPARE(info(*picker.dialog, QStringLiteral("File Size:")), QStringLiteral("0 KB (1023 bytes)"));
    picker.dialog->show();
    saveScreenshot(picker.dialog.data(), QStringLiteral("picker_video"));
}

void TestFilePickers::imageInfo_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("imageFormat");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("encoding");

    // Type shows the format in capitals and Color Encoding names the QImage format; the last row
    // writes text under a .png name, so type, dimensions and encoding all read "unknown".
    QTest::newRow("PNG with alpha") << QByteArray("png") << int(QImage::Format_ARGB32) << "PNG" << "ARGB32";
    QTest::newRow("PNG grey") << QByteArray("png") << int(QImage::Format_Grayscale8) << "PNG" << "grayscale (8-bit)";
    QTest::newRow("BMP") << QByteArray("bmp") << int(QImage::Format_RGB32) << "BMP" << "RGB32";
    QTest::newRow("not an image") << QByteArray() << 0 << "unknown" << "unknown";
}

void TestFilePickers::imageInfo()
{
    QFETCH(QByteArray, format);
    QFETCH(int, imageFormat);
    QFETCH(QString, type);
    QFETCH(QString, encoding);

    // The non-image row still gets a .png suffix so it passes the image filter.
    const QString path = m_source + QStringLiteral("/Picture.") + QString::fromLatin1(format.isEmpty() ? "png" : format);
    if (format.isEmpty()) {
        QVERIFY(writeFile(path, "not a picture at all"));
    } else {
        // A 3 x 2 image saved in the row's format, so Dimensions must read "3 x 2".
        QImage image(3, 2, QImage::Format(imageFormat));
        image.fill(0);
        QVERIFY(image.save(path, format.constData()));
    }
    Picker picker(m_flash, m_sd);
    picker.choose(path);
    QCOMPARE(info(*picker.dialog, QStringLiteral("Type:")), type);
    QCOMPARE(info(*picker.dialog, QStringLiteral("Dimensions:")),
             format.isEmpty() ? QStringLiteral("unknown") : QStringLiteral("3 x 2"));
    QCOMPARE(info(*picker.dialog, QStringLiteral("Color Encoding:")), encoding);
    // The size row is filled for every row, images or not.
    QVERIFY(info(*picker.dialog, QStringLiteral("File Size:")).endsWith(QStringLiteral(" bytes)")));
    // Only one row shows the dialog and saves its screenshot.
    if (QTest::currentDataTag() == QLatin1String("PNG with alpha")) {
        picker.dialog->show();
        saveScreenshot(picker.dialog.data(), QStringLiteral("picker_image"));
    }
}

void TestFilePickers::onlyRegularFiles_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("afterBrowsing");

    // The special file is a pipe, a link to a pipe, or a folder; the afterBrowsing rows swap the
    // special file in after a regular file was chosen, so only the check made on accept can catch
    // them.
    QTest::newRow("image: pipe") << false << "pipe" << false;
    QTest::newRow("video: pipe") << true << "pipe" << false;
    QTest::newRow("image: link to a pipe") << false << "link" << false;
    QTest::newRow("video: folder") << true << "folder" << false;
    QTest::newRow("image: pipe in place of the chosen file") << false << "pipe" << true;
    QTest::newRow("video: pipe in place of the chosen file") << true << "pipe" << true;
}

// A pipe that nobody writes to would hold the window for ever in the open that describes or
// copies it; anything but a regular file is refused with a message and nothing is copied.
void TestFilePickers::onlyRegularFiles()
{
    QFETCH(bool, video);
    QFETCH(QString, kind);
    QFETCH(bool, afterBrowsing);

    const QString path = m_source + QStringLiteral("/Clip.png");
    const QString pipe = m_source + QStringLiteral("/pipe");
    // Puts the special kind at path: a FIFO with mode 0600, a symbolic link to a FIFO made beside
    // it, or a directory.
    auto makeSpecial = [&] {
        if (kind == QLatin1String("pipe"))
            return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (kind == QLatin1String("link"))
            return mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 && QFile::link(pipe, path);
        return QDir().mkpath(path);
    };
    Picker picker(m_flash, m_sd, video);
    QPushButton *ok = picker.dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    if (afterBrowsing) {
        QVERIFY(writeFile(path, "picture bytes"));
        picker.choose(path);
        QVERIFY(picker.messages.isEmpty());
        // The regular file passed browsing with no message; replacing it now leaves the refusal to
        // accept.
        QVERIFY(QFile::remove(path) && makeSpecial());
        QVERIFY(!picker.ok());
        QCOMPARE(picker.messages.size(), 1);
        // Refused on accept, the message is a Critical "Copy Failed" whose text ends with the
        // reason.
        QVERIFY2(picker.messages[0].startsWith(QStringLiteral("%1|Copy Failed|").arg(int(QMessageBox::Critical))),
                 qPrintable(picker.messages[0]));
        QVERIFY2(picker.messages[0].endsWith(QStringLiteral("It is a pipe (FIFO), not a regular file.")),
                 qPrintable(picker.messages[0]));
    } else {
        QVERIFY(makeSpecial());
        picker.choose(path);
        // A link to a pipe is described by what it leads to, "a pipe (FIFO)", while the message
        // names the link's own path.
        const QString what = kind == QLatin1String("folder") ? QStringLiteral("a folder") : QStringLiteral("a pipe (FIFO)");
        QCOMPARE(picker.messages,
                 QStringList(QStringLiteral("%1|Unusable File|This cannot be copied to the module:\n%2\n\nIt is %3, "
                                            "not a regular file.")
                                 .arg(int(QMessageBox::Warning))
                                 .arg(path, what)));
        // A file refused on browsing is not kept: Ok stays disabled, the path field is empty and
        // the size shows "-".
        QVERIFY(!ok->isEnabled());
        QVERIFY(picker.dialog->findChild<QLineEdit *>()->text().isEmpty());
        QCOMPARE(info(*picker.dialog, QStringLiteral("File Size:")), QStringLiteral("-"));
        QVERIFY(!picker.ok());
    }
    QVERIFY(picker.dialog->modulePath().isEmpty());
    // In every row nothing reaches the flash folder and no module path is set.
    QVERIFY(QDir(m_flash).isEmpty());
}

void TestFilePickers::linkAtDestination_data()
{
    QTest::addColumn<bool>("video");
    // A null array leaves the link dangling.
    QTest::addColumn<QByteArray>("outside"); // what the link leads to; null: nothing
    QTest::addColumn<FilePickerDialog::ExistingFile>("answer");
    QTest::addColumn<QString>("modulePath");

    const QByteArray other("a file outside the drive folder");
    QTest::newRow("image: replaced") << false << other << FilePickerDialog::ReplaceExisting << "a:/logo.png";
    QTest::newRow("video: replaced") << true << other << FilePickerDialog::ReplaceExisting << "a:/logo.png";
    QTest::newRow("image: link to the same bytes, replaced")
        << false << QByteArray("chosen picture") << FilePickerDialog::ReplaceExisting << "a:/logo.png";
    QTest::newRow("video: link to nothing, replaced")
        << true << QByteArray() << FilePickerDialog::ReplaceExisting << "a:/logo.png";
    QTest::newRow("image: both kept") << false << other << FilePickerDialog::KeepBoth << "a:/logo-2.png";
    QTest::newRow("video: cancelled") << true << other << FilePickerDialog::CancelCopy << "";
}

// A link in the drive folder under the destination's name leads out of the folder: it is never
// taken as the copy nor written through; replacing it puts a regular file in its place.
void TestFilePickers::linkAtDestination()
{
    QFETCH(bool, video);
    QFETCH(QByteArray, outside);
    QFETCH(FilePickerDialog::ExistingFile, answer);
    QFETCH(QString, modulePath);

    // The link's target lies in the temporary root, outside both drive folders.
    const QString target = m_root->filePath(QStringLiteral("elsewhere.png"));
    if (!outside.isNull())
        QVERIFY(writeFile(target, outside));
    const QString link = m_flash + QStringLiteral("/logo.png");
    QVERIFY(QFile::link(target, link));
    QVERIFY(writeFile(m_source + QStringLiteral("/Logo.png"), "chosen picture"));

    Picker picker(m_flash, m_sd, video);
    picker.answer = answer;
    picker.choose(m_source + QStringLiteral("/Logo.png"));
    // Accepted exactly when a module path is expected, i.e. in every row but the cancelled one.
    QCOMPARE(picker.ok(), !modulePath.isEmpty());
    // The question is asked even when the link leads to the same bytes or to nothing, unlike
    // identical content in existingDestination, which is reused without asking.
    QCOMPARE(picker.questions, QStringList(link));
    QVERIFY(picker.messages.isEmpty());
    QCOMPARE(picker.dialog->modulePath(), modulePath);

    // The target is never written or created: a dangling link's target still does not exist, and
    // an existing one keeps its bytes.
    if (outside.isNull())
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(readFile(target), outside);
    // mid(3) drops the "a:/" prefix to get the file name inside the flash folder.
    const QString copy = m_flash + QLatin1Char('/') + modulePath.mid(3);
    if (!modulePath.isEmpty()) {
        // The copy is a regular file with the chosen bytes, never the link.
        QVERIFY(QFileInfo(copy).isFile() && !QFileInfo(copy).isSymLink());
        QCOMPARE(readFile(copy), QByteArray("chosen picture"));
    }
    // Unless the answer was replace, the link still leads to the same target.
    if (answer != FilePickerDialog::ReplaceExisting)
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
}

QTEST_MAIN(TestFilePickers)
#include "tst_filepickers.moc"
