// The item description panel of the inventory screen: the item's icon,
// name and text, identification by lore, and the use button that drinks,
// eats, opens, reads or talks with the item.

#include <cstdio>

#include "app/OstrelMesoth.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "game/GameJournal.h"
#include "game/GameServices.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"
#include "resource/TlkTable.h"
#include "screens/inventory/InventoryControls.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/ScreenWorld.h"
#include "script/Script.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace inventory_description {

constexpr uint32_t kTextArea = 5, kScrollBar = 6, kIcon = 2, kAbilityButton = 8, kUseButton = 9;
constexpr uint32_t kNameLabel = 0x10000000, kUnidentifiedLabel = 0x1000000B;
constexpr uint32_t kUnidentifiedText = 17108, kIdentifyText = 14133, kAbilitiesText = 11960;
constexpr uint32_t kKnownSpellText = 101768, kReadText = 74291, kScrollReadText = 74292, kOkText = 11973;
constexpr uint32_t kSlotEmptied = 10161;
constexpr uint32_t kTalkFlag = 0x800;
constexpr uint16_t kCategoryPotion = 9, kCategoryScroll = 11, kCategoryBag = 36, kCategoryFood = 38;
constexpr uint16_t kActionUseItem = 34, kActionStartDialog = 293, kLearnOpcode = 147;
constexpr int16_t kLoreStat = 25;
constexpr uint16_t kJournalKindInfo = 0;

// The use-button text of each mode; mode 5 takes the ITEMDIAL label.
constexpr int32_t kUseText[] = {19392, 17104, 10874, 44002, 4373, -1, int32_t(kReadText)};

// The opcode of effect nEffect of ability n; -1 when the item has none.
int32_t AbilityEffectOpcode(const CItem& item, int n, int nEffect)
{
    CGameEffect* pEffect = item.CreateAbilityEffect(n, nEffect, nullptr);
    const int32_t nOpcode = pEffect != nullptr ? int32_t(pEffect->GetOpcode()) : -1;
    delete pEffect;
    return nOpcode;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace inventory_description

namespace idesc = inventory_description;

CItem* CScreenInventory::PopupItemOrClose()
{
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    if (pItem != nullptr && ShownSprite() != nullptr)
        return pItem;
    m_nPopupSlot = -1;
    if (GetTopPopupId() == kDescriptionPanel || GetTopPopupId() == kAbilityPanel)
        ClosePopup();
    ShowMessage(int32_t(idesc::kSlotEmptied), kWhite);
    return nullptr;
}

void CScreenInventory::InitDescriptionPanel()
{
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    CGameSprite* pSprite = ShownSprite();
    if (pItem == nullptr || pSprite == nullptr)
        return;
    if (!pItem->IsIdentified() && int32_t(pItem->GetLoreToIdentify()) <= pSprite->GetDerivedStats().GetStat(idesc::kLoreStat)) {
        pItem->SetIdentified();
        if (CVisGame* pGame = Game())
            pGame->UpdateButtonBarForSelection();
    }
}

int32_t CScreenInventory::ChooseUseMode(const CItem& item)
{
    using namespace idesc;
    m_useDialog = CString();
    m_useLabel = CString();
    if ((item.GetFlags() & kTalkFlag) != 0) {
        CVisGame* pGame = Game();
        const C2DArray* pTable = pGame != nullptr ? pGame->GetRules().FindTable("itemDial") : nullptr;
        if (pTable != nullptr) {
            const CString row = item.GetResRef().GetResRefStr();
            m_useDialog = pTable->GetAt(CString("FILE"), row);
            int nLabel = -1;
            if (std::sscanf(static_cast<const char*>(pTable->GetAt(CString("LABEL"), row)), "%d", &nLabel) == 1)
                m_useLabel = ::FetchText(uint32_t(nLabel));
        }
        return kUseTalk;
    }
    switch (item.GetItemType()) {
    case kCategoryPotion: {
        const CString name = item.GetResRef().GetResRefStr();
        return name.CompareNoCase("gberry") == 0 ? kUseBerry : kUseItem;
    }
    case kCategoryBag: return kUseStore;
    case kCategoryFood: return kUseFood;
    default: return m_nUseButtonMode == kUseRead ? kUseRead : kUseLearn;
    }
}

void CScreenInventory::RefreshDescriptionPanel(bool bResetScroll)
{
    using namespace idesc;
    CUIPanel* pPanel = Panel(kDescriptionPanel);
    CItem* pItem = PopupItemOrClose();
    CGameSprite* pSprite = ShownSprite();
    if (pPanel == nullptr || pItem == nullptr || pSprite == nullptr)
        return;
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kScrollBar)));
    if (auto* pIcon = dynamic_cast<CUIControlButtonInventoryP4C0*>(pPanel->GetControl(kIcon)))
        pIcon->SetIcon(pItem->GetIcon());
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kTextArea))) {
        const int32_t nTop = pText->GetTopLineIndex();
        CString text = ::FetchText(pItem->GetDescriptionStrRef());
        text += "\n\n";
        text += pItem->GetUsabilityText();
        pText->RemoveAll();
        CString initial;
        const bool bDropCapital = g_pOstrelMesoth != nullptr && g_pOstrelMesoth->IsDropCapitals();
        if (bDropCapital && !text.IsEmpty() && IsLetter(text[0])) {
            initial = text.Left(1);
            text = text.Mid(1);
        }
        pText->DisplayStringDefaultColors(initial, text, -1, true);
        if (!bResetScroll)
            pText->SetTopLineByIndex(nTop);
    }
    const CString name = ::FetchText(pItem->GetNameStrRef());
    if (KnowsTaughtSpell(*pItem))
        LabelSetTextf(pPanel, kNameLabel, "%s - %s", static_cast<const char*>(name),
                      static_cast<const char*>(::FetchText(kKnownSpellText)));
    else
        LabelSetTextf(pPanel, kNameLabel, "%s", static_cast<const char*>(name));
    if (pItem->IsIdentified())
        LabelSetTextf(pPanel, kUnidentifiedLabel, "%s", "");
    else
        SetControlTextStrref(kDescriptionPanel, kUnidentifiedLabel, int32_t(kUnidentifiedText));
    RefreshDescriptionButtons();
    pPanel->InvalidateRect(nullptr);
}

