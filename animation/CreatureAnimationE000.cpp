#include "animation/CreatureAnimationE000.h"

#include <algorithm>
#include <cstdio>

#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

namespace {

const char* const kBodySuffixNames[CCreatureAnimationE000::kBodySuffixes] = {
    "A1", "A2", "A3", "A4", "Gu", "Sl", "De", "GH", "Sd", "Sc", "Sp", "Ca", "Tw", "Wk"};
// The body suffix of each weapon pair.
const int kWeaponSuffixBody[CCreatureAnimationE000::kWeaponSuffixes] = {
    CCreatureAnimationE000::kA1, CCreatureAnimationE000::kA2, CCreatureAnimationE000::kA3,
    CCreatureAnimationE000::kA4, CCreatureAnimationE000::kGu, CCreatureAnimationE000::kSl,
    CCreatureAnimationE000::kGH, CCreatureAnimationE000::kSd, CCreatureAnimationE000::kSc,
    CCreatureAnimationE000::kSp, CCreatureAnimationE000::kCa, CCreatureAnimationE000::kWk};

// The weapon pair shown with a body suffix: Die and Lying have none of
// their own and hold the walking one.
int WeaponPairOf(int nBodySuffix)
{
    if (nBodySuffix == CCreatureAnimationE000::kDe || nBodySuffix == CCreatureAnimationE000::kTw)
        nBodySuffix = CCreatureAnimationE000::kWk;
    const int* pEnd = kWeaponSuffixBody + CCreatureAnimationE000::kWeaponSuffixes;
    return int(std::find(kWeaponSuffixBody, pEnd, nBodySuffix) - kWeaponSuffixBody);
}

// Groups 0x200 to 0xF00: the prefixes by variant nibble (null past the
// listed ones) and the walking speed; every one steps every 8th step.
struct CE000Group {
    const char* apszPrefix[5];
    uint8_t nMoveScale;
};
const CE000Group kGroups[16] = {
    {{}, 0},
    {{}, 0},
    {{"MBet", "MBfi", "MBbm", "MBrh"}, 6},
    {{"MGho", "MGh2", "MGh3"}, 6},
    {{"MGo1", "MGo2", "MGo3", "MGo4"}, 6},
    {{"MLiz", "MLi2", "MLi3"}, 4},
    {{"MMyc", "MMy2"}, 6},
    {{"MNo1", "MNo2", "MNo3"}, 6},
    {{"MOr1", "MOr2", "MOr3", "MOr4", "MOr5"}, 6},
    {{"MSal", "MSa2"}, 6},
    {{"MShr", "MSh1", "MSh2"}, 6},
    {{"MSkt", "MSka", "MSkb"}, 6},
    {{"MWig", "MWi2", "MWi3"}, 6},
    {{"MYu1", "MYu2", "MYu3"}, 6},
    {{"MZo2", "MZo3"}, 6},
    {{}, 6},
};

// Group 0x000 by variant nibble; 0x30 has none and 0xF0 goes by the low nibble.
const char* const kGroup0Prefixes[16] = {"MCyc", "MEtn", "MTan", nullptr, "MHis", "MLer", "MLic", "MMin",
                                         "MMum", "MTan", "MTic", "MTro", "MTsn", "MUmb", "MCor", nullptr};
const char* const kGroup0Last[3] = {"MGIC", "MGLA", "MWAV"};

CResRef MonsterLookupTableName(const char* pszStem, int n)
{
    char szName[16];
    std::snprintf(szName, sizeof szName, "%s%d", pszStem, n);
    CResRef resRef;
    resRef = szName;
    return resRef;
}

}  // namespace

// ---- Rules the monster families share ----

