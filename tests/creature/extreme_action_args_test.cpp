// Every action id a script or a peer can queue, run through the creature's
// dispatcher with each of its numbers at the ends of their ranges: no body
// may overflow, read out of bounds or leave a result outside the step
// results. The actor stands in a code-built area beside a second creature,
// which an action names as its target (or the area's door or container),
// and its strings name an item, spell and creature (one name for all three)
// and the area that exist, so that each body is reached past its lookups.
//
// No id is skipped: ids without a body of their own fall to the scriptable
// object's interpreter, which fails them, and that too is swept.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/ostar1_area.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "creature/area_creature.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/ObjectMessageHandler.h"
#include "script/spell_fixture.h"

namespace extreme_action_test {

constexpr int kActionIds = 366;
constexpr int kStepsEach = 30;
constexpr const char* kItem = "OSKEEP";  // an item, a spell and a creature
constexpr const char* kArea = "OSWILD";

// The numbers each field takes in turn.
constexpr int32_t kExtremes[] = {0, 1, -1, 32767, -32768, 65535, INT32_MAX, INT32_MIN};

// What the action names as its target: the creature beside the actor, or
// the area's door or container (which stay from case to case).
enum ETarget { kCreature, kDoor, kContainer };

// The action's numeric fields: int1, int2, int3 and the point.
enum EField { kInt1, kInt2, kInt3, kDestX, kDestY, kFields };

CScriptAction Swept(uint16_t nId, EField eField, int32_t nValue, const CObjectSpecifier& target)
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetTarget(target);
    action.SetString1(kItem);
    action.SetString2(kArea);
    action.SetDest(eField == kDestX ? nValue : 200, eField == kDestY ? nValue : 200);
    action.SetInt1(eField == kInt1 ? nValue : 1);
    action.SetInt2(eField == kInt2 ? nValue : 1);
    action.SetInt3(eField == kInt3 ? nValue : 1);
    return action;
}

bool IsStepResult(int16_t n)
{
    return n >= CGameAIObject::kActionEnded && n <= CGameAIObject::kActionIdle;
}

class ExtremeActionArgs : public VisGameTest, public testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // One name for an item, a spell and a creature: whichever a body
        // looks its string up as, it finds.
        itm_writer::Item item;
        item.flags = 0x1 | 0x4;
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(std::string(kItem) + ".itm", std::string(bytes.begin(), bytes.end()));
        bytes = spl_writer::Write(spl_writer::OneAbilitySpell());
        WriteOverride(std::string(kItem) + ".spl", std::string(bytes.begin(), bytes.end()));
        WriteCreature(kItem, cre_writer::Creature());
        Start();
        SeedRandom(136);
        m_pArea = search_bitmap::MakeSeenArea(*m_pGame, kArea, area_fixture::MakeArea(), search_bitmap::Grid(40, 40, 1));
        ASSERT_NE(m_pArea, nullptr);
        ASSERT_FALSE(m_pArea->GetDoors().empty());
        ASSERT_FALSE(m_pArea->GetContainers().empty());
        m_pGame->GetWorldTimer().StartTime();
    }

    CGameSprite* Enter(CPoint pt, const char* pszName)
    {
        cre_writer::Creature c;
        c.hitPoints = 20;
        c.maxHitPoints = 20;
        return area_creature::Enter(*m_pArea, pt, c, pszName);
    }

    // The object of the id when it still exists.
    static CGameObject* Alive(int32_t nId)
    {
        CGameObject* p = nullptr;
        return CObjectTable::GetObject(nId, p) == 0 ? p : nullptr;
    }
    // The area built here gives the object up even when the object has
    // left it (an action moved it on), so that nothing is freed twice.
    void Remove(int32_t nId)
    {
        if (CGameObject* p = Alive(nId)) {
            m_pArea->ReleaseObject(p);
            p->RemoveAndDelete();
        }
    }

    // One action with one field set, from a fresh actor and target; the
    // messages it posts are run too.
    void RunCase(uint16_t nId, EField eField, int32_t nValue)
    {
        CGameSprite* pActor = Enter(CPoint(200, 200), "sweeper");
        CGameSprite* pTarget = Enter(CPoint(260, 220), "swept");
        const int32_t nActor = pActor->GetId();
        const int32_t nCreature = pTarget->GetId();
        const int32_t nTarget = m_eTarget == kCreature ? nCreature
                                : m_eTarget == kDoor   ? m_pArea->GetDoors().front()->GetId()
                                                       : m_pArea->GetContainers().front()->GetId();
        CObjectSpecifier target = CObjectSpecifier::EmptySpecifier();
        target.SetInstance(nTarget);
        if (m_bParty)
            EXPECT_TRUE(m_pGame->AddCharacterToParty(nActor, -1));
        pActor->SetCurrentAction(Swept(nId, eField, nValue, target));
        for (int n = 0; n < kStepsEach; n++) {
            auto* p = dynamic_cast<CGameSprite*>(Alive(nActor));
            if (p == nullptr || p->GetArea() != m_pArea)
                break;
            p->StepCurrentAction(true);
            EXPECT_TRUE(IsStepResult(p->GetLastActionResult()))
                << "action " << nId << " field " << eField << " value " << nValue << ": "
                << p->GetLastActionResult();
            Handler().Update();
        }
        Handler().FlushQueue();
        uint8_t bWasJoinRequest = 0;
        if (m_pGame->GetPartySlot(nActor) != -1)
            m_pGame->RemoveCharacterFromParty(nActor, bWasJoinRequest);
        Remove(nActor);
        Remove(nCreature);
        Handler().FlushQueue();
        m_pArea->UpdateObjectLists();
    }

    CGameArea* m_pArea = nullptr;
    bool m_bParty = false;          // the actor joins the party first
    ETarget m_eTarget = kCreature;  // what the action names
};

