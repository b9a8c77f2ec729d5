// Resting, changes of side, wandering, guarding and repeated attacks, and
// the party's rest healing by memorised spells and the storm's strike. Item,
// spell and store records and the areas are real files in a temporary
// installation; the generator is seeded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/Store.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "game/sto_writer.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kSwordSlot = 35;
constexpr uint32_t kRecharges = 0x800;

ability_effect_writer::Effect Heal(uint32_t nAmount, uint8_t nTarget = 2, uint32_t nMode = 0, uint32_t nDice = 0,
                                   uint32_t nSides = 0)
{
    ability_effect_writer::Effect e;
    e.opcode = 17, e.target = nTarget, e.timing = 1, e.param1 = nAmount, e.param2 = nMode;
    e.word1C = nDice, e.word20 = nSides;
    return e;
}

CResRef Ref(const char* pszName)
{
    CResRef name;
    name = pszName;
    return name;
}

std::string NameOf(const CMemorizedSpell& spell)
{
    return std::string(spell.m_resRef, strnlen(spell.m_resRef, 8));
}

class RestGuardTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        const auto item = [this](const char* pszName, uint16_t nCategory, std::vector<itm_writer::Ability> abilities,
                                 const char* pszAnimation = "") {
            itm_writer::Item i;
            i.category = nCategory, i.animation = pszAnimation;
            i.abilities = std::move(abilities);
            const itm_writer::Bytes bytes = itm_writer::Write(i);
            WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
        };
        itm_writer::Ability melee;
        melee.type = 1, melee.range = 1;
        item("FIST", 0, {melee});
        item("OSSWORD", 20, {melee});
        itm_writer::Ability recharged, spent;
        recharged.type = 3, recharged.maxCharges = 5, recharged.flags = kRecharges, recharged.location = 3;
        spent.type = 3, spent.maxCharges = 4;
        item("OSWAND", 35, {recharged, spent});
        itm_writer::Ability launcher;
        launcher.type = 4;
        item("OSBOW", 15, {launcher});
        item("OSBAG", 36, {});
        item("OSNOBAG", 36, {});
        item("OSPLATE", 2, {}, "24");
        item("OSMAIL", 2, {}, "23");
        item("OSROBE", 2, {}, "W4");
        WriteStore("OSBAG", 5, {"OSWAND"});
        WriteStore("OSNOBAG", 0, {"OSWAND"});

        const auto spell = [this](const char* pszName, uint16_t nType, std::vector<spl_writer::Ability> abilities) {
            spl_writer::Spell s;
            s.type = nType;
            s.abilities = std::move(abilities);
            const spl_writer::Bytes bytes = spl_writer::Write(s);
            WriteOverride(std::string(pszName) + ".spl", std::string(bytes.begin(), bytes.end()));
        };
        const auto ability = [](uint16_t nMinLevel, std::vector<ability_effect_writer::Effect> effects) {
            spl_writer::Ability a;
            a.minLevel = nMinLevel;
            a.effects = std::move(effects);
            return a;
        };
        spell("OSHEAL", 2, {ability(1, {Heal(5)})});
        spell("OSBLESS", 2, {ability(1, {})});
        // The heal of the higher ability is out of a first-level caster's reach.
        spell("OSMEND", 2, {ability(1, {Heal(2)}), ability(5, {Heal(50)})});
        spell("OSSELF", 2, {ability(1, {Heal(7, 1)})});
        spell("OSWHEAL", 1, {ability(1, {Heal(4)})});
        spell("OSSPARK", 1, {ability(1, {})});
        // Innate abilities with the expected-healing rules: dice, percentage,
        // an unknown mode and the high half of the mode word.
        spell("OSDICE", 4, {ability(1, {Heal(3, 2, 0, 2, 8)})});
        spell("OSPCT", 4, {ability(1, {Heal(10, 2, 2)})});
        spell("OSODD", 4, {ability(1, {Heal(10, 2, 3)})});
        spell("OSHIGH", 4, {ability(1, {Heal(10, 2, 0x10001)})});
        spell("OSTIMED", 4, {ability(1, {[] {
                                     ability_effect_writer::Effect e = Heal(9);
                                     e.timing = 0;
                                     return e;
                                 }()})});
        Start();
        SeedRandom(142);
        m_pArea = &MakeArea(m_grid);
    }

    void WriteStore(const char* pszName, uint32_t nType, const std::vector<std::string>& items)
    {
        sto_writer::Store store;
        store.type = nType;
        for (const std::string& name : items)
            store.items.push_back(sto_writer::Entry{name, 0, {0, 0, 0}, 0, 1, 0});
        const sto_writer::Bytes bytes = sto_writer::Write(store);
        WriteOverride(std::string(pszName) + ".sto", std::string(bytes.begin(), bytes.end()));
    }

    CGameArea& MakeArea(const search_bitmap::Grid& grid)
    {
        area_writer::Area a;
        a.header.Ref(0x08, "OSGRD").U16(0x10, 640).U16(0x12, 480);
        const area_writer::Bytes bytes = area_writer::Write(a);
        auto* pArea = new CGameArea(0);
        pArea->SetResRef(Ref("OSGRD"));
        EXPECT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
        search_bitmap::Install(*pArea, grid);
        CAreaVisibility& vis = pArea->GetVisibility();
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
            vis.MarkCellSeen(i, 1);
        m_pGame->SetArea(0, pArea);
        m_pGame->SetVisibleArea(0);
        return *pArea;
    }

    CGameSprite* Enter(CPoint pt, const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "rester");
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }

    // A creature of a side at a search cell (16 x 12 pixels).
    CGameSprite* EnterAtCell(int x, int y, uint8_t nEnemyAlly = 2, uint8_t nAlignment = 0x11)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly, c.alignment = nAlignment;
        return Enter(CPoint(x * 16 + 8, y * 12 + 6), c);
    }

    static void Give(CGameSprite& s, int nSlot, const char* pszItem, uint16_t nUsage1 = 0, uint16_t nUsage2 = 0)
    {
        CItem*& pSlot = s.GetEquipment().m_items[nSlot];
        delete pSlot;
        pSlot = new CItem(Ref(pszItem), nUsage1, nUsage2, 0, 0, 0);
    }

    static void Arm(CGameSprite& s)
    {
        Give(s, kSwordSlot, "OSSWORD");
        s.GetEquipment().m_selectedWeapon = kSwordSlot;
        s.GetEquipment().m_selectedWeaponAbility = 0;
    }

    static CScriptAction Order(uint16_t nId, int32_t nInt1 = 0, CPoint pt = CPoint(-1, -1))
    {
        CScriptAction action(nId, pt, nInt1, 0);
        return action;
    }

    static CScriptAction OrderAt(uint16_t nId, const CGameObject& target, int32_t nInt1 = 0)
    {
        CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
        specifier.SetInstance(target.GetId());
        CScriptAction action(nId, specifier, nInt1, 0, 0);
        action.SetDest(-1, -1);
        return action;
    }

    // Runs the action once through the creature's dispatcher.
    static int16_t Run(CGameSprite& s, const CScriptAction& action)
    {
        s.SetCurrentAction(action);
        return static_cast<CGameAIObject&>(s).ExecuteAction();
    }

    static std::vector<int> QueueIds(const CGameSprite& s)
    {
        std::vector<int> ids;
        for (int n = 0; n < s.GetQueueLength(); n++)
            ids.push_back(s.GetQueuedAction(n).GetActionId());
        return ids;
    }

    static void ClearQueue(CGameSprite& s)
    {
        CScriptAction taken;
        while (s.GetQueueLength() > 0)
            s.GetNextAction(taken);
    }

    // The memorised list of a book (0 priest, 1 wizard, 2 innate) at a level.
    static CMemorizedSpellList Memorized(CGameSprite& s, int nKind, int nLevel = 0)
    {
        CMemorizedSpellList list;
        for (int n = 0;; n++) {
            CMemorizedSpell* p = nKind == 0   ? s.GetMemorizedSpellPriest(nLevel, n)
                                 : nKind == 1 ? s.GetMemorizedSpellMage(nLevel, n)
                                              : s.GetMemorizedSpellInnate(nLevel, n);
            if (p == nullptr)
                return list;
            list.push_back(*p);
        }
    }

    search_bitmap::Grid m_grid{40, 40, 1};
    CGameArea* m_pArea = nullptr;
};

