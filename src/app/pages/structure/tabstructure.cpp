/*
 * Builds the structure page at fixed positions and connects its tree, music list and preview. The
 * constructor makes the child widgets, LayoutControls places them and makes the buttons, and
 * InitControls fills the tree and prepares list and preview. Afterwards the music buttons stop
 * what is playing, leave the work to the music list and set which preview buttons are enabled.
 * While something plays, a timer polls for its end so that the music buttons can be enabled again.
 */
#include "app/pages/structure/tabstructure.h"

#include "app/pages/structure/musictracklist.h"
#include "app/shared/projecttree.h"
#include "model/projectdocument.h"
#include "preview/previewcontrol.h"
#include "preview/slideshowpreviewstatic.h"
#include "resourceids.h"
#include "skin/skinlibrary.h"
#include "widgets/dialogunits.h"
#include "widgets/skinbutton.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <algorithm>

namespace {

constexpr QRgb kKeyColor = 0xFF00FF;

// The hidden slideshow buttons, with the photos page's slideshow bitmaps (hover, normal, pressed).
struct CSlideshowButtonRow
{
    int m_nId;
    int m_nHover, m_nNormal, m_nPressed;
    const char* m_pszTip;
    int m_nX;
};
constexpr CSlideshowButtonRow SlideshowButtonRows[4] = {
    {IDC_STRUCTURE_ADD_SLIDESHOW, IDB_PHOTOS_ADD_HOVER, IDB_PHOTOS_ADD_NORMAL, IDB_PHOTOS_ADD_PRESSED,
     "Add Slideshow", 22},
    {IDC_STRUCTURE_DELETE_SLIDESHOW, IDB_PHOTOS_DELETE_HOVER, IDB_PHOTOS_DELETE_NORMAL,
     IDB_PHOTOS_DELETE_PRESSED, "Delete Slideshow", 72},
    {IDC_STRUCTURE_MOVE_UP_SLIDESHOW, IDB_PHOTOS_UP_HOVER, IDB_PHOTOS_UP_NORMAL, IDB_PHOTOS_UP_PRESSED,
     "Move Up Slideshow", 122},
    {IDC_STRUCTURE_MOVE_DOWN_SLIDESHOW, IDB_PHOTOS_DOWN_HOVER, IDB_PHOTOS_DOWN_NORMAL,
     IDB_PHOTOS_DOWN_PRESSED, "Move Down Slideshow", 172},
};

// The six music buttons, left to right.
struct CMusicButtonRow
{
    int m_nId;
    const char* m_pszText;
    void (CTabStructure::*m_pfnClicked)();
};

// Where the preview area and its frame stand for an aspect setting; false for a setting that
// leaves them where they are.
bool PreviewPlaceFor(int aspect, QRect& area, QRect& frame)
{
    // The area is 4:3 here, 224 x 168, and 16:9 below, 224 x 126. Both are centred on y = 101, so
    // a change of aspect alters the height around the same middle. The frame stands out 3 pixels
    // at each side, 10 above and 4 below.
    if (aspect == 0) {
        area = QRect(422, 17, 224, 168);
        frame = QRect(419, 7, 230, 182);
        return true;
    }
    if (aspect == 1) {
        area = QRect(422, 38, 224, 126);
        frame = QRect(419, 28, 230, 140);
        return true;
    }
    return false;
}

} // namespace

CTabStructure::CTabStructure(QWidget* parent, CProjectDocument& document)
    : CMessageWindow(parent), m_document(document)
{
    setObjectName(ControlObjectName(IDD_TAB_STRUCTURE));
    setFont(DialogFont());
    m_pPreviewFrame = new QGroupBox(this);
    m_pPreviewFrame->setObjectName(ControlObjectName(IDC_STRUCTURE_PREVIEW_FRAME));
    m_pTree = new CProjectStructureTree(this, m_document);
    m_pTree->setObjectName(ControlObjectName(IDC_STRUCTURE_TREE));
    m_pPreview = new CSlideshowPreviewStatic(m_document, this);
    m_pPreview->setObjectName(ControlObjectName(IDC_SLIDESHOW_PREVIEW_AREA));
    m_pMusicList = new CMusicTrackList(this, m_document);
    m_pMusicList->setObjectName(ControlObjectName(IDC_MUSIC_LIST));
    connect(m_pMusicList, &CMusicTrackList::PlayKeyPressed, this, &CTabStructure::OnPlayMusic);
    // The timer is a member, so it is destroyed before the QObject base deletes its children and
    // takes itself off the child list; the parent does not delete it.
    m_previewPoll.setParent(this);
    connect(&m_previewPoll, &QTimer::timeout, this, &CTabStructure::OnPreviewPoll);

    // LayoutControls makes the buttons, so it must come before InitControls, which disables some
    // of them. The music list also needs its geometry by then for the column widths.
    LayoutControls();
    resize(kPageWidth, kPageHeight);
    SkinExcludeWindow(this);
    SkinSetWindowSkin(this, QStringLiteral("back"));
    InitControls();
}

CTabStructure::~CTabStructure() = default;

