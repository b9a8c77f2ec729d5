// The record screen's four breakdowns of a fighter built from a record, over
// a talk table whose entry n reads "n" (the dice joiner reads "d"), so that
// each golden line shows its label's number. The statistics the texts read
// are set on the creature after its effect pass, so that the lines depend
// only on what the test gives.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "game/item_fixture.h"
#include "resource/tlk_writer.h"

namespace {

using Effect = ability_effect_writer::Effect;

constexpr int kRecordTalkEntries = 74300;
constexpr int kRecordDiceJoin = 74263;

enum RecordText { kRecordAC, kRecordHP, kRecordToHit, kRecordDamage };

// Item names (identified) and the slots the cases use.
constexpr int kRecordBladeName = 3001, kRecordShieldName = 3002, kRecordPlateName = 3003, kRecordRingName = 3004, kRecordGreatName = 3005,
              kRecordStickName = 3006, kRecordDirkName = 3007, kRecordArrowName = 3008, kRecordBowName = 3009, kRecordFistName = 3010;
constexpr int kRecordHelmetSlot = 0, kRecordArmorSlot = 1, kRecordRingSlot = 7, kRecordOffHandSlot = 9,
              kRecordFistSlot = 10, kRecordQuiverSlot = 11, kRecordPackSlot = 20, kRecordWeaponSlot = 35;

Effect RecordWhileWorn(uint16_t nOpcode, int32_t nParam1, uint32_t nParam2)
{
    Effect e;
    e.opcode = nOpcode, e.param1 = uint32_t(nParam1), e.param2 = nParam2, e.timing = 2;
    return e;
}

itm_writer::Ability RecordStrike(uint8_t nType, uint8_t nCount, uint8_t nSides, int16_t nBonus, uint32_t dwFlags)
{
    itm_writer::Ability a;
    a.type = nType, a.location = 1, a.diceCount = nCount, a.diceSides = nSides, a.damageBonus = nBonus;
    a.flags = dwFlags;
    return a;
}

std::string RecordLine(int nLabel, const std::string& strValue)
{
    return "\n" + std::to_string(nLabel) + ": " + strValue;
}

}  // namespace

class RecordInfoTextTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        std::vector<tlk_writer::Entry> strings;
        strings.reserve(kRecordTalkEntries);
        for (int i = 0; i < kRecordTalkEntries; i++)
            strings.emplace_back(1, i == kRecordDiceJoin ? "d" : std::to_string(i));
        tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
        WriteTables();
        WriteItems();
        Start();
    }

    void WriteTables() const
    {
        using rule_tables::TwoDA;
        WriteOverride("HPCLASS.2da", TwoDA("*", {"TABLE"}, {{"FIGHTER", "OSHPFI"}, {"KENSAI", "OSHPKE"}, {"MAGE", "OSHPMA"}}));
        WriteOverride("OSHPFI.2da", TwoDA("0", {"SIDES", "ROLLS", "MODIFIER"}, {{"1", "10", "1", "0"}}));
        WriteOverride("OSHPMA.2da", TwoDA("0", {"SIDES", "ROLLS", "MODIFIER"}, {{"1", "4", "1", "0"}}));
        WriteOverride("OSHPKE.2da", TwoDA("0", {"SIDES", "ROLLS", "MODIFIER"}, {{"1", "6", "2", "2"}}));
        WriteOverride("HPCONBon.2da",
                      TwoDA("0", {"WARRIOR", "OTHER", "MIN_ROLL", "REGEN"}, {{"16", "2", "1", "0", "0"}}));
        // Row n of each table is the score n.
        std::vector<rule_tables::Row> strmod, strmodex, dexmod;
        for (int n = 0; n <= 100; n++) {
            const std::string s = std::to_string(n);
            strmod.push_back({s, n == 18 ? "1" : "0", n == 18 ? "2" : "0"});
            strmodex.push_back({s, n == 50 ? "2" : "0", n == 50 ? "3" : "0"});
            dexmod.push_back({s, "0", n == 16 ? "1" : "0", n == 16 ? "-2" : "0"});
        }
        WriteOverride("STRMOD.2da", TwoDA("0", {"TO_HIT", "DAMAGE"}, strmod));
        WriteOverride("STRMODEX.2da", TwoDA("0", {"TO_HIT", "DAMAGE"}, strmodex));
        WriteOverride("DEXMOD.2da", TwoDA("0", {"REACTION", "MISSILE", "AC"}, dexmod));
        WriteOverride("WSPECIAL.2da", TwoDA("0", {"HIT", "DAMAGE"}, {{"0", "0", "0"}, {"1", "0", "0"}, {"2", "1", "2"}}));
        WriteOverride("RACETHAC.2da", TwoDA("0", {"HUMAN"}, {{"89", "1"}}));
        WriteOverride("RACETEXT.2da", TwoDA("-1", {"ID", "TEXT1", "TEXT", "NAME"}, {{"HUMAN", "1", "0", "0", "5501"}}));
        WriteOverride("CLSWPBON.2da", TwoDA("0", {"ZERO_SKILL_THAC0"}, {{"FIGHTER", "4"}}));
        WriteOverride("STYLBONU.2da",
                      TwoDA("0", {"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT", "AC_BASE", "AC_MISSILE"},
                            {{"SWORDANDSHIELD-1", "0", "0", "0", "0", "-1", "-2"},
                             {"TWOWEAPON-1", "-1", "1", "0", "0", "0", "0"}}));
        WriteOverride("WeapProf.2da", TwoDA("0", {"ID", "NAME"},
                                            {{"SWORDANDSHIELD", "112", "32112"}, {"TWOWEAPON", "114", "32114"}}));
    }

    void WriteItems() const
    {
        auto weapon = [](int nName, const itm_writer::Ability& ability, uint8_t nProficiency) {
            itm_writer::Item item = Kind(kSword);
            item.identifiedName = uint32_t(nName), item.proficiency = nProficiency;
            item.abilities = {ability};
            return item;
        };
        itm_writer::Ability blade = RecordStrike(1, 1, 8, 0, 0x1);
        blade.toHit = 1;
        WriteItem("OSBLADE", weapon(kRecordBladeName, blade, 89));
        WriteItem("OSSTICK", weapon(kRecordStickName, RecordStrike(1, 1, 8, 0, 0x8), 89));
        WriteItem("OSDIRK", weapon(kRecordDirkName, RecordStrike(1, 1, 4, 0, 0), 89));
        itm_writer::Item great = weapon(kRecordGreatName, RecordStrike(1, 2, 6, 3, 0x4), 90);
        great.flags |= CItem::kTwoHanded;
        WriteItem("OSGREAT", great);

        itm_writer::Ability arrow = RecordStrike(2, 1, 6, 0, 0);
        arrow.launcher = 1;
        itm_writer::Item arrows = weapon(kRecordArrowName, arrow, 0);
        arrows.category = kArrow;
        WriteItem("OSARROW", arrows);
        itm_writer::Ability shoot = RecordStrike(4, 0, 0, 1, 0);
        shoot.toHit = 2;
        itm_writer::Item bow = weapon(kRecordBowName, shoot, 91);
        bow.category = kBow;
        WriteItem("OSBOW", bow);
        itm_writer::Item fist = weapon(kRecordFistName, RecordStrike(1, 1, 2, 0, 0), 0);
        fist.category = 28;
        WriteItem("OSFIST", fist);

        itm_writer::Item shield = Kind(kShield);
        shield.identifiedName = kRecordShieldName;
        shield.equipEffects = {RecordWhileWorn(0, 1, 0)};
        WriteItem("OSSHIELD", shield);
        itm_writer::Item plate = Kind(kArmor);
        plate.identifiedName = kRecordPlateName;
        plate.equipEffects = {RecordWhileWorn(0, 3, 16)};
        WriteItem("OSPLATE", plate);
        // Armour class 1 better, 2 more damage; a timed copy of each is not
        // an equipping effect the texts list.
        itm_writer::Item ring = Kind(kRing);
        ring.identifiedName = kRecordRingName;
        Effect timed = RecordWhileWorn(0, 5, 0);
        timed.timing = 1;
        ring.equipEffects = {RecordWhileWorn(0, 1, 0), RecordWhileWorn(73, 2, 0), timed};
        WriteItem("OSRING", ring);
    }

    // A human fighter of level 1 with strength 18/50, dexterity and
    // constitution 16; base armour class 8 and to-hit 20 in the record.
    static cre_writer::Creature Fighter()
    {
        cre_writer::Creature c;
        c.klass = 2, c.race = 1, c.kit = 0;
        c.hitPoints = 25, c.maxHitPoints = 30;
        const uint8_t abilities[7] = {18, 50, 10, 10, 16, 16, 10};
        memcpy(c.abilities, abilities, sizeof abilities);
        return c;
    }

    // The creature of the record with items in its slots (the first
    // selected), after its effect pass, with the statistics the texts read.
    CGameSprite* Build(const cre_writer::Creature& c, const std::vector<std::pair<int, const char*>>& items)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        byte_writer::Put16(bytes, 0x48, 8);
        bytes[0x52] = 20;
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "record");
        EXPECT_TRUE(pSprite->IsBuilt());
        for (const auto& [nSlot, pszName] : items) {
            // The record gave the creature its fist already.
            delete At(pSprite, nSlot);
            Put(pSprite, nSlot, New(pszName));
        }
        if (!items.empty())
            pSprite->GetEquipment().m_selectedWeapon = uint8_t(items.front().first);
        pSprite->ProcessEffectList();
        pSprite->GetBaseStats().m_hitPoints = 25;
        CDerivedStats& s = pSprite->GetDerivedStats();
        const std::pair<int16_t, int32_t> stats[] = {{1, 30},  {8, 1},   {34, 1},  {36, 18}, {37, 50},
                                                     {40, 16}, {41, 16}, {72, 1},  {84, 8},  {85, 0},
                                                     {89, 2},  {90, 0},  {91, 0},  {112, 0}, {114, 0},
                                                     {168, 2}, {170, 2}, {171, 3}};
        for (const auto& [nStat, nValue] : stats)
            s.SetStat(nStat, nValue);
        for (int16_t nStat : {1, 2, 7, 50, 86, 87, 151})
            pSprite->GetBonusStats().SetStat(nStat, 0);
        return pSprite;
    }

    static std::string Text(CGameSprite& sprite, RecordText which)
    {
        CString texts[4] = {"stale", "stale", "stale", "stale"};
        sprite.GetRecordInfoText(texts[kRecordAC], texts[kRecordHP], texts[kRecordToHit], texts[kRecordDamage]);
        return static_cast<const char*>(texts[which]);
    }
};

