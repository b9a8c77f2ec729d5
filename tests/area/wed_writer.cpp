#include "area/wed_writer.h"

#include <algorithm>

namespace wed_writer {

void SetBlocks(Walls& walls, const std::vector<std::vector<uint16_t>>& blocks)
{
    walls.groups.clear();
    walls.indexes.clear();
    for (const std::vector<uint16_t>& block : blocks) {
        walls.groups.push_back(Group{uint16_t(walls.indexes.size()), uint16_t(block.size())});
        walls.indexes.insert(walls.indexes.end(), block.begin(), block.end());
    }
}

namespace {

size_t Grow(Bytes& b, size_t nBytes)
{
    const size_t at = b.size();
    b.resize(at + nBytes, 0);
    return at;
}

// The walls at the end of the data; the secondary header points at them.
void PutWalls(Bytes& b, size_t nSecondary, const Walls& walls)
{
    Put(b, nSecondary, uint32_t(walls.polygons.size()), 4);
    Put(b, nSecondary + 4, uint32_t(b.size()), 4);
    const size_t nPolygons = Grow(b, 18 * walls.polygons.size());
    Put(b, nSecondary + 8, uint32_t(b.size()), 4);
    uint32_t nVertex = 0;
    for (size_t n = 0; n < walls.polygons.size(); ++n) {
        const Wall& w = walls.polygons[n];
        const size_t at = nPolygons + 18 * n;
        Put(b, at, w.nFirstVertex >= 0 ? uint32_t(w.nFirstVertex) : nVertex, 4);
        Put(b, at + 4, w.nVertexCount >= 0 ? uint32_t(w.nVertexCount) : uint32_t(w.vertices.size()), 4);
        b[at + 8] = w.nFlags;
        uint16_t box[4] = {0xFFFF, 0, 0xFFFF, 0}; // min x, max x, min y, max y
        for (const Vertex& v : w.vertices) {
            box[0] = std::min(box[0], v.x), box[1] = std::max(box[1], v.x);
            box[2] = std::min(box[2], v.y), box[3] = std::max(box[3], v.y);
            const size_t nAt = Grow(b, 4);
            Put(b, nAt, v.x, 2);
            Put(b, nAt + 2, v.y, 2);
        }
        for (size_t i = 0; i < 4; ++i)
            Put(b, at + 10 + 2 * i, w.vertices.empty() ? 0 : box[i], 2);
        nVertex += uint32_t(w.vertices.size());
    }
    Put(b, nSecondary + 12, uint32_t(b.size()), 4);
    for (const Group& g : walls.groups) {
        const size_t at = Grow(b, 4);
        Put(b, at, g.nFirst, 2);
        Put(b, at + 2, g.nCount, 2);
    }
    Put(b, nSecondary + 16, uint32_t(b.size()), 4);
    for (uint16_t i : walls.indexes)
        Put(b, Grow(b, 2), i, 2);
}

} // namespace

Layer Grid(uint16_t w, uint16_t h, const std::string& tileSet)
{
    Layer layer{w, h, tileSet, 0, {}, {}};
    for (uint16_t i = 0; i < w * h; ++i) {
        layer.cells.push_back(Cell{i, 1, -1, 0, 0});
        layer.lookup.push_back(i);
    }
    return layer;
}

void Put(Bytes& b, size_t at, uint32_t v, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
}

void PutPolygons(Bytes& b, size_t nEntry, const std::vector<uint8_t>& flags)
{
    Put(b, nEntry, uint32_t(b.size()), 4);
    for (uint8_t f : flags) {
        size_t at = b.size();
        b.resize(at + 18, 0);
        b[at + 8] = f;
    }
}

Bytes Write(const std::vector<Layer>& layers, const std::vector<Door>& doors,
            const std::vector<uint16_t>& doorCells, const Walls& walls)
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
    PutWalls(b, nSecondary, walls);
    return b;
}

}  // namespace wed_writer