std::span<const CMessageEntry<CTabStructure>> CTabStructure::MessageTable()
{
    return {};
}

CSkinButton* CTabStructure::NewButton(int id, const QString& text, const QString& tip, const QRect& rect)
{
    auto* button = new CSkinButton(this);
    button->setObjectName(ControlObjectName(id));
    button->setText(text);
    button->setGeometry(rect);
    button->SetTipText(tip);
    // A caption too wide for one line breaks at a word, in the same face as its neighbours; only where
    // the lines are too tall for the button (a larger desktop font) does it take the condensed face.
    if (!text.isEmpty()) {
        button->setFont(DialogFont());
        const QFontMetrics metrics(button->font());
        const QRect lines =
            metrics.boundingRect(QRect(QPoint(), rect.size()), Qt::AlignCenter | Qt::TextWordWrap, text);
        // Counts the wrapped lines and compares their height without leading to the button height
        // plus 2 pixels. On a 24 pixel button two lines of 13 make 26 and fit; two of 14 make 28
        // and go to FitText. std::max keeps a line spacing of 0 from becoming the divisor.
        const int count = lines.height() / std::max(metrics.lineSpacing(), 1);
        if (lines.width() > rect.width() ||
            count * (metrics.ascent() + metrics.descent()) > rect.height() + 2)
            FitText(button, text, rect.width() - 8);
    }
    return button;
}

void CTabStructure::LayoutControls()
{
    LayoutSlideshowButtons();
    m_pTree->setGeometry(8, 57, 202, 361);
    PlacePreviewByAspect();
    m_pPreviewButtons[0] = NewButton(IDC_PREVIEW_SLIDESHOW, QStringLiteral("Preview Slideshow"),
                                     QStringLiteral("Play slideshow preview"), {680, 15, 100, 24});
    m_pPreviewButtons[1] = NewButton(IDC_STOP_PREVIEW, QStringLiteral("Stop Preview"),
                                     QStringLiteral("Stop slideshow preview"), {680, 45, 100, 24});
    connect(m_pPreviewButtons[0], &QPushButton::clicked, this, &CTabStructure::OnPreviewSlideshow);
    connect(m_pPreviewButtons[1], &QPushButton::clicked, this, &CTabStructure::OnStopPreview);
    LayoutMusicButtons();
    m_pMusicList->setGeometry(230, 260, 600, 160);
    // Tab reads the page from the top: the list below the music buttons comes after them.
    setTabOrder(m_pMusicButtons[5], m_pMusicList);
}

void CTabStructure::LayoutSlideshowButtons()
{
    for (int i = 0; i < 4; ++i) {
        const CSlideshowButtonRow& row = SlideshowButtonRows[i];
        CSkinButton* button =
            NewButton(row.m_nId, QString(), QString::fromLatin1(row.m_pszTip), {row.m_nX, 17, 25, 25});
        button->LoadStateBitmaps(row.m_nHover, kKeyColor, row.m_nNormal, kKeyColor, row.m_nPressed,
                                 kKeyColor);
        button->SetCursorResource(IDC_HAND_CURSOR);
        button->hide();
        m_pSlideshowButtons[i] = button;
    }
}

void CTabStructure::LayoutMusicButtons()
{
    static constexpr CMusicButtonRow rows[6] = {
        {IDC_MUSIC_ADD, "Add", &CTabStructure::OnAddMusic},
        {IDC_MUSIC_DELETE, "Del", &CTabStructure::OnDeleteMusic},
        {IDC_MUSIC_UP, "Up", &CTabStructure::OnMoveMusicUp},
        {IDC_MUSIC_DOWN, "Down", &CTabStructure::OnMoveMusicDown},
        {IDC_MUSIC_PLAY, "Play Music", &CTabStructure::OnPlayMusic},
        {IDC_MUSIC_STOP, "Stop Music Play", &CTabStructure::OnStopMusic},
    };
    // The left edges are 83 pixels apart and the buttons 80 wide, which leaves gaps of 3: 230, 313
    // and so on up to 645 for the sixth.
    for (int i = 0; i < 6; ++i) {
        m_pMusicButtons[i] = NewButton(rows[i].m_nId, QString::fromLatin1(rows[i].m_pszText),
                                       QStringLiteral("Add music file"), {230 + 83 * i, 220, 80, 24});
        connect(m_pMusicButtons[i], &QPushButton::clicked, this, rows[i].m_pfnClicked);
    }
}

void CTabStructure::PlacePreviewByAspect()
{
    QRect area, frame;
    if (!PreviewPlaceFor(m_document.m_preferences.m_nAspectRatio, area, frame)) return;
    m_pPreview->setGeometry(area);
    m_pPreviewFrame->setGeometry(frame);
}

void CTabStructure::InitControls()
{
    // Initialize() loads the icons and makes the tooltip window; a rebuild before it would make
    // nodes without either.
    m_pTree->Initialize();
    m_pTree->SetPopupMenuEnabled(false);
    m_pTree->RebuildProjectTree();
    // Connected after the first fill, so that fill does not reach OnTreeSelectionChanged.
    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &CTabStructure::OnTreeSelectionChanged);
    for (CSkinButton* button : m_pSlideshowButtons)
        button->setEnabled(false);
    m_pMusicList->InitAudioTrackColumns();
    m_pPreview->InitPreviewArgs();
}

