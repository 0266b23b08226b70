#ifndef FLASHWRIGHT_MAINWINDOW_H
#define FLASHWRIGHT_MAINWINDOW_H

#include <QFile>
#include <QMainWindow>
#include <QPointer>

#include "flashwright/firmwareimage.h"

class QListWidgetItem;
class QTimer;
class hvSerialComs;

namespace flashwright {

namespace Ui {
class MainWindow;
}

class FirmwareTransferThread;

// The firmware updater: choose an image, choose the port, optionally reset the module into its
// bootloader, then run the transfer thread and show its log.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private slots:
    void on_firmwareSelectPB_clicked();
    void on_startTransferPB_clicked();
    void updatePortsTimer_timeout();
    void tranfserComplete(bool ok, QString msg);
    void appendToTransferLog(QString msg);
    void on_portsLW_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void on_resetIntoBootloaderLegacyPB_clicked();
    void portsListRefreshed();

protected:
    void changeEvent(QEvent *event) override;
    // Seams for the file and message dialogs.
    virtual QString chooseFirmwareFile();
    virtual void showWarning(const QString &title, const QString &text);

private:
    void fitImageInfoLines();
    QString loadImage(const QString &fileName);
    bool openSelectedPort(int baud);
    bool closeSelectedPort();
    void setUiState(int state);

    Ui::MainWindow *ui;
    QString imageFileName;
    QFile imageFile;
    FirmwareHeader header;
    hvSerialComs *port;
    QTimer *updatePortsTimer;
    QPointer<FirmwareTransferThread> transferThread;
    int uiState = -1;
};

} // namespace flashwright

#endif
