// A creature replaced by one made from a creature resource, taking an item
// out of a container, copying another's look, and changing its vision
// radius. Creature, item and rule files in a temporary installation,
// creatures standing in an area, and the application's own message
// handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/search_bitmap.h"
#include "creature/GameAnimation.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/full_object_table.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"
#include "messages/GameMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "resource/tlk_writer.h"
#include "script/CreationActions.h"
#include "script/VariableTable.h"

// A namespace of its own: the test files of a folder are built together.
namespace change_test {

using creation_actions::ResRefOf;

// Looks by their personal space: the character look 3, the small animal
// 0, and three looks the EXTANIM rows below give 1, 2 and 4.
constexpr uint16_t kLookSpace3 = 0x6000;
constexpr uint16_t kLookSpace0 = 0xC000;
constexpr uint16_t kLookSpace1 = 0x7704;
constexpr uint16_t kLookSpace2 = 0x7C02;
constexpr uint16_t kLookSpace4 = 0x7E02;

constexpr uint32_t kGlaiveStrref = 5;   // "Glaive"
constexpr uint32_t kSerpentStrref = 6;  // "Ostar"
constexpr int16_t kOpcodeVisualHit = 141;

CScriptAction Order(uint16_t nId, const CGameObject* pTarget, const char* pszString = "")
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetDest(-1, -1);
    action.SetString1(pszString);
    CObjectSpecifier target = CObjectSpecifier::EmptySpecifier();
    if (pTarget != nullptr)
        target.SetInstance(pTarget->GetId());
    action.SetTarget(target);
    return action;
}

// The pixel centre of a search-map cell.
CPoint CellCentre(int32_t cx, int32_t cy)
{
    return CPoint(cx * 16 + 8, cy * 12 + 6);
}

bool Holds(const CGameSprite& s, const char* pszItem)
{
    for (const CItem* pItem : const_cast<CGameSprite&>(s).GetEquipment().m_items)
        if (pItem != nullptr && pItem->GetResRef() == ResRefOf(pszItem))
            return true;
    return false;
}

