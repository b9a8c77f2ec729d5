// The data behind the action bar: the button lists a creature offers from
// its memorised spells and its items, its quick buttons with their uses
// left, and what using a button does: the game waits for a target, or the
// ability is used on the creature itself at once.
//
// Ability fields read here, by offset:
//   item ability (56 bytes)  0x00 u8 type (2 ranged, 4 launcher)
//                            0x01 u8 identification (bit 0 only identified, bit 1 only not)
//                            0x02 u8 button location   0x04 8 icon
//                            0x0C u8 target kind       0x0D u8 target count
//                            0x22 u16 maximum charges
//   spell ability (40 bytes) 0x02 u16 button location  0x04 8 icon
//                            0x0C u8 target kind       0x0D u8 target count
#include <cstring>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/GameRules.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "script/SpellRelease.h"

namespace {

constexpr int kShieldSlot = 9;

constexpr uint32_t kItemAbilityLocation = 0x02;
constexpr uint32_t kAbilityTargetCount = 0x0D;
constexpr uint32_t kItemAbilityCharges = 0x22;
constexpr uint8_t kOnlyIdentified = 0x1;
constexpr uint8_t kOnlyUnidentified = 0x2;
constexpr uint16_t kCategoryScroll = 11;
constexpr uint16_t kOpcodeLearnSpell = 147;   // a scroll's ability that writes the spell into the book

constexpr uint16_t kLocationWeapon = 1;
constexpr uint16_t kLocationQuickItem = 3;
constexpr uint16_t kAllAbilities = 0xFFFF;

// Books as the memorised lists and the casting-disabled flags know them.
constexpr int kDisabledWizard = 0, kDisabledPriest = 1, kDisabledInnate = 2;   // derived casting-disabled flags
constexpr uint16_t kNotOffered = 0x2;

// A wizard spell that is always shown unusable, under a name of its own.
constexpr const char* kBarredWizardSpell = "SPWI110";
constexpr uint32_t kBarredWizardSpellName = 11555;

// Game input states and pointers of the targeting modes.
constexpr int16_t kStateNone = 0;
constexpr int16_t kStatePickCreature = 2;

constexpr uint16_t kActionCastSpell = 31;
constexpr uint16_t kActionUseItem = 34;
constexpr uint16_t kActionSpecialAbility = 191;
constexpr uint16_t kActionInnateAbility = 113;
constexpr uint16_t kFeedbackNoMagicHere = 73;
constexpr uint32_t kAreaNoMagic = 0x4;
constexpr uint8_t kBarSpellState = 102;
constexpr uint16_t kStatCastingLevel = 34;

CResRef Icon(const uint8_t* pAbility)
{
    CResRef icon;
    icon.SetResRef(pAbility + CGameSprite::kAbilityIcon);
    return icon;
}

void SetTargets(CAbilityId& id, const uint8_t* pAbility)
{
    id.m_nTargetKind = pAbility[CGameSprite::kAbilityTargetKind];
    id.m_nTargetCount = pAbility[kAbilityTargetCount];
}

// The tooltip the rules give an item's ability; the fallback when they
// give none.
uint32_t Tooltip(const CResRef& item, int nAbility, uint32_t nFallback)
{
    CVisGame* pGame = Game();
    const int32_t nValue = pGame != nullptr ? pGame->GetRules().GetTooltipValue(item, nAbility) : -1;
    return nValue == -1 ? nFallback : uint32_t(nValue);
}

bool IsOffered(const CItem& item, const uint8_t* pAbility)
{
    const uint8_t nCondition = pAbility[1];
    if ((nCondition & kOnlyIdentified) != 0 && !item.IsIdentified())
        return false;
    return (nCondition & kOnlyUnidentified) == 0 || !item.IsIdentified();
}

bool LearnsSpell(const CItem& item, int n)
{
    if (item.GetItemType() != kCategoryScroll)
        return false;
    std::unique_ptr<CGameEffect> pEffect(item.CreateAbilityEffect(n, 0, nullptr));
    return pEffect != nullptr && pEffect->GetOpcode() == kOpcodeLearnSpell;
}

bool IsTwoHanded(const CItem& item) { return (item.GetFlags() & CItem::kTwoHanded) != 0; }

int LevelsOf(uint16_t nBook) { return nBook == CGameSprite::kPriestBook ? CreatureRecord::kPriestLevels : nBook == CGameSprite::kWizardBook ? CreatureRecord::kMageLevels : 1; }

// Copy n of a book's level, null past its end.
const CMemorizedSpell* MemorizedCopy(CGameSprite& sprite, uint16_t nBook, int nLevel, int n)
{
    return nBook == CGameSprite::kPriestBook   ? sprite.GetMemorizedSpellPriest(nLevel, n)
           : nBook == CGameSprite::kWizardBook ? sprite.GetMemorizedSpellMage(nLevel, n)
                                  : sprite.GetMemorizedSpellInnate(nLevel, n);
}

CResRef CopyName(const CMemorizedSpell& copy)
{
    CResRef spell;
    spell.CopyResRef(reinterpret_cast<const uint8_t*>(copy.m_resRef));
    return spell;
}

}  // namespace

