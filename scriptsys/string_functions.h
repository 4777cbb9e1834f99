#pragma once
// Text operations of the script string class. Each takes the object's text
// (null counts as the empty string) and answers a new value; the text itself
// never changes. Indexes are byte positions from 0; out-of-range indexes give
// empty texts, -1 or 0, never errors.
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::strings {

// "<tag>" + text + "</tag>" for the plain wrappers (BIG, B, I, SMALL, STRIKE,
// SUB, SUP).
std::string WrapInTag(const char* text, const char* tag);
// "<FONT COLOR=#RRGGBB>" + text + "</FONT>", the colour cut to 24 bits and
// written as six upper-case hexadecimal digits.
std::string WrapFontColor(const char* text, int32_t colour);
// "<FONT SIZE=n>" + text + "</FONT>".
std::string WrapFontSize(const char* text, int32_t size);

std::string ToLowerCase(const char* text);
std::string ToUpperCase(const char* text);

// The functions below read a text by its length (a view over the stored
// text, never measured again): one character costs the same in any text,
// a search costs what it searches. View makes the view of a bare text
// (null: the empty text).
std::string_view View(const char* text);

// The character at index as a constant one-character text, the same for
// the whole run (a character read out of a text needs no memory of its
// own); the constant empty text outside 0..length-1.
const char* CharAt(std::string_view text, int32_t index);
// First occurrence of sub at or after start (0..length-1, else -1), as an
// index from the beginning of the text; -1 when there is none.
int32_t IndexOf(std::string_view text, std::string_view sub, int32_t start);
// Start of the last of the non-overlapping occurrences found from the left;
// -1 when text or sub is empty or there is none.
int32_t LastIndexOf(std::string_view text, std::string_view sub);
// count characters from start (cut to what is left), a part of text itself;
// empty unless start is within the text and count is positive.
std::string_view SubString(std::string_view text, int32_t start, int32_t count);
// Unsigned code of the character at index, 0 outside the text. (Inline:
// the commonest call of a text scan.)
inline int32_t AsciiAt(std::string_view text, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(text.size())) return 0;
    return static_cast<unsigned char>(text[static_cast<size_t>(index)]);
}
// Case-insensitive comparison: negative, 0 or positive.
int32_t CompareNoCase(const char* a, const char* b);

}  // namespace tw::strings
