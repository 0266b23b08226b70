/*
 * Reports whether any argument spells the option; the option text is escaped, so its characters
 * match literally.
 */
#include "consoleoptions.h"

#include <QRegularExpression>

bool hasConsoleOption(const QStringList &arguments, const QString &option)
{
    const QRegularExpression pattern(
        QStringLiteral("^[-/]{1,2}%1.?$").arg(QRegularExpression::escape(option)),
        QRegularExpression::CaseInsensitiveOption);
    return arguments.indexOf(pattern) >= 0;
}
