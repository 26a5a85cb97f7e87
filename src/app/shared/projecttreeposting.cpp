/*
 * Holds weak references to the trees and queues a refresh with index -1 for each.
 */
#include "app/shared/projecttreeposting.h"

#include "messages/posting.h"

void CProjectTreeRefs::Set(const std::vector<QObject*>& trees)
{
    m_trees.assign(trees.begin(), trees.end());
}

void CProjectTreeRefs::PostRefreshAll() const
{
    for (const QPointer<QObject>& tree : m_trees)
        PostRefreshTreeNode(tree.data(), -1);
}