// ---- Rest

// The rest's memorised spells: three of each book, none castable.
cre_writer::Creature Caster(uint8_t nClass)
{
    cre_writer::Creature c;
    c.klass = nClass;
    c.infos = {{0, 1, 1, 0, 0, 1}, {0, 3, 3, 1, 1, 1}, {0, 1, 1, 2, 2, 1}};
    c.memorized = {{"OSHEAL", 0}, {"OSWHEAL", 0}, {"OSDICE", 0}};
    c.known = {{"OSHEAL", 0, 0}, {"OSWHEAL", 0, 1}, {"OSSPARK", 0, 1}, {"OSDICE", 0, 2}};
    return c;
}

}  // namespace

// Action 96 readies every memorised spell, 243 none; both recharge the
// abilities that recharge on rest, in the hand and in a container bag (not
// in a bag whose store is a shop), post the rest effect and the state, drop
// the rested icon and note the time.
TEST_F(RestGuardTest, RestActionReadiesSpellsOnlyWhenRestoringAndRechargesItems)
{
    for (uint16_t nAction : {96, 243}) {
        SCOPED_TRACE(nAction);
        WriteStore("OSBAG", 5, {"OSWAND"});
        WriteStore("OSNOBAG", 0, {"OSWAND"});
        CGameSprite* p = Enter(CPoint(200, 200), Caster(2));
        Give(*p, 15, "OSWAND", 1, 2);
        Give(*p, 20, "OSBAG");
        Give(*p, 21, "OSNOBAG");
        p->AddPortraitIcon(39);
        m_pGame->GetWorldTimer().SetGameTime(12345);

        EXPECT_EQ(Run(*p, Order(nAction)), CGameAIObject::kActionDone);

        const uint16_t nReady = nAction == 96 ? 1 : 0;
        for (int nKind = 0; nKind < 3; nKind++) {
            ASSERT_EQ(Memorized(*p, nKind).size(), 1u);
            EXPECT_EQ(Memorized(*p, nKind)[0].m_wFlags, nReady) << nKind;
        }
        const CItem* pWand = p->GetEquipment().m_items[15];
        EXPECT_EQ(pWand->GetUsageCount(0), 5);
        EXPECT_EQ(pWand->GetUsageCount(1), 2) << "no recharge flag";
        EXPECT_EQ(p->GetQuickItemButton(0).m_abilityId.m_nSlot, 15);
        EXPECT_EQ(p->GetQuickItemButton(0).m_nCount, 5);
        CStore bag(Ref("OSBAG"));
        ASSERT_EQ(bag.GetItemCount(), 1);
        EXPECT_EQ(bag.GetItemEntry(0)->m_usageCounts[0], 5);
        CStore shop(Ref("OSNOBAG"));
        ASSERT_EQ(shop.GetItemCount(), 1);
        EXPECT_EQ(shop.GetItemEntry(0)->m_usageCounts[0], 0);

        EXPECT_EQ(p->GetPortraitIconCount(), 0);
        EXPECT_EQ(p->GetLastRestTime(), 12345u);
        const auto effects = Queued<CMessageAddEffect>();
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->GetEffect()->GetRecord().m_nOpcode, 93u);
        EXPECT_EQ(effects[0]->GetEffect()->GetParam2(), 1u);
        EXPECT_TRUE(Queued<CMessageAutoSave>().empty()) << "the action never saves";
        Handler().FlushQueue();
    }
}

