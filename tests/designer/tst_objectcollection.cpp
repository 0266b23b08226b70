// The object collection: adding, cloning and deleting design objects, handing out IDs up to
// the last one, the objects list, and the simulation on clones that never leak into the design
// or outlive it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "avibuilder.h"
#include "gfxavi.h"
#include "gfxfile.h"
#include "hvgfxobject_button.h"
#include "hvgfxobject_checkbox.h"
#include "hvgfxobject_histogram.h"
#include "hvgfxobject_image.h"
#include "hvgfxobject_numedit.h"
#include "hvgfxobject_progressbar.h"
#include "hvgfxobject_sketch.h"
#include "hvgfxobject_slider.h"
#include "hvgfxobject_ttf.h"
#include "hvgfxobject_video.h"
#include "hvgfxobjects.h"
#include "hvgfxobjecttable.h"
#include "hvgfxobjecttable_styledefaults.h"
#include "hvgraphicsitem.h"
#include "hvgraphicsscene.h"
#include "hvobjectlistmodel.h"

#include <cstring>

namespace {

// The types the designer places, in the order of their codes.
const QList<int> designTypes { GFX_OBJ_TTF, GFX_OBJ_VIDEO, GFX_OBJ_IMAGE, GFX_OBJ_SKETCH, GFX_OBJ_BUTTON,
    GFX_OBJ_SLIDER, GFX_OBJ_NUMEDIT, GFX_OBJ_CHECKBOX, GFX_OBJ_PROGRESSBAR, GFX_OBJ_HISTOGRAM };

// The type part of an object as bytes, for comparing a copy with its source.
QByteArray typePart(const HVGfxObject *object)
{
    // record.typePart points at the props struct of the object's type. The byte count is that
    // struct's size, so a copy matches only if every byte was carried over.
    const char *part = static_cast<const char *>(object->record.typePart);
    switch (object->record.type) {
    case GFX_OBJ_VIDEO:
        return QByteArray(part, sizeof(VideoProps));
    case GFX_OBJ_TTF:
        return QByteArray(part, sizeof(TTFProps));
    case GFX_OBJ_IMAGE:
        return QByteArray(part, sizeof(ImageProps));
    case GFX_OBJ_BUTTON:
        return QByteArray(part, sizeof(ButtonProps));
    case GFX_OBJ_SLIDER:
        return QByteArray(part, sizeof(SliderProps));
    case GFX_OBJ_NUMEDIT:
        return QByteArray(part, sizeof(NumEditProps));
    case GFX_OBJ_CHECKBOX:
        return QByteArray(part, sizeof(CheckboxProps));
    case GFX_OBJ_SKETCH:
        return QByteArray(part, sizeof(SketchProps));
    case GFX_OBJ_PROGRESSBAR:
        return QByteArray(part, sizeof(ProgressBarProps));
    case GFX_OBJ_HISTOGRAM:
        return QByteArray(part, sizeof(HistogramProps));
    // Types without a props struct here, such as code 13, give an empty array.
    default:
        return QByteArray();
    }
}

} // namespace

// Each test function gets a fresh HVGfxObjects from init, and cleanup deletes it. Warnings that
// the collection or a property table would show are caught in m_warnings as "title|text" strings.
class TestObjectCollection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nextFreeId_data();
    void nextFreeId();
    void addObject_data();
    void addObject();
    void cloneKeepsTheSelectionOnTheSource();
    void cloneEveryType();
    void cloneOfAVideoShowsItsVideo();
    void dataFoldersBeyondAscii_data();
    void dataFoldersBeyondAscii();
    void styleTableEditsTheDefaults();
    void deleteSelected();
    void idsUpToTheLimit();
    void duplicateIdTypedIntoTheTableIsRefused();
    void objectsList();
    void simulationRunsOnClones();
    void deleteAndCloneWaitForTheDesign();
    void destroyedWhileSimulating();
    void simulationWithEveryType();

