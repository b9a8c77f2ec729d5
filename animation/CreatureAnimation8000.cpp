#include "animation/CreatureAnimation8000.h"

#include "animation/CreatureAnimationE000.h"
#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "video/VidMode.h"

namespace {

const char* const kBamSuffix[2] = {"G1", "G2"};
const char* const kBamExtendedSuffix[2] = {"G1E", "G2E"};

}  // namespace

CCreatureAnimation8000::CCreatureAnimation8000(uint16_t nAnimationId)
{
    m_animationID = nAnimationId;
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
}

CCreatureAnimation8000::CCreatureAnimation8000(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               int16_t nFacing)
    : CCreatureAnimation8000(nAnimationId)
{
    ApplyIdTable();
    BuildCells(pColorRangeValues, true, 1, nFacing);
}

CCreatureAnimation8000::~CCreatureAnimation8000() = default;

void CCreatureAnimation8000::ApplyIdTable()
{
    struct CRow {
        const char* pszPrefix;
        uint8_t nMoveScale;
        int32_t nSndFreq;
        const char* apszCodes[2];
        const char* pszFall;
    };
    static const CRow kRows[3] = {
        {"MGNL", 5, 7, {"S1", "HB"}, "FAL_03B"},
        {"MHOB", 5, 7, {"S1", "BW"}, nullptr},
        {"MKOB", 6, 9, {"SS", "BW"}, "FAL_01B"},
    };
    const int nGroup = (m_animationID >> 8) & 15;
    if (nGroup >= 3)
        return;
    const CRow& row = kRows[nGroup];
    m_resRef = row.pszPrefix;
    m_moveScale = row.nMoveScale;
    m_nSndFreq = row.nSndFreq;
    m_weaponCodes[0] = row.apszCodes[0];
    m_weaponCodes[1] = row.apszCodes[1];
    if (row.pszFall != nullptr)
        m_pSndFall = row.pszFall;
}

void CCreatureAnimation8000::FillPalette(CVidPalette& palette, const uint8_t* pColorRangeValues)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pColorRangeValues == nullptr)
        return;
    palette.SetRanges(pColorRangeValues, pGame->GetColorGradientBitmap());
}

void CCreatureAnimation8000::BuildCells(const uint8_t* pColorRangeValues, bool bFalseColor, int16_t nStartAction,
                                        int16_t nFacing)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr)
        m_moveScale = uint8_t(pGame->GetRules().GetAnimationSpeed(m_animationID, m_moveScale));
    m_moveScaleCurrent = m_moveScale;
    if (m_resRefSounds == "")
        m_resRefSounds = m_resRef;
    InitSelectionRect();
    const bool bExtended = g_bSpriteMirror == 0;
    for (int nBam = 0; nBam < 2; nBam++) {
        monster_cells::Bind(m_vidCells[nBam][0], m_resRef, "", kBamSuffix[nBam]);
        if (bExtended)
            monster_cells::Bind(m_vidCells[nBam][1], m_resRef, "", kBamExtendedSuffix[nBam]);
    }
    if (bFalseColor) {
        FillPalette(m_currentPalette, pColorRangeValues);
        for (int nBam = 0; nBam < 2; nBam++)
            for (int i = 0; i < (bExtended ? 2 : 1); i++) {
                m_vidCells[nBam][i].SetPalette(m_currentPalette);
                m_weaponVidCells[nBam][i].SetPalette(m_weaponPalette);
            }
    }
    m_currentVidCellBase = &m_vidCells[kG1][0];
    m_currentVidCellExtend = &m_vidCells[kG1][1];
    m_currentVidCell = m_currentVidCellBase;
    m_currentBamSequence = nStartAction;
    if (!bExtended) {
        // Mirrored facings would show the shadow on the wrong side.
        if (bFalseColor) {
            m_currentPalette.SetEntry(1, CVidMode::GetTransparentColor());
        } else {
            m_vidCells[kG1][0].m_bShadow = 0;
            m_vidCells[kG2][0].m_bShadow = 0;
        }
    }
    m_extendDirectionTest = 9;
    SetOrientation(nFacing);
}

