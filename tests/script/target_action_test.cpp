// Actions on a target creature or region, and the display actions: the
// messages each leaves in the handler, and the target's state.
#include "area_actor_fixture.h"
#include "area/FloatingText.h"
#include "game/ObjectTable.h"

#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int32_t kGoldGained = 17572;  // a string with a sound
constexpr int32_t kNoSoundString = 1;   // a string without one

class TargetActionTest : public AreaActorTest {
protected:
    using AreaActorTest::Run;
    int16_t Run(CGameAIObject& actor, uint16_t nId, const CGameObject* pTarget, int32_t nInt1 = 0,
                int32_t nInt2 = 0)
    {
        return Run(actor, CScriptAction(nId, pTarget != nullptr ? pTarget->GetAIType() : CObjectSpecifier(), nInt1,
                                        nInt2, 0));
    }

    int16_t Run(uint16_t nId, const CGameObject* pTarget, int32_t nInt1 = 0, int32_t nInt2 = 0)
    {
        return Run(*m_pActor, nId, pTarget, nInt1, nInt2);
    }

    const CGameEffect* LastEffect()
    {
        auto effects = Queued<CMessageAddEffect>();
        return effects.empty() ? nullptr : effects.back()->GetEffect();
    }
};

constexpr uint32_t kPearlTrueName = 5123;  // the identified name of "PEARLX"

class DisplayActionTest : public TargetActionTest {
protected:
    void WriteFiles() override
    {
        itm_writer::Item pearl;
        pearl.genericName = 5122;
        pearl.identifiedName = kPearlTrueName;
        itm_writer::Bytes bytes = itm_writer::Write(pearl);
        WriteOverride("PEARLX.itm", std::string(bytes.begin(), bytes.end()));
    }

    static void Give(CGameSprite& sprite, int nSlot, const char* pszItem)
    {
        CResRef name;
        name = pszItem;
        delete sprite.GetEquipment().m_items[nSlot];
        sprite.GetEquipment().m_items[nSlot] = new CItem(name, 1, 0, 0, 0, 0);  // not identified
    }
};

}  // namespace

TEST_F(TargetActionTest, DamageByPercentTruncatesTowardZero)
{
    CGameSprite* pTarget = Place(CPoint(100, 100));
    pTarget->SetHitPoints(7);
    const struct {
        int32_t nPercent;
        int32_t nDamage;
    } cases[] = {{50, 3}, {-50, -3}, {100, 7}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run(306, pTarget, c.nPercent, 9), -1);
        ASSERT_NE(LastEffect(), nullptr);
        EXPECT_EQ(LastEffect()->GetOpcode(), 12);
        EXPECT_EQ(int32_t(LastEffect()->GetParam1()), c.nDamage) << c.nPercent;
        EXPECT_EQ(LastEffect()->GetParam2(), 9u);
        EXPECT_EQ(Queued<CMessageAddEffect>().back()->GetTarget(), pTarget->GetId());
    }
    // Without a creature nothing goes out, and the action is still done.
    EXPECT_EQ(Run(298, m_pArea->GetDoors()[0].get(), 5), -1);
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 4u);
}

// The percent times the hit points wraps in 32 bits as every script product
// does: 100000 % of 30000 hit points overflows, and is no fault.
TEST_F(TargetActionTest, DamageByPercentHitPointProductWraps)
{
    CGameSprite* pTarget = Place(CPoint(100, 100));
    pTarget->SetHitPoints(30000);
    EXPECT_EQ(Run(306, pTarget, 100000), -1);
    ASSERT_NE(LastEffect(), nullptr);
    EXPECT_EQ(int32_t(LastEffect()->GetParam1()), int32_t(uint32_t(100000) * 30000u) / 100);
}

TEST_F(TargetActionTest, CalmAndExperienceEffects)
{
    CGameSprite* pTarget = Place(CPoint(100, 100));
    EXPECT_EQ(Run(241, pTarget), -1);
    ASSERT_NE(LastEffect(), nullptr);
    EXPECT_EQ(LastEffect()->GetOpcode(), 4);
    EXPECT_EQ(Queued<CMessageAddEffect>().back()->GetSource(), m_pActor->GetId());

    // The creature rewards itself and says so in its feedback line.
    EXPECT_EQ(Run(259, pTarget, 250), -1);
    EXPECT_EQ(LastEffect()->GetOpcode(), 104);
    EXPECT_EQ(LastEffect()->GetParam1(), 250u);
    EXPECT_EQ(Queued<CMessageAddEffect>().back()->GetSource(), pTarget->GetId());
    EXPECT_EQ(Queued<CMessageAddEffect>().back()->GetTarget(), pTarget->GetId());
    EXPECT_EQ(pTarget->GetLastFeedBackKind(), 50);
    EXPECT_EQ(pTarget->GetLastFeedBackValue(), 250);

    EXPECT_EQ(Run(259, nullptr, 250), -1);
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 2u);
}

