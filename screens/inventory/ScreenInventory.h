#pragma once

// The inventory screen: a party member's equipment, pack and the pile on
// the ground at its feet. The player drags items between the slots, onto
// the paperdoll and onto another member's portrait; the item being moved
// is held by the screen and shown as the pointer.
//
// Slot ids are the main panel's control ids: 1-4 weapons (inventory slots
// 35-38), 5-7 quick items (15-17), 11-17 and 21-26 the worn slots, 30-45
// the pack (id - 12) and 68-75 the eight ground slots onto the pile.

#include <cstdint>
#include <memory>

#include "app/ScreenBase.h"
#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "game/GameMode.h"
#include "resource/ResRef.h"
#include "screens/common/ScreenCommon.h"
#include "ui/GameButtonArray.h"
#include "video/VidFont.h"

class CGameSprite;
class CItem;
class CUIPanel;
class CVisGame;

class CScreenInventory : public CScreenBase {
public:
    static constexpr uint32_t kMainPanel = 2;
    static constexpr uint32_t kSplitPanel = 4, kDescriptionPanel = 5, kAbilityPanel = 6;
    static constexpr uint32_t kOneButtonMessage = 7, kTwoButtonMessage = 8, kThreeButtonMessage = 9;
    static constexpr uint32_t kMessageArea = 64, kGroundScrollBar = 66, kPaperdoll = 50;
    static constexpr int32_t kFirstGroundSlot = 68, kLastGroundSlot = 75;
    static constexpr int32_t kFirstPackSlot = 30, kLastPackSlot = 45;
    static constexpr uint16_t kWholeStack = 0xFFFF;
    static constexpr uint32_t kWhite = 0xFFFFFF;
    // Message-box kinds.
    enum EMessageKind : int32_t {
        kMessageRestApart = 0, kMessageRest = 1, kMessagePlain = 2, kMessageIdentify = 3,
        kMessageLearned = 4, kMessagePlain5 = 5, kMessageScrollRead = 6,
    };

    // Its control classes join the registry before any panel loads.
    CScreenInventory();
    ~CScreenInventory() override;

