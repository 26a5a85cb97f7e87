// The make-video run's production steps without the program: the music converted and joined, then
// every slideshow through the encoder driver into an output folder, with per-slideshow results
// and frames per second. A benchmark and diagnosis tool.
//   makevideo --pictures DIR --out DIR [--profile NAME] [--still S] [--transition T]
//             [--music FILE]... [--loop] [--app FOLDER] [--log]
#include "model/audiolength.h"
#include "model/musicjoin.h"
#include "model/musiclog.h"
#include "platform/autoevent.h"
#include "render/encoderdriver.h"
#include "render/encoderlog.h"
#include "render/rendercontext.h"
#include "render/rendertypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct NamedProfile
{
    const char* name;
    const char* ext;
    CEncodeProfileTexts texts;
};

const NamedProfile Profiles[] = {
    {"dvd-ntsc", "mpg", {"mpeg2video", "720x480", "6000", "29.97", "mp2", "224", "48000", "2"}},
    {"dvd-pal", "mpg", {"mpeg2video", "720x576", "6000", "25", "mp2", "224", "48000", "2"}},
    {"vcd-ntsc", "mpg", {"mpeg1video", "352x240", "1150", "29.97", "mp2", "224", "44100", "2"}},
    {"avi-xvid", "avi", {"xvid", "640x480", "1500", "25", "mp3", "128", "44100", "2"}},
    {"mp4-h264", "mp4", {"libx264", "640x360", "1000", "25", "aac", "128", "48000", "2"}},
    {"3gp", "3gp", {"h263", "176x144", "256", "25", "amr_nb", "12.2", "8000", "1"}},
};

// First and second value of each transition's default settings.
const int DefaultValues[18][2] = {{0, 0}, {0, 0}, {0, 8}, {0, 40}, {2, 1}, {0, 0},  {0, 40}, {0, 0}, {0, 0},
                                  {1, 0}, {7, 0}, {0, 0}, {0, 40}, {0, 0}, {0, 40}, {0, 0},  {0, 1}, {0, 0}};

struct Options
{
    QString pictures, out, app, profile = "dvd-ntsc";
    QStringList music;
    int still = 3, transition = 2;
    bool loop = false, log = false;
};

void PrintLog(const QString& line)
{
    std::fprintf(stderr, "log: %s\n", qPrintable(line));
}

bool ParseOptions(const QStringList& args, Options& o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--pictures" && hasValue)
            o.pictures = args[++i];
        else if (a == "--out" && hasValue)
            o.out = args[++i];
        else if (a == "--app" && hasValue)
            o.app = args[++i];
        else if (a == "--profile" && hasValue)
            o.profile = args[++i];
        else if (a == "--music" && hasValue)
            o.music << args[++i];
        else if (a == "--still" && hasValue)
            o.still = args[++i].toInt();
        else if (a == "--transition" && hasValue)
            o.transition = args[++i].toInt();
        else if (a == "--loop")
            o.loop = true;
        else if (a == "--log")
            o.log = true;
        else
            return false;
    }
    return !o.pictures.isEmpty() && !o.out.isEmpty();
}

// One slideshow of the folder's pictures, every transition and motion effect in turn.
CRenderSlideshow SlideshowOf(const QString& folder, int still, int transition)
{
    CRenderSlideshow show;
    const QStringList files =
        QDir(folder).entryList({"*.jpg", "*.jpeg", "*.JPG", "*.png", "*.bmp"}, QDir::Files, QDir::Name);
    int n = 0;
    for (const QString& f : files) {
        CRenderPicture p;
        p.m_strTempFile = QDir(folder).filePath(f);
        p.m_nStillTime = still;
        p.m_nTransitionTime = transition;
        p.m_nSingleEffect = n % 21; // 20 = none
        p.m_transition = {n % 18, DefaultValues[n % 18][0], DefaultValues[n % 18][1]};
        show.m_pictures.push_back(p);
        ++n;
    }
    return show;
}

long PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Options o;
    if (!ParseOptions(app.arguments(), o)) {
        std::fprintf(stderr, "usage: makevideo --pictures DIR --out DIR [--profile NAME] [--still S] "
                             "[--transition T] [--music FILE]... [--loop] [--app FOLDER] [--log]\n");
        return 64;
    }
    if (o.app.isEmpty()) o.app = QCoreApplication::applicationDirPath() + "/../../TavinMorvane";
    o.app = QFileInfo(o.app).absoluteFilePath();
    if (o.music.isEmpty()) o.music << o.app + "/menu_pic/default.mp3";
    const NamedProfile* profile = nullptr;
    for (const NamedProfile& p : Profiles) {
        if (o.profile == p.name) profile = &p;
    }
    if (!profile) {
        std::fprintf(stderr, "unknown profile %s\n", qPrintable(o.profile));
        return 64;
    }
    if (o.log) {
        SetMusicLogWriter(&PrintLog);
        SetEncoderLogWriter(&PrintLog);
    }
    QDir().mkpath(o.out);
    const QString out = QFileInfo(o.out).absoluteFilePath();

    CRenderSlideshow show = SlideshowOf(o.pictures, o.still, o.transition);
    if (show.m_pictures.empty()) {
        std::fprintf(stderr, "no pictures in %s\n", qPrintable(o.pictures));
        return 1;
    }
    const int seconds = (o.still + 1) + int(show.m_pictures.size() - 1) * (o.still + o.transition);
    const int fps = EncodeFps(profile->texts[kParamFrameRate]);
    show.m_nTotalFrames = seconds * fps;

    const auto total = std::chrono::steady_clock::now();
    std::vector<CMusicJoinItem> music;
    for (const QString& m : o.music)
        music.push_back(
            {m, out + "/" + QFileInfo(m).completeBaseName() + ".mp2", QueryAudioLengthSeconds(o.app, m)});
    CMusicJoinSettings settings{o.app, o.app + "/menu_pic/silent.mp2", o.loop, seconds};
    CAutoResetEvent cancel;
    const QString joined = out + "/joined.mp2";
    auto start = std::chrono::steady_clock::now();
    const int musicResult = ConvertAndJoinAudio(music, joined, &cancel, settings);
    std::printf("music: result %d, %zu file(s), %d s of pictures, %.2f s\n", musicResult, music.size(),
                seconds, SecondsSince(start));
    if (musicResult != 0) return musicResult;

    int frames = 0;
    CEncodeArgs args;
    args.m_pSlideshow = &show;
    args.m_pfnProgress = [](int, void* user) { ++*static_cast<int*>(user); };
    args.m_pProgressUser = &frames;
    args.m_hCancelEvent = &cancel;
    args.m_strAppFolder = o.app;
    args.m_pProfile = &profile->texts;
    args.m_strVideoFile = out + "/Slideshow 1." + profile->ext;
    args.m_strAudioFile = joined;
    start = std::chrono::steady_clock::now();
    const int r = EncodeSlideshow(&args);
    const double took = SecondsSince(start);
    std::printf("slideshow 1: %s result %d, %zu pictures, %d frames in %.2f s, %.1f fps\n",
                qPrintable(args.m_strVideoFile), r, show.m_pictures.size(), frames, took,
                took > 0 ? frames / took : 0.0);
    std::printf("total %.2f s, peak memory %ld MB\n", SecondsSince(total), PeakRssMb());
    return r;
}
