#ifndef HVGFXOBJECTS_H
#define HVGFXOBJECTS_H

#include "hvgfxobject.h"

#include <QList>
#include <QObject>

#include <functional>

class GfxObjectSpecialProperties;
class HVGfxObjectTable_StyleDefaults;
class HVGraphicsScene;
class HVObjectListModel;
class QWidget;

// The designed screen: owns the designed objects, hands out their IDs (1 to 254), creates,
// clones and deletes them, and switches the scene between the design objects and throw-away
// simulation clones. Adding, cloning and deleting act on the design only: while simulating
// they do nothing, so no clone the simulation list holds is ever destroyed elsewhere.
class HVGfxObjects : public QObject, public HVGfxObjectLookup
{
    Q_OBJECT

public:
    HVGfxObjects(QObject *parent, QWidget *propertyView);
    ~HVGfxObjects() override;

    // Lowest ID 1..254 that no design object holds; 0 when all are taken.
    ObjId_t nextFreeId() const;
    // In the simulation list while simulating, else in the design list.
    HVGfxObject *findObject(uint8_t id) override;
    // 1 after adding an object of that type; 0 for an unknown type, while simulating, or when
    // no ID is free (the user is told).
    int addObject(int type);
    void cloneSelected();
    void deleteSelected();
    void enterSimulation();
    void leaveSimulation();

    // Seam for the message box that refuses an object when every ID is taken.
    static std::function<void(const QString &title, const QString &text)> showWarning;

    HVGraphicsScene *scene;
    QWidget *propertyView;
    QList<HVGfxObject *> designList;
    QList<HVGfxObject *> simulationList;
    int32_t selectedId = -1;
    uint8_t simulationFlag = 0;
    HVGfxObjectTable_StyleDefaults *styleTable;
    GfxObjectSpecialProperties *delegate;
    HVObjectListModel *objectsListModel;

public slots:
    void setStorageDirs(const QString &obFlash, const QString &microSD);
    void itemSelected(ObjId_t id);
    void itemMoved(ObjId_t id);

private:
    bool idAvailable();
    void removeFromScene(HVGfxObject *object);
    void destroyClones();
};

#endif