TEST_F(TargetActionTest, KillSparesTheDeadAndStrikeMarksTheView)
{
    CGameSprite* pTarget = Place(CPoint(120, 140));
    EXPECT_EQ(Run(68, pTarget), -1);
    EXPECT_TRUE(m_pArea->GetAreaView().HasPointOverlay());
    EXPECT_EQ(m_pArea->GetAreaView().GetPointOverlay().x, 120);
    EXPECT_EQ(LastEffect()->GetParam2(), 0x100u);
    EXPECT_EQ(Run(131, pTarget), -1);
    EXPECT_EQ(LastEffect()->GetParam2(), 4u);
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 2u);
    pTarget->GetActiveStats().m_generalState = CGameSprite::kStateDead;
    EXPECT_EQ(Run(131, pTarget), -1);
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 2u);
}

TEST_F(TargetActionTest, IdentifierChangesKeepBothSavedSpecifiersInStep)
{
    CGameSprite* pTarget = Place(CPoint(100, 100));
    CObjectSpecifier drifted = pTarget->GetStoredAIType();
    drifted.SetGender(9);
    pTarget->SetStoredAITypes(pTarget->GetStoredAIType(), drifted);
    for (uint16_t nId = 154; nId <= 159; nId++) {
        EXPECT_EQ(Run(nId, pTarget, 0x100 + nId), -1);
        EXPECT_TRUE(pTarget->GetStoredAIType().IdentifiersEqual(pTarget->GetStoredAIType2())) << nId;
    }
    const CObjectSpecifier& own = pTarget->GetAIType();
    EXPECT_EQ(own.GetGeneral(), 154);
    EXPECT_EQ(own.GetRace(), 155);
    EXPECT_EQ(own.GetClass(), 156);
    EXPECT_EQ(own.GetSpecific(), 157);
    EXPECT_EQ(own.GetGender(), 158);
    EXPECT_EQ(own.GetAlignment(), 159);
    EXPECT_EQ(own.GetInstance(), pTarget->GetId());
    // Its state goes only to the other players; nothing else stops.
    EXPECT_TRUE(Queued<CMessageClearActions>().empty());
}

TEST_F(TargetActionTest, TakingASideFromNobodyCalmsAndStopsTheArea)
{
    CGameSprite* pLost = Place(CPoint(100, 100), 255);
    CGameSprite* pBystander = Place(CPoint(200, 100));
    pLost->SetMoraleFailure(1);
    EXPECT_EQ(Run(153, pLost, 128), -1);
    EXPECT_EQ(pLost->GetMoraleFailure(), 0);
    EXPECT_EQ(pLost->GetMoraleStep(), 5);
    EXPECT_EQ(pLost->GetStoredAIType2().GetEnemyAlly(), 128);
    std::vector<int32_t> cleared;
    for (const auto* p : Queued<CMessageClearActions>())
        cleared.push_back(p->GetTarget());
    EXPECT_NE(std::find(cleared.begin(), cleared.end(), pBystander->GetId()), cleared.end());
    EXPECT_NE(std::find(cleared.begin(), cleared.end(), pLost->GetId()), cleared.end());
    Handler().FlushQueue();

    // From any other side, nothing stops.
    pLost->SetMoraleFailure(1);
    EXPECT_EQ(Run(153, pLost, 30), -1);
    EXPECT_EQ(pLost->GetMoraleFailure(), 1);
    EXPECT_TRUE(Queued<CMessageClearActions>().empty());
}

