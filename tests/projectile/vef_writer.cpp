#include "projectile/vef_writer.h"

#include <cstring>

#include "projectile/vvc_writer.h"

namespace vef_writer {


Bytes WriteVef(const std::vector<Component>& first, const std::vector<Component>& second)
{
    Bytes b(0x18, 0);
    memcpy(b.data(), "VEF V1.0", 8);
    SetU32(b, 0x08, 0x18);
    SetU32(b, 0x0C, uint32_t(first.size()));
    SetU32(b, 0x10, uint32_t(0x18 + 224 * first.size()));
    SetU32(b, 0x14, uint32_t(second.size()));
    for (const auto* pList : {&first, &second})
        for (const Component& c : *pList) {
            const size_t nAt = b.size();
            b.resize(nAt + 224, 0);
            SetU32(b, nAt + 0x00, uint32_t(c.nStart));
            SetU32(b, nAt + 0x08, uint32_t(c.nRepeat));
            SetU32(b, nAt + 0x0C, uint32_t(c.nKind));
            vvc_writer::PutName(b, nAt + 0x10, c.name);
            SetU32(b, nAt + 0x18, c.dwFlags);
        }
    return b;
}

}  // namespace vef_writer
