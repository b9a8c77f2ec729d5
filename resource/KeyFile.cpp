#include "resource/KeyFile.h"

#include "foundation/ByteOrder.h"

#include <cstring>

#include "resource/ResourceIndex.h"

std::vector<CBifArchive> g_bifArchives;

namespace {

// True when nCount records of nRecordSize bytes at nOffset lie inside nSize.
bool FitsInside(uint64_t nOffset, uint64_t nCount, uint64_t nRecordSize, uint64_t nSize)
{
    return nOffset <= nSize && nCount * nRecordSize <= nSize - nOffset;
}

// The name of archive entry i, or false when it lies outside the data.
bool ReadArchiveName(const uint8_t* pData, size_t nSize, const uint8_t* pEntry, CString& rName)
{
    uint32_t nOffset = ReadLE32(pEntry + 4);
    uint16_t nLength = ReadLE16(pEntry + 8);
    // The stored length counts the terminating zero; 0 and 1 both give "".
    uint32_t nChars = nLength > 0 ? nLength - 1u : 0u;
    if (!FitsInside(nOffset, nChars, 1, nSize))
        return false;
    const char* pszName = reinterpret_cast<const char*>(pData + nOffset);
    size_t nText = strnlen(pszName, nChars);
    rName = CString(pszName, int(nText));
    // Names were written on a system with "\" separators; the zip lookup
    // and the path layer both want "/".
    rName.Replace('\\', '/');
    return true;
}

} // namespace

bool ParseKeyFile(const uint8_t* pData, size_t nSize, const char* pszName, CKeyContents& rContents)
{
    rContents = CKeyContents();
    if (pData == nullptr || nSize < KEY_HEADER_SIZE || memcmp(pData, "KEY ", 4) != 0 ||
        memcmp(pData + 4, "V1  ", 4) != 0) {
        ResourceLog("%s: not a key file\n", pszName);
        return false;
    }
    uint32_t nArchives = ReadLE32(pData + 8);
    uint32_t nResources = ReadLE32(pData + 12);
    uint32_t nArchiveOffset = ReadLE32(pData + 16);
    uint32_t nResourceOffset = ReadLE32(pData + 20);
    if (nArchives == 0 && nResources == 0) {
        ResourceLog("%s: the key file lists nothing\n", pszName);
        return false;
    }
    if (!FitsInside(nArchiveOffset, nArchives, KEY_ARCHIVE_ENTRY_SIZE, nSize) ||
        !FitsInside(nResourceOffset, nResources, KEY_RESOURCE_ENTRY_SIZE, nSize)) {
        ResourceLog("%s: the key file's entries reach past its end\n", pszName);
        return false;
    }
    CKeyContents contents;
    contents.m_archives.resize(nArchives);
    for (uint32_t i = 0; i < nArchives; ++i) {
        const uint8_t* pEntry = pData + nArchiveOffset + uint64_t(i) * KEY_ARCHIVE_ENTRY_SIZE;
        if (!ReadArchiveName(pData, nSize, pEntry, contents.m_archives[i])) {
            ResourceLog("%s: the name of archive %u reaches past the end of the key file\n", pszName, i);
            return false;
        }
    }
    contents.m_resources.resize(nResources);
    for (uint32_t i = 0; i < nResources; ++i) {
        const uint8_t* pEntry = pData + nResourceOffset + uint64_t(i) * KEY_RESOURCE_ENTRY_SIZE;
        CKeyResource& rResource = contents.m_resources[i];
        memcpy(rResource.m_name, pEntry, 8);
        rResource.m_nType = ReadLE16(pEntry + 8);
        rResource.m_nLocator = ReadLE32(pEntry + 10);
    }
    rContents = std::move(contents);
    return true;
}

// ---- BIF archives ----

bool MapBifTables(CBifArchive& rArchive, const char* pszName)
{
    CFileView header;
    if (!CMappedFile::MapView(rArchive.m_located, 0, BIF_HEADER_SIZE, header))
        return false;
    const uint8_t* pHeader = GetViewData(header, 0);
    uint32_t nFiles = ReadLE32(pHeader + 8);
    uint32_t nTileSets = ReadLE32(pHeader + 12);
    uint32_t nOffset = ReadLE32(pHeader + 16);
    UnmapFileView(header);

    uint64_t nTableSize = uint64_t(nFiles) * BIF_FILE_ENTRY_SIZE + uint64_t(nTileSets) * BIF_TILESET_ENTRY_SIZE;
    CFileView tables;
    // An archive with no entries has nothing to map; every locator into it
    // is out of range.
    if (nTableSize == 0 || !CMappedFile::MapView(rArchive.m_located, nOffset, nTableSize, tables)) {
        ResourceLog("%s: the archive's entry tables reach past its end\n", pszName);
        return false;
    }
    rArchive.m_tables = tables;
    rArchive.m_pFileEntries = GetViewData(tables, 0);
    rArchive.m_pTileSetEntries = GetViewData(tables, uint64_t(nFiles) * BIF_FILE_ENTRY_SIZE);
    rArchive.m_nFiles = nFiles;
    rArchive.m_nTileSets = nTileSets;
    return true;
}

