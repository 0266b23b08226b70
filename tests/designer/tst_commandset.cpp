// The command-set generator: the display, style and font entries, the order of objects and
// their style overrides, each type's create command byte for byte, the refusal of texts that
// do not fit in one command, and the raw, decimal and hexadecimal forms with their CRCs.
#include <QtTest>

#include "commandsetgenerator.h"
#include "gfxfile.h"
#include "gfxttf.h"
#include "hvgfxobject_button.h"
#include "hvgfxobject_checkbox.h"
#include "hvgfxobject_histogram.h"
#include "hvgfxobject_image.h"
#include "hvgfxobject_numedit.h"
#include "hvgfxobject_progressbar.h"
#include "hvgfxobject_sketch.h"
#include "hvgfxobject_slider.h"
#include "hvgfxobject_ttf.h"
#include "hvgfxobject_video.h"
#include "hvgfxobjects.h"
#include "hvgraphicsscene.h"
#include "hvobjectlistmodel.h"

#include <cstring>
#include <functional>

using ObjectSetup = std::function<void(HVGfxObject *)>;
using TextSetter = std::function<void(HVGfxObject *, const QByteArray &)>;
// QTest::addColumn needs its column types registered with the meta-type system, so both callback
// types are declared here before createCommands_data and textRoom_data can use them as columns.
Q_DECLARE_METATYPE(ObjectSetup)
Q_DECLARE_METATYPE(TextSetter)

namespace {

// Each int is cut to one byte, so expected payloads can mix flags, 0xFF bytes and small counts in
// one list, as in bytes({ 0x2F, 19, 0 }).
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Copies exactly data_length bytes from the entry, so comparisons see the payload without the
// command byte, length byte or CRC.
QByteArray entryData(const CommandSetEntry &entry)
{
    return QByteArray(reinterpret_cast<const char *>(entry.data), entry.data_length);
}

// The link's own frame of the same packet: what a sent entry puts on the wire.
QByteArray linkFrame(const CommandSetEntry &entry)
{
    // The entry converts into the link layer's packet type, so packetFrame frames the very same
    // command and data on its own.
    hvPacket_t packet = entry;
    // Sized to the largest frame the link allows; packetFrame returns how many bytes it filled.
    uint8_t frame[HV_PACKET_MAX_FRAME];
    const int length = packetFrame(&packet, frame);
    return QByteArray(reinterpret_cast<const char *>(frame), length);
}

// Clears the whole field first so a shorter text leaves none of the previous one behind, then
// copies at most the field's size. The length byte, when given, takes the text's size; file-name
// fields pass null because they have no length of their own.
template <size_t Size> void setText(char (&field)[Size], uint8_t *length, const QByteArray &text)
{
    memset(field, 0, Size);
    memcpy(field, text.constData(), size_t(qMin<qsizetype>(text.size(), Size)));
    if (length)
        *length = uint8_t(text.size());
}

// Casts to the concrete object type without a check, so the caller must name the type that
// addObject created; a reference is returned so the row lambdas change the object's props in
// place.
template <typename T> auto &propsOf(HVGfxObject *object)
{
    return static_cast<T *>(object)->props;
}

// Returns the object appended last; callers use it straight after adding a button, because a
// static_cast to any other type would be wrong.
HVGfxObject_Button *lastButton(HVGfxObjects &objects)
{
    return static_cast<HVGfxObject_Button *>(objects.designList.last());
}

} // namespace

// QtTest runs each private slot as a test function, and each row of a slot's _data companion as a
// separate run of that slot.
class TestCommandSet : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and data row and cleanup after it, so each run
    // starts with a fresh object set and the saved default style.
    void init();
    void cleanup();

    // Each slot ending in _data supplies the rows for the slot of the same name without the
    // suffix.
    void emptyDesign_data();
    void emptyDesign();
    void defaultStyleFollowsTheCurrentDefaults();
    void fontSlotPair();
    void fontNameThatDoesNotFitIsRefused();
    void buttonCreateCommands();
    void buttonWithoutStateTexts();
    void objectsByZIndexWithTheirOverrides();
    void objectNotSetUpIsSkipped();
    void createCommands_data();
    void createCommands();
    void videoFramesBeyond16Bits_data();
    void videoFramesBeyond16Bits();
    void textRoom_data();
    void textRoom();
    void clearDisplayForms();
    void textFormsCarryEveryEntry();
    void everyEntryMatchesTheLinkFrame();

private:
    // Holds the flash and sd folders given to the object set; font files copied into its flash
    // folder load under an a:/ path.
    QTemporaryDir m_dir;
    // Created in init and deleted in cleanup, so no object added by one run is seen by the next.
    HVGfxObjects *m_objects = nullptr;
    // The global default style is changed by several tests and read by the generator, so it is
    // kept here and put back afterwards.
    StyleBlock m_savedDefaults;
};

void TestCommandSet::init()
{
    // Saved before anything runs, so cleanup can undo changes to the global that the next run
    // would otherwise inherit.
    m_savedDefaults = gfxDefaultStyle;
    m_objects = new HVGfxObjects(nullptr, nullptr);
    m_objects->setStorageDirs(m_dir.path() + QStringLiteral("/flash"), m_dir.path() + QStringLiteral("/sd"));
}

void TestCommandSet::cleanup()
{
    delete m_objects;
    // Unloads slots from 1 upwards, so a font loaded by one test does not add close and load
    // entries to the next test's command set.
    for (uint8_t slot = 1; slot < GFXTTF_SLOT_COUNT; ++slot)
        gfxttf_UnloadSlot(slot);
    // Restored after the objects are deleted, matching the order in which init saved it.
    gfxDefaultStyle = m_savedDefaults;
}

