/*
 * Shows one fixed picture from the program folder, scaled to cover the area. It is drawn at
 * construction and again whenever the reset message arrives through the message table.
 */
#include "preview/transitionpreviewstatic.h"

#include "model/projectdocument.h"

#include <QDir>

namespace {
// Tool-tip texts are cut to this many characters.
constexpr int kMaxToolTip = 80;
} // namespace

CTransitionPreviewStatic::CTransitionPreviewStatic(const CProjectDocument& document, QWidget* parent)
    : CMessageWindow<CTransitionPreviewStatic, CPreviewArea>(kBackground, parent), m_document(document)
{
    setToolTip(QString::fromLatin1(kToolTip).left(kMaxToolTip));
    ShowDefaultPicture();
}

std::span<const CMessageEntry<CTransitionPreviewStatic>> CTransitionPreviewStatic::MessageTable()
{
    static constexpr CMessageEntry<CTransitionPreviewStatic> table[] = {
        MessageRow<UM_RESET_PREVIEW_PICTURE, &CTransitionPreviewStatic::OnResetPreviewPicture>(),
    };
    // The span only refers to the table, which is static so that it outlives this call.
    return table;
}

void CTransitionPreviewStatic::OnResetPreviewPicture()
{
    ShowDefaultPicture();
}

QString CTransitionPreviewStatic::DefaultPicturePath() const
{
    return QDir(m_document.m_paths.m_strAppFolder).filePath(QStringLiteral("menu_pic/0.jpg"));
}

QRectF CTransitionPreviewStatic::CoverRect(int w0, int h0)
{
    if (w0 <= 0 || h0 <= 0) return {};
    const float W = float(kWidth), H = float(kHeight);
    // The picture is relatively wider than the area: full height, sides cut. In an area of 200 x
    // 100, a 400 x 100 picture would keep width 400 and start at x = -100.
    if (W / H < float(w0) / float(h0)) {
        const float width = float(w0) * H / float(h0);
        return QRectF((W - width) * 0.5f, 0, width, H);
    }
    const float height = float(h0) * W / float(w0);
    return QRectF(0, (H - height) * 0.5f, W, height);
}

void CTransitionPreviewStatic::ShowDefaultPicture()
{
    m_clip = QRectF(0, 0, kWidth, kHeight);
    // Filled first, so grey remains if no picture gets drawn.
    m_still.fill(kBackground);
    DrawPictureFile(m_still, DefaultPicturePath(),
                    [](QSize pixels) { return CoverRect(pixels.width(), pixels.height()); });
    update();
}
