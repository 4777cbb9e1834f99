#pragma once
// CNyxMessageQueue: outgoing TCP data, one node per queued message, in order.
// A node's destructor unlinks it from its queue; the queue's operations keep
// the count.
#include <cstdint>

class CNyxMessageQueue {
public:
    // A node and its copy of the bytes are one block, `data` just past the
    // node: one allocation per queued message.
    class Node {
    public:
        // A node holding a copy of n bytes (n < 0 counts as 0), not yet
        // linked; null when memory runs out.
        static Node* Make(CNyxMessageQueue* owner, const void* bytes, int32_t n);
        ~Node();  // unlinks itself; its bytes go with it
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        static void operator delete(void* block) { ::operator delete(block); }

        CNyxMessageQueue* owner;
        Node* next = nullptr;
        int32_t length;
        uint8_t* data;

    private:
        Node(CNyxMessageQueue* owner, const void* bytes, int32_t n);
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

    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int32_t count_ = 0;
};
