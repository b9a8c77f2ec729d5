// The world screen's container panel (panel 8): opening and closing it over
// the container a character loots, and the slot clicks that move an item
// between the container and the looter's backpack.
#include "screens/world/ScreenWorld.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/WorldPanelControls.h"
#include "ui/UIControl.h"
#include "ui/UIControlNumberDisplay.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace world_container {

constexpr int32_t kActionBar = 3;
constexpr int32_t kSmallMessage = 4;
constexpr uint32_t kPicture = 50, kContainerBar = 52, kLooterBar = 53, kEncumbrance = 54;
constexpr uint32_t kGoldLabel = 0x10000036;
constexpr uint32_t kSlotsShown = 6;
constexpr int16_t kFirstPack = 18, kLastPack = 33;
constexpr int32_t kPackSlots = kLastPack - kFirstPack + 1;
constexpr int32_t kLooterRows = 8, kLooterLastTop = 6, kRowsShown = 2;
constexpr uint16_t kAppend = 0x7FFF;
constexpr uint16_t kWholeStack = 0xFFFF;
constexpr char kGold[] = "MISC07";

struct CContainerLook {
    const char* pszOpen;
    const char* pszPicture;
    const char* pszClose;
};

// By container type 1-12; any other type has no sound and the body's picture.
CContainerLook LookOf(uint16_t nType)
{
    static constexpr CContainerLook kLooks[] = {
        {"GAM_12A1", "CONTSACK", "GAM_12A"}, {"AMB_D05A", "CONTCHST", "AMB_D05B"},
        {"AMB_D05A", "CONTDRWR", "AMB_D13"}, {"AMB_D18", "CONTGRND", ""},
        {"AMB_D08", "CONTTABL", ""},         {"AMB_D07", "CONTSHLF", ""},
        {"AMB_D07", "CONTALTR", ""},         {"AMB_D18", "", ""},
        {"GAM_06", "CONTBOOK", "GAM_05"},    {"AMB_D08G", "CONTBODY", ""},
        {"AMB_D12", "CONTBARL", "AMB_D13"},  {"AMB_D05A", "CONTCRAT", "AMB_D05B"},
    };
    if (nType >= 1 && nType <= 12)
        return kLooks[nType - 1];
    return {"", "CONTBODY", ""};
}

template <class T>
T* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<T*>(pObject) : nullptr;
}

// The looter when it resolves and this machine controls it.
CGameSprite* LocalLooter(CVisGame& game)
{
    CGameSprite* pLooter = Resolve<CGameSprite>(game.GetLootingCreatureId());
    return pLooter != nullptr && pLooter->IsLocallyControlled() ? pLooter : nullptr;
}

void PlayItemSound(const CItem* pPutDown, const CItem* pPickedUp)
{
    CScreenInventory::PlayItemSound(pPutDown, pPickedUp);
}

}  // namespace world_container

namespace wc = world_container;

int32_t CScreenWorld::GetContainerRowCount(int32_t nContainerId) const
{
    CVisGame* pGame = Game();
    const int64_t nItems = pGame != nullptr ? int64_t(pGame->GetContainerItemCount(nContainerId)) : 0;
    return int32_t((nItems + 2) / 3);
}

