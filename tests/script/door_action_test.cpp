// Scripts on the fixtures of an area: doors, containers, trigger regions,
// tiled objects, spawn points and animations. Each body is checked by the
// messages it leaves in the handler and by the state after they ran.
#include "area_actor_fixture.h"

namespace {

class FixtureActionTest : public AreaActorTest {
protected:
    void SetUp() override
    {
        AreaActorTest::SetUp();
        m_pDoor = m_pArea->GetDoors()[0].get();
        m_pContainer = m_pArea->GetContainers()[0].get();
        m_pRegion = m_pArea->GetRegions()[0].get();
    }

    using AreaActorTest::Run;
    int16_t Run(uint16_t nId, const CGameObject* pTarget, int32_t nInt1 = 0, const char* pszString1 = "")
    {
        CScriptAction action(nId, pTarget != nullptr ? pTarget->GetAIType() : CObjectSpecifier(), nInt1, 0, 0);
        action.SetString1(pszString1);
        return Run(*m_pActor, action);
    }

    // The ids of the event triggers posted, oldest first.
    std::vector<uint16_t> Triggers()
    {
        std::vector<uint16_t> ids;
        for (const auto* p : Queued<CMessageAddTrigger>())
            ids.push_back(p->GetTrigger().GetId());
        return ids;
    }

    int Count() { return Handler().GetQueuedCount(); }

    CGameDoor* m_pDoor = nullptr;
    CGameContainer* m_pContainer = nullptr;
    CGameTrigger* m_pRegion = nullptr;
};

using DoorActionTest = FixtureActionTest;
using TrapActionTest = FixtureActionTest;
using SpawnActionTest = FixtureActionTest;

}  // namespace

TEST_F(DoorActionTest, MissingOrMistypedTargetsFailAndPostNothing)
{
    const struct {
        uint16_t nId;
        const CGameObject* pTarget;
    } cases[] = {{143, nullptr},      {144, m_pContainer}, {195, m_pRegion}, {196, nullptr},
                 {201, m_pContainer}, {172, m_pDoor},      {177, m_pDoor},   {28, m_pActor},
                 {253, m_pDoor},      {302, m_pRegion},    {209, m_pDoor},   {213, m_pDoor},
                 {340, m_pDoor},      {341, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.nId, c.pTarget), -2) << c.nId;
    EXPECT_EQ(Count(), 0);
}

TEST_F(DoorActionTest, OpenAndCloseHereWithTheirTriggersAndTravelRegion)
{
    ASSERT_TRUE(m_pDoor->IsOpen());
    EXPECT_EQ(Run(143, m_pDoor), -1);  // already open
    EXPECT_EQ(Count(), 0);

    EXPECT_EQ(Run(144, m_pDoor), -1);
    EXPECT_FALSE(m_pDoor->IsOpen());  // at once: the door is run here
    EXPECT_EQ(Triggers(), std::vector<uint16_t>{83});
    EXPECT_NE(m_pRegion->GetFlags() & CGameTrigger::kFlagDoorClosed, 0u);
    EXPECT_EQ(Queued<CMessageAddTrigger>()[0]->GetTrigger().GetObject().GetInstance(), m_pActor->GetId());

    EXPECT_EQ(Run(143, m_pDoor), -1);
    EXPECT_TRUE(m_pDoor->IsOpen());
    EXPECT_EQ(Triggers(), (std::vector<uint16_t>{83, 82}));
    EXPECT_EQ(m_pRegion->GetFlags() & CGameTrigger::kFlagDoorClosed, 0u);

    // The open message switches a door that differs, and only then.
    Handler().FlushQueue();
    Handler().AddMessage(new CMessageSetDoorOpen(0, m_pActor->GetId(), m_pDoor->GetId()), false);
    Handler().AddMessage(new CMessageSetDoorOpen(0, m_pActor->GetId(), m_pDoor->GetId()), false);
    Handler().Update();
    EXPECT_FALSE(m_pDoor->IsOpen());
}

