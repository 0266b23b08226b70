/*
 * Lets the user pick either an installed font by family and style or a font file found by
 * browsing, and on OK copies that font's file into the flash or microSD folder. For an installed
 * font, findFontFile asks the fc-match program for the file and, failing that, uses fontFileMap,
 * which fills a process-wide "family|style" table by scanning the usual font folders. Both the
 * installed-font path and the browse path end in updateFontInfo, which records sourcePath and
 * fontName, enables OK when the file exists and counts the font's characters. accept then copies
 * sourcePath unless the destination already is that file or has equal contents. Message boxes and
 * the open-file dialog are called through std::function members set in the constructor, so a
 * caller can replace them.
 */
#include "fontpickerdialog.h"

#include "localfile.h"
#include "replacementfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QVBoxLayout>

// A bare program name, which QProcess looks up on the search path when findFontFile starts it.
QString FontPickerDialog::fcMatchProgram = QStringLiteral("fc-match");

namespace {

// Row indices of selectionLayout; they match the order of the constructor's addRow calls, so
// setRowVisible(FileRow) hides the file row and not another one.
enum SelectionRow { LocationRow, FamilyRow, StyleRow, FileRow };

// Filled once per run by the folder scan; a scan that finds nothing is repeated next time.
QMap<QString, QString> &scannedFonts()
{
    // Keys are "family|style" and "family|" (the family alone); values are font file paths. As a
    // function-local static, the table lives for the whole process and every dialog shares it.
    static QMap<QString, QString> table;
    return table;
}

// Characters that a font configuration pattern reads as syntax ("Foo-12" is Foo at size 12).
QString escapePatternValue(const QString &value)
{
    // Each backslash, hyphen, colon and comma gets a leading backslash, so "Foo-Bar" becomes
    // "Foo\-Bar" and reaches fc-match as one family value.
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char(','))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// fc-match answers every pattern with some font; one of another family is no answer.
bool familyMatches(const QString &reported, const QString &family)
{
    // fc-match may report several comma-separated family names. Each is compared trimmed and
    // case-insensitively, so the report "DejaVu Sans, DejaVu" matches the family "dejavu sans".
    const QStringList names = reported.split(QLatin1Char(','));
    for (const QString &name : names) {
        if (name.trimmed().compare(family.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Adds a font file to the application font database, which reads it by name: only a regular
// file is handed over, since the read of a pipe or a device would wait for ever.
int addFontFile(const QString &path)
{
    // Returns -1, the value addApplicationFont gives on failure, so callers treat a non-regular
    // path like an unreadable font.
    if (!nonRegularFileReason(path).isEmpty())
        return -1;
    return QFontDatabase::addApplicationFont(path);
}

// Scans the system and per-user font folders recursively for .ttf and .otf files in either case.
// Each readable file is registered only long enough to learn its families. The first file seen for
// a key keeps it, and the style key uses the style guessed from the file name. For example,
// "DejaVuSans-Bold.ttf" with family DejaVu Sans fills "DejaVu Sans|Bold", and also fills "DejaVu
// Sans|" if no earlier file did.
void buildFontTable(QMap<QString, QString> &table)
{
    const QString home = QDir::homePath();
    const QStringList roots = { QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts"),
                                home + QStringLiteral("/.fonts"), home + QStringLiteral("/.local/share/fonts") };
    const QStringList patterns = { QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.TTF"),
                                   QStringLiteral("*.OTF") };
    for (const QString &root : roots) {
        // A root that does not exist, such as a missing ~/.fonts, is skipped.
        if (!QFileInfo(root).isDir())
            continue;
        QDirIterator it(root, patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const int id = addFontFile(file);
            if (id < 0)
                continue;
            const QString style = FontPickerDialog::inferFontStyle(it.fileInfo().baseName());
            for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
                const QString styleKey = family + QLatin1Char('|') + style;
                const QString familyKey = family + QLatin1Char('|');
                if (!table.contains(styleKey))
                    table.insert(styleKey, file);
                if (!table.contains(familyKey))
                    table.insert(familyKey, file);
            }
            // Unregistered again so the scan adds nothing lasting to the application font
            // database.
            QFontDatabase::removeApplicationFont(id);
        }
    }
}

} // namespace

FontPickerDialog::FontPickerDialog(const QString &obFlash, const QString &microSD, QWidget *parent)
    : QDialog(parent)
    , flashFolder(obFlash)
    , microSDFolder(microSD)
{
    setWindowTitle(tr("Select Font"));
    setMinimumWidth(500);
    auto *mainLayout = new QVBoxLayout(this);

    auto *selectionGB = new QGroupBox(tr("Font Selection"), this);
    selectionLayout = new QFormLayout(selectionGB);
    locationCB = new QComboBox(selectionGB);
    locationCB->setObjectName(QStringLiteral("locationCB"));
    locationCB->addItems({ tr("System Font"), tr("Font File") });
    selectionLayout->addRow(tr("Location:"), locationCB);
    familyCB = new QFontComboBox(selectionGB);
    familyCB->setObjectName(QStringLiteral("familyCB"));
    selectionLayout->addRow(tr("Family:"), familyCB);
    styleCB = new QComboBox(selectionGB);
    styleCB->setObjectName(QStringLiteral("styleCB"));
    selectionLayout->addRow(tr("Style:"), styleCB);
    auto *fileRow = new QHBoxLayout;
    fileLE = new QLineEdit(selectionGB);
    fileLE->setObjectName(QStringLiteral("fileLE"));
    fileLE->setReadOnly(true);
    fileLE->setPlaceholderText(tr("No file selected..."));
    fileRow->addWidget(fileLE, 1);
    browsePB = new QPushButton(tr("Browse..."), selectionGB);
    browsePB->setObjectName(QStringLiteral("browsePB"));
    fileRow->addWidget(browsePB);
    selectionLayout->addRow(tr("File:"), fileRow);
    // Location starts at System Font (index 0), so only the family and style rows show at first.
    selectionLayout->setRowVisible(FileRow, false);
    mainLayout->addWidget(selectionGB);

    // This first run comes before fontNameL, okPB and the message callbacks exist.
    // onSystemFontChanged's fontNameL check keeps it from calling the still-empty showInformation,
    // and updateFontInfo stores the choice but returns before it touches any widget.
    fillStyles();
    connect(familyCB, &QFontComboBox::currentFontChanged, this, &FontPickerDialog::fillStyles);
    // fillStyles blocks this signal while it refills the list, so a family change leads to one
    // lookup rather than one per added style.
    connect(styleCB, &QComboBox::currentIndexChanged, this, &FontPickerDialog::onSystemFontChanged);
    connect(browsePB, &QPushButton::clicked, this, &FontPickerDialog::onBrowseClicked);

    auto *infoGB = new QGroupBox(tr("Font Info"), this);
    auto *infoLayout = new QFormLayout(infoGB);
    fontNameL = new QLabel(QStringLiteral("-"), infoGB);
    fontNameL->setObjectName(QStringLiteral("fontNameL"));
    infoLayout->addRow(tr("Font Name:"), fontNameL);
    fontFileL = new QLabel(QStringLiteral("-"), infoGB);
    fontFileL->setObjectName(QStringLiteral("fontFileL"));
    fontFileL->setWordWrap(true);
    infoLayout->addRow(tr("Font File:"), fontFileL);
    charactersL = new QLabel(QStringLiteral("-"), infoGB);
    charactersL->setObjectName(QStringLiteral("charactersL"));
    infoLayout->addRow(tr("Characters:"), charactersL);
    fileSizeL = new QLabel(QStringLiteral("-"), infoGB);
    fileSizeL->setObjectName(QStringLiteral("fileSizeL"));
    infoLayout->addRow(tr("File Size:"), fileSizeL);
    mainLayout->addWidget(infoGB);

    auto *copyGB = new QGroupBox(tr("Copy Font To"), this);
    auto *copyLayout = new QVBoxLayout(copyGB);
    flashRB = new QRadioButton(tr("On-Board Flash:  ") + flashFolder, copyGB);
    flashRB->setObjectName(QStringLiteral("flashRB"));
    // Flash is the default destination folder.
    flashRB->setChecked(true);
    copyLayout->addWidget(flashRB);
    microSDRB = new QRadioButton(tr("microSD Card:    ") + microSDFolder, copyGB);
    microSDRB->setObjectName(QStringLiteral("microSDRB"));
    copyLayout->addWidget(microSDRB);
    mainLayout->addWidget(copyGB);

    auto *noteGB = new QGroupBox(this);
    auto *noteLayout = new QVBoxLayout(noteGB);
    auto *note = new QLabel(
        tr("- Verify the selected font's copyright and licensing terms before use.\n"
           "- Large and/or complex glyph fonts may be slow to render on the module.\n"
           "- Use font editing software (e.g. FontForge) to simplify and trim font files if needed."),
        noteGB);
    note->setWordWrap(true);
    noteLayout->addWidget(note);
    mainLayout->addWidget(noteGB);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okPB = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until updateFontInfo sees an existing file.
    okPB->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &FontPickerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FontPickerDialog::reject);
    mainLayout->addWidget(buttons);
    // Switching to Font File only swaps the rows and leaves sourcePath as it was. Switching back
    // resolves the current family and style again.
    connect(locationCB, &QComboBox::currentIndexChanged, this, &FontPickerDialog::onModeChanged);

    showInformation = [this](const QString &title, const QString &text) {
        QMessageBox::information(this, title, text);
    };
    showWarning = [this](const QString &title, const QString &text) { QMessageBox::warning(this, title, text); };
    showCritical = [this](const QString &title, const QString &text) {
        QMessageBox::critical(this, title, text, QMessageBox::Ok);
    };
    askQuestion = [this](const QString &title, const QString &text) {
        // No is the default button of the replace question.
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    // onBrowseClicked takes an empty result as a cancel.
    askOpenFileName = [this] {
        return QFileDialog::getOpenFileName(this, tr("Select Font File"), QString(),
                                            tr("Font Files (*.ttf *.otf);;All Files (*)"));
    };
    adjustSize();
}

// A style is reported only in System Font mode. A browsed file gives an empty style even when
// style still holds an earlier system choice.
QString FontPickerDialog::fontStyle() const { return locationCB->currentIndex() == 0 ? style : QString(); }

// Runs on every family change. When the family has no styles, styleCB stays empty and the lookup
// uses the family alone, because both findFontFile and fontFileMap treat an empty style as "any".
void FontPickerDialog::fillStyles()
{
    styleCB->blockSignals(true);
    styleCB->clear();
    styleCB->addItems(QFontDatabase::styles(familyCB->currentText()));
    styleCB->blockSignals(false);
    onSystemFontChanged();
}

void FontPickerDialog::onModeChanged(int index)
{
    selectionLayout->setRowVisible(FamilyRow, index == 0);
    selectionLayout->setRowVisible(StyleRow, index == 0);
    selectionLayout->setRowVisible(FileRow, index != 0);
    if (index == 0)
        onSystemFontChanged();
}

// When the lookup fails, sourcePath, fontName and style keep their earlier values, so OK still
// refers to the last font that was found. style is stored only after a file is found, which keeps
// it paired with sourcePath.
void FontPickerDialog::onSystemFontChanged()
{
    const QString family = familyCB->currentText();
    const QString chosenStyle = styleCB->currentText();
    const QString file = findFontFile(family, chosenStyle);
    if (file.isEmpty()) {
        // fontNameL is null only during the constructor's first lookup, so no message box shows
        // then.
        if (fontNameL) {
            QString name = family;
            if (!chosenStyle.isEmpty())
                name += QLatin1Char(' ') + chosenStyle;
            showInformation(tr("Font File Not Found"),
                            tr("The font file for \"%1\" could not be located automatically.\n\n"
                               "Please select the font file manually.")
                                .arg(name));
        }
        return;
    }
    updateFontInfo(file, family);
    style = chosenStyle;
}

// Family "Foo-Bar" with style "Bold" gives the pattern "Foo\-Bar:style=Bold". fc-match prints the
// file on its first line and the family list on its second. Its answer is used only when the file
// is non-empty and a reported family matches. A wrong family, a timeout, a crash or a program that
// will not start all fall back to the scan table.
QString FontPickerDialog::findFontFile(const QString &family, const QString &style)
{
    QString pattern = escapePatternValue(family);
    if (!style.isEmpty())
        pattern += QStringLiteral(":style=") + escapePatternValue(style);

    QProcess fcMatch;
    // The C++ literal passes a backslash and an n, which fc-match's format expands into the line
    // break between file and family.
    fcMatch.start(fcMatchProgram, { pattern, QStringLiteral("--format=%{file}\\n%{family}") });
    // waitForFinished is false when the program fails to start or runs past 3000 ms. After a start
    // failure the state is NotRunning, so no kill is tried.
    if (fcMatch.waitForFinished(FcMatchTimeoutMs) && fcMatch.exitStatus() == QProcess::NormalExit) {
        const QStringList lines = QString::fromUtf8(fcMatch.readAllStandardOutput()).split(QLatin1Char('\n'));
        const QString file = lines.value(0).trimmed();
        if (!file.isEmpty() && familyMatches(lines.value(1), family))
            return file;
    } else if (fcMatch.state() != QProcess::NotRunning) {
        // A hung fc-match is killed and waited for so that no running process outlives this call.
        fcMatch.kill();
        fcMatch.waitForFinished(FcMatchTimeoutMs);
    }
    return fontFileMap(family, style);
}

// The first call scans the folders, which can be slow. A scan that finds nothing leaves the table
// empty, so the next call scans again. The exact "family|style" key is tried first, then
// "family|". An unknown family gives an empty string. Only the four style names that
// inferFontStyle produces can ever match a style key, so a style such as "Oblique" always falls
// back to the family's first file.
QString FontPickerDialog::fontFileMap(const QString &family, const QString &style)
{
    QMap<QString, QString> &table = scannedFonts();
    if (table.isEmpty())
        buildFontTable(table);
    const QString styleKey = family + QLatin1Char('|') + style;
    if (table.contains(styleKey))
        return table.value(styleKey);
    return table.value(family + QLatin1Char('|'));
}

// Tests run from most to least specific, so bold-italic names are not caught by the plain bold
// test. The suffix rules fit short file names: "sansbi" gives Bold Italic (the "bi" test comes
// before the "i" test), "sansbd" gives Bold, and "sansi" gives Italic. Any name ending in b, z or
// i counts as styled.
QString FontPickerDialog::inferFontStyle(const QString &baseName)
{
    const QString name = baseName.toLower();
    auto containsAny = [&name](std::initializer_list<const char *> parts) {
        for (const char *part : parts) {
            if (name.contains(QLatin1String(part)))
                return true;
        }
        return false;
    };
    if (containsAny({ "bolditalic", "bold-italic", "boldoblique", "bold-oblique" })
        || name.endsWith(QLatin1String("bi")) || name.endsWith(QLatin1Char('z')))
        return QStringLiteral("Bold Italic");
    if (name.contains(QLatin1String("bold")) || name.endsWith(QLatin1String("bd")) || name.endsWith(QLatin1Char('b')))
        return QStringLiteral("Bold");
    if (containsAny({ "italic", "oblique" }) || name.endsWith(QLatin1Char('i')))
        return QStringLiteral("Italic");
    return QStringLiteral("Regular");
}

void FontPickerDialog::onBrowseClicked()
{
    const QString path = askOpenFileName();
    if (path.isEmpty())
        return;
    // Non-regular paths are rejected with their reason before anything else is read.
    const QString reason = nonRegularFileReason(path);
    if (!reason.isEmpty()) {
        showWarning(tr("Unusable File"), tr("This cannot be used as a font file:\n%1\n\n%2").arg(path, reason));
        return;
    }
    fileLE->setText(path);
    QString name;
    const int id = addFontFile(path);
    // An unreadable font still shows its path; the name stays empty and is shown as Unknown. Only
    // a file's first family is kept.
    if (id >= 0) {
        name = QFontDatabase::applicationFontFamilies(id).value(0);
        QFontDatabase::removeApplicationFont(id);
    }
    updateFontInfo(path, name);
}

// Stores the choice before the label check, so even the constructor's first lookup records
// sourcePath and fontName.
void FontPickerDialog::updateFontInfo(const QString &path, const QString &name)
{
    sourcePath = path;
    fontName = name;
    if (!fontNameL)
        return;

    const QFileInfo info(path);
    const bool exists = !path.isEmpty() && info.exists();
    okPB->setEnabled(exists);
    fontNameL->setText(name.isEmpty() ? tr("Unknown") : name);
    fontFileL->setText(path.isEmpty() ? tr("Unknown") : path);

    int id = -1;
    // Only .ttf and .otf names are registered, so that the QFont built from the family name can
    // find a font that is not installed. It is unregistered after counting.
    if (path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
        id = addFontFile(path);
    // A wait cursor covers the 65535 lookups below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The count goes by family name, not by file: an empty name counts the "Sans" family. Code
    // points 1 to 0xFFFF are tried, so a font that maps only the 95 printable ASCII codes reports
    // 95.
    const QRawFont font = QRawFont::fromFont(QFont(name.isEmpty() ? QStringLiteral("Sans") : name, 12));
    int characters = 0;
    for (uint code = 1; code <= 0xFFFF; ++code) {
        if (font.supportsCharacter(code))
            ++characters;
    }
    QApplication::restoreOverrideCursor();
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
    // A count of zero is shown as Unknown.
    charactersL->setText(characters ? QString::number(characters) : tr("Unknown"));

    // Whole kilobytes by integer division: 150000 bytes shows as "146 KB (150000 bytes)".
    fileSizeL->setText(exists ? tr("%1 KB (%2 bytes)").arg(info.size() / 1024).arg(info.size()) : tr("Unknown"));
}

// The destination is the chosen folder plus the source's file name in lower case, so
// "/src/Foo-Bold.TTF" copied to folder F becomes "F/foo-bold.ttf". An existing different file is
// replaced after asking when the font came from a browsed file, and without asking when it is an
// installed font.
void FontPickerDialog::accept()
{
    if (sourcePath.isEmpty()) {
        showWarning(tr("No Font Selected"), tr("Please select a font before clicking OK."));
        return;
    }
    const QString folder = flashRB->isChecked() ? flashFolder : microSDFolder;
    const QString destination = folder + QLatin1Char('/') + QFileInfo(sourcePath).fileName().toLower();
    const QFileInfo target(destination);

    bool copy = true;
    if (target.exists() || target.isSymLink()) {
        // The chosen file itself, or one just like it, needs no copy; a link in the drive folder
        // is no file of the module's and never stands for the copy.
        if (!target.isSymLink()
            && (target.canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath()
                || sameFileContents(sourcePath, destination))) {
            copy = false;
        } else if (locationCB->currentIndex() != 0
                   && !askQuestion(tr("Replace Font File"),
                                   tr("The folder already holds a different file named \"%1\".\n\n"
                                      "Replace it with the chosen font?")
                                       .arg(target.fileName()))) {
            // Answering No keeps the dialog open and copies nothing.
            return;
        }
    }
    QString error;
    // The error text filled in by copyRegularFile is added to the message.
    if (copy && !copyRegularFile(sourcePath, destination, &error)) {
        showCritical(tr("Copy Failed"),
                     tr("Failed to copy font file to:\n") + destination + QStringLiteral("\n\n") + error);
        return;
    }
    // Set only after a successful or skipped copy, so fontFilePath stays empty after Cancel or a
    // failed copy.
    destinationPath = destination;
    QDialog::accept();
}
