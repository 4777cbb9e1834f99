// The game input settings file on arbitrary bytes: reading ends and stays in
// bounds (ASan/UBSan), and whatever reads successfully writes a file that
// reads back to the same settings: writing those again gives the same bytes.
#include "input/input_settings_file.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/io/memory_stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

std::string Written(const CInputSettingList& settings) {
    CBufferStream out;
    Check(WriteInputSettingsStream(settings, out) == 1);
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
}

int Read(const void* data, size_t size, CInputSettingList* settings) {
    CMemoryStream in;
    in.Attach(data, static_cast<int32_t>(size));
    return ReadInputSettingsStream(in, settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CInputSettingList first;
    if (!Read(data, size, &first)) return 0;
    const std::string once = Written(first);
    CInputSettingList second;
    Check(Read(once.data(), once.size(), &second) == 1);
    Check(second.GetCount() == first.GetCount());
    Check(Written(second) == once);
    return 0;
}
