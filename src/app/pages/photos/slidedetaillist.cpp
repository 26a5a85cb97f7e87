/*
 * Fills the detail view with one row of text per picture and keeps no link to the slideshow
 * afterwards. The columns must be set up once before the first fill, since the cells are written
 * by column number. Each fill drops the old rows and starts again, while the icon cache lives on
 * from fill to fill. Moving a row changes the view alone, so the caller has to move the picture in
 * the slideshow as well.
 */
#include "app/pages/photos/slidedetaillist.h"

#include "model/imageeffects.h"
#include "model/slideshow.h"
#include "model/transitionparam.h"
#include "model/transitiontypes.h"
#include "widgets/dialogunits.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>

namespace {

// The values are column positions and also the indices into DetailColumns, so a new column needs
// its place in both, ahead of the closing count.
enum DetailColumn : int
{
    kFileNameColumn = 0,
    kSizeColumn,
    kTimeColumn,
    kTypeColumn,
    kTransitionTimeColumn, // titled "Duration"
    kTransitionColumn,
    kImageEffectColumn,
    kDetailColumnCount,
};

struct CDetailColumn
{
    const char* m_pszTitle;
    int m_nShare; // of 64; 0 takes what the others leave
    Qt::Alignment m_align;
};
constexpr CDetailColumn DetailColumns[kDetailColumnCount] = {
    {"FileName", 16, Qt::AlignLeft},    {"Size", 6, Qt::AlignLeft},
    {"Time", 8, Qt::AlignRight},        {"Type", 8, Qt::AlignLeft},
    {"Duration", 6, Qt::AlignLeft},     {"Transition Effect", 10, Qt::AlignLeft},
    {"Image Effect", 0, Qt::AlignLeft},
};

// Month names stay English whatever the system language, and the time is shown in the local zone.
QString CreationTimeText(int64_t seconds)
{
    return QLocale(QLocale::English)
        .toString(QDateTime::fromSecsSinceEpoch(seconds), QStringLiteral("MMMM dd HH:mm:ss"));
}

// Names from the tables; a value outside a table shows nothing rather than reading past it.
QString TransitionText(const CSlideEffect& effect)
{
    const CTransitionType* type =
        effect.m_pTransition ? FindTransitionType(effect.m_pTransition->GetType()) : nullptr;
    return type ? QString::fromLatin1(type->m_pszName) : QString();
}

QString ImageEffectText(int id)
{
    return QString::fromLatin1(ImageEffectName(id));
}

} // namespace

CSlideDetailList::CSlideDetailList(QWidget* parent) : CReportList(parent)
{
    setFont(DialogFont());
}

void CSlideDetailList::InitSlideDetailColumns()
{
    const int w = UsableWidth();
    int used = 0;
    for (int column = 0; column < kDetailColumnCount; ++column) {
        const CDetailColumn& spec = DetailColumns[column];
        // The column with share 0 must come last, because it takes what is left once the others
        // are summed. At w = 640 the shares give 160, 60, 80, 80, 60 and 100, together 540, and
        // the last gets 640 - 540 - 2 = 98.
        const int width = spec.m_nShare > 0 ? w * spec.m_nShare / 64 : w - used - 2;
        used += width;
        InsertColumn(column, QString::fromLatin1(spec.m_pszTitle), width);
    }
    for (int column = 0; column < kDetailColumnCount; ++column) {
        SetHeaderImage(column, 0);
        SetColumnAlignment(column, DetailColumns[column].m_align);
    }
}

int CSlideDetailList::IconIndex(const CSlideImageItem& picture)
{
    // Pictures without an icon name share an icon by lower-case suffix, so "A.JPG" and "b.jpg"
    // both use the key "jpg".
    const QString key = picture.m_strIconName.isEmpty() ? QFileInfo(picture.m_strFileName).suffix().toLower()
                                                        : picture.m_strIconName;
    // The cached numbers are positions in the small image list. They hold as long as that list is
    // only appended to; removing or reordering icons would give rows the wrong one.
    if (auto it = m_iconIndices.constFind(key); it != m_iconIndices.constEnd()) return *it;
    QIcon icon = QIcon::fromTheme(picture.m_strIconName);
    if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
    QList<QIcon> images = SmallImageList();
    images.append(icon);
    SetSmallImageList(images);
    m_iconIndices.insert(key, images.size() - 1);
    return images.size() - 1;
}

int CSlideDetailList::FillSlideDetailList(const CSlideshow* slideshow)
{
    DeleteAllRows();
    if (!slideshow) return 0;
    for (int i = 0; i < slideshow->GetImageCount(); ++i) {
        const CSlideImageItem& picture = *slideshow->GetImage(i);
        const CSlideEffect& effect = picture.m_setting.m_effect;
        const int row = InsertRow(i, picture.m_strFileName, IconIndex(picture));
        SetCellText(row, kSizeColumn, picture.m_strFileSize);
        // A picture kept without its file has no time to show, rather than 1970's.
        SetCellText(row, kTimeColumn,
                    picture.m_bNoFileStatus ? QString() : CreationTimeText(picture.m_timeCreated));
        SetCellText(row, kTypeColumn, picture.m_strTypeName);
        SetCellText(row, kTransitionTimeColumn, QStringLiteral("%1sec.").arg(effect.m_nTransitionTime));
        SetCellText(row, kTransitionColumn, TransitionText(effect));
        SetCellText(row, kImageEffectColumn, ImageEffectText(effect.m_nSingleEffect));
    }
    return slideshow->GetImageCount();
}

// The first row cannot go up, and an index outside the rows is ignored.
void CSlideDetailList::MoveRowUp(int row)
{
    if (row < 1 || row > RowCount() - 1) return;
    SelectRow(MoveRow(row, row - 1, kDetailColumnCount - 1));
}

void CSlideDetailList::MoveRowDown(int row)
{
    if (row < 0 || row > RowCount() - 2) return;
    // The target is the row to land before, counted with the moved row still in place: row 3 goes
    // before row 5 and so ends as row 4. A target of row + 1 would leave it where it was.
    SelectRow(MoveRow(row, row + 2, kDetailColumnCount - 1));
}

void CSlideDetailList::keyPressEvent(QKeyEvent* event)
{
    if (!IsRowEnterKey(*event)) return CReportList::keyPressEvent(event);
    event->accept();
    emit EditKeyPressed();
}

void CSlideDetailList::Clear()
{
    DeleteAllRows();
}
