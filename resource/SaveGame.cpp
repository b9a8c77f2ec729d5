#include "resource/SaveGame.h"

// Container layout, all numbers little-endian:
//
//   offset  size  meaning
//   0       8     signature "SAV V1.0" (read without regard to case)
//   8       ...   entries, one after another up to the end of the file
//
// Entry:
//
//   size  meaning
//   4     u32 n, length of the name including its terminating zero
//   n     "<resource name>.<extension>" and a zero byte
//   4     u32 size of the resource's data before compression
//   4     u32 c, size of the compressed data
//   c     the data as one zlib stream
//
// There is no entry count and no end marker: the reader stops at the end of
// the file. Every length is checked against the bytes that remain before it
// is used, so a damaged container is refused at the damaged entry.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "foundation/CString.h"
#include "foundation/File.h"
#include "resource/AtomicFile.h"
#include "resource/Res.h"
#include "resource/ResourceSql.h"

static_assert(sizeof(uLongf) == sizeof(unsigned long), "the forwarders pass zlib's lengths through");

namespace {

const char s_szSignature[] = "SAV V1.0";
constexpr uint32_t SIGNATURE_SIZE = 8;

// deflate never packs more than 1032 bytes into one, so a member claiming
// more than that is damaged; refusing it keeps a few bytes of a file from
// asking for gigabytes.
constexpr uint64_t MAX_INFLATE_RATIO = 1032;
constexpr uint64_t INFLATE_SLACK = 1024;

void PutU32(uint8_t* p, uint32_t n)
{
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
    p[2] = uint8_t(n >> 16);
    p[3] = uint8_t(n >> 24);
}

uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Compresses one resource and appends its entry, head and packed bytes, to
// the container's bytes. False when the data cannot be compressed or the
// entry would not fit the format.
bool AppendMember(std::vector<uint8_t>& container, const char* pszName, const CRes& res)
{
    static const uint8_t s_empty = 0;
    const uint8_t* pSrc = res.GetData();
    uint32_t nSize = pSrc != nullptr ? res.GetSize() : 0;
    if (pSrc == nullptr)
        pSrc = &s_empty;
    uLongf nPacked = compressBound(nSize);
    uint32_t nName = uint32_t(strlen(pszName)) + 1;
    size_t nHead = 4 + size_t(nName) + 8;
    if (nPacked > UINT32_MAX - nHead)
        return false;
    const size_t nAt = container.size();
    container.resize(nAt + nHead + nPacked);
    uint8_t* pEntry = container.data() + nAt;
    if (compress2(pEntry + nHead, &nPacked, pSrc, nSize, 9) != Z_OK) {
        container.resize(nAt);
        return false;
    }
    PutU32(pEntry, nName);
    memcpy(pEntry + 4, pszName, nName);
    PutU32(pEntry + 4 + nName, nSize);
    PutU32(pEntry + 8 + nName, uint32_t(nPacked));
    container.resize(nAt + nHead + nPacked);
    return true;
}

// The signature and every resource of the set except the game file, built
// in memory and written in as few writes as the file takes: a write per
// member would cost a system call each.
bool WriteContainer(CFile& file, int32_t nOverride, const char* pszFile)
{
    std::vector<uint8_t> container(s_szSignature, s_szSignature + SIGNATURE_SIZE);
    std::vector<std::pair<size_t, std::string>> ends;  // where each member's entry ends, and its name
    bool bMore = ResQuery("SELECT pRes, name || '.' || types.type[type]^ext FROM resources SEARCH override_id ?1;",
                          nOverride);
    for (; bMore; bMore = ResNextRow()) {
        auto* pRes = static_cast<CRes*>(sql_handleget(SQL_HANDLE_RESOURCE, ResColumnInt(0)));
        if (pRes == nullptr || pRes->GetType() == RES_TYPE_GAM)
            continue;
        if (!AppendMember(container, ResColumnText(1), *pRes)) {
            ResourceLog("%s: member %s could not be written\n", pszFile, ResColumnText(1));
            ResEndQuery();
            return false;
        }
        ends.emplace_back(container.size(), ResColumnText(1));
    }
    constexpr size_t kMostPerWrite = size_t(1) << 30;
    for (size_t nAt = 0; nAt < container.size(); nAt += kMostPerWrite) {
        const size_t nPart = std::min(container.size() - nAt, kMostPerWrite);
        if (!file.Write(container.data() + nAt, uint32_t(nPart))) {
            // The member the file refused bytes of, from how far it got.
            const int64_t nGot = file.GetPosition();
            for (const auto& [nEnd, strName] : ends) {
                if (nGot >= 0 && size_t(nGot) < nEnd) {
                    ResourceLog("%s: member %s could not be written\n", pszFile, strName.c_str());
                    break;
                }
            }
            return false;
        }
    }
    return true;
}

// The container's bytes, read from the file in one call, and the position
// the reading has reached. nEnd is the file's length: bytes the read did not
// deliver count as missing, as a read at that position would.
struct CContainerBytes {
    std::unique_ptr<uint8_t[]> pBytes;
    int64_t nGot = 0;  // bytes the read delivered
    int64_t nAt = 0;
    int64_t nEnd = 0;

