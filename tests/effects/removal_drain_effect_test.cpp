// The effects that act on what a creature already holds, on creatures
// built from records in a code-built area of a running game: removals of
// other effects by opcode and by source, charges drained from written
// items, wizard spells spent, one spell given back, and an item dropped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEquipment.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"

namespace removal_drain_test {

constexpr uint16_t kWhileWorn = 2;
constexpr uint16_t kKeptInSaves = 9;

using effect_fixture::EffectRecord;
using effect_fixture::MakeEffect;

CItemEffectRecord Named(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2, const char* pszRes)
{
    CItemEffectRecord record = EffectRecord(nOpcode, nTiming, nParam1, nParam2);
    std::memset(record.m_resRef, 0, sizeof record.m_resRef);
    std::memcpy(record.m_resRef, pszRes, std::min<size_t>(std::strlen(pszRes), sizeof record.m_resRef));
    return record;
}

// Opcode, second parameter and resource of every effect in a list.
struct Held {
    uint16_t nOpcode;
    uint32_t nParam2;
    std::string res;
    bool operator==(const Held&) const = default;
};

std::vector<Held> Contents(const CGameEffectList& list)
{
    std::vector<Held> out;
    for (const auto& pEffect : list)
        out.push_back({pEffect->GetOpcode(), pEffect->GetParam2(),
                       std::string(pEffect->GetResRef().GetResRefStr())});
    return out;
}

class RemovalFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteItem("OSWAND", Charged(0x44, 3, 5, 1));          // drains, vanishes when spent
        WriteItem("OSWANDB", Charged(0x4, 3, 5, 1));          // without 0x40
        WriteItem("OSWANDC", Charged(0x44, 0x103 & 0xFF, 5, 0, 1));
        itm_writer::Item stack = Charged(0x44, 3, 5, 1);
        stack.stackSize = 20;
        WriteItem("OSDARTS", stack);
        itm_writer::Item shield;
        WriteItem("OSSHIELD", shield);
        itm_writer::Item lump;
        lump.flags = 0x5;                                     // movable but critical
        WriteItem("OSLUMP", lump);
        WriteItem("OSGEM", itm_writer::Item{});
        StartInArea("OSREMOVE", 41, 3000, false);
    }

    static itm_writer::Item Charged(uint32_t dwFlags, uint8_t nType, uint16_t nCharges, uint16_t nDepletion,
                                    uint8_t nIdentify = 0)
    {
        itm_writer::Item item;
        item.flags = dwFlags;
        itm_writer::Ability ability;
        ability.type = nType;
        ability.identify = nIdentify;
        ability.maxCharges = nCharges;
        ability.depletion = nDepletion;
        item.abilities.push_back(ability);
        return item;
    }

    void WriteItem(const char* pszName, const itm_writer::Item& item)
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    CGameSprite* Enter(const cre_writer::Creature& c = cre_writer::Creature()) { return EnterRecord(cre_writer::Write(c), "remover"); }

    static void Put(CGameSprite* p, int nSlot, const char* pszItem, uint16_t nCharges)
    {
        CResRef name;
        name = pszItem;
        p->GetEquipment().m_items[nSlot] = new CItem(name, nCharges, 0, 0, 0, 0);
    }

    // Runs the effect on the creature outside any pass; answers whether it
    // finished. The effect is deleted.
    static bool ApplyOnce(CGameSprite* p, CGameEffect* pEffect)
    {
        std::unique_ptr<CGameEffect> pOwned(pEffect);
        pEffect->ApplyEffect(*p);
        return pEffect->IsDone();
    }
};

// ---- Removal by opcode and by source ----

TEST_F(RemovalFixture, RemovalByOpcodeTakesTheMatchesFromBothLists)
{
    struct Case {
        uint16_t nOpcode;
        uint32_t nParam2;
        const char* pszRes;
        std::vector<Held> victims;   // put in both lists
        std::vector<Held> kept;      // what each list keeps
    };
    const std::vector<Case> cases = {
        {240, 36, "", {{142, 36, ""}, {142, 37, ""}, {128, 36, ""}}, {{142, 37, ""}, {128, 36, ""}}},
        {242, 0, "", {{128, 0, ""}, {128, 5, "OSX"}, {142, 0, ""}}, {{142, 0, ""}}},
        {266, 0, "OSTURN", {{206, 1, "OSTURN"}, {206, 2, "OSOTHER"}, {206, 3, "OSTURN"}}, {{206, 2, "OSOTHER"}}},
        {270, 0, "", {{165, 0, ""}, {165, 4, "OSX"}, {167, 0, ""}}, {{167, 0, ""}}},
        {279, 3, "OSLOCK", {{144, 3, "OSLOCK"}, {144, 3, "OSOTHER"}, {144, 4, "OSLOCK"}},
         {{144, 3, "OSOTHER"}, {144, 4, "OSLOCK"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nOpcode);
        CGameSprite* p = Enter();
        for (const Held& v : c.victims) {
            p->GetEquippedEffectList().AddEffect(MakeEffect(Named(v.nOpcode, kWhileWorn, 0, v.nParam2, v.res.c_str())));
            p->GetTimedEffectList().AddEffect(MakeEffect(Named(v.nOpcode, kKeptInSaves, 0, v.nParam2, v.res.c_str())));
        }
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(Named(c.nOpcode, 1, 0, c.nParam2, c.pszRes))));
        EXPECT_EQ(Contents(p->GetEquippedEffectList()), c.kept);
        EXPECT_EQ(Contents(p->GetTimedEffectList()), c.kept);
    }
}

