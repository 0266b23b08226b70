// Test-side helpers for the video converter: a reader of the module's video file written apart
// from the product's own decoder, and a writer of tiny YUV4MPEG2 clips for mplayer to read.
#ifndef HVMTESTFILE_H
#define HVMTESTFILE_H

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

struct HvmTestFile
{
    QByteArray header;
    QList<QByteArray> frames;
    QString error; // empty when the whole file read cleanly
};

// Reads a file as the module plays it: each record fills exactly width * height pixels, starting
// from the previous frame, and ends with 0x01 0x01.
inline HvmTestFile readHvm(const QByteArray &file)
{
    HvmTestFile out;
    if (file.isEmpty())
        return out;
    if (file.size() < 6) {
        out.error = QStringLiteral("short header");
        return out;
    }
    out.header = file.left(6);
    const int n = int(quint8(file[2])) * int(quint8(file[3]));
    QByteArray picture(n, char(0));
    int at = 6;
    auto byte = [&](int i) { return quint8(file[i]); };
    while (at < file.size()) {
        if (file.size() - at < 3 || byte(at) != 0xFE || byte(at + 1) != 0 || byte(at + 2) != 0) {
            out.error = QStringLiteral("no start marker at %1").arg(at);
            return out;
        }
        at += 3;
        int pos = 0;
        while (pos < n) {
            if (at >= file.size()) {
                out.error = QStringLiteral("frame %1 cut off").arg(out.frames.size() + 1);
                return out;
            }
            const quint8 c = byte(at);
            if (c == 0xFE && at + 2 < file.size()) {
                const int count = byte(at + 2);
                if (pos + count > n) {
                    out.error = QStringLiteral("run past the frame's end");
                    return out;
                }
                for (int k = 0; k < count; ++k)
                    picture[pos++] = char(byte(at + 1));
                at += 3;
            } else if (c == 0x01 && at + 1 < file.size()) {
                pos += byte(at + 1);
                at += 2;
            } else if (c == 0xFE || c == 0x01) {
                out.error = QStringLiteral("code cut off");
                return out;
            } else {
                picture[pos++] = char(c);
                ++at;
            }
        }
        if (pos != n || file.size() - at < 2 || byte(at) != 0x01 || byte(at + 1) != 0x01) {
            out.error = QStringLiteral("no end marker after frame %1").arg(out.frames.size() + 1);
            return out;
        }
        at += 2;
        out.frames << picture;
    }
    return out;
}

// A clip of grey frames (one luma level each), w and h even, at fps frames per second.
inline bool writeY4m(const QString &path, int w, int h, const QList<int> &levels, int fps = 10)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("YUV4MPEG2 W%1 H%2 F%3:1 Ip A1:1 C420jpeg\n").arg(w).arg(h).arg(fps).toLatin1());
    for (int level : levels) {
        f.write("FRAME\n");
        f.write(QByteArray(w * h, char(level)));
        f.write(QByteArray(w * h / 2, char(128)));
    }
    return f.error() == QFileDevice::NoError;
}

#endif
