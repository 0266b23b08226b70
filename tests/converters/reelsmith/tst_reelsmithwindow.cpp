#include <QtTest>

#include <algorithm>
#include <optional>

#include <csignal>
#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QScrollBar>
#include <QSettings>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>

#include "filesizelimit.h"
#include "hvmtestfile.h"
#include "latepipepeer.h"
#include "linkedsaves.h"
#include "modalanswer.h"
#include "pngdump.h"
#include "reelsmith/framegeometry.h"
#include "reelsmith/framesource.h"
#include "reelsmith/mainwindow.h"
#include "synccount.h"

using reelsmith::MainWindow;

// Runs this program as the child of killedConversionLeavesNothing: "<option> <frames> <output>".
static const char ConvertUntilKilledOption[] = "--convert-until-killed";
// The frame at which that child kills itself, and the frames its conversion has in all.
static constexpr int KillAtFrame = 20;
static constexpr int KilledRunFrames = 40;

// Each end-to-end run must end well inside the test's own time-out, even if mplayer stalls.
static constexpr int TestMplayerLimitMs = 30000;
// The window's size as the form gives it.
static constexpr QSize FormSize(600, 600);
// Status lines the window shows at its form size without scrolling.
static constexpr int ShownStatusLines = 6;

// A picture of four flat quadrants, each its own grey, so that where each lands tells the turn
// and the fit: top left, top right, bottom left, bottom right.
static constexpr int QuadrantGreys[4] = { 30, 90, 150, 210 };
static QImage quadrants(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int g = QuadrantGreys[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
            picture.setPixel(x, y, qRgb(g, g, g));
        }
    }
    return picture;
}

// A long picture in the given format: its grey falls slowly from one end of its long side to the
// other and alternates along its short side, so that which part a frame shows, and how it is
// scaled, both tell. Black nowhere.
static QImage longPicture(const QSize &size, QImage::Format format)
{
    const bool tall = size.height() > size.width();
    const int length = tall ? size.height() : size.width();
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int along = tall ? y : x;
            const int across = tall ? x : y;
            const int g = 220 - int(160 * qint64(along) / length) - 40 * (across % 2);
            picture.setPixel(x, y, qRgb(g, g, g));
        }
    }
    return picture.convertToFormat(format, Qt::ThresholdDither);
}

// The grey at pixel (x, y) of the picture smoothly scaled to scaledW x scaledH, worked out here
// in floating point: the four source pixels around the pixel's centre, weighed by distance.
static double smoothGrey(const QImage &picture, qint64 scaledW, qint64 scaledH, qint64 x, qint64 y)
{
    auto locate = [](qint64 i, qint64 scaled, int size, int *low, double *weight) {
        const double p = std::clamp((double(i) + 0.5) * size / double(scaled) - 0.5, 0.0, double(size - 1));
        *low = int(p);
        *weight = p - *low;
    };
    int x0 = 0;
    int y0 = 0;
    double fx = 0;
    double fy = 0;
    locate(x, scaledW, picture.width(), &x0, &fx);
    locate(y, scaledH, picture.height(), &y0, &fy);
    const int x1 = std::min(x0 + 1, picture.width() - 1);
    const int y1 = std::min(y0 + 1, picture.height() - 1);
    auto grey = [&](int px, int py) { return double(qGray(picture.pixel(px, py))); };
    return (1 - fy) * ((1 - fx) * grey(x0, y0) + fx * grey(x1, y0)) + fy * ((1 - fx) * grey(x0, y1) + fx * grey(x1, y1));
}

struct Landmark
{
    QPoint at;
    int grey;
};
Q_DECLARE_METATYPE(QList<Landmark>)

struct Warning
{
    QString title;
    QString text;
};

class TestReelsmithWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString tempRoot;
    MainWindow *window = nullptr;
    QList<Warning> warnings;
    QString framesFolder;
    QString chooserTitle;
    QString chooserStart;
    decltype(MainWindow::chooseFramesFolder) realChooser;

    template<typename T>
    T *child(const char *name)
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QString statusText() { return child<QTextEdit>("statusTE")->toPlainText(); }
    QString path(const QString &name) const { return work.filePath(name); }

    // A clip of n frames whose grey steps up by 8 per frame.
    QString clip(const QString &name, int frames, int w = 32, int h = 16)
    {
        QList<int> levels;
        for (int k = 0; k < frames; ++k)
            levels << 40 + 8 * k;
        const QString file = path(name);
        if (!writeY4m(file, w, h, levels))
            qFatal("can not write %s", qPrintable(file));
        return file;
    }

    void convert(const QString &input, const QString &output)
    {
        child<QLineEdit>("inputFileLE")->setText(input);
        child<QLineEdit>("outputFileLE")->setText(output);
        child<QPushButton>("convertPB")->click();
    }

    // Fills framesFolder, made anew as the folder name in the test's folder, with count frames of
    // four quadrants in one sub-folder, ready for "Use Existing".
    bool quadrantFrames(const QString &name, int count, const QSize &size = QSize(40, 20))
    {
        framesFolder = path(name);
        if (!QDir(framesFolder).removeRecursively() || !QDir().mkpath(framesFolder + QStringLiteral("/out00000001")))
            return false;
        for (int n = 1; n <= count; ++n) {
            if (!quadrants(size.width(), size.height()).save(reelsmith::frameFilePath(framesFolder, 1, n), "JPEG"))
                return false;
        }
        return true;
    }

    // The folder name in the test's folder, made anew, holding "video.hvm" with the bytes earlier.
    bool earlierOutput(const QString &name, const QByteArray &earlier, QString *output)
    {
        const QString folder = path(name);
        *output = folder + QStringLiteral("/video.hvm");
        QFile f(*output);
        return QDir(folder).removeRecursively() && QDir().mkpath(folder) && f.open(QIODevice::WriteOnly)
            && f.write(earlier) == earlier.size();
    }

    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool tempRootEmpty() const { return QDir(tempRoot).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // mplayer's frame folders go under the temporary directory; keep this test's apart.
        tempRoot = path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tempRoot));
        qputenv("TMPDIR", tempRoot.toLocal8Bit());
        QCOMPARE(QDir::tempPath(), tempRoot);
        // The program's settings go to this test's folder, never the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(QStringLiteral("settings")));
        QVERIFY(QSettings(QStringLiteral("Halvane"), QStringLiteral("reelsmith")).fileName().startsWith(work.path()));
    }

    void init()
    {
        window = new MainWindow;
        window->mplayerTimeLimitMs = TestMplayerLimitMs;
        window->showWarning = [this](const QString &title, const QString &text) { warnings << Warning { title, text }; };
        realChooser = window->chooseFramesFolder;
        window->chooseFramesFolder = [this](const QString &title, const QString &start) {
            chooserTitle = title;
            chooserStart = start;
            return framesFolder;
        };
        warnings.clear();
        window->show();
    }

    void cleanup()
    {
        delete window;
        window = nullptr;
        QVERIFY(!QApplication::overrideCursor());
    }

    void form()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("reelsmith (Halvane America Inc.)"));
        QCOMPARE(child<QSpinBox>("outputWidthSB")->maximum(), 255);
        QCOMPARE(child<QSpinBox>("outputHeightSB")->maximum(), 255);
        QVERIFY(!child<QComboBox>("paletteSizeCB")->isEnabled());
        QCOMPARE(child<QComboBox>("rotateCB")->itemText(1), QStringLiteral("90°"));
        QVERIFY(!saveScreenshot(window, QStringLiteral("reelsmith_mainwindow")).isEmpty());
    }

    // The whole road: header, one record per video frame, each the greyed picture of its JPEG.
    void endToEnd_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("storedWidth");
        QTest::addColumn<int>("storedHeight");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("frameTime");
        QTest::addColumn<bool>("negative");
        QTest::newRow("defaults give 244x68") << 0 << 0 << 244 << 68 << 0 << 1 << false;
        QTest::newRow("100x0 gives 100x68, rate 5") << 100 << 0 << 100 << 68 << 2 << 4 << false;
        QTest::newRow("largest, negative, rate 1") << 255 << 255 << 255 << 255 << 4 << 20 << true;
    }
    void endToEnd()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, storedWidth);
        QFETCH(int, storedHeight);
        QFETCH(int, rate);
        QFETCH(int, frameTime);
        QFETCH(bool, negative);
        const int frames = 4;
        const QString input = clip(QStringLiteral("e2e.y4m"), frames);
        const QString output = path(QStringLiteral("e2e.hvm"));
        child<QSpinBox>("outputWidthSB")->setValue(width);
        child<QSpinBox>("outputHeightSB")->setValue(height);
        child<QComboBox>("outputFramerateCB")->setCurrentIndex(rate);
        child<QComboBox>("negativeCB")->setCurrentIndex(negative ? 1 : 0);
        child<QCheckBox>("keepOriginalCB")->setChecked(true);
        convert(input, output);

        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        const QString status = statusText();
        QVERIFY2(status.endsWith(QStringLiteral("Finished conversion.")), qPrintable(status));
        QVERIFY(status.contains(QStringLiteral("    found 4 image frames.")));
        const QByteArray file = readAll(output);
        const QByteArray header = file.left(6);
        QCOMPARE(header.toHex(' '), QByteArray::fromRawData("\xB3\x01", 2).toHex(' ') + ' '
                                        + QByteArray(1, char(storedWidth)).toHex() + ' '
                                        + QByteArray(1, char(storedHeight)).toHex() + " 08 "
                                        + QByteArray(1, char(frameTime)).toHex());
        const HvmTestFile read = readHvm(file);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), frames);

        // The kept JPEG frames tell what each record must hold.
        const QRegularExpression kept(QStringLiteral("Image frame files are kept in: (.*)"));
        const QString folder = kept.match(status).captured(1);
        QVERIFY(!folder.isEmpty());
        for (int k = 0; k < frames; ++k) {
            const QString jpeg = QStringLiteral("%1/out00000001/%2.jpg").arg(folder).arg(k + 1, 8, 10, QLatin1Char('0'));
            QImage expected = reelsmith::fitFrame(QImage(jpeg), storedWidth, storedHeight, reelsmith::FitBoth);
            reelsmith::greyFrame(&expected, negative);
            QByteArray bytes(storedWidth * storedHeight, char(0));
            reelsmith::frameBytes(expected, reinterpret_cast<uint8_t *>(bytes.data()));
            QCOMPARE(read.frames[k], bytes);
            // And the picture really is the clip's frame: a flat grey close to its level, which
            // mplayer reads as video-range luma (16 to 235).
            const int luma = (40 + 8 * k - 16) * 255 / 219;
            const int level = negative ? 255 - luma : luma;
            const int middle = int(quint8(read.frames[k][storedHeight / 2 * storedWidth + storedWidth / 2]));
            QVERIFY2(qAbs(middle - level) <= 6, qPrintable(QStringLiteral("frame %1: %2 for %3").arg(k).arg(middle).arg(level)));
        }
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(tempRootEmpty());
        QVERIFY(!saveScreenshot(window, QStringLiteral("reelsmith_converted")).isEmpty());
    }

    // No file name can become an mplayer option, and quotes and spaces stay part of the name.
    void awkwardNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << QStringLiteral("my holiday clip.y4m");
        QTest::newRow("leading dash") << QStringLiteral("-vo null.y4m");
        QTest::newRow("dash option") << QStringLiteral("-really");
        QTest::newRow("quotes") << QStringLiteral("say \"cheese\" it's.y4m");
    }
    void awkwardNames()
    {
        QFETCH(QString, name);
        clip(name, 2);
        QVERIFY(QDir::setCurrent(work.path()));
        convert(name, QStringLiteral("-out put.hvm"));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        QVERIFY(statusText().contains(QLatin1Char('"') + path(name) + QLatin1Char('"')));
        QCOMPARE(readHvm(readAll(path(QStringLiteral("-out put.hvm")))).frames.size(), 2);
        QVERIFY(tempRootEmpty());
    }

    // A later, shorter run holds only its own frames, and start and length cut the video.
    void startAndLength()
    {
        const QString input = clip(QStringLiteral("thirty.y4m"), 30, 16, 16);
        const QString output = path(QStringLiteral("part.hvm"));
        auto framesFor = [&](int start, int length) {
            child<QSpinBox>("startSB")->setValue(start);
            child<QSpinBox>("lengthSB")->setValue(length);
            child<QTextEdit>("statusTE")->clear();
            convert(input, output);
            const HvmTestFile read = readHvm(readAll(output));
            return read.error.isEmpty() && statusText().endsWith(QStringLiteral("Finished conversion.")) ? read.frames.size() : -1;
        };
        QCOMPARE(framesFor(0, 0), 30);
        QVERIFY(statusText().contains(QStringLiteral("-ss 0 \"%1\"").arg(input)));
        const int fromOne = framesFor(1, 0);
        QVERIFY2(fromOne > 0 && fromOne < 30, qPrintable(QString::number(fromOne)));
        const int oneSecond = framesFor(1, 1);
        QVERIFY(statusText().contains(QStringLiteral("-ss 1 -endpos 1 \"%1\"").arg(input)));
        QVERIFY2(oneSecond > 0 && oneSecond < fromOne, qPrintable(QString::number(oneSecond)));
        QVERIFY(warnings.isEmpty());
    }

    // Each failure ends in its message, no success line, and the old output left as it was.
    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing input") << "missing input" << "File does not exist..." << "specified input file does not exist";
        QTest::newRow("default file names") << "default names" << "File does not exist..." << "specified input file does not exist";
        QTest::newRow("missing mplayer") << "missing mplayer" << "Error" << "could not be executed";
        QTest::newRow("mplayer fails") << "mplayer fails" << "Error" << "failed for an unknown reason";
        QTest::newRow("mplayer hangs") << "mplayer hangs" << "Error" << "did not finish within 1 seconds";
        QTest::newRow("unreadable video") << "unreadable video" << "Error" << "No image frames were found";
        QTest::newRow("unwritable output") << "unwritable output" << "Output file..." << "Can not create or overwrite";
        QTest::newRow("output is a folder") << "output folder" << "Output file..." << "Can not create or overwrite";
    }
    void failures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QString input = clip(QStringLiteral("good.y4m"), 2);
        QString output = path(QStringLiteral("old.hvm"));
        const QByteArray old("earlier output, to be kept");
        {
            QFile f(output);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QByteArray savedPath = qgetenv("PATH");
        QTemporaryDir fakeBin(work.filePath(QStringLiteral("bin-XXXXXX")));
        auto fakeMplayer = [&](const QByteArray &script) {
            QFile f(fakeBin.filePath(QStringLiteral("mplayer")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n" + script + "\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
            qputenv("PATH", fakeBin.path().toLocal8Bit());
        };
        if (failure == "missing input") {
            input = path(QStringLiteral("no such clip.y4m"));
        } else if (failure == "default names") {
            QVERIFY(QDir::setCurrent(work.path()));
            input = output = QStringLiteral("<filename>");
        } else if (failure == "missing mplayer") {
            qputenv("PATH", fakeBin.path().toLocal8Bit());
        } else if (failure == "mplayer fails") {
            fakeMplayer("exit 3");
        } else if (failure == "mplayer hangs") {
            fakeMplayer("exec /bin/sleep 60");
            window->mplayerTimeLimitMs = 1000;
        } else if (failure == "unreadable video") {
            QFile f(input);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, 'x'));
        } else if (failure == "unwritable output") {
            output = path(QStringLiteral("no such folder/out.hvm"));
        } else if (failure == "output folder") {
            output = work.path();
        }
        // A failed run has no frames to keep and leaves no folder behind.
        child<QCheckBox>("keepOriginalCB")->setChecked(true);
        QElapsedTimer clock;
        clock.start();
        convert(input, output);
        qputenv("PATH", savedPath);
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings[0].title, title);
        QVERIFY2(warnings[0].text.contains(message), qPrintable(warnings[0].text));
        QVERIFY(!statusText().contains(QStringLiteral("Finished conversion.")));
        QCOMPARE(readAll(path(QStringLiteral("old.hvm"))), old);
        QCOMPARE(QDir(work.path()).entryList({ QStringLiteral("old.hvm*") }, QDir::Files | QDir::Hidden),
                 QStringList { QStringLiteral("old.hvm") });
        QVERIFY(child<QPushButton>("convertPB")->isEnabled());
        QVERIFY(tempRootEmpty());
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("<filename>"))));
    }

    // "Use Existing" reads the frames the user points to, across sub-folders, and leaves them there.
    void useExisting()
    {
        framesFolder = path(QStringLiteral("frames"));
        const int perFolder[] = { 3, 2 };
        int n = 1;
        for (int d = 0; d < 2; ++d) {
            const QString sub = QStringLiteral("%1/out%2").arg(framesFolder).arg(d + 1, 8, 10, QLatin1Char('0'));
            QVERIFY(QDir().mkpath(sub));
            for (int k = 0; k < perFolder[d]; ++k, ++n) {
                QImage picture(40, 20, QImage::Format_RGB32);
                picture.fill(QColor(n * 30, n * 30, n * 30));
                QVERIFY(picture.save(QStringLiteral("%1/%2.jpg").arg(sub).arg(n, 8, 10, QLatin1Char('0')), "JPEG", 98));
            }
        }
        const QString output = path(QStringLiteral("existing.hvm"));
        child<QCheckBox>("useExistingCB")->setChecked(true);
        child<QComboBox>("resizeAlignCB")->setCurrentIndex(reelsmith::StretchToFit);
        child<QSpinBox>("outputWidthSB")->setValue(8);
        child<QSpinBox>("outputHeightSB")->setValue(4);
        child<QCheckBox>("disableCompressionCB")->setChecked(true);
        // No video is needed for frames that already exist.
        convert(path(QStringLiteral("no video here.avi")), output);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        QVERIFY(statusText().contains(QStringLiteral("    found 5 image frames.")));
        QVERIFY(statusText().endsWith(QStringLiteral("Finished conversion.")));
        QVERIFY(!statusText().contains(QStringLiteral("Running:")));
        const QByteArray file = readAll(output);
        QCOMPARE(file.size(), 6 + 5 * (3 + 32 + 2));
        const HvmTestFile read = readHvm(file);
        QCOMPARE(read.frames.size(), 5);
        for (int k = 0; k < 5; ++k)
            QVERIFY(qAbs(int(quint8(read.frames[k][0])) - (k + 1) * 30) <= 3);
        QCOMPARE(reelsmith::countFrameFiles(framesFolder), 5);

        // A frame that can not be read ends the video there, said plainly, with the frames before it.
        const QString second = framesFolder + QStringLiteral("/out00000001/00000002.jpg");
        {
            QFile f(second);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        child<QTextEdit>("statusTE")->clear();
        convert(QString(), output);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].text.contains(second));
        QVERIFY(!statusText().contains(QStringLiteral("Finished conversion.")));
        QCOMPARE(readHvm(readAll(output)).frames.size(), 1);

        // The first frame unreadable: nothing to write, the last good output stays.
        const QByteArray before = readAll(output);
        QVERIFY(QFile::rename(second, framesFolder + QStringLiteral("/out00000001/00000001.jpg.bad")));
        QVERIFY(QFile::remove(framesFolder + QStringLiteral("/out00000001/00000001.jpg")));
        QVERIFY(QFile::rename(framesFolder + QStringLiteral("/out00000001/00000001.jpg.bad"),
                              framesFolder + QStringLiteral("/out00000001/00000001.jpg")));
        convert(QString(), output);
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings[1].text.contains(QStringLiteral("no video file was written")));
        QCOMPARE(readAll(output), before);

        // Cancelling the folder choice starts nothing.
        framesFolder.clear();
        child<QTextEdit>("statusTE")->clear();
        convert(QString(), output);
        QCOMPARE(warnings.size(), 2);
        QVERIFY(statusText().isEmpty());
    }

    // Kept frames are named beside the outcome, and the next run's "Use Existing" chooser starts
    // in their folder while it is there.
    void keptFramesOffered()
    {
        const QString input = clip(QStringLiteral("kept.y4m"), 2);
        child<QCheckBox>("keepOriginalCB")->setChecked(true);
        convert(input, path(QStringLiteral("kept.hvm")));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        const QStringList lines = statusText().split(QLatin1Char('\n'));
        QCOMPARE(lines.last(), QStringLiteral("Finished conversion."));
        const QString keptLine = lines.value(lines.size() - 2);
        QVERIFY2(keptLine.startsWith(QStringLiteral("Image frame files are kept in: ")), qPrintable(keptLine));
        const QRegularExpression keptIn(QStringLiteral("Image frame files are kept in: (.*)"));
        const QString kept = keptIn.match(keptLine).captured(1);
        QVERIFY(kept.startsWith(tempRoot + QLatin1Char('/')));
        QCOMPARE(reelsmith::countFrameFiles(kept), 2);

        // A run keeping only its grey pictures leaves no frames to use again: the offer stays.
        child<QCheckBox>("keepOriginalCB")->setChecked(false);
        child<QCheckBox>("keepGreyCB")->setChecked(true);
        child<QTextEdit>("statusTE")->clear();
        convert(input, path(QStringLiteral("grey.hvm")));
        QVERIFY(warnings.isEmpty());
        const QString greyFolder = keptIn.match(statusText()).captured(1);
        QVERIFY(greyFolder.startsWith(tempRoot + QLatin1Char('/')) && greyFolder != kept);

        // The next start of the program.
        cleanup();
        init();
        child<QCheckBox>("useExistingCB")->setChecked(true);
        framesFolder = kept;
        convert(QString(), path(QStringLiteral("again.hvm")));
        QCOMPARE(chooserStart, kept);
        QVERIFY2(chooserTitle.contains(QStringLiteral("Image Frame")) && chooserTitle.contains(QStringLiteral("out00000001")),
                 qPrintable(chooserTitle));
        QVERIFY2(statusText().contains(QStringLiteral("Processing image: ") + kept), qPrintable(statusText()));
        QVERIFY(statusText().endsWith(QStringLiteral("Finished conversion.")));
        QVERIFY(!statusText().contains(QStringLiteral("kept in")));
        QCOMPARE(readHvm(readAll(path(QStringLiteral("again.hvm")))).frames.size(), 2);
        QCOMPARE(reelsmith::countFrameFiles(kept), 2);

        // The real chooser: titled, opened in the kept folder, and cancelled it starts nothing.
        window->chooseFramesFolder = realChooser;
        QString shownTitle;
        QString shownFolder;
        bool foldersOnly = false;
        answerModal<QFileDialog>([&](QFileDialog *dialog) {
            shownTitle = dialog->windowTitle();
            shownFolder = dialog->directory().absolutePath();
            foldersOnly = dialog->fileMode() == QFileDialog::Directory;
            dialog->reject();
        });
        child<QTextEdit>("statusTE")->clear();
        convert(QString(), path(QStringLiteral("again.hvm")));
        QCOMPARE(shownTitle, chooserTitle);
        QCOMPARE(shownFolder, kept);
        QVERIFY(foldersOnly);
        QVERIFY(statusText().isEmpty());
        QVERIFY(warnings.isEmpty());

        // Once the kept folder is gone, the chooser starts where every run's folder lies.
        window->chooseFramesFolder = [this](const QString &, const QString &start) {
            chooserStart = start;
            return QString();
        };
        QVERIFY(QDir(kept).removeRecursively());
        QVERIFY(QDir(greyFolder).removeRecursively());
        convert(QString(), QString());
        QCOMPARE(chooserStart, tempRoot);
        QVERIFY(tempRootEmpty());
    }

    // Both Browse buttons open their file dialog; a cancelled one changes nothing.
    void browseButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("input video") << "inputFileBrowsePB" << "inputFileLE" << "Select Input Video File"
                                     << "All Files (*.*)" << int(QFileDialog::ExistingFile) << "clip.y4m";
        QTest::newRow("output video, no extension added")
            << "outputFileBrowsePB" << "outputFileLE" << "Set Output Video File" << "Halvane Video File (*.hvm)"
            << int(QFileDialog::AnyFile) << "new video";
    }
    void browseButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(int, mode);
        QFETCH(QString, chosen);
        clip(QStringLiteral("clip.y4m"), 1);
        auto *lineEdit = child<QLineEdit>(edit.toLatin1().constData());
        auto *browse = child<QPushButton>(button.toLatin1().constData());
        QString shownTitle;
        QStringList filters;
        int shownMode = -1;
        auto answer = [&](bool accept) {
            answerModal<QFileDialog>([&, accept](QFileDialog *dialog) {
                shownTitle = dialog->windowTitle();
                filters = dialog->nameFilters();
                shownMode = int(dialog->fileMode());
                if (!accept)
                    return dialog->reject();
                dialog->selectFile(path(chosen));
                static_cast<QDialog *>(dialog)->accept(); // the dialog's own check of the name runs
            });
        };
        answer(false);
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(shownTitle, title);
        QCOMPARE(filters, QStringList { filter });
        QCOMPARE(shownMode, mode);
        QCOMPARE(lineEdit->text(), QStringLiteral("<filename>"));

        answer(true);
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(lineEdit->text(), path(chosen));
    }

    // The Resize/Align and Rotate choices, made in the window, place each quadrant of a frame.
    void fitAndRotate_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<Landmark>>("landmarks");
        // The 40 x 20 picture turned a quarter clockwise is 20 x 40 with its bottom left on top
        // left; fitted to the width it is 16 x 32, and its middle rows fill the frame.
        QTest::newRow("90 degrees, fit horizontally")
            << 1 << int(reelsmith::FitHorizontally) << QSize(16, 16)
            << QList<Landmark> { { { 4, 1 }, 150 }, { { 12, 1 }, 30 }, { { 4, 14 }, 210 }, { { 12, 14 }, 90 } };
        // Half a turn: the quadrants swap corners; fitted to the width, black above and below.
        QTest::newRow("180 degrees, fit horizontally")
            << 2 << int(reelsmith::FitHorizontally) << QSize(20, 20)
            << QList<Landmark> { { { 10, 2 }, 0 },   { { 5, 7 }, 210 },  { { 15, 7 }, 150 },
                                 { { 5, 12 }, 90 },  { { 15, 12 }, 30 }, { { 10, 17 }, 0 } };
        // Fitted to the height the picture is 32 x 16: its middle columns fill the frame.
        QTest::newRow("fit vertically")
            << 0 << int(reelsmith::FitVertically) << QSize(16, 16)
            << QList<Landmark> { { { 1, 1 }, 30 }, { { 14, 1 }, 90 }, { { 1, 14 }, 150 }, { { 14, 14 }, 210 } };
        // Three quarters: 20 x 40 with the top right on top left; 8 x 16 high, black beside it.
        QTest::newRow("270 degrees, fit vertically")
            << 3 << int(reelsmith::FitVertically) << QSize(16, 16)
            << QList<Landmark> { { { 1, 8 }, 0 },   { { 5, 4 }, 90 },  { { 10, 4 }, 210 },
                                 { { 5, 12 }, 30 }, { { 10, 12 }, 150 }, { { 14, 8 }, 0 } };
        // Unscaled on a larger frame: framed in black, every quadrant at its own size.
        QTest::newRow("centre without resizing")
            << 0 << int(reelsmith::CenterNoResize) << QSize(60, 30)
            << QList<Landmark> { { { 5, 2 }, 0 },     { { 15, 8 }, 30 },   { { 44, 8 }, 90 },
                                 { { 15, 21 }, 150 }, { { 44, 21 }, 210 }, { { 55, 27 }, 0 } };
    }
    void fitAndRotate()
    {
        QFETCH(int, rotate);
        QFETCH(int, mode);
        QFETCH(QSize, size);
        QFETCH(QList<Landmark>, landmarks);
        framesFolder = path(QStringLiteral("quadrants"));
        QVERIFY(QDir().mkpath(framesFolder + QStringLiteral("/out00000001")));
        const QString jpeg = framesFolder + QStringLiteral("/out00000001/00000001.jpg");
        QVERIFY(quadrants(40, 20).save(jpeg, "JPEG", 100));
        child<QCheckBox>("useExistingCB")->setChecked(true);
        child<QComboBox>("rotateCB")->setCurrentIndex(rotate);
        child<QComboBox>("resizeAlignCB")->setCurrentIndex(mode);
        child<QSpinBox>("outputWidthSB")->setValue(size.width());
        child<QSpinBox>("outputHeightSB")->setValue(size.height());
        const QString output = path(QStringLiteral("quadrants.hvm"));
        convert(QString(), output);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        const HvmTestFile read = readHvm(readAll(output));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 1);
        const QByteArray frame = read.frames[0];

        QImage expected = reelsmith::fitFrame(reelsmith::rotateFrame(QImage(jpeg), rotate), size.width(), size.height(),
                                              reelsmith::ResizeMode(mode));
        reelsmith::greyFrame(&expected, false);
        QByteArray bytes(size.width() * size.height(), char(0));
        reelsmith::frameBytes(expected, reinterpret_cast<uint8_t *>(bytes.data()));
        QCOMPARE(frame, bytes);
        for (const Landmark &mark : landmarks) {
            const int grey = int(quint8(frame[mark.at.y() * size.width() + mark.at.x()]));
            QVERIFY2(qAbs(grey - mark.grey) <= 8, qPrintable(QStringLiteral("(%1, %2): %3 for %4")
                                                                  .arg(mark.at.x()).arg(mark.at.y()).arg(grey).arg(mark.grey)));
        }
    }

    // Frames of one pixel by 65,000, whole scaled to the frame's width (or height), would take
    // gigabytes; every mode makes them, with the picture on them, and the run ends well.
    void extremeFrames_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("fit both") << int(reelsmith::FitBoth);
        QTest::newRow("fit horizontally") << int(reelsmith::FitHorizontally);
        QTest::newRow("fit vertically") << int(reelsmith::FitVertically);
        QTest::newRow("stretch to fit") << int(reelsmith::StretchToFit);
        QTest::newRow("centre without resizing") << int(reelsmith::CenterNoResize);
    }
    void extremeFrames()
    {
        QFETCH(int, mode);
        framesFolder = path(QStringLiteral("extreme"));
        QVERIFY(QDir().mkpath(framesFolder + QStringLiteral("/out00000001")));
        const QSize shapes[] = { { 1, 65000 }, { 65000, 1 } };
        for (int k = 0; k < 2; ++k) {
            QImage picture(shapes[k], QImage::Format_RGB32);
            picture.fill(Qt::white);
            QVERIFY(picture.save(reelsmith::frameFilePath(framesFolder, 1, k + 1), "JPEG", 98));
        }
        child<QCheckBox>("useExistingCB")->setChecked(true);
        child<QComboBox>("resizeAlignCB")->setCurrentIndex(mode);
        const QString output = path(QStringLiteral("extreme.hvm"));
        convert(QString(), output);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        const HvmTestFile read = readHvm(readAll(output));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 2);
        for (const QByteArray &frame : read.frames) {
            QCOMPARE(frame.size(), 244 * 68);
            QVERIFY(std::any_of(frame.begin(), frame.end(), [](char b) { return quint8(b) > 128; }));
        }
    }

    // Long pictures of every format a frame file may decode to (PNG bytes under a frame's name, as
    // a user's folder may hold), fitted so long across that the lines the frame shows lie millions
    // of lines into the scaled picture: each frame is the middle of its picture, smoothly scaled.
    void longFramesOfEveryFormat_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("frame");
        const int across = int(reelsmith::FitHorizontally);
        const int down = int(reelsmith::FitVertically);
        QTest::newRow("grey 1x65800 across 255x255") << QSize(1, 65800) << QImage::Format_Grayscale8 << across << QSize(255, 255);
        QTest::newRow("grey 3x200000 across 255x68") << QSize(3, 200000) << QImage::Format_Grayscale8 << across << QSize(255, 68);
        QTest::newRow("grey 150000x2 down 68x255") << QSize(150000, 2) << QImage::Format_Grayscale8 << down << QSize(68, 255);
        QTest::newRow("palette 1x66000 across 255x255") << QSize(1, 66000) << QImage::Format_Indexed8 << across << QSize(255, 255);
        QTest::newRow("16-bit grey 1x66000 across 255x255") << QSize(1, 66000) << QImage::Format_Grayscale16 << across << QSize(255, 255);
        QTest::newRow("1-bit 1x66000 across 255x255") << QSize(1, 66000) << QImage::Format_Mono << across << QSize(255, 255);
        QTest::newRow("colour with alpha 1x66000 across 255x255") << QSize(1, 66000) << QImage::Format_ARGB32 << across << QSize(255, 255);
        QTest::newRow("colour 1x66000 across 255x255") << QSize(1, 66000) << QImage::Format_RGB32 << across << QSize(255, 255);
        QTest::newRow("16-bit colour 66000x1 down 255x255") << QSize(66000, 1) << QImage::Format_RGBX64 << down << QSize(255, 255);
    }
    void longFramesOfEveryFormat()
    {
        QFETCH(QSize, picture);
        QFETCH(QImage::Format, format);
        QFETCH(int, mode);
        QFETCH(QSize, frame);
        framesFolder = path(QStringLiteral("long"));
        QVERIFY(QDir(framesFolder).removeRecursively());
        QVERIFY(QDir().mkpath(framesFolder + QStringLiteral("/out00000001")));
        const QString file = reelsmith::frameFilePath(framesFolder, 1, 1);
        QVERIFY(longPicture(picture, format).save(file, "PNG"));
        const QImage source(file);
        QCOMPARE(source.format(), format);
        child<QCheckBox>("useExistingCB")->setChecked(true);
        child<QComboBox>("resizeAlignCB")->setCurrentIndex(mode);
        child<QSpinBox>("outputWidthSB")->setValue(frame.width());
        child<QSpinBox>("outputHeightSB")->setValue(frame.height());
        const QString output = path(QStringLiteral("long.hvm"));
        convert(QString(), output);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        const HvmTestFile read = readHvm(readAll(output));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 1);
        const QByteArray bytes = read.frames[0];
        QCOMPARE(bytes.size(), frame.width() * frame.height());
        const int black = int(std::count(bytes.begin(), bytes.end(), char(0)));
        QVERIFY2(black < bytes.size(), qPrintable(QStringLiteral("%1 of %2 bytes black").arg(black).arg(bytes.size())));

        // Where the frame lies in the whole scaled picture, which is centred on it.
        const bool horizontal = mode == int(reelsmith::FitHorizontally);
        const qint64 scaledW = horizontal ? frame.width() : qRound64(qreal(frame.height()) / source.height() * source.width());
        const qint64 scaledH = horizontal ? qRound64(qreal(frame.width()) / source.width() * source.height()) : frame.height();
        QVERIFY((horizontal ? scaledH : scaledW) > (1 << 23));
        const qint64 left = (scaledW - frame.width()) / 2;
        const qint64 top = (scaledH - frame.height()) / 2;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const double expected = smoothGrey(source, scaledW, scaledH, left + x, top + y);
                const int got = int(quint8(bytes[y * frame.width() + x]));
                if (qAbs(got - expected) > 4)
                    QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 for %4").arg(x).arg(y).arg(got).arg(expected)));
            }
        }
    }

    // A frame that can not be made, whether its file claims a size beyond any memory, its fit
    // runs out of memory or, centred without resizing, it can not be made 32-bit, is an
    // unreadable frame: said, and never written black as if all went well.
    void frameNotMade_data()
    {
        QTest::addColumn<int>("bad");
        QTest::addColumn<QString>("cause");
        QTest::newRow("huge header, second frame") << 2 << "huge header";
        QTest::newRow("fit out of memory, second frame") << 2 << "fit";
        QTest::newRow("fit out of memory, first frame") << 1 << "fit";
        QTest::newRow("centred, not 32-bit, second frame") << 2 << "not 32-bit";
        QTest::newRow("centred, not 32-bit, first frame") << 1 << "not 32-bit";
        // A pipe at a frame's name is no frame, and is never waited on.
        QTest::newRow("a pipe, second frame") << 2 << "pipe";
        QTest::newRow("a pipe, first frame") << 1 << "pipe";
    }
    void frameNotMade()
    {
        QFETCH(int, bad);
        QFETCH(QString, cause);
        framesFolder = path(QStringLiteral("notmade"));
        QVERIFY(QDir(framesFolder).removeRecursively());
        QVERIFY(QDir().mkpath(framesFolder + QStringLiteral("/out00000001")));
        for (int n = 1; n <= 3; ++n) {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(quadrants(40, 20).save(&buffer, "JPEG", 98));
            if (cause == "huge header" && n == bad) {
                // The frame's header says 65000 x 65000 pixels.
                const int sof = int(jpeg.indexOf("\xFF\xC0"));
                QVERIFY(sof > 0);
                jpeg.replace(sof + 5, 4, QByteArray("\xFD\xE8\xFD\xE8", 4));
            }
            QFile f(reelsmith::frameFilePath(framesFolder, 1, n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(jpeg), jpeg.size());
        }
        const QString badPath = reelsmith::frameFilePath(framesFolder, 1, bad);
        std::optional<LatePipePeer> peer;
        int fitted = 0;
        if (cause == "pipe") {
            QVERIFY(QFile::remove(badPath));
            peer.emplace(badPath, std::chrono::seconds(5));
            QVERIFY(peer->isValid());
        } else if (cause == "fit") {
            window->fit = [&](const QImage &picture, int w, int h, reelsmith::ResizeMode mode) {
                return ++fitted == bad ? QImage() : reelsmith::fitFrame(picture, w, h, mode);
            };
        } else if (cause == "not 32-bit") {
            // The bad frame stands in for a grey picture that loads but whose 32-bit copy can not be
            // made: one wider than 32-bit pixels allow.
            child<QComboBox>("resizeAlignCB")->setCurrentIndex(reelsmith::CenterNoResize);
            window->fit = [&](const QImage &picture, int w, int h, reelsmith::ResizeMode mode) {
                if (++fitted != bad)
                    return reelsmith::fitFrame(picture, w, h, mode);
                QImage grey(67108864, 1, QImage::Format_Grayscale8);
                grey.fill(200);
                return reelsmith::fitFrame(grey, w, h, mode);
            };
        }
        const QString output = path(QStringLiteral("notmade.hvm"));
        QFile::remove(output);
        child<QCheckBox>("useExistingCB")->setChecked(true);
        QElapsedTimer clock;
        clock.start();
        convert(QString(), output);
        if (peer)
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));

        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].text.contains(badPath), qPrintable(warnings[0].text));
        QVERIFY(!statusText().contains(QStringLiteral("Finished conversion.")));
        QVERIFY(!statusText().contains(QStringLiteral("Processing image: ") + badPath));
        if (bad == 1) {
            QVERIFY(warnings[0].text.contains(QStringLiteral("no video file was written")));
            QVERIFY(!QFileInfo::exists(output));
        } else {
            const HvmTestFile read = readHvm(readAll(output));
            QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
            QCOMPARE(read.frames.size(), bad - 1);
        }
    }

    // A frame of the conversion's own that can not be made keeps the conversion's folder, with
    // that frame's file, and says where it is; one frame written before it is named in the singular.
    void frameNotMadeKeepsFolder_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("bad");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("only frame") << 1 << 1 << "    found 1 image frames." << "nothing was written.";
        QTest::newRow("second of three") << 3 << 2 << "    found 3 image frames." << "the output holds the 1 frame before it.";
        QTest::newRow("third of three") << 3 << 3 << "    found 3 image frames." << "the output holds the 2 frames before it.";
    }
    void frameNotMadeKeepsFolder()
    {
        QFETCH(int, frames);
        QFETCH(int, bad);
        QFETCH(QString, found);
        QFETCH(QString, outcome);
        const QString input = clip(QStringLiteral("notmade.y4m"), frames);
        int fitted = 0;
        window->fit = [&](const QImage &picture, int w, int h, reelsmith::ResizeMode mode) {
            return ++fitted == bad ? QImage() : reelsmith::fitFrame(picture, w, h, mode);
        };
        convert(input, path(QStringLiteral("notmade.hvm")));

        QCOMPARE(warnings.size(), 1);
        const QStringList lines = statusText().split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(found), qPrintable(statusText()));
        QVERIFY2(lines.last().startsWith(QStringLiteral("Error: Can not load image frame ")) && lines.last().endsWith(outcome),
                 qPrintable(lines.last()));
        const QString folder = QRegularExpression(QStringLiteral("Image frame files are kept in: (.*)")).match(statusText()).captured(1);
        QVERIFY2(folder.startsWith(tempRoot + QLatin1Char('/')), qPrintable(statusText()));
        const QString badPath = reelsmith::frameFilePath(folder, 1, bad);
        QVERIFY2(warnings[0].text.contains(badPath), qPrintable(warnings[0].text));
        QVERIFY(QFileInfo(badPath).isFile());
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(tempRootEmpty());
    }

    // At the form's size the status box shows several lines; it takes any height the window gains,
    // and a long error line is read whole, without scrolling sideways.
    void statusBoxReadable()
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), FormSize);
        auto *status = child<QTextEdit>("statusTE");
        const int lineHeight = status->fontMetrics().lineSpacing();
        QVERIFY2(status->viewport()->height() >= ShownStatusLines * lineHeight,
                 qPrintable(QStringLiteral("%1 px for lines of %2 px").arg(status->viewport()->height()).arg(lineHeight)));

        framesFolder = path(QStringLiteral("a folder with a long name, as video projects often have/and another level below it"));
        for (int n = 1; n <= 2; ++n) {
            const QString sub = framesFolder + QStringLiteral("/out00000001");
            QVERIFY(QDir().mkpath(sub));
            QFile f(QStringLiteral("%1/%2.jpg").arg(sub).arg(n, 8, 10, QLatin1Char('0')));
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (n == 1)
                QVERIFY(quadrants(40, 20).save(&f, "JPEG"));
            else
                f.write("not a picture");
        }
        child<QCheckBox>("useExistingCB")->setChecked(true);
        convert(QString(), path(QStringLiteral("cut.hvm")));
        QCOMPARE(warnings.size(), 1);
        const QString error = statusText().split(QLatin1Char('\n')).last();
        QVERIFY2(error.startsWith(QStringLiteral("Error: Can not load image frame ")), qPrintable(error));
        QVERIFY(status->fontMetrics().horizontalAdvance(error) > status->viewport()->width());
        QCOMPARE(status->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(status->verticalScrollBar()->value(), status->verticalScrollBar()->maximum());
        QVERIFY(!saveScreenshot(window, QStringLiteral("reelsmith_status_error")).isEmpty());

        const int before = status->height();
        window->resize(FormSize.width(), FormSize.height() + 200);
        QTRY_COMPARE(status->height(), before + 200);
    }

    // Frames folders whose names hold what looks like a placeholder ("%1", "%2F", "%3A", as
    // downloaded files' names often do) are the folders used: the one the user points to, and the
    // conversion's own under a temporary directory of such a name.
    void placeholderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::newRow("existing 12%3A30") << "12%3A30" << true;
        QTest::newRow("existing talk%2Fclip") << "talk%2Fclip" << true;
        QTest::newRow("existing take %1 of %2") << "take %1 of %2" << true;
        QTest::newRow("own under 12%3A30") << "12%3A30" << false;
        QTest::newRow("own under talk%2Fclip %1") << "talk%2Fclip %1" << false;
    }
    void placeholderNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, existing);
        const QString folder = path(name);
        QVERIFY(QDir(folder).removeRecursively());
        const QString output = path(QStringLiteral("placeholder.hvm"));
        int frames = 0;
        if (existing) {
            const QString files[] = { QStringLiteral("/out00000001/00000001.jpg"), QStringLiteral("/out00000001/00000002.jpg"),
                                      QStringLiteral("/out00000002/00000003.jpg") };
            for (const QString &file : files) {
                QVERIFY(QDir().mkpath(QFileInfo(folder + file).path()));
                QVERIFY(quadrants(40, 20).save(folder + file, "JPEG"));
            }
            frames = 3;
            framesFolder = folder;
            child<QCheckBox>("useExistingCB")->setChecked(true);
            convert(QString(), output);
            QVERIFY2(statusText().contains(QStringLiteral("Processing image: ") + folder + files[2]), qPrintable(statusText()));
        } else {
            QVERIFY(QDir().mkpath(folder));
            const QByteArray savedTemp = qgetenv("TMPDIR");
            const auto restoreTemp = qScopeGuard([&] { qputenv("TMPDIR", savedTemp); });
            qputenv("TMPDIR", folder.toLocal8Bit());
            QCOMPARE(QDir::tempPath(), folder);
            frames = 2;
            const QString input = clip(QStringLiteral("placeholder.y4m"), frames);
            child<QCheckBox>("keepOriginalCB")->setChecked(true);
            convert(input, output);
            const QString kept = QRegularExpression(QStringLiteral("Image frame files are kept in: (.*)")).match(statusText()).captured(1);
            QVERIFY2(kept.startsWith(folder + QStringLiteral("/reelsmith-")), qPrintable(statusText()));
            QCOMPARE(reelsmith::countFrameFiles(kept), frames);
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        QVERIFY2(statusText().contains(QStringLiteral("    found %1 image frames.").arg(frames)), qPrintable(statusText()));
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        const HvmTestFile read = readHvm(readAll(output));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), frames);
        QVERIFY(QDir(folder).removeRecursively());
    }

    // An output the disk takes only in part (a file size limit, as a full disk) is no output: the
    // run says why and that nothing was written, never that it finished, and the earlier file
    // stays byte for byte. Small outputs matter too: a buffered writer holds them until the end.
    void outputCutShort_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("limit");
        // Eight uncompressed frames: 8,238 bytes, 4,096 of them allowed.
        QTest::newRow("small output") << 32 << 4096;
        QTest::newRow("large output") << 100 << 40000;
    }
    void outputCutShort()
    {
        QFETCH(int, side);
        QFETCH(int, limit);
        const int frames = 8;
        QVERIFY(quadrantFrames(QStringLiteral("cut"), frames));
        const QString folder = path(QStringLiteral("cut output"));
        const QByteArray earlier("an earlier output, to be kept as it is");
        QString output;
        QVERIFY(earlierOutput(QStringLiteral("cut output"), earlier, &output));
        child<QCheckBox>("useExistingCB")->setChecked(true);
        child<QComboBox>("resizeAlignCB")->setCurrentIndex(reelsmith::StretchToFit);
        child<QSpinBox>("outputWidthSB")->setValue(side);
        child<QSpinBox>("outputHeightSB")->setValue(side);
        child<QCheckBox>("disableCompressionCB")->setChecked(true);
        QVERIFY(6 + frames * (side * side + 5) > limit);
        {
            FileSizeLimit cut{rlim_t(limit)};
            QVERIFY(cut.isSet());
            convert(QString(), output);
        }
        const QString status = statusText();
        QVERIFY2(!status.contains(QStringLiteral("Finished conversion.")), qPrintable(status));
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings[0].title, QStringLiteral("Output file..."));
        QVERIFY2(warnings[0].text.contains(QStringLiteral("File too large")), qPrintable(warnings[0].text));
        QVERIFY2(status.split(QLatin1Char('\n')).last().contains(QStringLiteral("File too large")), qPrintable(status));
        QCOMPARE(readAll(output), earlier);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList { QStringLiteral("video.hvm") });

        // Without the limit the same run writes the whole file.
        child<QTextEdit>("statusTE")->clear();
        convert(QString(), output);
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        QCOMPARE(readAll(output).size(), 6 + frames * (side * side + 5));
    }

    // A kept grey picture the disk takes only in part is said to be not saved, with the reason,
    // and an earlier one of its name stays as it was; even one small enough to sit in a buffer.
    void greyPictureCutShort()
    {
        framesFolder = path(QStringLiteral("grey cut"));
        QVERIFY(QDir(framesFolder).removeRecursively());
        QVERIFY(QDir().mkpath(framesFolder + QStringLiteral("/out00000001")));
        QImage noise(100, 80, QImage::Format_Grayscale8);
        QRandomGenerator random(39);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.scanLine(y)[x] = uchar(random.bounded(256));
        const QString frame = reelsmith::frameFilePath(framesFolder, 1, 1);
        QVERIFY(noise.save(frame, "PNG"));
        const int limit = 4096;
        QVERIFY(QFileInfo(frame).size() > limit && QFileInfo(frame).size() < 16384);
        const QString greyPath = frame + QStringLiteral(".2.resized-grey-pal.png");
        const QByteArray earlier("an earlier grey picture, to be kept as it is");
        {
            QFile f(greyPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(earlier), earlier.size());
        }
        child<QCheckBox>("useExistingCB")->setChecked(true);
        child<QCheckBox>("keepGreyCB")->setChecked(true);
        child<QComboBox>("resizeAlignCB")->setCurrentIndex(reelsmith::CenterNoResize);
        child<QSpinBox>("outputWidthSB")->setValue(100);
        child<QSpinBox>("outputHeightSB")->setValue(80);
        {
            FileSizeLimit cut{rlim_t(limit)};
            QVERIFY(cut.isSet());
            convert(QString(), path(QStringLiteral("grey cut.hvm")));
        }
        QCOMPARE(readAll(greyPath), earlier);
        const QString status = statusText();
        QVERIFY2(status.contains(QStringLiteral("Error: Can not save %1: File too large").arg(greyPath)), qPrintable(status));
        QVERIFY(!status.contains(QStringLiteral("Finished conversion.")));
        QCOMPARE(QDir(framesFolder + QStringLiteral("/out00000001")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({ QStringLiteral("00000001.jpg"), QStringLiteral("00000001.jpg.2.resized-grey-pal.png") }));

        // Without the limit the grey picture is saved whole.
        child<QTextEdit>("statusTE")->clear();
        convert(QString(), path(QStringLiteral("grey cut.hvm")));
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        QCOMPARE(QImage(greyPath).convertToFormat(QImage::Format_Grayscale8), noise);
    }

    // A conversion's output saved to a name that is a link reaches the file the link leads to;
    // the links stay as they were and nothing is left beside them.
    void outputFollowsLinks_data() { addLinkedSaveRows(QStringLiteral("video.hvm")); }
    void outputFollowsLinks()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, written);
        QVERIFY(quadrantFrames(QStringLiteral("linked frames"), 3));
        QTemporaryDir outputs(path(QStringLiteral("linked-XXXXXX")));
        const QString root = outputs.path();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/shared")));
        {
            QFile earlier(root + QStringLiteral("/shared/video.hvm"));
            QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("an earlier output") > 0);
        }
        QVERIFY(makeLinks(root, links));
        const QStringList expected = treeAfterSave(root, written);

        child<QCheckBox>("useExistingCB")->setChecked(true);
        child<QSpinBox>("outputWidthSB")->setValue(16);
        child<QSpinBox>("outputHeightSB")->setValue(8);
        convert(QString(), firstLinkName(root, links));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        QCOMPARE(tree(root), expected);
        QCOMPARE(readHvm(readAll(root + QLatin1Char('/') + written)).frames.size(), 3);
    }

    // A conversion killed half-way (a crash, a power cut) leaves the output's folder as it found
    // it: the earlier output whole, and no file of the frames so far under any name. The
    // conversion runs in a child process that kills itself while it works on a frame.
    void killedConversionLeavesNothing()
    {
        QVERIFY(quadrantFrames(QStringLiteral("killed frames"), KilledRunFrames));
        const QString folder = path(QStringLiteral("killed output"));
        const QByteArray earlier("an earlier output, to be kept as it is");
        QString output;
        QVERIFY(earlierOutput(QStringLiteral("killed output"), earlier, &output));
        const QStringList before = tree(folder);

        QProcess conversion;
        conversion.start(QCoreApplication::applicationFilePath(),
                         {QLatin1String(ConvertUntilKilledOption), framesFolder, output});
        QVERIFY2(conversion.waitForFinished(120000), "the conversion did not end");
        const QByteArray said = conversion.readAllStandardOutput();
        QVERIFY2(conversion.exitStatus() == QProcess::CrashExit && said.contains("killed half-way"),
                 qPrintable(QString::fromLocal8Bit(said + conversion.readAllStandardError())));
        QCOMPARE(tree(folder), before);
        QCOMPARE(readAll(output), earlier);
    }

    // Kept grey pictures are a by-product to look at: a conversion that keeps a couple of
    // hundred of them makes the disk wait no more often than one that keeps none.
    void keptGreyPicturesWaitForNoDisk()
    {
        constexpr int frames = 200;
        QVERIFY(quadrantFrames(QStringLiteral("many frames"), frames, QSize(16, 8)));
        child<QCheckBox>("useExistingCB")->setChecked(true);
        child<QSpinBox>("outputWidthSB")->setValue(16);
        child<QSpinBox>("outputHeightSB")->setValue(8);
        const auto syncsOfConversion = [&](bool keepGrey) {
            child<QCheckBox>("keepGreyCB")->setChecked(keepGrey);
            child<QTextEdit>("statusTE")->clear();
            const int before = syncCalls();
            convert(QString(), path(QStringLiteral("many frames.hvm")));
            return syncCalls() - before;
        };
        const int without = syncsOfConversion(false);
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        const int with = syncsOfConversion(true);
        QVERIFY2(statusText().endsWith(QStringLiteral("Finished conversion.")), qPrintable(statusText()));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        QCOMPARE(QDir(framesFolder + QStringLiteral("/out00000001")).entryList({QStringLiteral("*.2.resized-grey-pal.png")}).size(),
                 frames);
        QVERIFY2(with <= without + 2, qPrintable(QStringLiteral("%1 syncs with kept pictures, %2 without").arg(with).arg(without)));
    }

    // Kept grey pictures stay beside the kept frames in the conversion's own folder.
    void keepGrey()
    {
        const QString input = clip(QStringLiteral("grey.y4m"), 2);
        child<QCheckBox>("keepGreyCB")->setChecked(true);
        convert(input, path(QStringLiteral("grey.hvm")));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).text));
        const QString folder = QRegularExpression(QStringLiteral("Image frame files are kept in: (.*)")).match(statusText()).captured(1);
        QVERIFY(!folder.isEmpty());
        const QStringList files = QDir(folder + QStringLiteral("/out00000001")).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({ "00000001.jpg.2.resized-grey-pal.png", "00000002.jpg.2.resized-grey-pal.png" }));
        const QImage grey(folder + QStringLiteral("/out00000001/") + files[0]);
        QCOMPARE(grey.size(), QSize(244, 68));
        QVERIFY(grey.allGray());
        QVERIFY(QDir(folder).removeRecursively());
    }
};

