/*
 * Describes the module's packet commands. commandTable holds, for each command code, rows for
 * different model masks, each with a name and a text laying out the packet's data bytes.
 * offeredCommandRows picks the rows that fit one module. The texts are assembled during static
 * initialization from shared strings and small helpers defined above the table, so within this
 * translation unit they are initialized before it. Rows of one code are alternatives tried in
 * table order, a group row is directly followed by its subcommand rows, and the HV_COMMAND_END row
 * closes the table.
 */
#include "commandtable.h"

#include "moduleversion.h"

namespace {

// Appended by legacy(). The two leading newlines leave a blank line between the packet layout and
// the note.
const char *const Legacy = "\n\n(not recommended for use in new designs)";

// The line naming the subcommand byte, which opens the layout of every subcommand request.
QString subLine(int sub)
{
    // Keeps its trailing newline: subLine(5) gives "data[0]: 5 (subcommand number)\n". A text that
    // ends on this line removes the newline with chopped(1), as the Buffer Flush row does.
    return QStringLiteral("data[0]: %1 (subcommand number)\n").arg(sub);
}

// One line of the restart layouts: a label, then the three data bytes that select that action.
QString restartLine(const char *label, const char *separator, const uint8_t bytes[3])
{
    // The first arg call fills %1 and %2 with the label and separator. Each later call replaces
    // the lowest placeholder still left, so the three bytes land in %3, %4 and %5. For label
    // "Restart Host:", separator "\t\t" and bytes a, b, c, the result is "Restart
    // Host:\t\tdata[0-2]: a,b,c\n". The separator tabs or spaces line up the data columns within
    // one row's text.
    return QStringLiteral("%1%2data[0-2]: %3,%4,%5\n")
        .arg(QLatin1String(label), QLatin1String(separator))
        .arg(bytes[0])
        .arg(bytes[1])
        .arg(bytes[2]);
}

// Opens with a tab and ends with a newline, so it can follow "data[8]:" or "data[0]:" directly.
// The Touch Reporting row cuts the last newline. Subcommand 12 of 0x28 also cuts the leading tab,
// because objectByte already ends its line with a space.
const QString touchOption = QStringLiteral("\ttouch reporting option:\n"
                                           "\t0 = off\n"
                                           "\t1 = report single touch & release (including position)\n"
                                           "\t2 = report single touch, position updates and release\n");

// The opening lines of every request that creates a graphics object.
QString newObject(int sub, const char *length)
{
    // The length arrives as text, so a range such as "9 to 124" fits. The lines stop at z-index in
    // data[7], and each caller continues from data[8].
    return QStringLiteral("data_length: %1\n").arg(QLatin1String(length)) + subLine(sub)
        + QStringLiteral("data[1]: new graphics object ID number (1-255 valid)\n"
                         "data[2]: option flags (reserved)\n"
                         "data[3-4]: x position (16bit, signed, little-endian)\n"
                         "data[5-6]: y position (16bit, signed, little-endian)\n"
                         "data[7]: z-index\n");
}

// For the controls that take a touch option and a size. Used by the button, slider, number-edit
// and checkbox creation rows.
QString newTouchObject(int sub, const char *length, const char *rest)
{
    // "data[8]:" has no space because touchOption opens with a tab. Width and height fill
    // data[9-12], so rest is added unchanged and must start at data[13]. For example, the slider's
    // call with length "17" ends with its minimum and maximum lines at data[13-16].
    return newObject(sub, length) + QStringLiteral("data[8]:") + touchOption
        + QStringLiteral("data[9-10]: width (16bit, unsigned, little-endian)\n"
                         "data[11-12]: height (16bit, unsigned, little-endian)\n")
        + QLatin1String(rest);
}

// A request that names an existing object and carries text. The ID is in data[1], and what
// describes the text in data[2-123].
QString objectText(int sub, const char *what)
{
    // The length range is the same for every caller. No trailing newline, so the row's text ends
    // on the text line.
    return QStringLiteral("data_length: 2 to 124\n") + subLine(sub)
        + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\ndata[2-123]: %1")
              .arg(QLatin1String(what));
}

// A request that sets one byte of an existing object; the length is always 3.
QString objectByte(int sub, const char *what)
{
    // An empty what, as for touch reporting, leaves "data[2]: " for the caller to finish. The
    // z-index and style rows pass their own value text.
    return QStringLiteral("data_length: 3\n") + subLine(sub)
        + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\ndata[2]: %1")
              .arg(QLatin1String(what));
}

// The layout of the style colour setters: the object ID, then the colour as two bytes.
QString styleColor(int sub, const char *what)
{
    // what comes before the word color: styleColor(19, "fill-A") ends with "data[2-3]: fill-A
    // color (RGB565, little-endian)".
    return QStringLiteral("data_length: 4\n") + subLine(sub)
        + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\n"
                         "data[2-3]: %1 color (RGB565, little-endian)")
              .arg(QLatin1String(what));
}

// A value that is read with the object ID alone and written with the ID and the value.
QString readWrite(int sub, const char *writeLength, const char *valueLine)
{
    // Shared by the read and the write layout, and ends with a newline.
    const QString id = QStringLiteral("data[1]: graphics object ID number (1-255 valid)\n");
    // The read layout comes first, with length 2. The write header starts with a newline, which
    // together with the ID line's own newline leaves a blank line between the two. For example,
    // readWrite(1, "4", slider line) gives: "data_length: 2 (read)", the sub and ID lines, a blank
    // line, "data_length: 4 (write)", the sub and ID lines again, then the slider value line.
    return QStringLiteral("data_length: 2 (read)\n") + subLine(sub) + id
        + QStringLiteral("\ndata_length: %1 (write)\n").arg(QLatin1String(writeLength)) + subLine(sub) + id
        + QLatin1String(valueLine);
}

// The value line that readWrite adds for both subcommand 4 rows: image button state under 0x2A and
// button state under 0x2F.
const char *const ButtonState = "data[2]: button state:\n"
                                "\t0 = up\n"
                                "\t1 = down\n"
                                "\t2 = disabled";

// Its notes come before the layout. newObject, which opens with data_length, therefore does not
// fit here, though the lines from data[0] to data[7] repeat its text. Both subcommand 3 rows of
// 0x2A use this text; the reload variant appends a second, six-byte layout after a blank line.
const QString imageFromHost
    = QStringLiteral("NOTE:\n"
                     "- quillon automatically sets the image data size in the command packet\n"
                     "   to the size of the selected file.\n"
                     "- image width and height values are ignored when data format\n"
                     "   is 5 (jpg/png/bmp file).\n"
                     "\n"
                     "data_length: 18\n"
                     "data[0]: 3 (subcommand number)\n"
                     "data[1]: new graphics object ID number (1-255 valid)\n"
                     "data[2]: option flags (reserved)\n"
                     "data[3-4]: x position (16bit, signed, little-endian)\n"
                     "data[5-6]: y position (16bit, signed, little-endian)\n"
                     "data[7]: z-index\n"
                     "data[8]:")
    + touchOption
    + QStringLiteral("data[9]: data format:\n"
                     "\t0 = raw monochrome (1-bit per pixel)\n"
                     "\t1 = raw greyscale (1-byte/8-bits per pixel)\n"
                     "\t2 = raw RGB565 (16-bits per pixel)\n"
                     "\t3 = raw ARGB1555 (16-bits per pixel, 1-bit alpha)\n"
                     "\t4 = raw ARGB8888 (32-bits per pixel)\n"
                     "\t5 = jpg/png/bmp file data (whole file, including file header)\n"
                     "data[10-11]: image width (16bit, unsigned, little-endian)\n"
                     "data[12-13]: image height (16bit, unsigned, little-endian)\n"
                     "data[14-17]: image data size (32bit, unsigned, little-endian)");