void CScreenWorld::OpenContainerPanel()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetLootingContainerId() == -1 ||
        pGame->GetGameMode().GetMode() == CGameMode::kModeDialogPaused)
        return;
    pGame->SetOpenContainerUser(pGame->GetLootingCreatureId());
    CloseModalPanel();
    SetModalPanel(kContainerPanelId);
    StopTimeForPanel();
    const CUIPanel* pSmall = m_manager.GetPanel(uint32_t(GetPanel7Id()));
    const CUIPanel* pLarge = m_manager.GetPanel(uint32_t(GetLargeMessagePanelId()));
    m_nRestoreMessagePanel = pSmall != nullptr && pSmall->IsActive()   ? GetPanel7Id()
                             : pLarge != nullptr && pLarge->IsActive() ? GetLargeMessagePanelId()
                                                                       : wc::kSmallMessage;
    for (int32_t nId : {wc::kActionBar, wc::kSmallMessage, GetPanel13Id(), GetPanel14Id(), GetLargeMessagePanelId(),
                        GetPanel7Id(), GetPanel29Id()})
        SetPanelActive(nId, false);
    SetPanelActive(kContainerPanelId, true);
    CUIPanel* pPanel = m_manager.GetPanel(kContainerPanelId);
    m_nContainerTopRow = 0;
    m_nLooterTopRow = 0;
    if (pPanel != nullptr) {
        auto* pBar = dynamic_cast<CUIControlScrollBarWorld*>(pPanel->GetControl(wc::kContainerBar));
        SetWheelTarget(pBar);
        for (uint32_t nId : {wc::kContainerBar, wc::kLooterBar})
            if (auto* pSide = dynamic_cast<CUIControlScrollBarWorld*>(pPanel->GetControl(nId)))
                pSide->ShowTopRow(0);
    }
    const wc::CContainerLook look = wc::LookOf(pGame->GetContainerType(pGame->GetLootingContainerId()));
    PlayPanelSound(look.pszOpen);
    if (auto* pPicture = pPanel != nullptr ? dynamic_cast<CUIControlButtonWorldP8C50*>(pPanel->GetControl(wc::kPicture))
                                           : nullptr) {
        CResRef picture;
        picture = look.pszPicture;
        pPicture->SetPicture(picture);
    }
    m_nShownGold = -1;
    RefreshContainerLooter();
}

void CScreenWorld::CloseContainerPanel()
{
    StopTimeForPanel();
    const int32_t nRestore = m_nRestoreMessagePanel;
    if (CUIPanel* pMessage = m_manager.GetPanel(uint32_t(nRestore))) {
        const uint32_t nControl = nRestore == wc::kSmallMessage ? kMessageControl : kMessagePanelControl;
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(pMessage->GetControl(nControl));
        CUIControlTextDisplay* pOld = m_pMessageText;
        if (pText != nullptr && pText != pOld) {
            const int32_t nFrom = pOld != nullptr && pOld->GetPanel() != nullptr ? int32_t(pOld->GetPanel()->GetId()) : -1;
            SetMessageText(pText);
            if (pOld != nullptr)
                pText->ShareLinesFrom(pOld);
            CopyChatEditBox(nFrom, nRestore);
        }
        SetPanelActive(nRestore, true);
    }
    SetPanelActive(kContainerPanelId, false);
    SetPanelActive(wc::kActionBar, true);
    if (CVisGame* pGame = Game()) {
        const int32_t nContainer = pGame->GetLootingContainerId();
        if (nContainer != -1 && wc::Resolve<CGameContainer>(nContainer) != nullptr) {
            PlayPanelSound(wc::LookOf(pGame->GetContainerType(nContainer)).pszClose);
            pGame->CompactContainerItems(nContainer);
        }
    }
    ResumeTimeForPanel();
    ClearModalPanel();
}

void CScreenWorld::InvalidateContainerSlot(uint32_t nContainerId, int16_t nItem)
{
    CUIPanel* pPanel = m_manager.GetPanel(kContainerPanelId);
    CVisGame* pGame = Game();
    if (pPanel == nullptr || !pPanel->IsActive() || pGame == nullptr ||
        int32_t(nContainerId) != pGame->GetLootingContainerId())
        return;
    if (nItem == -1) {
        for (uint32_t nId = 0; nId < wc::kSlotsShown; nId++)
            if (CUIControlBase* pSlot = pPanel->GetControl(nId))
                pSlot->InvalidateRect(nullptr);
        return;
    }
    const int64_t nShown = int64_t(nItem) - int64_t(m_nContainerTopRow) * 3;
    if (nShown >= 0 && nShown < int64_t(wc::kSlotsShown))
        if (CUIControlBase* pSlot = pPanel->GetControl(uint32_t(nShown)))
            pSlot->InvalidateRect(nullptr);
}

