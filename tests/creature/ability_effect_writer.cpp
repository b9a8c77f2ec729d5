#include "creature/ability_effect_writer.h"

namespace ability_effect_writer {

void Put(std::vector<uint8_t>& out, size_t at, const Effect& e)
{
    auto put = [&](size_t n, uint32_t v, int nBytes) {
        for (int i = 0; i < nBytes; i++)
            out[at + n + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(0x00, e.opcode, 2);
    out[at + 0x02] = e.target;
    put(0x04, e.param1, 4);
    put(0x0C, e.timing, 2);
    put(0x0E, e.duration, 4);
    out[at + 0x12] = 100;  // always happens
    put(0x28, uint32_t(e.saveBonus), 4);
}

}  // namespace ability_effect_writer
