// Every choice the shipped profiles offer is one our encoder module serves: each value of each
// list, the others at their current values, makes a short video through the real module.
#include "model/outputprofilecatalog.h"
#include "model/scratchfolder.h"
#include "platform/module.h"
#include "render/framesizetable.h"
#include "tmmodules/tavinencoder.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// The frame size a profile's size text names, as the encoder driver looks it up.
std::pair<int, int> FrameSizeOf(const QString& name)
{
    if (const FrameSizeEntry* row = FindFrameSize(name)) return {row->width, row->height};
    ADD_FAILURE() << "no frame size " << name.toStdString();
    return {16, 16};
}

// The encoder driver's renaming of codec texts.
const std::map<std::string, std::string> CodecTexts = {{"aac", "libfaac"},
                                                       {"mp3", "libmp3lame"},
                                                       {"amr_nb", "libamr_nb"},
                                                       {"xvid", "libxvid"},
                                                       {"h263", "h263p"}};

std::string Mapped(const QString& text)
{
    const auto it = CodecTexts.find(text.toStdString());
    return it == CodecTexts.end() ? text.toStdString() : it->second;
}

struct CEncoder
{
    PFN_initEncoder init = nullptr;
    PFN_EncOneFrame encode = nullptr;
    PFN_closeEncoder close = nullptr;
};

// The arguments the encoder driver builds from a profile; 0 when a few frames were written.
int EncodeWith(const CEncoder& encoder, const COutputProfile& p, const QString& output, const QString& music)
{
    auto text = [&](int k) { return p.GetValueText(k).toStdString(); };
    const auto size = FrameSizeOf(p.GetValueText(kProfileVideoSize));
    std::string audioCodec = Mapped(p.GetValueText(kProfileAudioCodec)),
                audioRate = text(kProfileAudioBitRate) + "kb", sampleRate = text(kProfileSampleRate),
                channels = text(kProfileChannel).substr(0, 1);
    if (audioCodec == "libamr_nb") {
        channels = "1";
        sampleRate = "8000";
        audioRate = "12.2k";
    }
    const std::string out = output.toStdString(), in = music.toStdString();
    int result = encoder.init(size.first, size.second, out.c_str(), "", in.c_str(), audioCodec.c_str(),
                              audioRate.c_str(), sampleRate.c_str(), channels.c_str(),
                              Mapped(p.GetValueText(kProfileVideoCodec)).c_str(),
                              (text(kProfileVideoBitRate) + "kb").c_str(), text(kProfileVideoSize).c_str(),
                              text(kProfileVideoFrameRate).c_str());
    std::vector<unsigned char> frame(static_cast<size_t>(size.first * size.second * 3 / 2), 128);
    for (int f = 0; f < 6 && result == 0; ++f) {
        for (size_t i = 0; i < frame.size() * 2 / 3; ++i)
            frame[i] = static_cast<unsigned char>(i + static_cast<size_t>(f) * 9);
        result = encoder.encode(frame.data());
    }
    encoder.close();
    return result == 0 && QFileInfo(output).size() > 0 ? 0 : (result ? result : -1);
}

TEST(ShippedProfiles, EveryListedValueIsServedByOurEncoder)
{
    CModule module;
    if (!module.Load(QStringLiteral(TM_PROGRAM_DIR "/TavinEncoder.so")))
        GTEST_SKIP() << "encoder module not built";
    CEncoder encoder{module.Function<PFN_initEncoder>("initEncoder"),
                     module.Function<PFN_EncOneFrame>("EncOneFrame"),
                     module.Function<PFN_closeEncoder>("closeEncoder")};
    ASSERT_TRUE(encoder.init && encoder.encode && encoder.close);
    COutputProfileCatalog catalog;
    ASSERT_TRUE(catalog.Load(QStringLiteral(TM_SOURCE_DIR "/dist")));
    const QString music = QStringLiteral(TM_SOURCE_DIR "/dist/menu_pic/default.mp3");
    CScratchFolder dir;
    const COutputProfileGroup* group = catalog.GetCurrentGroup();
    int run = 0;
    for (int i = 0; i < group->GetProfileCount(); ++i) {
        for (int k = 0; k < kProfileParameterCount; ++k) {
            const size_t count = group->GetProfile(i)->GetParameter(k).GetValues().size();
            for (size_t v = 0; v < count; ++v) {
                COutputProfile p = *group->GetProfile(i);
                p.GetParameter(k).SelectByIndex(static_cast<int>(v));
                const QString output = dir.File(QStringLiteral("v%1.%2").arg(run++).arg(p.GetExt()));
                EXPECT_EQ(EncodeWith(encoder, p, output, music), 0)
                    << p.GetDescShort().toStdString() << ", parameter " << k << " = "
                    << p.GetValueText(k).toStdString();
                QFile::remove(output);
            }
        }
    }
    EXPECT_GT(run, 100);
}

} // namespace