    // The next nCount bytes, or null when the file ends first.
    const uint8_t* Take(uint32_t nCount)
    {
        if (nCount > nGot - nAt)
            return nullptr;
        const uint8_t* p = pBytes.get() + nAt;
        nAt += nCount;
        return p;
    }
};

// The resource object a member name stands for, or null when its extension
// names no type.
CRes* MemberObject(const char* pszName)
{
    const char* pszDot = strrchr(pszName, '.');
    CString strName = pszDot != nullptr ? CString(pszName, int(pszDot - pszName)) : CString(pszName);
    const char* pszExt = pszDot != nullptr ? pszDot + 1 : "";
    int32_t nType = -1;
    for (bool bRow = ResQuery("SELECT type FROM types SEARCH ext $1;", pszExt); bRow; bRow = ResNextRow())
        nType = ResColumnInt(0);
    if (nType == -1)
        return nullptr;
    CResRef resRef;
    resRef = strName;
    return GetResObject(resRef, nType, true);
}

// Reads one entry at the reading position and hands its data to its object.
// False, with a line in the log, when the entry is cut short or damaged.
bool ReadMember(CContainerBytes& bytes, const char* pszFile)
{
    const uint8_t* pWord = bytes.Take(4);
    if (pWord == nullptr) {
        ResourceLog("%s: entry cut short\n", pszFile);
        return false;
    }
    uint32_t nName = GetU32(pWord);
    int64_t nLeft = bytes.nEnd - bytes.nAt;
    if (nName == 0 || nName > nLeft - 8) {
        ResourceLog("%s: entry name of %u bytes does not fit the file\n", pszFile, nName);
        return false;
    }
    const uint8_t* pName = bytes.Take(nName);
    const uint8_t* pSizes = pName != nullptr ? bytes.Take(8) : nullptr;
    if (pSizes == nullptr) {
        ResourceLog("%s: entry cut short\n", pszFile);
        return false;
    }
    // The name up to its first zero.
    const std::string strName(reinterpret_cast<const char*>(pName),
                              strnlen(reinterpret_cast<const char*>(pName), nName));
    uint32_t nSize = GetU32(pSizes);
    uint32_t nPacked = GetU32(pSizes + 4);
    if (nPacked > bytes.nEnd - bytes.nAt || nSize > nPacked * MAX_INFLATE_RATIO + INFLATE_SLACK) {
        ResourceLog("%s: member %s claims %u bytes packed in %u, more than the file holds\n", pszFile,
                    strName.c_str(), nSize, nPacked);
        return false;
    }
    const uint8_t* pPacked = bytes.Take(nPacked);
    if (pPacked == nullptr) {
        ResourceLog("%s: member %s cut short\n", pszFile, strName.c_str());
        return false;
    }
    CRes* pRes = MemberObject(strName.c_str());
    if (pRes == nullptr)
        return true;  // a type this program does not know: skipped
    // A block of at least one byte, so that an empty member still counts as data.
    auto* pData = static_cast<uint8_t*>(malloc(nSize > 0 ? nSize : 1));
    uLongf nGot = nSize;
    if (pData == nullptr || uncompress(pData, &nGot, pPacked, nPacked) != Z_OK || nGot != nSize) {
        ResourceLog("%s: member %s does not decompress to its %u bytes\n", pszFile, strName.c_str(), nSize);
        free(pData);
        return false;
    }
    pRes->SetData(pData, nSize, 0, false);
    return true;
}

} // namespace

