// The dotted address check: the texts a formatted "%d.%d.%d.%d%n" scan
// accepts, and no text whose numbers leave the integer range.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screens/connection/ConnectionAddress.h"

namespace {

struct CAddressCase {
    const char* pszText;
    bool bValid;
};

constexpr CAddressCase kCases[] = {
    {"192.168.0.1", true},
    {" 192.168.0.1", true},          // blanks before a number
    {"1. 2.\t3.+4", true},           // before any number, and a sign
    {"-0.0.0.0", true},
    {"000.255.010.7", true},         // leading zeros are decimal
    {"192.168.0.1 ", false},         // a trailing blank is not consumed
    {"1.2.3", false},
    {"1.2.3.256", false},
    {"1.2.3.-1", false},
    {"192.168.0.1:47630", false},
    {"OSTAR.ONE.TWO.SIX", false},
    {"99999999999.1.1.1", false},    // past the integer range
    {"1.1.1.99999999999999999999", false},
    {"1 .2.3.4", false},             // no blank before a dot
    {"1..2.3", false},
    {"+.1.2.3", false},
    {"", false},
    {"   ", false},
};

TEST(IpAddressCheck, AcceptsExactlyTheScannedForms)
{
    for (const CAddressCase& c : kCases)
        EXPECT_EQ(IsDottedAddress(c.pszText, std::strlen(c.pszText)), c.bValid) << '"' << c.pszText << '"';
}

TEST(IpAddressCheck, StopsAtTheGivenLength)
{
    const std::string strNul("1.2.3.4\0", 8);
    EXPECT_FALSE(IsDottedAddress(strNul.data(), strNul.size())) << "an embedded NUL is not consumed";
    EXPECT_TRUE(IsDottedAddress("1.2.3.45", 7));
    EXPECT_FALSE(IsDottedAddress(nullptr, 0));
}

}  // namespace
