#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

#include "hvpacket.h"
#include "modulefunctions.h"
#include "moduleversion.h"
#include "sendimagethread.h"

class QDialog;
class QPushButton;
class QSerialPort;
class ConnectPingTest;
class PacketLogFrame;
class hvPacketInterface;

namespace Ui {
class MainWindow;
}

// The console's window: connects to one module, identifies it, sends any command and routes
// the module's replies and reports to the open feature dialogs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Creates the dialog of one module function with the window as parent, connected to the
    // window's routing signals it needs; returns null when the module has no such dialog. The
    // window connects its portClosed() to the dialog's slot portClosed(), when it has one.
    using DialogFactory = std::function<QDialog *()>;
    // A function's button is enabled only once its dialog can be created.
    void setDialogFactory(ModuleFunction function, DialogFactory factory);

signals:
    // The packet port closed; every open dialog receives it before the window deletes any.
    void portClosed();
    void updateDisplayBrightnessContrast(int brightness, int contrast);
    void updateDOWDeviceInformation(hvPacket_t packet);
    void updateTempInformation(hvPacket_t packet);
    void updateFanInformation(hvPacket_t packet);
    void updateDOWInformation(uchar *data, int dataLength);
    void updateGPIOInformation(hvPacket_t packet);
    void updateKeypadKey(int key);
    void updateAFCInformation(hvPacket_t packet);

private slots:
    void moduleTabChanged(int ret);
    void sendDataPacket();
    void handleSendImage913(hvPacket_t packet);
    void handleSendImage071(hvPacket_t packet);
    void showKeypadDialog();
    void keypadDialogClosed(int ret);
    void showDisplayDialog();
    void displayDialogClosed(int ret);
    void showTemperatureDialog();
    void temperatureDialogClosed(int ret);
    void showFanDialog();
    void fanDialogClosed(int ret);
    void showDOWDialog();
    void DOWDialogClosed(int ret);
    void showIODialog();
    void IODialogClosed(int ret);
    void showLiveDisplayDialog();
    void liveDisplayDialogClosed(int ret);
    void doFileUpload();
    void doFileDownload();
    void packetTypeSelected(int ret);
    void updateOutDataLength(QString editedString);
    void brightnessChanged752(int ret);
    void contrastChanged752(int ret);
    void baudRateChanged752(int ret);
    void reboot752();
    void showInformation752();
    void sendCommand752();
    void sendData752();
    void on_showAFCPB_clicked();
    void afcDialog_finished(int ret);
    void on_comPort761CB_currentIndexChanged(int index);
    void on_comPort752CB_currentIndexChanged(int index);
    void on_portClose752TB_clicked();
    void on_portClose761TB_clicked();
    void showVersionWarning();

public slots:
    void recievedPacket(hvPacket_t packet);
    void pingTestComplete();
    // True when the port took the whole packet.
    bool sendPacket(hvPacket_t packet);
    void refreshModuleInfo();
    void sendImageDone(bool ret, int size);
    void fileUploadDialogClosed(int ret);
    void fileDownloadDialogClosed(int ret);
    void portError(QString reason);

protected:
    // Seams for the message boxes and the file dialog, so that a test can answer them.
    std::function<void(const QString &title, const QString &text)> showWarning;
    // A warning with OK and Cancel; true for OK.
    std::function<bool(const QString &title, const QString &text)> askOkCancel;
    // One existing file; empty when cancelled.
    std::function<QString(const QString &title, const QString &filter)> askOpenFileName;

private:
    struct DialogSlot
    {
        QDialog *dialog = nullptr;
        bool open = false;
        DialogFactory factory;
    };

    void resetPacketTab();
    int packetBaudRate() const;
    QList<QWidget *> streamControls() const;
    void enableStreamControls();
    void disableStreamControls();
    bool sendStreamBytes(const QByteArray &bytes);
    void startImageSend(hvPacket_t packet, const QByteArray &bytes);
    void stopImageSend();
    void updateModuleFunctions();
    void updateFunctionButtons();
    void handleVersionReply(const hvPacket_t *packet);
    void routeKeyReport(const hvPacket_t &packet);
    void fillCommandCombo(int mask);
    void openDialog(ModuleFunction function);
    void dialogClosed(ModuleFunction function);
    void deleteDialog(ModuleFunction function);
    void stopPingTest();
    QPushButton *functionButton(ModuleFunction function) const;

    Ui::MainWindow *ui;
    bool legacyCom = false;
    bool allCommands = false;
    QSerialPort *streamPort = nullptr;
    hvPacketInterface *packetInterface = nullptr;
    ModuleVersion moduleVersion;
    PacketLogFrame *packetLog = nullptr;
    DialogSlot dialogs[ModuleFunctionCount];
    ConnectPingTest *pingTest = nullptr;
    QPointer<SendImageThread> imageSender;
    int imageBytesTotal = 0;
    // True from the end of a ping test on an open port until the port closes.
    bool moduleConnected = false;
    static constexpr int DataTextCount = 255;
    QString dataTexts[DataTextCount];
};

#endif
