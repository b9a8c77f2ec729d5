#pragma once

// The options of the application frame: where each lives, its default and
// the rule that brings a number read from the settings into the range the
// program uses. Readers name a row by its EOption and get the value ready to
// use; the subsystems keep their own options beside their code.

#include <cstdint>

// How a number read from the settings is brought into range.
enum EOptionRule : uint8_t {
    OPTION_AS_READ,        // used as read
    OPTION_FLAG,           // non-zero becomes 1
    OPTION_RANGE,          // m_nLow..m_nHigh (compared unsigned), else the default
    OPTION_CAP,            // above m_nHigh (compared unsigned) becomes m_nHigh
    OPTION_RANGE_OR_MAX,   // as OPTION_RANGE, but 2147483647 is kept too
    OPTION_LOW_BYTE,       // only the low 8 bits are kept
    OPTION_LOW16_IS_ONE,   // 1 when the low 16 bits are 1, else 0
    OPTION_REPEAT_DELAY,   // kept as 2 * value + 2 (frames)
    OPTION_REPEAT_RATE,    // kept as 30 / (value + 1) + 1 (frames)
    OPTION_DROP_CAPITALS,  // 0 when double-byte support is on or a font name is set
};

struct COptionRow {
    const char* m_pszSection;  // section of the settings
    const char* m_pszName;     // key within the section
    int32_t m_nDefault;        // default of a number
    const char* m_pszDefault;  // default of a text; null for a number
    int32_t m_nTextSize;       // buffer size of a text, NUL included; 0 for a number
    EOptionRule m_eRule;       // how a number is brought into range
    int32_t m_nLow;            // lower bound of OPTION_RANGE*
    int32_t m_nHigh;           // upper bound of OPTION_RANGE* and OPTION_CAP
    bool m_bCallerDefault;     // the reader supplies the default (it depends on state)
};

enum EOption : int32_t {
    OPTION_DOUBLE_CLICK_WIDTH,
    OPTION_DOUBLE_CLICK_HEIGHT,
    OPTION_REPEAT_DELAY_FRAMES,
    OPTION_REPEAT_RATE_FRAMES,
    OPTION_FONT_NAME,
    OPTION_DOUBLE_BYTE_CHARACTERS,
    OPTION_BGRA,
    OPTION_DROP_CAPITALS_ON,
    OPTION_SCREEN_POSITION_X,
    OPTION_SCREEN_POSITION_Y,
    OPTION_USE_MIRROR_FX,
    OPTION_STRREF_ON,
    OPTION_REVERSE_MOUSE_WHEEL_ZOOM,
    OPTION_WINDOW_WIDTH,
    OPTION_WINDOW_HEIGHT,
    OPTION_REDRAW_ENTIRE_SCREEN,
    OPTION_HARDWARE_MOUSE_CURSOR,
    OPTION_FONT_NORMAL,
    OPTION_FONT_TREVAN,
    OPTION_FONT_STONEBIG,
    OPTION_FONT_STONESML,
    OPTION_FONT_TOOLFONT,
    OPTION_FONT_FLOATTXT,
    OPTION_DISPLAY_SUBTITLES,
    OPTION_THEME,
    OPTION_MAXIMUM_FRAME_RATE,
    OPTION_FAKE_TOUCH_UI,
    OPTION_SCALE_UI,
    OPTION_TOOLTIPS,
    OPTION_TRANSLUCENT_SHADOWS,
    OPTION_GAMMA_CORRECTION,
    OPTION_BRIGHTNESS_CORRECTION,
    OPTION_STRING_BUFFER,
    OPTION_SPRITE_MIRROR,
    OPTION_VOLUME_MOVIE,
    OPTION_VOLUME_MUSIC,
    OPTION_VOLUME_VOICES,
    OPTION_VOLUME_AMBIENTS,
    OPTION_VOLUME_SFX,
    OPTION_FIRST_FRAME_OUTLINE,
    OPTION_DEBUG_MODE,
    OPTION_DISABLE_MOVIES,
    OPTION_ALTERNATE_SR_CURVE,
    OPTION_SR_CURVE_RADIUS,
    OPTION_VIEW_LEFT,
    OPTION_VIEW_WIDTH,
    OPTION_MULTIPLAYER_PORT,
    OPTION_GAMESPY_ENABLED,
    OPTION_GAMESPY_PORT,
    OPTION_LANGUAGE_TEXT,
    OPTION_COUNT
};

const COptionRow& GetOptionRow(EOption eOption);

// The number after the row's rule.
int32_t ApplyOptionRule(const COptionRow& row, int32_t nValue);

// Reads a number option with the row's default and applies its rule. Rows
// whose default depends on the program's state take it from the caller.
int32_t ReadOption(EOption eOption);
int32_t ReadOption(EOption eOption, int32_t nDefault);

// Reads a text option with the row's default into a buffer of the row's
// text size (or nSize, when smaller). Returns pBuffer.
char* ReadOptionText(EOption eOption, char* pBuffer, int32_t nSize);
