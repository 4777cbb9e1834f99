/*
 * Maps the text scene's keywords to numbers. A flag word is split at '|' and each known piece adds
 * its bit from one table. A reflection keyword becomes its index in a second table. An ASCII
 * case-blind comparison is provided for names.
 */
#include "scenefiles/ruk_names.h"

#include <cstring>

namespace {

struct Keyword {
    const char* word;
    uint32_t bit;
};

constexpr Keyword kFlagKeywords[] = {
    {"SHOW_CLUSTER", kRukShowCluster}, {"HIDDEN", kRukHidden},
    {"FLAT", kRukFlat},                {"WIREFRAME", kRukWireFrame},
    {"MAPPING", kRukMapped},           {"OPAQUES", kRukOpaques},
    {"GOURAUD", kRukGouraud},          {"LAMBERT", kRukLambert},
    {"COLLISION", kRukCollision},      {"OBJ_DYNAMIQUE", kRukDynamic},
    {"OBJ_STATIC", kRukStatic},        {"GLOBALBOX", kRukGlobalBox},
    {"SHADOW_TEX", kRukShadowTexture}, {"OBJ_TRUESHADOW", kRukTrueShadow},
    {"ANIM_LOOP", kRukAnimLoop},
};

constexpr const char* kReflectionTypes[] = {"REFLECT_NORMAL", "REFLECT_MAT", "REFLECT_METAL", "REFLECT_PLASTIC",
                                            "REFLECT_ROND"};

// A piece longer than this is cut to 63 characters before the comparison. No table word is that
// long, so such a piece matches nothing.
constexpr size_t kKeywordLimit = 63;

}  // namespace

uint32_t ParseRukFlags(const char* words) {
    uint32_t bits = 0;
    // Empty pieces such as the middle of "FLAT||HIDDEN" have length 0 and add nothing. A trailing
    // '|' leaves an empty string, which ends the loop.
    while (words != nullptr && *words != 0) {
        const char* end = std::strchr(words, '|');
        // With no '|' left, the piece runs to the terminator. For example, "FLAT|HIDDEN" adds 0x4
        // and then 0x200, giving 0x204.
        const size_t length = end ? size_t(end - words) : std::strlen(words);
        const size_t used = length < kKeywordLimit ? length : kKeywordLimit;
        for (const Keyword& k : kFlagKeywords)
            if (std::strlen(k.word) == used && std::strncmp(k.word, words, used) == 0) bits |= k.bit;
        words = end ? end + 1 : words + length;
    }
    return bits;
}

// The loop returns the position of an exact, case-sensitive match.
int32_t RukReflectionType(const char* word) {
    for (int32_t i = 0; i < int32_t(sizeof kReflectionTypes / sizeof kReflectionTypes[0]); ++i)
        if (std::strcmp(kReflectionTypes[i], word) == 0) return i;
    return 0;
}

bool EqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        // Only ASCII A to Z are folded; every other byte must match as it is.
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
        // This is reached only when both strings end at the same position.
        if (x == 0) return true;
    }
}
