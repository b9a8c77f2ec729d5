// The item instance over item resources in a temporary installation:
// building from names, records and copies with the random-treasure tables,
// its counts and fields, the effects it makes, and its layer and effects on
// a creature.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/AreaObjects.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/item_fixture.h"

namespace {

using Effect = ability_effect_writer::Effect;

// Records the layer calls the creature's animation gets.
class CLayerProbe : public CCreatureAnimation {
public:
    struct CCall {
        char kind;           // 'A' armour, 'H' helmet, 'S' shield, 'W' weapon
        std::string code;
        uint32_t flags = 0;
        std::vector<uint16_t> melee;
    };
    explicit CLayerProbe(std::vector<CCall>* pCalls) : m_pCalls(pCalls) {}
    void EquipArmor(char ch, uint8_t*) override { m_pCalls->push_back({'A', std::string(1, ch), 0, {}}); }
    void EquipHelmet(const CString& s, uint8_t*) override { m_pCalls->push_back({'H', Text(s), 0, {}}); }
    void EquipShield(const CString& s, uint8_t*) override { m_pCalls->push_back({'S', Text(s), 0, {}}); }
    void EquipWeapon(const CString& s, uint8_t*, uint32_t dwFlags, const uint16_t* p) override
    {
        m_pCalls->push_back({'W', Text(s), dwFlags, std::vector<uint16_t>(p, p + 6)});
    }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }

private:
    static std::string Text(const CString& s) { return static_cast<const char*>(s); }
    std::vector<CCall>* m_pCalls;
};

CResRef ItemName(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

// Two rolls of 10 as the treasure tables roll a column.
int32_t TreasureColumnRoll()
{
    const int32_t a = RandomRange(10);
    return a + RandomRange(10);
}

}  // namespace

class ItemInstanceTest : public ItemTest {
protected:
    static constexpr uint32_t kSeed = 4242;

    void SetUp() override
    {
        ItemTest::SetUp();
        // Roll the two columns the seed gives, so that the tables can hold
        // the right names in just those cells.
        SeedRandom(kSeed);
        m_nFirstColumn = TreasureColumnRoll();
        m_nSecondColumn = TreasureColumnRoll();
        ASSERT_NE(m_nFirstColumn, m_nSecondColumn);
        auto columns = [](int n) {
            rule_tables::Row row;
            for (int i = 0; i < n; i++)
                row.push_back(std::to_string(i));
            return row;
        };
        auto row = [](const std::string& name, int n, const std::string& cell, int nAt = -1,
                      const std::string& at = "") {
            rule_tables::Row r = {name};
            for (int i = 0; i < n; i++)
                r.push_back(i == nAt ? at : cell);
            return r;
        };
        WriteOverride("RNDTREAS.2da",
                      rule_tables::TwoDA("DEFCELL", columns(19),
                                         {row("1", 19, "250"), row("2", 19, "300"), row("3", 19, "GLAIVE*3"),
                                          row("4", 19, "*"), row("5", 19, "DAGGERX", m_nFirstColumn, "RNDMAG02"),
                                          row("6", 19, "NOSUCH")}));
        WriteOverride("RNDMAGIC.2da", rule_tables::TwoDA("DEFCELL", columns(19),
                                                         {row("1", 19, "DAGGERX"),
                                                          row("2", 19, "DAGGERX", m_nSecondColumn, "GLAIVE")}));
        WriteOverride("RNDWEP.2da", rule_tables::TwoDA("DEFCELL", columns(20), {row("1", 20, "GLAIVE")}));
        for (const char* psz : {"GLAIVE", "DAGGERX", "DEFCELL"})
            WriteItem(psz, Kind(20));
        itm_writer::Item gold = Kind(0, 0x4, 5000);
        WriteItem("MISC07", gold);
    }

    int32_t m_nFirstColumn = 0;
    int32_t m_nSecondColumn = 0;
};

