#pragma once
// CNyxMessageQueue: outgoing TCP data, one node per queued message, in order.
// A node's destructor unlinks it from its queue; the queue's operations keep
// the count.
#include <cstdint>

class CNyxMessageQueue {
public:
    // A node and its copy of the bytes are one block, `data` just past the
    // node. A removed node's block is kept for a later Push (up to
    // kKeptBytes in all), so that a steady stream of messages through the
    // queue allocates nothing.
    class Node {
    public:
        ~Node();  // unlinks itself
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        static void operator delete(void* block) { ::operator delete(block); }

        CNyxMessageQueue* owner;
        Node* next = nullptr;
        int32_t length;
        uint8_t* data;

    private:
        friend class CNyxMessageQueue;
        Node(CNyxMessageQueue* owner, const void* bytes, int32_t n, int32_t room);

        int32_t room_;  // the bytes the block holds after the node
    };

    CNyxMessageQueue() = default;
    CNyxMessageQueue(const CNyxMessageQueue&) = delete;
    CNyxMessageQueue& operator=(const CNyxMessageQueue&) = delete;
    virtual ~CNyxMessageQueue();

    // Appends a copy of n bytes at the tail (n < 0 counts as 0). False when
    // memory runs out; nothing is queued then.
    bool Push(const void* bytes, int32_t n);
    // Deletes the i-th node (0-based); -1 when there is none, else 1.
    int32_t RemoveAt(int32_t i);
    const uint8_t* DataAt(int32_t i) const;
    int32_t LengthAt(int32_t i) const;
    int32_t GetCount() const { return count_; }

private:
    friend class Node;
    Node* NodeAt(int32_t i) const;

    // The most bytes of removed nodes' blocks kept for reuse.
    static constexpr int32_t kKeptBytes = 32 * 1024;

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int32_t count_ = 0;
    // A removed node's block, kept: the bytes it holds after the node.
    struct Spare {
        Spare* next;
        int32_t room;
    };
    Spare* spare_ = nullptr;  // newest first
    int32_t spareBytes_ = 0;
};
