/*
 * Builds the upload confirmation from two drive groups, one per folder. Each group holds a file
 * table, a total and the module's reported capacity. fillFileTable fills a table from
 * listDataFiles and returns the byte total, and formatSize turns byte counts into the text shown
 * in both places. Ok accepts the dialog and Cancel rejects it.
 */
#include "uploadconfirmdialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "datafiles.h"

UploadConfirmDialog::UploadConfirmDialog(const QString &obFlash, const QString &microSD,
                                         const StorageInfo &flashInfo, const StorageInfo &microSDInfo,
                                         QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Confirm File Upload"));
    setMinimumWidth(520);
    // The layout is set on the dialog here so that addDriveGroup can reach it through layout().
    // The groups must be added after this line and before the buttons.
    auto *layout = new QVBoxLayout(this);
    addDriveGroup(tr("On-Board Flash (a:)"), obFlash, flashInfo);
    addDriveGroup(tr("MicroSD Card (b:)"), microSD, microSDInfo);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    adjustSize();
}

void UploadConfirmDialog::addDriveGroup(const QString &title, const QString &folder, const StorageInfo &info)
{
    auto *group = new QGroupBox(title, this);
    auto *groupLayout = new QVBoxLayout(group);

    auto *table = new QTableWidget(0, 2, group);
    table->setHorizontalHeaderLabels({ tr("File"), tr("Size") });
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The file column takes the spare width, so the size column must not stretch too.
    table->horizontalHeader()->setStretchLastSection(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAlternatingRowColors(true);
    table->setMinimumHeight(100);
    // The table starts with no rows; an empty folder leaves it empty, with a total of 0.
    const qint64 total = fillFileTable(table, folder);
    groupLayout->addWidget(table);

    // The total is shown both rounded and exact.
    auto *totalL = new QLabel(tr("Total: %1 (%2 bytes)").arg(formatSize(total)).arg(total), group);
    totalL->setAlignment(Qt::AlignRight);
    groupLayout->addWidget(totalL);

    // Without a valid answer from the module, no capacity numbers are shown.
    const QString capacity = info.valid
        ? tr("Module: %1 available of %2 total").arg(formatSize(info.free), formatSize(info.total))
        : tr("Module capacity unavailable");
    auto *capacityL = new QLabel(capacity, group);
    capacityL->setAlignment(Qt::AlignRight);
    groupLayout->addWidget(capacityL);

    layout()->addWidget(group);
}

// Below 1024 the exact byte count is shown; below 1048576 the size is in KB with one decimal,
// otherwise in MB. For example, 1023 gives "1023 bytes", 1536 gives "1.5 KB" and 1048576 gives
// "1.0 MB".
QString UploadConfirmDialog::formatSize(qint64 bytes)
{
    if (bytes < 1024)
        return tr("%1 bytes").arg(bytes);
    if (bytes < 1048576)
        return tr("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
    return tr("%1 MB").arg(double(bytes) / 1048576.0, 0, 'f', 1);
}

qint64 UploadConfirmDialog::fillFileTable(QTableWidget *table, const QString &folder)
{
    qint64 total = 0;
    for (const DataFile &file : listDataFiles(folder)) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(file.relativePath));
        auto *size = new QTableWidgetItem(formatSize(file.size));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, size);
        total += file.size;
    }
    return total;
}
