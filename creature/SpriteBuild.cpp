// Building a creature from its record: the constructor's steps in order,
// the partial reload of a scratch creature, the constitution bonus and the
// replacement of portraits the protagonist already wears.

#include <SDL.h>

#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "projectile/ParticleEmitter.h"
#include "video/VidCell.h"

using namespace CreatureRecord;

namespace {

constexpr char kSignature[] = "CRE V1.0";
// Hit points of a dead (0x800), petrified (0x80) or frozen (0x40) creature
// gain nothing from the constitution bonus.
constexpr uint32_t kStatesWithoutHitPoints = 0x800 | 0x40 | 0x80;
constexpr uint32_t kFlagBuiltElsewhere = 0x80000000;
constexpr uint16_t kFamilyBits = 0xF000;  // animation ids that bounce have a family nibble
constexpr int16_t kStartSequence = 6;     // pause
constexpr int kStepVolumeVariance = 15;   // footsteps and the first sequence sound vary in loudness

const char* const kOverlayNames[CGameSprite::kOverlays] = {"Sanctry", "SPEntaCI", "MinorGlb",
                                                          "SpShield", "GreaseD", "WebEntD"};


uint32_t GameTime()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
}

bool IsSigned(const uint8_t* pRecord, uint32_t nSize)
{
    return pRecord != nullptr && nSize >= 8 && memcmp(pRecord, kSignature, 8) == 0;
}

// Upper case, at most 8 characters.
CString PortraitKey(const CResRef& resRef)
{
    CString str = resRef.GetResRefStr();
    str.MakeUpper();
    return str;
}

}  // namespace

CGameSprite::CGameSprite(const uint8_t* pRecord, uint32_t nSize, uint16_t bSpawned, int32_t nExpiryTime,
                         uint16_t nMoveRestriction, uint16_t nMoveToObjectRestriction, uint32_t dwSchedule,
                         int32_t nDestX, int32_t nDestY, uint16_t nFacing, const char* pszSource)
    : CGameSprite()
{
    Build(pRecord, nSize, bSpawned, nExpiryTime, nMoveRestriction, nMoveToObjectRestriction, dwSchedule,
          CPoint(nDestX, nDestY), nFacing, pszSource);
}

CGameSprite::CGameSprite(const uint8_t* pRecord, uint32_t nSize, const char* pszSource, uint16_t nFacing)
    : CGameSprite()
{
    Build(pRecord, nSize, 0, kNeverExpires, 0, 0, kAlwaysPresent, CPoint(-1, -1), nFacing, pszSource);
}

// The record is checked before anything is registered, so that a refused
// record leaves neither an id nor a half-built creature behind.
void CGameSprite::Build(const uint8_t* pRecord, uint32_t nSize, uint16_t bSpawned, int32_t nExpiryTime,
                        uint16_t nMoveRestriction, uint16_t nMoveToObjectRestriction, uint32_t dwSchedule,
                        const CPoint& ptDestination, uint16_t nFacing, const char* pszSource)
{
    if (pRecord != nullptr && nSize >= 8 && !IsSigned(pRecord, nSize)) {
        SDL_Log("Creature %s: the record is not signed \"%s\"", pszSource, kSignature);
        return;
    }
    CSections sections;
    if (!CheckRecord(pRecord, nSize, pszSource, sections))
        return;
    ResetTransientState(nFacing);
    ResetTerrainTables();
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0) {
        SDL_Log("Creature %s: the object table is full", pszSource);
        return;
    }
    LinkOverlayCells();
    m_bSpawned = bSpawned;
    m_nExpiryTime = nExpiryTime;
    m_nMoveRestriction = nMoveRestriction;
    m_nMoveToObjectRestriction = nMoveToObjectRestriction;
    m_ptDestination = ptDestination;
    m_dwSchedule = dwSchedule;
    ResetRecordState();
    // The record's sections were checked above. A creature just made holds
    // no spells, items or effects of an earlier record: there is nothing to
    // clear before the record is read.
    UnmarshalChecked(pRecord, sections, nFacing);
    m_bBuilt = true;
    LoadScripts();
    FetchName();
    LoadSoundSetFromStats();
    m_sndWalk[0].SetVolumeVariance(kStepVolumeVariance);
    m_sndWalk[1].SetVolumeVariance(kStepVolumeVariance);
    m_sndSequence[0].SetVolumeVariance(kStepVolumeVariance);
    if (GetBaseAnimationId() & kFamilyBits)
        StartBounce();
    else
        StopBounce();
    m_nSelectedWeaponCopy = m_equipment.m_selectedWeapon;
    m_nSelectedAbilityCopy = m_equipment.m_selectedWeaponAbility;
    SetSequence(kStartSequence);
    RefreshAppearance();
    ApplyStateVisuals();
    m_bLocallyControlled = IsLocallyControlled() ? 1 : 0;
    m_baseStats.m_flags &= ~kFlagBuiltElsewhere;
    SettleHitPoints();
    ResetStartValues();
    memset(m_characterScreenBytes, 0, sizeof m_characterScreenBytes);
    ReplacePortraitsOfProtagonist();
}

