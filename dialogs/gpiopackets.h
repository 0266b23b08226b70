/* gpiopackets.h - the GPIO and ADC packets of the IO dialog: pin requests, the "Update Port"
   packets, the texts of pin and ADC replies. Replies come from the module and are not trusted:
   every byte is checked against the reply's length and the family's pin limit. */
#ifndef GPIOPACKETS_H
#define GPIOPACKETS_H

#include <QString>

#include <cstdint>

#include "hvpacket.h"

// The graphic family reads pins with 0x22 (reply 0x62), the 761 family with 0x23 (reply 0x63).
bool gpioGraphicFamily(uint32_t modelMask);
hvPacket_t gpioReadRequest(uint32_t modelMask, uint8_t pin);

// What a scan sends: count pin reads of one command, pins 0 up to count - 1.
struct GpioScanPlan
{
    uint8_t command = 0;
    int pinCount = 0;
};
GpioScanPlan gpioScanPlan(uint32_t modelMask);

// The mode combo box: index 0 "default", 1 "input (hi-z)", 2 to 7 the outputs.
enum
{
    GPIO_MODE_ITEM_COUNT = 8,
    GPIO_MODE_INPUT_INDEX = 1,
    GPIO_CUSTOM_CONFIGURATION = 0x08
};
// The combo index that shows a configuration byte; -1 for drive mode 6, which has no item.
int gpioModeIndex(uint8_t configuration);
uint8_t gpioModeCode(int index);
// Drive mode 2 is the input.
bool gpioConfiguredAsInput(uint8_t configuration);

// The three texts of a pin reply: "configuration", "output value" and "input value".
QString gpioConfigurationText(uint8_t configuration);
QString gpioOutputText(uint8_t outputValue);
QString gpioInputText(uint8_t pinState);

enum GpioReplyKind
{
    GpioReplyIgnored,
    GpioPinReply,
    GpioAdcReply
};
// Pin replies are 4 bytes (pins up to 29, or 12 on the 761 family); ADC replies are 7 bytes and
// come from the graphic family only.
GpioReplyKind classifyGpioReply(uint32_t modelMask, const hvPacket_t &packet);

struct AdcReading
{
    uint8_t channel = 0;
    uint16_t averageRaw = 0;
    uint16_t minimumRaw = 0;
    uint16_t maximumRaw = 0;
    double averageVolts = 0;
    double minimumVolts = 0;
    double maximumVolts = 0;
};
// Accepts 0x62 with 7 bytes for pin 13 (channel 0) or 14 (channel 1).
bool decodeAdcReply(const hvPacket_t &packet, AdcReading *reading);
// The "input value" cell of an ADC reply; "invalid data" for one decodeAdcReply refuses.
QString adcReplyText(const hvPacket_t &packet);

// "Update Port": the set packet and the read-back that follows it, or the reason for sending
// nothing. pin is -1 when no pin is selected; pinCount bounds the pins the module has.
enum GpioUpdateResult
{
    GpioUpdateOk,
    GpioUpdateNoPin,
    GpioUpdateOutputOnly
};
GpioUpdateResult gpioUpdatePackets(uint32_t modelMask, int pin, int pinCount, int outputValue,
    int modeIndex, hvPacket_t *setPacket, hvPacket_t *readBack);

#endif
