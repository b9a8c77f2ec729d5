// Arbitrary bytes as an ACM-style stream: the decoder must refuse or decode them without
// a crash, a sanitizer report or a hang.
#include "sound/AcmDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Input
{
    const uint8_t* m_pData;  // the fuzzer's bytes
    size_t m_nSize;          // their count
    size_t m_nPos;           // next byte to give
};

int ReadInput(void* context, void* buffer, int bytes)
{
    auto* in = static_cast<Input*>(context);
    const size_t n = std::min(size_t(bytes), in->m_nSize - in->m_nPos);
    std::memcpy(buffer, in->m_pData + in->m_nPos, n);
    in->m_nPos += n;
    return int(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size, 0};
    CAcmDecoder* d = AcmOpen(ReadInput, &in, nullptr, nullptr, nullptr);
    if (!d)
        return 0;
    // A header may promise four billion samples; past the input they are zero bits
    // anyway, so a bounded number of reads covers everything the input can steer.
    static int16_t out[4096];
    for (int i = 0; i < 8 && AcmRead(d, out, sizeof out) > 0; ++i) {
    }
    AcmClose(d);
    return 0;
}
