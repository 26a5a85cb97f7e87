/*
 * Checks a tag-text document that parses markup into a table of records holding text offsets,
 * walks it with a cursor and edits the text in place. Tables of cases drive the parser, attribute
 * reading, content reading and insertion; single tests cover cursor moves, limits, copying and
 * unusual bytes. Cursor calls depend on their order: a find makes an element current, Enter goes
 * inside it and Leave comes back out. After most edits the text is parsed again and the two trees
 * compared, because an edit has to shift the stored offsets exactly as a fresh parse would place
 * them.
 */
#include "model/tagdocument.h"
#include "model/tagtree.h"

#include <gtest/gtest.h>

namespace {

// Gives well-formed text nested exactly depth levels deep, so a depth of 2 gives <a><a></a></a>.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

struct ParseCase
{
    const char* text;
    bool valid;
    // Rows with valid set leave this empty, since the test then expects the "-" it stored
    // beforehand.
    const char* error; // expected m_errorText; "-" when the parse leaves it unchanged
};

class TagDocumentParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(TagDocumentParse, GivesTheResultAndErrorText)
{
    const ParseCase& c = GetParam();
    CTagDocument doc;
    // A marker that no parse error uses, so the test can tell an untouched error text from one
    // that was set or cleared.
    doc.m_errorText = "-";
    EXPECT_EQ(doc.Parse(std::string(c.text)), c.valid);
    EXPECT_EQ(doc.IsValid(), c.valid);
    EXPECT_EQ(doc.m_errorText, c.valid ? "-" : c.error);
    // The text is kept even when the parse fails.
    EXPECT_EQ(doc.m_text, c.text);
    // After a failed parse the cursor must find nothing, even if some elements were read before
    // the fault.
    if (!c.valid) {
        EXPECT_FALSE(doc.FindNext());
    }
}

// A name ends at the first blank, so <Preference File> is closed by </Preference File> and errors
// name it Preference. A start tag ends at the first '>' whatever surrounds it: in <a><b x='1'</a>
// the tag of b runs on to the last '>', which leaves both elements open and gives "Element tag not
// found". In a DOCTYPE, however, quotes do hide a ']' or a '>'. An empty text and a lone end tag
// fail without setting an error text.
const ParseCase ParseCases[] = {
    {"<a/>", true, ""},
    {"<?xml version='1.0'?>\r\n<!-- note --><!DOCTYPE x [ <!ENTITY y 'z'> ]><root/><second/>", true, ""},
    {"<!- one dash is a comment --><r/>", true, ""},
    {"<?><!--><r/>", true, ""}, // closing sequences are searched from the '<'
    {"<![CDATA[ <x> ]]><r/>", true, ""},
    {"text before <r>mixed <b/> content</r> after", true, ""},
    {"<Preference File>D:\\pics</Preference File>", true, ""},
    {"<a></a x='>' >", true, ""},
    {"<a>x</b>", false, "End tag does not correspond to a"},
    {"<ab></a>", false, "End tag does not correspond to ab"},
    {"<a></ab>", false, "End tag does not correspond to a"},
    {"<a>x", false, "Element tag not found"},
    {"no elements at all", false, "Element tag not found"},
    {"<a>x</a", false, "End tag not completed for element a"},
    {"<a>x</>", false, "End tag not completed for element a"},
    {"<a>x</a '>", false, "End tag not completed for element a"},
    {"", false, "-"},
    {"</a>", false, "-"},
    {"<  \r\n", false, "Abrupt end within tag"},
    {"<'a'/>", false, "Tag starts with quote"},
    {"<!-- open", false, "Invalid node"},
    {"<?pi", false, "Invalid node"},
    {"<!", false, "Invalid node"},
    {"<!DOCTYPE x [ <!ENTITY y 'z'> ]", false, "Invalid node"},
    {"<a", false, "End of tag not found"},
    {"<a><b x='1'</a>", false, "Element tag not found"},
    {"<a x='>'/>", false, "Element tag not found"}, // quotes do not hide the '>' that ends a start tag
    {"<!DOCTYPE x [ <!ENTITY y ']'> ]><r/>", true, ""},
    {"<!DOCTYPE x \"a>b\"><r/>", true, ""},
    {"<x[1]>v</x>", true, ""},
    {"<Preference File>x</Other>", false, "End tag does not correspond to Preference"},
    {"<r>\xC3</r>", true, ""}, // a stray lead byte never hides the '<' after it
    {"<\xE5\x86\x99>t</\xE5\x86>", false, "End tag does not correspond to \xE5\x86\x99"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TagDocumentParse, testing::ValuesIn(ParseCases));

// An empty element has no end tag of its own: endOpen is the offset of its '/' and endClose shares
// the '>' with startClose. Here '<' is at 2 after two blanks, '/' at 10 and '>' at 11.
TEST(TagDocument, EmptyElementOffsets)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("  <a x='1'/>"));
    ASSERT_TRUE(doc.FindNext("a"));
    const TagNode& n = doc.Nodes()[doc.CurrentIndex()];
    EXPECT_EQ(n.startOpen, 2);
    EXPECT_EQ(n.startClose, 11);
    EXPECT_EQ(n.endOpen, 10);
    EXPECT_EQ(n.endClose, 11);
    EXPECT_EQ(doc.GetText(), "");
}

