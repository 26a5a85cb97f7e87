// The make-video run's production steps without the program: a project (a ".prg" file, or a
// folder of pictures made into one slideshow) has its music converted and joined, then every
// slideshow goes through the encoder driver into an output folder. Prints per-slideshow results,
// frames per second and the peak memory. A benchmark and diagnosis tool.
#include "common/headless.h"
#include "model/imageeffects.h"
#include "model/musiclog.h"
#include "model/outputprofile.h"
#include "model/outputprofilegroup.h"
#include "model/projectdocument.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "platform/crtrand.h"
#include "render/bandpool.h"
#include "render/encoderlog.h"
#include "render/makevideorun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Goes to stderr, with exit status 64, whenever ParseOptions refuses the command line.
const char* const Usage =
    "usage: makevideo (PROJECT.prg | --pictures DIR) --out DIR [--profile-index N] [--still S]\n"
    "                 [--transition T] [--music FILE]... [--pad | --loop] [--app FOLDER] [--seed N]\n"
    "                 [--slideshows N] [--parallel N] [--bands N] [--log]\n"
    "  PROJECT.prg       a project file; its slideshows, pictures, effects and music as stored\n"
    "  --pictures DIR    the pictures of DIR (name order) as one slideshow, picture i with\n"
    "                    transition i mod 18 and motion effect i mod 20; music --music or the default\n"
    "  --profile-index N the profile of the first group (default 0, the first by list index)\n"
    "  --pad, --loop     pad the music with silence, or loop it (default: the preference file's choice)\n"
    "  --app FOLDER      the program folder (default: the build's TavinMorvane folder)\n"
    "  --seed N          the random generator's seed (default 1), so that runs give the same frames\n"
    "  --slideshows N    with --pictures: N slideshows of the pictures (slideshow s, picture i:\n"
    "                    transition (i + s) mod 18, motion effect (i + s) mod 20)\n"
    "  --parallel N      encode N slideshows at once (default: as many as the machine keeps busy)\n"
    "  --bands N         split each render step into at most N bands (default: the render's own choice)\n"
    "  --log             print the log lines to stderr\n";

// Zero in parallel or bands means no limit was asked for, so main leaves that choice to the render
// code. An empty app or music is filled in by main after parsing.
struct Options
{
    QString project, pictures, out, app;
    QStringList music;
    int profileIndex = 0, still = 3, transition = 2, slideshows = 1, parallel = 0, bands = 0;
    unsigned int seed = 1;
    bool pad = false, loop = false, log = false;
};

// Fills o from the arguments and returns false for anything it does not recognise, including a
// second bare argument once the project is set. Text that is not a number becomes 0 through toInt,
// which the clamps then turn into 1 slideshow, or into the automatic choice for --parallel and
// --bands.
bool ParseOptions(const QStringList& args, Options& o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that needs a value matches only if another argument follows; as the last
        // argument it falls through to the final else and is refused.
        const bool value = i + 1 < args.size();
        if (a == "--pictures" && value)
            o.pictures = args[++i];
        else if (a == "--out" && value)
            o.out = args[++i];
        else if (a == "--app" && value)
            o.app = args[++i];
        else if (a == "--profile-index" && value)
            o.profileIndex = args[++i].toInt();
        else if (a == "--music" && value)
            o.music << args[++i];
        else if (a == "--still" && value)
            o.still = args[++i].toInt();
        else if (a == "--transition" && value)
            o.transition = args[++i].toInt();
        else if (a == "--seed" && value)
            o.seed = args[++i].toUInt();
        else if (a == "--slideshows" && value)
            o.slideshows = std::max(1, args[++i].toInt());
        else if (a == "--parallel" && value)
            o.parallel = std::max(0, args[++i].toInt());
        else if (a == "--bands" && value)
            o.bands = std::max(0, args[++i].toInt());
        else if (a == "--pad")
            o.pad = true;
        else if (a == "--log")
            o.log = true;
        else if (!a.startsWith("--") && o.project.isEmpty())
            o.project = a;
        else
            return false;
    }
    // The != works as an exclusive or: exactly one of project and picture folder must be given,
    // and the output folder is required with either.
    return (o.project.isEmpty() != o.pictures.isEmpty()) && !o.out.isEmpty();
}

// Log lines go to stderr so that the results on stdout can be captured on their own.
void PrintLog(const QString& line)
{
    std::fprintf(stderr, "log: %s\n", qPrintable(line));
}

