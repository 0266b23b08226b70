#include "featuredialogstwo.h"

// None of these dialogs exists yet, so nothing is registered and their buttons stay disabled.
void registerFeatureDialogsTwo(MainWindow *, hvPacketInterface *, ModuleVersion *) { }
