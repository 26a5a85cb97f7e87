// The photos page's commands on slideshows and pictures.
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/slidedetaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "app/shared/projecttree.h"
#include "editor/modifydialog.h"
#include "imagekit/imageformat.h"
#include "model/imageeffects.h"
#include "model/log.h"
#include "model/pictureadding.h"
#include "model/projectdocument.h"
#include "model/refusedfiles.h"
#include "platform/uiservices.h"
#include "resourceids.h"

#include <QScrollBar>

namespace {

// Shows a modal Yes/No box and gives true on Yes alone; any other way out of the box counts as a
// refusal. Events run while it is open, so a caller must not rely on an index or pointer it took
// before asking.
bool AskQuery(const QString& question)
{
    return ShowMessage(question, QString::fromLatin1(kQueryCaption), kMbYesNo, kMbIconQuestion) == kIdYes;
}

const QString kDeleteSlideshowQuestion = QStringLiteral("Do you want really want to del this slideshow?");

} // namespace

// True while a folder import exists, while the thumbnail list is busy or when the project has no
// slideshow. A false result does not prove that the current index is valid, so callers also test
// CurrentSlideshow() for null.
bool CTabPhotos::PictureCommandsBlocked() const
{
    return m_pImport || m_pThumbnails->IsBusy() || m_document.GetSlideshowCount() == 0;
}

// Looked up afresh from the document's current index on each call; callers treat null as "nothing
// to act on".
CSlideshow* CTabPhotos::CurrentSlideshow() const
{
    return m_document.GetSlideshow(m_document.m_nCurSlideshow);
}

std::vector<int> CTabPhotos::SelectedThumbnails() const
{
    // A selection names pictures only while the list shows the current slideshow as it is.
    const CSlideshow* slideshow = CurrentSlideshow();
    // Having the same slideshow is not enough: with 3 items in the list and 5 pictures in the
    // slideshow, item 2 need not be picture 2, so the selection counts as empty.
    if (!slideshow || m_pThumbnails->Slideshow() != slideshow ||
        m_pThumbnails->count() != slideshow->GetImageCount())
        return {};
    std::vector<int> selected = m_pThumbnails->GetSelectedIndices();
    // Whatever passes here is a valid picture index, which lets callers hand it to GetImage and
    // use the result without a check.
    std::erase_if(selected, [&](int i) { return i < 0 || i >= slideshow->GetImageCount(); });
    return selected;
}

// Gives -1 for no usable selection in either view. The thumbnail branch relies on the checks in
// SelectedThumbnails; the detail branch does its own, refusing a row while the row count differs
// from the picture count.
int CTabPhotos::FirstSelectedPicture() const
{
    if (ViewMode() == kThumbnailView) {
        const std::vector<int> selected = SelectedThumbnails();
        return selected.empty() ? -1 : selected.front();
    }
    const CSlideshow* slideshow = CurrentSlideshow();
    const int row = m_pDetails->GetSelectedRow();
    if (!slideshow || m_pDetails->RowCount() != slideshow->GetImageCount()) return -1;
    return row >= 0 && row < slideshow->GetImageCount() ? row : -1;
}

void CTabPhotos::OnAddPictures()
{
    if (m_pImport || m_pThumbnails->IsBusy() || m_document.GetSlideshowCount() == 0) return;
    CSlideshow* slideshow = CurrentSlideshow();
    IUiServices* ui = UiServices();
    if (!slideshow || !ui) return;
    const QStringList paths = ui->GetOpenFileNames(QString(), m_document.m_preferences.m_strSearchPath,
                                                   BuildImageFileFilter(true), true);
    if (paths.isEmpty()) return;
    // Serves twice: a changed count shows that something was added, and it is the index the
    // thumbnail view fills on from. With 5 pictures and 3 added, the count becomes 8 and FillFrom
    // gets 5, the index of the first new one.
    const int before = slideshow->GetImageCount();
    CRefusedFiles refused(QStringLiteral("picture"));
    CPictureAdding adding(m_document, *slideshow, paths, refused, CPictureAdding::SearchPath::Follow);
    adding.AddAll();
    adding.Finish();
    if (slideshow->GetImageCount() != before) {
        // Past the limit the estimate is quiet: the limit's own message tells it.
        AfterPicturesChanged(!adding.ReachedLimit());
        if (ViewMode() == kDetailView)
            m_pDetails->FillSlideDetailList(slideshow);
        else
            m_pThumbnails->FillFrom(slideshow, before);
    }
    // Told once the view shows what was added: the boxes run events.
    if (adding.ReachedLimit()) m_document.TellSizeLimit(true);
    // Reached even when no picture was added, so a choice made up only of refused files still gets
    // its report.
    ReportRefusedPictures(refused);
}