// A bag the game's store cache holds is recharged in the cache: the copy
// that its release writes back carries the charges, not the old counts.
TEST_F(RestGuardTest, BagRechargeCached)
{
    WriteStore("OSBAG", 5, {"OSWAND"});
    CGameSprite* p = Enter(CPoint(200, 200), Caster(2));
    Give(*p, 20, "OSBAG");
    m_pGame->AcquireStore(Ref("OSBAG"), false);
    ASSERT_NE(m_pGame->FindCachedStore(Ref("OSBAG")), nullptr);
    EXPECT_EQ(Run(*p, Order(96)), CGameAIObject::kActionDone);
    EXPECT_EQ(m_pGame->FindCachedStore(Ref("OSBAG"))->GetItemEntry(0)->m_usageCounts[0], 5);
    m_pGame->ReleaseStore(Ref("OSBAG"));
    EXPECT_EQ(m_pGame->FindCachedStore(Ref("OSBAG")), nullptr);
    CStore bag(Ref("OSBAG"));
    ASSERT_EQ(bag.GetItemCount(), 1);
    EXPECT_EQ(bag.GetItemEntry(0)->m_usageCounts[0], 5);
}

// A class-19 caster that knows two first-level wizard spells with three
// slots ends with three of each, castable; its other books stay.
TEST_F(RestGuardTest, RestActionClass19RebuildsWizardListsFromKnownSpells)
{
    CGameSprite* p = Enter(CPoint(200, 200), Caster(19));
    EXPECT_EQ(Run(*p, Order(96)), CGameAIObject::kActionDone);
    std::vector<std::string> names;
    for (const CMemorizedSpell& spell : Memorized(*p, 1)) {
        names.push_back(NameOf(spell));
        EXPECT_EQ(spell.m_wFlags, 1);
    }
    // The known list keeps its spells in order of their displayed names.
    EXPECT_EQ(names, (std::vector<std::string>{"OSSPARK", "OSSPARK", "OSSPARK", "OSWHEAL", "OSWHEAL", "OSWHEAL"}));
    EXPECT_EQ(Memorized(*p, 0).size(), 1u);

    // Without restoring nothing is rebuilt.
    CGameSprite* q = Enter(CPoint(300, 200), Caster(19));
    Run(*q, Order(243));
    ASSERT_EQ(Memorized(*q, 1).size(), 1u);
    EXPECT_EQ(Memorized(*q, 1)[0].m_wFlags, 0);
}

