/*
 * Keeps the tree's boxes in step with the ring as it is cut. The constructor fits them from the
 * leaves up; Cut only marks points and leaves, and Refit, run before each search, rereads next_
 * and refits what was marked.
 */
#include "map/OutlineTree.h"

OutlineTree::OutlineTree(const std::vector<OutlinePoint>& points, const std::vector<int>& next)
    : points_(points), next_(next), count_(static_cast<int>(points.size())) {
    margin_ = RoundingMargin(points);
    const int leafCount = (count_ + kLeafPoints - 1) / kLeafPoints;
    while (leaves_ < leafCount) leaves_ *= 2;
    // With 20 points leafCount is 3 and leaves_ 4: nodes 4 to 6 are fitted, node 7 stays empty
    // (first is -1).
    nodes_.assign(2 * static_cast<size_t>(leaves_), Node{0, 0, 0, 0, -1, -1});
    inUse_.assign(static_cast<size_t>(count_), 1);
    staleMark_.assign(static_cast<size_t>(leaves_), 0);
    for (int k = 0; k < leafCount; ++k) FitLeaf(leaves_ + k);
    for (int node = leaves_ - 1; node >= 1; --node) FitNode(node);
}

void OutlineTree::FitLeaf(int node) {
    Node& n = nodes_[static_cast<size_t>(node)];
    n.first = n.last = -1;
    const int from = (node - leaves_) * kLeafPoints, to = std::min(from + kLeafPoints, count_);
    for (int v = from; v < to; ++v) {
        if (!inUse_[static_cast<size_t>(v)]) continue;
        // The edge may end in another leaf, so its far end widens this box too.
        const OutlinePoint &p = Point(v), &q = Point(Next(v));
        if (n.first < 0) {
            n.first = v;
            n.x0 = n.x1 = p.x, n.y0 = n.y1 = p.y;
        }
        n.last = v;
        n.x0 = std::min({n.x0, p.x, q.x}), n.x1 = std::max({n.x1, p.x, q.x});
        n.y0 = std::min({n.y0, p.y, q.y}), n.y1 = std::max({n.y1, p.y, q.y});
    }
}

void OutlineTree::FitNode(int node) {
    const Node &l = nodes_[2 * static_cast<size_t>(node)], &r = nodes_[2 * static_cast<size_t>(node) + 1];
    Node& n = nodes_[static_cast<size_t>(node)];
    // An empty child's bounds mean nothing and must not stretch the parent's box.
    if (l.first < 0 || r.first < 0) {
        n = l.first < 0 ? r : l;
        return;
    }
    n = {std::min(l.x0, r.x0), std::min(l.y0, r.y0), std::max(l.x1, r.x1), std::max(l.y1, r.y1), l.first, r.last};
}

void OutlineTree::Cut(int a, int last) {
    auto stale = [&](int v) {
        const int leaf = v / kLeafPoints;
        if (staleMark_[static_cast<size_t>(leaf)]) return;
        staleMark_[static_cast<size_t>(leaf)] = 1;
        stale_.push_back(leaf);
    };
    // Point a stays in use, but its edge will run to last, which changes its leaf's box.
    stale(a);
    for (int v = Next(a); v != last; v = Next(v)) {
        inUse_[static_cast<size_t>(v)] = 0;
        stale(v);
    }
}

void OutlineTree::Refit() {
    for (int leaf : stale_) {
        staleMark_[static_cast<size_t>(leaf)] = 0;
        FitLeaf(leaves_ + leaf);
        // An ancestor shared by several stale leaves is refitted after each, so its last fit sees
        // them all.
        for (int node = (leaves_ + leaf) / 2; node >= 1; node /= 2) FitNode(node);
    }
    stale_.clear();
}
