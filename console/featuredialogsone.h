// Registers the keypad, display, temperature, fan and 1-Wire dialogs with the console window.
#ifndef FEATUREDIALOGSONE_H
#define FEATUREDIALOGSONE_H

class MainWindow;
class hvPacketInterface;
struct ModuleVersion;

// Called once by the window's constructor. The factories keep the three pointers: the interface
// and the identification record live as long as the window.
void registerFeatureDialogsOne(MainWindow *window, hvPacketInterface *packetInterface, ModuleVersion *moduleVersion);

#endif
