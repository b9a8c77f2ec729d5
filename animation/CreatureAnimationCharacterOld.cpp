// The older character layout: the per-race rows, five layers in pairs of
// base and east files, facings with and without "Sprite Mirror",
// sequences, drawing, equipment and colours.

#include "animation/CreatureAnimationCharacterOld.h"

#include "animation/CreatureAnimationCharacter.h"
#include "animation/CreatureAnimationE000.h"
#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

namespace {

constexpr int kOldFacingsPerGroup = 8;  // cycles of a group: facings 0-9 by twos, 10-15 in the east file

// The look of a race nibble. What a row leaves out keeps the base default.
struct OldCharacterRow {
    const char* pszResRef;       // RESREF
    const char* pszHeight;       // HEIGHT_CODE and HEIGHT_CODE_HELMET
    const char* pszShadow;       // RESREF_SHADOW
    int32_t nSndFreq;            // a footstep every n-th step
    const char* pszFall;         // the fall sound
    int32_t bFalseColor;         // FALSE_COLOR
    int32_t bEquipHelmet;        // EQUIP_HELMET
    uint8_t bInfravision;        // DETECTED_BY_INFRAVISION
    uint8_t bCanLieDown;         // CAN_LIE_DOWN
    uint8_t nChunks;             // chunk colour
    uint8_t nBlood;              // blood colour
    uint8_t nPersonalSpace;      // radius in search-map cells
};
const OldCharacterRow kOldRows[7] = {
    {"UVKR", "WPM", "CSHD", 5, "FAL_02B", 1, 1, 1, 1, 0, 47, 3},
    {"UORM", "WPL", "CSHD", 4, "FAL_02B", 0, 0, 1, 1, 0, 47, 3},
    {"CMNK", "WPM", "CSHD", 5, "FAL_01B", 1, 0, 1, 1, 0, 47, 3},
    {"MSKL", "WPM", "CSHD", 5, "FAL_01B", 1, 1, 0, 1, 255, 37, 3},
    {"UTVK", "WPL", "SSHD", 5, "FAL_01B", 0, 0, 1, 0, 255, 47, 3},
    {"MDGU", "WPL", "CSHD", 5, "FAL_02B", 1, 1, 0, 1, 255, 34, 3},
    {"MDGU", "WPL", "CSHD", 5, "FAL_01B", 1, 1, 0, 1, 255, 34, 7},
};

bool SpriteMirror()
{
    return g_bSpriteMirror != 0;
}

}  // namespace

CCreatureAnimationCharacterOld::CCreatureAnimationCharacterOld(uint16_t nAnimationId,
                                                               const uint8_t* pColorRangeValues, int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_resRefShadow = "CSHD";
    m_moveScale = m_moveScaleCurrent = 9;
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    DescribeRace();
    if (m_resRefSounds.IsEmpty())
        m_resRefSounds = m_resRef;
    if (CVisGame* pGame = Game())
        m_moveScale = uint8_t(pGame->GetRules().GetAnimationSpeed(nAnimationId, 9));
    m_moveScaleCurrent = m_moveScale;
    InitSelectionRect();

    const bool bMirror = SpriteMirror();
    const char* const pszSuffixes[6] = {"G1", "W2", "CA", "A1", "A3", "A5"};
    for (int i = 0; i < 6; i++) {
        BindPair(kLayerBody, 2 * i, pszSuffixes[i]);
        BindPair(kLayerShadow, 2 * i, pszSuffixes[i]);
    }
    m_currentVidCellBase = &m_bodyVidCells[kPairGeneral];
    if (m_falseColor) {
        CCreatureAnimationCharacter::FillPalette(m_currentPalette, pColorRangeValues);
        ForColourCells(kLayerBody, [this](CVidCell& cell) { cell.SetPalette(m_currentPalette); });
    }
    m_currentVidCellExtend = &m_bodyVidCells[kPairGeneral + 1];
    m_currentVidCell = m_currentVidCellBase;
    m_attackKind = kAttackStart;
    for (uint8_t nLayer = kLayerWeapon; nLayer <= kLayerHelmet; nLayer++) {
        const Layer layer = GetLayer(nLayer);
        for (int i = 0; i < layer.nCells; i += bMirror ? 2 : 1)
            layer.pCells[i].SetPalette(*layer.pPalette);
        RemoveLayer(nLayer);
    }
    PointPair(kLayerShadow, kPairGeneral);
    m_currentVidCellShadow = m_currentVidCellShadowBase;
    m_currentBamSequence = 1;
    m_extendDirectionTest = 9;
    SetOrientation(nFacing);
}