// One value a test, in every field of every action, by a creature on its
// own and by a party member (the bodies of the party's orders go further),
// naming a creature, a door and a container.
TEST_P(ExtremeActionArgs, EveryActionBodyTakesTheValueInEveryField)
{
    const int32_t nValue = GetParam();
    for (int nId = 0; nId < kActionIds; nId++) {
        for (int f = 0; f < kFields; f++) {
            // Named on the error stream first: a sanitizer report ends the
            // process before any assertion could name the case.
            std::fprintf(stderr, "sweep: action %d field %d value %d\n", nId, f, nValue);
            for (bool bParty : {false, true})
                for (ETarget eTarget : {kCreature, kDoor, kContainer}) {
                    m_bParty = bParty;
                    m_eTarget = eTarget;
                    RunCase(uint16_t(nId), EField(f), nValue);
                    if (HasFatalFailure())
                        return;
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Extremes, ExtremeActionArgs, testing::ValuesIn(kExtremes));

// The lowest count: a rampage step (124) ends at once rather than counting
// on from the highest, and a timed leave (176) has no time left, so it
// leaves at once.
TEST_F(ExtremeActionArgs, LowestCountsEndTheRampageAndTheTimedLeave)
{
    CGameSprite* p = Enter(CPoint(200, 200), "rampager");
    CScriptAction rampage = Swept(124, kInt1, INT32_MIN, CObjectSpecifier::EmptySpecifier());
    p->SetCurrentAction(rampage);
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetLastActionResult(), CGameAIObject::kActionDone);
    EXPECT_TRUE(p->IsQueueEmpty());

    CScriptAction leave = Swept(176, kInt1, INT32_MIN, CObjectSpecifier::EmptySpecifier());
    leave.SetString1("");
    p->SetCurrentAction(leave);
    p->StepCurrentAction(true);
    EXPECT_TRUE(IsStepResult(p->GetLastActionResult()));
}

// Two opcode-281 additions of words at the top add their low 16 bits to the
// surge bonus, and the roll built on it stays in its range.
class ExtremeActionArgsSurge : public SpellTest {
protected:
    void WriteInstallationMore() override { WriteSpell("OSWILD", OneAbility({2})); }
    void SetUp() override
    {
        SpellTest::SetUp();
        SeedRandom(136);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSWARP", search_bitmap::Grid(40, 40, 1), 640, 480);
    }
    static void AddBonus(CGameSprite& sprite, uint32_t nValue)
    {
        CItemEffectRecord record;
        InitItemEffect(record, 281);
        record.m_nParam1 = nValue;
        record.m_nDuration = 1000;
        sprite.AddEffect(CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1));
    }
};

TEST_F(ExtremeActionArgsSurge, TopWordsAddTheirSixteenBitsToTheRoll)
{
    CGameSprite* pCaster = Stand(CPoint(200, 200));
    AddBonus(*pCaster, 0x7FFFFFFE);
    AddBonus(*pCaster, 0x7FFFFFFF);
    pCaster->SetEvaluateEffects(true);
    pCaster->ProcessEffectList();
    // The bonus takes each word's low 16 bits: -2 and -1.
    EXPECT_EQ(pCaster->GetActiveStats().GetStat(154), -3);
    CSpellLink spell(Spell("OSWILD"));
    EXPECT_EQ(pCaster->RollCastingSurge(spell, nullptr, CPoint(300, 200), 0), -1);
    EXPECT_GE(pCaster->GetLastSurgeRoll(), 1 - 3);
    EXPECT_LE(pCaster->GetLastSurgeRoll(), 100 - 3);
    RunMessages();
}

}  // namespace extreme_action_test
