// The default key tables and how key records take the application's
// repeat values.
#include <gtest/gtest.h>

#include "app/KeyTables.h"
#include "app/Mesoth.h"

namespace {

// The application's repeat values in these tests: distinct from every value
// the tables give explicitly, so a record that should take them shows it.
constexpr uint8_t D = 10;  // application delay
constexpr uint8_t R = 2;   // application rate
constexpr uint8_t N = 255; // no repeat

struct CExpectedKey {
    uint32_t nCode;
    uint8_t nDelay;
    uint8_t nRate;
};

constexpr CExpectedKey s_expectedFull[] = {
    {0x1B, N, R},
    {0x31, D, R}, {0x32, D, R}, {0x33, D, R}, {0x34, D, R}, {0x35, D, R},
    {0x36, D, R}, {0x37, D, R}, {0x38, D, R}, {0x39, D, R},
    {0x20, N, R},
    {0x61, D, R}, {0x62, D, R}, {0x63, D, R}, {0x64, D, R}, {0x65, D, R}, {0x66, D, R},
    {0x67, D, R}, {0x68, D, R}, {0x69, D, R}, {0x6A, D, R}, {0x6B, D, R}, {0x6C, D, R},
    {0x6D, D, R}, {0x6E, D, R}, {0x6F, D, R}, {0x70, D, R}, {0x71, D, R}, {0x72, D, R},
    {0x73, D, R}, {0x74, D, R}, {0x75, D, R}, {0x76, D, R}, {0x77, D, R}, {0x78, D, R},
    {0x79, D, R}, {0x7A, D, R},
    {0x30, D, R},
    {0x08, D, R},
    {0x4000004D, N, R},  // End
    {0x4000004A, N, R},  // Home
    {0x40000050, 4, R}, {0x40000052, 4, R}, {0x4000004F, 4, R}, {0x40000051, 4, R},  // arrows
    {0x40000046, N, R},  // Print Screen
    {0x40000049, N, R},  // Insert
    {0x7F, D, R},
    {0x40000062, N, R},  // keypad 0
    {0x40000059, N, R}, {0x4000005A, N, R}, {0x4000005B, N, R}, {0x4000005C, N, R}, {0x4000005D, N, R},
    {0x4000005E, N, R}, {0x4000005F, N, R}, {0x40000060, N, R}, {0x40000061, N, R},
    {0x2A, N, R},
    {0x2B, 4, R},
    {0x4000009F, N, R},  // keypad separator
    {0x2D, 4, R},
    {0x2E, N, R},
    {0x2F, N, R},
    {0x4000003A, N, R}, {0x4000003B, N, R}, {0x4000003C, N, R}, {0x4000003D, N, R},
    {0x4000003E, N, R}, {0x4000003F, N, R}, {0x40000040, N, R}, {0x40000041, N, R},
    {0x40000042, N, R}, {0x40000043, N, R}, {0x40000044, N, R}, {0x40000045, N, R},
    {0x40000053, N, R},  // Num Lock
    {0x0D, N, R},
    {0x60, D, R}, {0x5B, D, R}, {0x5D, D, R}, {0x5C, D, R}, {0x3B, D, R}, {0x22, D, R},
    {0x2C, D, R}, {0x27, D, R}, {0x3F, D, R}, {0x5F, D, R}, {0x3E, D, R}, {0x3C, D, R},
    {0x28, D, R}, {0x29, D, R}, {0x3D, D, R},
    {0x09, 1, 1},
    {0xE5, N, R},
    {0x40000058, N, R},  // keypad Enter
    {0x4000004E, D, R},  // Page Down
    {0x4000004B, D, R},  // Page Up
};
static_assert(sizeof s_expectedFull / sizeof s_expectedFull[0] == kFullKeys);

constexpr CExpectedKey s_expectedShort[] = {
    {0x1B, N, R}, {0x0D, N, R}, {0x40000046, N, R}, {0x38, D, R}, {0x09, 1, 1},
};

class KeyTableTest : public ::testing::Test {
protected:
    void SetUp() override { m_app.SetKeyRepeat(D, R); }

    // Marks every record so that untouched ones show.
    static void Poison(CKeyInfo* pTable, int nCount)
    {
        for (int i = 0; i < nCount; i++) {
            pTable[i].m_nKeyCode = 0xDEAD;
            pTable[i].m_nCount = -7;
        }
    }

    static void ExpectTable(const CKeyInfo* pTable, const CExpectedKey* pExpected, int nCount)
    {
        for (int i = 0; i < nCount; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pTable[i].m_nKeyCode, pExpected[i].nCode);
            EXPECT_EQ(pTable[i].m_nDelay, pExpected[i].nDelay);
            EXPECT_EQ(pTable[i].m_nRate, pExpected[i].nRate);
            EXPECT_EQ(pTable[i].m_nCount, 0);
        }
    }

    CMesoth m_app{0, nullptr};
};

TEST_F(KeyTableTest, FullSetInTableOrder)
{
    CKeyInfo table[kFullKeys];
    Poison(table, kFullKeys);
    InitKeyTableFull(table, kFullKeys);
    ExpectTable(table, s_expectedFull, kFullKeys);
}

TEST_F(KeyTableTest, ShorterFullTableStopsBeforeKeypadEnterAndPageKeys)
{
    CKeyInfo table[kFullKeys];
    Poison(table, kFullKeys);
    InitKeyTableFull(table, kFullKeysShort);
    ExpectTable(table, s_expectedFull, kFullKeysShort);
    for (int i = kFullKeysShort; i < kFullKeys; i++)
        EXPECT_EQ(table[i].m_nKeyCode, 0xDEADu);
}

TEST_F(KeyTableTest, ShortSet)
{
    CKeyInfo table[kShortKeys + 1];
    Poison(table, kShortKeys + 1);
    InitKeyTableShort(table, kShortKeys + 1);  // a larger capacity fills only the set
    ExpectTable(table, s_expectedShort, kShortKeys);
    EXPECT_EQ(table[kShortKeys].m_nKeyCode, 0xDEADu);
}

TEST_F(KeyTableTest, RecordTakesTheLowByteOfTheApplicationRepeatValues)
{
    m_app.SetKeyRepeat(0x10A, 0x203);
    CKeyInfo key(0x61, 0, 0);
    EXPECT_EQ(key.m_nDelay, 0x0A);
    EXPECT_EQ(key.m_nRate, 0x03);

    key.m_nCount = 9;
    key.SetRepeat(7, 0);
    EXPECT_EQ(key.m_nDelay, 7);
    EXPECT_EQ(key.m_nRate, 0x03);
    EXPECT_EQ(key.m_nCount, 0);
    EXPECT_EQ(key.m_nKeyCode, 0x61u);
}

}  // namespace