CCreatureAnimationCharacterOld::~CCreatureAnimationCharacterOld() = default;

// A footstep every fifth step for races 0, 1 and 5, every fourth with the
// lighter fall otherwise, before the row's own values replace them.
void CCreatureAnimationCharacterOld::DescribeRace()
{
    const int nRace = m_animationID & 0x000F;
    if (nRace == 0 || nRace == 1 || nRace == 5) {
        m_nSndFreq = 5;
    } else {
        m_nSndFreq = 4;
        m_pSndFall = "FAL_01B";
    }
    if (nRace > 6)
        return;  // the factory never sends such an id here
    const OldCharacterRow& row = kOldRows[nRace];
    m_armorMaxCode = '1';
    m_resRef = row.pszResRef;
    m_heightCode = m_heightCodeHelmet = row.pszHeight;
    m_resRefShadow = row.pszShadow;
    m_nSndFreq = row.nSndFreq;
    m_pSndFall = row.pszFall;
    m_falseColor = row.bFalseColor;
    m_equipHelmet = row.bEquipHelmet;
    m_bDetectedByInfravision = row.bInfravision;
    m_bCanLieDown = row.bCanLieDown;
    m_colorChunks = row.nChunks;
    m_colorBlood = row.nBlood;
    m_personalSpace = row.nPersonalSpace;
}

// ---- Layers ----

CCreatureAnimationCharacterOld::Layer CCreatureAnimationCharacterOld::GetLayer(uint8_t nLayer)
{
    switch (nLayer) {
    case kLayerBody:
        return {&m_currentVidCell, &m_currentVidCellBase, &m_currentVidCellExtend, m_bodyVidCells, kBodyCells,
                kBodyFirstAttack, &m_currentPalette};
    case kLayerWeapon:
        return {&m_currentVidCellWeapon, &m_currentVidCellWeaponBase, &m_currentVidCellWeaponExtend,
                m_weaponVidCells, kWeaponCells, kWeaponFirstAttack, &m_weaponPalette};
    case kLayerShield:
        return {&m_currentVidCellShield, &m_currentVidCellShieldBase, &m_currentVidCellShieldExtend,
                m_shieldVidCells, kWeaponCells, kWeaponFirstAttack, &m_shieldPalette};
    case kLayerHelmet:
        return {&m_currentVidCellHelmet, &m_currentVidCellHelmetBase, &m_currentVidCellHelmetExtend,
                m_helmetVidCells, kBodyCells, kBodyFirstAttack, &m_helmetPalette};
    default:
        return {&m_currentVidCellShadow, &m_currentVidCellShadowBase, &m_currentVidCellShadowExtend,
                m_shadowVidCells, kBodyCells, kBodyFirstAttack, nullptr};
    }
}

CString CCreatureAnimationCharacterOld::LayerPrefix(uint8_t nLayer) const
{
    switch (nLayer) {
    case kLayerBody: return m_resRef + m_armorCode;
    case kLayerWeapon: return m_heightCode + m_weaponResRef;
    case kLayerShield: return m_heightCode + m_shieldResRef;
    case kLayerHelmet: return m_heightCodeHelmet + m_helmetResRef;
    default: return m_resRefShadow;
    }
}

void CCreatureAnimationCharacterOld::BindPair(uint8_t nLayer, int nCell, const char* pszSuffix)
{
    const Layer layer = GetLayer(nLayer);
    const CString strName = LayerPrefix(nLayer) + pszSuffix;
    monster_cells::Bind(layer.pCells[nCell], strName, "", "");
    if (nLayer == kLayerShadow)
        monster_cells::Bind(layer.pCells[nCell + 1], strName, "", SpriteMirror() ? "X" : "E");
    else if (!SpriteMirror())
        monster_cells::Bind(layer.pCells[nCell + 1], strName, "", "E");
}