namespace monster_cells {

int16_t FacingCycle(int16_t nFacing, uint8_t nLastStored, bool& bExtended)
{
    bExtended = false;
    if (nFacing <= nLastStored)
        return int16_t(nFacing / 2);
    if (g_bSpriteMirror != 0)
        return int16_t(((17 - nFacing) & 15) / 2);
    bExtended = true;
    return int16_t(nFacing / 2);
}

uint32_t DrawFlags(uint32_t dwFlags, bool bMirrored, uint8_t nTransparency)
{
    if (bMirrored)
        dwFlags |= 0x10;
    if (g_bSpriteMirror == 0)
        dwFlags |= 0x4;
    dwFlags |= g_bSpriteMirror != 0 && nTransparency == 0 ? 0x1 : 0x80;
    if (nTransparency != 0)
        dwFlags |= 0x2;
    return dwFlags;
}

bool SecondLayerFirst(int16_t nFacing, bool bMirrored, bool bInFront)
{
    const int d = bMirrored ? (16 - nFacing) & 15 : nFacing;
    return bInFront ? d >= 8 : d >= 3 && d <= 8;
}

void FrameUnion(CVidCell* pBody, CVidCell* pSecond, CRect& rFrame, CPoint& ptCenter)
{
    CPoint c;
    CSize size;
    pBody->GetCurrentCenterPoint(c);
    pBody->GetCurrentFrameSize(size);
    ptCenter = c;
    rFrame = CRect(0, 0, size.cx, size.cy);
    if (pSecond == nullptr)
        return;
    CPoint c2;
    CSize size2;
    pSecond->GetCurrentCenterPoint(c2);
    pSecond->GetCurrentFrameSize(size2);
    ptCenter = CPoint(std::max(c.x, c2.x), std::max(c.y, c2.y));
    const int32_t nWidth = std::max(size.cx + ptCenter.x - c.x, size2.cx + ptCenter.x - c2.x);
    const int32_t nHeight = std::max(size.cy + ptCenter.y - c.y, size2.cy + ptCenter.y - c2.y);
    rFrame = CRect(0, 0, nWidth, nHeight);
}

void FxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth, int32_t nHeight,
            bool bMirrored)
{
    rFx.left = bMirrored ? pos.x - (nWidth - ptCenter.x) : pos.x - ptCenter.x;
    rFx.top = pos.y - ptCenter.y + nPosZ;
    rFx.right = rFx.left + nWidth;
    rFx.bottom = rFx.top + nHeight;
}

uint32_t CombineTint(uint32_t rgbOwn, uint32_t rgbCaller)
{
    uint32_t rgb = 0;
    for (int c = 0; c < 3; c++)
        rgb |= uint32_t(std::max(0, ColorChannel(rgbOwn, c) + ColorChannel(rgbCaller, c) - 255)) << (8 * c);
    return rgb;
}

bool BeginFrame(CVistaron* pView, CRect& rFrame, uint32_t dwFlags, const CPoint& ptDraw, const CPoint& ptCenter)
{
    if (pView == nullptr)
        return false;  // no area to draw into: as a refused canvas
    pView->BlitVidCellClipped(rFrame, dwFlags, ptDraw, ptCenter);
    return pView->SetCellRect(rFrame, dwFlags);
}

void BlitLayers(CVistaron* pView, CVidCell* pFirst, CVidCell* pSecond, const CPoint& ptCenter, uint32_t dwFlags,
                uint8_t nTransparency)
{
    for (CVidCell* pCell : {pFirst, pSecond})
        if (pCell != nullptr)
            pView->BlitVidCellShaded(pCell, ptCenter.x, ptCenter.y, dwFlags, nTransparency);
}

bool FinishFrame(CVistaron* pView, const CRect& rFrame, const CPoint& pos, int32_t nPosZ, const CPoint& ptCenter,
                 const CRect& rFx, int32_t nWallMode, bool bFillQuad, uint32_t dwFlags)
{
    const CPoint ptDraw(pos.x, pos.y + nPosZ);
    // The canvas holds the frame raised by the height; the walls stand on the ground.
    const CRect rWorld(rFx.left, rFx.top - nPosZ, rFx.right, rFx.bottom - nPosZ);
    pView->CutWallsFromCell(pos.x, pos.y, nPosZ, ptCenter, rWorld, nWallMode != 0, dwFlags);
    if (bFillQuad)
        pView->FillCellQuad(dwFlags, &rFrame, CPoint(ptCenter.x + ptDraw.x, ptCenter.y + ptDraw.y));
    else
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
    return pView->BlitVidCell(rFrame, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, dwFlags);
}

void ClearWholeCell(CVidCell& cell)
{
    cell.m_rgbTint = 0xFFFFFF;
    cell.ClearEffects();
    cell.ClearEffectFlags();
}

