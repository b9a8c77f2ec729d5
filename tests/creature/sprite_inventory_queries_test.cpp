// What a creature's items answer beyond equipping: weapon proficiencies held
// by their carrier effects and the fighting style of the weapons in hand,
// the effects a ranged hit hands out, attack sequences fitted to the
// weapon, how full the pack is, and the searches and changes that reach
// into its bags. Real item, store and creature files in a temporary
// installation; every creature is built from its record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/ability_effect_writer.h"
#include "creature/cre_writer.h"
#include "creature/passed_creature.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "game/Store.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "game/sto_writer.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "projectile/ProjectileArea.h"

namespace inventory_queries_test {

class InventoryQueriesFixture : public VisGameTest {
protected:
    using Effect = ability_effect_writer::Effect;
    static constexpr uint16_t kCarrier = 233;
    static constexpr uint16_t kGemCategory = 34;
    static constexpr int kFist = 10;

    static CResRef Name(const char* psz)
    {
        CResRef name;
        name = psz;
        return name;
    }


    static Effect Carrier(int16_t nStat, uint32_t nValue)
    {
        Effect e;
        e.opcode = kCarrier;
        e.target = 1;
        e.timing = 9;
        e.param1 = nValue;
        e.param2 = uint32_t(nStat);
        return e;
    }

    static Effect HitEffect(uint16_t nOpcode, uint8_t nTarget)
    {
        Effect e;
        e.opcode = nOpcode;
        e.target = nTarget;
        e.param1 = 1;
        return e;
    }

    void SetUp() override
    {
        VisGameTest::SetUp();
        itm_writer::Ability melee;
        itm_writer::Item sword;
        sword.category = 20;
        sword.abilities.push_back(melee);
        WriteItem("OSSWORD", sword);
        itm_writer::Item dagger;
        dagger.category = 16;
        dagger.abilities.push_back(melee);
        WriteItem("OSDAGGER", dagger);
        itm_writer::Item glaive = sword;
        glaive.flags = 0x4 | 0x2;  // two-handed
        WriteItem("OSGLAIVE", glaive);
        itm_writer::Item shield;
        shield.category = 12;
        WriteItem("OSSHIELD", shield);

        // The bow's own ability carries an effect for its arrows; the arrow
        // shoots with effects of several target kinds, in this order: 2
        // (opcode 22), 1 (21), 7 (6), 9 (28) and 0 (29).
        itm_writer::Item bow;
        bow.category = 15;
        itm_writer::Ability launch;
        launch.type = 4;
        launch.effects = {HitEffect(23, 2)};
        bow.abilities.push_back(launch);
        WriteItem("OSBOW", bow);
        itm_writer::Item arrow;
        arrow.category = 5;
        arrow.stackSize = 40;
        arrow.weight = 1;
        itm_writer::Ability shoot;
        shoot.type = 2;
        shoot.launcher = 1;
        shoot.effects = {HitEffect(22, 2), HitEffect(21, 1), HitEffect(6, 7), HitEffect(28, 9), HitEffect(29, 0)};
        arrow.abilities.push_back(shoot);
        WriteItem("OSARROW", arrow);
        itm_writer::Item pebble;  // thrown: a ranged ability that needs no launcher
        pebble.category = 24;
        itm_writer::Ability thrown;
        thrown.type = 2;
        thrown.effects = {HitEffect(22, 2)};
        pebble.abilities.push_back(thrown);
        WriteItem("OSPEBBLE", pebble);

        itm_writer::Item gem;
        gem.category = kGemCategory;
        gem.weight = 2;
        gem.lore = 10;  // identified only by its flag
        WriteItem("OSGEM", gem);
        itm_writer::Item wand;
        wand.category = kGemCategory;
        itm_writer::Ability zap;
        zap.type = 3;
        zap.maxCharges = 10;
        wand.abilities.push_back(zap);
        WriteItem("OSWAND", wand);
        itm_writer::Item bag;
        bag.category = 36;
        bag.weight = 5;
        for (const char* pszBag : {"OSBAGA", "OSBAGB"})
            WriteItem(pszBag, bag);
        WriteBag("OSBAGA", 3, {sto_writer::Entry{"OSGEM", 0, {1, 0, 0}, 1, 3, 0}});
        WriteBag("OSBAGB", 0,
                 {sto_writer::Entry{"OSWAND", 0, {5, 0, 0}, 1, 1, 0}, sto_writer::Entry{"OSGEM", 0, {1, 0, 0}, 0, 3, 0},
                  sto_writer::Entry{"OSBOW", 0, {1, 0, 0}, 1, 1, 0}});
        Start();
    }

    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        const itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }
    void WriteBag(const std::string& name, uint16_t nCapacity, const std::vector<sto_writer::Entry>& entries) const
    {
        sto_writer::Store bag;
        bag.type = 5;
        bag.capacity = nCapacity;
        bag.buyTypes = {kGemCategory, 15};
        bag.items = entries;
        const sto_writer::Bytes bytes = sto_writer::Write(bag);
        WriteOverride(name + ".sto", std::string(bytes.begin(), bytes.end()));
    }