class CreatureChangeTest : public VisGameTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        VisGameTest::SetUp();
        for (const char* pszItem : {"OSGEM", "OSRING"}) {
            const itm_writer::Bytes bytes = itm_writer::Write(itm_writer::Item());
            WriteOverride(std::string(pszItem) + ".itm", std::string(bytes.begin(), bytes.end()));
        }
        WriteLooks();
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i < 10; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        strings[kGlaiveStrref] = tlk_writer::Entry(1, "Glaive");
        strings[kSerpentStrref] = tlk_writer::Entry(1, "Ostar");
        const tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));

        cre_writer::Creature replacement;
        replacement.scriptName = "OSTAR1";
        replacement.hitPoints = 30;
        replacement.maxHitPoints = 30;
        replacement.nameStrRef = kSerpentStrref;
        WriteCreature("OSTAR1", replacement);

        Start();
        SeedRandom(230);
        // A wall of sight-blocking cells along x = 60.
        search_bitmap::Grid grid(100, 100, 1);
        grid.Fill(60, 0, 60, 99, 0);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSCHNG", grid, 1600, 1200);
        m_pGame->GetWorldTimer().StartTime();
    }

    // EXTANIM rows of the three looks that take their personal space from
    // the table (only PERSONAL_SPACE matters here).
    void WriteLooks() const
    {
        std::vector<rule_tables::Row> rows;
        for (const auto& [nLook, pszSpace] : {std::pair<uint16_t, const char*>{kLookSpace1, "1"},
                                              {kLookSpace2, "2"},
                                              {kLookSpace4, "4"}})
            rows.push_back({std::to_string(nLook), "4", "1", "1", "0", "0", "1", "47", "0", "0", "NONE", "NONE",
                            "NONE", "5", pszSpace, "OSTA", "NONE", "L", "H", "NONE"});
        WriteOverride("EXTANIM.2da",
                      rule_tables::TwoDA("*",
                                         {"ARMOR_MAX_CODE", "CAN_LIE_DOWN", "DETECTED_BY_INFRAVISION", "DOUBLE_BLIT",
                                          "EQUIP_HELMET", "SPLIT_BAMS", "COLOR_BLOOD", "COLOR_CHUNKS", "FALSE_COLOR",
                                          "HEIGHT_CODE", "HEIGHT_CODE_HELMET", "HEIGHT_CODE_SHIELD", "SND_FREQ",
                                          "PERSONAL_SPACE", "RESREF", "RESREF_PAPERDOLL", "RESREF_ARMORBASE",
                                          "RESREF_ARMORSPECIFIC", "RESREF_SHADOW"},
                                         rows));
    }

    static cre_writer::Creature Named(const char* pszScriptName, uint16_t nLook = kLookSpace3)
    {
        cre_writer::Creature c;
        c.scriptName = pszScriptName;
        c.animation = nLook;
        return c;
    }

    CGameSprite* Enter(const cre_writer::Creature& c, const CPoint& pt, bool bParty = false)
    {
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "change");
        if (bParty) {
            EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        }
        p->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }

    static int16_t Act(CGameSprite& s, const CScriptAction& action)
    {
        s.ClearActions(false);
        s.SetCurrentAction(action);
        return Step(s);
    }
    static int16_t Step(CGameSprite& s)
    {
        s.StepCurrentAction(false);
        return s.GetLastActionResult();
    }

    // The creature the area knows by that script name; null for none.
    CGameSprite* ByScriptName(const char* pszScriptName) const
    {
        const CGameVariable* pNamed = m_pArea->GetNamedObjects().Find(pszScriptName);
        CGameObject* pObject = nullptr;
        if (pNamed == nullptr || CObjectTable::GetObject(pNamed->m_nValue, pObject) != 0)
            return nullptr;
        return dynamic_cast<CGameSprite*>(pObject);
    }

    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }

    CGameArea* m_pArea = nullptr;
};

// ---- Replacement ----

class ReplaceWithCreature : public CreatureChangeTest {};

TEST_F(ReplaceWithCreature, TheNewCreatureTakesThePlaceHitPointsAndTimedEffects)
{
    cre_writer::Creature old = Named("GLAIVE");
    old.hitPoints = 7;
    old.effectVersion = 1;
    old.effects = {cre_writer::Effect264(19, 9, 3), cre_writer::Effect264(101, 9, 12)};
    CGameSprite* pOld = Enter(old, CellCentre(20, 20));
    pOld->SetFacing(6);
    pOld->SetExpiryTime(90000);
    pOld->SetMoveRestrictions(40, 50);
    pOld->SetSchedule(0x00FFFFFF);
    pOld->SetDestination(CPoint(300, 200));
    pOld->SetSpawned(1);
    const size_t nActors = m_pArea->GetActors().size();

    ASSERT_EQ(Act(*pOld, Order(219, nullptr, "OSTAR1")), CGameAIObject::kActionDone);
    ASSERT_EQ(m_pArea->GetActors().size(), nActors + 1);
    CGameSprite* pNew = ByScriptName("OSTAR1");
    ASSERT_NE(pNew, nullptr);
    EXPECT_NE(pNew, pOld);
    EXPECT_EQ(pNew->GetResRef(), ResRefOf("OSTAR1"));
    EXPECT_EQ(pNew->GetPosition(), pOld->GetPosition());
    EXPECT_EQ(pNew->GetFacing(), pOld->GetFacing());
    EXPECT_NE(pNew->GetFacing(), 0);
    EXPECT_EQ(pNew->GetExpiryTime(), 90000);
    EXPECT_EQ(pNew->GetMoveRestriction(), 40);
    EXPECT_EQ(pNew->GetMoveToObjectRestriction(), 50);
    EXPECT_EQ(pNew->GetSchedule(), 0x00FFFFFFu);
    EXPECT_EQ(pNew->GetDestination(), CPoint(300, 200));
    EXPECT_EQ(pNew->GetSpawned(), 0);  // never copied
    EXPECT_EQ(pNew->GetHitPoints(), 7);
    EXPECT_TRUE(pNew->IsAlive());
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(pNew->GetListType(), CGameArea::kListFront);

    std::vector<uint16_t> opcodes;
    for (const auto& pEffect : pNew->GetTimedEffectList())
        opcodes.push_back(pEffect->GetOpcode());
    EXPECT_EQ(opcodes, (std::vector<uint16_t>{19, 101}));
    EXPECT_EQ(pOld->GetTimedEffectList().size(), 2u);  // copies: the old creature keeps its own

    // 219 sends no visuals; the creature outside the party leaves at its
    // next update.
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_EQ(pOld->GetClearActionsRequest(), 1u);
}

