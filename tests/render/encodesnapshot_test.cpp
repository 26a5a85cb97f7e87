/*
 * Builds a project with one slideshow, takes the render's own copy of it and compares the two
 * field by field, then changes the project to show that the copy stands alone. A second test
 * checks that the texts of the current output profile arrive by position, and that a catalog
 * without profiles is refused.
 */
#include "model/imageeffects.h"
#include "model/outputprofile.h"
#include "model/outputprofilecatalog.h"
#include "model/projectdocument.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "render/encodesnapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(EncodeSnapshot, CopiesWhatTheRenderReadsOfEachPicture)
{
    QTemporaryDir dir;
    CProjectDocument doc;
    doc.SetAppDirectory(TM_PROGRAM_DIR, dir.path());
    ASSERT_EQ(doc.AddSlideshow("Show"), 0);
    CSlideshow& show = *doc.m_slideshows.back();
    // The first picture's numbers all differ (4, 1, 3, 5), so two fields mixed up in the copy
    // would show.
    const struct
    {
        const char* file;
        int still, transition, effect, type, rateIndex;
    } pictures[] = {{"0.jpg", 4, 1, 3, 5, 0}, {"1.jpg", 2, 3, kImageEffectNone, 16, 1}};
    for (const auto& p : pictures) {
        const QString copy = dir.path() + "/" + p.file;
        ASSERT_TRUE(QFile::copy(QString(TM_PROGRAM_DIR) + "/menu_pic/" + p.file, copy));
        CSlideSetting setting;
        setting.m_nFrameRateIndex = p.rateIndex;
        setting.m_effect.m_nStillTime = p.still;
        setting.m_effect.m_nTransitionTime = p.transition;
        ASSERT_EQ(show.AddImage(copy, setting), 0);
        // Effect and transition are set on the item the slideshow holds, not on the setting passed
        // in, so they must be in place before the snapshot is taken.
        CSlideEffect& effect = show.m_images.back()->m_setting.m_effect;
        effect.m_nSingleEffect = p.effect;
        effect.SetTransition(CreateTransitionParam(p.type));
    }
    show.RecalcFrames();

    const CRenderSlideshow snapshot = MakeRenderSlideshow(show);
    // Fatal, because the loop reads both pictures by index.
    ASSERT_EQ(snapshot.m_pictures.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const CRenderPicture& r = snapshot.m_pictures[i];
        const CSlideImageItem& image = *show.m_images[i];
        EXPECT_EQ(r.m_strTempFile, image.m_strTempFile);
        EXPECT_EQ(r.m_nStillTime, pictures[i].still);
        EXPECT_EQ(r.m_nTransitionTime, pictures[i].transition);
        EXPECT_EQ(r.m_nSingleEffect, pictures[i].effect);
        EXPECT_EQ(r.m_transition.m_nType, pictures[i].type);
        const auto values = image.m_setting.m_effect.Transition().GetValues();
        EXPECT_EQ(r.m_transition.m_nValue1, values.first);
        EXPECT_EQ(r.m_transition.m_nValue2, values.second);
    }
    // The copy stays as it was when the project changes afterwards.
    show.m_images[0]->m_setting.m_effect.m_nStillTime = 9;
    EXPECT_EQ(snapshot.m_pictures[0].m_nStillTime, 4);
}

TEST(EncodeSnapshot, ProfileTextsByPosition)
{
    // Nothing was loaded, so there is no current profile and the call answers false.
    COutputProfileCatalog empty;
    CProfileTexts texts;
    EXPECT_FALSE(CurrentEncodeProfile(empty, texts));

    COutputProfileCatalog catalog;
    catalog.Load(TM_PROGRAM_DIR);
    const COutputProfile* profile = catalog.GetCurrentProfile();
    // Skipped rather than failed when the program folder brings no profiles.
    if (!profile) GTEST_SKIP() << "no shipped profiles";
    ASSERT_TRUE(CurrentEncodeProfile(catalog, texts));
    for (int i = 0; i < kProfileParameterCount; ++i)
        EXPECT_EQ(texts[size_t(i)], profile->GetValueText(i)) << i;
    EXPECT_EQ(texts[kProfileVideoSize], profile->GetValueText(kProfileVideoSize));
    EXPECT_EQ(texts[kProfileChannel], profile->GetValueText(kProfileChannel));
}

} // namespace
