// Party and item triggers: membership of the living, the dead and
// familiars, party positions, counts and levels, spells ready, items in
// the party, on creatures by their slots and in containers, and doors.
// Members that no longer resolve are passed over or end the test by its
// own rule.
#include <gtest/gtest.h>

#include "game/VisGame.h"
#include "script/trigger_fixture.h"

namespace {

CResRef ItemName(const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    return resRef;
}

class PartyItemTest : public TriggerTest {
protected:
    static void Give(CGameSprite& sprite, int nSlot, const char* pszItem, bool bIdentified = true)
    {
        delete sprite.GetEquipment().m_items[nSlot];
        sprite.GetEquipment().m_items[nSlot] = new CItem(ItemName(pszItem), 1, 0, 0, 0, bIdentified ? 1 : 0);
    }

    // Takes a member out of the object table, as a creature that went away.
    static void Unregister(int32_t nId)
    {
        CGameSprite* pSprite = Sprite(nId);
        ASSERT_EQ(CObjectTable::Delete(nId), 0);
        delete pSprite;
    }

    static CObjectSpecifier Side(uint8_t nSide)
    {
        CObjectSpecifier pattern = CObjectSpecifier::EmptySpecifier();
        pattern.SetEnemyAlly(nSide);
        return pattern;
    }