TEST_F(ItemInstanceTest, RandomTreasureRollsThroughTheTablesInOrder)
{
    Start();
    SeedRandom(kSeed);
    CItem item(ItemName("rndtre05"), 7, 8, 9, 0, 0);
    EXPECT_EQ(item.GetResRef().GetResRefStr(), CString("GLAIVE"));
    EXPECT_EQ(item.GetRawUsage(0), 1);
    EXPECT_EQ(item.GetRawUsage(1), 8);
    EXPECT_TRUE(item.IsValid());
}

TEST_F(ItemInstanceTest, RandomTreasureCellsGoldCountsAndNothing)
{
    Start();
    struct Case {
        const char* name;
        const char* resolved;
        uint16_t count;
        bool valid;
    };
    const Case cases[] = {
        {"RNDTRE01", "MISC07", 250, true},   // gold
        {"RNDTRE02", "MISC07", 44, true},    // only the low 8 bits of 300
        {"RNDTRE03", "GLAIVE", 3, true},     // a name with a count
        {"RNDTRE04", "", 1, false},          // "*": no item
        {"RNDTRE06", "NOSUCH", 1, false},    // a cell naming no item keeps its name
        {"RNDTRE0", "DEFCELL", 1, true},     // too short to name a row
        {"RNDTRE09", "DEFCELL", 1, true},    // a row past the table
        {"RNDWEP01", "GLAIVE", 1, true},
    };
    for (const Case& c : cases) {
        CItem item(ItemName(c.name), 9, 0, 0, 0, 0);
        EXPECT_EQ(item.GetResRef().GetResRefStr(), CString(c.resolved)) << c.name;
        EXPECT_EQ(item.GetRawUsage(0), c.count) << c.name;
        EXPECT_EQ(item.IsValid(), c.valid) << c.name;
    }
}

TEST_F(ItemInstanceTest, RandomTreasureRecordOfAMessageKeepsWeaponNames)
{
    Start();
    CItemRecord record;
    memcpy(record.m_bytes, "RNDWEP01", 8);
    record.m_bytes[0x0A] = 6;
    const CItem fromMessage(record);
    EXPECT_EQ(fromMessage.GetResRef().GetResRefStr(), CString("RNDWEP01"));
    EXPECT_FALSE(fromMessage.IsValid());
    EXPECT_EQ(fromMessage.GetRawUsage(0), 6);
    // A holder's stored list is built as from a name, and so is a copy of
    // an unresolved item.
    const CItem fromList(record.m_bytes);
    EXPECT_EQ(fromList.GetResRef().GetResRefStr(), CString("GLAIVE"));
    EXPECT_EQ(CItem(fromMessage).GetResRef().GetResRefStr(), CString("GLAIVE"));
    // Assignment takes the name as it stands.
    CItem assigned;
    assigned = fromMessage;
    EXPECT_EQ(assigned.GetResRef().GetResRefStr(), CString("RNDWEP01"));
}