void CScreenInventory::RefreshDescriptionButtons()
{
    using namespace idesc;
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    CUIPanel* pPanel = Panel(kDescriptionPanel);
    if (pItem == nullptr || pPanel == nullptr)
        return;
    const int32_t nAbilityMode = pItem->IsIdentified() ? 0 : 1;
    if (nAbilityMode != m_nAbilityButtonMode) {
        m_nAbilityButtonMode = nAbilityMode;
        SetControlTextStrref(kDescriptionPanel, kAbilityButton,
                             int32_t(nAbilityMode == 1 ? kIdentifyText : kAbilitiesText));
    }
    if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kAbilityButton))) {
        const bool bChoice = HasAbilityChoice();
        pButton->SetEnabled(bChoice);
        pButton->SetActive(bChoice);
        pButton->SetInactiveRender(bChoice);
    }
    const int32_t nUseMode = ChooseUseMode(*pItem);
    if (nUseMode != m_nUseButtonMode) {
        m_nUseButtonMode = nUseMode;
        if (nUseMode == kUseTalk) {
            if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kUseButton)))
                pButton->SetText(m_useLabel);
        } else {
            SetControlTextStrref(kDescriptionPanel, kUseButton, kUseText[nUseMode]);
        }
    }
    if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kUseButton))) {
        const bool bUse = IsUseEnabled();
        pButton->SetEnabled(bUse);
        pButton->SetActive(bUse);
        pButton->SetInactiveRender(bUse);
    }
}