// Only the protagonist's own full rest asks for the autosave, into slot 3
// under the second campaign's rules.
TEST_F(RestGuardTest, RestActionAutosavesForTheProtagonist)
{
    CGameSprite* pLead = Enter(CPoint(200, 200));
    CGameSprite* pOther = Enter(CPoint(300, 200));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pLead->GetId(), 0));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pOther->GetId(), 1));
    Handler().FlushQueue();
    struct Case {
        CGameSprite* p;
        uint8_t bRestore, bAutoSave;
        int32_t bExpansion;
        int nSlot;  // -1 none
    };
    const Case cases[] = {
        {pLead, 1, 1, 0, 0}, {pLead, 1, 1, 1, 3}, {pLead, 0, 1, 0, -1}, {pLead, 1, 0, 0, -1}, {pOther, 1, 1, 0, -1},
    };
    for (const Case& c : cases) {
        m_pGame->SetExpansionRules(c.bExpansion);
        c.p->Rest(c.bRestore, c.bAutoSave);
        const auto saves = Queued<CMessageAutoSave>();
        if (c.nSlot < 0) {
            EXPECT_TRUE(saves.empty());
        } else {
            ASSERT_EQ(saves.size(), 1u);
            EXPECT_EQ(saves[0]->GetValue(), uint32_t(c.nSlot));
        }
        Handler().FlushQueue();
    }
}

// ---- Side changes

TEST_F(RestGuardTest, SideChangeEnemyLeavesTheListsAndNeutralJoins)
{
    CGameSprite* pSecond = Enter(CPoint(300, 200));
    ASSERT_TRUE(m_pGame->AddGlobalCreature2(pSecond->GetId()));
    Run(*pSecond, Order(10));
    EXPECT_FALSE(m_pGame->IsInCreatureList2(pSecond->GetId()));

    CGameSprite* p = Enter(CPoint(200, 200));
    ASSERT_TRUE(m_pGame->AddGlobalCreature(p->GetId()));
    CItemEffectRecord record;
    InitItemEffect(record, 5);
    record.m_nTiming = 0;  // a lasting charm: a permanent one writes the record and ends at once
    record.m_nDuration = 100;
    p->AddEffect(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1), 1, 1, 1);
    ASSERT_TRUE(p->GetTimedEffectList().HasEffect(5));

    EXPECT_EQ(Run(*p, Order(10)), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), 255);
    EXPECT_EQ(p->GetBaseSpecifier().GetEnemyAlly(), 255);
    EXPECT_FALSE(m_pGame->IsGlobalCreature(p->GetId()));
    EXPECT_FALSE(p->GetTimedEffectList().HasEffect(5)) << "the charm is gone";

    EXPECT_EQ(Run(*p, Order(242)), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), 4);
    EXPECT_TRUE(m_pGame->IsGlobalCreature(p->GetId()));

    // Once among the game's creatures, or in the party, it stays as it is.
    Run(*p, Order(10));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
    Run(*p, Order(242));
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), 255);
    EXPECT_FALSE(m_pGame->IsGlobalCreature(p->GetId()));
}

// ---- Waiting and wandering

TEST_F(RestGuardTest, WanderActionWaitForArrivalEndsOnceSignalled)
{
    CGameSprite* p = Enter(CPoint(200, 200));
    EXPECT_EQ(Run(*p, Order(99)), CGameAIObject::kActionInterruptible);
    CMessageSetArrivalSignal(-1, p->GetId()).Run();
    EXPECT_EQ(Run(*p, Order(99)), CGameAIObject::kActionDone);
    EXPECT_FALSE(p->GetArrivalSignal());
    EXPECT_EQ(Run(*p, Order(99)), CGameAIObject::kActionInterruptible);
}

// Each wander queues an arc or straight move to a point inside the area
// ahead of another wander; the move's target carries the turn's sign and
// quarters.
TEST_F(RestGuardTest, WanderActionQueuesMovesInsideTheArea)
{
    CGameSprite* p = Enter(CPoint(320, 240));
    for (int n = 0; n < 40; n++) {
        ClearQueue(*p);
        ASSERT_EQ(Run(*p, Order(100)), CGameAIObject::kActionDone);
        ASSERT_EQ(QueueIds(*p), (std::vector<int>{101, 100}));
        const CScriptAction& move = p->GetQueuedAction(0);
        EXPECT_GE(move.GetDest().x, 0);
        EXPECT_LT(move.GetDest().x, 640);
        EXPECT_GE(move.GetDest().y, 0);
        EXPECT_LT(move.GetDest().y, 480);
        EXPECT_GE(move.GetInt1(), 128);
        EXPECT_LE(move.GetInt1(), 1023);
        const uint8_t nSign = move.GetTarget().GetEnemyAlly();
        EXPECT_TRUE(nSign == 1 || nSign == 255) << int(nSign);
        EXPECT_LE(move.GetTarget().GetGeneral(), 4);
        EXPECT_EQ(p->GetQueuedAction(1).GetInt1(), -1);
    }
}

// A creature that stands past the area's corner finds no try inside: it is
// set down at the clamped point at once, and only the next wander waits.
TEST_F(RestGuardTest, WanderActionOutsideTheCornerIsSetDownClamped)
{
    CGameSprite* p = Enter(CPoint(320, 240));
    p->RemoveFromSearchMap(CAreaSearchMap::PixelToSearchCell(p->GetPosition()), p->GetAIType().GetEnemyAlly(),
                           p->GetPersonalSpace());
    p->SetPosition(CPoint(2700, 2500));
    EXPECT_EQ(Run(*p, Order(100)), CGameAIObject::kActionDone);
    EXPECT_EQ(QueueIds(*p), std::vector<int>{100});
    EXPECT_EQ(p->GetPosition(), CPoint(630, 470));
}

