#pragma once

// Bytes from a hand-written hex dump: pairs of hex digits, blanks and line
// breaks between them ignored. The writers' dump tests spell their expected
// bytes this way.

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> Hex(const char* psz)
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
