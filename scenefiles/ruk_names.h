#pragma once
// The keywords of the text scene's flag words and reflection types, and the
// bits they stand for.
#include <cstdint>

enum : uint32_t {
    kRukShowCluster = 0x1,  // WOR_FlagWorld's one keyword (its own bit here)
    kRukWireFrame = 0x2,
    kRukFlat = 0x4,
    kRukMapped = 0x8,
    kRukGouraud = 0x10,
    kRukLambert = 0x20,
    kRukOpaques = 0x40,
    kRukHidden = 0x200,
    kRukGlobalBox = 0x400,
    kRukStatic = 0x1000,
    kRukDynamic = 0x2000,
    kRukCollision = 0x20000,
    kRukShadowTexture = 0x400000,
    kRukTrueShadow = 0x4000000,
    kRukAnimLoop = 0x2,
};

// The OR of the bits of the "|"-joined keywords (at most 63 characters
// each, compared exactly); unknown keywords add nothing. Every flag key's
// keywords share one table: no two keys give one keyword different bits.
uint32_t ParseRukFlags(const char* words);

// "REFLECT_NORMAL" 0, "REFLECT_MAT" 1, "REFLECT_METAL" 2, "REFLECT_PLASTIC"
// 3, "REFLECT_ROND" 4; anything else 0.
int32_t RukReflectionType(const char* word);

bool EqualNoCase(const char* a, const char* b);
