/*
 * Parses tagged text into an array of nodes that hold only offsets into the one text buffer, and
 * edits that text in place. Names, attributes and values are read again from the buffer on each
 * request, so every edit must move the offsets of all nodes behind it. Nodes link to each other by
 * index; index 0 is the document itself and also stands for "none". A cursor of parent, current
 * element and child drives searching and appending: FindNext moves along siblings, FindChild picks
 * a child, and Enter and Leave change level.
 */
#include "model/tagdocument.h"

#include "platform/largebuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Node offsets are int32_t; the limit stays 255 below the largest one, so stepping a few
// characters past the end of the text cannot overflow.
constexpr size_t kMaxTextLength = 0x7FFFFF00u;
constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Sets as string_view, not strchr: strchr also matches the terminating NUL, and a NUL byte in the
// text is an ordinary character.
bool IsDelimiter(char c)
{
    return IsBlank(c) || std::string_view("<>=\\/?!").find(c) != std::string_view::npos;
}

// What may follow the matched part of a requested name.
bool IsNameContinuation(char c)
{
    return std::string_view(" =/[").find(c) != std::string_view::npos;
}

struct Entity
{
    std::string_view text;
    char ch;
};
// Only these five are turned back into characters; UnescapeTagText copies any other sequence that
// starts with '&' unchanged.
constexpr Entity Entities[] = {
    {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
} // namespace

// Parsing nothing creates node 0 and sets m_nextFree to 1, which the cursor and append methods
// need even in an empty document.
CTagDocument::CTagDocument()
{
    Parse(nullptr);
}

CTagDocument::~CTagDocument() = default;

// Nodes refer to each other by index and to the text by offset, so copying the members gives an
// independent document with its cursor at the same place.
CTagDocument& CTagDocument::operator=(const CTagDocument& other)
{
    if (this != &other) {
        m_text = other.m_text;
        m_nodes = other.m_nodes;
        m_parent = other.m_parent;
        m_current = other.m_current;
        m_child = other.m_child;
        m_nextFree = other.m_nextFree;
        m_currentIsElement = other.m_currentIsElement;
    }
    return *this;
}

bool CTagDocument::FitsOffsets(size_t length)
{
    return length <= kMaxTextLength;
}

void CTagDocument::ResetCursor()
{
    m_parent = m_current = m_child = 0;
    m_currentIsElement = 0;
}

bool CTagDocument::Parse(const char* text)
{
    return Parse(text ? std::string(text) : std::string());
}

bool CTagDocument::Parse(const std::string& text)
{
    return Parse(std::string(text));
}

// Fills the nodes from the first element found; whatever follows that element stays in the text
// without nodes. On failure the nodes are emptied but the text is kept, because ErrorLine counts
// its line breaks. Empty text returns false as well.
bool CTagDocument::Parse(std::string&& text)
{
    ResetCursor();
    m_nextFree = 1;
    m_text = std::move(text);
    if (m_nodes.empty()) m_nodes.resize(1);
    m_nodes[0] = TagNode{};
    if (!FitsOffsets(m_text.size())) {
        SetParseError(0, "Document too large");
        return false;
    }
    // Every element starts with a '<': with room for that many the nodes never move while a large
    // document is parsed, and only the pages of nodes in use are touched.
    const size_t most = size_t(std::count(m_text.begin(), m_text.end(), '<')) + 8;
    if (m_nodes.capacity() < most) {
        m_nodes.reserve(most);
        AdviseLargeBuffer(m_nodes.data(), m_nodes.capacity() * sizeof(TagNode));
    }
    // Starts with about one node per 64 characters, so 6400 characters give 108; AllocateNode adds
    // more within the reserved room when the tags are denser.
    size_t wanted = m_text.size() / 64 + 8;
    if (m_nodes.size() < wanted) m_nodes.resize(wanted);
    if (m_text.empty()) return false;
    int root = ParseElement(0, 1);
    if (root > 0) {
        m_nodes[0].firstChild = root;
        ResetCursor();
        return true;
    }
    m_nodes[0] = TagNode{};
    m_nextFree = 1;
    ResetCursor();
    return false;
}

// Counts the line breaks before the error: in "<a>\n<b" the unfinished tag starts at offset 4,
// after one break, so the line is 2. The offset is clamped because a failed FindChar leaves it at
// the end of the text.
int CTagDocument::ErrorLine() const
{
    if (m_text.empty()) return 1;
    const size_t at = std::min(m_errorOffset, m_text.size() - 1);
    return 1 + int(std::count(m_text.begin(), m_text.begin() + std::ptrdiff_t(at), '\n'));
}

bool CTagDocument::IsValid() const
{
    return !m_nodes.empty() && m_nodes[0].firstChild != 0;
}

// Always returns -1 so that ParseElement can return it directly. The argument is spliced in for
// the first "%s" by hand, so percent signs in an element name have no effect.
int CTagDocument::SetParseError(size_t at, const char* format, const std::string& argument)
{
    m_errorOffset = at;
    const char* marker = std::strstr(format, "%s");
    if (marker)
        m_errorText = std::string(format, marker) + argument + (marker + 2);
    else
        m_errorText = format;
    return -1;
}

// Returns the new element's index, 0 at the parent's end tag, -1 on an error.
int CTagDocument::ParseElement(int parentIndex, int depth)
{
    // While an element is being parsed, its endOpen serves as the reading position: it moves past
    // each child, comment or declaration, and finally rests on the '<' of the end tag. Nodes are
    // reached by index throughout because AllocateNode may move the array.
    int index = AllocateNode();
    m_nodes[index].startOpen = m_nodes[parentIndex].endOpen;
    m_nodes[index].parent = parentIndex;
    size_t pos = static_cast<size_t>(m_nodes[parentIndex].endOpen);
    TagToken token;
    for (;;) {
        if (!FindChar(pos, '<')) return SetParseError(pos, "Element tag not found");
        m_nodes[index].startOpen = m_nodes[parentIndex].endOpen = static_cast<int32_t>(pos);
        if (!NextToken(token, pos + 1)) return SetParseError(pos, "Abrupt end within tag");
        if (token.quoted) return SetParseError(pos, "Tag starts with quote");
        std::string_view text = TokenText(token);
        // Comments, declarations and the like get no node of their own; the node just allocated is
        // kept for the next tag.
        if (text == "?" || text == "!") {
            if (!SkipSpecialNode(pos)) return SetParseError(pos, "Invalid node");
            m_nodes[parentIndex].endOpen = static_cast<int32_t>(pos);
            continue;
        }
        // This is the parent's end tag, so the node is not needed; it is still the last one
        // allocated, as ReleaseNode requires. The parent's endOpen stays on the '<', where
        // ParseEndTag starts.
        if (text == "/") {
            ReleaseNode(m_nextFree - 1);
            return 0;
        }
        break;
    }
    std::string name(TokenText(token));
    // Each level of nesting is one more recursive call, so this limit also bounds the use of the
    // stack.
    if (depth > kMaxDepth) return SetParseError(pos, "Elements nested too deeply in %s", name);
    size_t close = token.next;
    // The first '>' after the name ends the start tag, even within quotes. EscapeTagText writes
    // '>' as "&gt;", so a value stored by SetAttribute does not cut its tag short.
    if (!FindChar(close, '>')) return SetParseError(pos, "End of tag not found");
    m_nodes[index].startClose = static_cast<int32_t>(close);
    // For "<p/>" at offset 0, startClose and endClose are 3 and endOpen is 2, the slash.
    // IsEmptyElement recognises the form by this relation.
    if (m_text[close - 1] == '/') {
        m_nodes[index].endOpen = static_cast<int32_t>(close - 1);
        m_nodes[index].endClose = static_cast<int32_t>(close);
        return index;
    }
    m_nodes[index].endOpen = static_cast<int32_t>(close + 1);
    int previous = 0;
    for (;;) {
        int child = ParseElement(index, depth + 1);
        if (child < 0) return -1;
        if (child == 0) break;
        if (previous)
            m_nodes[previous].nextSibling = child;
        else
            m_nodes[index].firstChild = child;
        previous = child;
        // The search for the next child resumes just past this one's closing '>'; otherwise the
        // same child would be parsed again.
        m_nodes[index].endOpen = m_nodes[child].endClose + 1;
    }
    return ParseEndTag(index, name) ? index : -1;
}

// Expects "/", then the name, then '>', counting the tokens on the way. A '>' before the second
// token means an unfinished tag; further tokens after the name are passed over. On success endOpen
// is on the '<' and endClose on the '>'.
bool CTagDocument::ParseEndTag(int index, const std::string& name)
{
    size_t pos = static_cast<size_t>(m_nodes[index].endOpen);
    auto Fail = [this, &pos](const char* format, const std::string& argument) {
        SetParseError(pos, format, argument);
        return false;
    };
    if (!FindChar(pos, '<')) return Fail("End tag of %s element not found", name);
    m_nodes[index].endOpen = static_cast<int32_t>(pos);
    TagToken token;
    int count = 0;
    for (size_t p = pos + 1; NextToken(token, p); p = token.next) {
        std::string_view text = TokenText(token);
        if (!token.quoted && text == ">") {
            if (count < 2) break;
            m_nodes[index].endClose = static_cast<int32_t>(token.start);
            return true;
        }
        ++count;
        if (token.quoted) continue;
        if (count == 1 && text != "/") return Fail("Expecting end tag of element %s", name);
        if (count == 2 && !TagNameMatches(text, name)) return Fail("End tag does not correspond to %s", name);
    }
    return Fail("End tag not completed for element %s", name);
}

// pos stands on the '<' of "<?" or "<!"; on success it moves just past the node.
bool CTagDocument::SkipSpecialNode(size_t& pos) const
{
    // The tests below read the two characters after the '<', so both must exist.
    if (pos + 2 >= m_text.size()) return false;
    std::string_view closing;
    if (m_text[pos + 1] == '?')
        closing = "?>";
    else if (m_text[pos + 2] == '[')
        closing = "]]>";
    else if (m_text[pos + 2] == '-')
        closing = "-->";
    else
        return SkipDeclaration(pos);
    size_t found = pos;
    if (!FindSequence(found, closing)) return false;
    pos = found + closing.size();
    return true;
}

// A declaration may hold an internal subset in brackets: the first '>' outside them ends it.
bool CTagDocument::SkipDeclaration(size_t& pos) const
{
    // In "<!DOCTYPE a [<!ELEMENT a ANY>]>" the first '>' is met at depth 1 and passed; the last
    // one, at depth 0, ends the declaration. Quoted tokens are skipped, so a '>' within quotes
    // does not count.
    int depth = 0;
    TagToken token;
    for (size_t p = pos; NextToken(token, p); p = token.next) {
        if (token.quoted) continue;
        char c = m_text[token.start];
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        else if (c == '>' && depth == 0) {
            pos = token.next;
            return true;
        }
    }
    return false;
}

// A token's end is its last character, not one past it, and next is where reading goes on. With
// "ab" in quotes at offset 10, start is 11, end 12 and next 14; an empty quoted value has end one
// below start. Each delimiter is a token by itself. False means that only blanks were left.
bool CTagDocument::NextToken(TagToken& token, size_t pos) const
{
    const size_t length = m_text.size();
    token.quoted = false;
    if (!SkipWhitespace(pos)) {
        token.start = token.end = token.next = length;
        return false;
    }
    char c = m_text[pos];
    if (c == '"' || c == '\'') {
        token.quoted = true;
        token.start = pos + 1;
        size_t close = pos + 1;
        if (FindChar(close, c)) {
            token.end = close - 1;
            token.next = close + 1;
        } else {
            // A quote that is never closed takes the rest of the text as its value.
            token.end = length - 1;
            token.next = length;
        }
        return true;
    }
    token.start = pos;
    if (IsDelimiter(c)) {
        token.end = pos;
        token.next = pos + 1;
        return true;
    }
    size_t p = pos + 1;
    while (p < length && !IsDelimiter(m_text[p]))
        ++p;
    token.end = p - 1;
    token.next = p;
    return true;
}

// The result is a view into m_text and is invalid once the text is changed, so copy it before an
// edit.
std::string_view CTagDocument::TokenText(const TagToken& token) const
{
    if (token.IsEmpty() || token.start >= m_text.size()) return {};
    size_t end = std::min(token.end, m_text.size() - 1);
    return std::string_view(m_text).substr(token.start, end - token.start + 1);
}

// When nothing is found pos moves to the end of the text, whereas FindSequence leaves it where it
// was.
bool CTagDocument::FindChar(size_t& pos, char ch) const
{
    if (pos >= m_text.size()) return false;
    size_t found = m_text.find(ch, pos);
    if (found == std::string::npos) {
        pos = m_text.size();
        return false;
    }
    pos = found;
    return true;
}

bool CTagDocument::FindSequence(size_t& pos, std::string_view seq) const
{
    size_t found = pos < m_text.size() ? m_text.find(seq, pos) : std::string::npos;
    if (found == std::string::npos) return false;
    pos = found;
    return true;
}

bool CTagDocument::SkipWhitespace(size_t& pos) const
{
    while (pos < m_text.size() && IsBlank(m_text[pos]))
        ++pos;
    return pos < m_text.size();
}

// A requested name of several words matches an element named by its first word.
bool CTagDocument::TagNameMatches(std::string_view token, std::string_view name)
{
    // "p class" matches the element p because a blank follows the matched part; "page" does not,
    // since 'a' cannot follow a complete name.
    if (name.substr(0, token.size()) != token) return false;
    return name.size() == token.size() || IsNameContinuation(name[token.size()]);
}

// Starts behind afterIndex, or at the parent's first child when that is 0, and returns 0 when
// nothing matches. An empty name accepts whichever element comes next.
int CTagDocument::FindElement(int parentIndex, int afterIndex, const std::string& name) const
{
    int element = afterIndex ? m_nodes[afterIndex].nextSibling : m_nodes[parentIndex].firstChild;
    if (name.empty()) return element;
    TagToken token;
    for (; element; element = m_nodes[element].nextSibling) {
        NextToken(token, static_cast<size_t>(m_nodes[element].startOpen) + 1);
        if (TagNameMatches(TokenText(token), name)) return element;
    }
    return 0;
}

// One index out of range resets the whole cursor. Only the range is checked, so a cursor has
// meaning only for the nodes it was saved from.
void CTagDocument::RestoreCursor(const CCursor& cursor)
{
    const auto valid = [this](int index) { return index >= 0 && index < m_nextFree; };
    if (!valid(cursor.parent) || !valid(cursor.current) || !valid(cursor.child)) return ResetCursor();
    m_parent = cursor.parent;
    m_current = cursor.current;
    m_child = cursor.child;
    m_currentIsElement = cursor.currentIsElement;
}

// Searches behind the current element, or from the first one on this level when there is none. A
// miss leaves the cursor alone.
bool CTagDocument::FindNext(const std::string& name)
{
    int element = FindElement(m_parent, m_current, name);
    if (!element) return false;
    m_current = element;
    m_parent = m_nodes[element].parent;
    m_child = 0;
    m_currentIsElement = 1;
    return true;
}

// Repeated calls walk the children, since the search resumes behind m_child. After parsing
// "<a><b/><b/></a>", two calls for "b" find the first and the second; a third returns false and
// the cursor stays on the second. Without a current element, the first one on this level is taken.
bool CTagDocument::FindChild(const std::string& name)
{
    int current = m_current;
    if (!current || !m_currentIsElement) current = FindElement(m_parent, 0, {});
    if (!current) return false;
    int child = FindElement(current, current == m_current ? m_child : 0, name);
    if (!child) return false;
    m_current = current;
    m_currentIsElement = 1;
    m_child = child;
    return true;
}

// The chosen child becomes the current element. If none was chosen, current is 0 and the next
// FindNext begins with the first child.
bool CTagDocument::Enter()
{
    if (!m_current || !m_currentIsElement) return false;
    m_parent = m_current;
    m_current = m_child;
    m_child = 0;
    m_currentIsElement = m_current ? 1 : 0;
    return true;
}

bool CTagDocument::Leave()
{
    if (!m_parent) return false;
    int oldParent = m_parent;
    m_parent = m_nodes[oldParent].parent;
    // Keeping the element just left as the child lets the next FindChild go on behind it.
    m_child = m_current;
    m_current = oldParent;
    m_currentIsElement = 1;
    return true;
}

std::string CTagDocument::GetElementName(int index) const
{
    if (index <= 0 || index >= m_nextFree) return {};
    TagToken token;
    NextToken(token, static_cast<size_t>(m_nodes[index].startOpen) + 1);
    return std::string(TokenText(token));
}

std::string CTagDocument::GetName() const
{
    return GetElementName(m_current);
}

// Finds the quoted value of an attribute. Only the start tag is searched, so a value is never
// taken from (or written into) the element's content when a quote holds a '>'.
bool CTagDocument::FindAttribute(int index, const std::string& name, TagToken& value) const
{
    if (index <= 0 || index >= m_nextFree) return false;
    const size_t limit = static_cast<size_t>(m_nodes[index].startClose);
    TagToken token;
    int number = 0;
    for (size_t p = static_cast<size_t>(m_nodes[index].startOpen) + 1; NextToken(token, p);
         p = token.next, ++number) {
        // limit is the offset of the tag's '>'. That token itself ends at limit + 1, while a
        // quoted value must end before it.
        if (token.next > limit + 1 || (token.quoted && token.next > limit)) return false;
        if (token.quoted) continue;
        std::string_view text = TokenText(token);
        if (text == "/" || text == ">" || text == "?") return false;
        // Token 0 is the element's name and must not be taken for an attribute. In <p id="7">,
        // "id" is token 1, and the value is the quoted token after the '='.
        if (text == "=" || number == 0 || !TagNameMatches(text, name)) continue;
        TagToken equals;
        NextToken(equals, token.next);
        if (!NextToken(value, equals.next)) return false;
        return value.quoted && value.next <= limit;
    }
    return false;
}

// A missing attribute and an empty one both give an empty string.
std::string CTagDocument::GetAttribute(int index, const std::string& name) const
{
    TagToken value;
    if (!FindAttribute(index, name, value)) return {};
    return UnescapeTagText(TokenText(value));
}

std::string CTagDocument::ReadAttribute(const std::string& name) const
{
    if (!m_current || !m_currentIsElement) return {};
    return GetAttribute(m_current, name);
}

std::string CTagDocument::GetText() const
{
    return GetElementText(m_current);
}

// Gives text only for an element without children. Plain text keeps its surrounding blanks and is
// unescaped.
std::string CTagDocument::GetElementText(int index) const
{
    if (index <= 0 || index >= m_nextFree) return {};
    const TagNode& node = m_nodes[index];
    if (node.firstChild || IsEmptyElement(index)) return {};
    const size_t from = static_cast<size_t>(node.startClose) + 1;
    const size_t to = static_cast<size_t>(node.endOpen);
    if (to <= from) return {};
    size_t p = from;
    while (p < to && IsBlank(m_text[p]))
        ++p;
    // If the content starts with a CDATA section that closes before the end tag, only the inside
    // of the section is returned, and without unescaping: "<![CDATA[x<y]]>" gives "x<y".
    if (p + kCdataOpen.size() + kCdataClose.size() <= to &&
        m_text.compare(p, kCdataOpen.size(), kCdataOpen) == 0) {
        size_t close = m_text.find(kCdataClose, p + kCdataOpen.size());
        if (close != std::string::npos && close + kCdataClose.size() <= to)
            return m_text.substr(p + kCdataOpen.size(), close - p - kCdataOpen.size());
    }
    return UnescapeTagText(std::string_view(m_text).substr(from, to - from));
}

// Quotes are escaped only for attributes, where they would end the value. Escaping '&' as well
// lets a literal "&lt;" survive: it is stored as "&amp;lt;" and UnescapeTagText gives "&lt;" back,
// since it does not scan its own output again.
std::string CTagDocument::EscapeTagText(std::string_view text, bool attributeMode)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += attributeMode ? "&apos;" : "'";
            break;
        case '"':
            out += attributeMode ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string CTagDocument::UnescapeTagText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const Entity& e : Entities) {
                if (text.compare(i, e.text.size(), e.text) == 0) {
                    out += e.ch;
                    // One less than the entity's length, because the loop's own step adds the last
                    // character.
                    i += e.text.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

bool CTagDocument::IsEmptyElement(int index) const
{
    return m_nodes[index].startClose == m_nodes[index].endOpen + 1;
}

bool CTagDocument::HasNothingBetweenTags(int index) const
{
    return m_nodes[index].startClose + 1 == m_nodes[index].endOpen;
}

// Opening <p/> must give a start tag and an end tag that read back: not so for "<p//>", whose
// opened tag still ends in "/>", nor for an element named ">" (from "<\n>/>").
bool CTagDocument::CanOpen(int index, const std::string& name) const
{
    const size_t slash = static_cast<size_t>(m_nodes[index].endOpen);
    return name != ">" && slash > 0 && m_text[slash - 1] != '/';
}

// The document counts as 0 and the root element as 1, the same scale as the depth in ParseElement.
int CTagDocument::Depth(int index) const
{
    int depth = 0;
    for (; index; index = m_nodes[index].parent)
        ++depth;
    return depth;
}

bool CTagDocument::WriteAttribute(const std::string& name, const std::string& value)
{
    if (!m_current || !m_currentIsElement) return false;
    return SetAttribute(m_current, name, value);
}

// Replaces the text between the existing quotes, or adds a new attribute before the "/>" or '>'.
// Both kinds of quote are escaped, so the value fits whichever kind the document uses. The size is
// checked before anything changes.
bool CTagDocument::SetAttribute(int index, const std::string& name, const std::string& value)
{
    std::string escaped = EscapeTagText(value, true);
    TagToken found;
    size_t offset;
    size_t count = 0;
    std::string insert;
    if (FindAttribute(index, name, found)) {
        offset = found.start;
        count = found.IsEmpty() ? 0 : found.end - found.start + 1;
        insert = std::move(escaped);
    } else {
        const TagNode& node = m_nodes[index];
        offset = static_cast<size_t>(IsEmptyElement(index) ? node.endOpen : node.startClose);
        insert = " " + name + "=\"" + escaped + "\"";
    }
    if (!FitsOffsets(m_text.size() - count + insert.size())) return false;
    int delta = static_cast<int>(ReplaceText(offset, count, insert)) - static_cast<int>(count);
    // The element's own start does not move, but everything behind the edit does: replacing "7"
    // with "12" shifts these three by 1.
    m_nodes[index].startClose += delta;
    m_nodes[index].endOpen += delta;
    m_nodes[index].endClose += delta;
    ShiftPositions(index, delta, false);
    return true;
}

// Returns the inserted length.
size_t CTagDocument::ReplaceText(size_t offset, size_t count, const std::string& insert)
{
    offset = std::min(offset, m_text.size());
    count = std::min(count, m_text.size() - offset);
    // Changes the text alone; the caller must then correct the offsets of the nodes, or they point
    // at the wrong characters.
    m_text.replace(offset, count, insert);
    return insert.size();
}

// Walks the subtree without recursion: down to the first child, else on to the next sibling, else
// up until a sibling is found. It stops on returning to index, so that element's siblings are not
// moved.
void CTagDocument::ShiftSubtree(int index, int delta)
{
    int node = index;
    for (;;) {
        TagNode& n = m_nodes[node];
        n.startOpen += delta;
        n.startClose += delta;
        n.endOpen += delta;
        n.endClose += delta;
        if (n.firstChild) {
            node = n.firstChild;
            continue;
        }
        while (node != index && !m_nodes[node].nextSibling)
            node = m_nodes[node].parent;
        if (node == index) return;
        node = m_nodes[node].nextSibling;
    }
}

// After delta characters changed at an element: later elements move whole, enclosing ones at their end.
void CTagDocument::ShiftPositions(int index, int delta, bool skipChildren)
{
    if (delta == 0) return;
    if (!skipChildren)
        for (int child = m_nodes[index].firstChild; child; child = m_nodes[child].nextSibling)
            ShiftSubtree(child, delta);
    // An ancestor's start tag lies before the change, so only its end offsets move. The element's
    // own offsets are left to the caller.
    for (int node = index; node; node = m_nodes[node].parent) {
        for (int sibling = m_nodes[node].nextSibling; sibling; sibling = m_nodes[sibling].nextSibling)
            ShiftSubtree(sibling, delta);
        TagNode& parent = m_nodes[m_nodes[node].parent];
        parent.endOpen += delta;
        parent.endClose += delta;
    }
}

// With a reference element the point is its '<' or just past its '>'; without one it is the start
// or end of the parent's content, or of the whole text.
size_t CTagDocument::LocateInsertPoint(int parentIndex, int refIndex, bool before) const
{
    const TagNode& parent = m_nodes[parentIndex];
    size_t offset;
    if (refIndex)
        offset = static_cast<size_t>(before ? m_nodes[refIndex].startOpen : m_nodes[refIndex].endClose + 1);
    else if (parentIndex && IsEmptyElement(parentIndex))
        offset = static_cast<size_t>(parent.startClose);
    else if (parentIndex)
        offset = static_cast<size_t>(before ? parent.startClose + 1 : parent.endOpen);
    else
        offset = before ? 0 : m_text.size();
    // Moves over blanks when a tag or the end of the text follows, so an existing line break stays
    // with the element before it. If other text follows, the point is not moved.
    if (!IsEmptyElement(parentIndex)) {
        size_t next = offset;
        if (!SkipWhitespace(next) || m_text[next] == '<') offset = next;
    }
    return offset;
}

// Links after refIndex, before it, or at either end of the parent's children when refIndex is 0.
// refIndex must be a child of parentIndex, because the search for its predecessor ends only on
// meeting it.
void CTagDocument::LinkNode(int index, int parentIndex, int refIndex, bool before)
{
    TagNode& parent = m_nodes[parentIndex];
    if (refIndex && !before) {
        m_nodes[index].nextSibling = m_nodes[refIndex].nextSibling;
        m_nodes[refIndex].nextSibling = index;
        return;
    }
    if (before) {
        int stop = refIndex ? refIndex : parent.firstChild;
        if (parent.firstChild == stop) {
            parent.firstChild = index;
        } else {
            int previous = parent.firstChild;
            while (m_nodes[previous].nextSibling != stop)
                previous = m_nodes[previous].nextSibling;
            m_nodes[previous].nextSibling = index;
        }
        m_nodes[index].nextSibling = stop;
        return;
    }
    if (!parent.firstChild) {
        parent.firstChild = index;
        return;
    }
    int last = parent.firstChild;
    while (m_nodes[last].nextSibling)
        last = m_nodes[last].nextSibling;
    m_nodes[last].nextSibling = index;
}

// Adds a sibling next to the current element, or with asChild a child next to the chosen one.
// Every refusal returns before the text or the links change.
bool CTagDocument::AppendElement(const std::string& name, const std::string& value, bool before, bool asChild)
{
    int parentIndex, refIndex;
    if (!asChild) {
        parentIndex = m_parent;
        refIndex = m_current;
        // A document has one root, so a second element at the top level is refused.
        if (parentIndex == 0 && m_nodes[0].firstChild) return false;
    } else {
        if (!m_current || !m_currentIsElement) return false;
        parentIndex = m_current;
        refIndex = m_child;
    }
    // A document the program writes must be readable again.
    if (Depth(parentIndex) + 1 > kMaxDepth) return false;
    std::string escaped = EscapeTagText(value, false);
    std::string element =
        escaped.empty() ? "<" + name + "/>\r\n" : "<" + name + ">" + escaped + "</" + name + ">\r\n";
    if (!FitsOffsets(m_text.size() + element.size() + name.size() + 8)) return false;
    if (parentIndex == 0) m_nodes[0].endOpen = static_cast<int32_t>(m_text.size());
    const bool openEmpty = parentIndex && IsEmptyElement(parentIndex);
    const bool nothingBetween = HasNothingBetweenTags(parentIndex);
    std::string parentName = openEmpty ? GetElementName(parentIndex) : std::string();
    if (openEmpty && !CanOpen(parentIndex, parentName)) return false;
    if (!FitsOffsets(m_text.size() + element.size() + parentName.size() + 8)) return false;

    size_t offset = LocateInsertPoint(parentIndex, refIndex, before);
    // A line break is written in front of the new element in both cases, which puts its '<' two
    // characters further on: in "<p/>" or "<p></p>" at offset 0 it lands at 5.
    if (openEmpty || nothingBetween) offset += 2;
    int index = AllocateNode();
    LinkNode(index, parentIndex, refIndex, before);
    // Taken only after AllocateNode, which may move the nodes and leave earlier references
    // dangling.
    TagNode& node = m_nodes[index];
    node.parent = parentIndex;
    const int nameLength = static_cast<int>(name.size());
    node.startOpen = static_cast<int32_t>(offset);
    if (escaped.empty()) {
        node.startClose = node.startOpen + nameLength + 2;
        node.endOpen = node.startClose - 1;
        node.endClose = node.startClose;
    } else {
        // For "<x>ab</x>" at offset 5 these give startClose 7, endOpen 10 and endClose 13.
        node.startClose = node.startOpen + nameLength + 1;
        node.endOpen = node.startClose + static_cast<int32_t>(escaped.size()) + 1;
        node.endClose = node.endOpen + nameLength + 2;
    }

    int delta;
    TagNode& parent = m_nodes[parentIndex];
    if (openEmpty) {
        // <p/> becomes <p>, a line break, the new element and </p>.
        std::string insert = ">\r\n" + element + "</" + parentName;
        delta = static_cast<int>(ReplaceText(static_cast<size_t>(parent.endOpen), 1, insert)) - 1;
        parent.startClose -= 1;
        // Set back here because ShiftPositions adds the whole delta afterwards. Adding <x/> to
        // "<p/>" at 0 gives delta 11, and endOpen goes from 2 to 0 and then to 11, the '<' of
        // "</p>".
        parent.endOpen -= static_cast<int32_t>(parentName.size()) + 1;
    } else if (nothingBetween) {
        delta =
            static_cast<int>(ReplaceText(static_cast<size_t>(parent.startClose) + 1, 0, "\r\n" + element));
    } else {
        delta = static_cast<int>(ReplaceText(offset, 0, element));
    }
    ShiftPositions(index, delta, false);
    // The cursor moves to the new element, so appending the same way again works relative to it.
    if (asChild) {
        m_child = index;
    } else {
        m_current = index;
        m_child = 0;
    }
    m_currentIsElement = 1;
    return true;
}

// Grows by half but stays within the reserved capacity while there is some left: 108 nodes become
// 162, or 120 if that is the capacity. The slot is cleared because a released one may be handed
// out again.
int CTagDocument::AllocateNode()
{
    if (static_cast<size_t>(m_nextFree) >= m_nodes.size()) {
        size_t grown = m_nodes.size() + std::max<size_t>(m_nodes.size() / 2, 1);
        if (m_nodes.capacity() > m_nodes.size()) grown = std::min(grown, m_nodes.capacity());
        m_nodes.resize(grown);
    }
    int index = m_nextFree++;
    m_nodes[index] = TagNode{};
    return index;
}

// Gives back only the node allocated last; for another index nothing happens, and node 0 is never
// released.
void CTagDocument::ReleaseNode(int index)
{
    if (index == m_nextFree - 1 && index > 0) --m_nextFree;
}
