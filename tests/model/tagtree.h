#pragma once

#include "model/tagdocument.h"

#include <string>
#include <utility>
#include <vector>

// Compares the element trees of two documents: the same shape and the same offsets. Indices may
// differ (an edited document numbers its records in the order they were made).
inline bool SameTagTree(const CTagDocument& a, const CTagDocument& b, std::string* why = nullptr)
{
    const auto& na = a.Nodes();
    const auto& nb = b.Nodes();
    std::vector<std::pair<int, int>> pending{{na[0].firstChild, nb[0].firstChild}};
    std::vector<std::pair<int, int>> parents{{0, 0}};
    while (!pending.empty()) {
        auto [ia, ib] = pending.back();
        auto [pa, pb] = parents.back();
        pending.pop_back();
        parents.pop_back();
        if ((ia == 0) != (ib == 0)) {
            if (why) *why = "shape differs at " + std::to_string(ia) + "/" + std::to_string(ib);
            return false;
        }
        if (ia == 0) continue;
        const TagNode& x = na[ia];
        const TagNode& y = nb[ib];
        if (x.startOpen != y.startOpen || x.startClose != y.startClose || x.endOpen != y.endOpen ||
            x.endClose != y.endClose || x.parent != pa || y.parent != pb || x.reserved || y.reserved) {
            if (why)
                *why = "offsets differ at " + std::to_string(x.startOpen) + "/" + std::to_string(y.startOpen);
            return false;
        }
        pending.push_back({x.nextSibling, y.nextSibling});
        parents.push_back({pa, pb});
        pending.push_back({x.firstChild, y.firstChild});
        parents.push_back({ia, ib});
    }
    return true;
}

// Parses the document's text again and compares the trees.
inline bool ReparsesToSameTree(const CTagDocument& doc, std::string* why = nullptr)
{
    CTagDocument again;
    again.Parse(doc.m_text);
    if (again.IsValid() != doc.IsValid()) {
        if (why) *why = "validity differs: " + again.m_errorText;
        return false;
    }
    return SameTagTree(doc, again, why);
}
