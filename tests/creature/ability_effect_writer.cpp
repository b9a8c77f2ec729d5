#include "creature/ability_effect_writer.h"

#include "resource/byte_writer.h"

namespace ability_effect_writer {

using namespace byte_writer;

void Put(std::vector<uint8_t>& out, size_t at, const Effect& e)
{
    Put16(out, at + 0x00, e.opcode);
    out[at + 0x02] = e.target;
    out[at + 0x03] = e.power;
    Put32(out, at + 0x04, e.param1);
    Put32(out, at + 0x08, e.param2);
    Put16(out, at + 0x0C, e.timing);
    Put32(out, at + 0x0E, e.duration);
    out[at + 0x12] = e.probUpper;
    out[at + 0x13] = e.probLower;
    PutText(out, at + 0x14, e.resource, 8);
    Put32(out, at + 0x1C, e.word1C);
    Put32(out, at + 0x20, e.word20);
    Put32(out, at + 0x24, e.saveType);
    Put32(out, at + 0x28, uint32_t(e.saveBonus));
    Put32(out, at + 0x2C, e.special);
}

std::vector<uint8_t> Write(const Effect& e)
{
    std::vector<uint8_t> out(kEffectSize, 0);
    Put(out, 0, e);
    return out;
}

}  // namespace ability_effect_writer