// The selection is posted after the rebuild, because a rebuild throws away the nodes and the
// selection with them. Until it arrives the preview shows the still of slideshow 0; selecting
// another node then shows that slideshow's own still.
void CTabStructure::OnPageShown()
{
    m_pTree->RebuildProjectTree();
    PostSelectSlideshowNode(m_pTree, m_document.m_nCurSlideshow);
    m_pMusicList->FillAudioTrackList();
    if (m_document.GetSlideshowCount() > 0) m_pPreview->ShowSlideshowStill(0);
}

void CTabStructure::RefreshAfterLoad(bool newProject)
{
    m_pTree->RebuildProjectTree();
    m_pMusicList->FillAudioTrackList();
    if (newProject && m_document.GetSlideshowCount() > 0) m_pPreview->ShowSlideshowStill(0);
}

// In the tree a cover shows only in a node's tooltip, which the rebuild registers with the
// slideshow's present cover path.
void CTabStructure::OnCoverChanged()
{
    m_pTree->RebuildProjectTree();
}

void CTabStructure::RelayoutForAspect()
{
    PlacePreviewByAspect();
    m_pPreview->ResetPreviewArgs();
}

void CTabStructure::EnableMusicButtons(bool enable)
{
    for (CSkinButton* button : m_pMusicButtons)
        button->setEnabled(enable);
}

void CTabStructure::EnablePreviewButtons(bool enable)
{
    for (CSkinButton* button : m_pPreviewButtons)
        button->setEnabled(enable);
}

void CTabStructure::StartPreviewPoll(int ms)
{
    m_previewPoll.start(ms);
}

// The timer stops itself on the first tick that finds nothing running. Stop Preview leaves it
// ticking, and the next tick ends it here.
void CTabStructure::OnPreviewPoll()
{
    if (IsPreviewRunning()) return;
    EnableMusicButtons(true);
    m_previewPoll.stop();
}

void CTabStructure::OnAddMusic()
{
    // The page shows the wait cursor; the file dialog, a window of its own, keeps its arrow.
    setCursor(Qt::WaitCursor);
    StopSlideshowPreview(m_document);
    m_pMusicList->AddAudioTrack();
    // The stop above has ended any music, so the preview buttons that OnPlayMusic disabled can
    // come back. The delete, move and stop handlers do the same.
    EnablePreviewButtons(true);
    unsetCursor();
}

void CTabStructure::OnDeleteMusic()
{
    StopSlideshowPreview(m_document);
    m_pMusicList->DeleteAudioTrack();
    EnablePreviewButtons(true);
}

void CTabStructure::OnMoveMusicUp()
{
    StopSlideshowPreview(m_document);
    m_pMusicList->MoveAudioTrackUp();
    EnablePreviewButtons(true);
}

void CTabStructure::OnMoveMusicDown()
{
    StopSlideshowPreview(m_document);
    m_pMusicList->MoveAudioTrackDown();
    EnablePreviewButtons(true);
}

// Runs for the Play Music button and for Enter in the list. Only a started track disables the
// preview buttons and starts the poll; without a selected row or with an unreadable file
// PlaySelectedTrack gives false and the handler ends there.
void CTabStructure::OnPlayMusic()
{
    StopSlideshowPreview(m_document);
    if (!m_pMusicList->PlaySelectedTrack()) return;
    EnablePreviewButtons(false);
    StartPreviewPoll(kMusicPollMs);
}

void CTabStructure::OnStopMusic()
{
    // Stops the music too.
    StopSlideshowPreview(m_document);
    EnablePreviewButtons(true);
}

// The poll also covers a preview that does not start: the first tick, after 100 ms, finds nothing
// running and enables the music buttons again.
void CTabStructure::OnPreviewSlideshow()
{
    StartPreviewPoll(kPreviewPollMs);
    EnableMusicButtons(false);
    m_pPreview->StartSlideshowPreview();
}

void CTabStructure::OnStopPreview()
{
    StopSlideshowPreview(m_document);
    EnableMusicButtons(true);
}

// The root node gives index 0, so choosing it shows the first slideshow. The range check covers a
// tree that still holds nodes for slideshows the document no longer has.
void CTabStructure::OnTreeSelectionChanged()
{
    // A rebuild clears the selection: that chooses no slideshow (and must not stop a preview).
    if (m_pTree->selectedItems().isEmpty()) return;
    const int index = m_pTree->GetSelectedSlideshowIndex();
    if (index < 0 || index >= m_document.GetSlideshowCount()) return;
    m_pPreview->ShowSlideshowStill(index);
}

void CTabStructure::showEvent(QShowEvent* event)
{
    CMessageWindow::showEvent(event);
    m_pTree->setFocus();
}

// Qt passes an ignored key on to the parent widget, so accepting it is what keeps it in the page.
void CTabStructure::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape end nothing here: they must not reach the dialog that hosts the page.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        CMessageWindow::keyPressEvent(event);
    }
}
