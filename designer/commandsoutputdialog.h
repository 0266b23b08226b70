#ifndef COMMANDSOUTPUTDIALOG_H
#define COMMANDSOUTPUTDIALOG_H

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>

namespace Ui {
class CommandsOutputDialog;
}

// Shows a generated command set as text and saves it: the raw byte stream when there is one,
// else the shown text. A save replaces the file only once all of it is written.
class CommandsOutputDialog : public QDialog
{
    Q_OBJECT

public:
    CommandsOutputDialog(const QString &text, const QByteArray &rawBytes, QWidget *parent = nullptr);
    ~CommandsOutputDialog() override;

    // Seams for tests: the save-file dialog (an empty result is a cancel) and the error box.
    std::function<QString()> askSaveFileName;
    std::function<void(const QString &title, const QString &text)> showCritical;

private slots:
    void on_closePB_clicked();
    void on_savePB_clicked();

private:
    Ui::CommandsOutputDialog *ui;
    QByteArray rawBytes;
};

#endif
