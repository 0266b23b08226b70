/*
 * Gives the tools their shared look: applyToolLook reads the application's current palette, and
 * when desktopIsDark judges its window colour dark it installs the fixed palette from
 * hvDarkPalette, then sets the Fusion style. The palette must be read before anything replaces it,
 * since that default is the only sign of the desktop's scheme.
 */
#include "hvstyle.h"

#include <QApplication>
#include <QStyleFactory>

bool desktopIsDark(const QPalette &defaultPalette)
{
    // Lightness runs from 0 to 255, so 128 splits it in half: a window colour of (53, 53, 53)
    // counts as dark.
    return defaultPalette.color(QPalette::Window).lightness() < 128;
}

QPalette hvDarkPalette()
{
    const QColor grey(53, 53, 53);
    const QColor disabledText(164, 166, 168);
    const QColor disabledBase(68, 68, 68);
    QPalette p;
    p.setColor(QPalette::Window, grey);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(25, 25, 25));
    p.setColor(QPalette::AlternateBase, grey);
    p.setColor(QPalette::ToolTipBase, grey);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(127, 127, 127));
    p.setColor(QPalette::Button, grey);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    // Only the Disabled group is set from here on; the colours above were set without a group and
    // so apply to every group, which gives active and inactive widgets the same colours.
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, disabledBase);
    p.setColor(QPalette::Disabled, QPalette::Window, disabledBase);
    p.setColor(QPalette::Disabled, QPalette::Highlight, disabledBase);
    return p;
}

void applyToolLook()
{
    if (desktopIsDark(QApplication::palette()))
        QApplication::setPalette(hvDarkPalette());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