    // ---- Engine slots ----
    CFullKeyTableShort m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_DIMMED_RENDER_SLOT()
    void OnKeyDown(int32_t nKeys) override;
    bool CheckCtrl() override { return true; }
    void SetCtrl(bool bDown) override { m_nModifierState = bDown ? 1 : 0; }
    bool GetCtrl() override { return m_nModifierState != 0; }
    // The pointer buttons remember where the pointer was.
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnLButtonDblClk(int32_t x, int32_t y) override;
    void OnRButtonDown(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    // The wheel scrolls the ground slots while the main panel is up.
    void OnMouseWheel(bool bUp, int32_t nCount, int32_t nAmount, int32_t nUnused) override;
    void EngineGameInit() override;
    void EngineActivated() override;
    void EngineDeactivated() override;
    void TimerSynchronousUpdate() override;
    void OnRestButtonClick() override { OnRest(); }
    void OnLeaveEngine() override;
    void SelectPortrait(int32_t nSlot) override;

    // Run after the inventory became the active screen from the game.
    void OnOpenedFromGame();
    void OnSwitchedTo() { OnOpenedFromGame(); }

    // ---- The held item ----
    // The item on the pointer: the screen owns it and deletes the one it
    // held before (anything that is not an item is deleted at once).
    void SetHeldObject(COwnedObject* pObject);
    CItem* GetHeldObject() const { return m_pItemInHand; }
    int32_t GetItemSourceCharacter() const { return m_nItemSourceCharacter; }
    int32_t GetItemSourceSlot() const { return m_nItemSourceSlot; }
    // A message an effect leaves while the screen is the active one; the
    // next successful exchange with an equipment slot shows it. 0 none.
    void SetPendingMessage(int32_t nStrref) { m_nPendingMessage = nStrref; }
    int32_t GetPendingMessage() const { return m_nPendingMessage; }
    // The item hook: a gold item was taken from the ground into the purse.
    void OnGroundItemTaken(const CItem& item) { (void)item, m_nGroundItemsTaken++; }
    int32_t GetGroundItemsTaken() const { return m_nGroundItemsTaken; }
    // The sound of an exchange (InventoryItemSounds.cpp): the put-down
    // item's drop sound alone when one was put down, else the picked-up
    // item's take sound; ITEMTYPE's name first, then the category's own.
    static CResRef PlayItemSound(const CItem* pPutDown, const CItem* pPickedUp);
    static CResRef ChooseItemSound(const CItem* pPutDown, const CItem* pPickedUp);

    // ---- Slots and moving items (InventorySlots.cpp) ----
    // The inventory slot of a slot id; -1 for ground slots and other ids.
    static int32_t MapSlotToInventory(int32_t nSlotId);
    bool IsSlotShown(int32_t nSlotId);
    // The item of a slot with its name strref, icon, resource name and
    // count; false (pItem null) for an empty or unknown slot.
    bool GetSlotItem(int32_t nSlotId, CItem*& pItem, uint32_t& nName, CResRef& icon, CResRef& name,
                     uint16_t& nCount);
    // Exchanges the held item with a slot; nCount the items to take out of
    // a stack (kWholeStack all). True when something moved.
    bool SwapWithSlot(int32_t nSlotId, bool bReport, uint16_t nCount, bool bMergeStacks);
    bool GiveToPartyMember(int32_t nPartyIndex, bool bReport);
    bool PlaceByCategory();
    int32_t FindFreeSlot(int32_t nFirstId, int32_t nLastId);
    bool CanReachMember(int32_t nPartyIndex) const;
    bool IsMemberDead(int32_t nPartyIndex) const;
    int32_t GetGroundPile(int32_t nPartyIndex, bool bForce);
    void CompactGroundPiles();
    // The slot (by the search order of a drop) or portrait under a point:
    // the slot in main-panel coordinates, the portrait in screen ones.
    int32_t SlotFromPoint(const CPoint& pt) const;
    int32_t PortraitFromPoint(const CPoint& pt) const;
    // The slot buttons' mouse handling.
    void OnSlotPressed(int32_t nSlotId);
    void OnSlotReleased(int32_t nSlotId, bool bMovedAway, const CPoint& pt);
    void OnSlotDoubleClick(int32_t nSlotId, bool bMovedAway);
    void OnSlotRightClick(int32_t nSlotId);
    // Ground scrolling: the wheel by n lines, the arrows by two, the thumb.
    void ScrollGroundBy(bool bUp, int32_t nLines);
    void ScrollGroundArrow(bool bUp);
    void ScrollGroundToThumb(int32_t nPosition, int32_t nRange);
    int32_t GetGroundScroll() const { return m_nGroundScroll; }
    void UpdateCursor();

    // ---- The split panel ----
    void OpenSplitPanel(int32_t nSlotId);
    // One more (+1) or one less (-1), within 1 and the slot's count.
    void StepSplitCount(int32_t nDelta);
    // A typed count, taken when it lies within 1 and the slot's count.
    void TypeSplitCount(const CString& strText);
    int32_t GetSplitCount() const { return m_nSplitCount; }
    int32_t GetPopupSlot() const { return m_nPopupSlot; }
    // False (and the panel closed with 10161) when the slot has no item any
    // more; else the count clamped and shown.
    bool RefreshSplitPanel();

    // ---- Popups, messages and keys (InventoryPopups.cpp) ----
    void ShowPopup(uint32_t nPanelId);
    void ClosePopup();
    CUIPanel* GetTopPopup() const;
    uint32_t GetTopPopupId() const;
    int32_t GetPopupCount() const { return m_lPopupPanels.GetCount(); }
    void OnPopupDone();
    void OnPopupCancel();
    // Opens the message box of the kind with its text and button labels.
    void ShowMessageBox(int32_t nKind, uint32_t nText, const uint32_t* pButtons, int32_t nButtons);
    void OnMessageButton(int32_t nButton);
    int32_t GetMessageKind() const { return m_nMessageKind; }
    uint32_t GetMessageText() const { return m_nMessageText; }
    void OnRest();
    // The message area of the main panel shows the strref's text (-1
    // empties it) in that colour, while the inventory is active.
    void ShowMessage(int32_t nStrref, uint32_t nColor);
    int32_t GetShownMessage() const { return m_nShownMessage; }
    bool IsShowLeaveMessage() const { return m_bShowLeaveMessage != 0; }
    int32_t m_nUseButtonMode = -1;      // the description panel's use button
    int32_t m_nAbilityButtonMode = -1;  // and its ability button

    // ---- The item description panel (InventoryDescription.cpp) ----
    // Use-button modes.
    enum EUseMode : int32_t {
        kUseItem = 0, kUseLearn = 1, kUseBerry = 2, kUseStore = 3, kUseFood = 4, kUseTalk = 5, kUseRead = 6,
    };
    // Opening: enough lore identifies the item first.
    void InitDescriptionPanel();
    // resetScroll shows the text from its first line; else the top line stays.
    void RefreshDescriptionPanel(bool bResetScroll);
    void RefreshDescriptionButtons();
    bool HasAbilityChoice();
    void OnAbilityButton();
    bool IsUseEnabled();
    void OnUseButton();
    // Posts the item's own action at the head of the character's queue.
    void UseItem();
    void ReadScroll();
    // Learning the scroll's spell (InventoryLearning.cpp); its check shows
    // the result two ticks later.
    void LearnScroll();
    void CheckLearning();
    int32_t GetLearnCountdown() const { return m_nLearnCountdown; }
    bool IsLearnFailed() const { return m_bLearnFailed != 0; }
    int32_t GetLearnFailText() const { return m_nLearnFailText; }
    // The ability-choice panel (InventoryAbilities.cpp): its list of the
    // item's abilities, a click on entry button 1-3, done applies.
    void InitAbilityPanel();
    void RefreshAbilityPanel();
    void OnAbilityEntry(int32_t nButton);
    void ApplyAbilityChoice();
    int32_t GetSelectedAbility() const { return m_nSelectedAbility; }
    const CButtonList* GetAbilityButtons() const { return m_pAbilityButtons.get(); }
    // The identify box's buttons: 0 the spell, 1 the wand or scroll, 2 the
    // way out (InventoryIdentify.cpp).
    bool IsIdentifyOptionEnabled(int32_t nButton);
    void IdentifyBySpell();
    void IdentifyByItem();
    const CString& GetUseLabel() const { return m_useLabel; }
    const CString& GetUseDialog() const { return m_useDialog; }

private:
    // What GetSlotItem gives, in one piece.
    struct CSlotContent {
        CItem* pItem = nullptr;
        uint32_t nName = uint32_t(-1);
        CResRef icon, name;
        uint16_t nCount = 0;
    };
    CSlotContent SlotContent(int32_t nSlotId);
    CGameSprite* Sprite(int32_t nPartyIndex) const;
    CGameSprite* ShownSprite() { return Sprite(GetPortraitSelection()); }
    void UpdateMainPanel(bool bAll);
    void UpdateControllable();
    void UpdateGroundScrollBar();
    void RedrawSlots();
    void EnableMainPanels(bool bEnable);
    void RefreshPopup(uint32_t nPanelId);
    void InitMessageBox(CUIPanel& panel);
    bool IsMessageButtonEnabled(int32_t nButton);
    void ActOnKeyBinding(uint32_t nKey);
    // The exchange with each kind of slot; nStrref takes the refusal.
    bool SwapEquipment(CVisGame& game, CGameSprite& sprite, int16_t nParty, int32_t nSlotId, uint16_t nCount,
                       uint32_t& nStrref);
    bool SwapGround(CVisGame& game, int16_t nParty, int32_t nSlotId, uint16_t nCount, uint32_t& nStrref);
    void FollowQuickButtons(CGameSprite& sprite, int32_t nSlotId, bool bTakenOut, int32_t nLauncherButton,
                            bool bQuiverWasSelected, bool bFistWasSelected);
    // The held item queued for deletion; nothing held.
    void DeleteHeld();

    // The item of the popup's slot; null (the popup closed, 10161 shown)
    // when the slot lost it.
    CItem* PopupItemOrClose();
    // The use mode the item asks for, with the conversation of mode 5.
    int32_t ChooseUseMode(const CItem& item);
    // The slot of the identifying wand with a charge left, else of the
    // scroll; bUsableOnly asks that the character may use it. -1 none.
    int16_t FindIdentifyItem(bool bUsableOnly);
    // The character may learn the scroll's spell now.
    bool IsScrollLearnable(CItem& item);
    // The character already knows the spell the scroll teaches.
    bool KnowsTaughtSpell(const CItem& item);
    // The described item becomes known; the bar and the panel follow.
    void MarkDescribedItemIdentified();

    std::unique_ptr<CButtonList> m_pAbilityButtons;  // the ability panel's entries while it is up
    int32_t m_nSelectedAbility = -1;      // its choice
    CString m_useLabel;                   // the use button's text of an item with a conversation
    CString m_useDialog;                  // and its conversation
    CItem* m_pItemInHand = nullptr;       // on the pointer; owned
    int32_t m_nItemSourceCharacter = -1;  // party index the held item came from
    int32_t m_nItemSourceSlot = -1;       // and its slot id
    int32_t m_nGroundScroll = 0;          // ground-pile item in the first ground slot
    int32_t m_groundPileId[kMaxPortraits] = {-1, -1, -1, -1, -1, -1};
    int32_t m_bGroundPileChecked[kMaxPortraits] = {};
    int32_t m_nSplitCount = 0;
    int32_t m_nPopupSlot = -1;
    int32_t m_nPendingMessage = 0;
    int32_t m_bControllable = 0;
    int32_t m_nGroundItemsTaken = 0;      // gold items the item hook ran on
    int32_t m_nLearnCountdown = -1;       // the learning check's ticks; -1 idle
    int32_t m_bLearnFailed = 0;           // the last learning failed
    int32_t m_nLearnFailText = -1;        // and why
    CResRef m_learnSpell;                 // the spell last learned from a scroll
    int32_t m_bWasPaused = 0;             // the game was paused when the screen came up
    int32_t m_bShowLeaveMessage = 0;      // 11328 at the next activation
    uint8_t m_nModifierState = 0;         // Ctrl held
    CPoint m_ptMouse;                     // where the pointer was last
    CTypedPtrList<CUIPanel*> m_lPopupPanels{10};  // open popups, the top last; not owned
    int32_t m_nMessageKind = 0;
    uint32_t m_nMessageText = 0;
    int32_t m_nMessageButtons = 0;
    uint32_t m_nMessageButtonText[3] = {};
    int32_t m_nShownMessage = -1;         // strref in the message area, -1 none
    CVidFont m_fontTitle, m_fontText, m_fontTool;
};