// ---- Building buttons

int32_t CGameSprite::BuildSpellButton(const CResRef& spell, uint16_t nBook, bool bVary, CButtonData& button) const
{
    const CSpellLink link(spell);
    const int32_t nAbility = spell_release::ChooseAbility(link, GetCasterLevel(link, bVary));
    const uint8_t* pAbility = link.GetAbility(nAbility);
    if (pAbility == nullptr)
        return -1;
    button.m_icon = Icon(pAbility);
    button.m_nName = link.GetGenericName();
    button.m_abilityId = CAbilityId();
    button.m_abilityId.m_nKind = CAbilityId::kSpell;
    button.m_abilityId.m_resRef = spell;
    button.m_abilityId.m_nTooltip = button.m_nName;
    SetTargets(button.m_abilityId, pAbility);
    const int nDisabled = nBook == kPriestBook ? kDisabledPriest : nBook == kWizardBook ? kDisabledWizard
                                                                                        : kDisabledInnate;
    button.m_bDisabled = GetActiveStats().m_spellKindFlags[nDisabled] != 0 ? 1 : 0;
    if (nBook == kWizardBook && spell == kBarredWizardSpell) {
        button.m_bDisabled = 1;
        button.m_nName = button.m_abilityId.m_nTooltip = kBarredWizardSpellName;
    }
    return ReadLE16(pAbility + kItemAbilityLocation);
}

void CGameSprite::BuildItemButton(int nSlot, const CItem& item, int n, CButtonData& button) const
{
    const uint8_t* pAbility = item.GetAbility(n);
    button.m_icon = Icon(pAbility);
    button.m_nName = item.GetNameStrRef();
    button.m_abilityId = CAbilityId();
    button.m_abilityId.m_nKind = CAbilityId::kItem;
    button.m_abilityId.m_nSlot = uint16_t(nSlot);
    button.m_abilityId.m_nAbility = uint16_t(n);
    button.m_abilityId.m_nTooltip = Tooltip(item.GetResRef(), n, button.m_nName);
    SetTargets(button.m_abilityId, pAbility);
    const bool bNoCharges = !item.IsStackable() && ReadLE16(pAbility + kItemAbilityCharges) == 0;
    button.m_nCount = bNoCharges ? 0 : item.GetUsageCount(n);
    int32_t nLauncherSlot;
    const CItem* pLauncher = GetLauncher(pAbility, nLauncherSlot);
    button.m_launcherIcon = pLauncher != nullptr ? pLauncher->GetIcon() : CResRef();
    button.m_nLauncherName = pLauncher != nullptr ? pLauncher->GetNameStrRef() : uint32_t(-1);
}

// ---- Lists

