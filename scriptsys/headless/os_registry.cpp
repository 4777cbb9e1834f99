// Native stand-in: one in-memory registry per process. Key names compare
// without regard to case, as in the system's registry; a handle is a heap
// record that names its key node, which stays valid while a handle holds it
// (a deleted key's handles see an empty, detached node).
#include "scriptsys/os_registry.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace {

// Children and values keep insertion order, which is the order the enumeration indexes follow.
// Names keep the spelling they were first given.
struct Node {
    std::vector<std::pair<std::string, std::shared_ptr<Node>>> children;  // in creation order
    std::vector<std::pair<std::string, std::pair<uint32_t, std::vector<uint8_t>>>> values;
};

// The handle shares ownership of its node, so the node outlives its removal from the tree.
struct Handle {
    std::shared_ptr<Node> node;
};

// Each char is converted to unsigned char before toupper, because a negative char value is
// undefined for toupper.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The root handles are elements of this static array, created on first use, so they are never
// deleted.
Handle* Roots() {
    static Handle roots[kRegRootCount] = {
        {std::make_shared<Node>()}, {std::make_shared<Node>()}, {std::make_shared<Node>()}, {std::make_shared<Node>()},
        {std::make_shared<Node>()}, {std::make_shared<Node>()}, {std::make_shared<Node>()},
    };
    return roots;
}

// A nonzero key is taken to be a Handle pointer; a null key gives no node.
Node* NodeOf(OsRegKey key) { return key ? reinterpret_cast<Handle*>(key)->node.get() : nullptr; }

// A linear, case-insensitive search; with create set, a missing name is added at the end as a new
// empty key under the given spelling.
std::shared_ptr<Node> Child(Node* node, const std::string& name, bool create) {
    for (auto& child : node->children)
        if (SameName(child.first, name)) return child.second;
    if (!create) return nullptr;
    node->children.emplace_back(name, std::make_shared<Node>());
    return node->children.back().second;
}

// The node of a subkey path ("a\\b"; empty: the parent itself).
std::shared_ptr<Node> Walk(OsRegKey parent, const char* subkey, bool create) {
    if (!parent) return nullptr;
    std::shared_ptr<Node> node = reinterpret_cast<Handle*>(parent)->node;
    std::string path = subkey ? subkey : "";
    // Empty segments are skipped, so "a\\\\b" reaches the same node as "a\\b". The loop stops as
    // soon as a segment is missing when create is off.
    for (size_t start = 0; node && start < path.size();) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) node = Child(node.get(), path.substr(start, end - start), create);
        start = end + 1;
    }
    return node;
}

// Each success allocates a new Handle, which OsRegCloseKey deletes; on failure *key is 0.
bool Give(std::shared_ptr<Node> node, OsRegKey* key) {
    *key = node ? reinterpret_cast<OsRegKey>(new Handle{std::move(node)}) : 0;
    return *key != 0;
}

auto* FindValue(Node* node, const char* name) {
    const std::string wanted = name ? name : "";
    for (auto& value : node->values)
        if (SameName(value.first, wanted)) return &value;
    // The cast gives the null return the same pointer type as the return inside the loop, so auto
    // deduces a single type.
    return static_cast<decltype(&node->values[0])>(nullptr);
}

}  // namespace

OsRegKey OsRegRootKey(int root) {
    // An index outside the roots gives key 0.
    return root >= 0 && root < kRegRootCount ? reinterpret_cast<OsRegKey>(&Roots()[root]) : 0;
}

bool OsRegIsRootKey(OsRegKey key) {
    for (int i = 0; i < kRegRootCount; ++i)
        if (key == OsRegRootKey(i)) return true;
    return false;
}

bool OsRegCreateKey(OsRegKey parent, const char* subkey, uint32_t, OsRegKey* key) {
    return Give(Walk(parent, subkey, true), key);
}

bool OsRegOpenKey(OsRegKey parent, const char* subkey, uint32_t, OsRegKey* key) {
    return Give(Walk(parent, subkey, false), key);
}

void OsRegCloseKey(OsRegKey key) {
    // Root keys point into the static array and are not freed.
    if (key != 0 && !OsRegIsRootKey(key)) delete reinterpret_cast<Handle*>(key);
}

// The path is split at its last backslash: "a\\b\\c" opens holder "a\\b" without creating it and
// removes child "c". An empty or trailing-backslash path has an empty last segment and returns
// false.
bool OsRegDeleteTree(OsRegKey parent, const char* subkey) {
    std::string path = subkey ? subkey : "";
    const size_t cut = path.find_last_of('\\');
    const std::shared_ptr<Node> holder = Walk(parent, cut == std::string::npos ? "" : path.substr(0, cut).c_str(), false);
    const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
    if (!holder || last.empty()) return false;
    auto& children = holder->children;
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (SameName(it->first, last)) {
            // The removed key's lists are cleared before it is erased, so handles still open on it
            // see an empty, detached key.
            it->second->children.clear();
            it->second->values.clear();
            children.erase(it);
            return true;
        }
    }
    return false;
}

// Indexes run over creation order; the first index past the end returns false, which ends an
// enumeration loop.
bool OsRegEnumSubKey(OsRegKey key, uint32_t index, std::string* name) {
    Node* node = NodeOf(key);
    if (!node || index >= node->children.size()) return false;
    *name = node->children[index].first;
    return true;
}

bool OsRegEnumValue(OsRegKey key, uint32_t index, std::string* name) {
    Node* node = NodeOf(key);
    if (!node || index >= node->values.size()) return false;
    *name = node->values[index].first;
    return true;
}

bool OsRegQueryValue(OsRegKey key, const char* name, uint32_t* type, std::vector<uint8_t>* data) {
    Node* node = NodeOf(key);
    auto* value = node ? FindValue(node, name) : nullptr;
    if (!value) return false;
    *type = value->second.first;
    *data = value->second.second;
    return true;
}

// An existing value, matched without regard to case, is overwritten at its position and keeps its
// first spelling; a new value is appended.
bool OsRegSetValue(OsRegKey key, const char* name, uint32_t type, const void* data, uint32_t size) {
    Node* node = NodeOf(key);
    if (!node) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> stored(bytes, bytes + size);
    if (auto* value = FindValue(node, name)) {
        value->second = {type, std::move(stored)};
    } else {
        node->values.push_back({name ? name : "", {type, std::move(stored)}});
    }
    return true;
}

bool OsRegDeleteValue(OsRegKey key, const char* name) {
    Node* node = NodeOf(key);
    if (!node) return false;
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
        // A null name matches the value whose name is empty.
        if (SameName(it->first, name ? name : "")) {
            node->values.erase(it);
            return true;
        }
    }
    return false;
}
