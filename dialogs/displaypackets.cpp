/*
 * Builds the display dialogs' text, brightness and contrast packets, and converts between slider
 * percentages and module values. Every function works only from its arguments and keeps no state.
 */
#include "displaypackets.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

bool halfScaleContrast(int model)
{
    return model == 284 || model == 743;
}

hvPacket_t displayTextPacket(int line, const QString &text, int maxChars)
{
    const QByteArray latin = text.left(maxChars).toLatin1();
    hvPacket_t packet;
    packet.command = 0x1F;
    packet.data_length = uint8_t(latin.size() + 2);
    packet.data[0] = 0;
    packet.data[1] = uint8_t(line - 1);
    memcpy(packet.data + 2, latin.constData(), size_t(latin.size()));
    return packet;
}

hvPacket_t display743LinePacket(int line, const QString &text)
{
    const QByteArray latin = text.left(ShortDisplayLineChars).leftJustified(ShortDisplayLineChars, ' ').toLatin1();
    hvPacket_t packet;
    packet.command = uint8_t(line + 6);
    packet.data_length = ShortDisplayLineChars;
    memcpy(packet.data, latin.constData(), ShortDisplayLineChars);
    return packet;
}

hvPacket_t display741TextPacket(int model, int line, const QString &text)
{
    if (model == 743)
        return display743LinePacket(line, text);
    return displayTextPacket(line, text, model == 284 ? ShortDisplayLineChars : DisplayLineChars);
}

static hvPacket_t oneByte(uint8_t command, int value)
{
    hvPacket_t packet;
    packet.command = command;
    packet.data_length = 1;
    packet.data[0] = uint8_t(value);
    return packet;
}

hvPacket_t brightnessPacket(int percent)
{
    return oneByte(0x0E, percent);
}

hvPacket_t contrastPacket(int value)
{
    return oneByte(0x0D, value);
}

int contrastByte(int percent, bool halfScale)
{
    // Integer arithmetic rounds down: 100% gives 50 on half scale and 255 on full scale, and 50%
    // gives 25 or 127.
    return halfScale ? percent / 2 : percent * 255 / 100;
}

int brightnessPercent(int brightness)
{
    // Brightness is already a percentage and is only clamped to 0-100.
    return std::clamp(brightness, 0, 100);
}

int contrastPercent(int contrast)
{
    // Values are clamped to 0-255 and scaled down: 128 gives 50 and 255 gives 100.
    return std::clamp(contrast, 0, 255) * 100 / 255;
}
