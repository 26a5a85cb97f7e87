/*
 * Copies what an encode needs out of the project's model: one picture entry per slide, in slide
 * order, and the current profile's value texts.
 */
#include "render/encodesnapshot.h"

#include "model/outputprofile.h"
#include "model/outputprofilecatalog.h"
#include "model/slideshow.h"

CRenderSlideshow MakeRenderSlideshow(const CSlideshow& slideshow)
{
    CRenderSlideshow show;
    show.m_pictures.reserve(slideshow.m_images.size());
    for (const auto& image : slideshow.m_images) {
        const CSlideEffect& effect = image->m_setting.m_effect;
        CRenderPicture picture;
        picture.m_strTempFile = image->m_strTempFile;
        picture.m_nSingleEffect = effect.m_nSingleEffect;
        picture.m_nStillTime = effect.m_nStillTime;
        picture.m_nTransitionTime = effect.m_nTransitionTime;
        // get() only lends the pointer; the transition still belongs to the effect's smart
        // pointer.
        picture.m_transition = MakeRenderTransition(effect.m_pTransition.get());
        show.m_pictures.push_back(picture);
    }
    return show;
}

bool CurrentEncodeProfile(const COutputProfileCatalog& catalog, CProfileTexts& texts)
{
    const COutputProfile* profile = catalog.GetCurrentProfile();
    // Without a current profile texts keeps whatever the caller had in it, so use it only after a
    // true result.
    if (!profile) return false;
    texts = profile->GetValueTexts();
    return true;
}
