/*
 * Shows the decoration pictures of one category as a thumbnail list and hands the chosen one to
 * the editing canvas. Choosing a category reads its folder, copies the first few paths into that
 * category's row of a program-wide table, and rebuilds the list from that row. Each list item
 * carries its path, so adding a picture passes just that string to the canvas, which loads the
 * file again by itself. Deleting acts on the canvas's selection, not on the list's.
 */
#include "editor/addimagepage.h"

#include "editor/modifydialog.h"
#include "editor/pictureeditcanvas.h"
#include "imagekit/imageformat.h"
#include "imagekit/ximage.h"
#include "messages/messagewindow.h"
#include "model/projectdocument.h"
#include "widgets/textfit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

// Each name serves as combo box label and as folder name, and its index is the row in
// DecorationFileTable, so renaming or reordering an entry affects all three.
const char* const DecorationCategoryTable[kDecorationCategoryCount] = {"Animal", "Dress", "Face", "Mark",
                                                                       "Other"};
QString DecorationFileTable[kDecorationCategoryCount][kDecorationTableSize];

namespace {
bool IsDecorationFileName(const QString& name)
{
    // The first dot decides, so "cat.v2.png" leaves "v2.png" and is skipped, as is a name with no
    // dot.
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1) == ImageFormatExtension(IMAGE_FORMAT_PNG);
}
} // namespace

// Fits the longer side to 70 pixels and centres the other. A 200 x 100 picture has r = 0.5, so it
// is drawn 70 x 35 starting at y = 17. The picture must be loaded, since its width is a divisor.
QImage DecorationThumbnail(const CxImage& picture)
{
    constexpr int size = CAddImagePage::kThumbnailSize;
    QImage thumb(size, size, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    QPainter p(&thumb);
    const float r = float(picture.GetHeight()) / float(picture.GetWidth());
    int w = size, h = size;
    if (r > 1)
        w = int(size / r);
    else
        h = int(r * size);
    picture.Draw2(p, (size - w) / 2, (size - h) / 2, w, h);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    // QPainter draws a rectangle's outline one pixel beyond its given width and height, so size -
    // 1 keeps the right and bottom edges inside the image.
    p.drawRect(0, 0, size - 1, size - 1);
    return thumb;
}

CAddImagePage::CAddImagePage(CModifyDialog* dialog, QWidget* parent)
    : CEditorPage(IDD_ADD_IMAGE_PAGE, dialog, parent)
{
    m_pCategories = new QComboBox(this);
    m_pCategories->setObjectName(ControlObjectName(IDC_ADDIMAGE_CATEGORY));
    m_pCategories->setGeometry(Dlu(6, 6, 96, 13));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(ControlObjectName(IDC_ADDIMAGE_LIST));
    m_pList->setGeometry(Dlu(6, 24, 96, 118));
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    // The cell is 74 x 90, which leaves room under the 70 pixel icon for the file name.
    m_pList->setGridSize(QSize(kThumbnailSize + 4, kThumbnailSize + 20));
    m_pList->setTextElideMode(Qt::ElideLeft);
    m_pList->setMovement(QListView::Static);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setWordWrap(false);
    AddButton(IDC_ADDIMAGE_ADD, QStringLiteral("Add Pics"), {6, 148, 46, 14});
    AddButton(IDC_ADDIMAGE_DELETE, QStringLiteral("Del Pics"), {56, 148, 46, 14});
    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
    // box in OnInitDialog does not load a category a second time.
    connect(m_pCategories, &QComboBox::activated, this, &CAddImagePage::OnCategoryChange);
}

// Covers the two buttons; the combo box is connected directly in the constructor and does not pass
// through here.
bool CAddImagePage::OnCommand(int id, int code)
{
    static constexpr CCommand<CAddImagePage> table[] = {
        {IDC_ADDIMAGE_ADD, &CAddImagePage::OnAddPics},
        {IDC_ADDIMAGE_DELETE, &CAddImagePage::OnDelPics},
    };
    return Dispatch<CAddImagePage>(table, id, code);
}

void CAddImagePage::OnInitDialog()
{
    ShowCategory(0);
    for (const char* name : DecorationCategoryTable)
        m_pCategories->addItem(QString::fromLatin1(name));
    m_pCategories->setCurrentIndex(0);
    WidenDropDown(m_pCategories);
}

// Indexes both tables without a check, so the category must be 0 to 4; OnCategoryChange tests this
// first. The folder is read anew on each call, so files added while the program runs can appear.
void CAddImagePage::ShowCategory(int category)
{
    const QString folder = m_pDialog->Document().m_paths.m_strAppFolder + QStringLiteral("/decorate_pics/") +
                           QString::fromLatin1(DecorationCategoryTable[category]);
    CollectDecorationFiles(folder, DecorationFileTable[category]);
    FillThumbnails(DecorationFileTable[category]);
}

void CAddImagePage::CollectDecorationFiles(const QString& folder, QString* table)
{
    m_foundFiles.clear();
    // Sorting by name keeps the choice of the first three stable between runs. A folder that does
    // not exist gives an empty list.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (IsDecorationFileName(name)) m_foundFiles.append(folder + QLatin1Char('/') + name);
    for (int i = 0; i < kShownPerCategory && i < m_foundFiles.size(); ++i)
        table[i] = m_foundFiles[i];
}

void CAddImagePage::FillThumbnails(const QString* table)
{
    m_pList->clear();
    for (int i = 0; i < kShownPerCategory; ++i) {
        const int format = ImageFormatFromExtension(GetFileExtension(table[i]));
        CxImage picture;
        // Leaves the loop instead of skipping the entry, so a later path is not shown even when it
        // could be loaded.
        if (format == 0 || !picture.Load(table[i], format)) break;
        // The label is the file name; the item keeps the path it adds.
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(DecorationThumbnail(picture))),
                                         QFileInfo(table[i]).fileName());
        item->setData(Qt::UserRole, table[i]);
        item->setToolTip(table[i]);
        m_pList->addItem(item);
    }
}

void CAddImagePage::OnAddPics()
{
    const QListWidgetItem* item = m_pList->currentItem();
    // A list's current item can stay current after it is deselected, so both are tested. With
    // nothing chosen the path is empty, and the canvas adds no item for it and shows no message.
    const QString path = item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
    m_pDialog->Canvas().AddDecorationAtGrid(path);
    m_pDialog->MarkPictureEdited();
}

void CAddImagePage::OnDelPics()
{
    m_pDialog->Canvas().DeleteSelectedItems();
}

void CAddImagePage::OnCategoryChange()
{
    const int category = m_pCategories->currentIndex();
    // The index is -1 when the box has no current entry.
    if (category >= 0 && category < kDecorationCategoryCount) ShowCategory(category);
}
