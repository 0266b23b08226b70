#include "datafiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QList<DataFile> listDataFiles(const QString &folder)
{
    QList<DataFile> files;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isFile())
            continue;
        files.append({ info.filePath(), root.relativeFilePath(info.filePath()), info.size() });
    }
    return files;
}

QString moduleFilePath(const QString &drive, const QString &relativePath)
{
    return drive + QLatin1Char('/') + relativePath;
}
