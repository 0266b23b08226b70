/*
 * Implements the stateless image helpers: field checks of the two image commands, the expected raw
 * size and picture-file tests, grey conversion, run-length compression, and the chunk size chosen
 * from the link speed. Each function works only on its arguments and shares nothing with the
 * others.
 */
#include "imagedata.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "greyvalue.h"

enum {
    RLE_MIN_RUN = 5, // shorter runs are cheaper copied than marked
    RLE_MAX_RUN = 255,
    USB_LINK_SPEED = 12000000,
    FAST_LINK_SPEED = 200000, // above it a chunk is 8192 bytes, else 256
    FAST_CHUNK = 8192,
    SLOW_CHUNK = 256
};

// Translated under the MainWindow context, so these messages share the window's translations.
static QString tr(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// Little-endian 16-bit value from two bytes: the bytes 0x00 0x08 give 2048.
static int u16At(const uint8_t *at)
{
    return at[0] | (at[1] << 8);
}

QString checkImage913Fields(const hvPacket_t &packet)
{
    if (packet.data_length != 6)
        return tr("Packet length must be 6 bytes.");
    // Single-byte x, y, width and height follow the sub-command and option bytes. The sums keep
    // the rectangle on the 244 by 68 screen: x 200 with w 50 fails.
    const int x = packet.data[2], y = packet.data[3], w = packet.data[4], h = packet.data[5];
    if (x > IMAGE913_SCREEN_WIDTH || y > IMAGE913_SCREEN_HEIGHT || x + w > IMAGE913_SCREEN_WIDTH
        || y + h > IMAGE913_SCREEN_HEIGHT)
        return tr("Invalid image dimensions.");
    return QString();
}

QString checkImage071Fields(const hvPacket_t &packet)
{
    // A six-byte packet is the reload form and has no further fields to check.
    if (packet.data_length == IMAGE071_RELOAD_LENGTH)
        return QString();
    if (packet.data_length != IMAGE071_FULL_LENGTH)
        return tr("Packet length must be 18 bytes.");
    // Width is read from bytes 10 and 11 and height from bytes 12 and 13, little-endian.
    if (u16At(packet.data + 10) > IMAGE071_MAX_DIMENSION || u16At(packet.data + 12) > IMAGE071_MAX_DIMENSION)
        return tr("Image width or height is over the maximum of 2048 pixels");
    if (packet.data[9] > IMAGE071_FORMAT_FILE)
        return tr("Invalid image format.");
    return QString();
}

qint64 image071ExpectedSize(int format, int width, int height)
{
    const qint64 pixels = qint64(width) * height;
    switch (format) {
    case 0:
        // One bit per pixel, rounded down: 10 by 3 pixels gives 30 / 8 = 3 bytes.
        return pixels / 8;
    case 1:
        return pixels;
    case 2:
    case 3:
        return pixels * 2;
    case 4:
        return pixels * 4;
    }
    return -1;
}

bool isPictureFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
        || suffix == QLatin1String("png");
}

QByteArray greyImageBytes(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // One byte per pixel, written row by row with no padding.
    QByteArray grey(qsizetype(argb.width()) * argb.height(), Qt::Uninitialized);
    uint8_t *out = reinterpret_cast<uint8_t *>(grey.data());
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            *out++ = uint8_t(greyValue(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
    return grey;
}

int image913Compress(const uint8_t *in, int count, uint8_t *out)
{
    int written = 0;
    int i = 0;
    while (i < count) {
        const uint8_t value = in[i];
        int run = 1;
        // Counts equal bytes from i, stopping at 255 or at the end of the input.
        while (run < RLE_MAX_RUN && i + run < count && in[i + run] == value)
            ++run;
        // Input 4 4 4 4 4 4 9 gives 0x04 6 4 and then 9; input 4 4 gives 8 8.
        if (run >= RLE_MIN_RUN) {
            out[written++] = IMAGE913_RLE_MARKER;
            out[written++] = uint8_t(run);
            out[written++] = value;
        } else {
            const uint8_t literal = value == IMAGE913_RLE_MARKER ? uint8_t(IMAGE913_RLE_ESCAPE) : value;
            for (int k = 0; k < run; ++k)
                out[written++] = literal;
        }
        i += run;
    }
    return written;
}

int imageChunkSize(int linkSpeed)
{
    // A 115200 baud port gets 8192-byte chunks and a 9600 baud port gets 256; a USB path counts as
    // 12000000.
    return linkSpeed > FAST_LINK_SPEED ? FAST_CHUNK : SLOW_CHUNK;
}

int imageLinkSpeed(const QString &devicePath, int baud)
{
    // Case-sensitive substring match on the device path.
    for (const char *usb : { "vid_4e1c&pid_000", "ttyACM", "ttyUSB" })
        if (devicePath.contains(QLatin1String(usb), Qt::CaseSensitive))
            return USB_LINK_SPEED;
    return baud;
}
