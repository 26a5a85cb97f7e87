#pragma once

#include "../common/audiosource.h"
#include "audioencoder.h"
#include "settingstext.h"

#include <string>

// The music track of one video: decoded from the program's MP2 track, encoded in the profile's
// codec, fed in step with the video and cut (or filled with silence) at the video's end.
class CAudioTrack
{
public:
    ~CAudioTrack();
    // A TavinEncoderResult. With readLater the music file is read only from OpenSource on.
    int Open(AVFormatContext* format, const char* path, const EncoderChoice& choice,
             const AudioSettings& settings, bool readLater = false);
    int OpenSource();
    bool IsRead() const { return m_bSourceOpen; }
    AVStream* Stream() const { return m_pStream; }
    int SampleRate() const { return m_pEncoder->SampleRate(); }
    // Encodes whole frames up to `samples` samples from the start; 0 or a negative AVERROR.
    int WriteUntil(int64_t samples, const PacketSink& sink);
    // Encodes exactly up to `samples` (the last frame padded when the codec needs whole frames) and drains.
    int Finish(int64_t samples, const PacketSink& sink);

private:
    int Fill(int samples);

    CAudioSource m_source;
    std::string m_strPath;
    bool m_bSourceOpen = false;
    std::unique_ptr<IAudioEncoder> m_pEncoder;
    AVAudioFifo* m_pFifo = nullptr;
    AVStream* m_pStream = nullptr;
    int64_t m_nEncoded = 0;
};
