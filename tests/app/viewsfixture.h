#pragma once

#include "app/shared/dragformats.h"
#include "apptestapp.h"
#include "messages/messagewindow.h"
#include "model/projectfixture.h"
#include "support/gallerydir.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <functional>

// The page a view sits on: records the private messages the view posts or sends to its parent.
class CRecordingParent : public CMessageWindow<CRecordingParent, QWidget>
{
public:
    static std::span<const CMessageEntry<CRecordingParent>> MessageTable();
    std::vector<std::pair<int, intptr_t>> m_received;
    int Count(int message) const
    {
        int n = 0;
        for (const auto& m : m_received)
            n += m.first == message;
        return n;
    }

private:
    void OnStoryboardChanged(intptr_t w, intptr_t) { m_received.emplace_back(UM_STORYBOARD_CHANGED, w); }
    void OnTransitionClicked(intptr_t w, intptr_t) { m_received.emplace_back(UM_TRANSITION_ICON_CLICKED, w); }
    void OnDeletePictures(intptr_t w, intptr_t) { m_received.emplace_back(UM_DELETE_PICTURES, w); }
    void OnThumbnailsReady(intptr_t w, intptr_t) { m_received.emplace_back(UM_THUMBNAILS_READY, w); }
};

inline std::span<const CMessageEntry<CRecordingParent>> CRecordingParent::MessageTable()
{
    static constexpr CMessageEntry<CRecordingParent> table[] = {
        {UM_STORYBOARD_CHANGED, &CRecordingParent::OnStoryboardChanged},
        {UM_TRANSITION_ICON_CLICKED, &CRecordingParent::OnTransitionClicked},
        {UM_DELETE_PICTURES, &CRecordingParent::OnDeletePictures},
        {UM_THUMBNAILS_READY, &CRecordingParent::OnThumbnailsReady},
    };
    return table;
}

// Plays the target's side of a drag: enter and move at each point, drop at the last, on the
// widget found there. A step may run before the drop (a slideshow switched mid-drag).
class CScriptedDrag
{
public:
    CScriptedDrag(QWidget* target, std::vector<QPoint> points, std::function<void()> beforeDrop = {})
    {
        SetDragRunner([this, target, points, beforeDrop](QDrag& drag) {
            QDragEnterEvent enter(points.front(), Qt::CopyAction | Qt::MoveAction, drag.mimeData(),
                                  Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            if (!enter.isAccepted()) return Qt::IgnoreAction;
            for (QPoint p : points) {
                QDragMoveEvent move(p, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton,
                                    Qt::NoModifier);
                QCoreApplication::sendEvent(target, &move);
            }
            if (beforeDrop) beforeDrop();
            QDropEvent drop(QPointF(points.back()), Qt::CopyAction | Qt::MoveAction, drag.mimeData(),
                            Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
            ++m_nDrops;
            return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        });
    }
    ~CScriptedDrag() { SetDragRunner({}); }
    int m_nDrops = 0;
};

// Sends one drag from outside (any data) to a widget: true when the drop was taken.
inline bool DropOn(QWidget* target, QPoint at, QMimeData* data)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

// Makes the application before any widget member exists.
struct CViewsAppFirst
{
    CViewsAppFirst() { EnsureAppTestApp(); }
};

// A project in a scratch folder with a page window for the view under test.
class CViewsTest : private CViewsAppFirst, public CProjectTest
{
protected:
    CViewsTest()
    {
        m_host.resize(660, 420);
        m_host.show();
    }
    // A slideshow of n pictures named p0.jpg ... in a folder of its own, each of its own colour.
    CSlideshow& MakeSlideshow(const QString& name, int n, int w = 64, int h = 48, int hue = 0)
    {
        CSlideshow& slideshow = AddSlideshow(name);
        for (int i = 0; i < n; ++i) {
            const QString path = Picture(name + QStringLiteral("/p%1.jpg").arg(i), w, h,
                                         QColor::fromHsv((hue + i * 37) % 360, 200, 230));
            EXPECT_EQ(slideshow.AddImage(path, m_doc.m_defaultSetting), 0);
        }
        return slideshow;
    }
    static QStringList Names(const CSlideshow& slideshow)
    {
        QStringList names;
        for (int i = 0; i < slideshow.GetImageCount(); ++i)
            names << slideshow.GetImage(i)->m_strFileName.chopped(4).mid(1);
        return names;
    }

    CRecordingParent m_host;
};