private:
    // Unchecked static_cast, valid only for indices that hold buttons.
    HVGfxObject_Button *button(int index)
    {
        return static_cast<HVGfxObject_Button *>(m_objects->designList.at(index));
    }

    // Owned by the test. Tests that must control when it is destroyed delete it themselves and set
    // it to null, which makes cleanup's delete a no-op.
    HVGfxObjects *m_objects = nullptr;
    QStringList m_warnings;
};

void TestObjectCollection::init()
{
    m_warnings.clear();
    // Both hooks are static. Swapping them keeps message boxes from blocking and lets tests count
    // warnings; the table shares the same lambda.
    HVGfxObjects::showWarning = [this](const QString &title, const QString &text) {
        m_warnings << title + QLatin1Char('|') + text;
    };
    HVGfxObjectTable::showWarning = HVGfxObjects::showWarning;
    m_objects = new HVGfxObjects(nullptr, nullptr);
}

void TestObjectCollection::cleanup()
{
    delete m_objects;
    m_objects = nullptr;
}

void TestObjectCollection::nextFreeId_data()
{
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("expected");
    // IDs start at 1, and the lowest unused one is returned. A taken 255 does not stop 1 from
    // being handed out, and the order of taken IDs does not matter.
    QTest::newRow("none") << QList<int> {} << 1;
    QTest::newRow("1, 2 and 4") << QList<int> { 1, 2, 4 } << 3;
    QTest::newRow("only 255") << QList<int> { 255 } << 1;
    QTest::newRow("3 and 1") << QList<int> { 3, 1 } << 2;
}

void TestObjectCollection::nextFreeId()
{
    QFETCH(QList<int>, taken);
    QFETCH(int, expected);
    for (int id : taken) {
        // Each added button gets the next free ID, which is then overwritten. For {3, 1}, the
        // first button gets 1 and becomes 3, the second gets 1 again and keeps it, so 2 is the
        // answer.
        QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
        m_objects->designList.last()->record.id = ObjId_t(id);
    }
    QCOMPARE(int(m_objects->nextFreeId()), expected);
}

void TestObjectCollection::addObject_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");
    // Codes below 10, above 20, the unnamed 13 and a negative code are refused with result 0, so
    // nothing is added.
    QTest::newRow("9") << 9 << 0;
    QTest::newRow("13") << 13 << 0;
    QTest::newRow("21") << 21 << 0;
    QTest::newRow("-1") << -1 << 0;
    for (int type : designTypes)
        QTest::newRow(qPrintable(HVObjectListModel::typeName(type))) << type << 1;
}

void TestObjectCollection::addObject()
{
    QFETCH(int, type);
    QFETCH(int, result);
    // A successful add resets the objects list model once, and a refused add resets nothing.
    QSignalSpy resets(m_objects->objectsListModel, &QAbstractItemModel::modelReset);
    QCOMPARE(m_objects->addObject(type), result);
    QCOMPARE(m_objects->designList.size(), result);
    QCOMPARE(m_objects->scene->items().size(), result);
    QCOMPARE(resets.size(), result);
    if (result) {
        const HVGfxObject *object = m_objects->designList[0];
        QCOMPARE(object->parent(), m_objects);
        QCOMPARE(int(object->record.id), 1);
        QCOMPARE(object->record.type, GfxObjectType(type));
        // A new object is neither selected in the scene nor recorded as selected: selectedId stays
        // -1.
        QVERIFY(!object->item->isSelected());
        QCOMPARE(m_objects->selectedId, -1);
    }
}

