/*
 * Works out where the program reads its assets and writes its own files, and picks names for
 * working folders and project files. SetAppDirectory has to run first, because NextProjectFileName
 * builds on the writable folder it stores. Working folders are numbered past the highest one
 * present, while project files take the lowest free number. Choosing a name creates nothing on
 * disk, so the name can be taken by someone else before it is used.
 */
#include "model/apppaths.h"

#include "imagekit/ximage.h"
#include "platform/apppath.h"
#include "platform/textnum.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>

// The names are kept as the program has always shown and stored them.
const CCountryTvSystem CountryTvSystemTable[kCountryCount] = {
    {"Algeria", 1},     {"Argentina", 1},   {"Australia", 1},      {"Austria", 1},    {"Banglandesh", 1},
    {"Belgium", 1},     {"Bolivia", 0},     {"Brazil", 1},         {"Bulgaria", 1},   {"Canada", 0},
    {"Chile", 0},       {"China", 1},       {"Colombia", 0},       {"Congo", 1},      {"CostaRica", 0},
    {"Cuba", 0},        {"Cyprus", 1},      {"Denmark", 1},        {"Egypt", 1},      {"Finland", 1},
    {"France", 1},      {"Germany", 1},     {"Gibraltar", 1},      {"Greece", 1},     {"Haiti", 0},
    {"Honduras", 0},    {"HungKong", 1},    {"Hungry", 1},         {"Iceland", 1},    {"India", 1},
    {"Indonesia", 1},   {"Irag", 1},        {"Ireland", 1},        {"Israel", 1},     {"Italy", 1},
    {"Jamaica", 0},     {"Japan", 0},       {"Jordan", 1},         {"Kenya", 1},      {"North Korea", 1},
    {"South Korea", 0}, {"Kuwait", 1},      {"Lebanon", 1},        {"Liberia", 1},    {"Libya", 1},
    {"Luxembourg", 1},  {"Macau", 1},       {"Madagascar", 1},     {"Malaysia", 1},   {"Mexico", 0},
    {"Monaco", 1},      {"Morocco", 1},     {"Netherlands", 1},    {"NewZealand", 1}, {"Niger", 1},
    {"Nigeria", 1},     {"Norway", 1},      {"Pakistan", 1},       {"Panama", 0},     {"Paraguay", 1},
    {"Peru", 0},        {"Philippines", 0}, {"Poland", 1},         {"Portugnl", 1},   {"Qatar", 1},
    {"Romania", 1},     {"SandiArabia", 1}, {"Smgapore", 1},       {"Spain", 1},      {"SriLanka", 1},
    {"Sudan", 1},       {"Swaden,", 1},     {"Switzerland", 1},    {"Syria", 1},      {"TaiWan,", 0},
    {"Tanzania", 1},    {"Tnailand", 1},    {"Togo", 1},           {"Tunisia", 1},    {"Turkey,", 1},
    {"U.S.A", 0},       {"U.S.S.R", 1},     {"UnitedKingdom,", 1}, {"Uruguay", 1},    {"Venezuela", 0},
    {"Yugoslavie,", 1}, {"Zaire", 1},       {"Zambia,", 1},        {"Zran", 1},
};

