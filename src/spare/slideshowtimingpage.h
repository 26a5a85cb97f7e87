#pragma once

#include "app/shared/projecttreeposting.h"
#include "widgets/pagetab.h"

#include <memory>
#include <vector>

class CAudioFileInfo;
class CProjectDocument;
class CSkinButton;
class QComboBox;
class QLineEdit;
class QListWidget;

// A child page with the default picture duration, the current slideshow's total duration and
// slideshow 0's music list, with buttons to add, delete, play, stop and reorder the music. Nothing
// shows it.
class CSlideshowTimingPage : public CTabPageDialog
{
    Q_OBJECT
public:
    explicit CSlideshowTimingPage(QWidget* parent, CProjectDocument& document);
    ~CSlideshowTimingPage() override;

    // The combo, the duration text and the music list from the project.
    void Refresh();
    QString DurationText() const { return m_strDuration; }
    // The trees that show the project: a new picture duration refreshes every node of each.
    void SetProjectTrees(const std::vector<QObject*>& trees) { m_trees.Set(trees); }

private:
    void CreateControls();
    CSkinButton* CreateImageButton(int id, int bitmap, const char* tip, int x);
    void ShowDuration();
    void Reselect(int row);

    void OnPictureDurationChanged(int index);
    void OnAdd();
    void OnDelete();
    void OnPlay();
    void OnStop();
    void OnMove(bool up);
    void OnTransitionEffect();

    CProjectDocument& m_document;
    CProjectTreeRefs m_trees;
    QComboBox* m_pPictureDuration = nullptr;
    QLineEdit* m_pDuration = nullptr;
    QListWidget* m_pMusicList = nullptr;
    QString m_strDuration;
    // What Play previews: a copy of the chosen music record (the record stays slideshow 0's).
    std::vector<std::unique_ptr<CAudioFileInfo>> m_previewMusic;
};
