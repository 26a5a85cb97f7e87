/*
 * Names, compares and stores picture edits. Naming and comparing both go through the type table
 * looked up by kind, so a record's kind number has to fit its class; CEditRecordList owns the
 * records it is given.
 */
#include "model/editrecord.h"

#include "model/picturerecord.h"

#include <string>
#include <typeinfo>

const char* EditRecordElementName(int kind)
{
    const CEditRecordType* type = EditRecordTypeOf(kind);
    return type ? type->m_pszElement : nullptr;
}

int EditRecordKindFromName(const std::string& name)
{
    for (int kind = 0; kind < kEditRecordKindCount; ++kind)
        if (name == EditRecordTypeOf(kind)->m_pszElement) return kind;
    return -1;
}

bool EditRecordsEqual(const CEditRecord& a, const CEditRecord& b)
{
    if (a.m_nKind != b.m_nKind || typeid(a) != typeid(b)) return false;
    // Every stored field by its kind's table, so a field added there is compared too.
    const CEditRecordType* type = EditRecordTypeOf(a.m_nKind);
    // A kind without a table entry has no listed fields, so matching kind and class is all that is
    // compared.
    if (!type) return true;
    return type->m_pfnStored(a) == type->m_pfnStored(b) &&
           (!type->m_pfnSameUnstored || type->m_pfnSameUnstored(a, b));
}

int CEditRecordList::Append(std::unique_ptr<CEditRecord> record, int kind)
{
    record->m_nKind = kind;
    m_records.push_back(std::move(record));
    return GetCount() - 1;
}

void CEditRecordList::Clear()
{
    // Moving the unique_ptr leaves the record at its address, so a pointer obtained from GetAt
    // earlier still works.
    for (auto& record : m_records)
        m_retired.push_back(std::move(record));
    m_records.clear();
}

CEditRecord* CEditRecordList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_records[index].get() : nullptr;
}