void CScreenWorld::RefreshContainerLooter()
{
    CVisGame* pGame = Game();
    CGameSprite* pLooter = pGame != nullptr ? wc::Resolve<CGameSprite>(pGame->GetLootingCreatureId()) : nullptr;
    CUIPanel* pPanel = m_manager.GetPanel(kContainerPanelId);
    if (pLooter == nullptr || pPanel == nullptr)
        return;
    if (auto* pLoad = dynamic_cast<CUIControlButtonWorldP8C54*>(pPanel->GetControl(wc::kEncumbrance))) {
        // The carrying capacity: the weight allowances of the strength and
        // of the exceptional strength, column 3 of their tables.
        static thread_local CRuleCellMemo s_strength("STRMOD", 3);
        static thread_local CRuleCellMemo s_strengthExtra("STRMODEX", 3);
        const CDerivedStats& stats = pLooter->GetActiveStats();
        pLoad->SetValues(int32_t(pLooter->GetInventoryWeight()),
                         s_strength.Read(stats.m_STR) + s_strengthExtra.Read(stats.m_STRExtra));
        int32_t nUsed = 0;
        for (int16_t n = wc::kFirstPack; n <= wc::kLastPack; n++)
            nUsed += pLooter->GetEquipment().m_items[n] != nullptr ? 1 : 0;
        pLoad->SetFrameValues(nUsed, wc::kPackSlots);
    }
    // The label changes only with the gold.
    if (int64_t(pGame->GetPartyGold()) != m_nShownGold) {
        m_nShownGold = int64_t(pGame->GetPartyGold());
        LabelSetTextf(pPanel, wc::kGoldLabel, "%d", int32_t(pGame->GetPartyGold()));
    }
}

void CScreenWorld::UpdateContainerGold()
{
    CVisGame* pGame = Game();
    CUIPanel* pPanel = m_manager.GetPanel(kContainerPanelId);
    if (m_nModalPanelId == kContainerPanelId && pGame != nullptr && pPanel != nullptr)
        LabelSetTextf(pPanel, wc::kGoldLabel, "%d", int32_t(pGame->GetPartyGold()));
    if (pGame != nullptr)
        m_nShownGold = int64_t(pGame->GetPartyGold());
}

// ---- Slot clicks ----

void CScreenWorld::RedrawContainerPanel()
{
    if (CUIPanel* pPanel = m_manager.GetPanel(kContainerPanelId))
        pPanel->InvalidateRect(nullptr);
}

void CScreenWorld::ScrollContainerSide(uint32_t nBar, int32_t nTop)
{
    int32_t& nRow = nBar == wc::kContainerBar ? m_nContainerTopRow : m_nLooterTopRow;
    if (nRow == nTop)
        return;
    nRow = nTop;
    CUIPanel* pPanel = m_manager.GetPanel(kContainerPanelId);
    if (auto* pBar = pPanel != nullptr ? dynamic_cast<CUIControlScrollBarWorld*>(pPanel->GetControl(nBar)) : nullptr)
        pBar->ShowTopRow(nTop);
}

// Back into the container at nIndex, else at its end, else the last resort.
static void ReturnToContainer(CVisGame& game, int32_t nContainer, uint16_t nIndex, CItem*& pHand, int32_t nLooter)
{
    uint32_t nStrref = 0;
    if (!game.MoveContainerItem(nContainer, nIndex, pHand, nStrref, wc::kWholeStack, false) || pHand != nullptr)
        game.MoveContainerItem(nContainer, wc::kAppend, pHand, nStrref, wc::kWholeStack, false);
    if (pHand != nullptr)
        game.PlaceItemLastResort(pHand, nLooter);
    pHand = nullptr;
}

void CScreenWorld::OnContainerSlotClick(int32_t nSlot)
{
    CVisGame* pGame = Game();
    CGameSprite* pLooter = pGame != nullptr ? wc::LocalLooter(*pGame) : nullptr;
    if (pLooter == nullptr)
        return;
    const int32_t nContainer = pGame->GetLootingContainerId();
    const uint16_t nIndex = uint16_t(std::min<int64_t>(int64_t(m_nContainerTopRow) * 3 + nSlot, wc::kAppend - 1));
    CItem* pHand = nullptr;
    uint32_t nStrref = 0;
    if (pGame->MoveContainerItem(nContainer, nIndex, pHand, nStrref, wc::kWholeStack, false) && pHand != nullptr)
        MoveIntoPack(*pGame, *pLooter, nContainer, nIndex, pHand);
    RefreshContainerLooter();
}

