#pragma once

#include "render/encoderdriver.h"
#include "render/rendertypes.h"

class COutputProfileCatalog;
class CSlideshow;

// The render's copy of a slideshow, taken on the thread that owns the project before the render
// starts: working copies, motion effects, times, frame-rate indices and transitions.
CRenderSlideshow MakeRenderSlideshow(const CSlideshow& slideshow);

// The current profile of the catalogue's current group; false when there is none.
bool CurrentEncodeProfile(const COutputProfileCatalog& catalog, CProfileTexts& texts);
