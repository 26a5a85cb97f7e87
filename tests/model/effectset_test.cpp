/*
 * Checks the set of 19 transition settings: its defaults, its cover pictures, its stored form and
 * the dialog that edits an entry. The helpers write a set as XML with its elements in a chosen
 * order and load such text back, so a test can reorder, drop or repeat elements. Loading is all or
 * nothing: either each type is found with its values, or the whole set returns to its defaults.
 * The last tests go through the preference file, which holds the set between two starts.
 */
#include "model/effectset.h"
#include "model/tagdocument.h"
#include "model/transitionfactory.h"
#include "scratchfolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Listed in the order of the set's indexes, which the save test relies on.
const char* const SettingNames[] = {"TRANSITION_EFFECT_RANDOM",    "TRANSITION_EFFECT_ALPHA",
                                    "TRANSITION_EFFECT_ACCORDION", "TRANSITION_EFFECT_BLIND",
                                    "TRANSITION_EFFECT_CIRCLE",    "TRANSITION_EFFECT_CLOCK",
                                    "TRANSITION_EFFECT_CUBE_FLY",  "TRANSITION_EFFECT_DIAGONAL_SWEEP",
                                    "TRANSITION_EFFECT_DOOR",      "TRANSITION_EFFECT_FLIP",
                                    "TRANSITION_EFFECT_FLY",       "TRANSITION_EFFECT_POLYGON",
                                    "TRANSITION_EFFECT_ROTATE_IN", "TRANSITION_EFFECT_SHUTTER",
                                    "TRANSITION_EFFECT_SPIN",      "TRANSITION_EFFECT_SWEEP",
                                    "TRANSITION_EFFECT_TWIST",     "TRANSITION_EFFECT_WIPE",
                                    "TRANSITION_EFFECT_ZOOM"};

// The random transition sits at index 0 and shifts the others by one, so index 3 holds type 2, the
// blinds.
int TypeAt(int index)
{
    return index == 0 ? TRANSITION_RANDOM : index - 1;
}

void ExpectDefaults(const CTransitionEffectSet& set)
{
    // Collects the addresses to show that the 19 entries are separate objects, so that editing one
    // cannot change another.
    std::set<const CTransitionParam*> distinct;
    for (int i = 0; i < CTransitionEffectSet::kCount; ++i) {
        const CTransitionParam* p = set.GetParam(i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->GetType(), TypeAt(i));
        EXPECT_EQ(p->GetValues(), DefaultTransitionValues(TypeAt(i))) << i;
        distinct.insert(p);
    }
    EXPECT_EQ(distinct.size(), 19u);
}

// The stored set's text, with its setting elements in the given order of set indexes.
std::string StoredSet(const CTransitionEffectSet& set, const std::vector<int>& order)
{
    // Saves the entries one by one instead of calling the set's own Save, which lets the caller
    // leave out, repeat or reorder them. The text is complete after each append, so no Leave() is
    // needed before it is returned.
    CTagDocument doc;
    doc.AppendElement("reference");
    doc.AppendElement("DefaultImage", "x", false, true);
    doc.Enter();
    doc.AppendElement("EFFECT_SETS");
    doc.Enter();
    for (int index : order)
        set.GetParam(index)->Save(doc);
    return doc.m_text;
}

bool LoadFrom(CTransitionEffectSet& set, const std::string& text)
{
    CTagDocument doc;
    // ASSERT cannot be used in a function that returns a value, hence EXPECT.
    EXPECT_TRUE(doc.Parse(text));
    doc.FindNext("reference");
    doc.Enter();
    // Load expects the reader to stand on DefaultImage and looks for EFFECT_SETS from there on.
    doc.FindNext("DefaultImage");
    return set.Load(doc);
}

std::vector<int> AllIndexes()
{
    std::vector<int> order;
    for (int i = 0; i < CTransitionEffectSet::kCount; ++i)
        order.push_back(i);
    return order;
}

