// File download and upload through the console window and the simulated module's file store on
// a pseudo-terminal: the bytes on both ends, the packets on the wire, and every way a transfer
// can fail.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <optional>

#include <sys/stat.h>

#include "consoleconnect.h"
#include "filedownloaddialog.h"
#include "filesizelimit.h"
#include "linkedsaves.h"
#include "filesenddialog.h"
#include "filetransferthread.h"
#include "mainwindow.h"
#include "moduleversion.h"
#include "pngdump.h"
#include "simmodule.h"

namespace {

const QString Model071 = QStringLiteral("HVX071D5:h1.0,f1.1");
const QString Model913 = QStringLiteral("HVX913:h1.0,f1.4");
// Warnings are recorded as title, '|' and text, the same way Console::open() joins them.
const QString NameTooLong = QStringLiteral("Error...|The module file name is longer than 120 bytes.");

template <typename T> T *child(QObject *parent, const char *name)
{
    // A missing widget name aborts the run with the name, instead of letting a null pointer crash
    // later with no clue.
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

QByteArray pattern(int size)
{
    QByteArray bytes;
    // The i / 251 term shifts the sequence every 251 bytes, so the content does not simply repeat
    // with the 256-byte period of i * 31. Neighbouring 123-byte blocks therefore differ, and a
    // block that is dropped or repeated changes the bytes.
    for (int i = 0; i < size; ++i)
        bytes.append(char(i * 31 + 7 + i / 251));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first. The result is true only when every byte was written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as "<missing>" rather than as empty. Without that marker, a 0-byte
    // download whose file was never created would still match the expected empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QList<SimFrame> fileFrames(const SimModule &module)
{
    QList<SimFrame> frames;
    // Only frames of the file-transfer command count, so version requests and other traffic do not
    // shift the indexes the tests check.
    for (const SimFrame &frame : module.receivedFrames())
        if (frame.command == FileTransferThread::Command)
            frames.append(frame);
    return frames;
}

// A file open packet is a zero byte, then the option (1 to read the file for a download, 2 to
// write it for an upload), then the UTF-8 path.
QByteArray openData(uint8_t option, const QString &path) { return QByteArray(1, '\0') + char(option) + path.toUtf8(); }

// The length is given explicitly because a C string literal stops at its first NUL, which would
// leave this packet empty.
const QByteArray CloseData("\x00\x00", 2);

bool sentClose(const SimModule &module)
{
    const QList<SimFrame> frames = fileFrames(module);
    // A close counts only when it is the last file frame the module received.
    return !frames.isEmpty() && frames.last().data == CloseData;
}

// A module on a pseudo-terminal and the console window connected to it and identified.
struct Console
{
    // Members are built in declaration order, so the module and its pseudo-terminal exist before
    // the window is created.
    explicit Console(const QString &version)
        : module(version)
        , window(new MainWindow)
    {
    }

    bool connect()
    {
        if (!connectConsole(window.get(), &module))
            return false;
        auto *info = child<QLineEdit>(window.get(), "moduleInfoLE");
        // The window shows the module's version text only once identification has finished.
        // Waiting for it means the file buttons can be enabled.
        return QTest::qWaitFor([&] { return info->text() == module.versionText(); }, 5000);
    }

    bool fileButtonsEnabled() const
    {
        // True if either file button is usable. Tests use it to check that both are locked while a
        // transfer dialog is open.
        return child<QPushButton>(window.get(), "doUploadPB")->isEnabled()
            || child<QPushButton>(window.get(), "doDownloadPB")->isEnabled();
    }

    // Waits until the module has received every packet sent so far: the port writes in the
    // background, so a version request sent now arrives after them.
    bool settle()
    {
        // The count covers command 1 frames, which the refresh below sends, so a new one arriving
        // proves the earlier frames arrived first.
        const int requests = module.frameCount(1);
        QMetaObject::invokeMethod(window.get(), "refreshModuleInfo");
        return QTest::qWaitFor([&] { return module.frameCount(1) > requests; }, 5000);
    }

    template <typename Dialog> Dialog *open(const char *button)
    {
        auto *pushButton = child<QPushButton>(window.get(), button);
        // The button becomes enabled only once the window knows the module can do file transfer. A
        // null result tells the caller it never did.
        if (!QTest::qWaitFor([pushButton] { return pushButton->isEnabled(); }, 5000))
            return nullptr;
        pushButton->click();
        // The dialog is taken as the window's first child of that type. Its warnings are then
        // collected in warnings as "title|text" for later comparison.
        Dialog *dialog = window->findChildren<Dialog *>().value(0);
        if (dialog)
            dialog->showWarning = [this](const QString &title, const QString &text) {
                warnings.append(title + QLatin1Char('|') + text);
            };
        return dialog;
    }

    bool putModuleFile(const QString &modulePath, const QByteArray &content)
    {
        // Module paths map to host files behind the simulated file store, so a test can seed a
        // file before downloading it.
        return writeFile(module.fileStore().hostPath(modulePath), content);
    }

    // A path in a folder of the test's own.
    QString localPath(const QString &name) const { return local.filePath(name); }

    // Members are destroyed in reverse order. The temporary folder goes first, and the window goes
    // before the module it is connected to.
    SimModule module;
    std::unique_ptr<MainWindow> window;
    QStringList warnings;
    QTemporaryDir local;
};

// The download dialog with its source name, drive and destination set, ready to start.
FileDownloadDialog *prepareDownload(Console &console, const QString &name, bool microsd, const QString &destination)
{
    auto *dialog = console.open<FileDownloadDialog>("doDownloadPB");
    if (!dialog)
        return nullptr;
    // Without the click, the dialog keeps the drive it selects by default.
    if (microsd)
        child<QRadioButton>(dialog, "microsdRB")->click();
    child<QLineEdit>(dialog, "sourceNameLE")->setText(name);
    // The stub ignores the name the dialog proposes and always answers the destination. Clicking
    // the output button then makes the dialog take that answer.
    dialog->askSaveFileName = [destination](const QString &) { return destination; };
    child<QPushButton>(dialog, "outputFilePB")->click();
    return dialog;
}

FileSendDialog *prepareUpload(Console &console, const QString &source, const QString &name, bool microsd)
{
    auto *dialog = console.open<FileSendDialog>("doUploadPB");
    if (!dialog)
        return nullptr;
    if (microsd)
        child<QRadioButton>(dialog, "microsdRB")->click();
    dialog->askOpenFileName = [source] { return source; };
    // The source is chosen before the name is set because choosing a file proposes its own name as
    // the destination. Setting the name afterwards overrides that proposal.
    child<QPushButton>(dialog, "inputFilePB")->click();
    child<QLineEdit>(dialog, "destinationNameLE")->setText(name);
    return dialog;
}

// Starts the transfer and waits until the dialog may close again.
bool runTransfer(QDialog *dialog, const char *startButton)
{
    auto *start = child<QPushButton>(dialog, startButton);
    // A disabled start button means the dialog refused its inputs, and the transfer is reported as
    // not run.
    if (!start->isEnabled())
        return false;
    start->click();
    auto *close = child<QPushButton>(dialog, "cancelPB");
    // The cancel button is disabled while a transfer runs, so its return marks the end of the
    // transfer, whether it succeeded or failed. The wait is capped at 30 seconds.
    return QTest::qWaitFor([close] { return close->isEnabled(); }, 30000);
}

enum Direction { Download, Upload };

} // namespace

class TestFileTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void download_data() { transferRows(); }
    void download();
    void upload_data() { transferRows(); }
    void upload();
    void downloadAgainAtOnce();
    void downloadThroughALink();
    void progressStartsAnew_data();
    void progressStartsAnew();
    void driveChoice_data();
    void driveChoice();
    void proposedName_data();
    void proposedName();
    void destinationChoice();
    void sourceChoice_data();
    void sourceChoice();
    void downloadFailures_data();
    void downloadFailures();
    void uploadFailures_data();
    void uploadFailures();
    void portGoneDuringTransfer_data();
    void portGoneDuringTransfer();
    void escapeDuringTransfer();
    void windowClosedDuringTransfer();
    void screenshots();

private:
    static void transferRows();
};

// The packet type is registered by name so that queued signal connections carrying it can be made.
void TestFileTransfer::initTestCase() { qRegisterMetaType<hvPacket_t>("hvPacket_t"); }

void TestFileTransfer::transferRows()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("microsd");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("modulePath");
    QTest::addColumn<int>("size");

