#include "model/projectfile.h"
#include "model/tempnames.h"
#include "model/workingcopies.h"
#include "platform/apppath.h"
#include "projectfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WorkingCopiesTest : public CProjectTest
{
};

// What is removed is only the file made here, while it is still that file, and while no project
// file written or read in this run names it.
TEST_F(WorkingCopiesTest, RemovesOnlyItsOwnUnnamedFiles)
{
    const QString folder = m_dir.path() + QStringLiteral("/w");
    QDir().mkpath(folder);
    enum class Then
    {
        Nothing,
        NamedBySaved,
        Kept,
        ReplacedByAnother
    };
    for (const Then then : {Then::Nothing, Then::NamedBySaved, Then::Kept, Then::ReplacedByAnother}) {
        SCOPED_TRACE(int(then));
        CWorkingCopies copies;
        QString reason;
        const QString path =
            copies.Create(folder, QStringLiteral("beach"), QStringLiteral("jpg"), "copy", &reason);
        ASSERT_FALSE(path.isEmpty()) << reason.toStdString();
        EXPECT_TRUE(FileNamePart(path).startsWith(QStringLiteral("beach~")));
        EXPECT_EQ(Bytes(path), "copy");
        EXPECT_TRUE(copies.IsMadeHere(path));
        QStringList keep;
        if (then == Then::NamedBySaved) copies.NoteNamedBySaved({path});
        if (then == Then::Kept) keep << path;
        if (then == Then::ReplacedByAnother) {
            // Another program's file renamed into its place, as a replacing write does.
            const QString other = File(QStringLiteral("w/other.tmp"), "someone else's");
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
            EXPECT_FALSE(copies.IsMadeHere(path));
        }
        copies.RemoveUnneeded(keep);
        EXPECT_EQ(QFileInfo::exists(path), then != Then::Nothing);
    }
    // Two copies of one stem never meet.
    CWorkingCopies copies;
    EXPECT_NE(copies.Create(folder, "a", "png", "1"), copies.Create(folder, "a", "png", "2"));
}

// A project and another one sharing its working folder, both saved; the first one's working folder
// changed and saved by a child process that is killed at a random moment, again and again: after
// each kill both project files open with every copy they name, the other project's copy whole.
TEST_F(WorkingCopiesTest, AKillDuringAMoveAndSaveLosesNothingAProjectNeeds)
{
    const QString shared = m_doc.m_paths.m_strWorkingFolder;
    const QString projectA = m_app + QStringLiteral("/a.prg"), projectB = m_app + QStringLiteral("/b.prg");
    CSlideshow& show = AddSlideshow(QStringLiteral("A"));
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(show.AddImage(Picture(QStringLiteral("p%1.bmp").arg(i), 400, 300), m_doc.m_defaultSetting),
                  0);
        ASSERT_EQ(show.m_images.back()->RotateLeft(shared, m_doc.m_workingCopies), 0);
    }
    m_doc.m_paths.m_strProjectFile = projectA;
    m_doc.m_bModified = 1;
    ASSERT_TRUE(m_doc.SaveProjectQuiet());
    {
        CProjectDocument other;
        other.SetAppDirectory(m_app, m_app);
        other.m_defaultSetting.SetFolders(shared);
        ASSERT_EQ(other.AddSlideshow(QStringLiteral("B")), 0);
        CSlideshow& b = *other.m_slideshows.back();
        ASSERT_EQ(b.AddImage(Picture("p0.bmp", 400, 300), other.m_defaultSetting), 0);
        ASSERT_EQ(b.m_images[0]->RotateRight(shared, other.m_workingCopies), 0);
        other.m_paths.m_strProjectFile = projectB;
        other.m_bModified = 1;
        ASSERT_TRUE(other.SaveProjectQuiet());
    }
    const auto opened = [&](const QString& project, QStringList& copies) {
        CProjectDocument doc;
        doc.SetAppDirectory(m_app, m_app);
        doc.m_paths.m_strProjectFile = project;
        m_ui->m_asked.clear();
        const bool read = doc.LoadProject();
        copies.clear();
        for (const auto& slideshow : doc.m_slideshows)
            for (const auto& image : slideshow->m_images)
                copies << image->m_strTempFile;
        return read && m_ui->Texts().isEmpty();
    };
    QStringList copiesOfB;
    ASSERT_TRUE(opened(projectB, copiesOfB));
    ASSERT_EQ(copiesOfB.size(), 1);
    const QByteArray bytesOfB = Bytes(copiesOfB[0]);

    // A child moves and saves; the parent kills it somewhere within the time a whole one takes.
    const auto moveAndSave = [&](const QString& folder) {
        CProjectDocument doc;
        doc.SetAppDirectory(m_app, m_app);
        doc.m_paths.m_strProjectFile = projectA;
        if (!doc.LoadProject() || !doc.MoveWorkingFolder(folder)) _exit(2);
        doc.m_paths.m_strWorkingFolder = folder;
        _exit(doc.SaveProjectQuiet() ? 0 : 3);
    };
    qint64 whole = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const QString folder = m_dir.path() + QStringLiteral("/moved%1").arg(i);
        QElapsedTimer timer;
        timer.start();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) moveAndSave(folder);
        if (i > 0) {
            usleep(useconds_t(QRandomGenerator::global()->bounded(std::max<qint64>(whole, 1000))));
            kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (i == 0) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            whole = timer.nsecsElapsed() / 1000;
        }
        QStringList copiesOfA;
        EXPECT_TRUE(opened(projectA, copiesOfA)) << m_ui->Texts().join('\n').toStdString();
        ASSERT_EQ(copiesOfA.size(), 6);
        for (const QString& copy : copiesOfA)
            EXPECT_EQ(QImage(copy).size(), QSize(300, 400)) << copy.toStdString();
        EXPECT_TRUE(opened(projectB, copiesOfB));
        EXPECT_EQ(Bytes(copiesOfB.value(0)), bytesOfB);
    }
}

} // namespace