TEST_F(ReplaceWithCreature, VisualsOnlyWithActionOneNinetyFourAndAPartyMemberStays)
{
    CGameSprite* pOld = Enter(Named("GLAIVE"), CellCentre(20, 20), true);
    ASSERT_NE(m_pGame->GetPartySlot(pOld->GetId()), -1);

    ASSERT_EQ(Act(*pOld, Order(194, nullptr, "OSTAR1")), CGameAIObject::kActionDone);
    CGameSprite* pNew = ByScriptName("OSTAR1");
    ASSERT_NE(pNew, nullptr);
    std::vector<uint32_t> kinds;
    for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>()) {
        EXPECT_EQ(pMessage->GetSource(), pOld->GetId());
        EXPECT_EQ(pMessage->GetTarget(), pNew->GetId());
        const CGameEffect* pEffect = pMessage->GetEffect();
        EXPECT_EQ(pEffect->GetOpcode(), kOpcodeVisualHit);
        EXPECT_EQ(pEffect->GetTimingMode(), 1);
        EXPECT_EQ(pEffect->GetSourceId(), pOld->GetId());
        kinds.push_back(pEffect->GetParam2());
    }
    EXPECT_EQ(kinds, (std::vector<uint32_t>{14, 12, 13}));
    Handler().Update();
    // Applied, each visual hit tells the other players of its projectile.
    EXPECT_EQ(Queued<CMessageFireProjectile>().size(), 3u);
    EXPECT_EQ(Handler().GetQueuedCount(), 3);

    // The party member is not asked to leave: both stand in the area.
    EXPECT_EQ(pOld->GetClearActionsRequest(), 0u);
    EXPECT_EQ(pOld->GetArea(), m_pArea);
    EXPECT_EQ(pNew->GetArea(), m_pArea);
}

// A creature whose hit points fell to 0 or below in this step is replaced
// by one that is dead from the start.
TEST_F(ReplaceWithCreature, ADeadCreatureIsReplacedByADeadOne)
{
    CGameSprite* pOld = Enter(Named("GLAIVE"), CellCentre(20, 20));
    pOld->SetHitPoints(-3);

    ASSERT_EQ(Act(*pOld, Order(219, nullptr, "OSTAR1")), CGameAIObject::kActionDone);
    CGameSprite* pNew = ByScriptName("OSTAR1");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetHitPoints(), -3);
    EXPECT_FALSE(pNew->IsAlive());
    EXPECT_NE(pNew->GetStateFlags() & CGameSprite::kStateDead, 0u);
    ASSERT_TRUE(pNew->GetAnimation().UsesBackListWhenDead());
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(pNew->GetListType(), CGameArea::kListBack);
}

TEST_F(ReplaceWithCreature, AMissingResourceFailsAndMakesNothing)
{
    CGameSprite* pOld = Enter(Named("GLAIVE"), CellCentre(20, 20));
    const size_t nActors = m_pArea->GetActors().size();
    EXPECT_EQ(Act(*pOld, Order(219, nullptr, "OSNONE")), CGameAIObject::kActionFailed);
    EXPECT_EQ(m_pArea->GetActors().size(), nActors);
    EXPECT_EQ(ByScriptName("OSTAR1"), nullptr);
}

