/*
 * Drives the glyphsmith window. The chosen font, character range and options set in the form's
 * controls decide a measured cell, and each character of the range is rendered into that cell for
 * the table and the zoomed editor. glyphSlots holds one slot per character code. A slot becomes
 * custom on its first edit, on a create request or from a loaded file, and custom images are
 * recropped when the cell is measured again. Most changes end in optionsUpdated, which sets the
 * trim limits, redraws the example and recomputes the screen layout. Dialogs are reached only
 * through the std::function hooks set in the constructor.
 */
#include "glyphsmith/mainwindow.h"
#include "ui_glyphsmith_mainwindow.h"

#include <QApplication>
#include <QErrorMessage>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPainter>
#include <QRawFont>
#include <QSignalBlocker>

#include "glyphsmith/charbox.h"
#include "glyphsmith/tablecell.h"
#include "localfile.h"

namespace glyphsmith {

// Each cell pixel becomes a Zoom x Zoom square in the editor, and mouse positions are divided back
// by it.
static constexpr int Zoom = 10;
static constexpr int TableColumns = 10; // characters per row, after the row label
static constexpr int RowHeight = 18;
static constexpr int LabelColumnWidth = 120;
static const char FontFilter[] = "Font Files(*.hvf)";

// For example 65 gives "65 (0x0041)": the decimal code, then four hex digits padded with zeros.
static QString codeLabel(int code)
{
    return QStringLiteral("%1 (0x%2)").arg(code).arg(code, 4, 16, QLatin1Char('0'));
}

// Restores the cursor however the work ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// glyphSlots gets one default slot per code from 0 to GlyphSlotCount - 1, so a code indexes it
// directly.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), glyphSlots(GlyphSlotCount)
{
    ui->setupUi(this);
    charBox = new CharBox;
    ui->charVL->addWidget(charBox, 0, Qt::AlignHCenter);
    // Clicks in the zoomed box arrive as pixel positions and edit the selected glyph.
    connect(charBox, SIGNAL(mouseEvent(int,int,bool)), this, SLOT(exampleChanged(int,int,bool)));

    errorMessage = new QErrorMessage(this);
    errorMessage->setModal(true);
    // Every hook is set before the calls at the end, since charSelected may already ask to create
    // a custom character.
    showError = [this](const QString &message) { errorMessage->showMessage(message); };
    askSaveFileName = [this](const QString &caption) {
        return QFileDialog::getSaveFileName(this, caption, QString(), QString::fromLatin1(FontFilter));
    };
    askOpenFileName = [this](const QString &caption) {
        return QFileDialog::getOpenFileName(this, caption, QString(), QString::fromLatin1(FontFilter));
    };
    askCreateCustom = [this]() {
        return QMessageBox::question(this, tr("Non-Existing Character"),
                                     tr("The selected character does not exist, do you wish to "
                                        "create a custom character?"),
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    askFont = [this](QFont *chosen) {
        bool ok = false;
        *chosen = QFontDialog::getFont(&ok, *chosen, this);
        return ok;
    };
    askOverwriteCustom = [this]() {
        QMessageBox box(this);
        box.setText(tr("Overwrite Custom Characters?"));
        box.setInformativeText(tr("Do you wish to overwrite custom charcters with new font?"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };

    // The cell is measured before the table and example need it. charSelected(0, 1) then picks the
    // first character column of the first row.
    calcMaxCharSize();
    updateTable();
    optionsUpdated();
    charSelected(0, 1);
}

MainWindow::~MainWindow()
{
    delete ui;
}

const GlyphSlot &MainWindow::glyphSlot(int code) const
{
    // at() throws std::out_of_range for a code outside the vector, rather than reading past it.
    return glyphSlots.at(size_t(code));
}

QSize MainWindow::cellSize() const
{
    return QSize(cellWidth, cellHeight);
}

int MainWindow::selectedChar() const
{
    return selected;
}

QFont MainWindow::currentFont() const
{
    return font;
}

void MainWindow::showFontSelection()
{
    QFont chosen = font;
    // A cancelled dialog leaves the font and the glyphs unchanged.
    if (!askFont(&chosen))
        return;
    font = chosen;
    // font is already the new one here, but recropCustomGlyphs still uses the previous cell.
    // updateTable measures the new cell and recrops once more.
    if (askOverwriteCustom())
        clearCustomGlyphs();
    else
        recropCustomGlyphs();
    ui->fontSizeSB->setValue(font.pointSize());
    updateTable();
    optionsUpdated();
}

void MainWindow::updateTable()
{
    WaitCursor wait;
    QTableWidget *table = ui->charListTW;
    table->clearContents();
    table->setRowCount(0);
    table->setColumnWidth(0, LabelColumnWidth);
    // An empty or inverted range is made one character long: [end - 1, end).
    if (ui->startSB->value() >= ui->endSB->value()) {
        // Without the signal: it would rebuild the table inside this rebuild.
        const QSignalBlocker blocker(ui->startSB);
        ui->startSB->setValue(ui->endSB->value() - 1);
    }

    // One raw font serves every supportsCharacter test in the loop.
    const QRawFont raw = QRawFont::fromFont(font);
    const bool showAll = ui->showAllCB->isChecked();
    int row = 0;
    int column = 0;
    bool rowEmpty = false;
    // Each row holds TableColumns codes after its label. With start 32, the rows are labelled 32,
    // 42, 52 and so on.
    for (int code = ui->startSB->value(); code < ui->endSB->value(); ++code) {
        if (column == 0) {
            // An empty row goes only when the next one begins, so the last row always stays.
            if (rowEmpty && !showAll)
                table->removeRow(--row);
            table->insertRow(row);
            table->setRowHeight(row, RowHeight);
            table->setItem(row, 0, new TableCell(codeLabel(code)));
            ++row;
            rowEmpty = true;
        }
        const bool custom = glyphSlots[size_t(code)].custom;
        // A custom glyph always counts as available, whatever the font holds.
        const bool notAvailable = !custom && !raw.supportsCharacter(QChar(char16_t(code)));
        if (!notAvailable || showAll)
            rowEmpty = false;
        ++column;
        // row has already moved past the new row, so row - 1 is the row being filled.
        table->setItem(row - 1, column, new TableCell(font, code, custom, notAvailable));
        if (column == TableColumns)
            column = 0;
    }

    // The earlier selection is restored only if the same position still holds the same code;
    // otherwise setCurrentCell is not called.
    auto *current = dynamic_cast<TableCell *>(table->item(acceptedRow, acceptedColumn));
    if (current && current->code == selected)
        table->setCurrentCell(acceptedRow, acceptedColumn);

    // The range may have changed, so the cell is measured again and the custom glyphs are fitted
    // to it before the example is redrawn.
    calcMaxCharSize();
    recropCustomGlyphs();
    optionsUpdated();
}

void MainWindow::loadFromFile()
{
    const QString path = askOpenFileName(tr("Load Font File"));
    if (path.isEmpty())
        return;
    // Only a regular file, opened without waiting: a pipe that nobody writes to would otherwise
    // hold the window for ever.
    QFile file;
    QString reason;
    if (!openRegularFile(&file, path, &reason)) {
        showError(tr("Could not open the specified file for reading.") + QLatin1Char(' ') + reason);
        return;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (uint64_t(file.size()) > HVF_MAX_FILE_SIZE) {
        showError(tr("Could not read file. It is larger than any font file can be."));
        return;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        showError(tr("Could not read file: %1").arg(file.errorString()));
        return;
    }
    FontFileData parsed;
    QString error;
    if (!parseFontFile(data, &parsed, &error)) {
        showError(error);
        return;
    }
    QFont stored;
    // The header's description is turned back into a font. If that fails, every present glyph of
    // the file is kept as a custom glyph over the current font.
    if (stored.fromString(headerDescription(&parsed.header))) {
        applyFontFile(parsed, &stored);
    } else {
        showError(tr("Could not re-open original font style. All characters will be custom "
                     "characters."));
        applyFontFile(parsed, nullptr);
    }
}

// Without the stored font, every present glyph of the file becomes a custom glyph over the
// current font; with it, only the hand-edited ones do and the rest are rendered afresh.
void MainWindow::applyFontFile(const FontFileData &file, const QFont *storedFont)
{
    const FontFileHeader &h = file.header;
    {
        // Set together and rebuilt once below: one by one, a new start beyond the old end would
        // be pulled back, and trims would be cut to the old cell's limits.
        const QSignalBlocker b1(ui->fontSizeSB), b2(ui->startSB), b3(ui->endSB),
            b4(ui->antialiasCB), b5(ui->proportionalCB), b6(ui->mergeAACB), b7(ui->darkenCB),
            b8(ui->centerCB), b9(ui->spaceRightSB), b10(ui->spaceBelowSB);
        if (storedFont) {
            font = *storedFont;
            ui->fontSizeSB->setValue(font.pointSize());
        }
        // Without a stored font, the current font keeps its family and takes the size box's value.
        font.setPointSize(ui->fontSizeSB->value());
        // All earlier custom glyphs are dropped before the file's glyphs are applied.
        clearCustomGlyphs();
        ui->endSB->setValue(h.endChar);
        ui->startSB->setValue(h.firstChar);
        ui->antialiasCB->setChecked(h.flags & HVF_FLAG_ANTIALIAS);
        ui->proportionalCB->setChecked(h.flags & HVF_FLAG_PROPORTIONAL);
        ui->mergeAACB->setChecked(h.flags & HVF_FLAG_MERGE_AA);
        ui->darkenCB->setChecked(h.flags & HVF_FLAG_SHARPEN);
        ui->centerCB->setChecked(h.flags & HVF_FLAG_CENTER);
        ui->spaceRightSB->setValue(h.spaceRight);
        ui->spaceBelowSB->setValue(h.spaceBelow);
    }
    // Stored glyphs go straight into the cell they are cut to: a file's trims alone could ask
    // for far more image memory than the file holds.
    calcMaxCharSize();
    // With the stored font, only glyphs flagged custom are copied; without it, every present glyph
    // is.
    const uint8_t wanted = storedFont ? HVF_GLYPH_CUSTOM : HVF_GLYPH_PRESENT;
    for (int code = h.firstChar; code < h.endChar; ++code) {
        if (!(glyphFlags(file, code) & wanted))
            continue;
        GlyphSlot &slot = glyphSlots[size_t(code)];
        slot.custom = true;
        slot.propWidth = glyphWidth(file, code);
        // cellSize() is the cell just measured for the file's range.
        slot.image = glyphImage(file, code, cellSize());
    }
    // updateTable sets the trim limits from the new cell through optionsUpdated, which is why the
    // file's trims are applied after it.
    updateTable();
    {
        const QSignalBlocker b1(ui->TrimLeftSB), b2(ui->TrimRightSB), b3(ui->TrimTopSB),
            b4(ui->TrimBottomSB);
        ui->TrimLeftSB->setValue(h.trimLeft);
        ui->TrimRightSB->setValue(h.trimRight);
        ui->TrimTopSB->setValue(h.trimTop);
        ui->TrimBottomSB->setValue(h.trimBottom);
    }
    optionsUpdated();
}

FontSettings MainWindow::currentSettings() const
{
    FontSettings s;
    s.pointSize = ui->fontSizeSB->value();
    s.font = font;
    // The font takes the size box's value, so the saved description matches the size used for
    // rendering.
    s.font.setPointSize(s.pointSize);
    s.firstChar = ui->startSB->value();
    s.endChar = ui->endSB->value();
    s.cellWidth = cellWidth;
    s.cellHeight = cellHeight;
    s.trims.top = ui->TrimTopSB->value();
    s.trims.bottom = ui->TrimBottomSB->value();
    s.trims.left = ui->TrimLeftSB->value();
    s.trims.right = ui->TrimRightSB->value();
    s.spaceRight = ui->spaceRightSB->value();
    s.spaceBelow = ui->spaceBelowSB->value();
    // The borders come from the last optionsUpdated, so they match the current trims and spacing
    // only after it has run.
    s.leftBorder = leftBorder;
    s.topBorder = topBorder;
    s.antialias = ui->antialiasCB->isChecked();
    s.proportional = ui->proportionalCB->isChecked();
    s.mergeAA = ui->mergeAACB->isChecked();
    s.darken = ui->darkenCB->isChecked();
    s.center = ui->centerCB->isChecked();
    return s;
}

void MainWindow::exportToFile()
{
    const QString path = askSaveFileName(tr("Destination File"));
    if (path.isEmpty())
        return;
    QString error;
    bool saved;
    {
        // The wait cursor ends with this block, before any error is shown.
        WaitCursor wait;
        saved = saveFontFile(path, currentSettings(), glyphSlots.data(), &error);
    }
    if (!saved)
        showError(error);
}

void MainWindow::charSelected(int row, int column)
{
    // Column 0 holds the row labels and is never a character.
    if (column == 0)
        return;
    QTableWidget *table = ui->charListTW;
    // item() is null past the last character of a short last row; such a click falls back to the
    // remembered cell below.
    auto *cell = dynamic_cast<TableCell *>(table->item(row, column));
    if (cell && cell->notAvailable) {
        if (askCreateCustom()) {
            GlyphSlot &slot = glyphSlots[size_t(cell->code)];
            // recropGlyph pads an empty image with white, so the new glyph starts as a blank cell
            // of the current size.
            slot.image = recropGlyph(QImage(), cellWidth, cellHeight);
            slot.custom = true;
            // A proportional glyph starts one pixel wide; otherwise it takes the whole cell.
            slot.propWidth = ui->proportionalCB->isChecked() ? 1 : cellWidth;
            cell->notAvailable = false;
            // The cell is relabelled in place instead of rebuilding the table.
            cell->setText(QStringLiteral("CST"));
        } else {
            // Declining falls back to the last accepted cell below.
            cell = nullptr;
        }
    }
    if (!cell) {
        row = acceptedRow;
        column = acceptedColumn;
        cell = dynamic_cast<TableCell *>(table->item(row, column));
        // The remembered cell may have gone with a rebuilt table: keep the selection as it is.
        if (!cell || cell->notAvailable)
            return;
        table->setCurrentCell(row, column);
    }
    selected = cell->code;
    // Revert is offered only for a custom glyph.
    ui->revertPB->setEnabled(glyphSlots[size_t(selected)].custom);
    acceptedRow = row;
    acceptedColumn = column;
    ui->selectedL->setText(tr("Selected: %1").arg(codeLabel(selected)));
    updateExample();
}

QImage MainWindow::zoomedGlyph(const QImage &glyph, int propWidth) const
{
    // For a 12 x 16 cell the image is 120 x 160.
    QImage zoomed(cellWidth * Zoom, cellHeight * Zoom, QImage::Format_RGB32);
    QPainter painter(&zoomed);
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            // glyph.pixel needs the glyph to be at least the cell's size; renderChar returns
            // exactly that size.
            const int grey = greyOf(glyph.pixel(x, y));
            painter.fillRect(x * Zoom, y * Zoom, Zoom, Zoom, QColor(grey, grey, grey));
        }
    }
    painter.setPen(QPen(QColor(Qt::lightGray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Grid lines go on each pixel's left and top edge. The loops stop before the far edge, which
    // is the image's own border.
    for (int i = 0; i < cellWidth; ++i)
        painter.drawLine(Zoom * i, 0, Zoom * i, Zoom * cellHeight);
    for (int i = 0; i < cellHeight; ++i)
        painter.drawLine(0, Zoom * i, Zoom * cellWidth, Zoom * i);

    const int top = ui->TrimTopSB->value();
    const int bottom = ui->TrimBottomSB->value();
    const int left = ui->TrimLeftSB->value();
    const int right = ui->TrimRightSB->value();
    if (ui->proportionalCB->isChecked()) {
        painter.setPen(QPen(QColor(Qt::blue), 2));
        // The blue line marks the proportional width and runs only between the top and bottom
        // trims.
        painter.drawLine(Zoom * propWidth, Zoom * top, Zoom * propWidth, Zoom * (cellHeight - bottom));
    }
    // The red rectangle outlines what is left of the cell after trimming, and is drawn only when
    // some trim is set.
    if (top || bottom || left || right) {
        painter.setPen(QPen(QColor(Qt::red), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(Zoom * left, Zoom * top),
                               QPoint(Zoom * (cellWidth - right), Zoom * (cellHeight - bottom))));
    }
    return zoomed;
}

void MainWindow::updateExample()
{
    // An unmeasured (-1 x -1) cell shows an empty box instead of a render.
    if (cellWidth <= 0 || cellHeight <= 0) {
        charBox->setFixedSize(0, 0);
        charBox->clear();
        return;
    }
    charBox->setFixedSize(cellWidth * Zoom, cellHeight * Zoom);
    const bool aa = ui->antialiasCB->isChecked();
    const GlyphSlot &slot = glyphSlots[size_t(selected)];
    int propWidth;
    {
        // Only the user's edits of the box change the glyph's width.
        const QSignalBlocker blocker(ui->custCharPropWidthSB);
        if (slot.custom && ui->proportionalCB->isChecked()) {
            ui->custCharPropWidthSB->setEnabled(true);
            // The width cannot be set beyond the cell.
            ui->custCharPropWidthSB->setMaximum(cellWidth);
            ui->custCharPropWidthSB->setValue(slot.propWidth);
            propWidth = slot.propWidth;
        } else {
            ui->custCharPropWidthSB->setEnabled(false);
            ui->custCharPropWidthSB->setValue(0);
            // Otherwise the width marked is the character's natural width at the current size, and
            // the box shows 0 and is disabled.
            propWidth = getCharSize(font, ui->fontSizeSB->value(), selected, aa).width();
        }
    }
    // renderChar returns the custom image when the slot is custom, so edits show as soon as they
    // are made.
    const QImage glyph = renderChar(font, ui->fontSizeSB->value(), selected, cellWidth, cellHeight,
                                    aa, ui->mergeAACB->isChecked(), ui->darkenCB->isChecked());
    charBox->setPixmap(QPixmap::fromImage(zoomedGlyph(glyph, propWidth)));
    font.setStyleStrategy(QFont::NoFontMerging);
}

void MainWindow::optionsUpdated()
{
    const bool aa = ui->antialiasCB->isChecked();
    ui->mergeAACB->setEnabled(aa);
    ui->darkenCB->setEnabled(aa);
    // Without antialias, merge and darken are unchecked and disabled.
    if (!aa) {
        ui->mergeAACB->setChecked(false);
        ui->darkenCB->setChecked(false);
    }
    // Each trim is limited to half the cell. An unmeasured cell of -1 gives -1 / 2 = 0, so each
    // trim maximum is then 0.
    ui->TrimLeftSB->setMaximum(std::max(cellWidth / 2, 0));
    ui->TrimRightSB->setMaximum(std::max(cellWidth / 2, 0));
    ui->TrimTopSB->setMaximum(std::max(cellHeight / 2, 0));
    ui->TrimBottomSB->setMaximum(std::max(cellHeight / 2, 0));
    updateExample();

    const CellTrims trims{ui->TrimTopSB->value(), ui->TrimBottomSB->value(),
                          ui->TrimLeftSB->value(), ui->TrimRightSB->value()};
    const ScreenGeometry g = screenGeometry(cellWidth, cellHeight, trims, ui->spaceRightSB->value(),
                                           ui->spaceBelowSB->value(), ui->centerCB->isChecked());
    // The left and top borders are kept for currentSettings, which passes them on for saving.
    leftBorder = g.leftBorder;
    topBorder = g.topBorder;

    const QString none = QStringLiteral("N/A");
    ui->fontL->setText(font.family());
    // The trimmed glyph size is shown whenever the cell is measured, even if the layout below is
    // not valid.
    ui->charSizeL->setText(cellWidth >= 0 ? QStringLiteral("%1 x %2").arg(g.glyphWidth).arg(g.glyphHeight)
                                          : none);
    ui->lcdSizeLabelL->setText(ui->proportionalCB->isChecked() ? tr("Minimum LCD Size (chars)")
                                                               : tr("LCD Size (chars)"));
    ui->LCDSizeL->setText(g.valid ? tr("%1 columns, %2 rows").arg(g.columns).arg(g.rows) : none);
    ui->borders1L->setText(g.valid ? tr("left: %1 right: %2").arg(g.leftBorder).arg(g.rightBorder)
                                   : none);
    ui->borders2L->setText(g.valid ? tr("top: %1 bottom: %2").arg(g.topBorder).arg(g.bottomBorder)
                                   : none);
}

void MainWindow::calcMaxCharSize()
{
    WaitCursor wait;
    // Measures each character the font has in [start, end) at the size box's value; the result is
    // (-1, -1) when there is none.
    const QSize cell = measureCell(font, ui->fontSizeSB->value(), ui->startSB->value(),
                                   ui->endSB->value(), ui->antialiasCB->isChecked());
    cellWidth = cell.width();
    cellHeight = cell.height();
}

void MainWindow::sizeUpdated()
{
    // There is no table rebuild: a size change keeps the range, so only the cell, the custom
    // glyphs and the views change.
    font.setPointSize(ui->fontSizeSB->value());
    calcMaxCharSize();
    recropCustomGlyphs();
    optionsUpdated();
}

void MainWindow::revertChar()
{
    GlyphSlot &slot = glyphSlots[size_t(selected)];
    // Only a custom glyph is reverted. The table is rebuilt either way, so its cell shows the
    // character or NA again.
    if (slot.custom) {
        slot.image = QImage();
        slot.custom = false;
        ui->revertPB->setEnabled(false);
    }
    updateExample();
    updateTable();
}

void MainWindow::propWidthUpdated()
{
    // Stored on the selected slot. The box is enabled only for a custom glyph in proportional
    // mode.
    glyphSlots[size_t(selected)].propWidth = ui->custCharPropWidthSB->value();
    updateExample();
}

QImage MainWindow::renderChar(QFont font, int fontPointSize, int code, int width, int height,
                              bool aa, bool merge, bool darken)
{
    // Passing the slots lets a custom glyph take precedence over the font.
    return renderGlyph(glyphSlots.data(), font, fontPointSize, code, width, height, aa, merge, darken);
}

QSize MainWindow::getCharSize(QFont font, int fontPointSize, int code, bool aa)
{
    return measureGlyph(font, fontPointSize, code, aa);
}

void MainWindow::exampleChanged(int x, int y, bool lighter)
{
    GlyphSlot &slot = glyphSlots[size_t(selected)];
    // The first edit copies the glyph as currently rendered into the slot, so later edits change
    // that copy.
    if (!slot.custom) {
        const bool aa = ui->antialiasCB->isChecked();
        slot.image = renderChar(font, ui->fontSizeSB->value(), selected, cellWidth, cellHeight, aa,
                                ui->mergeAACB->isChecked(), ui->darkenCB->isChecked());
        slot.custom = true;
        // In proportional mode the starting width is the character's natural width; otherwise it
        // is the whole cell.
        slot.propWidth = ui->proportionalCB->isChecked()
            ? getCharSize(font, ui->fontSizeSB->value(), selected, aa).width()
            : cellWidth;
        // Rebuilt so that the table shows CST for this code.
        updateTable();
    }
    // Integer division truncates toward zero, so -9 to -1 still reach the first column or row.
    const int px = x / Zoom;
    const int py = y / Zoom;
    // Clicks outside the image change nothing. For example, x = 25 lands on pixel column 2.
    if (slot.image.valid(px, py)) {
        // For example, grey 0 made lighter becomes 32.
        const int grey = stepGrey(greyOf(slot.image.pixel(px, py)), lighter);
        slot.image.setPixel(px, py, qRgb(grey, grey, grey));
    }
    updateExample();
    ui->revertPB->setEnabled(true);
}

void MainWindow::clearCustomGlyphs()
{
    // Every slot, propWidth included, goes back to a non-custom default.
    for (GlyphSlot &slot : glyphSlots)
        slot = GlyphSlot();
}

void MainWindow::recropCustomGlyphs()
{
    // An unmeasured cell would wipe the edits; they wait for a range the font has.
    if (cellWidth <= 0 || cellHeight <= 0)
        return;
    // Each custom image is cut or padded with white to the current cell, anchored at the top left.
    for (GlyphSlot &slot : glyphSlots) {
        if (slot.custom)
            slot.image = recropGlyph(slot.image, cellWidth, cellHeight);
    }
}

} // namespace glyphsmith
