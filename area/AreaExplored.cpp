// The explored bits between the area file and the visibility map. The file
// keeps one bit per 32 x 32-pixel cell of the area itself, (width + 31) / 32
// cells a row; the map has a column and a row more whenever the width or
// height is a multiple of 32 (width / 32 + 1 cells a row). Each file cell is
// the map cell of the same column and row, both ways, and the bytes as read
// are the ground a save writes the map's bits onto: the bits past the last
// file cell and bytes beyond them come back as they were read.
#include "area/GameArea.h"

#include <algorithm>
#include <cstring>

#include "area/Visibility.h"

namespace {

uint32_t ExploredFileColumns(uint16_t nWidth)
{
    return (uint32_t(nWidth) + 31) / 32;
}

uint32_t ExploredFileRows(uint16_t nHeight)
{
    return (uint32_t(nHeight) + 31) / 32;
}

}  // namespace

void CGameArea::ReadExploredBits(const uint8_t* pBits, uint32_t nSize)
{
    m_exploredAsRead.assign(pBits, pBits + (pBits != nullptr ? nSize : 0));
    const uint64_t nColumns = ExploredFileColumns(m_nWidth);
    const CAreaVisibility& vis = *m_pVisibility;
    if (nColumns == 0 || vis.GetWidth() <= 0)
        return;
    // Only the area's cells: the bits of a longer file are kept for the save.
    const uint64_t nRows = std::min<uint64_t>(ExploredFileRows(m_nHeight), uint64_t(vis.GetHeight()));
    const uint64_t nBits = std::min<uint64_t>(uint64_t(m_exploredAsRead.size()) * 8, nColumns * nRows);
    for (uint64_t b = 0; b < nBits; b++) {
        if ((m_exploredAsRead[size_t(b / 8)] >> (b % 8) & 1) != 0)
            m_pVisibility->SetCellExplored(int32_t(b / nColumns) * vis.GetWidth() + int32_t(b % nColumns));
    }
}

std::vector<uint8_t> CGameArea::FileExploredBits(const uint8_t* pMapBits, uint32_t nMapSize) const
{
    const uint32_t nColumns = ExploredFileColumns(m_nWidth), nRows = ExploredFileRows(m_nHeight);
    const uint64_t nCells = uint64_t(nColumns) * nRows;
    std::vector<uint8_t> bits = m_exploredAsRead;
    bits.resize(std::max<size_t>(bits.size(), size_t((nCells + 7) / 8)), 0);
    const uint64_t nMapWidth = uint64_t(std::max(m_pVisibility->GetWidth(), 0));
    for (uint64_t b = 0; b < nCells; b++) {
        const uint64_t nMap = b / nColumns * nMapWidth + b % nColumns;
        const bool bExplored = nMap / 8 < nMapSize && (pMapBits[nMap / 8] >> (nMap % 8) & 1) != 0;
        const uint8_t nBit = uint8_t(1u << (b % 8));
        bits[size_t(b / 8)] = uint8_t(bExplored ? bits[size_t(b / 8)] | nBit : bits[size_t(b / 8)] & ~nBit);
    }
    return bits;
}
