#pragma once

// What the game screens share beyond the screen base: a key table with the
// buffer the event pump reports into right behind it, the tick that keeps
// the world running under a screen, the frame that draws the area dimmed
// under the panels, the mouse forwarders that keep the pointer's pressed
// flag, and the release of a capture when a screen is left. A screen puts
// these into its engine slots; one that needs more writes its own body.

#include <cstdint>

#include "app/KeyTables.h"

class CScreenBase;
class CUIManager;

// N key records and directly behind them one reported key code per record,
// filled with the short set (the first five records) or the full set.
template <int N, bool bShortSet = (N == kShortKeys)>
struct CScreenKeyTable {
    static constexpr int kCount = N;
    CKeyInfo m_keys[N] = {};
    uint32_t m_buffer[N] = {};
    CScreenKeyTable()
    {
        if constexpr (bShortSet)
            InitKeyTableShort(m_keys, kShortKeys);
        else
            InitKeyTableFull(m_keys, N);
    }
};
using CShortKeyTable = CScreenKeyTable<kShortKeys>;
using CFullKeyTableShort = CScreenKeyTable<kFullKeysShort>;
using CFullKeyTable = CScreenKeyTable<kFullKeys>;
// The help screen's: 95 records of which the short set fills five.
using CHelpKeyTable = CScreenKeyTable<kFullKeysShort, true>;

namespace screen_common {

// The world goes on as under the world screen, less what only the active
// world screen does; then the pointer shape, the manager's hover and
// tooltips, and the pointer.
void BackgroundTick(CScreenBase& screen);
// The save preview, the visible area under the scissor covered by a half
// black veil, the panels, and the frame's end with the pointer. Without a
// visible area only the panels go on the cleared frame.
void RenderSidePanelScreen(CScreenBase& screen);
// The same with a drawing of the screen's own over its panels, before the
// frame ends.
void RenderSidePanelScreen(CScreenBase& screen, void (*pfnOverPanels)(CScreenBase&));
// The dimming colour over the area: black at half alpha.
inline constexpr uint32_t kDimColor = 0x80000000u;
// A button goes down or up on the screen: the pointer's pressed flag
// follows it and the manager gets the position.
void PressAndForwardLButton(CUIManager& manager, int32_t x, int32_t y);
void PressAndForwardRButton(CUIManager& manager, int32_t x, int32_t y);
void ReleaseAndForwardLButton(CUIManager& manager, int32_t x, int32_t y);
void ReleaseAndForwardRButton(CUIManager& manager, int32_t x, int32_t y);
// A control that holds the mouse loses it; nothing without a capture.
void ReleaseMouseCapture(CUIManager& manager);
// The reported keys in order: Print Screen asks for a screenshot at the
// frame's end, every other key goes to the manager.
void ForwardKeys(CUIManager& manager, const uint32_t* pKeys, int32_t nKeys);

}  // namespace screen_common

// The engine slots of the key table, for a screen with a member m_keys of
// one of the tables above; a screen with keys of its own writes OnKeyDown
// and takes only the accessors.
#define SCREEN_KEY_ACCESSOR_SLOTS()                                                 \
    int16_t GetNumVirtualKeys() override { return int16_t(m_keys.kCount); }         \
    CKeyInfo* GetVirtualKeys() override { return m_keys.m_keys; }                   \
    uint32_t* GetVirtualKeysFlags() override { return m_keys.m_buffer; }
#define SCREEN_KEY_TABLE_SLOTS()  \
    SCREEN_KEY_ACCESSOR_SLOTS()   \
    void OnKeyDown(int32_t nKeys) override { screen_common::ForwardKeys(m_manager, m_keys.m_buffer, nKeys); }

// The modifier slots of a screen that tracks the key, with a flag member
// of the given type; a Ctrl that is stored but always reported as not held
// takes SCREEN_CTRL_STORED_SLOTS.
#define SCREEN_CTRL_SLOTS(T)                                      \
    bool CheckCtrl() override { return true; }                    \
    void SetCtrl(bool bDown) override { m_bCtrlKey = T(bDown); }  \
    bool GetCtrl() override { return m_bCtrlKey != 0; }           \
    T m_bCtrlKey = 0;
#define SCREEN_CTRL_STORED_SLOTS(T)                               \
    bool CheckCtrl() override { return true; }                    \
    void SetCtrl(bool bDown) override { m_bCtrlKey = T(bDown); }  \
    T m_bCtrlKey = 0;
#define SCREEN_SHIFT_SLOTS(T)                                       \
    bool CheckShift() override { return true; }                     \
    void SetShift(bool bDown) override { m_bShiftKey = T(bDown); }  \
    bool GetShift() override { return m_bShiftKey != 0; }           \
    T m_bShiftKey = 0;
#define SCREEN_CAPS_LOCK_SLOTS()                                              \
    bool CheckCapsLock() override { return true; }                            \
    void SetCapsLock(bool bOn) override { m_bCapsLockKey = int32_t(bOn); }    \
    bool GetCapsLock() override { return m_bCapsLockKey != 0; }               \
    int32_t m_bCapsLockKey = 0;
// The world's tick and the dimmed frame.
#define SCREEN_BACKGROUND_TICK_SLOT() \
    void TimerSynchronousUpdate() override { screen_common::BackgroundTick(*this); }
#define SCREEN_DIMMED_RENDER_SLOT() \
    void Render() override { screen_common::RenderSidePanelScreen(*this); }
// The press-and-forward bodies with their releases, and the capture's end
// when the screen is left.
#define SCREEN_LBUTTON_SLOTS()                                                                                     \
    void OnLButtonDown(int32_t x, int32_t y) override { screen_common::PressAndForwardLButton(m_manager, x, y); } \
    void OnLButtonUp(int32_t x, int32_t y) override { screen_common::ReleaseAndForwardLButton(m_manager, x, y); }
#define SCREEN_RBUTTON_SLOTS()                                                                                     \
    void OnRButtonDown(int32_t x, int32_t y) override { screen_common::PressAndForwardRButton(m_manager, x, y); } \
    void OnRButtonUp(int32_t x, int32_t y) override { screen_common::ReleaseAndForwardRButton(m_manager, x, y); }
#define SCREEN_RELEASE_CAPTURE_SLOT() \
    void EngineDeactivated() override { screen_common::ReleaseMouseCapture(m_manager); }