void TestCommandSet::emptyDesign_data()
{
    // The same empty design is built once with automatic and once with manual frame updates.
    QTest::addColumn<bool>("manual");
    QTest::newRow("automatic frame updates") << false;
    QTest::newRow("manual frame updates") << true;
}

void TestCommandSet::emptyDesign()
{
    QFETCH(bool, manual);
    // The colour goes out low byte first, so 0x1F3A becomes 0x3A, 0x1F after subcommand 2.
    m_objects->scene->backgroundColor = 0x1F3A;
    m_objects->scene->manualFrameUpdates = manual;
    // An empty design still yields clear display, the background colour and one entry per
    // default-style field.
    const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet();

    // 18 is 1 clear + 1 background + 16 style entries; manual updates add the enable entry after
    // the background and the flush entry at the end, giving 20.
    QCOMPARE(set.size(), manual ? 20 : 18);
    QCOMPARE(set[0].command, uint8_t(6));
    QCOMPARE(set[0].data_length, uint8_t(0));
    QCOMPARE(set[0].comment, QStringLiteral("clear display"));
    QCOMPARE(set[1].command, uint8_t(0x28));
    QCOMPARE(entryData(set[1]), bytes({ 2, 0x3A, 0x1F }));
    QCOMPARE(set[1].comment, QStringLiteral("set background color (#1f3a)"));
    // Index of the first style entry, moved one on when the enable entry takes position 2.
    int next = 2;
    if (manual) {
        QCOMPARE(entryData(set[2]), bytes({ 0, 1 }));
        QCOMPARE(set[2].comment, QStringLiteral("enable manual frame updates"));
        next = 3;
    }
    // Subcommands 15 to 30 follow in order, each for object 0; 15 to 18 carry a one-byte value (3
    // bytes of data), 19 to 30 a 16-bit colour (4 bytes).
    for (int sub = 15; sub <= 30; ++sub, ++next) {
        QCOMPARE(set[next].command, uint8_t(0x28));
        QCOMPARE(uint8_t(set[next].data[0]), uint8_t(sub));
        QCOMPARE(uint8_t(set[next].data[1]), uint8_t(0));
        QCOMPARE(set[next].data_length, uint8_t(sub <= 18 ? 3 : 4));
    }
    if (manual) {
        QCOMPARE(set.last().command, uint8_t(0x28));
        // The flush entry is a lone subcommand 1 with no object or value.
        QCOMPARE(entryData(set.last()), bytes({ 1 }));
        QCOMPARE(set.last().comment, QStringLiteral("flush display buffer"));
    }
}

// buildDefaultStyle reads gfxDefaultStyle when it is called, so entry i carries subcommand 15 + i
// with the current value: index 1 is font size 16, index 9 border B colour 24 with 0xABCD sent as
// 0xCD, 0xAB.
void TestCommandSet::defaultStyleFollowsTheCurrentDefaults()
{
    gfxDefaultStyle.fontSize = 33;
    gfxDefaultStyle.opacity = 200;
    gfxDefaultStyle.borderB = 0xABCD;
    gfxDefaultStyle.textC = 0x0102;
    const QList<CommandSetEntry> style = buildDefaultStyle();
    QCOMPARE(style.size(), 16);
    QCOMPARE(entryData(style[1]), bytes({ 16, 0, 33 }));
    QCOMPARE(style[1].comment, QStringLiteral("default style: font size"));
    QCOMPARE(entryData(style[3]), bytes({ 18, 0, 200 }));
    QCOMPARE(style[3].comment, QStringLiteral("default style: opacity"));
    QCOMPARE(entryData(style[9]), bytes({ 24, 0, 0xCD, 0xAB }));
    QCOMPARE(style[9].comment, QStringLiteral("default style: border B color"));
    QCOMPARE(entryData(style[15]), bytes({ 30, 0, 0x02, 0x01 }));
    QCOMPARE(style[15].comment, QStringLiteral("default style: text C color"));
}

// Requires the DejaVu Sans file at its system path; the copy fails and the test stops if it is
// absent.
void TestCommandSet::fontSlotPair()
{
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        m_dir.path() + QStringLiteral("/flash/sans.ttf")));
    QCOMPARE(gfxttf_LoadSlot(3, 0, "a:/sans.ttf"), uint32_t(GFX_OK));

    // The font pair comes after the 18 entries of the empty design, giving 20.
    const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet();
    QCOMPARE(set.size(), 20);
    // A close of the slot comes before its load, so the slot is emptied before it is loaded again.
    QCOMPARE(set[18].command, uint8_t(0x2B));
    QCOMPARE(entryData(set[18]), bytes({ 1, 3 }));
    QCOMPARE(set[18].comment, QStringLiteral("close font in slot 3"));
    QCOMPARE(set[19].command, uint8_t(0x2B));
    // Subcommand 0, the slot, a zero byte, then the path as bytes with no terminator.
    QCOMPARE(entryData(set[19]), bytes({ 0, 3, 0 }) + QByteArray("a:/sans.ttf"));
    QCOMPARE(set[19].comment, QStringLiteral("load font slot 3: a:/sans.ttf"));
}

