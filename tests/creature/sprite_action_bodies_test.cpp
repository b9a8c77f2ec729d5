// The short action bodies a creature runs by itself: its stances, holding
// still, a berserk rampage, a door used through the selection, a memorised
// copy spent, a store opened, belongings handed to the party and a slot
// filled from the backpack. A real area file with a door, item, spell,
// store and creature records in a temporary installation, and the
// application's own message handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/area_creature.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"
#include "game/sto_writer.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "script/CreationActions.h"

// A namespace of its own: the test files of a folder are built together.
namespace action_body_test {

using creation_actions::ResRefOf;

const CPoint kHere(200, 200);
const CPoint kDoorUse(300, 300);

// The first seed from which RandomRange(100) draws a roll below 25 (bLow)
// or at least 25.
uint32_t SeedForRampageRoll(bool bLow)
{
    for (uint32_t nSeed = 1;; nSeed++) {
        SeedRandom(nSeed);
        if ((RandomRange(100) < 25) == bLow) {
            return nSeed;
        }
    }
}

CObjectSpecifier NamingOf(const CGameObject& object)
{
    CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
    specifier.SetInstance(object.GetId());
    return specifier;
}

class CreatureActionBodyTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("ITEMTYPE.2da", rule_tables::TwoDA("-1", {"TAKESOUND", "DROPSOUND", "SLOT"}, {}));
        WriteItem("OSGEM", 0, 0x4);
        WriteItem("OSSTUCK", 0, 0);
        WriteItem("OSBLADE", 20, 0x4);
        WriteItem("GLAIVE", 20, 0x4);
        for (const auto& [name, level] : std::vector<std::pair<std::string, uint16_t>>{
                 {"OSBOLT", 1}, {"OSFLARE", 1}, {"SPWI112", 1}, {"OSDEEP", 12}}) {
            spl_writer::Spell spell = spl_writer::OneAbilitySpell();
            spell.level = level;
            const spl_writer::Bytes bytes = spl_writer::Write(spell);
            WriteOverride(name + ".spl", std::string(bytes.begin(), bytes.end()));
        }
        sto_writer::Store shop;
        const sto_writer::Bytes store = sto_writer::Write(shop);
        WriteOverride("OSSHOP.sto", std::string(store.begin(), store.end()));
        Start();
        SeedRandom(113);
        MakeArea();
    }

    void WriteItem(const std::string& name, uint16_t nCategory, uint32_t dwFlags) const
    {
        itm_writer::Item item;
        item.category = nCategory;
        item.flags = dwFlags;
        item.abilities.push_back(itm_writer::Ability());
        const itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    // "OSBODY": a closed door "OSGATE" whose use points are both kDoorUse;
    // every cell open and seen.
    void MakeArea()
    {
        using area_writer::Rec;
        area_writer::Area a;
        a.header.Ref(0x08, "OSBODY").U16(0x10, 640).U16(0x12, 480);
        a.records[area_writer::kPoints].push_back(Rec(4).Pt(0, 400, 300).b);
        a.records[area_writer::kDoors].push_back(Rec(256)
                                                     .Name(0, "OSGATE")
                                                     .Range(0x34, 0, 1)
                                                     .Pt(0xB0, uint16_t(kDoorUse.x), uint16_t(kDoorUse.y))
                                                     .Pt(0xB4, uint16_t(kDoorUse.x), uint16_t(kDoorUse.y))
                                                     .b);
        m_pArea = search_bitmap::MakeSeenArea(*m_pGame, "OSBODY", a, search_bitmap::Grid(40, 40, 1));
        ASSERT_NE(m_pArea, nullptr);
    }

    CGameDoor& Door() { return *m_pArea->GetDoors().at(0); }

    CGameSprite* Enter(CPoint pt = kHere, const cre_writer::Creature& c = cre_writer::Creature())
    {
        CGameSprite* p = area_creature::Enter(*m_pArea, pt, c, "body");
        Handler().FlushQueue();
        return p;
    }
    CGameSprite* EnterMember(CPoint pt = kHere)
    {
        CGameSprite* p = Enter(pt);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        Handler().FlushQueue();
        return p;
    }
    CGameSprite* EnterSide(CPoint pt, uint8_t nEnemyAlly)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        return Enter(pt, c);
    }
    // Only these party members selected, the first leading.
    void SelectOnly(std::initializer_list<CGameSprite*> members)
    {
        m_pGame->DeselectAll();
        for (CGameSprite* p : members)
            ASSERT_TRUE(m_pGame->SelectCharacter(p->GetId(), 0));
        ASSERT_EQ(m_pGame->GetSelectionGroup().GetCount(), int32_t(members.size()));
    }

    // Installs the action as the current one and runs it once.
    static int16_t Run(CGameSprite& s, const CScriptAction& action)
    {
        s.ClearActions(false);
        s.SetCurrentAction(action);
        return s.ExecuteAction();
    }
    // The action becomes current as it is after one step of its own.
    static void LaterRun(CGameSprite& s, const CScriptAction& action)
    {
        s.SetCurrentAction(CScriptAction(6, CPoint(-1, -1), 0, 0));
        s.StepCurrentAction(false);
        ASSERT_EQ(s.GetTicksInAction(), 1);
        s.GetCurrentAction() = action;
    }
    static CScriptAction Order(uint16_t nId, int32_t nInt1 = 0)
    {
        return CScriptAction(nId, CPoint(-1, -1), nInt1, 0);
    }
    // The queue, head first, as (id, first integer) pairs.
    static std::vector<std::pair<int, int>> QueueOf(const CGameSprite& s)
    {
        std::vector<std::pair<int, int>> queue;
        for (int n = 0; n < s.GetQueueLength(); n++)
            queue.emplace_back(s.GetQueuedAction(n).GetActionId(), s.GetQueuedAction(n).GetInt1());
        return queue;
    }

    static void Put(CGameSprite& s, int nSlot, const char* pszItem, uint32_t dwFlags = 0)
    {
        delete s.GetEquipment().m_items[nSlot];
        s.GetEquipment().m_items[nSlot] = new CItem(ResRefOf(pszItem), 1, 0, 0, 0, dwFlags);
    }
    static std::string SlotName(CGameSprite& s, int nSlot)
    {
        const CItem* pItem = s.GetEquipment().m_items[nSlot];
        return pItem != nullptr ? std::string(pItem->GetResRef().GetResRefStr()) : std::string();
    }

    CGameArea* m_pArea = nullptr;
};

}  // namespace action_body_test

