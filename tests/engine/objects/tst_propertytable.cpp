/*
 * Unit tests for the generic property table behind every object, driven through a ProbeObject
 * whose rows cover each kind of field. The three helpers reach the value column of the object's
 * table model, so each check runs a real edit through setData and reads it back through data.
 * Every edit is checked four ways: whether it is accepted, whether the raw field changed, how many
 * dataChanged signals it raised, and how many rebuilds of the object it caused. Warnings are
 * caught by swapping the table's static showWarning hook before each test, so a refused duplicate
 * ID can be checked by its exact text.
 */
#include "hvgraphicsitem.h"
#include "probeobject.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Column 1 holds the values; column 0 holds the row names and is never written.
QModelIndex valueCell(ProbeObject &object, int row) { return object.tableModel->index(row, 1); }

// DisplayRole gives the formatted text, for example a colour as "#F80000" or flags as a list of
// names; EditRole gives the stored number.
QVariant shown(ProbeObject &object, int row, int role = Qt::DisplayRole)
{
    return object.tableModel->data(valueCell(object, row), role);
}

// Returns setData's answer, so false means the table refused the value and left the field alone.
bool edit(ProbeObject &object, int row, const QVariant &value)
{
    return object.tableModel->setData(valueCell(object, row), value, Qt::EditRole);
}

} // namespace

class TestPropertyTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rangeChecks_data();
    void rangeChecks();
    void duplicateIdRefusedThroughTheOwner();
    void textRowsCutWithTheirLength();
    void display_data();
    void display();
    void headersFlagsAndRoles();
    void storedEditsUpdateTheObject();
    void filePathsOnlyWhereTheTableStoresThem();

private:
    // Each warning as "title|text", in the order the table raised them.
    QStringList m_warnings;
};

// Qt runs init before every test function and every data row, so the list starts empty and the
// hook writes to this test's list.
void TestPropertyTable::init()
{
    m_warnings.clear();
    HVGfxObjectTable::showWarning = [this](const QString &title, const QString &text) {
        m_warnings << title + QLatin1Char('|') + text;
    };
}

void TestPropertyTable::rangeChecks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    // For a refused edit this is the starting value, so the row also proves that nothing was
    // written.
    QTest::addColumn<int>("stored");   // the field as the edit role shows it afterwards

    // The fields start at: ID 5, x and y 10, z 1, everything else 0.
    QTest::newRow("ID lowest") << int(RowId) << QVariant(1) << true << 1;
    QTest::newRow("ID highest") << int(RowId) << QVariant(255) << true << 255;
    QTest::newRow("ID 0") << int(RowId) << QVariant(0) << false << 5;
    QTest::newRow("ID 256") << int(RowId) << QVariant(256) << false << 5;
    QTest::newRow("ID not a number") << int(RowId) << QVariant(QStringLiteral("seven")) << false << 5;
    QTest::newRow("X lowest") << int(RowX) << QVariant(-5000) << true << -5000;
    QTest::newRow("X highest") << int(RowX) << QVariant(5000) << true << 5000;
    QTest::newRow("X 5001") << int(RowX) << QVariant(5001) << false << 10;
    QTest::newRow("Y -5001") << int(RowY) << QVariant(-5001) << false << 10;
    QTest::newRow("Z 255") << int(RowZ) << QVariant(255) << true << 255;
    QTest::newRow("Z 0") << int(RowZ) << QVariant(0) << false << 1;
    QTest::newRow("u8 below") << int(RowU8) << QVariant(3) << false << 0;
    QTest::newRow("u8 lowest") << int(RowU8) << QVariant(4) << true << 4;
    QTest::newRow("u8 highest") << int(RowU8) << QVariant(200) << true << 200;
    QTest::newRow("u8 above") << int(RowU8) << QVariant(201) << false << 0;
    QTest::newRow("u16 highest") << int(RowU16) << QVariant(480) << true << 480;
    QTest::newRow("u16 above") << int(RowU16) << QVariant(481) << false << 0;
    QTest::newRow("i32 beyond 16 bits") << int(RowI32) << QVariant(-70000) << true << -70000;
    QTest::newRow("i32 above") << int(RowI32) << QVariant(70001) << false << 0;
    QTest::newRow("i16 negative") << int(RowI16) << QVariant(-300) << true << -300;
    QTest::newRow("i16 below") << int(RowI16) << QVariant(-301) << false << 0;
    // A choice may store a value that has no label: 300 is cut to its low 8 bits, 300 - 256 = 44,
    // and the edit is still accepted.
    QTest::newRow("choice not among values") << int(RowChoice) << QVariant(300) << true << 44;
    QTest::newRow("4-byte choice") << int(RowTouch) << QVariant(0x12345) << true << 0x12345;
    QTest::newRow("4-byte flags") << int(RowOptions) << QVariant(-1) << true << -1;
    // Two-byte fields keep the low 16 bits, so 0x18100 is stored as 0x8100 with no range check.
    QTest::newRow("2-byte flags") << int(RowFlags16) << QVariant(0x18100) << true << 0x8100;
    QTest::newRow("colour low 16 bits") << int(RowColour) << QVariant(0x1F800) << true << 0xF800;
    // Fixed rows refuse every edit; their value is text, so rangeChecks compares the whole variant
    // for them instead of an int.
    QTest::newRow("fixed text") << int(RowType) << QVariant(QStringLiteral("Other")) << false << 0;
    QTest::newRow("fixed label") << int(RowLabel) << QVariant(QStringLiteral("Other")) << false << 0;
}