TEST_F(ItemInstanceTest, ItemInstanceCountsExpiryAndWeight)
{
    itm_writer::Item arrows = Kind(5, 0x4, 40);
    arrows.weight = 2;
    WriteItem("ARROWX", arrows);
    itm_writer::Item wand = Kind(11);
    for (int i = 0; i < 4; i++)
        wand = WithAbility(wand, 3);
    wand.abilities[1].maxCharges = 12;
    WriteItem("WANDX", wand);
    itm_writer::Item scroll = Kind(11);
    scroll.lore = 0, scroll.identifiedName = 333, scroll.genericName = 111;
    WriteItem("SCROLLX", scroll);
    Start();

    CItem stack(ItemName("ARROWX"), 0, 0, 0, 0, 0);
    EXPECT_EQ(stack.GetRawUsage(0), 1);
    EXPECT_EQ(stack.GetRawUsage(1), 1);
    EXPECT_EQ(stack.GetRawUsage(2), 1);
    stack.SetStack(5);
    EXPECT_EQ(stack.GetWeight(), 10u);
    stack.SetStack(0);
    EXPECT_EQ(stack.GetWeight(), 2u);
    EXPECT_EQ(stack.GetUsageCount(0), 0);  // the stack, with no ability
    EXPECT_EQ(stack.GetMaxCharges(0), 0);

    CItem wandItem(ItemName("WANDX"), 7, 8, 9, 0, 0);
    EXPECT_EQ(wandItem.GetUsageCount(3), 7);  // abilities past the third share the first count
    EXPECT_EQ(wandItem.GetUsageCount(2), 9);
    EXPECT_EQ(wandItem.GetUsageCount(4), 0);
    EXPECT_EQ(wandItem.GetMaxCharges(1), 12);
    wandItem.SetUsageCount(3, -4);
    EXPECT_EQ(wandItem.GetRawUsage(0), 0);

    CItem timed(ItemName("WANDX"), 1, 1, 1, 0, 0);
    timed.SetExpiry(10);
    EXPECT_EQ(timed.GetExpiry(), 150);
    timed.SetExpiry(149);
    EXPECT_EQ(timed.GetExpiry(), 149);
    timed.SetExpiry(300);
    EXPECT_EQ(timed.GetExpiry(), 300);
    CItem given(ItemName("WANDX"), 1, 1, 1, 20, 0);
    EXPECT_EQ(given.GetExpiry(), 20);  // the builder stores it as given

    const CItem scrollItem(ItemName("SCROLLX"), 1, 0, 0, 0, 0);
    EXPECT_TRUE(scrollItem.IsIdentified());
    EXPECT_EQ(scrollItem.GetNameStrRef(), 333u);
    EXPECT_FALSE(CItem(ItemName("WANDX"), 1, 0, 0, 0, 0).IsIdentified());
}

TEST_F(ItemInstanceTest, ItemInstanceFieldsAndTheirEmptyValues)
{
    itm_writer::Item full = Kind(7);
    full.animation = "H2";
    full.kitUsability = 0x11223344;
    full.proficiency = 89;
    full.genericDescription = 500, full.identifiedDescription = 600;
    full.descriptionIcon = "DPIC";
    full.enchantment = 3;
    full.flags = 0x16;
    WriteItem("HELMX", full);
    itm_writer::Item plain = Kind(7);
    plain.groundIcon = "GHELM";
    plain.genericDescription = 700;
    WriteItem("HELMY", plain);
    Start();

    CItem helm(ItemName("HELMX"), 1, 0, 0, 0, 0);
    EXPECT_EQ(helm.GetGroundIcon().GetResRefStr(), CString("GSACK01"));
    EXPECT_EQ(CItem(ItemName("HELMY"), 1, 0, 0, 0, 0).GetGroundIcon().GetResRefStr(), CString("GHELM"));
    EXPECT_EQ(helm.GetKitUsability(), 0x11223344u);
    EXPECT_EQ(helm.GetAnimationCode(), uint32_t('H') * 256 + '2');
    EXPECT_EQ(helm.GetProficiencyType(), 89);
    EXPECT_EQ(helm.GetDescriptionIcon().GetResRefStr(), CString("DPIC"));
    EXPECT_EQ(helm.GetDescriptionStrRef(), 500u);
    helm.SetIdentified();
    EXPECT_EQ(helm.GetDescriptionStrRef(), 600u);
    EXPECT_EQ(CItem(ItemName("HELMY"), 1, 0, 0, 0, 1).GetDescriptionStrRef(), 700u);  // no identified text
    CItemAttackProperties properties;
    helm.GetAttackProperties(properties);
    EXPECT_EQ(properties.m_nCategory, 7);
    EXPECT_EQ(properties.m_dwFlags, 0x16u);
    EXPECT_EQ(properties.m_nEnchantment, 3u);

    // A name without a resource: kept, and every read answers empty.
    CItem missing(ItemName("NOSUCH"), 4, 5, 6, 0, 0);
    EXPECT_EQ(missing.GetResRef().GetResRefStr(), CString("NOSUCH"));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.GetNameStrRef(), 0u);
    EXPECT_EQ(missing.GetDescriptionStrRef(), 0xFFFFFFFFu);
    EXPECT_TRUE(missing.GetGroundIcon().IsEmpty());
    EXPECT_TRUE(missing.GetReplacementItem().IsEmpty());
    EXPECT_EQ(missing.GetWeight(), 0u);
    EXPECT_EQ(missing.GetAbilityCount(), 0);
    EXPECT_EQ(missing.GetAbility(0), nullptr);
    EXPECT_EQ(missing.GetAnimationCode(), 0u);
    EXPECT_EQ(missing.GetUsabilityText(), CString());
    CItemAttackProperties untouched;
    untouched.m_nCategory = 99;
    missing.GetAttackProperties(untouched);
    EXPECT_EQ(untouched.m_nCategory, 99);
    uint8_t record[CItemRecord::kSize];
    missing.GetItemRecord(record);
    EXPECT_EQ(memcmp(record, "NOSUCH\0\0", 8), 0);
    EXPECT_EQ(record[0x0A], 4);

    const CItem empty;
    EXPECT_EQ(empty.GetRawUsage(0), 1);
    EXPECT_EQ(empty.GetRawUsage(2), 1);
    EXPECT_FALSE(empty.IsValid());
}

