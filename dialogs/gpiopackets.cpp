/*
 * Builds the GPIO and ADC packets of the IO dialog and turns pin and ADC replies into cell texts.
 * The model mask picks the family. The family sets the read command (0x22 or 0x23), the scan's
 * command and pin count, and the checks a reply must pass. classifyGpioReply sorts each reply
 * before decodeAdcReply or the three text functions read its bytes. The drive-mode table links a
 * configuration byte to a combo index and a column text, and modeCodes maps a combo index back to
 * the byte sent.
 */
#include "gpiopackets.h"

#include <QCoreApplication>

namespace {

enum
{
    PinReplyLength = 4, // pin, state, output value, configuration
    AdcReplyLength = 7 // pin, then average, minimum and maximum, 16 bits each
};

// One drive mode: its column text, kept untranslated until shown, and the combo item that displays
// it, or -1 where no item does.
struct DriveMode
{
    const char *columnText;
    int comboIndex;
};

// Indexed by the configuration's bits 0 to 2. Modes 1 and 5 read alike, as the module names them.
const DriveMode driveModes[8] = {
    {QT_TRANSLATE_NOOP("IO761Dialog", "out: strong up, resistive down"), 2},
    {QT_TRANSLATE_NOOP("IO761Dialog", "out: strong up, strong down"), 3},
    {QT_TRANSLATE_NOOP("IO761Dialog", "in: hi-z"), 1},
    {QT_TRANSLATE_NOOP("IO761Dialog", "out: resistive up, strong down"), 4},
    {QT_TRANSLATE_NOOP("IO761Dialog", "out: strong drive up, hi-z"), 5},
    {QT_TRANSLATE_NOOP("IO761Dialog", "out: strong up, strong down"), 6},
    {QT_TRANSLATE_NOOP("IO761Dialog", "invalid!"), -1},
    {QT_TRANSLATE_NOOP("IO761Dialog", "out: hi-z, strong drive down"), 7},
};

// The mode code sent for each combo item: 8 plus the drive mode, or 0 for the default.
const uint8_t modeCodes[GPIO_MODE_ITEM_COUNT] = {0, 10, 8, 9, 11, 12, 13, 15};

// Translates under the dialog's context, the same one the QT_TRANSLATE_NOOP marks use, so these
// strings share the dialog's translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("IO761Dialog", text);
}

// Pins 5 to 12 are outputs on every table that has them (GPO or LED pins).
bool outputOnlyPin(int pin)
{
    return pin >= 5 && pin <= 12;
}

} // namespace

// Any bit of 0x6E00 marks the graphic family.
bool gpioGraphicFamily(uint32_t modelMask)
{
    return modelMask & 0x6E00;
}

hvPacket_t gpioReadRequest(uint32_t modelMask, uint8_t pin)
{
    hvPacket_t packet;
    packet.command = gpioGraphicFamily(modelMask) ? 0x22 : 0x23;
    packet.data_length = 1;
    packet.data[0] = pin;
    return packet;
}

// The first matching bit group wins. A mask matching none leaves the plan at command 0 with no
// pins, so a scan sends nothing.
GpioScanPlan gpioScanPlan(uint32_t modelMask)
{
    GpioScanPlan plan;
    if (modelMask & 0x38)
        plan = {0x23, 5};
    else if (modelMask & 0x1C0)
        plan = {0x23, 13};
    else if (modelMask & 0x200)
        plan = {0x22, 13};
    else if (modelMask & 0x6C00)
        plan = {0x22, 21};
    return plan;
}

// Example: 0x0B has the custom bit and drive mode 3, which gives combo index 4. Any byte without
// bit 3 shows as index 0, the default.
int gpioModeIndex(uint8_t configuration)
{
    if (!(configuration & GPIO_CUSTOM_CONFIGURATION))
        return 0;
    return driveModes[configuration & 7].comboIndex;
}

// Out-of-range indexes fall back to 0, the default code. Index 1 sends 10, which is the custom bit
// plus drive mode 2, the input.
uint8_t gpioModeCode(int index)
{
    if (index < 0 || index >= GPIO_MODE_ITEM_COUNT)
        return 0;
    return modeCodes[index];
}

bool gpioConfiguredAsInput(uint8_t configuration)
{
    return (configuration & 7) == 2;
}

QString gpioConfigurationText(uint8_t configuration)
{
    const QString prefix
        = (configuration & GPIO_CUSTOM_CONFIGURATION) ? tr("custom ") : tr("default ");
    return prefix + tr(driveModes[configuration & 7].columnText);
}