void SetWholeCellEffect(CVidCell& cell, uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    if (nEffectKind == VID_EFFECT_TINT) {
        cell.m_rgbTint = rgb;
    } else if (nEffectKind < VID_EFFECT_KINDS) {
        cell.SetEffect(nEffectKind, rgb, nPeriod);
        cell.AddEffect(0);
    }
}

void ClearRangeEffect(CVidCell& cell, uint8_t nRange)
{
    cell.ClearRangeEffects(nRange);
    cell.RemoveEffect(nRange);
}

void SetRangeEffect(CVidCell& cell, uint8_t nEffectKind, uint8_t nRange, uint32_t rgb, uint8_t nPeriod)
{
    cell.SetRangeEffect(nEffectKind, nRange, rgb, nPeriod);
    if (nEffectKind != VID_EFFECT_TINT)
        cell.AddEffect(nRange);
}

void Bind(CVidCell& cell, const CString& strPrefix, const char* pszMiddle, const char* pszSuffix)
{
    char szName[16];
    std::snprintf(szName, sizeof szName, "%s%s%s", static_cast<const char*>(strPrefix), pszMiddle, pszSuffix);
    CResRef resRef;
    resRef = szName;
    cell.m_cResCell.SetResRef(resRef);
}

}  // namespace monster_cells

// ---- The family ----

CCreatureAnimationE000::CCreatureAnimationE000(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_nSndFreq = -1;
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    ApplyIdTable();
    CVisGame* pGame = Game();
    if (pGame != nullptr)
        m_moveScale = uint8_t(pGame->GetRules().GetAnimationSpeed(nAnimationId, m_moveScale));
    m_moveScaleCurrent = m_moveScale;
    if (m_resRefSounds == "")
        m_resRefSounds = m_resRef;
    InitSelectionRect();
    for (int i = 0; i < kBodySuffixes; i++)
        monster_cells::Bind(m_vidCells[i][0], m_resRef, "", kBodySuffixNames[i]);
    m_currentVidCellBase = &m_vidCells[kSc][0];
    if (g_bSpriteMirror == 0) {
        for (int i = 0; i < kBodySuffixes; i++)
            monster_cells::Bind(m_vidCells[i][1], m_resRef, kBodySuffixNames[i], "E");
    } else {
        // The mirrored facings would show the shadow on the wrong side.
        for (auto& pair : m_vidCells)
            pair[0].m_bShadow = 0;
        for (auto& pair : m_weaponVidCells)
            pair[0].m_bShadow = 0;
    }
    m_currentVidCellExtend = &m_vidCells[kSc][1];
    m_currentVidCell = m_currentVidCellBase;
    m_extendDirectionTest = 9;
    SetOrientation(nFacing);
}

CCreatureAnimationE000::~CCreatureAnimationE000() = default;

void CCreatureAnimationE000::ApplyIdTable()
{
    const int nGroup = (m_animationID >> 8) & 15;
    const int nVariant = (m_animationID >> 4) & 15;
    const int nLow = m_animationID & 15;
    if (nGroup == 0) {
        const char* pszPrefix = nVariant == 15 ? (nLow < 3 ? kGroup0Last[nLow] : nullptr) : kGroup0Prefixes[nVariant];
        if (pszPrefix == nullptr)
            return;  // no prefix, no speed, no footsteps and no table lookup
        m_resRef = pszPrefix;
        m_moveScale = nVariant >= 14 ? 9 : 4;
        m_nSndFreq = 8;
        if (nVariant <= 2) {
            m_personalSpace = 7;
            m_pSndFall = "FAL_03B";
        } else if (nVariant == 7) {
            m_pSndFall = "FAL_03B";
        } else if (nVariant == 8) {
            m_colorBlood = 37;
            m_detectedByInfravision = 0;
        }
        return;
    }
    if (nGroup == 1) {
        LookUpAttributes();
        return;
    }
    const CE000Group& group = kGroups[nGroup];
    m_moveScale = group.nMoveScale;
    m_nSndFreq = 8;
    if (nGroup == 2) {
        m_colorChunks = 255;
        m_pSndFall = "FAL_01B";
    }
    const char* pszPrefix = nGroup == 15 ? "MWWe" : nVariant < 5 ? group.apszPrefix[nVariant] : nullptr;
    if (pszPrefix == nullptr) {
        LookUpAttributes();
        return;
    }
    m_resRef = pszPrefix;
    switch (nGroup) {
    case 2:
        if (nVariant == 3) {
            m_moveScale = 10;
            m_personalSpace = 7;
        }
        break;
    case 3:
        m_colorBlood = 66;
        m_detectedByInfravision = 0;
        break;
    case 4:
        m_pSndFall = "FAL_01B";
        if (nVariant == 1 || nVariant == 3) {
            for (int i = 0; i < kLookupTables; i++)
                SetLookupTable(i, MonsterLookupTableName(nVariant == 1 ? "rbF18_" : "rbFr13_", i + 1));
        }
        break;
    case 8:
        if (nVariant == 1 || nVariant == 3) {
            SetLookupTable(0, MonsterLookupTableName("rbF22_", 1));
            SetLookupTable(1, MonsterLookupTableName("rbF22_", 2));
        }
        break;
    case 15: m_colorBlood = 56; break;
    default: break;
    }
}

