#include "filesenddialog.h"
#include "ui_filesenddialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "uploadfilethread.h"

FileSendDialog::FileSendDialog(QWidget *parent, ModuleVersion *module)
    : FileTransferDialog(parent, module)
    , ui(new Ui::FileSendDialog)
{
    ui->setupUi(this);
    setTransferWidgets({ ui->obflashPB, ui->microsdRB, ui->outputDriveLabel, ui->sendPB, ui->sendL,
        { ui->cancelPB, ui->sendOkPB, ui->localFileGB, ui->destFileGB } });
    askOpenFileName = [this] {
        return QFileDialog::getOpenFileName(this, tr("Select Input File"), QString(), tr("File (*.*)"));
    };
}

FileSendDialog::~FileSendDialog() { delete ui; }

void FileSendDialog::on_inputFilePB_clicked()
{
    ui->sendOkPB->setEnabled(false);
    const QString path = askOpenFileName();
    if (path.isEmpty())
        return;
    inputFile = path;
    ui->inputFileLE->setText(path);
    QFile trial(path);
    if (!trial.open(QIODevice::ReadOnly)) {
        showWarning(tr("File error..."), tr("The selected file cannot be read."));
        return;
    }
    ui->destinationNameLE->setText(QFileInfo(path).fileName());
    ui->sendOkPB->setEnabled(true);
}

void FileSendDialog::on_sendOkPB_clicked()
{
    if (isTransferring())
        return;
    beginTransfer();
    startTransfer(new UploadFileThread(this, inputFile, modulePath(ui->destinationNameLE->text())));
}