TEST_F(ItemInstanceTest, ItemInstanceAbilityEffectCarriesTheAbility)
{
    itm_writer::Item sword = Kind(20);
    itm_writer::Ability ability;
    ability.school = 1, ability.secondary = 4, ability.flags = 0x4400;
    Effect e;
    e.opcode = 0, e.saveBonus = 3;
    ability.effects = {e};
    sword.abilities.push_back(ability);
    sword.flags = 0x2;  // the header flags are not the parent flags
    WriteItem("SWORDX", sword);
    Start();
    cre_writer::Creature specialist;
    specialist.kit = 0x40;  // the first school
    CGameSprite* pSpecialist = Member(specialist);
    CGameSprite* pOther = Member(cre_writer::Creature());

    const CItem item(ItemName("SWORDX"), 1, 0, 0, 0, 0);
    EXPECT_EQ(item.CreateAbilityEffect(0, 1, nullptr), nullptr);  // the effect count itself
    EXPECT_EQ(item.CreateAbilityEffect(1, 0, nullptr), nullptr);
    std::unique_ptr<CGameEffect> pPlain(item.CreateAbilityEffect(0, 0, pOther));
    ASSERT_NE(pPlain, nullptr);
    const CEffectRecord& r = pPlain->GetRecord();
    EXPECT_EQ(r.m_nSchool, 1u);
    EXPECT_EQ(r.m_nSecondaryType, 4u);
    EXPECT_EQ(r.m_nParentResType, 2u);
    EXPECT_EQ(memcmp(r.m_parentResRef, "SWORDX\0\0", 8), 0);
    EXPECT_EQ(r.m_nParentFlags, 0x4400u);
    EXPECT_EQ(r.m_nCastingLevel, 10u);
    EXPECT_EQ(r.m_nSaveBonus, 3);
    EXPECT_EQ(pPlain->GetSourceId(), -1);
    std::unique_ptr<CGameEffect> pSchooled(item.CreateAbilityEffect(0, 0, pSpecialist));
    ASSERT_NE(pSchooled, nullptr);
    EXPECT_EQ(pSchooled->GetRecord().m_nSaveBonus, 1);
}

TEST_F(ItemInstanceTest, ItemInstanceKeepsOnlyRestrictionEffects)
{
    itm_writer::Item ring = Kind(10);
    Effect restriction;
    restriction.opcode = CItem::kUsabilityOpcode, restriction.special = 900;
    Effect other;
    other.opcode = 0, other.timing = 2;
    ring.equipEffects = {other, restriction, restriction};
    WriteItem("RINGX", ring);
    Start();
    const CItem item(ItemName("RINGX"), 1, 0, 0, 0, 0);
    EXPECT_EQ(item.GetUsabilityEffects().size(), 2u);
    CItem assigned;
    assigned = item;
    EXPECT_TRUE(assigned.GetUsabilityEffects().empty());
    EXPECT_EQ(CItem(item).GetUsabilityEffects().size(), 2u);
}