void CCreatureAnimationE000::LookUpAttributes()
{
    CVisGame* pGame = Game();
    CString strResRef;
    int32_t nSndFreq = m_nSndFreq;
    const bool bRow =
        pGame != nullptr &&
        pGame->GetRules().GetAnimationAttributes(m_animationID, nullptr, nullptr, &m_detectedByInfravision, nullptr,
                                                 nullptr, nullptr, &m_colorBlood, &m_colorChunks, nullptr, nullptr,
                                                 nullptr, nullptr, &nSndFreq, &m_personalSpace, &strResRef, nullptr,
                                                 nullptr, nullptr, nullptr) != 0;
    if (!bRow) {
        m_nSndFreq = 8;
        m_resRef = "MMyc";
        return;
    }
    m_nSndFreq = nSndFreq;
    m_resRef = strResRef;
}

const char* CCreatureAnimationE000::BodySuffix(int nSuffix)
{
    return kBodySuffixNames[nSuffix];
}

int CCreatureAnimationE000::GetBodySuffix() const
{
    return int((m_currentVidCellBase - &m_vidCells[0][0]) / 2);
}

void CCreatureAnimationE000::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    bool bExtended = false;
    const int16_t nCycle = monster_cells::FacingCycle(m_currentBamDirection, m_extendDirectionTest, bExtended);
    m_currentVidCell = bExtended ? m_currentVidCellExtend : m_currentVidCellBase;
    m_currentVidCell->SequenceSet(uint16_t(nCycle));
    if (m_currentVidCellWeapon != nullptr) {
        m_currentVidCellWeapon = bExtended ? m_currentVidCellWeaponExtend : m_currentVidCellWeaponBase;
        m_currentVidCellWeapon->SequenceSet(uint16_t(nCycle));
    }
}

void CCreatureAnimationE000::SelectSuffix(int nSuffix)
{
    m_currentVidCellBase = &m_vidCells[nSuffix][0];
    m_currentVidCellExtend = &m_vidCells[nSuffix][1];
    if (m_currentVidCellWeapon != nullptr) {
        const int nWeapon = WeaponPairOf(nSuffix);
        m_currentVidCellWeaponBase = &m_weaponVidCells[nWeapon][0];
        m_currentVidCellWeaponExtend = &m_weaponVidCells[nWeapon][1];
    }
}

