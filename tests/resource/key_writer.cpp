#include "resource/key_writer.h"

#include "resource/byte_writer.h"

void PutU16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(Bytes& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void SetU32(Bytes& out, size_t at, uint32_t v)
{
    byte_writer::Put32(out, at, v);
}

uint32_t MakeLocator(uint32_t nArchive, uint32_t nTileSet, uint32_t nFile)
{
    return nArchive << 20 | nTileSet << 14 | nFile;
}

Bytes WriteKeyFile(const std::vector<std::string>& archives, const std::vector<KeyEntry>& entries)
{
    Bytes out = {'K', 'E', 'Y', ' ', 'V', '1', ' ', ' '};
    uint32_t nArchiveOffset = 24;
    uint32_t nResourceOffset = nArchiveOffset + 12 * uint32_t(archives.size());
    uint32_t nNameOffset = nResourceOffset + 14 * uint32_t(entries.size());
    PutU32(out, uint32_t(archives.size()));
    PutU32(out, uint32_t(entries.size()));
    PutU32(out, nArchiveOffset);
    PutU32(out, nResourceOffset);
    for (const std::string& name : archives) {
        PutU32(out, 0);  // archive size: unused by the reader
        PutU32(out, nNameOffset);
        PutU16(out, uint32_t(name.size()) + 1);
        PutU16(out, 0);
        nNameOffset += uint32_t(name.size()) + 1;
    }
    for (const KeyEntry& e : entries) {
        char name[8] = {};
        memcpy(name, e.name.data(), e.name.size() < 8 ? e.name.size() : 8);
        out.insert(out.end(), name, name + 8);
        PutU16(out, e.type);
        PutU32(out, e.locator);
    }
    for (const std::string& name : archives) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    return out;
}

Bytes WriteBif(const std::vector<Bytes>& files, const std::vector<BifTileSet>& tileSets)
{
    Bytes out = {'B', 'I', 'F', 'F', 'V', '1', ' ', ' '};
    PutU32(out, uint32_t(files.size()));
    PutU32(out, uint32_t(tileSets.size()));
    PutU32(out, 20);
    uint32_t nData = 20 + 16 * uint32_t(files.size()) + 20 * uint32_t(tileSets.size());
    for (size_t i = 0; i < files.size(); ++i) {
        PutU32(out, uint32_t(i));
        PutU32(out, nData);
        PutU32(out, uint32_t(files[i].size()));
        PutU16(out, 0);
        PutU16(out, 0);
        nData += uint32_t(files[i].size());
    }
    for (size_t i = 0; i < tileSets.size(); ++i) {
        PutU32(out, uint32_t(i + 1) << 14);
        PutU32(out, nData);
        PutU32(out, tileSets[i].tileCount);
        PutU32(out, tileSets[i].tileSize);
        PutU16(out, 1003);
        PutU16(out, 0);
        nData += uint32_t(tileSets[i].data.size());
    }
    for (const Bytes& f : files)
        out.insert(out.end(), f.begin(), f.end());
    for (const BifTileSet& t : tileSets)
        out.insert(out.end(), t.data.begin(), t.data.end());
    return out;
}