    int32_t Ask(uint16_t nId, const CObjectSpecifier& target, int32_t nInt1 = 0, const char* pszString1 = "")
    {
        return Gate()->EvaluateStatusTrigger(Trigger(nId, target, nInt1, pszString1));
    }
};

TEST_F(PartyItemTest, MembersFamiliarsAndCounts)
{
    std::vector<int32_t> party = MakeParty({0, CGameSprite::kStateDead, 0});
    CGameSprite* pFamiliar = MakeCreature(cre_writer::Creature{});
    m_pGame->AddFamiliar(pFamiliar->GetId());
    CGameSprite* pStranger = MakeCreature(cre_writer::Creature{});
    const uint8_t levels[3][3] = {{7, 0, 0}, {8, 0, 0}, {8, 0, 0}};
    for (size_t i = 0; i < party.size(); i++) {
        CDerivedStats& stats = Sprite(party[i])->GetActiveStats();
        stats.m_level1 = levels[i][0], stats.m_level2 = levels[i][1], stats.m_level3 = levels[i][2];
    }
    cre_writer::Creature dead;
    dead.state = CGameSprite::kStateDead;
    CGameSprite* pDeadFamiliar = MakeCreature(dead);
    m_pGame->AddFamiliar(pDeadFamiliar->GetId());

    const struct {
        const char* pszWhat;
        uint16_t nId;
        CObjectSpecifier target;
        int32_t nInt1;
        int32_t nExpected;
    } cases[] = {
        {"living member", 0x4043, ById(*Sprite(party[0])), 0, 1},
        {"dead member is no living one", 0x4043, ById(*Sprite(party[1])), 0, 0},
        {"dead member is a member", 0x40D3, ById(*Sprite(party[1])), 0, 1},
        {"a familiar holds no slot but counts", 0x4043, ById(*pFamiliar), 0, 1},
        {"a dead familiar is no living one", 0x4043, ById(*pDeadFamiliar), 0, 0},
        {"a dead familiar counts dead or alive", 0x40D3, ById(*pDeadFamiliar), 0, 1},
        {"a stranger that looks like a familiar", 0x40D3, ById(*pStranger), 0, 0},
        {"a pattern any member fits", 0x4043, Side(2), 0, 1},
        {"a pattern no one fits", 0x40D3, Side(200), 0, 0},
        {"position of a living member", 0x4090, ById(*Sprite(party[2])), 2, 1},
        {"another position", 0x4090, ById(*Sprite(party[2])), 1, 0},
        {"position of a dead member", 0x4090, ById(*Sprite(party[1])), 1, 0},
        {"portrait slot by pattern", 0x4090, Side(2), 0, 1},
        {"portrait slot of the dead", 0x4090, Side(2), 1, 0},
        {"portrait slot beyond 5", 0x4090, Side(2), 6, 0},
        {"party size", 0x406A, Side(2), 3, 1},
        {"party size greater", 0x406B, Side(2), 2, 1},
        {"living members", 0x40B8, Side(2), 2, 1},
        {"living members less", 0x40BA, Side(2), 3, 1},
        {"average of highest levels: 23 / 3", 0x40D7, Side(2), 7, 1},
        {"average greater", 0x40D8, Side(2), 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.nId, c.target, c.nInt1), c.nExpected) << c.pszWhat;

    CGameSprite* pCaster = Sprite(party[2]);
    pCaster->AddKnownSpellMage(ItemName("SPWI112"), 0);
    pCaster->SetMemorizationCountMage(0, 1);
    // The limit memorising obeys is the statistics' copy, as the next
    // rebuild makes it.
    pCaster->GetDerivedStats().m_wizardMemorization[0] = *pCaster->GetMemorizationInfo(1, 0);
    int nCopy = -1;
    ASSERT_TRUE(pCaster->MemorizeSpellMage(0, 0, nCopy));
    EXPECT_EQ(Ask(0x40DA, Side(2), 2112), 0);  // memorised, not yet castable
    pCaster->GetMemorizedSpellMage(0, nCopy)->m_wFlags |= 1;
    EXPECT_EQ(Ask(0x40DA, Side(2), 2112), 1);
    EXPECT_EQ(Ask(0x40DA, Side(2), 2113), 0);

    // A member that went away: passed over by the counts and the level sum
    // (which still divides by three), the end of the spell search.
    Unregister(party[0]);
    EXPECT_EQ(Ask(0x40B8, Side(2), 1), 1);
    EXPECT_EQ(Ask(0x40D7, Side(2), 5), 1);  // 16 / 3
    EXPECT_EQ(Ask(0x4043, Side(2)), 1);
    EXPECT_EQ(Ask(0x40DA, Side(2), 2112), 0);
}

TEST_F(PartyItemTest, EmptyPartyHasLevelZero)
{
    EXPECT_EQ(Ask(0x40D7, Side(2), 0), 1);
    EXPECT_EQ(Ask(0x40D8, Side(2), -1), 1);
    EXPECT_EQ(Ask(0x406A, Side(2), 0), 1);
    EXPECT_EQ(Ask(0x40DA, Side(2), 2112), 0);
}

TEST_F(PartyItemTest, ItemsCarriedByTheParty)
{
    std::vector<int32_t> party = MakeParty({0, 0, 0});
    Give(*Sprite(party[0]), 20, "LANTERNX", false);
    Give(*Sprite(party[1]), 21, "LANTERNX", true);
    Give(*Sprite(party[2]), 3, "LANTERNX", true);
    // The first carrier decides: it carries one unidentified.
    EXPECT_EQ(Ask(0x40A9, Side(2), 0, "LANTERNX"), 0);
    EXPECT_EQ(Ask(0x4042, Side(2), 0, "lanternx"), 1);
    EXPECT_EQ(Ask(0x407A, Side(2), 3, "LANTERNX"), 1);
    EXPECT_EQ(Ask(0x407C, Side(2), 4, "LANTERNX"), 1);
    Sprite(party[0])->GetEquipment().m_items[20]->SetIdentified();
    EXPECT_EQ(Ask(0x40A9, Side(2), 0, "LANTERNX"), 1);
    EXPECT_EQ(Ask(0x40A9, Side(2), 0, "NOSUCHX"), 0);

    // A member that went away is passed over by the identified test, and
    // ends the count.
    Unregister(party[0]);
    EXPECT_EQ(Ask(0x40A9, Side(2), 0, "LANTERNX"), 1);
    EXPECT_EQ(Ask(0x407A, Side(2), 0, "LANTERNX"), 0);
    EXPECT_EQ(Ask(0x4042, Side(2), 0, "LANTERNX"), 0);
}

TEST_F(PartyItemTest, ItemsOnObjectsAndDoors)
{
    CGameSprite* pSprite = MakeCreature(cre_writer::Creature{});
    Give(*pSprite, 20, "ROPEX");      // general inventory only
    Give(*pSprite, 36, "BLADEX");     // a weapon slot, not the selected one
    pSprite->GetEquipment().m_selectedWeapon = 35;
    const CObjectSpecifier self = ById(*pSprite);
    const struct {
        const char* pszWhat;
        uint16_t nId;
        CObjectSpecifier target;
        int32_t nInt1;
        const char* pszItem;
        int32_t nExpected;
    } cases[] = {
        {"held in the pack", 0x4061, self, 0, "ROPEX", 1},
        {"the pack does not count outside it", 0x407F, self, 0, "ROPEX", 0},
        {"the pack is not equipped", 0x40C2, self, 0, "ROPEX", 0},
        {"an unselected weapon is outside the pack", 0x407F, self, 0, "BLADEX", 1},
        {"count on the creature", 0x4077, self, 1, "BLADEX", 1},
        {"count greater", 0x4078, self, 0, "BLADEX", 1},
        {"slot 20 filled", 0x40B2, self, 20, "", 1},
        {"slot 21 empty", 0x40B2, self, 21, "", 0},
        {"slot 39 lies past the slots", 0x40B2, self, 39, "", 0},
        {"slot -1 lies before them", 0x40B2, self, -1, "", 0},
        {"not every slot filled", 0x40C1, self, 0, "", 0},
        {"a weapon other than the fist", 0x4064, self, 0, "", 1},
        {"the chest holds a sword", 0x4061, ById(*Chest()), 0, "SWORDA", 1},
        // The worn-out sword goes on the read; the arrows after it are still
        // found.
        {"the chest by index ignores case", 0x4075, ById(*Chest()), 0, "arrowb", 1},
        {"the worn-out sword is gone", 0x4075, ById(*Chest()), 0, "sworda", 0},
        {"the chest lacks it", 0x4075, ById(*Chest()), 0, "ROPEX", 0},
        {"the chest counts its arrows", 0x4077, ById(*Chest()), 1, "ARROWB", 1},
        {"a creature is no container", 0x4075, self, 0, "ROPEX", 0},
        {"a door holds nothing", 0x4061, ById(*Gate()), 0, "SWORDA", 0},
        {"a door open, int1 5", 0x4076, ById(*Gate()), 5, "", 1},
        {"a door open, int1 0", 0x4076, ById(*Gate()), 0, "", 0},
        {"a container is no door", 0x4076, ById(*Chest()), 5, "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.nId, c.target, c.nInt1, c.pszItem), c.nExpected) << c.pszWhat;

    EXPECT_EQ(Ask(0x40C2, self, 0, "BLADEX"), 0);
    pSprite->GetEquipment().m_selectedWeapon = 36;
    EXPECT_EQ(Ask(0x40C2, self, 0, "BLADEX"), 1);
    pSprite->GetEquipment().m_selectedWeapon = 10;
    EXPECT_EQ(Ask(0x4064, self), 0);
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        if (pSprite->GetEquipment().m_items[nSlot] == nullptr)
            Give(*pSprite, nSlot, "PEBBLEX");
    }
    EXPECT_EQ(Ask(0x40C1, self), 1);
    Gate()->SetFlags(Gate()->GetFlags() & ~CGameDoor::kFlagOpen);
    EXPECT_EQ(Ask(0x4076, ById(*Gate()), 0), 1);
}

}  // namespace