// The child of killedConversionLeavesNothing: converts the frames of its folder into the output
// with "Use Existing", uncompressed, and kills itself once it is at frame KillAtFrame. It ends
// normally only when the conversion ends before that.
static int convertUntilKilled(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainWindow window;
    const QString frames = QString::fromLocal8Bit(argv[2]);
    window.showWarning = [](const QString &title, const QString &text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    };
    window.chooseFramesFolder = [frames](const QString &, const QString &) { return frames; };
    window.findChild<QCheckBox *>(QStringLiteral("useExistingCB"))->setChecked(true);
    window.findChild<QCheckBox *>(QStringLiteral("disableCompressionCB"))->setChecked(true);
    window.findChild<QSpinBox *>(QStringLiteral("outputWidthSB"))->setValue(255);
    window.findChild<QSpinBox *>(QStringLiteral("outputHeightSB"))->setValue(255);
    window.findChild<QLineEdit *>(QStringLiteral("outputFileLE"))->setText(QString::fromLocal8Bit(argv[3]));
    auto *status = window.findChild<QTextEdit *>(QStringLiteral("statusTE"));
    const QString killAt = QStringLiteral("Processing image: %1").arg(reelsmith::frameFilePath(frames, 1, KillAtFrame));
    QObject::connect(status, &QTextEdit::textChanged, [status, killAt] {
        if (!status->toPlainText().contains(killAt))
            return;
        std::fputs("killed half-way\n", stdout);
        std::fflush(stdout);
        ::raise(SIGKILL);
    });
    window.findChild<QPushButton *>(QStringLiteral("convertPB"))->click();
    std::fprintf(stderr, "%s\n", qPrintable(status->toPlainText()));
    return 1;
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], ConvertUntilKilledOption) == 0)
        return convertUntilKilled(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestReelsmithWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reelsmithwindow.moc"