bool CGameSprite::AddSpellButtons(uint16_t nBook, int32_t nKind, bool bStopAtFirst, CButtonList& list)
{
    for (int nLevel = 0; nLevel < LevelsOf(nBook); nLevel++) {
        for (int n = 0; const CMemorizedSpell* pCopy = MemorizedCopy(*this, nBook, nLevel, n); n++) {
            if ((pCopy->m_wFlags & kCastable) == 0 || (pCopy->m_wFlags & kNotOffered) != 0)
                continue;
            const CResRef spell = CopyName(*pCopy);
            CButtonData button;
            const int32_t nLocation = BuildSpellButton(spell, nBook, nBook != kWizardBook, button);
            if (nLocation == -1)
                continue;
            auto shown = list.begin();
            while (shown != list.end() &&
                   !(shown->m_abilityId.m_nKind == CAbilityId::kSpell && shown->m_abilityId.m_resRef == spell))
                ++shown;
            if (shown != list.end()) {
                shown->m_nCount++;
                continue;
            }
            if (nLocation != nKind)
                continue;
            button.m_nCount = 1;
            list.push_back(button);
            if (bStopAtFirst)
                return true;
        }
    }
    return false;
}

CButtonList CGameSprite::GetSpellButtonList(int32_t nKind, bool bStopAtFirst)
{
    if (nKind == kLocationQuickItem)
        return GetQuickItemAbilityList(bStopAtFirst);
    CButtonList list;
    if (nKind != 2 && nKind != 4)
        return list;
    if (AddSpellButtons(kPriestBook, nKind, bStopAtFirst, list))
        return list;
    list.m_nPriestCount = int32_t(list.size());
    if (!AddSpellButtons(kWizardBook, nKind, bStopAtFirst, list))
        AddSpellButtons(kInnateBook, nKind, bStopAtFirst, list);
    return list;
}

CButtonList CGameSprite::GetQuickItemAbilityList(bool bStopAtFirst)
{
    CButtonList list;
    CVisGame* pGame = Game();
    const bool bQuickSlotsMapped = pGame != nullptr && pGame->GetOptions().m_bStupidQuickItemStuff != 0;
    for (int nSlot = 0; nSlot <= CGameSpriteEquipment::kWeaponLast; nSlot++) {
        if (nSlot > CGameSpriteEquipment::kQuickItemLast && nSlot < CGameSpriteEquipment::kWeaponFirst)
            continue;
        if (bQuickSlotsMapped && nSlot >= CGameSpriteEquipment::kQuickItemFirst && nSlot <= CGameSpriteEquipment::kQuickItemLast)
            continue;
        const CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr || (IsTwoHanded(*pItem) && m_equipment.m_items[kShieldSlot] != nullptr))
            continue;
        for (int n = 0; n < pItem->GetAbilityCount(); n++) {
            const uint8_t* pAbility = pItem->GetAbility(n);
            if (pAbility == nullptr || LearnsSpell(*pItem, n) || !IsOffered(*pItem, pAbility))
                continue;
            if (pAbility[kItemAbilityLocation] != kLocationQuickItem || pAbility[0] == kAbilityLauncher)
                continue;
            if (pAbility[0] == kAbilityRanged && !IsMatchingLauncher(pAbility, nullptr))
                continue;
            CButtonData button;
            BuildItemButton(nSlot, *pItem, n, button);
            list.push_back(button);
            if (bStopAtFirst)
                return list;
        }
    }
    return list;
}

CButtonList CGameSprite::GetItemAbilityButtonList(int nSlot, int32_t nLocation, uint16_t nAbility)
{
    CButtonList list;
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots)
        return list;
    if (nLocation == kLocationWeapon && m_equipment.m_items[CGameSpriteEquipment::kCreatedWeaponSlot] != nullptr) {
        // The created weapon takes the place of every weapon slot.
        if (nSlot == CGameSpriteEquipment::kWeaponFirst)
            nSlot = CGameSpriteEquipment::kCreatedWeaponSlot;
        else if (nSlot > CGameSpriteEquipment::kWeaponFirst && nSlot <= CGameSpriteEquipment::kWeaponLast)
            return list;
    }
    if (m_equipment.m_items[nSlot] == nullptr) {
        if (nLocation != kLocationWeapon)
            return list;
        nSlot = CGameSpriteEquipment::kFistSlot;
    }
    const CItem* pItem = m_equipment.m_items[nSlot];
    if (pItem == nullptr || (IsTwoHanded(*pItem) && m_equipment.m_items[kShieldSlot] != nullptr))
        return list;
    int nFirst = nAbility, nLast = nAbility;
    if (nAbility == kAllAbilities) {
        nFirst = 0;
        nLast = pItem->GetItemType() == kCategoryScroll ? 0 : pItem->GetAbilityCount() - 1;
    }
    for (int n = nFirst; n <= nLast; n++) {
        const uint8_t* pAbility = pItem->GetAbility(n);
        if (pAbility == nullptr || !IsOffered(*pItem, pAbility))
            continue;
        if (pAbility[0] == kAbilityLauncher) {
            ListAmmunition(*pItem, nLocation, uint16_t(nFirst), uint16_t(nLast), list);
            continue;
        }
        if (pAbility[kItemAbilityLocation] != nLocation)
            continue;
        if (pAbility[0] == kAbilityRanged && !IsMatchingLauncher(pAbility, nullptr))
            continue;
        CButtonData button;
        BuildItemButton(nSlot, *pItem, n, button);
        list.push_back(button);
    }
    return list;
}

