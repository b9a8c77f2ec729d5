#include "game/hex_bytes.h"

std::vector<uint8_t> Hex(const char* psz)
{
    std::vector<uint8_t> out;
    for (; *psz != 0; psz++) {
        if (*psz == ' ' || *psz == '\n')
            continue;
        out.push_back(uint8_t(std::stoi(std::string(psz, 2), nullptr, 16)));
        psz++;
    }
    return out;
}

