#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

// The project trees a window refreshes when it changes what every node shows. Its owner hands
// them over; a tree that is gone by then is skipped.
class CProjectTreeRefs
{
public:
    void Set(const std::vector<QObject*>& trees);
    // Queues "refresh every node" to each tree.
    void PostRefreshAll() const;

private:
    std::vector<QPointer<QObject>> m_trees;
};
