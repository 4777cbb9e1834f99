#pragma once
// The walk of a linked list of polygons that draws each in turn (an
// object's polygon list, a material cache's triangles, the camera's depth
// buckets), fetching ahead what drawing reads of each polygon: its record
// some polygons before its turn and its corners, whose addresses are in the
// record, a few polygons later (see LPolygon::FetchRecord).
#include "engine3d/polygon.h"

#include <cstdint>

// Calls draw(polygon) for the first `limit` nodes from `head` (fewer when
// the list ends first); polygonOf(node) gives a node's polygon. A node's
// successor is read after draw returns. Nothing past the `limit`th node is
// read, so a list whose links run on into stale nodes is walked safely.
template <class Node, class PolygonOf, class Draw>
void ForEachPolygonFetchingAhead(Node* head, int32_t limit, PolygonOf polygonOf, Draw draw) {
    Node* recordLead = head;
    Node* cornersLead = head;
    int32_t recordAt = 0, cornersAt = 0;
    const auto advance = [&](Node*& lead, int32_t& at) {
        lead = ++at < limit ? lead->next : nullptr;
    };
    for (int32_t i = 0; i < LPolygon::kFetchRecordAhead && recordLead && recordAt < limit; ++i) {
        polygonOf(recordLead)->FetchRecord();
        advance(recordLead, recordAt);
    }
    for (int32_t i = 0; i < LPolygon::kFetchCornersAhead && cornersLead && cornersAt < limit; ++i) {
        polygonOf(cornersLead)->FetchCorners();
        advance(cornersLead, cornersAt);
    }
    int32_t done = 0;
    for (Node* n = head; n && done < limit; n = n->next) {
        if (recordLead) {
            polygonOf(recordLead)->FetchRecord();
            advance(recordLead, recordAt);
        }
        if (cornersLead) {
            polygonOf(cornersLead)->FetchCorners();
            advance(cornersLead, cornersAt);
        }
        draw(polygonOf(n));
        ++done;
    }
}
