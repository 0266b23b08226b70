/*
 * Checks the tool look: desktopIsDark must split window lightness between 127 and 128, and
 * applyToolLook must set the Fusion style on the whole application, give a built window the dark
 * palette only when the desktop palette is dark, and keep text readable in both cases. Each case
 * changes the application palette, so the palette read once in initTestCase is put back after
 * every test. A screenshot of the built window is saved for each look.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "hvstyle.h"
#include "pngdump.h"

class TestToolLook : public QObject
{
    Q_OBJECT

    QPalette desktopPalette;

private slots:
    // QApplication::setPalette is process wide, so without the restore one row's palette would
    // become the desktop for the next.
    void initTestCase() { desktopPalette = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(desktopPalette); }

    void darkDesktop_data()
    {
        QTest::addColumn<int>("windowLightness");
        QTest::addColumn<bool>("dark");
        // The rows pin the boundary: lightness 127 counts as dark, 128 as light.
        QTest::newRow("black") << 0 << true;
        QTest::newRow("just below the middle") << 127 << true;
        QTest::newRow("the middle") << 128 << false;
        QTest::newRow("white") << 255 << false;
    }
    void darkDesktop()
    {
        QFETCH(int, windowLightness);
        QFETCH(bool, dark);
        QPalette palette = desktopPalette;
        // Hue and saturation are fixed, so only lightness varies between rows.
        palette.setColor(QPalette::Window, QColor::fromHsl(210, 40, windowLightness));
        QCOMPARE(desktopIsDark(palette), dark);
    }

    // Applied as the tools apply it, to a window that is built but not yet shown: the style
    // always, the dark palette only on a dark desktop, and readable text either way.
    void appliedToABuiltWindow_data()
    {
        QTest::addColumn<int>("windowLightness");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light desktop") << 239 << false;
        QTest::newRow("dark desktop") << 45 << true;
    }
    void appliedToABuiltWindow()
    {
        QFETCH(int, windowLightness);
        QFETCH(bool, dark);
        QPalette desktop = desktopPalette;
        // A grey window colour with the row's lightness becomes the desktop palette before
        // anything is built.
        desktop.setColor(QPalette::Window, QColor::fromHsl(0, 0, windowLightness));
        QApplication::setPalette(desktop);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Output Framerate:"));
        auto *edit = new QLineEdit(QStringLiteral("<filename>"));
        auto *button = new QPushButton(QStringLiteral("Start &Conversion"));
        auto *disabled = new QPushButton(QStringLiteral("Revert"));
        disabled->setEnabled(false);
        // The casts give the list one element type, QWidget *; the four pointers differ in type
        // and could not form one initializer list otherwise.
        for (QWidget *widget : { static_cast<QWidget *>(label), static_cast<QWidget *>(edit),
                                 static_cast<QWidget *>(button), static_cast<QWidget *>(disabled) })
            layout->addWidget(widget);

        // Called after the widgets exist and before show, so the test proves the look reaches
        // widgets already built.
        applyToolLook();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        // The button shares the application's style object, so the style set application-wide
        // reached it.
        QCOMPARE(button->style(), QApplication::style());
        const QPalette shown = button->palette();
        if (dark) {
            const QPalette expected = hvDarkPalette();
            // On a dark desktop these seven roles and the disabled button text must match
            // hvDarkPalette exactly; on a light one only the desktop window colour must be kept.
            for (QPalette::ColorRole role : { QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                              QPalette::Button, QPalette::ButtonText, QPalette::Highlight })
                QCOMPARE(shown.color(role), expected.color(role));
            QCOMPARE(shown.color(QPalette::Disabled, QPalette::ButtonText),
                     expected.color(QPalette::Disabled, QPalette::ButtonText));
        } else {
            QCOMPARE(shown.color(QPalette::Window), desktop.color(QPalette::Window));
        }
        QCOMPARE(desktopIsDark(shown), dark);
        // Text stands apart from what it is written on, enabled or not.
        for (auto [text, ground] : { std::pair { QPalette::WindowText, QPalette::Window },
                                     std::pair { QPalette::Text, QPalette::Base },
                                     std::pair { QPalette::ButtonText, QPalette::Button } }) {
            // Lightness runs 0 to 255, so a gap of 100 is about two fifths of the scale; the
            // disabled button text below needs only 40.
            QVERIFY(qAbs(shown.color(text).lightness() - shown.color(ground).lightness()) >= 100);
        }
        QVERIFY(qAbs(shown.color(QPalette::Disabled, QPalette::ButtonText).lightness()
                     - shown.color(QPalette::Disabled, QPalette::Button).lightness()) >= 40);
        QVERIFY(!saveScreenshot(&window, dark ? QStringLiteral("tool_look_dark") : QStringLiteral("tool_look_light")).isEmpty());
    }
};

QTEST_MAIN(TestToolLook)
#include "tst_toollook.moc"
