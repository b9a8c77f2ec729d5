#pragma once

// The action bar of the main game screen: twelve buttons whose use depends
// on the bar state that the selection sets (one state per class, 109 for a
// group, 0 for none) and on the choice states that open from them (lists of
// spells, item abilities, weapon abilities and formations). Button n is
// shown by control n of panel 3 of the main game screen.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "resource/ResRef.h"
#include "video/VidCell.h"

// What a button uses. Kind 1 is a spell (named by the resource name), 2 an
// item's ability (slot and ability index); 3, 4 and 5 are the bar's own
// special-ability kinds. An empty id holds 0xFFFF in its three words.
struct CAbilityId {
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint16_t kSpell = 1;
    static constexpr uint16_t kItem = 2;

    uint16_t m_nKind = kNone;         // what is used
    uint16_t m_nSlot = kNone;         // inventory slot of the item
    uint16_t m_nAbility = kNone;      // ability index
    CResRef m_resRef;                 // the spell; empty for items
    uint8_t m_nTargetKind = 0;        // target byte of the ability (0x0C)
    uint8_t m_nTargetCount = 0;       // its target count (0x0D)
    uint32_t m_nTooltip = uint32_t(-1); // strref of the tooltip, -1 none

    // The id of a memorised spell's buttons, and of an item ability's.
    static CAbilityId OfSpell(const CResRef& spell)
    {
        CAbilityId id;
        id.m_nKind = kSpell;
        id.m_resRef = spell;
        return id;
    }
    static CAbilityId OfItem(int nSlot, int nAbility)
    {
        CAbilityId id;
        id.m_nKind = kItem;
        id.m_nSlot = uint16_t(nSlot);
        id.m_nAbility = uint16_t(nAbility);
        return id;
    }

    // Kind, slot, ability and the raw 8 bytes of the name; the target
    // bytes and the tooltip do not take part.
    bool IsEqual(const CAbilityId& other) const
    {
        return m_nKind == other.m_nKind && m_nSlot == other.m_nSlot && m_nAbility == other.m_nAbility &&
               m_resRef == other.m_resRef;
    }
};

// One button of the bar with what it shows: the picture and name of the
// ability, those of the launcher it is fired from, and the uses left.
struct CButtonData {
    CResRef m_icon;                         // button picture
    uint32_t m_nName = uint32_t(-1);        // strref of the name
    CResRef m_launcherIcon;                 // launcher picture, empty when none
    uint32_t m_nLauncherName = uint32_t(-1); // strref of the launcher's name
    uint16_t m_nCount = 0;                  // uses left shown on the button
    CAbilityId m_abilityId;                 // what it uses
    uint8_t m_bDisabled = 0;                // shown but not usable
    uint8_t m_bSecondFlag = 1;              // the bar shows m_nCount only while set
};

// A list of buttons built for the bar; whoever asked for it owns it. The
// spell lists put their priest spells first and count them.
class CButtonList : public std::vector<CButtonData> {
public:
    int32_t m_nPriestCount = 0;             // priest-spell buttons at the head
};

// One button of the bar as the last fill left it.
struct CGameButtonArrayButton {
    uint32_t m_bPresent = 0;      // the button shows something
    uint32_t m_bIconButton = 0;   // it draws icons (quick slots, list entries, formations)
    uint32_t m_bFrameButton = 0;  // it is a picture of "GUIBTACT"
    int32_t m_nFrameNormal = -1;  // frame while not active; -1 none
    int32_t m_nFrameActive = -1;  // frame while active; -1 none
    CVidCell m_vcIcon;            // the icon
    CVidCell m_vcSecondIcon;      // drawn under the icon (a ranged weapon's launcher)
    uint32_t m_bSelected = 0;     // the active button
    uint32_t m_bInUse = 0;        // this quick weapon is the one in use
    int32_t m_nCount = 0;         // number at the lower right (drawn as 16 bits)
    int32_t m_nCharges = 0;       // number at the lower left (drawn as 16 bits)
    uint32_t m_bDisabled = 0;     // greyed, clicks ignored
    // The names the icons were set from: a cell forgets a name the index
    // does not know, and the fist rule compares names.
    CResRef m_icon;
    CResRef m_secondIcon;

    void SetIcons(const CResRef& icon, const CResRef& second);
};

class CGameButtonArray {
public:
    static constexpr int32_t kButtons = 12;
    static constexpr int32_t kNoButton = 100;
    // The state that shows the special button list an effect gave the
    // creature (a choice of spells).
    static constexpr int32_t kStateSpecialList = 111;