TEST(TagDocument, NodeOffsetsAndLinks)
{
    // <r>\r\n<a/>\r\n<b>t</b>\r\n</r>\r\n
    CTagDocument doc;
    // Each \r\n counts as two characters, so <a/> starts at 5 and <b> at 11.
    ASSERT_TRUE(doc.Parse("<r>\r\n<a/>\r\n<b>t</b>\r\n</r>\r\n"));
    const auto& nodes = doc.Nodes();
    // Record 0 stands for the document itself and the root is its first child. Index 0 therefore
    // also serves as "none" in the links, as in the nextSibling of the last child.
    EXPECT_EQ(nodes[0].firstChild, 1);
    const TagNode& r = nodes[1];
    // The end tag </r> opens at 21 and closes at 24; the line break after it belongs to no record.
    EXPECT_EQ((std::vector<int>{r.startOpen, r.startClose, r.endOpen, r.endClose, r.parent, r.firstChild}),
              (std::vector<int>{0, 2, 21, 24, 0, 2}));
    const TagNode& a = nodes[2];
    EXPECT_EQ((std::vector<int>{a.startOpen, a.startClose, a.endOpen, a.endClose, a.parent, a.nextSibling}),
              (std::vector<int>{5, 8, 7, 8, 1, 3}));
    const TagNode& b = nodes[3];
    EXPECT_EQ((std::vector<int>{b.startOpen, b.startClose, b.endOpen, b.endClose, b.parent, b.nextSibling}),
              (std::vector<int>{11, 13, 15, 18, 1, 0}));
    // Record 0 and three elements are in use. The table itself is larger than that, so its size
    // must not be taken for the number of elements.
    EXPECT_EQ(doc.NextFreeIndex(), 4);
    EXPECT_GE(doc.Nodes().size(), 8u);
}

TEST(TagDocument, DepthIsCapped)
{
    CTagDocument doc;
    // The limit is inclusive: kMaxDepth levels parse and one more fails.
    EXPECT_TRUE(doc.Parse(Nested(CTagDocument::kMaxDepth)));
    EXPECT_FALSE(doc.Parse(Nested(CTagDocument::kMaxDepth + 1)));
    EXPECT_EQ(doc.m_errorText, "Elements nested too deeply in a");
    std::string deep;
    // These tags are never closed, yet the error is about depth and not about a missing end tag.
    // The limit is thus applied on the way down, before the end of the text is reached.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_FALSE(doc.Parse(deep));
    EXPECT_EQ(doc.m_errorText, "Elements nested too deeply in a");
}

TEST(TagDocument, RefusesTextsBeyondThirtyTwoBitOffsets)
{
    // Offsets are kept as int. INT32_MAX itself is already refused, and 1 << 32 would become 0 if
    // it were cut to 32 bits before the comparison.
    EXPECT_TRUE(CTagDocument::FitsOffsets(1u << 30));
    EXPECT_FALSE(CTagDocument::FitsOffsets(size_t(INT32_MAX)));
    EXPECT_FALSE(CTagDocument::FitsOffsets(size_t(1) << 32));
}

