/* serialportenumerator.h - lists the serial device nodes of a device folder, each named with
   the model that udev knows for it.

   Trusts the file system listing; a node that cannot be stat'ed or that udev does not know is
   still listed, under its file name. */
#ifndef SERIALPORTENUMERATOR_H
#define SERIALPORTENUMERATOR_H

#include <functional>

#include <QList>
#include <QMetaType>
#include <QString>

struct portInfo
{
    QString devicePath;
    QString name;
    QString description;
    bool available = false;
};

class SerialPortEnumerator
{
public:
    // Answers the udev model name of the device node at an absolute path, or an empty string.
    using ModelLookup = std::function<QString(const QString &devicePath)>;

    SerialPortEnumerator() = default;

    QList<portInfo> enumerateSerialPorts();

    // Test seams: the folder that holds "dev" (the file system root by default) and the model
    // lookup (udev by default). An empty path or an empty function restores the default.
    static void setRootPath(const QString &path);
    static void setModelLookup(ModelLookup lookup);

    static QString udevModel(const QString &devicePath);
};

Q_DECLARE_METATYPE(portInfo)

#endif
