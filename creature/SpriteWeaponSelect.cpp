// The creature's weapon choice: the one place where the selected slot and
// ability change, with the locked weapon, the launcher and its ammunition,
// the fallback to the fist and the ready stance.
#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"

namespace {

constexpr int kAmmunitionAbilities = 3;
constexpr uint32_t kFlagLocked = CItem::kCursed;
constexpr uint16_t kFeedbackLocked = 12;
// The choice calls itself a few times at most (ammunition, the old choice,
// the fist); deeper than this the data sends it round in a circle.
constexpr int kMaxDepth = 8;
int s_nDepth = 0;

bool IsQuiver(int nSlot) { return nSlot >= CGameSpriteEquipment::kQuiverFirst && nSlot <= CGameSpriteEquipment::kQuiverLast; }

bool IsLauncherAbility(const uint8_t* pAbility) { return pAbility != nullptr && pAbility[0] == CGameSprite::kAbilityLauncher; }

using packet_access::SessionOpen;

}  // namespace

void CGameSprite::SelectWeaponAbility(uint8_t nSlot, uint16_t nAbility, int32_t bCheckLocked, int32_t bInner)
{
    const auto item = [this](int n) { return n < CGameSpriteEquipment::kSlots ? m_equipment.m_items[n] : nullptr; };
    struct CDepth {
        CDepth() { s_nDepth++; }
        ~CDepth() { s_nDepth--; }
        CDepth(const CDepth&) = delete;
        CDepth& operator=(const CDepth&) = delete;
    } depth;
    if (s_nDepth > kMaxDepth) {
        // A launcher whose ammunition finds no launcher in a weapon slot
        // (it is held elsewhere) goes back and forth: the fist ends it.
        SDL_Log("Creature %s: no usable weapon choice from slot %d; the fist is selected",
                static_cast<const char*>(m_strScriptName), int(nSlot));
        m_equipment.m_selectedWeapon = CGameSpriteEquipment::kFistSlot;
        m_equipment.m_selectedWeaponAbility = 0;
        m_nSelectedWeaponCopy = CGameSpriteEquipment::kFistSlot;
        m_nSelectedAbilityCopy = 0;
        return;
    }
    const uint8_t nOldSlot = m_equipment.m_selectedWeapon;
    const uint16_t nOldAbility = m_equipment.m_selectedWeaponAbility;

    if (const CItem* pCurrent = item(nOldSlot)) {
        const uint8_t* pOldAbility = pCurrent->GetAbility(nOldAbility);
        if (bCheckLocked != 0 && (pCurrent->GetFlags() & kFlagLocked) != 0) {
            // A locked launcher still changes its ammunition, and back.
            const CItem* pNew = item(nSlot);
            const uint8_t* pNewAbility = pNew != nullptr ? pNew->GetAbility(nAbility) : nullptr;
            const bool bFrom = IsLauncherAbility(pOldAbility) || IsQuiver(nOldSlot);
            const bool bTo = IsQuiver(nSlot) || IsLauncherAbility(pNewAbility);
            if (!bFrom || !bTo) {
                FeedBack(kFeedbackLocked, 0, 0, 0, uint32_t(-1), 0, CString());
                return;
            }
        }
        int32_t nLauncherSlot;
        if (const CItem* pLauncher = GetLauncher(pOldAbility, nLauncherSlot))
            pLauncher->Unequip(this, nLauncherSlot, false, false);
        pCurrent->Unequip(this, nOldSlot, false, false);
    }

    m_equipment.m_selectedWeapon = nSlot;
    m_equipment.m_selectedWeaponAbility = nAbility;
    m_nSelectedWeaponCopy = nSlot;
    m_nSelectedAbilityCopy = nAbility;

    bool bUsable = false;
    CItem* pNew = item(nSlot);
    const uint8_t* pAbility = pNew != nullptr ? pNew->GetAbility(nAbility) : nullptr;
    if (IsLauncherAbility(pAbility)) {
        // A bow alone cannot shoot: its first matching ammunition is chosen
        // in its place.
        for (int nQuiver = CGameSpriteEquipment::kQuiverFirst; nQuiver <= CGameSpriteEquipment::kQuiverLast; nQuiver++) {
            const CItem* pAmmunition = item(nQuiver);
            for (int n = 0; pAmmunition != nullptr && n < kAmmunitionAbilities; n++) {
                const uint8_t* p = pAmmunition->GetAbility(n);
                if (p != nullptr && !IsLauncherAbility(p) && IsMatchingLauncher(p, pNew)) {
                    SelectWeaponAbility(uint8_t(nQuiver), uint16_t(n), bCheckLocked, 1);
                    return;
                }
            }
        }
    } else if (pAbility != nullptr && IsMatchingLauncher(pAbility, nullptr)) {
        bUsable = true;
        int32_t nLauncherSlot;
        if (const CItem* pLauncher = GetLauncher(pAbility, nLauncherSlot))
            pLauncher->Equip(this, nLauncherSlot, true);
        pNew->Equip(this, nSlot, true);
    }

    const bool bTellOthers = IsLocallyControlled() && SessionOpen();
    if (!bUsable) {
        if (nSlot == CGameSpriteEquipment::kFistSlot) {
            // The end of every fallback: a fist without an item or an
            // ability stays chosen rather than sending the choice round in
            // a circle.
            SDL_Log("Creature %s: the fist cannot strike; it stays selected",
                    static_cast<const char*>(m_strScriptName));
        } else if (bInner != 0) {
            SelectWeaponAbility(nOldSlot, nOldAbility, bCheckLocked, 0);
        } else {
            SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, bCheckLocked, 1);
            if (bTellOthers)
                PostMessage(new CMessageEquipmentState(this, GetId(), GetId()));
        }
    } else if (bTellOthers) {
        PostMessage(new CMessageEquipmentState(this, GetId(), GetId()));
    }

    if ((GetActiveStats().m_generalState & kStateDead) == 0)
        PostMessage(new CMessageSetSequence(kSeqReady, GetId(), GetId()));
    m_bEvaluateEffects = 1;
}

int16_t CGameSprite::SelectWeaponAction()
{
    const CScriptAction& action = GetCurrentAction();
    SelectWeaponAbility(uint8_t(action.GetInt1()), uint8_t(action.GetInt2()), 1, 1);
    return kActionDone;
}

bool CGameSprite::IsQuickWeaponEquipped(int n) const
{
    return m_quickWeapons[n < 0 || n >= kQuickWeapons ? 0 : n].m_abilityId.m_nSlot == m_equipment.m_selectedWeapon;
}

bool CGameSprite::CanSwitchWeapon()
{
    const uint8_t nSlot = m_equipment.m_selectedWeapon;
    CItem* pWeapon = nSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nSlot] : nullptr;
    if (pWeapon == nullptr || (pWeapon->GetFlags() & kFlagLocked) == 0)
        return true;
    pWeapon->SetIdentified();
    return false;
}
