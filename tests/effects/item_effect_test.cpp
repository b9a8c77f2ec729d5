// The effects that make, destroy, replace and free items, on creatures
// built from records in a code-built area of a running game, with the
// items written into the temporary installation and the messages run by
// the real handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEquipment.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "sound/Sound.h"

namespace item_effect_test {

constexpr uint32_t kNow = 3000;
constexpr int kCreated = CGameSpriteEquipment::kCreatedWeaponSlot;

using effect_fixture::EffectRecord;
using effect_fixture::MakeEffect;

void PutName(char* pDest, const char* pszName)
{
    std::memset(pDest, 0, 8);
    std::memcpy(pDest, pszName, std::min<size_t>(std::strlen(pszName), 8));
}

class ItemEffectFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        itm_writer::Item blade;
        itm_writer::Ability strike;
        blade.abilities.push_back(strike);
        WriteItem("OSBLADE", blade);
        WriteItem("GLAIVE", blade);
        itm_writer::Item buckler;
        buckler.category = 12;
        WriteItem("OSBUCKLR", buckler);
        itm_writer::Item ring;
        ring.flags = 0x14;    // cursed
        WriteItem("OSRING", ring);
        WriteItem("OSGEM", itm_writer::Item{});
        WriteItem("OSGEMB", itm_writer::Item{});
        WriteItem("OSGEMC", itm_writer::Item{});
        StartInArea("OSITEMS", 23, kNow, false);
    }

    void WriteItem(const char* pszName, const itm_writer::Item& item)
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    CGameSprite* Enter() { return EnterRecord(cre_writer::Write(cre_writer::Creature()), "holder"); }

    static void Put(CGameSprite* p, int nSlot, const char* pszItem)
    {
        CResRef name;
        name = pszItem;
        p->GetEquipment().m_items[nSlot] = new CItem(name, 1, 0, 0, 0, 0);
    }

    static std::string NameIn(CGameSprite* p, int nSlot)
    {
        const CItem* pItem = p->GetEquipment().m_items[nSlot];
        return pItem != nullptr ? std::string(pItem->GetResRef().GetResRefStr()) : std::string();
    }

    // The effect of the opcode for the resources, lasting nSeconds from now
    // (as the list's conversion leaves it: an absolute end).
    static CGameEffect* Named(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2,
                              const char* pszRes, uint32_t nSeconds = 0)
    {
        CItemEffectRecord record = EffectRecord(nOpcode, nTiming, nParam1, nParam2);
        PutName(record.m_resRef, pszRes);
        CGameEffect* pEffect = MakeEffect(record);
        pEffect->SetDuration(kNow + nSeconds * 15);
        return pEffect;
    }

    static bool ApplyOnce(CGameSprite* p, CGameEffect* pEffect)
    {
        std::unique_ptr<CGameEffect> pOwned(pEffect);
        pEffect->ApplyEffect(*p);
        return pEffect->IsDone();
    }

    static std::string SoundOf(const CGameEffect& effect)
    {
        return effect.GetSound() != nullptr ? std::string(effect.GetSound()->GetCResRef().GetResRefStr()) : "";
    }
};

TEST_F(ItemEffectFixture, WeaponCreationReplacesAndSelectsSlot34)
{
    CGameSprite* p = Enter();
    Put(p, 9, "OSGEM");
    EXPECT_TRUE(ApplyOnce(p, Named(111, 0, 7, 0, "OSBLADE", 30)));
    const CItem* pFirst = p->GetEquipment().m_items[kCreated];
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetRawUsage(0), 7);
    EXPECT_EQ(pFirst->GetExpiry(), 30 * 15);   // kept in ticks
    // A second weapon takes the slot; the selection is the created slot.
    EXPECT_TRUE(ApplyOnce(p, Named(111, 1, 2, 0, "GLAIVE", 30)));
    EXPECT_EQ(NameIn(p, kCreated), "GLAIVE");
    EXPECT_EQ(p->GetEquipment().m_items[kCreated]->GetExpiry(), 0);   // permanent: no expiry
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kCreated);
    EXPECT_EQ(p->GetEquipment().m_selectedWeaponAbility, 0);
}

TEST_F(ItemEffectFixture, ItemSlotEffectDestroyWeaponByParameter)
{
    struct Case {
        uint32_t nParam1;
        std::string sound;
    };
    for (const Case& c : {Case{0, "EFF_M02"}, Case{1, "AMB_D02B"}, Case{2, "OSCLANG"}, Case{3, ""}}) {
        SCOPED_TRACE(c.nParam1);
        CGameSprite* p = Enter();
        Put(p, 20, "OSBLADE");
        Put(p, 36, "OSBLADE");
        std::unique_ptr<CGameEffect> pEffect(Named(112, 0, c.nParam1, 0, "OSBLADE"));
        PutName(pEffect->GetRecord().m_resRef2, "OSCLANG");
        pEffect->ApplyEffect(*p);
        EXPECT_TRUE(pEffect->IsDone());
        // Only the first slot holding it.
        EXPECT_EQ(NameIn(p, 20), "");
        EXPECT_EQ(NameIn(p, 36), "OSBLADE");
        EXPECT_EQ(SoundOf(*pEffect), c.sound);
        EXPECT_EQ(p->GetColorRefreshRequest(), 1u);
    }
    // Nothing of the name: nothing destroyed, no sound.
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pEffect(Named(112, 0, 0, 0, "OSBLADE"));
    pEffect->ApplyEffect(*p);
    EXPECT_TRUE(pEffect->IsDone());
    EXPECT_EQ(SoundOf(*pEffect), "");
}