// A slideshow of the folder's pictures, every transition and motion effect in turn (from `shift` on).
bool AddPictureSlideshow(CProjectDocument& doc, const Options& o, int shift)
{
    if (doc.AddSlideshow(doc.NewSlideshowName()) != 0) return false;
    CSlideshow& show = *doc.m_slideshows.back();
    // A copy of the defaults, so the still and transition times from the command line stay out of
    // the document's own default setting.
    CSlideSetting setting;
    setting.CopyFrom(doc.m_defaultSetting);
    setting.m_effect.m_nStillTime = o.still;
    setting.m_effect.m_nTransitionTime = o.transition;
    // Sorting by name fixes the picture order, and with it which transition and motion effect each
    // picture gets.
    const QStringList files =
        QDir(o.pictures).entryList({"*.jpg", "*.jpeg", "*.JPG", "*.png", "*.bmp"}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        // A refused picture is skipped and takes no number: if the second of three files fails,
        // the third continues with n = 1 + shift.
        if (show.AddImage(QDir(o.pictures).filePath(f), setting) != 0) continue;
        const int n = show.GetImageCount() - 1 + shift;
        CSlideEffect& effect = show.m_images.back()->m_setting.m_effect;
        // With the 18 transitions and 20 motion effects of the usage text, picture 18 of slideshow
        // 2 has n = 20, giving motion effect 0 and transition 2.
        effect.m_nSingleEffect = n % kImageEffectNone;
        effect.SetTransition(CreateTransitionParam(n % kConcreteTransitionCount));
    }
    for (const QString& m : o.music)
        show.AddAudioFile(QFileInfo(m).absoluteFilePath(), doc.m_paths.m_strWorkingFolder);
    // Comes after the loop because the transitions were written straight into the added pictures,
    // and the frame figures have to reflect them.
    show.RecalcFrames();
    return show.GetImageCount() > 0;
}

// Brings the document to the state the run needs, in a fixed order: start-up, seed, preferences,
// profile, frame rate, then the slideshows. On false the reason has already been printed and main
// ends with status 1.
bool SetUpDocument(CProjectDocument& doc, const Options& o, const QString& out)
{
    // The program's own start-up, with everything it writes under the output folder.
    doc.Initialize(o.app, QDir(out).filePath("work"));
    // Random transition values are drawn from here on; a fixed seed makes runs comparable.
    SeedRand(o.seed);
    if (o.pad) doc.m_preferences.m_bLoopAudio = false;
    if (o.loop) doc.m_preferences.m_bLoopAudio = true;
    // The index is not checked here; a missing group or an index without a profile shows up as a
    // null current profile just below.
    if (COutputProfileGroup* group = doc.m_outputProfiles.GetCurrentGroup())
        group->SetCurrentProfile(o.profileIndex);
    if (!doc.m_outputProfiles.GetCurrentProfile()) {
        std::fprintf(stderr, "no profile %d under %s/profile/avoutput\n", o.profileIndex, qPrintable(o.app));
        return false;
    }
    // Has to precede the picture slideshows, since each of them starts from a copy of
    // m_defaultSetting.
    doc.m_defaultSetting.SetFrameRateIndex(
        doc.m_outputProfiles.GetFrameRateIndex(doc.m_defaultSetting.m_nFrameRateIndex));
    if (!o.project.isEmpty()) {
        doc.m_paths.m_strProjectFile = QFileInfo(o.project).absoluteFilePath();
        // A failed load is fatal only if it left no slideshow at all; whatever was read before the
        // failure is still made into videos.
        if (!doc.LoadProject() && doc.m_slideshows.empty()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(o.project));
            return false;
        }
    } else {
        // The slideshow number serves as the shift, so slideshow 0 begins with transition 0,
        // slideshow 1 with transition 1, and so on.
        for (int s = 0; s < o.slideshows; ++s) {
            if (!AddPictureSlideshow(doc, o, s)) {
                std::fprintf(stderr, "no pictures in %s\n", qPrintable(o.pictures));
                return false;
            }
        }
    }
    doc.EstimateOutputSize();
    return true;
}

// Linux gives ru_maxrss in kilobytes, hence the division. It is the highest value since the
// process began, so set-up counts too.
long PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// User and system time of every thread so far.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Whole seconds and microseconds are summed apart: 2.7 s user and 1.6 s system give 3 + 1.3 =
    // 4.3.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A signal handler gets no user pointer, so the run is reached through this global. It does not
// own the run and is null except while StopOnSignals has one set.
CMakeVideoRun* g_pRun = nullptr;

// A stop request (a lock-free store) rather than death, so the run removes its partial files.
void StopOnSignal(int)
{
    if (g_pRun) g_pRun->RequestStop();
}

