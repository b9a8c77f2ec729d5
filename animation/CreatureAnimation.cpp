#include "animation/CreatureAnimation.h"

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "video/VidCell.h"

CCreatureAnimation::CCreatureAnimation() = default;

CCreatureAnimation::~CCreatureAnimation() = default;

void CCreatureAnimation::GetCurrentFrameRect(CRect&, CPoint&, int32_t) {}

void CCreatureAnimation::CalculateFxRect(CRect&, const CPoint&, const CPoint&, int32_t, int32_t, int32_t) {}

void CCreatureAnimation::SetOrientation(int16_t) {}

void CCreatureAnimation::EquipArmor(char, uint8_t*) {}

void CCreatureAnimation::EquipHelmet(const CString&, uint8_t*) {}

void CCreatureAnimation::EquipShield(const CString&, uint8_t*) {}

void CCreatureAnimation::EquipWeapon(const CString&, uint8_t*, uint32_t, const uint16_t*) {}

CVidPalette* CCreatureAnimation::GetAnimationPalette(uint8_t)
{
    return nullptr;
}

void CCreatureAnimation::GetAnimationResRef(CString& strResRef, uint8_t)
{
    strResRef = "";
}

bool CCreatureAnimation::CanLieDown()
{
    return true;
}

bool CCreatureAnimation::DetectedByInfravision()
{
    return true;
}

uint16_t CCreatureAnimation::GetCastFrame()
{
    return m_castFrame;
}

uint8_t CCreatureAnimation::GetBloodColor()
{
    return m_colorBlood;
}

uint8_t CCreatureAnimation::GetColorChunks()
{
    return m_colorChunks;
}

uint8_t CCreatureAnimation::GetMoveType()
{
    return 0;
}

uint8_t CCreatureAnimation::GetMoveScale()
{
    return m_moveScaleCurrent;
}

void CCreatureAnimation::SetMoveScale(uint8_t nScale)
{
    m_moveScaleCurrent = nScale;
}

void CCreatureAnimation::ResetMoveScale()
{
    m_moveScaleCurrent = m_moveScale;
}

uint8_t CCreatureAnimation::GetMoveScaleDefault()
{
    return m_moveScale;
}

void CCreatureAnimation::GetNeighbourOffset(CNeighbourOffset& offset, int16_t nFacing)
{
    // Facings come from messages and saved games: only the low four bits
    // name a facing, so 16 or -1 cannot index past the eight pairs.
    offset = m_neighbourOffsets[(nFacing & 15) >> 1];
}

const CRect& CCreatureAnimation::GetEllipseRect()
{
    return m_rEllipse;
}

uint32_t CCreatureAnimation::GetPathSmooth()
{
    return 0;
}

uint8_t CCreatureAnimation::GetPersonalSpace()
{
    return m_personalSpace;
}

const char* CCreatureAnimation::GetSndArmor(char*)
{
    return "";
}

const char* CCreatureAnimation::GetSndFall(char*)
{
    return m_pSndFall;
}

const char* CCreatureAnimation::GetSndAmbient(char*)
{
    return "";
}

const char* CCreatureAnimation::GetSndWalk(char*, int16_t)
{
    return "";
}

int32_t CCreatureAnimation::GetSndWalkFreq()
{
    return m_nSndFreq;
}

bool CCreatureAnimation::IsFalseColor()
{
    return true;
}

bool CCreatureAnimation::IsInvulnerable()
{
    return false;
}

bool CCreatureAnimation::IsMirrored()
{
    return false;
}

bool CCreatureAnimation::IsBeginningOfSequence()
{
    return true;
}

bool CCreatureAnimation::IsEndOfSequence()
{
    return true;
}

bool CCreatureAnimation::IsPastEndOfSequence()
{
    return true;
}

void CCreatureAnimation::IncrementFrame() {}

void CCreatureAnimation::DecrementFrame() {}

void CCreatureAnimation::ClearColorEffects(uint8_t) {}

void CCreatureAnimation::ClearColorEffectsAll() {}

void CCreatureAnimation::SetColorEffect(uint8_t, uint8_t, uint32_t, uint8_t) {}

void CCreatureAnimation::SetColorEffectAll(uint8_t, uint32_t, uint8_t) {}

void CCreatureAnimation::SetColorRange(uint8_t, uint8_t) {}

void CCreatureAnimation::SetColorRangeAll(uint8_t) {}

void CCreatureAnimation::SetColorRanges(const uint8_t* pRangeValues)
{
    for (uint8_t nRange = 0; nRange < kColorRanges; nRange++)
        SetColorRange(nRange, pRangeValues[nRange]);
}

int16_t CCreatureAnimation::SetSequence(int16_t nSequence)
{
    return nSequence;
}

void CCreatureAnimation::GetSizeLimits(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    rFrame = CRect(0, 0, 512, 512);
    ptCenter = CPoint(256, 256);
}

void CCreatureAnimation::InitSelectionRect()
{
    if (m_rEllipse.right == 0)
        m_rEllipse.right = m_personalSpace * 8 - 8;
    m_rEllipse.left = -m_rEllipse.right;
    m_rEllipse.bottom = m_rEllipse.right * 3 / 4;
    m_rEllipse.top = -m_rEllipse.bottom;
    // Single precision, truncated toward zero: 16 x 1.1 gives 17, not 18.
    const float fScale = g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI() ? 1.4f : 1.1f;
    auto scale = [fScale](int32_t n) { return int32_t(float(n) * fScale); };
    m_rEllipse = CRect(scale(m_rEllipse.left), scale(m_rEllipse.top), scale(m_rEllipse.right),
                       scale(m_rEllipse.bottom));
}

