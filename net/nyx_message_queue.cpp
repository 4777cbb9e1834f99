/*
 * Queued messages form a singly linked list from head_ to tail_, each node allocated in one block
 * together with its copy of the bytes. Push links at the tail, and RemoveAt finds a node by
 * walking from the head and runs its destructor, which unlinks it. The freed block is kept as a
 * Spare on a newest-first list while the kept room stays within kKeptBytes.
 */
#include "net/nyx_message_queue.h"

#include "net/nyx_chain.h"

#include <cstring>
#include <new>

CNyxMessageQueue::Node::Node(CNyxMessageQueue* owner_, const void* bytes, int32_t n, int32_t room)
    : owner(owner_), length(n), data(reinterpret_cast<uint8_t*>(this + 1)), room_(room) {
    if (length > 0) std::memcpy(data, bytes, static_cast<size_t>(length));
}

CNyxMessageQueue::Node::~Node() {
    if (owner) {
        Node* before = UnlinkNode(owner->head_, this);
        if (owner->tail_ == this) owner->tail_ = before;
    }
}

CNyxMessageQueue::~CNyxMessageQueue() {
    while (count_ > 0) RemoveAt(0);
    while (spare_) {
        Spare* next = spare_->next;
        ::operator delete(spare_);
        spare_ = next;
    }
}

bool CNyxMessageQueue::Push(const void* bytes, int32_t n) {
    if (n > 0 && !bytes) return false;
    const int32_t length = n > 0 ? n : 0;
    void* block;
    int32_t room = length;
    // Only the newest spare is tried: when it is too small, a fresh block is allocated even if an
    // older spare would fit.
    if (spare_ && spare_->room >= length) {
        block = spare_;
        room = spare_->room;
        spare_ = spare_->next;
        spareBytes_ -= room;
    } else {
        block = ::operator new(sizeof(Node) + static_cast<size_t>(length), std::nothrow);
        if (!block) return false;
    }
    Node* node = new (block) Node(this, bytes, length, room);
    if (tail_)
        tail_->next = node;
    else
        head_ = node;
    tail_ = node;
    ++count_;
    return true;
}

CNyxMessageQueue::Node* CNyxMessageQueue::NodeAt(int32_t i) const { return NthNode(head_, i); }

int32_t CNyxMessageQueue::RemoveAt(int32_t i) {
    Node* n = NodeAt(i);
    if (!n) return -1;
    const int32_t room = n->room_;
    n->~Node();
    // Example: with 32000 bytes kept, a block with 1000 bytes of room makes 33000, past 32768, so
    // that block is freed.
    if (spareBytes_ + static_cast<int64_t>(room) <= kKeptBytes) {
        spare_ = new (static_cast<void*>(n)) Spare{spare_, room};
        spareBytes_ += room;
    } else {
        ::operator delete(n);
    }
    --count_;
    return 1;
}

const uint8_t* CNyxMessageQueue::DataAt(int32_t i) const {
    const Node* n = NodeAt(i);
    return n ? n->data : nullptr;
}

int32_t CNyxMessageQueue::LengthAt(int32_t i) const {
    const Node* n = NodeAt(i);
    return n ? n->length : 0;
}