TEST(TransitionEffectSet, StartsWithTheDefaultsAndTheCoverPictures)
{
    CTransitionEffectSet set(QStringLiteral("/opt/tm"));
    ExpectDefaults(set);
    EXPECT_EQ(set.GetCount(), 19);
    EXPECT_EQ(set.GetCoverPath(0), "/opt/tm/EffectCover/random.jpg");
    EXPECT_EQ(set.GetCoverPath(7), "/opt/tm/EffectCover/diagonalsweep.jpg");
    EXPECT_EQ(set.GetCoverPath(18), "/opt/tm/EffectCover/zoom.jpg");
    // An index outside 0 to 18 gives a null pointer or an empty path on either side of the range.
    EXPECT_EQ(set.GetParam(19), nullptr);
    EXPECT_EQ(set.GetParam(-1), nullptr);
    EXPECT_EQ(set.GetCoverPath(19), "");
}

TEST(TransitionEffectSet, SavesEveryTransitionInIndexOrderAndLoadsItBack)
{
    CTransitionEffectSet set(QStringLiteral("/opt/tm"));
    // The casts are unchecked and hold only while each index keeps its type: 3 is the blinds, 18
    // the zoom, 17 the wipe.
    static_cast<CTransitionBlindsParam*>(set.GetParam(3))->SetParam(1, 6);
    static_cast<CTransitionZoomParam*>(set.GetParam(18))->SetParam(1);
    static_cast<CTransitionWipeParam*>(set.GetParam(17))->SetParam(3, false);
    CTagDocument doc;
    doc.AppendElement("reference");
    doc.AppendElement("DefaultImage", "x", false, true);
    // Moves to the level of DefaultImage, so that EFFECT_SETS is written as its sibling, where
    // LoadFrom expects it.
    doc.Enter();
    set.Save(doc);
    doc.Leave();

    CTagDocument read;
    ASSERT_TRUE(read.Parse(doc.m_text));
    read.FindNext("reference");
    read.Enter();
    ASSERT_TRUE(read.FindNext("EFFECT_SETS"));
    read.Enter();
    // FindNext only moves forward, so finding the names one after the other also proves their
    // order.
    for (const char* name : SettingNames) {
        ASSERT_TRUE(read.FindNext("TRANSITION_EFFECT_SETTING"));
        EXPECT_EQ(read.ReadAttribute("NAME"), name);
    }
    // No twentieth element follows.
    EXPECT_FALSE(read.FindNext());
    // The random transition has no values of its own and is written as an empty element.
    EXPECT_NE(doc.m_text.find("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>"),
              std::string::npos);

    CTransitionEffectSet back(QStringLiteral("/opt/tm"));
    ASSERT_TRUE(LoadFrom(back, doc.m_text));
    for (int i = 0; i < CTransitionEffectSet::kCount; ++i)
        EXPECT_EQ(back.GetParam(i)->GetValues(), set.GetParam(i)->GetValues()) << i;
    // Compared with fixed numbers as well, since the loop would also pass if both sets had lost
    // the change.
    EXPECT_EQ(back.GetParam(3)->GetValues(), std::make_pair(1, 6));
}

TEST(TransitionEffectSet, EachStoredTransitionGoesToTheIndexOfItsType)
{
    CTransitionEffectSet set(QStringLiteral("/opt/tm"));
    static_cast<CTransitionAlphaParam*>(set.GetParam(1))->SetParam(2);
    static_cast<CTransitionZoomParam*>(set.GetParam(18))->SetParam(1);
    std::vector<int> order = AllIndexes();
    // The zoom now comes first and the random transition last. An element's NAME decides where it
    // goes, not its position.
    std::reverse(order.begin(), order.end());
    CTransitionEffectSet back(QStringLiteral("/opt/tm"));
    ASSERT_TRUE(LoadFrom(back, StoredSet(set, order)));
    for (int i = 0; i < CTransitionEffectSet::kCount; ++i)
        EXPECT_EQ(back.GetParam(i)->GetType(), TypeAt(i)) << i;
    EXPECT_EQ(back.GetParam(1)->GetValues().first, 2);
    EXPECT_EQ(back.GetParam(18)->GetValues().first, 1);
    EXPECT_EQ(back.GetCoverPath(1), "/opt/tm/EffectCover/alpha.jpg");
}

