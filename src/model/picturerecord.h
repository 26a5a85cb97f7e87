#pragma once

#include "model/storedfield.h"
#include "model/tagdocument.h"

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CEditRecord;
class CSlideImageItem;
class CSlideSetting;
class CSlideEffect;
class CTextEditRecord;
class CImageEditRecord;
class CCropEditRecord;

// A picture's record ("pic") in a project file. Its children in the stored order: the source and
// the working copy (both always written, also when empty), the setting (CSlideSetting's own
// element), General, then one element per edit record under its kind's name.
inline constexpr char kPictureElement[] = "pic";
inline constexpr char kPictureSourceElement[] = "strOriginalFile";
inline constexpr char kPictureWorkingCopyElement[] = "m_strTempFile";
inline constexpr char kPictureGeneralElement[] = "General";

// The setting's element, whose children are the fields below and then the effect's element, whose
// children are the fields below and then the transition object's own element.
inline constexpr char kSettingElement[] = "VEMU_SETTING";
inline constexpr char kEffectElement[] = "VEMU_EFFECT";

// The setting's and the effect's children before the element they end with: always written, all
// required on reading, values held to their bounds.
std::span<const CStoredField<CSlideSetting>> SettingFields();
std::span<const CStoredField<CSlideEffect>> EffectFields();
// General's children, each optional on reading. A picture without one keeps 0, so each is
// written only above 0 and read back held to at least 0.
std::span<const CStoredField<CSlideImageItem>> PictureGeneralFields();
// The children of the Text, Image and Crop records: always written, all required on reading.
std::span<const CStoredField<CTextEditRecord>> TextRecordFields();
std::span<const CStoredField<CImageEditRecord>> ImageRecordFields();
std::span<const CStoredField<CCropEditRecord>> CropRecordFields();

// One kind of edit record as it is stored: its element's name, the class that holds it and that
// class's fields (none for the plain kinds, whose element is empty). The writer, the reader and
// EditRecordsEqual all go through it, so a new stored field is one row of its class's table.
struct CEditRecordType
{
    const char* m_pszElement;
    std::unique_ptr<CEditRecord> (*m_pfnMake)();
    // Null for a plain kind. A record of another class than the row's writes no field and
    // reads as missing.
    void (*m_pfnWrite)(CTagDocument& doc, const CEditRecord& record);
    bool (*m_pfnRead)(CTagDocument& doc, CEditRecord& record, std::vector<int>* read);
    // The stored fields, element name and text, in the table's order; none for a plain kind or a
    // record of another class.
    std::vector<std::pair<const char*, std::string>> (*m_pfnStored)(const CEditRecord& record);
    // What else two records of the row's class must share to be equal (not stored), or null.
    bool (*m_pfnSameUnstored)(const CEditRecord& a, const CEditRecord& b);
};
// By kind (EditRecordKind); null outside 0..7.
const CEditRecordType* EditRecordTypeOf(int kind);

// Appends the fields' elements, in the table's order, at the current level.
template <class Record>
void WriteFields(CTagDocument& doc, std::span<const CStoredField<Record>> fields, const Record& record)
{
    for (const CStoredField<Record>& field : fields)
        if (!field.m_pfnWritten || field.m_pfnWritten(record))
            doc.AppendElement(field.m_pszName, field.m_pfnText(record));
}

// Takes each field from the next element of its name at the current level; with `required`, false
// at the first one missing (the fields taken before it stay), except a field written only while its
// value is off the default: without its element the record keeps the default. The elements taken
// are added to `read`.
template <class Record>
bool ReadFields(CTagDocument& doc, std::span<const CStoredField<Record>> fields, Record& record,
                bool required, std::vector<int>* read = nullptr)
{
    for (const CStoredField<Record>& field : fields) {
        if (!doc.FindNext(field.m_pszName)) {
            if (required && !field.m_pfnWritten) return false;
            continue;
        }
        field.m_pfnTake(record, doc.GetText());
        if (read) read->push_back(doc.CurrentIndex());
    }
    return true;
}