// The mend: a replacement that gets no object id is deleted at once (the
// leak checker sees every one of the retries), and the action stays to try
// again.
TEST_F(ReplaceWithCreature, ANewCreatureWithoutAnIdIsDeletedAndTheActionRetries)
{
    CGameSprite* pOld = Enter(Named("GLAIVE"), CellCentre(20, 20));
    const size_t nActors = m_pArea->GetActors().size();
    pOld->ClearActions(false);
    pOld->SetCurrentAction(Order(219, nullptr, "OSTAR1"));
    {
        CFullObjectTable full;
        for (int n = 0; n < 3; n++)
            EXPECT_EQ(Step(*pOld), CGameAIObject::kActionInterruptible) << n;
        EXPECT_EQ(m_pArea->GetActors().size(), nActors);
    }
    EXPECT_EQ(Step(*pOld), CGameAIObject::kActionDone);
    EXPECT_EQ(m_pArea->GetActors().size(), nActors + 1);
}

// ---- Container pick-up ----

class ContainerPickUp : public CreatureChangeTest {
protected:
    // A chest whose record puts its point at pt, with its box elsewhere.
    CGameContainer* Chest(const CPoint& pt, std::initializer_list<const char*> items)
    {
        uint8_t record[CGameContainer::kRecordSize] = {};
        AreaRecord::WritePoint(record + 0x20, pt);
        record[0x24] = 1;
        AreaRecord::WritePoint(record + 0x38, CPoint(pt.x + 40, pt.y + 40));
        AreaRecord::WritePoint(record + 0x3C, CPoint(pt.x + 80, pt.y + 60));
        CGameContainer* pChest = m_pArea->AdoptContainer(new CGameContainer(m_pArea, record, nullptr, 0, nullptr, 0));
        for (const char* pszItem : items)
            pChest->AddItem(new CItem(ResRefOf(pszItem), 1, 0, 0, 0, 0));
        m_pArea->UpdateObjectLists();
        return pChest;
    }
    static std::vector<std::string> Contents(const CGameContainer& c)
    {
        std::vector<std::string> names;
        for (int n = 0; n < c.GetItemCount(); n++)
            names.emplace_back(static_cast<const char*>(c.PeekItem(n)->GetResRef().GetResRefStr()));
        return names;
    }
};

TEST_F(ContainerPickUp, APileIsReachedAtItsMiddleAnyOtherContainerAtItsPoint)
{
    const CGameContainer* pChest = Chest(CPoint(200, 150), {});
    EXPECT_EQ(pChest->GetLocation(), CPoint(200, 150));
    const CGameContainer* pPile = m_pArea->AdoptContainer(new CGameContainer(m_pArea, CRect(100, 60, 140, 90)));
    EXPECT_EQ(pPile->GetLocation(), CPoint(120, 75));
}

