/*
 * Checks the editing delegate from ProbeObject's property table. createEditor picks a widget by
 * row kind, and setEditorData and setModelData move values between that widget and the model. On a
 * double click, editorEvent opens a colour dialog, a flag menu or a file picker instead. The tests
 * set the delegate's execDialog and execMenu so their own lambdas run in place of showing the
 * dialog or menu; they read the dialog or menu and answer it there. colourDialogFromTheKeyboard
 * drives the real dialog from a table view instead. Colours are stored as 16-bit 5-6-5 values, and
 * paint draws a swatch for them.
 */
#include "filepickerdialog.h"
#include "gfxobjectspecialproperties.h"
#include "pngdump.h"
#include "probeobject.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A left double click at (1, 1), which opens the colour, flag and file editors below.
QMouseEvent doubleClick()
{
    return QMouseEvent(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
}

} // namespace

class TestPropertyDelegate : public QObject
{
    Q_OBJECT

private slots:
    void editorPerKind_data();
    void editorPerKind();
    void choiceEditor();
    void colourDialog();
    void colourDialogFromTheKeyboard();
    void flagMenu();
    void filePickers();
    void swatch();
};

void TestPropertyDelegate::editorPerKind_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");

    // Each spin box's bounds come from the cell. An empty editor name means createEditor returns
    // no widget.
    QTest::newRow("ID") << int(RowId) << "QSpinBox" << 1 << 255;
    QTest::newRow("coordinate") << int(RowX) << "QSpinBox" << -5000 << 5000;
    QTest::newRow("Z-Index") << int(RowZ) << "QSpinBox" << 1 << 255;
    QTest::newRow("u8") << int(RowU8) << "QSpinBox" << 4 << 200;
    QTest::newRow("u16") << int(RowU16) << "QSpinBox" << 1 << 480;
    QTest::newRow("i32") << int(RowI32) << "QSpinBox" << -70000 << 70000;
    QTest::newRow("i16") << int(RowI16) << "QSpinBox" << -300 << 300;
    QTest::newRow("text") << int(RowText) << "QLineEdit" << 0 << 0;
    QTest::newRow("choice") << int(RowChoice) << "QComboBox" << 0 << 0;
    // Flags and file rows get no inline editor; they open through editorEvent on a double click
    // instead.
    QTest::newRow("flags") << int(RowOptions) << "" << 0 << 0;
    QTest::newRow("image file") << int(RowImage) << "" << 0 << 0;
    QTest::newRow("video file") << int(RowVideo) << "" << 0 << 0;
    QTest::newRow("fixed label") << int(RowLabel) << "" << 0 << 0;
}

void TestPropertyDelegate::editorPerKind()
{
    QFETCH(int, row);
    QFETCH(QString, editor);
    QFETCH(int, min);
    QFETCH(int, max);

    ProbeObject object(nullptr, 1);
    GfxObjectSpecialProperties *delegate = object.propertyDelegate();
    QVERIFY(delegate);
    QWidget parent;
    const QModelIndex cell = object.tableModel->index(row, 1);
    // The editor is created for the value column, column 1.
    QWidget *created = delegate->createEditor(&parent, QStyleOptionViewItem(), cell);
    if (editor.isEmpty())
        QVERIFY(!created);
    else
        QVERIFY2(created && created->inherits(qPrintable(editor)), created ? created->metaObject()->className() : "none");
    // Writing the spin box's maximum back through setModelData must pass the model's own range
    // check and read back unchanged.
    if (auto *spin = qobject_cast<QSpinBox *>(created)) {
        QCOMPARE(spin->minimum(), min);
        QCOMPARE(spin->maximum(), max);
        // The spin box round-trips through the model's own checks.
        delegate->setEditorData(spin, cell);
        spin->setValue(max);
        delegate->setModelData(spin, object.tableModel, cell);
        QCOMPARE(cell.data(Qt::EditRole).toInt(), max);
    }
    if (auto *line = qobject_cast<QLineEdit *>(created)) {
        line->setText(QStringLiteral("Typed"));
        // The text row stores what was typed into fields.text.
        delegate->setModelData(line, object.tableModel, cell);
        QCOMPARE(QByteArray(object.fields.text), QByteArray("Typed"));
    }
    // Each editor is parented to the widget passed in. When no editor is made, the check compares
    // the parent with itself.
    QCOMPARE(created ? created->parentWidget() : &parent, &parent);
}