int16_t CCreatureAnimationE000::SetSequence(int16_t nSequence)
{
    m_renderWeapons = 1;
    int16_t nShown = nSequence;
    int nSuffix = -1;
    switch (nSequence) {
    case kSequenceAwake: nSuffix = kGu; break;
    case kSequenceCast: nSuffix = SuffixExists(kCa) ? kCa : kSc; break;
    case kSequenceConjure: nSuffix = SuffixExists(kSp) ? kSp : kSc; break;
    case kSequenceDamage: nSuffix = kGH; break;
    case kSequenceDie: nSuffix = kDe; break;
    case kSequencePause: nSuffix = kSd; break;
    case kSequenceReady: nSuffix = kSc; break;
    case kSequenceShoot: nSuffix = SuffixExists(kA4) ? kA4 : kSc; break;
    case kSequenceLying: nSuffix = kTw; break;
    case kSequenceWalk: nSuffix = kWk; break;
    case kSequenceSlash: nSuffix = kA1; break;
    case kSequenceBackslash: nSuffix = SuffixExists(kA2) ? kA2 : kA1; break;
    case kSequenceJab:
        nSuffix = SuffixExists(kA3) ? kA3 : SuffixExists(kA2) && RandomRange(2) == 0 ? kA2 : kA1;
        break;
    case kSequenceEmerge:
    case kSequenceHide: nSuffix = kSc; break;
    case kSequenceSleep: nSuffix = kSl; break;
    default: break;  // Attack and unknown numbers keep the cells
    }
    if (nSuffix == kDe || nSuffix == kTw) {
        // The body alone: the weapon keeps its pair and goes on stepping.
        m_currentVidCellBase = &m_vidCells[nSuffix][0];
        m_currentVidCellExtend = &m_vidCells[nSuffix][1];
        m_renderWeapons = 0;
    } else if (nSuffix >= 0) {
        SelectSuffix(nSuffix);
    }
    if (nSuffix == kSc && nSequence != kSequenceReady)
        nShown = kSequenceReady;
    else if (nSequence >= kSequenceSlash && nSequence <= kSequenceJab)
        nShown = kSequenceAttack;
    SetOrientation(m_currentBamDirection);
    m_currentVidCell->FrameSet(0);
    if (m_renderWeapons != 0 && m_currentVidCellWeapon != nullptr)
        m_currentVidCellWeapon->FrameSet(0);
    return nShown;
}

void CCreatureAnimationE000::RemoveWeapon()
{
    m_currentVidCellWeapon = nullptr;
    m_currentVidCellWeaponBase = nullptr;
    m_currentVidCellWeaponExtend = nullptr;
}

void CCreatureAnimationE000::EquipWeapon(const CString& strItemCode, uint8_t*, uint32_t nItemFlags, const uint16_t*)
{
    m_weaponInFront = 0;
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    if (strItemCode.IsEmpty()) {
        RemoveWeapon();
        return;
    }
    const char szCode[2] = {strItemCode.GetAt(0), 0};
    monster_cells::Bind(m_weaponVidCells[0][0], m_resRef, szCode, "A1");
    if (m_weaponVidCells[0][0].m_cResCell.m_pRes == nullptr) {
        RemoveWeapon();
        return;
    }
    for (int i = 1; i < kWeaponSuffixes; i++)
        monster_cells::Bind(m_weaponVidCells[i][0], m_resRef, szCode, kBodySuffixNames[kWeaponSuffixBody[i]]);
    if (g_bSpriteMirror == 0) {
        for (int i = 0; i < kWeaponSuffixes; i++) {
            const char* pszSuffix = kBodySuffixNames[kWeaponSuffixBody[i]];
            char szExtended[4] = {pszSuffix[0], pszSuffix[1], 'E', 0};
            monster_cells::Bind(m_weaponVidCells[i][1], m_resRef, szCode, szExtended);
        }
    }
    const int nWeapon = WeaponPairOf(GetBodySuffix());
    m_currentVidCellWeaponBase = &m_weaponVidCells[nWeapon][0];
    m_currentVidCellWeaponExtend = &m_weaponVidCells[nWeapon][1];
    if ((nItemFlags & 0x80) != 0)
        m_weaponInFront = 1;
    m_currentVidCellWeapon = m_currentVidCellWeaponBase;
    SetOrientation(m_currentBamDirection);
    m_currentVidCellWeapon->FrameSet(uint16_t(m_currentVidCell->GetCurrentFrameId()));
}

template <typename F> void CCreatureAnimationE000::ForLayerCells(uint8_t nColorRange, F f)
{
    const int nCells = g_bSpriteMirror == 0 ? 2 : 1;
    if ((nColorRange & 0xF0) == 0x00) {
        for (auto& pair : m_vidCells)
            for (int i = 0; i < nCells; i++)
                f(pair[i]);
    } else if ((nColorRange & 0xF0) == 0x10 && m_currentVidCellWeapon != nullptr) {
        for (auto& pair : m_weaponVidCells)
            for (int i = 0; i < nCells; i++)
                f(pair[i]);
    }
}

void CCreatureAnimationE000::ClearColorEffects(uint8_t nColorRange)
{
    ForLayerCells(nColorRange, [](CVidCell& cell) { monster_cells::ClearWholeCell(cell); });
}

void CCreatureAnimationE000::ClearColorEffectsAll()
{
    ClearColorEffects(0x00);
    ClearColorEffects(0x10);
}