void TestObjectCollection::cloneKeepsTheSelectionOnTheSource()
{
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    HVGfxObject_Button *source = button(0);
    source->record.x = 100;
    source->record.y = 50;
    source->record.z = 7;
    source->record.touchReporting = GFX_TOUCHREPORT_SINGLE_TRACK;
    source->record.style.fillA = 0x07E0;
    source->props.width = 60;
    source->props.height = 20;
    strcpy(source->props.textUp, "Go");
    source->props.textUpLength = 2;
    // rebuildBuffer is called after the size changes so the pixel buffer is 60×20, as checked on
    // the copies.
    source->rebuildBuffer();
    emit m_objects->scene->setSelection(1);

    m_objects->cloneSelected();
    m_objects->cloneSelected();
    QCOMPARE(m_objects->designList.size(), 3);
    // Cloning leaves the selection on ID 1, so the second clone is offset from the source, not
    // from the first clone. Both land at (110, 60).
    QCOMPARE(m_objects->selectedId, 1);
    for (int i : { 1, 2 }) {
        HVGfxObject_Button *copy = button(i);
        QCOMPARE(int(copy->record.id), i + 1);
        QCOMPARE(copy->parent(), m_objects);
        QCOMPARE(copy->record.x, 110);
        QCOMPARE(copy->record.y, 60);
        QCOMPARE(copy->record.z, uint8_t(7));
        QCOMPARE(copy->item->zValue(), 7.0);
        QCOMPARE(copy->record.touchReporting, uint32_t(GFX_TOUCHREPORT_SINGLE_TRACK));
        QCOMPARE(memcmp(&copy->record.style, &source->record.style, sizeof(StyleBlock)), 0);
        QCOMPARE(QByteArray(copy->props.textUp), QByteArray("Go"));
        QCOMPARE(copy->record.bufferWidth, 60u);
        QCOMPARE(copy->record.bufferHeight, 20u);
        // Each copy has its own buffer allocation, yet its pixels equal the source's.
        QVERIFY(copy->record.buffer != source->record.buffer);
        QCOMPARE(HVGraphicsItem::bufferImage(&copy->record), HVGraphicsItem::bufferImage(&source->record));
        QCOMPARE(copy->item->scene(), m_objects->scene);
    }

    // Nothing selected, or a selection that names no object: nothing to clone.
    emit m_objects->scene->setSelection(0);
    m_objects->cloneSelected();
    QCOMPARE(m_objects->designList.size(), 3);
}

void TestObjectCollection::cloneEveryType()
{
    for (int type : designTypes) {
        QCOMPARE(m_objects->addObject(type), 1);
        HVGfxObject *source = m_objects->designList.last();
        source->record.x = 30;
        source->record.y = -4;
        source->record.style.fontSize = 19;
        source->rebuildBuffer();
        if (type == GFX_OBJ_SKETCH) {
            // Pixels the module would have drawn: the copy takes them, not a fresh surface.
            auto *sketch = static_cast<HVGfxObject_Sketch *>(source);
            sketch->record.bufferWidth = 70;
            sketch->record.bufferHeight = 30;
            sketch->rebuildBuffer();
            // One marked pixel in a 70-wide 16-bit buffer: row 12, column 5, index 70 × 12 + 5 =
            // 845. The image comparison proves the copy took existing pixels rather than drawing a
            // fresh surface.
            static_cast<uint16_t *>(sketch->record.buffer)[70 * 12 + 5] = 0x801F;
        }
        emit m_objects->scene->setSelection(source->record.id);
        m_objects->cloneSelected();
        const HVGfxObject *copy = m_objects->designList.last();
        QVERIFY(copy != source);
        QCOMPARE(copy->record.type, source->record.type);
        // The clone is offset by 10 on each axis: (30, -4) becomes (40, 6).
        QCOMPARE(copy->record.x, 40);
        QCOMPARE(copy->record.y, 6);
        QCOMPARE(copy->record.style.fontSize, uint8_t(19));
        QCOMPARE(typePart(copy), typePart(source));
        QVERIFY(copy->record.typePart != source->record.typePart);
        QCOMPARE(copy->record.pixelFormat, source->record.pixelFormat);
        QCOMPARE(HVGraphicsItem::bufferImage(&copy->record), HVGraphicsItem::bufferImage(&source->record));
        // A type may have no buffer at all. Where one exists, the copy's buffer must be a separate
        // allocation.
        QVERIFY(!copy->record.buffer || copy->record.buffer != source->record.buffer);
    }
    QCOMPARE(m_objects->designList.size(), designTypes.size() * 2);
}

