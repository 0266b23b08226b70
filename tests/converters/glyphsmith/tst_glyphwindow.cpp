/*
 * Drives the glyph editor's main window as a user would, through its spin boxes, check boxes,
 * table, editor and buttons, and checks what the window shows and keeps. Harness owns a MainWindow
 * and replaces its dialog hooks with lambdas that answer from fields the test sets, recording
 * error messages and counting create-custom questions; useRealDialogs restores the window's own
 * dialogs for tests that answer them through answerModal. Tests mostly pick a font first with
 * useFont, since the table and the cell follow it, then select a character, edit it with presses
 * on the CharBox and save, load or rebuild. Helpers find a row of codes a font lacks, read the
 * process's peak memory and run pending layouts.
 */
#include <QtTest>

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <optional>

#include "fonts.h"
#include "glyphsmith/charbox.h"
#include "glyphsmith/fontio.h"
#include "glyphsmith/mainwindow.h"
#include "glyphsmith/tablecell.h"
#include "latepipepeer.h"
#include "modalanswer.h"
#include "pngdump.h"

using namespace glyphsmith;

// A window whose dialogs are answered by the test.
struct Harness {
    MainWindow window;
    // Each message the window would have shown in an error box, in order.
    QStringList errors;
    // The answers to the window's questions; createCustom decides whether a glyph is made for a
    // missing character.
    bool createCustom = true;
    bool overwriteCustom = false;
    QFont nextFont;
    QString saveName;
    QString openName;
    // How many times the create-custom question was asked.
    int questions = 0;

    // Members are built in declaration order, so window exists when these copies of its original
    // hooks are taken, and the constructor body replaces the hooks only afterwards.
    const decltype(MainWindow::askFont) realAskFont = window.askFont;
    const decltype(MainWindow::askOverwriteCustom) realAskOverwriteCustom = window.askOverwriteCustom;
    const decltype(MainWindow::askSaveFileName) realAskSaveFileName = window.askSaveFileName;
    const decltype(MainWindow::askOpenFileName) realAskOpenFileName = window.askOpenFileName;

    Harness()
    {
        // No modal dialog opens: errors are collected, questions are answered from the fields, and
        // the font dialog accepts nextFont every time.
        window.showError = [this](const QString &message) { errors << message; };
        window.askCreateCustom = [this]() {
            ++questions;
            return createCustom;
        };
        window.askOverwriteCustom = [this]() { return overwriteCustom; };
        window.askFont = [this](QFont *font) {
            *font = nextFont;
            return true;
        };
        // The file dialogs answer with saveName or openName; the tests use an empty name as a
        // cancelled dialog.
        window.askSaveFileName = [this](const QString &) { return saveName; };
        window.askOpenFileName = [this](const QString &) { return openName; };
    }

    // The window's own font, question and file dialogs, for a test that answers them itself.
    void useRealDialogs()
    {
        window.askFont = realAskFont;
        window.askOverwriteCustom = realAskOverwriteCustom;
        window.askSaveFileName = realAskSaveFileName;
        window.askOpenFileName = realAskOpenFileName;
    }

    // Writes a font file that the open dialog then answers with.
    void offerFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // A failed open or short write is recorded as a test failure.
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        openName = path;
    }

    void useFont(const QString &family, int pointSize)
    {
        nextFont = QFont(family, pointSize);
        // showFontSelection asks through askFont, here answered with nextFont, so this takes the
        // same path as picking a font in the dialog.
        window.showFontSelection();
    }

    // Widgets are found by object name.
    template <typename T> T *child(const char *name) { return window.findChild<T *>(QString::fromLatin1(name)); }
    QSpinBox *spin(const char *name) { return child<QSpinBox>(name); }
    QCheckBox *check(const char *name) { return child<QCheckBox>(name); }
    QLabel *label(const char *name) { return child<QLabel>(name); }
    QTableWidget *table() { return child<QTableWidget>("charListTW"); }
    CharBox *charBox() { return window.findChild<CharBox *>(); }

    // dynamic_cast gives null for an item that is not a TableCell and for a missing item.
    TableCell *cell(int row, int column) { return dynamic_cast<TableCell *>(table()->item(row, column)); }
    // The table position of a character code, or (-1, -1).
    QPoint cellOf(int code)
    {
        // Column 0 holds the row labels, so the search starts at column 1.
        for (int row = 0; row < table()->rowCount(); ++row) {
            for (int column = 1; column < table()->columnCount(); ++column) {
                TableCell *c = cell(row, column);
                if (c && c->code == code)
                    return QPoint(column, row);
            }
        }
        return QPoint(-1, -1);
    }
    void select(int code)
    {
        const QPoint at = cellOf(code);
        // at.x() is -1 for a code not in the table; charSelected takes the row before the column.
        QVERIFY(at.x() > 0);
        window.charSelected(at.y(), at.x());
        QCOMPARE(window.selectedChar(), code);
    }
    // Clicks where the widget shows in the window, so that the click reaches whatever a user's
    // would: nothing, when the widget lies outside the window or under another.
    void clickShown(QWidget *widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        // The click goes to the window's QWindow at the widget's point mapped into window
        // coordinates, so Qt's own hit test picks the receiver.
        QTest::mouseClick(window.windowHandle(), button, {}, widget->mapTo(&window, pos));
    }
    void press(Qt::MouseButton button, QPoint pos)
    {
        // Press and release straight on the editor, in its own coordinates; each press is one edit
        // step.
        QTest::mousePress(charBox(), button, {}, pos);
        QTest::mouseRelease(charBox(), button, {}, pos);
    }
};

// The first code of ten in a row that the font lacks, followed by a row with a character it has.
static int emptyRowStart(const QString &family)
{
    // Searches 0x100 to 0x3000 at 12 pt; the ten codes fill one table row, since rows hold ten
    // characters, and start + 10 opens the next row with a real character. Returns -1 when no such
    // run exists.
    const QRawFont raw = QRawFont::fromFont(QFont(family, 12));
    for (int start = 0x100; start < 0x3000; ++start) {
        bool empty = true;
        for (int code = start; code < start + 10 && empty; ++code)
            empty = !raw.supportsCharacter(QChar(char16_t(code)));
        if (empty && raw.supportsCharacter(QChar(char16_t(start + 10))))
            return start;
    }
    return -1;
}