TEST_F(RemovalFixture, RemovalByOpcodeUnlocksAButtonBelowFourteenOnly)
{
    CGameSprite* p = Enter();
    p->GetTimedEffectList().AddEffect(MakeEffect(Named(144, kKeptInSaves, 0, 5, "OSLOCK")));
    Rebuild(p);
    ASSERT_EQ(p->GetDerivedStats().m_flags[5], 1u);
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(Named(279, 1, 0, 5, "OSLOCK"))));
    EXPECT_EQ(p->GetDerivedStats().m_flags[5], 0u);
    EXPECT_TRUE(p->GetTimedEffectList().empty());

    // 14 is past the table: nothing changes and the effect stays.
    p->GetTimedEffectList().AddEffect(MakeEffect(Named(144, kKeptInSaves, 0, 13, "")));
    Apply(p, MakeEffect(Named(279, kKeptInSaves, 0, 14, "")));
    EXPECT_EQ(Contents(p->GetTimedEffectList()), (std::vector<Held>{{144, 13, ""}, {279, 14, ""}}));
    EXPECT_EQ(p->GetDerivedStats().m_flags[13], 1u);
}

TEST_F(RemovalFixture, RemovalByOpcodeOfASourceGoesOnWhileItLasts)
{
    CGameSprite* p = Enter();
    auto FromRing = [](uint16_t nOpcode, uint16_t nTiming) {
        CGameEffect* pEffect = MakeEffect(Named(nOpcode, nTiming, 0, 0, ""));
        std::memcpy(pEffect->GetRecord().m_parentResRef, "OSRING\0", 8);
        return pEffect;
    };
    for (uint32_t nWhich : {1u, 2u, 0u}) {
        SCOPED_TRACE(nWhich);
        p->GetEquippedEffectList().RemoveAll();
        p->GetTimedEffectList().RemoveAll();
        p->GetEquippedEffectList().AddEffect(FromRing(167, kWhileWorn));
        p->GetTimedEffectList().AddEffect(FromRing(167, kKeptInSaves));
        Apply(p, MakeEffect(Named(321, kKeptInSaves, 0, nWhich, "OSRING")));
        EXPECT_EQ(p->GetEquippedEffectList().size(), nWhich == 2 ? 1u : 0u);
        // The remover itself stays in the timed list.
        EXPECT_EQ(p->GetTimedEffectList().size(), nWhich == 1 ? 2u : 1u);
        ASSERT_EQ(p->GetTimedEffectList().back()->GetOpcode(), 321);
    }
    // Added later, removed at the next pass.
    p->GetTimedEffectList().AddEffect(FromRing(167, kKeptInSaves));
    p->GetEquippedEffectList().AddEffect(FromRing(165, kWhileWorn));
    Rebuild(p);
    EXPECT_EQ(Contents(p->GetTimedEffectList()), (std::vector<Held>{{321, 0, "OSRING"}}));
    EXPECT_TRUE(p->GetEquippedEffectList().empty());
}

// ---- Charges and spells drained ----

TEST_F(RemovalFixture, ChargeAndSpellDrainSpendsChargesOfDrainableItemsOnly)
{
    CGameSprite* p = Enter();
    Put(p, 15, "OSWAND", 5);
    Put(p, 16, "OSWANDB", 5);
    Put(p, 17, "OSDARTS", 5);
    Put(p, 18, "OSWANDC", 5);
    Put(p, 19, "OSWAND", 5);
    CGameEffect* pSmall = MakeEffect(Named(243, 1, 2, 0, ""));
    EXPECT_TRUE(ApplyOnce(p, pSmall));
    CItem** items = p->GetEquipment().m_items;
    EXPECT_EQ(items[15]->GetUsageCount(0), 3);
    EXPECT_EQ(items[16]->GetUsageCount(0), 5);   // no 0x40
    EXPECT_EQ(items[17]->GetUsageCount(0), 5);   // a stack
    EXPECT_EQ(items[18]->GetUsageCount(0), 3);   // 0x103
    EXPECT_EQ(items[19]->GetUsageCount(0), 3);

    // More than the charges: at 0, and the used-up wand vanishes once.
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(Named(243, 1, 9, 0, ""))));
    EXPECT_EQ(items[15], nullptr);
    EXPECT_EQ(items[19], nullptr);
    ASSERT_NE(items[18], nullptr);               // depletion 0 keeps it
    EXPECT_EQ(items[18]->GetUsageCount(0), 0);
    EXPECT_EQ(items[16]->GetUsageCount(0), 5);
    EXPECT_EQ(items[17]->GetUsageCount(0), 5);
}