// A copied video opens its source's file for itself and shows what its source shows.
void TestObjectCollection::cloneOfAVideoShowsItsVideo()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("flash") && QDir(dir.path()).mkpath("sd"));
    QFile file(dir.filePath("flash/clip.avi"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds the headers buildAvi produces for a 100×50 video, followed by
    // AVI_HEADER_LENGTH filler bytes.
    file.write(buildAvi(VideoOnly, QByteArray(), 100, 50) + QByteArray(int(AVI_HEADER_LENGTH), '\x22'));
    file.close();
    // The two roots back the drive prefixes: "a:" reads from flash and "b:" from sd, as
    // dataFoldersBeyondAscii checks.
    QCOMPARE(setDriveRoots(QFile::encodeName(dir.filePath("flash")).constData(),
                           QFile::encodeName(dir.filePath("sd")).constData()),
             uint32_t(GFX_OK));

    QCOMPARE(m_objects->addObject(GFX_OBJ_VIDEO), 1);
    auto *source = static_cast<HVGfxObject_Video *>(m_objects->designList.last());
    qstrcpy(source->props.filename, "a:clip.avi");
    QCOMPARE(source->loadVideo(), uint32_t(GFX_OK));
    QCOMPARE(source->record.bufferWidth, 100u);
    emit m_objects->scene->setSelection(source->record.id);
    m_objects->cloneSelected();

    auto *copy = static_cast<HVGfxObject_Video *>(m_objects->designList.last());
    QVERIFY(copy != source);
    QCOMPARE(copy->record.bufferWidth, 100u);
    QCOMPARE(copy->record.bufferHeight, 50u);
    QCOMPARE(HVGraphicsItem::bufferImage(&copy->record), HVGraphicsItem::bufferImage(&source->record));
    // The copy holds a file handle of its own, not the source's.
    QVERIFY(copy->state.file && copy->state.file != source->state.file);
    // The collection is deleted here, while the temporary folder still exists, instead of in
    // cleanup after dir is gone.
    delete m_objects;
    m_objects = nullptr;
}

void TestObjectCollection::dataFoldersBeyondAscii_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("ascii") << QStringLiteral("data");
    QTest::newRow("latin") << QStringLiteral("M\u00fcller");
    QTest::newRow("cyrillic") << QStringLiteral("\u0434\u0430\u043d\u043d\u044b\u0435");
    QTest::newRow("beyond the basic plane") << QStringLiteral("clips \U0001F3AC");
}

// The folders the user names are the ones the engine reads from, on either drive.
void TestObjectCollection::dataFoldersBeyondAscii()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString flash = dir.filePath(folder + QStringLiteral("/obflash"));
    const QString sd = dir.filePath(folder + QStringLiteral("/microsd"));
    // setStorageDirs is expected to create both folders, including the non-ASCII parent.
    m_objects->setStorageDirs(flash, sd);
    QVERIFY(QFileInfo(flash).isDir());
    QVERIFY(QFileInfo(sd).isDir());
    // Only the named folder appears at the top, so its name reached the file system unchanged and
    // no second, differently encoded folder was made.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{folder});

    const QList<std::pair<QString, QByteArray>> files {
        {flash + QStringLiteral("/one.bin"), QByteArray("on the flash drive")},
        {sd + QStringLiteral("/two.bin"), QByteArray("on the card")},
    };
    for (const auto &[path, bytes] : files) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const char *modulePaths[] = {"a:/one.bin", "b:/two.bin"};
    for (int i = 0; i < 2; ++i) {
        uint32_t size = 0;
        QCOMPARE(gfxFileSize(modulePaths[i], &size), uint32_t(GFX_OK));
        QCOMPARE(qsizetype(size), files[i].second.size());
        GfxFile *file = nullptr;
        QCOMPARE(gfxFileOpen(modulePaths[i], GFX_FILE_READ, &file), uint32_t(GFX_OK));
        // The 64-byte buffer is larger than either file. done reports how many bytes were read,
        // and the data is cut to that length.
        QByteArray read(64, '\0');
        uint32_t done = 0;
        QCOMPARE(gfxFileRead(file, read.data(), uint32_t(read.size()), &done), uint32_t(GFX_OK));
        gfxFileClose(file);
        QCOMPARE(read.left(qsizetype(done)), files[i].second);
    }
}