void CGameSprite::ListAmmunition(const CItem& launcher, int32_t nLocation, uint16_t nFirst, uint16_t nLast,
                                 CButtonList& list) const
{
    for (int nQuiver = CGameSpriteEquipment::kQuiverFirst; nQuiver <= CGameSpriteEquipment::kQuiverLast; nQuiver++) {
        const CItem* pAmmunition = m_equipment.m_items[nQuiver];
        if (pAmmunition == nullptr)
            continue;
        for (int n = nFirst; n <= nLast; n++) {
            const uint8_t* pAbility = pAmmunition->GetAbility(n);
            if (pAbility == nullptr || pAbility[kItemAbilityLocation] != nLocation || pAbility[0] == kAbilityLauncher ||
                !IsMatchingLauncher(pAbility, &launcher))
                continue;
            CButtonData button;
            button.m_icon = Icon(pAbility);
            button.m_nName = pAmmunition->GetNameStrRef();
            button.m_nCount = pAmmunition->GetUsageCount(n);
            button.m_abilityId.m_nKind = CAbilityId::kItem;
            button.m_abilityId.m_nSlot = uint16_t(nQuiver);
            button.m_abilityId.m_nAbility = uint16_t(n);
            button.m_abilityId.m_nTooltip = Tooltip(launcher.GetResRef(), n, button.m_nName);
            SetTargets(button.m_abilityId, pAbility);
            button.m_launcherIcon = launcher.GetIcon();
            button.m_nLauncherName = launcher.GetNameStrRef();
            list.push_back(button);
        }
    }
}

CButtonList CGameSprite::GetEffectAbilityButtonList() const
{
    CButtonList list;
    list.assign(m_effectAbilityButtons.begin(), m_effectAbilityButtons.end());
    return list;
}

// ---- Single buttons

void CGameSprite::FillSpellButton(const CResRef& spell, CButtonData& button)
{
    uint16_t nBook = kInnateBook;
    uint16_t nCount = 0;
    for (uint16_t nTry : {kPriestBook, kWizardBook, kInnateBook}) {
        for (int nLevel = 0; nLevel < LevelsOf(nTry); nLevel++)
            for (int n = 0; const CMemorizedSpell* pCopy = MemorizedCopy(*this, nTry, nLevel, n); n++)
                nCount += (pCopy->m_wFlags & kCastable) != 0 && CopyName(*pCopy) == spell ? 1 : 0;
        if (nCount > 0) {
            nBook = nTry;
            break;
        }
    }
    if (nCount == 0) {
        // No copy to count: the book is the one the spell's type names.
        const uint16_t nType = CSpellLink(spell).GetType();
        nBook = nType == 2 ? kPriestBook : nType == 1 ? kWizardBook : kInnateBook;
    }
    CButtonData filled = button;
    if (BuildSpellButton(spell, nBook, true, filled) == -1)
        return;
    filled.m_nCount = nCount;
    button = filled;
}

void CGameSprite::FillItemButton(int16_t nSlot, int16_t nAbility, CButtonData& button)
{
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots || nAbility < 0)
        return;
    const CItem* pItem = m_equipment.m_items[nSlot];
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(nAbility) : nullptr;
    if (pAbility == nullptr || pAbility[0] == kAbilityLauncher ||
        (pAbility[0] == kAbilityRanged && !IsMatchingLauncher(pAbility, nullptr)))
        return;
    BuildItemButton(nSlot, *pItem, nAbility, button);
}

