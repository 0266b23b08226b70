#include "filetransferfunctions.h"

// None of these dialogs exists yet, so nothing is registered and their buttons stay disabled.
void registerFileTransferFunctions(MainWindow *, hvPacketInterface *, ModuleVersion *) { }
