// Parses arbitrary text, walks every element and applies edits chosen by the input; after every
// successful write the text must parse again to the same tree and offsets.
#include "model/tagdocument.h"
#include "model/tagtree.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A byte picks an entry modulo the table size: 9 % 7 = 2 gives "Preference File". Adding or moving
// entries changes what stored inputs do.
const char* const Names[] = {"root", "k", "Preference File", "TRANSITION_EFFECT_SETTING", "a", "x[1]", "b"};
const char* const AttributeNames[] = {"NAME", "x", "y", "File", "a"};

void Check(bool condition, const char* what, const CTagDocument& doc, const std::string& why = {})
{
    if (condition) return;
    std::fprintf(stderr, "%s %s\n--- text ---\n%s\n", what, why.c_str(), doc.m_text.c_str());
    std::abort();
}

// Every element in document order, through the public cursor.
void WalkAll(CTagDocument& doc, int depth)
{
    while (doc.FindNext()) {
        (void)doc.GetName();
        (void)doc.GetText();
        for (const char* name : AttributeNames)
            (void)doc.ReadAttribute(name);
        // Caps the recursion so deeply nested input cannot exhaust the stack. Elements at depth
        // 300 are still read, but not entered. Leave runs only after a successful Enter, which
        // keeps the cursor balanced.
        if (depth < 300 && doc.Enter()) {
            WalkAll(doc, depth + 1);
            doc.Leave();
        }
    }
}

bool IsBlankText(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Keeps only a pointer to the operations and a reference to the text, so both must outlive the
// editor.
class CEditor
{
public:
    CEditor(const uint8_t* ops, size_t count, const std::string& text)
        : m_ops(ops), m_count(count), m_text(text)
    {
    }
    void Run(CTagDocument& doc);

private:
    uint8_t Byte(size_t i) const { return i < m_count ? m_ops[i] : 0; }
    std::string Value(uint8_t a, uint8_t b) const;
    void CheckWrite(const CTagDocument& doc, bool done, const std::string& before, bool wasReadable);

    const uint8_t* m_ops;
    size_t m_count;
    const std::string& m_text;
};

std::string CEditor::Value(uint8_t a, uint8_t b) const
{
    // The empty test also prevents a modulo by zero. With 100 bytes of text, a = 2 and b = 5 give
    // 262 % 100 = 62, so five bytes from offset 62; substr shortens the piece at the end of the
    // text.
    if (m_text.empty() || (b & 0x0F) == 0) return {};
    return m_text.substr((a * 131u) % m_text.size(), b & 0x0F);
}

void CEditor::CheckWrite(const CTagDocument& doc, bool done, const std::string& before, bool wasReadable)
{
    if (!done) {
        // A refused write must leave no partial edit behind.
        Check(doc.m_text == before, "a refused write changed the text", doc);
        return;
    }
    // A document whose text did not parse may hold an unfinished construct before a new root.
    if (!wasReadable) return;
    std::string why;
    Check(ReparsesToSameTree(doc, &why), "edited tree differs from its reparse:", doc, why);
}

void CEditor::Run(CTagDocument& doc)
{
    // Writes keep a readable document readable; one that never parsed stays unchecked.
    const bool readable = doc.IsValid() || IsBlankText(doc.m_text);
    // Each operation takes three bytes, and a shorter rest is ignored.
    for (size_t i = 0; i + 2 < m_count; i += 3) {
        uint8_t op = Byte(i), a = Byte(i + 1), b = Byte(i + 2);
        const std::string name = Names[a % std::size(Names)];
        switch (op % 7) {
        case 0:
            doc.FindNext((b & 1) ? std::string() : name);
            break;
        case 1:
            doc.Enter();
            break;
        case 2:
            doc.Leave();
            break;
        case 3: {
            const std::string before = doc.m_text;
            // b is split into bits: the low four give the value's length, 0x10 and 0x20 the two
            // flags. So 0x25 means five bytes, first flag off, second on.
            bool done = doc.AppendElement(name, Value(a, b), (b & 0x10) != 0, (b & 0x20) != 0);
            CheckWrite(doc, done, before, readable);
            break;
        }
        case 4: {
            const std::string before = doc.m_text;
            // The roles are swapped here: b picks the position, while a picks both the attribute
            // and the length. With a = 7 that is "y" and seven bytes.
            bool done = doc.WriteAttribute(AttributeNames[a % std::size(AttributeNames)], Value(b, a));
            CheckWrite(doc, done, before, readable);
            break;
        }
        case 5:
            doc.FindChild((b & 1) ? std::string() : name);
            break;
        default:
            (void)doc.GetText();
            (void)doc.ReadAttribute(AttributeNames[b % std::size(AttributeNames)]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The first byte gives 0 to 31 operations, capped by what is there. For ten bytes starting
    // with 2, six are operations and the last three are the text.
    size_t opBytes = std::min<size_t>(size - 1, (data[0] % 32) * 3);
    const uint8_t* ops = data + 1;
    std::string text(reinterpret_cast<const char*>(data + 1 + opBytes), size - 1 - opBytes);

    CTagDocument doc;
    bool parsed = doc.Parse(text);
    Check(parsed == doc.IsValid(), "Parse result and IsValid disagree", doc);
    if (parsed) {
        std::string why;
        Check(ReparsesToSameTree(doc, &why), "parse is not repeatable:", doc, why);
    }
    WalkAll(doc, 0);
    // The walk has moved the cursor, so the text is parsed again before the edits start.
    doc.Parse(text);
    CEditor(ops, opBytes, text).Run(doc);

    // Runs the same operations on a document that never parsed anything, with values still cut
    // from the input text.
    CTagDocument fresh;
    CEditor(ops, opBytes, text).Run(fresh);
    return 0;
}