// The overlays start hidden on their own animation cells; the web's cell
// draws through the game's overlay palette.
void CGameSprite::LinkOverlayCells()
{
    memset(m_overlayShown, 0, sizeof m_overlayShown);
    // The cells take their names when first asked for (GetOverlayCell).
    m_nOverlaysUnlinked = uint8_t((1u << kOverlays) - 1);
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    if (m_pOverlayCells != nullptr) {
        m_pOverlayCells[kOverlays - 1].SetPalette(pGame->GetOverlayPalette());
    } else {
        m_overlayPaletteKept.CopyFrom(pGame->GetOverlayPalette());
        m_bOverlayPaletteKept = 1;
    }
}

void CGameSprite::MakeOverlayCells()
{
    m_pOverlayCells = std::make_unique<CVidCell[]>(kOverlays);
    if (m_bOverlayPaletteKept != 0)
        m_pOverlayCells[kOverlays - 1].SetPalette(m_overlayPaletteKept);
}

void CGameSprite::LinkOverlayCell(int n)
{
    CResRef name;
    name = kOverlayNames[n];
    m_pOverlayCells[n].m_cResCell.SetResRef(name);
    m_nOverlaysUnlinked = uint8_t(m_nOverlaysUnlinked & ~(1u << n));
}

void CGameSprite::RefreshAppearance()
{
    const CDerivedStats& active = GetActiveStats();
    active.ApplyColorRanges(*this);
    active.ApplyColorEffects(*this);
    m_nCurrentSequence = m_animation.SetSequence(m_animation.GetSequence());
}

// What every build starts from, whatever the creature held before.
void CGameSprite::ResetTransientState(uint16_t nFacing)
{
    m_resRef = CResRef();
    m_nDirection = uint16_t(nFacing & 15);
    m_nDesiredDirection = uint16_t(nFacing & 15);
    SetCurrentAction(CScriptAction::EmptyAction());
    ResetResponseIds();
    for (int16_t nLevel = 0; nLevel <= 7; nLevel++)
        InstallScript(nLevel, nullptr);
    const CObjectSpecifier& none = CObjectSpecifier::EmptySpecifier();
    SetAITypeEx(none, true, true);
    m_nBounceCount = 3;
    m_bViewUpdatedAtEnd = 1;
    m_rgbHitPulse = 0x001E1EFF;
    m_ptBumpHome = CPoint(-1, -1);
    m_idNotifyOnStart = -1;
    m_nCastingTimer = -1;
    m_nAttackRoundStep = -2;
    m_idMarkedTarget = -1;
    m_ptMoveDestination = CPoint(-1, -1);
    m_nPrevHitPoints = 0x7FFF;
    m_bClearActionsOnLeave = 1;
    m_idStandFacingTarget = -1;
    m_bStandStillAllowed = 1;
    m_bStatsReady = 1;
    m_idLinkedController = -1;
    m_idCopySource = -1;
    m_bStateSyncHold = 1;
    m_chResRefFirst = '*';
    m_equipment.m_selectedWeapon = CGameSpriteEquipment::kFistSlot;
    m_dArcSteps = 0.0;
    m_dArcStepsDone = 1.0;
    m_bDeleteOnLeave = 1;
    m_idVisualEffect = -1;
    m_bEvaluateEffects = 1;
    m_bInitialEvaluation = 1;
    m_bEffectsApplied = 0;
    m_bSnapshotTaken = 0;
    m_nPendingPasses = 0;
    m_nEffectPassTime = m_nUpdateTime = GameTime();
    const CButtonData empty;
    for (CButtonData& button : m_quickWeapons)
        button = empty;
    for (CButtonData& button : m_quickSpells)
        button = empty;
    for (CButtonData& button : m_quickItems)
        button = empty;
    RollRoundRolls();
}

