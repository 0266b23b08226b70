// Builds the headers of Motion-JPEG AVI files byte by byte for the tests of the AVI reader and
// the Video object, so that no media file from elsewhere is needed.
#ifndef AVIBUILDER_H
#define AVIBUILDER_H

#include <QByteArray>

inline QByteArray le16(quint16 v) { return QByteArray(1, char(v)) + char(v >> 8); }
inline QByteArray le32(quint32 v) { return le16(quint16(v)) + le16(quint16(v >> 16)); }

inline QByteArray chunk(const char *id, const QByteArray &data)
{
    QByteArray bytes = QByteArray(id, 4) + le32(quint32(data.size())) + data;
    if (data.size() % 2)
        bytes += '\0';
    return bytes;
}

inline QByteArray list(const char *type, const QByteArray &content)
{
    return "LIST" + le32(quint32(content.size() + 4)) + QByteArray(type, 4) + content;
}

enum Layout { VideoOnly, VideoThenAudio, AudioThenVideo, TextStream };

const quint32 kWidth = 320, kHeight = 120, kFrames = 250, kFrameTime = 40000;
const quint16 kChannels = 2, kAudioFormat = 1;
const quint32 kRate = 22050;
const int kAudioChunkSize = 441;

inline QByteArray videoStreamList(const char *handler, quint32 width, quint32 height)
{
    const QByteArray strh = QByteArray("vids") + QByteArray(handler, 4) + QByteArray(48, '\0');
    const QByteArray strf = le32(40) + le32(width) + le32(height) + le16(1) + le16(24) + "MJPG"
        + QByteArray(20, '\0');
    return list("strl", chunk("strh", strh) + chunk("strf", strf));
}

inline QByteArray audioStreamList()
{
    const QByteArray strh = QByteArray("auds") + QByteArray(52, '\0');
    const QByteArray strf = le16(kAudioFormat) + le16(kChannels) + le32(kRate) + le32(kRate * 4)
        + le16(4) + le16(16);
    return list("strl", chunk("strh", strh) + chunk("strf", strf));
}

// An AVI file's header as a muxer writes it: the header list with its stream lists, then the
// movie list with a video frame, an audio chunk and another frame. Payload bytes are 0x11 so
// that no tag turns up in them by chance.
inline QByteArray buildAvi(Layout layout, const QByteArray &firstChunkId = QByteArray(), quint32 width = kWidth,
                           quint32 height = kHeight)
{
    const QByteArray avih = le32(kFrameTime) + le32(0) + le32(0) + le32(0x10) + le32(kFrames)
        + le32(0) + le32(2) + le32(0) + le32(width) + le32(height) + QByteArray(16, '\0');
    QByteArray streams;
    QByteArray video = "00dc", audio = "01wb";
    switch (layout) {
    case VideoOnly: streams = videoStreamList("MJPG", width, height); break;
    case VideoThenAudio: streams = videoStreamList("MJPG", width, height) + audioStreamList(); break;
    case AudioThenVideo:
        // The handler is not what marks Motion-JPEG when audio comes first.
        streams = audioStreamList() + videoStreamList("\0\0\0\0", width, height);
        video = "01dc";
        audio = "00wb";
        break;
    case TextStream:
        streams = list("strl", chunk("strh", QByteArray("txts") + QByteArray(52, '\0')));
        break;
    }
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + streams);
    const QByteArray frame(1000, '\x11');
    QByteArray movie = chunk(firstChunkId.isEmpty() ? video.constData() : firstChunkId.constData(), frame);
    if (layout == VideoThenAudio || layout == AudioThenVideo)
        movie += chunk(audio.constData(), QByteArray(kAudioChunkSize, '\x11'));
    movie += chunk(video.constData(), frame);
    // Muxers leave room after the header list; what follows it there is no stream list.
    const QByteArray body = "AVI " + hdrl + chunk("JUNK", QByteArray(16, '\0')) + list("movi", movie);
    return "RIFF" + le32(quint32(body.size())) + body;
}

#endif
