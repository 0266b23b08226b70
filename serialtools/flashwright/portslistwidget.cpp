/*
 * A single-selection list of serial ports. refreshListing fills it either with the fixed names
 * COM1 to COM32 or with the enumerator's ports, each item keeping its device path in the user
 * role. It then reselects the row whose path matches the one chosen before, with signals blocked
 * throughout, and emits refreshComplete at the end.
 */
#include "flashwright/portslistwidget.h"

#include "serialportenumerator.h"

namespace flashwright {

PortsListWidget::PortsListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The constructor's clear emits nothing, as in refreshListing.
    const bool wasBlocked = blockSignals(true);
    clear();
    blockSignals(wasBlocked);
}

void PortsListWidget::setComListMode(bool on) { comListMode = on; }

QString PortsListWidget::getCurrentDevicePath()
{
    const QListWidgetItem *current = currentItem();
    return current ? current->data(Qt::UserRole).toString() : QString();
}

void PortsListWidget::refreshListing()
{
    const bool wasBlocked = blockSignals(true);
    // Read before clear, since clearing drops the current item and its path with it.
    const QString remembered = getCurrentDevicePath();
    clear();

    if (comListMode) {
        for (int i = 1; i <= 32; ++i)
            addItem(QStringLiteral("COM%1").arg(i));
    } else {
        const QList<portInfo> ports = SerialPortEnumerator().enumerateSerialPorts();
        if (ports.isEmpty()) {
            QListWidgetItem *none = new QListWidgetItem(tr("(no ports detected)"), this);
            // The placeholder carries an empty path, so getCurrentDevicePath returns empty for it
            // and it is never reselected.
            none->setData(Qt::UserRole, QString());
        }
        for (const portInfo &port : ports) {
            QString text = port.name;
            if (!port.available)
                text += tr(" (in use)");
            QListWidgetItem *item = new QListWidgetItem(text, this);
            item->setData(Qt::UserRole, port.devicePath);
        }
    }

    if (!remembered.isEmpty()) {
        for (int row = 0; row < count(); ++row) {
            // If several items share the path, the last match ends up current.
            if (item(row)->data(Qt::UserRole).toString() == remembered)
                setCurrentRow(row);
        }
    }

    // Restores the earlier blocking state, so a caller that had signals blocked keeps them
    // blocked.
    blockSignals(wasBlocked);
    emit refreshComplete();
}

} // namespace flashwright
