#pragma once

#include "editor/pendingedits.h"
#include "editor/pictureeditcanvas.h"
#include "model/projectdocument.h"
#include "support/gallerydir.h"
#include "widgets/recordingui.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

inline const QString kEditorGalleryDir = GalleryDir();

// A fresh folder under TM_TEST_TMP, removed with the object.
inline std::unique_ptr<QTemporaryDir> MakeEditorTestDir()
{
    const QString base = qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath());
    QDir().mkpath(base);
    return std::make_unique<QTemporaryDir>(base + QStringLiteral("/editor-XXXXXX"));
}

// A landscape of the size: sky, hills and a sun, so a shot shows where the picture lies.
inline QImage MakeLandscape(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(1, QColor(200, 225, 245));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(width * 0.78, height * 0.25), width * 0.07, width * 0.07);
    p.setBrush(QColor(60, 140, 70));
    p.drawEllipse(QRectF(-width * 0.2, height * 0.6, width * 0.9, height * 0.8));
    p.setBrush(QColor(40, 110, 60));
    p.drawEllipse(QRectF(width * 0.35, height * 0.65, width * 0.9, height * 0.8));
    return image;
}

inline QString SavePicture(const QString& folder, const QString& name, int width, int height)
{
    const QString path = folder + QLatin1Char('/') + name;
    MakeLandscape(width, height).save(path, nullptr, 60);
    return path;
}

// A small decoration with alpha: a disc of the colour on a transparent ground.
inline QString SaveDecoration(const QString& folder, const QString& name, QColor colour)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(colour);
    p.drawEllipse(QRectF(3, 3, 34, 34));
    p.end();
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

// The canvas on a 700 x 520 dialog-like host with the black backdrop's place, shown offscreen.
struct CCanvasHost
{
    CCanvasHost()
    {
        EnsureApplication();
        host = std::make_unique<QWidget>();
        host->resize(700, 520);
        canvas = new CPictureEditCanvas(host.get(), g_Project);
        canvas->SetSelectedTextHandler([this](const QString& text) { pageTexts.append(text); });
        host->show();
        g_Project.m_preferences.m_nAspectRatio = 0;
    }
    ~CCanvasHost() { g_Project.m_preferences.m_nAspectRatio = 0; }

    void Press(QPoint p) { QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, p); }
    void Move(QPoint p) { QTest::mouseMove(canvas, p); }
    void Release(QPoint p) { QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, p); }
    // Press, the moves, release at the last point.
    void Drag(QPoint from, std::initializer_list<QPoint> path)
    {
        Move(from);
        Press(from);
        QPoint last = from;
        for (const QPoint& p : path) {
            Move(p);
            last = p;
        }
        Release(last);
    }
    void Click(QPoint p) { Drag(p, {}); }
    QImage Shot() const { return canvas->grab().toImage(); }

    std::unique_ptr<QWidget> host;
    CPictureEditCanvas* canvas = nullptr;
    QStringList pageTexts;
};
