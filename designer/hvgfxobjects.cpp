/*
 * Keeps the designed objects and their scene in step. The constructor creates the scene and gives
 * it pointers to simulationFlag and simulationList, so the scene can tell the mode and refresh
 * clones after a touch. It also runs each widget type's init and builds the style table, property
 * delegate and list model. Design objects live in designList with their items in the scene.
 * enterSimulation swaps those items for clones, and leaveSimulation deletes the clones and puts
 * the design items back. Every removal goes through removeFromScene, so the scene drops its drag
 * and touch pointers before an item leaves or is deleted.
 */
#include "hvgfxobjects.h"

#include "designobjects.h"
#include "gfxbutton.h"
#include "gfxcheckbox.h"
#include "gfxfile.h"
#include "gfxhistogram.h"
#include "gfxnumedit.h"
#include "gfxobjectspecialproperties.h"
#include "gfxprogressbar.h"
#include "gfxslider.h"
#include "gfxttf.h"
#include "gfxvideo.h"
#include "hvgfxobjecttable_styledefaults.h"
#include "hvgraphicsitem.h"
#include "hvgraphicsscene.h"
#include "hvobjectlistmodel.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

// The default shows a warning box with no parent window.
std::function<void(const QString &, const QString &)> HVGfxObjects::showWarning
    = [](const QString &title, const QString &text) { QMessageBox::warning(nullptr, title, text); };

HVGfxObjects::HVGfxObjects(QObject *parent, QWidget *propertyView)
    : QObject(parent)
    , propertyView(propertyView)
{
    scene = new HVGraphicsScene(this);
    // The scene keeps these addresses. They stay valid because this object owns the scene, which
    // is destroyed with it.
    scene->simulationFlag = &simulationFlag;
    scene->simulationList = &simulationList;
    // Direct connections update selectedId and refresh properties while the scene's mouse handler
    // is still running.
    connect(scene, &HVGraphicsScene::setSelection, this, &HVGfxObjects::itemSelected, Qt::DirectConnection);
    connect(scene, &HVGraphicsScene::objectMoved, this, &HVGfxObjects::itemMoved, Qt::DirectConnection);

    gfxttf_Init();
    gfxButton_Init();
    gfxSlider_Init();
    gfxNumEdit_Init();
    gfxCheckbox_Init();
    gfxProgressBar_Init();
    gfxHistogram_Init();
    gfxVideo_Init();

    styleTable = new HVGfxObjectTable_StyleDefaults(this, &gfxDefaultStyle);
    delegate = new GfxObjectSpecialProperties(this, QString(), QString());
    objectsListModel = new HVObjectListModel(this, &designList);
}

HVGfxObjects::~HVGfxObjects()
{
    // The clones have no parent; the design objects delete their own items, so the scene
    // (destroyed with the other children) must not hold them.
    destroyClones();
    for (HVGfxObject *object : std::as_const(designList))
        removeFromScene(object);
}

void HVGfxObjects::setStorageDirs(const QString &obFlash, const QString &microSD)
{
    // mkpath also creates missing parent folders; setDriveRoots gets both paths in the local 8-bit
    // file-name encoding.
    QDir().mkpath(obFlash);
    QDir().mkpath(microSD);
    setDriveRoots(QFile::encodeName(obFlash).constData(), QFile::encodeName(microSD).constData());
}

ObjId_t HVGfxObjects::nextFreeId() const
{
    // With IDs 1, 2 and 4 in use, the result is 3. Every candidate scans the whole list.
    for (int id = 1; id <= 254; ++id) {
        const bool taken = std::any_of(designList.cbegin(), designList.cend(),
            [id](const HVGfxObject *object) { return object->record.id == id; });
        if (!taken)
            return ObjId_t(id);
    }
    return 0;
}

HVGfxObject *HVGfxObjects::findObject(uint8_t id)
{
    for (HVGfxObject *object : std::as_const(simulationFlag ? simulationList : designList))
        if (object->record.id == id)
            return object;
    return nullptr;
}

bool HVGfxObjects::idAvailable()
{
    if (nextFreeId())
        return true;
    showWarning(QStringLiteral("No Free Object ID"),
        QStringLiteral("All 254 object IDs are in use.\nDelete an object before adding another."));
    return false;
}

int HVGfxObjects::addObject(int type)
{
    // Types below GFX_OBJ_TTF, above GFX_OBJ_HISTOGRAM, or equal to 13 are refused before any ID
    // is checked.
    if (simulationFlag || type < int(GFX_OBJ_TTF) || type > int(GFX_OBJ_HISTOGRAM) || type == 13)
        return 0;
    if (!idAvailable())
        return 0;
    HVGfxObject *object = createDesignObject(type, this, nextFreeId());
    if (!object)
        return 0;
    designList.append(object);
    scene->addItem(object->item);
    objectsListModel->resetList();
    return 1;
}

void HVGfxObjects::cloneSelected()
{
    // -1 means nothing is selected.
    if (simulationFlag || selectedId < 0)
        return;
    const HVGfxObject *source = findObject(uint8_t(selectedId));
    if (!source || !idAvailable())
        return;
    HVGfxObject *copy = copyDesignObject(source, this, nextFreeId());
    if (!copy)
        return;
    designList.append(copy);
    scene->addItem(copy->item);
    objectsListModel->resetList();
}

void HVGfxObjects::deleteSelected()
{
    if (simulationFlag || selectedId < 0)
        return;
    HVGfxObject *object = findObject(uint8_t(selectedId));
    if (!object)
        return;
    // The scene forgets the item before it is deleted, so no dangling drag or touch pointer
    // remains.
    removeFromScene(object);
    designList.removeOne(object);
    delete object;
    selectedId = -1;
    objectsListModel->resetList();
    // Through the direct connection this also runs itemSelected, which leaves selectedId at 0
    // rather than -1.
    emit scene->setSelection(0);
}

void HVGfxObjects::enterSimulation()
{
    scene->clearSelection();
    selectedId = -1;
    // Design items leave the scene first, so only clones are drawn and hit-tested while
    // simulating.
    for (HVGfxObject *object : std::as_const(designList))
        removeFromScene(object);
    for (HVGfxObject *object : std::as_const(designList)) {
        HVGfxObject *clone = object->clone();
        // An object whose clone() returns null is simply absent from the simulation.
        if (!clone)
            continue;
        simulationList.append(clone);
        scene->addItem(clone->item);
    }
    simulationFlag = 1;
    scene->invalidate();
}

void HVGfxObjects::leaveSimulation()
{
    destroyClones();
    // Only items that are not already in a scene are added back, so no item is added twice.
    for (HVGfxObject *object : std::as_const(designList))
        if (!object->item->scene())
            scene->addItem(object->item);
    simulationFlag = 0;
    selectedId = -1;
    objectsListModel->resetList();
    scene->invalidate();
}

void HVGfxObjects::itemSelected(ObjId_t id)
{
    selectedId = id;
}

void HVGfxObjects::itemMoved(ObjId_t id)
{
    // Refreshes the moved object's properties after each drag step.
    if (HVGfxObject *object = findObject(id))
        object->refreshProperties();
}

void HVGfxObjects::removeFromScene(HVGfxObject *object)
{
    scene->forgetItem(object->item);
    if (object->item->scene())
        scene->removeItem(object->item);
}

void HVGfxObjects::destroyClones()
{
    // simulationList is emptied before any clone is deleted, so nothing that reads the list during
    // deletion finds freed pointers.
    const QList<HVGfxObject *> clones = std::exchange(simulationList, {});
    for (HVGfxObject *clone : clones) {
        removeFromScene(clone);
        delete clone;
    }
}
