/*
 * Dialog for downloading a module file: the user names the module file and picks a local
 * destination. The destination is only trial-opened through ReplacementFile and then cancelled, so
 * an existing file is left as it was. Download is enabled only when both names are filled and the
 * last chosen destination could be opened. Clicking it hands a DownloadFileThread to the base
 * class.
 */
#include "filedownloaddialog.h"
#include "ui_filedownloaddialog.h"

#include <QFileDialog>

#include "downloadfilethread.h"
#include "replacementfile.h"

FileDownloadDialog::FileDownloadDialog(QWidget *parent, ModuleVersion *module)
    : FileTransferDialog(parent, module)
    , ui(new Ui::FileDownloadDialog)
{
    ui->setupUi(this);
    setTransferWidgets({ ui->obflashPB, ui->microsdRB, ui->sourceDriveLabel, ui->recvPB, ui->recvL,
        { ui->cancelPB, ui->downloadPB, ui->sourceFileGB, ui->outputFileGB } });
    // Defaults to the Qt save dialog; replacing this member lets the choice be made without a
    // window.
    askSaveFileName = [this](const QString &proposed) {
        return QFileDialog::getSaveFileName(this, tr("Save File"), proposed, tr("File (*.*)"));
    };
}

FileDownloadDialog::~FileDownloadDialog() { delete ui; }

// Proposes the module file's own name: the part after the last '/', or else after the last '\'.
void FileDownloadDialog::on_outputFilePB_clicked()
{
    // Download stays disabled while the user chooses. After a cancel (empty path),
    // updateDownloadButton re-enables it from the previous outcome.
    ui->downloadPB->setEnabled(false);
    const QString source = ui->sourceNameLE->text();
    // "logs\\a/b.txt" cuts at the '/' and proposes "b.txt"; "logs\\run.txt" falls back to the '\'
    // and proposes "run.txt". With neither separator, cut stays -1 and mid(0) proposes the whole
    // name.
    qsizetype cut = source.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        cut = source.lastIndexOf(QLatin1Char('\\'));
    const QString path = askSaveFileName(source.mid(cut + 1));
    if (!path.isEmpty()) {
        outputFile = path;
        ui->outputFileLE->setText(path);
        // Only a trial: the destination is replaced when a download succeeds, never before.
        ReplacementFile trial(path);
        outputFileUsable = trial.open(QIODevice::WriteOnly);
        trial.cancelWriting();
        // This returns before updateDownloadButton, so the button stays disabled after the disable
        // at the top.
        if (!outputFileUsable) {
            showWarning(tr("File error..."), tr("The selected file cannot be created."));
            return;
        }
    }
    updateDownloadButton();
}

void FileDownloadDialog::on_downloadPB_clicked()
{
    // A second click while a transfer runs would otherwise start a second thread.
    if (isTransferring())
        return;
    beginTransfer();
    startTransfer(new DownloadFileThread(this, modulePath(ui->sourceNameLE->text()), outputFile));
}

void FileDownloadDialog::on_sourceNameLE_editingFinished() { updateDownloadButton(); }

void FileDownloadDialog::on_outputFileLE_editingFinished() { updateDownloadButton(); }

void FileDownloadDialog::updateDownloadButton()
{
    // All three conditions are needed.
    ui->downloadPB->setEnabled(
        !ui->sourceNameLE->text().isEmpty() && !ui->outputFileLE->text().isEmpty() && outputFileUsable);
}
