// The look shared by the tools: the "Fusion" style, and one dark palette when the desktop's
// colour scheme is dark. Qt 6.4 cannot ask the desktop for its scheme, so a default palette
// whose window colour is dark (lightness below 128) is taken as a dark desktop.
#ifndef HVSTYLE_H
#define HVSTYLE_H

#include <QPalette>

bool desktopIsDark(const QPalette &defaultPalette);
QPalette hvDarkPalette();
// Installs the dark palette when the desktop is dark, then sets the "Fusion" style.
void applyToolLook();

#endif