void CCreatureAnimation8000::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    bool bExtended = false;
    const int16_t nPart = monster_cells::FacingCycle(m_currentBamDirection, m_extendDirectionTest, bExtended);
    const uint16_t nCycle = uint16_t(8 * m_currentBamSequence + nPart);
    m_currentVidCell = bExtended ? m_currentVidCellExtend : m_currentVidCellBase;
    m_currentVidCell->SequenceSet(nCycle);
    if (m_currentVidCellWeapon != nullptr) {
        m_currentVidCellWeapon = bExtended ? m_currentVidCellWeaponExtend : m_currentVidCellWeaponBase;
        m_currentVidCellWeapon->SequenceSet(nCycle);
    }
}

void CCreatureAnimation8000::ShowAction(int nBam, int16_t nAction, bool bRandomStart, bool bHideWeapon, bool bAwake)
{
    if (nBam >= 0) {
        bRandomStart = bRandomStart && (GetBodyBam() != nBam || m_currentBamSequence != nAction);
        m_currentVidCellBase = &m_vidCells[nBam][0];
        m_currentVidCellExtend = &m_vidCells[nBam][1];
        if (m_currentVidCellWeapon != nullptr) {
            m_currentVidCellWeaponBase = &m_weaponVidCells[nBam][0];
            m_currentVidCellWeaponExtend = &m_weaponVidCells[nBam][1];
        }
        m_currentBamSequence = nAction;
    }
    if (bHideWeapon)
        m_renderWeapons = 0;
    SetOrientation(m_currentBamDirection);
    const int32_t nFrame = bRandomStart ? RandomRange(m_currentVidCell->GetCurrentSequenceLength()) : 0;
    m_currentVidCell->FrameSet(uint16_t(nFrame));
    if (m_renderWeapons != 0 && m_currentVidCellWeapon != nullptr)
        m_currentVidCellWeapon->FrameSet(uint16_t(nFrame));
    if (bAwake)
        DecrementFrame();
}

int16_t CCreatureAnimation8000::SetSequence(int16_t nSequence)
{
    m_renderWeapons = 1;
    // A weapon of the second code has one attack action.
    const bool bType1 = m_weaponType == 1;
    switch (nSequence) {
    case kSequenceAwake: ShowAction(kG1, 4, false, true, true); return nSequence;
    case kSequenceCast:
    case kSequenceConjure:
    case kSequenceReady: ShowAction(kG1, 1, true, false, false); return nSequence;
    case kSequenceDamage: ShowAction(kG1, 3, false, false, false); return nSequence;
    case kSequenceDie:
    case kSequenceSleep: ShowAction(kG1, 4, false, true, false); return nSequence;
    case kSequencePause: ShowAction(kG1, 2, true, false, false); return nSequence;
    case kSequenceShoot: ShowAction(kG2, 2, false, false, false); return nSequence;
    case kSequenceLying: ShowAction(kG1, 5, false, true, false); return nSequence;
    case kSequenceWalk: ShowAction(kG1, 0, false, false, false); return nSequence;
    case kSequenceSlash: ShowAction(kG2, bType1 ? 2 : 0, false, false, false); return kSequenceAttack;
    case kSequenceBackslash: ShowAction(kG2, bType1 ? 2 : 1, false, false, false); return kSequenceAttack;
    case kSequenceJab:
        ShowAction(kG2, bType1 ? 2 : int16_t(RandomRange(2)), false, false, false);
        return kSequenceAttack;
    case kSequenceEmerge:
    case kSequenceHide: ShowAction(kG1, 1, true, false, false); return kSequenceReady;
    default: ShowAction(-1, 0, false, false, false); return nSequence;
    }
}

void CCreatureAnimation8000::RemoveWeapon()
{
    m_weaponType = 0;
    m_currentVidCellWeapon = nullptr;
    m_currentVidCellWeaponBase = nullptr;
    m_currentVidCellWeaponExtend = nullptr;
}

