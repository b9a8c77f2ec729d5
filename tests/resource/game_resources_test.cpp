#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "resource/GameResources.h"
#include "resource_fixture.h"

namespace {

void SetU16At(Bytes& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void SetU32At(Bytes& out, size_t at, uint32_t v)
{
    SetU16At(out, at, v & 0xFFFF);
    SetU16At(out, at + 2, v >> 16);
}

// A zero-filled image of nSize bytes that begins with the 8-byte signature
// and version.
Bytes Image(const char* pszHead, size_t nSize)
{
    Bytes out(nSize, 0);
    memcpy(out.data(), pszHead, std::min<size_t>(8, strlen(pszHead)));
    return out;
}

// Gives the bytes to a fresh object of the type's class, outside the index,
// and demands it.
template <typename T = CRes>
std::unique_ptr<T> Loaded(int32_t nType, const Bytes& data)
{
    std::unique_ptr<T> pRes(static_cast<T*>(CreateGameResObject(nType)));
    Bytes copy = data;
    pRes->SetData(copy.data(), uint32_t(copy.size()), -1, true);
    CRes::Demand(pRes.get());
    return pRes;
}

Bytes WedImage();

struct FormatCase {
    int32_t type;
    const char* head; // bytes 0-7
    bool accepted;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.type << " " << c.head;
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, SignatureAndVersionDecide)
{
    const FormatCase& c = GetParam();
    CLogCapture log;
    Bytes data = Image(c.head, c.type == 1016 ? 272 : 200);  // an effect file holds its whole record
    if (c.type == 1001) {  // an area layout needs its sections in place
        data = WedImage();
        memcpy(data.data(), c.head, 8);
    }
    std::unique_ptr<CRes> pRes = Loaded(c.type, data);
    EXPECT_EQ(pRes->IsParsed(), c.accepted);
    EXPECT_EQ(CRes::Demand(pRes.get()) != nullptr, c.accepted);
    EXPECT_EQ(log.Text().empty(), c.accepted) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Classes, FormatTest,
    ::testing::Values(FormatCase{1001, "WED V1.3", true}, FormatCase{1001, "WED V1.0", false},
                      FormatCase{1002, "CHUIV1  ", true}, FormatCase{1002, "CHUIV1.0", false},
                      FormatCase{1005, "ITM V1  ", true}, FormatCase{1005, "SPL V1  ", false},
                      FormatCase{1006, "SPL V1  ", true}, FormatCase{1009, "CRE V1.0", true},
                      FormatCase{1009, "CRE V1.2", false}, FormatCase{1009, "cre V1.0", false},
                      FormatCase{1010, "AREAV1.0", true}, FormatCase{1011, "DLG V1.0", true},
                      FormatCase{1013, "GAMEV2.0", true}, FormatCase{1013, "GAMEV1.1", true},
                      FormatCase{1013, "GAMEV2.1", true}, FormatCase{1013, "GAMEV1.0", false},
                      FormatCase{1014, "STORV1.0", true}, FormatCase{1014, "STOOV1.0", true},
                      FormatCase{1014, "STOOV1.1", false}, FormatCase{1015, "WMAPV1.0", true},
                      FormatCase{1016, "EFF V2.0", true}, FormatCase{1016, "EFF V1.0", false},
                      FormatCase{1018, "CHR V1.0", true}, FormatCase{1018, "CHR V2.0", true},
                      FormatCase{1018, "CHR V2.1", true}, FormatCase{1018, "CHR V2.2", false},
                      FormatCase{1022, "anything", true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(GameResourcesTest, ShortDataIsRefusedAndOnlyKnownTypesHaveClasses)
{
    CLogCapture log;
    EXPECT_FALSE(Loaded(1009, Bytes{'C', 'R', 'E', ' '})->IsParsed());
    EXPECT_FALSE(Loaded(1001, Image("WED V1.3", 31))->IsParsed());  // header cut short
    EXPECT_FALSE(Loaded(1005, Image("ITM V1  ", 113))->IsParsed());  // no equipping-effect count
    EXPECT_TRUE(Loaded(1005, Image("ITM V1  ", 114))->IsParsed());
    EXPECT_FALSE(Loaded(1006, Image("SPL V1  ", 113))->IsParsed());
    EXPECT_TRUE(Loaded(1022, Bytes{})->IsParsed());  // a biography may be empty
    EXPECT_NE(log.Text().find("refused"), std::string::npos);

    CResBIO bio;
    EXPECT_FALSE(bio.Parse(nullptr));
    for (int32_t nType : {1, 1000, 1003, 1012, 1017, 1024})
        EXPECT_EQ(CreateGameResObject(nType), nullptr) << nType;
}

// Area layout: one overlay of 3 x 2 tiles, 2 doors, a secondary header.
//   0 header, 32 overlay, 56 tile map (6 x 10), 116 doors (2 x 26),
//   168 secondary header, 188 polygons (1 x 18), 206 tile index lookup.
Bytes WedImage()
{
    Bytes wed = Image("WED V1.3", 224);
    SetU32At(wed, 8, 1);
    SetU32At(wed, 12, 2);
    SetU32At(wed, 16, 32);
    SetU32At(wed, 20, 168);
    SetU32At(wed, 24, 116);
    SetU32At(wed, 28, 220);
    SetU16At(wed, 32 + 0, 3);
    SetU16At(wed, 32 + 2, 2);
    SetU32At(wed, 32 + 16, 56);
    SetU32At(wed, 32 + 20, 206);
    SetU32At(wed, 168 + 0, 1);
    SetU32At(wed, 168 + 4, 188);
    SetU32At(wed, 168 + 8, 206);
    SetU32At(wed, 168 + 12, 210);
    SetU32At(wed, 168 + 16, 214);
    return wed;
}

TEST(GameResourcesTest, LayoutSectionsAndAccessorsStayInsideTheData)
{
    auto pWed = Loaded<CResWED>(1001, WedImage());
    ASSERT_TRUE(pWed->IsParsed());
    const uint8_t* p = pWed->GetData();
    EXPECT_EQ(pWed->m_pOverlays, p + 32);
    EXPECT_EQ(pWed->m_pSecondaryHeader, p + 168);
    EXPECT_EQ(pWed->m_pPolygons, p + 188);
    EXPECT_EQ(pWed->m_pVertices, p + 206);
    EXPECT_EQ(pWed->m_pWallGroups, p + 210);
    EXPECT_EQ(pWed->GetDoorCount(), 2u);
    EXPECT_EQ(pWed->GetOverlay(0), p + 32);
    EXPECT_EQ(pWed->GetOverlay(1), nullptr);
    EXPECT_EQ(pWed->GetTileMapEntry(0, 2, 1), p + 56 + 5 * 10);
    EXPECT_EQ(pWed->GetTileMapEntry(0, 3, 0), nullptr);  // x equal to the width
    EXPECT_EQ(pWed->GetTileMapEntry(0, 0, 2), nullptr);
    EXPECT_EQ(pWed->GetTileMapEntry(0, -1, 0), nullptr);
    EXPECT_EQ(pWed->GetTileMapEntry(0, 5u), p + 106);
    EXPECT_EQ(pWed->GetTileMapEntry(0, 6u), nullptr);
    EXPECT_EQ(pWed->GetTileIndexLookup(0), p + 206);
    EXPECT_EQ(pWed->GetDoors(), p + 116);
    EXPECT_EQ(pWed->GetDoor(1), p + 142);
    EXPECT_EQ(pWed->GetDoor(2), nullptr);  // index equal to the count
    EXPECT_EQ(pWed->GetDoorTileCells(), p + 220);
    EXPECT_EQ(pWed->GetPolygonIndexTable(), p + 214);

    pWed->Release();
    EXPECT_EQ(pWed->m_pOverlays, nullptr);
    EXPECT_EQ(pWed->GetDoorCount(), 0u);
    EXPECT_EQ(pWed->GetDoor(0), nullptr);
    EXPECT_EQ(pWed->GetPolygonIndexTable(), nullptr);
}

struct DamageCase {
    const char* what;
    size_t at;      // 32-bit field to change
    uint32_t value;
    bool parses;    // damage an accessor catches rather than the parse
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.what;
}

class DamagedWedTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedWedTest, IsRefusedOrReadsNothingOutside)
{
    Bytes wed = WedImage();
    SetU32At(wed, GetParam().at, GetParam().value);
    CLogCapture log;
    auto pWed = Loaded<CResWED>(1001, wed);
    EXPECT_EQ(pWed->IsParsed(), GetParam().parses);
    EXPECT_EQ(log.Text().empty(), GetParam().parses);
    EXPECT_EQ(pWed->GetTileMapEntry(0, 5u), nullptr);
    EXPECT_EQ(pWed->GetTileMapEntry(0, 2, 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedWedTest,
    ::testing::Values(DamageCase{"overlay count", 8, 0x10000000, false}, DamageCase{"overlays offset", 16, 220, false},
                      DamageCase{"door count", 12, 5, false}, DamageCase{"secondary header", 20, 210, false},
                      DamageCase{"polygon count", 168, 0xFFFFFFFF, false},
                      DamageCase{"vertices offset", 176, 225, false},
                      DamageCase{"tile map offset", 48, 170, true},
                      DamageCase{"tile map far away", 48, 0xFFFFFFF0, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Panel file: 1 window (2 controls from table entry 1), a control table of
// 3 entries, and the control records.
//   0 header, 20 window, 48 control table (3 x 8), 72 records.
Bytes ChuImage()
{
    Bytes chu = Image("CHUIV1  ", 96);
    SetU32At(chu, 8, 1);
    SetU32At(chu, 12, 48);
    SetU32At(chu, 16, 20);
    SetU16At(chu, 20 + 14, 2);
    SetU16At(chu, 20 + 24, 1);
    for (uint32_t i = 0; i < 3; ++i) {
        SetU32At(chu, 48 + 8 * i, 72 + 8 * i);
        SetU32At(chu, 48 + 8 * i + 4, 8);
    }
    return chu;
}

TEST(GameResourcesTest, PanelControlsComeThroughTheirWindow)
{
    auto pChu = Loaded<CResCHU>(1002, ChuImage());
    ASSERT_TRUE(pChu->IsParsed());
    const uint8_t* p = pChu->GetData();
    EXPECT_EQ(pChu->GetWindowCount(), 1u);
    EXPECT_EQ(pChu->GetWindow(0), p + 20);
    EXPECT_EQ(pChu->GetWindow(1), nullptr);
    EXPECT_EQ(pChu->GetControlCount(0), 2);
    EXPECT_EQ(pChu->GetControlCount(1), 0);
    EXPECT_EQ(pChu->GetControl(0, 0), p + 80);
    EXPECT_EQ(pChu->GetControl(0, 1), p + 88);
    EXPECT_EQ(pChu->GetControl(0, 2), nullptr);

    Bytes damaged = ChuImage();
    SetU32At(damaged, 48 + 16, 92);     // the second control's record runs past the end
    SetU32At(damaged, 48 + 8 + 4, 0);  // the first one is empty
    auto pDamaged = Loaded<CResCHU>(1002, damaged);
    EXPECT_EQ(pDamaged->GetControl(0, 0), nullptr);
    EXPECT_EQ(pDamaged->GetControl(0, 1), nullptr);
    SetU16At(damaged, 20 + 24, 10);  // the window's entries lie past the end
    EXPECT_EQ(Loaded<CResCHU>(1002, damaged)->GetControl(0, 0), nullptr);
    SetU32At(damaged, 8, 4);  // windows past the end
    CLogCapture log;
    EXPECT_FALSE(Loaded(1002, damaged)->IsParsed());
}

// Item or spell: 2 abilities at 120, effects at 120 + 2 x ability size;
// ability 1 owns 2 effects from effect 1; 3 effects in all.
Bytes AbilityImage(const char* pszHead, uint32_t nAbilitySize, uint32_t nCasting)
{
    uint32_t nEffects = 120 + 2 * nAbilitySize;
    Bytes out = Image(pszHead, nEffects + 3 * 48);
    SetU32At(out, 100, 120);
    SetU16At(out, 104, 2);
    SetU32At(out, 106, nEffects);
    SetU16At(out, 112, uint16_t(nCasting));
    SetU16At(out, 120 + nAbilitySize + 30, 2);
    SetU16At(out, 120 + nAbilitySize + 32, 1);
    return out;
}

TEST(GameResourcesTest, AbilitiesOwnTheirRunOfEffects)
{
    CResITM item;
    CResSPL spell;
    EXPECT_EQ(item.GetAbilityEffectCount(0), 0);
    EXPECT_EQ(spell.GetCastingEffectCount(), -1);  // unparsed
    EXPECT_EQ(spell.GetCastingEffect(0), nullptr);

    auto pItem = Loaded<CResITM>(1005, AbilityImage("ITM V1  ", 56, 0));
    ASSERT_TRUE(pItem->IsParsed());
    const uint8_t* p = pItem->GetData();
    EXPECT_EQ(pItem->GetAbility(1), p + 176);
    EXPECT_EQ(pItem->GetAbility(2), nullptr);
    EXPECT_EQ(pItem->GetAbilityEffectCount(1), 2);
    EXPECT_EQ(pItem->GetAbilityEffect(1, 1), p + 232 + 2 * 48);
    EXPECT_EQ(pItem->GetAbilityEffect(1, 2), nullptr);
    EXPECT_EQ(pItem->GetAbilityEffect(0, 0), nullptr);  // ability 0 has none

    auto pSpell = Loaded<CResSPL>(1006, AbilityImage("SPL V1  ", 40, 1));
    ASSERT_TRUE(pSpell->IsParsed());
    EXPECT_EQ(pSpell->GetAbility(1), pSpell->GetData() + 160);
    EXPECT_EQ(pSpell->GetCastingEffectCount(), 1);
    EXPECT_EQ(pSpell->GetCastingEffect(0), pSpell->GetData() + 200);
    EXPECT_EQ(pSpell->GetCastingEffect(1), nullptr);

    // Counts that reach past the data.
    Bytes damaged = AbilityImage("SPL V1  ", 40, 9);
    SetU16At(damaged, 160 + 32, 2);  // ability 1's effects run off the end
    auto pDamaged = Loaded<CResSPL>(1006, damaged);
    EXPECT_EQ(pDamaged->GetAbilityEffect(1, 1), nullptr);
    EXPECT_EQ(pDamaged->GetCastingEffect(3), nullptr);
    SetU16At(damaged, 104, 40);
    CLogCapture log;
    EXPECT_FALSE(Loaded(1006, damaged)->IsParsed());
}

} // namespace
