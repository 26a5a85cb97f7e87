/*
 * Shows the music tracks of slideshow 0 as a four-column table and lets the user edit them there.
 * Row numbers double as track indices, so table and slideshow must keep the same order. Edits keep
 * the two in step either by a full refill or by rewriting just the rows whose number or start time
 * changed. To play, the selected record is copied into m_playList and that list is handed to the
 * document.
 */
#include "app/pages/structure/musictracklist.h"

#include "model/log.h"
#include "model/musicjoin.h"
#include "model/projectdocument.h"
#include "platform/uiservices.h"
#include "widgets/dialogunits.h"

#include <QKeyEvent>

namespace {
enum MusicColumn : int
{
    kIndexColumn = 0,
    kFileNameColumn,
    kStartColumn,
    kDurationColumn,
};
} // namespace

CMusicTrackList::CMusicTrackList(QWidget* parent, CProjectDocument& document)
    : CReportList(parent), m_document(document)
{
    setFont(DialogFont());
}

CMusicTrackList::~CMusicTrackList() = default;

// Enter is accepted here, so Qt does not pass it on to the page; the page gets the signal instead
// and starts the track.
void CMusicTrackList::keyPressEvent(QKeyEvent* event)
{
    if (!IsRowEnterKey(*event)) return CReportList::keyPressEvent(event);
    event->accept();
    emit PlayKeyPressed();
}

// Splits the usable width in 64ths and gives the rest less 2 pixels to the last column, so
// rounding losses end up there: 640 gives 40, 300, 150 and 148. The widths are computed once, so
// the list needs its geometry first.
void CMusicTrackList::InitAudioTrackColumns()
{
    const int w = UsableWidth();
    const int widths[3] = {w * 4 / 64, w * 30 / 64, w * 15 / 64};
    InsertColumn(kIndexColumn, QStringLiteral("Index"), widths[0]);
    InsertColumn(kFileNameColumn, QStringLiteral("File Name"), widths[1]);
    InsertColumn(kStartColumn, QStringLiteral("Track Start"), widths[2]);
    InsertColumn(kDurationColumn, QStringLiteral("Track Duration"),
                 w - (widths[0] + widths[1] + widths[2]) - 2);
    for (int column = 0; column < columnCount(); ++column) {
        SetHeaderImage(column, 0);
        SetColumnAlignment(column, Qt::AlignLeft);
    }
}

CSlideshow* CMusicTrackList::MusicSlideshow() const
{
    return m_document.GetSlideshow(0);
}

// Also -1 without a slideshow, so a result of 0 or more tells the callers that MusicSlideshow() is
// not null.
int CMusicTrackList::SelectedTrack() const
{
    const CSlideshow* show = MusicSlideshow();
    const int row = GetSelectedRow();
    return show && row >= 0 && row < show->GetAudioCount() ? row : -1;
}

void CMusicTrackList::FillAudioTrackList()
{
    m_document.StopMusicPreview();
    DeleteAllRows();
    const CSlideshow* show = MusicSlideshow();
    if (!show) return;
    for (int i = 0; i < show->GetAudioCount(); ++i) {
        const CAudioFileInfo* audio = show->GetAudio(i);
        const int row = InsertRow(i, QString::number(i));
        SetCellText(row, kFileNameColumn, audio->m_strFileName);
        SetCellText(row, kStartColumn, audio->m_strStartTime);
        SetCellText(row, kDurationColumn, audio->m_strDuration);
    }
}

void CMusicTrackList::AddAudioTrack()
{
    m_document.StopMusicPreview();
    CSlideshow* show = MusicSlideshow();
    if (!show) return;
    show->AddMusicFromDialog();
    FillAudioTrackList();
}

void CMusicTrackList::DeleteAudioTrack()
{
    m_document.StopMusicPreview();
    CSlideshow* show = MusicSlideshow();
    if (!show) return;
    // Checked before the selection, so the message comes even when no row is selected.
    if (show->GetAudioCount() == 1) {
        ShowMessage(QStringLiteral("This is last audio, you can not delete it!"), kMessageCaption, kMbOk);
        return;
    }
    const int row = SelectedTrack();
    if (row < 0) return;
    show->RemoveAudioAt(row);
    DeleteRow(row);
    // The files below moved up: their numbers and start times are the recounted ones.
    for (int r = row; r < RowCount(); ++r)
        ShowTrackRow(r);
}

// Leaves the file name alone, since a row brings it along when it moves.
void CMusicTrackList::ShowTrackRow(int row)
{
    const CSlideshow* show = MusicSlideshow();
    const CAudioFileInfo* audio = show ? show->GetAudio(row) : nullptr;
    if (!audio) return;
    // A row that moved shows its new place, as after a fill.
    SetCellText(row, kIndexColumn, QString::number(row));
    SetCellText(row, kStartColumn, audio->m_strStartTime);
    SetCellText(row, kDurationColumn, audio->m_strDuration);
}

void CMusicTrackList::MoveAudioTrackUp()
{
    m_document.StopMusicPreview();
    const int row = SelectedTrack();
    if (row < 1 || row > RowCount() - 1) return;
    // The row moves in the table first, then in the slideshow; only after both can ShowTrackRow
    // read the new times. Moving row 3 up rewrites rows 2 and 3.
    MoveRow(row, row - 1, kStartColumn);
    MusicSlideshow()->MoveAudioUp(row);
    ShowTrackRow(row - 1);
    ShowTrackRow(row);
    SelectRow(row - 1);
}

void CMusicTrackList::MoveAudioTrackDown()
{
    m_document.StopMusicPreview();
    const int row = SelectedTrack();
    // The last row has nowhere to go: with 4 rows, row 3 is refused since 3 > 2.
    if (row < 0 || row > RowCount() - 2 || row + 1 >= MusicSlideshow()->GetAudioCount()) return;
    MoveRow(row, row + 2, kStartColumn);
    MusicSlideshow()->MoveAudioDown(row);
    ShowTrackRow(row);
    ShowTrackRow(row + 1);
    SelectRow(row + 1);
}

bool CMusicTrackList::PlaySelectedTrack()
{
    m_document.StopMusicPreview();
    const int row = SelectedTrack();
    if (RowCount() == 0 || row < 0) return false;
    const CAudioFileInfo& audio = *MusicSlideshow()->GetAudio(row);
    // A file away with its drive would fail in the player without a word.
    if (const QStringList unreadable =
            UnreadableMusicOf({{audio.m_strOriginalPath, audio.m_strMp2File, audio.m_nDuration}});
        !unreadable.isEmpty()) {
        WriteLog(QStringLiteral("Cannot play music %1").arg(unreadable.first()));
        ShowMessage(QStringLiteral("This music file can not be read, so it is not played:\n") +
                        unreadable.first(),
                    kMessageCaption, kMbOk, kMbIconWarning);
        return false;
    }
    // clear() frees the copies from the previous play, which the stop at the top has ended. The
    // new copy belongs to this list, so removing the track from the slideshow does not free it.
    m_playList.clear();
    m_playList.push_back(std::make_unique<CAudioFileInfo>(audio));
    m_document.StartMusicPreview(m_playList);
    return true;
}
