#pragma once

// The action bar of the main game screen: twelve buttons whose use depends
// on the bar state that the selection sets (one state per class, 109 for a
// group, 0 for none).

#include <cstdint>
#include <vector>

#include "resource/ResRef.h"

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
    uint8_t m_bSecondFlag = 1;              // carried for the bar; copied as it is
};

// A list of buttons built for the bar; whoever asked for it owns it. The
// spell lists put their priest spells first and count them.
class CButtonList : public std::vector<CButtonData> {
public:
    int32_t m_nPriestCount = 0;             // priest-spell buttons at the head
};

class CGameButtonArray {
public:
    static constexpr int32_t kNoButton = 100;
    // The state that shows the special button list an effect gave the
    // creature (a choice of spells).
    static constexpr int32_t kStateSpecialList = 111;

    CGameButtonArray() = default;
    CGameButtonArray(const CGameButtonArray&) = delete;
    CGameButtonArray& operator=(const CGameButtonArray&) = delete;

    // Rebuilds the buttons for a bar state; the state kept before is the one
    // RestoreState goes back to.
    void SetState(int32_t nState)
    {
        m_nSavedState = m_nState;
        m_nState = nState;
    }
    int32_t GetState() const { return m_nState; }
    void RestoreState() { m_nState = m_nSavedState; }
    void SetSelectedButton(int32_t nButton) { m_nSelectedButton = nButton; }
    // The special ability being aimed (-1 once its order is given).
    int32_t m_nAimedAbility = 0;
    int32_t GetSelectedButton() const { return m_nSelectedButton; }
    // Whether the bar offers the order of a button kind (5 talk). The bar
    // in play offers every kind that its buttons have not taken away.
    bool IsOrderAllowed(uint16_t nKind) const { return nKind >= 32 || (m_nWithheldOrders & (1u << nKind)) == 0; }
    void SetOrderAllowed(uint16_t nKind, bool b)
    {
        if (nKind < 32)
            m_nWithheldOrders = b ? m_nWithheldOrders & ~(1u << nKind) : m_nWithheldOrders | (1u << nKind);
    }
    // Fills the buttons again for the selection as it stands; the buttons
    // themselves come with the action bar, until then the requests are
    // counted.
    void UpdateButtons() { m_nButtonUpdates++; }
    int32_t GetButtonUpdateCount() const { return m_nButtonUpdates; }
    // Draws the buttons of the current state again, as their data changed;
    // counted until the bar draws its buttons.
    void RefreshState() { m_nStateRefreshes++; }
    int32_t GetStateRefreshCount() const { return m_nStateRefreshes; }

private:
    int32_t m_nState = 0;                     // current bar state
    int32_t m_nSavedState = 0;                // state before the last change
    int32_t m_nSelectedButton = kNoButton;    // the active button, 100 for none
    int32_t m_nButtonUpdates = 0;             // UpdateButtons calls
    int32_t m_nStateRefreshes = 0;            // RefreshState calls
    uint32_t m_nWithheldOrders = 0;           // order kinds the bar does not offer, by bit
};
