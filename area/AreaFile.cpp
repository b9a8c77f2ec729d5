#include "area/AreaFile.h"

#include <SDL.h>

#include <cstring>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"

using namespace AreaFile;

namespace {

// The checker's view of a file: where each section lies, and the log line.
struct CAreaCheck {
    const uint8_t* m_pData;    // the file
    uint32_t m_nSize;          // its bytes
    const char* m_pszArea;     // its name, for the log
    uint32_t m_nOffset[kSectionCount] = {};
    uint32_t m_nCount[kSectionCount] = {};

    bool Fail(const char* pszSection, const char* pszWhat) const
    {
        SDL_Log("Area %s: %s: %s", m_pszArea, pszSection, pszWhat);
        return false;
    }
    // nCount records of nRecordSize bytes at nOffset lie inside the file.
    bool Fits(uint64_t nOffset, uint64_t nCount, uint64_t nRecordSize) const
    {
        return nOffset + nCount * nRecordSize <= m_nSize;
    }
    // A (u32 first, u16 count) range at p lies inside section n.
    bool RangeFits(const uint8_t* p, int n) const
    {
        return uint64_t(ReadLE32(p)) + ReadLE16(p + 4) <= m_nCount[n];
    }
};

bool CheckSections(CAreaCheck& check)
{
    for (int n = 0; n < kSectionCount; n++) {
        const uint8_t* p = check.m_pData + kOffSections + 8 * n;
        check.m_nOffset[n] = ReadLE32(p);
        check.m_nCount[n] = ReadLE32(p + 4);
        if (!check.Fits(check.m_nOffset[n], check.m_nCount[n], kRecordSize[n]))
            return check.Fail(kSectionName[n], "reaches past the end of the file");
    }
    return true;
}

const uint8_t* Record(const CAreaCheck& check, int n, uint32_t i)
{
    return check.m_pData + check.m_nOffset[n] + size_t(i) * kRecordSize[n];
}

bool CheckRanges(const CAreaCheck& check)
{
    struct CRangeField {
        int m_nSection;      // the records holding the range
        uint32_t m_nOffset;  // where the range stands in the record
        int m_nTarget;       // the section it points into
    };
    static const CRangeField kRanges[] = {
        {kContainers, 0x40, kItems}, {kContainers, 0x50, kPoints}, {kDoors, 0x2C, kPoints},
        {kDoors, 0x34, kPoints},     {kDoors, 0x3C, kCells},       {kDoors, 0x44, kCells},
        {kRegions, 0x2C, kPoints},   {kTiledObjects, 0x2C, kCells}, {kTiledObjects, 0x34, kCells},
    };
    for (const CRangeField& field : kRanges)
        for (uint32_t i = 0; i < check.m_nCount[field.m_nSection]; i++)
            if (!check.RangeFits(Record(check, field.m_nSection, i) + field.m_nOffset, field.m_nTarget))
                return check.Fail(kSectionName[field.m_nSection], "a range reaches past its section");
    return true;
}

bool CheckEmbedded(const CAreaCheck& check)
{
    for (uint32_t i = 0; i < check.m_nCount[kActors]; i++) {
        const uint8_t* p = Record(check, kActors, i);
        uint32_t nOffset = ReadLE32(p + 0x88), nSize = ReadLE32(p + 0x8C);
        if (!check.Fits(nOffset, nSize, 1))
            return check.Fail("actors", "a creature record reaches past the end of the file");
        // No record: the entry names a creature resource instead.
        if (nSize == 0)
            continue;
        if (nSize < CGameSprite::kRecordSize || memcmp(check.m_pData + nOffset, "CRE V1.0", 8) != 0)
            return check.Fail("actors", "a creature record is short or not signed \"CRE V1.0\"");
    }
    uint32_t nOffset = ReadLE32(check.m_pData + kOffProjectiles);
    uint32_t nCount = ReadLE32(check.m_pData + kOffProjectiles + 4);
    if (!check.Fits(nOffset, nCount, kProjectileSize))
        return check.Fail("projectiles", "reaches past the end of the file");
    for (uint32_t i = 0; i < nCount; i++) {
        const uint8_t* p = check.m_pData + nOffset + size_t(i) * kProjectileSize;
        uint16_t nEffectSize = ReadLE16(p + 0x0C);
        if (nEffectSize % kEffectSize != 0)
            return check.Fail("projectiles", "effect records are not whole");
        if (!check.Fits(ReadLE32(p + 0x08), nEffectSize, 1))
            return check.Fail("projectiles", "effect records reach past the end of the file");
    }
    return true;
}

}  // namespace

bool CheckAreaFile(const uint8_t* pData, uint32_t nSize, const char* pszArea)
{
    CAreaCheck check{pData, nSize, pszArea};
    if (pData == nullptr || nSize < 8 || memcmp(pData, kSignature, 8) != 0)
        return check.Fail("header", "not signed \"AREAV1.0\"");
    if (nSize < kHeaderSize)
        return check.Fail("header", "the header is cut short");
    return CheckSections(check) && CheckRanges(check) && CheckEmbedded(check);
}
