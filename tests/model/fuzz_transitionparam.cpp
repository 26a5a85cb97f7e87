// Reads every stored transition of arbitrary text the way the project loader does; each object read
// (or the default put in its place) must save and read back to the same type and values.
#include "model/tagdocument.h"
#include "model/transitionfactory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void Check(bool condition, const char* what, const std::string& text)
{
    if (condition) return;
    std::fprintf(stderr, "%s\n--- text ---\n%s\n", what, text.c_str());
    std::abort();
}

void CheckRoundTrip(const CTransitionParam& param)
{
    CTagDocument out;
    Check(out.AppendElement("r") && out.Enter() && param.Save(out), "save refused", out.m_text);
    CTagDocument in;
    Check(in.Parse(out.m_text) && in.FindNext("r") && in.Enter(), "saved text does not parse", out.m_text);
    std::unique_ptr<CTransitionParam> back;
    Check(ReadTransitionParam(in, back), "saved transition does not read back", out.m_text);
    Check(back->GetType() == param.GetType() && back->GetValues() == param.GetValues(), "values changed",
          out.m_text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CTagDocument doc;
    if (!doc.Parse(std::string(reinterpret_cast<const char*>(data), size)) || !doc.FindNext() || !doc.Enter())
        return 0;
    const int level = doc.ParentIndex();
    for (int count = 0; count < 64; ++count) {
        std::unique_ptr<CTransitionParam> param;
        const bool ok = ReadTransitionParam(doc, param);
        if (!param) break; // no further setting element on this level
        Check(ok || param->GetType() == TRANSITION_ALPHA, "failed read left no default", doc.m_text);
        CheckRoundTrip(*param);
        // A failed read leaves the cursor inside the element: step back out to go on.
        while (doc.ParentIndex() != level && doc.Leave()) {
        }
    }
    return 0;
}