// Presence by schedule, the record's storage emptied and the small
// starting values; shared by the constructor and the reload.
void CGameSprite::ResetRecordState()
{
    UpdatePresenceBySchedule();
    m_bActivityFlagB = m_bActivityFlagC = 1;
    m_baseStats = CCreatureFileHeader{};
    for (auto& pInfo : m_memorizationInfoPriest)
        pInfo.reset();
    for (auto& pInfo : m_memorizationInfoMage)
        pInfo.reset();
    for (auto& pInfo : m_memorizationInfoInnate)
        pInfo.reset();
    m_resDialog = CResRef();
    m_interactionDialog = CResRef();
    m_nConHPBonus = 0;
    m_nVisualRange = 14;
}

void CGameSprite::UpdatePresenceBySchedule()
{
    CVisGame* pGame = Game();
    const uint32_t nHour = pGame != nullptr ? pGame->GetWorldTimer().GetCurrentHour() : 0;
    m_bActivityFlagA = uint8_t((m_dwSchedule >> nHour) & 1);
}

// The values the Parts that use them expect after every build.
void CGameSprite::ResetStartValues()
{
    m_nFeedbackCooldown1 = m_nFeedbackCooldown2 = 0;
    m_nAIStepCountdown = 0;
    m_nItemExpiryCountdown = 0;
    // A rebuilt creature runs its one-time party set-up again, hands a
    // pointer item over again and has no order pending from its buttons.
    m_bFirstStepDone = 0;
    m_bInventoryHandOverDone = 0;
    m_nQuickButtonWord = 0;
    m_nContingencyCountdown = 0;
    m_bInStore = m_bInDialog = 0;
    m_nDialogMode = -1;
    for (int32_t& nId : m_idsAfterDialog)
        nId = -1;
    m_nVisualRange = 14;
}

// The constitution bonus, the class's least maximum and the dead rule, in
// that order: the bonus may leave a dead creature at 0 hit points.
void CGameSprite::SettleHitPoints()
{
    ApplyConHPBonus();
    const CDerivedStats& active = GetActiveStats();
    const int8_t nAverage = active.GetAverageLevel(m_typeAI.GetClass());
    m_pDerivedStats->m_maxHitPoints = active.m_maxHitPoints > nAverage ? active.m_maxHitPoints : int16_t(nAverage);
    if (m_baseStats.m_hitPoints <= 0 && (GetActiveStats().m_generalState & kStatesWithoutHitPoints) == 0) {
        m_baseStats.m_generalState |= kStateDead;
        m_pDerivedStats->m_generalState |= kStateDead;
    }
}