    struct Placed {
        int nSlot;
        const char* pszItem;
        uint16_t nCount = 1;
    };
    // A creature read from a record holding the items in their slots, the
    // selection (a slot, or the fist) and the carrier effects; its first
    // effect pass done. The object table owns it.
    static CGameSprite* Build(const std::vector<Placed>& items, int nSelected = kFist,
                              const std::vector<Effect>& effects = {})
    {
        cre_writer::Creature c;
        for (const Placed& placed : items)
            c.Hold(placed.nSlot, placed.pszItem, placed.nCount);
        c.SelectWeapon(nSelected);
        return passed_creature::Read(c, effects);
    }
    static void Rebuild(CGameSprite& s) { passed_creature::Rebuild(s); }
    static int CountCarriers(const CGameSprite& s)
    {
        int n = 0;
        for (const auto& pEffect : s.GetTimedEffectList())
            n += pEffect->GetOpcode() == kCarrier ? 1 : 0;
        return n;
    }
    // The add-effect messages waiting in the queue, oldest first.
    std::vector<const CMessageAddEffect*> QueuedEffects() { return Queued<CMessageAddEffect>(); }
    // The first usage count of every entry of the item that still has a
    // unit in the store.
    static std::vector<uint16_t> StockedCounts(const char* pszBag, const char* pszItem)
    {
        CStore bag(Name(pszBag));
        std::vector<uint16_t> counts;
        for (int n = 0; n < bag.GetItemCount(); n++) {
            CResRef name;
            if (bag.GetItemResRef(name, n) == Name(pszItem) && bag.GetItemStock(n) > 0)
                counts.push_back(bag.GetItemEntry(n)->m_usageCounts[0]);
        }
        return counts;
    }
    uint32_t InBag(const char* pszBag, const char* pszItem)
    {
        return m_pGame->CountStoreItem(Name(pszBag), Name(pszItem), false);
    }
};

class ProficiencyCarrierTest : public InventoryQueriesFixture {};
class RangedHitEffectsTest : public InventoryQueriesFixture {};
class AttackAnimationFitTest : public InventoryQueriesFixture {};
class BagQueryTest : public InventoryQueriesFixture {};

}  // namespace inventory_queries_test

using inventory_queries_test::AttackAnimationFitTest;
using inventory_queries_test::BagQueryTest;
using inventory_queries_test::ProficiencyCarrierTest;
using inventory_queries_test::RangedHitEffectsTest;

// A carrier of 0x1B (both levels 3) read back; the level in use set to 5
// through it gives 0x1D at once, with no second carrier. Ids 88 and 135
// are no proficiencies: -1, and setting them makes nothing.
TEST_F(ProficiencyCarrierTest, LevelsThroughTheCarrier)
{
    CGameSprite* p = Build({}, kFist, {Carrier(90, 0x1B)});
    EXPECT_EQ(p->GetProficiency(90), 3);
    EXPECT_EQ(p->GetProficiencySecond(90), 3);
    Handler().FlushQueue();

    p->SetProficiency(90, 5, true);
    EXPECT_EQ(p->GetActiveStats().GetStat(90), 0x1D);
    EXPECT_EQ(p->GetProficiency(90), 5);
    EXPECT_EQ(p->GetProficiencySecond(90), 3);
    p->SetProficiencySecond(90, 1, true);
    EXPECT_EQ(p->GetActiveStats().GetStat(90), 0x0D);
    EXPECT_EQ(CountCarriers(*p), 1);

    for (int16_t nStat : {88, 135}) {
        EXPECT_EQ(p->GetProficiency(nStat), -1) << nStat;
        EXPECT_EQ(p->GetProficiencySecond(nStat), -1) << nStat;
        const int32_t nBefore = p->GetActiveStats().GetStat(nStat);
        p->SetProficiency(nStat, 5, true);
        p->SetProficiencySecond(nStat, 5, false);
        EXPECT_EQ(p->GetActiveStats().GetStat(nStat), nBefore) << nStat;
    }
    EXPECT_EQ(CountCarriers(*p), 1);
    EXPECT_TRUE(QueuedEffects().empty());
}