// The arc is set up on the first step; the move is over once the creature
// stands ready again, and the arc flag of its record goes.
TEST_F(RestGuardTest, ArcMoveActionStartsThenEndsStanding)
{
    CGameSprite* p = Enter(CPoint(320, 240));
    CObjectSpecifier arc;
    arc.SetEnemyAlly(255);
    arc.SetGeneral(2);
    CScriptAction move(101, arc, 300, 0, 0);
    move.SetDest(400, 300);
    p->SetFlags(0x80000001);
    p->SetCurrentAction(move);
    p->StepCurrentAction(false);
    EXPECT_EQ(p->GetLastActionResult(), CGameAIObject::kActionRunning);
    EXPECT_EQ(p->GetCurrentSequence(), 10) << "walking";
    p->StepCurrentAction(false);
    EXPECT_EQ(p->GetLastActionResult(), CGameAIObject::kActionRunning);
    EXPECT_EQ(p->GetFlags(), 0x80000001u);
    p->SetSequence(7);
    p->StepCurrentAction(false);
    EXPECT_EQ(p->GetLastActionResult(), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetFlags(), 0x1u);
}

// ---- Guarding

// Guarding a point at cell (20, 20): the creature at the given cell, an
// enemy (if any) at another; what the step does.
TEST_F(RestGuardTest, GuardPointByRadiusAndDistance)
{
    enum Outcome { kWait, kWalkBack, kSwing, kChase };
    struct Case {
        const char* name;
        int32_t nRadius;
        int ownX;
        int enemyX;  // -1 none
        Outcome outcome;
    };
    // Melee reach: range 1 + 1 + the pad of its personal space (3 cells here).
    const Case cases[] = {
        {"11 cells out of 10", 160, 31, -1, kWalkBack},
        {"2 cells, nobody", 160, 22, -1, kWait},
        {"3 cells, nobody", 160, 23, -1, kWalkBack},
        {"enemy within reach", 160, 20, 22, kSwing},
        {"enemy past reach within the radius", 160, 20, 28, kChase},
        {"enemy past reach and radius", 16, 20, 28, kWait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* p = EnterAtCell(c.ownX, 20);
        Arm(*p);
        ASSERT_EQ(p->GetPersonalSpace(), 3);
        CGameSprite* pEnemy = c.enemyX >= 0 ? EnterAtCell(c.enemyX, 20, 255) : nullptr;
        const int16_t nResult = Run(*p, Order(27, c.nRadius, CPoint(20 * 16 + 8, 20 * 12 + 6)));
        switch (c.outcome) {
        case kWait:
            EXPECT_EQ(nResult, CGameAIObject::kActionInterruptible);
            EXPECT_TRUE(QueueIds(*p).empty());
            EXPECT_EQ(p->GetPathRequest(), nullptr);
            EXPECT_EQ(p->GetAttackRoundStep(), -2);
            break;
        case kWalkBack:
            EXPECT_EQ(nResult, CGameAIObject::kActionDone);
            EXPECT_EQ(QueueIds(*p), (std::vector<int>{23, 27}));
            EXPECT_EQ(p->GetQueuedAction(0).GetDest(), CPoint(328, 246));
            EXPECT_EQ(p->GetQueuedAction(0).GetInt3(), 1);
            break;
        case kSwing:
            EXPECT_EQ(nResult, CGameAIObject::kActionInterruptible);
            EXPECT_EQ(p->GetAttackRoundStep(), 0);
            break;
        case kChase:
            EXPECT_EQ(nResult, CGameAIObject::kActionInterruptible);
            // A walk asks for its path on every eighth step.
            for (int n = 0; n < 7 && p->GetPathRequest() == nullptr; n++)
                static_cast<CGameAIObject&>(*p).ExecuteAction();
            EXPECT_NE(p->GetPathRequest(), nullptr);
            EXPECT_EQ(p->GetAttackRoundStep(), -2);
            break;
        }
        for (CGameSprite* q : {p, pEnemy})
            if (q != nullptr)
                q->RemoveFromArea();
    }
}

// A guard holding a launcher alone does nothing at all.
TEST_F(RestGuardTest, GuardPointWithoutWeaponWaits)
{
    CGameSprite* p = EnterAtCell(31, 20);
    Give(*p, kSwordSlot, "OSBOW");
    p->GetEquipment().m_selectedWeapon = kSwordSlot;
    EXPECT_EQ(Run(*p, Order(27, 160, CPoint(20 * 16, 20 * 12))), CGameAIObject::kActionInterruptible);
    EXPECT_TRUE(QueueIds(*p).empty());
}

// With nobody to fight, the protector follows its charge past the smaller
// of the radius and 6 cells; a missing or inactive charge fails.
TEST_F(RestGuardTest, GuardObjectFollowsByRadius)
{
    struct Case {
        int32_t nRadius;
        int nChargeX;  // the protector stands at cell 10
        bool bFollows;
    };
    const Case cases[] = {{0, 16, false}, {0, 17, true}, {48, 13, false}, {48, 14, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nRadius) + " " + std::to_string(c.nChargeX));
        CGameSprite* p = EnterAtCell(10, 20);
        Arm(*p);
        CGameSprite* pCharge = EnterAtCell(c.nChargeX, 20);
        EXPECT_EQ(Run(*p, OrderAt(87, *pCharge, c.nRadius)), CGameAIObject::kActionInterruptible);
        // A walk asks for its path on every eighth step.
        for (int n = 0; n < 7 && p->GetPathRequest() == nullptr; n++)
            static_cast<CGameAIObject&>(*p).ExecuteAction();
        EXPECT_EQ(p->GetPathRequest() != nullptr, c.bFollows);
        p->RemoveFromArea();
        pCharge->RemoveFromArea();
    }
    CGameSprite* p = EnterAtCell(10, 20);
    Arm(*p);
    CGameSprite* pCharge = EnterAtCell(12, 20);
    pCharge->SetActivityFlagC(false);
    EXPECT_EQ(Run(*p, OrderAt(87, *pCharge)), CGameAIObject::kActionFailed);
    EXPECT_EQ(p->GuardObject(nullptr), CGameAIObject::kActionFailed);
}