TEST(TagDocument, TopLevelReadsOnlyTheRoot)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<?xml version='1.0'?><!DOCTYPE x [ <!ENTITY y 'z'> ]><root/><second/>"));
    // The XML declaration and the DOCTYPE make no records, so the first find lands on the root.
    // The second root is not read, and the failed find leaves the cursor where it was.
    EXPECT_TRUE(doc.FindNext());
    EXPECT_EQ(doc.GetName(), "root");
    EXPECT_FALSE(doc.FindNext());
    EXPECT_EQ(doc.GetName(), "root");
}

TEST(TagDocument, MultiWordNamesMatchTheirFirstWord)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<r><Preference File>D:\\pics</Preference File><PreferenceX/></r>"));
    ASSERT_TRUE(doc.FindNext("r"));
    ASSERT_TRUE(doc.Enter());
    // The name searched for is cut at its blank as well, so it matches the stored name Preference.
    ASSERT_TRUE(doc.FindNext("Preference File"));
    EXPECT_EQ(doc.GetName(), "Preference");
    EXPECT_EQ(doc.GetText(), "D:\\pics");
    // The search goes on after the current element, and whole names are compared: PreferenceX does
    // not match Preference.
    EXPECT_FALSE(doc.FindNext("Preference"));
    EXPECT_TRUE(doc.FindNext("PreferenceX"));
}

TEST(TagDocument, CursorWalksForwardOnly)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<r><a>1</a><b>2</b><a>3</a></r>"));
    EXPECT_FALSE(doc.Enter()); // nothing current yet
    ASSERT_TRUE(doc.FindNext("r"));
    ASSERT_TRUE(doc.Enter());
    // Right after the first Enter the cursor is inside r but before its first child, so there is
    // no current element and the name is empty.
    EXPECT_EQ(doc.CurrentIsElement(), 0);
    EXPECT_EQ(doc.GetName(), "");
    ASSERT_TRUE(doc.FindNext("b"));
    EXPECT_FALSE(doc.FindNext("x")); // a failed search leaves the cursor
    EXPECT_EQ(doc.GetText(), "2");
    // The search starts after b, so it finds the third child and not the first one, which has the
    // same name.
    ASSERT_TRUE(doc.FindNext("a"));
    EXPECT_EQ(doc.GetText(), "3");
    int third = doc.CurrentIndex();
    ASSERT_TRUE(doc.Leave());
    EXPECT_EQ(doc.GetName(), "r");
    // Leave makes the parent current and remembers the child it came from; the next Enter returns
    // to that child.
    EXPECT_EQ(doc.ChildIndex(), third);
    ASSERT_TRUE(doc.Enter()); // back on the remembered child
    EXPECT_EQ(doc.CurrentIndex(), third);
    ASSERT_TRUE(doc.Leave());
    // At the top level there is no parent left to go to; the cursor stays there with parent 0.
    EXPECT_FALSE(doc.Leave());
    EXPECT_EQ(doc.ParentIndex(), 0);
}

TEST(TagDocument, FindChildMovesTheRememberedChild)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<r><a/><b/><a x='2'/></r>"));
    ASSERT_TRUE(doc.FindChild("a")); // makes the root current first
    EXPECT_EQ(doc.GetName(), "r");
    // The search continues from the remembered child, so it reaches the second a, the one with
    // x='2'.
    ASSERT_TRUE(doc.FindChild("a"));
    ASSERT_TRUE(doc.Enter());
    EXPECT_EQ(doc.ReadAttribute("x"), "2");
    // Enter made the second a current, so this looks among its children, and it has none; b is a
    // sibling.
    EXPECT_FALSE(doc.FindChild("b"));
}

struct AttributeCase
{
    const char* text;
    const char* name;
    const char* value;
};

class TagDocumentAttribute : public testing::TestWithParam<AttributeCase>
{
};

TEST_P(TagDocumentAttribute, ReadsTheUnescapedQuotedValue)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse(std::string(GetParam().text)));
    ASSERT_TRUE(doc.FindNext());
    EXPECT_EQ(doc.ReadAttribute(GetParam().name), GetParam().value);
}

