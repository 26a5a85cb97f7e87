/*
 * Shared helpers for module tests: loading the encoder library by symbol name, placing copies of
 * files under relative names, reading whole files and drawing test pictures. CopyToRelativeName
 * resolves its name against the process's current folder, so a test first sets up a CCurrentFolder
 * and the copy lands there. CEncoderModule keeps the loaded library beside the pointers taken from
 * it, and those pointers are for use while that object lives.
 */
#pragma once

#include "platform/module.h"
#include "tmmodules/sonrel.h"
#include "tmmodules/tavinencoder.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

// A file that can't be opened gives the same empty array as an empty file.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The current folder for a test's lifetime, for relative names.
class CCurrentFolder
{
public:
    explicit CCurrentFolder(const QString& folder) : m_strBefore(QDir::currentPath())
    {
        // The current folder belongs to the whole process, so overlapping objects must end in the
        // reverse order of their making.
        QDir::setCurrent(folder);
    }
    ~CCurrentFolder() { QDir::setCurrent(m_strBefore); }
    CCurrentFolder(const CCurrentFolder&) = delete;
    CCurrentFolder& operator=(const CCurrentFolder&) = delete;

private:
    QString m_strBefore;
};

// A copy of `from` under a relative name, its folders made; false when it could not be made.
inline bool CopyToRelativeName(const QString& from, const QString& name)
{
    // For "a/b.mp3" the slash is at 1 and folder "a" is made; "b.mp3" gives -1 and needs no
    // folder.
    const int slash = name.lastIndexOf('/');
    if (slash > 0 && !QDir().mkpath(name.left(slash))) return false;
    // QFile::copy refuses an existing target, so an earlier copy has to go first.
    QFile::remove(name);
    return QFile::copy(from, name);
}

inline QString ProgramFile(const char* name)
{
    return QString(TM_PROGRAM_DIR) + "/" + name;
}

// The encoder module's three exports, loaded as the program loads them.
struct CEncoderModule
{
    CModule module;
    PFN_initEncoder init = nullptr;
    PFN_EncOneFrame encode = nullptr;
    PFN_closeEncoder close = nullptr;
    PFN_initEncoderSession initSession = nullptr;
    PFN_EncOneFrameSession encodeSession = nullptr;
    PFN_closeEncoderSession closeSession = nullptr;
    PFN_EncoderSessionFrameLayout heldLayout = nullptr;
    PFN_EncHeldFrameSession encodeHeld = nullptr;
    PFN_initEncoderSessionMusicLater initMusicLater = nullptr;
    PFN_EncoderSessionMusicReady musicReady = nullptr;

    // True only when all ten pointers are set, so one check covers a call through any of them.
    bool Load()
    {
        if (!module.Load(ProgramFile("TavinEncoder.so"))) return false;
        init = module.Function<PFN_initEncoder>("initEncoder");
        encode = module.Function<PFN_EncOneFrame>("EncOneFrame");
        close = module.Function<PFN_closeEncoder>("closeEncoder");
        initSession = module.Function<PFN_initEncoderSession>("initEncoderSession");
        encodeSession = module.Function<PFN_EncOneFrameSession>("EncOneFrameSession");
        closeSession = module.Function<PFN_closeEncoderSession>("closeEncoderSession");
        heldLayout = module.Function<PFN_EncoderSessionFrameLayout>("EncoderSessionFrameLayout");
        encodeHeld = module.Function<PFN_EncHeldFrameSession>("EncHeldFrameSession");
        initMusicLater = module.Function<PFN_initEncoderSessionMusicLater>("initEncoderSessionMusicLater");
        musicReady = module.Function<PFN_EncoderSessionMusicReady>("EncoderSessionMusicReady");
        return init && encode && close && initSession && encodeSession && closeSession && heldLayout &&
               encodeHeld && initMusicLater && musicReady;
    }
};

// A moving I420 test picture: a gradient with a bright square that moves one step per frame.
inline std::vector<uint8_t> TestFrameI420(int w, int h, int n)
{
    // One luma byte a pixel and two chroma planes of a quarter each: 16 x 16 needs 384 bytes.
    // Width and height are expected to be even.
    std::vector<uint8_t> f(size_t(w) * h * 3 / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The left edge moves 4 pixels a frame and wraps at the width: with w = 320, frame 79
            // starts at 316 and frame 80 at 0.
            const bool square =
                x >= (n * 4) % w && x < (n * 4) % w + w / 8 && y >= h / 3 && y < h / 3 + h / 6;
            // The gradient runs from 16 to at most 215, so the square at 235 stands out
            // everywhere.
            f[size_t(y) * w + x] = square ? 235 : uint8_t(16 + (x + y) * 200 / (w + h));
        }
    uint8_t* u = f.data() + size_t(w) * h;
    uint8_t* v = u + size_t(w / 2) * (h / 2);
    for (int i = 0; i < (w / 2) * (h / 2); ++i) {
        // U changes by column, from 90 up to at most 149, and V by row, from 160 down to no less
        // than 101.
        u[i] = uint8_t(90 + (i % (w / 2)) * 60 / (w / 2));
        v[i] = uint8_t(160 - (i / (w / 2)) * 60 / (h / 2));
    }
    return f;
}
