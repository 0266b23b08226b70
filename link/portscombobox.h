#ifndef PORTSCOMBOBOX_H
#define PORTSCOMBOBOX_H

#include <QComboBox>

// Port chooser that rebuilds its list from the device folder each time its popup opens, or
// offers the fixed names COM1 to COM32 in legacy mode. Rebuilding never emits a selection.
class PortsComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit PortsComboBox(QWidget *parent = nullptr);

    void setLegacyCom(bool legacy);
    void clearPorts();
    void refreshPortList();
    void showPopup() override;

private:
    void resetToPrompt();

    bool legacyCom = false;
};

#endif