void TestCommandSet::fontNameThatDoesNotFitIsRefused()
{
    // 122 bytes of name: one more than the load command holds after its three fixed bytes.
    const QString file = QString(115, QLatin1Char('f')) + QStringLiteral(".ttf");
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        m_dir.path() + QStringLiteral("/flash/") + file));
    const QByteArray path = "a:/" + file.toLatin1();
    // 3 for "a:/", 115 names and 4 for ".ttf" make 122, one more than the 121 bytes the load
    // command has room for.
    QCOMPARE(path.size(), 122);
    QCOMPARE(gfxttf_LoadSlot(5, 0, path.constData()), uint32_t(GFX_OK));
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        m_dir.path() + QStringLiteral("/flash/short.ttf")));
    QCOMPARE(gfxttf_LoadSlot(6, 0, "a:/short.ttf"), uint32_t(GFX_OK));

    QStringList refused;
    // Slot 5 is refused and explained in the list, while slot 6 still produces its close and load
    // pair, so 20 entries remain.
    const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet(&refused);
    QCOMPARE(set.size(), 20);
    QCOMPARE(entryData(set[18]), bytes({ 1, 6 }));
    QCOMPARE(refused.size(), 1);
    // The message names the slot and the 121-byte room; the rest of its wording is left open.
    QVERIFY2(refused[0].contains(QStringLiteral("Font slot 5")), qPrintable(refused[0]));
    QVERIFY2(refused[0].contains(QStringLiteral("121")), qPrintable(refused[0]));
}

void TestCommandSet::buttonCreateCommands()
{
    // addObject returns 1 on success, not the new ID; a new button gets ID 1 at 10,10, 80 by 40, Z
    // 1 and the text "Button" in all three states.
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet();
    QCOMPARE(set.size(), 21);

    // The raw form is command 0x2F, data length 19 (13 fixed bytes + 6 text bytes), subcommand 0,
    // ID, options, x, y, width and height as 16-bit low-first values, Z, touch mode, the text,
    // then the CRC low byte first.
    QCOMPARE(CommandSetGenerator::rawCommandBytes({ set[18] }),
        bytes({ 0x2F, 19, 0, 1, 0, 10, 0, 10, 0, 80, 0, 40, 0, 1, 0 }) + "Button" + bytes({ 0x3D, 0x4C }));
    QCOMPARE(set[18].comment, QStringLiteral("new button object (ID=1, \"Button\")"));
    // The down-state text is subcommand 2 with the ID and the text; the disabled text uses
    // subcommand 3 in the same form.
    QCOMPARE(CommandSetGenerator::rawCommandBytes({ set[19] }),
        bytes({ 0x2F, 8, 2, 1 }) + "Button" + bytes({ 0xB4, 0x17 }));
    QCOMPARE(set[19].comment, QStringLiteral("button down-state text (ID=1)"));
    QCOMPARE(CommandSetGenerator::rawCommandBytes({ set[20] }),
        bytes({ 0x2F, 8, 3, 1 }) + "Button" + bytes({ 0x0B, 0x96 }));
    QCOMPARE(set[20].comment, QStringLiteral("button disabled-state text (ID=1)"));

    // Negative coordinates go out as their low 16 bits; options, touch and Z as single bytes.
    HVGfxObject_Button *button = lastButton(*m_objects);
    // -5 and -1 go out as 0xFB,0xFF and 0xFF,0xFF.
    button->record.x = -5;
    button->record.y = -1;
    button->record.z = 200;
    button->record.touchReporting = GFX_TOUCHREPORT_MULTI_TRACK;
    // The two option flags together make the byte 18.
    button->props.options = GFX_BUTTON_TOGGLE | GFX_BUTTON_STATE_REPORT;
    // 480 does not fit a byte and goes out as 0xE0, 1; 128 as 128, 0.
    button->props.width = 480;
    button->props.height = 128;
    // The UTF-8 bytes of "été" go out unchanged, while the entry's comment shows them decoded.
    setText(button->props.textUp, &button->props.textUpLength, QByteArray("\xC3\xA9t\xC3\xA9"));
    // Rebuilt from scratch, so the create entry again sits at index 18 after the empty-design
    // preamble.
    const CommandSetEntry create = CommandSetGenerator(m_objects).buildCommandSet()[18];
    QCOMPARE(entryData(create),
        bytes({ 0, 1, 18, 0xFB, 0xFF, 0xFF, 0xFF, 0xE0, 1, 128, 0, 200, 3 }) + "\xC3\xA9t\xC3\xA9");
    QCOMPARE(create.comment, QStringLiteral("new button object (ID=1, \"\u00e9t\u00e9\")"));
}

void TestCommandSet::buttonWithoutStateTexts()
{
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    HVGfxObject_Button *button = lastButton(*m_objects);
    // An empty down text drops only its entry, so 20 entries remain and index 19 is the
    // disabled-state text with subcommand 3.
    setText(button->props.textDown, &button->props.textDownLength, QByteArray());
    const QList<CommandSetEntry> withoutDown = CommandSetGenerator(m_objects).buildCommandSet();
    QCOMPARE(withoutDown.size(), 20);
    QCOMPARE(uint8_t(withoutDown[19].data[0]), uint8_t(3));

    setText(button->props.textDisabled, &button->props.textDisabledLength, QByteArray());
    // With both state texts empty, only the create entry follows the 18-entry preamble.
    QCOMPARE(CommandSetGenerator(m_objects).buildCommandSet().size(), 19);
}

