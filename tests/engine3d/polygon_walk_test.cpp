#include "engine3d/polygon_walk.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

struct WalkNode {
    WalkNode* next;
    LPolygon* polygon;
};

// `live` nodes of triangles over vertices of their own, then `stale` nodes
// whose polygon is null: reading one past the walk's limit crashes.
struct WalkList {
    WalkList(int live, int stale) : nodes(size_t(live + stale)) {
        for (int i = 0; i < live; ++i) {
            polygons.emplace_back(new LPolygon(nullptr, 3, nullptr));
            for (int k = 0; k < 3; ++k) {
                corners.emplace_back(new L3DPoint());
                polygons.back()->points[k] = corners.back().get();
            }
            polygons.back()->count = 3;
            nodes[size_t(i)].polygon = polygons.back().get();
        }
        for (size_t i = 0; i < nodes.size(); ++i) nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    ~WalkList() {
        for (auto& p : polygons) p->count = 0;  // the corners belong to the list
    }
    WalkNode* Head() { return nodes.empty() ? nullptr : &nodes[0]; }
    std::vector<WalkNode> nodes;
    std::vector<std::unique_ptr<L3DPoint>> corners;
    std::vector<std::unique_ptr<LPolygon>> polygons;
};

TEST(PolygonWalk, DrawsEachPolygonInOrderUpToTheLimitAndReadsNothingPastIt) {
    const struct Case {
        int live, stale, limit;
    } cases[] = {
        {0, 0, INT32_MAX},  // empty list
        {1, 0, INT32_MAX},  // shorter than either fetch distance
        {LPolygon::kFetchCornersAhead + 1, 0, INT32_MAX},
        {3 * LPolygon::kFetchRecordAhead, 0, INT32_MAX},
        {3, 20, 3},   // links running on past the count, as in a depth bucket
        {20, 20, 20},
        {5, 0, 10},   // the list ends before the limit
        {0, 5, 0},    // a limit of 0 reads no node
    };
    for (const Case& c : cases) {
        WalkList list(c.live, c.stale);
        std::vector<LPolygon*> drawn;
        ForEachPolygonFetchingAhead(list.Head(), c.limit, [](const WalkNode* n) { return n->polygon; },
                                    [&](LPolygon* p) { drawn.push_back(p); });
        std::vector<LPolygon*> expected;
        for (int i = 0; i < c.live && i < c.limit; ++i) expected.push_back(list.polygons[size_t(i)].get());
        EXPECT_EQ(drawn, expected) << c.live << " live, " << c.stale << " stale, limit " << c.limit;
    }
}

}  // namespace
