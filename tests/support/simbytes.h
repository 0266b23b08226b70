// Bytes from values 0 to 255, for the frames of the simulated module's behaviours.
#ifndef SIMBYTES_H
#define SIMBYTES_H

#include <QByteArray>

#include <initializer_list>

inline QByteArray simBytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(uint8_t(v)));
    return out;
}

#endif