TEST_F(ItemEffectFixture, ItemSlotEffectDestroyingTheSelectedWeaponSelectsTheBest)
{
    CGameSprite* p = Enter();
    Put(p, 35, "OSBLADE");
    Put(p, 36, "GLAIVE");
    p->SelectWeaponAbility(35, 0, 0, 1);
    ASSERT_EQ(p->GetEquipment().m_selectedWeapon, 35);
    EXPECT_TRUE(ApplyOnce(p, Named(123, 0, 0, 0, "OSBLADE")));
    EXPECT_EQ(NameIn(p, 35), "");
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, 36);
}

TEST_F(ItemEffectFixture, ItemSlotEffectCreateItemCandidatesAndExpiry)
{
    struct Case {
        uint16_t nOpcode;
        const char* pszSecond;
        const char* pszThird;
        std::set<std::string> possible;
        uint16_t nExpiry;   // timing 0, 20 seconds left
    };
    const std::vector<Case> cases = {
        {122, "", "", {"OSGEM"}, 20 * 15},
        {122, "OSGEMB", "", {"OSGEM", "OSGEMB"}, 20 * 15},
        {122, "", "OSGEMC", {"OSGEM"}, 20 * 15},   // a third without a second is not a candidate
        {255, "", "", {"OSGEM"}, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nOpcode << " " << c.pszSecond << " " << c.pszThird);
        CGameSprite* p = Enter();
        CGameEffect* pEffect = Named(c.nOpcode, 0, 4, 0, "OSGEM", 20);
        PutName(pEffect->GetRecord().m_resRef2, c.pszSecond);
        PutName(pEffect->GetRecord().m_resRef3, c.pszThird);
        EXPECT_TRUE(ApplyOnce(p, pEffect));
        EXPECT_EQ(c.possible.count(NameIn(p, 18)), 1u) << NameIn(p, 18);
        EXPECT_EQ(p->GetEquipment().m_items[18]->GetExpiry(), c.nExpiry);
    }
    // Permanent timings keep no expiry; a missing resource gives nothing.
    CGameSprite* p = Enter();
    EXPECT_TRUE(ApplyOnce(p, Named(122, 9, 4, 0, "OSGEM", 20)));
    EXPECT_EQ(p->GetEquipment().m_items[18]->GetExpiry(), 0);
    EXPECT_TRUE(ApplyOnce(p, Named(122, 0, 4, 0, "OSNONE", 20)));
    EXPECT_EQ(p->GetEquipment().m_items[19], nullptr);
}

TEST_F(ItemEffectFixture, ItemSlotEffectReplaceItemInRangeOnly)
{
    for (int32_t nSlot : {-1, 39, 1000}) {
        SCOPED_TRACE(nSlot);
        CGameSprite* p = Enter();
        EXPECT_TRUE(ApplyOnce(p, Named(143, 0, uint32_t(nSlot), 0, "OSGEM", 10)));
        EXPECT_FALSE(p->GetTimedEffectList().HasEffect(123));
    }
    CGameSprite* p = Enter();
    Put(p, 1, "OSRING");
    EXPECT_TRUE(ApplyOnce(p, Named(143, 0, 1, 0, "OSGEM", 10)));
    EXPECT_EQ(NameIn(p, 1), "OSGEM");
    const CGameEffect* pLater = p->GetTimedEffectList().GetEffect(123);
    ASSERT_NE(pLater, nullptr);
    EXPECT_EQ(pLater->GetResRef(), "OSGEM");
}

TEST_F(ItemEffectFixture, CurseRemovalMovesCursedItemsOutOfWear)
{
    struct Case {
        bool bMember;
        bool bFull;
        int nWhere;   // -1 dropped
    };
    for (const Case& c : {Case{true, false, 18}, Case{true, true, -1}, Case{false, false, 34}}) {
        SCOPED_TRACE(testing::Message() << c.bMember << c.bFull);
        CGameSprite* p = Enter();
        if (c.bMember)
            ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
        if (c.bFull)
            for (int n = 18; n <= 33; n++)
                Put(p, n, "OSGEM");
        Put(p, 1, "OSRING");
        p->GetTimedEffectList().AddEffect(MakeEffect(283, 2, 0, 0));
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(26, 1, 0, 0)));
        EXPECT_EQ(NameIn(p, 1), "");
        if (c.nWhere != -1) {
            EXPECT_EQ(NameIn(p, c.nWhere), "OSRING");
        }
        for (int n = 0; n < CGameSpriteEquipment::kSlots; n++) {
            if (n != c.nWhere) {
                EXPECT_NE(NameIn(p, n), "OSRING") << n;
            }
        }
        EXPECT_FALSE(p->GetTimedEffectList().HasEffect(283));
        if (c.bMember) {
            uint8_t bWasJoinRequest = 0;
            m_pGame->RemoveCharacterFromParty(p->GetId(), bWasJoinRequest);
        }
    }
}

}  // namespace item_effect_test
