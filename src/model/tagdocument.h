#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One element of a tag document: offsets of its tags in the text and its links (0 = none).
struct TagNode
{
    int32_t startOpen;  // '<' of the start tag
    int32_t startClose; // '>' of the start tag
    int32_t endOpen;    // '<' of the end tag; the '/' of an empty element; the scan position while parsing
    int32_t endClose;   // '>' of the end tag; startClose for an empty element
    int32_t reserved;   // always 0
    int32_t parent;
    int32_t firstChild;
    int32_t nextSibling;
};

// The scanner's state while it walks a tag.
struct TagToken
{
    size_t start = 0; // first character (inclusive)
    size_t end = 0;   // last character (inclusive); below start for an empty quoted token
    size_t next = 0;  // where the next scan starts
    bool quoted = false;

    bool IsEmpty() const { return end < start; }
};

// The XML-like document every file of the program is read and written with. The whole text is
// one byte string (UTF-8); elements are records addressed by index, record 0 being the document.
// Reading walks a cursor forward by element name; writing edits the text in place and shifts the
// stored offsets. Scans work on bytes: UTF-8 never puts an ASCII byte inside a multibyte
// character, so a tag character is never mistaken inside one.
class CTagDocument
{
public:
    // Elements may nest this deep; deeper input fails as a parse error, deeper writes are refused.
    static constexpr int kMaxDepth = 256;

    CTagDocument();
    virtual ~CTagDocument();
    CTagDocument(const CTagDocument& other) = default;
    // Copies the text, the nodes and the cursor, not the error text.
    CTagDocument& operator=(const CTagDocument& other);

    bool Parse(const std::string& text);
    bool Parse(std::string&& text); // takes the text over without a copy
    bool Parse(const char* text);   // null empties
    bool IsValid() const;

    // The reading position, kept to look ahead and come back to.
    struct CCursor
    {
        int parent = 0;
        int current = 0;
        int child = 0;
        int currentIsElement = 0;
    };
    CCursor SaveCursor() const { return {m_parent, m_current, m_child, m_currentIsElement}; }
    void RestoreCursor(const CCursor& cursor);

    bool FindNext(const std::string& name = {}); // empty name: any element
    bool Enter();
    bool Leave();
    std::string GetName() const;
    std::string ReadAttribute(const std::string& name) const;
    std::string GetText() const;

    bool AppendElement(const std::string& name, const std::string& value = {}, bool before = false,
                       bool asChild = false);
    bool WriteAttribute(const std::string& name, const std::string& value);
    bool FindChild(const std::string& name = {});

    // Read access for checks and tools.
    const std::vector<TagNode>& Nodes() const { return m_nodes; }
    int ParentIndex() const { return m_parent; }
    int CurrentIndex() const { return m_current; }
    int ChildIndex() const { return m_child; }
    int NextFreeIndex() const { return m_nextFree; }
    int CurrentIsElement() const { return m_currentIsElement; }
    std::string GetElementName(int index) const;
    std::string GetElementText(int index) const;

    // Offsets are 32-bit: longer texts are refused by Parse and by every write.
    static bool FitsOffsets(size_t length);
    static std::string EscapeTagText(std::string_view text, bool attributeMode);
    static std::string UnescapeTagText(std::string_view text);

    // The line (from 1) where the last parse error was found.
    int ErrorLine() const;

    std::string m_text;
    std::string m_errorText;
    size_t m_errorOffset = 0; // byte offset of the last parse error

private:
    void ResetCursor();
    int ParseElement(int parentIndex, int depth);
    bool ParseEndTag(int index, const std::string& name);
    bool SkipSpecialNode(size_t& pos) const;
    bool SkipDeclaration(size_t& pos) const;
    bool NextToken(TagToken& token, size_t pos) const;
    std::string_view TokenText(const TagToken& token) const;
    bool FindChar(size_t& pos, char ch) const;
    bool FindSequence(size_t& pos, std::string_view seq) const;
    bool SkipWhitespace(size_t& pos) const;
    int FindElement(int parentIndex, int afterIndex, const std::string& name) const;
    static bool TagNameMatches(std::string_view token, std::string_view name);
    bool FindAttribute(int index, const std::string& name, TagToken& value) const;
    std::string GetAttribute(int index, const std::string& name) const;
    bool SetAttribute(int index, const std::string& name, const std::string& value);
    size_t ReplaceText(size_t offset, size_t count, const std::string& insert);
    void ShiftPositions(int index, int delta, bool skipChildren);
    void ShiftSubtree(int index, int delta);
    size_t LocateInsertPoint(int parentIndex, int refIndex, bool before) const;
    void LinkNode(int index, int parentIndex, int refIndex, bool before);
    int Depth(int index) const;
    bool CanOpen(int index, const std::string& name) const;
    bool IsEmptyElement(int index) const;
    bool HasNothingBetweenTags(int index) const;
    int AllocateNode();
    void ReleaseNode(int index);
    int SetParseError(size_t at, const char* format, const std::string& argument = {});

    std::vector<TagNode> m_nodes;
    int m_parent = 0;
    int m_current = 0;
    int m_child = 0;
    int m_nextFree = 1;
    int m_currentIsElement = 0;
};