// Values above 100 are not clamped here and read as a PWM percentage.
QString gpioOutputText(uint8_t outputValue)
{
    if (outputValue == 0)
        return tr("off");
    if (outputValue == 100)
        return tr("on");
    return tr("%1% PWM").arg(outputValue);
}

// Bit 0 is the level and bits 1 and 2 are the edge. Example: state 5 reads "high (rising edge)".
QString gpioInputText(uint8_t pinState)
{
    static const char *const edges[4] = {
        QT_TRANSLATE_NOOP("IO761Dialog", "no"),
        QT_TRANSLATE_NOOP("IO761Dialog", "falling"),
        QT_TRANSLATE_NOOP("IO761Dialog", "rising"),
        QT_TRANSLATE_NOOP("IO761Dialog", "rising & falling"),
    };
    const QString level = (pinState & 1) ? tr("high (") : tr("low (");
    return level + tr(edges[(pinState >> 1) & 3]) + tr(" edge)");
}

// Only the pin byte is range-checked. In the graphic family the length alone tells a pin reply
// from an ADC reply.
GpioReplyKind classifyGpioReply(uint32_t modelMask, const hvPacket_t &packet)
{
    if (gpioGraphicFamily(modelMask)) {
        if (packet.command != 0x62
            || (packet.data_length != PinReplyLength && packet.data_length != AdcReplyLength)
            || packet.data[0] > 29)
            return GpioReplyIgnored;
        return packet.data_length == PinReplyLength ? GpioPinReply : GpioAdcReply;
    }
    if (packet.command == 0x63 && packet.data_length == PinReplyLength && packet.data[0] <= 12)
        return GpioPinReply;
    return GpioReplyIgnored;
}

bool decodeAdcReply(const hvPacket_t &packet, AdcReading *reading)
{
    if (packet.command != 0x62 || packet.data_length != AdcReplyLength
        || (packet.data[0] != 13 && packet.data[0] != 14))
        return false;
    // Reads a little-endian 16-bit field: the byte at the offset is the low half.
    auto word = [&packet](int at) { return uint16_t(packet.data[at] | (packet.data[at + 1] << 8)); };
    // 3.3 V full scale over 4095 counts; the average carries sixteen times the resolution.
    const double voltsPerCount = 3.3 / 4095;
    reading->channel = uint8_t(packet.data[0] - 13);
    reading->averageRaw = word(1);
    reading->minimumRaw = word(3);
    reading->maximumRaw = word(5);
    // Example: an average raw of 32760 is 2047.5 counts, half of 4095, so it reads 1.65 V.
    reading->averageVolts = reading->averageRaw * 0.0625 * voltsPerCount;
    reading->minimumVolts = reading->minimumRaw * voltsPerCount;
    reading->maximumVolts = reading->maximumRaw * voltsPerCount;
    return true;
}

QString adcReplyText(const hvPacket_t &packet)
{
    AdcReading r;
    if (!decodeAdcReply(packet, &r))
        return tr("invalid data");
    return tr("avg/min/max(raw):%1/%2/%3 avg/min/max(volts-uncal):%4/%5/%6")
        .arg(r.averageRaw)
        .arg(r.minimumRaw)
        .arg(r.maximumRaw)
        .arg(QString::number(r.averageVolts, 'g', 3), QString::number(r.minimumVolts, 'g', 3),
            QString::number(r.maximumVolts, 'g', 3));
}

// Both refusals happen before anything is built, so the two output packets stay untouched. They
// are a pin outside 0 to pinCount - 1, and input mode on an output-only pin.
GpioUpdateResult gpioUpdatePackets(uint32_t modelMask, int pin, int pinCount, int outputValue,
    int modeIndex, hvPacket_t *setPacket, hvPacket_t *readBack)
{
    if (pin < 0 || pin >= pinCount)
        return GpioUpdateNoPin;
    if (outputOnlyPin(pin) && modeIndex == GPIO_MODE_INPUT_INDEX)
        return GpioUpdateOutputOnly;
    *setPacket = hvPacket_t();
    // The set packet uses command 0x22 in both families. Its three bytes are the pin, the output
    // percent clamped to 0 to 100, and the mode code.
    setPacket->command = 0x22;
    setPacket->data_length = 3;
    setPacket->data[0] = uint8_t(pin);
    setPacket->data[1] = uint8_t(qBound(0, outputValue, 100));
    setPacket->data[2] = gpioModeCode(modeIndex);
    *readBack = gpioReadRequest(modelMask, uint8_t(pin));
    return GpioUpdateOk;
}
