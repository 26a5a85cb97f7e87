// The music file dialog: the songs the user picks are added, those refused named in one box.
#include "model/slideshow.h"

#include "imagekit/imageformat.h"
#include "model/projectdocument.h"
#include "model/refusedfiles.h"
#include "platform/uiservices.h"

void CSlideshow::AddMusicFromDialog()
{
    if (m_document.GetSlideshowCount() == 0) return;
    SetModified();
    IUiServices* ui = UiServices();
    if (!ui) return;
    const QStringList paths = ui->GetOpenFileNames(
        QString(), QString(), QStringLiteral("All Support Files (*.mp3 *.mp2 *.wav)"), true);
    static const QStringList Accepted = {"mp3", "mp2", "wav", "wma"};
    CRefusedFiles refused(QStringLiteral("music"));
    for (const QString& path : paths) {
        // Checked here as well as in the dialog's filter, in lower case, so that "SONG.MP3"
        // passes.
        if (!Accepted.contains(GetFileExtension(path).toLower())) {
            refused.Add(path, QStringLiteral("not an mp3, mp2, wav or wma file"));
            continue;
        }
        const int before = GetAudioCount();
        QString reason;
        // A result of 0 with an unchanged count is a refusal with a reason. A repeated path
        // returns 1 and is passed over without being named in the box.
        if (AddAudioFile(path, m_document.m_paths.m_strWorkingFolder, false, &reason) == 0 &&
            GetAudioCount() == before)
            refused.Add(path, reason);
        SetModified();
    }
    refused.Report({}, [](const QString& path, const QString&) { return LegalMp3Refusal(path); });
}