void CScreenInventory::OnAbilityButton()
{
    if (PopupItemOrClose() == nullptr || !HasAbilityChoice())
        return;
    if (m_nAbilityButtonMode == 1) {
        const uint32_t buttons[] = {17105, 17106, 13727};
        ShowMessageBox(kMessageIdentify, 19394, buttons, 3);
    } else {
        ShowPopup(kAbilityPanel);
    }
}

bool CScreenInventory::IsUseEnabled()
{
    using namespace idesc;
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    CVisGame* pGame = Game();
    if (pItem == nullptr || pGame == nullptr || ShownSprite() == nullptr)
        return false;
    uint32_t nStrref = 0;
    switch (m_nUseButtonMode) {
    case kUseItem:
    case kUseBerry:
    case kUseStore:
    case kUseFood:
    case kUseTalk: return pGame->CanUseItem(uint16_t(GetPortraitSelection()), pItem, nStrref);
    case kUseLearn:
        if (pItem->GetItemType() != kCategoryScroll)
            return false;
        if (AbilityEffectOpcode(*pItem, 1, 0) != kLearnOpcode) {
            if (AbilityEffectOpcode(*pItem, 0, 0) != -1)
                return false;
            m_nUseButtonMode = kUseRead;
            SetControlTextStrref(kDescriptionPanel, kUseButton, int32_t(kReadText));
            return true;
        }
        return IsScrollLearnable(*pItem);
    case kUseRead: return pItem->GetItemType() == kCategoryScroll && AbilityEffectOpcode(*pItem, 0, 0) == -1;
    default: return false;
    }
}

void CScreenInventory::OnUseButton()
{
    CItem* pItem = PopupItemOrClose();
    if (pItem == nullptr || !IsUseEnabled())
        return;
    switch (m_nUseButtonMode) {
    case kUseItem:
    case kUseBerry:
        UseItem();
        ClosePopup();
        PlayGUISound("GAM_07");
        break;
    case kUseLearn:
        LearnScroll();
        ClosePopup();
        break;
    case kUseStore:
        if (CGameSprite* pSprite = ShownSprite()) {
            if (CScreenWorld* pWorld = WorldScreen())
                pWorld->StartStore(pSprite->GetStoredAIType(), pSprite->GetStoredAIType(), pItem->GetResRef(), 1,
                                   0, 0);
        }
        break;
    case kUseFood:
        UseItem();
        ClosePopup();
        PlayGUISound("EFF_P86");
        break;
    case kUseTalk:
        UseItem();
        ClosePopup();
        break;
    case kUseRead:
        ClosePopup();
        PlayGUISound("GAM_25B");
        ReadScroll();
        break;
    default: break;
    }
}

void CScreenInventory::UseItem()
{
    using namespace idesc;
    CGameSprite* pSprite = ShownSprite();
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    if (pSprite == nullptr || pItem == nullptr)
        return;
    CObjectSpecifier self;
    self.SetInstance(pSprite->GetId());
    CScriptAction action;
    if ((pItem->GetFlags() & kTalkFlag) != 0) {
        action = CScriptAction(kActionStartDialog, self, 0, 0, 1);
        action.SetString1(m_useDialog);
    } else if (pItem->GetItemType() == kCategoryPotion || pItem->GetItemType() == kCategoryFood) {
        action = CScriptAction(kActionUseItem, self, MapSlotToInventory(m_nPopupSlot), 0, 0);
        action.SetString2(pItem->GetResRef().GetResRefStr());
    } else {
        return;
    }
    PostSpriteMessage(new CMessageInsertAction(action, pSprite->GetId(), pSprite->GetId()));
}

void CScreenInventory::ReadScroll()
{
    using namespace idesc;
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    CVisGame* pGame = Game();
    if (pItem == nullptr || pGame == nullptr || pItem->GetItemType() != kCategoryScroll)
        return;
    pGame->GetJournal().AddEntry(pItem->GetDescriptionStrRef(), kJournalKindInfo);
    const uint32_t buttons[] = {kOkText};
    ShowMessageBox(kMessageScrollRead, kScrollReadText, buttons, 1);
}
