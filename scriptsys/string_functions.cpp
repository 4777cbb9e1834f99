/*
 * Implements the script string class's text operations on bytes. The HTML wrappers build an
 * opening tag and hand it, with the text and closing tag, to Wrap, which sizes the result once.
 * The case changes copy the text and map each byte. The indexed operations work on string_views
 * from View and check every index against the view's length, answering empty, -1 or 0 when it is
 * out of range. CharAt answers pointers into one constant table of two-byte texts.
 */
#include "scriptsys/string_functions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace tw::strings {

namespace {

// Null becomes the empty text, so every operation treats the two alike.
const char* Safe(const char* text) { return text ? text : ""; }

std::string Wrap(const char* open, const char* text, const char* close) {
    std::string out;
    // Reserving the summed length means the three appends need no further allocation.
    out.reserve(std::strlen(open) + std::strlen(Safe(text)) + std::strlen(close));
    out += open;
    out += Safe(text);
    out += close;
    return out;
}

}  // namespace

std::string WrapInTag(const char* text, const char* tag) {
    std::string open = std::string("<") + tag + ">";
    std::string close = std::string("</") + tag + ">";
    return Wrap(open.c_str(), text, close.c_str());
}

std::string WrapFontColor(const char* text, int32_t colour) {
    char open[32];
    // The mask keeps 24 bits and %.6X pads to six digits: 0x1FF gives "<FONT COLOR=#0001FF>",
    // which fits easily in 32 bytes.
    std::snprintf(open, sizeof open, "<FONT COLOR=#%.6X>", static_cast<unsigned>(colour) & 0xFFFFFFu);
    return Wrap(open, text, "</FONT>");
}

std::string WrapFontSize(const char* text, int32_t size) {
    char open[32];
    std::snprintf(open, sizeof open, "<FONT SIZE=%i>", static_cast<int>(size));
    return Wrap(open, text, "</FONT>");
}

std::string ToLowerCase(const char* text) {
    std::string out(Safe(text));
    // The unsigned char cast keeps bytes above 0x7F from reaching tolower as negative values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string ToUpperCase(const char* text) {
    std::string out(Safe(text));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

namespace {

int32_t LengthOf(std::string_view text) { return static_cast<int32_t>(text.size()); }

}  // namespace

namespace {

// Every one-character text; the entry of code 0 is the empty text (no text
// holds a zero byte).
struct OneCharacterTexts {
    // Each entry holds the character followed by a zero; entry 0 is two zeros, the empty text.
    char text[256][2];
};

constexpr OneCharacterTexts MakeOneCharacterTexts() {
    OneCharacterTexts texts{};
    for (int i = 0; i < 256; ++i)
        texts.text[i][0] = static_cast<char>(i);
    return texts;
}

// Built at compile time, so the pointers CharAt answers stay valid for the whole run.
constexpr OneCharacterTexts kOneCharacterTexts = MakeOneCharacterTexts();

}  // namespace

const char* CharAt(std::string_view text, int32_t index) {
    // Out of range answers entry 0, the empty text, never null.
    if (index < 0 || index >= LengthOf(text)) return kOneCharacterTexts.text[0];
    return kOneCharacterTexts.text[static_cast<unsigned char>(text[static_cast<size_t>(index)])];
}

int32_t IndexOf(std::string_view text, std::string_view sub, int32_t start) {
    // A start at the length or beyond gives -1, even for an empty sub.
    if (start < 0 || start >= LengthOf(text)) return -1;
    const size_t found = text.find(sub, static_cast<size_t>(start));
    return found == std::string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t LastIndexOf(std::string_view text, std::string_view sub) {
    if (text.empty() || sub.empty()) return -1;
    int32_t last = -1;
    // Each search restarts after the whole match: in "aaa", "aa" is found only at 0, so the answer
    // is 0, not 1.
    for (size_t p = text.find(sub); p != std::string_view::npos; p = text.find(sub, p + sub.size()))
        last = static_cast<int32_t>(p);
    return last;
}

std::string_view SubString(std::string_view text, int32_t start, int32_t count) {
    const int32_t length = LengthOf(text);
    if (start < 0 || start >= length || count <= 0) return std::string_view();
    // Clamped to what is left: text "hello" with start 3 and count 10 gives count 2, "lo".
    if (count > length - start) count = length - start;
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

int32_t CompareNoCase(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(Safe(a));
    const unsigned char* q = reinterpret_cast<const unsigned char*>(Safe(b));
    for (;; ++p, ++q) {
        int x = std::tolower(*p);
        int y = std::tolower(*q);
        // Stops at the first difference or at the shared end; "ab" against "abc" compares 0 with
        // 'c' and is negative.
        if (x != y || x == 0) return x - y;
    }
}

}  // namespace tw::strings
