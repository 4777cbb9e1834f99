/*
 * Holds the table of effect members, each with its effect type code and its parameter atoms in
 * script order, and turns script values into atom bytes. FindQtEffect finds an effect by member
 * id, and EncodeQtParameter then yields each parameter's bytes. Integers and kernel sizes are laid
 * out big-endian by PutBigEndian32; colours become three doubled bytes.
 */
#include "media/qtime_effects.h"
#include "media/ci_qtime_members.h"

#include <algorithm>

namespace {

constexpr CQtParameterKind kInt = CQtParameterKind::kInteger;
constexpr CQtParameterKind kKernel = CQtParameterKind::kKernelSize;
constexpr CQtParameterKind kColour = CQtParameterKind::kColour;

// Each entry's count says how many of the eight parameter slots are filled. The film noise effect
// fills all eight, and slots past count stay zero-initialised.
const CQtEffect kEffects[] = {
    {kQTimeBlurEffect, QtCode("blur"), 2, {{QtCode("ksiz"), kKernel}, {QtCode("ksum"), kInt}}},
    {kQTimeColorStyleEffect, QtCode("solr"), 3, {{QtCode("post"), kInt}, {QtCode("solr"), kInt}, {QtCode("solp"), kInt}}},
    {kQTimeColorTintEffect,
     QtCode("tint"),
     4,
     {{QtCode("fore"), kColour}, {QtCode("back"), kColour}, {QtCode("brig"), kInt}, {QtCode("cont"), kInt}}},
    {kQTimeEdgeDetectionEffect, QtCode("edge"), 2, {{QtCode("ksiz"), kKernel}, {QtCode("colz"), kInt}}},
    {kQTimeEmbossEffect, QtCode("embs"), 1, {{QtCode("ksiz"), kKernel}}},
    {kQTimeFilmNoiseEffect,
     QtCode("fmns"),
     8,
     {{QtCode("fade"), kInt},
      {QtCode("dsiz"), kInt},
      {QtCode("dden"), kInt},
      {QtCode("sdur"), kInt},
      {QtCode("sden"), kInt},
      {QtCode("hden"), kInt},
      {QtCode("hlen"), kInt},
      {QtCode("swid"), kInt}}},
    {kQTimeRGBBalanceEffect, QtCode("rgbb"), 3, {{QtCode("rmul"), kInt}, {QtCode("gmul"), kInt}, {QtCode("bmul"), kInt}}},
    {kQTimeRippleEffect, QtCode("ripl"), 1, {{QtCode("mask"), kInt}}},
    {kQTimeSharpenEffect, QtCode("shrp"), 2, {{QtCode("ksiz"), kKernel}, {QtCode("ksum"), kInt}}},
    {kQTimeCloudEffect, QtCode("clou"), 2, {{QtCode("bckc"), kColour}, {QtCode("fgdc"), kColour}}},
    {kQTimeFireEffect,
     QtCode("fire"),
     4,
     {{QtCode("sprd"), kInt}, {QtCode("decy"), kInt}, {QtCode("watr"), kInt}, {QtCode("rset"), kInt}}},
};

}  // namespace

// A linear scan over the eleven entries returns the first one with a matching member id; any id
// not in the table gives null.
const CQtEffect* FindQtEffect(int32_t memberId) {
    for (const CQtEffect& effect : kEffects)
        if (effect.memberId == memberId) return &effect;
    return nullptr;
}

// Example: 768 stays 768, while 0, 100 or 1024 all become 512.
int32_t CodecQuality(int32_t value) { return value == 256 || value == 512 || value == 768 ? value : 512; }

// Writes exactly four bytes, so to must have room for them.
void PutBigEndian32(uint8_t* to, uint32_t value) {
    to[0] = uint8_t(value >> 24);
    to[1] = uint8_t(value >> 16);
    to[2] = uint8_t(value >> 8);
    to[3] = uint8_t(value);
}

std::vector<uint8_t> EncodeQtParameter(CQtParameterKind kind, int32_t value) {
    if (kind == CQtParameterKind::kColour) {
        // Example: 0x00FF8040 (red 0x40, green 0x80, blue 0xFF) gives 40 40 80 80 FF FF. Red comes
        // first because channel c is taken from bits 8c.
        std::vector<uint8_t> rgb(6);
        // Each 8-bit channel widened to 16 bits (0xFF becomes 0xFFFF).
        for (int c = 0; c < 3; ++c) rgb[size_t(c) * 2] = rgb[size_t(c) * 2 + 1] = uint8_t(uint32_t(value) >> (8 * c));
        return rgb;
    }
    // Example: 0 or a negative size becomes 1 and 9 becomes 7. Plain integers pass unchanged, so
    // -1 encodes as FF FF FF FF.
    if (kind == CQtParameterKind::kKernelSize) value = std::clamp(value, 1, 7);
    std::vector<uint8_t> bytes(4);
    PutBigEndian32(bytes.data(), uint32_t(value));
    return bytes;
}
