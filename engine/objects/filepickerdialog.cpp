/*
 * Implements a dialog that lets the user pick a desktop file, shows its size and copies it into
 * the folder that stands for the module's on-board flash (drive a:) or microSD card (drive b:).
 * onBrowseClicked must run first: it stores the chosen path and enables OK. accept then
 * lower-cases the name, checks it as a module path, settles any clash with a file already in the
 * folder, copies the file and records the drive path. The user is reached only through three
 * callables that the constructor sets to Qt dialogs.
 */
#include "filepickerdialog.h"

#include "gfxfile.h"
#include "localfile.h"
#include "replacementfile.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Names tried for "keep both": name-2.ext up to this number.
constexpr int KeepBothMaxNumber = 99;

// A module path the drive layer can open: plain ASCII (it reads paths as UTF-8 while the
// property stores Latin-1) and short enough for the module's path field.
bool usableModulePath(const QString &path)
{
    // Every character must be printable ASCII (0x20 to 0x7E), so one control or non-ASCII
    // character rejects the whole path.
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    // The limit is strict, so the longest accepted path has GFX_MODULE_PATH_MAX - 1 characters,
    // the count the warning in accept reports.
    return path.size() < qsizetype(GFX_MODULE_PATH_MAX);
}

// A name already in use in the folder, by a file or by a link (which may lead nowhere).
bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink is needed to still
    // treat that name as taken.
    return info.exists() || info.isSymLink();
}

QString numberedName(const QString &name, int number)
{
    const QFileInfo info(name);
    const QString suffix = info.completeSuffix();
    // completeSuffix is everything after the first dot, so "font.tar.gz" with 2 gives
    // "font-2.tar.gz" and "readme" gives "readme-2".
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return suffix.isEmpty() ? QStringLiteral("%1-%2").arg(base).arg(number)
                            : QStringLiteral("%1-%2.%3").arg(base).arg(number).arg(suffix);
}

} // namespace

// OK starts disabled, and Flash is the default target, until a file is picked.
FilePickerDialog::FilePickerDialog(const QString &title, const QString &filter, const QString &flashFolder,
                                   const QString &microSDFolder, const QString &note, QWidget *parent)
    : QDialog(parent), m_flashFolder(flashFolder), m_microSDFolder(microSDFolder), m_filter(filter)
{
    askOpenFileName = [this] { return QFileDialog::getOpenFileName(this, windowTitle(), QString(), m_filter); };
    showMessage = [this](QMessageBox::Icon icon, const QString &title, const QString &text) {
        QMessageBox(icon, title, text, QMessageBox::Ok, this).exec();
    };
    askExistingFile = [this](const QString &destination) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("File Exists"),
                        QStringLiteral("A different file already exists at:\n%1\n\nReplace it with the chosen "
                                       "file, or keep both by copying the chosen file under a new name?")
                            .arg(destination),
                        QMessageBox::NoButton, this);
        QPushButton *replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
        QPushButton *keep = box.addButton(QStringLiteral("Keep Both"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(keep);
        box.exec();
        // Closing the box without pressing Replace or Keep Both counts as cancelling.
        return box.clickedButton() == replace ? ReplaceExisting
                                              : box.clickedButton() == keep ? KeepBoth : CancelCopy;
    };

    setWindowTitle(title);
    setMinimumWidth(450);
    auto *layout = new QVBoxLayout(this);

    auto *selection = new QGroupBox(QStringLiteral("File Selection"), this);
    auto *selectionLayout = new QFormLayout(selection);
    auto *fileRow = new QHBoxLayout;
    fileEdit = new QLineEdit(selection);
    fileEdit->setReadOnly(true);
    fileEdit->setPlaceholderText(QStringLiteral("No file selected..."));
    auto *browse = new QPushButton(QStringLiteral("Browse..."), selection);
    connect(browse, &QPushButton::clicked, this, &FilePickerDialog::onBrowseClicked);
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(browse, 0);
    selectionLayout->addRow(QStringLiteral("File:"), fileRow);
    noteLabel = new QLabel(note, selection);
    noteLabel->setWordWrap(true);
    selectionLayout->addRow(QStringLiteral("Note:"), noteLabel);
    layout->addWidget(selection);

    auto *info = new QGroupBox(QStringLiteral("File Info"), this);
    fileInfoLayout = new QFormLayout(info);
    fileSizeLabel = new QLabel(QStringLiteral("-"), info);
    fileInfoLayout->addRow(QStringLiteral("File Size:"), fileSizeLabel);
    layout->addWidget(info);

    auto *target = new QGroupBox(QStringLiteral("Copy File To"), this);
    auto *targetLayout = new QVBoxLayout(target);
    flashRadio = new QRadioButton(QStringLiteral("On-Board Flash:  ") + flashFolder, target);
    flashRadio->setChecked(true);
    microSDRadio = new QRadioButton(QStringLiteral("microSD Card:    ") + microSDFolder, target);
    targetLayout->addWidget(flashRadio);
    targetLayout->addWidget(microSDRadio);
    layout->addWidget(target);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setEnabled(false);
    // OK goes through the accept override below, so the dialog closes only once the copy has been
    // settled.
    connect(buttons, &QDialogButtonBox::accepted, this, &FilePickerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FilePickerDialog::reject);
    layout->addWidget(buttons);
}

