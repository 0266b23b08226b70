// Registers the file upload and download dialogs with the console window.
#ifndef FILETRANSFERFUNCTIONS_H
#define FILETRANSFERFUNCTIONS_H

class MainWindow;
class hvPacketInterface;
struct ModuleVersion;

// Called once by the window's constructor. The factories keep the three pointers: the interface
// and the identification record live as long as the window.
void registerFileTransferFunctions(MainWindow *window, hvPacketInterface *packetInterface, ModuleVersion *moduleVersion);

#endif