// The peak resident memory of this process, in KiB, and its reset to what is resident now.
static void resetPeakMemory()
{
    // Writing 5 to clear_refs makes the kernel reset the peak resident size to the current one; if
    // the file cannot be opened nothing is reset.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

static qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The VmHWM line holds the peak as a number followed by kB; the first field after the label is
    // taken, and -1 comes back when the file or the line is missing.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Runs the layout requests that a shown window's event loop would, one nesting level a round.
static void settleLayouts()
{
    // A layout request can post another for a parent widget; eight rounds cover that many levels.
    for (int level = 0; level < 8; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// A full-HD screen, less what a desktop's title bar and panel take of it.
static constexpr int ScreenLines = 1080;
// The window must fit 1080 - 80 = 1000 lines.
static constexpr int TitleAndTaskbarLines = 80;

static int grey(const QImage &image, int x, int y)
{
    return greyOf(image.pixel(x, y));
}

class TestGlyphWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As in the file tests, both fonts must be found before any row relies on them.
        QVERIFY(!dejaVuSans().isEmpty());
        QVERIFY(!jetBrainsMono().isEmpty());
    }

    void startState()
    {
        Harness h;
        QCOMPARE(h.window.windowTitle(), QStringLiteral("glyphsmith (Halvane America Inc.)"));
        // The range starts at 32 and ends before 126, at 8 pt; endBelowStart shows that the end
        // itself is not included.
        QCOMPARE(h.spin("startSB")->value(), 32);
        QCOMPARE(h.spin("endSB")->value(), 126);
        QCOMPARE(h.spin("fontSizeSB")->value(), 8);
        QCOMPARE(h.window.selectedChar(), 32);
        QCOMPARE(h.label("selectedL")->text(), QStringLiteral("Selected: 32 (0x0020)"));

        h.useFont(dejaVuSans(), 8);
        // Ten character columns plus the label column; the 94 codes from 32 to 125 fill 10 rows,
        // the last from 122.
        QCOMPARE(h.table()->columnCount(), 11);
        QCOMPARE(h.table()->rowCount(), 10);
        QCOMPARE(h.table()->item(0, 0)->text(), QStringLiteral("32 (0x0020)"));
        QCOMPARE(h.table()->item(9, 0)->text(), QStringLiteral("122 (0x007a)"));
        // Row 0 holds 32 to 41, so row 1 starts with 42, '*'.
        QCOMPARE(h.cell(0, 10)->code, 41);
        QCOMPARE(h.cell(1, 1)->text(), QStringLiteral("*"));
        // Row labels cannot be selected; character cells can.
        QVERIFY(!(h.table()->item(0, 0)->flags() & Qt::ItemIsSelectable));
        QVERIFY(h.cell(0, 1)->flags() & Qt::ItemIsSelectable);

        // A row label is no character: choosing it changes nothing.
        h.select('A');
        h.window.charSelected(0, 0);
        QCOMPARE(h.window.selectedChar(), int('A'));
        // Picking a font measured a cell with a real width.
        QVERIFY(h.window.cellSize().width() > 0);
    }

    // Pulling the end below the start moves the start, and the table is built once.
    void endBelowStart()
    {
        Harness h;
        h.useFont(dejaVuSans(), 8);
        h.spin("endSB")->setValue(300);
        // 200 to 299 fills exactly 10 rows.
        h.spin("startSB")->setValue(200);
        QCOMPARE(h.table()->rowCount(), 10);
        // An end of 126, below the start 200, moves the start to 125: the range holds only 125 and
        // its row has no second cell.
        h.spin("endSB")->setValue(126);
        QCOMPARE(h.spin("startSB")->value(), 125);
        QCOMPARE(h.table()->rowCount(), 1);
        QCOMPARE(h.cell(0, 1)->code, 125);
        QVERIFY(!h.table()->item(0, 2));
    }

    void emptyRows_data()
    {
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<int>("extraRows"); // beyond the empty row itself
        QTest::addColumn<int>("rows");
        QTest::newRow("hidden before a full row") << false << 1 << 1;
        QTest::newRow("shown when asked") << true << 1 << 2;
        QTest::newRow("kept as the last row") << false << 0 << 1;
    }
    void emptyRows()
    {
        QFETCH(bool, showAll);
        QFETCH(int, extraRows);
        QFETCH(int, rows);
        // start to start + 9 are all missing and start + 10 is present; extraRows 1 brings start +
        // 10 into the range, 0 leaves only the empty row.
        const int start = emptyRowStart(jetBrainsMono());
        QVERIFY(start > 0);
        Harness h;
        h.useFont(jetBrainsMono(), 12);
        h.check("showAllCB")->setChecked(showAll);
        // The end is raised before the start, so the range is never inverted on the way.
        h.spin("endSB")->setValue(start + 10 + extraRows);
        h.spin("startSB")->setValue(start);
        QCOMPARE(h.table()->rowCount(), rows);
        // Only when the empty row is hidden does cell (0, 1) show start + 10; otherwise it is the
        // first missing code, marked NA.
        const bool emptyRowShown = !(rows == 1 && extraRows);
        QCOMPARE(h.cell(0, 1)->notAvailable, emptyRowShown);
        QCOMPARE(h.cell(0, 1)->text(), emptyRowShown ? QStringLiteral("NA") : QString(QChar(char16_t(start + 10))));
    }

    void notAvailableCharacter_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("proportional");
        QTest::newRow("create, proportional") << true << true;
        QTest::newRow("create, fixed pitch") << true << false;
        QTest::newRow("cancel") << false << false;
    }
    void notAvailableCharacter()
    {
        QFETCH(bool, answer);
        QFETCH(bool, proportional);
        const int start = emptyRowStart(jetBrainsMono());
        Harness h;
        h.useFont(jetBrainsMono(), 12);
        h.check("proportionalCB")->setChecked(proportional);
        h.check("showAllCB")->setChecked(true);
        // With empty rows shown, row 0 is start to start + 9, all missing, and row 1 begins at
        // start + 10.
        h.spin("endSB")->setValue(start + 20);
        h.spin("startSB")->setValue(start);
        // Row 1 column 1 is start + 10, a real character, chosen without a question.
        h.window.charSelected(1, 1);
        QCOMPARE(h.window.selectedChar(), start + 10);
        QVERIFY(h.cell(0, 3)->notAvailable);

        h.createCustom = answer;
        // Column 3 of row 0 is start + 2.
        h.window.charSelected(0, 3);
        QCOMPARE(h.questions, 1);
        const GlyphSlot &slot = h.window.glyphSlot(start + 2);
        // A refusal keeps the previous selection and its row and creates nothing.
        if (!answer) {
            QCOMPARE(h.window.selectedChar(), start + 10);
            QVERIFY(!slot.custom);
            QCOMPARE(h.cell(0, 3)->text(), QStringLiteral("NA"));
            QCOMPARE(h.table()->currentRow(), 1);
            return;
        }
        QCOMPARE(h.window.selectedChar(), start + 2);
        QVERIFY(slot.custom);
        QCOMPARE(h.cell(0, 3)->text(), QStringLiteral("CST"));
        QVERIFY(!h.cell(0, 3)->notAvailable);
        // The new glyph is a white image of the cell size, with width 1 when proportional and the
        // full cell width otherwise.
        QCOMPARE(slot.image.size(), h.window.cellSize());
        QCOMPARE(slot.image.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(slot.propWidth, proportional ? 1 : h.window.cellSize().width());
        QVERIFY(h.child<QPushButton>("revertPB")->isEnabled());

        // The custom glyph keeps its place in a rebuilt table.
        h.window.updateTable();
        QCOMPARE(h.cell(0, 3)->text(), QStringLiteral("CST"));
    }

    void editing()
    {
        Harness h;
        h.useFont(dejaVuSans(), 12);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        const QPoint at = h.cellOf('A');
        QTableWidget *table = h.table();
        // A real click in the table's viewport at the centre of the cell holding 'A'.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(at.y(), at.x())).center());
        QCOMPARE(h.window.selectedChar(), int('A'));
        QVERIFY(!h.child<QPushButton>("revertPB")->isEnabled());
        // The editor shows each glyph pixel as a 10 x 10 block.
        QCOMPARE(h.charBox()->size(), h.window.cellSize() * 10);

        // (5, 5) lies in block (0, 0): one darkening step, 255 to 223, which makes 'A' a custom
        // glyph.
        h.press(Qt::LeftButton, QPoint(5, 5));
        const GlyphSlot &slot = h.window.glyphSlot('A');
        QVERIFY(slot.custom);
        QCOMPARE(grey(slot.image, 0, 0), 223);
        QCOMPARE(h.cell(at.y(), at.x())->text(), QStringLiteral("CST"));
        QCOMPARE(table->currentItem(), table->item(at.y(), at.x())); // still marked after the rebuild
        QVERIFY(h.child<QPushButton>("revertPB")->isEnabled());
        // (9, 0) is still pixel (0, 0), so 223 becomes 191; the right button then lightens it by
        // 32 back to 223.
        h.press(Qt::LeftButton, QPoint(9, 0));
        QCOMPARE(grey(slot.image, 0, 0), 191);
        h.press(Qt::RightButton, QPoint(0, 9));
        QCOMPARE(grey(slot.image, 0, 0), 223);
        // (15, 5) lies in block (1, 0).
        h.press(Qt::LeftButton, QPoint(15, 5));
        QCOMPARE(grey(slot.image, 1, 0), 223);
        // The zoomed editor shows the edit as a 10 x 10 block.
        const QImage shown = h.charBox()->pixmap().toImage();
        QCOMPARE(grey(shown, 5, 5), 223);
        saveScreenshot(&h.window, QStringLiteral("glyphsmith_editing"));

        // Revert drops the custom glyph, the cell shows the font's letter again and the button is
        // disabled.
        h.child<QPushButton>("revertPB")->click();
        QVERIFY(!h.window.glyphSlot('A').custom);
        QCOMPARE(h.cell(at.y(), at.x())->text(), QStringLiteral("A"));
        QVERIFY(!h.child<QPushButton>("revertPB")->isEnabled());
    }

    // However large the font, the window keeps the size it opened with, and every button and the
    // editor's last pixel are reached by a click in the window.
    void windowKeepsItsSize_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("wholeInView"); // the editor shows without scrolling
        QTest::newRow("12 pt") << 12 << true;
        QTest::newRow("24 pt") << 24 << false;
        QTest::newRow("48 pt") << 48 << false;
    }
    void windowKeepsItsSize()
    {
        QFETCH(int, pointSize);
        QFETCH(bool, wholeInView);
        Harness h;
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        // The size at first show, before any font is picked.
        const QSize opened = h.window.size();
        h.useFont(dejaVuSans(), pointSize);
        h.select('A');
        // Layouts the new cell requests are run now, as the event loop would, before sizes are
        // compared.
        settleLayouts();
        qInfo("%d pt: window %d x %d, cell %d x %d", pointSize, h.window.width(), h.window.height(),
              h.window.cellSize().width(), h.window.cellSize().height());
        QCOMPARE(h.window.size(), opened);
        QVERIFY(opened.height() <= ScreenLines - TitleAndTaskbarLines);
        QCOMPARE(h.charBox()->size(), h.window.cellSize() * 10);

        // Each button's centre, mapped into the window, must lie inside it with no widget over it:
        // childAt must find the button itself.
        for (const char *name : {"fontSelectionPB", "loadPB", "exportPB", "revertPB"}) {
            QWidget *button = h.child<QWidget>(name);
            const QPoint centre = button->mapTo(&h.window, button->rect().center());
            QVERIFY2(h.window.rect().contains(centre) && h.window.childAt(centre) == button, name);
        }

        auto *region = h.child<QScrollArea>("charSA");
        QVERIFY(region && region->widget()->isAncestorOf(h.charBox()));
        // The editor's rectangle in viewport coordinates; at 12 pt it lies wholly inside, at 24
        // and 48 pt it needs scrolling.
        const QRect shown(h.charBox()->mapTo(region->viewport(), QPoint()), h.charBox()->size());
        QCOMPARE(region->viewport()->rect().contains(shown), wholeInView);
        // 5 pixels in from the bottom-right corner lies in the block of the cell's last pixel,
        // since blocks are 10 wide.
        const QPoint last(h.charBox()->width() - 5, h.charBox()->height() - 5);
        const QPoint lastInRegion = h.charBox()->mapTo(region->widget(), last);
        // Scrolls that point into view and lets the layouts settle before hitting it.
        region->ensureVisible(lastInRegion.x(), lastInRegion.y(), 5, 5);
        settleLayouts();
        QVERIFY(h.window.childAt(h.charBox()->mapTo(&h.window, last)) == h.charBox());
        const QSize cell = h.window.cellSize();
        // Clicked through the window, the press reaches the editor only where it is really shown;
        // one step darkens the last pixel to 223.
        h.clickShown(h.charBox(), last);
        const QImage edited = h.window.glyphSlot('A').image;
        QCOMPARE(edited.size(), cell);
        QCOMPARE(grey(edited, cell.width() - 1, cell.height() - 1), 223);
        saveScreenshot(&h.window, QStringLiteral("glyphsmith_%1pt").arg(pointSize));
    }

    // Save and Load through their buttons and the real file dialogs; a cancelled dialog does nothing.
    void fileButtons()
    {
        QTemporaryDir dir;
        Harness h;
        h.useFont(dejaVuSans(), 12);
        h.select('A');
        h.press(Qt::LeftButton, QPoint(5, 5));
        // The edit is made with the test's hooks; from here the window's own dialogs open and
        // answer() deals with them.
        h.useRealDialogs();
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        auto *save = h.child<QPushButton>("exportPB");
        auto *load = h.child<QPushButton>("loadPB");
        const QString path = dir.filePath(QStringLiteral("myfont")); // no extension is added

        QString caption;
        QStringList filters;
        // Arms answerModal for the next file dialog: it records caption and filters, rejects when
        // no file is given or the mode differs, and otherwise accepts the file.
        auto answer = [&](QFileDialog::AcceptMode mode, const QString &file) {
            answerModal<QFileDialog>([&caption, &filters, mode, file](QFileDialog *dialog) {
                caption = dialog->windowTitle();
                filters = dialog->nameFilters();
                if (file.isEmpty() || dialog->acceptMode() != mode)
                    return dialog->reject();
                dialog->selectFile(file);
                static_cast<QDialog *>(dialog)->accept(); // the dialog's own check of the name runs

            });
        };
        // A cancelled save writes nothing.
        answer(QFileDialog::AcceptSave, QString());
        h.clickShown(save, save->rect().center());
        QCOMPARE(caption, QStringLiteral("Destination File"));
        QCOMPARE(filters, QStringList{QStringLiteral("Font Files(*.hvf)")});
        QVERIFY(QDir(dir.path()).isEmpty());

        // The file is saved under the exact name chosen.
        answer(QFileDialog::AcceptSave, path);
        h.clickShown(save, save->rect().center());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("myfont")});

        auto *revert = h.child<QPushButton>("revertPB");
        // Reverting first means a custom 'A' after loading can only come from the file.
        h.clickShown(revert, revert->rect().center());
        QVERIFY(!h.window.glyphSlot('A').custom);
        caption.clear();
        answer(QFileDialog::AcceptOpen, QString());
        h.clickShown(load, load->rect().center());
        QCOMPARE(caption, QStringLiteral("Load Font File"));
        QCOMPARE(filters, QStringList{QStringLiteral("Font Files(*.hvf)")});
        QVERIFY(!h.window.glyphSlot('A').custom);

        // Changing the size makes the load's return to 12 pt visible.
        h.spin("fontSizeSB")->setValue(20);
        answer(QFileDialog::AcceptOpen, path);
        h.clickShown(load, load->rect().center());
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(h.spin("fontSizeSB")->value(), 12);
        QVERIFY(h.window.glyphSlot('A').custom);
        // 223 is a band grey, so the darkened pixel survives the file unchanged.
        QCOMPARE(grey(h.window.glyphSlot('A').image, 0, 0), 223);
    }

    // Font Selection through its button and the real font dialog and question box.
    void fontSelectionButton_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("new font, custom glyphs overwritten") << true << true;
        QTest::newRow("new font, custom glyphs kept") << true << false;
        QTest::newRow("cancelled") << false << false;
    }
    void fontSelectionButton()
    {
        QFETCH(bool, accept);
        QFETCH(bool, overwrite);
        Harness h;
        h.useFont(dejaVuSans(), 10);
        h.select('A');
        h.press(Qt::LeftButton, QPoint(5, 5));
        const QSize cellBefore = h.window.cellSize();
        h.useRealDialogs();
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));

        QString offered;
        bool asked = false;
        QString question;
        QString detail;
        bool noByDefault = false;
        // The overwrite question is answered Yes or No by the row; whether it appeared at all is
        // recorded.
        answerModal<QMessageBox>([&](QMessageBox *box) {
            asked = true;
            question = box->text();
            detail = box->informativeText();
            noByDefault = box->defaultButton() == box->button(QMessageBox::No);
            box->button(overwrite ? QMessageBox::Yes : QMessageBox::No)->click();
        }, 1000);
        // The font dialog records the family it offers, then cancels or picks JetBrains Mono at 20
        // pt.
        answerModal<QFontDialog>([&](QFontDialog *dialog) {
            offered = dialog->currentFont().family();
            if (!accept)
                return dialog->reject();
            dialog->setCurrentFont(QFont(jetBrainsMono(), 20));
            dialog->accept();
        });
        auto *button = h.child<QPushButton>("fontSelectionPB");
        h.clickShown(button, button->rect().center());

        QCOMPARE(offered, dejaVuSans());
        // The question about custom glyphs comes only after a new font is accepted.
        QCOMPARE(asked, accept);
        const GlyphSlot &slot = h.window.glyphSlot('A');
        // Cancelled: font, size, cell and the custom glyph stay as they were.
        if (!accept) {
            QCOMPARE(h.window.currentFont().family(), dejaVuSans());
            QCOMPARE(h.spin("fontSizeSB")->value(), 10);
            QCOMPARE(h.window.cellSize(), cellBefore);
            QVERIFY(slot.custom);
            return;
        }
        QCOMPARE(question, QStringLiteral("Overwrite Custom Characters?"));
        QCOMPARE(detail, QStringLiteral("Do you wish to overwrite custom charcters with new font?"));
        // No is the default button, so confirming the box without choosing keeps the custom
        // glyphs.
        QVERIFY(noByDefault);
        QCOMPARE(h.window.currentFont().family(), jetBrainsMono());
        QCOMPARE(h.spin("fontSizeSB")->value(), 20);
        QCOMPARE(h.label("fontL")->text(), jetBrainsMono());
        QVERIFY(h.window.cellSize() != cellBefore);
        // Overwriting drops the custom 'A'; keeping it re-cuts its image to the new cell.
        QCOMPARE(slot.custom, !overwrite);
        if (!overwrite)
            QCOMPARE(slot.image.size(), h.window.cellSize());
    }

    // A click on "Show Empty Rows" rebuilds the table at once, both ways.
    void showEmptyRowsByClick()
    {
        const int start = emptyRowStart(jetBrainsMono());
        QVERIFY(start > 0);
        Harness h;
        h.useFont(jetBrainsMono(), 12);
        // start to start + 10: the empty row plus start + 10, so one row while empty rows are
        // hidden.
        h.spin("endSB")->setValue(start + 11);
        h.spin("startSB")->setValue(start);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        QCOMPARE(h.table()->rowCount(), 1);
        QCheckBox *showAll = h.check("showAllCB");
        // The indicator's rectangle comes from the style, so the click lands on the box itself.
        QStyleOptionButton option;
        option.initFrom(showAll);
        const QPoint box = showAll->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, showAll).center();
        h.clickShown(showAll, box);
        QVERIFY(showAll->isChecked());
        QCOMPARE(h.table()->rowCount(), 2);
        QCOMPARE(h.cell(0, 1)->text(), QStringLiteral("NA"));
        h.clickShown(showAll, box);
        QVERIFY(!showAll->isChecked());
        QCOMPARE(h.table()->rowCount(), 1);
    }

    // A press and a double-click on a table cell each choose the character.
    void tableSignals()
    {
        const int start = emptyRowStart(jetBrainsMono());
        Harness h;
        h.useFont(jetBrainsMono(), 12);
        h.check("showAllCB")->setChecked(true);
        h.spin("endSB")->setValue(start + 20);
        h.spin("startSB")->setValue(start);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        QTableWidget *table = h.table();
        // The centre of a cell in viewport coordinates.
        auto centre = [table](int row, int column) {
            return table->visualRect(table->model()->index(row, column)).center();
        };
        // As a mouse gives it: a click, then the second press as a double-click.
        auto doubleClick = [table](QPoint at) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        };

        // Row 1 column 2 is start + 11, a real character, chosen without a question.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(1, 2));
        QCOMPARE(h.window.selectedChar(), start + 11);
        QCOMPARE(h.questions, 0);

        // The press asks about the missing character, and so does the double-click.
        h.createCustom = false;
        // Column 4 of row 0 is start + 3, a missing code: the click's press and the double-click
        // each ask, and both refusals leave selection and row as they were.
        doubleClick(centre(0, 4));
        QCOMPARE(h.questions, 2);
        QCOMPARE(h.window.selectedChar(), start + 11);
        QCOMPARE(table->currentRow(), 1);

        // Only one more question is counted: after the first answer creates the glyph the cell is
        // no longer missing.
        h.createCustom = true;
        doubleClick(centre(0, 4));
        QCOMPARE(h.questions, 3);
        QCOMPARE(h.window.selectedChar(), start + 3);
        QVERIFY(h.window.glyphSlot(start + 3).custom);
        // The label shows the code in decimal, then four hex digits, as in "Selected: 32
        // (0x0020)".
        QCOMPARE(h.label("selectedL")->text(),
                 QStringLiteral("Selected: %1 (0x%2)").arg(start + 3).arg(start + 3, 4, 16, QLatin1Char('0')));
    }

    void autoRepeat()
    {
        // A CharBox on its own, never shown; only its mouseEvent signal is watched.
        CharBox box;
        box.resize(100, 100);
        QElapsedTimer clock;
        QList<qint64> times;
        QList<QPoint> positions;
        QList<bool> lightens;
        connect(&box, &CharBox::mouseEvent, &box, [&](int x, int y, bool lighten) {
            times << clock.elapsed();
            positions << QPoint(x, y);
            lightens << lighten;
        });
        clock.start();
        // The press emits at once; holding the button then repeats, and at least three emissions
        // are awaited.
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(12, 34));
        QCOMPARE(times.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(times.size() >= 3, 10000);
        // A move with the left button still held changes where the repeats land without a new
        // press.
        QMouseEvent move(QEvent::MouseMove, QPointF(56, 78), QPointF(56, 78), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &move);
        const int beforeMove = int(times.size());
        QTRY_VERIFY_WITH_TIMEOUT(times.size() >= beforeMove + 2, 10000);
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(56, 78));
        const int atRelease = int(times.size());

        // The first repeat waits FirstRepeatMs and later ones RepeatMs; allowing 9/10 of each
        // absorbs timer imprecision.
        QVERIFY2(times[1] - times[0] >= CharBox::FirstRepeatMs * 9 / 10, qPrintable(QString::number(times[1])));
        for (int i = 2; i < times.size(); ++i)
            QVERIFY(times[i] - times[i - 1] >= CharBox::RepeatMs * 9 / 10);
        QVERIFY(!lightens.contains(true));
        // Every emission before the move used the press point, and the last one the point moved
        // to.
        for (int i = 0; i < beforeMove; ++i)
            QCOMPARE(positions[i], QPoint(12, 34));
        QCOMPARE(positions.last(), QPoint(56, 78));

        // Released: the repeats stop.
        QTest::qWait(2 * CharBox::FirstRepeatMs);
        QCOMPARE(int(times.size()), atRelease);

        // A right click emits once, with lighten set.
        QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(3, 4));
        QCOMPARE(int(times.size()), atRelease + 1);
        QCOMPARE(lightens.last(), true);
    }

    // Held on the editor, the pixel under the pointer keeps darkening step by step.
    void heldButtonDarkens()
    {
        Harness h;
        h.useFont(dejaVuSans(), 12);
        h.select('A');
        QSignalSpy steps(h.charBox(), &CharBox::mouseEvent);
        QTest::mousePress(h.charBox(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY_WITH_TIMEOUT(steps.size() >= 3, 10000);
        QTest::mouseRelease(h.charBox(), Qt::LeftButton, {}, QPoint(5, 5));
        // Each emitted step darkens once from white, so three steps give 255, 223, 191, 159.
        int expected = 255;
        for (int i = 0; i < steps.size(); ++i)
            expected = stepGrey(expected, false);
        QCOMPARE(grey(h.window.glyphSlot('A').image, 0, 0), expected);
    }

    void antialiasOptions()
    {
        Harness h;
        QCheckBox *aa = h.check("antialiasCB");
        // Merge and darken are available only with antialiasing; turning it off also unchecks
        // them.
        QVERIFY(!h.check("mergeAACB")->isEnabled());
        aa->setChecked(true);
        h.check("mergeAACB")->setChecked(true);
        h.check("darkenCB")->setChecked(true);
        QVERIFY(h.check("darkenCB")->isEnabled());
        aa->setChecked(false);
        QVERIFY(!h.check("mergeAACB")->isChecked());
        QVERIFY(!h.check("darkenCB")->isChecked());
        QVERIFY(!h.check("mergeAACB")->isEnabled());
        QVERIFY(!h.check("darkenCB")->isEnabled());
    }

    void metrics_data()
    {
        QTest::addColumn<bool>("center");
        QTest::addColumn<bool>("proportional");
        QTest::newRow("plain") << false << false;
        QTest::newRow("centred, proportional") << true << true;
    }
    void metrics()
    {
        QFETCH(bool, center);
        QFETCH(bool, proportional);
        Harness h;
        h.useFont(jetBrainsMono(), 10);
        h.check("centerCB")->setChecked(center);
        h.check("proportionalCB")->setChecked(proportional);
        // A top trim of 1 and a right gap of 1; the same settings are given to screenGeometry for
        // the expected labels.
        h.spin("TrimTopSB")->setValue(1);
        h.spin("spaceRightSB")->setValue(1);
        const QSize cell = h.window.cellSize();
        const ScreenGeometry g = screenGeometry(cell.width(), cell.height(), CellTrims{1, 0, 0, 0}, 1, 0, center);
        QCOMPARE(h.label("fontL")->text(), jetBrainsMono());
        // The character size shown is the cell less the top trim.
        QCOMPARE(h.label("charSizeL")->text(), QStringLiteral("%1 x %2").arg(cell.width()).arg(cell.height() - 1));
        QCOMPARE(h.label("LCDSizeL")->text(), QStringLiteral("%1 columns, %2 rows").arg(g.columns).arg(g.rows));
        QCOMPARE(h.label("borders1L")->text(), QStringLiteral("left: %1 right: %2").arg(g.leftBorder).arg(g.rightBorder));
        QCOMPARE(h.label("borders2L")->text(), QStringLiteral("top: %1 bottom: %2").arg(g.topBorder).arg(g.bottomBorder));
        QCOMPARE(h.label("lcdSizeLabelL")->text(), proportional ? QStringLiteral("Minimum LCD Size (chars)")
                                                                : QStringLiteral("LCD Size (chars)"));
        // A trim may take at most half the cell in its direction.
        QCOMPARE(h.spin("TrimLeftSB")->maximum(), cell.width() / 2);
        QCOMPARE(h.spin("TrimTopSB")->maximum(), cell.height() / 2);
        h.window.show();
        saveScreenshot(&h.window, QStringLiteral("glyphsmith_metrics_") + screenshotTag());
    }

    // A range the font has nothing of: no cell, no metrics, and nothing to export.
    void unmeasuredCell()
    {
        const int start = emptyRowStart(jetBrainsMono());
        Harness h;
        h.useFont(jetBrainsMono(), 12);
        h.select('A');
        // An edit made before the range changes, which must survive it.
        h.press(Qt::LeftButton, QPoint(5, 5));
        const QSize cell = h.window.cellSize();
        h.check("showAllCB")->setChecked(true);
        // start to start + 9 only: the font has none of them, so the cell is unmeasured.
        h.spin("endSB")->setValue(start + 10);
        h.spin("startSB")->setValue(start);
        QCOMPARE(h.window.cellSize(), QSize(-1, -1));
        QCOMPARE(h.label("LCDSizeL")->text(), QStringLiteral("N/A"));
        QTemporaryDir dir;
        h.saveName = dir.filePath(QStringLiteral("empty.hvf"));
        // Export reports the writer's error and creates no file.
        h.window.exportToFile();
        QCOMPARE(h.errors.size(), 1);
        QVERIFY(h.errors.first().contains(QStringLiteral("nothing to write")));
        QVERIFY(!QFile::exists(h.saveName));

        // The edits outlive the empty range.
        h.spin("startSB")->setValue(32);
        h.spin("endSB")->setValue(126);
        QCOMPARE(h.window.cellSize(), cell);
        QCOMPARE(grey(h.window.glyphSlot('A').image, 0, 0), 223);
    }

    // The width box shows the custom glyph's width and only the user's edits change it.
    void proportionalWidthKept()
    {
        Harness h;
        h.useFont(dejaVuSans(), 12);
        h.select('B');
        // Editing 'B' at fixed pitch makes it custom, with the cell width as its width.
        h.press(Qt::LeftButton, QPoint(5, 5));
        QSpinBox *width = h.spin("custCharPropWidthSB");
        // The width box is enabled only in proportional mode and then shows the glyph's own width.
        QVERIFY(!width->isEnabled());
        h.check("proportionalCB")->setChecked(true);
        QVERIFY(width->isEnabled());
        QCOMPARE(width->value(), h.window.cellSize().width());
        width->setValue(3);
        QCOMPARE(h.window.glyphSlot('B').propWidth, 3);
        // Switching pitch off and back keeps the width the user set.
        h.check("proportionalCB")->setChecked(false);
        QCOMPARE(h.window.glyphSlot('B').propWidth, 3);
        h.check("proportionalCB")->setChecked(true);
        QCOMPARE(width->value(), 3);
    }

    void saveAndLoad_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::newRow("inside the start range") << 0x20 << 0x80;
        QTest::newRow("beyond the start range") << 0x100 << 0x180;
    }
    void saveAndLoad()
    {
        QFETCH(int, first);
        QFETCH(int, end);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("font.hvf"));
        // The edited code is 'A' in the first row and 0x121 in the second.
        const int edited = first + 0x21;
        QImage editedImage;
        QSize cell;
        {
            Harness h;
            h.useFont(dejaVuSans(), 12);
            h.spin("endSB")->setValue(end);
            h.spin("startSB")->setValue(first);
            h.check("antialiasCB")->setChecked(true);
            h.check("darkenCB")->setChecked(true);
            h.check("proportionalCB")->setChecked(true);
            h.check("centerCB")->setChecked(true);
            // Top trim 2 and left trim 1: the stored glyph starts at pixel (1, 2) of the cell.
            h.spin("TrimTopSB")->setValue(2);
            h.spin("TrimLeftSB")->setValue(1);
            h.spin("spaceRightSB")->setValue(1);
            h.spin("spaceBelowSB")->setValue(2);
            h.select(edited);
            // (25, 35) is pixel (2, 3), darkened twice: 255 to 223 to 191.
            h.press(Qt::LeftButton, QPoint(25, 35));
            h.press(Qt::LeftButton, QPoint(25, 35));
            editedImage = h.window.glyphSlot(edited).image;
            cell = h.window.cellSize();
            h.saveName = path;
            h.window.exportToFile();
            QCOMPARE(h.errors, QStringList());
        }
        // The first window is gone; a fresh one with its own defaults loads the file.
        Harness h;
        h.openName = path;
        h.window.loadFromFile();
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(h.spin("startSB")->value(), first);
        QCOMPARE(h.spin("endSB")->value(), end);
        QCOMPARE(h.window.currentFont().family(), dejaVuSans());
        QCOMPARE(h.spin("fontSizeSB")->value(), 12);
        QVERIFY(h.check("antialiasCB")->isChecked());
        QVERIFY(h.check("darkenCB")->isChecked());
        // mergeAA was never checked, and the file keeps that.
        QVERIFY(!h.check("mergeAACB")->isChecked());
        QVERIFY(h.check("proportionalCB")->isChecked());
        QVERIFY(h.check("centerCB")->isChecked());
        QCOMPARE(h.spin("TrimTopSB")->value(), 2);
        QCOMPARE(h.spin("TrimLeftSB")->value(), 1);
        QCOMPARE(h.spin("TrimRightSB")->value(), 0);
        QCOMPARE(h.spin("spaceRightSB")->value(), 1);
        QCOMPARE(h.spin("spaceBelowSB")->value(), 2);
        QCOMPARE(h.window.cellSize(), cell);

        const GlyphSlot &slot = h.window.glyphSlot(edited);
        QVERIFY(slot.custom);
        QCOMPARE(slot.image.size(), cell);
        QCOMPARE(grey(slot.image, 2, 3), 191);
        // Only pixels inside the trims are stored, so rows 0 and 1 and column 0 are skipped; the
        // rest must equal the edited image after one pass through the shades.
        for (int y = 2; y < cell.height(); ++y) {
            for (int x = 1; x < cell.width(); ++x)
                QCOMPARE(grey(slot.image, x, y), hvfGreyOfShade(hvfShadeOfGrey(grey(editedImage, x, y))));
        }
        // Only the edited glyph comes back custom; its neighbour is drawn from the font.
        QVERIFY(!h.window.glyphSlot(edited + 1).custom);
        const QPoint at = h.cellOf(edited);
        QCOMPARE(h.cell(at.y(), at.x())->text(), QStringLiteral("CST"));
    }

    void loadErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        FontFileHeader header{};
        // A file correct in every part except its older version number.
        header.version = 104;
        header.glyphWidth = 4;
        header.glyphHeight = 4;
        header.firstChar = 0x100;
        header.endChar = 0x102;
        QByteArray old(HVF_HEADER_SIZE, '\0');
        hvfEncodeHeader(&header, reinterpret_cast<uint8_t *>(old.data()));
        old.append(QByteArray(20, '\0'));
        // At the current version a 4 x 4 glyph has records of 2 + 8 bytes; one byte less leaves
        // the second record, 0x101, short.
        QByteArray truncated = old;
        truncated[4] = char(HVF_VERSION);
        truncated.chop(1);
        // No bytes means no file is written, so opening fails with the system's reason.
        QTest::newRow("no such file") << QByteArray()
                                     << "Could not open the specified file for reading. No such file or directory";
        QTest::newRow("version 104") << old << "Could not read file. Font file is invalid, or wrong version.";
        QTest::newRow("truncated") << truncated << "Could not read file. It ends within the glyph of character 257 (0x0101).";
    }
    void loadErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Harness h;
        h.useFont(dejaVuSans(), 10);
        // An edited glyph, a known font and size: a failed load must leave all of them as they
        // were.
        h.select('A');
        h.press(Qt::LeftButton, QPoint(5, 5));
        const QFont before = h.window.currentFont();
        h.openName = dir.filePath(QStringLiteral("font.hvf"));
        if (!bytes.isEmpty()) {
            QFile file(h.openName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        h.window.loadFromFile();
        QCOMPARE(h.errors, QStringList{message});
        QCOMPARE(h.spin("startSB")->value(), 32);
        QCOMPARE(h.spin("fontSizeSB")->value(), 10);
        QCOMPARE(h.window.currentFont(), before);
        QVERIFY(h.window.glyphSlot('A').custom);

        // An empty open name is a cancelled dialog and adds no second error.
        h.openName.clear();
        h.window.loadFromFile();
        QCOMPARE(h.errors.size(), 1);
    }

    // Load opens only a regular file, and never waits: a pipe that nobody writes to would hold
    // the window for ever. The reason is named and the window stays as it was.
    void loadRefusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a pipe") << "pipe" << "It is a pipe (FIFO), not a regular file.";
        QTest::newRow("a folder") << "folder" << "It is a folder, not a regular file.";
    }
    void loadRefusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Harness h;
        h.useFont(dejaVuSans(), 10);
        const QFont before = h.window.currentFont();
        h.openName = dir.filePath(QStringLiteral("font.hvf"));
        // The pipe row has LatePipePeer set up a pipe at the path; the folder row makes a
        // directory there.
        std::optional<LatePipePeer> peer;
        if (kind == QLatin1String("pipe")) {
            peer.emplace(h.openName, std::chrono::seconds(5));
            QVERIFY(peer->isValid());
        } else {
            QVERIFY(QDir().mkdir(h.openName));
        }
        QElapsedTimer clock;
        clock.start();
        h.window.loadFromFile();
        // Load must return within a second, well under the five seconds given to the peer.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QCOMPARE(h.errors, QStringList{QStringLiteral("Could not open the specified file for reading. ") + reason});
        QCOMPARE(h.window.currentFont(), before);
        QCOMPARE(h.spin("fontSizeSB")->value(), 10);
    }

    // Something far larger than any font file is refused before it is read into memory.
    void oversizedFileRefused()
    {
        QTemporaryDir dir;
        Harness h;
        h.openName = dir.filePath(QStringLiteral("huge.hvf"));
        QFile file(h.openName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(HVF_MAX_FILE_SIZE) + 1)); // sparse: takes no space on disk
        file.close();
        h.window.loadFromFile();
        QCOMPARE(h.errors, QStringList{QStringLiteral("Could not read file. It is larger than any font file can be.")});
    }

    // A small file whose trims ask for a 255 x 255 image behind every two-byte record: what the
    // window keeps is bounded by the cell the glyphs are cut to, not by the trims.
    void hostileTrimsStayWithinTheCell()
    {
        // A 0 x 0 glyph, so each record is only its 2 bytes and 2048 of them make a file of a few
        // KiB.
        FontFileHeader header{};
        header.version = HVF_VERSION;
        header.firstChar = 0x20;
        header.endChar = 0x20 + 2048;
        header.trimTop = header.trimBottom = header.trimLeft = header.trimRight = 255;
        // A real description, so the font is found and the cell is measured from it.
        const QByteArray description = descriptionBytes(QFont(dejaVuSans(), 12).toString());
        memcpy(header.fontDescription, description.constData(), size_t(description.size()));
        QByteArray bytes(HVF_HEADER_SIZE, '\0');
        hvfEncodeHeader(&header, reinterpret_cast<uint8_t *>(bytes.data()));
        for (int code = header.firstChar; code < header.endChar; ++code)
            bytes.append(QByteArray::fromHex("0300"));

        QTemporaryDir dir;
        Harness h;
        h.offerFile(dir.filePath(QStringLiteral("trims.hvf")), bytes);
        // The peak is reset just before loading, so the growth measures the load alone.
        resetPeakMemory();
        const qint64 before = peakMemoryKiB();
        h.window.loadFromFile();
        const qint64 grown = peakMemoryKiB() - before;
        QCOMPARE(h.errors, QStringList());
        // Images sized by the trims would take 2048 x 255 x 255 x 4 bytes, over 500 MiB.
        QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
        const QSize cell = h.window.cellSize();
        QVERIFY(!cell.isEmpty());
        // Every record becomes a custom glyph whose image is the measured cell.
        for (int code = header.firstChar; code < header.endChar; ++code) {
            QVERIFY(h.window.glyphSlot(code).custom);
            QCOMPARE(h.window.glyphSlot(code).image.size(), cell);
        }
    }

    // A description the font system cannot read: every stored glyph becomes a custom glyph.
    void unreadableFontDescription()
    {
        FontSettings s;
        s.font = QFont(dejaVuSans(), 12);
        s.pointSize = 12;
        s.firstChar = 0x41;
        s.endChar = 0x44;
        // Measured without antialiasing.
        const QSize cell = measureCell(s.font, 12, 0x41, 0x44, false);
        s.cellWidth = cell.width();
        s.cellHeight = cell.height();
        std::vector<GlyphSlot> glyphSlots(GlyphSlotCount);
        // 0x43 is custom with width 1, but the file is fixed pitch, so its stored width is the
        // cell width.
        glyphSlots[0x43].custom = true;
        glyphSlots[0x43].image = recropGlyph(QImage(), cell.width(), cell.height());
        glyphSlots[0x43].propWidth = 1;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(writeFontFile(&buffer, s, glyphSlots.data(), &error));
        QByteArray bytes = buffer.data();
        // Zeroes the whole description field, which starts at byte 17.
        bytes.replace(17, HVF_DESCRIPTION_SIZE, QByteArray(HVF_DESCRIPTION_SIZE, '\0'));

        QTemporaryDir dir;
        Harness h;
        h.offerFile(dir.filePath(QStringLiteral("font.hvf")), bytes);
        // The family before loading, which a failed re-open must leave unchanged.
        const QString family = h.window.currentFont().family();
        h.window.loadFromFile();
        QCOMPARE(h.errors, QStringList{QStringLiteral("Could not re-open original font style. All "
                                                      "characters will be custom characters.")});
        QCOMPARE(h.window.currentFont().family(), family);
        QCOMPARE(h.spin("startSB")->value(), 0x41);
        // The start follows the file; the end is expected to stay at the default 126.
        QCOMPARE(h.spin("endSB")->value(), 126);
        // With no font to draw from, all three stored glyphs become custom.
        for (int code = 0x41; code < 0x44; ++code)
            QVERIFY(h.window.glyphSlot(code).custom);
        QCOMPARE(h.window.glyphSlot(0x43).propWidth, s.cellWidth);
    }

    void exportErrors()
    {
        QTemporaryDir dir;
        Harness h;
        h.useFont(dejaVuSans(), 10);
        h.saveName = dir.filePath(QStringLiteral("missing/font.hvf"));
        h.window.exportToFile();
        QCOMPARE(h.errors, QStringList{QStringLiteral("Could not create the specified file for writing.")});
        // A cancelled save dialog adds no error and creates nothing.
        h.saveName.clear();
        h.window.exportToFile();
        QCOMPARE(h.errors.size(), 1);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // A new font either replaces the custom glyphs or keeps them cut to the new cell.
    void newFontAndCustomGlyphs_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("keep") << false;
        QTest::newRow("overwrite") << true;
    }
    void newFontAndCustomGlyphs()
    {
        QFETCH(bool, overwrite);
        Harness h;
        h.useFont(dejaVuSans(), 10);
        h.select('A');
        h.press(Qt::LeftButton, QPoint(5, 5));
        // The new font raises the overwrite question, answered by the row.
        h.overwriteCustom = overwrite;
        h.useFont(jetBrainsMono(), 20);
        QCOMPARE(h.spin("fontSizeSB")->value(), 20);
        const GlyphSlot &slot = h.window.glyphSlot('A');
        QCOMPARE(slot.custom, !overwrite);
        if (!overwrite) {
            QCOMPARE(slot.image.size(), h.window.cellSize());
            // A kept glyph is cut to the new cell yet keeps its darkened top-left pixel.
            QCOMPARE(grey(slot.image, 0, 0), 223);
        }
    }
};

QTEST_MAIN(TestGlyphWindow)
#include "tst_glyphwindow.moc"