// The steps that follow a changed picture count. The tree refresh uses the current index as it is
// at this moment, so a caller that may remove the slideshow has to do that first. Passing false
// for warn is for a caller that tells the size limit itself.
void CTabPhotos::AfterPicturesChanged(bool warn)
{
    m_document.EstimateOutputSize(warn);
    PostProjectChanged();
    PostRefreshTreeNode(m_pTree, m_document.m_nCurSlideshow);
}

// Acts on the slideshow selected in the tree, not on the document's current one. The pointer taken
// before the question serves afterwards only as an identity to search for and is not dereferenced.
void CTabPhotos::OnDeleteSlideshow()
{
    if (m_document.GetSlideshowCount() == 0) return;
    CSlideshow* slideshow = m_document.GetSlideshow(m_pTree->GetSelectedSlideshowIndex());
    if (!slideshow) return;
    if (!AskQuery(kDeleteSlideshowQuestion)) return;
    m_pThumbnails->StopThumbnailWorker();
    // The question and the stop ran the event loop: the slideshow is found again by what it is.
    const int index = m_document.IndexOfSlideshow(slideshow);
    // The slideshow went away while events ran, so there is nothing left to remove.
    if (index < 0) return;
    // The same index serves the document and the tree. Of slideshows 0, 1, 2 with 1 removed, old 2
    // becomes 1 in the document, and deleting node 1 brings the tree back in step.
    m_document.RemoveSlideshow(index);
    RefillOrEmptyView();
    m_document.EstimateOutputSize();
    PostProjectChanged();
    DeleteSlideshowNode(index);
}

void CTabPhotos::OnDeleteAllSlideshows()
{
    if (m_document.GetSlideshowCount() == 0) return;
    if (!AskQuery(kDeleteSlideshowQuestion)) return;
    // Emptied before the slideshows are removed, so the view does not go on showing pictures whose
    // slideshow is gone.
    EmptyView();
    m_document.RemoveAllSlideshows();
    RebuildTree();
    m_document.EstimateOutputSize();
    PostProjectChanged();
}

// The thumbnail view can lose several pictures at once and leaves the work to the list; the detail
// view removes the one selected row. Either may take the last picture, in which case the slideshow
// goes too.
void CTabPhotos::DeletePictures()
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (PictureCommandsBlocked() || !slideshow) return;
    if (ViewMode() == kThumbnailView) {
        if (SelectedThumbnails().empty()) return;
        m_pThumbnails->DeleteSelectedItems();
    } else {
        const int row = FirstSelectedPicture();
        if (row < 0) return;
        // Picture and row are removed at the same index, which keeps row n standing for picture n.
        slideshow->RemoveImageAt(row);
        m_pDetails->DeleteRow(row);
    }
    // Must come before AfterPicturesChanged, which estimates the size and refreshes the node of
    // whatever slideshow is then current.
    RemoveCurrentSlideshowIfEmpty();
    AfterPicturesChanged();
}

void CTabPhotos::RemoveCurrentSlideshowIfEmpty()
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (!slideshow || slideshow->GetImageCount() > 0) return;
    // Copied to a local so that the tree and the document are given the same index, even if
    // deleting the node moves the current slideshow.
    const int index = m_document.m_nCurSlideshow;
    DeleteSlideshowNode(index);
    m_document.RemoveSlideshow(index);
    RefillOrEmptyView();
}

void CTabPhotos::MovePictureUp()
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (PictureCommandsBlocked() || !slideshow) return;
    // With several thumbnails selected, only the first in the list's selection order moves.
    const int index = FirstSelectedPicture();
    if (index < 0) return;
    slideshow->MoveImageUp(index, m_document.m_bStructureChanged);
    if (ViewMode() == kDetailView) {
        m_pDetails->MoveRowUp(index);
        return;
    }
    // The list follows a single selection only: the moved picture becomes it, so the view and the
    // slideshow keep one order.
    m_pThumbnails->clearSelection();
    m_pThumbnails->item(index)->setSelected(true);
    m_pThumbnails->MoveSelectedUp();
}

// Changes the slideshow first, then makes the view repeat the same step instead of refilling it.
void CTabPhotos::MovePictureDown()
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (PictureCommandsBlocked() || !slideshow) return;
    if (ViewMode() == kDetailView) {
        const int row = FirstSelectedPicture();
        if (row < 0) return;
        slideshow->MoveImageDown(row);
        m_pDetails->MoveRowDown(row);
        return;
    }
    const std::vector<int> selected = SelectedThumbnails();
    // Unlike the move up, this needs exactly one selected thumbnail: with two or more, nothing
    // moves.
    if (selected.size() != 1) return;
    slideshow->MoveImageDown(selected.front());
    m_pThumbnails->MoveSelectedDown();
}