int CCreatureAnimation8000::EquipWeaponCode(const CString& strItemCode, const uint8_t* pColorRangeValues,
                                            uint32_t nItemFlags)
{
    m_weaponInFront = 0;
    ClearColorEffects(0x15);
    ClearColorEffects(0x14);
    ClearColorEffects(0x10);
    // An empty code is refused before it is compared, so an empty accepted
    // code never matches.
    int nCode = -1;
    if (!strItemCode.IsEmpty())
        nCode = strItemCode == m_weaponCodes[0] ? 0 : strItemCode == m_weaponCodes[1] ? 1 : -1;
    if (nCode < 0) {
        RemoveWeapon();
        return -1;
    }
    const int nBam = GetBodyBam();
    m_currentVidCellWeaponBase = &m_weaponVidCells[nBam][0];
    m_currentVidCellWeaponExtend = &m_weaponVidCells[nBam][1];
    m_weaponType = uint8_t(nCode);
    if ((nItemFlags & 0x80) != 0)
        m_weaponInFront = 1;
    const char szCode[2] = {strItemCode.GetAt(0), 0};
    for (int i = 0; i < 2; i++) {
        monster_cells::Bind(m_weaponVidCells[i][0], m_resRef, szCode, kBamSuffix[i]);
        if (g_bSpriteMirror == 0)
            monster_cells::Bind(m_weaponVidCells[i][1], m_resRef, szCode, kBamExtendedSuffix[i]);
    }
    FillPalette(m_weaponPalette, pColorRangeValues);
    m_currentVidCellWeapon = m_currentVidCellWeaponBase;
    SetOrientation(m_currentBamDirection);
    m_currentVidCellWeapon->FrameSet(uint16_t(m_currentVidCell->GetCurrentFrameId()));
    return nCode;
}

void CCreatureAnimation8000::EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues, uint32_t nItemFlags,
                                         const uint16_t*)
{
    EquipWeaponCode(strItemCode, pColorRangeValues, nItemFlags);
}

CVidPalette* CCreatureAnimation8000::GetAnimationPalette(uint8_t nColorRange)
{
    if (nColorRange == 0x00)
        return &m_currentPalette;
    if (nColorRange == 0x10 && m_currentVidCellWeapon != nullptr)
        return &m_weaponPalette;
    return nullptr;
}

void CCreatureAnimation8000::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = nColorRange == 0 ? m_resRef : CString("");
}

const char* CCreatureAnimation8000::GetSndWalk(char* pszOut8, int16_t)
{
    switch (m_animationID & 0x0F00) {
    case 0x000: return RandomLetterName(pszOut8, "WAL_28", 4);
    case 0x100: return RandomLetterName(pszOut8, "WAL_29", 4);
    case 0x200: return RandomLetterName(pszOut8, "WAL_26", 2);
    default: return nullptr;
    }
}

int CCreatureAnimation8000::LayerCells(uint8_t nColorRange, bool bEvenUnarmed, CVidCell** ppCells)
{
    CVidCell(*pPairs)[2] = nullptr;
    if ((nColorRange & 0xF0) == 0x00)
        pPairs = m_vidCells;
    else if ((nColorRange & 0xF0) == 0x10 && (bEvenUnarmed || m_currentVidCellWeapon != nullptr))
        pPairs = m_weaponVidCells;
    if (pPairs == nullptr)
        return 0;
    int n = 0;
    for (int nBam = 0; nBam < 2; nBam++)
        for (int i = 0; i < (g_bSpriteMirror == 0 ? 2 : 1); i++)
            ppCells[n++] = &pPairs[nBam][i];
    return n;
}

void CCreatureAnimation8000::ClearColorEffects(uint8_t nColorRange)
{
    CVidCell* cells[4];
    const int n = LayerCells(nColorRange, true, cells);
    for (int i = 0; i < n; i++)
        monster_cells::ClearRangeEffect(*cells[i], nColorRange & 0x0F);
}