// Hook called after each accepted pick; it does nothing here.
void FilePickerDialog::describeFile(const QString &) {}

void FilePickerDialog::onBrowseClicked()
{
    // An empty path means the file dialog was cancelled.
    const QString path = askOpenFileName();
    if (path.isEmpty())
        return;
    // The check comes before anything is stored, so a rejected pick keeps the earlier choice and
    // the OK state.
    const QString reason = nonRegularFileReason(path);
    if (!reason.isEmpty()) {
        showMessage(QMessageBox::Warning, QStringLiteral("Unusable File"),
                    QStringLiteral("This cannot be copied to the module:\n%1\n\n%2").arg(path, reason));
        return;
    }
    fileEdit->setText(path);
    m_chosenPath = path;
    okButton->setEnabled(true);
    const QFileInfo info(path);
    // Integer division: 5000 bytes shows as "4 KB (5000 bytes)". If the file has gone, the label
    // keeps its old text.
    if (info.exists())
        fileSizeLabel->setText(QStringLiteral("%1 KB (%2 bytes)").arg(info.size() / 1024).arg(info.size()));
    describeFile(path);
}

void FilePickerDialog::accept()
{
    if (m_chosenPath.isEmpty()) {
        showMessage(QMessageBox::Warning, QStringLiteral("No File Selected"),
                    QStringLiteral("Please select a file before clicking OK."));
        return;
    }
    const bool flash = flashRadio->isChecked();
    const QString folder = flash ? m_flashFolder : m_microSDFolder;
    const QString drive = flash ? QStringLiteral("a:") : QStringLiteral("b:");
    // "Font.TTF" becomes "font.ttf", giving the drive path "a:/font.ttf" of 11 characters.
    QString name = QFileInfo(m_chosenPath).fileName().toLower();
    // The name is checked before any copy, so a bad name leaves the folder untouched.
    if (!usableModulePath(drive + QLatin1Char('/') + name)) {
        showMessage(QMessageBox::Warning, QStringLiteral("Unsuitable File Name"),
                    QStringLiteral("The module names its files in plain ASCII, at most %1 characters with the "
                                   "drive:\n%2\n\nRename the file and select it again.")
                        .arg(GFX_MODULE_PATH_MAX - 1)
                        .arg(name));
        return;
    }

    QString destination = folder + QLatin1Char('/') + name;
    bool copy = true;
    const QFileInfo target(destination);
    if (nameTaken(destination)) {
        // A link in the drive folder is no file of the module's: it is never taken as the copy.
        if (!target.isSymLink()
            && (target.canonicalFilePath() == QFileInfo(m_chosenPath).canonicalFilePath()
                || sameFileContents(m_chosenPath, destination))) {
            // The same file, or one with identical bytes, is reused in place and its drive path is
            // still recorded.
            copy = false;
        } else {
            switch (askExistingFile(destination)) {
            case ReplaceExisting:
                // Replace keeps the destination, and the copy below writes over it.
                break;
            case KeepBoth: {
                QString free;
                // Tries name-2 up to name-99 and takes the first that is both free in the folder
                // and a usable module path: "font.ttf" gives "font-2.ttf", then "font-3.ttf".
                for (int n = 2; n <= KeepBothMaxNumber && free.isEmpty(); ++n) {
                    const QString candidate = numberedName(name, n);
                    if (!nameTaken(folder + QLatin1Char('/') + candidate)
                        && usableModulePath(drive + QLatin1Char('/') + candidate))
                        free = candidate;
                }
                // If every number is taken or too long, nothing is copied and the dialog stays
                // open.
                if (free.isEmpty()) {
                    showMessage(QMessageBox::Critical, QStringLiteral("Copy Failed"),
                                QStringLiteral("No free name for a second copy of %1 in:\n%2").arg(name, folder));
                    return;
                }
                name = free;
                destination = folder + QLatin1Char('/') + name;
                break;
            }
            case CancelCopy:
                // Cancelling returns without closing, so the user can pick another target or file.
                return;
            }
        }
    }

    QString error;
    // The copy is skipped when an identical file is already in place.
    if (copy && !copyRegularFile(m_chosenPath, destination, &error)) {
        showMessage(QMessageBox::Critical, QStringLiteral("Copy Failed"),
                    QStringLiteral("Failed to copy file to:\n") + destination + QStringLiteral("\n\n") + error);
        return;
    }
    // Uses the final name, so Keep Both records a path such as "a:/font-2.ttf". It is set only
    // after a successful copy or a reused file.
    m_modulePath = drive + QLatin1Char('/') + name;
    // Each earlier failure returns before this line, so the dialog closes only with a valid module
    // path set.
    QDialog::accept();
}