void CCreatureAnimation::SetNeighbourOffsets(int16_t dx0, int16_t dy0, int16_t dx1, int16_t dy1, int16_t dx2,
                                             int16_t dy2, int16_t dx3, int16_t dy3, int16_t dx4, int16_t dy4,
                                             int16_t dx5, int16_t dy5, int16_t dx6, int16_t dy6, int16_t dx7,
                                             int16_t dy7)
{
    const int16_t values[16] = {dx0, dy0, dx1, dy1, dx2, dy2, dx3, dy3, dx4, dy4, dx5, dy5, dx6, dy6, dx7, dy7};
    for (int i = 0; i < 8; i++)
        m_neighbourOffsets[i] = CNeighbourOffset{values[2 * i], values[2 * i + 1]};
}

uint8_t CCreatureAnimation::GetLookupValue(uint8_t nTable, uint8_t nRow, uint8_t nColumn)
{
    if (nTable < 1 || nTable > kLookupTables || nRow > 10)
        return 0;
    if (nColumn > 100)
        return 15;
    const int nIndex = nTable - 1;
    if ((m_nLookupTablesBound & (1u << nIndex)) == 0) {
        char szName[] = "RNDBASE0";
        szName[7] = char('1' + nIndex);
        CResRef resRef;
        resRef = szName;
        SetLookupTable(nIndex, resRef);
    }
    return m_pLookupTables[nIndex].GetPixelValue(nColumn, nRow);
}

void CCreatureAnimation::SetLookupTable(int nTable, const CResRef& resRef)
{
    if (nTable < 0 || nTable >= kLookupTables)
        return;
    if (m_pLookupTables == nullptr)
        m_pLookupTables = std::make_unique<CVidBitmap[]>(kLookupTables);
    m_pLookupTables[nTable].SetResRef(resRef);
    m_nLookupTablesBound = uint8_t(m_nLookupTablesBound | (1u << nTable));
}

bool CCreatureAnimation::CanBeTargeted()
{
    return true;
}

bool CCreatureAnimation::IsAwakeReversed()
{
    return true;
}

void CCreatureAnimation::SetBlendFlag1(uint8_t bOn)
{
    m_bBlendFlag1 = bOn;
}

void CCreatureAnimation::SetBlendFlag2(uint8_t bOn)
{
    m_bBlendFlag2 = bOn;
}

int32_t CCreatureAnimation::GetHeightOffset()
{
    return 35;
}

void CCreatureAnimation::GetOffsetPoint(CPoint& ptOffset)
{
    ptOffset = CPoint(0, 0);
}

bool CCreatureAnimation::GetCurrentSequenceAndFrame(uint16_t&, uint16_t&)
{
    return false;
}

bool CCreatureAnimation::GetCurrentResRefs(CString&, CString&, CString&, CString&)
{
    return false;
}

uint16_t CCreatureAnimation::GetCurrentSequenceLength()
{
    return 0;
}

// ---- Shared bodies ----

bool CCreatureAnimation::MirrorTest(int16_t nBamDirection, uint8_t nExtendDirectionTest)
{
    return nBamDirection > nExtendDirectionTest;
}

bool CCreatureAnimation::MirrorTestWithOption(int16_t nBamDirection, uint8_t nExtendDirectionTest)
{
    return g_bSpriteMirror != 0 && MirrorTest(nBamDirection, nExtendDirectionTest);
}

bool CCreatureAnimation::BeginningTest(CVidCell* pCell)
{
    return pCell == nullptr || pCell->GetCurrentFrameId() == 0;
}

bool CCreatureAnimation::EndTest(CVidCell* pCell)
{
    return pCell == nullptr || pCell->IsEndOfSequence();
}

bool CCreatureAnimation::PastEndTest(CVidCell* pCell)
{
    return pCell == nullptr || pCell->IsPastEndOfSequence();
}

uint16_t CCreatureAnimation::SequenceLength(CVidCell* pCell)
{
    return pCell != nullptr ? pCell->GetCurrentSequenceLength() : 0;
}

void CCreatureAnimation::StepFrames(CVidCell* const* pCells, int nCells, bool bForward)
{
    for (int i = 0; i < nCells; i++) {
        if (pCells[i] == nullptr)
            continue;
        if (bForward)
            pCells[i]->FrameAdvance();
        else
            pCells[i]->FrameDecrement();
    }
}

bool CCreatureAnimation::SequenceAndFrame(CVidCell* pCell, uint16_t& nCycle, uint16_t& nFrame)
{
    if (pCell == nullptr)
        return false;
    nCycle = pCell->m_nCurrentSequence;
    nFrame = uint16_t(pCell->GetCurrentFrameId());
    return true;
}

bool CCreatureAnimation::ResourceNames(CVidCell* pCell, CVidCell* pSecondCell, CString& strBody,
                                       CString& strSecond, CString& strThird, CString& strFourth)
{
    strBody = "";
    if (pCell != nullptr)
        pCell->m_cResCell.m_resRef.CopyToString(strBody);
    strSecond = "";
    if (pSecondCell != nullptr)
        pSecondCell->m_cResCell.m_resRef.CopyToString(strSecond);
    strThird = "";
    strFourth = "";
    return true;
}