// Four power bytes without a data_length line; the Set Fan Power row puts "data_length: 4" in
// front.
const char *const FanPowers = "data[0]: power level for FAN 1 (0-100 valid)\n"
                              "data[1]: power level for FAN 2 (0-100 valid)\n"
                              "data[2]: power level for FAN 3 (0-100 valid)\n"
                              "data[3]: power level for FAN 4 (0-100 valid)";

// Styles 0 to 3, ending without a newline. The 0x10D2 row adds its style 4 after a "\n" of its
// own, and the 0xF00 row uses the text as it is.
const char *const CursorStyles = "data_length: 1\n"
                                 "data[0]: cursor style:\n"
                                 "\t0 = no cursor\n"
                                 "\t1 = blinking block cursor\n"
                                 "\t2 = underscore cursor\n"
                                 "\t3 = blinking underscore cursor";

// Shared by two 0x0E rows with different masks. The keypad byte is optional, hence length 1 or 2.
const char *const Brightness = "data_length: 1 or 2\n"
                               "data[0]: LCD backlight brightness (0-100)\n"
                               "data[1]: keypad backlight brightness (0-100, optional)";

// Shared by three 0x21 rows that differ only in mask and, for two of them, in name.
const char *const BaudRate = "data_length: 1\n"
                             "data[0]: baud rate:\n"
                             "\t0 = 19200\n"
                             "\t1 = 115200";

// Shared by three 0x21 rows; the option byte may be left out, hence length 1 or 2.
const char *const InterfaceOptions = "data_length: 1 or 2\n"
                                     "data[0]: interface:\n"
                                     "\t0 = serial\n"
                                     "\t1 = USB\n"
                                     "data[1]: option bits (see datasheet)";

// Length 1 sends only the GPIO index; length 3 adds the output state and the mode together. Shared
// by two 0x22 rows.
const char *const SetGpio = "data_length: 1 or 3\n"
                            "data[0]: index of GPIO to modify\n"
                            "data[1]: pin output state (0-100, behavior depends on drive mode)\n"
                            "data[2]: pin function select and drive mode";

// Length 2 to 17: the index and read count, plus up to 15 bytes to write in data[2-16]. Shared by
// two 0x14 rows.
const char *const DowTransaction = "data_length: 2 to 17\n"
                                   "data[0]: DOW device index (0-31)\n"
                                   "data[1]: number of bytes to read (0 to 14)\n"
                                   "data[2-16]: bytes to write (0 to 15)";

// Shared by two 0x1C rows. The pulse length byte is optional, hence length 1 or 2.
const char *const AtxSwitch = "data_length: 1 or 2\n"
                              "data[0]: function enable bits:\n"
                              "\tbit 2 = keypad power on\n"
                              "\tbit 3 = keypad power off\n"
                              "\tbit 4 = LCD off when host is off\n"
                              "\tbit 5 = keypad reset\n"
                              "data[1]: power switch pulse length in 1/32 seconds (optional)";

// Two bitmask bytes, one for presses and one for releases; shared by two 0x17 rows.
const char *const KeyReporting = "data_length: 2\n"
                                 "data[0]: key press reporting bitmask\n"
                                 "data[1]: key release reporting bitmask";

// Length 3 to 22: column, row and 1 to 20 characters in data[2-21]. Shared by two 0x1F rows.
const char *const WriteText = "data_length: 3 to 22\n"
                              "data[0]: column\n"
                              "data[1]: row\n"
                              "data[2-21]: text to place on the LCD";

// Used as it is by one 0x20 row and wrapped in legacy() by another.
const char *const ReadText = "data_length: 3\n"
                             "data[0]: column\n"
                             "data[1]: row\n"
                             "data[2]: number of characters to read";

// Up to 16 data bytes; shared by two of the Ping rows.
const char *const ArbitraryData16 = "data_length: 0 to 16\ndata[]: arbitrary data";

// Marks a layout as kept for older designs by appending the Legacy note.
QString legacy(const char *text)
{
    // For example, legacy(ReadText) gives the read layout, a blank line, then the note in
    // parentheses.
    return QLatin1String(text) + QLatin1String(Legacy);
}

} // namespace