// The name asked for is cut at its first blank, so "NAME X" looks for NAME, and it skips the tag
// name to find '2'. A quoted token never counts as a name, which is why 'b'='1' is passed over in
// favour of b='2'. A missing attribute and an empty one both give an empty string.
const AttributeCase AttributeCases[] = {
    {"<a x='1' y='it&apos;s'/>", "y", "it's"},
    {"<a x='1' y='it&apos;s'/>", "x", "1"},
    {"<a x=1>t</a>", "x", ""},
    {"<a x=1 x='2'/>", "x", ""}, // an unquoted value ends the search
    {"<a x=1 y='2'/>", "y", "2"},
    {"<a x = \"&lt;&quot;&gt;\"/>", "x", "<\">"},
    {"<a x=''/>", "x", ""},
    {"<a b='1'/>", "a", ""}, // the tag name is not an attribute
    {"<a 'b'='1' b='2'/>", "b", "2"},
    {"<a x='1'/><b y='2'/>", "y", ""},
    {"<a>y='1'</a>", "y", ""},
    {"<a x='>' y='1'>t</a>", "y", ""}, // never reads past the start tag
    {"<NAME X='1' NAME='2'/>", "NAME X", "2"},
    {"<a x y '1'/>", "x", "1"}, // the value is the token two places on, '=' or not
    {"<a x>'1'</a>", "x", ""},  // nor is a value taken from the content
};
INSTANTIATE_TEST_SUITE_P(Cases, TagDocumentAttribute, testing::ValuesIn(AttributeCases));

struct TextCase
{
    const char* text;
    const char* content;
};

class TagDocumentText : public testing::TestWithParam<TextCase>
{
};

TEST_P(TagDocumentText, ReadsTheContent)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse(std::string(GetParam().text)));
    ASSERT_TRUE(doc.FindNext());
    EXPECT_EQ(doc.GetText(), GetParam().content);
}

// Entities are replaced once only: &amp;amp; becomes &amp; and stays so. Unknown or unfinished
// entities are left as they are. A CDATA section preceded only by blanks gives its own content and
// drops what follows it, while plain text keeps its blanks. An element with child elements gives
// an empty string.
const TextCase TextCases[] = {
    {"<a>&lt;b&gt; &amp;amp; &copy;</a>", "<b> &amp; &copy;"},
    {"<a> <![CDATA[1 < 2]]> tail</a>", "1 < 2"},
    {"<a><![CDATA[]]></a>", ""},
    {"<a> x </a>", " x "},
    {"<a>\r\n&quot;&apos;&am</a>", "\r\n\"'&am"},
    {"<a>t&lt</a>", "t&lt"},
    {"<a><b>1</b></a>", ""},
    {"<a><!-- c --></a>", "<!-- c -->"},
    {"<a></a>", ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, TagDocumentText, testing::ValuesIn(TextCases));

TEST(TagDocumentWrite, BuildsFromEmptyText)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.AppendElement("root"));
    EXPECT_EQ(doc.m_text, "<root/>\r\n");
    // The last two arguments are before and asChild. Adding a child to <root/> turns it into a
    // start tag, puts a line break after it and writes an end tag.
    ASSERT_TRUE(doc.AppendElement("k", "1 & 2", false, true));
    EXPECT_EQ(doc.m_text, "<root>\r\n<k>1 &amp; 2</k>\r\n</root>\r\n");
    // Without asChild this would be a sibling of the root. A second root is refused, and text and
    // cursor stay unchanged.
    EXPECT_FALSE(doc.AppendElement("second"));
    EXPECT_EQ(doc.m_text, "<root>\r\n<k>1 &amp; 2</k>\r\n</root>\r\n");
    EXPECT_EQ(doc.GetName(), "root");
    EXPECT_TRUE(ReparsesToSameTree(doc));
}

TEST(TagDocumentWrite, EnterAppendLeave)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.AppendElement("root"));
    ASSERT_TRUE(doc.Enter());
    ASSERT_TRUE(doc.AppendElement("a", "1"));
    ASSERT_TRUE(doc.AppendElement("b"));
    ASSERT_TRUE(doc.Enter());
    // Markup characters are escaped in content, but the quotes in d below are not; in attribute
    // values quotes are escaped too.
    ASSERT_TRUE(doc.AppendElement("c", "<x>"));
    ASSERT_TRUE(doc.Leave());
    ASSERT_TRUE(doc.AppendElement("d", "'\""));
    ASSERT_TRUE(doc.Leave());
    EXPECT_EQ(doc.m_text,
              "<root>\r\n<a>1</a>\r\n<b>\r\n<c>&lt;x&gt;</c>\r\n</b>\r\n<d>'\"</d>\r\n</root>\r\n");
    EXPECT_TRUE(ReparsesToSameTree(doc));
    EXPECT_EQ(doc.GetName(), "root");
}