void TestCommandSet::objectsByZIndexWithTheirOverrides()
{
    // Three buttons get IDs 1, 2 and 3 in order of adding, with Z 5, 1 and 3; each addObject still
    // returns 1.
    for (uint8_t z : { 5, 1, 3 }) {
        QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
        lastButton(*m_objects)->record.z = z;
    }
    // ID 2 (Z 1) gets a font size of its own, ID 3 (Z 3) a font slot and a colour; then the
    // default opacity changes under all three, whose styles still hold the old value.
    m_objects->designList[1]->record.style.fontSize = uint8_t(gfxDefaultStyle.fontSize + 7);
    // XOR with 0x0F0F always changes the value, so the colour is sure to differ from the default.
    m_objects->designList[2]->record.style.controlB = uint16_t(gfxDefaultStyle.controlB ^ 0x0F0F);
    m_objects->designList[2]->record.style.fontSlot = uint8_t(gfxDefaultStyle.fontSlot + 1);
    const uint8_t oldOpacity = gfxDefaultStyle.opacity;
    // The objects keep the opacity they were created with, so lowering the default makes each of
    // them differ in opacity.
    gfxDefaultStyle.opacity = uint8_t(oldOpacity - 1);

    // Objects come out by ascending Z: ID 2, ID 3, then ID 1. Each object's create entries are
    // followed by its style differences in subcommand order (15, 16, 18, 25), using only fields
    // that differ from the default at build time.
    QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet();
    // Drops the 18 entries of the empty design so only the objects' entries are compared.
    set = set.mid(18);
    QStringList comments;
    for (const CommandSetEntry &entry : set)
        comments << entry.comment;
    QCOMPARE(comments,
        QStringList({
            QStringLiteral("new button object (ID=2, \"Button\")"),
            QStringLiteral("button down-state text (ID=2)"),
            QStringLiteral("button disabled-state text (ID=2)"),
            QStringLiteral("style obj 2: font size"),
            QStringLiteral("style obj 2: opacity"),
            QStringLiteral("new button object (ID=3, \"Button\")"),
            QStringLiteral("button down-state text (ID=3)"),
            QStringLiteral("button disabled-state text (ID=3)"),
            QStringLiteral("style obj 3: font slot"),
            QStringLiteral("style obj 3: opacity"),
            QStringLiteral("style obj 3: control B color"),
            QStringLiteral("new button object (ID=1, \"Button\")"),
            QStringLiteral("button down-state text (ID=1)"),
            QStringLiteral("button disabled-state text (ID=1)"),
            QStringLiteral("style obj 1: opacity"),
        }));
    // Style entries carry the subcommand, the object's ID in place of the 0 used for defaults,
    // then the value.
    QCOMPARE(entryData(set[3]), bytes({ 16, 2, gfxDefaultStyle.fontSize + 7 }));
    QCOMPARE(entryData(set[4]), bytes({ 18, 2, oldOpacity }));
    QCOMPARE(entryData(set[8]), bytes({ 15, 3, gfxDefaultStyle.fontSlot + 1 }));
    const uint16_t controlB = gfxDefaultStyle.controlB ^ 0x0F0F;
    // The 16-bit colour goes out low byte first.
    QCOMPARE(entryData(set[10]), bytes({ 25, 3, controlB & 0xFF, controlB >> 8 }));
    QCOMPARE(entryData(set[14]), bytes({ 18, 1, oldOpacity }));
}

void TestCommandSet::objectNotSetUpIsSkipped()
{
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    // An object whose setUp flag is 0 is left out with all its entries; the other button alone
    // follows the preamble, making 21.
    m_objects->designList[0]->record.setUp = 0;
    const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet();
    QCOMPARE(set.size(), 21);
    QCOMPARE(set[18].comment, QStringLiteral("new button object (ID=2, \"Button\")"));
}