TEST_F(DoorActionTest, LocksOfDoorsAtOnceAndOfContainersByMessage)
{
    ASSERT_EQ(m_pDoor->GetFlags() & CGameDoor::kFlagLocked, 0u);
    EXPECT_EQ(Run(195, m_pDoor), -1);
    EXPECT_NE(m_pDoor->GetFlags() & CGameDoor::kFlagLocked, 0u);
    EXPECT_EQ(Queued<CMessageRequestScriptPass>().size(), 1u);
    EXPECT_EQ(Triggers(), std::vector<uint16_t>{87});
    ASSERT_EQ(Queued<CMessageSetObjectFlags>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetObjectFlags>()[0]->GetValue(), m_pDoor->GetFlags());
    Handler().FlushQueue();

    // Already locked: only the script-pass request.
    EXPECT_EQ(Run(195, m_pDoor), -1);
    EXPECT_EQ(Count(), 1);
    Handler().FlushQueue();

    const uint32_t dwBefore = m_pContainer->GetFlags();
    ASSERT_EQ(dwBefore & CGameContainer::kFlagLocked, 0u);
    EXPECT_EQ(Run(196, m_pContainer), -1);  // not locked
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Queued<CMessageRequestScriptPass>().size(), 1u);
    Handler().FlushQueue();

    EXPECT_EQ(Run(195, m_pContainer), -1);
    EXPECT_EQ(m_pContainer->GetFlags(), dwBefore);  // only the message changes it
    EXPECT_EQ(Triggers(), std::vector<uint16_t>{87});
    Handler().Update();
    EXPECT_EQ(m_pContainer->GetFlags(), dwBefore | CGameContainer::kFlagLocked);
    // The run told every machine the container's whole state.
    ASSERT_EQ(Queued<CMessageSetContainerState>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetContainerState>()[0]->GetFlags(), m_pContainer->GetFlags());
}

TEST_F(DoorActionTest, HiddenDoorsTiledObjectsAndRegions)
{
    ASSERT_NE(m_pDoor->GetFlags() & CGameDoor::kFlagHidden, 0u);
    EXPECT_EQ(Run(201, m_pDoor), -1);
    EXPECT_EQ(m_pDoor->GetHighlightTime(), 400u);
    EXPECT_NE(m_pDoor->GetFlags() & CGameDoor::kFlagHiddenFound, 0u);
    ASSERT_EQ(Queued<CMessageSetDoorState>().size(), 1u);
    // The outline's bit is answered, never sent: the other machines would keep it.
    EXPECT_NE(m_pDoor->GetFlags() & CGameDoor::kFlagHighlight, 0u);
    EXPECT_EQ(Queued<CMessageSetDoorState>()[0]->GetFlags(), m_pDoor->GetStoredFlags());
    Handler().FlushQueue();
    // Found before: only the outline.
    m_pDoor->SetHighlightTime(0);
    EXPECT_EQ(Run(201, m_pDoor), -1);
    EXPECT_EQ(m_pDoor->GetHighlightTime(), 400u);
    EXPECT_EQ(Count(), 0);
    // Not hidden: left alone.
    m_pDoor->SetFlags(0);
    m_pDoor->SetHighlightTime(0);
    EXPECT_EQ(Run(201, m_pDoor), -1);
    EXPECT_EQ(m_pDoor->GetHighlightTime(), 0u);

    CGameTiledObject* pTiled = m_pArea->GetTiledObjects()[0].get();
    ASSERT_EQ(pTiled->GetState(), 1u);
    EXPECT_EQ(Run(172, pTiled, 1), -1);
    EXPECT_EQ(pTiled->GetState(), 0u);
    EXPECT_EQ(Run(172, pTiled, 1), -1);  // the same int1 again: no toggle
    EXPECT_EQ(pTiled->GetState(), 0u);
    EXPECT_EQ(Run(172, pTiled, 0), -1);
    EXPECT_EQ(pTiled->GetState(), 1u);
    EXPECT_EQ(Count(), 0);

    m_pRegion->SetHighlightTime(9);
    EXPECT_EQ(Run(177, m_pRegion, 0), -1);
    EXPECT_NE(m_pRegion->GetFlags() & CGameTrigger::kFlagDeactivated, 0u);
    EXPECT_EQ(m_pRegion->GetHighlightTime(), 0u);
    EXPECT_EQ(Run(177, m_pRegion, 1), -1);
    EXPECT_EQ(m_pRegion->GetFlags() & CGameTrigger::kFlagDeactivated, 0u);
    ASSERT_EQ(Queued<CMessageSetTriggerState>().size(), 2u);
    EXPECT_NE(Queued<CMessageSetTriggerState>()[0]->GetFlags() & CGameTrigger::kFlagDeactivated, 0u);
}