void CCreatureAnimationCharacterOld::BindAttackPairs(uint8_t nLayer)
{
    const int nFirst = GetLayer(nLayer).nFirstAttack;
    // Whole values name launchers; the shield has none of their files.
    if (m_attackKind <= 3) {
        const char* const pszLaunchers[4] = {nullptr, "SA", "SX", "A1"};
        if (m_attackKind != 0 && (nLayer != kLayerShield || m_attackKind == 3))
            BindPair(nLayer, nFirst, pszLaunchers[m_attackKind]);
        return;
    }
    const char* const pszOneHanded[3] = {"A1", "A3", "A5"};
    const char* const pszTwoHanded[3] = {"A2", "A4", "A6"};
    for (int nSlot = 0; nSlot < 3; nSlot++) {
        if ((m_attackKind & (0x04 << nSlot)) != 0)
            BindPair(nLayer, nFirst + 2 * nSlot, pszOneHanded[nSlot]);
        if ((m_attackKind & (0x20 << nSlot)) != 0 && nLayer != kLayerShield)
            BindPair(nLayer, nFirst + 2 * nSlot, pszTwoHanded[nSlot]);
    }
}

void CCreatureAnimationCharacterOld::PointPair(uint8_t nLayer, int nCell)
{
    const Layer layer = GetLayer(nLayer);
    *layer.ppBase = &layer.pCells[nCell];
    *layer.ppExtend = &layer.pCells[nCell + 1];
}

bool CCreatureAnimationCharacterOld::IsWalkShown() const
{
    return (m_currentVidCellBase == &m_bodyVidCells[kPairGeneral] && m_currentBamSequence == 0) ||
           m_currentVidCellBase == &m_bodyVidCells[kPairWalk];
}

uint16_t CCreatureAnimationCharacterOld::FacingCycle() const
{
    int nStored = m_currentBamDirection;
    if (SpriteMirror() && m_currentBamDirection > 9)
        nStored = ((IsWalkShown() ? 16 : 17) - m_currentBamDirection) & 15;
    return uint16_t(m_currentBamSequence * kOldFacingsPerGroup + nStored / 2);
}

void CCreatureAnimationCharacterOld::ShowFacing(uint8_t nLayer, int16_t nFrame)
{
    const Layer layer = GetLayer(nLayer);
    const bool bEast = m_currentBamDirection > 9 && (nLayer == kLayerShadow || !SpriteMirror());
    *layer.ppDrawn = bEast ? *layer.ppExtend : *layer.ppBase;
    // The shadow's "X" file holds every facing's own cycle.
    const uint16_t nCycle = nLayer == kLayerShadow
                                ? uint16_t(m_currentBamSequence * kOldFacingsPerGroup + m_currentBamDirection / 2)
                                : FacingCycle();
    (*layer.ppDrawn)->SequenceSet(nCycle);
    (*layer.ppDrawn)->FrameSet(uint16_t(nFrame));
}

void CCreatureAnimationCharacterOld::ShowEquippedLayer(uint8_t nLayer, const uint8_t* pColorRangeValues)
{
    const Layer layer = GetLayer(nLayer);
    PointPair(nLayer, m_currentVidCellBase == &m_bodyVidCells[kPairWalk] ? kPairWalk : kPairGeneral);
    BindPair(nLayer, kPairGeneral, "G1");
    BindPair(nLayer, kPairWalk, "W2");
    if (nLayer == kLayerHelmet)
        BindPair(nLayer, kPairCast, "CA");
    BindAttackPairs(nLayer);
    CCreatureAnimationCharacter::FillPalette(*layer.pPalette, pColorRangeValues);
    ShowFacing(nLayer, m_currentVidCell->m_nCurrentFrame);
}

void CCreatureAnimationCharacterOld::RemoveLayer(uint8_t nLayer)
{
    const Layer layer = GetLayer(nLayer);
    *layer.ppDrawn = *layer.ppBase = *layer.ppExtend = nullptr;
}

bool CCreatureAnimationCharacterOld::IsPresent(uint8_t nLayer)
{
    if (nLayer == kLayerBody)
        return true;
    if (nLayer > kLayerHelmet || (nLayer == kLayerHelmet && !m_equipHelmet))
        return false;
    return *GetLayer(nLayer).ppDrawn != nullptr;
}