void TestObjectCollection::styleTableEditsTheDefaults()
{
    // gfxDefaultStyle is global, so it is saved here and restored at the end of the test.
    const StyleBlock saved = gfxDefaultStyle;
    HVGfxObjectTable_StyleDefaults *table = m_objects->styleTable;
    QVERIFY(table);
    QCOMPARE(table->parent(), m_objects);
    int fontSizeRow = -1;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->row(row).label == QStringLiteral("Font Size"))
            fontSizeRow = row;
    QVERIFY(fontSizeRow >= 0);
    // The new size is chosen to differ from the current one (30, or 31 if it is already 30), so
    // the check proves the edit took effect.
    const int size = gfxDefaultStyle.fontSize == 30 ? 31 : 30;
    QVERIFY(table->setData(table->index(fontSizeRow, 1), size, Qt::EditRole));
    QCOMPARE(int(gfxDefaultStyle.fontSize), size);
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    // An object added after the edit takes the new default.
    QCOMPARE(int(m_objects->designList[0]->record.style.fontSize), size);
    gfxDefaultStyle = saved;
}

void TestObjectCollection::deleteSelected()
{
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    QSignalSpy selections(m_objects->scene, &HVGraphicsScene::setSelection);
    QSignalSpy resets(m_objects->objectsListModel, &QAbstractItemModel::modelReset);
    QPointer<HVGfxObject> doomed = m_objects->designList[1];

    // With nothing selected, deleting does nothing and emits no selection signal.
    m_objects->deleteSelected();
    QCOMPARE(m_objects->designList.size(), 3);
    QVERIFY(selections.isEmpty());

    emit m_objects->scene->setSelection(2);
    selections.clear();
    m_objects->deleteSelected();
    QVERIFY(doomed.isNull());
    QCOMPARE(m_objects->designList.size(), 2);
    QCOMPARE(int(m_objects->designList[0]->record.id), 1);
    // IDs are not renumbered after a delete: 1 and 3 remain.
    QCOMPARE(int(m_objects->designList[1]->record.id), 3);
    QCOMPARE(m_objects->scene->items().size(), 2);
    QCOMPARE(m_objects->objectsListModel->rowCount(), 2);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(selections.size(), 1);
    // After the delete the selection is cleared by emitting setSelection with 0, and the freed ID
    // 2 becomes the next free ID.
    QCOMPARE(selections[0][0].value<ObjId_t>(), ObjId_t(0));
    QCOMPARE(m_objects->selectedId, 0);
    QCOMPARE(m_objects->nextFreeId(), ObjId_t(2));
}

void TestObjectCollection::idsUpToTheLimit()
{
    for (int i = 1; i <= 254; ++i)
        QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    QCOMPARE(int(m_objects->designList.last()->record.id), 254);
    // Once all 254 usable IDs are taken, nextFreeId returns 0.
    QCOMPARE(m_objects->nextFreeId(), ObjId_t(0));
    QVERIFY(m_warnings.isEmpty());

    // The 255th object would get ID 0, "no object": refused, and the user is told.
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 0);
    emit m_objects->scene->setSelection(9);
    m_objects->cloneSelected();
    QCOMPARE(m_objects->designList.size(), 254);
    // Both the refused add and the refused clone warn, giving two entries.
    QCOMPARE(m_warnings.size(), 2);
    QVERIFY2(m_warnings[0].startsWith(QStringLiteral("No Free Object ID|All 254 object IDs are in use.")),
        qPrintable(m_warnings[0]));
    for (const HVGfxObject *object : std::as_const(m_objects->designList))
        QVERIFY(object->record.id != 0);

    // A freed ID is handed out again.
    emit m_objects->scene->setSelection(100);
    m_objects->deleteSelected();
    emit m_objects->scene->setSelection(9);
    m_objects->cloneSelected();
    // Deleting ID 100 frees it, and the clone of ID 9 picks it up without a new warning.
    QCOMPARE(int(m_objects->designList.last()->record.id), 100);
    QCOMPARE(m_warnings.size(), 2);
}