TEST_F(TargetActionTest, RegionsFireFromTwoCellsOrFromAnyFixture)
{
    CGameTrigger* pRegion = m_pArea->GetRegions()[0].get();
    const CPoint use = pRegion->GetUsePoint();
    // Cells are 16 x 12 pixels.
    CGameSprite* pNear = Place(CPoint(use.x + 2 * 16, use.y + 2 * 12));
    CGameSprite* pFar = Place(CPoint(use.x + 3 * 16, use.y));
    EXPECT_EQ(Run(*pNear, 329, pRegion), -1);
    EXPECT_EQ(Run(*pFar, 329, pRegion), -1);
    CGameDoor* pDoor = m_pArea->GetDoors()[0].get();
    pDoor->SetPosition(CPoint(use.x + 40 * 16, use.y));
    EXPECT_EQ(Run(*pDoor, 329, pRegion), -1);
    auto triggers = Queued<CMessageAddTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]->GetTrigger().GetId(), 214);
    EXPECT_EQ(triggers[0]->GetTrigger().GetObject().GetInstance(), pNear->GetId());
    EXPECT_EQ(triggers[1]->GetSource(), pDoor->GetId());

    // Twice from close by: two triggers, each run into the region.
    Handler().FlushQueue();
    const int nPendingBefore = pRegion->GetPendingTriggerCount();
    Run(*pNear, 329, pRegion);
    Run(*pNear, 329, pRegion);
    Handler().Update();
    EXPECT_EQ(pRegion->GetPendingTriggerCount(), nPendingBefore + 2);
}

TEST_F(TargetActionTest, ClearTargetFeedbackAndStoredPoint)
{
    CGameSprite* pBusy = Place(CPoint(100, 100));
    pBusy->AddAction(CScriptAction(83, CObjectSpecifier(), 5, 0, 0));
    EXPECT_EQ(Run(133, nullptr), -2);
    EXPECT_EQ(Run(133, pBusy), -1);
    Handler().Update();
    ASSERT_EQ(pBusy->GetQueueLength(), 1);
    EXPECT_EQ(pBusy->GetQueuedAction(0).GetActionId(), 0);
    EXPECT_EQ(pBusy->GetQueuedAction(0).GetInt2(), -1);
    EXPECT_TRUE(pBusy->GetInterrupt());

    EXPECT_EQ(Run(218, nullptr), -2);  // not a creature
    // A creature the party does not care about asks for no pause; a party
    // member does, whatever the pause options, while the world screen shows.
    m_pApp->SelectEngine(m_pApp->GetWorldScreen());
    m_pGame->GetOptions().m_nAutoPauseState = 0;
    EXPECT_EQ(Run(*pBusy, 218, nullptr), -1);
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetAutoPause().m_nObjectId, -1);
    CGameSprite* pMember = Sprite(MakeParty({0})[0]);
    EXPECT_EQ(Run(*pMember, 218, nullptr), -1);
    const CScreenWorld::CAutoPauseRequest& request = m_pApp->GetWorldScreen()->GetAutoPause();
    EXPECT_EQ(request.m_nObjectId, pMember->GetId());
    EXPECT_EQ(request.m_nText, 7666);
    EXPECT_EQ(request.m_nColor, pMember->GetNameColor());
    CScriptAction store(261, CObjectSpecifier(), 0, 0, 0);
    store.SetDest(321, 654);
    pBusy->SetCurrentAction(store);
    EXPECT_EQ(pBusy->ExecuteAction(), -1);
    EXPECT_EQ(pBusy->GetDestination().x, 321);
    EXPECT_EQ(pBusy->GetDestination().y, 654);
}

TEST_F(DisplayActionTest, NamesColoursAndFloating)
{
    CGameSprite* pAlly = Place(CPoint(100, 100), 2);
    CGameSprite* pOther = Place(CPoint(150, 100), 128);
    CGameDoor* pDoor = m_pArea->GetDoors()[0].get();

    struct Case {
        CGameAIObject* pActor;
        uint16_t nId;
        CGameSprite* pTarget;
        bool bNamed;
        uint32_t nTextColor;
        uint8_t bOverHead;
    };
    const Case cases[] = {
        {pOther, 262, pAlly, false, 0xD7C8A0, 0},  // a creature speaks only into the log
        {pOther, 262, pOther, false, 0xFFB4B4, 0},
        {pDoor, 151, pOther, true, 0xFFB4B4, 1},   // a door makes the text float
        {pOther, 151, pAlly, true, 0xD7C8A0, 0},
        {pOther, 269, pAlly, true, 0xD7C8A0, 1},
        {pOther, 346, pAlly, false, 0xD7C8A0, 1},
    };
    for (const Case& c : cases) {
        Handler().FlushQueue();
        EXPECT_EQ(Run(*c.pActor, c.nId, c.pTarget, kNoSoundString), -1);
        auto lines = Queued<CMessageDisplayText>();
        ASSERT_EQ(lines.size(), 1u) << c.nId;
        EXPECT_EQ(lines[0]->GetName(), c.bNamed ? int32_t(c.pTarget->GetNameStrRef()) : -1) << c.nId;
        EXPECT_EQ(lines[0]->GetNameColor(), c.pTarget->GetNameColor()) << c.nId;
        EXPECT_EQ(lines[0]->GetTextColor(), c.nTextColor) << c.nId;
        EXPECT_EQ(lines[0]->m_bOverHead, c.bOverHead) << c.nId;
        EXPECT_EQ(lines[0]->GetTarget(), c.pTarget->GetId());
    }
    // The run floats the text over the creature.
    Handler().Update();
    EXPECT_EQ(std::string(pAlly->GetFloatingText()), "Vessaria II");

    // An object that is no creature: no name, the plain colour; the area's
    // script runner never floats.
    Handler().FlushQueue();
    EXPECT_EQ(Run(*pDoor, 151, m_pArea->GetScriptRunner(), kNoSoundString), -1);
    ASSERT_EQ(Queued<CMessageDisplayText>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDisplayText>()[0]->GetName(), -1);
    EXPECT_EQ(Queued<CMessageDisplayText>()[0]->GetNameColor(), 0u);
    EXPECT_EQ(Queued<CMessageDisplayText>()[0]->m_bOverHead, 0);
    // No target.
    EXPECT_EQ(Run(151, nullptr, kNoSoundString), -2);
}

