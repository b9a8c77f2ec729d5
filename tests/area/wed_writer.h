#pragma once

// Writes area layouts ("WED V1.3") for tests: tile layers with their tile
// maps and lookups, doors with their cells and polygon lists, no wall
// polygons of the walls themselves. Laid out as
//   0    header (32 bytes)        8 layer count, 12 door count (0),
//                                 16 layers, 20 secondary header,
//                                 24 doors, 28 door cells
//   32   layer entries (24 each)  0 width, 2 height, 4 tile-set name,
//                                 14 flags, 16 tile map, 20 lookup
//   ..   secondary header (20)    no polygons; its offsets point at the end
//   ..   per layer: tile map (10 bytes a cell), then its lookup (u16 each)
//   ..   doors (26 each)          0 name, 10 first door cell, 12 cell count,
//                                 14/16 open/closed polygon count,
//                                 18/22 open/closed polygons offset
//   ..   door cells (u16 each), then each door's open and closed polygons
//        (18 bytes, flags at 8)

#include <cstdint>
#include <string>
#include <vector>

namespace wed_writer {

using Bytes = std::vector<uint8_t>;

struct Cell {
    uint16_t nFirst = 0;      // first lookup index
    uint16_t nCount = 1;      // lookup count
    int16_t nSecondary = -1;  // secondary tile
    uint8_t nMask = 0;        // layer mask
    uint8_t nSpeed = 0;       // animation speed
};

struct Layer {
    uint16_t nWidth = 0;      // tiles
    uint16_t nHeight = 0;     //
    std::string tileSet;      // tile-set name
    uint16_t nFlags = 0;      // bit 0: not drawn
    std::vector<Cell> cells;  // row by row
    std::vector<uint16_t> lookup; // tile indexes
};

struct Door {
    std::string name;             // door name
    uint16_t nFirstCell = 0;      // first door cell
    uint16_t nCellCount = 0;      //
    std::vector<uint8_t> open;    // flags of its open polygons
    std::vector<uint8_t> closed;  // flags of its closed polygons
    bool bNoClosedList = false;   // the closed count reads 65535
};

// A layer of w x h cells, cell i showing lookup entry i, which is tile i.
inline Layer Grid(uint16_t w, uint16_t h, const std::string& tileSet)
{
    Layer layer{w, h, tileSet, 0, {}, {}};
    for (uint16_t i = 0; i < w * h; ++i) {
        layer.cells.push_back(Cell{i, 1, -1, 0, 0});
        layer.lookup.push_back(i);
    }
    return layer;
}

inline void Put(Bytes& b, size_t at, uint32_t v, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

inline void PutPolygons(Bytes& b, size_t nEntry, const std::vector<uint8_t>& flags)
{
    Put(b, nEntry, uint32_t(b.size()), 4);
    for (uint8_t f : flags) {
        size_t at = b.size();
        b.resize(at + 18, 0);
        b[at + 8] = f;
    }
}

inline Bytes Write(const std::vector<Layer>& layers, const std::vector<Door>& doors = {},
                   const std::vector<uint16_t>& doorCells = {})
{
    const size_t nLayers = layers.size();
    const size_t nSecondary = 32 + 24 * nLayers;
    size_t nAt = nSecondary + 20;
    Bytes b(nAt, 0);
    const char szSignature[] = "WED V1.3";
    for (size_t i = 0; i < 8; ++i)
        b[i] = uint8_t(szSignature[i]);
    Put(b, 8, uint32_t(nLayers), 4);
    Put(b, 16, 32, 4);
    Put(b, 20, uint32_t(nSecondary), 4);
    for (size_t n = 0; n < nLayers; ++n) {
        const Layer& layer = layers[n];
        const size_t nEntry = 32 + 24 * n;
        Put(b, nEntry, layer.nWidth, 2);
        Put(b, nEntry + 2, layer.nHeight, 2);
        for (size_t i = 0; i < 8 && i < layer.tileSet.size(); ++i)
            b[nEntry + 4 + i] = uint8_t(layer.tileSet[i]);
        Put(b, nEntry + 14, layer.nFlags, 2);
        Put(b, nEntry + 16, uint32_t(b.size()), 4);
        for (const Cell& c : layer.cells) {
            size_t at = b.size();
            b.resize(at + 10, 0);
            Put(b, at, c.nFirst, 2);
            Put(b, at + 2, c.nCount, 2);
            Put(b, at + 4, uint16_t(c.nSecondary), 2);
            b[at + 6] = c.nMask;
            b[at + 7] = c.nSpeed;
        }
        Put(b, nEntry + 20, uint32_t(b.size()), 4);
        for (uint16_t t : layer.lookup) {
            size_t at = b.size();
            b.resize(at + 2);
            Put(b, at, t, 2);
        }
    }
    Put(b, 12, uint32_t(doors.size()), 4);
    const size_t nDoors = b.size();
    Put(b, 24, uint32_t(nDoors), 4);
    b.resize(nDoors + 26 * doors.size(), 0);
    Put(b, 28, uint32_t(b.size()), 4);
    for (uint16_t c : doorCells) {
        size_t at = b.size();
        b.resize(at + 2);
        Put(b, at, c, 2);
    }
    for (size_t n = 0; n < doors.size(); ++n) {
        const Door& d = doors[n];
        const size_t nEntry = nDoors + 26 * n;
        for (size_t i = 0; i < 8 && i < d.name.size(); ++i)
            b[nEntry + i] = uint8_t(d.name[i]);
        Put(b, nEntry + 10, d.nFirstCell, 2);
        Put(b, nEntry + 12, d.nCellCount, 2);
        Put(b, nEntry + 14, uint32_t(d.open.size()), 2);
        Put(b, nEntry + 16, d.bNoClosedList ? 65535u : uint32_t(d.closed.size()), 2);
        PutPolygons(b, nEntry + 18, d.open);
        PutPolygons(b, nEntry + 22, d.closed);
    }
    const uint32_t nEnd = uint32_t(b.size());
    for (size_t at : {size_t(4), size_t(8), size_t(12), size_t(16)})
        Put(b, nSecondary + at, nEnd, 4);
    return b;
}

} // namespace wed_writer