    // The sizes sit around the 123-byte block. A download needs size / 123 + 1 reads, so 122 needs
    // 1, 123 needs 2 and 246 needs 3. An upload needs the size rounded up to whole blocks, so 0
    // needs none, 123 needs 1 and 124 needs 2.
    for (int size : { 0, 1, 122, 123, 124, 246, 3000 })
        QTest::addRow("071 a: %d bytes", size) << Model071 << false << "data.bin" << "a:\\data.bin" << size;
    QTest::newRow("071 b: 246 bytes") << Model071 << true << "data.bin" << "b:\\data.bin" << 246;
    // The folder separator the user typed is kept as it is after the drive prefix.
    QTest::newRow("071 b: 3000 bytes in a folder") << Model071 << true << "logs/run.bin" << "b:\\logs/run.bin" << 3000;
    const QString wide = QStringLiteral("Grüße-日本.bin");
    QTest::newRow("071 b: non-ASCII name") << Model071 << true << wide << "b:\\" + wide << 500;
    // 117 letters plus the three bytes of "a:\" come to exactly 120 bytes, the longest name that
    // still passes.
    const QString longest(117, QLatin1Char('n'));
    QTest::newRow("071 a: name of 120 bytes") << Model071 << false << longest << "a:\\" + longest << 130;
    // The 913 has no drives, so the module path is the bare name.
    QTest::newRow("913: no drive prefix") << Model913 << true << "logo.bmp" << "logo.bmp" << 300;
}

