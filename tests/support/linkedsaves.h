/* linkedsaves.h - folders of links for tests of saves to a name that is a link: the links made from
   short texts, and a whole folder tree listed with what each link says, so that a test sees any
   name added, removed or changed anywhere under it. */
#ifndef LINKEDSAVES_H
#define LINKEDSAVES_H

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

// Makes the links given as "name -> target", names inside root, "@" in a target standing for
// root; the folders that hold the names are made as needed.
inline bool makeLinks(const QString &root, const QStringList &links)
{
    for (const QString &link : links) {
        const QStringList parts = link.split(QStringLiteral(" -> "));
        const QString name = root + QLatin1Char('/') + parts.value(0);
        QString target = parts.value(1);
        target.replace(QLatin1Char('@'), root);
        if (!QDir().mkpath(QFileInfo(name).path())
            || ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) != 0)
            return false;
    }
    return true;
}

// The name of the first of links, inside root: the one a save is given.
inline QString firstLinkName(const QString &root, const QStringList &links)
{
    return root + QLatin1Char('/') + links.value(0).section(QStringLiteral(" -> "), 0, 0);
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

// The rows of a test of a save to a name that is a link, for a file called name kept in the folder
// "shared" and saved as "project/<name>": a link to the earlier file, a dangling link, and a chain
// of two links whose second target is taken from its own folder, two levels down. Each row
// gives the links and the file that the saved bytes must reach.
inline void addLinkedSaveRows(const QString &name)
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("written");
    const QString saved = QStringLiteral("project/") + name;
    QTest::newRow("link to the earlier file") << QStringList{saved + QStringLiteral(" -> ../shared/") + name}
                                              << QStringLiteral("shared/") + name;
    QTest::newRow("dangling link") << QStringList{saved + QStringLiteral(" -> ../shared/new-") + name}
                                   << QStringLiteral("shared/new-") + name;
    QTest::newRow("chain of two links") << QStringList{saved + QStringLiteral(" -> ../links/deeper/") + name,
                                                       QStringLiteral("links/deeper/") + name
                                                           + QStringLiteral(" -> ../../shared/") + name}
                                        << QStringLiteral("shared/") + name;
}

// What tree(root) lists after a save through links that wrote the file written: what it lists
// now, and written if it is not there yet.
inline QStringList treeAfterSave(const QString &root, const QString &written)
{
    QStringList expected = tree(root);
    if (!expected.contains(written))
        expected << written;
    expected.sort();
    return expected;
}

#endif