using action_body_test::CreatureActionBodyTest;
using namespace action_body_test;

// ---- Stances

// 296, 13 and 33 put the creature in modal state 1, 2 (with feedback 52)
// or 4 and end. The leader of the selection keeps its stance while the
// player picks the point of an order (-2), not once the pick is over, and
// a member that does not lead never keeps it.
TEST_F(CreatureActionBodyTest, ActionBodyModalStatesAndTheLeaderTest)
{
    CGameSprite* pLeader = EnterMember();
    CGameSprite* pOther = EnterMember(CPoint(240, 200));
    SelectOnly({pLeader, pOther});
    struct Case {
        uint16_t nId;
        uint8_t nState;
    };
    for (const Case& c : {Case{296, 1}, Case{13, 2}, Case{33, 4}}) {
        for (CGameSprite* p : {pLeader, pOther})
            p->SetModalState(0);
        m_pGame->SetInputState(1);
        EXPECT_EQ(Run(*pLeader, Order(c.nId)), CGameAIObject::kActionFailed) << c.nId;
        EXPECT_EQ(pLeader->GetModalState(), 0) << c.nId;
        EXPECT_EQ(Run(*pOther, Order(c.nId)), CGameAIObject::kActionDone) << c.nId;
        EXPECT_EQ(pOther->GetModalState(), c.nState) << c.nId;
        m_pGame->SetInputState(0);
        EXPECT_EQ(Run(*pLeader, Order(c.nId)), CGameAIObject::kActionDone) << c.nId;
        EXPECT_EQ(pLeader->GetModalState(), c.nState) << c.nId;
        EXPECT_EQ(pLeader->GetLastFeedBackKind() == 52, c.nId == 13) << c.nId;
    }
}

