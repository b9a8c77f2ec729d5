#pragma once

// The menus' input walk: the same tree walk as drawing finds the controls
// an event reaches; presses become rows of touches, drags become pans,
// slider moves or edits, and the controls' named child blocks ("OnDown",
// "OnUp", "OnEsc", "OnDrag", "update") run their statements.

#include <cstdint>

#include "ui/MenuLayout.h"

struct sql_database;
union SDL_Event;

constexpr int32_t MENU_EDIT_SIZE = 4096;  // an edit control's text, NUL included

// An event's position in the UI's logical coordinates; bHas is false for
// events that carry none (keys, text, wheel).
struct CMenuPoint {
    bool bHas = false;
    int32_t x = 0;
    int32_t y = 0;
};

// Walks the children of nParent (top-most first); true when one took the
// event. pPos null: no position, every visible area is reached.
bool MenuHandlePointer(sql_database* db, int32_t nParent, int32_t nParentInstance, int32_t nOwner,
                       const CMenuRect& area, const CMenuRect& clip, const CMenuPoint* pPos, SDL_Event* pEvent);
// From the last id to the first, runs the statement lists of the first
// control that has child blocks named pszEvent; true when one ran.
bool MenuFireEvent(sql_database* db, const int32_t* pIds, int32_t nIds, const char* pszEvent);
// Hands an event with a position to the panel controls an OLD row names;
// never takes it.
void ForwardEventToOldControl(sql_database* db, int32_t nStatements, const CMenuRect& area, const CMenuRect& clip,
                              const CMenuPoint* pPos, SDL_Event* pEvent);
// Records a press of a control: a touches row with @1 as its instance.
void InsertTouch(sql_database* db, const CMenuPoint& pos, uint8_t nButton, const char* pszType, int32_t nControl);
CMenuPoint GetEventPosition(const SDL_Event& event);
// A window point in the UI's logical coordinates (the video object's
// conversion; unchanged without one).
CMenuPoint ScaleWindowPoint(int32_t x, int32_t y);
// The mouse button an event names: the button number of a press or
// release, the low byte of a motion's held buttons.
uint8_t MenuEventButton(const SDL_Event& event);

// Applies a key (0: insert pszInsert) to the text at a character cursor,
// writing the new text into pBuffer (cut to nSize - 1 bytes) and pointing
// *ppszText at it. True when the edit control should be told.
bool EditTextApplyKey(char* pBuffer, int32_t nSize, const char** ppszText, int32_t* pnCursor, const char* pszInsert,
                      int32_t nKey);
// Copies characters [nFirst, nEnd) (nEnd -1: to the end) of UTF-8 text,
// whole characters only, cut to the room; returns the source byte offset at
// which the copy ended.
int32_t Utf8CopyRange(char* pDest, int32_t nSize, const char* pszSource, int32_t nFirst, int32_t nEnd);
// The number of characters of UTF-8 text.
int32_t Utf8Length(const char* pszText);

// Key capture: the next released key rebinds the binding that gui's
// "keybinding" names; every event until then is taken.
void MenuStartCapture();
bool MenuIsCapturing();