void TestCommandSet::createCommands_data()
{
    // The object type to add, a callback that sets its fields, the expected command byte, the
    // payload of each entry that command yields and the comment of each.
    QTest::addColumn<int>("type");
    QTest::addColumn<ObjectSetup>("setup");
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<QByteArray>>("data");
    QTest::addColumn<QStringList>("comments");

    // Options CENTER and UTF16 make the byte 10; the text still goes out as the stored UTF-8
    // bytes, with a y of 20 from the setup.
    QTest::newRow("TTF Text, centred UTF-16")
        << int(GFX_OBJ_TTF) << ObjectSetup([](HVGfxObject *o) {
               o->record.y = 20;
               propsOf<HVGfxObject_TTF>(o).options = GFX_TTF_CENTER | GFX_TTF_UTF16;
               setText(propsOf<HVGfxObject_TTF>(o).text, &propsOf<HVGfxObject_TTF>(o).textLength,
                   "Gr\xC3\xBC\xC3\x9F"
                   "e");
           })
        << 0x2B
        << QList<QByteArray> { bytes({ 2, 1, 10, 10, 0, 20, 0, 1, 0 })
               + "Gr\xC3\xBC\xC3\x9F"
                 "e" }
        << QStringList { QStringLiteral("new TTF text object (ID=1, \"Gr\u00fc\u00dfe\")") };
    // Start 2 and end 300 go out as 16-bit values (2,0 and 0x2C,0x01), then the loop count as one
    // byte and the file name with no length byte.
    QTest::newRow("Video: 16-bit frames, loop count")
        << int(GFX_OBJ_VIDEO) << ObjectSetup([](HVGfxObject *o) {
               auto &props = propsOf<HVGfxObject_Video>(o);
               props.options = GFX_VIDEO_START_PLAYING;
               props.startFrame = 2;
               props.endFrame = 300;
               props.loopCount = 3;
               setText(props.filename, nullptr, "b:/clips/intro.avi");
           })
        << 0x29
        << QList<QByteArray> { bytes({ 0, 1, 1, 10, 0, 10, 0, 1, 0, 2, 0, 0x2C, 0x01, 3 })
               + "b:/clips/intro.avi" }
        << QStringList { QStringLiteral("new video object (ID=1, \"b:/clips/intro.avi\")") };
    // A new video has options 0, start frame 0, end frame 0xFFFF, loop count 0 and an empty file
    // name, so only the 14 fixed bytes are sent.
    QTest::newRow("Video: a new object plays to the end")
        << int(GFX_OBJ_VIDEO) << ObjectSetup([](HVGfxObject *) {}) << 0x29
        << QList<QByteArray> { bytes({ 0, 1, 0, 10, 0, 10, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0 }) }
        << QStringList { QStringLiteral("new video object (ID=1, \"\")") };
    // With only the up picture set, one entry is made; x -5 goes out as 0xFB,0xFF.
    QTest::newRow("Image, up picture only")
        << int(GFX_OBJ_IMAGE) << ObjectSetup([](HVGfxObject *o) {
               o->record.x = -5;
               propsOf<HVGfxObject_Image>(o).options = GFX_IMAGE_IS_BUTTON;
               setText(propsOf<HVGfxObject_Image>(o).fileUp, nullptr, "a:/pics/logo.bmp");
           })
        << 0x2A << QList<QByteArray> { bytes({ 0, 1, 2, 0xFB, 0xFF, 10, 0, 1, 0 }) + "a:/pics/logo.bmp" }
        << QStringList { QStringLiteral("new image object (ID=1, \"a:/pics/logo.bmp\")") };
    // Each further picture gets its own 0x2A entry: subcommand 1 for down and 2 for disabled, the
    // ID, then the path.
    QTest::newRow("Image, three pictures")
        << int(GFX_OBJ_IMAGE) << ObjectSetup([](HVGfxObject *o) {
               setText(propsOf<HVGfxObject_Image>(o).fileUp, nullptr, "a:/up.bmp");
               setText(propsOf<HVGfxObject_Image>(o).fileDown, nullptr, "b:/down.bmp");
               setText(propsOf<HVGfxObject_Image>(o).fileDisabled, nullptr, "a:/off.bmp");
           })
        << 0x2A
        << QList<QByteArray> { bytes({ 0, 1, 0, 10, 0, 10, 0, 1, 0 }) + "a:/up.bmp",
               bytes({ 1, 1 }) + "b:/down.bmp", bytes({ 2, 1 }) + "a:/off.bmp" }
        << QStringList { QStringLiteral("new image object (ID=1, \"a:/up.bmp\")"),
               QStringLiteral("image down-state (ID=1, \"b:/down.bmp\")"),
               QStringLiteral("image disabled-state (ID=1, \"a:/off.bmp\")") };
    // 19 fixed bytes: width 200, height 40, touch mode 2, then min -10 (0xF6,0xFF), max 300 and
    // start 7 as 16-bit values, before the label.
    QTest::newRow("Slider: min, max, start")
        << int(GFX_OBJ_SLIDER) << ObjectSetup([](HVGfxObject *o) {
               o->record.touchReporting = GFX_TOUCHREPORT_SINGLE_TRACK;
               auto &props = propsOf<HVGfxObject_Slider>(o);
               props.options = GFX_SLIDER_VALUE_RIGHT;
               props.minValue = -10;
               props.maxValue = 300;
               props.startValue = 7;
               setText(props.label, &props.labelLength, "Speed");
           })
        << 0x30
        << QList<QByteArray> { bytes({ 0, 1, 4, 10, 0, 10, 0, 200, 0, 40, 0, 1, 2, 0xF6, 0xFF, 0x2C, 0x01, 7,
                                   0 })
               + "Speed" }
        << QStringList { QStringLiteral("new slider object (ID=1)") };
    // Same order as the slider (min, max, start as 16-bit values), with a default width of 160.
    QTest::newRow("NumEdit: min, max, start")
        << int(GFX_OBJ_NUMEDIT) << ObjectSetup([](HVGfxObject *o) {
               auto &props = propsOf<HVGfxObject_NumEdit>(o);
               props.minValue = 1;
               props.maxValue = 9;
               props.startValue = 5;
               setText(props.label, &props.labelLength, "Qty");
           })
        << 0x31
        << QList<QByteArray> { bytes({ 0, 1, 0, 10, 0, 10, 0, 160, 0, 40, 0, 1, 0, 1, 0, 9, 0, 5, 0 })
               + "Qty" }
        << QStringList { QStringLiteral("new number-edit object (ID=1)") };
    // A new checkbox has options 8, 120 by 30 and the label "Checkbox"; the start value is one
    // byte, 2 for a cross, after Z 9 and touch 0.
    QTest::newRow("Checkbox: start value as one byte")
        << int(GFX_OBJ_CHECKBOX) << ObjectSetup([](HVGfxObject *o) {
               o->record.z = 9;
               propsOf<HVGfxObject_Checkbox>(o).startValue = GFX_CHECKBOX_CROSS;
           })
        << 0x32 << QList<QByteArray> { bytes({ 0, 1, 8, 10, 0, 10, 0, 120, 0, 30, 0, 9, 0, 2 }) + "Checkbox" }
        << QStringList { QStringLiteral("new checkbox object (ID=1)") };
    // The width and height come from the object's buffer size, not its props: 300 goes out as
    // 0x2C, 1. No text follows the touch mode.
    QTest::newRow("Sketch: its buffer's size, no text")
        << int(GFX_OBJ_SKETCH) << ObjectSetup([](HVGfxObject *o) {
               o->record.bufferWidth = 300;
               o->record.bufferHeight = 90;
               propsOf<HVGfxObject_Sketch>(o).options = GFX_SKETCH_FILL;
               o->record.touchReporting = GFX_TOUCHREPORT_SINGLE;
           })
        << 0x2C << QList<QByteArray> { bytes({ 0, 1, 1, 10, 0, 10, 0, 0x2C, 1, 90, 0, 1, 1 }) }
        << QStringList { QStringLiteral("new sketch surface (ID=1)") };
    // Unlike slider and number edit, start comes before min and max: 25, then -100 as 0x9C,0xFF
    // and 1000 as 0xE8,0x03.
    QTest::newRow("Progress bar: start, min, max")
        << int(GFX_OBJ_PROGRESSBAR) << ObjectSetup([](HVGfxObject *o) {
               auto &props = propsOf<HVGfxObject_ProgressBar>(o);
               props.startValue = 25;
               props.minValue = -100;
               props.maxValue = 1000;
               setText(props.label, &props.labelLength, "Tank");
           })
        << 0x33
        << QList<QByteArray> { bytes({ 0, 1, 0, 10, 0, 10, 0, 200, 0, 40, 0, 1, 0, 25, 0, 0x9C, 0xFF, 0xE8,
                                   0x03 })
               + "Tank" }
        << QStringList { QStringLiteral("new progress bar object (ID=1)") };
    // Min -50 and max 50 are 16-bit values; line thickness 3 and trace count 2 follow as single
    // bytes before the title.
    QTest::newRow("Histogram: thickness before trace count")
        << int(GFX_OBJ_HISTOGRAM) << ObjectSetup([](HVGfxObject *o) {
               auto &props = propsOf<HVGfxObject_Histogram>(o);
               props.minValue = -50;
               props.maxValue = 50;
               props.lineThickness = 3;
               props.traceCount = 2;
               setText(props.title, &props.titleLength, "Flow");
           })
        << 0x34
        << QList<QByteArray> { bytes(
                                   { 0, 1, 36, 10, 0, 10, 0, 240, 0, 120, 0, 1, 0, 0xCE, 0xFF, 50, 0, 3, 2 })
               + "Flow" }
        << QStringList { QStringLiteral("new histogram object (ID=1)") };
}