void TestPropertyTable::rangeChecks()
{
    QFETCH(int, row);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(int, stored);

    ProbeObject object(nullptr, 5);
    // Captured before the edit so that the fixed rows can be compared with what they showed
    // before.
    const QVariant before = shown(object, row, Qt::EditRole);
    QSignalSpy changed(object.tableModel, &QAbstractItemModel::dataChanged);
    QCOMPARE(edit(object, row, value), accepted);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    if (row == RowType || row == RowLabel)
        QCOMPARE(shown(object, row, Qt::EditRole), before);
    else
        QCOMPARE(shown(object, row, Qt::EditRole).toInt(), stored);
    // A rebuild follows only an accepted edit on a row whose redraw flag is set, so a refused
    // value never redraws the object.
    QCOMPARE(object.rebuilds, accepted && object.tableModel->row(row).redraw ? 1 : 0);
    // Out-of-range values are refused silently; only the duplicate-ID check raises a warning.
    QVERIFY(m_warnings.isEmpty());
}

void TestPropertyTable::duplicateIdRefusedThroughTheOwner()
{
    // The owner keeps the objects created with it as parent, so the ID lookup finds both of them.
    ProbeOwner owner;
    auto *first = new ProbeObject(&owner, 1);
    new ProbeObject(&owner, 2);

    // ID 2 is taken by the second object, so the edit is refused and the warning below is the only
    // trace of it.
    QVERIFY(!edit(*first, RowId, 2));
    QCOMPARE(first->record.id, uint8_t(1));
    QCOMPARE(m_warnings, QStringList(QStringLiteral(
                             "Duplicate Object ID|An object with ID 2 already exists.\nThe ID has not been changed.")));

    // The object's own ID, and a free one, are taken without a word.
    m_warnings.clear();
    // Setting an object's own ID again is not counted as a duplicate.
    QVERIFY(edit(*first, RowId, 1));
    QVERIFY(edit(*first, RowId, 3));
    QCOMPARE(first->record.id, uint8_t(3));
    QVERIFY(m_warnings.isEmpty());

    // The lookup compares the low 8 bits; out-of-range values never reach it.
    QVERIFY(!edit(*first, RowId, 258));
    QVERIFY(m_warnings.isEmpty());

    // Objects outside an owner (simulation clones) are not checked.
    ProbeObject loose(nullptr, 4);
    // With no owner there is nothing to compare against, so ID 2 is accepted here.
    QVERIFY(edit(loose, RowId, 2));
}