// 24 stops the creature on its first run and hands over to the endless
// random walk at the head of the queue; a scripted sequence or the world
// screen's finished hold lets it end with nothing done.
TEST_F(CreatureActionBodyTest, ActionBodyHoldStillHandsOverToTheWalk)
{
    CGameSprite* p = Enter();
    const int32_t nId = p->GetId();
    EXPECT_EQ(Run(*p, Order(24)), CGameAIObject::kActionDone);
    ASSERT_EQ(QueueOf(*p), (std::vector<std::pair<int, int>>{{200, 0}}));
    EXPECT_EQ(p->GetQueuedAction(0).GetDest(), CPoint(-1, -1));
    ASSERT_EQ(Queued<CMessageClearPath>().size(), 1u);
    EXPECT_EQ(Queued<CMessageClearPath>()[0]->GetTarget(), nId);
    ASSERT_EQ(Queued<CMessageSetSequence>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetSequence>()[0]->GetValue(), CGameSprite::kSeqReady);
    Handler().FlushQueue();

    // A later run only hands over.
    p->ClearActions(false);
    LaterRun(*p, Order(24));
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone);
    EXPECT_EQ(QueueOf(*p).size(), 1u);
    EXPECT_TRUE(Queued<CMessageClearPath>().empty());

    m_pGame->GetGameMode().m_nSequenceCountdown = 1;
    EXPECT_EQ(Run(*p, Order(24)), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetQueueLength(), 0);
    m_pGame->GetGameMode().m_nSequenceCountdown = 0;
    WorldScreen()->SetActionHold(1);
    WorldScreen()->SetActionHoldDelay(0);
    EXPECT_EQ(Run(*p, Order(24)), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetQueueLength(), 0);
    EXPECT_TRUE(Queued<CMessageClearPath>().empty());
}

// ---- A berserk rampage

// Each step lowers the count first: a count of 1, or a creature no longer
// berserk, ends at once with nothing queued. Otherwise the step goes back
// on the queue behind an attack on the nearest enemy, or behind a wait of
// 6 when none is near. A quarter of the steps, and every step with
// statistic 144, strike at the nearest creature of any side; finding none
// then ends the rampage.
TEST_F(CreatureActionBodyTest, ActionBodyBerserkStepQueuesAttackOrWait)
{
    CGameSprite* p = EnterSide(kHere, 2);
    p->SetBerserkFlag(1);
    const uint32_t nHigh = SeedForRampageRoll(false), nLow = SeedForRampageRoll(true);
    using Queue = std::vector<std::pair<int, int>>;
    // Installing an action draws a number of its own: the roll is seeded
    // after it.
    const auto step = [&](uint32_t nSeed) {
        p->ClearActions(false);
        p->SetCurrentAction(Order(124, 5));
        SeedRandom(nSeed);
        return p->ExecuteAction();
    };

    EXPECT_EQ(Run(*p, Order(124, 1)), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetCurrentAction().GetInt1(), 0);
    EXPECT_TRUE(QueueOf(*p).empty());
    p->SetBerserkFlag(0);
    EXPECT_EQ(Run(*p, Order(124, 5)), CGameAIObject::kActionDone);
    EXPECT_TRUE(QueueOf(*p).empty());
    p->SetBerserkFlag(1);

    // No one near: an enemy rampage waits, a blind one ends.
    EXPECT_EQ(step(nHigh), CGameAIObject::kActionDone);
    EXPECT_EQ(QueueOf(*p), (Queue{{63, 6}, {124, 4}}));
    EXPECT_EQ(step(nLow), CGameAIObject::kActionDone);
    EXPECT_TRUE(QueueOf(*p).empty());

    CGameSprite* pFriend = EnterSide(CPoint(240, 200), 2);
    CGameSprite* pEnemy = EnterSide(CPoint(300, 200), 255);
    struct Case {
        const char* pszName;
        uint32_t nSeed;
        int32_t nStat144;
        CGameSprite* pVictim;
    };
    for (const Case& c : {Case{"enemy", nHigh, 0, pEnemy}, Case{"blind roll", nLow, 0, pFriend},
                          Case{"statistic 144", nHigh, 1, pFriend}}) {
        p->GetActiveStats().m_stat144 = c.nStat144;
        EXPECT_EQ(step(c.nSeed), CGameAIObject::kActionDone) << c.pszName;
        ASSERT_EQ(QueueOf(*p), (Queue{{3, 0}, {124, 4}})) << c.pszName;
        EXPECT_EQ(p->GetQueuedAction(0).GetTarget().GetInstance(), c.pVictim->GetId()) << c.pszName;
    }
}