void TestPropertyDelegate::choiceEditor()
{
    ProbeObject object(nullptr, 1);
    GfxObjectSpecialProperties *delegate = object.propertyDelegate();
    const QModelIndex cell = object.tableModel->index(RowChoice, 1);
    QWidget parent;
    auto *box = qobject_cast<QComboBox *>(delegate->createEditor(&parent, QStyleOptionViewItem(), cell));
    QVERIFY(box);
    // Two choices, with "High" second.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), QStringLiteral("High"));

    // A stored 7 selects the second item, "High".
    object.fields.choice = 7;
    delegate->setEditorData(box, cell);
    QCOMPARE(box->currentIndex(), 1);

    // A stored value among none of the choices opens at the first, and confirming writes it.
    object.fields.choice = 3;
    // The old box's selection plays no part: the fresh editor reads the stored 3, which matches no
    // choice, so it opens at index 0.
    box->setCurrentIndex(1);
    auto *fresh = qobject_cast<QComboBox *>(delegate->createEditor(&parent, QStyleOptionViewItem(), cell));
    delegate->setEditorData(fresh, cell);
    QCOMPARE(fresh->currentIndex(), 0);
    delegate->setModelData(fresh, object.tableModel, cell);
    QCOMPARE(object.fields.choice, uint8_t(0));

    // With no item selected, setModelData writes nothing and the stored 7 stays.
    fresh->setCurrentIndex(-1);
    object.fields.choice = 7;
    delegate->setModelData(fresh, object.tableModel, cell);
    QCOMPARE(object.fields.choice, uint8_t(7));
}

void TestPropertyDelegate::colourDialog()
{
    ProbeObject object(nullptr, 1);
    object.fields.colour = 0x3812;
    GfxObjectSpecialProperties *delegate = object.propertyDelegate();
    const QModelIndex cell = object.tableModel->index(RowColour, 1);

    QString title;
    QColor initial;
    // Starts non-null so that the nullptr check below proves the dialog was created without a
    // parent.
    QWidget *dialogParent = reinterpret_cast<QWidget *>(1);
    QColor answer;
    // Records the title, starting colour and parent. It rejects while no answer is set, or
    // otherwise sets the answer and accepts.
    delegate->execDialog = [&](QDialog *dialog) {
        auto *colours = qobject_cast<QColorDialog *>(dialog);
        title = dialog->windowTitle();
        initial = colours->currentColor();
        dialogParent = dialog->parentWidget();
        if (!answer.isValid())
            return int(QDialog::Rejected);
        colours->setCurrentColor(answer);
        colours->accept();
        return dialog->result();
    };
    QMouseEvent click = doubleClick();

    QVERIFY(delegate->editorEvent(&click, object.tableModel, QStyleOptionViewItem(), cell));
    QCOMPARE(title, QStringLiteral("Choose Color"));
    // 0x3812 expands to 0x38 red from 0x3812 >> 11 = 7, 0 green, and 0x90 blue from the low five
    // bits 18, since 18 << 3 = 0x90.
    QCOMPARE(initial, QColor(0x38, 0x00, 0x90));
    QCOMPARE(dialogParent, nullptr);
    // A rejected dialog leaves the stored colour unchanged.
    QCOMPARE(object.fields.colour, uint16_t(0x3812));

    answer = Qt::white;
    QVERIFY(delegate->editorEvent(&click, object.tableModel, QStyleOptionViewItem(), cell));
    QCOMPARE(object.fields.colour, uint16_t(0xFFFF));
    // Only the accepted dialog led to a rebuild; the rejected one did not.
    QCOMPARE(object.rebuilds, 1);

    answer = QColor(0x12, 0x34, 0x56);
    QVERIFY(delegate->editorEvent(&click, object.tableModel, QStyleOptionViewItem(), cell));
    // Packs 0x12 >> 3 = 2, 0x34 >> 2 = 13 and 0x56 >> 3 = 10 into 0x1000 | 0x1A0 | 0xA = 0x11AA;
    // the lowest bits of each channel are dropped.
    QCOMPARE(object.fields.colour, uint16_t((0x12 >> 3) << 11 | (0x34 >> 2) << 5 | (0x56 >> 3)));

    // Other clicks on a colour cell are left to the view.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    answer = Qt::black;
    // editorEvent returns false for a single press and opens no dialog, so black is never written.
    QVERIFY(!delegate->editorEvent(&press, object.tableModel, QStyleOptionViewItem(), cell));
    QCOMPARE(object.fields.colour, uint16_t((0x12 >> 3) << 11 | (0x34 >> 2) << 5 | (0x56 >> 3)));
}

