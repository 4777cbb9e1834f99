/*
 * Keeps the clipboard as a process-wide map from format to bytes. Each put empties the map first,
 * as the system clipboard is emptied, so at most one format is held at a time.
 */
#include "scriptsys/os_clipboard.h"

#include <map>

namespace {

std::map<OsClipFormat, std::vector<uint8_t>>& Blocks() {
    static std::map<OsClipFormat, std::vector<uint8_t>> blocks;
    return blocks;
}

}  // namespace

bool OsClipboardHas(OsClipFormat format) { return Blocks().count(format) != 0; }

bool OsClipboardRead(OsClipFormat format, std::vector<uint8_t>* block) {
    auto found = Blocks().find(format);
    if (found == Blocks().end()) return false;
    *block = found->second;
    return true;
}

bool OsClipboardPut(OsClipFormat format, const void* block, size_t size) {
    // After putting text and then a DIB, only the DIB remains.
    Blocks().clear();
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    Blocks()[format].assign(bytes, bytes + size);
    return true;
}
