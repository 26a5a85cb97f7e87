#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// What ffprobe says about a media file, for the tests that check the files the modules write.
struct CProbeStream
{
    QString m_strType; // "video" or "audio"
    QString m_strCodec;
    int m_nWidth = 0;
    int m_nHeight = 0;
    QString m_strFrameRate; // r_frame_rate, e.g. "30000/1001"
    long m_nFrames = -1;    // decoded frames (nb_read_frames)
    double m_dDuration = -1;
    long m_nBitRate = 0;
    int m_nSampleRate = 0;
    int m_nChannels = 0;
    QString m_strSampleAspect;  // sample_aspect_ratio, e.g. "8:9"; empty when the file says none
    QString m_strDisplayAspect; // display_aspect_ratio, e.g. "4:3"

    // The display aspect as a number (width over height), 0 when ffprobe gave none.
    double DisplayAspect() const;
};

struct CProbeResult
{
    bool m_bOk = false;
    QString m_strFormat; // format_name, e.g. "mpeg", "avi", "mov,mp4,m4a,3gp,3g2,mj2"
    double m_dDuration = -1;
    std::vector<CProbeStream> m_streams;

    const CProbeStream* Find(const QString& type) const;
};

// ffprobe with frame counting; m_bOk is false when ffprobe cannot read the file.
CProbeResult ProbeMedia(const QString& path);

// Duration of the decoded audio in seconds (sum of decoded frames), -1 on failure.
double DecodedAudioSeconds(const QString& path);

// Frame number `index` of the video decoded to planar YUV 4:2:0, empty on failure.
QByteArray DecodeVideoFrameI420(const QString& path, int index, int width, int height);

// PSNR of two equally long 8-bit buffers in dB (99 for identical buffers).
double Psnr(const QByteArray& a, const QByteArray& b);

// Runs a program, returns its standard output; ok is false on a start failure or nonzero exit.
QByteArray RunTool(const QString& program, const QStringList& args, bool* ok = nullptr);

// A 16-bit PCM WAV file of `seconds` with a tone, for music inputs.
bool WriteToneWav(const QString& path, double seconds, int sampleRate = 44100, int channels = 2);

// The tests' own temporary folder (TM_TEST_TMP), with a sub-folder made fresh for a test.
QString TestTempFolder(const QString& name);
