#include "model/editrecord.h"

#include <string>

namespace {
const char* const EditRecordNameTable[kEditRecordKindCount] = {
    "Text",           "Image", "Crop", "RotateLeft90", "RotateRight90", "Rotate180", "FlipHorizontally",
    "FlipVertically",
};
} // namespace

const char* EditRecordElementName(int kind)
{
    return kind >= 0 && kind < kEditRecordKindCount ? EditRecordNameTable[kind] : nullptr;
}

int EditRecordKindFromName(const std::string& name)
{
    for (int kind = 0; kind < kEditRecordKindCount; ++kind)
        if (name == EditRecordNameTable[kind]) return kind;
    return -1;
}

bool EditRecordsEqual(const CEditRecord& a, const CEditRecord& b)
{
    if (a.m_nKind != b.m_nKind) return false;
    if (auto* ta = dynamic_cast<const CTextEditRecord*>(&a)) {
        auto* tb = dynamic_cast<const CTextEditRecord*>(&b);
        return tb && ta->m_strText == tb->m_strText && ta->x == tb->x && ta->y == tb->y && ta->cx == tb->cx &&
               ta->cy == tb->cy && ta->m_logFont == tb->m_logFont && ta->m_szFontName == tb->m_szFontName &&
               ta->m_nFontHeight == tb->m_nFontHeight && ta->m_nFontWeight == tb->m_nFontWeight &&
               ta->m_bFontItalic == tb->m_bFontItalic && ta->m_crFontColor == tb->m_crFontColor;
    }
    if (auto* ia = dynamic_cast<const CImageEditRecord*>(&a)) {
        auto* ib = dynamic_cast<const CImageEditRecord*>(&b);
        return ib && ia->m_strImageName == ib->m_strImageName && ia->x == ib->x && ia->y == ib->y &&
               ia->cx == ib->cx && ia->cy == ib->cy;
    }
    if (auto* ca = dynamic_cast<const CCropEditRecord*>(&a)) {
        auto* cb = dynamic_cast<const CCropEditRecord*>(&b);
        return cb && ca->m_ptUpLeft == cb->m_ptUpLeft && ca->m_ptDownRight == cb->m_ptDownRight;
    }
    return typeid(a) == typeid(b);
}

int CEditRecordList::Append(std::unique_ptr<CEditRecord> record, int kind)
{
    record->m_nKind = kind;
    m_records.push_back(std::move(record));
    return GetCount() - 1;
}

void CEditRecordList::Clear()
{
    for (auto& record : m_records)
        m_retired.push_back(std::move(record));
    m_records.clear();
}

CEditRecord* CEditRecordList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_records[index].get() : nullptr;
}
