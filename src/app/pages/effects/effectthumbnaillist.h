#pragma once

#include <QListWidget>
#include <QPoint>

class CProjectDocument;

// The effects page's list of the 19 transitions of the effect set, item i for set index i (0
// Random, t + 1 for transition type t), each with its cover picture. Single selection; the selected
// item is framed in dark blue. A left drag of the selected item carries its set index
// ("TransitionEffect") to the storyboard. UI thread only.
class CEffectThumbnailList : public QListWidget
{
    Q_OBJECT
public:
    explicit CEffectThumbnailList(QWidget* parent, CProjectDocument& document);

    // Loads the covers into EffectCoverBitmaps and fills the 19 items.
    void Fill();
    // The selected item's set index, -1 when none.
    int SelectedEffect() const;
    // The rectangle the item's picture and frame take, in viewport coordinates.
    QRect IconRect(int item) const;
    QSize ThumbnailSize() const { return QSize(m_nThumbWidth, m_nThumbHeight); }

signals:
    // A left or right click that started no drag (the page previews the selection).
    void ItemClicked();
    // An arrow, Home, End, PgUp or PgDn key moved the selection.
    void ArrowKeyPressed();
    // Enter on the selected transition: the page applies it.
    void ApplyKeyPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartDrag();

    CProjectDocument& m_document;
    int m_nThumbWidth = 80;
    int m_nThumbHeight = 60;
    int m_nSizeIndex = 1;
    QPoint m_pressPoint;
    bool m_bDragged = false;
};
