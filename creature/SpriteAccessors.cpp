// The layer of small operations through which effects, actions, screens and
// messages reach into the creature: round rolls, ranges, terrain tables,
// portrait icons, control and the equipment block.

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr uint8_t kOpenCost = 5;
// Terrain codes a creature cannot walk on, and those it cannot see through.
constexpr uint8_t kUnwalkable[] = {0, 8, 10, 12, 13, 14};
constexpr uint8_t kOpaque[] = {0, 10, 13};

// States that take the creature's will: sleeping (0x1), panic (0x4),
// stunned (0x8), held (0x20), frozen (0x40), petrified (0x80); and being
// helpless (0x100000). Berserk (0x2) takes it only with an enemy in sight.
constexpr uint32_t kStatesWithoutWill = 0x80 | 0x40 | 0x20 | 0x8 | 0x4 | 0x1;
constexpr uint8_t kLastFriendlyAlly = 30;
constexpr int16_t kStatFreeDuringHalt = 197;

void FillTable(uint8_t* pTable, const uint8_t* pBlocked, size_t nBlocked)
{
    std::fill(pTable, pTable + CGameSprite::kTerrainCodes, kOpenCost);
    for (size_t i = 0; i < nBlocked; i++)
        pTable[pBlocked[i]] = CGameSprite::kImpassable;
}

}  // namespace

[[gnu::hot]] void CGameSprite::RollRoundRolls()
{
    // Five d20 (1-20), two of 0-99, two of 0-19, drawn in that order.
    static constexpr int32_t kRanges[kRoundRolls] = {20, 20, 20, 20, 20, 100, 100, 20, 20};
    static constexpr uint8_t kBias[kRoundRolls] = {1, 1, 1, 1, 1, 0, 0, 0, 0};
    RandomRangesBytes(kRanges, kBias, m_roundRolls, size_t(kRoundRolls));
}

uint32_t CGameSprite::GetDefaultVisualRange() const
{
    return uint32_t(m_nVisualRange) * 32;
}

int16_t CGameSprite::GetVisualRange() const
{
    return int16_t(uint16_t(int32_t(m_nVisualRange) * ReadOptionInt("Game Options", "Visual Range", 32)));
}

int16_t CGameSprite::GetAudibleRange() const
{
    return int16_t(uint16_t(int32_t(m_nVisualRange) * ReadOptionInt("Game Options", "Audible Range", 48)));
}

// The area's searches, placements and sight tests take GetTerrainTable as
// the walking table and GetVisibleTerrainTable as the sight table, as they
// do for every scripted object; the creature's tables keep that order. The
// flying creature's table is a copy of the sight table.
void CGameSprite::ResetTerrainTables()
{
    FillTable(m_terrainTable, kUnwalkable, sizeof kUnwalkable);
    FillTable(m_visibleTerrainTable, kOpaque, sizeof kOpaque);
    std::copy(m_visibleTerrainTable, m_visibleTerrainTable + kTerrainCodes, m_terrainTableBase);
}

bool CGameSprite::IsOnMap() const
{
    if (GetListType() != 0 && (m_pDerivedStats->m_generalState & 0x1) == 0)
        return false;
    return CGameAIObject::IsOnMap();
}

bool CGameSprite::IsInRect(const CRect& r)
{
    CRect rFrame;
    CPoint ptCenter;
    m_animation.GetCurrentFrameRect(rFrame, ptCenter, 0);
    const CPoint& pos = GetPosition();
    const CRect rAt(pos.x - ptCenter.x, pos.y - ptCenter.y, pos.x - ptCenter.x + rFrame.Width(),
                    pos.y - ptCenter.y + rFrame.Height());
    return rAt.left < r.right && r.left < rAt.right && rAt.top < r.bottom && r.top < rAt.bottom;
}

[[gnu::hot]] void CGameSprite::AddPortraitIcon(uint32_t n)
{
    if (!HasPortraitIcon(n))
        m_portraitIcons.push_back(n);
}

void CGameSprite::RemovePortraitIcon(uint32_t n)
{
    auto it = std::find(m_portraitIcons.begin(), m_portraitIcons.end(), n);
    if (it != m_portraitIcons.end())
        m_portraitIcons.erase(it);
}

[[gnu::hot]] bool CGameSprite::HasPortraitIcon(uint32_t n) const
{
    return std::find(m_portraitIcons.begin(), m_portraitIcons.end(), n) != m_portraitIcons.end();
}

bool CGameSprite::IsControllable(int32_t bForced) const
{
    if (m_bActivityFlagB == 0 || m_bActivityFlagC == 0)
        return false;
    if (bForced == 0 && !IsLocallyControlled())
        return false;
    const uint32_t nState = GetActiveStats().m_generalState;
    if ((nState & kStateDead) != 0 || m_nScriptPauseTime > 0)
        return false;
    const uint8_t nEnemyAlly = m_typeAI.GetEnemyAlly();
    if (nEnemyAlly > kLastFriendlyAlly || m_bMoraleFailure != 0)
        return false;
    if ((nState & kStatesWithoutWill) != 0 || ((nState & kStateBerserk) != 0 && m_bEnemyInSight != 0))
        return false;
    if ((nState & kStateCharmed) != 0 && nEnemyAlly != 7 && nEnemyAlly != 5)
        return false;
    if ((nState & (kStateHelpless | kStateConfused)) != 0)
        return false;
    const CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetHaltCountdown() <= 0)
        return true;
    return pGame->GetHaltExemptId() == GetId() || GetActiveStats().GetStat(kStatFreeDuringHalt) != 0;
}

bool CGameSprite::CanSaveCheck() const
{
    const uint32_t nState = GetActiveStats().m_generalState;
    return (nState & (kStateConfused | kStatePanic)) != 0 || ((nState & kStateBerserk) != 0 && m_bEnemyInSight != 0);
}

void CGameSprite::PlaySoundAtPosition(const CResRef& sound)
{
    if (IsLocallyControlled()) {
        CSound& voice = GetSound();
        voice.SetResRef(sound);
        voice.SetChannel(GetVoiceChannel(), GetArea());
        voice.Play(false);
        m_nPositionSounds++;
        return;
    }
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessagePlaySound(sound, 1, GetId(), GetId()),
                                                              false);
}

void CGameSprite::SetHitFlash(bool bOn)
{
    constexpr int16_t kFlashLevel = 128;
    m_bHitFlashOn = bOn ? 1 : 0;
    m_nHitFlashLevel = m_nHitFlashLevel2 = kFlashLevel;
}

void CGameSprite::ClearEquipment(bool bUnequip)
{
    CItem** items = m_equipment.m_items;
    const uint8_t nSelected = m_equipment.m_selectedWeapon;
    if (bUnequip && nSelected < CGameSpriteEquipment::kSlots && items[nSelected] != nullptr)
        items[nSelected]->Unequip(this, nSelected, false, false);
    m_equipment.m_selectedWeapon = CGameSpriteEquipment::kFistSlot;
    m_equipment.m_selectedWeaponAbility = 0;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        if (items[nSlot] == nullptr)
            continue;
        if (bUnequip && nSlot < 10)
            items[nSlot]->Unequip(this, nSlot, false, false);
        delete items[nSlot];
        items[nSlot] = nullptr;
    }
}
