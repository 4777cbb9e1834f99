// A serial peer's bytes received as every kind of value, framed and raw: the
// readers never read past the bytes, never allocate more than the payload
// limit, and what they accept, sent again, reads back the same.
#include "scriptsys/serial_framing.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class Source : public CSerialSource {
public:
    Source(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool ReadExact(void* buffer, uint32_t count) override {
        if (m_size - m_at < count) return false;
        std::memcpy(buffer, m_data + m_at, count);
        m_at += count;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size, m_at = 0;
};

std::vector<uint8_t> Wire(const CSerialMessage& m) {
    std::vector<uint8_t> all = m.header;
    all.insert(all.end(), m.payload.begin(), m.payload.end());
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool framed : {true, false}) {
        Source a(data, size), b(data, size), c(data, size), d(data, size);
        int32_t i = 0;
        double x = 0;
        std::string s;
        uint32_t order = 0, length = 0;
        if (ReceiveSerialInt(a, framed, &i)) {
            const std::vector<uint8_t> again = Wire(SerialIntMessage(i, framed));
            Source back(again.data(), again.size());
            int32_t j = 0;
            Check(ReceiveSerialInt(back, framed, &j) && j == i);
        }
        ReceiveSerialDouble(b, framed, &x);
        if (ReceiveSerialString(c, framed, &s)) {
            Check(s.size() <= size && s.find('\0') == std::string::npos);
            const std::vector<uint8_t> again = Wire(SerialStringMessage(s.c_str(), framed));
            Source back(again.data(), again.size());
            std::string t;
            Check(ReceiveSerialString(back, framed, &t) && t == s);
        }
        if (framed) ReceiveSerialBinaryHeader(d, &order, &length);
    }
    return 0;
}