// With a run, routes SIGINT and SIGTERM to its RequestStop; with null, restores the default
// action. The pointer is set first, so a signal arriving between the two steps finds either a
// valid run or null.
void StopOnSignals(CMakeVideoRun* run)
{
    g_pRun = run;
    struct sigaction action = {};
    action.sa_handler = run ? &StopOnSignal : SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void PrintOutcome(const CMakeVideoResult& run)
{
    if (!run.m_strMessage.isEmpty()) std::printf("%s\n", qPrintable(run.m_strMessage));
    // A negative index means no slideshow failed. Indexes count from 0 but are printed from 1, as
    // in the per-slideshow lines.
    if (run.m_nFailedSlideshow >= 0)
        std::printf("slideshow %d failed, its video was not kept\n", run.m_nFailedSlideshow + 1);
    for (const QString& path : run.m_unreadablePictures)
        std::printf("unreadable picture (its slide shows the background): %s\n", qPrintable(path));
}

} // namespace

// Exit status: 64 for a bad command line, 1 if the document cannot be set up, otherwise the run's
// own result.
int main(int argc, char** argv)
{
    // Must come before the application object, because Qt picks its platform plugin in that
    // constructor.
    ChooseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    Options o;
    if (!ParseOptions(app.arguments(), o)) {
        std::fputs(Usage, stderr);
        return 64;
    }
    if (o.app.isEmpty()) o.app = QCoreApplication::applicationDirPath() + "/../../TavinMorvane";
    // Makes the path absolute and folds the "../.." of the default, so /b/x/y/../../TavinMorvane
    // becomes /b/TavinMorvane.
    o.app = QDir::cleanPath(QFileInfo(o.app).absoluteFilePath());
    // Only a picture slideshow needs default music; a project brings its own.
    if (o.music.isEmpty() && !o.pictures.isEmpty()) o.music << o.app + "/menu_pic/default.mp3";
    // Set before the document is, so that log lines written during set-up are printed as well.
    if (o.log) {
        g_MusicLog.SetWriter(&PrintLog);
        g_EncoderLog.SetWriter(&PrintLog);
    }
    const QString out = QDir::cleanPath(QFileInfo(o.out).absoluteFilePath());
    QDir().mkpath(out);

    CProjectDocument doc;
    if (!SetUpDocument(doc, o, out)) return 1;
    const COutputProfile& profile = *doc.m_outputProfiles.GetCurrentProfile();
    std::printf("profile %d: %s; %d slideshow(s), %d pictures, %d s\n", o.profileIndex,
                qPrintable(profile.GetDescLong()), doc.GetSlideshowCount(), doc.GetTotalImageCount(),
                doc.GetTotalSeconds());

    if (o.bands > 0) CBandPool::Instance().SetMaxBands(o.bands);
    // The total covers building the request, the music and all encoding, but not the loading of
    // the project or pictures.
    const auto start = std::chrono::steady_clock::now();
    CMakeVideoRequest request = MakeVideoRequestOf(doc, out);
    request.m_nParallel = o.parallel;
    // Printed before the move below, which leaves request unfit for further use.
    std::printf("slideshows at once: %d\n", o.parallel > 0 ? o.parallel : ParallelEncodesFor(request));
    CMakeVideoRun maker(std::move(request));
    // 300 frames in 2.5 s print as 120.0 fps; a time of zero prints 0.0 instead of dividing. The
    // flush makes each line appear at once even when stdout is a pipe or file.
    maker.SetSlideshowDone([](const CSlideshowRunResult& s) {
        std::printf("slideshow %d: %s result %d, %d pictures, %d frames in %.2f s, %.1f fps\n",
                    s.m_nIndex + 1, qPrintable(s.m_strVideoFile), s.m_nResult, s.m_nPictures, s.m_nFrames,
                    s.m_dSeconds, s.m_dSeconds > 0 ? s.m_nFrames / s.m_dSeconds : 0.0);
        std::fflush(stdout);
    });
    // The handlers are in place only around Run, and are taken off again while maker still exists.
    StopOnSignals(&maker);
    const CMakeVideoResult run = maker.Run();
    StopOnSignals(nullptr);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("music: result %d in %.2f s\n", run.m_nMusicResult, run.m_dMusicSeconds);
    PrintOutcome(run);
    // Cores busy is CPU time over wall time: 24 s of CPU in 8 s prints 3.00.
    std::printf("result %d, total %.2f s, peak memory %ld MB, cores busy %.2f\n", run.m_nResult, total,
                PeakRssMb(), total > 0 ? CpuSeconds() / total : 0.0);
    return run.m_nResult;
}