void TestFileTransfer::download()
{
    QFETCH(QString, version);
    QFETCH(bool, microsd);
    QFETCH(QString, name);
    QFETCH(QString, modulePath);
    QFETCH(int, size);

    Console console(version);
    QVERIFY(console.connect());
    const QByteArray content = pattern(size);
    QVERIFY(console.putModuleFile(modulePath, content));
    const QString destination = console.localPath(QStringLiteral("out.bin"));
    auto *dialog = prepareDownload(console, name, microsd, destination);
    QVERIFY(dialog);
    // Frames received earlier are dropped here, so the counts below cover this transfer alone.
    console.module.clearReceived();
    QVERIFY(runTransfer(dialog, "downloadPB"));
    QVERIFY(console.settle());

    QCOMPARE(console.warnings, QStringList());
    QCOMPARE(readFile(destination), content);
    // Hidden files are listed too, so a leftover temporary file beside out.bin would fail the
    // check.
    QCOMPARE(QDir(console.local.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "out.bin" });

    // Open, one read per 123 bytes and one that finds the end, close.
    const QList<SimFrame> frames = fileFrames(console.module);
    // For example, 246 bytes give 246 / 123 + 1 = 3 reads, so 5 file frames in all counting the
    // open and the close.
    const int reads = size / FileTransferThread::BlockBytes + 1;
    QCOMPARE(frames.size(), reads + 2);
    QCOMPARE(frames.first().data, openData(1, modulePath));
    for (int i = 1; i <= reads; ++i)
        QCOMPARE(frames[i].data, QByteArray("\x02\x7B"));
    QCOMPARE(frames.last().data, CloseData);
    QVERIFY(console.module.fileStore().openPath().isEmpty());

    // An empty file has nothing to measure, so the label shows N/A and the bar is not checked.
    if (size > 0) {
        QCOMPARE(child<QProgressBar>(dialog, "recvPB")->value(), 100);
        QCOMPARE(child<QLabel>(dialog, "recvL")->text(), QStringLiteral("%L1 of %L1 bytes").arg(size));
    } else {
        QCOMPARE(child<QLabel>(dialog, "recvL")->text(), QStringLiteral("N/A"));
    }
    // Both file buttons stay locked while the dialog is shown. QTRY is used because they come back
    // only after Escape hides it.
    QVERIFY(!console.fileButtonsEnabled());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isHidden());
    QTRY_VERIFY(console.fileButtonsEnabled());
}

void TestFileTransfer::upload()
{
    QFETCH(QString, version);
    QFETCH(bool, microsd);
    QFETCH(QString, name);
    QFETCH(QString, modulePath);
    QFETCH(int, size);

    Console console(version);
    QVERIFY(console.connect());
    const QByteArray content = pattern(size);
    const QString source = console.localPath(QStringLiteral("source.bin"));
    QVERIFY(writeFile(source, content));
    // An earlier, longer module file is truncated.
    QVERIFY(console.putModuleFile(modulePath, pattern(4000).toUpper()));
    auto *dialog = prepareUpload(console, source, name, microsd);
    QVERIFY(dialog);
    console.module.clearReceived();
    QVERIFY(runTransfer(dialog, "sendOkPB"));
    QVERIFY(console.settle());

    QCOMPARE(console.warnings, QStringList());
    QCOMPARE(readFile(console.module.fileStore().hostPath(modulePath)), content);

    const QList<SimFrame> frames = fileFrames(console.module);
    // Rounding up, 124 bytes give 2 writes: 123 bytes, then 1.
    const int writes = (size + FileTransferThread::BlockBytes - 1) / FileTransferThread::BlockBytes;
    QCOMPARE(frames.size(), writes + 2);
    QCOMPARE(frames.first().data, openData(2, modulePath));
    for (int i = 0; i < writes; ++i)
        QCOMPARE(frames[i + 1].data, '\x03' + content.mid(i * FileTransferThread::BlockBytes, FileTransferThread::BlockBytes));
    QCOMPARE(frames.last().data, CloseData);
    QVERIFY(console.module.fileStore().openPath().isEmpty());

    if (size > 0) {
        QCOMPARE(child<QProgressBar>(dialog, "sendPB")->value(), 100);
        QCOMPARE(child<QLabel>(dialog, "sendL")->text(), QStringLiteral("%L1 of %L1 bytes").arg(size));
    }
    // The same file can be sent again.
    QVERIFY(child<QPushButton>(dialog, "sendOkPB")->isEnabled());
}

// The module answers the close of one download while the next one may already wait for its
// open: the answer must not be taken for the open's.
void TestFileTransfer::downloadAgainAtOnce()
{
    Console console(Model071);
    QVERIFY(console.connect());
    const QByteArray content = pattern(200);
    QVERIFY(console.putModuleFile(QStringLiteral("a:\\data.bin"), content));
    const QString destination = console.localPath(QStringLiteral("out.bin"));
    auto *dialog = prepareDownload(console, QStringLiteral("data.bin"), false, destination);
    QVERIFY(dialog);
    // Delaying every reply by 100 ms lets the second download's open go out before the first close
    // is answered.
    console.module.setReplyDelay(100);
    for (int run = 0; run < 2; ++run) {
        QVERIFY(runTransfer(dialog, "downloadPB"));
        QCOMPARE(console.warnings, QStringList());
        QCOMPARE(readFile(destination), content);
    }
}

void TestFileTransfer::progressStartsAnew_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("warning");
    QTest::newRow("download") << int(Download) << "Error...|Could not open file on the module";
    QTest::newRow("upload") << int(Upload) << "Error...|File creation failed";
}

// A transfer that fails at once shows none of the progress of the one before it.
void TestFileTransfer::progressStartsAnew()
{
    QFETCH(int, direction);
    QFETCH(QString, warning);

    Console console(Model071);
    QVERIFY(console.connect());
    const QString localFile = console.localPath(QStringLiteral("file.bin"));
    QDialog *dialog;
    const char *start;
    QProgressBar *bar;
    QLabel *label;
    if (direction == Download) {
        QVERIFY(console.putModuleFile(QStringLiteral("a:\\data.bin"), pattern(5000)));
        auto *download = prepareDownload(console, QStringLiteral("data.bin"), false, localFile);
        QVERIFY(download);
        dialog = download;
        start = "downloadPB";
        bar = child<QProgressBar>(dialog, "recvPB");
        label = child<QLabel>(dialog, "recvL");
    } else {
        QVERIFY(writeFile(localFile, pattern(5000)));
        auto *upload = prepareUpload(console, localFile, QStringLiteral("data.bin"), false);
        QVERIFY(upload);
        dialog = upload;
        start = "sendOkPB";
        bar = child<QProgressBar>(dialog, "sendPB");
        label = child<QLabel>(dialog, "sendL");
    }
    QVERIFY(runTransfer(dialog, start));
    QCOMPARE(console.warnings, QStringList());
    QCOMPARE(bar->value(), 100);
    QCOMPARE(label->text(), QStringLiteral("%L1 of %L1 bytes").arg(5000));

    // The next open fails straight away, so any progress still shown would come from the previous
    // run.
    console.module.fileStore().setFault(SimFileStore::Open, 0, SimErrorStorageMissing);
    QVERIFY(runTransfer(dialog, start));
    QCOMPARE(console.warnings, QStringList { warning });
    // Both the bar and the label are reset for the new run, even though no byte moved.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(label->text(), QStringLiteral("N/A"));
}