// Whom the protector turns on: its own attacker stands within reach, its
// charge's far beyond the guard; only a swing shows its own was chosen.
TEST_F(RestGuardTest, GuardObjectChoosesTheAttackerByAlignment)
{
    struct Case {
        const char* name;
        uint8_t nAlignment;
        bool bOwnAttacked, bChargeAttacked;
        int nChargeSpecifier;  // 0 the attacker, 1 all 255, 2 the stand-in
        bool bSwings;
    };
    const Case cases[] = {
        {"evil takes its own", 0x33, true, true, 0, true},
        {"lawful evil too", 0x13, true, true, 0, true},
        {"good defends the charge", 0x11, true, true, 0, false},
        {"only its own", 0x11, true, false, 0, true},
        {"only the charge's", 0x33, false, true, 0, false},
        {"the charge names nobody", 0x11, true, true, 1, true},
        {"the charge names the stand-in", 0x11, true, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* p = EnterAtCell(10, 20, 2, c.nAlignment);
        Arm(*p);
        CGameSprite* pCharge = EnterAtCell(12, 20);
        CGameSprite* pNear = EnterAtCell(8, 20, 255);
        CGameSprite* pFar = EnterAtCell(30, 20, 255);
        const auto named = [](const CGameSprite* q) {
            CObjectSpecifier s = CObjectSpecifier::EmptySpecifier();
            s.SetInstance(q->GetId());
            return s;
        };
        p->SetRecordedObject(CGameAIObject::kObjectR2,
                             c.bOwnAttacked ? named(pNear) : CObjectSpecifier::NoObjectSpecifier());
        CObjectSpecifier chargeAttacker = c.nChargeSpecifier == 1   ? CObjectSpecifier::NoObjectSpecifier()
                                          : c.nChargeSpecifier == 2 ? CObjectSpecifier::PlaceholderSpecifier()
                                          : c.bChargeAttacked       ? named(pFar)
                                                                    : CObjectSpecifier::NoObjectSpecifier();
        pCharge->SetRecordedObject(CGameAIObject::kObjectR2, chargeAttacker);
        EXPECT_EQ(Run(*p, OrderAt(87, *pCharge, 16)), CGameAIObject::kActionInterruptible);
        EXPECT_EQ(p->GetAttackRoundStep() == 0, c.bSwings);
        for (CGameSprite* q : {p, pCharge, pNear, pFar})
            q->RemoveFromArea();
    }
}

// Party members never turn on each other.
TEST_F(RestGuardTest, GuardObjectPartyMemberSparesPartyMember)
{
    CGameSprite* p = EnterAtCell(10, 20);
    Arm(*p);
    CGameSprite* pCharge = EnterAtCell(12, 20);
    CGameSprite* pMember = EnterAtCell(8, 20, 255);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), 1));
    CObjectSpecifier s = CObjectSpecifier::EmptySpecifier();
    s.SetInstance(pMember->GetId());
    p->SetRecordedObject(CGameAIObject::kObjectR2, s);
    EXPECT_EQ(Run(*p, OrderAt(87, *pCharge, 16)), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(p->GetAttackRoundStep(), -2);
}

// ---- Repeated attacks

