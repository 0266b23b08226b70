#ifndef ABOUTDIALOG_H
#define ABOUTDIALOG_H

#include <QDialog>

namespace Ui {
class AboutDialog;
}

// The program's logo, title and the date and time at which it was built.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    // "Sep 22 2026 17:12:37": when this file was compiled.
    static QString buildDate();

private:
    Ui::AboutDialog *ui;
};

#endif
