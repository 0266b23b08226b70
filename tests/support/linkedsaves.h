/* linkedsaves.h - folders of links for tests of saves to a name that is a link: the links made from
   short specs, and a whole folder tree listed with what each link says, so that a test sees any
   name added, removed or changed anywhere under it. */
#ifndef LINKEDSAVES_H
#define LINKEDSAVES_H

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

// Makes the links that specs give as "name -> target", names inside root, "@" in a target
// standing for root; the folders that hold the names are made as needed.
inline bool makeLinks(const QString &root, const QStringList &specs)
{
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(QStringLiteral(" -> "));
        const QString name = root + QLatin1Char('/') + parts.value(0);
        QString target = parts.value(1);
        target.replace(QLatin1Char('@'), root);
        if (!QDir().mkpath(QFileInfo(name).path())
            || ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) != 0)
            return false;
    }
    return true;
}

// The name that the first of specs makes, inside root: the one a save is given.
inline QString firstLinkName(const QString &root, const QStringList &specs)
{
    return root + QLatin1Char('/') + specs.value(0).section(QStringLiteral(" -> "), 0, 0);
}

// A link's target as it is written in the link.
inline QByteArray linkText(const QString &path)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return length < 0 ? QByteArray("not a link") : QByteArray(target, int(length));
}

// Every name in every folder under root, with what each link there says, as one sorted list.
inline QStringList tree(const QString &root)
{
    QStringList names;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.mid(root.size() + 1);
        struct stat status;
        const bool link = ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
        names << (link ? name + QStringLiteral(" -> ") + QString::fromUtf8(linkText(path)) : name);
    }
    names.sort();
    return names;
}

#endif