void TestPropertyDelegate::colourDialogFromTheKeyboard()
{
    ProbeObject object(nullptr, 1);
    QTableView view;
    view.setModel(object.tableModel);
    view.setItemDelegate(object.propertyDelegate());
    view.resize(400, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The real dialog, answered by a timer: it must belong to the view's editing area.
    QWidget *dialogParent = nullptr;
    // The timer fires inside the modal loop that view.edit starts. It finds the dialog as the
    // active modal widget, picks pure red and accepts.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose Color"));
        dialogParent = dialog->parentWidget();
        dialog->setCurrentColor(QColor(0xF8, 0, 0));
        dialog->accept();
    });
    view.edit(object.tableModel->index(RowColour, 1));
    // Opened from the view, the dialog is parented to the viewport. The colour is written as
    // 0xF800, and no editor widget is left in the cell.
    QCOMPARE(dialogParent, view.viewport());
    QCOMPARE(object.fields.colour, uint16_t(0xF800));
    QVERIFY(!view.indexWidget(object.tableModel->index(RowColour, 1)));
}

void TestPropertyDelegate::flagMenu()
{
    ProbeObject object(nullptr, 1);
    GfxObjectSpecialProperties *delegate = object.propertyDelegate();
    const QModelIndex cell = object.tableModel->index(RowOptions, 1);
    QStringList entries;
    QString click;
    // Lists each action's text, with '*' when checked, then triggers the action named by click.
    delegate->execMenu = [&](QMenu *menu) {
        entries.clear();
        for (QAction *action : menu->actions())
            entries << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
        for (QAction *action : menu->actions())
            if (action->text() == click)
                action->trigger();
    };
    // Counts dataChanged signals, to tell an accepted click from a closed menu.
    QSignalSpy changed(object.tableModel, &QAbstractItemModel::dataChanged);
    QMouseEvent event = doubleClick();

    click = QStringLiteral("Toggle Button");
    QVERIFY(delegate->editorEvent(&event, object.tableModel, QStyleOptionViewItem(), cell));
    QCOMPARE(entries, QStringList({"Disabled", "Toggle Button", "Start Down", "UTF16", "State Report"}));
    // Toggle Button sets bit 2.
    QCOMPARE(object.fields.options, 2u);

    click = QStringLiteral("State Report");
    QVERIFY(delegate->editorEvent(&event, object.tableModel, QStyleOptionViewItem(), cell));
    QCOMPARE(entries, QStringList({"Disabled", "Toggle Button*", "Start Down", "UTF16", "State Report"}));
    // The menu showed Toggle Button checked; State Report adds 16, giving 2 | 16 = 18.
    QCOMPARE(object.fields.options, 18u);

    click = QStringLiteral("Toggle Button");
    QVERIFY(delegate->editorEvent(&event, object.tableModel, QStyleOptionViewItem(), cell));
    // A second Toggle Button click clears bit 2, leaving 16.
    QCOMPARE(object.fields.options, 16u);
    // One dataChanged signal per click that triggered an action.
    QCOMPARE(changed.count(), 3);

    // A menu closed without a click writes nothing.
    click.clear();
    QVERIFY(delegate->editorEvent(&event, object.tableModel, QStyleOptionViewItem(), cell));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(object.fields.options, 16u);
}

