#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// Kinds of the stored picture edits; their names are also the element names in the project file.
// Kind 6 (FlipHorizontally) turns the picture upside down, kind 7 (FlipVertically) mirrors it.
enum EditRecordKind : int
{
    kEditText = 0,
    kEditImage = 1,
    kEditCrop = 2,
    kEditRotateLeft90 = 3,
    kEditRotateRight90 = 4,
    kEditRotate180 = 5,
    kEditFlipHorizontally = 6,
    kEditFlipVertically = 7,
};
constexpr int kEditRecordKindCount = 8;

// "Text", "Image", ... by kind; null outside 0..7.
const char* EditRecordElementName(int kind);
// The kind whose element name is exactly the given text; -1 for any other.
int EditRecordKindFromName(const std::string& name);

// The font description of a text box (the fields of the Windows LOGFONT the editor fills).
struct CLogFont
{
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    QString lfFaceName; // at most 31 characters
    bool operator==(const CLogFont&) const = default;
};

// Kinds 3 to 7 are plain records: the kind is all they hold.
class CEditRecord
{
public:
    CEditRecord() = default;
    virtual ~CEditRecord() = default;
    virtual std::unique_ptr<CEditRecord> Clone() const { return std::make_unique<CEditRecord>(*this); }

    int m_nKind = 0;
};

class CTextEditRecord : public CEditRecord
{
public:
    std::unique_ptr<CEditRecord> Clone() const override { return std::make_unique<CTextEditRecord>(*this); }

    QString m_strText;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    CLogFont m_logFont;
    QString m_szFontName; // copy of the face name, at most 31 characters
    int m_nFontHeight = 0;
    int m_nFontWeight = 0;
    uint8_t m_bFontItalic = 0;
    uint32_t m_crFontColor = 0; // COLORREF: 0x00BBGGRR
};

class CImageEditRecord : public CEditRecord
{
public:
    std::unique_ptr<CEditRecord> Clone() const override { return std::make_unique<CImageEditRecord>(*this); }

    QString m_strImageName;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct CEditPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const CEditPoint&) const = default;
};

class CCropEditRecord : public CEditRecord
{
public:
    std::unique_ptr<CEditRecord> Clone() const override { return std::make_unique<CCropEditRecord>(*this); }

    CEditPoint m_ptUpLeft;
    CEditPoint m_ptDownRight;
};

// Field-by-field equality of two records of any kind.
bool EditRecordsEqual(const CEditRecord& a, const CEditRecord& b);

// A picture's ordered edits. Clearing keeps the records alive (retired) until the list dies,
// because the editor's pending list may still point at the geometric ones.
class CEditRecordList
{
public:
    CEditRecordList() = default;
    CEditRecordList(const CEditRecordList&) = delete;
    CEditRecordList& operator=(const CEditRecordList&) = delete;

    // Sets the record's kind and appends it; returns its position.
    int Append(std::unique_ptr<CEditRecord> record, int kind);
    void Clear();
    int GetCount() const { return static_cast<int>(m_records.size()); }
    bool IsEmpty() const { return m_records.empty(); }
    CEditRecord* GetAt(int index) const;
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

private:
    std::vector<std::unique_ptr<CEditRecord>> m_records;
    std::vector<std::unique_ptr<CEditRecord>> m_retired;
};