template <typename F> void CCreatureAnimationCharacterOld::ForColourCells(uint8_t nLayer, F f)
{
    const Layer layer = GetLayer(nLayer);
    for (int i = 0; i < layer.nCells; i += SpriteMirror() ? 2 : 1)
        f(layer.pCells[i]);
}

// ---- Facings, sequences and frames ----

// Walk holds sixteen facings, the odd ones in "W2"; every other cycle
// eight, the even ones.
void CCreatureAnimationCharacterOld::SetOrientation(int16_t nFacing)
{
    const int16_t nFrame = m_currentVidCell->m_nCurrentFrame;
    m_currentBamDirection = nFacing;
    if (IsWalkShown()) {
        const int nPair = (nFacing & 1) != 0 ? kPairWalk : kPairGeneral;
        for (uint8_t nLayer : {kLayerBody, kLayerShadow, kLayerWeapon, kLayerShield, kLayerHelmet}) {
            if (*GetLayer(nLayer).ppDrawn != nullptr)
                PointPair(nLayer, nPair);
        }
    }
    for (uint8_t nLayer : {kLayerBody, kLayerShadow, kLayerWeapon, kLayerShield, kLayerHelmet}) {
        if (*GetLayer(nLayer).ppDrawn != nullptr)
            ShowFacing(nLayer, nFrame);
    }
}

int16_t CCreatureAnimationCharacterOld::SetSequence(int16_t nSequence)
{
    m_renderWeapons = m_renderHelmet = 1;
    int16_t nFacing = int16_t(m_currentBamDirection & ~1);
    int16_t nGroup = m_currentBamSequence;
    int16_t nAnswer = nSequence;
    bool bRandomStart = false;
    const bool bOnGeneral = m_currentVidCellBase == &m_bodyVidCells[kPairGeneral];
    // The pairs of the layers that move: body and shadow always, the others
    // when they have a drawn cell. -1 keeps a layer's pair.
    int nBodyPair = -1, nEquipPair = -1, nHelmetPair = -1;
    bool bShield = true;  // the shield takes the equipment's pair
    auto general = [&] { nBodyPair = nEquipPair = nHelmetPair = kPairGeneral; };
    auto attack = [&](int nSlot) {
        nBodyPair = nHelmetPair = kBodyFirstAttack + 2 * nSlot;
        nEquipPair = kWeaponFirstAttack + 2 * nSlot;
    };
    switch (nSequence) {
    case kSequenceSlash:
    case kSequenceBackslash:
    case kSequenceJab:
        attack(nSequence - kSequenceSlash);
        nGroup = 0;
        nAnswer = kSequenceAttack;
        break;
    case kSequenceCast:
    case kSequenceConjure:
        nBodyPair = nHelmetPair = kPairCast;
        nGroup = int16_t(2 * RandomRange(4) + (nSequence == kSequenceCast ? 1 : 0));
        m_renderWeapons = 0;
        break;
    case kSequenceDamage: general(), nGroup = 5; break;
    case kSequenceAwake:
    case kSequenceDie:
    case kSequenceSleep:
    case kSequenceLying:
        nBodyPair = kPairGeneral;
        nGroup = nSequence == kSequenceLying ? 7 : 6;
        m_renderWeapons = m_renderHelmet = 0;
        break;
    case kSequencePause:
        general();
        bRandomStart = !(bOnGeneral && m_currentBamSequence == 2);
        nGroup = 2;
        break;
    case kSequenceReady:
    case kSequenceEmerge:
    case kSequenceHide:
        general();
        nGroup = (m_attackKind & kAttackTwoHanded) != 0 ? 3 : 1;
        bShield = nGroup != 3;
        bRandomStart = !(bOnGeneral && m_currentBamSequence == nGroup);
        nAnswer = kSequenceReady;
        break;
    case kSequenceShoot:
        attack(0);
        nGroup = m_attackKind == 3 ? 1 : 0;
        break;
    case kSequenceWalk:
        PointPair(kLayerBody, kPairGeneral);
        nGroup = 0;
        nFacing = m_currentBamDirection;
        break;
    default: break;  // Attack and every other value keep cells and group
    }

    m_currentBamSequence = nGroup;
    if (nBodyPair >= 0) {
        PointPair(kLayerBody, nBodyPair);
        PointPair(kLayerShadow, nBodyPair);
    }
    const int pairs[3] = {nEquipPair, bShield ? nEquipPair : -1, nHelmetPair};
    const uint8_t layers[3] = {kLayerWeapon, kLayerShield, kLayerHelmet};
    for (int i = 0; i < 3; i++) {
        if (pairs[i] >= 0 && *GetLayer(layers[i]).ppDrawn != nullptr)
            PointPair(layers[i], pairs[i]);
    }
    SetOrientation(nFacing);

    const uint16_t nStart = bRandomStart ? uint16_t(RandomRange(m_currentVidCell->GetCurrentSequenceLength())) : 0;
    for (CVidCell* pCell : {m_currentVidCell, m_currentVidCellShadow,
                            m_renderWeapons ? m_currentVidCellWeapon : nullptr,
                            m_renderWeapons ? m_currentVidCellShield : nullptr,
                            m_renderHelmet ? m_currentVidCellHelmet : nullptr}) {
        if (pCell != nullptr)
            pCell->FrameSet(nStart);
    }
    if (nSequence == kSequenceAwake)
        DecrementFrame();
    return nAnswer;
}

