#include "animation/CreatureAnimation7000B.h"

#include <algorithm>

#include "animation/CreatureAnimation7000.h"
#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "video/VidMode.h"

namespace {

constexpr int16_t kCyclesPerGroup = 8;

CResRef ResRefOf(const CString& str)
{
    CResRef resRef;
    resRef = str;
    return resRef;
}

void BindUnloaded(CVidCell& cell, const CString& strName)
{
    cell.m_cResCell.SetResRef(ResRefOf(strName));
    cell.m_pFrame = nullptr;
}

bool MirrorOption()
{
    return g_bSpriteMirror != 0;
}

}  // namespace

CCreatureAnimation7000B::CCreatureAnimation7000B(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                                 int16_t nFacing)
    : m_currentVidCell(&m_g1VidCell), m_currentVidCellBase(&m_g1VidCell), m_currentVidCellEast(&m_g1VidCellEast)
{
    m_animationID = nAnimationId;
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);

    // Every id of this layout has a row of its own.
    C7000Row row;
    Find7000Row(nAnimationId, row);
    m_resRef = row.pszPrefix;
    m_nSndFreq = row.nSndFreq;
    m_personalSpace = row.nPersonalSpace;
    m_colorBlood = row.nColorBlood;
    m_colorChunks = row.nColorChunks;
    m_pSndFall = row.pszSndFall;
    m_falseColor = row.bFalseColor;
    m_bTranslucent = row.bTranslucent;
    m_bDetectedByInfravision = row.bInfravision;
    m_resRefSounds = row.pszSounds;
    if (*row.pszPaletteBitmap != '\0') {
        m_paletteBitmap.SetResRef(ResRefOf(row.pszPaletteBitmap));
        m_bPaletteBitmap = 1;
    }
    if ((nAnimationId & 0x0F00) == 0xD00) {
        SetLookupTable(0, ResRefOf("rbzomb1"));
        SetLookupTable(1, ResRefOf("rbzomb2"));
    }
    CVisGame* pGame = Game();
    const int32_t nSpeed = pGame != nullptr ? pGame->GetRules().GetAnimationSpeed(nAnimationId, row.nSpeed)
                                            : row.nSpeed;
    m_moveScale = m_moveScaleCurrent = uint8_t(nSpeed);
    if (m_resRefSounds.IsEmpty())
        m_resRefSounds = m_resRef.Left(8);
    InitSelectionRect();

    const bool bEast = !MirrorOption();
    BindUnloaded(m_g1VidCell, m_resRef + "G1");
    BindUnloaded(m_g2VidCell, m_resRef + "G2");
    if (bEast) {
        BindUnloaded(m_g1VidCellEast, m_resRef + "G1E");
        BindUnloaded(m_g2VidCellEast, m_resRef + "G2E");
    }
    if (m_falseColor) {
        Fill7000Ranges(m_currentPalette, pColorRangeValues);
        CVidCell* cells[4];
        const int nCells = LayerCells(cells);
        for (int i = 0; i < nCells; i++)
            cells[i]->SetPalette(m_currentPalette);
    }
    m_currentBamSequence = 1;
    if (!bEast) {
        // Mirrored facings would show the shadow on the wrong side.
        if (m_falseColor) {
            m_currentPalette.SetEntry(1, CVidMode::GetTransparentColor());
        } else {
            m_g1VidCell.m_bShadow = 0;
            m_g2VidCell.m_bShadow = 0;
        }
    }
    m_extendDirectionTest = 9;
    SetOrientation(nFacing);
}

CCreatureAnimation7000B::~CCreatureAnimation7000B() = default;

int CCreatureAnimation7000B::LayerCells(CVidCell* (&cells)[4])
{
    cells[0] = &m_g1VidCell;
    cells[1] = &m_g2VidCell;
    if (MirrorOption())
        return 2;
    cells[2] = &m_g1VidCellEast;
    cells[3] = &m_g2VidCellEast;
    return 4;
}

// ---- Turning and sequences ----

void CCreatureAnimation7000B::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    const bool bHigh = m_currentBamDirection > m_extendDirectionTest;
    m_currentVidCell = !MirrorOption() && bHigh ? m_currentVidCellEast : m_currentVidCellBase;
    const int16_t nPair = MirrorOption() && bHigh ? int16_t(((17 - m_currentBamDirection) % 16) / 2)
                                                  : int16_t(m_currentBamDirection / 2);
    m_currentVidCell->SequenceSet(uint16_t(m_currentBamSequence * kCyclesPerGroup + nPair));
}

