#pragma once

// The mouse pointer: which cursor picture shows and which of its frames.
// Created by the application's init before the screens; never deleted.

#include <cstdint>

class CGameCursor {
public:
    CGameCursor() = default;

    // Switches the pointer to cursor number nCursor. A frame of -1 starts
    // the cursor's animation at its beginning; bForce switches even when the
    // number does not change.
    void SetCursor(int32_t nCursor, bool bForce, int32_t nFrame);

    int32_t GetCursorNumber() const { return m_nCursor; }
    int32_t GetFrame() const { return m_nFrame; }
    // Switches made so far; the pointer is redrawn after each.
    uint32_t GetChangeCount() const { return m_nChanges; }
    // Whether the pointer is drawn; a movie hides it.
    void SetVisible(bool b) { m_bVisible = b ? 1 : 0; }
    bool IsVisible() const { return m_bVisible != 0; }

private:
    int32_t m_nCursor = 0;   // current cursor number; 0 is the default pointer
    int32_t m_nFrame = -1;   // frame shown, -1 for the animation's start
    uint32_t m_nChanges = 0; // switches made
    uint8_t m_bVisible = 1;  // drawn
};