    // Button types; each named one is clicked by the key binding of its name.
    enum : int32_t {
        kTypeBattleSong = 2,
        kTypeCastSpell = 3,
        kTypeTrapDetection = 4,
        kTypeDialog = 5,
        kTypeGuard = 7,
        kTypeGroupAttack = 8,
        kTypeSpecialAbilities = 10,
        kTypeStealth = 11,
        kTypeThieving = 12,
        kTypeTurnUndead = 13,
        kTypeUseItem = 14,
        kTypeGroupStop = 15,
        kTypeFormationSlot = 16,  // 16-20
        kTypeItemSlot = 21,       // 21-23
        kTypeSpellSlot = 24,      // 24-26
        kTypeWeaponSlot = 27,     // 27-30
        kTypeListEntry = 31,      // 31-42
        kTypePreviousPage = 43,
        kTypeNextPage = 44,
        kTypeToSecondPart = 67,
        kTypeToFirstPart = 69,
        kTypeEmpty = 100,
    };
    // Button locations of the abilities the lists gather, the inventory
    // slots of quick item and weapon slot 0, and every ability of an item.
    static constexpr int32_t kLocationWeapon = 1, kLocationCastSpell = 2, kLocationItem = 3, kLocationSpecial = 4;
    static constexpr int32_t kItemInventorySlot = 15, kWeaponInventorySlot = 35;
    static constexpr uint16_t kEveryAbility = 0xFFFF;
    static constexpr uint16_t kNoKey = 65535;
    // The key binding that clicks a button type, kNoKey for none.
    static uint16_t GetKeyBinding(int32_t nType);

    // The spells of key bindings 48 to 173, in binding order.
    static constexpr int32_t kSpellHotKeys = 126;
    static constexpr uint16_t kFirstSpellHotKey = 48;
    static const CResRef& GetSpellHotKeySpell(int32_t n);
    // The binding of a spell's hot key; kNoKey when it has none.
    static uint16_t FindSpellHotKey(const CResRef& spell);

    CGameButtonArray();
    ~CGameButtonArray();
    CGameButtonArray(const CGameButtonArray&) = delete;
    CGameButtonArray& operator=(const CGameButtonArray&) = delete;

    // ---- States ----
    // Rebuilds the bar for a state: the button types, the choice list and
    // the state members, then the buttons' contents. A value that is no
    // state gives the empty bar, state 0.
    void SetState(int32_t nState);
    // Back to the previous state (the current one again when there is
    // none); the toggle of a combined list leads to its second part again.
    bool RestoreState();
    // The current state rebuilt, keeping the state it goes back to.
    void RefreshState();
    int32_t GetState() const { return m_nState; }
    int32_t GetPreviousState() const { return m_nPreviousState; }
    bool IsStateOverridden() const { return m_nState != m_nPreviousState; }
    void SetSelectedButton(int32_t nType) { m_nSelectedType = nType; }
    int32_t GetSelectedButton() const { return m_nSelectedType; }
    const CGameButtonArrayButton& GetButton(int32_t n) const { return m_buttons[n < 0 || n >= kButtons ? 0 : n]; }
    int32_t GetButtonType(int32_t n) const { return m_nButtonType[n < 0 || n >= kButtons ? 0 : n]; }

    // ---- The choice list of the list states ----
    static CButtonList* s_pChoiceList;
    static void FreeChoiceList();
    // A new list for the first selected creature, owned by the caller:
    // 1 the abilities of the item in slot nIndex, 2 the castable spells of
    // the "Cast Spell" button, 3 the abilities of quick item slot nIndex
    // (or, with bFlag or without the quick item mapping, every usable item
    // ability), 4 the special abilities, 5 the list an effect gave it. Null
    // for another kind or without a creature.
    static CButtonList* GetChoiceList(int32_t nIndex, int32_t nKind, bool bFlag);

    // ---- Contents ----
    // Fills every button and its control's tooltip for the state, the
    // leader and the choice list; nothing without the main game screen's
    // panel 3.
    void UpdateButtons();
    // False when the leader's permission flag for the type is set.
    bool IsButtonTypeAllowed(int32_t nType) const;
    // The first enabled button of the type; -1 when there is none.
    int32_t FindButton(int32_t nType) const;
    uint8_t GetLeaderModalState() const;
    // Quick slot nSlot of the first selected creature (nKind 1 weapon, 2
    // spell, 3 item); out is left as it is without one.
    void GetQuickButtonData(uint8_t nSlot, CButtonData& out, int32_t nKind) const;
    // The leader's weapon in use; out is left as it is without a leader.
    void GetCurrentWeaponButton(CButtonData& out) const;
    // The button control of panel 3 draws the frame first, then the icon;
    // both are true for an index outside the bar or a button not shown.
    bool DrawButtonFrame(const CPoint& ptOrigin, const CRect& rClip, bool bPressed, int32_t n);
    bool DrawButtonIcon(const CPoint& ptOrigin, const CRect& rClip, bool bPressed, int32_t n);

