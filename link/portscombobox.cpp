/*
 * Combo box of serial ports that starts with a "select port..." prompt and rebuilds its items
 * whenever its popup opens. Every rebuild runs with signals blocked. It keeps the port chosen
 * before the rebuild selected and marked "(open)".
 */
#include "portscombobox.h"

#include "serialportenumerator.h"

PortsComboBox::PortsComboBox(QWidget *parent)
    : QComboBox(parent)
{
    clearPorts();
}

void PortsComboBox::setLegacyCom(bool legacy)
{
    legacyCom = legacy;
}

void PortsComboBox::resetToPrompt()
{
    clear();
    addItem(QStringLiteral("select port..."), QString());
    setCurrentIndex(0);
}

void PortsComboBox::clearPorts()
{
    // Blocking signals keeps the reset from reporting an index change as a user selection.
    const QSignalBlocker blocker(this);
    resetToPrompt();
}

void PortsComboBox::showPopup()
{
    refreshPortList();
    QComboBox::showPopup();
}

void PortsComboBox::refreshPortList()
{
    // The choice is read before resetToPrompt clears the items it lives in.
    const QString chosen = currentData().toString();
    const QSignalBlocker blocker(this);
    resetToPrompt();

    if (legacyCom) {
        for (int i = 1; i <= 32; ++i) {
            const QString text = tr("COM%1").arg(i);
            addItem(text, text);
        }
        return;
    }

    const QList<portInfo> ports = SerialPortEnumerator().enumerateSerialPorts();
    if (ports.isEmpty()) {
        addItem(QStringLiteral("(no ports detected)"), QString());
        return;
    }
    int openIndex = -1;
    for (const portInfo &port : ports) {
        if (!chosen.isEmpty() && port.devicePath == chosen) {
            // count() before addItem is the index the new item gets.
            openIndex = count();
            addItem(tr("%1 (open)").arg(port.name), port.devicePath);
        } else {
            addItem(port.available ? port.name : tr("%1 (in use)").arg(port.name), port.devicePath);
        }
    }
    // Without a match, the prompt at index 0 stays current.
    if (openIndex >= 0)
        setCurrentIndex(openIndex);
}