void TestPropertyTable::textRowsCutWithTheirLength()
{
    ProbeObject object(nullptr, 1);
    ProbeFields &f = object.fields;

    // The text field holds 16 bytes: 40 characters are cut to 15 and the last byte stays a
    // terminating zero.
    QVERIFY(edit(object, RowText, QString(40, QLatin1Char('x'))));
    QCOMPARE(QByteArray(f.text, sizeof(f.text)), QByteArray(15, 'x') + QByteArray(1, '\0'));
    QCOMPARE(int(f.textLength), 15);
    QCOMPARE(shown(object, RowText).toString(), QString(15, QLatin1Char('x')));

    // A shorter text leaves no trace of the longer one.
    QVERIFY(edit(object, RowText, QStringLiteral("Hi")));
    // The whole field is rewritten, so the bytes after "Hi" are zero rather than the old 'x's.
    QCOMPARE(QByteArray(f.text, sizeof(f.text)), QByteArray("Hi") + QByteArray(14, '\0'));
    QCOMPARE(int(f.textLength), 2);

    // Outside Latin-1 becomes '?'; Latin-1 itself is kept as one byte.
    QVERIFY(edit(object, RowText, QStringLiteral("\u00e9\u20ac!")));
    QCOMPARE(QByteArray(f.text), QByteArray("\xe9?!"));
    QCOMPARE(int(f.textLength), 3);
    QCOMPARE(shown(object, RowText).toString(), QStringLiteral("\u00e9?!"));

    // An empty string is accepted and sets the length to 0.
    QVERIFY(edit(object, RowText, QString()));
    QCOMPARE(int(f.textLength), 0);
    QCOMPARE(shown(object, RowText).toString(), QString());

    // A row without a length byte: only the field changes, cut to 7 bytes.
    QVERIFY(edit(object, RowNote, QStringLiteral("abcdefghij")));
    QCOMPARE(QByteArray(f.note, sizeof(f.note)), QByteArray("abcdefg") + QByteArray(1, '\0'));
    QCOMPARE(int(f.textLength), 0);
}

void TestPropertyTable::display_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("display");

    // The colour is shown as 5-6-5 bits widened by shifting: 0x3812 has red 7, green 0 and blue
    // 18, which become 0x38, 0x00 and 0x90.
    QTest::newRow("colour of the default fill") << int(RowColour) << QVariant(0x3812) << "#380090";
    QTest::newRow("red") << int(RowColour) << QVariant(0xF800) << "#F80000";
    QTest::newRow("green") << int(RowColour) << QVariant(0x07E0) << "#00FC00";
    QTest::newRow("blue") << int(RowColour) << QVariant(0x001F) << "#0000F8";
    // Shifting leaves the low bits zero, so white 0xFFFF shows as F8, FC, F8 rather than FF.
    QTest::newRow("white, low bits zero") << int(RowColour) << QVariant(0xFFFF) << "#F8FCF8";
    QTest::newRow("no flags") << int(RowOptions) << QVariant(0) << "None";
    // 17 is bits 1 and 16; their names are joined in row order with ", ".
    QTest::newRow("two flags in row order") << int(RowOptions) << QVariant(17) << "Disabled, State Report";
    // Bits that have no name are left out, and with no named bit set the text is "None".
    QTest::newRow("unnamed bits only") << int(RowOptions) << QVariant(64) << "None";
    QTest::newRow("high bit of a 2-byte flag set") << int(RowFlags16) << QVariant(0x8001) << "B";
    QTest::newRow("choice label") << int(RowChoice) << QVariant(7) << "High";
    QTest::newRow("choice not among values") << int(RowChoice) << QVariant(3) << "3";
    QTest::newRow("touch reporting") << int(RowTouch) << QVariant(2) << "Single Point & Track";
    // The 4-byte choice is shown as an unsigned number, so -1 reads as 4294967295.
    QTest::newRow("4-byte choice above int") << int(RowTouch) << QVariant(-1) << "4294967295";
    QTest::newRow("negative i16") << int(RowI16) << QVariant(-12) << "-12";
}

void TestPropertyTable::display()
{
    QFETCH(int, row);
    QFETCH(QVariant, value);
    QFETCH(QString, display);

    ProbeObject object(nullptr, 1);
    QVERIFY(edit(object, row, value));
    QCOMPARE(shown(object, row).toString(), display);
    // Colours are stored in 16 bits, so the stored value is the edit masked with 0xFFFF; every
    // other row here keeps the whole int.
    QCOMPARE(shown(object, row, Qt::EditRole).toInt(), value.toInt() & (row == RowColour ? 0xFFFF : -1));
}

