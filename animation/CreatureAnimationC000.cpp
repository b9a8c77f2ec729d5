#include "animation/CreatureAnimationC000.h"

#include "animation/CreatureAnimationParts.h"
#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "game/VisGame.h"

namespace {

// One row of the family by sub-id.
struct CC000Row {
    const char* pszPrefix;     // with the variant nibble 0
    const char* pszVariant;    // with any other variant nibble
    uint8_t nSpeed;            // default handed to EXTSPEED
    int32_t nSndFreq;          // a footstep every n-th step
    bool bAnimal;              // chunks 255, not false colour
    bool bRadius12;            // selection half-width 12
    bool bPathSmooth;          // bats
    uint8_t nMoveType;         // 2 flies
    bool bInvulnerable;        // child townsfolk
    const char* pszSndFall;    // fall sound
};

const CC000Row kC000Rows[12] = {
    {"ABAT", "ABAT", 8, -1, true, false, true, 0, false, ""},
    {"ACAT", "ACAT", 4, -1, true, true, false, 0, false, "FAL_01B"},
    {"ACHK", "ACHK", 3, -1, true, true, false, 0, false, "FAL_01B"},
    {"ARAT", "ARAT", 4, -1, true, true, false, 0, false, "FAL_01B"},
    {"ASQU", "ASQU", 4, -1, true, true, false, 0, false, "FAL_01B"},
    {"ABAT", "ABAT", 8, -1, true, false, true, 2, false, ""},
    {"NBEGH", "NPROH", 6, 5, false, false, false, 0, false, "FAL_02B"},
    {"NBOYH", "NGRLH", 5, 4, false, false, false, 0, true, "FAL_01B"},
    {"NFAMH", "NFAWH", 5, 5, false, false, false, 0, false, "FAL_02B"},
    {"NSIMH", "NSIWH", 6, 5, false, false, false, 0, false, "FAL_02B"},
    {"NNOMH", "NNOWH", 6, 5, false, false, false, 0, false, "FAL_02B"},
    {"NSLVH", "NSLVH", 6, 5, false, false, false, 0, false, "FAL_02B"},
};

bool GoreOn()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetOptions().m_gore != 0;
}

}  // namespace

CCreatureAnimationC000::CCreatureAnimationC000(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_baseVidCell = m_currentVidCell = &m_g1VidCell;
    m_extendVidCell = &m_g1eVidCell;
    m_nSndFreq = -1;
    uint8_t nSpeed = 0;
    const uint32_t nSubId = (nAnimationId >> 8) & 15;
    if (nSubId < 12) {
        const CC000Row& row = kC000Rows[nSubId];
        m_resRef = (nAnimationId & 0xF0) != 0 ? row.pszVariant : row.pszPrefix;
        nSpeed = row.nSpeed;
        m_nSndFreq = row.nSndFreq;
        m_pSndFall = row.pszSndFall;
        m_bPathSmooth = row.bPathSmooth;
        m_moveType = row.nMoveType;
        m_bInvulnerable = row.bInvulnerable;
        if (row.bAnimal) {
            m_colorChunks = 255;
            m_falseColor = 0;
        }
        if (row.bRadius12)
            m_rEllipse.right = 12;
        if (nSubId == 0)
            m_personalSpace = 0;
    }
    if (m_resRefSounds.IsEmpty())
        m_resRefSounds = m_resRef.Left(8);
    m_moveScale = m_moveScaleCurrent = LargeAnimationSpeed(nAnimationId, nSpeed);
    InitSelectionRect();
    if (GoreOn())
        m_bInvulnerable = 0;
    BindCell(m_g1VidCell, m_resRef, "G1");
    if (!MirrorOption())
        BindCell(m_g1eVidCell, m_resRef, "G1E");
    GivePalette(pColorRangeValues);
    m_currentBamSequence = 1;
    if (MirrorOption() || IsUnlitBat())
        RemoveShadow();
    m_extendDirectionTest = 9;
    SetOrientation(nFacing);
}

CCreatureAnimationC000::~CCreatureAnimationC000() = default;

int CCreatureAnimationC000::LoadedCells(CVidCell* (&cells)[kMaxCells])
{
    cells[0] = &m_g1VidCell;
    if (MirrorOption())
        return 1;
    cells[1] = &m_g1eVidCell;
    return 2;
}

