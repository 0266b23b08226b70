#ifndef COMMANDSETENTRY_H
#define COMMANDSETENTRY_H

#include "gfxobject.h"
#include "hvpacket.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>

class HVGfxObject;

// One command of a command set. The packet part (command, data_length, data, crc) is the
// link's packet record itself, so an entry is sent by copying it into a packet as it is.
struct CommandSetEntry : hvPacket_t
{
    QString comment;
};

// Command data from a list of byte values.
inline QByteArray commandData(std::initializer_list<uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.begin()), qsizetype(bytes.size()));
}

// data must hold at most 124 bytes; every builder checks its texts before calling it.
CommandSetEntry makeCommandEntry(const QString &comment, uint8_t command, const QByteArray &data);
uint16_t commandCrc(const QByteArray &bytes);
void appendU16(QByteArray &bytes, uint16_t value);

// The default style, one display command per style field.
QList<CommandSetEntry> buildDefaultStyle();
// The style fields in which the object differs from the default style, one command each.
QList<CommandSetEntry> buildObjectStyle(const HVGfxObject *object);

#endif
