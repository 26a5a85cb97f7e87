// Reads arbitrary project-file text into a project document of a scratch program folder. "@PIC@"
// in the input stands for a real picture and "@MP3@" for a music file, so inputs reach the picture,
// setting, transition and edit-record readers. After a complete read, writing the project and
// reading that back must give the same text again.
#include "imagekit/ximage.h"
#include "model/projectdocument.h"
#include "model/projectfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct CScratch
{
    QString folder;
    QString picture;
    QString music;
};

// The static is filled on the first call, so the picture and music file are written once and
// reused by every later input of the process.
const CScratch& Scratch()
{
    static const CScratch scratch = [] {
        CScratch s;
        // getenv gives null for an unset variable, and an empty one is treated the same: both fall
        // back to /tmp.
        const char* root = std::getenv("TM_TEST_TMP");
        s.folder = QDir(QString::fromLocal8Bit(root && *root ? root : "/tmp")).filePath("fuzz_projectfile");
        QDir().mkpath(s.folder + "/work/temp");
        s.picture = s.folder + "/a.png";
        s.music = s.folder + "/m.mp3";
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        CxImage kit;
        kit.CreateFromQImage(image);
        kit.Save(s.picture, IMAGE_FORMAT_PNG);
        QFile music(s.music);
        // One byte is enough for the path to exist, but there is no playable audio in it.
        if (music.open(QIODevice::WriteOnly)) music.write("x");
        return s;
    }();
    return scratch;
}

void Replace(std::string& text, const std::string& token, const QString& by)
{
    const std::string value = by.toStdString();
    // The search goes on behind the inserted value. If the folder's own path contained the token,
    // searching from the same place would replace it again without end.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CScratch& scratch = Scratch();
    std::string text =
        CProjectFileReader::DecodeFileBytes(std::string(reinterpret_cast<const char*>(data), size));
    // Tokens are replaced after decoding, so the UTF-8 paths do not pass through the decoder.
    Replace(text, "@PIC@", scratch.picture);
    Replace(text, "@MP3@", scratch.music);

    CProjectDocument project;
    project.SetAppDirectory(scratch.folder, scratch.folder);
    project.m_paths.m_strWorkingFolder = scratch.folder + "/work";
    project.m_defaultSetting.SetFolders(project.m_paths.m_strWorkingFolder);
    CProjectFileReader reader(project, false);
    const bool complete = reader.Read(text);
    // These rules are checked before the result of the read is looked at, so a project that was
    // only partly read must keep them too. With three pictures the cover index may be 0 to 2.
    for (auto& slideshow : project.m_slideshows) {
        for (auto& picture : slideshow->m_images)
            if (!picture->m_setting.m_effect.m_pTransition) std::abort();
        if (slideshow->GetImageCount() == 0 || slideshow->GetCoverIndex() >= slideshow->GetImageCount())
            std::abort();
    }
    if (project.GetSlideshowCount() > CProjectDocument::kMaxSlideshows) std::abort();
    if (!complete) return 0;

    const std::string written = CProjectFileWriter::Build(project);
    CProjectDocument again;
    // Both documents get the same paths and default folders, so a difference in the text comes
    // from reading or writing and not from the setup.
    again.m_paths = project.m_paths;
    again.m_defaultSetting.SetFolders(project.m_paths.m_strWorkingFolder);
    CProjectFileReader second(again, false);
    const bool readBack = second.Read(written);
    const std::string rewritten = CProjectFileWriter::Build(again);
    // The two written texts are compared, not the input, which may spell the same project
    // differently.
    if (!readBack || rewritten != written) {
        std::fprintf(
            stderr,
            "a written project does not read back the same:\n%s\n--- read back and written again:\n%s\n",
            written.c_str(), rewritten.c_str());
        std::abort();
    }
    return 0;
}