void CTabPhotos::OnRotateLeft()
{
    Rotate(true);
}

void CTabPhotos::OnRotateRight()
{
    Rotate(false);
}

// The turn works in the project's working folder, and a result of 0 means it was made. On failure
// the reason is added to failures, while the edit records and the modified flag stay as they were,
// so one bad picture does not stop the caller's loop.
bool CTabPhotos::RotatePicture(CSlideImageItem& picture, bool left, QStringList& failures)
{
    const QString& folder = m_document.m_paths.m_strWorkingFolder;
    QString reason;
    if ((left ? picture.RotateLeft(folder, m_document.m_workingCopies, &reason)
              : picture.RotateRight(folder, m_document.m_workingCopies, &reason)) != 0) {
        failures.append(reason);
        return false;
    }
    // Only a turn that was made is stored: the record is replayed on the working copy later.
    picture.AppendEditRecord(std::make_unique<CEditRecord>(), left ? kEditRotateLeft90 : kEditRotateRight90);
    m_document.m_bModified = 1;
    return true;
}

void CTabPhotos::Rotate(bool left)
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (PictureCommandsBlocked() || !slideshow) return;
    QStringList failures;
    if (ViewMode() == kThumbnailView) {
        // Holds only the pictures that did turn. With 2, 4 and 7 selected and 4 failing, it ends
        // as {2, 7}: those two get new thumbnails, and a single box gives the reason for 4.
        std::vector<int> turned;
        for (int index : SelectedThumbnails())
            if (RotatePicture(*slideshow->GetImage(index), left, failures)) turned.push_back(index);
        // Done before the failures are told, because the box runs events and the view should
        // already show the turned pictures. An empty list returns at once.
        RemakeThumbnails(turned);
        ShowTurnFailures(failures);
        return;
    }
    const int row = FirstSelectedPicture();
    if (row < 0) return;
    CSlideImageItem& picture = *slideshow->GetImage(row);
    if (!RotatePicture(picture, left, failures)) {
        ShowTurnFailures(failures);
        return;
    }
    // Made again from the turned copy when the thumbnails show next.
    picture.m_thumbnail = QImage();
    if (left) ShowMessage(QStringLiteral("Rotate successful!"), QString::fromLatin1(kMessageCaption), kMbOk);
}

// A turn that could not be made says why, once for all the pictures of one command.
void CTabPhotos::ShowTurnFailures(const QStringList& failures)
{
    // Lets callers pass their list without testing it: no failures, no box.
    if (failures.isEmpty()) return;
    for (const QString& failure : failures)
        WriteLog(QStringLiteral("Can not turn the picture %1").arg(failure));
    ShowMessage(QStringLiteral("Can not turn the picture:\n%1").arg(failures.join(QLatin1Char('\n'))),
                QString::fromLatin1(kMessageCaption), kMbOk, kMbIconWarning);
}

// One picture is refreshed in place. For several, the stored thumbnails are dropped first and the
// whole list is then filled again.
void CTabPhotos::RemakeThumbnails(const std::vector<int>& indices)
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (indices.empty() || !slideshow) return;
    if (indices.size() == 1) {
        m_pThumbnails->RefreshThumbnail(slideshow, indices.front());
        return;
    }
    // One refresh runs at a time: several pictures are made again by one fill that keeps the
    // selection and the scroll position.
    for (int index : indices)
        slideshow->GetImage(index)->m_thumbnail = QImage();
    // Selection and scroll position are read before the fill, since they belong to the items it
    // replaces.
    const std::vector<int> selected = m_pThumbnails->GetSelectedIndices();
    const int scroll = m_pThumbnails->verticalScrollBar()->value();
    m_pThumbnails->Fill(slideshow);
    // QListWidget::item gives null for a row that does not exist, so an index past the refilled
    // list is skipped.
    for (int index : selected)
        if (QListWidgetItem* item = m_pThumbnails->item(index)) item->setSelected(true);
    m_pThumbnails->verticalScrollBar()->setValue(scroll);
}

