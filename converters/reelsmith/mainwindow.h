// reelsmith's window: chooses the video and the output file, and converts the video into the
// module's video file on the GUI thread, with mplayer cutting it into frames first.
#ifndef REELSMITH_MAINWINDOW_H
#define REELSMITH_MAINWINDOW_H

#include <functional>

#include <QMainWindow>

#include "reelsmith/framegeometry.h"

class ReplacementFile;

namespace reelsmith {

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Longest mplayer run before it is stopped and the conversion reported as failed; long
    // videos take long, but a player stuck on its input must not block the tool for ever.
    static constexpr int DefaultMplayerTimeLimitMs = 4 * 60 * 60 * 1000;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Seams that tests answer in place of the user.
    std::function<void(const QString &title, const QString &text)> showWarning;
    std::function<QString(const QString &title, const QString &startFolder)> chooseFramesFolder;
    int mplayerTimeLimitMs = DefaultMplayerTimeLimitMs;
    // Fits each turned frame; a test stands in for a fit that runs out of memory.
    std::function<QImage(const QImage &picture, int w, int h, ResizeMode mode)> fit = fitFrame;

public slots:
    void doConvert();
    void doQuit();
    void doOutputFileBrowse();
    void doInputFileBrowse();
    void paletteChanged(int index);

private:
    void convertVideo(QString framesFolder, ReplacementFile *output);
    bool runMplayer(const QString &workingFolder);
    void fail(const QString &statusLine, const QString &title, const QString &text);
    void status(const QString &line);
    QString framesFolderToOffer() const;

    Ui::MainWindow *ui;
};

} // namespace reelsmith

#endif
