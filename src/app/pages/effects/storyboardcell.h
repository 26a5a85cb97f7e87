#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <memory>

class QPainter;
class CSlideImageItem;

inline constexpr int StoryboardCellWidth = 138;
inline constexpr int StoryboardCellHeight = 100;

// One drawable part of the storyboard: a rectangle relative to its cell (a cell itself is 0, 0,
// 138, 100), with an optional light frame and a selected flag.
class CStoryboardCell
{
public:
    CStoryboardCell(int x, int y, int cx, int cy, bool frame) : m_rect(x, y, cx, cy), m_bFrame(frame) {}
    virtual ~CStoryboardCell() = default;

    virtual void Draw(QPainter& painter, int x, int y) const;
    bool HitTestRect(int x, int y, int cx, int cy) const;
    // The point relative to the cell origin.
    bool HitTestPoint(int x, int y) const;
    virtual void DrawSelected(QPainter& painter, int x, int y) const;

    QRect m_rect;
    bool m_bFrame;
    bool m_bSelected = false;

protected:
    void DrawFrame(QPainter& painter, int x, int y) const;
};

// A ready bitmap of the element's size, stretched into it.
class CCellPictureElement : public CStoryboardCell
{
public:
    CCellPictureElement(int x, int y, int cx, int cy);
    void Draw(QPainter& painter, int x, int y) const override;
    QImage m_bitmap; // RGB32, the element's size
};

// A line of text with an alignment (0 near, 1 centre, 2 far).
class CCellTextElement : public CStoryboardCell
{
public:
    CCellTextElement(int x, int y, int cx, int cy, bool frame, int alignment,
                     QColor colour = QColor(0, 0, 0));
    void Draw(QPainter& painter, int x, int y) const override;
    void DrawSelected(QPainter& painter, int x, int y) const override;
    QString m_strText;

private:
    void DrawText(QPainter& painter, int x, int y, const QColor& colour) const;
    int m_nAlignment;
    QColor m_colour;
};

// One cell of the storyboard: a picture of the slideshow or a placeholder. It keeps values, never
// a pointer into the project, so a cell cannot outlive what it shows.
class CSlideCell : public CStoryboardCell
{
public:
    // A placeholder with its index.
    explicit CSlideCell(int index);
    // A picture cell; the default image stands in for a picture without a thumbnail.
    CSlideCell(const CSlideImageItem& picture, int index, const QImage& defaultImage);

    void Draw(QPainter& painter, int x, int y) const override;
    void DrawSelected(QPainter& painter, int x, int y) const override;

    bool IsPicture() const { return m_bPicture; }
    int Index() const { return m_nIndex; }
    void SetIndex(int index);

    // Points in cell coordinates.
    bool HitTransitionPicture(QPoint p) const { return QRect(6, 25, 40, 30).contains(p); }
    bool HitTransitionTimeLabel(QPoint p) const { return QRect(6, 56, 40, 13).contains(p); }
    bool HitPictureTimeLabel(QPoint p) const { return QRect(54, 78, 80, 13).contains(p); }
    bool HitTransitionPart(QPoint p) const { return QRect(0, 0, 50, 100).contains(p); }
    bool HitPicturePart(QPoint p) const { return QRect(51, 0, 87, 100).contains(p); }

    // Marker on the left edge (insert before) for a point in the transition part, the right edge
    // (after) in the picture part; the side stays on the separator.
    void SetDropMarker(bool on, QPoint cellPoint);
    void ClearDropMarker() { m_bMarker = false; }
    bool HasDropMarker() const { return m_bMarker; }
    bool MarkerBefore() const { return m_bMarkerLeft; }
    void SetTransitionHighlight(bool on) { m_bTransitionHighlight = on; }
    bool HasTransitionHighlight() const { return m_bTransitionHighlight; }

    void RefreshPictureTime(const CSlideImageItem& picture);
    void RefreshTransitionTime(const CSlideImageItem& picture);
    void RefreshTransitionPicture(const CSlideImageItem& picture);
    void ReloadPicture(const CSlideImageItem& picture);

    const QString& TransitionTimeText() const { return m_transitionTime.m_strText; }
    const QString& PictureTimeText() const { return m_pictureTime.m_strText; }
    const QString& StartText() const { return m_start.m_strText; }
    const QString& IndexText() const { return m_index.m_strText; }
    // The label's rectangle in cell coordinates.
    static QRect PictureTimeLabelRect() { return QRect(54, 78, 80, 13); }
    static QRect TransitionTimeLabelRect() { return QRect(6, 56, 40, 13); }

private:
    void DrawThumbnail(QPainter& p, const QImage& thumbnail);
    void DrawCell(QPainter& painter, int x, int y, bool selected) const;
    void DrawElements(QPainter& painter, int x, int y, bool selected) const;

    int m_nIndex;
    bool m_bPicture = false;
    bool m_bMarker = false;
    bool m_bMarkerLeft = false;
    bool m_bTransitionHighlight = false;
    CCellPictureElement m_picture{54, 17, 80, 60};
    CCellPictureElement m_transitionPicture{6, 25, 40, 30};
    CCellTextElement m_transitionTime{6, 56, 40, 13, true, 1};
    CCellTextElement m_pictureTime{54, 78, 80, 13, true, 1};
    CCellTextElement m_start{84, 1, 53, 13, true, 2};
    CCellTextElement m_index{51, 1, 32, 13, false, 0};
};