namespace {

constexpr char kWorkingFolderPrefix[] = "Project_";
constexpr int kWorkingFolderPrefixLength = 8;

// A dangling symbolic link counts as present: writing there would follow it.
bool PathIsTaken(const QString& path)
{
    // exists() follows a link and is false when its target is gone; isSymLink() looks at the link
    // itself and catches that case.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString WorkingFolderPath(const QString& folder, int number)
{
    return JoinPath(folder, QString::fromLatin1(kWorkingFolderPrefix) + QString::number(number));
}

} // namespace

QString NewWorkingFolderName(const QString& folder)
{
    // Files count as well as folders, and the Hidden and System flags bring in entries a plain
    // listing leaves out, broken links among them, so their numbers are not reused. Order does not
    // matter, as only the highest number is kept.
    const QStringList entries = QDir(folder).entryList(
        {QString::fromLatin1(kWorkingFolderPrefix) + QLatin1Char('*')},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    int best = 0;
    for (const QString& entry : entries) {
        // The listing's pattern ignores case on some systems; the prefix must match exactly.
        if (!entry.startsWith(QLatin1String(kWorkingFolderPrefix))) continue;
        // Numbers are compared, not text, so Project_12 beats Project_3. Starting best at 0 means
        // a negative number never wins.
        best = std::max(best, Atoi(entry.mid(kWorkingFolderPrefixLength)));
    }
    // With Project_3 and Project_12 present the result is Project_13 and the gap stays unfilled;
    // with no match it is Project_1. The test also keeps best + 1 from overflowing.
    if (best < INT_MAX) return WorkingFolderPath(folder, best + 1);
    // A saturated number has no successor: take the lowest free one instead.
    int number = 1;
    while (number < INT_MAX && PathIsTaken(WorkingFolderPath(folder, number)))
        ++number;
    return WorkingFolderPath(folder, number);
}

void CAppPaths::SetAppDirectory(const QString& programFolder, const QString& writableFolder)
{
    m_strAppFolder = programFolder;
    // This member has to be set before the lines below that join onto it: the preference file, the
    // log, the two record files and the working folder. The menu assets hang on programFolder
    // instead.
    m_strWritableFolder = writableFolder.isEmpty() ? ChooseWritableFolder(programFolder) : writableFolder;
    const QString menu = JoinPath(programFolder, QStringLiteral("menu_pic"));
    m_strPreferenceFile = JoinPath(m_strWritableFolder, QStringLiteral("referenceFile.xml"));
    m_strNtscMenuBackground = JoinPath(menu, QStringLiteral("ntsc_menu_background.jpg"));
    m_strPalMenuBackground = JoinPath(menu, QStringLiteral("pal_menu_background.jpg"));
    m_strDefaultMusic = JoinPath(menu, QStringLiteral("default.mp3"));
    m_strNtscBackground = JoinPath(menu, QStringLiteral("NTSC_BG.png"));
    m_strPalBackground = JoinPath(menu, QStringLiteral("PAL_BG.png"));
    m_strSilentAudio = JoinPath(menu, QStringLiteral("silent.mp2"));
    m_strLogFile = JoinPath(m_strWritableFolder, QStringLiteral("log.txt"));
    m_strSaveRecord = JoinPath(m_strWritableFolder, QStringLiteral(".tavinmorvane-save.files"));
    m_strRunRegistry = JoinPath(m_strWritableFolder, QStringLiteral(".tavinmorvane-runs.files"));
    // Only the working folder is named here; the project file members stay as they were until
    // RenewProjectFileName fills them.
    m_strWorkingFolder = NewWorkingFolderName(m_strWritableFolder);
}

QString CAppPaths::NextProjectFileName() const
{
    for (int number = 0;; ++number) {
        const QString path = JoinPath(m_strWritableFolder, QStringLiteral("project%1.prg").arg(number));
        // With project0.prg and project2.prg present this returns project1.prg. At INT_MAX the
        // path is returned even if taken, which ends the loop before ++number could overflow.
        if (!PathIsTaken(path) || number == INT_MAX) return path;
    }
}

void CAppPaths::RenewProjectFileName()
{
    m_strProjectFile = NextProjectFileName();
    m_strNewProjectFile = m_strProjectFile;
}

void CAppPaths::RenewWorkingFolder(const QString& folder)
{
    m_strWorkingFolder = NewWorkingFolderName(folder);
}

QString GetAppDirectory()
{
    // Unlike the folders kept in CAppPaths, this one ends in a slash, so a file name can be
    // appended directly.
    return ProgramFolder() + QLatin1Char('/');
}

QString DefaultImagePath(const QString& programFolder)
{
    return JoinPath(JoinPath(programFolder, QStringLiteral("res")), QStringLiteral("defaultImage.bmp"));
}

QImage ReadDefaultImage(const QString& path)
{
    CxImage image;
    // A failed load gives a null QImage, which the caller can detect with isNull().
    return image.Load(path, IMAGE_FORMAT_UNKNOWN) ? image.ToQImage() : QImage();
}
