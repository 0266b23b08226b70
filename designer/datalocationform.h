#ifndef DATALOCATIONFORM_H
#define DATALOCATIONFORM_H

#include <QFrame>
#include <QString>

#include <functional>

class QLineEdit;

namespace Ui {
class DataLocationForm;
}

// Chooses the two host folders that stand for the module's drives, "a:" (on-board flash) and
// "b:" (microSD card), makes sure they exist and announces every change with both folders.
class DataLocationForm : public QFrame
{
    Q_OBJECT

public:
    // Seams for tests, set before construction: the folder chooser (an empty result is a
    // cancel) and the error box.
    static std::function<QString(QWidget *parent, const QString &caption)> askDirectory;
    static std::function<void(QWidget *parent, const QString &title, const QString &text)> showCritical;

    explicit DataLocationForm(QWidget *parent = nullptr);
    ~DataLocationForm() override;

    QString flashFolder() const { return obFlash; }
    QString microSDFolder() const { return microSD; }

signals:
    void storageDirsChanged(QString obFlash, QString microSD);

private slots:
    void on_obFlashDirectoryPB_clicked();
    void on_microSDDirectoryPB_clicked();
    void on_obFlashDirectoryLE_editingFinished();
    void on_microSDDirectoryLE_editingFinished();

private:
    void createStorageDirs();
    bool browse(QString *folder, const QString &caption);
    bool takeEditedText(QString *folder, QLineEdit *edit);

    Ui::DataLocationForm *ui;
    QString obFlash;
    QString microSD;
};

#endif
