#include "datafiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QList<DataFile> listDataFiles(const QString &folder, QStringList *skippedLinks)
{
    QList<DataFile> files;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    const QDir root(folder);
    // Folders and system entries are listed too, so that every link is seen, dangling ones and
    // those to folders included.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) {
            if (skippedLinks)
                skippedLinks->append(info.filePath());
            continue;
        }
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