int16_t CCreatureAnimation7000B::SetSequence(int16_t nSequence)
{
    struct CStep {
        bool bG2;      // the G2 files, else G1
        int16_t nGroup; // cycle group
        bool bRandom;  // starts at a random frame when group or file changed
    };
    CStep step{false, m_currentBamSequence, false};
    bool bChange = true;
    switch (nSequence) {
    case kSequenceAwake:
    case kSequenceDie:
    case kSequenceSleep: step = {false, 4, false}; break;
    case kSequenceCast:
    case kSequenceConjure:
    case kSequenceReady:
    case kSequenceEmerge:
    case kSequenceHide: step = {false, 1, true}; break;
    case kSequenceDamage: step = {false, 3, false}; break;
    case kSequencePause: step = {false, 2, true}; break;
    case kSequenceShoot: step = {true, 2, false}; break;
    case kSequenceLying: step = {false, 5, false}; break;
    case kSequenceWalk: step = {false, 0, false}; break;
    case kSequenceSlash:
    case kSequenceJab: step = {true, 0, false}; break;
    case kSequenceBackslash: step = {true, 1, false}; break;
    default: bChange = false; break;  // Attack and unknown numbers restart the current cycle
    }
    const int16_t nOldGroup = m_currentBamSequence;
    const CVidCell* pOldBase = m_currentVidCellBase;
    if (bChange) {
        m_currentVidCellBase = step.bG2 ? &m_g2VidCell : &m_g1VidCell;
        m_currentVidCellEast = step.bG2 ? &m_g2VidCellEast : &m_g1VidCellEast;
        m_currentBamSequence = step.nGroup;
    }
    SetOrientation(m_currentBamDirection);
    uint16_t nFrame = 0;
    if (step.bRandom && (nOldGroup != m_currentBamSequence || pOldBase != m_currentVidCellBase))
        nFrame = uint16_t(RandomRange(m_currentVidCell->GetCurrentSequenceLength()));
    m_currentVidCell->FrameSet(nFrame);
    if (nSequence == kSequenceAwake)
        DecrementFrame();
    switch (nSequence) {
    case kSequenceSlash:
    case kSequenceBackslash:
    case kSequenceJab: return kSequenceAttack;
    case kSequenceEmerge:
    case kSequenceHide: return kSequenceReady;
    default: return nSequence;
    }
}

// ---- Frames ----

void CCreatureAnimation7000B::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    CSize size;
    ptCenter = CPoint();
    m_currentVidCell->GetCurrentCenterPoint(ptCenter);
    m_currentVidCell->GetCurrentFrameSize(size);
    rFrame = CRect(0, 0, size.cx, size.cy);
}

void CCreatureAnimation7000B::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                              int32_t nWidth, int32_t nHeight)
{
    Calculate7000FxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight, IsMirrored());
}

bool CCreatureAnimation7000B::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

bool CCreatureAnimation7000B::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CCreatureAnimation7000B::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CCreatureAnimation7000B::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CCreatureAnimation7000B::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

void CCreatureAnimation7000B::IncrementFrame()
{
    StepFrames(&m_currentVidCell, 1, true);
}

void CCreatureAnimation7000B::DecrementFrame()
{
    StepFrames(&m_currentVidCell, 1, false);
}

bool CCreatureAnimation7000B::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimation7000B::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                                CString& strFourth)
{
    return ResourceNames(m_currentVidCell, nullptr, strBody, strSecond, strThird, strFourth);
}

// ---- Drawing ----

bool CCreatureAnimation7000B::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                     const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                     int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    if (pView == nullptr)
        return false;
    const CPoint ptPos(pos.x, pos.y + nPosZ);
    if (IsMirrored())
        dwFlags |= CVistaron::kCellMirrorX;
    if (!MirrorOption())
        dwFlags |= VID_FLAG_SHADOW;
    if (!MirrorOption() || m_bTranslucent || nTransparency != 0)
        dwFlags |= CVistaron::kCellFirstCall;
    else
        dwFlags |= VID_FLAG_TRANSPARENT;
    uint8_t nAlpha = 0;
    if (m_bTranslucent) {
        dwFlags |= VID_FLAG_ALPHA;
        nAlpha = Translucency7000(nTransparency);
    } else if (nTransparency != 0) {
        dwFlags |= VID_FLAG_ALPHA;
        nAlpha = nTransparency;
    }

    CRect rCell = rFrame;
    pView->BlitVidCellClipped(rCell, dwFlags, ptPos, ptCenter);
    if (!pView->SetCellRect(rCell, dwFlags))
        return false;
    const uint32_t rgbCell = m_currentVidCell->m_rgbTint;
    m_currentVidCell->m_rgbTint = Darken7000Tint(rgbCell, rgbTint);
    if (m_bPaletteBitmap)
        Give7000PaletteBitmap(*m_currentVidCell, m_paletteBitmap);
    pView->BlitVidCellShaded(m_currentVidCell, ptCenter.x, ptCenter.y, dwFlags, nAlpha);
    m_currentVidCell->m_rgbTint = rgbCell;
    const CRect rWorld(rFx.left, rFx.top - nPosZ, rFx.right, rFx.bottom - nPosZ);
    pView->CutWallsFromCell(ptPos.x, ptPos.y - nPosZ, nPosZ, ptCenter, rWorld, nWallMode != 0, dwFlags);
    if (bFillQuad)
        pView->FillCellQuad(dwFlags, &rCell, CPoint(ptCenter.x + ptPos.x, ptCenter.y + ptPos.y));
    else
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
    return pView->BlitVidCell(rCell, ptPos.x, ptPos.y, ptCenter.x, ptCenter.y, dwFlags);
}