void CGameSprite::GetQuickWeaponButton(CButtonData& button) const
{
    button = CButtonData();
    button.m_icon = "NOICON";
    button.m_abilityId.m_nKind = CAbilityId::kItem;
    button.m_abilityId.m_nSlot = uint16_t(CGameSpriteEquipment::kFistSlot);
    button.m_abilityId.m_nAbility = 1;
    const int nSlot = m_nSelectedWeaponCopy;
    const CItem* pItem = nSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nSlot] : nullptr;
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(m_nSelectedAbilityCopy) : nullptr;
    if (pAbility == nullptr)
        return;
    button.m_icon = Icon(pAbility);
    button.m_abilityId.m_nSlot = uint16_t(nSlot);
    button.m_abilityId.m_nAbility = m_nSelectedAbilityCopy;
    button.m_abilityId.m_nTooltip = Tooltip(pItem->GetResRef(), m_nSelectedAbilityCopy, pItem->GetNameStrRef());
    button.m_nCount = pItem->IsStackable() ? pItem->GetUsageCount(m_nSelectedAbilityCopy) : 0;
}

void CGameSprite::GetWeaponButton(int n, CButtonData& button)
{
    if (n < 0 || n >= kQuickWeapons)
        return;
    if (m_equipment.m_items[CGameSpriteEquipment::kCreatedWeaponSlot] != nullptr) {
        const CButtonList list = GetItemAbilityButtonList(CGameSpriteEquipment::kCreatedWeaponSlot, kLocationWeapon, kAllAbilities);
        button = list.empty() ? CButtonData() : list.front();
        return;
    }
    button = m_quickWeapons[n];
    if (button.m_abilityId.m_nSlot != CAbilityId::kNone)
        return;
    const CButtonList list = GetItemAbilityButtonList(CGameSpriteEquipment::kFistSlot, kLocationWeapon, kAllAbilities);
    if (!list.empty()) {
        button = list.front();
        m_quickWeapons[n] = button;
    }
}

void CGameSprite::SelectQuickWeapon(int n)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || n < 0 || n >= kQuickWeapons)
        return;
    const auto attackTargeting = [pGame] {
        pGame->SetState(kStatePickCreature, 0);
        pGame->SetStateCursor(kCursorAttack);
    };
    if (m_equipment.m_items[CGameSpriteEquipment::kCreatedWeaponSlot] != nullptr) {
        attackTargeting();
        return;
    }
    pGame->SetTargetId(-1);
    const CAbilityId& id = m_quickWeapons[n].m_abilityId;
    if (id.m_nSlot == CAbilityId::kNone || id.m_nAbility == CAbilityId::kNone)
        return;
    const bool bHeld = m_equipment.m_selectedWeapon == id.m_nSlot;
    m_nSelectedWeaponCopy = uint8_t(id.m_nSlot);
    m_nSelectedAbilityCopy = id.m_nAbility;
    SelectWeaponAbility(uint8_t(id.m_nSlot), id.m_nAbility, 1, 1);
    SetInterrupt(true);
    if (bHeld)
        attackTargeting();
}

// ---- Using buttons

int32_t CGameSprite::BeginButtonTargeting()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const CAbilityId& id = m_currentButton.m_abilityId;
    const auto target = [pGame, &id](int16_t nState, int32_t nArgument) {
        pGame->SetState(nState, nArgument);
        pGame->SetStateCursor(kCursorTarget);
        pGame->SetTargetCount(id.m_nTargetCount >= 2 ? id.m_nTargetCount : -1);
        return 1;
    };
    switch (id.m_nTargetKind) {
    case 1: return target(kStatePickCreature, 0);
    case 3: return target(kStatePickCreature, 1);
    case 4: return target(kStatePickPoint, 0);
    case 5:
    case 6:
    case 7: {
        pGame->SetState(kStateNone, 0);
        CGameButtonArray& bar = pGame->GetButtonArray();
        bar.SetSelectedButton(CGameButtonArray::kNoButton);
        bar.RefreshState();
        return 0;
    }
    default: return 0;
    }
}

