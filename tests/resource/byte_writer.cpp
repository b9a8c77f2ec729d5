#include "resource/byte_writer.h"

#include <cstring>

namespace byte_writer {

void Put16(Bytes& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v), out[at + 1] = uint8_t(v >> 8);
}

void Put32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void PutText(Bytes& out, size_t at, const std::string& text, size_t nMax)
{
    memcpy(out.data() + at, text.data(), text.size() < nMax ? text.size() : nMax);
}

}  // namespace byte_writer
