/*
 * Holds the tables that say how picture settings, effects, adjustments and edit records are stored
 * as tagged text. Each row pairs an element name with a function that turns the member into text
 * and one that takes it back; WriteFields and ReadFields walk the rows. Edit records have a second
 * table, indexed by kind, whose rows create a record of the right class and reach its fields
 * through CFieldsRecord. Row order is stored order, and elements are looked up by these names, so
 * changing either affects files already saved.
 */
#include "model/picturerecord.h"

#include "model/editrecord.h"
#include "model/imageeffects.h"
#include "model/slideeffect.h"
#include "model/slideimageitem.h"
#include "platform/textnum.h"
#include "tmmodules/framerates.h"

#include <QString>
#include <algorithm>
#include <cstdint>

namespace {

// The element names, odd spellings included, are what saved files contain; a corrected name would
// not be found on reading, and these fields are required.
const CStoredField<CSlideSetting> SettingChildren[] = {
    BoundedField<&CSlideSetting::m_nFrameRateIndex, 0, kFrameRateCount - 1>("IS_NTSC"),
    TextField<&CSlideSetting::m_strWorkingFolder>("WOKRING_PATH"),
    TextField<&CSlideSetting::m_strTempFolder>("TEMP_PATH"),
    TextField<&CSlideSetting::m_strOutputFolder>("OUTPUT_PATH"),
};

const CStoredField<CSlideEffect> EffectChildren[] = {
    BoundedField<&CSlideEffect::m_nStillTime, 0, kMaxStillTime>("SINGLE_EFFECT_TIME"),
    BoundedField<&CSlideEffect::m_nSingleEffect, 0, kImageEffectCount - 1>("SINGLE_EFFECT_ID"),
    BoundedField<&CSlideEffect::m_nEffectKind, 0, kImageEffectKindCount - 1>("SINGLE_EFFECT_INIT_TYPE"),
    BoundedField<&CSlideEffect::m_nTransitionTime, 0, kMaxTransitionTime>("TRANSITIO_EFFECT_TIME"),
};

constexpr int kNoAdjustment = 0;

// The last function makes the element optional: WriteFields skips it at 0, and ReadFields accepts
// its absence even when fields are required. Text "-5" is read as 0 and so is not written again,
// while 7 is stored as "7".
template <int CSlideImageItem::*Member> CStoredField<CSlideImageItem> AdjustmentField(const char* name)
{
    return {
        name, [](const CSlideImageItem& p) { return std::to_string(p.*Member); },
        [](CSlideImageItem& p, const std::string& text) { p.*Member = std::max(Atoi(text), kNoAdjustment); },
        [](const CSlideImageItem& p) { return p.*Member > kNoAdjustment; }};
}

const CStoredField<CSlideImageItem> GeneralFields[] = {
    AdjustmentField<&CSlideImageItem::m_nBrightnessPos>("BrightnessPos"),
    AdjustmentField<&CSlideImageItem::m_nContrastPos>("ContrastPos"),
    AdjustmentField<&CSlideImageItem::m_nSharpenTimes>("SharpenTimes"),
    AdjustmentField<&CSlideImageItem::m_nSoftenTimes>("SoftenTimes"),
};

constexpr int kStoredFontNameLength = 30;

const CStoredField<CTextEditRecord> TextFields[] = {
    TextField<&CTextEditRecord::m_strText>("TextContent"),
    NumberField<&CTextEditRecord::x>("x"),
    NumberField<&CTextEditRecord::y>("y"),
    NumberField<&CTextEditRecord::cx>("cx"),
    NumberField<&CTextEditRecord::cy>("cy"),
    {"FontName", [](const CTextEditRecord& r) { return r.m_szFontName.toStdString(); },
     [](CTextEditRecord& r, const std::string& text) {
         // The cut applies only on reading: a name of 35 characters is written whole and comes
         // back with its first 30.
         r.m_szFontName = QString::fromStdString(text).left(kStoredFontNameLength);
     }},
    NumberField<&CTextEditRecord::m_nFontHeight>("FontHeight"),
    // A COLORREF as a signed decimal; only its three colour bytes are taken back.
    {"FontColor", [](const CTextEditRecord& r) { return std::to_string(int32_t(r.m_crFontColor)); },
     [](CTextEditRecord& r, const std::string& text) {
         // For example "-16777216" is 0xFF000000 in 32 bits, and the mask leaves 0, black. The
         // writer's signed form keeps such a value within the range of int.
         r.m_crFontColor = uint32_t(Atoi(text)) & 0x00FFFFFFu;
     }},
    {"FontItalic", [](const CTextEditRecord& r) { return std::to_string(r.m_bFontItalic); },
     [](CTextEditRecord& r, const std::string& text) { r.m_bFontItalic = Atoi(text) != 0; }},
    NumberField<&CTextEditRecord::m_nFontWeight>("FontWeight"),
};

const CStoredField<CImageEditRecord> ImageFields[] = {
    TextField<&CImageEditRecord::m_strImageName>("ImageName"),
    NumberField<&CImageEditRecord::x>("x"),
    NumberField<&CImageEditRecord::y>("y"),
    NumberField<&CImageEditRecord::cx>("cx"),
    NumberField<&CImageEditRecord::cy>("cy"),
};

// Two member pointers in a row pick first the corner and then its coordinate, so one template
// serves all four rows of the crop table.
template <CEditPoint CCropEditRecord::*Point, int CEditPoint::*Coordinate>
CStoredField<CCropEditRecord> CornerField(const char* name)
{
    return {name, [](const CCropEditRecord& r) { return std::to_string(r.*Point.*Coordinate); },
            [](CCropEditRecord& r, const std::string& text) { r.*Point.*Coordinate = Atoi(text); }};
}

const CStoredField<CCropEditRecord> CropFields[] = {
    CornerField<&CCropEditRecord::m_ptUpLeft, &CEditPoint::x>("upleft.x"),
    CornerField<&CCropEditRecord::m_ptUpLeft, &CEditPoint::y>("upleft.y"),
    CornerField<&CCropEditRecord::m_ptDownRight, &CEditPoint::x>("downright.x"),
    CornerField<&CCropEditRecord::m_ptDownRight, &CEditPoint::y>("downright.y"),
};

// The row of a kind whose class stores the fields of the table.
template <class Record, std::span<const CStoredField<Record>> (*Fields)()> struct CFieldsRecord
{
    static std::unique_ptr<CEditRecord> Make() { return std::make_unique<Record>(); }
    static void Write(CTagDocument& doc, const CEditRecord& record)
    {
        if (auto* r = dynamic_cast<const Record*>(&record)) WriteFields(doc, Fields(), *r);
    }
    static bool Read(CTagDocument& doc, CEditRecord& record, std::vector<int>* read)
    {
        auto* r = dynamic_cast<Record*>(&record);
        return r && ReadFields(doc, Fields(), *r, true, read);
    }
    static std::vector<std::pair<const char*, std::string>> Stored(const CEditRecord& record)
    {
        // Unlike WriteFields this does not ask m_pfnWritten, so every row of the table appears in
        // the result.
        std::vector<std::pair<const char*, std::string>> stored;
        if (auto* r = dynamic_cast<const Record*>(&record))
            for (const CStoredField<Record>& field : Fields())
                stored.emplace_back(field.m_pszName, field.m_pfnText(*r));
        return stored;
    }
    static constexpr CEditRecordType
    Row(const char* element, bool (*sameUnstored)(const CEditRecord&, const CEditRecord&) = nullptr)
    {
        return {element, Make, Write, Read, Stored, sameUnstored};
    }
};

std::unique_ptr<CEditRecord> MakePlainRecord()
{
    return std::make_unique<CEditRecord>();
}

// Gives plain kinds a callable m_pfnStored, so a caller needs no null test for it; m_pfnWrite and
// m_pfnRead do need one.
std::vector<std::pair<const char*, std::string>> NothingStored(const CEditRecord&)
{
    return {};
}

constexpr CEditRecordType PlainRow(const char* element)
{
    return {element, MakePlainRecord, nullptr, nullptr, NothingStored, nullptr};
}

// The editor's whole font of a text box is kept with the record while the program runs.
bool SameTextFont(const CEditRecord& a, const CEditRecord& b)
{
    auto *x = dynamic_cast<const CTextEditRecord*>(&a), *y = dynamic_cast<const CTextEditRecord*>(&b);
    return x && y && x->m_logFont == y->m_logFont;
}

// By kind; the element names are the kinds' names.
const CEditRecordType EditRecordTypeTable[] = {
    CFieldsRecord<CTextEditRecord, TextRecordFields>::Row("Text", SameTextFont),
    CFieldsRecord<CImageEditRecord, ImageRecordFields>::Row("Image"),
    CFieldsRecord<CCropEditRecord, CropRecordFields>::Row("Crop"),
    PlainRow("RotateLeft90"),
    PlainRow("RotateRight90"),
    PlainRow("Rotate180"),
    PlainRow("FlipHorizontally"),
    PlainRow("FlipVertically"),
};
// Catches a missing or surplus row only. The position is the kind, so two rows swapped would still
// build and records would be stored under the wrong name.
static_assert(std::size(EditRecordTypeTable) == kEditRecordKindCount);

} // namespace

const CEditRecordType* EditRecordTypeOf(int kind)
{
    // The range test comes before the indexing, so a kind number from a file can be passed in
    // unchecked; the caller must test for null.
    return kind >= 0 && kind < kEditRecordKindCount ? &EditRecordTypeTable[kind] : nullptr;
}

std::span<const CStoredField<CSlideSetting>> SettingFields()
{
    // The span only refers to the static table, so it stays valid for the whole run. The same
    // holds for the accessors below.
    return SettingChildren;
}

std::span<const CStoredField<CSlideEffect>> EffectFields()
{
    return EffectChildren;
}

std::span<const CStoredField<CSlideImageItem>> PictureGeneralFields()
{
    return GeneralFields;
}

std::span<const CStoredField<CTextEditRecord>> TextRecordFields()
{
    return TextFields;
}

std::span<const CStoredField<CImageEditRecord>> ImageRecordFields()
{
    return ImageFields;
}

std::span<const CStoredField<CCropEditRecord>> CropRecordFields()
{
    return CropFields;
}