// ---- A door used through the selection

// The door's scripts are asked to run whenever the door is found; it is
// switched only from within 64 pixels of its use point, a vertical
// distance counting 4/3 (dx² + 16 dy² / 9 up to 4096).
TEST_F(CreatureActionBodyTest, ActionBodyDoorReachCountsVerticalDistanceMore)
{
    struct Case {
        int32_t dx, dy;
        bool bSwitched;
    };
    for (const Case& c : {Case{65, 0, false}, Case{64, 0, true}, Case{0, 49, false}, Case{0, 48, true}}) {
        const std::string strName = std::to_string(c.dx) + "," + std::to_string(c.dy);
        CGameSprite* p = EnterMember(CPoint(kDoorUse.x - c.dx, kDoorUse.y - c.dy));
        SelectOnly({p});
        const bool bWasOpen = Door().IsOpen();
        Handler().FlushQueue();
        EXPECT_EQ(Run(*p, Order(142, Door().GetId())), CGameAIObject::kActionDone) << strName;
        const auto asked = Queued<CMessageRequestScriptPass>();
        ASSERT_EQ(asked.size(), 1u) << strName;
        EXPECT_EQ(asked[0]->GetTarget(), Door().GetId()) << strName;
        Handler().Update();
        EXPECT_EQ(Door().IsOpen() != bWasOpen, c.bSwitched) << strName;
    }
}

// The rest of the selection stops: its queue goes, a walk to a point is
// no longer retried (second integer 5), anything else becomes the empty
// action. Any later run answers 1; a creature that is not selected ends
// without touching the door; an id that names no door fails.
TEST_F(CreatureActionBodyTest, ActionBodyDoorStopsTheSelectionAndRefuses)
{
    CGameSprite* p = EnterMember(CPoint(kDoorUse.x - 20, kDoorUse.y));
    CGameSprite* pWalker = EnterMember(CPoint(100, 100));
    CGameSprite* pWanderer = EnterMember(CPoint(140, 100));
    SelectOnly({p, pWalker, pWanderer});
    pWalker->SetCurrentAction(CScriptAction(23, CPoint(150, 150), 0, 0));
    pWalker->AddAction(Order(85));
    pWanderer->SetCurrentAction(Order(85));
    pWanderer->AddAction(Order(85));

    EXPECT_EQ(Run(*p, Order(142, Door().GetId())), CGameAIObject::kActionDone);
    EXPECT_TRUE(Door().IsOpen());
    EXPECT_EQ(pWalker->GetCurrentAction().GetActionId(), 23);
    EXPECT_EQ(pWalker->GetCurrentAction().GetInt2(), 5);
    EXPECT_EQ(pWalker->GetQueueLength(), 0);
    EXPECT_EQ(pWanderer->GetCurrentAction().GetActionId(), 0);
    EXPECT_EQ(pWanderer->GetQueueLength(), 0);

    LaterRun(*p, Order(142, Door().GetId()));
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionInterruptible);

    Handler().FlushQueue();
    SelectOnly({pWalker});
    EXPECT_EQ(Run(*p, Order(142, Door().GetId())), CGameAIObject::kActionDone);
    EXPECT_TRUE(Queued<CMessageRequestScriptPass>().empty());
    EXPECT_TRUE(Door().IsOpen());

    SelectOnly({p});
    EXPECT_EQ(Run(*p, Order(142, pWalker->GetId())), CGameAIObject::kActionFailed);
    EXPECT_EQ(Run(*p, Order(142, 0x7FFF0000)), CGameAIObject::kActionFailed);
    EXPECT_TRUE(Queued<CMessageRequestScriptPass>().empty());
}

// ---- A memorised copy spent

