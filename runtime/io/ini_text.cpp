/*
 * Reads one value out of INI text. IniLines splits the text into lines. FindIniValue walks those
 * lines in order, and each section header turns key matching on or off. The first matching key's
 * value comes back trimmed, with one pair of quotes removed. IniIntOf turns such a value into a
 * 32-bit number that is clamped at either limit.
 */
#include "runtime/io/ini_text.h"

#include <strings.h>

std::vector<std::string> IniLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty line, so "a\nb\n" gives {"a","b"}. An empty text gives no
    // lines, while "a\n\nb" keeps its empty middle line.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool IniSameName(const std::string& a, const char* b) { return b != nullptr && strcasecmp(a.c_str(), b) == 0; }

std::string IniTrim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool IniSectionName(const std::string& line, std::string* name) {
    std::string t = IniTrim(line);
    // The line only has to start with '[' once trimmed, and anything after the first ']' is
    // ignored, so "[a] x" names "a" and "[]" names the empty string.
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = IniTrim(t.substr(1, close - 1));
    return true;
}

bool IniKeyValue(const std::string& line, std::string* key, std::string* value) {
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    *key = IniTrim(line.substr(0, eq));
    *value = IniTrim(line.substr(eq + 1));
    return true;
}

std::string IniUnquote(const std::string& value) {
    // Both ends must hold the same quote character, so "'x'" gives x, while "\"x'" and a lone "\""
    // come back unchanged.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool FindIniValue(const std::vector<std::string>& lines, const char* section, const char* key, std::string* value) {
    bool inSection = false;
    for (const std::string& line : lines) {
        std::string name, k, v;
        if (IniSectionName(line, &name)) {
            // Each header line sets the flag anew, so every section of that name is searched in
            // file order. Keys before the first header never match.
            inSection = IniSameName(name, section);
        } else if (inSection && IniKeyValue(line, &k, &v) && IniSameName(k, key)) {
            *value = IniUnquote(v);
            return true;
        }
    }
    return false;
}

int32_t IniIntOf(const std::string& value) {
    size_t i = value.find_first_not_of(" \t");
    // An empty or all-blank value reads as 0, and so does a sign with no digits after it.
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (value[i] == '+' || value[i] == '-') negative = value[i++] == '-';
    int64_t n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        // Stopping just past 2147483648 keeps n small enough for int64. "-2147483648" negates
        // exactly to INT32_MIN, and "99999999999" stops at 9999999999 and then clamps to
        // INT32_MAX.
        if (n > int64_t{INT32_MAX} + 1) break;  // saturated either way
    }
    if (negative) n = -n;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(n);
}