void CCreatureAnimationCharacterOld::IncrementFrame()
{
    CVidCell* const cells[5] = {m_currentVidCell, m_currentVidCellShadow, m_currentVidCellWeapon,
                                m_currentVidCellShield, m_currentVidCellHelmet};
    StepFrames(cells, 5, true);
}

void CCreatureAnimationCharacterOld::DecrementFrame()
{
    CVidCell* const cells[5] = {m_currentVidCell, m_currentVidCellShadow, m_currentVidCellWeapon,
                                m_currentVidCellShield, m_currentVidCellHelmet};
    StepFrames(cells, 5, false);
}

bool CCreatureAnimationCharacterOld::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CCreatureAnimationCharacterOld::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CCreatureAnimationCharacterOld::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CCreatureAnimationCharacterOld::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

bool CCreatureAnimationCharacterOld::IsMirrored()
{
    return MirrorTestWithOption(m_currentBamDirection, m_extendDirectionTest);
}

bool CCreatureAnimationCharacterOld::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimationCharacterOld::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                                       CString& strFourth)
{
    return CCreatureAnimationCharacter::LayerResourceNames(m_currentVidCell, m_currentVidCellWeapon,
                                                           m_currentVidCellShield, m_currentVidCellHelmet, strBody,
                                                           strSecond, strThird, strFourth);
}

// ---- Frames on screen ----

void CCreatureAnimationCharacterOld::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    CVidCell* const cells[5] = {m_currentVidCell, m_currentVidCellShadow,
                                m_renderWeapons ? m_currentVidCellWeapon : nullptr,
                                m_renderWeapons ? m_currentVidCellShield : nullptr,
                                m_renderHelmet ? m_currentVidCellHelmet : nullptr};
    CCreatureAnimationCharacter::LayeredFrameRect(cells, 5, rFrame, ptCenter);
}

void CCreatureAnimationCharacterOld::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter,
                                                     int32_t nPosZ, int32_t nWidth, int32_t nHeight)
{
    monster_cells::FxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight, IsMirrored());
}

