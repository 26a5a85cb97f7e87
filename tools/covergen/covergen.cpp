// Draws the 19 cover pictures of the effect list: for each transition a frame from the middle of
// it, rendered by the program's own renderer between the two sample pictures, and for Random four
// such frames with a question mark. 80 x 60 JPEG files named as the transition table names them.
// Usage: covergen <menu_pic folder> <EffectCover folder>
#include "model/effectset.h"
#include "model/transitiontypes.h"
#include "render/framesink.h"
#include "render/rendercontext.h"
#include "render/rendertypes.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kRenderWidth = 320; // four times the cover, so the scaled frame stays sharp
constexpr int kRenderHeight = 240;
constexpr int kCoverWidth = 80;
constexpr int kCoverHeight = 60;
constexpr int kFps = 25;
constexpr int kTransitionSeconds = 2;

// Where in its transition each cover is taken: the middle, but for the transitions that pass
// through an empty or edge-on frame there.
double CoverProgress(int type)
{
    switch (type) {
    case TRANSITION_FLIP:
        return 0.3;
    case TRANSITION_SPIN:
        return 0.8;
    default:
        return 0.5;
    }
}

// Composes the frames as the preview window does (source-over on what was shown before) and keeps
// the window as it stood after the wanted transition frame.
class CCaptureSink : public CFrameSink
{
public:
    explicit CCaptureSink(int frame) : m_nWanted(frame)
    {
        m_window = QImage(kRenderWidth, kRenderHeight, QImage::Format_ARGB32_Premultiplied);
        m_window.fill(0xff000000u);
    }
    int Emit(const QImage& frame) override
    {
        Draw(frame);
        if (m_nEmitted++ == m_nWanted) m_captured = m_window.copy();
        return 0;
    }
    void Present(const QImage& frame) override { Draw(frame); }
    const QImage& Captured() const { return m_captured; }

private:
    void Draw(const QImage& frame)
    {
        QPainter painter(&m_window);
        painter.drawImage(0, 0, frame);
    }
    int m_nWanted;
    int m_nEmitted = 0;
    QImage m_window;
    QImage m_captured;
};

// The frame at `progress` (0..1) through the transition of the set's default object of a type.
QImage RenderMidFrame(const QString& pictures, const CTransitionParam& param, double progress)
{
    CTransitionPreviewRequest request;
    request.m_nFrameRateIndex = 1;
    request.m_strFirstPicture = pictures + QStringLiteral("/0.jpg");
    request.m_strSecondPicture = pictures + QStringLiteral("/1.jpg");
    request.m_nSingleEffect = 20;
    request.m_nStillTime = 0;
    request.m_transition = MakeRenderTransition(&param);
    request.m_nTransitionTime = kTransitionSeconds;
    CCaptureSink sink(int(progress * kFps * kTransitionSeconds));
    CRenderSession session(kRenderTransitionPreview, kRenderWidth, kRenderHeight, &sink, nullptr);
    session.Context().m_pPreview = &request;
    RenderTransitionPreview(session.Context());
    return sink.Captured().convertToFormat(QImage::Format_RGB32);
}

QImage Shrink(const QImage& frame, int width, int height)
{
    return frame.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Four transitions in the quarters, a question mark on a light disc in the middle.
QImage RandomCover(const QString& pictures, const CTransitionEffectSet& set)
{
    QImage cover(kCoverWidth, kCoverHeight, QImage::Format_RGB32);
    QPainter p(&cover);
    const int quarters[4] = {TRANSITION_CIRCLE, TRANSITION_BLINDS, TRANSITION_DOOR, TRANSITION_CLOCK};
    for (int i = 0; i < 4; ++i) {
        const QImage frame =
            RenderMidFrame(pictures, *set.GetParam(quarters[i] + 1), CoverProgress(quarters[i]));
        p.drawImage((i % 2) * kCoverWidth / 2, (i / 2) * kCoverHeight / 2,
                    Shrink(frame, kCoverWidth / 2, kCoverHeight / 2));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x38, 0x60), 1.5));
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QPointF(40, 30), 15, 15);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x30, 0x90));
    p.drawText(QRectF(25, 15, 30, 30), Qt::AlignCenter, QStringLiteral("?"));
    return cover;
}

bool SaveCover(const QImage& cover, const QString& folder, const char* name)
{
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
    if (cover.save(path, "JPG", 92)) return true;
    std::fprintf(stderr, "covergen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: covergen <menu_pic folder> <EffectCover folder>\n");
        return 2;
    }
    const QString pictures = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    const CTransitionEffectSet set(QStringLiteral("."));
    bool ok = true;
    for (const CTransitionType& row : TransitionTypeTable) {
        QImage cover;
        if (row.IsConcrete())
            cover =
                Shrink(RenderMidFrame(pictures, *set.GetParam(row.m_nType + 1), CoverProgress(row.m_nType)),
                       kCoverWidth, kCoverHeight);
        else
            cover = RandomCover(pictures, set);
        ok = SaveCover(cover, folder, row.m_pszCoverFile) && ok;
    }
    return ok ? 0 : 1;
}
