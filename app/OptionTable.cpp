#include "app/OptionTable.h"

#include <cassert>
#include <climits>

#include "app/Options.h"

namespace {

constexpr const char* kProgramSection = "Program Options";
constexpr const char* kGraphics = "Graphics";

constexpr COptionRow Number(const char* pszSection, const char* pszName, int32_t nDefault,
                            EOptionRule eRule = OPTION_AS_READ, int32_t nLow = 0, int32_t nHigh = 0)
{
    return {pszSection, pszName, nDefault, nullptr, 0, eRule, nLow, nHigh, false};
}

constexpr COptionRow Text(const char* pszSection, const char* pszName, const char* pszDefault, int32_t nSize)
{
    return {pszSection, pszName, 0, pszDefault, nSize, OPTION_AS_READ, 0, 0, false};
}

constexpr COptionRow CallerDefault(const char* pszSection, const char* pszName)
{
    return {pszSection, pszName, 0, nullptr, 0, OPTION_AS_READ, 0, 0, true};
}

// In the order of EOption.
constexpr COptionRow kRows[] = {
    Number("Mouse", "Double Click Width", 4),
    Number("Mouse", "Double Click Height", 4),
    Number("Keyboard", "Repeat Delay", 1, OPTION_REPEAT_DELAY),
    Number("Keyboard", "Repeat Rate", 31, OPTION_REPEAT_RATE),
    Text(kProgramSection, "Font Name", "", 128),
    Number(kProgramSection, "Double Byte Character Support", 0),
    Number(kGraphics, "BGRA", 1),
    Number(kProgramSection, "Drop Capitals", 1, OPTION_DROP_CAPITALS),
    Number(kProgramSection, "Screen Position X", 200),
    Number(kProgramSection, "Screen Position Y", 200),
    Number(kProgramSection, "Use Mirror FX", 1),
    Number(kProgramSection, "Strref On", 0, OPTION_LOW_BYTE),
    Number("Game Options", "Reverse Mouse Wheel Zoom", 0),
    Number(kGraphics, "Width", 1024),
    Number(kGraphics, "Height", 768),
    Number(kGraphics, "Redraw Entire Screen", 1, OPTION_FLAG),
    Number(kGraphics, "Hardware Mouse Cursor", 1, OPTION_FLAG),
    Text(kProgramSection, "F NORMAL", "NORMAL", 128),
    Text(kProgramSection, "F TREVAN", "TREVAN", 128),
    Text(kProgramSection, "F STONEBIG", "STONEBIG", 128),
    Text(kProgramSection, "F STONESML", "STONESML", 128),
    Text(kProgramSection, "F TOOLFONT", "TOOLFONT", 128),
    Text(kProgramSection, "F FLOATTXT", "FLOATTXT", 128),
    Number(kProgramSection, "Display Subtitles", 0),
    Text(kGraphics, "Theme", "VSRA", 256),
    Number(kProgramSection, "Maximum Frame Rate", 30, OPTION_RANGE, 10, 90),
    Number(kProgramSection, "Fake Touch UI", 0, OPTION_FLAG),
    Number(kGraphics, "Scale UI", 1, OPTION_FLAG),
    Number(kProgramSection, "Tooltips", 60, OPTION_RANGE_OR_MAX, 0, 99),
    Number(kProgramSection, "Translucent Shadows", 1),
    Number(kProgramSection, "Gamma Correction", 0, OPTION_RANGE, 0, 5),
    Number(kProgramSection, "Brightness Correction", 0, OPTION_RANGE, 0, 40),
    Number(kProgramSection, "String Buffer", 256, OPTION_RANGE, 1, 32767),
    CallerDefault(kProgramSection, "Sprite Mirror"),
    Number(kProgramSection, "Volume Movie", 90, OPTION_CAP, 0, 100),
    Number(kProgramSection, "Volume Music", 40, OPTION_CAP, 0, 100),
    Number(kProgramSection, "Volume Voices", 100, OPTION_CAP, 0, 100),
    Number(kProgramSection, "Volume Ambients", 40, OPTION_CAP, 0, 100),
    Number(kProgramSection, "Volume SFX", 80, OPTION_CAP, 0, 100),
    Number(kProgramSection, "First Frame Outline", 0),
    Number(kProgramSection, "Debug Mode", 0),
    Number(kProgramSection, "Disable Movies", 0),
    Number(kProgramSection, "Alternate SR Curve", 0),
    Number(kProgramSection, "SR Curve Radius", 768, OPTION_CAP, 0, 2048),
    Number("Resolution", "Left", 80),
    CallerDefault("Resolution", "Width"),
    Number("Multiplayer", "Port", 0),
    Number("GameSpy", "Enabled", 1, OPTION_LOW16_IS_ONE),
    Number("GameSpy", "Port", 0),
    Text("Language", "Text", "en_US", 16),
};
static_assert(sizeof kRows / sizeof kRows[0] == OPTION_COUNT, "one row per EOption");

bool InRange(const COptionRow& row, int32_t nValue)
{
    return uint32_t(nValue) >= uint32_t(row.m_nLow) && uint32_t(nValue) <= uint32_t(row.m_nHigh);
}

// Drop capitals need single-byte text in the built-in fonts.
int32_t DropCapitals(int32_t nValue)
{
    char szFont[128];
    ReadOptionText(OPTION_FONT_NAME, szFont, sizeof szFont);
    return ReadOption(OPTION_DOUBLE_BYTE_CHARACTERS) != 0 || szFont[0] != '\0' ? 0 : nValue;
}

} // namespace

