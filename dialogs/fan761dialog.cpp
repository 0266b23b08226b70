/*
 * Sets the power and glitch filter of four fans and shows their speeds: the module's own fans on
 * the 761 family, or a NODEX board's on graphic models. The constructor gathers each fan's widgets
 * into arrays indexed by fan, so every step loops over k. Showing the dialog or changing the board
 * resets the controls with signals blocked, sends the read-back queries and sets busy for
 * ReadBackMs, during which the power and glitch slots send nothing. Replies reach
 * updateFanInformation, which sets the controls with their signals blocked so nothing echoes. On
 * graphic models speeds come from a Fan761Poll thread that the RPM boxes switch; on the 761 family
 * the boxes set the module's reporting mask.
 */
#include "fan761dialog.h"
#include "ui_fan761dialog.h"

#include <QSignalBlocker>

#include "fan761poll.h"
#include "modulefamily.h"
#include "moduleversion.h"

Fan761Dialog::Fan761Dialog(QWidget *parent, ModuleVersion *module)
    : ThreadedDialog(parent)
    , ui(new Ui::Fan761Dialog)
    , module(module)
{
    ui->setupUi(this);
    // Each list is in fan order, so index k means fan k + 1 in every array.
    const QList<QDial *> d { ui->fan1Dial, ui->fan2Dial, ui->fan3Dial, ui->fan4Dial };
    const QList<QLabel *> p { ui->fan1Power, ui->fan2Power, ui->fan3Power, ui->fan4Power };
    const QList<QSpinBox *> g { ui->fan1Glitch, ui->fan2Glitch, ui->fan3Glitch, ui->fan4Glitch };
    const QList<QCheckBox *> c { ui->fan1RPMEnabled, ui->fan2RPMEnabled, ui->fan3RPMEnabled, ui->fan4RPMEnabled };
    const QList<QSpinBox *> r { ui->fan1PPR, ui->fan2PPR, ui->fan3PPR, ui->fan4PPR };
    const QList<QLabel *> s { ui->fan1RPM, ui->fan2RPM, ui->fan3RPM, ui->fan4RPM };
    for (int k = 0; k < FanCount; ++k) {
        dials[k] = d[k];
        powerLabels[k] = p[k];
        glitches[k] = g[k];
        rpmBoxes[k] = c[k];
        pulsesPerRev[k] = r[k];
        rpmLabels[k] = s[k];
    }
    // Single-shot: it fires once per read-back, to clear busy.
    readBackTimer.setSingleShot(true);
    connect(&readBackTimer, SIGNAL(timeout()), this, SLOT(readBackDone()));

    if (graphic()) {
        ui->fanNODEXGB->show();
        for (QGroupBox *box : { ui->fan1GB, ui->fan2GB, ui->fan3GB, ui->fan4GB })
            box->setTitle(tr("RPM Polling"));
    } else {
        ui->fanNODEXGB->hide();
    }
}

Fan761Dialog::~Fan761Dialog()
{
    stopWorkers();
    delete ui;
}

bool Fan761Dialog::graphic() const
{
    return isGraphicMask(module->modelMask);
}

void Fan761Dialog::showEvent(QShowEvent *event)
{
    // Every show reads back the board now in the spin box, which also stops any polling left from
    // before.
    fanNODEXChanged(ui->fanNODEXSB->value());
    QDialog::showEvent(event);
}

// The boxes follow the poll thread they switch.
void Fan761Dialog::stopWorkers()
{
    if (pollThread) {
        stopPolling();
        showSpeedsOff();
    }
}

void Fan761Dialog::stopPolling()
{
    if (!pollThread)
        return;
    pollThread->stopAndWait();
    // The thread has stopped by the time its deletion is queued, and the pointer is cleared so
    // fanRPMToggled starts a fresh one.
    pollThread->deleteLater();
    pollThread = nullptr;
}

void Fan761Dialog::showSpeedsOff()
{
    for (int k = 0; k < FanCount; ++k) {
        // The blocker keeps the box from emitting toggled as it is unticked here.
        const QSignalBlocker blocker(rpmBoxes[k]);
        rpmBoxes[k]->setChecked(false);
        rpmLabels[k]->setText(tr("N/A RPM"));
    }
}

