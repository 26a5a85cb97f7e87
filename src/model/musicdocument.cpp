// The project document's music preview.
#include "model/musicpreview.h"
#include "model/projectdocument.h"

// Creates the preview on first use and keeps it for later starts until StopMusicPreview drops it.
// The loop setting is passed as a callback, so it is read from the preferences whenever the
// preview asks. The callback holds this, so the preview must not outlive the document.
void CProjectDocument::StartMusicPreview(const std::vector<std::unique_ptr<CAudioFileInfo>>& list)
{
    if (!m_pMusicPreview) {
        m_pMusicPreview = std::make_unique<CMusicPreview>(m_musicBackendFactory ? m_musicBackendFactory()
                                                                                : CreateQtMusicBackend(),
                                                          [this] { return m_preferences.m_bLoopAudio; });
    }
    std::vector<QString> paths;
    for (const auto& audio : list)
        paths.push_back(audio->m_strOriginalPath);
    m_pMusicPreview->StartMusicPreview(paths);
}

int CProjectDocument::StopMusicPreview()
{
    if (!m_pMusicPreview) return 0;
    m_pMusicPreview->StopMusicPreview();
    m_pMusicPreview.reset();
    return 0;
}

bool CProjectDocument::IsMusicPreviewPlaying() const
{
    return m_pMusicPreview && m_pMusicPreview->IsPlaying();
}

void CProjectDocument::SetMusicBackendFactory(std::function<std::unique_ptr<IMusicBackend>()> factory)
{
    // Takes effect when the next preview is created; an existing one keeps its backend.
    m_musicBackendFactory = std::move(factory);
}
