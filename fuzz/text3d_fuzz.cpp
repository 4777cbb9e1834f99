// The 3D text reader over any bytes: the index is built, then the first
// bytes choose look-ups of names taken from the input itself (sections and
// keys it holds, and names it does not), each read through one of the typed
// readers with one of the search modes.
//
// Invariants: every call returns; outputs are written within their buffers
// and terminated; a found section is found again by mode 4; a polygon read
// answers 0, 3 or 4.
#include "runtime/io/memory_stream.h"
#include "scenefiles/text3d.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Words of the input that look like names: runs of printable bytes.
std::vector<std::string> NamesOf(const uint8_t* data, size_t size) {
    std::vector<std::string> names = {"S", "KEY", "OBJECT", "SCRIPT_INFORMATION", "P3D_Definition"};
    std::string run;
    for (size_t i = 0; i < size && names.size() < 64; ++i) {
        const char c = char(data[i]);
        if (c > ' ' && c < 127 && c != '[' && c != ']' && c != '=') {
            run.push_back(c);
        } else if (!run.empty()) {
            names.push_back(run);
            run.clear();
        }
    }
    return names;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CMemoryStream stream;
    stream.Attach(data, int32_t(size));
    LTextSceneReader reader(&stream);
    const std::vector<std::string> names = NamesOf(data, size);
    const int32_t modes[] = {TEXT_SEARCH_FIRST, TEXT_SEARCH_NEXT, TEXT_SEARCH_LAST, 1};
    const float zero[12] = {};
    const int32_t zeroInts[7] = {};
    for (size_t i = 0; i + 2 < size && i < 96; i += 3) {
        const char* name = names[data[i] % names.size()].c_str();
        const int32_t mode = modes[data[i + 1] & 3];
        char text[64];
        std::memset(text, 0x55, sizeof text);
        float f[12];
        int32_t v[7];
        switch (data[i + 2] % 12) {
        case 0:
            if (reader.FindSection(name, mode)) Check(reader.FindSection(name, TEXT_SEARCH_LAST) == 1);
            break;
        case 1: reader.FindKey(name, mode); break;
        case 2:
            reader.ReadLine(name, text, 1 + data[i] % 63, "d", mode);
            Check(std::memchr(text, 0, 64) != nullptr);
            break;
        case 3:
            reader.ReadWord(name, text, 1 + data[i] % 63, "d", mode);
            Check(std::memchr(text, 0, 64) != nullptr);
            break;
        case 4: reader.ReadInt(name, 0, mode); break;
        case 5: reader.ReadFloat(name, 0, mode); break;
        case 6: reader.ReadRGB(name, 0, mode); break;
        case 7: reader.ReadP3DDef(name, f, zero, mode); break;
        case 8: {
            int32_t a, b, c, d;
            const int32_t n = reader.ReadPolDef(name, &a, &b, &c, &d, text, 64, 0, 1, 2, 3, "m", mode);
            Check(n == 0 || n == 3 || n == 4);
            break;
        }
        case 9: reader.ReadAnimDef(name, text, v, "n", zeroInts, mode); break;
        case 10: reader.ReadMAttr(name, f, zero, mode); break;
        default: reader.ReadKeyDef(name, f, zero, mode); break;
        }
    }
    return 0;
}