const COptionRow& GetOptionRow(EOption eOption)
{
    assert(eOption >= 0 && eOption < OPTION_COUNT);
    return kRows[eOption];
}

int32_t ApplyOptionRule(const COptionRow& row, int32_t nValue)
{
    // Integer arithmetic in 64 bits: a file may hold any 32-bit number.
    int64_t n = nValue;
    switch (row.m_eRule) {
    case OPTION_AS_READ:
        return nValue;
    case OPTION_FLAG:
        return nValue != 0 ? 1 : 0;
    case OPTION_RANGE:
        return InRange(row, nValue) ? nValue : row.m_nDefault;
    case OPTION_RANGE_OR_MAX:
        return InRange(row, nValue) || nValue == INT_MAX ? nValue : row.m_nDefault;
    case OPTION_CAP:
        return uint32_t(nValue) > uint32_t(row.m_nHigh) ? row.m_nHigh : nValue;
    case OPTION_LOW_BYTE:
        return nValue & 0xFF;
    case OPTION_LOW16_IS_ONE:
        return (nValue & 0xFFFF) == 1 ? 1 : 0;
    case OPTION_REPEAT_DELAY:
        return int32_t(2 * n + 2);
    case OPTION_REPEAT_RATE:
        // -1 would divide by zero: it reads as the default.
        return int32_t(30 / (n == -1 ? row.m_nDefault + 1 : n + 1) + 1);
    case OPTION_DROP_CAPITALS:
        return DropCapitals(nValue);
    }
    return nValue;
}

int32_t ReadOption(EOption eOption)
{
    return ReadOption(eOption, GetOptionRow(eOption).m_nDefault);
}

int32_t ReadOption(EOption eOption, int32_t nDefault)
{
    const COptionRow& row = GetOptionRow(eOption);
    return ApplyOptionRule(row, ReadOptionInt(row.m_pszSection, row.m_pszName, nDefault));
}

char* ReadOptionText(EOption eOption, char* pBuffer, int32_t nSize)
{
    const COptionRow& row = GetOptionRow(eOption);
    int32_t nRowSize = row.m_nTextSize > 0 ? row.m_nTextSize : nSize;
    return ReadOptionString(row.m_pszSection, row.m_pszName, row.m_pszDefault, pBuffer,
                            nSize < nRowSize ? nSize : nRowSize);
}