// Items built from the same bytes share their restriction effects. Once the
// resource lets its data go, later items read the new file, while an item
// built before keeps the effects it was built with, beyond the data's life.
TEST_F(ItemInstanceTest, ItemInstanceRestrictionsFollowNewData)
{
    auto specials = [](const CItem& item) {
        std::vector<uint32_t> values;
        for (const auto& pEffect : item.GetUsabilityEffects())
            values.push_back(pEffect->GetRecord().m_nSpecial);
        return values;
    };
    itm_writer::Item ring = Kind(10);
    Effect restriction;
    restriction.opcode = CItem::kUsabilityOpcode, restriction.special = 900;
    ring.equipEffects = {restriction};
    WriteItem("RINGX", ring);
    Start();
    auto pOld = std::make_unique<CItem>(ItemName("RINGX"), 1, 0, 0, 0, 0);
    EXPECT_EQ(specials(CItem(ItemName("RINGX"), 1, 0, 0, 0, 0)), std::vector<uint32_t>{900});

    Effect other;
    other.opcode = 0, other.timing = 2;
    restriction.special = 901;
    ring.equipEffects = {restriction, other, restriction};
    WriteItem("RINGX", ring);
    CRes::Release(GetResObject(ItemName("RINGX"), RES_TYPE_ITM, false));
    const CItem fresh(ItemName("RINGX"), 1, 0, 0, 0, 0);
    EXPECT_EQ(specials(fresh), (std::vector<uint32_t>{901, 901}));
    EXPECT_EQ(specials(CItem(*pOld)), (std::vector<uint32_t>{901, 901}));  // a copy reads the resource
    EXPECT_EQ(specials(*pOld), std::vector<uint32_t>{900});

    ring.equipEffects = {other};
    WriteItem("RINGX", ring);
    CRes::Release(GetResObject(ItemName("RINGX"), RES_TYPE_ITM, false));
    EXPECT_TRUE(CItem(ItemName("RINGX"), 1, 0, 0, 0, 0).GetUsabilityEffects().empty());
    EXPECT_EQ(specials(*pOld), std::vector<uint32_t>{900});
    EXPECT_EQ(specials(fresh), (std::vector<uint32_t>{901, 901}));
    pOld.reset();
}

// ---- On a creature ----

class ItemEquipLayerTest : public ItemTest {
protected:
    CGameSprite* Wearer(uint16_t nAnimation = 0x6000)
    {
        cre_writer::Creature c;
        c.animation = nAnimation;
        CGameSprite* pSprite = Member(c);
        pSprite->GetAnimation().Adopt(new CLayerProbe(&m_calls));
        return pSprite;
    }

    static itm_writer::Item Weapon(uint16_t nCategory, const char* pszCode)
    {
        itm_writer::Item item = WithAbility(Kind(nCategory, 0x1004), 1);
        item.animation = pszCode;
        for (int i = 0; i < 6; i++)
            item.abilities[0].melee[i] = uint16_t(10 + i);
        return item;
    }

    std::vector<CLayerProbe::CCall> m_calls;
};

