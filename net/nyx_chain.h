#pragma once
// The singly linked chains under the Nyx lists: nodes are found by position
// from the head, and a dying node unlinks itself by finding its predecessor.
#include <cstdint>

// The i-th node (0-based), or null.
template <typename Node>
Node* NthNode(Node* head, int32_t i) {
    if (i < 0) return nullptr;
    Node* n = head;
    while (n && i-- > 0) n = n->next;
    return n;
}

// Links the node's predecessor (or the head) to its successor; answers the
// predecessor (null when the node was the head or is not in the chain).
template <typename Node>
Node* UnlinkNode(Node*& head, Node* node) {
    Node* before = nullptr;
    for (Node* n = head; n && n != node; n = n->next) before = n;
    if (before)
        before->next = node->next;
    else if (head == node)
        head = node->next;
    return before;
}
