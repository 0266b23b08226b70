#ifndef OBJECTCOMMANDS_H
#define OBJECTCOMMANDS_H

#include "commandsetentry.h"

// The create commands of one designed object. Each type has its builder in a file of its own
// (objectcommands_<type>.cpp); a builder returns its entries in order, or none with *refused
// naming the object and property when a text or file name would push a command past 124 data
// bytes (a cut text would build a different screen than the one designed).

// By the record's type: the type's builder, then (except for Image) the style overrides.
QList<CommandSetEntry> buildObjectCommands(const HVGfxObject *object, QString *refused);

QList<CommandSetEntry> buildTTFCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildVideoCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildImageCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildSketchCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildButtonCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildSliderCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildNumEditCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildCheckboxCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildProgressBarCommands(const HVGfxObject *object, QString *refused);
QList<CommandSetEntry> buildHistogramCommands(const HVGfxObject *object, QString *refused);

// Pieces the builders share.
namespace ObjectCommandParts {

// sub-command, ID, options, X, Y, width, height, Z, touch: 13 bytes.
QByteArray headerWithSize(
    const GfxObjectRecord &record, uint8_t subCommand, uint32_t options, uint32_t width, uint32_t height);
// sub-command, ID, options, X, Y, Z, touch: 9 bytes.
QByteArray headerWithoutSize(const GfxObjectRecord &record, uint8_t subCommand, uint32_t options);

// The one create command (sub-command 0) of a sized type: the header with size, the type's
// fixed fields, then its text, which is refused as appendText says.
QList<CommandSetEntry> sizedCreateCommand(const GfxObjectRecord &record, uint8_t command, const char *comment,
    uint32_t options, uint32_t width, uint32_t height, const QByteArray &fields, const QByteArray &text,
    const char *property, QString *refused);
// 16-bit values as command fields.
QByteArray values16(std::initializer_list<int16_t> values);

// Appends the bytes to data when the command then still fits; otherwise leaves data alone,
// sets *refused and returns false.
bool appendText(QByteArray &data, const QByteArray &text, const GfxObjectRecord &record, const char *property,
    QString *refused);

// A text field as sent: as many bytes as its length byte says, never past the field.
QByteArray storedText(const char *field, uint32_t fieldSize, uint8_t length);
// A file name field as sent: the bytes before its first zero, at most 127.
QByteArray fileName(const char *field, uint32_t fieldSize);

// The comment with %1 the object ID (and %2 the text decoded as UTF-8).
QString comment(const char *format, const GfxObjectRecord &record);
QString comment(const char *format, const GfxObjectRecord &record, const QByteArray &text);

} // namespace ObjectCommandParts

#endif