TEST(TransitionEffectSet, AnIncompleteOrBrokenSetLeavesTheDefaults)
{
    CTransitionEffectSet source(QStringLiteral("/opt/tm"));
    static_cast<CTransitionBlindsParam*>(source.GetParam(3))->SetParam(1, 6);
    std::vector<int> eighteen = AllIndexes();
    // Drops index 18, the zoom.
    eighteen.pop_back();
    // Has 19 elements again, but with the blinds twice and no zoom, so a mere count of elements
    // would wrongly accept it.
    std::vector<int> repeated = eighteen;
    repeated.push_back(3);
    std::string missingKey = StoredSet(source, AllIndexes());
    const std::string key =
        "<TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>6</TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>";
    // Removes one value and keeps the element around it. If the key were not in the text, erase
    // would throw, so a changed element name cannot go unnoticed.
    missingKey.erase(missingKey.find(key), key.size());
    std::string unknownInstead = StoredSet(source, AllIndexes());
    // 24 is the length of the name with both quotes: 22 letters and underscores plus 2.
    unknownInstead.replace(unknownInstead.find("\"TRANSITION_EFFECT_ZOOM\""), 24,
                           "\"TRANSITION_EFFECT_ZOOMX\"");
    const std::pair<const char*, std::string> cases[] = {
        {"18 elements", StoredSet(source, eighteen)},
        {"a type twice, one missing", StoredSet(source, repeated)},
        {"a missing key", missingKey},
        {"an unknown name in place of one", unknownInstead},
        {"no EFFECT_SETS", "<reference><DefaultImage>x</DefaultImage></reference>"},
        {"an empty EFFECT_SETS", "<reference><DefaultImage>x</DefaultImage><EFFECT_SETS/></reference>"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        CTransitionEffectSet set(QStringLiteral("/opt/tm"));
        // Set before the load to show that a failed load puts the defaults back instead of keeping
        // what the set held.
        static_cast<CTransitionFlyParam*>(set.GetParam(10))->SetParam(0);
        EXPECT_FALSE(LoadFrom(set, text));
        ExpectDefaults(set);
    }
}

TEST(TransitionEffectSet, StoredValuesAreHeldToTheirRanges)
{
    CTransitionEffectSet source(QStringLiteral("/opt/tm"));
    // Values outside their range come back as the nearest limit: -4 and 1000 as 0 and 10, the
    // polygon's 2 and 7 as 3 and 1, the alpha's 9 as 2.
    static_cast<CTransitionBlindsParam*>(source.GetParam(3))->SetParam(-4, 1000);
    static_cast<CTransitionPolygonParam*>(source.GetParam(11))->SetParam(2, 7);
    static_cast<CTransitionAlphaParam*>(source.GetParam(1))->SetParam(9);
    CTransitionEffectSet set(QStringLiteral("/opt/tm"));
    ASSERT_TRUE(LoadFrom(set, StoredSet(source, AllIndexes())));
    EXPECT_EQ(set.GetParam(3)->GetValues(), std::make_pair(0, 10));
    EXPECT_EQ(set.GetParam(11)->GetValues(), std::make_pair(3, 1));
    EXPECT_EQ(set.GetParam(1)->GetValues().first, 2);
}

TEST(TransitionEffectSet, UnknownElementsAndRepeatsAreSkippedWhenAllTypesAreThere)
{
    CTransitionEffectSet source(QStringLiteral("/opt/tm"));
    static_cast<CTransitionBlindsParam*>(source.GetParam(3))->SetParam(1, 6);
    std::string text = StoredSet(source, AllIndexes());
    // A foreign element and a second Blinds with other values, after the set.
    CTransitionBlindsParam other(false);
    other.SetParam(0, 9);
    CTagDocument extra;
    // One more unknown element that the load has to pass over.
    extra.AppendElement("x");
    other.Save(extra);
    // Inserting before the closing tag puts the additions behind the 19 valid elements. The second
    // blinds with 0 and 9 is therefore met last, and the first one's 1 and 6 must stay.
    const size_t end = text.find("</EFFECT_SETS>");
    text.insert(end, "<TRANSITION_EFFECT_SETTING NAME=\"NO_SUCH\"/><other/>" + extra.m_text);
    CTransitionEffectSet set(QStringLiteral("/opt/tm"));
    EXPECT_TRUE(LoadFrom(set, text));
    EXPECT_EQ(set.GetParam(3)->GetValues(), std::make_pair(1, 6));
}

// The file a first start writes, with "@APP@" for the program folder (line ends normalised to CR LF).
QByteArray FirstStartFile(const QString& appFolder)
{
    QFile file(QStringLiteral(TM_SOURCE_DIR "/tests/fixtures/preferencefile/first_start.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    // Reduces every line end to LF first. Replacing LF directly would turn an existing CR LF into
    // CR CR LF.
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text.replace("@APP@", appFolder.toUtf8());
}

TEST(TransitionEffectSet, AFirstStartWritesExactlyTheSpecifiedFile)
{
    CScratchFolder dir;
    // The paths are filled in before Load, because with no file on disk Load writes one from these
    // values.
    PreferenceValues values;
    values.m_strAppFolder = dir.Path();
    values.m_strWorkingFolder = dir.File("Project_1");
    values.m_strOutputFolder = dir.File("Project_1/Output");
    values.m_strSearchPath = dir.Path();
    values.m_strDefaultImage = dir.File("res/defaultImage.bmp");
    CTransitionEffectSet set(dir.Path());
    CPreferenceFile file(dir.File("referenceFile.xml"), set, {});
    ASSERT_EQ(file.Load(values), 0);
    EXPECT_EQ(dir.Read("referenceFile.xml"), FirstStartFile(dir.Path()));
}

// The dialog lambda captures nothing and reports through these two variables.
int g_editCalls = 0;
int g_editedType = -1;

TEST(TransitionEffectSet, EditOpensTheDialogOfTheIndexButNotForRandom)
{
    const TransitionEditHandler dialog = [](CTransitionParam& p) {
        ++g_editCalls;
        g_editedType = p.GetType();
        return true;
    };
    // Every type gets the same handler, so a dialog opened for a wrong index would be counted too.
    for (int type = 0; type < kTransitionTypeCount; ++type)
        SetTransitionSettingsDialog(type, dialog);
    CTransitionEffectSet set(QStringLiteral("/opt/tm"));
    // The random entry and indexes outside the set must not open a dialog.
    set.EditParam(0);
    set.EditParam(19);
    set.EditParam(-1);
    EXPECT_EQ(g_editCalls, 0);
    set.EditParam(3);
    EXPECT_EQ(g_editCalls, 1);
    EXPECT_EQ(g_editedType, TRANSITION_BLINDS);
    // The handlers are registered outside the set and outlive it, so they are removed for the
    // tests that follow.
    for (int type = 0; type < kTransitionTypeCount; ++type)
        SetTransitionSettingsDialog(type, nullptr);
}

TEST(TransitionEffectSet, ThePreferenceFileKeepsTheSetAcrossARestart)
{
    CScratchFolder dir;
    const QString path = dir.File("referenceFile.xml");
    PreferenceValues values;
    values.m_strAppFolder = dir.Path();
    {
        // The inner block destroys the first set and file object, so the second pair can know the
        // blinds values only from disk.
        CTransitionEffectSet set(dir.Path());
        CPreferenceFile file(path, set, {});
        ASSERT_EQ(file.Load(values), 0);
        static_cast<CTransitionBlindsParam*>(set.GetParam(3))->SetParam(0, 6);
        ASSERT_EQ(file.Save(values), 0);
    }
    CTransitionEffectSet set(dir.Path());
    CPreferenceFile file(path, set, {});
    ASSERT_EQ(file.Load(values), 0);
    EXPECT_EQ(set.GetParam(3)->GetValues(), std::make_pair(0, 6));
    EXPECT_EQ(values.m_nRunTimes, 1);

    // A file whose set lost an element loads the defaults, and the rewrite holds all 19 again.
    QByteArray bytes = dir.Read("referenceFile.xml");
    const QByteArray zoom = "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ZOOM\">";
    const qsizetype from = bytes.indexOf(zoom);
    // 30 is the closing tag's 28 characters plus the CR LF behind it, so the whole element goes
    // without leaving an empty line.
    const qsizetype to = bytes.indexOf("</TRANSITION_EFFECT_SETTING>", from) + 30;
    bytes.remove(from, to - from);
    dir.Write("referenceFile.xml", bytes);
    ASSERT_EQ(file.Load(values), 0);
    ExpectDefaults(set);
    // Load itself has rewritten the file, as nothing here calls Save after the damage. The leading
    // "<" keeps closing tags out of the count.
    EXPECT_EQ(dir.Read("referenceFile.xml").count("<TRANSITION_EFFECT_SETTING "), 19);
}

} // namespace