void TestFileTransfer::driveChoice_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("drives");
    QTest::newRow("download 071") << int(Download) << Model071 << true;
    QTest::newRow("download 913") << int(Download) << Model913 << false;
    QTest::newRow("upload 071") << int(Upload) << Model071 << true;
    QTest::newRow("upload 913") << int(Upload) << Model913 << false;
}

void TestFileTransfer::driveChoice()
{
    QFETCH(int, direction);
    QFETCH(QString, version);
    QFETCH(bool, drives);

    // The dialogs are built directly from a parsed version, without a window or port.
    ModuleVersion module;
    QVERIFY(parseModuleVersion(&module, version));
    std::unique_ptr<QDialog> dialog;
    if (direction == Download)
        dialog.reset(new FileDownloadDialog(nullptr, &module));
    else
        dialog.reset(new FileSendDialog(nullptr, &module));
    auto *label = child<QLabel>(dialog.get(), direction == Download ? "sourceDriveLabel" : "outputDriveLabel");
    auto *flash = child<QRadioButton>(dialog.get(), "obflashPB");
    auto *card = child<QRadioButton>(dialog.get(), "microsdRB");
    // Nothing has been chosen yet, so the start button is off.
    QCOMPARE(child<QPushButton>(dialog.get(), direction == Download ? "downloadPB" : "sendOkPB")->isEnabled(), false);

    // The on-board flash can be chosen only on models with drives, while the card is always
    // enabled. It is also the selected drive when there are no drives.
    QCOMPARE(flash->isEnabled(), drives);
    QVERIFY(card->isEnabled());
    QCOMPARE(flash->isChecked(), drives);
    QCOMPARE(card->isChecked(), !drives);
    // The drive label shows the prefix that will be put in front of the module path. It is empty
    // when the model has no drives.
    QCOMPARE(label->text(), drives ? QStringLiteral("a:\\") : QString());
    if (drives) {
        card->click();
        QCOMPARE(label->text(), QStringLiteral("b:\\"));
        QVERIFY(!flash->isChecked());
        flash->click();
        QCOMPARE(label->text(), QStringLiteral("a:\\"));
        QVERIFY(!card->isChecked());
    }
}

void TestFileTransfer::proposedName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("proposed");
    // In the first row only the part up to the slash goes, and the backslash part stays. A name
    // ending in a separator proposes nothing.
    QTest::newRow("both separators") << "dir/sub\\file.bin" << "sub\\file.bin";
    QTest::newRow("backslash") << "img\\logo.bmp" << "logo.bmp";
    QTest::newRow("plain") << "logo.bmp" << "logo.bmp";
    QTest::newRow("trailing separator") << "img/" << "";
}

void TestFileTransfer::proposedName()
{
    QFETCH(QString, source);
    QFETCH(QString, proposed);
    ModuleVersion module;
    QVERIFY(parseModuleVersion(&module, Model071));
    FileDownloadDialog dialog(nullptr, &module);
    // The marker tells a dialog that never asked apart from one that proposed an empty name, which
    // is what the last row expects.
    QString asked = QStringLiteral("<not asked>");
    dialog.askSaveFileName = [&asked](const QString &name) {
        asked = name;
        // An empty answer stands for a cancelled choice, so the test only reads what was proposed.
        return QString();
    };
    child<QLineEdit>(&dialog, "sourceNameLE")->setText(source);
    child<QPushButton>(&dialog, "outputFilePB")->click();
    QCOMPARE(asked, proposed);
}

// Choosing never touches the destination; one that cannot be created keeps Download disabled
// until a good one is chosen.
void TestFileTransfer::destinationChoice()
{
    ModuleVersion module;
    QVERIFY(parseModuleVersion(&module, Model071));
    FileDownloadDialog dialog(nullptr, &module);
    QStringList warnings;
    dialog.showWarning = [&](const QString &title, const QString &text) { warnings.append(title + '|' + text); };
    QTemporaryDir local;
    const QString existing = local.filePath(QStringLiteral("keep.bin"));
    QVERIFY(writeFile(existing, "earlier content"));
    // No file can be made below a plain file, so the dialog's check on this choice must fail.
    const QString blocked = existing + QStringLiteral("/out.bin"); // below a plain file
    auto *download = child<QPushButton>(&dialog, "downloadPB");
    auto *choose = child<QPushButton>(&dialog, "outputFilePB");
    child<QLineEdit>(&dialog, "sourceNameLE")->setText(QStringLiteral("data.bin"));

    QString answer = existing;
    dialog.askSaveFileName = [&answer](const QString &) { return answer; };
    choose->click();
    QVERIFY(download->isEnabled());
    // Accepting an existing file neither overwrites it nor leaves another file beside it.
    QCOMPARE(readFile(existing), QByteArray("earlier content"));
    QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "keep.bin" });

    answer = blocked;
    choose->click();
    QCOMPARE(warnings, QStringList { "File error...|The selected file cannot be created." });
    QVERIFY(!download->isEnabled());
    // Editing the source name again must not re-enable Download while the destination is bad.
    QMetaObject::invokeMethod(&dialog, "on_sourceNameLE_editingFinished");
    QVERIFY(!download->isEnabled());

    // A cancelled choice keeps the earlier (bad) one; a good one enables Download again.
    answer.clear();
    choose->click();
    QVERIFY(!download->isEnabled());
    answer = existing;
    choose->click();
    QVERIFY(download->isEnabled());
}