    // ---- Clicks (GameButtonArrayClicks.cpp) ----
    // A left click on button n: the button's action for the selection
    // leader, a choice state opened, a list paged or an entry picked. A
    // right click: a quick slot's choice state opened, or a spell entry's
    // description shown. False for an index outside the bar.
    bool OnButtonClick(int32_t n);
    bool SetQuickSlot(int32_t n);
    // The leader uses an entry; bImmediate acts at once when no target is
    // needed, else only the targeting starts. False without a leader.
    bool UseItemButton(const CButtonData& entry, bool bImmediate);
    bool UseSpellButton(const CButtonData& entry, bool bImmediate);
    bool UseAbilityButton(const CButtonData& entry);
    bool UseSpecialButton(const CButtonData& entry, bool bImmediate);
    // Quick slot nSlot of the leader used (nKind 1 weapon, 2 spell, 3 item)
    // or filled with a copy of an entry.
    void UseQuickSlot(int32_t nSlot, int32_t nKind);
    void StoreQuickButton(const CButtonData& entry, int32_t nSlot, int32_t nKind);

    // The calls of UpdateButtons and RefreshState from outside the bar.
    int32_t GetButtonUpdateCount() const { return m_nButtonUpdates; }
    int32_t GetStateRefreshCount() const { return m_nStateRefreshes; }

    CGameButtonArrayButton m_buttons[kButtons];
    int32_t m_nButtonType[kButtons];
    int32_t m_nState = 0;             // current bar state
    int32_t m_nPreviousState = 0;     // the state a choice state goes back to
    CVidCell m_vcSelectFrames;        // "GUIWDBUT": behind the active icon button
    CVidCell m_vcActionFrames;        // "GUIBTACT": the frame buttons' pictures
    int32_t m_nChoiceIndex = 0;       // the quick slot a choice state fills
    int32_t m_nListTop = 0;           // first list entry shown
    int32_t m_nSelectedType = kNoButton; // type of the active button, 100 none
    int32_t m_nListSplit = 0;         // entries of a combined list's first part
    uint32_t m_bListFirstPart = 1;    // where a combined list's toggle leads
    // The special ability being aimed (-1 once its order is given).
    int32_t m_nAimedAbility = 0;

private:
    // The first selected creature; null when none or its id is stale.
    static class CGameSprite* GetLeader();
    // The leader has an entry of a button location (2 "Cast Spell", 3 the
    // usable items, 4 "Special Abilities").
    static bool HasEntryOfKind(class CGameSprite* pLeader, int32_t nKind);
    // The clicks by state.
    void ClickFormationChoice(int32_t n);
    void ClickWeaponChoice(int32_t n);
    void ClickSpecialList(int32_t n, int32_t nType);
    void ClickList(int32_t n, int32_t nType);
    // What a list state does with the entry picked.
    void UseListEntry(const CButtonData& entry);
    void ClickGroup(int32_t nType);
    void ClickBase(int32_t n, int32_t nType);
    // A base-state click on a targeted order ("Dialog", "Group Attack",
    // "Guard / Protect"): on, or off when already on.
    void ToggleOrder(int32_t nType);
    void ClickModal(class CGameSprite& leader, int32_t nType);
    void ClickQuickSlot(class CGameSprite& leader, int32_t n, int32_t nType);
    // The right clicks: the description of shown entry n of the cast or
    // ability list, and the choice state of a quick slot.
    void ShowDescription(int32_t nShown);
    void OpenSlotChoice(int32_t nType);
    // A page button moves the list top; false for any other type.
    bool PageList(int32_t nType, int32_t nPageSize);
    // Back to the previous state after a list click; one that used no
    // entry also clears the active button.
    void LeaveList(bool bUsed);
    // The entry a list state's button n shows; false when none is there.
    bool FindEntry(int64_t nPosition, CButtonData& entry) const;
    // The list state a spell list opens for the leader: 113 for a
    // multi-class that casts from both parts, 103 otherwise.
    static int32_t CastListState(const class CGameSprite& leader);
    void SetTypes(std::initializer_list<int32_t> types);
    // Types of a list state: entries only, or the page buttons around them.
    void SetListTypes(size_t nEntries, int32_t nFirst);
    // The index of the type's permission flag among the leader's; -1 none.
    static int32_t PermissionFlag(int32_t nType);
    static bool IsAllowedFor(const class CGameSprite* pLeader, int32_t nFlag);
    // The body of UpdateButtons, which SetState also runs.
    void FillButtons();
    void FillButton(int32_t n, class CUIControlBase* pControl, class CGameSprite* pLeader, CButtonData& quick,
                    CButtonData& inUse, bool& bFistFree);
    void FillFrameButton(int32_t n, class CUIControlBase* pControl, class CGameSprite* pLeader);
    void FillIconButton(int32_t n, class CUIControlBase* pControl, class CGameSprite* pLeader, CButtonData& quick,
                        CButtonData& inUse, bool& bFistFree);
    void FillListEntries(class CGameSprite* pLeader);

    int32_t m_nButtonUpdates = 0;
    int32_t m_nStateRefreshes = 0;
    bool m_bInUseRead = false;  // the pass has asked for the weapon in use
};
