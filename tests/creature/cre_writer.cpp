#include "creature/cre_writer.h"

namespace cre_writer {

std::vector<uint8_t> Write(const Creature& c)
{
    std::vector<uint8_t> out(kFixedSize, 0);
    memcpy(out.data(), "CRE V1.0", 8);
    Put32(out, 0x008, c.nameStrRef);
    Put32(out, 0x010, c.flags);
    Put32(out, 0x018, c.xp);
    Put32(out, 0x020, c.state);
    Put32(out, 0x028, c.animation);
    PutText(out, 0x034, c.portraitSmall, 8);
    PutText(out, 0x03C, c.portraitLarge, 8);
    memcpy(out.data() + 0x234, c.levels, 3);
    memcpy(out.data() + 0x238, c.abilities, 7);
    out[0x244] = uint8_t(c.kit >> 16), out[0x245] = uint8_t(c.kit >> 24);
    out[0x246] = uint8_t(c.kit), out[0x247] = uint8_t(c.kit >> 8);
    out[0x270] = c.enemyAlly;
    out[0x271] = c.general;
    out[0x272] = c.race;
    out[0x273] = c.klass;
    out[0x275] = c.gender;
    out[0x27B] = c.alignment;
    Put32(out, 0x1CC, c.biography);
    PutText(out, 0x280, c.scriptName, 32);
    PutText(out, 0x2CC, c.dialog, 8);
    // Every section offset points behind the fixed part, every count is 0.
    for (size_t at : {0x2A0, 0x2A8, 0x2B0, 0x2B8, 0x2BC, 0x2C4})
        Put32(out, at, kFixedSize);
    return out;
}

}  // namespace cre_writer
