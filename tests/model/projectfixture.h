/*
 * Gives project tests a document that is ready to use without its full start-up: the fixture makes
 * the program, working and temporary folders itself and points the document at them. While a test
 * runs, questions go to the fake UI and project notifications collect in m_posted, so a test acts
 * on m_doc and then inspects these two. The helpers put pictures, raw files, slideshows and a
 * minimal output profile in place as input.
 */
#pragma once

#include "imagekit/ximage.h"
#include "model/projectdocument.h"
#include "model/projectnotify.h"
#include "platform/uiservices.h"
#include "support/fakeui.h"
#include "support/picturefile.h"
#include "testtmp.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A project document in a scratch program folder, with recorded questions and messages.
class CProjectTest : public testing::Test
{
protected:
    CProjectTest()
    {
        m_app = m_dir.path() + QStringLiteral("/app");
        QDir().mkpath(m_app);
        // The order matters: the working folder is read from m_paths only after SetAppDirectory,
        // and the temporary folder only after SetFolders has been given the working folder.
        m_doc.SetAppDirectory(m_app, m_app);
        m_doc.CreateOwnFolder(m_doc.m_paths.m_strWorkingFolder);
        m_doc.m_defaultSetting.SetFolders(m_doc.m_paths.m_strWorkingFolder);
        m_doc.CreateOwnFolder(m_doc.m_defaultSetting.m_strTempFolder);
        m_doc.m_paths.m_strProjectFile = m_app + QStringLiteral("/project0.prg");
        SetUiServices(m_ui);
        // The sink captures this, so it must not stay installed after the fixture is gone; the
        // destructor takes it out.
        SetProjectNotifySink([this](ProjectNotification what) { m_posted.push_back(what); });
    }
    ~CProjectTest() override
    {
        // A destructor body runs before the members are destroyed, so m_doc is torn down with
        // neither the fake UI nor the sink installed.
        SetUiServices(nullptr);
        SetProjectNotifySink(nullptr);
    }

    // A w x h picture file (format by the extension: bmp, jpg or png) filled with one colour.
    QString Picture(const QString& name, int w = 64, int h = 48, QColor colour = Qt::red) const
    {
        return WriteColourPicture(m_dir.path() + QStringLiteral("/pics/") + name, colour, w, h);
    }
    // The name may contain subfolders, which are created, and an existing file is replaced. A
    // failed open is recorded as a test failure but the path is still returned. The file is closed
    // on return, so the caller can read it at once.
    QString File(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    CSlideshow& AddSlideshow(const QString& name)
    {
        EXPECT_EQ(m_doc.AddSlideshow(name), 0);
        return *m_doc.m_slideshows.back();
    }

    // Declared first and therefore destroyed last: the folder outlives the document that works in
    // it.
    QTemporaryDir m_dir = MakeTestDir();
    QString m_app;
    CProjectDocument m_doc;
    std::shared_ptr<CFakeUi> m_ui = std::make_shared<CFakeUi>();
    std::vector<ProjectNotification> m_posted;
};

// A group file and one profile under the program folder, with the given current rates.
inline void WriteTestProfile(const QString& appFolder, const QString& videoRate, const QString& audioRate,
                             const QString& frameRate = QStringLiteral("29.97"), const QString& ext = "mpg")
{
    const QString folder = appFolder + QStringLiteral("/profile/avoutput");
    QDir().mkpath(folder + QStringLiteral("/video"));
    // Does not create folders, so the mkpath above has to come first.
    auto write = [](const QString& path, const QString& text) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    write(folder + QStringLiteral("/profile_group.xml"),
          QStringLiteral(
              "<av_output_profile_group count=\"1\"><group id=\"0\" desc=\"Video\" folder=\"video\"/>"
              "</av_output_profile_group>"));
    // The value is also the single entry of its list, so list index 0 selects it: codec with mp2
    // gives a codec element whose value and only choice are mp2.
    auto param = [](const char* name, const QString& value) {
        return QStringLiteral(
                   "<%1 value=\"%2\" list_index=\"0\" value_list_count=\"1\"><value_list value=\"%2\"/>"
                   "</%1>")
            .arg(QLatin1String(name), value);
    };
    // The arg call binds to the first literal only, before the pieces are joined, so the rates are
    // never searched for placeholders. A second call for the same folder overwrites this profile.
    write(
        folder + QStringLiteral("/video/test.xml"),
        QStringLiteral(
            "<output_profile><format format=\"x\" ext=\"%1\" desc_s=\"t\" desc_l=\"test\" list_index=\"0\"/>"
            "<parameters><video>")
                .arg(ext) +
            param("codec", "mpeg2video") + param("size", "720x480") + param("bitrate", videoRate) +
            param("framerate", frameRate) + QStringLiteral("</video><audio>") + param("codec", "mp2") +
            param("bitrate", audioRate) + param("samplerate", "48000") + param("channel", "2") +
            QStringLiteral("</audio></parameters></output_profile>"));
}