void CGameSprite::ApplyConHPBonus()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CDerivedStats& active = GetActiveStats();
    const int32_t nBonus = pGame->GetRules().GetCreatureConHitPointBonus(m_typeAI, active, uint8_t(active.m_CON));
    const int32_t nHeld = m_nConHPBonus;
    if (nBonus > nHeld) {
        const int32_t nGain = nBonus - nHeld;
        if (active.m_generalState & kStatesWithoutHitPoints)
            m_baseStats.m_hitPoints = 0;
        else
            m_baseStats.m_hitPoints = int16_t(m_baseStats.m_hitPoints + nGain);
        m_baseStats.m_maxHitPointsBase = uint16_t(m_baseStats.m_maxHitPointsBase + nGain);
        m_pDerivedStats->m_maxHitPoints = int16_t(m_pDerivedStats->m_maxHitPoints + nGain);
    } else if (nBonus < nHeld) {
        const int32_t nLoss = nHeld - nBonus;
        m_baseStats.m_maxHitPointsBase = uint16_t(m_baseStats.m_maxHitPointsBase - nLoss);
        m_pDerivedStats->m_maxHitPoints = int16_t(m_pDerivedStats->m_maxHitPoints - nLoss);
    }
    m_nConHPBonus = nBonus;
}

void CGameSprite::ReplacePortraitsOfProtagonist()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || g_pOstrelMesoth->GetNetwork().IsSessionOpen())
        return;
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(pGame->GetProtagonistId(), pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != kTypeSprite || pObject == this)
        return;
    const auto* pProtagonist = static_cast<const CGameSprite*>(pObject);
    const CString strSmall = PortraitKey(pProtagonist->GetPortraitSmall());
    if (strSmall.GetLength() == 0)
        return;
    const size_t n = size_t(strSmall.GetLength() - 1);
    const C2DArray& portraits = pGame->GetRules().GetPortraitTable();
    auto samePrefix = [n](const CResRef& a, const CResRef& b) {
        return strncmp(PortraitKey(a), PortraitKey(b), n) == 0;
    };
    if (samePrefix(pProtagonist->GetPortraitSmall(), GetPortraitSmall())) {
        CResRef replacement;
        replacement = portraits.GetAt("REPLACEMENT", strSmall);
        SetPortraitSmall(replacement);
    }
    if (!samePrefix(pProtagonist->GetPortraitLarge(), GetPortraitLarge()))
        return;
    CString strLarge = PortraitKey(pProtagonist->GetPortraitLarge());
    const int nLast = strLarge.GetLength() - 1;
    const bool bNamedN = m_sName.GetLength() > 0 && static_cast<const char*>(m_sName)[0] == 'N';
    if (!bNamedN && nLast >= 0 && static_cast<const char*>(strLarge)[nLast] == 'M' && !(strLarge == "TORVASKM"))
        strLarge = strLarge.Left(nLast) + "L";
    CResRef replacement;
    replacement = portraits.GetAt("REPLACEMENT", strLarge);
    SetPortraitLarge(replacement);
}

bool CGameSprite::ReloadFromRecord(const uint8_t* pRecord, uint32_t nSize)
{
    if (!IsSigned(pRecord, nSize) || nSize < kFixedSize) {
        SDL_Log("Creature: the record to reload is not a whole \"%s\" record", kSignature);
        return false;
    }
    ResetTransientState(m_nDirection);
    ResetTerrainTables();
    memset(m_overlayShown, 0, sizeof m_overlayShown);
    ResetRecordState();
    m_bLoading = 1;
    ClearRecordData(true);
    memcpy(&m_baseStats, pRecord + kHeaderAt, sizeof m_baseStats);
    ReadRecordColors();
    ReadRecordSpecifier(pRecord);
    m_bLoading = 0;
    m_pDerivedStats->LoadFromHeader(m_baseStats, m_memorizationInfoMage, m_memorizationInfoPriest);
    LoadScripts();
    FetchName();
    m_nSelectedWeaponCopy = m_equipment.m_selectedWeapon;
    m_nSelectedAbilityCopy = m_equipment.m_selectedWeaponAbility;
    RefreshAppearance();
    m_bLocallyControlled = IsLocallyControlled() ? 1 : 0;
    m_baseStats.m_flags &= ~kFlagBuiltElsewhere;
    SettleHitPoints();
    ResetStartValues();
    return true;
}
