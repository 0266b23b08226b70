#ifndef FILEPICKERDIALOG_H
#define FILEPICKERDIALOG_H

#include <QDialog>
#include <QMessageBox>

#include <functional>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the shared layout and accept logic of the image and video pickers offer: the user
// browses for a local file, sees what it is, chooses drive a: or b:, and on OK the file is
// copied into that drive's folder under its lower-case name and the module path is handed back.
// A different file of that name in the folder, or a link there, is never used or replaced
// without asking; replacing a link puts a file in its place and leaves its target alone.
class FilePickerDialog : public QDialog
{
    Q_OBJECT

public:
    // The answers to a different file of the same name in the drive folder.
    enum ExistingFile { ReplaceExisting, KeepBoth, CancelCopy };

    // The module path after an accepted dialog, else empty.
    QString modulePath() const { return m_modulePath; }

    void accept() override;

    // Seams for tests: the open-file dialog (an empty result is a cancel), the message boxes and
    // the question about a different file of the same name.
    std::function<QString()> askOpenFileName;
    std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text)> showMessage;
    std::function<ExistingFile(const QString &destination)> askExistingFile;

public slots:
    void onBrowseClicked();

protected:
    FilePickerDialog(const QString &title, const QString &filter, const QString &flashFolder,
                     const QString &microSDFolder, const QString &note, QWidget *parent);

    // Fills the type-specific file information for the chosen path.
    virtual void describeFile(const QString &path);

    QLineEdit *fileEdit;
    QLabel *fileSizeLabel;
    QLabel *noteLabel;
    QFormLayout *fileInfoLayout;
    QRadioButton *flashRadio;
    QRadioButton *microSDRadio;
    QPushButton *okButton;

private:
    QString m_flashFolder;
    QString m_microSDFolder;
    QString m_filter;
    QString m_chosenPath;
    QString m_modulePath;
};

#endif