// The copy nearest the head of its level's list that is castable goes,
// named by the first string or, without one, by the spell number of the
// first integer; the spell's quick button counts one less. A class-19
// caster spends a level slot: one copy of every spell of the level. A
// spell not memorised, and one of a level the book lacks, change nothing.
TEST_F(CreatureActionBodyTest, ActionBodySpendMemorizedCopy)
{
    const auto caster = [&](uint8_t nClass, const std::vector<std::string>& names) {
        cre_writer::Creature c;
        c.klass = nClass;
        c.infos = {{0, 9, 9, 1, 0, uint32_t(names.size())}};
        for (const std::string& name : names)
            c.memorized.push_back({name, 1, 0});
        CGameSprite* p = Enter(kHere, c);
        p->SetPersistent(true);
        return p;
    };
    const auto castable = [](CGameSprite& s) {
        std::vector<int> bits;
        for (int i = 0; CMemorizedSpell* pCopy = s.GetMemorizedSpellMage(0, i); i++)
            bits.push_back(pCopy->m_wFlags & 1);
        return bits;
    };
    using Bits = std::vector<int>;

    CGameSprite* p = caster(1, {"OSFLARE", "OSBOLT", "OSBOLT", "SPWI112"});
    CButtonData button;
    button.m_abilityId = CAbilityId::OfSpell(ResRefOf("OSBOLT"));
    button.m_nCount = 2;
    p->SetQuickSpellButton(0, button);
    CScriptAction spend = Order(147);
    spend.SetString1("OSBOLT");
    EXPECT_EQ(Run(*p, spend), CGameAIObject::kActionDone);
    EXPECT_EQ(castable(*p), (Bits{1, 0, 1, 1}));
    EXPECT_EQ(p->GetQuickSpellButton(0).m_nCount, 1);
    EXPECT_EQ(Run(*p, spend), CGameAIObject::kActionDone);
    EXPECT_EQ(castable(*p), (Bits{1, 0, 0, 1}));
    EXPECT_EQ(Run(*p, Order(147, 2112)), CGameAIObject::kActionDone);
    EXPECT_EQ(castable(*p), (Bits{1, 0, 0, 0}));
    for (const char* pszName : {"OSBOLT", "OSDEEP", "OSNONE"}) {
        spend.SetString1(pszName);
        EXPECT_EQ(Run(*p, spend), CGameAIObject::kActionDone) << pszName;
        EXPECT_EQ(castable(*p), (Bits{1, 0, 0, 0})) << pszName;
    }

    CGameSprite* pSlots = caster(19, {"OSBOLT", "OSFLARE", "OSBOLT", "OSFLARE"});
    spend.SetString1("OSFLARE");
    EXPECT_EQ(Run(*pSlots, spend), CGameAIObject::kActionDone);
    EXPECT_EQ(castable(*pSlots), (Bits{0, 0, 1, 1}));
}

// ---- A store

// A party member is served at the store of the first string by the acting
// creature; a creature outside the party hears strref 7489 and no store
// opens; without a target the action fails.
TEST_F(CreatureActionBodyTest, ActionBodyOpenStoreOnlyForTheParty)
{
    CGameSprite* pKeeper = Enter(CPoint(100, 100));
    CGameSprite* pStranger = Enter(CPoint(140, 100));
    CGameSprite* pMember = EnterMember();
    CScreenStore* pStoreScreen = m_pApp->GetStoreScreen();
    CScriptAction open(150, NamingOf(*pStranger), 0, 0, 0);
    open.SetString1("OSSHOP");

    EXPECT_EQ(Run(*pKeeper, open), CGameAIObject::kActionDone);
    const auto said = Queued<CMessageDisplayText>();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0]->GetText(), 7489);
    EXPECT_FALSE(pStoreScreen->IsStoreOpen());

    open.SetTarget(CObjectSpecifier::NoObjectSpecifier());
    EXPECT_EQ(Run(*pKeeper, open), CGameAIObject::kActionFailed);
    EXPECT_FALSE(pStoreScreen->IsStoreOpen());

    Handler().FlushQueue();
    open.SetTarget(NamingOf(*pMember));
    EXPECT_EQ(Run(*pKeeper, open), CGameAIObject::kActionDone);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    EXPECT_TRUE(pStoreScreen->IsStoreOpen());
    EXPECT_EQ(pStoreScreen->GetStoreResRef(), "OSSHOP");
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pStoreScreen));
}

