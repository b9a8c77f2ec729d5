#pragma once

// Writes area layouts ("WED V1.3") for tests: tile layers with their tile
// maps and lookups, doors with their cells and polygon lists, and the
// walls: polygons, vertices, block groups and the polygon index table.
// Laid out as
//   0    header (32 bytes)        8 layer count, 12 door count (0),
//                                 16 layers, 20 secondary header,
//                                 24 doors, 28 door cells
//   32   layer entries (24 each)  0 width, 2 height, 4 tile-set name,
//                                 14 flags, 16 tile map, 20 lookup
//   ..   secondary header (20)    0 polygon count, 4 polygons, 8 vertices,
//                                 12 wall groups, 16 polygon index table;
//                                 without walls every offset is the end
//   ..   per layer: tile map (10 bytes a cell), then its lookup (u16 each)
//   ..   doors (26 each)          0 name, 10 first door cell, 12 cell count,
//                                 14/16 open/closed polygon count,
//                                 18/22 open/closed polygons offset
//   ..   door cells (u16 each), then each door's open and closed polygons
//        (18 bytes, flags at 8)
//   ..   wall polygons (18 each)      0 first vertex, 4 count, 8 flags,
//                                     9 height, 10 min x, 12 max x, 14 min y,
//                                     16 max y; then the vertices (x, y u16),
//                                     the groups (first, count u16) and the
//                                     index table (u16)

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
struct Vertex {
    uint16_t x; // world pixels
    uint16_t y; //
};

struct Wall {
    uint8_t nFlags = 0;            // 0x01 base line, 0x02 inactive, 0x04 shape after the base line, 0x08 convex
    std::vector<Vertex> vertices;  // written one wall after another
    int64_t nFirstVertex = -1;     // written in place of where its vertices start, unless -1
    int64_t nVertexCount = -1;     // written in place of their count, unless -1
};

struct Group {
    uint16_t nFirst = 0; // first entry of the index table
    uint16_t nCount = 0; //
};

struct Walls {
    std::vector<Wall> polygons;     // bounding boxes from their vertices
    std::vector<Group> groups;      // one per 640 x 480 block, row by row
    std::vector<uint16_t> indexes;  // the polygon index table
};

// Groups and index table from each block's polygon numbers.
void SetBlocks(Walls& walls, const std::vector<std::vector<uint16_t>>& blocks);

Layer Grid(uint16_t w, uint16_t h, const std::string& tileSet);

void Put(Bytes& b, size_t at, uint32_t v, int nBytes);

void PutPolygons(Bytes& b, size_t nEntry, const std::vector<uint8_t>& flags);

Bytes Write(const std::vector<Layer>& layers, const std::vector<Door>& doors = {},
            const std::vector<uint16_t>& doorCells = {}, const Walls& walls = {});

} // namespace wed_writer
