#include "resource/GameResources.h"

#include "foundation/ByteOrder.h"

#include <algorithm>
#include <cstring>

#include "resource/ResRef.h"

namespace {

constexpr uint32_t kWedHeaderSize = 32;
constexpr uint32_t kWedSecondaryHeaderSize = 20;
constexpr uint32_t kWedOverlaySize = 24;
constexpr uint32_t kWedTileMapEntrySize = 10;
constexpr uint32_t kWedDoorSize = 26;
constexpr uint32_t kWedPolygonSize = 18;
constexpr uint32_t kWedVertexSize = 4;
constexpr uint32_t kWedWallGroupSize = 4;
constexpr uint32_t kChuHeaderSize = 20;
constexpr uint32_t kChuWindowSize = 28;
constexpr uint32_t kChuControlEntrySize = 8;
constexpr uint32_t kItmAbilitySize = 56;
constexpr uint32_t kSplAbilitySize = 40;
constexpr uint32_t kItmHeaderSize = 114; // up to the equipping-effect count
constexpr uint32_t kSplHeaderSize = 114; // up to the casting-effect count
constexpr uint32_t kEffectSize = CResAbilities::kEffectRecordSize;

uint32_t U32(const uint8_t* p, uint32_t nOffset)
{
    return ReadLE32(p + nOffset);
}

uint16_t U16(const uint8_t* p, uint32_t nOffset)
{
    return ReadLE16(p + nOffset);
}

// nCount records of nSize bytes starting at nOffset lie inside nDataSize bytes.
bool Fits(uint32_t nDataSize, uint64_t nOffset, uint64_t nCount, uint64_t nSize)
{
    return nOffset <= nDataSize && nCount * nSize <= nDataSize - nOffset;
}

// Objects made outside the index have no type of their own: the class says.
void LogRefused(const CRes& res, int32_t nType, const char* pszWhy)
{
    ResourceLog("resource %s (type %d) refused: %s\n", res.GetName(), nType, pszWhy);
}

bool IsOneOf(const void* pWord, const char* const* ppszWords)
{
    for (; *ppszWords != nullptr; ++ppszWords)
        if (memcmp(pWord, *ppszWords, 4) == 0)
            return true;
    return false;
}

// The data begins with one of the format's signatures and versions.
bool MatchesFormat(const CRes& res, const CResFormat& format, const void* pData)
{
    if (pData == nullptr)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    if (res.GetSize() < 8 || !IsOneOf(p, format.m_apszSignatures) || !IsOneOf(p + 4, format.m_apszVersions)) {
        LogRefused(res, format.m_nType, "unknown signature or version");
        return false;
    }
    return true;
}

const CResFormat kWedFormat = {RES_TYPE_WED, {"WED "}, {"V1.3"}};
const CResFormat kChuFormat = {RES_TYPE_CHU, {"CHUI"}, {"V1  "}};
const CResFormat kItmFormat = {RES_TYPE_ITM, {"ITM "}, {"V1  "}};
const CResFormat kSplFormat = {RES_TYPE_SPL, {"SPL "}, {"V1  "}};
const CResFormat kCreFormat = {RES_TYPE_CRE, {"CRE "}, {"V1.0"}};
const CResFormat kAreFormat = {RES_TYPE_ARE, {"AREA"}, {"V1.0"}};
const CResFormat kDlgFormat = {RES_TYPE_DLG, {"DLG "}, {"V1.0"}};
const CResFormat kGamFormat = {RES_TYPE_GAM, {"GAME"}, {"V2.0", "V1.1", "V2.1"}};
const CResFormat kStoFormat = {RES_TYPE_STO, {"STOR", "STOO"}, {"V1.0"}};
const CResFormat kWmpFormat = {RES_TYPE_WMP, {"WMAP"}, {"V1.0"}};
const CResFormat kEffFormat = {RES_TYPE_EFF, {"EFF "}, {"V2.0"}};
const CResFormat kChrFormat = {RES_TYPE_CHR, {"CHR "}, {"V1.0", "V2.0", "V2.1"}};

} // namespace

// ---- CResWED ----

uint8_t* CResWED::At(uint64_t nOffset, uint64_t nSize) const
{
    if (!IsParsed() || !Fits(GetSize(), nOffset, 1, nSize))
        return nullptr;
    return GetData() + nOffset;
}

