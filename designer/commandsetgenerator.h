#ifndef COMMANDSETGENERATOR_H
#define COMMANDSETGENERATOR_H

#include "commandsetentry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class HVGfxObjects;

// Turns the designed screen into the module commands that build it: display setup, default
// style, font slots, then every object by Z-Index with its style differences. It only reads
// the collection and keeps nothing between builds.
class CommandSetGenerator
{
public:
    explicit CommandSetGenerator(const HVGfxObjects *objects);

    // The whole command set for the design as it is now. An object or font slot whose text or
    // name does not fit in one command is left out, and a line naming it and the property is
    // added to refused (when given); no entry ever carries more than 124 data bytes.
    QList<CommandSetEntry> buildCommandSet(QStringList *refused = nullptr) const;

    QList<CommandSetEntry> buildDisplaySetup() const;
    static QList<CommandSetEntry> buildFontSlotCommands(QStringList *refused = nullptr);

    // command, data_length, data, crc low, crc high of every entry, nothing in between.
    static QByteArray rawCommandBytes(const QList<CommandSetEntry> &entries);
    // The raw bytes as lower-case hexadecimal pairs: one run, or with comments a "# " comment
    // line and a line of that entry's bytes per entry.
    static QString formatRawText(const QList<CommandSetEntry> &entries, bool withComments);
    // One line of escaped bytes per entry ("\006" or "\x06"), optionally after a comment line.
    static QString formatCommandText(const QList<CommandSetEntry> &entries, bool hex, bool withComments);
    static QString formatCommandByte(uint8_t value, bool hex);

private:
    const HVGfxObjects *objects;
};

#endif
