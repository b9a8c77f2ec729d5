// The creature record read inside a started game: random colours from
// "RandColr" and the quick-weapon buttons bounded by "NUMWSLOT".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature/itm_writer.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"

namespace {

class CreRecordRulesTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // Column A answers 201 with its one colour 77; 250 has no column.
        WriteOverride("RandColr.2da", rule_tables::TwoDA("5", {"A", "B"}, {{"0", "201", "202"}, {"1", "77", "78"}}));
        WriteOverride("NUMWSLOT.2da", rule_tables::TwoDA("0", {"SLOTS"}, {{"FIGHTER", "10"}}));
        itm_writer::Item blade;
        blade.abilities.resize(1);
        blade.abilities[0].location = 1, blade.abilities[0].icon = "OBLADEI";
        itm_writer::Bytes bytes = itm_writer::Write(blade);
        WriteOverride("OBLADE.itm", std::string(bytes.begin(), bytes.end()));
        Start();
    }

    // A fighter without a kit, its weapon slots 35..38 holding blades.
    static cre_writer::Creature Fighter()
    {
        cre_writer::Creature c;
        c.klass = 2;
        c.kit = 0x4000;
        c.items = {{"OBLADE", 0, {}, 0}};
        for (int nEntry = 9; nEntry <= 12; nEntry++)
            c.slots[nEntry] = 0;
        return c;
    }

    static std::unique_ptr<CGameSprite> Read(const cre_writer::Creature& c)
    {
        std::vector<uint8_t> record = cre_writer::Write(c);
        auto pSprite = std::make_unique<CGameSprite>();
        EXPECT_TRUE(pSprite->Unmarshal(record.data(), uint32_t(record.size()), 0, "rules"));
        return pSprite;
    }
};

class CreRoundTripRules : public CreRecordRulesTest {};
class CreSectionCheckRules : public CreRecordRulesTest {};

TEST_F(CreRoundTripRules, RandomColoursFromTheTable)
{
    cre_writer::Creature c = Fighter();
    const uint8_t colors[7] = {0xFF, 201, 250, 199, 7, 202, 0};
    memcpy(c.colors, colors, 7);
    std::unique_ptr<CGameSprite> pSprite = Read(c);
    const uint8_t expected[7] = {0, 77, 5, 199, 7, 78, 0};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(pSprite->GetBaseColors()[i], expected[i]) << i;
}

// "NUMWSLOT" gives the fighter 10 weapon slots: the four buttons are filled
// and nothing past them.
TEST_F(CreSectionCheckRules, WeaponSlotCountAboveFourFillsFour)
{
    std::unique_ptr<CGameSprite> pSprite = Read(Fighter());
    for (int n = 0; n < CGameSprite::kQuickWeapons; n++) {
        EXPECT_EQ(pSprite->GetQuickWeaponButton(n).m_abilityId.m_nSlot, 35 + n) << n;
        EXPECT_TRUE(pSprite->GetQuickWeaponButton(n).m_icon == "OBLADEI") << n;
    }
}

}  // namespace
