#pragma once

#include "platform/textnum.h"

#include <QString>
#include <algorithm>
#include <string>

// One stored child of a record: its element name, its text, how the record takes a text back and
// when it is written. The writer and the reader both walk a table of these, in its order.
template <class Record> struct CStoredField
{
    const char* m_pszName;
    std::string (*m_pfnText)(const Record&);
    // Null: the element's presence is checked only.
    void (*m_pfnTake)(Record&, const std::string&);
    // Null: always written. Otherwise written only while this holds (the value is off the default
    // that a record without the element keeps).
    bool (*m_pfnWritten)(const Record&) = nullptr;
};

namespace storedfield_detail {
template <class> struct MemberOf;
template <class Record, class Value> struct MemberOf<Value Record::*>
{
    using Type = Record;
};
} // namespace storedfield_detail

template <auto Member> using RecordOf = typename storedfield_detail::MemberOf<decltype(Member)>::Type;

// A number as decimal text, read back as atoi reads it.
template <auto Member> CStoredField<RecordOf<Member>> NumberField(const char* name)
{
    using Record = RecordOf<Member>;
    return {name, [](const Record& r) { return std::to_string(r.*Member); },
            [](Record& r, const std::string& text) { r.*Member = Atoi(text); }};
}

// A flag as 1 or 0; any number but 0 reads back as set.
template <auto Member> CStoredField<RecordOf<Member>> FlagField(const char* name)
{
    using Record = RecordOf<Member>;
    return {name, [](const Record& r) { return std::to_string(int(r.*Member)); },
            [](Record& r, const std::string& text) { r.*Member = Atoi(text) != 0; }};
}

template <auto Member> CStoredField<RecordOf<Member>> TextField(const char* name)
{
    using Record = RecordOf<Member>;
    return {name, [](const Record& r) { return (r.*Member).toStdString(); },
            [](Record& r, const std::string& text) { r.*Member = QString::fromStdString(text); }};
}

// A number read back held to Low..High.
template <auto Member, int Low, int High> CStoredField<RecordOf<Member>> BoundedField(const char* name)
{
    using Record = RecordOf<Member>;
    return {name, [](const Record& r) { return std::to_string(r.*Member); },
            [](Record& r, const std::string& text) { r.*Member = std::clamp(Atoi(text), Low, High); }};
}
