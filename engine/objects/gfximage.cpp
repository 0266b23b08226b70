/*
 * Loads, selects and frees the up, down and disabled pictures of an Image record, kept in its
 * three type-data slots, and drives the record as an optional button. Load fills only empty slots,
 * so it can be repeated; the up picture sets the record's buffer size, format and pixels, and the
 * other two must match it. Touch changes the state like a momentary or toggle button, and
 * SelectState then points the record's buffer at the picture for the current look without copying
 * pixels.
 */
#include "gfximage.h"

#include <cstring>

namespace {

// Returns a reference to the slot itself, so assigning through it stores the pointer in the
// record: 1 is up, 2 down, any other value disabled.
GfxImage *&picture(GfxObjectRecord *record, int which)
{
    void **slot = which == 1 ? &record->typeData1 : which == 2 ? &record->typeData2 : &record->typeData3;
    return *reinterpret_cast<GfxImage **>(slot);
}

// Frees the pixels before the picture that holds them and clears the slot, so a second free of the
// same slot finds null.
void freePicture(GfxImage *&image)
{
    if (image)
        gfxFree(image->pixels);
    gfxFree(image);
    image = nullptr;
}

// Loads a module path, or the boot logo where allowed, into a new picture.
uint32_t load(const char (&field)[GFX_IMAGE_PATH_SIZE], bool logoAllowed, GfxImage **result)
{
    // The extra zeroed byte ends the path even when the field is full with no NUL of its own.
    char path[GFX_IMAGE_PATH_SIZE + 1] = {};
    memcpy(path, field, GFX_IMAGE_PATH_SIZE);
    auto *image = static_cast<GfxImage *>(gfxMalloc(sizeof(GfxImage)));
    if (!image)
        return GFX_ERR_NO_MEMORY;
    memset(image, 0, sizeof(*image));
    // The boot logo name is honoured only for the up picture; for down and disabled it is loaded
    // as a file of that name.
    const uint32_t status = logoAllowed && strcmp(path, GFX_BOOT_LOGO_NAME) == 0 ? gfxImage_LoadBootLogo(image)
                                                                                 : gfxImage_LoadFile(path, image);
    if (status != GFX_OK) {
        gfxFree(image);
        return status;
    }
    *result = image;
    return GFX_OK;
}

bool matches(const GfxObjectRecord *record, const GfxImage *image)
{
    return image->width == record->bufferWidth && image->height == record->bufferHeight
           && image->pixelFormat == record->pixelFormat;
}

void report(const GfxObjectRecord *record, const ImageProps *props, uint8_t down)
{
    if (props->options & GFX_IMAGE_STATE_REPORT)
        gfxImage_Report(record->id, down);
}

} // namespace

uint32_t gfxImage_Load(GfxObjectRecord *record)
{
    const auto *props = static_cast<const ImageProps *>(record->typePart);
    GfxImage *&up = picture(record, 1), *&down = picture(record, 2), *&disabled = picture(record, 3);
    if (!up) {
        GfxImage *image = nullptr;
        if (const uint32_t status = load(props->fileUp, true, &image); status != GFX_OK)
            return status;
        up = image;
        record->bufferWidth = image->width;
        record->bufferHeight = image->height;
        record->pixelFormat = image->pixelFormat;
        record->buffer = image->pixels;
    }
    if (!down && props->fileDown[0]) {
        GfxImage *image = nullptr;
        if (const uint32_t status = load(props->fileDown, false, &image); status != GFX_OK)
            return status;
        // A down or disabled picture must match the up picture's width, height and pixel format,
        // since SelectState swaps only the pixel pointer and keeps the record's geometry.
        if (!matches(record, image)) {
            freePicture(image);
            return GFX_ERR_FILE_FORMAT;
        }
        down = image;
    }
    if (!disabled && props->fileDisabled[0]) {
        GfxImage *image = nullptr;
        if (load(props->fileDisabled, false, &image) != GFX_OK)
            return GFX_OK;
        if (!matches(record, image)) {
            freePicture(image);
            return GFX_ERR_FILE_FORMAT;
        }
        disabled = image;
    }
    return GFX_OK;
}

void gfxImage_SelectState(GfxObjectRecord *record)
{
    const auto *props = static_cast<const ImageProps *>(record->typePart);
    const auto *state = static_cast<const ImageState *>(record->runtimeState);
    const GfxImage *up = picture(record, 1), *down = picture(record, 2), *disabled = picture(record, 3);
    const bool isDisabled = props->options & GFX_IMAGE_DISABLED;
    const GfxImage *shown = up;
    // Disabled shows the disabled picture if there is one, else up; a missing down picture
    // likewise leaves up showing, and with no up picture the buffer becomes null.
    if (isDisabled && disabled)
        shown = disabled;
    else if (!isDisabled && (state->state == GFX_IMAGE_DOWN || state->state == GFX_IMAGE_PRESSED) && down)
        shown = down;
    record->buffer = shown ? shown->pixels : nullptr;
}

void gfxImage_Report(ObjId_t, uint8_t) {}

uint32_t gfxImage_Touch(GfxObjectRecord *record, TouchEvent *event)
{
    const auto *props = static_cast<const ImageProps *>(record->typePart);
    auto *state = static_cast<ImageState *>(record->runtimeState);
    if (!(props->options & GFX_IMAGE_IS_BUTTON))
        return GFX_OK;
    const bool press = event->type == GFX_TOUCH_PRESS, release = event->type == GFX_TOUCH_RELEASE;
    bool pressed = false, released = false;
    if (props->options & GFX_IMAGE_DISABLED) {
        state->state = GFX_IMAGE_UP;
    } else if (props->options & GFX_IMAGE_TOGGLE) {
        if (press && state->state == GFX_IMAGE_UP)
            state->state = GFX_IMAGE_PRESSED, pressed = true;
        else if (release && state->state == GFX_IMAGE_PRESSED)
            state->state = GFX_IMAGE_DOWN;   // the finger that latched it lets go: it stays down
        else if (release && state->state == GFX_IMAGE_DOWN)
            released = true;
    } else if (press) {
        state->state = GFX_IMAGE_DOWN, pressed = true;
    } else if (release) {
        released = true;
    }
    if (pressed) {
        state->pressLatch = 1;
        report(record, props, 1);
    }
    if (released) {
        state->state = GFX_IMAGE_UP;
        state->releaseLatch = 1;
        report(record, props, 0);
    }
    gfxImage_SelectState(record);
    return GFX_OK;
}

// Afterwards the record has no buffer and a zero size, and a later Load starts again from the up
// picture.
void gfxImage_FreePictures(GfxObjectRecord *record)
{
    for (int which = 1; which <= 3; ++which)
        freePicture(picture(record, which));
    record->buffer = nullptr;
    record->bufferWidth = 0;
    record->bufferHeight = 0;
}

// Deep copy: the header is copied and the pixels duplicated, so freeing one leaves the other
// intact; null, an empty picture or any failed allocation gives null.
GfxImage *gfxImage_Copy(const GfxImage *image)
{
    const size_t bytes = image ? gfxImage_ByteSize(image) : 0;
    if (!bytes)
        return nullptr;
    auto *copy = static_cast<GfxImage *>(gfxMalloc(sizeof(GfxImage)));
    if (!copy)
        return nullptr;
    *copy = *image;
    copy->pixels = gfxMalloc(bytes);
    if (!copy->pixels) {
        gfxFree(copy);
        return nullptr;
    }
    memcpy(copy->pixels, image->pixels, bytes);
    return copy;
}
