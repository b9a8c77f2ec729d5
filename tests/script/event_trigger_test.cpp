// Event triggers reaching an object: the trigger objects recorded by id,
// the attack of a dead creature, the reaction reset of the first ticks of
// every span, the trigger objects told to the other machines, and the runs
// of the messages that carry triggers, trigger objects, scripts and plans,
// and the spells that wait on triggers.
#include "object_fixture.h"

#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "game/VisGame.h"

namespace {

struct CRecordCase {
    uint16_t nTrigger;
    CGameAIObject::ETriggerObject nObject;
};

}  // namespace

class EventTriggerTest : public ScriptObjectTest {
protected:
    void SetUp() override
    {
        ScriptObjectTest::SetUp();
        StartGame();
    }

    // A creature in the table outside the party; the table owns it.
    static CGameSprite* MakeCreature(uint32_t nState)
    {
        cre_writer::Creature c;
        c.klass = 2;
        c.state = nState;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "stranger");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->GetActiveStats().m_generalState = nState;
        return pSprite;
    }

    static CObjectSpecifier Named(int32_t nId) { return CObjectSpecifier(200, 2, 1, 2, 0, 1, 0x11, nId); }
};

TEST_F(EventTriggerTest, AddTriggerRecordsTheNamedObjectByTriggerId)
{
    const CRecordCase cases[] = {
        {2, CGameAIObject::kObjectR2},     {6, CGameAIObject::kObjectR6},   {32, CGameAIObject::kObjectR32},
        {3, CGameAIObject::kObjectR3},     {7, CGameAIObject::kObjectR7},   {47, CGameAIObject::kObjectR47},
        {151, CGameAIObject::kObjectR151}, {0x4022, CGameAIObject::kObjectOther},
    };
    int32_t nNamed = 500;
    for (const CRecordCase& c : cases) {
        SCOPED_TRACE(c.nTrigger);
        auto* pObject = Register();
        pObject->AddTrigger(CScriptTrigger(c.nTrigger, Named(nNamed), 9));
        for (int n = 0; n < CGameAIObject::kTriggerObjects; n++) {
            const auto kind = CGameAIObject::ETriggerObject(n);
            EXPECT_EQ(pObject->GetRecordedObject(kind).GetInstance(), n == c.nObject ? nNamed : -1) << n;
        }
        EXPECT_EQ(pObject->GetTrigger2Value(), c.nTrigger == 2 || c.nTrigger == 32 ? 9 : 0);
        EXPECT_EQ(pObject->GetPendingTriggers().back().GetFlags() & 4, 4);  // marked as recorded
        nNamed++;
    }
    // An unlisted trigger records nothing.
    auto* pObject = Register();
    pObject->AddTrigger(CScriptTrigger(20, Named(7), 9));
    for (int n = 0; n < CGameAIObject::kTriggerObjects; n++)
        EXPECT_EQ(pObject->GetRecordedObject(CGameAIObject::ETriggerObject(n)).GetInstance(), -1);
}

TEST_F(EventTriggerTest, AttacksByTheDeadOrWithinThePartyStayPendingOnly)
{
    CGameSprite* pDead = MakeCreature(CGameSprite::kStateDead);
    auto* pObject = Register();
    pObject->AddTrigger(CScriptTrigger(2, pDead->GetAIType(), 9));
    EXPECT_EQ(pObject->GetPendingTriggerCount(), 2);  // with the creation trigger
    EXPECT_EQ(pObject->GetTrigger2Value(), 0);
    EXPECT_EQ(pObject->GetRecordedObject(CGameAIObject::kObjectR2).GetInstance(), -1);

    std::vector<int32_t> party = MakeParty({0, 0});
    CGameSprite* pMember = Sprite(party[0]);
    pMember->AddTrigger(CScriptTrigger(2, Sprite(party[1])->GetAIType(), 4));
    EXPECT_EQ(pMember->GetTrigger2Value(), 4);
    EXPECT_EQ(pMember->GetRecordedObject(CGameAIObject::kObjectR2).GetInstance(), -1);
    pMember->AddTrigger(CScriptTrigger(2, pDead->GetAIType(), 4));
    pMember->AddTrigger(CScriptTrigger(2, MakeCreature(0)->GetAIType(), 5));
    EXPECT_EQ(pMember->GetTrigger2Value(), 5);
    EXPECT_NE(pMember->GetRecordedObject(CGameAIObject::kObjectR2).GetInstance(), -1);
}

TEST_F(EventTriggerTest, PendingPassResetsReactionInTheFirstTicksOfEachSpan)
{
    CGameSprite* pCreature = MakeCreature(0);
    pCreature->SetBaseReaction(3);
    for (uint32_t nTime : {0u, 3u, 4u, 3599u, 3600u, 3603u, 3604u}) {
        m_pGame->GetWorldTimer().SetGameTime(nTime);
        const size_t nBefore = Queued<CMessageSetBaseReaction>().size();
        pCreature->ProcessPendingTriggers();
        const bool bPosted = Queued<CMessageSetBaseReaction>().size() > nBefore;
        EXPECT_EQ(bPosted, nTime % 3600 < 4) << nTime;
    }
    Handler().Update();
    EXPECT_EQ(pCreature->GetBaseReaction(), 11);
}

