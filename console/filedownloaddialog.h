#ifndef FILEDOWNLOADDIALOG_H
#define FILEDOWNLOADDIALOG_H

#include "filetransferdialog.h"

namespace Ui {
class FileDownloadDialog;
}

// Copies a file from a module drive to a local file chosen by the user.
class FileDownloadDialog : public FileTransferDialog
{
    Q_OBJECT

public:
    FileDownloadDialog(QWidget *parent, ModuleVersion *module);
    ~FileDownloadDialog() override;

    // Seam for the save-file dialog: gets the proposed file name; an empty result is a cancel.
    std::function<QString(const QString &proposed)> askSaveFileName;

private slots:
    void on_outputFilePB_clicked();
    void on_downloadPB_clicked();
    void on_sourceNameLE_editingFinished();
    void on_outputFileLE_editingFinished();

private:
    void updateDownloadButton();

    Ui::FileDownloadDialog *ui;
    QString outputFile;
    // The chosen destination can be written; a bad choice keeps the Download button disabled.
    bool outputFileUsable = false;
};

#endif
