// The application frame's option rows: defaults and the rules that bring
// values read from the settings into range.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "app/OptionTable.h"
#include "options_fixture.h"

namespace {

TEST(OptionTableTest, EveryRowHasItsOwnKeyAndOneKindOfDefault)
{
    std::set<std::pair<std::string, std::string>> keys;
    for (int32_t i = 0; i < OPTION_COUNT; ++i) {
        const COptionRow& row = GetOptionRow(EOption(i));
        EXPECT_TRUE(keys.emplace(row.m_pszSection, row.m_pszName).second) << row.m_pszSection << "/" << row.m_pszName;
        EXPECT_EQ(row.m_pszDefault != nullptr, row.m_nTextSize > 0) << row.m_pszName;
        // A default is already in range (the repeat rules turn it into frames).
        if (row.m_eRule != OPTION_REPEAT_DELAY && row.m_eRule != OPTION_REPEAT_RATE && row.m_eRule != OPTION_DROP_CAPITALS) {
            EXPECT_EQ(row.m_nDefault, ApplyOptionRule(row, row.m_nDefault)) << row.m_pszName;
        }
    }
}

struct CRuleCase {
    EOption m_eOption;  // the row
    int32_t m_nStored;  // the number in the settings
    int32_t m_nUsed;    // the number after the rule
};

void PrintTo(const CRuleCase& c, std::ostream* pOut)
{
    *pOut << GetOptionRow(c.m_eOption).m_pszName << " " << c.m_nStored;
}

class OptionRuleTest : public ::testing::TestWithParam<CRuleCase> {};

TEST_P(OptionRuleTest, BringsTheNumberIntoRange)
{
    const CRuleCase& c = GetParam();
    EXPECT_EQ(ApplyOptionRule(GetOptionRow(c.m_eOption), c.m_nStored), c.m_nUsed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionRuleTest,
    ::testing::Values(
        CRuleCase{OPTION_MAXIMUM_FRAME_RATE, 9, 30}, CRuleCase{OPTION_MAXIMUM_FRAME_RATE, 10, 10},
        CRuleCase{OPTION_MAXIMUM_FRAME_RATE, 90, 90}, CRuleCase{OPTION_MAXIMUM_FRAME_RATE, 91, 30},
        CRuleCase{OPTION_MAXIMUM_FRAME_RATE, -20, 30}, CRuleCase{OPTION_GAMMA_CORRECTION, 5, 5},
        CRuleCase{OPTION_GAMMA_CORRECTION, 6, 0}, CRuleCase{OPTION_BRIGHTNESS_CORRECTION, 41, 0},
        CRuleCase{OPTION_STRING_BUFFER, 0, 256}, CRuleCase{OPTION_STRING_BUFFER, 32767, 32767},
        CRuleCase{OPTION_STRING_BUFFER, 32768, 256}, CRuleCase{OPTION_TOOLTIPS, 99, 99},
        CRuleCase{OPTION_TOOLTIPS, 100, 60}, CRuleCase{OPTION_TOOLTIPS, INT_MAX, INT_MAX},
        CRuleCase{OPTION_TOOLTIPS, -1, 60}, CRuleCase{OPTION_VOLUME_MUSIC, 100, 100},
        CRuleCase{OPTION_VOLUME_MUSIC, 101, 100}, CRuleCase{OPTION_VOLUME_SFX, -1, 100},
        CRuleCase{OPTION_SR_CURVE_RADIUS, 2049, 2048}, CRuleCase{OPTION_SR_CURVE_RADIUS, 0, 0},
        CRuleCase{OPTION_REDRAW_ENTIRE_SCREEN, 7, 1}, CRuleCase{OPTION_SCALE_UI, 0, 0},
        CRuleCase{OPTION_STRREF_ON, 0x1FF, 0xFF}, CRuleCase{OPTION_GAMESPY_ENABLED, 0x10001, 1},
        CRuleCase{OPTION_GAMESPY_ENABLED, 2, 0}, CRuleCase{OPTION_REPEAT_DELAY_FRAMES, 1, 4},
        CRuleCase{OPTION_REPEAT_DELAY_FRAMES, INT_MAX, 0}, CRuleCase{OPTION_REPEAT_RATE_FRAMES, 31, 1},
        CRuleCase{OPTION_REPEAT_RATE_FRAMES, 0, 31}, CRuleCase{OPTION_REPEAT_RATE_FRAMES, -1, 1},
        CRuleCase{OPTION_REPEAT_RATE_FRAMES, INT_MAX, 1}, CRuleCase{OPTION_SCREEN_POSITION_X, -5, -5}));

TEST_F(OptionsTest, ListedOptionsReadWithDefaultsOverridesAndRules)
{
    LoadOptions(g_pszSettingsFile);
    char szText[256];
    EXPECT_EQ(ReadOption(OPTION_MAXIMUM_FRAME_RATE), 30);
    EXPECT_EQ(ReadOption(OPTION_VIEW_WIDTH, 944), 944);
    EXPECT_STREQ(ReadOptionText(OPTION_THEME, szText, sizeof szText), "VSRA");
    EXPECT_STREQ(ReadOptionText(OPTION_LANGUAGE_TEXT, szText, sizeof szText), "en_US");

    WriteOption("Program Options", "Maximum Frame Rate", "60", false);
    WriteOption("Program Options", "Maximum Frame Rate", "200", true);
    EXPECT_EQ(ReadOption(OPTION_MAXIMUM_FRAME_RATE), 30);
    WriteOption("Language", "Text", "a_much_longer_locale_name", false);
    EXPECT_STREQ(ReadOptionText(OPTION_LANGUAGE_TEXT, szText, sizeof szText), "a_much_longer_l");
}

TEST_F(OptionsTest, DropCapitalsNeedSingleByteTextAndTheBuiltInFont)
{
    LoadOptions(g_pszSettingsFile);
    EXPECT_EQ(ReadOption(OPTION_DROP_CAPITALS_ON), 1);
    WriteOption("Program Options", "Double Byte Character Support", "1", false);
    EXPECT_EQ(ReadOption(OPTION_DROP_CAPITALS_ON), 0);
    WriteOption("Program Options", "Double Byte Character Support", "0", false);
    WriteOption("Program Options", "Font Name", "Sans", false);
    EXPECT_EQ(ReadOption(OPTION_DROP_CAPITALS_ON), 0);
}

} // namespace