TEST_F(DisplayActionTest, ItemNameForEachMemberWhoHoldsIt)
{
    std::vector<int32_t> party = MakeParty({0, 0, 0});
    Give(*Sprite(party[1]), 20, "PEARLX");
    Give(*Sprite(party[2]), 25, "PEARLX");
    CScriptAction action(292, CObjectSpecifier(), kNoSoundString, 0, 0);
    action.SetString1("pearlx");
    EXPECT_EQ(Run(*m_pActor, action), -1);
    auto lines = Queued<CMessageDisplayText>();
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_EQ(lines[i]->GetTarget(), party[i + 1]);
        EXPECT_EQ(lines[i]->GetName(), int32_t(kPearlTrueName));  // identified, though the item is not
        EXPECT_EQ(lines[i]->m_bOverHead, 1);                     // the actor is no creature
    }

    Handler().FlushQueue();
    action.SetString1("opalx");
    EXPECT_EQ(Run(*m_pActor, action), -2);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

TEST_F(DisplayActionTest, WaitingForTheVoiceOrAHundredTicks)
{
    CGameSprite* pSpeaker = Place(CPoint(100, 100), 2);
    auto runs = [&](int32_t nStrref) {
        m_pActor->ClearActions(false);
        m_pActor->SetCurrentAction(
            CScriptAction(311, pSpeaker->GetAIType(), nStrref, 0, 0));
        int nRuns = 0;
        while (m_pActor->GetCurrentAction().GetActionId() == 311 && nRuns < 1000) {
            m_pActor->ProcessAction();
            nRuns++;
        }
        return nRuns;
    };
    // Silent voices: the wait ends on the run at tick 101, sound or not.
    m_pGame->GetOptions().m_soundDialogVolume = 0;
    EXPECT_EQ(runs(kGoldGained), 102);
    EXPECT_EQ(m_pActor->GetCurrentAction().GetActionId(), 0);
    auto lines = Queued<CMessageDisplayText>();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()->m_bOverHead, 1);
    EXPECT_EQ(lines.back()->m_bSound, 0);
    ASSERT_EQ(Queued<CMessagePlaySound>().size(), 0u);  // sent to the others, never queued here

    m_pGame->GetOptions().m_soundDialogVolume = 80;
    EXPECT_EQ(runs(kNoSoundString), 102);
}

TEST_F(DisplayActionTest, StringAtAPointGoesToTheAreaRunner)
{
    EXPECT_EQ(Run(361, nullptr, kNoSoundString), -1);
    auto texts = Queued<CMessageDisplayStrrefOverHead>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetTarget(), m_pArea->GetScriptRunnerId());
    EXPECT_EQ(texts[0]->GetColor(), 0xFFB4B4u);
    Handler().Update();
    m_pArea->UpdateObjectLists();
    const auto& texts3 = m_pArea->GetLiveList(CGameFloatingText::kListType);
    ASSERT_EQ(texts3.GetCount(), 1);
    POSITION pos = texts3.GetHeadPosition();
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(int32_t(texts3.GetNext(pos)), pObject), 0);
    auto* pText = dynamic_cast<CGameFloatingText*>(pObject);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(std::string(pText->GetText()), "Vessaria II");
    EXPECT_EQ(pText->GetTime(), 20);

    auto* pNowhere = Register();
    EXPECT_EQ(Run(*pNowhere, 361, nullptr, kNoSoundString), -2);
}
