#pragma once

#include "widgets/reportlist.h"

#include <memory>
#include <vector>

class CAudioFileInfo;
class CProjectDocument;
class CSlideshow;

// The project's music list: the music files of slideshow 0, one row each with its index, file
// name, start and duration. Every operation but the column set-up stops the music preview first.
class CMusicTrackList : public CReportList
{
    Q_OBJECT
public:
    explicit CMusicTrackList(QWidget* parent, CProjectDocument& document);
    ~CMusicTrackList() override;

    void InitAudioTrackColumns();
    void FillAudioTrackList();
    void AddAudioTrack();
    void DeleteAudioTrack();
    void MoveAudioTrackUp();
    void MoveAudioTrackDown();
    // True when the selected row's music file started playing.
    bool PlaySelectedTrack();

signals:
    // Enter on a row: the page plays it.
    void PlayKeyPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Slideshow 0, which holds the project's music; null without slideshows.
    CSlideshow* MusicSlideshow() const;
    // The selected row when it names a music file of slideshow 0, else -1.
    int SelectedTrack() const;
    // The row's number, start and duration from the recounted music file at that row.
    void ShowTrackRow(int row);

    CProjectDocument& m_document;
    // Copies of the records handed to the music preview.
    std::vector<std::unique_ptr<CAudioFileInfo>> m_playList;
};