bool CResWED::Parse(void* pData)
{
    m_pOverlays = nullptr;
    if (!MatchesFormat(*this, kWedFormat, pData))
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    uint32_t nSize = GetSize();
    if (nSize < kWedHeaderSize) {
        LogRefused(*this, RES_TYPE_WED, "header cut short");
        return false;
    }
    uint32_t nSecondary = U32(p, 20);
    if (!Fits(nSize, U32(p, 16), U32(p, 8), kWedOverlaySize) || !Fits(nSize, U32(p, 24), U32(p, 12), kWedDoorSize) ||
        !Fits(nSize, nSecondary, 1, kWedSecondaryHeaderSize)) {
        LogRefused(*this, RES_TYPE_WED, "overlays, doors or secondary header outside the data");
        return false;
    }
    const uint8_t* pSecondary = p + nSecondary;
    if (!Fits(nSize, U32(pSecondary, 4), U32(pSecondary, 0), kWedPolygonSize) || U32(pSecondary, 8) > nSize ||
        U32(pSecondary, 12) > nSize) {
        LogRefused(*this, RES_TYPE_WED, "polygons, vertices or wall groups outside the data");
        return false;
    }
    uint8_t* pBase = static_cast<uint8_t*>(pData);
    m_pHeader = pBase;
    m_pOverlays = pBase + U32(p, 16);
    m_pSecondaryHeader = pBase + nSecondary;
    m_pWallGroups = pBase + U32(pSecondary, 12);
    m_pPolygons = pBase + U32(pSecondary, 4);
    m_pVertices = pBase + U32(pSecondary, 8);
    return true;
}

void CResWED::OnRelease()
{
    m_pHeader = m_pOverlays = m_pSecondaryHeader = nullptr;
    m_pWallGroups = m_pPolygons = m_pVertices = nullptr;
}

uint32_t CResWED::GetDoorCount() const
{
    return IsParsed() ? U32(GetData(), 12) : 0;
}

uint8_t* CResWED::GetOverlay(uint32_t nIndex) const
{
    if (!IsParsed() || nIndex >= U32(GetData(), 8))
        return nullptr;
    return m_pOverlays + uint64_t(kWedOverlaySize) * nIndex;
}

uint8_t* CResWED::GetTileMapEntry(uint32_t nOverlay, int32_t x, int32_t y) const
{
    const uint8_t* pOverlay = GetOverlay(nOverlay);
    if (pOverlay == nullptr || x < 0 || y < 0 || x >= U16(pOverlay, 0) || y >= U16(pOverlay, 2))
        return nullptr;
    uint64_t nIndex = uint64_t(U16(pOverlay, 0)) * uint64_t(y) + uint64_t(x);
    return At(U32(pOverlay, 16) + nIndex * kWedTileMapEntrySize, kWedTileMapEntrySize);
}

uint8_t* CResWED::GetTileMapEntry(uint32_t nOverlay, uint32_t nIndex) const
{
    const uint8_t* pOverlay = GetOverlay(nOverlay);
    if (pOverlay == nullptr || nIndex >= uint32_t(U16(pOverlay, 0)) * U16(pOverlay, 2))
        return nullptr;
    return At(U32(pOverlay, 16) + uint64_t(nIndex) * kWedTileMapEntrySize, kWedTileMapEntrySize);
}

uint8_t* CResWED::GetTileIndexLookup(uint32_t nOverlay) const
{
    const uint8_t* pOverlay = GetOverlay(nOverlay);
    return pOverlay != nullptr ? At(U32(pOverlay, 20), 0) : nullptr;
}

uint8_t* CResWED::GetDoors() const
{
    return IsParsed() ? At(U32(GetData(), 24), 0) : nullptr;
}

uint8_t* CResWED::GetDoor(uint32_t nIndex) const
{
    if (nIndex >= GetDoorCount())
        return nullptr;
    return GetData() + U32(GetData(), 24) + uint64_t(kWedDoorSize) * nIndex;
}

uint8_t* CResWED::GetDoorTileCells() const
{
    return IsParsed() ? At(U32(GetData(), 28), 0) : nullptr;
}

uint8_t* CResWED::GetPolygonIndexTable() const
{
    if (!IsParsed() || m_pSecondaryHeader == nullptr)
        return nullptr;
    return At(U32(m_pSecondaryHeader, 16), 0);
}

uint32_t CResWED::GetPolygonCount() const
{
    return IsParsed() && m_pSecondaryHeader != nullptr ? U32(m_pSecondaryHeader, 0) : 0;
}

uint8_t* CResWED::GetWallPolygon(uint32_t n) const
{
    // Parse checked that the whole polygon table lies inside the data.
    return n < GetPolygonCount() ? m_pPolygons + uint64_t(kWedPolygonSize) * n : nullptr;
}

