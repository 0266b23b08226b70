/*
 * Edits up to eight live display slot rows and sends each one as a packet. The constructor finds
 * each row's eight widgets by object name and fills the function boxes from the model's layout. It
 * then wires each function box to slotFunctionChanged, which enables and refills the rest of that
 * row through updateSlotWidgets. Send reads the rows into LiveDisplaySlot values, builds one
 * packet per row with liveDisplayPacket and pauses after each on the calling thread.
 */
#include "livedisplaydialog.h"
#include "ui_livedisplaydialog.h"

#include <QComboBox>
#include <QSpinBox>
#include <QThread>

namespace {

// The module needs this long to take one slot before the next packet.
const int slotPauseMs = 150;

// Builds the child's name from the 1-based row number: row 0 with "slot%1RowSB" looks for
// slot1RowSB. findChild gives null when no child has that name.
template <typename T> T *rowWidget(QObject *dialog, int row, const char *format)
{
    return dialog->findChild<T *>(QString::fromLatin1(format).arg(row + 1));
}

} // namespace

LiveDisplayDialog::LiveDisplayDialog(QWidget *parent, int model)
    : QDialog(parent), ui(new Ui::LiveDisplayDialog), model(model)
{
    ui->setupUi(this);
    const LiveDisplayLayout layout = liveDisplayLayout(model);
    for (int i = 0; i < LIVE_DISPLAY_ROWS; ++i) {
        SlotRow &row = rows[i];
        row.function = rowWidget<QComboBox>(this, i, "slot%1FunctionCB");
        row.board = rowWidget<QSpinBox>(this, i, "slot%1NODEXSB");
        row.sensor = rowWidget<QSpinBox>(this, i, "slot%1SensorSB");
        row.digits = rowWidget<QComboBox>(this, i, "slot%1DigitsCB");
        row.column = rowWidget<QSpinBox>(this, i, "slot%1ColSB");
        row.row = rowWidget<QSpinBox>(this, i, "slot%1RowSB");
        row.pulsesPerRev = rowWidget<QSpinBox>(this, i, "slot%1PPRSB");
        row.unit = rowWidget<QComboBox>(this, i, "slot%1UnitCB");

        // The box is cleared for every model, so an unknown model leaves it empty with current
        // index -1, a row that sendButtonPressed skips.
        row.function->clear();
        if (layout.known) {
            const bool editable = i < layout.editableRows;
            row.function->addItems(editable ? layout.functionItems : QStringList{QStringLiteral("N/A")});
            row.function->setCurrentIndex(0);
            row.function->setEnabled(editable);
            row.column->setMaximum(layout.columnMaximum);
            row.row->setMaximum(layout.rowMaximum);
        }
        // The signal is connected only after the box is filled, so filling it calls no slot; the
        // next line brings the row's widgets in line once by hand.
        connect(row.function, SIGNAL(currentIndexChanged(int)), this, SLOT(slotFunctionChanged(int)));
        updateSlotWidgets(i);
    }
}

LiveDisplayDialog::~LiveDisplayDialog()
{
    delete ui;
}

// Only the row whose function changed is refreshed: refilling another row's Digits box would
// send that row with other digits than the user chose.
void LiveDisplayDialog::slotFunctionChanged(int)
{
    for (int i = 0; i < LIVE_DISPLAY_ROWS; ++i)
        if (sender() == rows[i].function)
            updateSlotWidgets(i);
}

void LiveDisplayDialog::updateSlotWidgets(int index)
{
    const SlotRow &row = rows[index];
    const int function = row.function->currentIndex();
    // An empty box gives -1 and returns here, leaving the row's other widgets as the form set
    // them.
    if (function < LIVE_FUNCTION_DISABLED || function > LIVE_FUNCTION_FAN_POWER)
        return;
    const bool shown = function != LIVE_FUNCTION_DISABLED;
    row.sensor->setEnabled(shown);
    row.column->setEnabled(shown);
    row.row->setEnabled(shown);
    row.pulsesPerRev->setEnabled(function == LIVE_FUNCTION_FAN);
    row.unit->setEnabled(function == LIVE_FUNCTION_TEMPERATURE);
    // Temperature sensors take indexes 0 to 31 and fan ones 0 to 3; a disabled row keeps whatever
    // maximum it had last.
    if (function == LIVE_FUNCTION_TEMPERATURE)
        row.sensor->setMaximum(31);
    else if (shown)
        row.sensor->setMaximum(3);
    row.digits->setEnabled(function == LIVE_FUNCTION_TEMPERATURE || function == LIVE_FUNCTION_FAN);
    if (shown) {
        // Adding items to the emptied box selects its first item, so a function change resets the
        // Digits choice.
        row.digits->clear();
        row.digits->addItems(liveDisplayDigitsItems(function));
    }
}

void LiveDisplayDialog::sendButtonPressed()
{
    // The 743 and 913 are sent all eight rows; other models get only the first four.
    const int count = (model == 743 || model == 913) ? 8 : 4;
    setCursor(Qt::WaitCursor);
    for (int s = 0; s < count; ++s) {
        const SlotRow &row = rows[s];
        // A model the dialog does not know leaves its boxes empty; such a row has no packet.
        if (row.function->currentIndex() < 0)
            continue;
        LiveDisplaySlot slot;
        slot.function = row.function->currentIndex();
        slot.board = row.board->value();
        slot.sensor = row.sensor->value();
        slot.digitsIndex = row.digits->currentIndex();
        slot.column = row.column->value();
        slot.row = row.row->value();
        slot.pulsesPerRev = row.pulsesPerRev->value();
        slot.unitIndex = row.unit->currentIndex();
        emit sendPacket(liveDisplayPacket(model, s, slot));
        // This blocks the calling thread: four rows take 4 × 150 = 600 ms, and eight take 1200 ms.
        QThread::msleep(slotPauseMs);
    }
    unsetCursor();
}
