/*
 * Keeps the two drive folders, defaulting to "obflash" and "microsd" under the current directory,
 * and lets the user change each one through the folder chooser or by editing its line edit. After
 * each accepted change it creates both folders and emits storageDirsChanged with both paths. A
 * cancelled choice or an empty edit changes nothing and emits nothing. The chooser and error box
 * are static functions, so they can be replaced before any form is built.
 */
#include "datalocationform.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "ui_datalocationform.h"

std::function<QString(QWidget *, const QString &)> DataLocationForm::askDirectory
    = [](QWidget *parent, const QString &caption) {
          return QFileDialog::getExistingDirectory(parent, caption, QDir::currentPath(), QFileDialog::ShowDirsOnly);
      };

std::function<void(QWidget *, const QString &, const QString &)> DataLocationForm::showCritical
    = [](QWidget *parent, const QString &title, const QString &text) {
          QMessageBox::critical(parent, title, text, QMessageBox::Ok);
      };

DataLocationForm::DataLocationForm(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::DataLocationForm)
{
    ui->setupUi(this);
    microSD = QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/microsd"));
    obFlash = QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/obflash"));
    ui->obFlashDirectoryLE->setText(obFlash);
    ui->microSDDirectoryLE->setText(microSD);
    // The constructor creates the folders but emits no signal; listeners take the starting folders
    // from flashFolder and microSDFolder.
    createStorageDirs();
}

DataLocationForm::~DataLocationForm() { delete ui; }

void DataLocationForm::createStorageDirs()
{
    QStringList failed;
    // Both folders are tried even when the first fails, so the box lists every folder that could
    // not be made; mkpath succeeds for a folder that already exists.
    for (const QString &folder : { obFlash, microSD }) {
        if (!QDir().mkpath(folder))
            failed.append(folder);
    }
    if (!failed.isEmpty()) {
        showCritical(this, tr("Directory Error"),
                     tr("Failed to create storage directories:\n") + failed.join(QLatin1Char('\n')));
    }
}

bool DataLocationForm::browse(QString *folder, const QString &caption)
{
    const QString chosen = askDirectory(this, caption);
    if (chosen.isEmpty())
        return false;
    *folder = QDir::toNativeSeparators(chosen);
    return true;
}

void DataLocationForm::on_obFlashDirectoryPB_clicked()
{
    if (!browse(&obFlash, tr("Select On-Board Flash Directory")))
        return;
    ui->obFlashDirectoryLE->setText(obFlash);
    createStorageDirs();
    emit storageDirsChanged(obFlash, microSD);
}

void DataLocationForm::on_microSDDirectoryPB_clicked()
{
    if (!browse(&microSD, tr("Select MicroSD Directory")))
        return;
    ui->microSDDirectoryLE->setText(microSD);
    createStorageDirs();
    emit storageDirsChanged(obFlash, microSD);
}

// An empty text puts the stored folder back and changes nothing.
bool DataLocationForm::takeEditedText(QString *folder, QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    if (!text.isEmpty())
        *folder = QDir::toNativeSeparators(text);
    // The edit is rewritten with the stored folder, so "  /tmp/a  " shows as "/tmp/a" and an
    // emptied edit shows the old folder again.
    edit->setText(*folder);
    // A non-empty text returns true even when it equals the stored folder, so the folders are
    // created and the signal is emitted again.
    return !text.isEmpty();
}

void DataLocationForm::on_obFlashDirectoryLE_editingFinished()
{
    if (!takeEditedText(&obFlash, ui->obFlashDirectoryLE))
        return;
    createStorageDirs();
    emit storageDirsChanged(obFlash, microSD);
}

void DataLocationForm::on_microSDDirectoryLE_editingFinished()
{
    if (!takeEditedText(&microSD, ui->microSDDirectoryLE))
        return;
    createStorageDirs();
    emit storageDirsChanged(obFlash, microSD);
}
