#pragma once

#include "model/preferencefile.h"
#include "model/transitionparam.h"
#include "platform/apppath.h"

#include <QString>
#include <array>
#include <memory>

class CTagDocument;

// The 19 default transitions the effects page offers, by set index: 0 the random transition, then
// TransitionType i - 1 at index i. Each has a cover picture in the program's "EffectCover" folder.
// Kept in the preference file as "EFFECT_SETS".
class CTransitionEffectSet : public IPreferenceSection
{
public:
    static constexpr int kCount = kTransitionTypeCount;

    // Cover paths under the program folder; every object at its defaults.
    explicit CTransitionEffectSet(const QString& appFolder = ProgramFolder());
    ~CTransitionEffectSet() override;
    CTransitionEffectSet(const CTransitionEffectSet&) = delete;
    CTransitionEffectSet& operator=(const CTransitionEffectSet&) = delete;
    // The covers of another program folder (the one the document is started with).
    void SetCoverFolder(const QString& appFolder);

    // Replaces every object by a new one with its default values.
    void ResetDefaults();
    // Appends "EFFECT_SETS" after the cursor's current element, the 19 objects in set-index order.
    void Save(CTagDocument& doc) const override;
    // Reads the next "EFFECT_SETS": every stored transition goes to the index of its type. Unknown
    // names are passed over. Anything short of all 19 types, or a stored transition missing a value,
    // leaves the defaults and gives false.
    bool Load(CTagDocument& doc) override;

    // By set index 0..18; null (an empty path) for any other index.
    CTransitionParam* GetParam(int index) const;
    QString GetCoverPath(int index) const;
    // Opens the settings dialog of the object at the index; the random transition has none.
    void EditParam(int index);
    int GetCount() const;

    // The set index of a transition type: 0 for random, type + 1 otherwise; -1 for no type.
    static int IndexOfType(int type);

private:
    std::array<QString, kCount> m_coverPaths;
    std::array<std::unique_ptr<CTransitionParam>, kCount> m_params;
};
