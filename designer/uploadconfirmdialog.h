#ifndef UPLOADCONFIRMDIALOG_H
#define UPLOADCONFIRMDIALOG_H

#include <QDialog>
#include <QString>

class QTableWidget;

// What the module reports of one drive; valid only when it answered.
struct StorageInfo
{
    bool valid = false;
    quint32 total = 0;
    quint32 free = 0;
};

// Lists every file of the two drive folders with sizes and totals beside the module's free and
// total capacity of each drive, and asks whether to upload them.
class UploadConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    UploadConfirmDialog(const QString &obFlash, const QString &microSD, const StorageInfo &flashInfo,
                        const StorageInfo &microSDInfo, QWidget *parent = nullptr);

    static QString formatSize(qint64 bytes);
    // Adds one row per file of the folder; returns the folder's total size in bytes.
    static qint64 fillFileTable(QTableWidget *table, const QString &folder);

private:
    void addDriveGroup(const QString &title, const QString &folder, const StorageInfo &info);
};

#endif