uint8_t* MapBifEntry(const CBifArchive& rArchive, uint32_t nLocator, uint64_t& rOffset, uint32_t& rSize,
                     uint32_t& rCount, CFileView& rView)
{
    rView = CFileView();
    uint32_t nTileSet = LocatorTileSet(nLocator);
    uint64_t nBytes;
    if (nTileSet != 0) {
        if (nTileSet > rArchive.m_nTileSets)
            return nullptr;
        const uint8_t* pEntry = rArchive.m_pTileSetEntries + uint64_t(nTileSet - 1) * BIF_TILESET_ENTRY_SIZE;
        rOffset = ReadLE32(pEntry + 4);
        rCount = ReadLE32(pEntry + 8);
        rSize = ReadLE32(pEntry + 12);
        nBytes = uint64_t(rSize) * rCount;
    } else {
        uint32_t nFile = LocatorFile(nLocator);
        if (nFile >= rArchive.m_nFiles)
            return nullptr;
        const uint8_t* pEntry = rArchive.m_pFileEntries + uint64_t(nFile) * BIF_FILE_ENTRY_SIZE;
        rOffset = ReadLE32(pEntry + 4);
        rSize = ReadLE32(pEntry + 8);
        rCount = 1;
        nBytes = rSize;
    }
    // An empty entry has no data to map (a size of 0 would map the rest of
    // the archive).
    if (nBytes == 0 || !CMappedFile::MapView(rArchive.m_located, rOffset, nBytes, rView))
        return nullptr;
    return GetViewData(rView, 0);
}

void ResetBifArchives()
{
    for (CBifArchive& rArchive : g_bifArchives) {
        UnmapFileView(rArchive.m_tables);
        CloseFileHandles(rArchive.m_located);
    }
    g_bifArchives.clear();
}

uint8_t* MapBifResource(uint32_t nLocator, uint64_t& rOffset, uint32_t& rSize, uint32_t& rCount,
                        CFileView& rView)
{
    rView = CFileView();
    uint32_t nArchive = LocatorArchive(nLocator);
    if (nArchive >= g_bifArchives.size()) {
        ResourceLog("locator %08x names archive %u of %u\n", nLocator, nArchive, unsigned(g_bifArchives.size()));
        return nullptr;
    }
    CBifArchive& rArchive = g_bifArchives[nArchive];
    if (!rArchive.m_located.IsOpen()) {
        CString strPath = "install:/" + rArchive.m_strName;
        if (!LocateFile(strPath, rArchive.m_located)) {
            ResourceLog("%s: archive not found\n", static_cast<const char*>(rArchive.m_strName));
            return nullptr;
        }
    }
    if (!rArchive.m_tables.IsMapped() && !MapBifTables(rArchive, rArchive.m_strName)) {
        // Closed again so that a mended archive is read on the next load.
        CloseFileHandles(rArchive.m_located);
        return nullptr;
    }
    uint8_t* pData = MapBifEntry(rArchive, nLocator, rOffset, rSize, rCount, rView);
    if (pData == nullptr)
        ResourceLog("%s: entry %08x is missing or lies outside the archive\n",
                    static_cast<const char*>(rArchive.m_strName), nLocator);
    return pData;
}

void LoadKeyFile(const char* pszPath)
{
    CMappedFile file;
    if (!file.Open(pszPath))
        return;
    CKeyContents contents;
    if (!ParseKeyFile(file.GetData(), size_t(file.GetSize()), pszPath, contents))
        return;
    ResetBifArchives();
    g_bifArchives.resize(contents.m_archives.size());
    for (size_t i = 0; i < contents.m_archives.size(); ++i)
        g_bifArchives[i].m_strName = contents.m_archives[i];
    for (const CKeyResource& resource : contents.m_resources)
        IndexKeyResource(resource.m_name, resource.m_nType, resource.m_nLocator);
}