void Fan761Dialog::fanNODEXChanged(int board)
{
    this->board = board;
    stopPolling();
    // The new board's fail-safe settings are unknown until its settings reply arrives, so glitch
    // changes are held back until then.
    failSafeKnown = false;
    for (int k = 0; k < FanCount; ++k) {
        const QSignalBlocker dialBlocker(dials[k]);
        const QSignalBlocker pulsesBlocker(pulsesPerRev[k]);
        const QSignalBlocker glitchBlocker(glitches[k]);
        dials[k]->setValue(0);
        // Controls show these defaults (2 pulses per revolution, glitch filter 1) until a reply
        // replaces them.
        pulsesPerRev[k]->setValue(2);
        glitches[k]->setValue(1);
        powerLabels[k]->setText(tr("N/A %"));
    }
    showSpeedsOff();
    busy = true;
    setCursor(Qt::WaitCursor);
    // Graphic models send one 0x25 settings query; the 761 family sends 0x1B and 0x1E.
    for (const hvPacket_t &packet : fanReadBackPackets(graphic(), board))
        emit sendPacket(packet);
    readBackTimer.start(ReadBackMs);
}

void Fan761Dialog::readBackDone()
{
    setCursor(Qt::ArrowCursor);
    busy = false;
}

void Fan761Dialog::fanPowerChanged(int)
{
    if (busy)
        return;
    int power[FanCount];
    for (int k = 0; k < FanCount; ++k)
        power[k] = dials[k]->value();
    // All four dials go out in one packet, whichever of them moved.
    emit sendPacket(fanPowerPacket(graphic(), board, power));
    for (int k = 0; k < FanCount; ++k)
        powerLabels[k]->setText(tr("%1 %").arg(power[k]));
}

void Fan761Dialog::fanGlitchChanged(int)
{
    if (busy)
        return;
    // The board's settings packet also carries its fail-safe settings: without them read back
    // it would overwrite them with guesses.
    if (graphic() && !failSafeKnown)
        return;
    int power[FanCount];
    int glitch[FanCount];
    for (int k = 0; k < FanCount; ++k) {
        power[k] = dials[k]->value();
        glitch[k] = glitches[k]->value();
    }
    emit sendPacket(fanGlitchPacket(graphic(), board, power, glitch, failSafeMask, failSafeTimeout));
}

void Fan761Dialog::fanRPMToggled(bool state)
{
    // On graphic models the state of one box is given to all four, and a single thread polls all
    // of the board's speeds.
    if (graphic()) {
        // The four boxes act as one switch for the poll thread.
        for (QCheckBox *box : rpmBoxes)
            box->setChecked(state);
        if (!state) {
            stopPolling();
        } else if (!pollThread) {
            pollThread = new Fan761Poll(this, board);
            forwardPackets(pollThread);
            pollThread->start(QThread::InheritPriority);
        }
    } else {
        // On the 761 family the ticked boxes form a mask sent with 0x10: fans 1 and 3 give 0x05.
        bool monitored[FanCount];
        for (int k = 0; k < FanCount; ++k)
            monitored[k] = rpmBoxes[k]->isChecked();
        emit sendPacket(fanReportingPacket(monitored));
    }
    // Fans no longer monitored show N/A instead of a stale speed.
    for (int k = 0; k < FanCount; ++k)
        if (!rpmBoxes[k]->isChecked())
            rpmLabels[k]->setText(tr("N/A RPM"));
}

void Fan761Dialog::updateFanInformation(hvPacket_t packet)
{
    FanReply reply;
    // Replies from another board, or of a kind this dialog does not read, change nothing.
    if (!decodeFanReply(packet, graphic(), board, &reply))
        return;
    for (int k = 0; k < FanCount; ++k) {
        if (reply.hasPower) {
            const QSignalBlocker blocker(dials[k]);
            dials[k]->setValue(reply.power[k]);
            powerLabels[k]->setText(tr("%1 %").arg(reply.power[k]));
        }
        if (reply.hasMonitoring) {
            const QSignalBlocker blocker(rpmBoxes[k]);
            rpmBoxes[k]->setChecked(reply.monitoring[k]);
        }
        if (reply.hasGlitch) {
            const QSignalBlocker blocker(glitches[k]);
            glitches[k]->setValue(reply.glitch[k]);
        }
        // Bit k of speedFans is set only for fans whose speed this reply carries: one fan in a 761
        // report, all four in a board's speeds reply.
        if (reply.speedFans & (1u << k))
            rpmLabels[k]->setText(formatFanRpm(reply.tach[k], reply.ticks[k], pulsesPerRev[k]->value()));
    }
    // The fail-safe bytes are kept so that fanGlitchChanged can send them back unchanged.
    if (reply.hasFailSafe) {
        failSafeKnown = true;
        failSafeMask = reply.failSafeMask;
        failSafeTimeout = reply.failSafeTimeout;
    }
}
