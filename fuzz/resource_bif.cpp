// Feeds arbitrary bytes to the BIF archive reader as a real mapped file and
// reads every byte of every entry it maps: an entry past the end of the file
// would fault here (SIGBUS) or trip the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "resource/KeyFile.h"

namespace {

void Quiet(const char*) {}

uint32_t TouchAll(const uint8_t* pData, uint64_t nBytes)
{
    uint32_t nSum = 0;
    for (uint64_t i = 0; i < nBytes; ++i)
        nSum += pData[i];
    return nSum;
}

void MapAndTouch(const CBifArchive& archive, uint32_t nLocator)
{
    uint64_t nOffset = 0;
    uint32_t nSize = 0, nCount = 0;
    CFileView view;
    const uint8_t* pData = MapBifEntry(archive, nLocator, nOffset, nSize, nCount, view);
    if (pData == nullptr)
        return;
    volatile uint32_t nSum = TouchAll(pData, uint64_t(nSize) * nCount);
    (void)nSum;
    UnmapFileView(view);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    int hFile = memfd_create("fuzz.bif", MFD_CLOEXEC);
    if (hFile < 0)
        return 0;
    if (write(hFile, pData, nSize) != ssize_t(nSize)) {
        close(hFile);
        return 0;
    }
    CBifArchive archive;
    if (!MapOpenedFile(hFile, "fuzz.bif", archive.m_located))
        return 0;
    if (MapBifTables(archive, "fuzz.bif")) {
        // A bounded sample of entries: the first files and every tile set.
        for (uint32_t i = 0; i < archive.m_nFiles && i < 64; ++i)
            MapAndTouch(archive, i);
        for (uint32_t t = 1; t <= archive.m_nTileSets && t < 64; ++t)
            MapAndTouch(archive, t << 14);
        MapAndTouch(archive, 16383);
        UnmapFileView(archive.m_tables);
    }
    CloseFileHandles(archive.m_located);
    return 0;
}
