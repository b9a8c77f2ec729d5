// The spell link over spell resources in a temporary installation: its
// header fields and their empty values, its abilities, and the effects it
// makes for creatures and other sources.

#include <cstdio>
#include <memory>
#include <string>

#include "area/AreaObjects.h"
#include "creature/SpellLink.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "game/item_fixture.h"

namespace {

CResRef SpellName(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

}  // namespace

class SpellLinkFieldTest : public ItemTest {
protected:
    void WriteSpell(const std::string& name, const spl_writer::Spell& spell) const
    {
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride(name + ".spl", std::string(bytes.begin(), bytes.end()));
    }

    static spl_writer::Spell Fireball()
    {
        spl_writer::Spell spell;
        spell.genericName = 4100, spell.flags = 0x4400, spell.type = 1, spell.level = 3;
        spell.school = 2, spell.secondary = 10, spell.icon = "spicon";
        spl_writer::Ability ability;
        spl_writer::Effect e;
        e.opcode = 0, e.saveBonus = 1;
        ability.effects = {e, e};
        spell.abilities = {ability};
        spl_writer::Effect casting;
        casting.opcode = 0, casting.param1 = 77;
        spell.castingEffects = {casting};
        return spell;
    }
};

TEST_F(SpellLinkFieldTest, SpellLinkFieldReadsAndEmptyValues)
{
    WriteSpell("FIREBX", Fireball());
    Start();
    const CSpellLink link(SpellName("FIREBX"));
    EXPECT_TRUE(link.IsValid());
    EXPECT_EQ(link.GetGenericName(), 4100u);
    EXPECT_EQ(link.GetDescription(), 0xFFFFFFFFu);
    EXPECT_EQ(link.GetLevel(), 3);
    EXPECT_EQ(link.GetType(), 1);
    EXPECT_EQ(link.GetFlags(), 0x4400u);
    EXPECT_EQ(link.GetSchool(), 2);
    EXPECT_EQ(link.GetAbilityCount(), 1);
    EXPECT_EQ(link.GetCastingEffectCount(), 1);
    std::unique_ptr<CGameEffect> pCasting(link.CreateCastingEffect(0));
    ASSERT_NE(pCasting, nullptr);
    EXPECT_EQ(pCasting->GetRecord().m_nParam1, 77u);
    EXPECT_EQ(pCasting->GetSourceId(), -1);
    EXPECT_EQ(link.CreateCastingEffect(1), nullptr);
    CResRef icon;
    EXPECT_EQ(link.GetIcon(icon), 1);
    EXPECT_EQ(icon.GetResRefStr(), CString("SPICON"));

    const CSpellLink none(SpellName("NOSPELL"));
    EXPECT_TRUE(none.GetResRef().IsEmpty());
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetGenericName(), 0xFFFFFFFFu);
    EXPECT_EQ(none.GetDescription(), 0xFFFFFFFFu);
    EXPECT_EQ(none.GetLevel(), 0);
    EXPECT_EQ(none.GetAbilityCount(), 0);
    EXPECT_EQ(none.GetCastingEffectCount(), 0);
    EXPECT_TRUE(none.GetCompletionSound().IsEmpty());
    EXPECT_EQ(none.GetAbility(0), nullptr);
    EXPECT_EQ(none.CreateAbilityEffect(0, 0, nullptr), nullptr);
    CResRef kept = SpellName("KEPT");
    EXPECT_EQ(none.GetIcon(kept), 0);
    EXPECT_EQ(kept.GetResRefStr(), CString("KEPT"));
}

TEST_F(SpellLinkFieldTest, SpellLinkFieldAbilityOnlyOnceLoaded)
{
    WriteSpell("FIREBX", Fireball());
    Start();
    const CSpellLink link(SpellName("FIREBX"));
    EXPECT_EQ(link.GetAbility(0), nullptr);  // nothing has loaded the spell yet
    EXPECT_EQ(link.GetAbilityCount(), 1);
    EXPECT_NE(link.GetAbility(0), nullptr);
    EXPECT_NE(CSpellLink(SpellName("FIREBX")).GetAbility(0), nullptr);  // another link's load serves it too
    EXPECT_EQ(link.GetAbility(1), nullptr);
}

TEST_F(SpellLinkFieldTest, SpellLinkFieldIconOfAReleasedResource)
{
    WriteSpell("FIREBX", Fireball());
    Start();
    const CSpellLink link(SpellName("FIREBX"));
    CResRef icon;
    ASSERT_EQ(link.GetIcon(icon), 1);
    CRes::Release(GetResObject(SpellName("FIREBX"), RES_TYPE_SPL, false));
    ASSERT_EQ(std::remove((m_dir / "install/override/FIREBX.spl").c_str()), 0);
    CResRef kept = SpellName("KEPT");
    EXPECT_EQ(link.GetIcon(kept), 1);
    EXPECT_EQ(kept.GetResRefStr(), CString("KEPT"));
    EXPECT_EQ(link.GetLevel(), 0);
}

TEST_F(SpellLinkFieldTest, SpellLinkFieldEffectsBySource)
{
    WriteSpell("FIREBX", Fireball());
    WriteOverride("LVLModWM.2da", rule_tables::WildMagicLevels(3, 3));
    Start();
    cre_writer::Creature specialist;
    specialist.kit = 0x80;  // the second school
    specialist.klass = 1, specialist.levels[0] = 7;
    CGameSprite* pSpecialist = Member(specialist);
    cre_writer::Creature wild;
    wild.kit = 0x80000000;
    wild.klass = 1, wild.levels[0] = 5;
    CGameSprite* pWild = Member(wild);
    CGameContainer* pChest = Area()->AdoptContainer(new CGameContainer(Area(), CRect(0, 0, 17, 13)));
    const CSpellLink link(SpellName("FIREBX"));

    EXPECT_EQ(link.CreateAbilityEffect(0, 2, nullptr), nullptr);  // the effect count itself
    EXPECT_EQ(link.CreateAbilityEffect(1, 0, nullptr), nullptr);
    std::unique_ptr<CGameEffect> pBare(link.CreateAbilityEffect(0, 1, nullptr));
    ASSERT_NE(pBare, nullptr);
    const CEffectRecord& r = pBare->GetRecord();
    EXPECT_EQ(r.m_nSchool, 2u);
    EXPECT_EQ(r.m_nSecondaryType, 10u);
    EXPECT_EQ(r.m_nParentResType, 1u);
    EXPECT_EQ(r.m_nParentFlags, 0x4400u);
    EXPECT_EQ(memcmp(r.m_parentResRef, "FIREBX\0\0", 8), 0);
    EXPECT_EQ(r.m_nSaveBonus, 1);
    std::unique_ptr<CGameEffect> pFactory(MakeRecordEffect(ability_effect_writer::Write(Fireball().castingEffects[0]).data()));
    EXPECT_EQ(r.m_nCastingLevel, pFactory->GetRecord().m_nCastingLevel);

    struct Case {
        const char* label;
        const CGameObject* source;
        uint32_t level;
        int32_t saveBonus;
    };
    const Case cases[] = {
        {"container", pChest, 1, 1},
        {"specialist of the school", pSpecialist, 7, -1},
        {"wild mage with its change", pWild, 8, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGameEffect> pEffect(link.CreateAbilityEffect(0, 0, c.source));
        ASSERT_NE(pEffect, nullptr) << c.label;
        EXPECT_EQ(pEffect->GetRecord().m_nCastingLevel, c.level) << c.label;
        EXPECT_EQ(pEffect->GetRecord().m_nSaveBonus, c.saveBonus) << c.label;
    }
}
