#pragma once

// The action bar of the main game screen: twelve buttons whose use depends
// on the bar state that the selection sets (one state per class, 109 for a
// group, 0 for none).

#include <cstdint>

#include "resource/ResRef.h"

// What one action-bar button does when used.
struct CButtonData {
    uint16_t m_nKind = 0;     // kind of use
    int16_t m_nValue1 = -1;   // slot or spell level
    int16_t m_nValue2 = -1;   // ability
    CResRef m_resRef;         // item or spell resource
};

class CGameButtonArray {
public:
    static constexpr int32_t kNoButton = 100;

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
    // The use of the selected button while its order waits for targets, and
    // the special ability being aimed (-1 once its order is given).
    CButtonData m_selectedUse;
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

private:
    int32_t m_nState = 0;                     // current bar state
    int32_t m_nSavedState = 0;                // state before the last change
    int32_t m_nSelectedButton = kNoButton;    // the active button, 100 for none
    int32_t m_nButtonUpdates = 0;             // UpdateButtons calls
    uint32_t m_nWithheldOrders = 0;           // order kinds the bar does not offer, by bit
};
