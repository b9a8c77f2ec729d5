#pragma once

// The mouse pointer: which picture the video layer draws at the mouse
// position. Created by the application's init before the screens; never
// deleted.
//
// Cursor numbers: the even numbers 0 to 46 are sequences of "CURSORS" (the
// next, odd sequence while a button is down); 100 the scroll arrow of
// "CURSARW" in the scroll direction; 101 the tooltip scroll; 102 an item or
// spell icon; any other number shows no pointer.

#include <cstdint>

#include "foundation/CString.h"
#include "ui/GameToolTip.h"
#include "video/VidCell.h"

class CUIControlBase;

class CGameCursor {
public:
    enum : int32_t {
        kCursorLastMain = 46,
        kCursorScroll = 100,
        kCursorToolTip = 101,
        kCursorIcon = 102,
    };
    static constexpr uint32_t kHighlightTint = 0xB4B4B4;
    static constexpr uint32_t kHighlightFlags = 0xA0000;

    CGameCursor();
    ~CGameCursor();
    CGameCursor(const CGameCursor&) = delete;
    CGameCursor& operator=(const CGameCursor&) = delete;

    // Binds the three animations and the tooltip's, initialises the
    // tooltip, and marks the pointer loaded.
    void LoadCursorVidCells();
    bool IsLoaded() const { return m_bLoaded != 0; }
    // Not loaded, the pointer is not drawn (a movie clears it while it
    // plays); the animations stay bound.
    void SetLoaded(bool bLoaded) { m_bLoaded = bLoaded ? 1 : 0; }

    // Switches the pointer to cursor nCursor with nShown drawn beside it
    // (-1 none). The same number and shown number again change nothing
    // unless bForce.
    void SetCursor(int32_t nCursor, bool bForce, int32_t nShown);
    // Shows an icon animation as the pointer (cursor 102); an icon that does
    // not exist shows "NOICON" and falls back to cursor 0. Returns the
    // cursor number before.
    int32_t SetIcon(const char* pszIcon, uint8_t bIconFlag, int32_t nShown);
    // The cell of the current number.
    CVidCell* GetCurrentVidCell();
    // The scroll arrow's sequence from the scroll direction.
    void SetScrollSequence();
    void SetScrollDirection(int32_t nDirection) { m_nScrollDirection = nDirection; }
    // The current pointer greyed: its tint and the video layer's drawing
    // flags.
    void SetTooltipHighlight(bool bOn);
    bool IsHighlighted();
    // A mouse button is down: even pointers show their pressed sequence.
    void SetPressed(bool bDown) { m_bPressed = bDown ? 1 : 0; }
    bool IsPressed() const { return m_bPressed != 0; }
    // The per-frame step: the current pointer's animation and the request
    // that the video layer draws it again.
    void UpdatePointer();

    // The tooltip of a talk-table line and an extra text (nothing for -1
    // with no extra text): the pointer state the screens apply becomes 101.
    void SetToolTip(int32_t nStrref, CUIControlBase* pOwner, const CString& strExtra);
    // The tooltip of a panel control: the strref's line after the name of
    // the first bound key (0xFFFF none; a key of 0 or space tries the
    // second), " : " and the hot-key option permitting. Nothing for -1.
    void SetControlToolTip(int32_t nStrref, CUIControlBase* pOwner, uint16_t nKey1, uint16_t nKey2,
                           const CString& strText);
    // The control whose tooltip shows gets ResetToolTip and is forgotten.
    void ReleaseToolTipOwner();
    CUIControlBase* GetToolTipOwner() const { return m_pToolTipOwner; }
    // Forgets (null) or records an owner without calling it.
    void SetToolTipOwner(CUIControlBase* pOwner) { m_pToolTipOwner = pOwner; }

    int32_t GetCursorNumber() const { return m_nCursor; }
    // The number the video layer draws beside the pointer; -1 without one.
    int32_t GetShownNumber() const;
    // The pointer-visible flag of the video layer (a movie hides it).
    void SetVisible(bool b);
    bool IsVisible() const { return m_bVisible != 0; }

    CVidCell& GetMainCell() { return m_vcMain; }
    CVidCell& GetScrollCell() { return m_vcScroll; }
    CVidCell& GetIconCell() { return m_vcIcon; }
    CGameToolTip& GetToolTip() { return m_toolTip; }

private:
    // The pointer cell the video layer holds; null without one.
    static CVidCell* VideoPointer();
    // Makes pCell the pointer with nShown beside it.
    static void ShowPointer(CVidCell* pCell, int32_t nShown);
    static void RequestRedraw();
    // Releases the owner when the pointer leaving was the tooltip.
    void LeaveToolTip();
    // The pending pointer state becomes the tooltip's.
    void ShowToolTip(CUIControlBase* pOwner);

    int32_t m_bLoaded = 0;              // the animations are bound
    CVidCell m_vcMain;                  // "CURSORS"
    CVidCell m_vcScroll;                // "CURSARW"
    CVidCell m_vcIcon;                  // an item or spell picture
    CGameToolTip m_toolTip;             // "TOOLSCRL"
    int32_t m_nWord1 = 0;               // kept for the screens; unused here
    int32_t m_nWord2 = 0;               //
    int32_t m_nCursor = -1;             // current cursor number
    int32_t m_nScrollDirection = 0;     // 0 .. 6
    int32_t m_bPressed = 0;             // a mouse button is down
    CUIControlBase* m_pToolTipOwner = nullptr; // control whose tooltip shows; not owned
    uint8_t m_bIconFlag = 0;            // handed to the video layer with the icon
    uint8_t m_bVisible = 1;             // the last visibility asked for
};