// Without a carrier: value 0 makes none; the level in use goes straight on
// with apply-now and by a message to itself without; the stored level
// always by message.
TEST_F(ProficiencyCarrierTest, NewCarriers)
{
    CGameSprite* p = Build({});
    Handler().FlushQueue();
    p->SetProficiency(95, 0, true);
    p->SetProficiency(95, 0, false);
    p->SetProficiencySecond(95, 0, true);
    EXPECT_EQ(CountCarriers(*p), 0);
    EXPECT_TRUE(QueuedEffects().empty());

    p->SetProficiency(95, 2, true);
    EXPECT_EQ(CountCarriers(*p), 1);
    EXPECT_EQ(p->GetProficiency(95), 2);
    EXPECT_TRUE(QueuedEffects().empty());

    p->SetProficiencySecond(96, 4, true);
    p->SetProficiency(97, 3, false);
    const std::vector<const CMessageAddEffect*> posted = QueuedEffects();
    ASSERT_EQ(posted.size(), 2u);
    for (const CMessageAddEffect* pMessage : posted) {
        EXPECT_EQ(pMessage->GetEffect()->GetOpcode(), kCarrier);
        EXPECT_EQ(pMessage->GetEffect()->GetTimingMode(), 9);
        EXPECT_EQ(pMessage->GetTarget(), p->GetId());
    }
    EXPECT_EQ(posted[0]->GetEffect()->GetParam2(), 96u);
    EXPECT_EQ(posted[0]->GetEffect()->GetParam1(), 0x20u);
    EXPECT_EQ(CountCarriers(*p), 1);
    Handler().Update();
    Rebuild(*p);
    EXPECT_EQ(CountCarriers(*p), 3);
    EXPECT_EQ(p->GetProficiencySecond(96), 4);
    EXPECT_EQ(p->GetProficiency(97), 3);
}

// First 2 and second 4, with a higher bit that both setters keep: a swap
// gives 4 and 2 at once; a merge gives 4 and 0 once the effects are run.
TEST_F(ProficiencyCarrierTest, SwapAndMerge)
{
    const uint32_t nStored = 0x40 | 4 << 3 | 2;
    CGameSprite* p = Build({}, kFist, {Carrier(100, nStored), Carrier(101, 1)});
    p->SwapProficiency(100);
    EXPECT_EQ(p->GetProficiency(100), 4);
    EXPECT_EQ(p->GetProficiencySecond(100), 2);
    EXPECT_EQ(p->GetActiveStats().GetStat(100), 0x40 | 2 << 3 | 4);

    CGameSprite* q = Build({}, kFist, {Carrier(100, nStored), Carrier(101, 1 << 3)});
    q->MergeProficiencies();
    EXPECT_EQ(q->GetActiveStats().GetStat(100), int32_t(nStored));  // not applied yet
    Rebuild(*q);
    EXPECT_EQ(q->GetActiveStats().GetStat(100), 0x40 | 4);
    EXPECT_EQ(q->GetActiveStats().GetStat(101), 1);
    EXPECT_EQ(CountCarriers(*q), 2);
}