// The blade in the main hand, alone: its strength lines (flag 0x1), its own
// to-hit, proficiency level 2, the race, and the rest of statistic 84.
static const std::string kRecordBladeToHit = "61932: 20" + RecordLine(14042, "-1") + RecordLine(14090, "-2") + RecordLine(kRecordBladeName, "-1") +
                                       RecordLine(8442, "-1") + RecordLine(5501, "-1") + "\n3001 10332: -2";
static const std::string kRecordBladeDamage = RecordLine(kRecordBladeName, "1d8") + RecordLine(8442, "+2") + RecordLine(1145, "+5");
static const std::string kRecordBaseAC = RecordLine(17183, "8") + RecordLine(1151, "-2");
static const std::string kRecordBaseHP = "17184: 25" + RecordLine(17378, "30") + "\n12136 10342: +10\n10315 10342: +2";

TEST_F(RecordInfoTextTest, RecordInfoTextGoldenTexts)
{
    using Items = std::vector<std::pair<int, const char*>>;
    const Items blade = {{kRecordWeaponSlot, "OSBLADE"}};
    struct Case {
        const char* name;
        std::function<void(cre_writer::Creature&)> record;
        Items items;
        std::function<void(CGameSprite&)> stats;
        std::vector<std::pair<RecordText, std::string>> texts;
    };
    const Case cases[] = {
        {"no bonus hit points, no line", nullptr, {}, nullptr, {{kRecordHP, kRecordBaseHP}}},
        {"bonus hit points",
         nullptr,
         {},
         [](CGameSprite& p) { p.GetBonusStats().SetStat(1, 4); },
         {{kRecordHP, "17184: 25" + RecordLine(17378, "30") + RecordLine(10342, "4") + "\n12136 10342: +10\n10315 10342: +2"}}},
        // The kit of the record chooses the class row: 6 x 2 + 2.
        {"kit changes the class row",
         [](cre_writer::Creature& c) { c.kit = 0x4; },
         {},
         nullptr,
         {{kRecordHP, "17184: 25" + RecordLine(17378, "30") + "\n12136 10342: +14\n10315 10342: +2"}}},
        // A fighter/mage who was a fighter first: the mage's row without the
        // record's kit, and the mage's constitution column.
        {"dual class",
         [](cre_writer::Creature& c) { c.klass = 7, c.flags = 0x8, c.kit = 0x4; },
         {},
         nullptr,
         {{kRecordHP, "17184: 25" + RecordLine(17378, "30") + "\n12136 10342: +4\n10315 10342: +1"}}},
        {"armour class without items", nullptr, {}, nullptr, {{kRecordAC, kRecordBaseAC}}},
        // The plate's base line goes to the top, above the ring's line of an
        // earlier slot; the bonus less the items' share remains.
        {"item sets the base armour class",
         nullptr,
         {{kRecordHelmetSlot, "OSRING"}, {kRecordArmorSlot, "OSPLATE"}},
         [](CGameSprite& p) { p.GetBonusStats().SetStat(2, -3); },
         {{kRecordAC, "\n3003\n17183: 3" + RecordLine(1151, "-2") + RecordLine(kRecordRingName, "-1") + RecordLine(10315, "-2")}}},
        {"blade alone", nullptr, blade, nullptr, {{kRecordToHit, kRecordBladeToHit}, {kRecordDamage, kRecordBladeDamage + RecordLine(9458, "1")}}},
        {"attacks 6", nullptr, blade, [](CGameSprite& p) { p.GetDerivedStats().SetStat(8, 6); },
         {{kRecordDamage, kRecordBladeDamage + RecordLine(9458, "1/2")}}},
        {"attacks 7", nullptr, blade, [](CGameSprite& p) { p.GetDerivedStats().SetStat(8, 7); },
         {{kRecordDamage, kRecordBladeDamage + RecordLine(9458, "3/2")}}},
        {"hasted 2",
         nullptr,
         blade,
         [](CGameSprite& p) {
             p.GetDerivedStats().SetStat(8, 2);
             p.GetDerivedStats().m_generalState |= 0x8000;
         },
         {{kRecordDamage, kRecordBladeDamage + RecordLine(9458, "4")}}},
        {"hasted 7",
         nullptr,
         blade,
         [](CGameSprite& p) {
             p.GetDerivedStats().SetStat(8, 7);
             p.GetDerivedStats().m_generalState |= 0x8000;
         },
         {{kRecordDamage, kRecordBladeDamage + RecordLine(9458, "3")}}},
        // An attack count set by an equipped effect is shown as it stands.
        {"hasted with a set count",
         nullptr,
         blade,
         [](CGameSprite& p) {
             p.GetDerivedStats().SetStat(8, 2);
             p.GetDerivedStats().m_generalState |= 0x8000;
             CItemEffectRecord record;
             InitItemEffect(record, 1);
             record.m_nParam1 = 2, record.m_nParam2 = 3, record.m_nTiming = 2;
             p.GetEquippedEffectList().AddEffect(
                 CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
         },
         {{kRecordDamage, kRecordBladeDamage + RecordLine(9458, "2")}}},
        // The shield writes no off-hand lines; the style's armour class
        // comes after the items'.
        {"sword and shield",
         nullptr,
         {{kRecordWeaponSlot, "OSBLADE"}, {kRecordOffHandSlot, "OSSHIELD"}},
         [](CGameSprite& p) {
             p.GetDerivedStats().SetStat(112, 1);
             p.GetBonusStats().SetStat(2, -1);
         },
         {{kRecordToHit, kRecordBladeToHit},
          {kRecordDamage, kRecordBladeDamage + RecordLine(9458, "1")},
          {kRecordAC, kRecordBaseAC + RecordLine(kRecordShieldName, "-1") + "\n32112\n10339: -1\n32112\n10340: -2"}}},
        // Off-hand remainder: 3 - 6 shown negated, its format chosen by
        // statistic 85 itself.
        {"two weapons",
         nullptr,
         {{kRecordWeaponSlot, "OSBLADE"}, {kRecordOffHandSlot, "OSDIRK"}},
         [](CGameSprite& p) {
             p.GetDerivedStats().SetStat(114, 1);
             p.GetDerivedStats().SetStat(85, 3);
             p.GetBonusStats().SetStat(87, -1);
         },
         {{kRecordToHit, "61932: 20" + RecordLine(14042, "-1") + RecordLine(14090, "-2") + RecordLine(kRecordBladeName, "-1") + RecordLine(8442, "-1") +
                       RecordLine(5501, "-1") + "\n56911-3001: -2\n56910-3007: 3"},
          {kRecordDamage, kRecordBladeDamage.substr(0, kRecordBladeDamage.find("\n1145")) + RecordLine(kRecordDirkName, "1d4") + RecordLine(10315, "-1") +
                        RecordLine(8442, "+2") + RecordLine(32114, "-1") + RecordLine(32114, "+1") + RecordLine(1145, "+5") +
                        RecordLine(9458, "1")}}},
        // Only slots 0-14 and 35-38 count: the ring in the pack adds nothing,
        // the worn one its armour class and damage.
        {"ring in the pack",
         nullptr,
         {{kRecordWeaponSlot, "OSBLADE"}, {kRecordPackSlot, "OSRING"}},
         nullptr,
         {{kRecordAC, kRecordBaseAC}, {kRecordDamage, kRecordBladeDamage + RecordLine(9458, "1")}}},
        {"ring worn",
         nullptr,
         {{kRecordWeaponSlot, "OSBLADE"}, {kRecordRingSlot, "OSRING"}},
         [](CGameSprite& p) { p.GetBonusStats().SetStat(2, -1); },
         {{kRecordAC, kRecordBaseAC + RecordLine(kRecordRingName, "-1")}, {kRecordDamage, kRecordBladeDamage + RecordLine(kRecordRingName, "+2") + RecordLine(9458, "1")}}},
        {"flag 0x8: strength to hit only",
         nullptr,
         {{kRecordWeaponSlot, "OSSTICK"}},
         nullptr,
         {{kRecordToHit, "61932: 20" + RecordLine(14042, "-1") + RecordLine(14090, "-2") + RecordLine(8442, "-1") + RecordLine(5501, "-1") +
                       "\n3006 10332: -3"},
          {kRecordDamage, RecordLine(kRecordStickName, "1d8") + RecordLine(8442, "+2") + RecordLine(9458, "1")}}},
        // Untrained (level 0): the class's penalty 4 shows as +4; the bonus
        // 3 after a plus sign; two-handed with no style points adds nothing.
        {"flag 0x4: strength to damage only",
         nullptr,
         {{kRecordWeaponSlot, "OSGREAT"}},
         [](CGameSprite& p) { p.GetBonusStats().SetStat(50, 1); },
         {{kRecordToHit, "61932: 20" + RecordLine(8442, "+4") + "\n3005 10332: -12"},
          {kRecordDamage, RecordLine(kRecordGreatName, "2d6 + 3") + RecordLine(10315, "+1") + RecordLine(1145, "+5") + RecordLine(9458, "1")}}},
        // Arrows shot from the bow: missile lines, the launcher's to-hit
        // (not summed) and damage, and no remainder line.
        {"arrows and bow",
         nullptr,
         {{kRecordQuiverSlot, "OSARROW"}, {36, "OSBOW"}},
         nullptr,
         {{kRecordToHit, "61932: 20" + RecordLine(14024, "-1") + RecordLine(10340, "-1") + RecordLine(8442, "+4") + RecordLine(kRecordBowName, "-2")},
          {kRecordDamage, RecordLine(kRecordArrowName, "1d6") + RecordLine(kRecordBowName, "+1") + RecordLine(10340, "+2") + RecordLine(9458, "1")}}},
        {"fist",
         nullptr,
         {{kRecordFistSlot, "OSFIST"}},
         nullptr,
         {{kRecordToHit, "61932: 20\n3010 10315: -2\n3010 10332: -6"},
          {kRecordDamage, RecordLine(kRecordFistName, "1d2") + "\n3010 10315: +3" + RecordLine(9458, "1")}}},
    };
    for (const Case& c : cases) {
        cre_writer::Creature record = Fighter();
        if (c.record)
            c.record(record);
        CGameSprite* pSprite = Build(record, c.items);
        if (c.stats)
            c.stats(*pSprite);
        for (const auto& [which, expected] : c.texts)
            EXPECT_EQ(Text(*pSprite, which), expected) << c.name << " text " << which;
    }
}

// The damage range and the two to-hit numbers of a blade with a dirk in
// the off hand.
TEST_F(RecordInfoTextTest, RecordInfoTextRangesAndThac0)
{
    CGameSprite* pSprite = Build(Fighter(), {{kRecordWeaponSlot, "OSBLADE"}, {kRecordOffHandSlot, "OSDIRK"}});
    CDerivedStats& s = pSprite->GetDerivedStats();
    s.SetStat(114, 1);
    s.SetStat(50, 1);
    s.SetStat(7, 15);
    s.SetStat(85, 3);
    s.SetStat(151, 1);
    // Main: WSPECIAL 2 + strength 5 - style 1 + statistic 50; the dirk:
    // WSPECIAL 2 + style 1, no strength (no flag).
    EXPECT_EQ(pSprite->GetDamageRangeMin(false), 1 + 6 + 1);
    EXPECT_EQ(pSprite->GetDamageRangeMax(false), 8 + 6 + 1);
    EXPECT_EQ(pSprite->GetDamageRangeMin(true), 1 + 3 + 1);
    EXPECT_EQ(pSprite->GetDamageRangeMax(true), 4 + 3 + 1);
    EXPECT_EQ(pSprite->GetMainHandThac0(), 15 - 8 - 1);
    EXPECT_EQ(pSprite->GetOffHandThac0(), 15 - 3);

    // With a shield the off hand has no blow; an empty main hand takes up
    // the fist.
    CGameSprite* pShielded = Build(Fighter(), {{kRecordWeaponSlot, "OSGREAT"}, {kRecordOffHandSlot, "OSSHIELD"}});
    pShielded->GetDerivedStats().SetStat(50, 0);
    EXPECT_EQ(pShielded->GetDamageRangeMin(false), 2 + 3 + 5);
    EXPECT_EQ(pShielded->GetDamageRangeMax(false), 2 * 6 + 3 + 5);
    EXPECT_EQ(pShielded->GetDamageRangeMin(true), 0);
    pShielded->GetEquipment().m_selectedWeapon = 36;
    pShielded->GetMainHandThac0();
    EXPECT_EQ(pShielded->GetEquipment().m_selectedWeapon, kRecordFistSlot);
}