// ---- Colours ----

void CCreatureAnimation7000B::ClearColorEffects(uint8_t nColorRange)
{
    if ((nColorRange & 0xF0) != 0)
        return;
    CVidCell* cells[4];
    const int nCells = LayerCells(cells);
    for (int i = 0; i < nCells; i++)
        Clear7000CellColors(*cells[i], nColorRange & 0x0F, m_falseColor != 0);
}

void CCreatureAnimation7000B::ClearColorEffectsAll()
{
    if (!m_falseColor)
        return ClearColorEffects(0x00);
    for (uint8_t r = 0; r < kColorRanges; r++)
        ClearColorEffects(r);
}

void CCreatureAnimation7000B::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    if ((nColorRange & 0xF0) != 0)
        return;
    CVidCell* cells[4];
    const int nCells = LayerCells(cells);
    for (int i = 0; i < nCells; i++)
        Set7000CellColor(*cells[i], nEffectKind, nColorRange & 0x0F, rgb, nPeriod, m_falseColor != 0);
}

void CCreatureAnimation7000B::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    if (!m_falseColor)
        return SetColorEffect(nEffectKind, 0x00, rgb, nPeriod);
    for (uint8_t r = 0; r < kColorRanges; r++)
        SetColorEffect(nEffectKind, r, rgb, nPeriod);
}

void CCreatureAnimation7000B::SetColorRange(uint8_t nColorRange, uint8_t nRangeValue)
{
    CVisGame* pGame = Game();
    if (!m_falseColor || (nColorRange & 0xF0) != 0 || pGame == nullptr)
        return;
    m_currentPalette.SetRange(nColorRange & 0x0F, nRangeValue, pGame->GetColorGradientBitmap());
    m_currentPalette.MixRanges();
}

void CCreatureAnimation7000B::SetColorRangeAll(uint8_t nRangeValue)
{
    for (uint8_t r = 0; r < kColorRanges; r++)
        SetColorRange(r, nRangeValue);
}

CVidPalette* CCreatureAnimation7000B::GetAnimationPalette(uint8_t nColorRange)
{
    return nColorRange == 0x00 && m_falseColor ? &m_currentPalette : nullptr;
}

void CCreatureAnimation7000B::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = "";
    if (nColorRange != 0)
        return;
    // The variant nibble is not read.
    switch (m_animationID & 0xFF0F) {
    case 0x7B00:
    case 0x7200: strResRef = m_resRef + "0"; return;
    case 0x7201: strResRef = m_resRef + "1"; return;
    case 0x7902: strResRef = m_resRef + "2"; return;
    case 0x7A03: strResRef = m_resRef + "3"; return;
    case 0x7E00:
    case 0x7E01: strResRef = "MGWE"; return;
    case 0x7B01: case 0x7B02: case 0x7B03: case 0x7B04: case 0x7B05: case 0x7B06:
    case 0x7A00: case 0x7A01: case 0x7A02: case 0x7A04:
    case 0x7202: case 0x7203:
    case 0x7900: case 0x7901: case 0x7903: case 0x7904: return;
    default: strResRef = m_resRef; return;
    }
}

bool CCreatureAnimation7000B::DetectedByInfravision()
{
    return m_bDetectedByInfravision != 0;
}

bool CCreatureAnimation7000B::IsFalseColor()
{
    return m_falseColor != 0;
}

const char* CCreatureAnimation7000B::GetSndWalk(char* pszOut8, int16_t)
{
    // By sub-id alone: the stem and the number of its variants.
    struct CStep {
        const char* pszStem;
        int32_t n;
    };
    static const CStep kBySubId[16] = {
        {"WAL_30", 4}, {"WAL_16", 1}, {"WAL_12", 1}, {nullptr, 0}, {"WAL_31", 1}, {"WAL_24", 4},
        {"WAL_24", 4}, {"WAL_18", 5}, {"WAL_25", 2}, {"WAL_15", 5}, {"WAL_14", 5}, {"WAL_31", 1},
        {"WAL_26", 2}, {"WAL_10", 4}, {"WAL_24", 4}, {nullptr, 0},
    };
    const CStep& step = kBySubId[(m_animationID >> 8) & 15];
    if (step.pszStem == nullptr) {
        pszOut8[0] = '\0';
        return pszOut8;
    }
    return RandomLetterName(pszOut8, step.pszStem, step.n);
}

bool IsAnimation7000Id(uint16_t nAnimationId)
{
    // By sub-id, one bit per low nibble that the second layout takes.
    static const uint16_t kSecondLayout[16] = {
        0x0003, 0x0003, 0x000F, 0x0000, 0x0007, 0x0003, 0xFFFF, 0x0007,
        0xFFFF, 0x001F, 0x001F, 0x007F, 0x0003, 0xFFFF, 0x0003, 0x0000,
    };
    return ((kSecondLayout[(nAnimationId >> 8) & 15] >> (nAnimationId & 15)) & 1) == 0;
}