void CGameSprite::QueueOwnUse(uint16_t nAction, bool bItem)
{
    if (CVisGame* pGame = Game()) {
        pGame->SetLastClickPoint(CPoint(-1, -1));
        pGame->SetTargetId(-1);
    }
    const CAbilityId& id = m_currentButton.m_abilityId;
    CScriptAction action;
    action.SetActionId(nAction);
    CObjectSpecifier self = action.GetTarget();
    self.SetInstance(GetId());
    action.SetTarget(self);
    if (bItem) {
        action.SetInt1(int16_t(id.m_nSlot));
        action.SetInt2(int16_t(id.m_nAbility));
    } else {
        action.SetString1(id.m_resRef.GetResRefStr());
    }
    ClearActions(false);
    AddAction(action);
    SetInterrupt(true);
}

void CGameSprite::CastAtOnceOnSelf(const CResRef& spell)
{
    CastSpell(spell, this, false, -1, nullptr, true, false);
    SpendMemorizedSpell(spell);
}

void CGameSprite::UseCurrentSpell(bool bTargetingOnly)
{
    if (BeginButtonTargeting() != 0 || bTargetingOnly)
        return;
    if (m_currentButton.m_abilityId.m_nTargetKind == 5)
        QueueOwnUse(kActionCastSpell, false);
    else if (m_currentButton.m_abilityId.m_nTargetKind == 7)
        CastAtOnceOnSelf(m_currentButton.m_abilityId.m_resRef);
}

void CGameSprite::UseCurrentItem(bool bTargetingOnly)
{
    if (BeginButtonTargeting() == 0 && !bTargetingOnly && m_currentButton.m_abilityId.m_nTargetKind == 5)
        QueueOwnUse(kActionUseItem, true);
}

void CGameSprite::UseQuickSpell(int n, bool bTargetingOnly)
{
    if (n < 0 || n >= kQuickSpells)
        return;
    m_currentButton = m_quickSpells[n];
    UseCurrentSpell(bTargetingOnly);
}

void CGameSprite::UseQuickItem(int n, bool bTargetingOnly)
{
    if (n < 0 || n >= kQuickItems)
        return;
    m_currentButton = m_quickItems[n];
    UseCurrentItem(bTargetingOnly);
}

bool CGameSprite::IsMagicRefusedHere()
{
    CGameArea* pArea = GetArea();
    CVisGame* pGame = Game();
    if (pArea == nullptr || (pArea->GetHeaderFlags() & kAreaNoMagic) == 0 || pGame == nullptr ||
        pGame->GetPartySlot(GetId()) == -1)
        return false;
    FeedBack(kFeedbackNoMagicHere, 0, 0, 0, uint32_t(-1), 0, CString());
    return true;
}

void CGameSprite::UseItemButton(const CButtonData& button, bool bTargetingOnly)
{
    if (IsMagicRefusedHere())
        return;
    m_currentButton = button;
    UseCurrentItem(bTargetingOnly);
}

void CGameSprite::UseSpellButton(const CButtonData& button, bool bTargetingOnly)
{
    if (IsMagicRefusedHere())
        return;
    m_currentButton = button;
    UseCurrentSpell(bTargetingOnly);
}

void CGameSprite::UseAbilityButton(const CButtonData& button, bool bTargetingOnly)
{
    m_currentButton = button;
    if (BeginButtonTargeting() != 0 || bTargetingOnly)
        return;
    switch (m_currentButton.m_abilityId.m_nKind) {
    case 3: QueueOwnUse(kActionSpecialAbility, false); break;
    case 4: QueueOwnUse(kActionInnateAbility, false); break;
    case 5: CastAtOnceOnSelf(m_currentButton.m_abilityId.m_resRef); break;
    default: break;
    }
}

void CGameSprite::CastSpellByName(const CString& strName)
{
    CResRef spell;
    spell = strName;
    const CSpellLink link(spell);
    const int32_t nLevel = GetActiveStats().GetStat(kStatCastingLevel);
    const uint8_t* pAbility = link.GetAbility(spell_release::ChooseAbility(link, nLevel < 2 ? 1 : nLevel));
    m_currentButton = CButtonData();
    m_currentButton.m_abilityId.m_nKind = CAbilityId::kSpell;
    m_currentButton.m_abilityId.m_resRef = spell;
    if (pAbility != nullptr)
        SetTargets(m_currentButton.m_abilityId, pAbility);
    BeginButtonTargeting();
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    switch (m_currentButton.m_abilityId.m_nTargetKind) {
    case 1:
    case 3: pGame->SetState(kStatePickCreature, 0); break;
    case 4: pGame->SetState(kStatePickPoint, 0); break;
    case 5: QueueOwnUse(kActionCastSpell, false); break;
    case 6: pGame->SetState(kStateNone, 0); break;
    case 7: CastAtOnceOnSelf(spell); break;
    default: break;
    }
}