bool CResWED::GetWallGroup(uint32_t n, uint16_t& nFirst, uint16_t& nCount) const
{
    if (!IsParsed() || m_pSecondaryHeader == nullptr)
        return false;
    const uint8_t* p = At(U32(m_pSecondaryHeader, 12) + uint64_t(kWedWallGroupSize) * n, kWedWallGroupSize);
    if (p == nullptr)
        return false;
    nFirst = U16(p, 0);
    nCount = U16(p, 2);
    return true;
}

const uint8_t* CResWED::GetPolygonIndexes(uint32_t nFirst, uint32_t nCount) const
{
    if (!IsParsed() || m_pSecondaryHeader == nullptr)
        return nullptr;
    return At(U32(m_pSecondaryHeader, 16) + 2 * uint64_t(nFirst), 2 * uint64_t(nCount));
}

const uint8_t* CResWED::GetVertices(uint32_t nFirst, uint32_t nCount) const
{
    if (!IsParsed() || m_pSecondaryHeader == nullptr)
        return nullptr;
    return At(U32(m_pSecondaryHeader, 8) + uint64_t(kWedVertexSize) * nFirst, uint64_t(kWedVertexSize) * nCount);
}

// ---- CResCHU ----

bool CResCHU::Parse(void* pData)
{
    if (!MatchesFormat(*this, kChuFormat, pData))
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    uint32_t nSize = GetSize();
    if (nSize < kChuHeaderSize || !Fits(nSize, U32(p, 16), U32(p, 8), kChuWindowSize) || U32(p, 12) > nSize) {
        LogRefused(*this, RES_TYPE_CHU, "windows or control table outside the data");
        return false;
    }
    uint8_t* pBase = static_cast<uint8_t*>(pData);
    m_pHeader = pBase;
    m_pWindows = pBase + U32(p, 16);
    m_pControlTable = pBase + U32(p, 12);
    return true;
}

void CResCHU::OnRelease()
{
    m_pHeader = m_pWindows = m_pControlTable = nullptr;
}

uint32_t CResCHU::GetWindowCount() const
{
    return IsParsed() ? U32(GetData(), 8) : 0;
}

uint8_t* CResCHU::GetWindow(uint32_t nIndex) const
{
    if (nIndex >= GetWindowCount())
        return nullptr;
    return m_pWindows + uint64_t(kChuWindowSize) * nIndex;
}

uint16_t CResCHU::GetControlCount(uint32_t nWindow) const
{
    const uint8_t* pWindow = GetWindow(nWindow);
    return pWindow != nullptr ? U16(pWindow, 14) : 0;
}

uint8_t* CResCHU::GetControl(uint32_t nWindow, uint32_t nControl, uint32_t* pnLength) const
{
    const uint8_t* pWindow = GetWindow(nWindow);
    if (pWindow == nullptr || nControl >= U16(pWindow, 14))
        return nullptr;
    uint64_t nEntry = uint64_t(U32(GetData(), 12)) + uint64_t(U16(pWindow, 24) + nControl) * kChuControlEntrySize;
    if (!Fits(GetSize(), nEntry, 1, kChuControlEntrySize))
        return nullptr;
    const uint8_t* pEntry = GetData() + nEntry;
    // A control record is never empty, and all of it lies in the data.
    if (U32(pEntry, 4) == 0 || !Fits(GetSize(), U32(pEntry, 0), 1, U32(pEntry, 4)))
        return nullptr;
    if (pnLength != nullptr)
        *pnLength = U32(pEntry, 4);
    return GetData() + U32(pEntry, 0);
}

// ---- Items and spells ----

CResAbilities::CResAbilities(uint32_t nAbilitySize, uint32_t nHeaderSize)
    : m_nAbilitySize(nAbilitySize), m_nHeaderSize(nHeaderSize)
{
}

bool CResAbilities::ParseSections(void* pData, const CResFormat& format)
{
    if (!MatchesFormat(*this, format, pData))
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    uint32_t nSize = GetSize();
    if (nSize < m_nHeaderSize || !Fits(nSize, U32(p, 100), U16(p, 104), m_nAbilitySize) || U32(p, 106) > nSize) {
        LogRefused(*this, format.m_nType, "abilities or effects outside the data");
        return false;
    }
    uint8_t* pBase = static_cast<uint8_t*>(pData);
    m_pHeader = pBase;
    m_pAbilities = pBase + U32(p, 100);
    m_pEffects = pBase + U32(p, 106);
    return true;
}

void CResAbilities::OnRelease()
{
    m_pHeader = m_pAbilities = m_pEffects = nullptr;
}

uint8_t* CResAbilities::Effect(uint64_t nIndex) const
{
    uint64_t nOffset = uint64_t(m_pEffects - GetData()) + nIndex * kEffectSize;
    return Fits(GetSize(), nOffset, 1, kEffectSize) ? GetData() + nOffset : nullptr;
}