void TestFileTransfer::sourceChoice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty when the file can be sent
    // A link to a pipe is judged by what it leads to, so it gives the same reason as the pipe
    // itself.
    const QString pipe = QStringLiteral("It is a pipe (FIFO), not a regular file.");
    QTest::newRow("regular file") << "file" << "";
    QTest::newRow("pipe") << "pipe" << pipe;
    QTest::newRow("link to a pipe") << "link" << pipe;
    QTest::newRow("folder") << "folder" << "It is a folder, not a regular file.";
}

// Only a regular file can be chosen: the open of a pipe nobody writes to would hold the window
// for ever.
void TestFileTransfer::sourceChoice()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir local;
    const QString path = local.filePath(QStringLiteral("source.bin"));
    const QString pipe = local.filePath(QStringLiteral("pipe.bin"));
    if (kind == QLatin1String("file"))
        QVERIFY(writeFile(path, "bytes"));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("link"))
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 && QFile::link(pipe, path));
    else
        QVERIFY(QDir().mkpath(path));

    ModuleVersion module;
    QVERIFY(parseModuleVersion(&module, Model071));
    FileSendDialog dialog(nullptr, &module);
    QStringList warnings;
    dialog.showWarning = [&](const QString &title, const QString &text) { warnings.append(title + '|' + text); };
    dialog.askOpenFileName = [&path] { return path; };
    child<QPushButton>(&dialog, "inputFilePB")->click();

    auto *send = child<QPushButton>(&dialog, "sendOkPB");
    if (reason.isEmpty()) {
        QVERIFY(warnings.isEmpty());
        QVERIFY(send->isEnabled());
        // A good choice proposes the chosen file's name as the destination on the module.
        QCOMPARE(child<QLineEdit>(&dialog, "destinationNameLE")->text(), QStringLiteral("source.bin"));
    } else {
        QCOMPARE(warnings, QStringList { "File error...|The selected file cannot be read.\n\n" + reason });
        QVERIFY(!send->isEnabled());
        QVERIFY(child<QLineEdit>(&dialog, "destinationNameLE")->text().isEmpty());
    }
}

namespace {

// Some causes apply only to downloads, some only to uploads, and each failure test handles the
// ones in its own rows.
enum Cause
{
    OpenErrorReply,
    OpenSilence,
    ShortOpenReply,
    DataErrorReply,
    DataSilence,
    ShortFile,
    LongFile,
    LongName,
    LocalFileGone,
    LocalDiskFull,
    LocalFileNowPipe,
    LocalReadError,
    FileGrows,
    FileShrinks
};

} // namespace

// A download to a name that is a link reaches the file the link leads to, and the link stays.
void TestFileTransfer::downloadThroughALink()
{
    Console console(Model071);
    QVERIFY(console.connect());
    const QByteArray content = pattern(3000);
    QVERIFY(console.putModuleFile(QStringLiteral("a:\\data.bin"), content));
    const QString root = console.local.path();
    QVERIFY(QDir().mkpath(root + QStringLiteral("/shared")));
    QVERIFY(writeFile(root + QStringLiteral("/shared/out.bin"), "an earlier file"));
    // The link spec is a path, " -> " and a relative target. The tree check below lists links in
    // the same form, so a link replaced by a regular file would show up there.
    QVERIFY(makeLinks(root, {QStringLiteral("project/out.bin -> ../shared/out.bin")}));
    auto *dialog = prepareDownload(console, QStringLiteral("data.bin"), false, root + QStringLiteral("/project/out.bin"));
    QVERIFY(dialog);
    QVERIFY(runTransfer(dialog, "downloadPB"));
    QVERIFY(console.settle());

    QCOMPARE(console.warnings, QStringList());
    QCOMPARE(tree(root), QStringList({QStringLiteral("project"), QStringLiteral("project/out.bin -> ../shared/out.bin"),
                                      QStringLiteral("shared"), QStringLiteral("shared/out.bin")}));
    QCOMPARE(readFile(root + QStringLiteral("/shared/out.bin")), content);
    QTest::keyClick(dialog, Qt::Key_Escape);
}

void TestFileTransfer::downloadFailures_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("closeSent");

    const QString openFailed = QStringLiteral("Error...|Could not open file on the module");
    const QString readFailed = QStringLiteral("Error...|File reading failed (#1)");
    const QString countWrong = QStringLiteral("Error...|File reading failed (#2)");
    QTest::newRow("error reply to open") << int(OpenErrorReply) << openFailed << false;
    // The open's reply state decides the close. After an error reply the file is not open, so no
    // close is sent. After silence the window cannot tell, so it still sends a close.
    QTest::newRow("no reply to open") << int(OpenSilence) << openFailed << true;
    QTest::newRow("open reply without size") << int(ShortOpenReply) << "Error...|Invalid reply from module" << true;
    QTest::newRow("error reply to a read") << int(DataErrorReply) << readFailed << true;
    QTest::newRow("no reply to a read") << int(DataSilence) << readFailed << true;
    QTest::newRow("file shorter than announced") << int(ShortFile) << countWrong << true;
    QTest::newRow("file longer than announced") << int(LongFile) << countWrong << true;
    // A name that is too long is rejected before any packet is sent, so neither an open nor a
    // close appears.
    QTest::newRow("name over 120 bytes") << int(LongName) << NameTooLong << false;
    QTest::newRow("destination folder gone") << int(LocalFileGone) << "Error...|Could not open specified file" << true;
    QTest::newRow("local disk takes part of the file")
        << int(LocalDiskFull) << "Error...|Could not write specified file: File too large" << true;
}

