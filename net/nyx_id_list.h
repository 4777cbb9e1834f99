#pragma once
// CNyxIdList: id-keyed memberships (objects not owned), in the order added.
// A node's destructor unlinks it from its list; the list's operations keep
// the count.
#include <cstdint>

class CNyxIdList {
public:
    class Node {
    public:
        Node(CNyxIdList* owner, void* object, uint32_t id) : owner(owner), id(id), object(object) {}
        ~Node();  // unlinks itself
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        CNyxIdList* owner;
        Node* next = nullptr;
        uint32_t id;
        void* object;
    };

    CNyxIdList() = default;
    CNyxIdList(const CNyxIdList&) = delete;
    CNyxIdList& operator=(const CNyxIdList&) = delete;
    ~CNyxIdList();

    // Appends the object under id: 1, or -1 (nothing added) when the id is
    // already present or memory runs out.
    int32_t Add(void* object, uint32_t id);
    // Deletes every node with that id.
    void RemoveById(uint32_t id);
    void* FindById(uint32_t id) const;
    void* ObjectAt(int32_t i) const;
    uint32_t IdAt(int32_t i) const;
    int32_t GetCount() const { return count_; }

private:
    friend class Node;
    Node* NodeAt(int32_t i) const;

    Node* head_ = nullptr;
    int32_t count_ = 0;
};