int ZCompress(uint8_t* pDest, unsigned long* pnDestLen, const uint8_t* pSrc, unsigned long nSrcLen, int nLevel)
{
    return compress2(pDest, pnDestLen, pSrc, nSrcLen, nLevel);
}

int ZUncompress(uint8_t* pDest, unsigned long* pnDestLen, const uint8_t* pSrc, unsigned long nSrcLen)
{
    return uncompress(pDest, pnDestLen, pSrc, nSrcLen);
}

bool SaveGameWrite(int32_t nOverride, const char* pszPath)
{
    const CString strPath = ResolveAliasPath(pszPath);
    const CString strTemp = strPath + ".tmp";
    EReplaceResult result = ReplaceFileContents(strPath, [&](CFile& file) {
        return WriteContainer(file, nOverride, strTemp);
    });
    if (result == EReplaceResult::CannotCreate)
        ResourceLog("%s: cannot create the saved game\n", static_cast<const char*>(strTemp));
    else if (result == EReplaceResult::CannotRename)
        ResourceLog("%s: cannot replace the saved game\n", static_cast<const char*>(strPath));
    if (result != EReplaceResult::Replaced && result != EReplaceResult::CannotCreate)
        ResourceLog("%s: saving failed; the previous saved game is kept\n", static_cast<const char*>(strPath));
    return result == EReplaceResult::Replaced;
}

namespace {

// The container of an open file into memory resources.
bool ReadOpenContainer(CFile& file, const CString& strPath)
{
    // The whole container in one read, then its entries from memory: a read
    // per field would cost the system calls of a dozen per member.
    CContainerBytes bytes;
    bytes.nEnd = std::max<int64_t>(file.GetLength(), 0);
    bytes.pBytes = std::make_unique_for_overwrite<uint8_t[]>(size_t(bytes.nEnd) + 1);
    while (bytes.nGot < bytes.nEnd) {
        const uint32_t nWant = uint32_t(std::min<int64_t>(bytes.nEnd - bytes.nGot, int64_t(1) << 30));
        const uint32_t nRead = file.Read(bytes.pBytes.get() + bytes.nGot, nWant);
        bytes.nGot += nRead;
        if (nRead < nWant)
            break;
    }
    const uint8_t* pSignature = bytes.Take(SIGNATURE_SIZE);
    if (pSignature == nullptr ||
        strncasecmp(reinterpret_cast<const char*>(pSignature), s_szSignature, SIGNATURE_SIZE) != 0) {
        ResourceLog("%s: not a saved-game container\n", static_cast<const char*>(strPath));
        return false;
    }
    while (bytes.nAt < bytes.nEnd) {
        if (!ReadMember(bytes, strPath))
            return false;
    }
    return true;
}

}  // namespace

bool SaveGameRead(const char* pszPath)
{
    const CString strPath = ResolveAliasPath(pszPath);
    CFile file;
    if (!file.Open(strPath, FILE_MODE_READ | FILE_SHARE_EXCLUSIVE | FILE_TYPE_BINARY))
        return false;
    return ReadOpenContainer(file, strPath);
}

bool SaveGameReadNative(const char* pszNativePath)
{
    const CString strPath = pszNativePath;
    CFile file;
    if (!file.OpenNative(strPath, FILE_MODE_READ | FILE_SHARE_EXCLUSIVE | FILE_TYPE_BINARY))
        return false;
    return ReadOpenContainer(file, strPath);
}