TEST_F(ItemEquipLayerTest, ItemEquipLayerWeaponsBySlotAndCategory)
{
    WriteItem("SWORDX", Weapon(20, "SW"));
    WriteItem("FISTX", Weapon(24, "FI"));
    WriteItem("SHIELDX", [] {
        itm_writer::Item s = Kind(12);
        s.animation = "D3";
        return s;
    }());
    Start();
    CGameSprite* pSprite = Wearer();
    const CItem sword(ItemName("SWORDX"), 1, 0, 0, 0, 0);

    sword.Equip(pSprite, 9, true);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].kind, 'W');
    EXPECT_EQ(m_calls[0].code, "SWO");
    EXPECT_EQ(m_calls[0].flags, 0x1404u);
    EXPECT_EQ(m_calls[0].melee, (std::vector<uint16_t>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(pSprite->GetEquipping(), 0u);

    // In the main hand the flag 0x1000 goes while the off-hand is filled.
    m_calls.clear();
    sword.Equip(pSprite, 35, true);
    EXPECT_EQ(m_calls.at(0).flags, 0x1004u);
    Put(pSprite, 9, new CItem(ItemName("SHIELDX"), 1, 0, 0, 0, 0));
    sword.Equip(pSprite, 35, true);
    EXPECT_EQ(m_calls.at(1).flags, 0x0004u);
    EXPECT_EQ(m_calls.at(1).code, "SW");

    m_calls.clear();
    CItem(ItemName("FISTX"), 1, 0, 0, 0, 0).Equip(pSprite, 35, true);
    EXPECT_EQ(m_calls.at(0).code, "");
    CString strCode;
    EXPECT_EQ(CItem(ItemName("SHIELDX"), 1, 0, 0, 0, 0).GetAnimationLayer(strCode, pSprite), CItem::kLayerShield);
    EXPECT_EQ(CString("D3"), strCode);

    // Taking them off draws the default layers.
    m_calls.clear();
    sword.Unequip(pSprite, 9, false, true);
    sword.Unequip(pSprite, 35, false, true);
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_EQ(m_calls[0].flags, 0x400u);
    EXPECT_EQ(m_calls[1].flags, 0u);
    EXPECT_EQ(m_calls[1].code, "");
    EXPECT_EQ(m_calls[1].melee, (std::vector<uint16_t>{34, 33, 33, 0, 0, 0}));
}

TEST_F(ItemEquipLayerTest, ItemEquipLayerArmourMarkMustMatchTheFamily)
{
    for (const char* psz : {"4W", "4A"}) {
        itm_writer::Item armor = Kind(2);
        armor.animation = psz;
        WriteItem(std::string("ARM") + psz, armor);
    }
    Start();
    struct Case {
        const char* item;
        uint16_t animation;
        const char* code;
    };
    const Case cases[] = {
        {"ARM4W", 0x6200, "4"}, {"ARM4W", 0x6000, "1"}, {"ARM4A", 0x6200, "1"}, {"ARM4A", 0x6000, "4"},
    };
    for (const Case& c : cases) {
        CGameSprite* pSprite = Wearer(c.animation);
        CString strCode;
        const CItem armor(ItemName(c.item), 1, 0, 0, 0, 0);
        EXPECT_EQ(armor.GetAnimationLayer(strCode, pSprite), CItem::kLayerArmor);
        EXPECT_EQ(CString(c.code), strCode) << c.item << " " << c.animation;
    }
}

TEST_F(ItemEquipLayerTest, ItemEquipLayerEffectsJoinTheirListsAndLeave)
{
    itm_writer::Item ring = Kind(10);
    Effect whileWorn;
    whileWorn.opcode = 0, whileWorn.timing = 2, whileWorn.param1 = 2, whileWorn.target = 1;
    Effect timed = whileWorn;
    timed.timing = 0, timed.duration = 600;
    ring.equipEffects = {whileWorn, timed};
    WriteItem("RINGX", ring);
    itm_writer::Item charm = Kind(10);
    Effect permanent = whileWorn;
    permanent.timing = 1;
    charm.equipEffects = {permanent};
    WriteItem("CHARMX", charm);
    Start();
    CGameSprite* pSprite = Wearer();
    const size_t nEquipped = pSprite->GetEquippedEffectList().size();
    const size_t nTimed = pSprite->GetTimedEffectList().size();

    const CItem item(ItemName("RINGX"), 1, 0, 0, 0, 0);
    item.Equip(pSprite, 6, false);
    ASSERT_EQ(pSprite->GetEquippedEffectList().size(), nEquipped + 1);
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), nTimed + 1);
    const CGameEffect& worn = *pSprite->GetEquippedEffectList().back();
    EXPECT_EQ(worn.GetSourceId(), pSprite->GetId());
    EXPECT_EQ(worn.GetRecord().m_nInventorySlot, 6);
    EXPECT_EQ(worn.GetRecord().m_nCastingLevel, 10u);
    EXPECT_NE(worn.GetResistanceFlags() & CGameEffect::kIgnoresResistance, 0u);
    EXPECT_EQ(memcmp(worn.GetRecord().m_parentResRef, "RINGX\0\0\0", 8), 0);
    EXPECT_EQ(pSprite->GetItemOnState(6), CGameSprite::kItemLookOn | CGameSprite::kItemEffectsOn);

    item.Unequip(pSprite, 6, false, false);
    EXPECT_EQ(pSprite->GetEquippedEffectList().size(), nEquipped);
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), nTimed + 1);  // only timing 2 leaves
    EXPECT_EQ(pSprite->GetItemOnState(6), 0);

    // Permanent equipping effects stay, yet the change is flagged.
    const CItem charmItem(ItemName("CHARMX"), 1, 0, 0, 0, 0);
    charmItem.Equip(pSprite, 7, false);
    const size_t nAfterEquip = pSprite->GetEquippedEffectList().size() + pSprite->GetTimedEffectList().size();
    pSprite->SetEvaluateEffects(false);
    charmItem.Unequip(pSprite, 7, false, false);
    EXPECT_EQ(pSprite->GetEquippedEffectList().size() + pSprite->GetTimedEffectList().size(), nAfterEquip);
    EXPECT_TRUE(pSprite->GetEvaluateEffects());
}

