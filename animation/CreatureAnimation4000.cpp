#include "animation/CreatureAnimation4000.h"

#include "animation/CreatureAnimationB000.h"
#include "area/Vistaron.h"

namespace {

// The file of an id; "" for none. sitting: the figures that cannot lie
// down and leave no chunks.
const char* FigureName(uint16_t nAnimationId, bool& bSitting)
{
    const bool bVariant = (nAnimationId & 0xF0) != 0;
    const uint32_t nLow = nAnimationId & 0x0F;
    bSitting = false;
    switch (nAnimationId & 0x0F00) {
    case 0x000:
        bSitting = nLow == 0;
        if (nLow == 0)
            return bVariant ? "SNOWC" : "SNOMC";
        return nLow == 2 ? (bVariant ? "SNOWM" : "SNOMM") : "";
    case 0x100:
        bSitting = nLow <= 1;
        if (nLow == 0)
            return bVariant ? "SSIWC" : "SSIMC";
        if (nLow == 1)
            return "SSIMS";
        return nLow == 2 ? (bVariant ? "SSIWM" : "SSIMM") : "";
    case 0x200: return "SHMCM";
    case 0x300: return "MSPLG1";
    case 0x400: return bVariant ? "LHFC" : "LHMC";
    case 0x500: return "LFAM";
    case 0x600: return "LDMF";
    case 0x700: return bVariant ? "LEFF" : "LEMF";
    case 0x800: return "LIMC";
    default: return "";
    }
}

}  // namespace

CCreatureAnimation4000::CCreatureAnimation4000(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_baseVidCell = m_extendVidCell = m_currentVidCell = &m_vidCell;
    bool bSitting = false;
    const CString strName = FigureName(nAnimationId, bSitting);
    m_pSndFall = "";
    if (bSitting) {
        m_colorChunks = 255;
        m_bCanLieDown = 0;
    }
    switch (nAnimationId & 0x0F00) {
    case 0x200: m_bCanLieDown = 0; break;
    case 0x300:
        m_falseColor = 0;
        m_personalSpace = 5;
        m_colorChunks = 255;
        m_colorBlood = 45;
        m_bCanLieDown = 0;
        break;
    default: break;
    }
    InitSelectionRect();
    BindCell(m_vidCell, strName, "");
    GivePalette(pColorRangeValues);
    m_currentBamSequence = 0;
    m_currentBamDirection = int16_t(nFacing & 15);
    SelectCycle();
}

CCreatureAnimation4000::~CCreatureAnimation4000() = default;

int CCreatureAnimation4000::LoadedCells(CVidCell* (&cells)[kMaxCells])
{
    cells[0] = &m_vidCell;
    return 1;
}

void CCreatureAnimation4000::SelectCycle()
{
    m_vidCell.SequenceSet(uint16_t(m_currentBamSequence * 16 + m_currentBamDirection));
}

int16_t CCreatureAnimation4000::SetSequence(int16_t nSequence)
{
    const CPlainSetStep step = PlainSetStep(nSequence, m_currentBamSequence);
    const bool bChanged = step.nGroup != m_currentBamSequence;
    m_currentBamSequence = step.nGroup;
    SelectCycle();
    StartFrame(step.bRandom && bChanged);
    if (step.nAnswer == kSequenceAwake)
        DecrementFrame();
    return step.nAnswer;
}

bool CCreatureAnimation4000::CanLieDown()
{
    return m_bCanLieDown != 0;
}

bool CCreatureAnimation4000::IsMirrored()
{
    return false;
}

bool CCreatureAnimation4000::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimation4000::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                               CString& strFourth)
{
    return ResourceNames(m_currentVidCell, nullptr, strBody, strSecond, strThird, strFourth);
}

bool CCreatureAnimation4000::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                    const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                    int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    // From 0x4400 on the figures lie on the floor: walls drawn over their
    // base lines must not hide them.
    dwFlags |= uint32_t(CVistaron::kCellFirstCall) | uint32_t(VID_FLAG_SHADOW);
    if (m_animationID >= 0x4400)
        dwFlags |= CVistaron::kCellIgnoreBaseLines;
    return DrawCell(pView, rFrame, pos, ptCenter, dwFlags, rgbTint, rFx, nWallMode, bFillQuad, nPosZ, nTransparency,
                    true);
}