TEST(TagDocumentWrite, ChildFormKeepsTheCurrentElement)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.AppendElement("root"));
    ASSERT_TRUE(doc.AppendElement("a", "1", false, true));
    // The child added last is the remembered one, so b goes after a while root stays current.
    ASSERT_TRUE(doc.AppendElement("b", "2", false, true));
    EXPECT_EQ(doc.GetName(), "root");
    EXPECT_EQ(doc.GetElementName(doc.ChildIndex()), "b");
    EXPECT_EQ(doc.m_text, "<root>\r\n<a>1</a>\r\n<b>2</b>\r\n</root>\r\n");
    EXPECT_FALSE(CTagDocument().AppendElement("x", "", false, true)); // no current element
    EXPECT_TRUE(ReparsesToSameTree(doc));
}

struct EditCase
{
    const char* text;
    const char* path; // elements to walk to, separated by '/', entering each but the last
    const char* name;
    const char* value;
    bool before;
    bool asChild;
    const char* result;
};

class TagDocumentEdit : public testing::TestWithParam<EditCase>
{
};

// Walks to a place in the parsed text, inserts one element there and checks both the exact text
// and the shifted offsets.
TEST_P(TagDocumentEdit, InsertsAtTheRightPlace)
{
    const EditCase& c = GetParam();
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse(std::string(c.text)));
    std::string path = c.path;
    // A step of ">" enters the current element and any other step is searched for by name. "r/>/p"
    // therefore finds r, enters it and finds p, while a path ending in ">" leaves the cursor
    // inside with no current child.
    for (size_t from = 0; !path.empty();) {
        size_t slash = path.find('/', from);
        std::string step = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (step == ">")
            ASSERT_TRUE(doc.Enter());
        else
            ASSERT_TRUE(doc.FindNext(step)) << step;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    ASSERT_TRUE(doc.AppendElement(c.name, c.value, c.before, c.asChild));
    EXPECT_EQ(doc.m_text, c.result);
    std::string why;
    EXPECT_TRUE(ReparsesToSameTree(doc, &why)) << why;
}