TEST_F(ItemEquipLayerTest, ItemEquipLayerRedrawsOnceAfterAReequip)
{
    // Healing that cures redraws the whole creature while the armour's own
    // equipping is still under way.
    constexpr uint32_t kHealCure = 0x20000;
    itm_writer::Item armor = Kind(2);
    armor.animation = "3A";
    Effect heal;
    heal.opcode = 17, heal.timing = 1, heal.param2 = kHealCure, heal.target = 1;
    armor.equipEffects = {heal};
    WriteItem("ARMORX", armor);
    itm_writer::Item plain = Kind(2);
    plain.animation = "3A";
    WriteItem("ARMORY", plain);
    itm_writer::Item made = WithAbility(Kind(20), 1);
    made.equipEffects = {heal};
    WriteItem("CURERX", made);
    Start();
    CGameSprite* pSprite = Wearer();

    // The cure takes the weapon an effect made: equipping that very item
    // ends without touching it again.
    Put(pSprite, 34, new CItem(ItemName("CURERX"), 1, 0, 0, 0, 0));
    At(pSprite, 34)->Equip(pSprite, 34, false);
    EXPECT_EQ(At(pSprite, 34), nullptr);
    EXPECT_EQ(pSprite->GetEquipping(), 0u);
    EXPECT_EQ(pSprite->GetItemOnState(34), 0);

    m_calls.clear();
    CItem(ItemName("ARMORY"), 1, 0, 0, 0, 0).Equip(pSprite, 1, false);
    EXPECT_EQ(m_calls.size(), 1u);
    m_calls.clear();
    CItem(ItemName("ARMORX"), 1, 0, 0, 0, 0).Equip(pSprite, 1, false);
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_EQ(m_calls[1].kind, 'A');
    EXPECT_EQ(m_calls[1].code, "3");
    EXPECT_EQ(pSprite->GetEquipping(), 0u);
    EXPECT_NE(pSprite->GetReequipRequested(), 0u);
}

TEST_F(ItemEquipLayerTest, ItemEquipLayerEmptyItemOnlyKeepsTheBookkeeping)
{
    Start();
    CGameSprite* pSprite = Wearer();
    pSprite->SetReequipRequested(1);
    CItem().Equip(pSprite, 1, false);
    EXPECT_NE(pSprite->GetReequipRequested(), 0u);  // an empty name does nothing at all
    CItem(ItemName("NOSUCH"), 1, 0, 0, 0, 0).Equip(pSprite, 1, false);
    EXPECT_EQ(pSprite->GetReequipRequested(), 0u);
    EXPECT_EQ(pSprite->GetEquipping(), 0u);
    CItem(ItemName("NOSUCH"), 1, 0, 0, 0, 0).Unequip(pSprite, 1, true, false);
    EXPECT_TRUE(m_calls.empty());
}