TEST_F(RestGuardTest, RepeatAttackQueuesAttackThenItselfAnew)
{
    CGameSprite* p = EnterAtCell(10, 20);
    CGameSprite* pFoe = EnterAtCell(14, 20, 255);
    p->AddAction(Order(1));
    CScriptAction attack = OrderAt(94, *pFoe);
    CObjectSpecifier target = attack.GetTarget();
    target.SetName("OSFOE");
    target.SetInstance(pFoe->GetId());
    attack.SetTarget(target);
    EXPECT_EQ(Run(*p, attack), CGameAIObject::kActionDone);
    ASSERT_EQ(QueueIds(*p), (std::vector<int>{98, 94, 1}));
    for (int n = 0; n < 2; n++) {
        EXPECT_EQ(p->GetQueuedAction(n).GetTarget().GetInstance(), -1);
        EXPECT_TRUE(p->GetQueuedAction(n).GetTarget().GetName().IsEmpty());
    }

    // A pending interrupt keeps it current; a gone target ends it quietly.
    ClearQueue(*p);
    p->SetCurrentAction(OrderAt(94, *pFoe));
    p->SetInterrupt(true);
    EXPECT_EQ(static_cast<CGameAIObject&>(*p).ExecuteAction(), CGameAIObject::kActionInterruptible);
    p->SetInterrupt(false);
    pFoe->SetActivityFlagC(false);
    EXPECT_EQ(Run(*p, OrderAt(94, *pFoe)), CGameAIObject::kActionDone);
    EXPECT_EQ(p->AttackTargetRepeating(nullptr), CGameAIObject::kActionDone);
    EXPECT_TRUE(QueueIds(*p).empty());
}

// ---- Rest healing

namespace {

// A first-level cleric with priest spells memorised at level 1 (castable
// flags as given) and the known spells of that level.
cre_writer::Creature Cleric(const std::vector<std::pair<const char*, uint16_t>>& memorized,
                            const std::vector<const char*>& known, int16_t nHitPoints = 30)
{
    cre_writer::Creature c;
    c.klass = 3;
    c.hitPoints = nHitPoints;
    c.maxHitPoints = 30;
    c.infos = {{0, 5, 5, 0, 0, uint32_t(memorized.size())}};
    for (const auto& [pszName, nFlags] : memorized)
        c.memorized.push_back({pszName, nFlags});
    for (const char* pszName : known)
        c.known.push_back({pszName, 0, 0});
    return c;
}

}  // namespace

// asMemorized 0 casts every castable slot of a level with a known healing
// spell as that spell; 1 casts each as itself (a blessing heals no one).
TEST_F(RestGuardTest, SpellHealingCastsSlotsAsTheLevelsHealingSpell)
{
    for (uint8_t bAsMemorized : {0, 1}) {
        SCOPED_TRACE(int(bAsMemorized));
        CGameSprite* pCaster = Enter(CPoint(200, 200), Cleric({{"OSBLESS", 1}, {"OSBLESS", 1}}, {"OSBLESS", "OSHEAL"}));
        CGameSprite* pWounded = Enter(CPoint(240, 200), Cleric({}, {}, 10));
        EXPECT_TRUE(pWounded->HealWithSpells(pCaster->GetId(), 0, bAsMemorized));
        const bool bCast = bAsMemorized == 0;
        EXPECT_EQ(pWounded->GetHitPoints(), bCast ? 20 : 10);
        for (const CMemorizedSpell& spell : Memorized(*pCaster, 0))
            EXPECT_EQ(spell.m_wFlags, bCast ? 0 : 1);
        const CGameSprite::CCharacterStats& stats = pCaster->GetCharacterStats();
        EXPECT_EQ(stats.m_spells[0] == Ref("OSBLESS") ? stats.m_spellCounts[0] : 0, bCast ? 2 : 0)
            << "counted under the memorised name";
    }
}