TEST_F(DoorActionTest, TravelTriggerNameKeepsAllThirtyTwoCharacters)
{
    const std::string strFull = "TheLongWayRoundTheOldQuarryHill1";  // 32 characters
    ASSERT_EQ(strFull.size(), 32u);
    m_pRegion->m_strName = strFull.c_str();
    m_pDoor->SetFlags(m_pDoor->GetFlags() & ~CGameDoor::kFlagOpen);
    EXPECT_EQ(Run(302, m_pDoor, 0, (strFull + "ExtraChr").c_str()), -1);
    EXPECT_EQ(std::string(m_pDoor->GetTravelTriggerName()), strFull);
    EXPECT_NE(m_pRegion->GetFlags() & CGameTrigger::kFlagDoorClosed, 0u);

    // The record holds the name without a terminator, and reads back whole.
    uint8_t record[CGameDoor::kRecordSize];
    m_pDoor->Marshal(record);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 0x8C), 32), strFull);
    EXPECT_EQ(std::string(AreaRecord::ReadName(record + 0x8C)), strFull);
    EXPECT_EQ(Count(), 0);
}

TEST_F(TrapActionTest, DisarmDoorsRegionsAndContainers)
{
    ASSERT_NE(m_pDoor->GetTrapped(), 0);
    const uint16_t nDetected = m_pDoor->GetTrapDetected();
    m_pDoor->SetHighlightTime(400);
    EXPECT_EQ(Run(28, m_pDoor), -1);
    EXPECT_EQ(m_pDoor->GetTrapped(), 0);
    EXPECT_EQ(m_pDoor->GetTrapDetected(), nDetected);
    EXPECT_EQ(m_pDoor->GetHighlightTime(), 0u);
    EXPECT_EQ(Triggers(), std::vector<uint16_t>{86});
    EXPECT_EQ(Queued<CMessageSetDoorState>().size(), 1u);
    Handler().FlushQueue();
    // No trap left: only the script-pass request.
    EXPECT_EQ(Run(28, m_pDoor), -1);
    EXPECT_EQ(Count(), 1);
    Handler().FlushQueue();

    // A region whose door is closed carries no active trap.
    m_pRegion->SetTrapped(1);
    m_pRegion->SetFlags(m_pRegion->GetFlags() | CGameTrigger::kFlagDoorClosed);
    EXPECT_EQ(Run(28, m_pRegion), -1);
    EXPECT_EQ(m_pRegion->GetTrapped(), 1);
    m_pRegion->SetFlags(m_pRegion->GetFlags() & ~CGameTrigger::kFlagDoorClosed);
    EXPECT_EQ(Run(28, m_pRegion), -1);
    EXPECT_EQ(m_pRegion->GetTrapped(), 0);
    EXPECT_EQ(Queued<CMessageSetTriggerState>().size(), 1u);
    Handler().FlushQueue();

    m_pContainer->SetTrapped(1);
    m_pContainer->SetTrapDetected(1);
    EXPECT_EQ(Run(28, m_pContainer), -1);
    EXPECT_EQ(m_pContainer->GetTrapped(), 0);
    EXPECT_EQ(m_pContainer->GetTrapDetected(), 0);
    EXPECT_EQ(Queued<CMessageSetContainerState>().size(), 1u);
}

