#pragma once

#include "model/outputprofile.h"
#include "render/encodesink.h"
#include "render/framesizetable.h"
#include "render/rendertypes.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class CDeferredLog;
struct CEarlySlide;
class CMusicGate;
class CStopToken;

// What the make-video run asks of one slideshow's encode. The slideshow is a snapshot; the profile
// is null when the catalogue has no current profile. Nothing is owned.
struct CEncodeArgs
{
    const CRenderSlideshow* m_pSlideshow = nullptr;
    EncodeProgressFn m_pfnProgress = nullptr;
    void* m_pProgressUser = nullptr;
    const CStopToken* m_pStop = nullptr; // tested after every frame
    uint32_t m_clrBackground = 0xFF000000;
    int m_nAspectRatio = 0;   // 0 = 4:3, 1 = 16:9: how television frame sizes are shown
    size_t m_nQueueBytes = 0; // what the frames queued for the encoder may take; 0: one encode's full share

    QString m_strAppFolder; // where TavinEncoder.so lies
    const CProfileTexts* m_pProfile = nullptr;
    QString m_strVideoFile;               // the slideshow's video file
    QString m_strAudioFile;               // the joined MP2 track
    const CMusicGate* m_pMusic = nullptr; // may be null: the track is complete; else read once it opens
    QStringList* m_pUnreadable = nullptr; // may be null: collects the pictures that could not be read
    CDeferredLog* m_pLog = nullptr;       // may be null: the driver's lines go to g_EncoderLog at once
    CEarlySlide* m_pFirstSlide = nullptr; // may be null: the first picture, decoded ahead (taken from here)
    QString* m_pFailure = nullptr;        // may be null: why the encode failed, a clause for the user
};

// The thirteen arguments of initEncoder, as texts, and the frame pixels' shape on the display.
struct CEncoderInitTexts
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    CSampleAspect m_aspect;
    QString m_strOutputFile, m_strYuvFile, m_strAudioFile, m_strAudioCodec, m_strAudioBitRate,
        m_strSampleRate, m_strChannels, m_strVideoCodec, m_strVideoBitRate, m_strFrameSize, m_strFrameRate;
};

// The profile's codec texts as the module knows them; any other text is passed unchanged.
QString MapAudioCodec(const QString& profileText);
QString MapVideoCodec(const QString& profileText);

// initEncoder's arguments from the profile; false when the video size has no frame-size entry, and
// then failure (when given) says so. The pixel shape is the aspect setting's (0 = 4:3, 1 = 16:9) for
// television sizes.
bool BuildEncoderInitTexts(const CProfileTexts& profile, const QString& appFolder, const QString& videoFile,
                           const QString& audioFile, CEncoderInitTexts& out, int aspectSetting = 0,
                           QString* failure = nullptr);

// The channel count as the module reads it: the whole number a text begins with ("12" stays twelve,
// "2 stereo" is 2), else its first character ("stereo", "mono").
QString ChannelCountText(const QString& profileText);

// One slideshow into one video file through TavinEncoder.so: 0 every frame encoded; 1 module,
// profile or frame size missing (nothing written); 2 cancelled; else the module's EncOneFrame
// result, or its close result when only the end of the file failed. On a failure but a cancel,
// m_pFailure receives why, as a clause ("the video frame rate \"0\" is not one the encoder can
// use"): the module's own words where it gives them. Several may run at once on
// different threads when the module has the session calls (one at a time otherwise); nothing of
// one encode is shared with another. Frames are converted and encoded on a thread of the driver's
// own beside the render, and the progress callback is called there. A stop ends the render after
// the current frame and the encode at the frame being encoded.
int EncodeSlideshow(const CEncodeArgs* args);
