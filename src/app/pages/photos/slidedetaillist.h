#pragma once

#include "widgets/reportlist.h"

#include <QHash>

class CSlideImageItem;
class CSlideshow;

// The photos page's detail view: one row per picture of a slideshow with its file name and icon,
// size, time, type, transition time, transition and motion effect.
class CSlideDetailList : public CReportList
{
    Q_OBJECT
public:
    explicit CSlideDetailList(QWidget* parent = nullptr);

    void InitSlideDetailColumns();
    // The slideshow's pictures in order; the row count (0 for no slideshow).
    int FillSlideDetailList(const CSlideshow* slideshow);
    void MoveRowUp(int row);
    void MoveRowDown(int row);
    void Clear();

signals:
    // Enter on a row: the page opens the editor on its picture.
    void EditKeyPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The index of the picture's file icon in the small image list, added on first use.
    int IconIndex(const CSlideImageItem& picture);

    QHash<QString, int> m_iconIndices;
};
