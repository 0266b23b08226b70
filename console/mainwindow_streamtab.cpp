// MainWindow's stream tab: a second serial port of its own for the 16x2 and 20x4 character
// modules, which take plain text and control bytes. Nothing is read from that port.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QSerialPort>

#include "escapedbytes.h"
#include "serialdrain.h"
#include "streamprotocol.h"

enum {
    MaxStreamDataChars = 511, // characters of the data line that are parsed
    // What the module sends is never shown; the port keeps no more of it than this.
    StreamReadBufferSize = 4096
};

QList<QWidget *> MainWindow::streamControls() const
{
    return { ui->brightness752HS, ui->contrast752HS, ui->reboot752PB, ui->informationScreen725PB,
        ui->commandType752CB, ui->sendCommand752PB, ui->data752LE, ui->sendData752PB, ui->outgoingData752LE,
        ui->displayFormat752CB, ui->clearData752PB };
}

void MainWindow::enableStreamControls()
{
    ui->baudRate752CB->setEnabled(false);
    for (QWidget *w : streamControls())
        w->setEnabled(true);
}

void MainWindow::disableStreamControls()
{
    ui->baudRate752CB->setEnabled(true);
    for (QWidget *w : streamControls())
        w->setEnabled(false);
    ui->data752LE->clear();
    ui->outgoingData752LE->clear();
}

void MainWindow::on_comPort752CB_currentIndexChanged(int index)
{
    const QString path = ui->comPort752CB->itemData(index).toString();
    if (streamPort && streamPort->isOpen())
        on_portClose752TB_clicked();
    // The prompt and the "no ports" placeholder carry no path: nothing to open.
    if (index <= 0 || path.isEmpty())
        return;

    streamPort = new QSerialPort(this);
    streamPort->setPortName(path);
    streamPort->setBaudRate(streamBaudRate(ui->baudRate752CB->currentIndex()));
    streamPort->setDataBits(QSerialPort::Data8);
    streamPort->setParity(QSerialPort::NoParity);
    streamPort->setStopBits(QSerialPort::OneStop);
    streamPort->setFlowControl(QSerialPort::NoFlowControl);
    streamPort->setReadBufferSize(StreamReadBufferSize);
    if (!streamPort->open(QIODevice::ReadWrite)) {
        showWarning(tr("Error..."), tr("Error opening port: \"%1\"").arg(streamPort->errorString()));
        ui->status752L->setText(tr("Could not open COM port"));
        ui->comPort752CB->clearPorts();
        disableStreamControls();
        delete streamPort;
        streamPort = nullptr;
        return;
    }
    ui->status752L->setText(tr("COM port open"));
    ui->portClose752TB->show();
    enableStreamControls();
    moduleVersion.model = 752;
}

void MainWindow::on_portClose752TB_clicked()
{
    if (streamPort) {
        streamPort->close();
        delete streamPort;
        streamPort = nullptr;
    }
    ModuleVersion::reset(&moduleVersion);
    ui->status752L->setText(tr("COM port closed"));
    ui->comPort752CB->clearPorts();
    disableStreamControls();
    ui->portClose752TB->hide();
}

void MainWindow::baudRateChanged752(int)
{
    const int index = ui->comPort752CB->currentIndex();
    if (index > 0)
        on_comPort752CB_currentIndexChanged(index);
}

// Writes all bytes in one write and waits, with a limit, until they have left; the echo shows
// them whether or not the port took them.
bool MainWindow::sendStreamBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return true;
    QString reason = tr("The port is not open.");
    bool ok = false;
    if (streamPort) {
        ok = streamPort->write(bytes) == bytes.size() && serialDrain(streamPort);
        if (!ok)
            reason = streamPort->error() != QSerialPort::NoError
                ? streamPort->errorString()
                : tr("The bytes did not leave the port within their time on the line.");
    }

    ui->outgoingData752LE->insertPlainText(streamEcho(bytes, ui->displayFormat752CB->currentIndex()));
    ui->outgoingData752LE->ensureCursorVisible();
    if (!ok)
        showWarning(tr("Error..."), tr("Could not send data to the display.\nError: %1").arg(reason));
    return ok;
}

// The sliders run from 0 to 100; each step sends the command and the new value.
static QByteArray commandAndValue(int command, int value)
{
    const char bytes[] = { char(command), char(value) };
    return QByteArray(bytes, sizeof bytes);
}

void MainWindow::brightnessChanged752(int ret)
{
    ui->brightness752L->setText(tr("%1%").arg(ret));
    sendStreamBytes(commandAndValue(STREAM_BRIGHTNESS, ret));
}

void MainWindow::contrastChanged752(int ret)
{
    ui->contrast752L->setText(tr("%1%").arg(ret));
    sendStreamBytes(commandAndValue(STREAM_CONTRAST, ret));
}

void MainWindow::reboot752()
{
    sendStreamBytes(QByteArray(STREAM_REBOOT, sizeof STREAM_REBOOT));
}

void MainWindow::showInformation752()
{
    sendStreamBytes(QByteArray(1, char(STREAM_INFORMATION_SCREEN)));
}

void MainWindow::sendCommand752()
{
    sendStreamBytes(streamCommandBytes(ui->commandType752CB->currentIndex()));
}

// Every byte the line yields is sent, however many.
void MainWindow::sendData752()
{
    const QByteArray text = ui->data752LE->text().toLatin1().left(MaxStreamDataChars);
    QByteArray bytes(MaxStreamDataChars, Qt::Uninitialized);
    bytes.truncate(parseEscapedBytes(text.constData(), reinterpret_cast<uint8_t *>(bytes.data()), MaxStreamDataChars));
    sendStreamBytes(bytes);
}
