/* imagedata.h - the bytes of an image sent to a graphic module after its image command.

   Model 913 (command 0x28, sub-command 2) takes w x h grey bytes, row by row, optionally
   run-length compressed; model 71 (command 0x2A, sub-command 3) takes a file's bytes unchanged.
   These functions check the command's fields and prepare the bytes; they trust nothing in the
   packet beyond its data_length, and never write more than they say. */
#ifndef IMAGEDATA_H
#define IMAGEDATA_H

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

#include "hvpacket.h"

enum {
    IMAGE913_SCREEN_WIDTH = 244,
    IMAGE913_SCREEN_HEIGHT = 68,
    IMAGE913_OPTION_RLE = 0x04, // option byte data[1]: the image bytes are run-length compressed
    IMAGE913_RLE_MARKER = 0x04,
    IMAGE913_RLE_ESCAPE = 0x08, // a literal byte 0x04 is sent as this
    IMAGE071_MAX_DIMENSION = 2048,
    IMAGE071_MAX_FILE_SIZE = 262144,
    IMAGE071_FORMAT_FILE = 5, // a whole jpg, png or bmp file
    IMAGE071_FULL_LENGTH = 18,
    IMAGE071_RELOAD_LENGTH = 6
};

// Field checks of the two image commands: an empty text when the fields are sound, else the
// message that tells the user what is wrong.
QString checkImage913Fields(const hvPacket_t &packet);
QString checkImage071Fields(const hvPacket_t &packet);

// Bytes a raw image of model 71 takes in formats 0 to 4 (1, 8, 16, 16 and 32 bits per pixel;
// format 0 drops the remainder of a last partial byte); -1 for any other format.
qint64 image071ExpectedSize(int format, int width, int height);
// The file is a whole picture (bmp, jpg, jpeg or png, any letter case) by its suffix.
bool isPictureFileName(const QString &fileName);

// Grey bytes of the whole image, row by row from the top-left pixel.
QByteArray greyImageBytes(const QImage &image);

/* Run-length compression of model 913: the input is cut into runs of equal bytes, each at most
   255 long; a run of 5 or more becomes marker, length, value, a shorter one is copied with each
   0x04 written as 0x08. Writes at most count bytes to out and returns how many it wrote. */
int image913Compress(const uint8_t *in, int count, uint8_t *out);

// Chunk size of the image transfer for a link speed in bits per second.
int imageChunkSize(int linkSpeed);
// Link speed of the packet port: USB ports (by their device path) count as 12 Mbit/s, any other
// port at its baud rate.
int imageLinkSpeed(const QString &devicePath, int baud);

#endif
