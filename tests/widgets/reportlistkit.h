#pragma once

#include "widgets/reportlist.h"

#include <QStringList>
#include <QStyle>
#include <QTest>

// What the report-list tests read and click on a list.
inline int UsableWidthOf(const QWidget& list)
{
    return list.width() - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) - 2;
}

inline QStringList Column(const CReportList& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.RowCount(); ++row)
        texts.append(list.GetCellText(row, column));
    return texts;
}

// A real mouse click at the middle of a cell.
inline void ClickCell(CReportList& list, int row, int column = 1)
{
    const QRect cell = list.visualRect(list.model()->index(row, column));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
}
