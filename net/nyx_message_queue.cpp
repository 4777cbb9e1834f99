#include "net/nyx_message_queue.h"

#include "net/nyx_chain.h"

#include <cstring>
#include <new>

CNyxMessageQueue::Node* CNyxMessageQueue::Node::Make(CNyxMessageQueue* owner, const void* bytes, int32_t n) {
    const int32_t length = n > 0 ? n : 0;
    void* block = ::operator new(sizeof(Node) + static_cast<size_t>(length), std::nothrow);
    return block ? new (block) Node(owner, bytes, length) : nullptr;
}

CNyxMessageQueue::Node::Node(CNyxMessageQueue* owner_, const void* bytes, int32_t n)
    : owner(owner_), length(n), data(reinterpret_cast<uint8_t*>(this + 1)) {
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
}

bool CNyxMessageQueue::Push(const void* bytes, int32_t n) {
    if (n > 0 && !bytes) return false;
    Node* node = Node::Make(this, bytes, n);
    if (!node) return false;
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
