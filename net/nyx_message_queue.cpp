#include "net/nyx_message_queue.h"

#include "net/nyx_chain.h"

#include <cstring>
#include <new>

CNyxMessageQueue::Node::Node(CNyxMessageQueue* owner_, const void* bytes, int32_t n)
    : owner(owner_), length(n > 0 ? n : 0), data(new (std::nothrow) uint8_t[length > 0 ? length : 1]) {
    if (data && length > 0) std::memcpy(data, bytes, static_cast<size_t>(length));
}

CNyxMessageQueue::Node::~Node() {
    if (owner) {
        Node* before = UnlinkNode(owner->head_, this);
        if (owner->tail_ == this) owner->tail_ = before;
    }
    delete[] data;
}

CNyxMessageQueue::~CNyxMessageQueue() {
    while (count_ > 0) RemoveAt(0);
}

bool CNyxMessageQueue::Push(const void* bytes, int32_t n) {
    if (n > 0 && !bytes) return false;
    Node* node = new (std::nothrow) Node(this, bytes, n);
    if (!node) return false;
    if (!node->data) {
        delete node;  // never linked: unlinking finds nothing
        return false;
    }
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
    delete n;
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
