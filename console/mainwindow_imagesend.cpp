// MainWindow's image send: the image commands of the graphic modules are followed by raw image
// bytes, which a SendImageThread writes chunk by chunk to the packet port, lent to it meanwhile.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "hvpacketinterface.h"
#include "imagedata.h"
#include "localfile.h"
#include "packetlogframe.h"
#include "sendimagethread.h"

static void putU32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

void MainWindow::handleSendImage913(hvPacket_t packet)
{
    const QString fieldError = checkImage913Fields(packet);
    if (!fieldError.isEmpty()) {
        showWarning(tr("Error..."), fieldError);
        return;
    }
    const int width = packet.data[4], height = packet.data[5];
    const QString path = askOpenFileName(
        tr("Select an image file"), tr("Images (*.bmp *.xpm *.jpg *.jpeg *.png);; Raw Image (*.raw)"));
    if (path.isEmpty())
        return;

    const QString sizeMismatch
        = tr("Image size sepcified in command options does not match loaded image size. Not sending packet.");
    const QString notUsable = tr("Could not open file, or file is not the correct size. Not sending packet.");
    // Only a regular file, opened without waiting: a pipe that nobody writes to would otherwise
    // hold the window for ever. The one open serves the picture and the raw bytes alike.
    QFile file;
    QString reason;
    if (!openRegularFile(&file, path, &reason)) {
        // The message keeps its words, which a missing file has always had.
        showWarning(tr("Error..."), notUsable);
        return;
    }
    QByteArray pixels;
    QImageReader reader(&file);
    QImage image;
    if (reader.canRead()) {
        // A picture of another size is refused before it is decoded.
        const QSize declared = reader.size();
        if (declared.isValid() && declared != QSize(width, height)) {
            showWarning(tr("Error..."), sizeMismatch);
            return;
        }
        image = reader.read();
    }
    if (!image.isNull()) {
        if (image.size() != QSize(width, height)) {
            showWarning(tr("Error..."), sizeMismatch);
            return;
        }
        pixels = greyImageBytes(image);
    } else {
        const qint64 size = qint64(width) * height;
        if (file.size() == size && file.seek(0))
            pixels = file.read(size + 1);
        if (pixels.size() != size) {
            showWarning(tr("Error..."), notUsable);
            return;
        }
    }
    if (packet.data[1] & IMAGE913_OPTION_RLE) {
        QByteArray packed(pixels.size(), Qt::Uninitialized);
        packed.truncate(image913Compress(reinterpret_cast<const uint8_t *>(pixels.constData()), int(pixels.size()),
            reinterpret_cast<uint8_t *>(packed.data())));
        pixels = packed;
    }
    startImageSend(packet, pixels);
}

void MainWindow::handleSendImage071(hvPacket_t packet)
{
    const QString fieldError = checkImage071Fields(packet);
    if (!fieldError.isEmpty()) {
        showWarning(tr("Error..."), fieldError);
        return;
    }
    const QString path
        = askOpenFileName(tr("Select image file"), tr("Image (*.bmp *.jpg *.jpeg *.png *.raw *.dat *.bin *.img)"));
    if (path.isEmpty())
        return;
    const qint64 size = QFileInfo(path).size();
    if (size > IMAGE071_MAX_FILE_SIZE) {
        showWarning(tr("Error..."), tr("Image data size is over the maximum of 256 kBytes"));
        return;
    }

    const bool reload = packet.data_length == IMAGE071_RELOAD_LENGTH;
    if (!reload) {
        const int format = packet.data[9];
        if (format == IMAGE071_FORMAT_FILE) {
            if (!isPictureFileName(path)
                && !askOkCancel(tr("Warning"), tr("Format specified in the packet (=5) does not match selected file type")))
                return;
        } else {
            if (isPictureFileName(path)
                && !askOkCancel(tr("Warning"), tr("Format specified in the packet does not match selected file type")))
                return;
            const qint64 expected = image071ExpectedSize(
                format, packet.data[10] | (packet.data[11] << 8), packet.data[12] | (packet.data[13] << 8));
            if (size != expected) {
                showWarning(tr("Error..."),
                    tr("Selected file size (%1 bytes) does not match expected file size calculated from image "
                       "dimensions & format (%2 bytes).")
                        .arg(size)
                        .arg(expected));
                return;
            }
        }
    }

    // Only a regular file, opened without waiting: a pipe that nobody writes to would otherwise
    // hold the window for ever.
    QFile file;
    QString reason;
    if (!openRegularFile(&file, path, &reason)) {
        showWarning(tr("Error..."), tr("Could not open input file.") + QStringLiteral("\n\n") + reason);
        return;
    }
    const QByteArray bytes = file.read(IMAGE071_MAX_FILE_SIZE + 1);
    // A file that changed since its size was checked is not sent either.
    if (bytes.size() != size) {
        showWarning(tr("Error..."), tr("Could not open input file."));
        return;
    }
    putU32(packet.data + (reload ? 2 : 14), uint32_t(size));
    startImageSend(packet, bytes);
}

int MainWindow::packetBaudRate() const
{
    if (ui->baud115200RB->isChecked())
        return 115200;
    if (ui->baud19200RB->isChecked())
        return 19200;
    return 9600;
}

void MainWindow::startImageSend(hvPacket_t packet, const QByteArray &bytes)
{
    setCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    if (!sendPacket(packet)) {
        setCursor(Qt::ArrowCursor);
        showWarning(tr("Error..."), tr("Could not send the image command; no image data was sent."));
        return;
    }
    imageBytesTotal = int(bytes.size());
    // The command's frame has left once the port is lent; from then on until the sender is done
    // nothing but the image's bytes goes out.
    if (!packetInterface->lendPort()) {
        sendImageDone(false, 0);
        return;
    }
    hvPacketInterface *link = packetInterface;
    imageSender = new SendImageThread(this, bytes,
        imageLinkSpeed(ui->comPort761CB->currentData().toString(), packetBaudRate()),
        [link](const char *chunk, int length, qint64 *written) {
            return link->writeLent(reinterpret_cast<const uint8_t *>(chunk), length, written);
        });
    connect(imageSender, SIGNAL(complete(bool, int)), this, SLOT(sendImageDone(bool, int)));
    connect(imageSender, SIGNAL(finished()), imageSender, SLOT(deleteLater()));
    imageSender->start(QThread::InheritPriority);
}

void MainWindow::sendImageDone(bool ret, int size)
{
    packetInterface->takePortBack();
    packetLog->logPacketRawData(size);
    setCursor(Qt::ArrowCursor);
    if (ret)
        return;
    const QString text = tr("Image data not sent completely: %1 of %2 bytes sent.").arg(size).arg(imageBytesTotal);
    packetLog->logInformation(text);
    showWarning(tr("Error..."), text);
}

// The sender writes to the packet port: it must end before that port closes or the window goes.
// Taking the port back ends the write under way at once.
void MainWindow::stopImageSend()
{
    if (!imageSender)
        return;
    imageSender->stop();
    packetInterface->takePortBack();
    imageSender->wait();
}
