#include "area/wed_writer.h"

namespace wed_writer {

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
            const std::vector<uint16_t>& doorCells)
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

}  // namespace wed_writer