void TestPropertyTable::headersFlagsAndRoles()
{
    ProbeObject object(nullptr, 1);
    QAbstractItemModel *model = object.tableModel;
    QCOMPARE(model->rowCount(), int(RowCount));
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Value"));
    QVERIFY(!model->headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());
    // Row headers count from 1, so row 0 is numbered 1.
    QCOMPARE(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 1);
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // Only the value column of an editable row can be edited; the name column and fixed rows are
    // enabled but not editable.
    QCOMPARE(model->flags(model->index(RowU8, 1)), Qt::ItemIsEnabled | Qt::ItemIsEditable);
    QCOMPARE(model->flags(model->index(RowU8, 0)), Qt::ItemFlags(Qt::ItemIsEnabled));
    QCOMPARE(model->flags(model->index(RowType, 1)), Qt::ItemFlags(Qt::ItemIsEnabled));

    QCOMPARE(model->data(model->index(RowU8, 0)).toString(), QStringLiteral("Byte"));
    QCOMPARE(model->data(model->index(RowType, 1)).toString(), QStringLiteral("Probe"));
    QCOMPARE(model->data(model->index(RowLabel, 1)).toString(), QStringLiteral("Fixed \u00e9"));
    QVERIFY(!model->data(model->index(RowU8, 1), Qt::ToolTipRole).isValid());

    // The delegate's roles answer in either column.
    for (int column : {0, 1}) {
        const QModelIndex cell = model->index(RowOptions, column);
        QCOMPARE(cell.data(HVGfxObjectTable::KindRole).toInt(), int(PropertyFlags));
        QCOMPARE(cell.data(HVGfxObjectTable::LabelsRole).toStringList().size(), 5);
        // The fifth value of the flags row is 16, the same bit as the "State Report" name in the
        // display test.
        QCOMPARE(cell.data(HVGfxObjectTable::ValuesRole).toList().value(4).toInt(), 16);
        QCOMPARE(cell.data(HVGfxObjectTable::MinRole).toInt(), 0);
        QCOMPARE(cell.data(HVGfxObjectTable::MaxRole).toInt(), 31);
    }
    QCOMPARE(model->index(RowX, 0).data(HVGfxObjectTable::MinRole).toInt(), -5000);
}

void TestPropertyTable::storedEditsUpdateTheObject()
{
    ProbeObject object(nullptr, 1);
    QSignalSpy changed(object.tableModel, &QAbstractItemModel::dataChanged);

    // Z and X are applied to the graphics item directly, without a rebuild, unlike the colour row
    // below.
    QVERIFY(edit(object, RowZ, 9));
    QCOMPARE(object.item->zValue(), 9.0);
    QVERIFY(edit(object, RowX, 33));
    QCOMPARE(object.item->boundingRect().x(), 33.0);
    QCOMPARE(object.rebuilds, 0);
    QVERIFY(edit(object, RowColour, 0x1234));
    QCOMPARE(object.rebuilds, 1);
    // One dataChanged for each of the three accepted edits, each for the value cell of its own
    // row.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.last().at(0).toModelIndex(), valueCell(object, RowColour));

    // Only the edit role of the value column writes.
    QVERIFY(!object.tableModel->setData(object.tableModel->index(RowU8, 0), 10, Qt::EditRole));
    QVERIFY(!object.tableModel->setData(valueCell(object, RowU8), 10, Qt::DisplayRole));
    QCOMPARE(object.fields.u8, uint8_t(0));

    changed.clear();
    // A refresh raises a single dataChanged that covers the whole table, from the first name cell
    // to the last value cell.
    object.refreshProperties();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), object.tableModel->index(0, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), object.tableModel->index(RowCount - 1, 1));
}

void TestPropertyTable::filePathsOnlyWhereTheTableStoresThem()
{
    ProbeObject plain(nullptr, 1);
    // Without file-path storage the image row shows "..." and both path rows refuse edits.
    QCOMPARE(shown(plain, RowImage).toString(), QStringLiteral("..."));
    QVERIFY(!edit(plain, RowImage, QStringLiteral("a:/logo.png")));
    QVERIFY(!edit(plain, RowVideo, QStringLiteral("b:/clip.avi")));
    QCOMPARE(plain.fields.image[0], '\0');

    // The third argument turns on path storage for this probe, so the image and video rows can be
    // written.
    ProbeObject image(nullptr, 1, true);
    QVERIFY(edit(image, RowImage, QStringLiteral("a:/a-rather-long-name.png")));
    // The image field keeps 15 characters plus its zero, like the text row.
    QCOMPARE(QByteArray(image.fields.image), QByteArray("a:/a-rather-lon"));
    QCOMPARE(shown(image, RowImage).toString(), QStringLiteral("a:/a-rather-lon"));
    // The image row redraws, so the accepted path causes one rebuild.
    QCOMPARE(image.rebuilds, 1);
    QVERIFY(edit(image, RowVideo, QStringLiteral("b:/clip.avi")));
    QCOMPARE(shown(image, RowVideo, Qt::EditRole).toString(), QStringLiteral("b:/clip.avi"));
}

QTEST_MAIN(TestPropertyTable)
#include "tst_propertytable.moc"