void TestFileTransfer::downloadFailures()
{
    QFETCH(int, cause);
    QFETCH(QString, warning);
    QFETCH(bool, closeSent);

    Console console(Model071);
    QVERIFY(console.connect());
    SimFileStore &store = console.module.fileStore();
    // A disk that takes only part of the file is met by a file of its own size.
    QVERIFY(console.putModuleFile(QStringLiteral("a:\\data.bin"), pattern(cause == LocalDiskFull ? 10000 : 500)));
    const QString folder = console.localPath(QStringLiteral("out"));
    const QString destination = folder + QStringLiteral("/out.bin");
    // The destination already holds content. Every failure must leave it unchanged, and may not
    // leave a second file beside it.
    QVERIFY(writeFile(destination, "earlier content"));
    // Sixty two-byte letters: 63 characters with the drive prefix, but 123 bytes.
    const QString name = cause == LongName ? QString(60, QChar(0xE9)) : QStringLiteral("data.bin");
    auto *dialog = prepareDownload(console, name, false, destination);
    QVERIFY(dialog);

    switch (cause) {
    case OpenErrorReply:
        store.setFault(SimFileStore::Open, 0, SimErrorFileNotFound);
        break;
    case OpenSilence:
        store.setFault(SimFileStore::Open, 0, SimFileStore::NoReply);
        break;
    case ShortOpenReply:
        // The handler answers the download open (first bytes 0 and 1, as openData(1, ...) builds
        // them) with a reply carrying four zero bytes. This row expects that reply to be rejected
        // as lacking the size. Every other request goes to the store as usual.
        console.module.setHandler(0x27, [&store](const SimFrame &request, QList<QByteArray> &out) {
            if (request.data.size() > 1 && request.data[0] == 0 && request.data[1] == 1)
                out.append(SimModule::frame(0x67, QByteArray(4, '\0')));
            else
                store.handle(request, out);
        });
        break;
    case DataErrorReply:
        store.setFault(SimFileStore::Read, 1, SimErrorFileNotRead);
        break;
    case DataSilence:
        store.setFault(SimFileStore::Read, 2, SimFileStore::NoReply);
        break;
    case ShortFile:
        // A positive delta announces 5 more bytes than the file has, so the data ends early. A
        // negative delta announces fewer, so data remains after the count.
        store.setAnnouncedSizeDelta(5);
        break;
    case LongFile:
        store.setAnnouncedSizeDelta(-5);
        break;
    case LocalFileGone:
        // The folder is removed only after the destination was accepted, so the failure happens
        // when the transfer opens the file.
        QVERIFY(QDir(folder).removeRecursively());
        break;
    }
    console.module.clearReceived();
    {
        // Only the download's own file meets the limit: nothing else in the process writes meanwhile.
        std::optional<FileSizeLimit> limit;
        if (cause == LocalDiskFull) {
            limit.emplace(4096);
            QVERIFY(limit->isSet());
        }
        QVERIFY(runTransfer(dialog, "downloadPB"));
    }
    QVERIFY(console.settle());

    QCOMPARE(console.warnings, QStringList { warning });
    if (cause == LongName)
        QCOMPARE(fileFrames(console.module).size(), 0);
    QCOMPARE(sentClose(console.module), closeSent);
    QVERIFY(store.openPath().isEmpty());
    // With the folder gone there is no earlier file left to compare.
    if (cause != LocalFileGone) {
        QCOMPARE(readFile(destination), QByteArray("earlier content"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "out.bin" });
    }
    // The controls come back for another try.
    QVERIFY(child<QPushButton>(dialog, "downloadPB")->isEnabled());
    QVERIFY(child<QWidget>(dialog, "sourceFileGB")->isEnabled());
}

void TestFileTransfer::uploadFailures_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("openSent");
    QTest::addColumn<bool>("closeSent");

    const QString creationFailed = QStringLiteral("Error...|File creation failed");
    const QString writeFailed = QStringLiteral("Error...|File writing failed (#1)");
    const QString sizeChanged = QStringLiteral("Error...|File writing failed (#2)");
    QTest::newRow("error reply to open") << int(OpenErrorReply) << creationFailed << true << false;
    QTest::newRow("no reply to open") << int(OpenSilence) << creationFailed << true << true;
    QTest::newRow("error reply to a write") << int(DataErrorReply) << writeFailed << true << true;
    QTest::newRow("no reply to a write") << int(DataSilence) << writeFailed << true << true;
    QTest::newRow("name over 120 bytes") << int(LongName) << NameTooLong << false << false;
    QTest::newRow("local file gone") << int(LocalFileGone) << "Error...|Could not open specified file" << false
                                     << false;
    // Swapped for a pipe after it was chosen: the transfer thread must not wait in its open.
    QTest::newRow("local file now a pipe") << int(LocalFileNowPipe) << "Error...|Could not open specified file"
                                           << false << false;
    QTest::newRow("local read error") << int(LocalReadError) << "Error...|Could not read specified file" << true
                                      << true;
    QTest::newRow("file grows") << int(FileGrows) << sizeChanged << true << true;
    QTest::newRow("file shrinks") << int(FileShrinks) << sizeChanged << true << true;
}