// ---- Belongings handed to the party

// Every item that may be dropped leaves its slot in slot order for the
// first party member with room; the fist, an item whose header forbids
// dropping it and one marked undroppable stay. What no member takes lands
// on the ground pile at the creature's feet.
TEST_F(CreatureActionBodyTest, ActionBodyGiveItemsToPartyAndThePile)
{
    CGameSprite* pMember = EnterMember(CPoint(400, 300));
    for (int nSlot = 18; nSlot < 33; nSlot++)
        Put(*pMember, nSlot, "OSGEM");
    CGameSprite* p = Enter();
    Put(*p, 10, "OSGEM");
    Put(*p, 1, "OSGEM", CItem::kNotMovable);
    Put(*p, 3, "OSSTUCK");
    Put(*p, 20, "GLAIVE");
    Put(*p, 35, "OSBLADE");

    EXPECT_EQ(Run(*p, Order(224)), CGameAIObject::kActionDone);
    Handler().Update();
    EXPECT_EQ(SlotName(*p, 10), "OSGEM");
    EXPECT_EQ(SlotName(*p, 1), "OSGEM");
    EXPECT_EQ(SlotName(*p, 3), "OSSTUCK");
    EXPECT_EQ(SlotName(*p, 20), "");
    EXPECT_EQ(SlotName(*p, 35), "");
    EXPECT_EQ(SlotName(*pMember, 33), "GLAIVE");

    const int32_t nPile = m_pArea->GetContainerAt(p->GetPosition());
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(nPile, pObject), 0);
    auto* pPile = dynamic_cast<CGameContainer*>(pObject);
    ASSERT_NE(pPile, nullptr);
    ASSERT_EQ(pPile->GetItemCount(), 1);
    EXPECT_EQ(pPile->PeekItem(0)->GetResRef(), "OSBLADE");
}

// ---- A slot filled from the backpack

// The first backpack item the slot takes changes places with the slot's
// item: a party member searches 18..33, any other creature 15..34. A slot
// outside 0..38 from a script ends with nothing changed.
TEST_F(CreatureActionBodyTest, ActionBodySwapSlotWithInventory)
{
    CGameSprite* pMember = EnterMember();
    Put(*pMember, 35, "OSBLADE");
    Put(*pMember, 18, "OSGEM");
    Put(*pMember, 19, "GLAIVE");
    Put(*pMember, 34, "GLAIVE");
    for (int32_t nSlot : {39, -1, 1000}) {
        EXPECT_EQ(Run(*pMember, Order(258, nSlot)), CGameAIObject::kActionDone) << nSlot;
        EXPECT_EQ(SlotName(*pMember, 35), "OSBLADE") << nSlot;
        EXPECT_EQ(SlotName(*pMember, 19), "GLAIVE") << nSlot;
    }
    EXPECT_EQ(Run(*pMember, Order(258, 35)), CGameAIObject::kActionDone);
    EXPECT_EQ(SlotName(*pMember, 35), "GLAIVE");
    EXPECT_EQ(SlotName(*pMember, 19), "OSBLADE");
    EXPECT_EQ(SlotName(*pMember, 18), "OSGEM");
    EXPECT_EQ(SlotName(*pMember, 34), "GLAIVE");

    // Slot 34 is outside a party member's search, inside any other's.
    delete pMember->GetEquipment().m_items[19];
    pMember->GetEquipment().m_items[19] = nullptr;
    EXPECT_EQ(Run(*pMember, Order(258, 36)), CGameAIObject::kActionDone);
    EXPECT_EQ(SlotName(*pMember, 36), "");
    CGameSprite* p = Enter(CPoint(300, 200));
    Put(*p, 34, "GLAIVE");
    EXPECT_EQ(Run(*p, Order(258, 36)), CGameAIObject::kActionDone);
    EXPECT_EQ(SlotName(*p, 36), "GLAIVE");
    EXPECT_EQ(SlotName(*p, 34), "");
}
