#pragma once

#include "messages/messagewindow.h"
#include "preview/previewarea.h"

#include <span>

class CProjectDocument;

// The transition preview area of the effects page and the effect-setting dialog. Its still is the
// default picture: the program's first sample picture covering the whole area, from the program
// folder of the project its page or dialog hands it.
class CTransitionPreviewStatic : public CMessageWindow<CTransitionPreviewStatic, CPreviewArea>
{
    Q_OBJECT
public:
    static constexpr uint32_t kBackground = 0xFFD3D3D3; // light grey, where the picture is missing
    static constexpr const char* kToolTip = "Click left list to preview Transition Effect!";

    explicit CTransitionPreviewStatic(const CProjectDocument& document, QWidget* parent = nullptr);
    static std::span<const CMessageEntry<CTransitionPreviewStatic>> MessageTable();

    // Clip rectangle back to the whole area, and the default picture drawn again.
    void ShowDefaultPicture();
    // The file of the default picture ("menu_pic/0.jpg" in the program folder).
    QString DefaultPicturePath() const;
    // The rectangle a w0 x h0 picture takes covering the whole area, centred, the overflow cut off.
    static QRectF CoverRect(int w0, int h0);

private:
    void OnResetPreviewPicture();

    const CProjectDocument& m_document;
};
