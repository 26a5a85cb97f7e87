/*
 * Measures media files for the tests by running ffprobe and ffmpeg and reading their standard
 * output: stream facts from JSON, audio length and single frames from raw decoded bytes. These
 * calls go through RunTool, whose ok flag decides whether the output is used. Other helpers
 * compare byte buffers, write a tone file and hand out empty working folders.
 */
#include "support/mediaprobe.h"
#include "support/eventwait.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include <cmath>

// The first stream of the type, or null. The pointer leads into m_streams, so it must not outlive
// the result.
const CProbeStream* CProbeResult::Find(const QString& type) const
{
    for (const CProbeStream& s : m_streams) {
        if (s.m_strType == type) return &s;
    }
    return nullptr;
}

double CProbeStream::DisplayAspect() const
{
    // "16:9" gives 1.78; text without exactly one colon, or with a zero after it, gives 0.
    const QStringList parts = m_strDisplayAspect.split(':');
    const double den = parts.size() == 2 ? parts[1].toDouble() : 0;
    return den > 0 ? parts[0].toDouble() / den : 0;
}

QByteArray RunTool(const QString& program, const QStringList& args, bool* ok)
{
    QProcess process;
    process.start(program, args);
    const bool started = process.waitForStarted(kEventWaitMs);
    // Closes the tool's input, so that one that reads it sees the end instead of waiting.
    process.closeWriteChannel();
    const bool finished = started && process.waitForFinished(300000);
    if (ok) *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Output is returned even after a failure or the five-minute limit, so callers must look at
    // ok.
    return process.readAllStandardOutput();
}

CProbeResult ProbeMedia(const QString& path)
{
    CProbeResult result;
    bool ok = false;
    const QByteArray out =
        RunTool("ffprobe",
                {"-v", "error", "-count_frames", "-show_format", "-show_streams", "-of", "json", path}, &ok);
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    if (!ok || root.isEmpty()) return result;
    const QJsonObject format = root["format"].toObject();
    result.m_strFormat = format["format_name"].toString();
    // ffprobe writes this number as a string, hence toString first; its default -1 marks a missing
    // duration.
    result.m_dDuration = format["duration"].toString("-1").toDouble();
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject o = v.toObject();
        CProbeStream s;
        s.m_strType = o["codec_type"].toString();
        s.m_strCodec = o["codec_name"].toString();
        s.m_nWidth = o["width"].toInt();
        s.m_nHeight = o["height"].toInt();
        s.m_strFrameRate = o["r_frame_rate"].toString();
        s.m_nFrames = o["nb_read_frames"].toString("-1").toLong();
        s.m_dDuration = o["duration"].toString("-1").toDouble();
        s.m_nBitRate = o["bit_rate"].toString("0").toLong();
        s.m_nSampleRate = o["sample_rate"].toString("0").toInt();
        s.m_nChannels = o["channels"].toInt();
        s.m_strSampleAspect = o["sample_aspect_ratio"].toString();
        s.m_strDisplayAspect = o["display_aspect_ratio"].toString();
        result.m_streams.push_back(s);
    }
    result.m_bOk = true;
    return result;
}

double DecodedAudioSeconds(const QString& path)
{
    // Decoded to 8 kHz mono 16-bit: the byte count gives the length.
    bool ok = false;
    const QByteArray out = RunTool(
        "ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar", "8000", "-f", "s16le", "-"},
        &ok);
    return ok ? out.size() / 2 / 8000.0 : -1;
}

QByteArray DecodeVideoFrameI420(const QString& path, int index, int width, int height)
{
    bool ok = false;
    // The comma in the filter is escaped, as a bare one would start the next filter.
    const QByteArray out =
        RunTool("ffmpeg",
                {"-v", "error", "-i", path, "-vf", QString("select=eq(n\\,%1)").arg(index), "-vsync", "0",
                 "-frames:v", "1", "-pix_fmt", "yuv420p", "-f", "rawvideo", "-"},
                &ok);
    // A full luma plane and two quarter-size chroma planes: 320 x 240 needs 115200 bytes. An index
    // past the last frame gives no bytes and so an empty result.
    if (!ok || out.size() != width * height * 3 / 2) return {};
    return out;
}

double Psnr(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty()) return 0;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        sum += d * d;
    }
    const double mse = sum / double(a.size());
    // Equal buffers have no finite value and get 99; a difference of 1 in every byte gives about
    // 48.1.
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

bool WriteToneWav(const QString& path, double seconds, int sampleRate, int channels)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const quint32 frames = quint32(seconds * sampleRate);
    const quint32 dataBytes = frames * channels * 2;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The size counts what follows this field: 36 bytes of header and the samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(sampleRate)
        << quint32(sampleRate * channels * 2) << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < frames; ++i) {
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440.0 * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            out << v;
    }
    return out.status() == QDataStream::Ok && file.flush();
}

QString TestTempFolder(const QString& name)
{
    const QByteArray base = qgetenv("TM_TEST_TMP");
    QDir dir(base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base));
    const QString path = dir.filePath(name);
    // Emptied first, so files of an earlier run cannot pass for new ones. The name must be
    // relative: an absolute one is used as it stands, and that folder is removed.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}
