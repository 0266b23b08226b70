/* datafiles.h - the files of a host folder that stands for one of the module's drives, walked
   the same way for the upload and for the list the user confirms before it.

   Regular files only, hidden ones and those of hidden folders left out; symbolic links, to
   files or to folders, are neither taken nor followed, so nothing outside the folder is
   reached through one. The order is the file system's. */
#ifndef DATAFILES_H
#define DATAFILES_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct DataFile
{
    QString hostPath;
    QString relativePath; // from the folder, with "/" between folder names
    qint64 size = 0;
};

// An empty folder name or a folder that does not exist gives no files. The paths of the links
// left out go to skippedLinks when given.
QList<DataFile> listDataFiles(const QString &folder, QStringList *skippedLinks = nullptr);

// "a:" and "fonts/big.ttf" give "a:/fonts/big.ttf".
QString moduleFilePath(const QString &drive, const QString &relativePath);

#endif
