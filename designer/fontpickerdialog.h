#ifndef FONTPICKERDIALOG_H
#define FONTPICKERDIALOG_H

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Chooses a TrueType or OpenType font, an installed one by family and style or any font file,
// shows facts about it and copies its file into one of the two drive folders. The file behind
// an installed font comes from fc-match, or from a scan of the font folders when fc-match does
// not know the family.
class FontPickerDialog : public QDialog
{
    Q_OBJECT

public:
    FontPickerDialog(const QString &obFlash, const QString &microSD, QWidget *parent = nullptr);

    QString fontFilePath() const { return destinationPath; }
    QString fontFamily() const { return fontName; }
    QString fontStyle() const;

    QString findFontFile(const QString &family, const QString &style);
    static QString fontFileMap(const QString &family, const QString &style);
    // "Bold Italic", "Bold", "Italic" or "Regular", from a font file's base name.
    static QString inferFontStyle(const QString &baseName);

    // The font configuration tool that findFontFile starts; a test may put a stand-in here.
    static QString fcMatchProgram;
    static constexpr int FcMatchTimeoutMs = 3000;

    // Seams for tests: message boxes, the replace question and the open-file dialog (an empty
    // result is a cancel).
    std::function<void(const QString &title, const QString &text)> showInformation;
    std::function<void(const QString &title, const QString &text)> showWarning;
    std::function<void(const QString &title, const QString &text)> showCritical;
    std::function<bool(const QString &title, const QString &text)> askQuestion;
    std::function<QString()> askOpenFileName;

public slots:
    void accept() override;

private slots:
    void onModeChanged(int index);
    void onBrowseClicked();
    void onSystemFontChanged();

private:
    void fillStyles();
    void updateFontInfo(const QString &path, const QString &name);

    QComboBox *locationCB = nullptr;
    QFormLayout *selectionLayout = nullptr;
    QFontComboBox *familyCB = nullptr;
    QComboBox *styleCB = nullptr;
    QLineEdit *fileLE = nullptr;
    QPushButton *browsePB = nullptr;
    QLabel *fontNameL = nullptr;
    QLabel *fontFileL = nullptr;
    QLabel *charactersL = nullptr;
    QLabel *fileSizeL = nullptr;
    QRadioButton *flashRB = nullptr;
    QRadioButton *microSDRB = nullptr;
    QPushButton *okPB = nullptr;
    QString flashFolder;
    QString microSDFolder;
    QString sourcePath;
    QString destinationPath;
    QString fontName;
    QString style;
};

#endif
