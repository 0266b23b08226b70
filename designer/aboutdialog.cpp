#include "aboutdialog.h"

#include "ui_aboutdialog.h"

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutDialog)
{
    Q_INIT_RESOURCE(scenewright);
    ui->setupUi(this);
    ui->buildDateL->setText(buildDate());
}

AboutDialog::~AboutDialog() { delete ui; }

QString AboutDialog::buildDate()
{
    // The compiler pads a day below 10 with a blank ("Sep  2 2026").
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(__DATE__).simplified(), QLatin1String(__TIME__));
}
