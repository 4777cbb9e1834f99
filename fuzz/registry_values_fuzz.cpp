// Registry value data as another program may have stored it: any bytes read
// as a string, a multi-string and a number stay within the data (ASan), and
// the decoded strings, stored again, decode to themselves.
#include "scriptsys/registry_values.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string text = RegistryText(bytes);
    Check(text.size() <= size && text.find('\0') == std::string::npos);
    Check(RegistryText(RegistryTextBytes(text.c_str())) == text);

    const std::vector<std::string> texts = RegistryTextList(bytes);
    size_t total = 0;
    for (const std::string& t : texts) {
        Check(!t.empty() && t.find('\0') == std::string::npos);
        total += t.size() + 1;
    }
    Check(total <= size + 1);
    Check(RegistryTextList(RegistryTextListBytes(texts)) == texts);

    const int32_t number = RegistryNumber(bytes);
    if (size >= 4) Check(RegistryNumber(RegistryNumberBytes(number)) == number);
    return 0;
}
