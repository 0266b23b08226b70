/*
 * Lists the nodes in the dev folder under a settable root whose names start with a known serial
 * prefix, and names each with a model from the settable lookup or, by default, from udev. Both
 * settings live in function-local statics shared by every enumerator, so setting one changes what
 * all later calls see; an empty value restores the default.
 */
#include "serialportenumerator.h"

#include <sys/stat.h>

#include <libudev.h>

#include <QDir>
#include <QFileInfo>

namespace {

QString &rootPathSeam()
{
    static QString path;
    return path;
}

SerialPortEnumerator::ModelLookup &modelLookupSeam()
{
    static SerialPortEnumerator::ModelLookup lookup;
    return lookup;
}

bool isSerialNodeName(const QString &name)
{
    // Matched case-sensitively, so ttyS and ttys are separate prefixes.
    static const char *const prefixes[] = { "tty.", "ttyS", "ttys", "ttyUSB", "ttyACM", "ttyHV" };
    for (const char *prefix : prefixes) {
        if (name.startsWith(QLatin1String(prefix), Qt::CaseSensitive))
            return true;
    }
    return false;
}

} // namespace

void SerialPortEnumerator::setRootPath(const QString &path)
{
    rootPathSeam() = path;
}

void SerialPortEnumerator::setModelLookup(ModelLookup lookup)
{
    modelLookupSeam() = std::move(lookup);
}

QString SerialPortEnumerator::udevModel(const QString &devicePath)
{
    struct stat info;
    // udev finds a device by its type and number, not its path, so the node is stat'ed first; a
    // node that cannot be stat'ed gets no model.
    if (stat(devicePath.toLatin1().constData(), &info) != 0)
        return QString();
    struct udev *context = udev_new();
    if (!context)
        return QString();
    QString model;
    const char type = S_ISBLK(info.st_mode) ? 'b' : 'c';
    struct udev_device *device = udev_device_new_from_devnum(context, type, info.st_rdev);
    if (device) {
        // The model the device reports comes first, and the database name is used only when there
        // is none.
        const char *value = udev_device_get_property_value(device, "ID_MODEL");
        if (!value)
            value = udev_device_get_property_value(device, "ID_MODEL_FROM_DATABASE");
        if (value)
            model = QString::fromUtf8(value);
        udev_device_unref(device);
    }
    udev_unref(context);
    return model;
}

QList<portInfo> SerialPortEnumerator::enumerateSerialPorts()
{
    QList<portInfo> ports;
    QDir dir(rootPathSeam().isEmpty() ? QDir::rootPath() : rootPathSeam());
    if (!dir.cd(QStringLiteral("dev")))
        return ports;
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Time);
    const ModelLookup &lookup = modelLookupSeam();
    for (const QFileInfo &entry : entries) {
        const QString fileName = entry.fileName();
        if (!isSerialNodeName(fileName))
            continue;
        portInfo port;
        port.devicePath = entry.absoluteFilePath();
        // Example: ttyUSB0 with model M is named "ttyUSB0 = M", and just "ttyUSB0" when the model
        // is empty.
        const QString model = lookup ? lookup(port.devicePath) : udevModel(port.devicePath);
        // One pass over both arguments, so a model text holding "%1" or "%2" stays as it is.
        port.name = model.isEmpty() ? fileName : QStringLiteral("%2 = %1").arg(model, fileName);
        port.description = port.name;
        port.available = true;
        ports.append(port);
    }
    return ports;
}
