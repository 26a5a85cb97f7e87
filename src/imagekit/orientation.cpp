// The camera's orientation tag: read from a JPEG's Exif block with libexif, applied to the pixels.
#include "imagekit/codecs.h"

#include <libexif/exif-data.h>

int ExifOrientation(const uint8_t* block, size_t size)
{
    if (!block || size < 6 || size > 0xFFFF) return 1;
    ExifData* data = exif_data_new();
    if (!data) return 1;
    // Read as stored: the fixes that make a block follow the standard add entries nobody reads here.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, block, unsigned(size));
    int orientation = 1;
    // The first directory describes the picture; the second one its thumbnail.
    if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data &&
        entry->size >= 2) {
        const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
        if (value >= 1 && value <= 8) orientation = value;
    }
    exif_data_unref(data);
    return orientation;
}

bool TurnUpright(CxImage& image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.Mirror();
    case 3:
        return image.Rotate180();
    case 4:
        return image.Flip();
    case 5: // stored rows are the picture's columns
        return image.RotateRight() && image.Mirror();
    case 6:
        return image.RotateRight();
    case 7:
        return image.RotateLeft() && image.Mirror();
    case 8:
        return image.RotateLeft();
    default:
        return true;
    }
}
