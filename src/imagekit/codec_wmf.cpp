// Windows metafiles (WMF and EMF) are drawings, not pixels; no packaged renderer serves both here,
// so they are refused with a message that says so.
#include "imagekit/codecs.h"

bool DecodeWmf(const uint8_t*, size_t, const CDecodeOptions&, CxImage& image, CImageInfo&)
{
    return Fail(image, "WMF/EMF", "Windows metafiles cannot be read by this program");
}
