#ifndef FILESENDDIALOG_H
#define FILESENDDIALOG_H

#include "filetransferdialog.h"

namespace Ui {
class FileSendDialog;
}

// Copies a local file chosen by the user to a module drive.
class FileSendDialog : public FileTransferDialog
{
    Q_OBJECT

public:
    FileSendDialog(QWidget *parent, ModuleVersion *module);
    ~FileSendDialog() override;

    // Seam for the open-file dialog: an empty result is a cancel.
    std::function<QString()> askOpenFileName;

private slots:
    void on_inputFilePB_clicked();
    void on_sendOkPB_clicked();

private:
    Ui::FileSendDialog *ui;
    QString inputFile;
};

#endif
