// The ability-choice panel of the inventory screen: which ability of a
// weapon or quick item its quick button uses, and for a launcher which
// quiver it fires from.

#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "screens/inventory/InventoryControls.h"
#include "screens/inventory/ScreenInventory.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace inventory_abilities {

constexpr uint32_t kTitleLabel = 8, kWheelTarget = 9, kTitleText = 11322;
constexpr uint32_t kFirstEntryLabel = 0x10000003;
constexpr int32_t kWeaponLocation = 1, kItemLocation = 3;
constexpr uint16_t kAllAbilities = 0xFFFF;
constexpr uint8_t kLauncherType = 4, kFirstQuiver = 11;
constexpr uint16_t kCategoryScroll = 11;

bool IsWeaponSlot(int32_t nSlotId) { return nSlotId >= 1 && nSlotId <= 4; }
bool IsQuickItemSlot(int32_t nSlotId) { return nSlotId >= 5 && nSlotId <= 7; }

bool IsLauncher(const CItem& item)
{
    const uint8_t* pAbility = item.GetAbility(0);
    return pAbility != nullptr && pAbility[0] == kLauncherType;
}

}  // namespace inventory_abilities

namespace iab = inventory_abilities;

bool CScreenInventory::HasAbilityChoice()
{
    using namespace iab;
    if (m_nAbilityButtonMode == 1)
        return true;
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    CGameSprite* pSprite = ShownSprite();
    if (m_nAbilityButtonMode != 0 || pItem == nullptr || pSprite == nullptr || pItem->GetItemType() == kCategoryScroll)
        return false;
    const int nSlot = MapSlotToInventory(m_nPopupSlot);
    if (IsWeaponSlot(m_nPopupSlot))
        return pSprite->GetItemAbilityButtonList(nSlot, kWeaponLocation, kAllAbilities).size() > 1;
    if (IsQuickItemSlot(m_nPopupSlot))
        return pSprite->GetItemAbilityButtonList(nSlot, kItemLocation, kAllAbilities).size() > 1;
    return false;
}

void CScreenInventory::InitAbilityPanel()
{
    using namespace iab;
    m_pAbilityButtons.reset();
    m_nSelectedAbility = 0;
    CGameSprite* pSprite = ShownSprite();
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    if (pSprite != nullptr && pItem != nullptr) {
        const int nSlot = MapSlotToInventory(m_nPopupSlot);
        if (IsWeaponSlot(m_nPopupSlot)) {
            m_pAbilityButtons = std::make_unique<CButtonList>(
                pSprite->GetItemAbilityButtonList(nSlot, kWeaponLocation, kAllAbilities));
            m_nSelectedAbility = IsLauncher(*pItem)
                                     ? int32_t(pSprite->GetEquipment().m_selectedWeapon) - kFirstQuiver
                                     : int32_t(pSprite->GetQuickWeaponButton(m_nPopupSlot - 1).m_abilityId.m_nAbility);
        } else if (IsQuickItemSlot(m_nPopupSlot)) {
            m_pAbilityButtons = std::make_unique<CButtonList>(
                pSprite->GetItemAbilityButtonList(nSlot, kItemLocation, kAllAbilities));
            m_nSelectedAbility = int32_t(pSprite->GetQuickItemButton(m_nPopupSlot - 5).m_abilityId.m_nAbility);
        }
    }
    SetControlTextStrref(kAbilityPanel, kTitleLabel, int32_t(kTitleText));
}

void CScreenInventory::RefreshAbilityPanel()
{
    using namespace iab;
    CUIPanel* pPanel = Panel(kAbilityPanel);
    if (pPanel == nullptr)
        return;
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kWheelTarget)));
    for (int32_t n = 0; n < 3; n++) {
        const CButtonData* pEntry =
            m_pAbilityButtons != nullptr && size_t(n) < m_pAbilityButtons->size() ? &(*m_pAbilityButtons)[size_t(n)]
                                                                                 : nullptr;
        if (auto* pButton = dynamic_cast<CUIControlButtonInventoryP6C1*>(pPanel->GetControl(uint32_t(n) + 1)))
            pButton->SetButton(pEntry, pEntry != nullptr && n == m_nSelectedAbility, pEntry != nullptr);
        if (pEntry != nullptr)
            LabelSetTextf(pPanel, kFirstEntryLabel + uint32_t(n), "%s",
                          static_cast<const char*>(::FetchText(pEntry->m_nName)));
        else
            LabelSetTextf(pPanel, kFirstEntryLabel + uint32_t(n), "%s", "");
    }
    pPanel->InvalidateRect(nullptr);
}

void CScreenInventory::OnAbilityEntry(int32_t nButton)
{
    if (m_pAbilityButtons == nullptr || nButton < 1 || size_t(nButton) > m_pAbilityButtons->size())
        return;
    m_nSelectedAbility = nButton - 1;
    RefreshAbilityPanel();
}

void CScreenInventory::ApplyAbilityChoice()
{
    using namespace iab;
    CGameSprite* pSprite = ShownSprite();
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    if (pSprite != nullptr && pItem != nullptr && m_nSelectedAbility >= 0) {
        const int nSlot = MapSlotToInventory(m_nPopupSlot);
        const uint16_t nChoice = uint16_t(m_nSelectedAbility);
        if (IsWeaponSlot(m_nPopupSlot)) {
            if (IsLauncher(*pItem))
                pSprite->SelectWeaponAbility(uint8_t(kFirstQuiver + m_nSelectedAbility), 0, 1, 1);
            else
                pSprite->SelectWeaponAbility(uint8_t(nSlot), nChoice, 1, 1);
            const CButtonList entries = pSprite->GetItemAbilityButtonList(nSlot, kWeaponLocation, nChoice);
            if (!entries.empty())
                pSprite->SetQuickWeaponButton(m_nPopupSlot - 1, entries.front());
        } else if (IsQuickItemSlot(m_nPopupSlot)) {
            const CButtonList entries = pSprite->GetItemAbilityButtonList(nSlot, kItemLocation, nChoice);
            const bool bUsable = !entries.empty() && (entries.front().m_nCount != 0 || entries.front().m_bSecondFlag != 0);
            pSprite->SetQuickItemButton(m_nPopupSlot - 5, bUsable ? entries.front() : CButtonData());
        }
        if (CVisGame* pGame = Game())
            pGame->UpdateButtonBarForSelection();
    }
    m_pAbilityButtons.reset();
    ClosePopup();
}
