#include "app/KeyTables.h"

#include <SDL_keycode.h>

namespace {

// A delay of 255 lets a held key report only its first press in practice.
constexpr uint8_t kNoRepeat = 255;
// Arrows, plus and minus repeat from the fourth key-down on.
constexpr uint8_t kQuickDelay = 4;

struct CKeyDefault {
    uint32_t nKeyCode;  // SDL key code
    uint8_t nDelay;     // 0: the application's repeat delay
    uint8_t nRate;      // 0: the application's repeat rate
};

// No SDL name exists for this code; it is kept as it stands.
constexpr uint32_t kKeyE5 = 0xE5;

constexpr CKeyDefault s_fullSet[kFullKeys] = {
    {SDLK_ESCAPE, kNoRepeat, 0},
    {SDLK_1, 0, 0}, {SDLK_2, 0, 0}, {SDLK_3, 0, 0}, {SDLK_4, 0, 0}, {SDLK_5, 0, 0},
    {SDLK_6, 0, 0}, {SDLK_7, 0, 0}, {SDLK_8, 0, 0}, {SDLK_9, 0, 0},
    {SDLK_SPACE, kNoRepeat, 0},
    {SDLK_a, 0, 0}, {SDLK_b, 0, 0}, {SDLK_c, 0, 0}, {SDLK_d, 0, 0}, {SDLK_e, 0, 0},
    {SDLK_f, 0, 0}, {SDLK_g, 0, 0}, {SDLK_h, 0, 0}, {SDLK_i, 0, 0}, {SDLK_j, 0, 0},
    {SDLK_k, 0, 0}, {SDLK_l, 0, 0}, {SDLK_m, 0, 0}, {SDLK_n, 0, 0}, {SDLK_o, 0, 0},
    {SDLK_p, 0, 0}, {SDLK_q, 0, 0}, {SDLK_r, 0, 0}, {SDLK_s, 0, 0}, {SDLK_t, 0, 0},
    {SDLK_u, 0, 0}, {SDLK_v, 0, 0}, {SDLK_w, 0, 0}, {SDLK_x, 0, 0}, {SDLK_y, 0, 0},
    {SDLK_z, 0, 0},
    {SDLK_0, 0, 0},
    {SDLK_BACKSPACE, 0, 0},
    {SDLK_END, kNoRepeat, 0},
    {SDLK_HOME, kNoRepeat, 0},
    {SDLK_LEFT, kQuickDelay, 0}, {SDLK_UP, kQuickDelay, 0},
    {SDLK_RIGHT, kQuickDelay, 0}, {SDLK_DOWN, kQuickDelay, 0},
    {SDLK_PRINTSCREEN, kNoRepeat, 0},
    {SDLK_INSERT, kNoRepeat, 0},
    {SDLK_DELETE, 0, 0},
    {SDLK_KP_0, kNoRepeat, 0},
    {SDLK_KP_1, kNoRepeat, 0}, {SDLK_KP_2, kNoRepeat, 0}, {SDLK_KP_3, kNoRepeat, 0},
    {SDLK_KP_4, kNoRepeat, 0}, {SDLK_KP_5, kNoRepeat, 0}, {SDLK_KP_6, kNoRepeat, 0},
    {SDLK_KP_7, kNoRepeat, 0}, {SDLK_KP_8, kNoRepeat, 0}, {SDLK_KP_9, kNoRepeat, 0},
    {SDLK_ASTERISK, kNoRepeat, 0},
    {SDLK_PLUS, kQuickDelay, 0},
    {SDLK_SEPARATOR, kNoRepeat, 0},
    {SDLK_MINUS, kQuickDelay, 0},
    {SDLK_PERIOD, kNoRepeat, 0},
    {SDLK_SLASH, kNoRepeat, 0},
    {SDLK_F1, kNoRepeat, 0}, {SDLK_F2, kNoRepeat, 0}, {SDLK_F3, kNoRepeat, 0},
    {SDLK_F4, kNoRepeat, 0}, {SDLK_F5, kNoRepeat, 0}, {SDLK_F6, kNoRepeat, 0},
    {SDLK_F7, kNoRepeat, 0}, {SDLK_F8, kNoRepeat, 0}, {SDLK_F9, kNoRepeat, 0},
    {SDLK_F10, kNoRepeat, 0}, {SDLK_F11, kNoRepeat, 0}, {SDLK_F12, kNoRepeat, 0},
    {SDLK_NUMLOCKCLEAR, kNoRepeat, 0},
    {SDLK_RETURN, kNoRepeat, 0},
    {SDLK_BACKQUOTE, 0, 0},
    {SDLK_LEFTBRACKET, 0, 0},
    {SDLK_RIGHTBRACKET, 0, 0},
    {SDLK_BACKSLASH, 0, 0},
    {SDLK_SEMICOLON, 0, 0},
    {SDLK_QUOTEDBL, 0, 0},
    {SDLK_COMMA, 0, 0},
    {SDLK_QUOTE, 0, 0},
    {SDLK_QUESTION, 0, 0},
    {SDLK_UNDERSCORE, 0, 0},
    {SDLK_GREATER, 0, 0},
    {SDLK_LESS, 0, 0},
    {SDLK_LEFTPAREN, 0, 0},
    {SDLK_RIGHTPAREN, 0, 0},
    {SDLK_EQUALS, 0, 0},
    {SDLK_TAB, 1, 1},  // reported on every repeat
    {kKeyE5, kNoRepeat, 0},
    // Only screens with the longer table hear these three.
    {SDLK_KP_ENTER, kNoRepeat, 0},
    {SDLK_PAGEDOWN, 0, 0},
    {SDLK_PAGEUP, 0, 0},
};

constexpr CKeyDefault s_shortSet[kShortKeys] = {
    {SDLK_ESCAPE, kNoRepeat, 0},
    {SDLK_RETURN, kNoRepeat, 0},
    {SDLK_PRINTSCREEN, kNoRepeat, 0},
    {SDLK_8, 0, 0},
    {SDLK_TAB, 1, 1},
};

void FillTable(CKeyInfo* pTable, int nCapacity, const CKeyDefault* pSet, int nSetSize)
{
    if (pTable == nullptr)
        return;
    int nCount = nCapacity < nSetSize ? nCapacity : nSetSize;
    for (int i = 0; i < nCount; i++)
        pTable[i] = CKeyInfo(pSet[i].nKeyCode, pSet[i].nDelay, pSet[i].nRate);
}

}  // namespace

void InitKeyTableFull(CKeyInfo* pTable, int nCapacity)
{
    FillTable(pTable, nCapacity, s_fullSet, kFullKeys);
}

void InitKeyTableShort(CKeyInfo* pTable, int nCapacity)
{
    FillTable(pTable, nCapacity, s_shortSet, kShortKeys);
}
