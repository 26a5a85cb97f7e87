/*
 * Builds a fixed-size page for slideshow timing and music, and writes edits straight into the
 * project document. Adding, deleting and moving music change slideshow 0's audio list and then
 * call Refresh, so the list widget is a rebuilt view whose row number doubles as the audio index.
 * The total time shown belongs to the document's current slideshow instead, which may be a
 * different one. Choosing a picture duration updates the document's default setting, then the
 * images, then the duration text and the project trees.
 */
#include "spare/slideshowtimingpage.h"

#include "app/shared/projecttreeposting.h"
#include "messages/messagewindow.h"
#include "model/audiofileinfo.h"
#include "model/projectdocument.h"
#include "resourceids.h"
#include "spare/effectsettingdialog.h"
#include "widgets/dialogunits.h"
#include "widgets/filepicker.h"
#include "widgets/skinbutton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Magenta with a zero alpha byte, used as the key colour for the image buttons.
constexpr QRgb kKeyColor = 0xFF00FF;
constexpr int kOfnHideReadOnly = 0x00000004;

// "%d:%d:%d" of whole seconds: hours, minutes, seconds, not zero-padded.
QString ClockText(int seconds)
{
    // The middle term takes whole minutes and drops full hours: 3725 seconds gives 3725 / 3600 =
    // 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as 1:2:5.
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60).arg(seconds % 60);
}

} // namespace

CSlideshowTimingPage::CSlideshowTimingPage(QWidget* parent, CProjectDocument& document)
    : CTabPageDialog(IDD_SLIDESHOW_TIMING, parent), m_document(document)
{
    setObjectName(ControlObjectName(IDD_SLIDESHOW_TIMING));
    setFont(DialogFont());
    CreateControls();
    // Must come after CreateControls, because Refresh writes through the widget pointers set
    // there.
    if (m_document.GetSlideshowCount() > 0) Refresh();
}

// Defined here, where CAudioFileInfo is a complete type: the header only forward-declares it, and
// destroying the unique_ptr elements of m_previewMusic needs the full definition.
CSlideshowTimingPage::~CSlideshowTimingPage() = default;

// Every widget gets the page as its parent, so Qt deletes it with the page and the raw member
// pointers own nothing.
void CSlideshowTimingPage::CreateControls()
{
    setFixedSize(365, 426);
    auto label = [this](const char* text, QRect rect) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(rect);
    };
    label("Photo Duration:", {10, 10, 240, 24});
    m_pPictureDuration = new QComboBox(this);
    m_pPictureDuration->setObjectName(ControlObjectName(IDC_TIMING_PICTURE_DURATION));
    m_pPictureDuration->setGeometry(10, 35, 240, 24);
    label("Seconds", {260, 35, 120, 24});
    label("Total Duration:", {10, 75, 240, 24});
    m_pDuration = new QLineEdit(this);
    m_pDuration->setObjectName(ControlObjectName(IDC_TIMING_DURATION));
    m_pDuration->setGeometry(10, 100, 300, 24);

    // The image buttons are 32 pixels wide and start 39 pixels apart (10, 49, 88, 127), which
    // leaves gaps of 7.
    connect(CreateImageButton(IDC_TIMING_ADD, IDB_TIMING_ADD, "Add", 10), &QPushButton::clicked, this,
            &CSlideshowTimingPage::OnAdd);
    connect(CreateImageButton(IDC_TIMING_DELETE, IDB_TIMING_DELETE, "Delete", 49), &QPushButton::clicked,
            this, &CSlideshowTimingPage::OnDelete);
    connect(CreateImageButton(IDC_TIMING_PLAY, IDB_TIMING_PLAY, "Play", 88), &QPushButton::clicked, this,
            &CSlideshowTimingPage::OnPlay);
    connect(CreateImageButton(IDC_TIMING_STOP, IDB_TIMING_STOP, "Stop", 127), &QPushButton::clicked, this,
            &CSlideshowTimingPage::OnStop);

    m_pMusicList = new QListWidget(this);
    m_pMusicList->setObjectName(ControlObjectName(IDC_TIMING_MUSIC_LIST));
    m_pMusicList->setGeometry(10, 195, 320, 140);

    struct Push
    {
        int id;
        const char* text;
        QRect rect;
        bool up;
    };
    // Under the list's right end, beside the effect button.
    for (const Push& p : {Push{IDC_TIMING_UP, "up", {200, 345, 60, 25}, true},
                          Push{IDC_TIMING_DOWN, "down", {270, 345, 60, 25}, false}}) {
        auto* button = new QPushButton(QString::fromLatin1(p.text), this);
        button->setObjectName(ControlObjectName(p.id));
        button->setGeometry(p.rect);
        // The flag is copied into the lambda because p refers to an element of a temporary list
        // that is gone long before a click.
        connect(button, &QPushButton::clicked, this, [this, up = p.up] { OnMove(up); });
    }

    auto* effect = new CSkinButton(this);
    effect->setObjectName(ControlObjectName(IDC_TIMING_TRANSITION_EFFECT));
    effect->setText(QStringLiteral("Transition Effect"));
    effect->setGeometry(10, 345, 64, 25);
    effect->SetTipText(QStringLiteral("Setting Effect"));
    effect->SetCursorResource(IDC_HAND_CURSOR);
    connect(effect, &QPushButton::clicked, this, &CSlideshowTimingPage::OnTransitionEffect);

    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setObjectName(ControlObjectName(IDC_TIMING_RESET));
    reset->hide();

    // The activated signal fires only when the user picks an item, so setCurrentIndex in Refresh
    // does not come back here and rewrite the image settings.
    connect(m_pPictureDuration, &QComboBox::activated, this, &CSlideshowTimingPage::OnPictureDurationChanged);
}

