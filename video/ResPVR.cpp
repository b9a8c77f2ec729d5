#include "video/ResPVR.h"

#include "foundation/ByteOrder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "video/DrawLayer.h"
#include "video/DxtPage.h"

namespace {

// Ordered from least recently used (0) to most recently used.
CResPVR* s_cache[kTextureCacheSize] = {};
std::vector<CResPVR*> s_pages; // by page number; null until first requested

void RemoveFromCache(const CResPVR* pPage)
{
    for (int32_t i = 0; i < kTextureCacheSize; ++i) {
        if (s_cache[i] == pPage)
            s_cache[i] = nullptr;
    }
}

// Drops entry i, closes the gap and puts the page at the most recent place.
void MoveToEnd(int32_t i, CResPVR* pPage)
{
    std::memmove(&s_cache[i], &s_cache[i + 1], sizeof(s_cache[0]) * size_t(kTextureCacheSize - 1 - i));
    s_cache[kTextureCacheSize - 1] = pPage;
}

} // namespace

bool UnpackPvrPage(const uint8_t* pData, uint32_t nSize, std::vector<uint8_t>& rUnpacked, CPvrPage& rPage)
{
    if (pData == nullptr || nSize < 4)
        return false;
    uint32_t nLength = ReadLE32(pData);
    if (nLength < kPvrHeaderSize || nLength > kMaxPageBytes)
        return false;
    // zlib expands at most about 1032 to 1: a longer claim cannot be met.
    if (uint64_t(nLength) > uint64_t(nSize - 4) * 1032 + 64)
        return false;
    rUnpacked.assign(nLength, 0);
    uLongf nOut = nLength;
    if (uncompress(rUnpacked.data(), &nOut, pData + 4, nSize - 4) != Z_OK || nOut != nLength)
        return false;
    const uint8_t* p = rUnpacked.data();
    uint32_t nFormat = ReadLE32(p + 8);
    uint32_t nHeight = ReadLE32(p + 24);
    uint32_t nWidth = ReadLE32(p + 28);
    uint32_t nMeta = ReadLE32(p + 48);
    if (DxtBlockBytes(int32_t(nFormat)) == 0)
        return false;
    if (nWidth == 0 || nHeight == 0 || nWidth > kMaxPageSide || nHeight > kMaxPageSide)
        return false;
    if (nMeta > nLength - kPvrHeaderSize)
        return false;
    uint32_t nTexelBytes = nLength - kPvrHeaderSize - nMeta;
    if (DxtPageBytes(int32_t(nFormat), int32_t(nWidth), int32_t(nHeight)) > int64_t(nTexelBytes))
        return false;
    rPage.nFormat = int32_t(nFormat);
    rPage.nWidth = int32_t(nWidth);
    rPage.nHeight = int32_t(nHeight);
    rPage.pTexels = p + kPvrHeaderSize + nMeta;
    rPage.nTexelBytes = int32_t(nTexelBytes);
    return true;
}

CResPVR::~CResPVR()
{
    FreeTexture();
}

bool CResPVR::Parse(void*)
{
    return true;
}

void CResPVR::OnRelease()
{
    FreeTexture();
}

void* CResPVR::GetTexture()
{
    if (m_nTexture != 0) {
        for (int32_t i = kTextureCacheSize - 1; i >= 0; --i) {
            if (s_cache[i] == this) {
                MoveToEnd(i, this);
                return GetData();
            }
        }
    }
    // Checked before anything is evicted, so a damaged page costs no texture.
    std::vector<uint8_t> unpacked;
    CPvrPage page;
    if (Demand() == nullptr || !UnpackPvrPage(GetData(), GetSize(), unpacked, page)) {
        ResourceLog("texture page %s: missing or damaged\n", GetName());
        return nullptr;
    }
    if (s_cache[0] != nullptr)
        s_cache[0]->FreeTexture();
    MoveToEnd(0, this);
    m_nTexture = DrawCreateTexture(GL_LINEAR, false);
    if (m_nTexture == 0) {
        RemoveFromCache(this);
        ResourceLog("texture page %s: no texture slot free\n", GetName());
        return nullptr;
    }
    DrawBindTexture(m_nTexture);
    DrawCompressedTextureImage(page.nWidth, page.nHeight, page.nFormat, page.nTexelBytes, page.pTexels);
    return GetData();
}

void CResPVR::FreeTexture()
{
    RemoveFromCache(this);
    if (m_nTexture != 0)
        DrawDeleteTexture(m_nTexture);
    m_nTexture = 0;
}

void FreeAllTextures()
{
    for (CResPVR* pPage : s_cache) {
        if (pPage != nullptr)
            pPage->FreeTexture();
    }
    std::fill(std::begin(s_cache), std::end(s_cache), nullptr);
}

CResPVR* GetPVRZResource(uint32_t nPage)
{
    if (nPage > kMaxPageNumber)
        return nullptr; // its name would not fit in a resource name
    if (nPage >= s_pages.size())
        s_pages.resize(std::max<size_t>(size_t(nPage) * 2, 64), nullptr);
    if (s_pages[nPage] == nullptr) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "mos%.4u", nPage);
        CResRef resRef;
        resRef = szName;
        s_pages[nPage] = dynamic_cast<CResPVR*>(GetResObject(resRef, RES_TYPE_PVRZ, true));
    }
    return s_pages[nPage];
}

CResPVR* const* GetTextureCache()
{
    return s_cache;
}

uint32_t GetPageTableSize()
{
    return uint32_t(s_pages.size());
}

void ClearPageTable()
{
    s_pages.clear();
}
