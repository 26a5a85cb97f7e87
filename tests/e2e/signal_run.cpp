// The program as main() runs it, with one slideshow of the given pictures, making its video. It
// prints "TEMP <folder>", then "ENCODING" once the first partial video has bytes, and at its end
// every question it was asked ("ASKED <text>"). A test sends it a termination signal meanwhile.
#include "app/mainwindow/maindialog.h"
#include "app/pages/output/tabburn.h"
#include "app/slideapp.h"
#include "model/projectdocument.h"
#include "model/slideshow.h"
#include "resourceids.h"
#include "support/eventwait.h"
#include "support/fakeui.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    // Without the flush, a line written to a pipe would sit in stdio's buffer, and a reader
    // waiting for a marker would get it too late.
    std::fflush(stdout);
}

bool PartialVideoHasBytes(const QString& output)
{
    for (const QFileInfo& file : QDir(output).entryInfoList({"*.tavinmorvane-part*"}, QDir::Files))
        if (file.size() > 0) return true;
    return false;
}

// Works through the real widgets, by mouse clicks. A check that fails here only prints its line
// and the steps go on, so the reader learns of it from the output.
void StartTheRun(CMainDialog& dialog, const QString& output, const QStringList& pictures)
{
    g_Project.AddSlideshow(QStringLiteral("Signal"));
    CSlideshow* show = g_Project.GetSlideshow(0);
    show->BeginAddImages();
    for (const QString& picture : pictures)
        show->AddImage(picture, g_Project.m_defaultSetting);
    show->EndAddImages();
    g_Project.m_defaultSetting.m_strOutputFolder = output;
    Say("TEMP " + g_Project.m_defaultSetting.m_strTempFolder);
    if (!QTest::qWaitForWindowExposed(&dialog, kEventWaitMs)) Say("the main window did not show");
    QWidget* bar = dialog.findChild<QWidget*>(QString::number(IDC_PAGE_BAR));
    // The bar is taken as four equal cells and the click lands mid-cell: at a width of 400, a page
    // index of 2 would give x = 250.
    const int cell = bar->width() / 4;
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      QPoint(cell * CMainDialog::kOutputPage + cell / 2, bar->height() / 2));
    CTabBurn& burn = dialog.OutputPage();
    auto* create = burn.findChild<QWidget*>(QString::number(IDC_BURN_CREATE));
    QTest::mouseClick(create, Qt::LeftButton);
    if (!burn.IsMakingVideo()) Say("the run did not start");
    // Owned by the dialog, so it ends with it. It stops itself at the first hit, which keeps the
    // marker to one line.
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, output] {
        if (!PartialVideoHasBytes(output)) return;
        Say("ENCODING");
        poll->stop();
    });
    poll->start(50);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: signal_run PROGRAM_FOLDER OUTPUT_FOLDER PICTURE...\n");
        return 64;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    QStringList pictures;
    for (int i = 3; i < argc; ++i)
        pictures << QString::fromLocal8Bit(argv[i]);
    // Kept here as well as in the options, so the recorded texts can be read after the run has
    // returned.
    auto ui = std::make_shared<CFakeUi>(kIdCancel);
    CStartOptions options;
    options.m_strProgramFolder = QString::fromLocal8Bit(argv[1]);
    options.m_pUi = ui;
    options.m_onCreated = [&](CMainDialog& dialog) {
        // The zero timer puts the work off until the event loop runs. The captured locals of
        // main() outlive the run, and the dialog as context drops the call if it is destroyed
        // first.
        QTimer::singleShot(0, &dialog, [&] { StartTheRun(dialog, output, pictures); });
    };
    // A count of one covers the program's name alone, so the folders and pictures are not passed
    // on as its arguments.
    int one = 1;
    const int code = RunSlideApp(one, argv, options);
    for (const QString& text : ui->Texts())
        Say("ASKED " + text);
    return code;
}