// A new sibling goes after the blanks that follow the current element, but directly behind it when
// other text follows: <a/>tail becomes <a/><b/>, a line break and then tail. With no current
// child, it goes after the last child. Inserting <n/> and its line break adds 6 characters, so the
// end tag of a in <r><a><b/></a><c/></r> moves from 10 to 16, and c and the end of r must move as
// well.
const EditCase EditCases[] = {
    {"<p></p>", "p", "k", "", false, true, "<p>\r\n<k/>\r\n</p>"},
    {"<p x='1'/>", "p", "k", "v", false, true, "<p x='1'>\r\n<k>v</k>\r\n</p>"},
    {"<r><p/></r>", "r/>/p", "k", "", false, true, "<r><p>\r\n<k/>\r\n</p></r>"},
    {"<p>hello</p>", "p", "k", "", false, true, "<p>hello<k/>\r\n</p>"},
    {"<p> </p>", "p", "k", "", false, true, "<p> <k/>\r\n</p>"},
    {"<r><a/></r>", "r/>/a", "b", "", true, false, "<r><b/>\r\n<a/></r>"},
    {"<r><a/>  <c/></r>", "r/>/a", "b", "", false, false, "<r><a/>  <b/>\r\n<c/></r>"},
    {"<r><a/>tail</r>", "r/>/a", "b", "", false, false, "<r><a/><b/>\r\ntail</r>"},
    {"<r>\r\n<a/>\r\n</r>\r\n", "r", "b", "", true, true, "<r>\r\n<b/>\r\n<a/>\r\n</r>\r\n"},
    {"<r><a/></r>trailer", "r", "z", "1", false, true, "<r><a/><z>1</z>\r\n</r>trailer"},
    {"<Preference File/>", "Preference File", "k", "", false, true,
     "<Preference File>\r\n<k/>\r\n</Preference>"},
    {"<r><a><b/></a><c/></r>", "r/>/a/>/b", "n", "", false, false, "<r><a><b/><n/>\r\n</a><c/></r>"},
    {"<r>\r\n<a/>\r\n</r>", "r/>", "b", "2", false, false, "<r>\r\n<a/>\r\n<b>2</b>\r\n</r>"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TagDocumentEdit, testing::ValuesIn(EditCases));

TEST(TagDocumentWrite, AttributeInsertionAndReplacement)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<r><e/><f>t</f></r>"));
    ASSERT_TRUE(doc.FindNext("r"));
    ASSERT_TRUE(doc.Enter());
    ASSERT_TRUE(doc.FindNext("e"));
    // A new attribute goes before the '/' of an empty element, or before the '>' of an ordinary
    // start tag as for f below, and is written in double quotes.
    ASSERT_TRUE(doc.WriteAttribute("NAME", "say \"hi\" <&>'"));
    EXPECT_EQ(doc.m_text, "<r><e NAME=\"say &quot;hi&quot; &lt;&amp;&gt;&apos;\"/><f>t</f></r>");
    EXPECT_EQ(doc.ReadAttribute("NAME"), "say \"hi\" <&>'");
    ASSERT_TRUE(doc.WriteAttribute("NAME", "x"));
    EXPECT_EQ(doc.m_text, "<r><e NAME=\"x\"/><f>t</f></r>");
    // The shorter value has just moved everything after it to the left; writing into f works only
    // if its offsets moved too.
    ASSERT_TRUE(doc.FindNext("f"));
    ASSERT_TRUE(doc.WriteAttribute("A", "1"));
    ASSERT_TRUE(doc.WriteAttribute("B", ""));
    EXPECT_EQ(doc.m_text, "<r><e NAME=\"x\"/><f A=\"1\" B=\"\">t</f></r>");
    EXPECT_EQ(doc.GetText(), "t");
    std::string why;
    EXPECT_TRUE(ReparsesToSameTree(doc, &why)) << why;
    ASSERT_TRUE(doc.Leave());
    EXPECT_FALSE(doc.Leave());
    CTagDocument empty;
    EXPECT_FALSE(empty.WriteAttribute("A", "1"));
}

TEST(TagDocumentWrite, ReplacementKeepsTheQuoteCharacters)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<e NAME='old' B=''><c/></e>"));
    ASSERT_TRUE(doc.FindNext());
    // The value grows by two characters, so B and the child c shift right. The single quotes stay,
    // and an empty value can be replaced as well.
    ASSERT_TRUE(doc.WriteAttribute("NAME", "newer"));
    ASSERT_TRUE(doc.WriteAttribute("B", "2"));
    EXPECT_EQ(doc.m_text, "<e NAME='newer' B='2'><c/></e>");
    EXPECT_TRUE(ReparsesToSameTree(doc));
}

TEST(TagDocumentWrite, AttributeGoesIntoTheStartTagEvenWhenAQuoteHoldsItsEnd)
{
    // The start tag ends at the quoted '>': y='1' lies in the content and must stay there.
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<a x='>' y='1'>t</a>"));
    ASSERT_TRUE(doc.FindNext());
    ASSERT_TRUE(doc.WriteAttribute("y", "2"));
    EXPECT_EQ(doc.m_text, "<a x=' y=\"2\">' y='1'>t</a>");
    std::string why;
    EXPECT_TRUE(ReparsesToSameTree(doc, &why)) << why;
}

TEST(TagDocumentWrite, RefusesNestingThatCouldNotBeReadBack)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.AppendElement("a"));
    // The first append made level 1 and each pass adds one, so the loop ends with exactly
    // kMaxDepth levels. One more would give a text that the parser refuses.
    for (int depth = 1; depth < CTagDocument::kMaxDepth; ++depth) {
        ASSERT_TRUE(doc.Enter());
        ASSERT_TRUE(doc.AppendElement("a"));
    }
    ASSERT_TRUE(doc.Enter());
    EXPECT_FALSE(doc.AppendElement("a"));
    EXPECT_TRUE(ReparsesToSameTree(doc));
}