void TestFileTransfer::uploadFailures()
{
    QFETCH(int, cause);
    QFETCH(QString, warning);
    QFETCH(bool, openSent);
    QFETCH(bool, closeSent);

    Console console(Model071);
    QVERIFY(console.connect());
    SimFileStore &store = console.module.fileStore();
    // Readable when chosen, but every read fails.
    const QString source = cause == LocalReadError ? QStringLiteral("/proc/self/mem")
                                                   : console.localPath(QStringLiteral("source.bin"));
    if (cause != LocalReadError)
        QVERIFY(writeFile(source, pattern(300)));
    // 118 letters plus the three bytes of "a:\" make 121 bytes, one over the limit.
    const QString name = cause == LongName ? QString(118, QLatin1Char('n')) : QStringLiteral("data.bin");
    auto *dialog = prepareUpload(console, source, name, false);
    QVERIFY(dialog);

    switch (cause) {
    case OpenErrorReply:
        store.setFault(SimFileStore::Open, 0, SimErrorStorageMissing);
        break;
    case OpenSilence:
        store.setFault(SimFileStore::Open, 0, SimFileStore::NoReply);
        break;
    case DataErrorReply:
        store.setFault(SimFileStore::Write, 1, SimErrorStorageFull);
        break;
    case DataSilence:
        store.setFault(SimFileStore::Write, 2, SimFileStore::NoReply);
        break;
    case LocalFileGone:
        // The source is deleted after it was chosen and accepted, so the failure happens when the
        // transfer opens it.
        QVERIFY(QFile::remove(source));
        break;
    case LocalFileNowPipe:
        QVERIFY(QFile::remove(source));
        QCOMPARE(mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        break;
    case FileGrows:
    case FileShrinks:
        // The local file changes once the module has taken the first block.
        console.module.setHandler(0x27, [&store, source, cause](const SimFrame &request, QList<QByteArray> &out) {
            store.handle(request, out);
            if (request.data.startsWith('\x03') && QFileInfo(source).size() == 300) {
                QFile file(source);
                if (cause == FileGrows && file.open(QIODevice::Append))
                    file.write(pattern(100));
                else
                    file.resize(150);
            }
        });
        break;
    }
    console.module.clearReceived();
    QVERIFY(runTransfer(dialog, "sendOkPB"));
    QVERIFY(console.settle());

    QCOMPARE(console.warnings, QStringList { warning });
    const QList<SimFrame> frames = fileFrames(console.module);
    // When an open is expected it must be the first file frame, with option 2 and the
    // drive-prefixed name.
    QCOMPARE(!frames.isEmpty() && frames.first().data == openData(2, "a:\\" + name), openSent);
    if (!openSent)
        QCOMPARE(frames.size(), 0);
    QCOMPARE(sentClose(console.module), closeSent);
    QVERIFY(store.openPath().isEmpty());
    QVERIFY(child<QPushButton>(dialog, "sendOkPB")->isEnabled());
}

void TestFileTransfer::portGoneDuringTransfer_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("vanish"); // else the user picks another module's port
    QTest::addColumn<QString>("warning");
    const QString readFailed = QStringLiteral("Error...|File reading failed (#1)");
    const QString writeFailed = QStringLiteral("Error...|File writing failed (#1)");
    QTest::newRow("download, module vanishes") << int(Download) << true << readFailed;
    QTest::newRow("download, another port") << int(Download) << false << readFailed;
    QTest::newRow("upload, module vanishes") << int(Upload) << true << writeFailed;
    QTest::newRow("upload, another port") << int(Upload) << false << writeFailed;
}

// The transfer stops at once and reports the failure; nothing of it reaches a port opened after.
void TestFileTransfer::portGoneDuringTransfer()
{
    QFETCH(int, direction);
    QFETCH(bool, vanish);
    QFETCH(QString, warning);

    Console console(Model071);
    QVERIFY(console.connect());
    // A second simulated module gives the window another port to switch to in the middle of the
    // transfer.
    SimModule other(Model071);
    const QString localFile = console.localPath(QStringLiteral("file.bin"));
    QDialog *dialog;
    const char *start;
    if (direction == Download) {
        QVERIFY(console.putModuleFile(QStringLiteral("a:\\data.bin"), pattern(5000)));
        dialog = prepareDownload(console, QStringLiteral("data.bin"), false, localFile);
        start = "downloadPB";
    } else {
        QVERIFY(writeFile(localFile, pattern(5000)));
        dialog = prepareUpload(console, localFile, QStringLiteral("data.bin"), false);
        start = "sendOkPB";
    }
    QVERIFY(dialog);
    // The delay keeps the transfer running long enough for the port to disappear or change in
    // between.
    console.module.setReplyDelay(100);
    child<QPushButton>(dialog, start)->click();
    // At least three file frames means the open and at least two blocks have gone out, so the
    // transfer is well under way.
    QTRY_VERIFY(fileFrames(console.module).size() >= 3);

    // Timed where the transfer's thread ends, not where the busy window gets round to showing it.
    auto *transfer = dialog->findChild<FileTransferThread *>();
    QVERIFY(transfer);
    QElapsedTimer clock;
    std::atomic<qint64> endedMs { -1 };
    // A direct connection runs the lambda in the thread that emits finished, at the moment the
    // transfer thread ends. The time is atomic because it is written on that thread and read on
    // this one.
    connect(transfer, &QThread::finished, transfer, [&] { endedMs = clock.elapsed(); }, Qt::DirectConnection);
    clock.start();
    if (vanish)
        console.module.vanish();
    else
        chooseConsolePort(console.window.get(), other.devicePath());
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(dialog, "cancelPB")->isEnabled(), 5000);
    QTRY_VERIFY(endedMs >= 0);
    // Ending in under half the reply wait shows that the transfer noticed the port loss itself,
    // rather than sitting out a reply time-out.
    QVERIFY2(endedMs < FileTransferThread::ReplyWaitMs / 2,
        qPrintable(QStringLiteral("the transfer ended after %1 ms: it waited for its time-out").arg(endedMs)));
    QCOMPARE(console.warnings, QStringList { warning });
    if (direction == Download)
        QVERIFY(!QFile::exists(localFile));

    if (!vanish) {
        // The refresh button comes back once the window has identified the other module. From then
        // on, every frame it received can be checked.
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(console.window.get(), "moduleRefreshPB")->isEnabled(), 10000);
        QVERIFY(other.frameCount(0) > 0);
        QCOMPARE(fileFrames(other).size(), 0);
    }
}

