#pragma once

// g_Project in a scratch program folder with one slideshow of generated pictures, the shipped
// decoration pictures, and UI services that answer questions from a script.
#include "editor/editedcopy.h"
#include "editordriver.h"
#include "imagekit/ximage.h"
#include "model/projectdocument.h"
#include "model/slideimageitem.h"
#include "widgets/recordingui.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A w x h picture with a diagonal colour gradient and a few bars, so crops and turns show.
// A copy the editor's Save made for the picture whose source is at source: a file of its own in the
// working folder's temp folder, named after the picture's title.
inline bool IsEditedCopy(const QString& path, const QString& workingFolder, const QString& source)
{
    const QFileInfo info(path);
    return info.isFile() && info.path() == workingFolder + QStringLiteral("/temp") &&
           info.fileName().startsWith(GetPictureTitle(source) + QStringLiteral("-edited~")) &&
           info.fileName().endsWith(QStringLiteral(".bmp"));
}

inline QImage PatternImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(40 + 160 * x / w, 60 + 150 * y / h, 200 - 120 * (x + y) / (w + h));
    }
    QPainter p(&image);
    p.fillRect(QRect(w / 10, h / 5, w / 8, h / 2), QColor(250, 240, 90));
    p.fillRect(QRect(w * 6 / 10, h / 3, w / 5, h / 6), QColor(30, 140, 70));
    return image;
}

inline CFontChoice MakeFontChoice(const QString& face, int height, int weight, bool italic = false)
{
    CFontChoice font;
    font.face = face;
    font.height = height;
    font.weight = weight;
    font.italic = italic;
    return font;
}

// The AddText page's Font and colour buttons, the dialogs answered by the UI services.
inline void ChooseFont(CEditorDriver& drive, CFakeUi& ui, const CFontChoice& font)
{
    ui.m_fontAnswer = font;
    drive.ClickPageButton(1, IDC_ADDTEXT_FONT);
}

inline void ChooseColour(CEditorDriver& drive, CFakeUi& ui, uint32_t colorRef)
{
    ui.m_colorAnswer = colorRef;
    drive.ClickPageButton(1, IDC_TEXT_COLOR_BUTTON);
}

class CEditorProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(m_dir.isValid());
        m_app = m_dir.path() + QStringLiteral("/app");
        QDir().mkpath(m_app);
        g_Project.RemoveAllSlideshows();
        g_Project.SetAppDirectory(m_app, m_app);
        g_Project.m_paths.m_strAppFolder = QStringLiteral(TM_SOURCE_DIR "/dist");
        g_Project.m_paths.m_strProjectFile = m_app + QStringLiteral("/project0.prg");
        QDir().mkpath(g_Project.m_paths.m_strWorkingFolder + QStringLiteral("/temp"));
        g_Project.m_defaultSetting.SetFolders(g_Project.m_paths.m_strWorkingFolder);
        g_Project.m_preferences.m_nAspectRatio = 0;
        m_ui = std::make_shared<CFakeUi>();
        SetUiServices(m_ui);
    }
    void TearDown() override
    {
        g_Project.RemoveAllSlideshows();
        SetUiServices(nullptr);
    }

    QString WritePicture(const QString& name, int w, int h) const
    {
        const QString path = m_dir.path() + QStringLiteral("/pics/") + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        CxImage kit;
        kit.CreateFromQImage(PatternImage(w, h));
        kit.SetJpegQuality(92);
        EXPECT_TRUE(kit.Save(path, IMAGE_FORMAT_JPEG));
        return path;
    }

    // One slideshow of `count` 1200 x 900 pictures, current.
    CSlideshow* MakeSlideshow(int count)
    {
        g_Project.AddSlideshow(QStringLiteral("Show"));
        CSlideshow* show = g_Project.GetSlideshow(0);
        for (int i = 0; i < count; ++i)
            show->AddImage(WritePicture(QStringLiteral("pic%1.jpg").arg(i), 1200, 900),
                           g_Project.m_defaultSetting);
        g_Project.m_nCurSlideshow = 0;
        return show;
    }

    QTemporaryDir m_dir;
    QString m_app;
    std::shared_ptr<CFakeUi> m_ui;
};