TEST(TagDocument, CopyAssignmentLeavesTheErrorText)
{
    CTagDocument a;
    ASSERT_TRUE(a.Parse("<r><k>1</k></r>"));
    ASSERT_TRUE(a.FindNext("r"));
    CTagDocument b;
    b.m_errorText = "mine";
    // Assignment copies the tree and the cursor, which is why b already stands on r, but the
    // target keeps its own error text.
    b = a;
    EXPECT_EQ(b.m_errorText, "mine");
    EXPECT_EQ(b.GetName(), "r");
    ASSERT_TRUE(b.Enter());
    ASSERT_TRUE(b.FindNext("k"));
    EXPECT_EQ(b.GetText(), "1");
}

TEST(TagDocument, NullTextEmpties)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<r/>"));
    // A null pointer counts as an empty text: the earlier content is dropped and the document
    // becomes invalid.
    EXPECT_FALSE(doc.Parse(static_cast<const char*>(nullptr)));
    EXPECT_EQ(doc.m_text, "");
    EXPECT_FALSE(doc.IsValid());
}

TEST(TagDocument, NulIsAnOrdinaryCharacter)
{
    using namespace std::string_literals;
    CTagDocument doc;
    // The s suffix keeps the full length of the literal; as a plain const char* the text would end
    // at the NUL.
    ASSERT_TRUE(doc.Parse("<a\0b x='1'/>"s));
    ASSERT_TRUE(doc.FindNext());
    EXPECT_EQ(doc.GetName(), "a\0b"s);
    EXPECT_FALSE(doc.Parse("<a\0b></a>"s));
    EXPECT_EQ(doc.m_errorText, "End tag does not correspond to a\0b"s);
}

TEST(TagDocument, MultibyteNamesCompareWholeCharacters)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse(
        "<r><\xE5\x86\x99\xE7\x9C\x9F>1</\xE5\x86\x99\xE7\x9C\x9F><\xE5\x86\x99>2</\xE5\x86\x99></r>"));
    ASSERT_TRUE(doc.FindNext("r"));
    ASSERT_TRUE(doc.Enter());
    // The first child's name begins with the same three bytes, so a comparison by prefix would
    // wrongly stop there and read "1".
    ASSERT_TRUE(doc.FindNext("\xE5\x86\x99"));
    EXPECT_EQ(doc.GetText(), "2");
}

TEST(TagDocument, WalksUtf8Text)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.Parse("<r name='Ünïcødé'>Grüße – 写真</r>"));
    ASSERT_TRUE(doc.FindNext("r"));
    EXPECT_EQ(doc.ReadAttribute("name"), "Ünïcødé");
    EXPECT_EQ(doc.GetText(), "Grüße – 写真");
}

} // namespace

namespace {

TEST(TagDocumentWrite, RefusesToOpenAnEmptyElementThatWouldNotReadBack)
{
    // Adding a child has to drop the '/' before the closing '>'. In the first text another '/'
    // stands before it, so the tag would still read as an empty element. The append fails and the
    // text stays untouched.
    const char* const texts[] = {"<p x='1'//>", "<\n>/>"};
    for (const char* text : texts) {
        CTagDocument doc;
        ASSERT_TRUE(doc.Parse(text)) << text;
        ASSERT_TRUE(doc.FindNext());
        EXPECT_FALSE(doc.AppendElement("k", "", false, true)) << text;
        EXPECT_EQ(doc.m_text, text);
    }
}

TEST(TagDocumentErrors, NameTheLineWhereTheFaultWasFound)
{
    const struct
    {
        const char* text;
        const char* error;
        int line;
    } cases[] = {
        {"<a>\r\n<b>\r\n</c>\r\n</a>\r\n", "End tag does not correspond to b", 3},
        {"<a>\r\n<b>x</b>\r\n", "Element tag not found", 2},
        {"<a>\n<b>x</b>\n<c", "End of tag not found", 3},
        {"x", "Element tag not found", 1},
    };
    for (const auto& c : cases) {
        CTagDocument doc;
        EXPECT_FALSE(doc.Parse(std::string(c.text))) << c.text;
        EXPECT_EQ(doc.m_errorText, c.error) << c.text;
        EXPECT_EQ(doc.ErrorLine(), c.line) << c.text;
    }
}

} // namespace
