// The text tokenizers: tokens between pairs, text before a token, and the
// cleaning of source lines, in single- and double-byte text.
#include <gtest/gtest.h>

#include "foundation/StringDBCS.h"
#include "foundation/TextHelpers.h"

namespace {

struct BetweenCase {
    const char* pszText;
    const char* pszBetween;
    const char* pszRest;
};

TEST(TokenizerTest, TextBetweenTokens)
{
    const BetweenCase cases[] = {
        {"xAC\nbodyAC\ntail", "body", "tail"},
        {"AC\nunclosed", "unclosed", "AC\nunclosed"},  // once: the rest, text unchanged
        {"none here", "", "none here"},
        {"AC", "", "AC"},
        {"AC\nAC\nnext", "", "next"},
    };
    for (const BetweenCase& c : cases) {
        CString text(c.pszText);
        EXPECT_STREQ(TextBetweenTokens(text, "AC\n"), c.pszBetween) << c.pszText;
        EXPECT_STREQ(text, c.pszRest) << c.pszText;
    }
}

TEST(TokenizerTest, TextBeforeToken)
{
    CString text("IF\nTHEN\n");
    EXPECT_STREQ(TextBeforeToken(text, "\n", false), "IF");
    EXPECT_STREQ(text, "IF\nTHEN\n");
    EXPECT_STREQ(TextBeforeToken(text, "\n", true), "IF");
    EXPECT_STREQ(text, "THEN\n");
    CString shortText("50");
    EXPECT_STREQ(TextBeforeToken(shortText, "AC\n", false), "50");  // shorter than the token: all of it
    CString missing("100");
    EXPECT_STREQ(TextBeforeToken(missing, "AC\n", true), "");
    EXPECT_STREQ(missing, "100");
}

TEST(TokenizerTest, CleanSourceLine)
{
    EXPECT_STREQ(CleanSourceLine("  See( [PC] ) , \"a b\"  // a comment"), "See([PC]),\"ab\"");
    EXPECT_STREQ(CleanSourceLine("Global(\"X\",\"GLOBAL\",1)&;:=/x"), "Global(\"X\",\"GLOBAL\",1)/x");
    EXPECT_STREQ(CleanSourceLine("!True()#-._*"), "!True()#-._*");
    EXPECT_STREQ(CleanSourceLine("/"), "/");
}

TEST(TokenizerTest, DoubleByteTextKeepsCharactersWhole)
{
    SetSystemCodePage(932);
    SetDoubleByteText(true);
    CString text("\x81" "AC\nbodyAC\nrest");  // the first A is a trail byte
    EXPECT_STREQ(TextBetweenTokens(text, "AC\n"), "rest");
    CString line("\x81 a b");
    EXPECT_STREQ(CleanSourceLine(line), "\x81" "ab");  // the lead keeps its trail
    CString slashes("\x81/x//y");
    EXPECT_STREQ(CleanSourceLine(slashes), "\x81/x");
    SetDoubleByteText(false);
    SetSystemCodePage(1252);
}

}  // namespace