void TestObjectCollection::duplicateIdTypedIntoTheTableIsRefused()
{
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    HVGfxObjectTable *table = m_objects->designList[1]->tableModel;
    int idRow = -1;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->row(row).kind == PropertyId)
            idRow = row;
    QVERIFY(idRow >= 0);
    const QModelIndex id = table->index(idRow, 1);

    // ID 1 belongs to the other button, so the edit is refused with a warning and the ID is left
    // at 2.
    QVERIFY(!table->setData(id, 1, Qt::EditRole));
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY(m_warnings[0].startsWith(QStringLiteral("Duplicate Object ID|")));
    QCOMPARE(int(m_objects->designList[1]->record.id), 2);
    // Setting an object's own ID, or an unused one, is accepted without a warning.
    QVERIFY(table->setData(id, 2, Qt::EditRole));
    QVERIFY(table->setData(id, 200, Qt::EditRole));
    QCOMPARE(int(m_objects->designList[1]->record.id), 200);
    QCOMPARE(m_warnings.size(), 1);
}

void TestObjectCollection::objectsList()
{
    HVObjectListModel *model = m_objects->objectsListModel;
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole), QVariant(QStringLiteral("ID")));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole), QVariant(QStringLiteral("Type")));
    QVERIFY(!model->headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    // Only horizontal headers for the two columns exist.
    QVERIFY(!model->headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());

    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    m_objects->designList[1]->record.id = 42;
    QCOMPARE(model->rowCount(), 2);
    // The model reads IDs live: 42 shows without a refresh.
    QCOMPARE(model->data(model->index(1, 0), Qt::DisplayRole), QVariant(42));
    QCOMPARE(model->data(model->index(1, 1), Qt::DisplayRole), QVariant(QStringLiteral("Button")));
    QVERIFY(!model->data(model->index(1, 0), Qt::EditRole).isValid());
    // Cells are display-only: they give no edit data and no editable flag.
    QCOMPARE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable, Qt::ItemFlags());

    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    model->refreshList();
    QCOMPARE(changes.size(), 1);
    // refreshList emits a single dataChanged whose bottom-right index is (1, 1), covering every
    // row and both columns.
    QCOMPARE(changes[0][1].toModelIndex(), model->index(1, 1));

    const QList<QPair<int, QString>> names { { 10, "TTF Text" }, { 11, "Video" }, { 12, "Image" },
        { 13, "Unknown" }, { 14, "Sketch" }, { 15, "Button" }, { 16, "Slider" }, { 17, "NumEdit" },
        { 18, "Checkbox" }, { 19, "Progress Bar" }, { 20, "Histogram" }, { 0, "Unknown" } };
    for (const auto &name : names)
        QCOMPARE(HVObjectListModel::typeName(name.first), name.second);
}