namespace {

// A wizard with memorised spells: level (1-based) and castable flag.
cre_writer::Creature Wizard(const std::vector<std::pair<uint16_t, uint16_t>>& spells, uint16_t nKind = 1,
                            uint8_t nClass = 1)
{
    cre_writer::Creature c;
    c.klass = nClass;
    c.levels[0] = 20;
    uint32_t nIndex = 0;
    for (uint16_t nLevel = 1; nLevel <= 9; nLevel++) {
        cre_writer::MemorizationInfo info;
        info.level = uint16_t(nLevel - 1);
        info.kind = nKind;
        info.memorizable = 4;
        info.afterEffects = 4;
        info.index = nIndex;
        for (const auto& [nAt, nFlags] : spells)
            if (nAt == nLevel) {
                c.memorized.push_back({"OSBOLT" + std::to_string(nLevel), nFlags, 0});
                info.count++;
            }
        nIndex += info.count;
        if (nKind == 0 && nLevel > 7)
            break;
        c.infos.push_back(info);
    }
    return c;
}

std::vector<uint16_t> Flags(CGameSprite* p, bool bWizard, int nLevel)
{
    std::vector<uint16_t> out;
    for (int n = 0;; n++) {
        CMemorizedSpell* pSpell =
            bWizard ? p->GetMemorizedSpellMage(nLevel - 1, n) : p->GetMemorizedSpellPriest(nLevel - 1, n);
        if (pSpell == nullptr)
            return out;
        out.push_back(pSpell->m_wFlags);
    }
}

}  // namespace

TEST_F(RemovalFixture, ChargeAndSpellDrainSpendsTheHighestSpellsFirst)
{
    CGameSprite* p = Enter(Wizard({{9, 1}, {9, 1}, {8, 1}, {8, 1}, {7, 1}, {3, 0}}));
    ASSERT_EQ(Flags(p, true, 9), (std::vector<uint16_t>{1, 1}));
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(Named(244, 1, 3, 0, ""))));
    EXPECT_EQ(Flags(p, true, 9), (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(Flags(p, true, 8), (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(Flags(p, true, 7), (std::vector<uint16_t>{1}));
}

TEST_F(RemovalFixture, SpellRestoreGivesBackOneSpellOfTheHighestLevelAllowed)
{
    struct Case {
        uint32_t nParam1, nParam2;
        uint16_t nKind;
        std::vector<uint16_t> level2, level3, level4;
    };
    const std::vector<Case> cases = {
        {3, 0, 1, {0}, {1, 0}, {0}},   // only level 3, one of its two
        {2, 0, 1, {1}, {0, 0}, {0}},
        {0, 0, 1, {0}, {0, 0}, {0}},   // nothing below 1
        {3, 1, 0, {0}, {1, 0}, {0}},   // the priest book
        {3, 2, 1, {0}, {0, 0}, {0}},   // no book
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nParam1 << " " << c.nParam2);
        CGameSprite* p = Enter(Wizard({{2, 0}, {3, 0}, {3, 0}, {4, 0}}, c.nKind));
        const bool bWizard = c.nKind == 1;
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(Named(261, 1, c.nParam1, c.nParam2, ""))));
        EXPECT_EQ(Flags(p, bWizard, 2), c.level2);
        EXPECT_EQ(Flags(p, bWizard, 3), c.level3);
        EXPECT_EQ(Flags(p, bWizard, 4), c.level4);
    }
}

// ---- An item dropped ----

TEST_F(RemovalFixture, RemovalByOpcodeDropsTheFirstDroppableItem)
{
    CGameSprite* p = Enter();
    Put(p, 9, "OSSHIELD", 0);
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(Named(264, 1, 0, 1, ""))));
    EXPECT_NE(p->GetEquipment().m_items[9], nullptr);   // only the weapon slots searched

    Put(p, 3, "OSLUMP", 0);                             // critical: stays
    Put(p, 20, "OSGEM", 0);
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(Named(264, 1, 0, 0, ""))));
    EXPECT_NE(p->GetEquipment().m_items[3], nullptr);
    EXPECT_EQ(p->GetEquipment().m_items[9], nullptr);   // the first in order
    EXPECT_NE(p->GetEquipment().m_items[20], nullptr);
}

}  // namespace removal_drain_test
