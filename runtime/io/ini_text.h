#pragma once
// INI text as the profile-string functions read it: "[section]" lines, then
// "key=value" lines; names match without regard to case, blanks around names
// and values are dropped, and one pair of quotes around a value is dropped.
#include <cstdint>
#include <string>
#include <vector>

// The lines of a text (LF ends a line; a CR before it is dropped).
std::vector<std::string> IniLines(const std::string& text);
std::string IniTrim(const std::string& s);
// Section and key names compare without regard to case; a null name matches none.
bool IniSameName(const std::string& a, const char* b);
// "[name]" gives the trimmed name.
bool IniSectionName(const std::string& line, std::string* name);
// "key=value" gives both, trimmed.
bool IniKeyValue(const std::string& line, std::string* key, std::string* value);
// The value without one pair of matching quotes around it.
std::string IniUnquote(const std::string& value);
// The value of the first key of that name in the first matching section;
// false when the section or the key is missing.
bool FindIniValue(const std::vector<std::string>& lines, const char* section, const char* key, std::string* value);
// A value read as a number the way the profile functions do: blanks, an
// optional sign, then decimal digits up to the first other character (none:
// 0); values past 32 bits stop at the nearest 32-bit limit.
int32_t IniIntOf(const std::string& value);