// Each row holds code, sub, model mask, name and description. sub is HV_COMMAND_PLAIN for a
// command without subcommands, HV_COMMAND_GROUP for a group header, or the subcommand number. For
// one code, offeredCommandRows takes the first row whose mask applies, so a row meant to win must
// come first: code 0x0B lists its 0x6000 legacy row before the HV_MASK_ALL_MODELS row. Subcommand
// rows must directly follow their group row. The HV_COMMAND_END row, whose sub is
// HV_COMMAND_PLAIN, must stay last, since both scans stop there.
const CommandInfo commandTable[HV_COMMAND_TABLE_SIZE] = {
    { 0x00, HV_COMMAND_PLAIN, 0x10F8, "Ping", ArbitraryData16 },
    { 0x00, HV_COMMAND_PLAIN, 0x6E00, "Ping", "data_length: 0 to 124\ndata[]: arbitrary data" },
    { 0x00, HV_COMMAND_PLAIN, 0x100, "Ping", "data_length: 0 to 255\ndata[]: arbitrary data" },
    { 0x00, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Ping", ArbitraryData16 },

    { 0x01, HV_COMMAND_PLAIN, 0x78, "Read Hardware & Firmware Version", "data_length: 0" },
    { 0x01, HV_COMMAND_PLAIN, 0x1F80, "Read Hardware & Firmware Version",
        "data_length: 0 or 1\n"
        "data[0]: Module information to return (optional)\n"
        "\t0 = hardware and firmware version\n"
        "\t1 = module serial number" },
    { 0x01, HV_COMMAND_PLAIN, 0x6000, "Read Hardware & Firmware Version",
        "data_length: 0 or 1\n"
        "data[0]: module information to return (optional)\n"
        "\t0 = hardware and firmware version\n"
        "\t1 = module serial number\n"
        "\t2 = bootloader version\n"
        "\t3 = firmware build date" },
    { 0x01, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Read Hardware & Firmware Version", "data_length: 0" },

    { 0x02, HV_COMMAND_PLAIN, 0x11F8, "Write User Flash Area",
        "data_length: 16\ndata[]: user data to store" },
    { 0x02, HV_COMMAND_PLAIN, 0x6E00, "Write User Flash Area",
        "data_length: 0 to 124\ndata[]: user data to store" },
    { 0x02, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Write User Flash Area", "" },

    { 0x03, HV_COMMAND_PLAIN, 0x11F8, "Read User Flash Area", "data_length: 0" },
    { 0x03, HV_COMMAND_PLAIN, 0x6E00, "Read User Flash Area",
        "data_length: 1\ndata[0]: number of bytes to read (1 to 124)" },
    { 0x03, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Read User Flash Area", "" },

    { 0x04, HV_COMMAND_PLAIN, HV_MASK_ALL_MODELS, "Store Current State As Boot State", "data_length: 0" },

    { 0x05, HV_COMMAND_PLAIN, 0x78, "Reboot",
        QStringLiteral("data_length: 3\n") + restartLine("Module Reboot:", "\t\t", HV_RESTART_MODULE_REBOOT)
            + restartLine("Host Reset:", "\t\t", HV_RESTART_HOST_RESET)
            + restartLine("Host Power Off:", "\t", HV_RESTART_HOST_POWER_OFF).chopped(1) },
    { 0x05, HV_COMMAND_PLAIN, 0xF80, "Restart",
        QStringLiteral("data_length: 3\n")
            + restartLine("Reload Boot Settings:", "\t", HV_RESTART_MODULE_REBOOT)
            + restartLine("Restart Host:", "\t\t", HV_RESTART_HOST_RESET)
            + restartLine("Power Off Host:", "\t\t", HV_RESTART_HOST_POWER_OFF)
            + restartLine("Module Soft Reboot:", "\t", HV_RESTART_SOFT_REBOOT)
            + restartLine("Module Settings Reset:", "\t", HV_RESTART_SETTINGS_RESET).chopped(1) },
    { 0x05, HV_COMMAND_PLAIN, 0x1000, "Restart",
        QStringLiteral("data_length: 3\n") + restartLine("Module Reboot:", " ", HV_RESTART_MODULE_REBOOT)
            + restartLine("Module Settings Reset:", " ", HV_RESTART_SETTINGS_RESET).chopped(1) },
    { 0x05, HV_COMMAND_PLAIN, 0x6000, "Restart",
        QStringLiteral("data_length: 3\n")
            + restartLine("Load Saved Settings:", "\t", HV_RESTART_MODULE_REBOOT)
            + restartLine("Restart Host:", "\t\t", HV_RESTART_HOST_RESET)
            + restartLine("Power Off Host:", "\t\t", HV_RESTART_HOST_POWER_OFF)
            + restartLine("Module Restart:", "\t\t", HV_RESTART_SOFT_REBOOT)
            + restartLine("Restore Defaults:", "\t\t", HV_RESTART_SETTINGS_RESET)
            + restartLine("Bootloader Mode:", "\t\t", HV_RESTART_BOOTLOADER) },
    { 0x05, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Reset", "" },

    { 0x06, HV_COMMAND_PLAIN, HV_MASK_ALL_MODELS, "Clear LCD Screen", "data_length: 0" },
    { 0x07, HV_COMMAND_PLAIN, 0x3A, "Set LCD Contents - Line 1 (deprecated)",
        legacy("data_length: 16\ndata[]: 16 characters for the first line") },
    { 0x08, HV_COMMAND_PLAIN, 0x3A, "Set LCD Contents - Line 2 (deprecated)",
        legacy("data_length: 16\ndata[]: 16 characters for the second line") },

    { 0x09, HV_COMMAND_PLAIN, 0x11FA, "Set LCD Special Character Data",
        "data_length: 9\n"
        "data[0]: index of the special character (0-7)\n"
        "data[1-8]: bitmap data, one byte per pixel row, top row first" },
    { 0x09, HV_COMMAND_PLAIN, 0xE00, "Read / Write Special Character Bitmaps",
        "data_length: 1 (read)\n"
        "data[0]: index of the special character (0-7)\n"
        "\n"
        "data_length: 9 (write)\n"
        "data[0]: index of the special character (0-7)\n"
        "data[1-8]: bitmap data, one byte per pixel row, top row first" },
    { 0x09, HV_COMMAND_PLAIN, 0x6000, "Legacy Special Character Bitmaps",
        legacy("data_length: 9\n"
               "data[0]: index of the special character (0-7)\n"
               "data[1-8]: bitmap data, one byte per pixel row, top row first") },

    { 0x0A, HV_COMMAND_PLAIN, 0x11FA, "Read 8 Bytes Of LCD Memory",
        "data_length: 1\ndata[0]: address of the first byte to read" },

    { 0x0B, HV_COMMAND_PLAIN, 0x6000, "Legacy Cursor Position",
        legacy("data_length: 2\ndata[0]: column\ndata[1]: row") },
    { 0x0B, HV_COMMAND_PLAIN, HV_MASK_ALL_MODELS, "Set LCD Cursor Position",
        "data_length: 2\ndata[0]: column\ndata[1]: row" },

    { 0x0C, HV_COMMAND_PLAIN, 0x28, "Set LCD Cursor Style",
        "data_length: 1\n"
        "data[0]: cursor style:\n"
        "\t0 = no cursor\n"
        "\t1 = blinking block cursor\n"
        "\t2 = underscore cursor\n"
        "\t3 = blinking block plus underscore" },
    { 0x0C, HV_COMMAND_PLAIN, 0x10D2, "Set LCD Cursor Style",
        QLatin1String(CursorStyles) + QStringLiteral("\n\t4 = inverting blinking block cursor") },
    { 0x0C, HV_COMMAND_PLAIN, 0x1000, "Set LCD Cursor Style",
        "data_length: 1\n"
        "data[0]: cursor style:\n"
        "\t0 = no cursor\n"
        "\t1 = blinking block cursor\n"
        "\t2 = underscore cursor" },
    { 0x0C, HV_COMMAND_PLAIN, 0xF00, "Set LCD Cursor Style", CursorStyles },
    { 0x0C, HV_COMMAND_PLAIN, 0x6000, "Legacy Cursor Style",
        legacy("data_length: 1\n"
               "data[0]: cursor style:\n"
               "\t0 = no cursor\n"
               "\t1 = blinking block cursor") },

    { 0x0D, HV_COMMAND_PLAIN, 0x6000, "Display Contrast",
        "data_length: 1\n"
        "data[0]: contrast level (0-254)\n"
        "\n"
        "(this setting has no effect, included for backwards compatibility only)" },
    { 0x0D, HV_COMMAND_PLAIN, HV_MASK_ALL_MODELS, "Set LCD Contrast",
        "data_length: 1\ndata[0]: contrast level (0-254)" },

    { 0x0E, HV_COMMAND_PLAIN, 0x78, "Set LCD & Keypad Brightness", Brightness },
    { 0x0E, HV_COMMAND_PLAIN, 0xF80, "Set LCD & Keypad Brightness", Brightness },
    { 0x0E, HV_COMMAND_PLAIN, 0x1000, "Set LCD Brightness",
        "data_length: 1\ndata[0]: LCD backlight brightness (0-100)" },
    { 0x0E, HV_COMMAND_PLAIN, 0x6000, "LED Control",
        "data_length: 1 or 2\n"
        "data[0]: display backlight brightness (0-100)\n"
        "data[1]: status LED brightness (0-100, optional)" },
    { 0x0E, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Set LCD & Keypad Brightness", "" },

    { 0x10, HV_COMMAND_PLAIN, 0x11FA, "Set Fan Reporting",
        "data_length: 1\ndata[0]: fans to report bitmask\n\tbit n = report FAN n+1" },
    { 0x11, HV_COMMAND_PLAIN, 0x11F2, "Set Fan Power",
        QStringLiteral("data_length: 4\n") + QLatin1String(FanPowers) },
    { 0x12, HV_COMMAND_PLAIN, 0x11FA, "Read DOW Device Information",
        "data_length: 1\ndata[0]: DOW device index (0-31)" },
    { 0x13, HV_COMMAND_PLAIN, 0x11FA, "Set Temperature Reporting",
        "data_length: 4\n"
        "data[0-3]: sensors to report bitmask (32bit, little-endian)\n"
        "\tbit n = report DOW device n" },
    { 0x14, HV_COMMAND_PLAIN, 0x52, "Arbitary DOW transaction", DowTransaction },
    { 0x14, HV_COMMAND_PLAIN, 0x1180, "Arbitary DOW transaction", DowTransaction },
    { 0x15, HV_COMMAND_PLAIN, 0x3A, "Live Fan or Temperature Display",
        "data_length: 2 or 7\n"
        "data[0]: display slot (0-7)\n"
        "data[1]: type of item to display in this slot\n"
        "\t0 = nothing\n"
        "\t1 = fan RPM\n"
        "\t2 = temperature\n"
        "data[2]: index of the fan or sensor to display in this slot\n"
        "data[3]: number of digits to display\n"
        "data[4]: display column\n"
        "data[5]: display row (0-1 valid)\n"
        "data[6]: extra settings:\n"
        "\ttemp: 0 = degC, 1 = degF\n"
        "\tfan speed: fan RPM divisor" },

    { 0x17, HV_COMMAND_PLAIN, 0x10, "Set Key Event Reporting", KeyReporting },
    { 0x17, HV_COMMAND_PLAIN, 0x1EA, "Set Key Event Reporting", KeyReporting },
    { 0x17, HV_COMMAND_PLAIN, 0x6E00, "Keypad Reporting",
        "data_length: 1\ndata[0]: key reporting options:\n\t0 = off\n\t1 = report key presses and releases" },
    { 0x18, HV_COMMAND_PLAIN, HV_MASK_ALL_MODELS, "Read Keypad (Polled Mode)", "data_length: 0" },
    { 0x19, HV_COMMAND_PLAIN, 0x11F2, "Set Fan Fail-Safe",
        "data_length: 2\n"
        "data[0]: fail-safe enabled for these fans bitmask\n"
        "data[1]: fan power update must happen with in this many 1/8 second periods" },
    { 0x19, HV_COMMAND_PLAIN, 0x6000, "Touch Reporting",
        QStringLiteral("data_length: 1\ndata[0]:") + touchOption.chopped(1) },
    { 0x1A, HV_COMMAND_PLAIN, 0x11F2, "Set Fan Glitch Filter",
        "data_length: 4\n"
        "data[0]: glitch delay for FAN 1 (0-100 valid)\n"
        "data[1]: glitch delay for FAN 2 (0-100 valid)\n"
        "data[2]: glitch delay for FAN 3 (0-100 valid)\n"
        "data[3]: glitch delay for FAN 4 (0-100 valid)" },
    { 0x1B, HV_COMMAND_PLAIN, 0x11FA, "Read Fan Power & Fail-Safe", "data_length: 0" },
    { 0x1C, HV_COMMAND_PLAIN, 0x80, "Set ATX Switch Functionality", AtxSwitch },
    { 0x1C, HV_COMMAND_PLAIN, 0x6FFA, "Set ATX Switch Functionality", AtxSwitch },
    { 0x1D, HV_COMMAND_PLAIN, 0x6FFA, "Watchdog Host Reset",
        "data_length: 1\ndata[0]: watchdog time-out in seconds (0 = disabled)" },
    { 0x1E, HV_COMMAND_PLAIN, 0x11FA, "Read Reporting/ATX/Watchdog", "data_length: 0" },

    { 0x1F, HV_COMMAND_PLAIN, 0x38, "Write Text To LCD", WriteText },
    { 0x1F, HV_COMMAND_PLAIN, 0x1FC0, "Write Text To LCD", WriteText },
    { 0x1F, HV_COMMAND_PLAIN, 0x6000, "Legacy Write Text to the Display",
        legacy("data_length: 3 to 124\ndata[0]: column\ndata[1]: row\ndata[2-123]: text to write") },
    { 0x1F, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Write Text To LCD", "" },

    { 0x20, HV_COMMAND_PLAIN, 0x10, "Key Legends",
        "data_length: 1 or 5\n"
        "data[0]: key legends enable:\n"
        "\t0 = off\n"
        "\t1 = on\n"
        "data[1-4]: legend for keys 1 to 4" },
    { 0x20, HV_COMMAND_PLAIN, 0x6E00, "Read Text From LCD", ReadText },
    { 0x20, HV_COMMAND_PLAIN, 0x6000, "Legacy Read Text from the Display", legacy(ReadText) },
    { 0x20, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Read Text From LCD", "" },

    { 0x21, HV_COMMAND_PLAIN, 0x78, "Set Baud Rate", BaudRate },
    { 0x21, HV_COMMAND_PLAIN, 0x80, "Set Serial Baud Rate", BaudRate },
    { 0x21, HV_COMMAND_PLAIN, 0x100, "Set Serial Baud Rate", BaudRate },
    { 0x21, HV_COMMAND_PLAIN, 0x600, "Interface Options", InterfaceOptions },
    { 0x21, HV_COMMAND_PLAIN, 0x6800, "Interface Options", InterfaceOptions },
    { 0x21, HV_COMMAND_PLAIN, 0x1000, "Interface Options", InterfaceOptions },
    { 0x21, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Set RS232 Baud Rate / Interface Options", "" },

    { 0x22, HV_COMMAND_PLAIN, 0x38, "Set/Configure GPIO", SetGpio },
    { 0x22, HV_COMMAND_PLAIN, 0x1C0, "Set/Configure GPIO", SetGpio },
    { 0x22, HV_COMMAND_PLAIN, 0x600, "GPIO Pin Levels",
        "data_length: 1 or 2\ndata[0]: index of GPIO\ndata[1]: pin output state (optional)" },
    { 0x22, HV_COMMAND_PLAIN, 0x6800, "GPIO Pin Configuration",
        "data_length: 1 (read)\n"
        "data[0]: index of GPIO\n"
        "\n"
        "data_length: 3 (write)\n"
        "data[0]: index of GPIO to modify\n"
        "data[1]: pin output state (0-100, behavior depends on drive mode)\n"
        "data[2]: pin function select and drive mode" },
    { 0x23, HV_COMMAND_PLAIN, 0x38, "Read GPIO & Configuration",
        "data_length: 1\ndata[0]: index of GPIO to query" },
    { 0x23, HV_COMMAND_PLAIN, 0x1C0, "Read GPIO & Configuration",
        "data_length: 1\ndata[0]: index of GPIO to query" },
    { 0x24, HV_COMMAND_PLAIN, 0xE00, "Read/Write Interface Bridge",
        "data_length: 2 to 124\n"
        "data[0]: interface:\n"
        "\t2 = SPI\n"
        "\t3 = I2C\n"
        "data[1]: number of bytes to read\n"
        "data[2+]: bytes to write" },
    { 0x24, HV_COMMAND_PLAIN, HV_MASK_NOT_IDENTIFIED, "Read Fan Speed", "" },

    { 0x25, HV_COMMAND_GROUP, 0x6E00, "NODEX Group", "" },
    { 0x25, 0, 0x6E00, "Read NODEX Information",
        "data_length: 1 or 2\n"
        "data[0]: 0 (subcommand number)\n"
        "data[1]: NODEX index\n" },
    { 0x25, 1, 0x6E00, "Set/Read NODEX Fan Settings",
        "Command Packet (Set Fan Power):\n"
        "data_length: 1 or 6 or 8 or 12\n"
        "data[0]: 1 (subcommand number)\n"
        "data[1]: NODEX module index\n"
        "data[2]: power level for FAN 1 (0-100 valid)\n"
        "data[3]: power level for FAN 2 (0-100 valid)\n"
        "data[4]: power level for FAN 3 (0-100 valid)\n"
        "data[5]: power level for FAN 4 (0-100 valid)\n"
        "data[6]: fail-safe enabled for these fans bitmask\n"
        "data[7]: fan power update must happen with in this many 1/8 second periods\n"
        "data[8]: glitch delay for FAN 1 (0-100 valid)\n"
        "data[9]: glitch delay for FAN 2 (0-100 valid)\n"
        "data[10]: glitch delay for FAN 3 (0-100 valid)\n"
        "data[11]: glitch delay for FAN 4 (0-100 valid)" },
    { 0x25, 2, 0x6E00, "Read Fan RPM Speed",
        "data_length: 3\n"
        "data[0]: 2 (subcommand number)\n"
        "data[1]: NODEX module index" },
    { 0x25, 3, 0x6E00, "Read DOW Device Information",
        "data_length: 3\n"
        "data[0]: 3 (subcommand number)\n"
        "data[1]: NODEX module index\n"
        "data[2]: DOW device index (0-15)" },
    { 0x25, 4, 0x6E00, "Read TK-SNS-P42 Temperature",
        "data_length: 3\n"
        "data[0]: 4 (subcommand number)\n"
        "data[1]: NODEX module index\n"
        "data[2]: DOW device index (0-15)" },
    { 0x25, 5, 0x6E00, "Set/Read GPIO Pin Configuration & Value",
        "data_length: 3 or 4 or 5\n"
        "data[0]: 5 (subcommand number)\n"
        "data[1]: NODEX module index\n"
        "data[2]: index of GPIO to modify\n"
        "data[3]: Pin output state (behavior depends on drive mode)\n"
        "data[4]: Pin function select and drive mode" },
    { 0x25, 6, 0x6E00, "NODEX Reset & Search",
        "data_length: 1\n"
        "data[0]: 6 (subcommand number)" },
    { 0x25, 7, 0xC00, "Set/Read Live Fan or Temperature Display",
        "data_length: 3 or 9\n"
        "data[0]: 7 (subcommand number)\n"
        "data[1]: display slot (0-7)\n"
        "data[2]: type of item to display in this slot\n"
        "\t0 = nothing\n"
        "\t1 = fan RPM\n"
        "\t2 = temperature\n"
        "\t3 = fan power %\n"
        "data[3]: NODEX module index\n"
        "data[4]: index of the sensor to display in this slot\n"
        "data[5]: number of digits to display\n"
        "data[6]: display column\n"
        "data[7]: display row (0-1 valid)\n"
        "data[8]: extra settings:\n"
        "\ttemp: 0 = degC, 1 = degF\n"
        "\tfan speed: fan RPM divisor" },
    { 0x25, 8, 0x6C00, "Automatic Fan Control",
        "data_length: 4 or 8\n"
        "data[0]: 8 (subcommand number)\n"
        "data[1]: NODEX module index\n"
        "data[2]: controlled fan number (0-3 valid)\n"
        "data[3]: option bits (see datasheet)\n"
        "data[4]: monitored temp sensor DOW index (0-15 valid)\n"
        "data[5]: target temperature + 128 (degrees celsius)\n"
        "data[6]: minimum fan power value % (0-99 valid)\n"
        "data[7]: maximum fan power value % (1-100 valid)" },

    { 0x26, HV_COMMAND_GROUP, 0xE00, "Custom Fonts Group", "" },
    { 0x26, 0, 0xE00, "Load User Defined Font Files From MicroSD Card",
        QStringLiteral("data_length: 3 to 124\n") + subLine(0)
            + QStringLiteral("data[1]: font slot (0-3)\ndata[2-123]: font file name") },
    { 0x26, 1, 0xE00, "Print Custom Font to LCD",
        QStringLiteral("data_length: 6 to 124\n") + subLine(1)
            + QStringLiteral("data[1]: font slot (0-3)\n"
                             "data[2]: x pixel location to start\n"
                             "data[3]: y pixel location to start\n"
                             "data[4]: option flags:\n"
                             "\tbit 0 = enable transparency\n"
                             "\tbit 1 = invert color\n"
                             "data[5-123]: text to print") },

    { 0x27, HV_COMMAND_GROUP, 0x6E00, "Storage Operations Group", "" },
    { 0x27, 0, 0x6E00, "Open/Close File",
        "data_length: 2 to 124\n"
        "data[0]: 0 (subcommand number)\n"
        "data[1]: options:\n"
        "\t0 = close currently opened file (file name does not need to be specified)\n"
        "\t1 = open file for reading\n"
        "\t2 = open file for reading and writing (truncates existing file)\n"
        "\t3 = open file for reading and writing (appends to existing file)\n"
        "data[2-123]: file name \n" },
    { 0x27, 1, 0x6E00, "Position Seek",
        "data_length: 5\n"
        "data[0]: 1 (subcommand number)\n"
        "data[1-4]: file position (32bit, unsigned, little-endian)" },
    { 0x27, 2, 0x6E00, "Read File Data",
        "data_length: 2\n"
        "data[0]: 2 (subcommand number)\n"
        "data[1]: number of bytes to read (1 to 124)" },
    { 0x27, 3, 0x6E00, "Write File Data",
        "data_length: 2 to 124\n"
        "data[0]: 3 (subcommand number)\n"
        "data[1-123]: data to write to the file" },
    { 0x27, 4, 0x6E00, "File Delete",
        "data_length: 2 to 124\n"
        "data[0]: 4 (subcommand number)\n"
        "data[1-123]: name of the file to delete" },
    { 0x27, 5, 0x6000, "File Copy",
        "data_length: 2 to 124\n"
        "data[0]: 5 (subcommand number)\n"
        "data[1]: options:\n"
        "\t0 = set source file name\n"
        "\t1 = set destination file name\n"
        "data[2-123]: source or destination file name" },
    { 0x27, 6, 0x6000, "File System Erase/Format",
        "data_length: 2\n"
        "data[0]: 6 (subcommand number)\n"
        "data[1]: file system to format:\n"
        "\t0 = on-board flash (littlefs)\n"
        "\t1 = microsd card (fat32)" },
    { 0x27, 7, 0x6000, "Storage Capacity/Available",
        "data_length: 2\n"
        "data[0]: 7 (subcommand number)\n"
        "data[1]: storage / memory selection:\n"
        "\t0 = on-board flash\n"
        "\t1 = microsd card\n"
        "\t2 = graphics memory (ram)\n"
        "\t3 = os/program memory (ram)" },

    { 0x28, HV_COMMAND_GROUP, 0x6E00, "Display Graphics Group", "" },
    { 0x28, 0, 0xE00, "Set Graphics Options",
        QStringLiteral("data_length: 2\n") + subLine(0)
            + QStringLiteral("data[1]: option flags:\n"
                             "\tbit 0 = manual buffer flush\n"
                             "\tbit 1 = invert display") },
    { 0x28, 0, 0x6000, "Set Graphics Options",
        QStringLiteral("data_length: 2\n") + subLine(0)
            + QStringLiteral("data[1]: option flags:\n\tbit 0 = manual buffer flush") },
    { 0x28, 1, 0x6E00, "Buffer Flush", QStringLiteral("data_length: 1\n") + subLine(1).chopped(1) },
    { 0x28, 2, 0xE00, "Send Image Data To LCD From Host",
        "data_length: 6\n"
        "data[0]: 2 (subcommand number)\n"
        "data[1]: option flags:\n"
        "\tbit 0 = enable transparency (pixel value 0 is transparent)\n"
        "\tbit 1 = invert image color (will invert transparency value also)\n"
        "\tbit 2 = RLE compression (format: 0x03, length, value)\n"
        "data[2]: x pixel location to start\n"
        "data[3]: y pixel location to start\n"
        "data[4]: width of image in pixels\n"
        "data[5]: height of image in pixels" },
    { 0x28, 2, 0x6000, "Background Color",
        QStringLiteral("data_length: 3\n") + subLine(2)
            + QStringLiteral("data[1-2]: background color (RGB565, little-endian)") },
    { 0x28, 3, 0xE00, "Display Image File From MicroSD Card",
        QStringLiteral("data_length: 5 to 124\n") + subLine(3)
            + QStringLiteral("data[1]: option flags (as for subcommand 2)\n"
                             "data[2]: x pixel location to start\n"
                             "data[3]: y pixel location to start\n"
                             "data[4-123]: image file name") },
    { 0x28, 4, 0xE00, "Save Screenshot to MicroSD File",
        QStringLiteral("data_length: 2 to 124\n") + subLine(4)
            + QStringLiteral("data[1-123]: file name of the screenshot") },
    { 0x28, 5, 0xE00, "Set/Read Pixel",
        QStringLiteral("data_length: 3 (read)\n") + subLine(5)
            + QStringLiteral(
                "data[1]: x pixel location\ndata[2]: y pixel location\n\ndata_length: 4 (write)\n")
            + subLine(5)
            + QStringLiteral("data[1]: x pixel location\ndata[2]: y pixel location\ndata[3]: pixel value") },
    { 0x28, 6, 0xE00, "Draw Line",
        QStringLiteral("data_length: 6\n") + subLine(6)
            + QStringLiteral(
                "data[1]: x start\ndata[2]: y start\ndata[3]: x end\ndata[4]: y end\ndata[5]: pixel value") },
    { 0x28, 7, 0xE00, "Draw Rectangle",
        QStringLiteral("data_length: 6 or 7\n") + subLine(7)
            + QStringLiteral("data[1]: x pixel location\n"
                             "data[2]: y pixel location\n"
                             "data[3]: width in pixels\n"
                             "data[4]: height in pixels\n"
                             "data[5]: outline pixel value\n"
                             "data[6]: fill pixel value (optional)") },
    { 0x28, 8, 0xE00, "Draw Circle",
        QStringLiteral("data_length: 5 or 6\n") + subLine(8)
            + QStringLiteral("data[1]: x centre\n"
                             "data[2]: y centre\n"
                             "data[3]: radius in pixels\n"
                             "data[4]: outline pixel value\n"
                             "data[5]: fill pixel value (optional)") },
    { 0x28, 10, 0xE00, "Load HRAW File",
        QStringLiteral("data_length: 3 to 124\n") + subLine(10)
            + QStringLiteral("data[1]: video slot (0-1)\ndata[2-123]: HRAW file name") },
    { 0x28, 10, 0x6000, "Remove Graphics Object",
        QStringLiteral("data_length: 2\n") + subLine(10)
            + QStringLiteral("data[1]: graphics object ID number (1-255 valid)") },
    { 0x28, 11, 0xE00, "Display a HRAW Frame",
        QStringLiteral("data_length: 6\n") + subLine(11)
            + QStringLiteral("data[1]: video slot (0-1)\n"
                             "data[2]: x pixel location to start\n"
                             "data[3]: y pixel location to start\n"
                             "data[4-5]: frame number (16bit, unsigned, little-endian)") },
    { 0x28, 11, 0x6000, "Move Graphics Object",
        QStringLiteral("data_length: 6\n") + subLine(11)
            + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\n"
                             "data[2-3]: x position (16bit, signed, little-endian)\n"
                             "data[4-5]: y position (16bit, signed, little-endian)") },
    { 0x28, 12, 0x6000, "Set Graphics Object Touch Reporting",
        objectByte(12, "") + touchOption.mid(1).chopped(1) },
    { 0x28, 13, 0x6000, "Set Graphics Object Z-Index", objectByte(13, "z-index") },
    { 0x28, 15, 0x6000, "Style: Set Font", objectByte(15, "font slot (0-15)") },
    { 0x28, 16, 0x6000, "Style: Set Font Size", objectByte(16, "font size in pixels") },
    { 0x28, 17, 0x6000, "Style: Set Corner Radius", objectByte(17, "corner radius in pixels") },
    { 0x28, 18, 0x6000, "Style: Set Opacity", objectByte(18, "opacity (0 = transparent, 255 = opaque)") },
    { 0x28, 19, 0x6000, "Style: Fill-A Color", styleColor(19, "fill-A") },
    { 0x28, 20, 0x6000, "Style: Border-A Color", styleColor(20, "border-A") },
    { 0x28, 21, 0x6000, "Style: Control-A Color", styleColor(21, "control-A") },
    { 0x28, 22, 0x6000, "Style: Text-A Color", styleColor(22, "text-A") },
    { 0x28, 23, 0x6000, "Style: Fill-B Color", styleColor(23, "fill-B") },
    { 0x28, 24, 0x6000, "Style: Border-B Color", styleColor(24, "border-B") },
    { 0x28, 25, 0x6000, "Style: Control-B Color", styleColor(25, "control-B") },
    { 0x28, 26, 0x6000, "Style: Text-B Color", styleColor(26, "text-B") },
    { 0x28, 27, 0x6000, "Style: Fill-C Color", styleColor(27, "fill-C") },
    { 0x28, 28, 0x6000, "Style: Border-C Color", styleColor(28, "border-C") },
    { 0x28, 29, 0x6000, "Style: Control-C Color", styleColor(29, "control-C") },
    { 0x28, 30, 0x6000, "Style: Text-C Color", styleColor(30, "text-C") },

    { 0x29, HV_COMMAND_GROUP, 0x6E00, "Video Playback Control Group", "" },
    { 0x29, 0, 0xE00, "Load A Video From MicroSD Card",
        QStringLiteral("data_length: 3 to 124\n") + subLine(0)
            + QStringLiteral("data[1]: video slot (0-1)\ndata[2-123]: video file name") },
    { 0x29, 0, 0x6000, "Video File Load/Play",
        newObject(0, "9 to 124")
            + QStringLiteral("data[8]: options:\n"
                             "\tbit 0 = start playing\n"
                             "\tbit 1 = loop\n"
                             "data[9-123]: video file name") },
    { 0x29, 1, 0xE00, "Video Control",
        QStringLiteral("data_length: 3\n") + subLine(1)
            + QStringLiteral("data[1]: video slot (0-1)\n"
                             "data[2]: action:\n"
                             "\t0 = stop\n"
                             "\t1 = play\n"
                             "\t2 = pause") },
    { 0x29, 1, 0x6000, "Video Play Control",
        QStringLiteral("data_length: 3\n") + subLine(1)
            + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\n"
                             "data[2]: action:\n"
                             "\t0 = stop\n"
                             "\t1 = play\n"
                             "\t2 = pause\n"
                             "\t3 = loop") },

    { 0x2A, HV_COMMAND_GROUP, 0x6000, "Image Command Group", "" },
    { 0x2A, 0, 0x6000, "Image File Load Up / Options",
        newObject(0, "10 to 124") + QStringLiteral("data[8]:") + touchOption
            + QStringLiteral("data[9-123]: image file name (up state)") },
    { 0x2A, 1, 0x6000, "Button Image File Load (Down State)", objectText(1, "image file name (down state)") },
    { 0x2A, 2, 0x6000, "Button Image File Load (Disabled State)",
        objectText(2, "image file name (disabled state)") },
    { 0x2A, 3, 0x2000, "Image Load From Host", imageFromHost },
    { 0x2A, 3, 0x4000, "Image Load/Reload From Host",
        imageFromHost
            + QStringLiteral("\n"
                             "\n"
                             "Reload/Replace existing image data\n"
                             "NOTE:\n"
                             "- the image format and pixel dimensions must be identical to the\n"
                             "   original image.\n"
                             "data_length: 6\n"
                             "data[0]: 3 (subcommand number)\n"
                             "data[1]: new graphics object ID number (1-255 valid)\n"
                             "data[2-5]: image data size (32bit, unsigned, little-endian)") },
    { 0x2A, 4, 0x6000, "Set/Read Image Button State", readWrite(4, "3", ButtonState) },

    { 0x2B, HV_COMMAND_GROUP, 0x6000, "True Type Font Command Group", "" },
    { 0x2B, 0, 0x6000, "Load True Type Font",
        QStringLiteral("data_length: 3 to 124\n") + subLine(0)
            + QStringLiteral("data[1]: font slot (1-15)\ndata[2-123]: font file name") },
    { 0x2B, 1, 0x6000, "Unload True Type Font",
        QStringLiteral("data_length: 2\n") + subLine(1) + QStringLiteral("data[1]: font slot (1-15)") },
    { 0x2B, 2, 0x6000, "New Text Object (Display Text)",
        newObject(2, "12 to 124")
            + QStringLiteral("data[8-9]: width (16bit, unsigned, little-endian)\n"
                             "data[10-11]: height (16bit, unsigned, little-endian)\n"
                             "data[12-123]: text") },
    { 0x2B, 3, 0x6000, "Change Text Object", objectText(3, "new text") },

    { 0x2C, HV_COMMAND_GROUP, 0x6000, "Graphics Sketch Command Group", "" },
    { 0x2C, 0, 0x6000, "New Sketch Surface",
        newObject(0, "12")
            + QStringLiteral("data[8-9]: width (16bit, unsigned, little-endian)\n"
                             "data[10-11]: height (16bit, unsigned, little-endian)") },
    { 0x2C, 1, 0x6000, "Draw Line on Surface",
        QStringLiteral("data_length: 10\n") + subLine(1)
            + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\n"
                             "data[2-3]: x start (16bit, signed, little-endian)\n"
                             "data[4-5]: y start (16bit, signed, little-endian)\n"
                             "data[6-7]: x end (16bit, signed, little-endian)\n"
                             "data[8-9]: y end (16bit, signed, little-endian)") },
    { 0x2C, 2, 0x6000, "Draw Rectangle on Surface",
        QStringLiteral("data_length: 11\n") + subLine(2)
            + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\n"
                             "data[2-3]: x position (16bit, signed, little-endian)\n"
                             "data[4-5]: y position (16bit, signed, little-endian)\n"
                             "data[6-7]: width (16bit, unsigned, little-endian)\n"
                             "data[8-9]: height (16bit, unsigned, little-endian)\n"
                             "data[10]: fill:\n"
                             "\t0 = outline\n"
                             "\t1 = filled") },
    { 0x2C, 3, 0x6000, "Draw Circle on Surface",
        QStringLiteral("data_length: 9\n") + subLine(3)
            + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\n"
                             "data[2-3]: x centre (16bit, signed, little-endian)\n"
                             "data[4-5]: y centre (16bit, signed, little-endian)\n"
                             "data[6-7]: radius (16bit, unsigned, little-endian)\n"
                             "data[8]: fill:\n"
                             "\t0 = outline\n"
                             "\t1 = filled") },
    { 0x2C, 4, 0x6000, "Draw Pixel on Surface",
        QStringLiteral("data_length: 6\n") + subLine(4)
            + QStringLiteral("data[1]: graphics object ID number (1-255 valid)\n"
                             "data[2-3]: x position (16bit, signed, little-endian)\n"
                             "data[4-5]: y position (16bit, signed, little-endian)") },

    { 0x2F, HV_COMMAND_GROUP, 0x6000, "Button Command Group", "" },
    { 0x2F, 0, 0x6000, "New Button (and Up State Settings)",
        newTouchObject(0, "13 to 124", "data[13-123]: up state text label") },
    { 0x2F, 1, 0x6000, "Set Up State Text Label", objectText(1, "up state text label") },
    { 0x2F, 2, 0x6000, "Set Down State Text Label", objectText(2, "down state text label") },
    { 0x2F, 3, 0x6000, "Set Disabled State Text Label", objectText(3, "disabled state text label") },
    { 0x2F, 4, 0x6000, "Set/Read Button State", readWrite(4, "3", ButtonState) },

    { 0x30, HV_COMMAND_GROUP, 0x6000, "Slider Control Command Group", "" },
    { 0x30, 0, 0x6000, "New Slider Control",
        newTouchObject(0, "17",
            "data[13-14]: minimum value (16bit, signed, little-endian)\n"
            "data[15-16]: maximum value (16bit, signed, little-endian)") },
    { 0x30, 1, 0x6000, "Set / Read Slider Value",
        readWrite(1, "4", "data[2-3]: slider value (16bit, signed, little-endian)") },

    { 0x31, HV_COMMAND_GROUP, 0x6000, "Number-Edit Control Command Group", "" },
    { 0x31, 0, 0x6000, "New Number-Edit Control",
        newTouchObject(0, "21",
            "data[13-16]: minimum value (32bit, signed, little-endian)\n"
            "data[17-20]: maximum value (32bit, signed, little-endian)") },
    { 0x31, 1, 0x6000, "Set / Read Number-Edit Value",
        readWrite(1, "6", "data[2-5]: number-edit value (32bit, signed, little-endian)") },

    { 0x32, HV_COMMAND_GROUP, 0x6000, "Checkbox Control Command Group", "" },
    { 0x32, 0, 0x6000, "New Checkbox Control", newTouchObject(0, "13 to 124", "data[13-123]: label text") },
    { 0x32, 1, 0x6000, "Set / Read Checkbox Value",
        readWrite(1, "3", "data[2]: checkbox state:\n\t0 = unchecked\n\t1 = checked") },

    { 0x33, HV_COMMAND_GROUP, 0x6000, "Progress Bar Control Command Group", "" },
    { 0x33, 0, 0x6000, "New Progress Bar Control",
        newObject(0, "16")
            + QStringLiteral("data[8-9]: width (16bit, unsigned, little-endian)\n"
                             "data[10-11]: height (16bit, unsigned, little-endian)\n"
                             "data[12-13]: minimum value (16bit, signed, little-endian)\n"
                             "data[14-15]: maximum value (16bit, signed, little-endian)") },
    { 0x33, 1, 0x6000, "Set / Read Progress Bar Value",
        readWrite(1, "4", "data[2-3]: progress bar value (16bit, signed, little-endian)") },

    { 0x34, HV_COMMAND_GROUP, 0x4000, "Histogram Command Group", "" },
    { 0x34, 0, 0x4000, "New Histogram", "TODO" },
    { 0x34, 1, 0x4000, "Push Data", "TODO" },
    { 0x34, 2, 0x4000, "Clear Data", "TODO" },
    { 0x34, 3, 0x4000, "Set Scale", "TODO" },
    { 0x34, 4, 0x4000, "Set Labels", "TODO" },

    { 0x3E, HV_COMMAND_PLAIN, 0xE00, "Debug", "" },
    { 0x3E, HV_COMMAND_PLAIN, 0x6000, "Debug",
        "data_length: 0 to 124\ndata[]: debug command data (see datasheet)" },

    { HV_COMMAND_END, HV_COMMAND_PLAIN, HV_MASK_ALL_MODELS, "", "" },
};

// True when the row is meant for the module described by moduleMask.
bool commandApplies(const CommandInfo *row, uint32_t moduleMask)
{
    // A row applies when its mask shares a bit with the module's mask or with HV_MASK_ALL_MODELS,
    // so a row that overlaps HV_MASK_ALL_MODELS applies to every module. For masks clear of
    // HV_MASK_ALL_MODELS, a module mask of 0x2000 matches a 0x6000 row (0x6000 & 0x2000 = 0x2000)
    // but not a 0x4000 row. A module mask of 0 leaves only the all-models rows.
    return (row->modelMask & (moduleMask | HV_MASK_ALL_MODELS)) != 0;
}

// Lists the table indices to offer one module. It gives at most one row per command code from 0 to
// 0x3F, in code order. When that row is a group header, its applying subcommand rows follow it.
QList<int> offeredCommandRows(uint32_t moduleMask)
{
    QList<int> rows;
    // Codes without an applying row add nothing; 0x0F and 0x16, for example, have no rows at all.
    for (int code = 0; code <= 0x3F; ++code) {
        // Each code is searched from the top of the table, so the first applying row in table
        // order wins.
        int found = 0;
        // Stops at the first row of this code that applies, or at HV_COMMAND_END. Take code 0x0B
        // for a module whose mask shares a bit with 0x6000: the Legacy Cursor Position row is
        // found first, and the Set LCD Cursor Position row after it is never reached.
        while (commandTable[found].code != HV_COMMAND_END
            && (commandTable[found].code != code || !commandApplies(&commandTable[found], moduleMask)))
            ++found;
        // No applying row was found for this code.
        if (commandTable[found].code == HV_COMMAND_END)
            continue;
        // The command's own row goes in first, whether it is a plain command or a group header.
        rows.append(found);
        // A plain command contributes only its one row; only a group row goes on to its
        // subcommands.
        if (commandTable[found].sub != HV_COMMAND_GROUP)
            continue;
        // Walks the rows after the group until the next group or plain row. The HV_COMMAND_END row
        // has a plain sub, so the walk also stops at the end of the table. For example, the 0x25
        // subcommand rows 0 to 8 end at the 0x26 group row.
        for (int sub = found + 1;
             commandTable[sub].sub != HV_COMMAND_GROUP && commandTable[sub].sub != HV_COMMAND_PLAIN; ++sub) {
            // Each subcommand row is checked on its own, and every one that applies is appended in
            // table order. Rows with the same sub number are told apart only by their masks. For
            // example, take 0x2A with masks clear of HV_MASK_ALL_MODELS and a module mask of
            // 0x2000. Subcommands 0, 1, 2 and 4 apply, and of the two subcommand 3 rows only the
            // 0x2000 one does.
            if (commandApplies(&commandTable[sub], moduleMask))
                rows.append(sub);
        }
    }
    // Empty when no row applies to the module.
    return rows;
}
