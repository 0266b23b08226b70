// The Debian-packaged fonts the glyphsmith tests render with, loaded from their files so that
// results do not follow the desktop's font configuration; and names for their screenshots.
#ifndef GLYPHSMITH_TEST_FONTS_H
#define GLYPHSMITH_TEST_FONTS_H

#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTest>
#include <QString>
#include <QStringList>

inline QString loadTestFont(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

inline QString dejaVuSans()
{
    static const QString family = loadTestFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return family;
}

inline QString jetBrainsMono()
{
    static const QString family = loadTestFont(
        QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf"));
    return family;
}

// The current data row's name, fit for a file name.
inline QString screenshotTag()
{
    return QString::fromLatin1(QTest::currentDataTag())
        .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
}

#endif
