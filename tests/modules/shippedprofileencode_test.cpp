// Every choice the shipped profiles offer is one our encoder module serves: each value of each
// list, the others at their current values, makes a short video through the real module.
#include "model/outputprofilecatalog.h"
#include "model/scratchfolder.h"
#include "platform/module.h"
#include "render/encoderdriver.h"
#include "tmmodules/tavinencoder.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The test fills this by position, so the order of the fields must stay init, encode, close.
struct CEncoder
{
    PFN_initEncoder init = nullptr;
    PFN_EncOneFrame encode = nullptr;
    PFN_closeEncoder close = nullptr;
};

// The arguments the encoder driver builds from a profile, by the driver's own builder; 0 when a few
// frames were written.
int EncodeWith(const CEncoder& encoder, const COutputProfile& p, const QString& output, const QString& music)
{
    CEncoderInitTexts t;
    // Without a frame size there is nothing to encode; the failure is recorded and -1 returned, so
    // the caller's loop goes on to the next value.
    if (!BuildEncoderInitTexts(p.GetValueTexts(), QStringLiteral(TM_PROGRAM_DIR), output, music, t)) {
        ADD_FAILURE() << "no frame size " << p.GetValueText(kProfileVideoSize).toStdString();
        return -1;
    }
    // Each temporary byte array lives until the whole init call has returned, which keeps the
    // constData pointers valid during the call.
    auto b = [](const QString& s) { return s.toLocal8Bit(); };
    int result = encoder.init(
        t.m_nWidth, t.m_nHeight, b(t.m_strOutputFile).constData(), "", b(t.m_strAudioFile).constData(),
        b(t.m_strAudioCodec).constData(), b(t.m_strAudioBitRate).constData(),
        b(t.m_strSampleRate).constData(), b(t.m_strChannels).constData(), b(t.m_strVideoCodec).constData(),
        b(t.m_strVideoBitRate).constData(), b(t.m_strFrameSize).constData(), b(t.m_strFrameRate).constData());
    // I420 takes 3/2 bytes a pixel. The chroma third keeps the neutral 128, as the loop below
    // rewrites just the luma.
    std::vector<unsigned char> frame(static_cast<size_t>(t.m_nWidth * t.m_nHeight * 3 / 2), 128);
    // A failed init leaves result nonzero, so no frame is sent; a failed frame ends the loop the
    // same way.
    for (int f = 0; f < 6 && result == 0; ++f) {
        for (size_t i = 0; i < frame.size() * 2 / 3; ++i)
            frame[i] = static_cast<unsigned char>(i + static_cast<size_t>(f) * 9);
        result = encoder.encode(frame.data());
    }
    // Runs after a failure too, so the next run doesn't start with this one still open.
    encoder.close();
    // Success needs a zero result and a file with bytes in it; a zero result with an empty file
    // becomes -1.
    return result == 0 && QFileInfo(output).size() > 0 ? 0 : (result ? result : -1);
}

TEST(ShippedProfiles, EveryListedValueIsServedByOurEncoder)
{
    CModule module;
    // A library that doesn't load skips the test, while one that loads without an export fails it
    // below.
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
    // One parameter varies at a time, so the runs add up and don't multiply: lists of 3 and 4
    // values make 7 runs, not 12.
    for (int i = 0; i < group->GetProfileCount(); ++i) {
        for (int k = 0; k < kProfileParameterCount; ++k) {
            const size_t count = group->GetProfile(i)->GetParameter(k).GetValues().size();
            for (size_t v = 0; v < count; ++v) {
                // Selecting on a fresh copy leaves the other parameters at the catalog's current
                // values for the next run.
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
    // Empty lists would let the loops above pass without encoding anything; this count catches
    // that.
    EXPECT_GT(run, 100);
}

} // namespace
