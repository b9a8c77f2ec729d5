// The five attack-round timing bitmaps ("RNDBASE1".."RNDBASE5") the tests
// and benchmarks of combat install: bitmap n serves n attack slots. For
// slot k, column 10k sets it up (phase 9 + k), 10k + 1 sounds the swing (6),
// 10k + 2 swings (7), 10k + 4 hits (9), 10k + 6 recovers (8); column 95 ends
// the round (15). Every speed row alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "video/mos_writer.h"

namespace attack_timing {

inline uint8_t Phase(int nTable, int nColumn)
{
    if (nColumn == 95)
        return 15;
    const int k = nColumn / 10;
    if (k < 1 || k > nTable)
        return 0;
    switch (nColumn % 10) {
    case 0: return uint8_t(9 + k);
    case 1: return 6;
    case 2: return 7;
    case 4: return 9;
    case 6: return 8;
    default: return 1;
    }
}

// The files by name, as 8-bit bitmaps of 101 steps by 11 speeds.
inline std::vector<std::pair<std::string, Bytes>> Bitmaps()
{
    std::vector<std::pair<std::string, Bytes>> files;
    for (int nTable = 1; nTable <= 5; nTable++) {
        std::vector<Bytes> rows(11, Bytes(101));
        for (Bytes& row : rows)
            for (int x = 0; x < 101; x++)
                row[size_t(x)] = Phase(nTable, x);
        files.emplace_back("RNDBASE" + std::to_string(nTable) + ".bmp",
                           WriteBmp(101, 8, rows, std::vector<uint32_t>(256, 0x808080)));
    }
    return files;
}

}  // namespace attack_timing