void CCreatureAnimationE000::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    ForLayerCells(nColorRange,
                  [&](CVidCell& cell) { monster_cells::SetWholeCellEffect(cell, nEffectKind, rgb, nPeriod); });
}

void CCreatureAnimationE000::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    SetColorEffect(nEffectKind, 0x00, rgb, nPeriod);
    SetColorEffect(nEffectKind, 0x10, rgb, nPeriod);
}

bool CCreatureAnimationE000::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

void CCreatureAnimationE000::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    CVidCell* pWeapon = m_renderWeapons != 0 ? m_currentVidCellWeapon : nullptr;
    monster_cells::FrameUnion(m_currentVidCell, pWeapon, rFrame, ptCenter);
}

void CCreatureAnimationE000::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                             int32_t nWidth, int32_t nHeight)
{
    monster_cells::FxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight, IsMirrored());
}

bool CCreatureAnimationE000::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                    const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                    int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    const bool bMirrored = IsMirrored();
    dwFlags = monster_cells::DrawFlags(dwFlags, bMirrored, nTransparency);
    CRect rCell = rFrame;
    if (!monster_cells::BeginFrame(pView, rCell, dwFlags, CPoint(pos.x, pos.y + nPosZ), ptCenter))
        return false;
    CVidCell* pWeapon = m_renderWeapons != 0 ? m_currentVidCellWeapon : nullptr;
    const uint32_t rgbBody = m_currentVidCell->m_rgbTint;
    m_currentVidCell->m_rgbTint = monster_cells::CombineTint(rgbBody, rgbTint);
    const uint32_t rgbWeapon = pWeapon != nullptr ? pWeapon->m_rgbTint : 0;
    if (pWeapon != nullptr)
        pWeapon->m_rgbTint = monster_cells::CombineTint(rgbWeapon, rgbTint);
    if (pWeapon != nullptr && monster_cells::SecondLayerFirst(m_currentBamDirection, bMirrored, m_weaponInFront != 0))
        monster_cells::BlitLayers(pView, pWeapon, m_currentVidCell, ptCenter, dwFlags, nTransparency);
    else
        monster_cells::BlitLayers(pView, m_currentVidCell, pWeapon, ptCenter, dwFlags, nTransparency);
    m_currentVidCell->m_rgbTint = rgbBody;
    if (pWeapon != nullptr)
        pWeapon->m_rgbTint = rgbWeapon;
    return monster_cells::FinishFrame(pView, rCell, pos, nPosZ, ptCenter, rFx, nWallMode, bFillQuad, dwFlags);
}

const char* CCreatureAnimationE000::GetSndWalk(char* pszOut8, int16_t)
{
    const int nGroup = m_animationID & 0x0F00;
    if (nGroup == 0x100 || ((m_animationID & 0x0FF0) == 0x00F0 && (m_animationID & 15) >= 3))
        return nullptr;
    if (nGroup == 0x400)
        return RandomLetterName(pszOut8, "WAL_26", 2);
    return RandomLetterName(pszOut8, nGroup == 0xF00 ? "WAL_01" : "WAL_09", 4);
}

void CCreatureAnimationE000::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = nColorRange == 0 ? m_resRef : CString("");
}

bool CCreatureAnimationE000::DetectedByInfravision()
{
    return m_detectedByInfravision != 0;
}

bool CCreatureAnimationE000::IsFalseColor()
{
    return false;
}

bool CCreatureAnimationE000::IsAwakeReversed()
{
    return false;
}

bool CCreatureAnimationE000::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CCreatureAnimationE000::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CCreatureAnimationE000::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CCreatureAnimationE000::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

void CCreatureAnimationE000::IncrementFrame()
{
    CVidCell* const cells[2] = {m_currentVidCell, m_currentVidCellWeapon};
    StepFrames(cells, 2, true);
}

void CCreatureAnimationE000::DecrementFrame()
{
    CVidCell* const cells[2] = {m_currentVidCell, m_currentVidCellWeapon};
    StepFrames(cells, 2, false);
}

bool CCreatureAnimationE000::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimationE000::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                               CString& strFourth)
{
    return ResourceNames(m_currentVidCell, m_currentVidCellWeapon, strBody, strSecond, strThird, strFourth);
}