// Runs once per row: adds one object as ID 1, places it at 10,10 before the row's setup so the
// setup can override the position, and forces one style difference.
void TestCommandSet::createCommands()
{
    QFETCH(int, type);
    QFETCH(ObjectSetup, setup);
    QFETCH(int, command);
    QFETCH(QList<QByteArray>, data);
    QFETCH(QStringList, comments);
    QCOMPARE(m_objects->addObject(type), 1);
    HVGfxObject *object = m_objects->designList[0];
    object->record.x = 10;
    object->record.y = 10;
    setup(object);
    // Every type but Image follows its create commands with its style differences.
    object->record.style.cornerRadius = uint8_t(gfxDefaultStyle.cornerRadius + 3);

    const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet().mid(18);
    // Image objects get no style-difference entry in the command set, so only the other types
    // expect one extra entry.
    const bool overrides = type != GFX_OBJ_IMAGE;
    QCOMPARE(set.size(), data.size() + (overrides ? 1 : 0));
    for (int i = 0; i < data.size(); ++i) {
        QCOMPARE(set[i].command, uint8_t(command));
        QCOMPARE(entryData(set[i]), data[i]);
        QCOMPARE(set[i].comment, comments[i]);
        // The stored CRC must equal one computed over command, length and data, counting
        // data_length + 2 bytes from the command field.
        QCOMPARE(set[i].crc, packetCrc(&set[i].command, uint16_t(set[i].data_length + 2)));
    }
    if (overrides)
        QCOMPARE(entryData(set.last()), bytes({ 17, 1, gfxDefaultStyle.cornerRadius + 3 }));
}

void TestCommandSet::videoFramesBeyond16Bits_data()
{
    QTest::addColumn<int>("startFrame");
    QTest::addColumn<int>("endFrame");
    QTest::addColumn<QString>("refusal");
    // 65535 is the largest frame that fits 16 bits and is sent as 0xFF,0xFF; either frame past it
    // keeps the whole video out.
    QTest::newRow("both at 65535") << 65535 << 65535 << QString();
    QTest::newRow("start 65536")
        << 65536 << 70000
        << "Object 1 (Video) was left out of the command set: its \"Start Frame\" is "
           "65536, but only frames 0 to 65535 can be sent.";
    QTest::newRow("end 999999") << 0 << 999999
                                << "Object 1 (Video) was left out of the command set: its \"End Frame\" is "
                                   "999999, but only frames 0 to 65535 can be sent.";
}

// Frames are set past the 16-bit range directly in props, and the generator alone decides whether
// they are refused.
void TestCommandSet::videoFramesBeyond16Bits()
{
    QFETCH(int, startFrame);
    QFETCH(int, endFrame);
    QFETCH(QString, refusal);
    QCOMPARE(m_objects->addObject(GFX_OBJ_VIDEO), 1);
    auto &props = propsOf<HVGfxObject_Video>(m_objects->designList[0]);
    props.startFrame = startFrame;
    props.endFrame = endFrame;
    QStringList refused;
    const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet(&refused);
    if (refusal.isEmpty()) {
        QVERIFY(refused.isEmpty());
        QCOMPARE(set.size(), 19);
        // Bytes 9 to 12 of the video's create data are the start and end frames, after subcommand,
        // ID, options, x, y, Z and touch mode.
        QCOMPARE(entryData(set[18]).mid(9, 4), bytes({ 0xFF, 0xFF, 0xFF, 0xFF }));
    } else {
        // The refused video adds nothing, not even a create entry, so only the 18 preamble entries
        // remain.
        QCOMPARE(set.size(), 18);
        QCOMPARE(refused, QStringList { refusal });
    }
}

