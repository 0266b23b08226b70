// Bytes from values 0 to 255, so that data with zeros and values above 127 reads as numbers;
// for the simulated module's frames and the tests' packets.
#ifndef BYTESOF_H
#define BYTESOF_H

#include <QByteArray>

#include <initializer_list>

inline QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(uint8_t(v)));
    return out;
}

#endif