void CCreatureAnimationC000::SetOrientation(int16_t nFacing)
{
    TurnByPairs(nFacing, 17);
}

int16_t CCreatureAnimationC000::SetSequence(int16_t nSequence)
{
    if (m_moveType == 2 && nSequence != kSequenceWalk)
        nSequence = kSequenceReady;
    int16_t nAnswer = nSequence;
    int16_t nGroup = m_currentBamSequence;
    bool bRandom = false;
    switch (nSequence) {
    case kSequenceAwake:
    case kSequenceDie:
    case kSequenceSleep: nGroup = 4; break;
    case kSequenceCast:
    case kSequenceConjure:
    case kSequenceReady: nGroup = 1, bRandom = true; break;
    case kSequenceDamage: nGroup = 3; break;
    case kSequencePause: nGroup = 2, bRandom = true; break;
    case kSequenceShoot:
    case kSequenceSlash:
    case kSequenceBackslash:
    case kSequenceJab:
    case kSequenceEmerge:
    case kSequenceHide: nGroup = 1, bRandom = true, nAnswer = kSequenceReady; break;
    case kSequenceLying: nGroup = 5; break;
    case kSequenceWalk: nGroup = 0; break;
    default: break;  // Attack and unknown numbers restart the current cycle
    }
    const bool bChanged = nGroup != m_currentBamSequence;
    m_currentBamSequence = nGroup;
    SetOrientation(m_currentBamDirection);
    StartFrame(bRandom && bChanged);
    if (nAnswer == kSequenceAwake)
        DecrementFrame();
    return nAnswer;
}

bool CCreatureAnimationC000::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

CVidPalette* CCreatureAnimationC000::GetAnimationPalette(uint8_t nColorRange)
{
    return nColorRange == 0x00 && m_falseColor ? &m_currentPalette : nullptr;
}

void CCreatureAnimationC000::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = nColorRange == 0x00 ? m_resRef : CString("");
}

bool CCreatureAnimationC000::DetectedByInfravision()
{
    return m_moveType != 2;
}

uint8_t CCreatureAnimationC000::GetMoveType()
{
    return m_moveType;
}

uint32_t CCreatureAnimationC000::GetPathSmooth()
{
    return m_bPathSmooth;
}

bool CCreatureAnimationC000::IsInvulnerable()
{
    return m_bInvulnerable != 0;
}

const char* CCreatureAnimationC000::GetSndWalk(char* pszOut8, int16_t nTerrain)
{
    const char* pszStem = nullptr;
    switch (m_animationID & 0x0F00) {
    case 0x600:
    case 0x700:
    case 0xB00: pszStem = "WAL_24"; break;
    case 0x800:
    case 0x900:
    case 0xA00: {
        // By terrain code 0 to 15; null: no footstep on it.
        static const char* const kByTerrain[16] = {
            nullptr,  "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06", "WAL_01", "WAL_03",
            nullptr,  "WAL_02", nullptr,  "WAL_01", nullptr,  nullptr,  nullptr,  "WAL_04",
        };
        if (nTerrain >= 0 && nTerrain < 16)
            pszStem = kByTerrain[nTerrain];
        break;
    }
    default: break;
    }
    if (pszStem == nullptr) {
        pszOut8[0] = '\0';
        return pszOut8;
    }
    return RandomLetterName(pszOut8, pszStem, 4);
}

bool CCreatureAnimationC000::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                    const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                    int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    if (IsMirrored())
        dwFlags |= CVistaron::kCellMirrorX;
    if (!MirrorOption() && !IsUnlitBat())
        dwFlags |= VID_FLAG_SHADOW;
    const bool bKeyed = (MirrorOption() || IsUnlitBat()) && nTransparency == 0;
    dwFlags |= bKeyed ? uint32_t(VID_FLAG_TRANSPARENT) : uint32_t(CVistaron::kCellFirstCall);
    return DrawCell(pView, rFrame, pos, ptCenter, dwFlags, rgbTint, rFx, nWallMode, bFillQuad, nPosZ, nTransparency,
                    !IsUnlitBat());
}
