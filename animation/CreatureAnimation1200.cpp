#include "animation/CreatureAnimation1200.h"

#include <cstdio>

#include "animation/CreatureAnimationParts.h"
#include "video/MosData.h"
#include "video/VidCell.h"

namespace {

struct SDragon1200 {
    const char* pszPrefix;   // BAM prefix
    const char* pszVariant;  // palette bitmaps prefix + digit; null: none
    const char* pszSounds;   // sound table; null: the prefix
};

// By the low nibble 0-8.
const SDragon1200 kDragons1200[] = {
    {"MDR1", nullptr, nullptr},    {"MDR2", nullptr, nullptr},    {"MDR3", nullptr, nullptr},
    {"MDR1", "MDR1_GR", "MDR4"},   {"MDR1", "MDR1_AQ", nullptr},  {"MDR1", "MDR1_BL", "MDR5"},
    {"MDR1", "MDR1_BR", "MDR6"},   {"MDR1", "MDR1_MC", nullptr},  {"MDR1", "MDR1_PU", "MDR7"},
};

// Projectiles meet a dragon here, by stored facing; x is reversed for the
// flipped facings.
const CPoint kDragonOffsets1200[9] = {{12, 163},  {-96, 151},  {-180, 115}, {-225, 59}, {-233, 0},
                                      {-212, -58}, {-159, -101}, {-93, -128}, {-13, -144}};

int32_t StoredFacing1200(int16_t f)
{
    return f <= 8 ? f : 16 - f;
}

} // namespace

CCreatureAnimation1200::CCreatureAnimation1200(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_colorChunks = 255;
    SetPartNeighbourOffsets();
    m_extendDirectionTest = 8;
    int32_t nDefaultSpeed = m_moveScale;
    if ((nAnimationId & 0x0F00) == 0x200) {
        nDefaultSpeed = 14;
        m_nSndFreq = 8;
        m_pSndFall = "FAL_03B";
        m_personalSpace = 13;
        m_castFrame = 9;
        m_nParts = 9;
        m_bSplitBams = 1;
        const uint32_t nNibble = nAnimationId & 0x000F;
        if (nNibble < sizeof kDragons1200 / sizeof kDragons1200[0]) {
            const SDragon1200& dragon = kDragons1200[nNibble];
            m_resRef = dragon.pszPrefix;
            if (dragon.pszVariant != nullptr) {
                m_bVariantPalettes = 1;
                for (int32_t g = 0; g < kGroups; g++) {
                    char szName[16];
                    std::snprintf(szName, sizeof szName, "%s%d", dragon.pszVariant, g + 1);
                    CResRef resRef;
                    resRef = szName;
                    m_variantPalettes[g].SetResRef(resRef);
                }
            }
            if (dragon.pszSounds != nullptr)
                m_resRefSounds = dragon.pszSounds;
        }
    }
    m_moveScale = m_moveScaleCurrent = LargeAnimationSpeed(nAnimationId, nDefaultSpeed);
    if (m_resRefSounds == "")
        m_resRefSounds = m_resRef;
    InitSelectionRect();

    AllocateGroups(kGroups);
    for (int32_t g = 0; g < kGroups; g++)
        m_gVidCellBase[g] = Group(g + 1);
    m_cycleChar = '0';
    m_directionChar = '0';
    if (m_bSplitBams) {
        BindSplitGroup(2);
    } else {
        for (int32_t g = 0; g < kGroups; g++) {
            for (int32_t p = 0; p < m_nParts; p++) {
                char szName[9];
                BindPartCell(m_gVidCellBase[g][p], MakePartName(szName, m_resRef, 'G', char('1' + g), char('1' + p)));
            }
        }
    }
    m_currentVidCellBase = m_gVidCellBase[1];
    m_currentVariantPalette = &m_variantPalettes[1];
    m_currentVidCell = m_currentVidCellBase;
    m_currentBamSequence = 0;
    SetOrientation(nFacing);
}

CCreatureAnimation1200::~CCreatureAnimation1200() = default;

bool CCreatureAnimation1200::IsDragon() const
{
    return (m_animationID & 0x0F00) == 0x200 && (m_animationID & 0x000F) <= 8;
}

int32_t CCreatureAnimation1200::CurrentGroup() const
{
    return int32_t(m_currentVidCellBase - m_pCells.get()) / m_nParts + 1;
}

void CCreatureAnimation1200::BindSplitGroup(int32_t nGroup)
{
    // Every name is made from the members: a part whose BAM was missing
    // finds its next name all the same.
    CVidCell* pGroup = m_gVidCellBase[nGroup - 1];
    for (int32_t p = 0; p < m_nParts; p++) {
        char szName[9];
        MakePartName(szName, m_resRef, char('0' + nGroup), char('1' + p), m_cycleChar, m_directionChar);
        BindPartCell(pGroup[p], szName);
    }
    ShareGroupPhase(pGroup, m_nParts);
}