// The reach in search-map cells is (personal space - 1) >> 1, and the
// creature takes the item while d^2 <= (reach + 2)^2; a personal space of
// 0 reaches as far as 1 and 2.
TEST_F(ContainerPickUp, TheReachGrowsWithPersonalSpace)
{
    struct Case {
        uint16_t nLook;
        uint8_t nSpace;
        int32_t dx, dy;  // the chest's cell from the creature's
        bool bTakes;
    };
    const Case cases[] = {
        {kLookSpace1, 1, 2, 0, true},  {kLookSpace1, 1, 1, 1, true},  {kLookSpace1, 1, 2, 1, false},
        {kLookSpace2, 2, 0, 2, true},  {kLookSpace2, 2, 0, 3, false}, {kLookSpace3, 3, 3, 0, true},
        {kLookSpace3, 3, 3, 1, false}, {kLookSpace4, 4, 0, -3, true}, {kLookSpace4, 4, 2, 3, false},
        {kLookSpace0, 0, 2, 0, true},  {kLookSpace0, 0, 2, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        const int32_t cx = 10 + 8 * (n % 5), cy = 10 + 12 * (n / 5);
        CGameSprite* pTaker = Enter(Named("GLAIVE", c.nLook), CellCentre(cx, cy));
        ASSERT_EQ(pTaker->GetAnimation().GetPersonalSpace(), c.nSpace);
        CGameContainer* pChest = Chest(CellCentre(cx + c.dx, cy + c.dy), {"OSRING", "OSGEM"});

        const int16_t nResult = Act(*pTaker, Order(257, pChest, "OSGEM"));
        if (c.bTakes) {
            EXPECT_EQ(nResult, CGameAIObject::kActionDone);
            EXPECT_TRUE(Holds(*pTaker, "OSGEM"));
            EXPECT_EQ(Contents(*pChest), std::vector<std::string>{"OSRING"});
        } else {
            EXPECT_EQ(nResult, CGameAIObject::kActionInterruptible);
            EXPECT_EQ(pTaker->GetWalkGoal(), pChest->GetLocation());
            EXPECT_FALSE(Holds(*pTaker, "OSGEM"));
            EXPECT_EQ(Contents(*pChest), (std::vector<std::string>{"OSRING", "OSGEM"}));
        }
        pTaker->ClearActions(false);
    }
}

// The search takes the first container in sight that holds the item, in
// the order of the area's list: one without it, one behind a wall and one
// beyond sight are passed over.
TEST_F(ContainerPickUp, TheSearchPicksTheFirstContainerInSightHoldingTheItem)
{
    CGameSprite* pTaker = Enter(Named("GLAIVE"), CellCentre(50, 50));
    // Without any container holding it the action fails at once.
    Chest(CellCentre(52, 50), {"OSRING"});
    EXPECT_EQ(Act(*pTaker, Order(257, nullptr, "OSGEM")), CGameAIObject::kActionFailed);

    Chest(CellCentre(64, 50), {"OSGEM"});  // behind the wall at x = 60
    Chest(CellCentre(50, 90), {"OSGEM"});  // 480 pixels off, beyond 448
    EXPECT_EQ(Act(*pTaker, Order(257, nullptr, "OSGEM")), CGameAIObject::kActionFailed);

    const CGameContainer* pSeen = Chest(CellCentre(42, 58), {"OSGEM"});
    Chest(CellCentre(50, 55), {"OSGEM"});  // in sight too, but later in the list
    EXPECT_EQ(Act(*pTaker, Order(257, nullptr, "OSGEM")), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(pTaker->GetCurrentAction().GetTarget().GetInstance(), pSeen->GetId());
    EXPECT_EQ(pTaker->GetWalkGoal(), pSeen->GetLocation());
}

TEST_F(ContainerPickUp, AnItemGoneFromTheChosenContainerKeepsTheActionWithoutWalking)
{
    CGameSprite* pTaker = Enter(Named("GLAIVE"), CellCentre(20, 20));
    CGameContainer* pChest = Chest(CellCentre(21, 20), {"OSRING"});
    EXPECT_EQ(Act(*pTaker, Order(257, pChest, "OSGEM")), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(Step(*pTaker), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(pTaker->GetCurrentAction().GetTarget().GetInstance(), pChest->GetId());
    EXPECT_EQ(pTaker->GetWalkGoal(), CPoint(-1, -1));

    // Once the item is there the next step takes it.
    pChest->AddItem(new CItem(ResRefOf("OSGEM"), 1, 0, 0, 0, 0));
    EXPECT_EQ(Step(*pTaker), CGameAIObject::kActionDone);
    EXPECT_TRUE(Holds(*pTaker, "OSGEM"));
    EXPECT_EQ(Contents(*pChest), std::vector<std::string>{"OSRING"});
}

TEST_F(ContainerPickUp, ATargetThatIsNoContainerFails)
{
    CGameSprite* pTaker = Enter(Named("GLAIVE"), CellCentre(20, 20));
    const CGameSprite* pOther = Enter(Named("OSTAR1"), CellCentre(21, 20));
    EXPECT_EQ(Act(*pTaker, Order(257, pOther, "OSGEM")), CGameAIObject::kActionFailed);
}

// ---- Appearance copy ----

class CopyAppearance : public CreatureChangeTest {};

// 270 copies the look the model shows now, 285 the look of its record;
// either way the copier's own colours stay and go out in the colour
// message, and it takes the model's name.
TEST_F(CopyAppearance, CurrentAgainstBaseLookAndTheCopiersOwnColours)
{
    OpenSession(0);
    for (const uint16_t nAction : {270, 285}) {
        SCOPED_TRACE(nAction);
        cre_writer::Creature model = Named("OSTAR1", kLookSpace0);
        model.nameStrRef = kGlaiveStrref;
        for (uint8_t i = 0; i < 7; i++)
            model.colors[i] = uint8_t(20 + i);
        CGameSprite* pModel = Enter(model, CellCentre(30, 30));
        pModel->SetFacing(6);
        // A shape change: its holder shows another look than its record's.
        pModel->GetAnimation().SetAnimationType(kLookSpace1, pModel->GetBaseColors(), 6);

        cre_writer::Creature own = Named("GLAIVE");
        own.nameStrRef = kSerpentStrref;
        for (uint8_t i = 0; i < 7; i++)
            own.colors[i] = uint8_t(40 + i);
        CGameSprite* pCopier = Enter(own, CellCentre(34, 30));
        const std::vector<uint8_t> ownColors(pCopier->GetBaseColors(), pCopier->GetBaseColors() + 7);
        Packets().Clear();

        ASSERT_EQ(Act(*pCopier, Order(nAction, pModel)), CGameAIObject::kActionDone);
        const uint16_t nLook = nAction == 270 ? kLookSpace1 : kLookSpace0;
        EXPECT_EQ(pCopier->GetBaseAnimationId(), nLook);
        EXPECT_EQ(pCopier->GetAnimation().GetAnimationId(), nLook);
        EXPECT_EQ(std::vector<uint8_t>(pCopier->GetBaseColors(), pCopier->GetBaseColors() + 7), ownColors);
        EXPECT_EQ(pCopier->GetOwnNameStrRef(), kGlaiveStrref);
        EXPECT_EQ(pCopier->GetSecondNameStrRef(), kGlaiveStrref);
        EXPECT_EQ(pCopier->GetDisplayName(), CString("Glaive"));

        // Both messages go to the other players only; the host's copies
        // come back through the handler as another machine's would.
        std::vector<const CPacket*> sent;
        for (const CPacket& packet : Packets().GetSent())
            if (packet.m_nCode1 == 'C' && (packet.m_nCode2 == CMessageSetAnimation::kSubtype ||
                                           packet.m_nCode2 == CMessageSetColors::kSubtype))
                sent.push_back(&packet);
        ASSERT_EQ(sent.size(), 2u);
        ASSERT_EQ(sent[0]->m_nCode2, CMessageSetAnimation::kSubtype);
        ASSERT_EQ(sent[1]->m_nCode2, CMessageSetColors::kSubtype);
        CMessageSetAnimation look;
        ASSERT_TRUE(look.Unmarshal(sent[0]->m_payload.data(), uint32_t(sent[0]->m_payload.size())));
        EXPECT_EQ(look.GetValue(), nLook);
        EXPECT_EQ(look.GetTarget(), pCopier->GetId());
        CMessageSetColors colours;
        ASSERT_TRUE(colours.Unmarshal(sent[1]->m_payload.data(), uint32_t(sent[1]->m_payload.size())));
        EXPECT_EQ(colours.GetTarget(), pCopier->GetId());
        EXPECT_EQ(std::vector<uint8_t>(colours.GetColors(), colours.GetColors() + 7), ownColors);
        for (const CPacket* pPacket : sent) {
            std::vector<uint8_t> bytes = {0xFF, 'C', pPacket->m_nCode2};
            bytes.insert(bytes.end(), pPacket->m_payload.begin(), pPacket->m_payload.end());
            EXPECT_TRUE(Handler().ReceiveObjectMessage(1, bytes.data(), uint32_t(bytes.size())));
        }
        EXPECT_EQ(pCopier->GetAnimation().GetAnimationId(), nLook);
        EXPECT_EQ(std::vector<uint8_t>(pCopier->GetBaseColors(), pCopier->GetBaseColors() + 7), ownColors);
    }
}

TEST_F(CopyAppearance, NoModelFails)
{
    CGameSprite* pCopier = Enter(Named("GLAIVE"), CellCentre(34, 30));
    CScriptAction order = Order(270, nullptr);
    order.SetTarget(CObjectSpecifier::NoObjectSpecifier());
    EXPECT_EQ(Act(*pCopier, order), CGameAIObject::kActionFailed);
    EXPECT_EQ(pCopier->GetBaseAnimationId(), kLookSpace3);
    EXPECT_TRUE(Queued<CMessageSetAnimation>().empty());
}

// ---- Vision radius ----

class VisualRange : public CreatureChangeTest {
protected:
    void SetUp() override
    {
        CreatureChangeTest::SetUp();
        CAreaVisibility& vis = m_pArea->GetVisibility();
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
            vis.ClearCellBits(i, 0xFF);
    }
    // The visibility cells that carry the viewer's bit.
    std::vector<bool> Seen(const CGameSprite& s) const
    {
        CAreaVisibility& vis = m_pArea->GetVisibility();
        std::vector<bool> seen;
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
            seen.push_back((vis.GetCellValue(i) & vis.GetViewerMask(s.GetId())) != 0);
        return seen;
    }
    static size_t Count(const std::vector<bool>& seen) { return size_t(std::count(seen.begin(), seen.end(), true)); }
    std::vector<uint16_t> Cells() const
    {
        CAreaVisibility& vis = m_pArea->GetVisibility();
        std::vector<uint16_t> cells;
        for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
            cells.push_back(vis.GetCellValue(i));
        return cells;
    }
};

TEST_F(VisualRange, ACreatureOutsideThePartyLeavesTheMapAlone)
{
    CGameSprite* pStranger = Enter(Named("GLAIVE"), CPoint(10 * 32 + 16, 2 * 32 + 16));
    const std::vector<uint16_t> before = Cells();
    EXPECT_EQ(pStranger->SetVisualRange(5), 14);
    EXPECT_EQ(pStranger->GetVisualRangeUnits(), 5);
    EXPECT_EQ(pStranger->GetDefaultVisualRange(), 160u);
    EXPECT_EQ(Cells(), before);
}

// The viewer is taken off with its old radius and put on with the new
// one: what it sees shrinks and grows with the radius, up to the map's cap.
TEST_F(VisualRange, APartyMembersSightFollowsTheNewRadius)
{
    CGameSprite* pMember = Enter(Named("GLAIVE"), CPoint(25 * 32 + 16, 18 * 32 + 16), true);
    ASSERT_TRUE(m_pArea->GetVisibility().HasViewer(pMember->GetId()));
    const std::vector<bool> at14 = Seen(*pMember);

    EXPECT_EQ(pMember->SetVisualRange(4), 14);
    const std::vector<bool> at4 = Seen(*pMember);
    EXPECT_LT(Count(at4), Count(at14));
    for (size_t i = 0; i < at4.size(); i++)
        EXPECT_TRUE(!at4[i] || at14[i]) << i;

    EXPECT_EQ(pMember->SetVisualRange(23), 4);
    const std::vector<bool> at23 = Seen(*pMember);
    EXPECT_GT(Count(at23), Count(at14));
    EXPECT_EQ(pMember->SetVisualRange(40), 23);
    EXPECT_EQ(pMember->GetVisualRangeUnits(), 40);
    EXPECT_EQ(Seen(*pMember), at23);
    EXPECT_EQ(pMember->SetVisualRange(14), 40);
    EXPECT_EQ(Seen(*pMember), at14);
}

}  // namespace change_test