void TestCommandSet::textRoom_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<TextSetter>("setText");
    QTest::addColumn<QString>("property");
    // room is the longest text the command can carry; longest is the most the object's field
    // holds, larger than room, so the refusal can be reached.
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("longest");

    const TextSetter buttonUp = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_Button>(o).textUp, &propsOf<HVGfxObject_Button>(o).textUpLength, t);
    };
    const TextSetter buttonDown = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_Button>(o).textDown, &propsOf<HVGfxObject_Button>(o).textDownLength, t);
    };
    const TextSetter buttonDisabled = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_Button>(o).textDisabled,
            &propsOf<HVGfxObject_Button>(o).textDisabledLength, t);
    };
    const TextSetter ttfText = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_TTF>(o).text, &propsOf<HVGfxObject_TTF>(o).textLength, t);
    };
    const TextSetter imageUp = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_Image>(o).fileUp, nullptr, t);
    };
    // Sets an up picture as well, so the down text is measured in its own entry next to a create
    // entry whose path is short.
    const TextSetter imageDown = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_Image>(o).fileUp, nullptr, "a:/up.bmp");
        setText(propsOf<HVGfxObject_Image>(o).fileDown, nullptr, t);
    };
    const TextSetter sliderLabel = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_Slider>(o).label, &propsOf<HVGfxObject_Slider>(o).labelLength, t);
    };
    const TextSetter videoFile = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_Video>(o).filename, nullptr, t);
    };
    const TextSetter histogramTitle = [](HVGfxObject *o, const QByteArray &t) {
        setText(propsOf<HVGfxObject_Histogram>(o).title, &propsOf<HVGfxObject_Histogram>(o).titleLength, t);
    };
    // The longest each field can hold, beside the room its command has.
    QTest::newRow("Button Text Up") << int(GFX_OBJ_BUTTON) << buttonUp << "Text Up" << 111 << 127;
    QTest::newRow("Button Text Down") << int(GFX_OBJ_BUTTON) << buttonDown << "Text Down" << 122 << 127;
    QTest::newRow("Button Text Disabled")
        << int(GFX_OBJ_BUTTON) << buttonDisabled << "Text Disabled" << 122 << 127;
    QTest::newRow("TTF Text String") << int(GFX_OBJ_TTF) << ttfText << "Text String" << 115 << 255;
    QTest::newRow("Image Filename Up") << int(GFX_OBJ_IMAGE) << imageUp << "Filename Up" << 115 << 127;
    QTest::newRow("Image Filename Down") << int(GFX_OBJ_IMAGE) << imageDown << "Filename Down" << 122 << 127;
    QTest::newRow("Slider Label Text") << int(GFX_OBJ_SLIDER) << sliderLabel << "Label Text" << 105 << 127;
    QTest::newRow("Video Filename") << int(GFX_OBJ_VIDEO) << videoFile << "Filename" << 110 << 127;
    QTest::newRow("Histogram Title") << int(GFX_OBJ_HISTOGRAM) << histogramTitle << "Title" << 105 << 127;
}

void TestCommandSet::textRoom()
{
    QFETCH(int, type);
    QFETCH(TextSetter, setText);
    QFETCH(QString, property);
    QFETCH(int, room);
    QFETCH(int, longest);

    // Three lengths: exactly the room, one byte over, and the field's full size; each run resets
    // the fixture by calling cleanup and init directly.
    for (int length : { room, room + 1, longest }) {
        cleanup();
        init();
        // A button first takes ID 1 and the default Z of 1, so the object under test is ID 2 at Z
        // 2 and is built after the button.
        QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
        QCOMPARE(m_objects->addObject(type), 1);
        HVGfxObject *object = m_objects->designList[1];
        object->record.z = 2;
        // A font-size difference gives the object a style entry, so a refusal can be seen to drop
        // its overrides as well.
        object->record.style.fontSize = uint8_t(gfxDefaultStyle.fontSize + 1);
        const QByteArray text(length, 'w');
        setText(object, text);

        QStringList refused;
        const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet(&refused);
        bool found = false;
        for (const CommandSetEntry &entry : set) {
            // No entry may be longer than the largest data a packet holds, whatever the text
            // length.
            QVERIFY(entry.data_length <= HV_PACKET_MAX_DATA);
            if (entryData(entry).endsWith(text)) {
                found = true;
                // A text of exactly the room fills its entry to the maximum data length, proving
                // room is the true limit.
                if (length == room)
                    QVERIFY(entry.data_length == HV_PACKET_MAX_DATA);
            }
        }
        if (length <= room) {
            QVERIFY(refused.isEmpty());
            QVERIFY(found);
            continue;
        }
        // The whole object and its overrides stay out; the button before it is still built.
        QVERIFY(!found);
        // The preamble plus the button's create entry and two state-text entries; the refused
        // object adds nothing.
        QCOMPARE(set.size(), 18 + 3);
        QCOMPARE(set[18].comment, QStringLiteral("new button object (ID=1, \"Button\")"));
        QCOMPARE(refused.size(), 1);
        const QString expected
            = QStringLiteral("Object 2 (%1) was left out of the command set: its \"%2\" is %3 bytes "
                             "long, but only %4 bytes fit in its command.")
                  .arg(HVObjectListModel::typeName(type), property)
                  .arg(length)
                  .arg(room);
        // The message names the ID, the type's name as the object list shows it, the property, the
        // text length and the room.
        QCOMPARE(refused[0], expected);
    }
}

