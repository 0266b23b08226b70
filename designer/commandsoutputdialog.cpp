/*
 * Shows generated command text and saves it through a replacement file: the raw bytes when the
 * dialog was given any, otherwise the shown text as UTF-8. The file dialog and the error box are
 * std::function members set in the constructor, so tests can replace them afterwards.
 */
#include "commandsoutputdialog.h"

#include <QFileDialog>
#include <QMessageBox>

#include "replacementfile.h"
#include "ui_commandsoutputdialog.h"

CommandsOutputDialog::CommandsOutputDialog(const QString &text, const QByteArray &rawBytes, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CommandsOutputDialog)
    , rawBytes(rawBytes)
{
    ui->setupUi(this);
    ui->outputPTE->setPlainText(text);

    askSaveFileName = [this] {
        return QFileDialog::getSaveFileName(this, tr("Save Command Output"), QString(), tr("All Files (*)"));
    };
    showCritical = [this](const QString &title, const QString &text) {
        QMessageBox::critical(this, title, text, QMessageBox::Ok);
    };
}

CommandsOutputDialog::~CommandsOutputDialog() { delete ui; }

void CommandsOutputDialog::on_closePB_clicked() { close(); }

void CommandsOutputDialog::on_savePB_clicked()
{
    const QString fileName = askSaveFileName();
    if (fileName.isEmpty())
        return;

    // Empty rawBytes selects text mode, which opens the file with the Text flag so line endings
    // follow the platform.
    const bool raw = !rawBytes.isEmpty();
    ReplacementFile file(fileName);
    if (!file.open(raw ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Text)) {
        showCritical(tr("Save Failed"), tr("Could not open file for writing:\n") + fileName);
        return;
    }
    const QByteArray bytes = raw ? rawBytes : ui->outputPTE->toPlainText().toUtf8();
    // A failed write or rename leaves any earlier file as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        showCritical(tr("Save Failed"),
                     tr("Could not write file:\n") + fileName + QStringLiteral("\n\n") + file.errorString());
    }
}
