// A generated installation for the resource benchmarks: the key file
// "mesoth.key" and 50 BIF archives "data/aNN.bif" of 2,000 entries each, in a
// temporary folder removed afterwards. Entry i of the installation (counted
// over all archives) is named ResourceName(i), typed RES_TYPE_ITM, and holds
// its number i in its first 4 bytes (little-endian), then filler up to the
// size the caller gives it (at least 4).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "resource/ResRef.h"

namespace bench {

constexpr uint32_t kArchives = 50;
constexpr uint32_t kPerArchive = 2000;
constexpr uint32_t kResources = kArchives * kPerArchive;

inline void Put(std::string& out, uint32_t v, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(char(v >> (8 * i)));
}

inline std::string ResourceName(uint32_t i)
{
    char sz[16];
    snprintf(sz, sizeof sz, "R%07u", i);
    return sz;
}

inline std::string ArchiveName(uint32_t a)
{
    char sz[32];
    snprintf(sz, sizeof sz, "data/a%02u.bif", a);
    return sz;
}

class CInstallation {
public:
    typedef uint32_t (*SizeFunction)(uint32_t nResource);

    explicit CInstallation(SizeFunction pfnSize) : m_pfnSize(pfnSize)
    {
        char szTemplate[] = "/tmp/ostrel-bench-XXXXXX";
        m_strFolder = mkdtemp(szTemplate);
        std::filesystem::create_directories(m_strFolder + "/data");
        std::string key = "KEY V1  ";
        uint32_t nArchiveOffset = 24, nResourceOffset = nArchiveOffset + 12 * kArchives;
        uint32_t nNames = nResourceOffset + 14 * kResources;
        Put(key, kArchives, 4);
        Put(key, kResources, 4);
        Put(key, nArchiveOffset, 4);
        Put(key, nResourceOffset, 4);
        std::string names;
        for (uint32_t a = 0; a < kArchives; ++a) {
            std::string name = ArchiveName(a);
            Put(key, 0, 4);
            Put(key, nNames + uint32_t(names.size()), 4);
            Put(key, uint32_t(name.size()) + 1, 2);
            Put(key, 0, 2);
            names += name;
            names.push_back('\0');
            WriteArchive(m_strFolder + "/" + name, a);
        }
        for (uint32_t i = 0; i < kResources; ++i) {
            key += ResourceName(i);
            Put(key, RES_TYPE_ITM, 2);
            Put(key, (i / kPerArchive) << 20 | (i % kPerArchive), 4);
        }
        key += names;
        m_strKey = m_strFolder + "/mesoth.key";
        std::ofstream(m_strKey, std::ios::binary) << key;
    }
    ~CInstallation() { std::filesystem::remove_all(m_strFolder); }
    CInstallation(const CInstallation&) = delete;
    CInstallation& operator=(const CInstallation&) = delete;

    const std::string& GetFolder() const { return m_strFolder; }
    const std::string& GetKeyPath() const { return m_strKey; }

private:
    void WriteArchive(const std::string& path, uint32_t a) const
    {
        std::string bif = "BIFFV1  ";
        Put(bif, kPerArchive, 4);
        Put(bif, 0, 4);
        Put(bif, 20, 4);
        uint32_t nData = 20 + 16 * kPerArchive;
        for (uint32_t i = 0; i < kPerArchive; ++i) {
            uint32_t nSize = m_pfnSize(a * kPerArchive + i);
            Put(bif, i, 4);
            Put(bif, nData, 4);
            Put(bif, nSize, 4);
            Put(bif, RES_TYPE_ITM, 2);
            Put(bif, 0, 2);
            nData += nSize;
        }
        for (uint32_t i = 0; i < kPerArchive; ++i) {
            uint32_t nIndex = a * kPerArchive + i;
            Put(bif, nIndex, 4);
            bif.append(m_pfnSize(nIndex) - 4, char('a' + i % 26));
        }
        std::ofstream(path, std::ios::binary) << bif;
    }

    SizeFunction m_pfnSize;  // bytes of each entry
    std::string m_strFolder; // the installation folder
    std::string m_strKey;    // its key file
};

} // namespace bench