void TestPropertyDelegate::filePickers()
{
    // flash and sd are the two storage directories given to the delegate; source holds the file to
    // be picked.
    QTemporaryDir flash, sd, source;
    QFile file(source.filePath(QStringLiteral("Clip.AVI")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4);
    file.close();

    ProbeObject object(nullptr, 1, true);
    GfxObjectSpecialProperties *delegate = object.propertyDelegate();
    delegate->setStorageDirs(flash.path(), sd.path());
    QStringList opened;
    bool accept = false;
    // Records each picker's class and title. It rejects until accept is set, then browses to the
    // file, chooses the last radio button and accepts.
    delegate->execDialog = [&](QDialog *dialog) {
        auto *picker = qobject_cast<FilePickerDialog *>(dialog);
        opened << QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char('|') + dialog->windowTitle();
        if (!accept)
            return int(QDialog::Rejected);
        picker->askOpenFileName = [&] { return file.fileName(); };
        picker->onBrowseClicked();
        picker->findChildren<QRadioButton *>().last()->setChecked(true);
        picker->accept();
        return picker->result();
    };
    QMouseEvent event = doubleClick();

    QVERIFY(delegate->editorEvent(&event, object.tableModel, QStyleOptionViewItem(),
                                  object.tableModel->index(RowImage, 1)));
    // The rejected image picker leaves the image path empty.
    QCOMPARE(object.fields.image[0], '\0');
    accept = true;
    QVERIFY(delegate->editorEvent(&event, object.tableModel, QStyleOptionViewItem(),
                                  object.tableModel->index(RowVideo, 1)));
    // Each file row opens its own picker class with its own title.
    QCOMPARE(opened, QStringList({"ImageFilePickerDialog|Select Image File", "VideoFilePickerDialog|Select Video File"}));
    // The chosen video is stored under a lower-cased name, prefixed by the last radio choice, and
    // copied into the sd directory under that lower-case name.
    QCOMPARE(QByteArray(object.fields.video), QByteArray("b:/clip.avi"));
    QVERIFY(QFile::exists(sd.filePath(QStringLiteral("clip.avi"))));
}

void TestPropertyDelegate::swatch()
{
    ProbeObject object(nullptr, 1);
    object.fields.colour = 0xF800;
    GfxObjectSpecialProperties *delegate = object.propertyDelegate();
    QImage image(100, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 20);
    option.palette.setColor(QPalette::Text, Qt::black);
    {
        QPainter painter(&image);
        delegate->paint(&painter, option, object.tableModel->index(RowColour, 1));
    }
    saveTestImage(image.scaled(image.size() * 4), QStringLiteral("delegate_swatch"));
    // A 16 x 16 square from (81, 2) to (96, 17), 3 pixels left of the cell's last column: a
    // grey frame around the colour.
    const QRgb red = qRgb(0xF8, 0, 0), grey = QColor(Qt::darkGray).rgb();
    // Corners and edges of the swatch are the dark grey frame, and the pixels just inside are the
    // stored red.
    QCOMPARE(image.pixel(81, 2), grey);
    QCOMPARE(image.pixel(96, 17), grey);
    QCOMPARE(image.pixel(96, 2), grey);
    QCOMPARE(image.pixel(82, 3), red);
    QCOMPARE(image.pixel(95, 16), red);
    // The pixels just outside the frame on each side stay white.
    QCOMPARE(image.pixel(97, 10), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(80, 10), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(88, 1), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(88, 18), qRgb(255, 255, 255));

    // Only colour values get a swatch.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The label column, column 0, gets no swatch.
        delegate->paint(&painter, option, object.tableModel->index(RowColour, 0));
    }
    QCOMPARE(image.pixel(88, 10), qRgb(255, 255, 255));
}

QTEST_MAIN(TestPropertyDelegate)
#include "tst_propertydelegate.moc"