// The shadow lies under everything. Of the others, facing the viewer the
// weapon comes last, facing away the shield and weapon first, and in the
// side facings the item decides whether it is held before or behind.
bool CCreatureAnimationCharacterOld::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                            const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint,
                                            const CRect& rFx, int32_t nWallMode, bool bFillQuad, int32_t nPosZ,
                                            uint8_t nTransparency)
{
    const bool bMirrored = IsMirrored();
    dwFlags |= CVistaron::kCellFirstCall;
    dwFlags |= VID_FLAG_SHADOW;
    if (bMirrored)
        dwFlags |= CVistaron::kCellMirrorX;
    if (nTransparency != 0)
        dwFlags |= VID_FLAG_ALPHA;
    CRect rCell = rFrame;
    if (!monster_cells::BeginFrame(pView, rCell, dwFlags, CPoint(pos.x, pos.y + nPosZ), ptCenter))
        return false;

    CVidCell* pWeapon = m_renderWeapons ? m_currentVidCellWeapon : nullptr;
    CVidCell* pShield = m_renderWeapons ? m_currentVidCellShield : nullptr;
    CVidCell* pHelmet = m_renderHelmet ? m_currentVidCellHelmet : nullptr;
    for (CVidCell* pCell : {m_currentVidCell, m_currentVidCellShadow, pHelmet, pShield, pWeapon}) {
        if (pCell != nullptr)
            pCell->m_rgbTint = rgbTint;
    }
    pView->BlitVidCellShaded(m_currentVidCellShadow, ptCenter.x, ptCenter.y, dwFlags, 0);

    const int d = bMirrored ? (16 - m_currentBamDirection) & 15 : m_currentBamDirection;
    CVidCell* pBefore = m_weaponInFront ? nullptr : pWeapon;  // the weapon on the far side
    CVidCell* pAfter = m_weaponInFront ? pWeapon : nullptr;   // the weapon on the near side
    CVidCell* order[5] = {};
    if (d <= 2) {
        order[0] = m_currentVidCell, order[1] = pHelmet, order[2] = pShield, order[3] = pWeapon;
    } else if (d <= 7) {
        order[0] = pBefore, order[1] = m_currentVidCell, order[2] = pHelmet, order[3] = pShield, order[4] = pAfter;
    } else if (d == 8) {
        order[0] = pShield, order[1] = pWeapon, order[2] = m_currentVidCell, order[3] = pHelmet;
    } else {
        order[0] = pShield, order[1] = pAfter, order[2] = m_currentVidCell, order[3] = pHelmet, order[4] = pBefore;
    }
    for (CVidCell* pCell : order) {
        if (pCell != nullptr)
            pView->BlitVidCellShaded(pCell, ptCenter.x, ptCenter.y, dwFlags, nTransparency);
    }
    return monster_cells::FinishFrame(pView, rCell, pos, nPosZ, ptCenter, rFx, nWallMode, bFillQuad, dwFlags);
}

// ---- Answers ----

bool CCreatureAnimationCharacterOld::CanLieDown()
{
    return m_bCanLieDown != 0;
}

bool CCreatureAnimationCharacterOld::DetectedByInfravision()
{
    return m_bDetectedByInfravision != 0;
}

uint32_t CCreatureAnimationCharacterOld::GetPathSmooth()
{
    return 1;
}

bool CCreatureAnimationCharacterOld::IsFalseColor()
{
    return m_falseColor != 0;
}

bool CCreatureAnimationCharacterOld::IsInvulnerable()
{
    return m_bInvulnerable != 0;
}

const char* CCreatureAnimationCharacterOld::GetSndArmor(char* pszOut8)
{
    return CCreatureAnimationCharacter::CharacterSndArmor(pszOut8, m_armorCode);
}

const char* CCreatureAnimationCharacterOld::GetSndWalk(char* pszOut8, int16_t nTerrain)
{
    return CCreatureAnimationCharacter::CharacterSndWalk(pszOut8, nTerrain, m_animationID);
}

// ---- Equipment ----

// The drawn cells and cycles stay as they were: the new files show from
// the next turn or sequence.
void CCreatureAnimationCharacterOld::EquipArmor(char chArmorLevel, uint8_t* pColorRangeValues)
{
    if (int8_t(chArmorLevel) > int8_t(m_armorMaxCode))
        return;
    for (uint8_t nCode : {0x05, 0x04, 0x00})
        ClearColorEffects(nCode);
    m_armorCode = chArmorLevel;
    BindPair(kLayerBody, kPairGeneral, "G1");
    BindPair(kLayerBody, kPairWalk, "W2");
    BindPair(kLayerBody, kPairCast, "CA");
    BindAttackPairs(kLayerBody);
    if (CVisGame* pGame = Game(); pGame != nullptr && pColorRangeValues != nullptr) {
        for (int nRange : {4, 5, 0})
            m_currentPalette.SetRange(nRange, pColorRangeValues[nRange], pGame->GetColorGradientBitmap());
    }
}