TEST_F(TrapActionTest, ContainersAreDisabledOnlyWhenTheMessageRuns)
{
    const uint32_t dwBefore = m_pContainer->GetFlags();
    ASSERT_EQ(dwBefore & CGameContainer::kFlagDisabled, 0u);
    EXPECT_EQ(Run(253, m_pContainer, 1), -1);  // already enabled
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Run(253, m_pContainer, 0), -1);
    EXPECT_EQ(m_pContainer->GetFlags(), dwBefore);
    Handler().Update();
    EXPECT_EQ(m_pContainer->GetFlags(), dwBefore | CGameContainer::kFlagDisabled);
    Handler().FlushQueue();
    EXPECT_EQ(Run(253, m_pContainer, 1), -1);
    Handler().Update();
    EXPECT_EQ(m_pContainer->GetFlags(), dwBefore);
}

TEST_F(SpawnActionTest, SpawnPointsSwitchAndSpawnByMessage)
{
    CGameSpawnPoint* pSpawn = m_pArea->GetSpawnPoints()[0].get();
    pSpawn->SetEnabled(0);
    m_pActor->SetPosition(CPoint(70, 90));
    EXPECT_EQ(Run(211, pSpawn), -1);  // disabled: no spawn
    EXPECT_EQ(Run(210, pSpawn), -1);  // already disabled
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Run(209, pSpawn), -1);
    Handler().Update();
    EXPECT_TRUE(pSpawn->IsEnabled());
    EXPECT_EQ(Run(211, pSpawn), -1);
    Handler().Update();
    EXPECT_EQ(pSpawn->GetSpawnCount(), 1);
    EXPECT_EQ(pSpawn->GetLastSpawnPoint().y, 90);
    EXPECT_EQ(Run(210, pSpawn), -1);
    Handler().Update();
    EXPECT_FALSE(pSpawn->IsEnabled());
}

TEST_F(SpawnActionTest, AnimationsChangeOnlyWhatDiffers)
{
    CGameAreaAnimation* pAnimation = m_pArea->GetAnimations()[0].get();
    ASSERT_FALSE(pAnimation->IsInactive());
    EXPECT_EQ(Run(213, pAnimation), -1);  // already active
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Run(214, pAnimation), -1);
    Handler().Update();
    EXPECT_TRUE(pAnimation->IsInactive());
    EXPECT_EQ(Run(214, pAnimation), -1);  // after the run: nothing more
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Run(213, pAnimation), -1);
    Handler().Update();
    EXPECT_FALSE(pAnimation->IsInactive());

    EXPECT_EQ(Run(340, pAnimation, pAnimation->GetSequence()), -1);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Run(340, pAnimation, 0x10007), -1);  // 16 bits
    Handler().Update();
    EXPECT_EQ(pAnimation->GetSequence(), 7);

    EXPECT_EQ(Run(341, pAnimation, 0, "brazier"), -1);  // its own name
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Run(341, pAnimation, 0, "EMBERS"), -1);
    Handler().Update();
    EXPECT_EQ(std::string(pAnimation->GetResRef().GetResRefStr()), "EMBERS");
    EXPECT_NE(pAnimation->m_dwFlags & CGameAreaAnimation::kFlagSecondCell, 0u);
    EXPECT_EQ(Run(341, pAnimation, 0, ""), -1);
    Handler().Update();
    EXPECT_EQ(pAnimation->m_dwFlags & CGameAreaAnimation::kFlagSecondCell, 0u);
}