void TestCommandSet::clearDisplayForms()
{
    const QList<CommandSetEntry> clear { makeCommandEntry(
        QStringLiteral("clear display"), 6, {}) };
    // makeCommandEntry fills in the CRC; for command 6 with no data it is 0x5B97, the same that
    // commandCrc gives over the bytes 6, 0.
    QCOMPARE(clear[0].crc, uint16_t(0x5B97));
    QCOMPARE(commandCrc(bytes({ 6, 0 })), uint16_t(0x5B97));
    // An empty byte array gives a CRC of 0.
    QCOMPARE(commandCrc(QByteArray()), uint16_t(0));
    // The raw form is command, length, data, then the CRC low byte first.
    QCOMPARE(CommandSetGenerator::rawCommandBytes(clear), bytes({ 6, 0, 0x97, 0x5B }));
    // Lower-case hex bytes separated by spaces; with comments each entry gets a "# comment" line
    // before it and every line ends with a newline.
    QCOMPARE(CommandSetGenerator::formatRawText(clear, false), QStringLiteral("06 00 97 5b"));
    QCOMPARE(
        CommandSetGenerator::formatRawText(clear, true), QStringLiteral("# clear display\n06 00 97 5b\n"));
    // The decimal form writes each byte as a backslash and three digits, so 0x5B becomes \091;
    // every entry's line ends with a newline.
    QCOMPARE(CommandSetGenerator::formatCommandText(clear, false, false),
        QStringLiteral("\\006\\000\\151\\091\n"));
    QCOMPARE(
        CommandSetGenerator::formatCommandText(clear, true, false), QStringLiteral("\\x06\\x00\\x97\\x5b\n"));
    QCOMPARE(CommandSetGenerator::formatCommandText(clear, true, true),
        QStringLiteral("# clear display\n\\x06\\x00\\x97\\x5b\n"));
    QCOMPARE(CommandSetGenerator::formatCommandByte(255, true), QStringLiteral("\\xff"));
    QCOMPARE(CommandSetGenerator::formatCommandByte(255, false), QStringLiteral("\\255"));
    QCOMPARE(CommandSetGenerator::formatCommandByte(0, false), QStringLiteral("\\000"));
}

// One button gives 21 entries, used to check that every text form decodes back to the same raw
// bytes.
void TestCommandSet::textFormsCarryEveryEntry()
{
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    const QList<CommandSetEntry> set = CommandSetGenerator(m_objects).buildCommandSet();
    const QByteArray raw = CommandSetGenerator::rawCommandBytes(set);

    // Each form decodes back to the raw bytes, entry by entry, whatever the comments.
    QCOMPARE(QByteArray::fromHex(CommandSetGenerator::formatRawText(set, false).toLatin1()), raw);
    for (bool hex : { false, true }) {
        for (bool withComments : { false, true }) {
            const QStringList lines
                = CommandSetGenerator::formatCommandText(set, hex, withComments).split(QLatin1Char('\n'));
            // Two lines per entry with comments, one without, plus the empty string after the
            // final newline.
            QCOMPARE(lines.size(), set.size() * (withComments ? 2 : 1) + 1);
            QVERIFY(lines.last().isEmpty());
            QByteArray decoded;
            int entry = 0;
            for (const QString &line : lines.mid(0, lines.size() - 1)) {
                // Comment lines must match the current entry's comment and do not move on to the
                // next entry.
                if (line.startsWith(QLatin1String("# "))) {
                    QCOMPARE(line.mid(2), set[entry].comment);
                    continue;
                }
                const QStringList escaped = line.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
                // Splitting on backslashes gives one piece per byte: command, length, data_length
                // data bytes and two CRC bytes.
                QCOMPARE(escaped.size(), set[entry].data_length + 4);
                for (const QString &byte : escaped)
                    decoded.append(char(hex ? byte.mid(1).toInt(nullptr, 16) : byte.toInt()));
                ++entry;
            }
            QCOMPARE(decoded, raw);
        }
    }
    const QStringList rawLines = CommandSetGenerator::formatRawText(set, true).split(QLatin1Char('\n'));
    QCOMPARE(rawLines.size(), set.size() * 2 + 1);
    // Index 36 is entry 18's comment line and 37 its bytes, since every entry takes two lines.
    QCOMPARE(rawLines[36], QStringLiteral("# new button object (ID=1, \"Button\")"));
    QCOMPARE(rawLines[37], QString::fromLatin1(CommandSetGenerator::rawCommandBytes({ set[18] }).toHex(' ')));
}

void TestCommandSet::everyEntryMatchesTheLinkFrame()
{
    // Manual updates add the enable and flush entries, and the fill-C colour adds a
    // style-difference entry, so every kind of entry is framed.
    m_objects->scene->manualFrameUpdates = 1;
    QCOMPARE(m_objects->addObject(GFX_OBJ_BUTTON), 1);
    lastButton(*m_objects)->record.style.fillC = 0x1234;
    for (const CommandSetEntry &entry : CommandSetGenerator(m_objects).buildCommandSet())
        QCOMPARE(CommandSetGenerator::rawCommandBytes({ entry }), linkFrame(entry));
}

QTEST_MAIN(TestCommandSet)
#include "tst_commandset.moc"
