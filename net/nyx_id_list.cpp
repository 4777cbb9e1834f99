/*
 * Keeps id-keyed nodes in a singly linked chain. Each node's destructor unlinks it through its
 * owner, so deleting a node is the only removal step. The list destructor deletes the head until
 * the chain is empty.
 */
#include "net/nyx_id_list.h"

#include "net/nyx_chain.h"

#include <new>

CNyxIdList::Node::~Node() {
    if (owner) UnlinkNode(owner->head_, this);
}

CNyxIdList::~CNyxIdList() {
    while (head_) delete head_;
}

int32_t CNyxIdList::Add(void* object, uint32_t id) {
    Node* last = nullptr;
    for (Node* n = head_; n; n = n->next) {
        // The duplicate check and the search for the tail share one walk.
        if (n->id == id) return -1;
        last = n;
    }
    Node* node = new (std::nothrow) Node(this, object, id);
    if (!node) return -1;
    if (last)
        last->next = node;
    else
        head_ = node;
    ++count_;
    return 1;
}

void CNyxIdList::RemoveById(uint32_t id) {
    Node* n = head_;
    while (n) {
        // next is read before the delete because the node unlinks itself while it is destroyed.
        Node* next = n->next;
        if (n->id == id) {
            delete n;
            --count_;
        }
        n = next;
    }
}

void* CNyxIdList::FindById(uint32_t id) const {
    for (Node* n = head_; n; n = n->next)
        if (n->id == id) return n->object;
    return nullptr;
}

CNyxIdList::Node* CNyxIdList::NodeAt(int32_t i) const { return NthNode(head_, i); }

void* CNyxIdList::ObjectAt(int32_t i) const {
    const Node* n = NodeAt(i);
    return n ? n->object : nullptr;
}

uint32_t CNyxIdList::IdAt(int32_t i) const {
    const Node* n = NodeAt(i);
    // 0 is answered both for a position out of range and for a stored id of 0.
    return n ? n->id : 0;
}