// Escape does not hide a dialog mid-transfer and no second transfer can start; afterwards it does.
void TestFileTransfer::escapeDuringTransfer()
{
    Console console(Model071);
    QVERIFY(console.connect());
    const QByteArray content = pattern(2000);
    QVERIFY(console.putModuleFile(QStringLiteral("a:\\data.bin"), content));
    const QString destination = console.localPath(QStringLiteral("out.bin"));
    auto *dialog = prepareDownload(console, QStringLiteral("data.bin"), false, destination);
    QVERIFY(dialog);
    // Thirty milliseconds per reply keeps the 2000-byte download running while Escape and close
    // are tried.
    console.module.setReplyDelay(30);
    child<QPushButton>(dialog, "downloadPB")->click();
    QTRY_VERIFY(fileFrames(console.module).size() >= 3);

    QTest::keyClick(dialog, Qt::Key_Escape);
    // Both ways of dismissing the dialog are tried, and neither may take effect during the
    // transfer.
    dialog->close();
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isTransferring());
    QVERIFY(!console.fileButtonsEnabled());
    QVERIFY(!child<QPushButton>(dialog, "downloadPB")->isEnabled());

    // The transfer that was not cancelled must run to the end and deliver the whole file.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isTransferring(), 20000);
    QCOMPARE(console.warnings, QStringList());
    QCOMPARE(readFile(destination), content);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isHidden());
    QTRY_VERIFY(console.fileButtonsEnabled());
}

// Closing the window mid-transfer ends the thread; nothing reaches the module afterwards.
void TestFileTransfer::windowClosedDuringTransfer()
{
    Console console(Model071);
    QVERIFY(console.connect());
    const QString source = console.localPath(QStringLiteral("source.bin"));
    QVERIFY(writeFile(source, pattern(5000)));
    auto *dialog = prepareUpload(console, source, QStringLiteral("data.bin"), false);
    QVERIFY(dialog);
    console.module.setReplyDelay(50);
    child<QPushButton>(dialog, "sendOkPB")->click();
    QTRY_VERIFY(fileFrames(console.module).size() >= 3);
    // The QPointer becomes null when the thread object is deleted, which shows that destroying the
    // window took the thread with it.
    QPointer<FileTransferThread> thread = dialog->findChild<FileTransferThread *>();
    QVERIFY(thread);

    console.window->close();
    console.window.reset();
    QVERIFY(thread.isNull());
    const int frames = console.module.receivedFrames().size();
    // Waiting twice the reply time would catch a packet sent late, for example after a reply
    // time-out.
    QTest::qWait(2 * FileTransferThread::ReplyWaitMs);
    QCOMPARE(console.module.receivedFrames().size(), frames);
}

void TestFileTransfer::screenshots()
{
    Console console(Model071);
    QVERIFY(console.connect());
    QVERIFY(console.putModuleFile(QStringLiteral("b:\\images\\logo.bmp"), pattern(4000)));
    // Slower replies let the screenshot catch the transfer part way through, at 30 percent or
    // more.
    console.module.setReplyDelay(40);

    auto *download = prepareDownload(
        console, QStringLiteral("images\\logo.bmp"), true, console.localPath(QStringLiteral("logo.bmp")));
    QVERIFY(download);
    child<QPushButton>(download, "downloadPB")->click();
    auto *received = child<QProgressBar>(download, "recvPB");
    QTRY_VERIFY_WITH_TIMEOUT(received->value() >= 30, 20000);
    QVERIFY(!saveScreenshot(download, QStringLiteral("filedownloaddialog")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!download->isTransferring(), 20000);
    download->close();

    const QString source = console.localPath(QStringLiteral("splash.bmp"));
    QVERIFY(writeFile(source, pattern(4000)));
    auto *upload = prepareUpload(console, source, QStringLiteral("splash.bmp"), false);
    QVERIFY(upload);
    child<QPushButton>(upload, "sendOkPB")->click();
    auto *sent = child<QProgressBar>(upload, "sendPB");
    QTRY_VERIFY_WITH_TIMEOUT(sent->value() >= 30, 20000);
    QVERIFY(!saveScreenshot(upload, QStringLiteral("filesenddialog")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!upload->isTransferring(), 20000);
    QCOMPARE(console.warnings, QStringList());
}

QTEST_MAIN(TestFileTransfer)
#include "tst_filetransfer.moc"