uint8_t* CResAbilities::GetAbility(uint32_t nIndex) const
{
    if (!IsParsed() || nIndex >= U16(GetData(), 104))
        return nullptr;
    return m_pAbilities + uint64_t(m_nAbilitySize) * nIndex;
}

uint16_t CResAbilities::GetAbilityEffectCount(uint32_t nAbility) const
{
    const uint8_t* pAbility = GetAbility(nAbility);
    return pAbility != nullptr ? U16(pAbility, 30) : 0;
}

uint8_t* CResAbilities::GetAbilityEffect(uint32_t nAbility, uint32_t nEffect) const
{
    const uint8_t* pAbility = GetAbility(nAbility);
    if (pAbility == nullptr || nEffect >= U16(pAbility, 30))
        return nullptr;
    return Effect(uint64_t(U16(pAbility, 32)) + nEffect);
}

CResITM::CResITM() : CResAbilities(kItmAbilitySize, kItmHeaderSize) {}

bool CResITM::Parse(void* pData)
{
    DropItemShare();
    return ParseSections(pData, kItmFormat);
}

CResITM::~CResITM()
{
    DropItemShare();
}

void CResITM::OnRelease()
{
    DropItemShare();
    CResAbilities::OnRelease();
}

void CResITM::SetItemShare(CResShared* pShare)
{
    DropItemShare();
    m_pItemShare = pShare;
    m_bItemShareMade = true;
}

void CResITM::DropItemShare()
{
    if (m_pItemShare != nullptr)
        m_pItemShare->DropUser();
    m_pItemShare = nullptr;
    m_bItemShareMade = false;
}

CResSPL::CResSPL() : CResAbilities(kSplAbilitySize, kSplHeaderSize) {}

bool CResSPL::Parse(void* pData)
{
    return ParseSections(pData, kSplFormat);
}

int32_t CResAbilities::GetGlobalEffectCount() const
{
    return IsParsed() ? U16(GetData(), 112) : -1;
}

uint8_t* CResAbilities::GetGlobalEffect(uint32_t nIndex) const
{
    if (!IsParsed() || nIndex >= U16(GetData(), 112))
        return nullptr;
    return Effect(nIndex);
}

const uint8_t* CResAbilities::GetGlobalEffects(uint32_t& nInside) const
{
    nInside = 0;
    if (!IsParsed())
        return nullptr;
    // Parsing made sure the table starts inside the data.
    const uint64_t nRoom = GetSize() - uint64_t(m_pEffects - GetData());
    nInside = uint32_t(std::min<uint64_t>(U16(GetData(), 112), nRoom / kEffectSize));
    return m_pEffects;
}

// ---- Signature-only formats ----

bool CResChecked::Parse(void* pData)
{
    return MatchesFormat(*this, m_format, pData);
}

CResCRE::CResCRE() : CResChecked(kCreFormat) {}
CResARE::CResARE() : CResChecked(kAreFormat) {}
CResDLG::CResDLG() : CResChecked(kDlgFormat) {}
CResGAM::CResGAM() : CResChecked(kGamFormat) {}
CResSTO::CResSTO() : CResChecked(kStoFormat) {}
CResWMP::CResWMP() : CResChecked(kWmpFormat) {}
CResEFF::CResEFF() : CResChecked(kEffFormat) {}

bool CResEFF::Parse(void* pData)
{
    if (!CResChecked::Parse(pData))
        return false;
    if (GetSize() < kRecordOffset + kRecordSize) {
        LogRefused(*this, RES_TYPE_EFF, "shorter than its effect record");
        return false;
    }
    return true;
}
CResCHR::CResCHR() : CResChecked(kChrFormat) {}

bool CResBIO::Parse(void* pData)
{
    return pData != nullptr;
}

CRes* CreateGameResObject(int32_t nType)
{
    switch (nType) {
    case RES_TYPE_WED: return new CResWED;
    case RES_TYPE_CHU: return new CResCHU;
    case RES_TYPE_ITM: return new CResITM;
    case RES_TYPE_SPL: return new CResSPL;
    case RES_TYPE_CRE: return new CResCRE;
    case RES_TYPE_ARE: return new CResARE;
    case RES_TYPE_DLG: return new CResDLG;
    case RES_TYPE_GAM: return new CResGAM;
    case RES_TYPE_STO: return new CResSTO;
    case RES_TYPE_WMP: return new CResWMP;
    case RES_TYPE_EFF: return new CResEFF;
    case RES_TYPE_CHR: return new CResCHR;
    case RES_TYPE_BIO: return new CResBIO;
    default: return nullptr;
    }
}
