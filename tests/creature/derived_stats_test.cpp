// The derived statistics block: ids to fields, the rebuild from a record's
// header, the bonus block and the clamps, the attacks code, the scalar
// image, and the typed lists with their copies and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "creature/CreatureRecord.h"
#include "creature/DerivedStats.h"
#include "effects/GameEffect.h"

namespace {

CResRef StatsName(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

CGameEffect* StatsEffect(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2, const char* pszResRef = "")
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    std::strncpy(record.m_resRef, pszResRef, sizeof record.m_resRef);
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

TEST(DerivedStatsTest, StatImageIdsReadTheirFields)
{
    CDerivedStats s;
    s.m_level1 = 40000, s.m_level2 = 2, s.m_level3 = 65535;
    s.m_translucency = -3;
    s.m_stat70 = 70, s.m_hatedRace = 49, s.m_hideInShadows = 135, s.m_setTraps = 137;
    s.m_stat150 = 150, s.m_stat188 = 188, s.m_stat151 = -151;
    s.m_proficiencies[0] = 89, s.m_proficiencies[45] = 134;
    s.m_xp = 0xFFFFFFFF;
    const struct {
        int16_t nId;
        int32_t nValue;
    } cases[] = {
        {0, 0},      {202, 0},    {-1, 0},     {34, 40000}, {68, 2},      {69, 65535}, {60, -3},
        {70, 70},    {49, 49},    {135, 135},  {137, 137},  {150, 150},   {188, 188},  {151, -151},
        {89, 89},    {134, 134},  {44, -1},    {152, 0x4000}, {172, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.GetStat(c.nId), c.nValue) << c.nId;
    s.SetStat(69, 7);
    s.SetStat(202, 5);  // nothing
    EXPECT_EQ(s.m_level3, 7);
}

TEST(DerivedStatsTest, StatImageRoundTripLeavesListsAlone)
{
    CDerivedStats a;
    for (int16_t id = 1; id < CDerivedStats::kStatCount; id++)
        a.SetStat(id, id * 1000 + 7);
    a.m_generalState = 0x12345678;
    a.m_resRef251 = "OSTAR1";
    uint8_t* pImage = nullptr;
    uint32_t nSize = 0;
    a.MarshalScalars(pImage, nSize);
    std::unique_ptr<uint8_t[]> image(pImage);
    ASSERT_EQ(nSize, 692u);
    // The gaps after m_stat74 and m_stat151 are zero; the fields around
    // them lie where peers read them.
    EXPECT_EQ(image[194] | image[195] | image[494] | image[495], 0);
    EXPECT_EQ(image[192], uint8_t((74 * 1000 + 7) & 0xFF));
    EXPECT_EQ(image[196], uint8_t((75 * 1000 + 7) & 0xFF));
    EXPECT_EQ(std::memcmp(&image[460], "OSTAR1", 6), 0);

    CDerivedStats b;
    b.m_projectileImmunities.push_back(9);
    b.m_colorRanges.push_back(CColorRange{2, 40});
    EXPECT_FALSE(b.UnmarshalScalars(image.get(), 691));  // a peer's short image changes nothing
    EXPECT_EQ(b.m_generalState, 0u);
    ASSERT_TRUE(b.UnmarshalScalars(image.get(), nSize));
    for (int16_t id = 1; id < CDerivedStats::kStatCount; id++)
        EXPECT_EQ(b.GetStat(id), a.GetStat(id)) << id;
    EXPECT_EQ(b.m_generalState, 0x12345678u);
    EXPECT_TRUE(b.m_resRef251 == a.m_resRef251);
    EXPECT_EQ(b.m_projectileImmunities, std::vector<uint32_t>{9});
    EXPECT_EQ(b.m_colorRanges.size(), 1u);
}

CCreatureFileHeader StatsHeader()
{
    CCreatureFileHeader h{};
    h.m_generalState = 0x40;
    h.m_maxHitPointsBase = 70;
    h.m_armorClass = -4;
    h.m_thac0 = int8_t(-3);
    h.m_numberOfAttacks = 7;
    h.m_saveVsDeath = 200;  // a signed byte: -56
    h.m_resistFire = int8_t(-100);
    h.m_luck = int8_t(-2);
    h.m_level1 = 12, h.m_level2 = 200;
    h.m_reputation = 180;
    h.m_hideInShadows = 250;
    h.m_xp = 123456;
    h.SetKit(0x00010002);
    return h;
}

TEST(DerivedStatsTest, StatImageFromTheRecordHeader)
{
    CDerivedStats s;
    s.m_backstabMultiplier = 3;  // left for the rebuild
    s.m_weaponImmunities.push_back(CWeaponImmunity{});
    s.m_spellLevelE[3].m_nFirst = 1;
    s.m_flags[13] = 1;
    auto wizard5 = std::make_unique<CMemorizationInfo>(CMemorizationInfo{4, 3, 4, 1, 0, 0});
    std::unique_ptr<CMemorizationInfo> wizard[9];
    wizard[4] = std::move(wizard5);
    s.LoadFromHeader(StatsHeader(), wizard, nullptr);
    EXPECT_EQ(s.m_generalState, 0x40u);
    EXPECT_EQ(s.m_thac0, -3);
    EXPECT_EQ(s.m_saveVsDeath, -56);
    EXPECT_EQ(s.m_resistFire, -100);
    EXPECT_EQ(s.m_luck, -2);
    EXPECT_EQ(s.GetStat(68), 200);
    EXPECT_EQ(s.m_numberOfAttacks, 7);
    EXPECT_EQ(s.m_kit, 0x00010002u);
    EXPECT_EQ(s.m_backstabMultiplier, 3);
    EXPECT_EQ(s.m_durationMod0, 100);
    EXPECT_EQ(s.GetStat(138), -1);
    EXPECT_EQ(s.GetStat(141), -1);
    EXPECT_EQ(s.GetStat(147), 14);
    EXPECT_TRUE(s.m_weaponImmunities.empty());
    EXPECT_EQ(s.m_spellLevelE[3].m_nFirst, 0u);
    EXPECT_EQ(s.m_flags[13], 0u);
    EXPECT_EQ(s.m_wizardMemorization[4].m_wNumMemorizable, 3);
    // Null tables and entries give default records, levels 1-9 and 1-7.
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(s.m_wizardMemorization[k].m_wLevel, k == 4 ? 4 : k + 1);
    CDerivedStats t;
    t.LoadFromHeader(StatsHeader(), nullptr, nullptr);
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(t.m_wizardMemorization[k].m_wLevel, k + 1);
    for (int k = 0; k < 7; k++) {
        EXPECT_EQ(t.m_priestMemorization[k].m_wLevel, k + 1);
        EXPECT_EQ(t.m_priestMemorization[k].m_wNumMemorizable, 0);
    }
}

TEST(DerivedStatsTest, StatLimitAfterTheBonus)
{
    CDerivedStats base;
    base.LoadFromHeader(StatsHeader(), nullptr, nullptr);
    // An all-zero bonus changes nothing that Limit lets through.
    CDerivedStats zero;
    zero.Reset();
    CDerivedStats same = base;
    same += zero;
    for (int16_t id = 1; id < CDerivedStats::kStatCount; id++) {
        if (id != 9 && id != 68) {  // the saving throw 200 and the level 200 are clamped
            EXPECT_EQ(same.GetStat(id), base.GetStat(id)) << id;
        }
    }
    EXPECT_EQ(same.m_level2, 50);
    EXPECT_EQ(same.m_kit, base.m_kit);  // kept, not the bonus block's 0x4000

    const struct {
        const char* pszWhat;
        int16_t nId;
        int32_t nBase, nBonus, nAfter;
    } cases[] = {
        {"maximum hit points 0", 1, 10, -10, 1},
        {"maximum hit points -5", 1, 10, -15, 1},
        {"maximum hit points wrap negative", 1, 32000, 1000, 1},
        {"reputation -10 reads huge", 48, 0, -10, 200},
        {"reputation 5", 48, 0, 5, 10},
        {"reputation 250", 48, 0, 250, 200},
        {"translucency -1", 60, 0, -1, 255},
        {"armour class", 2, 10, 15, 20},
        {"resistance", 14, -100, -100, -128},
        {"hide in shadows, signed 32 bits", 135, 0, -1, 0},
        {"stat 147", 147, 14, 20, 24},
        {"morale break", 46, 0, -1, 20},
        {"level is unsigned", 34, 0, -1, 50},
        {"experience passes", 44, 0, -1, -1},
        {"held ors", 58, 1, 4, 5},
        {"kept", 71, 3, 9, 3},
    };
    for (const auto& c : cases) {
        CDerivedStats s, bonus;
        s.SetStat(c.nId, c.nBase);
        bonus.SetStat(c.nId, c.nBonus);
        s += bonus;
        EXPECT_EQ(s.GetStat(c.nId), c.nAfter) << c.pszWhat;
    }
    // A 16-bit sum that wraps carries nothing into the field beside it.
    CDerivedStats lanes, laneBonus;
    lanes.m_stat77 = -1, laneBonus.m_stat77 = 1;
    lanes.m_stat78 = int16_t(0x8000), laneBonus.m_stat78 = int16_t(0x8000);
    lanes.m_arcaneCastingBonus = 7;
    lanes += laneBonus;
    EXPECT_EQ(lanes.m_stat77, 0);
    EXPECT_EQ(lanes.m_stat78, 0);
    EXPECT_EQ(lanes.m_arcaneCastingBonus, 7);

    CDerivedStats dead;
    dead.m_generalState = 0xFFFFFFFF;
    dead.Limit();
    EXPECT_EQ(dead.m_generalState, 0xFC0u);
}

TEST(DerivedStatsTest, AttackCodeAddsThroughTheNumbers)
{
    const struct {
        int16_t nBase, nBonus, nAfter;
    } cases[] = {{1, 6, 7}, {5, 1, 5}, {2, -3, 0}, {3, 8, 5}, {6, 6, 1}, {0, 11, 0}};
    for (const auto& c : cases) {
        CDerivedStats s, bonus;
        s.m_numberOfAttacks = c.nBase, bonus.m_numberOfAttacks = c.nBonus;
        s += bonus;
        EXPECT_EQ(s.m_numberOfAttacks, c.nAfter) << c.nBase << " + " << c.nBonus;
    }
    // Every pair of codes, the unknown ones round them included, sums as
    // the two numbers do, then takes the clamp.
    for (int16_t a = -12; a <= 12; a++) {
        for (int16_t b = -12; b <= 12; b++) {
            CDerivedStats s, bonus;
            s.m_numberOfAttacks = a, bonus.m_numberOfAttacks = b;
            s += bonus;
            const int16_t nSum = FloatToAttackCount(AttackCountToFloat(a) + AttackCountToFloat(b));
            EXPECT_EQ(s.m_numberOfAttacks, std::clamp<int16_t>(nSum, 0, 10)) << a << " + " << b;
        }
    }
    EXPECT_EQ(FloatToAttackCount(AttackCountToFloat(2) + AttackCountToFloat(-3)), -1);
    EXPECT_FLOAT_EQ(AttackCountToFloat(-7), -1.5f);
    EXPECT_EQ(FloatToAttackCount(1.25f), 0);
    EXPECT_EQ(FloatToAttackCount(-4.5f), -10);
}

TEST(DerivedStatsTest, StatListCopyIsDeep)
{
    CDerivedStats a;
    a.m_spellLevelA[9] = 1;
    a.m_spellLevelD[9].m_nFirst = 2;
    a.m_effectImmunities.emplace_back(StatsEffect(12, 1, 2));
    CItemRestrictionByResRef restriction;
    restriction.m_item = "GLAIVE";
    restriction.m_nValue = 7;
    restriction.m_effect = CEffectCopy(StatsEffect(180, 0, 0));
    a.m_itemRestrictions1.push_back(restriction);
    a.m_contingencies.emplace_back();
    a.m_contingencies.back().m_spell1 = "SPWAIT1";
    a.m_sequencers.emplace_back();
    a.m_flags[0] = 5, a.m_spellKindFlags[2] = 6;

    auto b = std::make_unique<CDerivedStats>();
    *b = a;
    EXPECT_EQ(b->m_spellLevelA[9], 1u);
    EXPECT_TRUE(CDerivedStats::IsLevelCovered(b->m_spellLevelA, 9));
    EXPECT_FALSE(CDerivedStats::IsLevelCovered(b->m_spellLevelA, 10));
    EXPECT_TRUE(CDerivedStats::IsLevelPairCovered(b->m_spellLevelD, 9));
    EXPECT_FALSE(CDerivedStats::IsLevelPairCovered(b->m_spellLevelD, 10));
    ASSERT_EQ(b->m_effectImmunities.size(), 1u);
    EXPECT_NE(b->m_effectImmunities[0].get(), a.m_effectImmunities[0].get());
    EXPECT_NE(b->m_itemRestrictions1[0].m_effect.get(), restriction.m_effect.get());
    EXPECT_TRUE(b->m_contingencies[0].m_spell1 == "SPWAIT1");
    EXPECT_EQ(b->m_sequencers.size(), 1u);
    EXPECT_EQ(b->m_flags[0], 5u);
    EXPECT_EQ(b->m_spellKindFlags[2], 6u);
    b.reset();  // each copy freed once: the sanitizer sees a double free or a leak

    int32_t nValue = 0;
    CGameEffect* pEffect = nullptr;
    ASSERT_TRUE(CDerivedStats::FindItemRestriction(a.m_itemRestrictions1, StatsName("GLAIVE"), nValue, pEffect));
    EXPECT_EQ(nValue, 7);
    ASSERT_NE(pEffect, nullptr);
    EXPECT_NE(pEffect, a.m_itemRestrictions1[0].m_effect.get());  // a copy for the caller
    delete pEffect;
    EXPECT_FALSE(CDerivedStats::FindItemRestriction(a.m_itemRestrictions1, StatsName("HALBERD"), nValue, pEffect));
    EXPECT_EQ(nValue, -1);
    EXPECT_EQ(pEffect, nullptr);
}

TEST(DerivedStatsTest, StatListEffectImmunityMatchRules)
{
    std::unique_ptr<CGameEffect> x(StatsEffect(12, 5, 6, "OSTAR1"));
    const struct {
        const char* pszWhat;
        uint16_t nOpcode;
        uint32_t nParam1, nParam2;
        const char* pszResRef;
        bool CGameEffect::*pFlag;
        bool bImmune;
    } cases[] = {
        {"equal", 12, 5, 6, "OSTAR1", nullptr, true},
        {"unequal without a flag", 12, 5, 7, "OSTAR1", nullptr, false},
        {"by opcode", 12, 0, 0, "", &CGameEffect::m_bMatchOpcode, true},
        {"by opcode, another opcode", 13, 5, 6, "OSTAR1", &CGameEffect::m_bMatchOpcode, false},
        {"by second parameter", 12, 0, 6, "", &CGameEffect::m_bMatchParam2, true},
        {"by second parameter, differing", 12, 5, 7, "OSTAR1", &CGameEffect::m_bMatchParam2, false},
        {"by resource", 12, 0, 0, "OSTAR1", &CGameEffect::m_bMatchResRef, true},
        {"by resource, differing", 12, 5, 7, "GLAIVE", &CGameEffect::m_bMatchResRef, false},
        {"by first parameter", 12, 5, 0, "", &CGameEffect::m_bMatchParam1, true},
        {"by first parameter, differing", 12, 4, 6, "OSTAR1", &CGameEffect::m_bMatchParam1, false},
    };
    for (const auto& c : cases) {
        CEffectCopyList list;
        list.emplace_back(StatsEffect(c.nOpcode, c.nParam1, c.nParam2, c.pszResRef));
        if (c.pFlag != nullptr)
            list[0].get()->*c.pFlag = true;
        EXPECT_EQ(CDerivedStats::IsEffectImmune(list, *x), c.bImmune) << c.pszWhat;
    }
}

TEST(DerivedStatsTest, StatListWeaponAndSpecifierQueries)
{
    CWeaponImmunityList list{CWeaponImmunity{0, 0, 0, 3}};
    EXPECT_TRUE(CDerivedStats::IsWeaponImmune(list, CWeaponImmunity{5, 0x2, 0, 3}));
    EXPECT_FALSE(CDerivedStats::IsWeaponImmune(list, CWeaponImmunity{5, 0, 0, 4}));
    CWeaponImmunityList silver{CWeaponImmunity{7, 0x10, 0x10 | 0x1, 9}};  // bit 0x1 is never tested
    EXPECT_TRUE(CDerivedStats::IsWeaponImmune(silver, CWeaponImmunity{7, 0x10, 0, 1}));
    EXPECT_FALSE(CDerivedStats::IsWeaponImmune(silver, CWeaponImmunity{7, 0x0, 0, 1}));
    EXPECT_FALSE(CDerivedStats::IsWeaponImmune(silver, CWeaponImmunity{8, 0x10, 0, 1}));

    CObjectSpecifier orc, elf;
    orc.SetRace(160), elf.SetRace(2);
    CSpecifierList a{orc, elf}, b{orc, elf}, c{elf, orc};
    EXPECT_TRUE(CDerivedStats::SpecifierListsEqual(a, b));
    EXPECT_FALSE(CDerivedStats::SpecifierListsEqual(a, c));
    EXPECT_FALSE(CDerivedStats::SpecifierListsEqual(a, CSpecifierList{orc}));
}

TEST(DerivedStatsTest, ColorListImageTakesWholeRecords)
{
    CDerivedStats s;
    uint8_t* pBuffer = reinterpret_cast<uint8_t*>(1);
    uint32_t nSize = 99;
    s.MarshalColorRanges(pBuffer, nSize);
    EXPECT_EQ(pBuffer, nullptr);
    EXPECT_EQ(nSize, 0u);

    const uint8_t five[] = {2, 40, 2, 41, 6};
    s.UnmarshalColorRanges(five, sizeof five);
    ASSERT_EQ(s.m_colorRanges.size(), 2u);
    EXPECT_EQ(s.GetColorOfRange(2), 40);  // the first entry of the range
    EXPECT_EQ(s.GetColorOfRange(3), 0xFF);
    const uint8_t bad[] = {7, 1, 3, 9};   // range 7 does not exist
    s.UnmarshalColorRanges(bad, sizeof bad);
    ASSERT_EQ(s.m_colorRanges.size(), 3u);
    EXPECT_EQ(s.m_colorRanges[2].m_nRange, 3);
    s.MarshalColorRanges(pBuffer, nSize);
    std::unique_ptr<uint8_t[]> ranges(pBuffer);
    EXPECT_EQ(std::vector<uint8_t>(pBuffer, pBuffer + nSize), std::vector<uint8_t>({2, 40, 2, 41, 3, 9}));

    s.m_colorEffects.push_back(CColorEffect{9, 3, 0x00C0FFEE, 30});
    s.m_weaponImmunities.push_back(CWeaponImmunity{1, 2, 3, 4});
    s.MarshalColorEffects(pBuffer, nSize);
    std::unique_ptr<uint8_t[]> effects(pBuffer);
    EXPECT_EQ(std::vector<uint8_t>(pBuffer, pBuffer + nSize),
              std::vector<uint8_t>({9, 3, 0, 0, 0xEE, 0xFF, 0xC0, 0, 30, 0, 0, 0}));
    s.MarshalWeaponImmunities(pBuffer, nSize);
    std::unique_ptr<uint8_t[]> weapons(pBuffer);
    ASSERT_EQ(nSize, 16u);
    EXPECT_EQ(weapons[12], 4);

    CDerivedStats t;
    t.UnmarshalColorEffects(effects.get(), 12 + 11);  // the partial second record is ignored
    t.UnmarshalWeaponImmunities(weapons.get(), 15);
    ASSERT_EQ(t.m_colorEffects.size(), 1u);
    EXPECT_EQ(t.m_colorEffects[0].m_nColor, 0x00C0FFEEu);
    EXPECT_EQ(t.m_colorEffects[0].m_nPeriod, 30);
    EXPECT_TRUE(t.m_weaponImmunities.empty());
}

}  // namespace
