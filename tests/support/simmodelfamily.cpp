#include "simmodelfamily.h"

// One version digit: 0 to 9 and a to f in either case; -1 for anything else or past the end.
static int versionDigit(const QString &text, int at)
{
    if (at >= text.size())
        return -1;
    bool ok = false;
    const int value = QString(text.at(at)).toInt(&ok, 16);
    return ok ? value : -1;
}

SimModelFamily simModelFamily(const QString &versionText)
{
    SimModelFamily family;
    bool ok = false;
    const int model = versionText.mid(3, 3).toInt(&ok);
    if (!versionText.startsWith(QLatin1String("HVX")) || !ok)
        return family;
    switch (model) {
    case 284:
    case 741:
    case 743:
        family.gpioPins = 5;
        break;
    case 759:
        family.gpioPins = 0;
        break;
    case 913: {
        // The ADC inputs came with firmware 1.4.
        const int colon = int(versionText.indexOf(QLatin1Char(':')));
        const int major = colon < 0 ? -1 : versionDigit(versionText, colon + 7);
        const int minor = colon < 0 ? -1 : versionDigit(versionText, colon + 9);
        family.graphic = true;
        family.gpioPins = major >= 1 && minor >= 4 ? 21 : 13;
        break;
    }
    case 71:
        family.graphic = true;
        family.gpioPins = 21;
        break;
    }
    return family;
}