void CCreatureAnimationCharacterOld::EquipHelmet(const CString& strItemCode, uint8_t* pColorRangeValues)
{
    if (!m_equipHelmet)
        return;
    for (uint8_t nCode : {0x35, 0x34, 0x30})
        ClearColorEffects(nCode);
    m_helmetResRef = strItemCode;
    if (strItemCode.IsEmpty()) {
        RemoveLayer(kLayerHelmet);
        return;
    }
    ShowEquippedLayer(kLayerHelmet, pColorRangeValues);
}

void CCreatureAnimationCharacterOld::EquipShield(const CString& strItemCode, uint8_t* pColorRangeValues)
{
    for (uint8_t nCode : {0x25, 0x24, 0x20})
        ClearColorEffects(nCode);
    m_shieldResRef = strItemCode;
    if (strItemCode.IsEmpty()) {
        RemoveLayer(kLayerShield);
        return;
    }
    ShowEquippedLayer(kLayerShield, pColorRangeValues);
}

// The weapon's code is taken before its attack files are bound, so that
// they are the new weapon's and not the one it replaces; without a code the
// weapon layer binds nothing.
void CCreatureAnimationCharacterOld::EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues,
                                                 uint32_t nItemFlags, const uint16_t* pAttackProbabilities)
{
    static const uint16_t kNoWords[6] = {};
    const uint16_t* w = pAttackProbabilities != nullptr ? pAttackProbabilities : kNoWords;
    const bool bTwoHanded = (nItemFlags & (0x2 | 0x1000)) != 0;
    m_weaponResRef = strItemCode;
    m_attackKind = 0;
    // One slot's files on every layer that has them: the shield never
    // takes two-handed or launcher files; helmet and shield only with an item.
    auto bindSlot = [this](int nSlot, const char* pszSuffix, bool bShield) {
        BindPair(kLayerBody, kBodyFirstAttack + 2 * nSlot, pszSuffix);
        BindPair(kLayerShadow, kBodyFirstAttack + 2 * nSlot, pszSuffix);
        if (!m_weaponResRef.IsEmpty())
            BindPair(kLayerWeapon, kWeaponFirstAttack + 2 * nSlot, pszSuffix);
        if (bShield && m_currentVidCellShieldBase != nullptr)
            BindPair(kLayerShield, kWeaponFirstAttack + 2 * nSlot, pszSuffix);
        if (m_currentVidCellHelmetBase != nullptr)
            BindPair(kLayerHelmet, kBodyFirstAttack + 2 * nSlot, pszSuffix);
    };
    const char* const pszOneHanded[3] = {"A1", "A3", "A5"};
    const char* const pszTwoHanded[3] = {"A2", "A4", "A6"};
    for (int nSlot = 0; nSlot < 3; nSlot++) {
        if (w[nSlot] == 0)
            continue;
        m_attackKind = uint8_t(m_attackKind | ((bTwoHanded ? 0x20 : 0x04) << nSlot));
        bindSlot(nSlot, bTwoHanded ? pszTwoHanded[nSlot] : pszOneHanded[nSlot], !bTwoHanded);
    }
    const char* const pszLaunchers[3] = {"SA", "SX", "A1"};
    for (int i = 0; i < 3; i++) {
        if (w[3 + i] == 0)
            continue;
        m_attackKind = uint8_t(1 + i);
        bindSlot(0, pszLaunchers[i], i == 2);
    }
    for (uint8_t nCode : {0x15, 0x14, 0x10})
        ClearColorEffects(nCode);
    m_weaponInFront = (nItemFlags & 0x80) != 0 ? 1 : 0;
    if (strItemCode.IsEmpty()) {
        RemoveLayer(kLayerWeapon);
        return;
    }
    PointPair(kLayerWeapon, m_currentVidCellBase == &m_bodyVidCells[kPairWalk] ? kPairWalk : kPairGeneral);
    BindPair(kLayerWeapon, kPairGeneral, "G1");
    BindPair(kLayerWeapon, kPairWalk, "W2");
    CCreatureAnimationCharacter::FillPalette(m_weaponPalette, pColorRangeValues);
    ShowFacing(kLayerWeapon, m_currentVidCell->m_nCurrentFrame);
}

