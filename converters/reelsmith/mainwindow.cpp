#include "reelsmith/mainwindow.h"

#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "reelsmith/framegeometry.h"
#include "reelsmith/framesource.h"
#include "reelsmith/hvmfile.h"
#include "replacementfile.h"
#include "ui_reelsmith_mainwindow.h"

namespace reelsmith {

// Frame size taken when the window's width or height is left at 0.
static constexpr int DefaultFrameWidth = 244;
static constexpr int DefaultFrameHeight = 68;
// Found through the PATH.
static const char MplayerProgram[] = "mplayer";
// Where the program remembers the folder of the last conversion that kept its image frames.
static const char SettingsOrganization[] = "Halvane";
static const char SettingsApplication[] = "reelsmith";
static const char KeptFramesFolderKey[] = "keptFramesFolder";

namespace {
// Keeps the wait cursor up for the length of a conversion, whichever way it ends.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}

// Saves the picture as a PNG file that replaces any earlier one only when whole. It is encoded
// in memory first, where no write fails (the encoder does not clean up after a failed write),
// and then written in one checked write. The pictures are a by-product to look at: none waits
// for the disk to have it.
static bool savePng(const QImage &picture, const QString &fileName, QString *reason)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "PNG");
    encoder.setQuality(100);
    if (!encoder.write(picture)) {
        *reason = encoder.errorString();
        return false;
    }
    ReplacementFile file(fileName);
    file.setSyncOnCommit(false);
    if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    showWarning = [this](const QString &title, const QString &text) { QMessageBox::warning(this, title, text); };
    chooseFramesFolder = [this](const QString &title, const QString &startFolder) {
        return QFileDialog::getExistingDirectory(this, title, startFolder);
    };
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::doQuit()
{
    close();
}

void MainWindow::paletteChanged(int)
{
}

void MainWindow::doInputFileBrowse()
{
    QFileDialog dialog(this, tr("Select Input Video File"), QString(), tr("All Files (*.*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted)
        ui->inputFileLE->setText(dialog.selectedFiles().value(0));
}

void MainWindow::doOutputFileBrowse()
{
    QFileDialog dialog(this, tr("Set Output Video File"), QString(), tr("Halvane Video File (*.hvm)"));
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() == QDialog::Accepted)
        ui->outputFileLE->setText(dialog.selectedFiles().value(0));
}

void MainWindow::status(const QString &line)
{
    ui->statusTE->append(line);
}

void MainWindow::fail(const QString &statusLine, const QString &title, const QString &text)
{
    status(statusLine);
    showWarning(title, text);
}

// The folder the last kept conversion left its frames in while it is there; otherwise the
// temporary directory, under which every conversion's own folder lies.
QString MainWindow::framesFolderToOffer() const
{
    const QSettings settings{QLatin1String(SettingsOrganization), QLatin1String(SettingsApplication)};
    const QString kept = settings.value(QLatin1String(KeptFramesFolderKey)).toString();
    return !kept.isEmpty() && QFileInfo(kept).isDir() ? kept : QDir::tempPath();
}

void MainWindow::doConvert()
{
    QString framesFolder;
    if (ui->useExistingCB->isChecked()) {
        framesFolder = chooseFramesFolder(tr("Select Kept Image Frame Folder (the one holding out00000001)"),
                                          framesFolderToOffer());
        if (framesFolder.isEmpty())
            return;
    } else if (!QFileInfo::exists(ui->inputFileLE->text())) {
        showWarning(tr("File does not exist..."),
                    tr("Can not start conversion proccess, specified input file does not exist."));
        return;
    }
    // The output is written under a temporary name and replaces the file only once every byte
    // of it is on the disk.
    ReplacementFile output(ui->outputFileLE->text());
    if (!output.open(QIODevice::WriteOnly)) {
        showWarning(tr("Output file..."), tr("Can not create or overwrite existing specified output file."));
        return;
    }
    ui->convertPB->setEnabled(false);
    convertVideo(framesFolder, &output);
    ui->convertPB->setEnabled(true);
}

bool MainWindow::runMplayer(const QString &workingFolder)
{
    const QStringList args = mplayerArguments(ui->startSB->value(), ui->lengthSB->value(), ui->inputFileLE->text());
    QStringList shown = args;
    shown.last() = QLatin1Char('"') + shown.last() + QLatin1Char('"');
    status(tr("Running: %1").arg(QLatin1String(MplayerProgram) + QLatin1Char(' ') + shown.join(QLatin1Char(' '))));
    status(tr("    (this may take minutes/hours, please be patient)"));
    QApplication::processEvents();

    QProcess mplayer;
    mplayer.setWorkingDirectory(workingFolder);
    mplayer.setProcessChannelMode(QProcess::ForwardedChannels);
    mplayer.setStandardInputFile(QProcess::nullDevice());
    mplayer.start(QLatin1String(MplayerProgram), args);
    if (!mplayer.waitForStarted()) {
        fail(tr("mplayer command failed!"), tr("Error"),
             tr("External software \"mplayer.exe\" could not be executed.\nIt should be located in the same "
                "directory as this application,\nor in your $PATH."));
        return false;
    }
    if (!mplayer.waitForFinished(mplayerTimeLimitMs)) {
        mplayer.kill();
        mplayer.waitForFinished();
        fail(tr("mplayer command failed!"), tr("Error"),
             tr("The external \"mplayer.exe\" software did not finish within %1 seconds and was stopped.")
                 .arg(mplayerTimeLimitMs / 1000));
        return false;
    }
    QApplication::processEvents();
    if (mplayer.exitStatus() != QProcess::NormalExit || mplayer.exitCode() != 0) {
        fail(tr("mplayer command failed!"), tr("Error"),
             tr("The external \"mplayer.exe\" software failed for an unknown reason."));
        return false;
    }
    return true;
}

void MainWindow::convertVideo(QString framesFolder, ReplacementFile *output)
{
    WaitCursor waitCursor;
    QApplication::processEvents();
    const int w = ui->outputWidthSB->value() ? ui->outputWidthSB->value() : DefaultFrameWidth;
    const int h = ui->outputHeightSB->value() ? ui->outputHeightSB->value() : DefaultFrameHeight;
    const bool keepFrames = ui->keepOriginalCB->isChecked() || ui->keepGreyCB->isChecked();

    // mplayer's frames go to a folder of this conversion's own; frames the user points to
    // are the user's and stay where they are.
    QTemporaryDir ownFolder(QDir::tempPath() + QStringLiteral("/reelsmith-XXXXXX"));
    const bool ownFrames = framesFolder.isEmpty();
    if (ownFrames) {
        if (!ownFolder.isValid()) {
            fail(tr("Error: Can not create a folder for the image frames: %1").arg(ownFolder.errorString()),
                 tr("Error"), tr("Can not create a folder for the image frames in %1.").arg(QDir::tempPath()));
            return;
        }
        framesFolder = ownFolder.path();
        if (!runMplayer(framesFolder))
            return;
    }

    status(tr("Counting image files..."));
    QApplication::processEvents();
    const int count = countFrameFiles(framesFolder);
    status(tr("    found %1 image frames.").arg(count));
    if (count == 0) {
        fail(tr("Error: No image frames were found; nothing was written."), tr("Error"),
             tr("No image frames were found, so no video file was written.\nThe input may not be a video "
                "that mplayer can read."));
        return;
    }
    // Named at the end, beside the outcome, where the user reads it.
    bool framesKept = ownFrames && keepFrames;
    auto noteKeptFrames = [&]() {
        if (framesKept)
            status(tr("Image frame files are kept in: %1").arg(framesFolder));
    };
    if (framesKept) {
        ownFolder.setAutoRemove(false);
        if (ui->keepOriginalCB->isChecked()) {
            QSettings settings{QLatin1String(SettingsOrganization), QLatin1String(SettingsApplication)};
            settings.setValue(QLatin1String(KeptFramesFolderKey), framesFolder);
        }
    }

    const int turns = ui->rotateCB->currentIndex();
    const auto mode = ResizeMode(ui->resizeAlignCB->currentIndex());
    const bool negative = ui->negativeCB->currentIndex() == 1;
    auto writeFailed = [&]() {
        noteKeptFrames();
        fail(tr("Error: Can not write the output file: %1").arg(output->errorString()), tr("Output file..."),
             tr("Can not write the output file:\n%1").arg(output->errorString()));
    };
    HvmWriter writer;
    hvmWriterInit(&writer, w, h, hvmFrameTimeCodes[ui->outputFramerateCB->currentIndex()],
                  ui->disableCompressionCB->isChecked());
    std::vector<uint8_t> bytes(size_t(w) * size_t(h));
    int subFolder = 1;
    QString unreadable;
    for (int n = 1;; ++n) {
        const QString path = findFrameFile(framesFolder, &subFolder, n);
        if (path.isEmpty())
            break;
        // A frame that loads but can not be fitted (out of memory) is as unreadable as one that
        // does not load; its file stays for the user to look at, and with it this conversion's
        // own folder.
        const QImage picture = loadFrameFile(path);
        QImage frame = picture.isNull() ? QImage() : fit(rotateFrame(picture, turns), w, h, mode);
        if (frame.isNull()) {
            if (ownFrames) {
                ownFolder.setAutoRemove(false);
                framesKept = true;
            }
            if (writer.frames == 0) {
                noteKeptFrames();
                fail(tr("Error: Can not load image frame %1; nothing was written.").arg(path), tr("Error"),
                     tr("Can not load image frame %1, so no video file was written.").arg(path));
                return;
            }
            unreadable = path;
            break;
        }
        if (ownFrames && !ui->keepOriginalCB->isChecked())
            QFile::remove(path);
        status(tr("Processing image: %1").arg(path));
        QApplication::processEvents();

        greyFrame(&frame, negative);
        if (ui->keepGreyCB->isChecked()) {
            const QString greyPath = QStringLiteral("%1.2.resized-grey-pal.png").arg(path);
            QString reason;
            if (!savePng(frame, greyPath, &reason))
                status(tr("Error: Can not save %1: %2").arg(greyPath, reason));
        }
        frameBytes(frame, bytes.data());
        if (hvmWriteFrame(&writer, bytes.data(), output) != HVM_OK)
            return writeFailed();
    }
    if (!output->commit())
        return writeFailed();
    noteKeptFrames();
    if (!unreadable.isEmpty()) {
        const QString frames = QString::number(writer.frames);
        if (writer.frames == 1)
            fail(tr("Error: Can not load image frame %1; the output holds the 1 frame before it.").arg(unreadable),
                 tr("Error"), tr("Can not load image frame %1.\nThe output file holds the 1 frame before it.").arg(unreadable));
        else
            fail(tr("Error: Can not load image frame %1; the output holds the %2 frames before it.").arg(unreadable, frames),
                 tr("Error"),
                 tr("Can not load image frame %1.\nThe output file holds the %2 frames before it.").arg(unreadable, frames));
    }
    if (writer.mismatches != 0)
        status(tr("Image encoding failed, %1 frames dont match!").arg(writer.mismatches));
    else if (unreadable.isEmpty())
        status(tr("Finished conversion."));
}

} // namespace reelsmith