void CCreatureAnimation8000::ClearColorEffectsAll()
{
    for (uint8_t r = 0; r < kColorRanges; r++) {
        ClearColorEffects(r);
        ClearColorEffects(uint8_t(r | 0x10));
    }
}

void CCreatureAnimation8000::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    CVidCell* cells[4];
    const int n = LayerCells(nColorRange, false, cells);
    for (int i = 0; i < n; i++)
        monster_cells::SetRangeEffect(*cells[i], nEffectKind, nColorRange & 0x0F, rgb, nPeriod);
}

void CCreatureAnimation8000::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    for (uint8_t r = 0; r < kColorRanges; r++) {
        SetColorEffect(nEffectKind, r, rgb, nPeriod);
        SetColorEffect(nEffectKind, uint8_t(r | 0x10), rgb, nPeriod);
    }
}

void CCreatureAnimation8000::SetColorRange(uint8_t nColorRange, uint8_t nRangeValue)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    if ((nColorRange & 0xF0) == 0x00)
        m_currentPalette.SetRange(nColorRange & 0x0F, nRangeValue, pGame->GetColorGradientBitmap());
    else if ((nColorRange & 0xF0) == 0x10 && m_currentVidCellWeapon != nullptr)
        m_weaponPalette.SetRange(nColorRange & 0x0F, nRangeValue, pGame->GetColorGradientBitmap());
}

void CCreatureAnimation8000::SetColorRangeAll(uint8_t nRangeValue)
{
    for (uint8_t r = 0; r < kColorRanges; r++) {
        SetColorRange(r, nRangeValue);
        SetColorRange(uint8_t(r | 0x10), nRangeValue);
    }
}

bool CCreatureAnimation8000::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

void CCreatureAnimation8000::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    monster_cells::FrameUnion(m_currentVidCell, m_renderWeapons != 0 ? m_currentVidCellWeapon : nullptr, rFrame,
                              ptCenter);
}

void CCreatureAnimation8000::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                             int32_t nWidth, int32_t nHeight)
{
    monster_cells::FxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight, IsMirrored());
}

bool CCreatureAnimation8000::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                    const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                    int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    const bool bMirrored = IsMirrored();
    dwFlags = monster_cells::DrawFlags(dwFlags, bMirrored, nTransparency);
    CRect rCell = rFrame;
    if (!monster_cells::BeginFrame(pView, rCell, dwFlags, CPoint(pos.x, pos.y + nPosZ), ptCenter))
        return false;
    // The caller's tint replaces the cells' own and stays in them.
    CVidCell* pWeapon = m_renderWeapons != 0 ? m_currentVidCellWeapon : nullptr;
    m_currentVidCell->m_rgbTint = rgbTint;
    if (pWeapon != nullptr)
        pWeapon->m_rgbTint = rgbTint;
    if (pWeapon != nullptr && monster_cells::SecondLayerFirst(m_currentBamDirection, bMirrored, m_weaponInFront != 0))
        monster_cells::BlitLayers(pView, pWeapon, m_currentVidCell, ptCenter, dwFlags, nTransparency);
    else
        monster_cells::BlitLayers(pView, m_currentVidCell, pWeapon, ptCenter, dwFlags, nTransparency);
    return monster_cells::FinishFrame(pView, rCell, pos, nPosZ, ptCenter, rFx, nWallMode, bFillQuad, dwFlags);
}

bool CCreatureAnimation8000::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CCreatureAnimation8000::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CCreatureAnimation8000::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CCreatureAnimation8000::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

void CCreatureAnimation8000::IncrementFrame()
{
    CVidCell* const cells[2] = {m_currentVidCell, m_currentVidCellWeapon};
    StepFrames(cells, 2, true);
}

void CCreatureAnimation8000::DecrementFrame()
{
    CVidCell* const cells[2] = {m_currentVidCell, m_currentVidCellWeapon};
    StepFrames(cells, 2, false);
}

bool CCreatureAnimation8000::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimation8000::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                               CString& strFourth)
{
    return ResourceNames(m_currentVidCell, m_currentVidCellWeapon, strBody, strSecond, strThird, strFourth);
}
