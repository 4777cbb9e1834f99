#pragma once
// Comparisons of settings words and names without regard to case. Only ASCII
// letters fold, whatever the locale, so a file reads the same everywhere.
inline char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualsNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (FoldAscii(*a) != FoldAscii(*b)) return false;
        if (*a == 0) return true;
    }
}

// True when `text` begins with `word` (compared over the word's length).
inline bool StartsWithNoCase(const char* text, const char* word) {
    for (; *word; ++text, ++word)
        if (FoldAscii(*text) != FoldAscii(*word)) return false;
    return true;
}

