// glyphsmith's window: a desktop font rendered character by character into the module's cell,
// shown as a table and a zoomed editor, edited in grey steps and written to or read from a font
// file. All work runs on the GUI thread.
#ifndef GLYPHSMITH_MAINWINDOW_H
#define GLYPHSMITH_MAINWINDOW_H

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QSize>

#include <functional>
#include <vector>

#include "glyphsmith/fontio.h"
#include "glyphsmith/glyphrender.h"

class QErrorMessage;

namespace glyphsmith {

namespace Ui {
class MainWindow;
}

class CharBox;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The dialogs sit behind these, so that a test can answer them.
    std::function<QString(const QString &caption)> askSaveFileName;
    std::function<QString(const QString &caption)> askOpenFileName;
    std::function<bool()> askCreateCustom;
    std::function<bool(QFont *font)> askFont;
    std::function<bool()> askOverwriteCustom;
    std::function<void(const QString &message)> showError;

    const GlyphSlot &glyphSlot(int code) const;
    QSize cellSize() const;
    int selectedChar() const;
    QFont currentFont() const;

public slots:
    void showFontSelection();
    void updateTable();
    void loadFromFile();
    void exportToFile();
    void charSelected(int row, int column);
    void updateExample();
    void optionsUpdated();
    void calcMaxCharSize();
    void sizeUpdated();
    void revertChar();
    void propWidthUpdated();
    QImage renderChar(QFont font, int fontPointSize, int code, int width, int height, bool aa,
                      bool merge, bool darken);
    QSize getCharSize(QFont font, int fontPointSize, int code, bool aa);
    void exampleChanged(int x, int y, bool lighter);

private:
    void clearCustomGlyphs();
    void recropCustomGlyphs();
    FontSettings currentSettings() const;
    void applyFontFile(const FontFileData &file, const QFont *storedFont);
    QImage zoomedGlyph(const QImage &glyph, int propWidth) const;

    Ui::MainWindow *ui;
    CharBox *charBox;
    QErrorMessage *errorMessage;
    QFont font;
    int selected = 32;
    std::vector<GlyphSlot> glyphSlots;
    int cellWidth = -1;
    int cellHeight = -1;
    int leftBorder = 0;
    int topBorder = 0;
    int acceptedRow = 0;
    int acceptedColumn = 1;
};

} // namespace glyphsmith

#endif