void CScreenWorld::MoveIntoPack(CVisGame& game, CGameSprite& looter, int32_t nContainer, uint16_t nIndex, CItem* pHand)
{
    wc::PlayItemSound(nullptr, pHand);
    if (pHand->GetResRef() == wc::kGold) {
        game.AddPartyGold(int32_t(pHand->GetRawUsage(0)));
        game.QueueObjectForDeletion(pHand);
    } else {
        CItem** items = looter.GetEquipment().m_items;
        int16_t nTarget = -1;
        for (int16_t n = wc::kFirstPack; n <= wc::kLastPack && nTarget == -1; n++) {
            const CItem* pItem = items[n];
            if (pItem == nullptr ||
                (pItem->GetResRef() == pHand->GetResRef() && pItem->GetMaxStackCount() > 1 &&
                 int32_t(pItem->GetStack()) + pHand->GetStack() < pItem->GetMaxStackCount()))
                nTarget = n;
        }
        const int16_t nParty = game.GetPartySlot(looter.GetId());
        if (nTarget == -1 || nParty < 0) {
            ReturnToContainer(game, nContainer, nIndex, pHand, looter.GetId());
            RedrawContainerPanel();
            return;
        }
        if (items[nTarget] == nullptr) {
            const int32_t nShown = nTarget - wc::kFirstPack;
            if (nShown < m_nLooterTopRow * 2 || nShown >= m_nLooterTopRow * 2 + 4)
                ScrollContainerSide(wc::kLooterBar, std::min(nShown / 2, wc::kLooterLastTop));
        }
        uint32_t nStrref = 0;
        if (!game.MoveInventoryItem(uint16_t(nParty), pHand, nTarget, nStrref, wc::kWholeStack, false, false) ||
            pHand != nullptr) {
            ReturnToContainer(game, nContainer, nIndex, pHand, looter.GetId());
            RedrawContainerPanel();
            return;
        }
    }
    CMessageItemRecord empty;
    PostObjectMessage(new CMessageSetContainerItem(empty, wc::kAppend, 1, nContainer, nContainer));
    RedrawContainerPanel();
}

void CScreenWorld::OnLooterSlotClick(int32_t nSlot)
{
    CVisGame* pGame = Game();
    CGameSprite* pLooter = pGame != nullptr ? wc::LocalLooter(*pGame) : nullptr;
    if (pLooter == nullptr)
        return;
    const int16_t nParty = pGame->GetPartySlot(pLooter->GetId());
    const int16_t nPack = int16_t(m_nLooterTopRow * 2 + nSlot + 8);
    const int32_t nContainer = pGame->GetLootingContainerId();
    CItem* pHand = nullptr;
    uint32_t nStrref = 0;
    if (nParty >= 0 && pGame->MoveInventoryItem(uint16_t(nParty), pHand, nPack, nStrref, wc::kWholeStack, false, false) &&
        pHand != nullptr) {
        int32_t nFree = 0;
        const CGameContainer* pContainer = wc::Resolve<CGameContainer>(nContainer);
        const int32_t nCount = pContainer != nullptr ? pContainer->GetItemCount() : 0;
        while (nFree < nCount && pContainer->PeekItem(nFree) != nullptr)
            nFree++;
        if (nFree < m_nContainerTopRow * 3 || nFree > m_nContainerTopRow * 3 + 5)
            ScrollContainerSide(wc::kContainerBar, nFree / 3);
        CItem* pItem = pHand;
        const uint16_t nIndex = uint16_t(std::min<int32_t>(nFree, wc::kAppend));
        bool bPlaced = pGame->MoveContainerItem(nContainer, nIndex, pHand, nStrref, wc::kWholeStack, false) &&
                       pHand == nullptr;
        if (!bPlaced && pHand == pItem)
            bPlaced = pGame->MoveContainerItem(nContainer, wc::kAppend, pHand, nStrref, wc::kWholeStack, false) &&
                      pHand == nullptr;
        if (bPlaced) {
            wc::PlayItemSound(pItem, nullptr);
        } else if (pHand != nullptr &&
                   (!pGame->MoveInventoryItem(uint16_t(nParty), pHand, nPack, nStrref, wc::kWholeStack, false, false) ||
                    pHand != nullptr)) {
            pGame->PlaceItemLastResort(pHand, pLooter->GetId());
        }
        RedrawContainerPanel();
    }
    RefreshContainerLooter();
}

int32_t CScreenWorld::GetContainerTopRowLimit(bool bContainerSide) const
{
    CVisGame* pGame = Game();
    if (!bContainerSide)
        return wc::kLooterLastTop;
    return pGame != nullptr ? GetContainerRowCount(pGame->GetLootingContainerId()) : 0;
}

int32_t CScreenWorld::GetContainerSideRows(bool bContainerSide) const
{
    return bContainerSide ? GetContainerTopRowLimit(true) + wc::kRowsShown : wc::kLooterRows;
}