void TestObjectCollection::simulationRunsOnClones()
{
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    button(1)->record.x = 200;
    button(1)->props.options = GFX_BUTTON_START_DOWN;
    emit m_objects->scene->setSelection(2);
    // A selection is made before simulating to check that entering the simulation clears it.
    m_objects->designList[1]->item->setSelected(true);
    const QImage designLook = HVGraphicsItem::bufferImage(&button(1)->record);

    for (int round = 0; round < 3; ++round) {
        m_objects->enterSimulation();
        QCOMPARE(m_objects->simulationFlag, uint8_t(1));
        // While simulating, the clones replace the design objects in the scene. They have no
        // parent, keep the design IDs, and are what findObject returns.
        QCOMPARE(m_objects->selectedId, -1);
        QCOMPARE(m_objects->simulationList.size(), 2);
        QCOMPARE(m_objects->scene->items().size(), 2);
        QVERIFY(m_objects->scene->selectedItems().isEmpty());
        for (int i = 0; i < 2; ++i) {
            HVGfxObject *clone = m_objects->simulationList[i];
            QVERIFY(clone != m_objects->designList[i]);
            QCOMPARE(clone->parent(), nullptr);
            QCOMPARE(clone->record.id, m_objects->designList[i]->record.id);
            QCOMPARE(clone->record.x, m_objects->designList[i]->record.x);
            QCOMPARE(clone->item->scene(), m_objects->scene);
            QCOMPARE(m_objects->designList[i]->item->scene(), nullptr);
            QCOMPARE(m_objects->findObject(clone->record.id), clone);
        }
        // The clone starts down; the design object stays as designed whatever the clone does.
        auto *clone = static_cast<HVGfxObject_Button *>(m_objects->simulationList[1]);
        // GFX_BUTTON_START_DOWN makes the clone start down. Releasing it must leave the design
        // button up and its look unchanged.
        QCOMPARE(clone->state.state, uint32_t(GFX_BUTTON_DOWN));
        TouchEvent release { GFX_TOUCH_RELEASE, 1, 1 };
        gfxButton_Touch(&clone->record, &release);
        QCOMPARE(button(1)->state.state, uint32_t(GFX_BUTTON_UP));
        QCOMPARE(m_objects->objectsListModel->rowCount(), 2);

        // Leaving drops the clones and puts the design items back in the scene, unchanged by the
        // simulation. Three rounds check that entering and leaving can repeat.
        m_objects->leaveSimulation();
        QCOMPARE(m_objects->simulationFlag, uint8_t(0));
        QVERIFY(m_objects->simulationList.isEmpty());
        QCOMPARE(m_objects->scene->items().size(), 2);
        QCOMPARE(m_objects->findObject(2), m_objects->designList[1]);
        QCOMPARE(m_objects->designList[1]->item->scene(), m_objects->scene);
        QCOMPARE(button(1)->record.x, 200);
        QCOMPARE(HVGraphicsItem::bufferImage(&button(1)->record), designLook);
    }
}

void TestObjectCollection::deleteAndCloneWaitForTheDesign()
{
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    m_objects->enterSimulation();
    QPointer<HVGfxObject> clone = m_objects->simulationList[0];
    // As a click in the objects list does while simulating: the selection names the clone.
    emit m_objects->scene->setSelection(1);
    QCOMPARE(m_objects->findObject(1), clone.data());

    // While simulating, delete, clone and add are all ignored, so neither the clone nor the design
    // changes.
    m_objects->deleteSelected();
    m_objects->cloneSelected();
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 0);
    QVERIFY(!clone.isNull());
    QCOMPARE(m_objects->simulationList.size(), 1);
    QCOMPARE(m_objects->designList.size(), 1);
    QCOMPARE(m_objects->scene->items().size(), 1);

    m_objects->leaveSimulation();
    // Leaving the simulation destroys the clones.
    QVERIFY(clone.isNull());
    QCOMPARE(m_objects->designList.size(), 1);
}

void TestObjectCollection::destroyedWhileSimulating()
{
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    m_objects->enterSimulation();
    QPointer<HVGfxObject> clone = m_objects->simulationList[0];
    QPointer<HVGfxObject> design = m_objects->designList[0];
    // Deleting the collection mid-simulation destroys the parentless clones as well as the design
    // objects.
    delete m_objects;
    m_objects = nullptr;
    QVERIFY(clone.isNull());
    QVERIFY(design.isNull());
}

void TestObjectCollection::simulationWithEveryType()
{
    // Two objects of each type, 20 in all.
    for (int round = 0; round < 2; ++round)
        for (int type : designTypes)
            QCOMPARE(m_objects->addObject(type), 1);
    for (int round = 0; round < 3; ++round) {
        m_objects->enterSimulation();
        QCOMPARE(m_objects->simulationList.size(), m_objects->designList.size());
        for (int i = 0; i < m_objects->designList.size(); ++i) {
            QCOMPARE(m_objects->simulationList[i]->record.type, m_objects->designList[i]->record.type);
            QCOMPARE(m_objects->simulationList[i]->record.id, m_objects->designList[i]->record.id);
        }
        m_objects->leaveSimulation();
    }
    // The collection is left simulating so that cleanup's delete covers that case for every type.
    m_objects->enterSimulation();
}

QTEST_MAIN(TestObjectCollection)
#include "tst_objectcollection.moc"
