/*
 * Identifies a scene by asking each format's probe in turn and keeping the code of the first that
 * accepts, then copies that code's sentence into the caller's buffer and puts the stream back
 * where it was. A path is checked for existence first, so a missing file reports kSceneLost rather
 * than kSceneNone.
 */
#include "scenefiles/scene_identify.h"

#include "runtime/io/file_stream.h"
#include "runtime/io/io_status.h"
#include "runtime/io/os_file.h"
#include "scenefiles/ruk_file.h"
#include "scenefiles/ruv_file.h"
#include "scenefiles/tds_file.h"

#include <algorithm>
#include <cstring>

namespace {

struct SceneKind {
    uint32_t code;
    const char* sentence;
};

constexpr SceneKind kSceneKinds[] = {
    {kScene3DS, "This is a valid <3DS> 3DStudio 4 Mesh File."},
    {kSceneRUK, "This is a valid <RUK> Tarnwheel Script File."},
    {kSceneRUV, "This is a valid <RUV> Tarnwheel Binary File."},
    {kSceneNone, "This file is not supported by the 3D Engine."},
    {kSceneLost, "The file cannot be found by the 3D Engine."},
};

void CopySentence(uint32_t code, char* message, int32_t size) {
    if (message == nullptr || size < 1) return;
    const char* sentence = "";
    for (const SceneKind& k : kSceneKinds)
        if (k.code == code) sentence = k.sentence;
    // The copy is cut to size - 1 characters and always terminated: with size 5 only the first
    // four characters arrive, and a code with no table entry yields an empty string.
    const size_t n = std::min(std::strlen(sentence), size_t(size - 1));
    std::memcpy(message, sentence, n);
    message[n] = 0;
}

// The probes in the order they are asked.
struct Probe {
    uint32_t code;
    int32_t (*accepts)(CStream* stream);
};
constexpr Probe kProbes[] = {
    {kScene3DS, &IsTdsFile},
    {kSceneRUK, &IsRukFile},
    {kSceneRUV, &IsRuvFile},
};

}  // namespace

uint32_t IdentifySceneStream(CStream* stream, char* message, int32_t size) {
    if (stream == nullptr) {
        CopySentence(kSceneNone, message, size);
        return kSceneNone;
    }
    // IsTdsFile seeks to fixed offsets, so the position is saved here and restored after the
    // sentence is copied.
    const int32_t position = stream->Tell();
    uint32_t code = kSceneNone;
    for (const Probe& probe : kProbes)
        if (probe.accepts(stream)) {
            code = probe.code;
            break;
        }
    CopySentence(code, message, size);
    stream->Seek(position, 0);
    return code;
}

uint32_t IdentifySceneFile(const char* path, char* message, int32_t size) {
    if (path == nullptr || !PathExists(path)) {
        CopySentence(kSceneLost, message, size);
        return kSceneLost;
    }
    CFileStream stream;
    if (stream.Open(path) != kIoOk) return kSceneNone;
    return IdentifySceneStream(&stream, message, size);
}
