// Native stand-in of the profile-string functions: a small INI reader and
// writer with the Windows rules that scripts notice (names without regard to
// case, blanks around names and values dropped, one pair of quotes around a
// value dropped, new sections appended, CR LF line ends).
#include "runtime/io/os_profile.h"

#include "runtime/io/ini_text.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Backslashes become slashes, so a path written as dir\a.ini opens as dir/a.ini; a null name gives
// the empty name.
std::string NativeName(const char* name) {
    std::string s(name ? name : "");
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// A file that cannot be opened reads as empty text rather than failing.
std::vector<std::string> ReadLines(const char* file) {
    std::ifstream in(NativeName(file), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return IniLines(text.str());
}

}  // namespace

int32_t OsReadProfileString(const char* file, const char* section, const char* key,
                            const char* defaultText, char* buffer, int32_t size) {
    if (!buffer || size < 1) return 0;
    std::string result;
    // A null section or key, or a key that is not found, falls back to the trimmed default.
    if (!section || !key || !FindIniValue(ReadLines(file), section, key, &result))
        result = IniTrim(defaultText ? defaultText : "");
    // At most size - 1 characters are copied, always terminated: size 4 and value hello give hel
    // and return 3.
    size_t n = std::min(result.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, result.data(), n);
    buffer[n] = 0;
    return static_cast<int32_t>(n);
}

int32_t OsReadProfileInt(const char* file, const char* section, const char* key, int32_t defaultValue) {
    std::string value;
    // A missing key gives defaultValue untouched; a found one goes through IniIntOf whatever its
    // text.
    if (!section || !key || !FindIniValue(ReadLines(file), section, key, &value)) return defaultValue;
    return IniIntOf(value);
}

bool OsWriteProfileString(const char* file, const char* section, const char* key, const char* value) {
    if (!file || !*file || !section || !key) return false;
    std::vector<std::string> lines = ReadLines(file);
    const std::string entry = std::string(key) + "=" + (value ? value : "");
    bool inSection = false;
    bool done = false;
    size_t sectionEnd = 0;  // after the last non-blank line of the section
    bool found = false;
    // Stops once the key is replaced or at the header after the matching section, so only the
    // first section of that name is searched.
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, k, v;
        if (IniSectionName(lines[i], &name)) {
            if (inSection) break;
            inSection = IniSameName(name, section);
            if (inSection) {
                found = true;
                sectionEnd = i + 1;
            }
        } else if (inSection) {
            if (IniKeyValue(lines[i], &k, &v) && IniSameName(k, key)) {
                lines[i] = entry;
                done = true;
            } else if (!IniTrim(lines[i]).empty()) {
                sectionEnd = i + 1;
            }
        }
    }
    if (!done) {
        if (found) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        } else {
            // No such section: it is appended at the end of the file together with the entry.
            lines.push_back(std::string("[") + section + "]");
            lines.push_back(entry);
        }
    }
    // The file is rewritten whole with CR LF after each line; the answer is whether the stream is
    // still good after flushing.
    std::ofstream out(NativeName(file), std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}
