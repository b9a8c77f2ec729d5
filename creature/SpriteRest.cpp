// What a creature does for the party's rest: heal the wounded with its
// memorised healing spells, say how much healing those hold, and have its
// spells back; and the strike that a storm may bring down on it.
#include <algorithm>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"

namespace {

constexpr uint32_t kHealOpcode = 17;
constexpr uint32_t kTargetSelf = 1, kTargetOther = 2;
constexpr uint16_t kPriestKind = 0, kWizardKind = 1;
constexpr int32_t kCastingFailureBlocks = 99;

constexpr uint16_t kStormAction = 181;
constexpr const char* kStormSpell = "SpWi938";
constexpr int32_t kStormChance = 30, kLightArmourBonus = 35, kHeavyArmourBonus = 70;
constexpr int kArmourSlot = 1;

bool IsHealingEffect(const CEffectRecord& r, bool bSelfAllowed)
{
    return r.m_nOpcode == kHealOpcode && (r.m_nTimingMode & 0xFF) != 0 &&
           (r.m_nTargetType == kTargetOther || (bSelfAllowed && r.m_nTargetType == kTargetSelf));
}

CResRef SpellName(const CMemorizedSpell& spell)
{
    CResRef name;
    name.SetResRef(reinterpret_cast<const uint8_t*>(spell.m_resRef));
    return name;
}

CResRef SpellName(const CKnownSpell& spell)
{
    CResRef name;
    name.SetResRef(reinterpret_cast<const uint8_t*>(spell.m_resRef));
    return name;
}

}  // namespace

int32_t CGameSprite::GetHealingAbility(const CSpellLink& spell) const
{
    if (!spell.IsValid())
        return -1;
    const int32_t nLevel = GetCasterLevel(spell, false);
    int32_t nFound = -1;
    for (int32_t n = 0; n < spell.GetAbilityCount(); n++) {
        const uint8_t* pAbility = spell.GetAbility(n);
        if (pAbility == nullptr || int32_t(ReadLE16(pAbility + CSpellLink::kAbilityMinLevel)) > nLevel)
            break;
        nFound = n;
    }
    return nFound;
}

std::vector<std::unique_ptr<CGameEffect>> CGameSprite::GetHealingEffects(const CSpellLink& spell,
                                                                         bool bSelfAllowed) const
{
    std::vector<std::unique_ptr<CGameEffect>> effects;
    const int32_t nAbility = GetHealingAbility(spell);
    if (nAbility < 0)
        return effects;
    const uint16_t nCount = ReadLE16(spell.GetAbility(nAbility) + CSpellLink::kAbilityEffectCount);
    for (int32_t n = 0; n < nCount; n++) {
        std::unique_ptr<CGameEffect> pEffect(spell.CreateAbilityEffect(nAbility, n, this));
        if (pEffect != nullptr && IsHealingEffect(pEffect->GetRecord(), bSelfAllowed))
            effects.push_back(std::move(pEffect));
    }
    return effects;
}

CResRef CGameSprite::GetLevelHealingSpell(uint16_t nKind, int nLevel, bool bSelfAllowed) const
{
    const bool bWizard = nKind == kWizardKind;
    const CMemorizedSpellList& memorized =
        bWizard ? m_memorizedSpellsMage[nLevel] : m_memorizedSpellsPriest[nLevel];
    if (memorized.empty())
        return CResRef();
    const CKnownBooks& books = ReadKnownBooks();
    for (const CKnownSpell& known : bWizard ? books.m_knownSpellsMage[nLevel] : books.m_knownSpellsPriest[nLevel]) {
        CSpellLink spell(SpellName(known));
        if (!GetHealingEffects(spell, bSelfAllowed).empty())
            return spell.GetResRef();
    }
    return CResRef();
}

int32_t CGameSprite::CountRestHealing(int32_t nMaxHitPoints) const
{
    int64_t nTotal = 0;
    const auto sum = [&](const CResRef& name, int64_t nCopies) {
        CSpellLink spell(name);
        for (const auto& pEffect : GetHealingEffects(spell, true))
            if (const auto* pHeal = dynamic_cast<const CGameEffectHeal*>(pEffect.get()))
                nTotal += nCopies * pHeal->EstimateHealing(nMaxHitPoints);
    };
    for (const CMemorizedSpellList& list : m_memorizedSpellsInnate)
        for (const CMemorizedSpell& spell : list)
            sum(SpellName(spell), 1);
    const auto levels = [&](uint16_t nKind, int nLevels) {
        const CMemorizedSpellList* pLists = nKind == kWizardKind ? m_memorizedSpellsMage : m_memorizedSpellsPriest;
        for (int nLevel = nLevels - 1; nLevel >= 0; nLevel--) {
            const CResRef healing = GetLevelHealingSpell(nKind, nLevel, true);
            if (!healing.IsEmpty())
                sum(healing, int64_t(pLists[nLevel].size()));
        }
    };
    levels(kWizardKind, CreatureRecord::kMageLevels);
    levels(kPriestKind, CreatureRecord::kPriestLevels);
    return int32_t(std::clamp<int64_t>(nTotal, INT32_MIN, INT32_MAX));
}