void CCreatureAnimation1200::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    m_currentVidCell = m_currentVidCellBase;
    const int32_t nStored = StoredFacing1200(m_currentBamDirection);
    m_directionChar = char('0' + nStored);
    if (m_bSplitBams)
        BindSplitGroup(CurrentGroup());
    PartsSetCycle(m_currentVidCell, m_nParts, uint16_t(m_currentBamSequence * 9 + nStored));
}

uint32_t CCreatureAnimation1200::GetPathSmooth()
{
    return 1;
}

const char* CCreatureAnimation1200::GetSndWalk(char* pszOut8, int16_t)
{
    if (!IsDragon()) {
        pszOut8[0] = '\0';
        return pszOut8;
    }
    return RandomLetterName(pszOut8, "WAL_09", 4);
}

bool CCreatureAnimation1200::RenderTo(CAnimationPartTarget& target, const CPoint& pos, uint32_t dwFlags,
                                      uint32_t rgbTint, int32_t nWallMode, bool bFillQuad, int32_t nPosZ,
                                      uint8_t nTransparency)
{
    const CRect rVisible = target.GetWorldViewRect();
    dwFlags = WithStoredFacingFlags(dwFlags, nTransparency);
    CPartDraw draw = CallerDraw(pos, dwFlags, rgbTint, nWallMode, bFillQuad, nPosZ, nTransparency);
    draw.pVisible = &rVisible;
    if (m_bVariantPalettes && m_currentVariantPalette != nullptr) {
        // Only the bitmap's colour table is read; a bitmap that cannot be
        // had leaves the parts their BAM's own colours.
        const CBmpData* pBitmap = m_currentVariantPalette->GetBmpData();
        draw.bPalette = true;
        if (pBitmap != nullptr && pBitmap->GetColorTable() != nullptr) {
            draw.pPaletteEntries = const_cast<uint8_t*>(pBitmap->GetColorTable());
            draw.nPaletteEntries = pBitmap->GetColorCount();
        }
    }
    return RenderParts(target, m_currentVidCell, m_nParts, draw);
}

int16_t CCreatureAnimation1200::SetSequence(int16_t nSequence)
{
    const bool bWasReady = CurrentGroup() == 2 && m_currentBamSequence == 0;
    int32_t nGroup = 0, nRow = 0;
    int16_t nAnswer = nSequence;
    switch (nSequence) {
    case kSequenceAwake:
    case kSequenceDie:
    case kSequenceSleep: nGroup = 4, nRow = 1; break;
    case kSequenceCast:
    case kSequenceShoot: nGroup = 5, nRow = 1; break;
    case kSequenceConjure:
    case kSequencePause: nGroup = 2, nRow = 0; break;
    case kSequenceDamage: nGroup = 4, nRow = 0; break;
    case kSequenceReady:
    case kSequenceEmerge:
    case kSequenceHide: nGroup = 2, nRow = 0, nAnswer = kSequenceReady; break;
    case kSequenceLying: nGroup = 4, nRow = 2; break;
    case kSequenceWalk: nGroup = 1, nRow = 0; break;
    case kSequenceSlash:
    case kSequenceBackslash:
    case kSequenceJab: nGroup = 3, nRow = 0, nAnswer = kSequenceAttack; break;
    default: break;
    }
    if (nGroup != 0) {
        m_currentVidCellBase = m_gVidCellBase[nGroup - 1];
        m_currentVariantPalette = &m_variantPalettes[nGroup - 1];
        m_currentBamSequence = uint16_t(nRow);
        m_cycleChar = char('0' + nRow);
        if (m_bSplitBams)
            BindSplitGroup(nGroup);
    }
    SetOrientation(m_currentBamDirection);
    const bool bIdle = nSequence == kSequencePause || nSequence == kSequenceReady || nSequence == kSequenceEmerge ||
                       nSequence == kSequenceHide;
    PartsStartFrame(m_currentVidCell, m_nParts, bIdle && !bWasReady);
    if (nSequence == kSequenceAwake)
        DecrementFrame();
    return nAnswer;
}

void CCreatureAnimation1200::GetSizeLimits(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ)
{
    GetCurrentFrameRect(rFrame, ptCenter, nPosZ);
}

int32_t CCreatureAnimation1200::GetHeightOffset()
{
    return IsDragon() ? 144 : 35;
}

void CCreatureAnimation1200::GetOffsetPoint(CPoint& ptOffset)
{
    // Only the dragons have offsets of their own; for the other ids the
    // caller's point stays, its x mirrored on the east facings like theirs.
    if (IsDragon())
        ptOffset = kDragonOffsets1200[StoredFacing1200(m_currentBamDirection)];
    if (m_currentBamDirection > 8)
        ptOffset.x = -ptOffset.x;
}

