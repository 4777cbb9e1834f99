/*
 * Models the notification area as a process-wide list of entries holding owner, id and tip. Adding
 * refuses a null owner or an owner and id pair already present. Modify, delete and OsTrayTip all
 * need an existing entry. Tips are stored cut to 63 characters.
 */
#include "scriptsys/os_tray.h"

#include <algorithm>
#include <vector>

namespace {

struct Shown {
    void* owner;
    uint32_t id;
    std::string tip;
};

std::vector<Shown>& Area() {
    static std::vector<Shown> area;
    return area;
}

std::vector<Shown>::iterator Find(void* owner, uint32_t id) {
    return std::find_if(Area().begin(), Area().end(), [&](const Shown& s) { return s.owner == owner && s.id == id; });
}

// A null tip becomes empty text; a longer tip keeps its first 63 characters.
std::string TipOf(const OsTrayIcon& icon) { return icon.tip ? std::string(icon.tip).substr(0, 63) : std::string(); }

}  // namespace

bool OsTrayAdd(const OsTrayIcon& icon) {
    if (!icon.owner || Find(icon.owner, icon.id) != Area().end()) return false;
    Area().push_back({icon.owner, icon.id, TipOf(icon)});
    return true;
}

bool OsTrayModify(const OsTrayIcon& icon) {
    auto it = Find(icon.owner, icon.id);
    if (it == Area().end()) return false;
    // A null tip leaves the stored tip as it was.
    if (icon.tip) it->tip = TipOf(icon);
    return true;
}

bool OsTrayDelete(void* owner, uint32_t id) {
    auto it = Find(owner, id);
    if (it == Area().end()) return false;
    Area().erase(it);
    return true;
}

bool OsTrayTip(void* owner, uint32_t id, std::string* tip) {
    auto it = Find(owner, id);
    if (it == Area().end()) return false;
    *tip = it->tip;
    return true;
}