// The answer, the spent copies and the heal in the cases that stop it.
TEST_F(RestGuardTest, SpellHealingAnswersStopsAndRefuses)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, uint16_t>> memorized;
        std::vector<const char*> known;
        int32_t nThreshold;
        bool bControllable;
        bool bAnswer;
        int16_t nHitPoints;  // of the wounded, from 10 of 30
        int nLeftCastable;
    };
    const Case cases[] = {
        {"one heal", {{"OSHEAL", 1}}, {"OSHEAL"}, 0, true, true, 15, 0},
        {"a spent heal answers but heals nothing", {{"OSHEAL", 0}}, {"OSHEAL"}, 0, true, true, 10, 0},
        {"stops within the threshold", {{"OSHEAL", 1}, {"OSHEAL", 1}, {"OSHEAL", 1}}, {"OSHEAL"}, 15, true, true, 15, 2},
        {"cannot take commands", {{"OSHEAL", 1}}, {"OSHEAL"}, 0, false, false, 10, 1},
        {"nothing known heals", {{"OSBLESS", 1}}, {"OSBLESS"}, 0, true, false, 10, 1},
        {"the level's ability reached", {{"OSMEND", 1}}, {"OSMEND"}, 0, true, true, 12, 0},
        {"a self heal is for the caster alone", {{"OSSELF", 1}}, {"OSSELF"}, 0, true, false, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameSprite* pCaster = Enter(CPoint(200, 200), Cleric(c.memorized, c.known));
        if (!c.bControllable)
            pCaster->SetActivityFlagB(false);
        CGameSprite* pWounded = Enter(CPoint(240, 200), Cleric({}, {}, 10));
        EXPECT_EQ(pWounded->HealWithSpells(pCaster->GetId(), c.nThreshold, 1), c.bAnswer);
        EXPECT_EQ(pWounded->GetHitPoints(), c.nHitPoints);
        int nCastable = 0;
        for (const CMemorizedSpell& spell : Memorized(*pCaster, 0))
            nCastable += spell.m_wFlags & 1;
        EXPECT_EQ(nCastable, c.nLeftCastable);
    }
    // A caster heals itself with its self-targeted spell; an unknown id
    // answers false.
    CGameSprite* pSelf = Enter(CPoint(200, 200), Cleric({{"OSSELF", 1}}, {"OSSELF"}, 10));
    EXPECT_TRUE(pSelf->HealWithSpells(pSelf->GetId(), 0, 1));
    EXPECT_EQ(pSelf->GetHitPoints(), 17);
    EXPECT_FALSE(pSelf->HealWithSpells(-7, 0, 1));
}

// Every memorised copy of a level with a known heal counts as that heal,
// castable or not; innate abilities count as themselves by the expected
// healing of their effects.
TEST_F(RestGuardTest, SpellHealingCountsTheExpectedHealing)
{
    CGameSprite* pCleric = Enter(CPoint(200, 200), Cleric({{"OSBLESS", 0}, {"OSHEAL", 1}}, {"OSHEAL"}));
    EXPECT_EQ(pCleric->CountRestHealing(30), 10);

    struct Case {
        const char* pszInnate;
        int32_t nMax;
        int32_t nExpected;
    };
    const Case cases[] = {
        {"OSDICE", 30, 13},   // 2 dice of 8: (4 + 1) x 2 + 3
        {"OSPCT", 50, 5},     // 10 % of 50
        {"OSODD", 50, 0},     // mode 3
        {"OSHIGH", 50, 0},    // high half 1
        {"OSTIMED", 50, 0},   // timing 0 is no heal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszInnate);
        cre_writer::Creature k;
        k.infos = {{0, 1, 1, 2, 0, 1}};
        k.memorized = {{c.pszInnate, 0}};
        CGameSprite* p = Enter(CPoint(300, 200), k);
        EXPECT_EQ(p->CountRestHealing(c.nMax), c.nExpected);
    }
}

TEST_F(RestGuardTest, SpellHealingRestoreAllMemorizedReadiesEveryBook)
{
    CGameSprite* p = Enter(CPoint(200, 200), Caster(2));
    p->RestoreAllMemorized();
    for (int nKind = 0; nKind < 3; nKind++)
        EXPECT_EQ(Memorized(*p, nKind).at(0).m_wFlags, 1) << nKind;
}

// ---- The storm's strike

// Out of 200 picks: in view by the armour's code, out of view never. A
// struck creature gets action 181 with "SpWi938" at itself from the area.
TEST_F(RestGuardTest, StormStrikeByArmourAndView)
{
    ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 400, 300)));
    struct Case {
        const char* pszArmour;
        CPoint pt;
        int nLow, nHigh;
    };
    const Case cases[] = {
        {nullptr, {200, 200}, 40, 80},        // 30 %
        {"OSMAIL", {200, 200}, 110, 150},     // 65 %
        {"OSPLATE", {200, 200}, 200, 200},    // 100 %
        {"OSROBE", {200, 200}, 40, 80},       // "W": no bonus
        {"OSPLATE", {600, 400}, 0, 0},        // out of view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszArmour != nullptr ? c.pszArmour : "none");
        CGameSprite* p = Enter(c.pt);
        if (c.pszArmour != nullptr)
            Give(*p, 1, c.pszArmour);
        for (int n = 0; n < 200; n++)
            p->TryStormStrike();
        const auto inserts = Queued<CMessageInsertAction>();
        EXPECT_GE(int(inserts.size()), c.nLow);
        EXPECT_LE(int(inserts.size()), c.nHigh);
        if (!inserts.empty()) {
            const CScriptAction& strike = inserts[0]->GetAction();
            EXPECT_EQ(strike.GetActionId(), 181);
            EXPECT_EQ(std::string(strike.GetString1()), "SpWi938");
            EXPECT_EQ(strike.GetTarget().GetInstance(), p->GetId());
            EXPECT_EQ(strike.GetDest(), CPoint(-1, -1));
            EXPECT_EQ(inserts[0]->GetSource(), m_pArea->GetScriptRunnerId());
            EXPECT_EQ(inserts[0]->GetTarget(), p->GetId());
        }
        Handler().FlushQueue();
        p->RemoveFromArea();
    }
}

