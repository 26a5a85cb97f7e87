#pragma once

#include "render/ui/previewarea.h"
#include "render/ui/previewargs.h"

#include <memory>

// The slideshow preview area of the structure and music page. Its still is the first picture of
// the slideshow it shows, letterboxed on black, clipped to 224 x 126 with the 16:9 setting.
class CSlideshowPreviewStatic : public CPreviewArea
{
    Q_OBJECT
public:
    explicit CSlideshowPreviewStatic(QWidget* parent = nullptr);
    ~CSlideshowPreviewStatic() override;

    // The request, from the project's frame rate and aspect setting of this moment.
    void InitPreviewArgs();
    // After a change of the aspect setting: the preview stops and the request is made anew.
    void ResetPreviewArgs();
    // 0, or 1 when the project has no slideshow or index is out of range.
    int ShowSlideshowStill(int index);
    // Previews the slideshow shown here, with the project's music: 0, or 1 when nothing started.
    int StartSlideshowPreview();

    int CurrentIndex() const { return m_nCurIndex; }
    const CSlideshowPreviewArgs* PreviewArgs() const { return m_pArgs.get(); }

private:
    bool NamesSlideshow(int index) const;

    int m_nCurIndex = -1;
    std::unique_ptr<CSlideshowPreviewArgs> m_pArgs;
};
