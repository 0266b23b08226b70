// Command-line options of the console: "legacy-com" and "all-commands", each written with one
// or two leading '-' or '/' characters, in any letter case, with at most one character after it.
#ifndef CONSOLEOPTIONS_H
#define CONSOLEOPTIONS_H

#include <QString>
#include <QStringList>

bool hasConsoleOption(const QStringList &arguments, const QString &option);

#endif