void CTabPhotos::OnEditPicture()
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (PictureCommandsBlocked() || !slideshow) return;
    const int index = FirstSelectedPicture();
    if (index < 0) return;
    // A picture kept without its file (its drive away) has nothing to edit, and the editor's Save
    // would put an empty canvas in place of its stored edits.
    const QString& source = slideshow->GetImage(index)->m_strOriginalFile;
    CImageFileProbe probe;
    // Either a failed probe or a file that is not readable stops the edit here, before the dialog
    // is made.
    if (!ProbeImageFile(source, probe) || !probe.readable) {
        WriteLog(QStringLiteral("Cannot edit %1: %2").arg(source, probe.reason));
        ShowMessage(
            QStringLiteral("'%1' cannot be edited now: %2\nIt stays in the slideshow as it was stored.")
                .arg(source, probe.reason),
            QString::fromLatin1(kMessageCaption), kMbOk, kMbIconWarning);
        return;
    }
    CModifyDialog dialog(this, m_document);
    dialog.SetPicture(slideshow->GetImage(index), index);
    dialog.exec();
    // The dialog ran its own event loop, in which the slideshow may have been removed. The pointer
    // is only compared here, and the refill below uses it once it is known to be in the document
    // still.
    if (m_document.IndexOfSlideshow(slideshow) < 0) return;
    if (ViewMode() == kDetailView) {
        m_pDetails->FillSlideDetailList(slideshow);
        return;
    }
    // Stopped first, so that thumbnails still being made from before the edit do not run on beside
    // the new fill.
    m_pThumbnails->StopThumbnailWorker();
    m_pThumbnails->Fill(slideshow);
}

// Sorts the slideshow itself, then refills the view of the current mode to match. An id that is
// not a sort command leaves both untouched.
void CTabPhotos::SortPictures(int id)
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (PictureCommandsBlocked() || !slideshow) return;
    switch (id) {
    case ID_PHOTOS_NAME_ASCENDING:
        slideshow->SortImagesByNameAscending();
        break;
    case ID_PHOTOS_NAME_DESCENDING:
        slideshow->SortImagesByNameDescending();
        break;
    case ID_PHOTOS_DATE_ASCENDING:
        slideshow->SortImagesByTimeAscending();
        break;
    case ID_PHOTOS_DATE_DESCENDING:
        slideshow->SortImagesByTimeDescending();
        break;
    default:
        return;
    }
    RefillPictureList();
}

// Works on the thumbnail selection alone. SetDetailView clears that list, so in detail view its
// count of 0 differs from that of a slideshow with pictures, the selection comes back empty and
// the command does nothing.
void CTabPhotos::ApplyToSelection(int id)
{
    CSlideshow* slideshow = CurrentSlideshow();
    if (PictureCommandsBlocked() || !slideshow) return;
    const std::vector<int> selected = SelectedThumbnails();
    if (selected.empty()) return;
    const int n = static_cast<int>(selected.size());
    switch (id) {
    case ID_PHOTOS_RESET_IMAGE_EFFECT:
        slideshow->SetImageEffectKind(selected.data(), n, IMAGE_EFFECT_KIND_NONE);
        break;
    case ID_PHOTOS_RANDOM_IMAGE_EFFECT:
        slideshow->SetImageEffectKind(selected.data(), n, IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE);
        break;
    case ID_PHOTOS_RANDOM_TRANSITION:
        // Entry 0 of the effect set is the transition given to the whole selection; without it the
        // pictures keep theirs.
        if (const CTransitionParam* random = m_document.m_effectSet.GetParam(0))
            slideshow->SetTransition(selected.data(), n, *random);
        break;
    case ID_PHOTOS_SET_COVER:
        // A slideshow has one cover, so only the first of several selected pictures counts.
        slideshow->SetCoverIndex(selected.front());
        break;
    default:
        break;
    }
}

// The size is set before the refill so that the fill works with it. With setMode false the stored
// view mode is left alone.
void CTabPhotos::SetThumbnailView(int sizeIndex, bool setMode)
{
    m_pThumbnails->SetThumbnailSize(sizeIndex);
    if (setMode) m_pThumbnails->m_nViewMode = kThumbnailView;
    m_pThumbnails->show();
    m_pDetails->hide();
    m_pThumbnails->StopThumbnailWorker();
    if (CSlideshow* slideshow = m_document.GetSlideshowCount() > 0 ? CurrentSlideshow() : nullptr)
        m_pThumbnails->Fill(slideshow);
    else
        m_pThumbnails->clear();
}

// The mode is stored in the thumbnail list even while that list is hidden. The worker is stopped
// before the list is cleared, so it does not go on making thumbnails for items that are gone.
void CTabPhotos::SetDetailView()
{
    m_pThumbnails->m_nViewMode = kDetailView;
    m_pThumbnails->hide();
    m_pDetails->show();
    m_pThumbnails->StopThumbnailWorker();
    m_pThumbnails->clear();
    m_pDetails->FillSlideDetailList(m_document.GetSlideshowCount() > 0 ? CurrentSlideshow() : nullptr);
}