CVidPalette* CCreatureAnimationCharacterOld::GetAnimationPalette(uint8_t nColorRange)
{
    if (nColorRange == 0x00)
        return m_falseColor ? &m_currentPalette : nullptr;
    if ((nColorRange & 0x0F) != 0 || !IsPresent(uint8_t(nColorRange >> 4)))
        return nullptr;
    return GetLayer(uint8_t(nColorRange >> 4)).pPalette;
}

void CCreatureAnimationCharacterOld::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = "";
    if ((m_animationID & 0x000F) != 2)
        return;
    if (nColorRange == 0x00 || ((nColorRange == 0x10 || nColorRange == 0x20) && IsPresent(uint8_t(nColorRange >> 4))))
        strResRef = LayerPrefix(uint8_t(nColorRange >> 4));
}

// ---- Colours ----

// Without false colour the body is tinted as a whole, whatever the range.
void CCreatureAnimationCharacterOld::ClearColorEffects(uint8_t nColorRange)
{
    const uint8_t nLayer = uint8_t(nColorRange >> 4);
    const uint8_t nRange = nColorRange & 0x0F;
    if (nLayer == kLayerBody && !m_falseColor) {
        ForColourCells(kLayerBody, [](CVidCell& cell) { monster_cells::ClearWholeCell(cell); });
        return;
    }
    if (nLayer > kLayerHelmet || (nLayer == kLayerHelmet && !m_equipHelmet))
        return;
    ForColourCells(nLayer, [nRange](CVidCell& cell) { monster_cells::ClearRangeEffect(cell, nRange); });
}

void CCreatureAnimationCharacterOld::ClearColorEffectsAll()
{
    for (uint8_t nRange = 0; nRange < kColorRanges; nRange++) {
        for (uint8_t nLayer = kLayerBody; nLayer <= kLayerHelmet; nLayer++)
            ClearColorEffects(uint8_t(nLayer << 4 | nRange));
    }
}

void CCreatureAnimationCharacterOld::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb,
                                                    uint8_t nPeriod)
{
    const uint8_t nLayer = uint8_t(nColorRange >> 4);
    const uint8_t nRange = nColorRange & 0x0F;
    if (nLayer == kLayerBody && !m_falseColor) {
        ForColourCells(kLayerBody, [&](CVidCell& cell) {
            monster_cells::SetWholeCellEffect(cell, nEffectKind, rgb, nPeriod);
        });
        return;
    }
    if (!IsPresent(nLayer))
        return;
    ForColourCells(nLayer, [&](CVidCell& cell) {
        monster_cells::SetRangeEffect(cell, nEffectKind, nRange, rgb, nPeriod);
    });
}

void CCreatureAnimationCharacterOld::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    for (uint8_t nLayer = kLayerBody; nLayer <= kLayerHelmet; nLayer++) {
        // A body without false colour takes one whole-cell effect.
        const uint8_t nRanges = nLayer == kLayerBody && !m_falseColor ? 1 : kColorRanges;
        for (uint8_t nRange = 0; nRange < nRanges; nRange++)
            SetColorEffect(nEffectKind, uint8_t(nLayer << 4 | nRange), rgb, nPeriod);
    }
}

void CCreatureAnimationCharacterOld::SetColorRange(uint8_t nColorRange, uint8_t nRangeValue)
{
    const uint8_t nLayer = uint8_t(nColorRange >> 4);
    CVisGame* pGame = Game();
    if (pGame == nullptr || (nLayer == kLayerBody && !m_falseColor) || !IsPresent(nLayer))
        return;
    GetLayer(nLayer).pPalette->SetRange(nColorRange & 0x0F, nRangeValue, pGame->GetColorGradientBitmap());
}

void CCreatureAnimationCharacterOld::SetColorRangeAll(uint8_t nRangeValue)
{
    for (uint8_t nRange = 0; nRange < kColorRanges; nRange++) {
        for (uint8_t nLayer = kLayerBody; nLayer <= kLayerHelmet; nLayer++)
            SetColorRange(uint8_t(nLayer << 4 | nRange), nRangeValue);
    }
}
