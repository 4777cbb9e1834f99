/*
 * Implements two INI value sources: a file read through the platform profile functions on every
 * call, and text parsed once into a map keyed by the folded section and key. Both return the
 * default when a value is missing, so a caller can swap one for the other.
 */
#include "input/profile_lookup.h"

#include <vector>

#include "input/text_no_case.h"
#include "runtime/io/ini_text.h"
#include "runtime/io/os_profile.h"

std::string CProfileFileLookup::Text(const char* section, const char* key, const char* defaultText, size_t maxChars) {
    // One element beyond maxChars, so maxChars characters fit together with a terminator.
    std::vector<char> buffer(maxChars + 1);
    const int32_t n = OsReadProfileString(m_file.c_str(), section, key, defaultText, buffer.data(),
                                          static_cast<int32_t>(buffer.size()));
    // A count of zero or less gives an empty string.
    return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

int32_t CProfileFileLookup::Int(const char* section, const char* key, int32_t defaultValue) {
    return OsReadProfileInt(m_file.c_str(), section, key, defaultValue);
}

namespace {

std::string IndexKey(const std::string& section, const std::string& key) {
    // The newline keeps section and key apart, so ("a","bc") and ("ab","c") index differently;
    // folding ASCII letters makes look-ups ignore case.
    std::string folded = section + '\n' + key;
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

}  // namespace

CProfileTextLookup::CProfileTextLookup(const std::string& text) {
    std::string section;
    bool inSection = false;
    for (const std::string& line : IniLines(text)) {
        std::string name, key, value;
        if (IniSectionName(line, &name)) {
            section = name;
            inSection = true;
        } else if (inSection && IniKeyValue(line, &key, &value)) {
            m_values.emplace(IndexKey(section, key), IniUnquote(value));  // the first one counts
        }
    }
}

const std::string* CProfileTextLookup::Find(const char* section, const char* key) const {
    auto found = m_values.find(IndexKey(section, key));
    return found != m_values.end() ? &found->second : nullptr;
}

std::string CProfileTextLookup::Text(const char* section, const char* key, const char* defaultText, size_t maxChars) {
    const std::string* value = Find(section, key);
    // Only the default text is trimmed; maxChars cuts both a found value and the default.
    return (value != nullptr ? *value : IniTrim(defaultText)).substr(0, maxChars);
}

int32_t CProfileTextLookup::Int(const char* section, const char* key, int32_t defaultValue) {
    const std::string* value = Find(section, key);
    return value != nullptr ? IniIntOf(*value) : defaultValue;
}