// The style by the weapons in hand, with its level in use; the fist, a
// ranged ability and an empty selected slot (which selects the fist) have
// none.
TEST_F(ProficiencyCarrierTest, WeaponStyle)
{
    struct Case {
        const char* pszName;
        std::vector<Placed> items;
        int nSelected;
        int32_t nStyle;
    };
    const Case cases[] = {
        {"sword and shield", {{35, "OSSWORD"}, {9, "OSSHIELD"}}, 35, 112},
        {"bow and arrows", {{35, "OSBOW"}, {11, "OSARROW", 20}}, 11, -1},
        {"two daggers", {{35, "OSDAGGER"}, {9, "OSDAGGER"}}, 35, 114},
        {"created dagger and a dagger", {{34, "OSDAGGER"}, {9, "OSDAGGER"}}, 34, 113},
        {"two-handed", {{35, "OSGLAIVE"}}, 35, 111},
        {"one sword", {{36, "OSSWORD"}}, 36, 113},
        {"fist", {{9, "OSDAGGER"}}, kFist, -1},
    };
    const std::vector<Effect> levels = {Carrier(111, 1), Carrier(112, 2), Carrier(113, 3), Carrier(114, 4)};
    for (const Case& c : cases) {
        CGameSprite* p = Build(c.items, c.nSelected, levels);
        ASSERT_EQ(p->GetEquipment().m_selectedWeapon, c.nSelected) << c.pszName;
        int32_t nValue = -5;
        EXPECT_EQ(p->GetWeaponStyle(nValue), c.nStyle) << c.pszName;
        EXPECT_EQ(nValue, c.nStyle == -1 ? 0 : c.nStyle - 110) << c.pszName;
    }
    CGameSprite* p = Build({{35, "OSSWORD"}, {9, "OSSHIELD"}}, 35);
    delete p->GetEquipment().m_items[35];
    p->GetEquipment().m_items[35] = nullptr;
    int32_t nValue = 0;
    EXPECT_EQ(p->GetWeaponStyle(nValue), -1);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFist);
}

// An arrow shot from the bow in slot 35: kinds 2 and 9 of the arrow, the
// bow's own kind-2 effect and the shooter's ranged hit effect ride the
// projectile in that order, all aimed from the shooter; kind 1 is posted
// to the shooter; kinds 7 and 0 reach nobody.
TEST_F(RangedHitEffectsTest, EffectsByTargetKind)
{
    CGameSprite* p = Build({{35, "OSBOW"}, {11, "OSARROW", 20}}, 11);
    p->SetPosition(CPoint(120, 80));
    auto* pOwn = new CGameEffectLuck();
    pOwn->GetRecord().m_nTargetType = 0;
    pOwn->SetParam1(7);
    p->GetActiveStats().m_effects249.emplace_back(pOwn);
    Handler().FlushQueue();
    std::unique_ptr<CProjectile> pProjectile(CProjectile::DecodeProjectile(2, p));
    ASSERT_NE(pProjectile, nullptr);

    p->LoadProjectileEffects(pProjectile.get(), p->GetEquipment().m_items[11], 0, CPoint(300, 200), 4242);

    std::vector<uint16_t> carried;
    for (const auto& pEffect : pProjectile->GetCarriedEffects()) {
        carried.push_back(pEffect->GetOpcode());
        EXPECT_EQ(pEffect->GetSourceId(), p->GetId());
        EXPECT_EQ(pEffect->GetSecondObjectId(), 4242);
        EXPECT_EQ(pEffect->GetSourcePoint(), CPoint(120, 80));
        EXPECT_EQ(pEffect->GetTargetPoint(), CPoint(300, 200));
    }
    EXPECT_EQ(carried, (std::vector<uint16_t>{22, 28, 23, 22}));
    const auto carriedAt = [&](int n) { return std::next(pProjectile->GetCarriedEffects().begin(), n)->get(); };
    EXPECT_EQ(carriedAt(0)->BypassesResistance(), 0u);
    EXPECT_NE(carriedAt(1)->BypassesResistance(), 0u);
    EXPECT_EQ(carriedAt(3)->GetParam1(), 7u);
    EXPECT_EQ(p->GetActiveStats().m_effects249.size(), 1u);  // copies were handed out

    const std::vector<const CMessageAddEffect*> posted = QueuedEffects();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetEffect()->GetOpcode(), 21);
    EXPECT_EQ(posted[0]->GetSource(), p->GetId());
    EXPECT_EQ(posted[0]->GetTarget(), p->GetId());
    EXPECT_EQ(Handler().GetQueuedCount(), 1);
}