TEST_F(EventTriggerTest, TriggerObjectsAreToldOnChangeTheHostEveryFifthStep)
{
    OpenSession(0);
    m_pGame->GetWorldTimer().StartTime();
    auto* pObject = Register();
    pObject->SetControllingPlayer(101);
    pObject->SetRecordedObject(CGameAIObject::kObjectR2, Named(40));
    pObject->SetRecordedObject(CGameAIObject::kObjectR401C, Named(41));
    pObject->SyncTriggerObjects();  // the host's step 0 tells
    std::vector<const CMessageSetTrigger2Object*> first = Queued<CMessageSetTrigger2Object>();
    std::vector<const CMessageSetTriggerObject*> others = Queued<CMessageSetTriggerObject>();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(first[0]->GetSpecifier().GetInstance(), 40);
    EXPECT_EQ(others[0]->GetKind(), 0x401C);
    EXPECT_EQ(others[0]->GetSpecifier().GetInstance(), 41);
    EXPECT_EQ(pObject->GetSentRecordedObject(CGameAIObject::kObjectR401C).GetInstance(), 41);

    pObject->SetRecordedObject(CGameAIObject::kObjectR7, Named(42));
    for (int n = 1; n < 5; n++)
        pObject->SyncTriggerObjects();
    EXPECT_EQ(Queued<CMessageSetTriggerObject>().size(), 1u);
    pObject->SyncTriggerObjects();
    ASSERT_EQ(Queued<CMessageSetTriggerObject>().size(), 2u);
    EXPECT_EQ(Queued<CMessageSetTriggerObject>()[1]->GetKind(), 7);
}

TEST_F(EventTriggerTest, MessageRunsSetTriggerObjectsTriggersAndReaction)
{
    CGameSprite* pCreature = MakeCreature(0);
    auto* pObject = Register();
    const int32_t nCreature = pCreature->GetId();
    const int32_t nObject = pObject->GetId();
    Handler().AddMessage(new CMessageSetTrigger2Object(Named(60), -1, nCreature), false);
    Handler().AddMessage(new CMessageSetTrigger2Object(Named(61), -1, nObject), false);  // not a creature
    Handler().AddMessage(new CMessageSetTriggerObject(Named(62), 151, -1, nObject), false);
    Handler().AddMessage(new CMessageSetTriggerObject(Named(63), 9999, -1, nObject), false);  // no such kind
    Handler().AddMessage(new CMessageAddTrigger(CScriptTrigger(6, Named(64), 0), -1, nObject), false);
    Handler().AddMessage(new CMessageSetBaseReaction(7, -1, nCreature), false);
    Handler().AddMessage(new CMessageSetBaseReaction(7, -1, nObject), false);
    Handler().Update();
    EXPECT_EQ(pCreature->GetRecordedObject(CGameAIObject::kObjectR2).GetInstance(), 60);
    EXPECT_EQ(pCreature->GetSentRecordedObject(CGameAIObject::kObjectR2).GetInstance(), 60);
    EXPECT_EQ(pObject->GetRecordedObject(CGameAIObject::kObjectR2).GetInstance(), -1);
    EXPECT_EQ(pObject->GetRecordedObject(CGameAIObject::kObjectR151).GetInstance(), 62);
    EXPECT_EQ(pObject->GetSentRecordedObject(CGameAIObject::kObjectR151).GetInstance(), 62);
    EXPECT_EQ(pObject->GetRecordedObject(CGameAIObject::kObjectR6).GetInstance(), 64);
    EXPECT_EQ(pObject->GetPendingTriggerCount(), 2);
    EXPECT_EQ(pCreature->GetBaseReaction(), 7);
    EXPECT_EQ(pObject->GetBaseReaction(), 10);  // untouched
}

TEST_F(EventTriggerTest, QueueResponseAndSetScriptRunsReachTheTarget)
{
    auto* pObject = Register();
    const int32_t nObject = pObject->GetId();
    pObject->AddAction(ScriptObjectTest::Action(99));
    CScriptAction action = ScriptObjectTest::Action(10);
    Handler().AddMessage(new CMessageQueueResponse({action}, 0, 1, -1, nObject), false);
    Handler().Update();
    // Set-script messages only travel: a received one runs as here.
    CMessageSetScript(CResRef(), 5, -1, nObject).Run();
    EXPECT_EQ(QueuedIds(*pObject), (std::vector<int16_t>{86, 10, 86}));
    ASSERT_NE(pObject->GetScript(4), nullptr);
    EXPECT_TRUE(pObject->GetScript(4)->GetBlocks().empty());
}

TEST_F(EventTriggerTest, OpeningEndsTheHighlightUnlessTheFlagsKeepIt)
{
    CGameArea* pArea = ShowArea();
    ASSERT_FALSE(pArea->GetDoors().empty());
    for (uint32_t nFlags : {0u, 0x4u}) {
        CGameDoor* pDoor = pArea->GetDoors().front().get();
        pDoor->SetFlags(nFlags);
        pDoor->SetHighlightTime(400);
        pDoor->AddTrigger(CScriptTrigger(82, 0));
        EXPECT_EQ(pDoor->GetHighlightTime(), nFlags == 0 ? 0u : 400u);
    }
}

