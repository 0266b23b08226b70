/*
 * Dialog for sending a local file to a module drive. The chosen file is trial-opened as a regular
 * file, and the destination name then defaults to its file name. Send is enabled only after a
 * successful trial. Clicking it hands an UploadFileThread to the base class.
 */
#include "filesenddialog.h"
#include "ui_filesenddialog.h"

#include "localfile.h"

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
    // A cancelled or failed choice leaves Send disabled until a file passes the trial.
    ui->sendOkPB->setEnabled(false);
    const QString path = askOpenFileName();
    if (path.isEmpty())
        return;
    inputFile = path;
    ui->inputFileLE->setText(path);
    // A pipe or a device would hold the window in its open for ever: only regular files.
    QFile trial;
    // openRegularFile fills this with the reason, which is shown below the warning.
    QString error;
    if (!openRegularFile(&trial, path, &error)) {
        showWarning(tr("File error..."), tr("The selected file cannot be read.") + QStringLiteral("\n\n") + error);
        return;
    }
    // The destination name is proposed only for a file that opened.
    ui->destinationNameLE->setText(QFileInfo(path).fileName());
    ui->sendOkPB->setEnabled(true);
}

void FileSendDialog::on_sendOkPB_clicked()
{
    // Ignores clicks while a transfer runs, so only one thread is started.
    if (isTransferring())
        return;
    beginTransfer();
    // Uploads from the path kept at selection time, not from the text in the line edit.
    startTransfer(new UploadFileThread(this, inputFile, modulePath(ui->destinationNameLE->text())));
}
