#include "featuredialogsone.h"

// None of these dialogs exists yet, so nothing is registered and their buttons stay disabled.
void registerFeatureDialogsOne(MainWindow *, hvPacketInterface *, ModuleVersion *) { }
