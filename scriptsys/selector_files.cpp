/*
 * Reads the file dialog's NUL-separated result buffer into full paths, builds the dialog's filter
 * text and works out the print dialog's page limits. ChosenPaths asks HasManyChosen whether the
 * buffer holds one path or a directory followed by names, and both read through PartAt, which
 * stays inside size.
 */
#include "scriptsys/selector_files.h"

#include <cstring>

namespace {

// The NUL-ended part at offset, bounded by size.
std::string PartAt(const char* buffer, size_t size, size_t offset) {
    if (offset >= size) return std::string();
    const void* end = std::memchr(buffer + offset, 0, size - offset);
    // Without a NUL before size, the part runs to size, so a buffer that has no terminator still
    // yields its last bytes.
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - (buffer + offset)) : size - offset;
    return std::string(buffer + offset, length);
}

}  // namespace

std::string JoinChosenPath(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '\\') return directory + name;
    return directory + "\\" + name;
}

bool HasManyChosen(const char* buffer, size_t size) {
    if (!buffer) return false;
    const std::string first = PartAt(buffer, size, 0);
    return !first.empty() && !PartAt(buffer, size, first.size() + 1).empty();
}

std::vector<std::string> ChosenPaths(const char* buffer, size_t size) {
    std::vector<std::string> paths;
    if (!buffer) return paths;
    const std::string first = PartAt(buffer, size, 0);
    if (first.empty()) return paths;
    if (!HasManyChosen(buffer, size)) {
        paths.push_back(first);
        return paths;
    }
    // Names start after the directory's NUL; for example, C:\d, NUL, a, NUL, b, NUL, NUL gives
    // C:\d\a and C:\d\b and stops at the empty name.
    for (size_t at = first.size() + 1; at < size;) {
        const std::string name = PartAt(buffer, size, at);
        if (name.empty()) break;
        paths.push_back(JoinChosenPath(first, name));
        at += name.size() + 1;
    }
    return paths;
}

std::string DialogFilter(const char* filter) {
    std::string result = filter && *filter ? filter : "All Files|*.*";
    for (char& c : result)
        if (c == '|') c = '\0';
    // The C-string assignment stops at the text's end, so both NULs are pushed; for example,
    // "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL.
    result.push_back('\0');
    result.push_back('\0');
    return result;
}

CPageLimits PrintPageLimits(bool minimumGiven, int32_t minimum, bool maximumGiven, int32_t maximum) {
    CPageLimits limits;
    limits.minimum = minimumGiven && minimum != 0 ? minimum : 1;
    // For example, a minimum of 3 with the maximum omitted gives 3..3, and a maximum of 2 is
    // raised to 3 below.
    limits.maximum = maximumGiven ? (maximum != 0 ? maximum : 1) : limits.minimum;
    if (limits.maximum < limits.minimum) limits.maximum = limits.minimum;
    return limits;
}
