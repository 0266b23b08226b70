// Registers the IO and ADC, live display and automatic fan control dialogs with the console window.
#ifndef FEATUREDIALOGSTWO_H
#define FEATUREDIALOGSTWO_H

class MainWindow;
class hvPacketInterface;
struct ModuleVersion;

// Called once by the window's constructor. The factories keep the three pointers: the interface
// and the identification record live as long as the window.
void registerFeatureDialogsTwo(MainWindow *window, hvPacketInterface *packetInterface, ModuleVersion *moduleVersion);

#endif
