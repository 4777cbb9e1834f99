#pragma once
// Which scene format a file or stream holds, as a four-character code (its
// bytes from the most significant are the characters), with a sentence for
// the user.
#include <cstdint>

class CStream;

enum : uint32_t {
    kScene3DS = 0x2E334453,   // '.3DS'
    kSceneRUK = 0x2E52554B,   // '.RUK'
    kSceneRUV = 0x2E525556,   // '.RUV'
    kSceneNone = 0x4E494554,  // 'NIET': none of them, or not readable
    kSceneLost = 0x4C4F5354,  // 'LOST': no such file
};

// The stream's position is the same afterwards. `message` may be null; with
// a size of at least 1 it receives the sentence, cut to size - 1 characters.
uint32_t IdentifySceneStream(CStream* stream, char* message, int32_t size);
uint32_t IdentifySceneFile(const char* path, char* message, int32_t size);
