#include "net/nyx_message_queue.h"

#include <cstring>
#include <new>

CNyxMessageQueue::Node::Node(CNyxMessageQueue* owner_, const void* bytes, int32_t n)
    : owner(owner_), length(n > 0 ? n : 0), data(new (std::nothrow) uint8_t[length > 0 ? length : 1]) {
    if (data && length > 0) std::memcpy(data, bytes, static_cast<size_t>(length));
}

CNyxMessageQueue::Node::~Node() {
    if (owner) {
        Node* before = nullptr;
        for (Node* n = owner->head_; n && n != this; n = n->next) before = n;
        if (before)
            before->next = next;
        else if (owner->head_ == this)
            owner->head_ = next;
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

CNyxMessageQueue::Node* CNyxMessageQueue::NodeAt(int32_t i) const {
    if (i < 0) return nullptr;
    Node* n = head_;
    while (n && i-- > 0) n = n->next;
    return n;
}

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