CSkinButton* CSlideshowTimingPage::CreateImageButton(int id, int bitmap, const char* tip, int x)
{
    auto* button = new CSkinButton(this);
    button->setObjectName(ControlObjectName(id));
    button->setGeometry(x, 151, 32, 32);
    button->LoadStateBitmaps(bitmap, kKeyColor, bitmap, kKeyColor, bitmap, kKeyColor);
    button->SetTipText(QString::fromLatin1(tip));
    button->SetCursorResource(IDC_HAND_CURSOR);
    return button;
}

// Clearing the list also drops its current row, so a caller that wants to keep a selection must
// restore it afterwards, as OnMove does. With no slideshow the old contents stay.
void CSlideshowTimingPage::Refresh()
{
    if (m_document.GetSlideshowCount() == 0) return;
    m_pPictureDuration->clear();
    for (int n = 1; n <= 99; ++n)
        m_pPictureDuration->addItem(QString::number(n));
    // Items run from 1 to 99, so the index is the still time minus one: 5 seconds selects index 4.
    m_pPictureDuration->setCurrentIndex(m_document.m_defaultSetting.m_effect.m_nStillTime - 1);
    ShowDuration();
    m_pMusicList->clear();
    if (const CSlideshow* first = m_document.GetSlideshow(0))
        for (int i = 0; i < first->GetAudioCount(); ++i)
            m_pMusicList->addItem(first->GetAudio(i)->m_strFileName);
}

// The text is blank when the document has no current slideshow.
void CSlideshowTimingPage::ShowDuration()
{
    const CSlideshow* current = m_document.GetSlideshow(m_document.m_nCurSlideshow);
    m_strDuration = current ? ClockText(static_cast<int>(current->GetDurationSeconds())) : QString();
    m_pDuration->setText(m_strDuration);
}

void CSlideshowTimingPage::Reselect(int row)
{
    if (row >= 0 && row < m_pMusicList->count()) m_pMusicList->setCurrentRow(row);
}

// Index 4 stands for 5 seconds. The slideshow is asked for its length only after the new time has
// been applied to the images.
void CSlideshowTimingPage::OnPictureDurationChanged(int index)
{
    m_document.m_defaultSetting.m_effect.m_nStillTime = index + 1;
    m_document.ApplySettingToAllImages();
    ShowDuration();
    m_trees.PostRefreshAll();
}

void CSlideshowTimingPage::OnAdd()
{
    // Checked before the picker opens, so the user is not asked for a file that no slideshow could
    // take.
    CSlideshow* first = m_document.GetSlideshow(0);
    if (!first) return;
    CFileFolderPicker picker(true, QString(), QString(), kOfnHideReadOnly,
                             QStringLiteral("Mp3 Files (*.mp3)|*.mp3||"), this);
    if (picker.DoModal() != CFileFolderPicker::kIdOk) return;
    first->AddAudioFile(picker.GetPathName(), m_document.m_paths.m_strWorkingFolder);
    Refresh();
}

void CSlideshowTimingPage::OnDelete()
{
    CSlideshow* first = m_document.GetSlideshow(0);
    const int row = m_pMusicList->currentRow();
    // The current row is -1 when nothing is selected.
    if (!first || row < 0) return;
    first->RemoveAudioAt(row);
    Refresh();
}

void CSlideshowTimingPage::OnPlay()
{
    const CSlideshow* first = m_document.GetSlideshow(0);
    const int row = m_pMusicList->currentRow();
    if (!first || row < 0 || row >= first->GetAudioCount()) return;
    m_previewMusic.clear();
    // The preview list holds one copied record, so deleting or reordering slideshow 0's music does
    // not touch it.
    m_previewMusic.push_back(std::make_unique<CAudioFileInfo>(*first->GetAudio(row)));
    m_document.StartMusicPreview(m_previewMusic);
}

void CSlideshowTimingPage::OnStop()
{
    if (m_document.GetSlideshowCount() == 0) return;
    m_document.StopMusicPreview();
}

void CSlideshowTimingPage::OnMove(bool up)
{
    CSlideshow* first = m_document.GetSlideshow(0);
    const int row = m_pMusicList->currentRow();
    if (!first || row < 0) return;
    if (up)
        first->MoveAudioUp(row);
    else
        first->MoveAudioDown(row);
    // The rebuild loses the selection, so the new row is set after it. Moving row 2 up selects row
    // 1; moving row 0 up asks for row -1, which Reselect ignores.
    Refresh();
    // The moved file stays chosen, so it can be moved again.
    Reselect(up ? row - 1 : row + 1);
}

void CSlideshowTimingPage::OnTransitionEffect()
{
    // The dialog works on the same document and blocks here until it is closed; its result is not
    // read.
    CEffectSettingDialog dialog(nullptr, m_document);
    dialog.exec();
}