// ---- Counts and names

void CGameSprite::AdjustQuickButtonCount(const CAbilityId& id, int32_t nDelta, bool bClear, bool bClearUsedUp)
{
    CVisGame* pGame = Game();
    if (!IsPersistent() && (pGame == nullptr || !pGame->IsGlobalCreature(GetId())))
        return;
    const auto adjust = [nDelta](CButtonData& button) {
        const int32_t n = int32_t(button.m_nCount) + nDelta;
        button.m_nCount = uint16_t(n < 0 ? 0 : n > 0xFFFF ? 0xFFFF : n);
    };
    // A weapon or an item has one button: the first that matches, emptied
    // when its count runs out.
    const auto adjustFirst = [&](auto& buttons) {
        for (CButtonData& button : buttons) {
            if (!button.m_abilityId.IsEqual(id))
                continue;
            adjust(button);
            if (button.m_nCount < 1 || bClear)
                button = CButtonData();
            return;
        }
    };
    adjustFirst(m_quickWeapons);
    for (CButtonData& button : m_quickSpells) {
        if (!button.m_abilityId.IsEqual(id))
            continue;
        adjust(button);
        if (bClear || (button.m_nCount == 0 && bClearUsedUp))
            button = CButtonData();
    }
    adjustFirst(m_quickItems);
}

void CGameSprite::RefreshQuickItemName(int n)
{
    if (n < 0 || n >= kQuickItems)
        return;
    CButtonData& button = m_quickItems[n];
    const uint16_t nSlot = button.m_abilityId.m_nSlot;
    const CItem* pItem = nSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nSlot] : nullptr;
    if (pItem == nullptr)
        return;
    button.m_nName = button.m_abilityId.m_nTooltip = pItem->GetNameStrRef();
}

void CGameSprite::RefreshQuickItemCharges(int n)
{
    if (n < 0 || n >= kQuickItems)
        return;
    CButtonData& button = m_quickItems[n];
    const uint16_t nSlot = button.m_abilityId.m_nSlot;
    const CItem* pItem = nSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nSlot] : nullptr;
    if (pItem == nullptr || button.m_abilityId.m_nKind != CAbilityId::kItem)
        return;
    const uint8_t* pAbility = pItem->GetAbility(button.m_abilityId.m_nAbility);
    if (pAbility == nullptr)
        return;
    const bool bNoCharges = !pItem->IsStackable() && ReadLE16(pAbility + kItemAbilityCharges) == 0;
    button.m_nCount = bNoCharges ? 0 : pItem->GetUsageCount(button.m_abilityId.m_nAbility);
}

void CGameSprite::GetQuickItemButton(int n, CButtonData& out)
{
    RefreshQuickItemCharges(n);
    out = GetQuickItemButton(n);
}

void CGameSprite::ClearQuickSpellButtons(const CString& strName, bool bPartial)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CSelectionGroup& group = pGame->GetSelectionGroup();
    if (group.GetCount() != 1 || group.GetLeader() != GetId())
        return;
    CString strWanted = strName;
    strWanted.MakeUpper();
    bool bLastCleared = false;
    for (int n = 0; n < kQuickSpells; n++) {
        CButtonData& button = m_quickSpells[n];
        const CString strSpell = button.m_abilityId.m_resRef.GetResRefStr();
        const bool bMatch = bPartial ? strSpell.Find(strWanted) != -1 : strSpell == strWanted;
        if (!bMatch || button.m_abilityId.m_resRef.IsEmpty())
            continue;
        button = CButtonData();
        bLastCleared = n == kQuickSpells - 1;
    }
    if (bLastCleared && pGame->GetWorldTimer().IsActive())
        RestoreButtonBar(kBarSpellState);
}
