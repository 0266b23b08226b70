/*
 * Gives a designer button its 80 x 40 size and the same text for all three states. Its start
 * state, up or down, is taken from the Start Down option.
 */
#include "hvgfxobject_button.h"

#include "hvgfxobjecttable_button.h"

#include <cstring>

namespace {

// Clears the whole field, then copies strlen bytes without a terminator. The text must fit
// GFX_BUTTON_TEXT_SIZE.
void setText(char *field, uint8_t *length, const char *text)
{
    memset(field, 0, GFX_BUTTON_TEXT_SIZE);
    *length = uint8_t(strlen(text));
    memcpy(field, text, *length);
}

} // namespace

HVGfxObject_Button::HVGfxObject_Button(QObject *parent, ObjId_t id)
    : HVGfxSizedObject(parent, id, GFX_OBJ_BUTTON)
{
    props.width = 80;
    props.height = 40;
    setText(props.textUp, &props.textUpLength, "Button");
    setText(props.textDown, &props.textDownLength, "Button");
    setText(props.textDisabled, &props.textDisabledLength, "Button");
    completeSetUp<HVGfxObjectTable_Button>();
}

void HVGfxObject_Button::enterStartState()
{
    state.state = (props.options & GFX_BUTTON_START_DOWN) ? GFX_BUTTON_DOWN : GFX_BUTTON_UP;
}