// A thrown weapon needs no launcher: only its own effects go (the bow in a
// weapon slot adds nothing); an item without that ability, or none, hands
// out nothing at all.
TEST_F(RangedHitEffectsTest, NoLauncherAndNoAbility)
{
    CGameSprite* p = Build({{35, "OSBOW"}, {36, "OSPEBBLE"}}, 36);
    Handler().FlushQueue();
    std::unique_ptr<CProjectile> pProjectile(CProjectile::DecodeProjectile(2, p));
    p->LoadProjectileEffects(pProjectile.get(), p->GetEquipment().m_items[36], 0, CPoint(10, 10), -1);
    ASSERT_EQ(pProjectile->GetCarriedEffects().size(), 1u);
    EXPECT_EQ(pProjectile->GetCarriedEffects().front()->GetOpcode(), 22);

    std::unique_ptr<CProjectile> pEmpty(CProjectile::DecodeProjectile(2, p));
    p->LoadProjectileEffects(pEmpty.get(), p->GetEquipment().m_items[36], 1, CPoint(10, 10), -1);
    p->LoadProjectileEffects(pEmpty.get(), nullptr, 0, CPoint(10, 10), -1);
    EXPECT_TRUE(pEmpty->GetCarriedEffects().empty());
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

// Shooting with a sword becomes attacking, attacking with a bow's arrows
// becomes shooting, either with nothing usable (a fist without its item,
// an empty slot) becomes 7; other sequences stay.
TEST_F(AttackAnimationFitTest, SequenceByWeapon)
{
    struct Case {
        const char* pszName;
        std::vector<Placed> items;
        int nSelected;
        uint8_t nAsked;
        uint8_t nFitted;
    };
    const Case cases[] = {
        {"shoot with a sword", {{35, "OSSWORD"}}, 35, 8, 0},
        {"attack with a sword", {{35, "OSSWORD"}}, 35, 0, 0},
        {"attack with a bow", {{35, "OSBOW"}, {11, "OSARROW", 20}}, 11, 0, 8},
        {"shoot with a bow", {{35, "OSBOW"}, {11, "OSARROW", 20}}, 11, 8, 8},
        {"shoot with nothing", {}, kFist, 8, 7},
        {"attack with nothing", {}, kFist, 0, 7},
        {"attack with an empty weapon slot", {}, 35, 0, 7},
        {"other sequence", {}, kFist, 3, 3},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Build(c.items, c.nSelected);
        p->GetEquipment().m_selectedWeapon = uint8_t(c.nSelected);
        uint8_t nSequence = c.nAsked;
        p->FitAttackSequence(nSequence);
        EXPECT_EQ(nSequence, c.nFitted) << c.pszName;
    }
}

// The general inventory counts slots 18-33 only.
TEST_F(AttackAnimationFitTest, InventorySlotUsage)
{
    std::vector<Placed> items;
    for (int nSlot = 18; nSlot <= 34; nSlot++)
        items.push_back({nSlot, "OSGEM"});
    items.push_back({17, "OSGEM"});
    int32_t nUsed = -1, nTotal = -1;
    Build(items)->GetInventorySlotUsage(nUsed, nTotal);
    EXPECT_EQ(nUsed, 16);
    EXPECT_EQ(nTotal, 16);
    Build({{20, "OSGEM"}, {33, "OSGEM"}})->GetInventorySlotUsage(nUsed, nTotal);
    EXPECT_EQ(nUsed, 2);
    EXPECT_EQ(nTotal, 16);
}

// Searches over the slots: the second match, the pack and the unselected
// weapons passed over, stacks counted whole, and the weight of what is
// carried (a bag's contents not counted).
TEST_F(BagQueryTest, SlotSearchesCountsAndWeight)
{
    CGameSprite* p = Build({{11, "OSARROW", 20}, {20, "OSARROW", 5}, {19, "OSGEM"}, {36, "OSGEM"}, {21, "OSGEM"}},
                           kFist);
    const CResRef gem = Name("OSGEM");
    EXPECT_EQ(p->FindItemSlot(gem, 0, false, false), 19);
    EXPECT_EQ(p->FindItemSlot(gem, 1, false, false), 21);
    EXPECT_EQ(p->FindItemSlot(gem, 2, false, false), 36);
    EXPECT_EQ(p->FindItemSlot(gem, 3, false, false), -1);
    EXPECT_EQ(p->FindItemSlot(gem, 0, true, false), 36);
    EXPECT_EQ(p->FindItemSlot(gem, 0, true, true), -1);
    EXPECT_EQ(p->CountItem(Name("OSARROW")), 25);
    EXPECT_EQ(p->CountItem(gem), 3);
    EXPECT_EQ(p->GetInventoryWeight(), 25u + 3 * 2);

    CGameSprite* q = Build({{20, "OSBAGA"}});
    ASSERT_EQ(InBag("OSBAGA", "OSGEM"), 3u);
    EXPECT_EQ(q->GetInventoryWeight(), 5u);
}

// Two bags of 3 gems: the bag at which a count is reached (0 counts as 1),
// everything inside them counted, and 4 taken as 3 from the first and 1
// from the second.
TEST_F(BagQueryTest, CountsAndRemovalOverBags)
{
    CGameSprite* p = Build({{18, "OSBAGA"}, {22, "OSGEM"}, {25, "OSBAGB"}});
    const CResRef gem = Name("OSGEM");
    EXPECT_EQ(p->FindBagSlotReachingCount(gem, 0, false), 18);
    EXPECT_EQ(p->FindBagSlotReachingCount(gem, 1, false), 18);
    EXPECT_EQ(p->FindBagSlotReachingCount(gem, 4, false), 25);
    EXPECT_EQ(p->FindBagSlotReachingCount(gem, 7, false), -1);
    EXPECT_EQ(p->FindBagSlotReachingCount(gem, 1, true), 18);
    EXPECT_EQ(p->FindBagSlotReachingCount(gem, 4, true), -1);  // the second bag's gems are not identified
    EXPECT_EQ(p->CountItemInBags(gem), 6);

    EXPECT_EQ(p->RemoveItemFromBags(gem, 4, -1), 4);
    EXPECT_EQ(InBag("OSBAGA", "OSGEM"), 0u);
    EXPECT_EQ(InBag("OSBAGB", "OSGEM"), 2u);
    EXPECT_EQ(p->RemoveItemFromBags(gem, 5, 18), 0);
    EXPECT_EQ(p->RemoveItemFromBags(gem, 1, 22), 0);  // a gem, not a bag
    EXPECT_EQ(p->CountItem(gem), 1);
}

// Putting into the first bag that takes an item, taking one out, spending
// charges down to 0 and copying an entry under a new name right after it.
TEST_F(BagQueryTest, PutTakeChargesAndCopy)
{
    CGameSprite* p = Build({{18, "OSBAGA"}, {25, "OSBAGB"}, {30, "OSGEM"}});
    CItem gem(Name("OSGEM"), 1, 0, 0, 0, 0);
    EXPECT_EQ(p->PutItemInBag(&gem, 18), 0);   // full
    EXPECT_EQ(p->PutItemInBag(&gem, 30), 0);   // no bag
    EXPECT_EQ(p->PutItemInBag(&gem, -1), 1);   // the second bag has room
    EXPECT_EQ(InBag("OSBAGA", "OSGEM"), 3u);
    EXPECT_EQ(InBag("OSBAGB", "OSGEM"), 4u);

    std::unique_ptr<CItem> pTaken(p->TakeItemFromBags(Name("OSGEM")));
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(InBag("OSBAGA", "OSGEM"), 2u);
    EXPECT_EQ(p->TakeItemFromBags(Name("OSSWORD")), nullptr);

    EXPECT_EQ(p->ReduceItemChargesInBags(Name("OSWAND"), 3, 0), 1);
    EXPECT_EQ(StockedCounts("OSBAGB", "OSWAND"), std::vector<uint16_t>{2});
    EXPECT_EQ(p->ReduceItemChargesInBags(Name("OSWAND"), 9, 0), 1);
    EXPECT_EQ(StockedCounts("OSBAGB", "OSWAND"), std::vector<uint16_t>{0});
    EXPECT_EQ(p->ReduceItemChargesInBags(Name("OSSWORD"), 1, 0), 0);

    EXPECT_EQ(p->CopyItemInBag(Name("OSGEM"), Name("OSGEMCUT"), 25), 1);
    EXPECT_EQ(p->CopyItemInBag(Name("OSSWORD"), Name("OSGEMCUT"), 25), 0);
    EXPECT_EQ(p->CopyItemInBag(Name("OSGEM"), Name("OSGEMCUT"), 30), 0);
    CStore bag(Name("OSBAGB"));
    int nFirst = -1;
    for (int n = 0; n < bag.GetItemCount() && nFirst < 0; n++) {
        CResRef name;
        if (bag.GetItemResRef(name, n) == Name("OSGEM"))
            nFirst = n;
    }
    ASSERT_GE(nFirst, 0);
    CResRef copied;
    EXPECT_EQ(bag.GetItemResRef(copied, nFirst + 1), Name("OSGEMCUT"));
    EXPECT_EQ(bag.GetItemStock(nFirst + 1), bag.GetItemStock(nFirst));
    EXPECT_EQ(bag.GetItemEntry(nFirst + 1)->m_dwItemFlags, bag.GetItemEntry(nFirst)->m_dwItemFlags);
    EXPECT_EQ(InBag("OSBAGB", "OSGEMCUT"), 4u);
}