// One memorised spell of the caster spent on this creature as the named
// spell; false when that spell holds no healing for it.
bool CGameSprite::CastRestHealing(CGameSprite& caster, CMemorizedSpell& memorized, const CResRef& cast,
                                  uint16_t nKind)
{
    CSpellLink spell(cast);
    std::vector<std::unique_ptr<CGameEffect>> effects = caster.GetHealingEffects(spell, &caster == this);
    if (effects.empty())
        return false;
    const CDerivedStats& stats = GetActiveStats();
    const bool bBlocked = (nKind == kWizardKind && stats.m_castingFailure0 > kCastingFailureBlocks) ||
                          (nKind == kPriestKind && stats.m_castingFailure1 > kCastingFailureBlocks);
    if (!bBlocked) {
        for (std::unique_ptr<CGameEffect>& pEffect : effects) {
            pEffect->SetSourcePoint(caster.GetPosition());
            pEffect->SetSourceId(caster.GetId(), caster.GetId());
            pEffect->SetTargetPoint(GetPosition().x, GetPosition().y);
            AddEffect(pEffect.release(), 1, 1, 1);
        }
    }
    const CResRef name = SpellName(memorized);
    caster.GetCharacterStats().RecordSpellCast(name);
    memorized.m_wFlags &= uint16_t(~1u);
    caster.AdjustQuickButtonCount(CAbilityId::OfSpell(name), -1, false, false);
    return true;
}

bool CGameSprite::HealWithSpells(int32_t nCasterId, int32_t nThreshold, uint8_t bAsMemorized)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nCasterId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != kTypeSprite)
        return false;
    CGameSprite& caster = *static_cast<CGameSprite*>(pObject);
    if (!caster.IsControllable(0))
        return false;
    const bool bSelf = &caster == this;
    bool bAnswer = false, bCast = false, bDone = false;
    const auto healed = [this, nThreshold] {
        return int64_t(GetHitPoints()) + nThreshold >= int64_t(GetActiveStats().m_maxHitPoints);
    };

    for (CMemorizedSpellList& list : caster.m_memorizedSpellsInnate) {
        for (size_t n = 0; n < list.size() && !bDone; n++) {
            const CResRef name = SpellName(list[n]);
            CSpellLink spell(name);
            if (caster.GetHealingEffects(spell, bSelf).empty())
                continue;
            bAnswer = true;
            if ((list[n].m_wFlags & 1) != 0 && CastRestHealing(caster, list[n], name, 2))
                bCast = true;
            bDone = healed();
        }
    }
    const auto levels = [&](uint16_t nKind, int nLevels) {
        CMemorizedSpellList* pLists =
            nKind == kWizardKind ? caster.m_memorizedSpellsMage : caster.m_memorizedSpellsPriest;
        for (int nLevel = nLevels - 1; nLevel >= 0 && !bDone; nLevel--) {
            const CResRef healing = caster.GetLevelHealingSpell(nKind, nLevel, bSelf);
            if (healing.IsEmpty())
                continue;
            bAnswer = true;
            CMemorizedSpellList& list = pLists[nLevel];
            for (size_t n = 0; n < list.size() && !bDone; n++) {
                if ((list[n].m_wFlags & 1) == 0)
                    continue;
                const CResRef cast = bAsMemorized != 0 ? SpellName(list[n]) : healing;
                if (CastRestHealing(caster, list[n], cast, nKind))
                    bCast = true;
                bDone = healed();
            }
        }
    };
    if (!bDone)
        levels(kWizardKind, CreatureRecord::kMageLevels);
    if (!bDone)
        levels(kPriestKind, CreatureRecord::kPriestLevels);
    if (bCast)
        caster.RestoreButtonBar(255);
    return bAnswer;
}

void CGameSprite::RestoreAllMemorized()
{
    for (CMemorizedSpellList& list : m_memorizedSpellsPriest)
        for (CMemorizedSpell& spell : list)
            spell.m_wFlags |= 1;
    for (CMemorizedSpellList& list : m_memorizedSpellsMage)
        for (CMemorizedSpell& spell : list)
            spell.m_wFlags |= 1;
    for (CMemorizedSpellList& list : m_memorizedSpellsInnate)
        for (CMemorizedSpell& spell : list)
            spell.m_wFlags |= 1;
}

void CGameSprite::TryStormStrike()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr || !pArea->GetAreaView().GetWorldViewRect().PtInRect(GetPosition()))
        return;
    int32_t nChance = kStormChance;
    if (const CItem* pArmour = m_equipment.m_items[kArmourSlot]) {
        const uint32_t nCode = pArmour->GetAnimationCode();
        if ((nCode >> 8) != 'W') {
            if ((nCode & 0xFF) == '3')
                nChance += kLightArmourBonus;
            else if ((nCode & 0xFF) == '4')
                nChance += kHeavyArmourBonus;
        }
    }
    if (RandomRange(100) >= nChance)
        return;
    CScriptAction strike(kStormAction, GetAIType(), 0, 0, 0);
    strike.SetDest(-1, -1);
    strike.SetString1(CString(kStormSpell));
    PostMessage(new CMessageInsertAction(strike, pArea->GetScriptRunnerId(), GetId()));
}

void CGameSprite::DestroyItemInSlot(int nSlot)
{
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots)
        return;
    CItem* pItem = m_equipment.m_items[nSlot];
    if (pItem == nullptr)
        return;
    m_equipment.m_items[nSlot] = nullptr;
    if (m_itemOn[nSlot] != 0)
        pItem->Unequip(this, nSlot, true, false);
    // Deleted later: a caller up the stack may still hold the item.
    if (CVisGame* pGame = Game())
        pGame->QueueObjectForDeletion(pItem);
    else
        delete pItem;
    if (IsLocallyControlled() && packet_access::SessionOpen())
        PostMessage(new CMessageEquipmentState(this, GetId(), GetId()));
    if (nSlot == m_equipment.m_selectedWeapon)
        GetBestWeaponSlot();
}
