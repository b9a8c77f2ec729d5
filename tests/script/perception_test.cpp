// Perception, distance and area triggers over an area with an open terrain
// grid: both sight tests with their second pass and their record, ranges
// in cells (with sight, with the area, with sizes), counts in view, the
// region and "between" tests, the screen, area names and types, and the
// battle counters.
#include <gtest/gtest.h>

#include "area/search_bitmap.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameScriptRunner.h"
#include "script/trigger_fixture.h"
#include "area/view_fixture.h"

namespace {

constexpr uint8_t kOpenTerrain = 1;
constexpr uint8_t kWall = 0;  // stops sight
using T = CGameAIObject;

// An object that cannot see invisible creatures.
class CBlindProbe : public CGameAIObject {
public:
    bool CanSeeInvisible() const override { return false; }
};

class PerceptionTest : public TriggerTest {
protected:
    void SetUp() override
    {
        TriggerTest::SetUp();
        search_bitmap::Install(*m_pArea, search_bitmap::Grid(80, 80, kOpenTerrain));
        // The area's own creature stands far away, out of every range.
        for (const auto& pActor : m_pArea->GetActors())
            pActor->SetPosition(CPoint(4000, 4000));
        m_pLooker = Place(200, 200, 128);
    }

    // A creature of that side standing at the point in the area's front
    // list; the object table owns it.
    CGameSprite* Place(int x, int y, uint8_t nSide, uint32_t nState = 0, const char* pszName = "")
    {
        cre_writer::Creature c;
        c.enemyAlly = nSide;
        c.state = nState;
        c.scriptName = pszName;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "seen");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, CPoint{x, y}, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        if (*pszName != '\0')
            SetVariable(m_pArea->GetNamedObjects(), pszName, pSprite->GetId());
        return pSprite;
    }

    static CObjectSpecifier Side(uint8_t nSide)
    {
        CObjectSpecifier pattern = CObjectSpecifier::EmptySpecifier();
        pattern.SetEnemyAlly(nSide);
        return pattern;
    }

    int32_t Ask(CGameAIObject& object, uint16_t nId, const CObjectSpecifier& target, int32_t nInt1 = 0,
                const char* pszString1 = "")
    {
        return object.EvaluateStatusTrigger(Trigger(nId, target, nInt1, pszString1));
    }

    CGameSprite* m_pLooker = nullptr;
};

TEST_F(PerceptionTest, SightSecondPassAndRecord)
{
    // No one of the party's side in sight: the second pass finds an ally.
    CGameSprite* pAlly = Place(260, 200, 3);
    EXPECT_EQ(Ask(*m_pLooker, 0x401C, Side(2)), 1);
    EXPECT_EQ(m_pLooker->GetRecordedObject(T::kObjectR401C).GetInstance(), pAlly->GetId());
    EXPECT_EQ(m_pLooker->GetCountdown(), 0);  // not a party member

    // Both in sight: the answer holds and the ally of the second pass is
    // what was seen last.
    CGameSprite* pMember = Place(240, 200, 2);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), 0));
    m_pLooker->SetRecordedObject(T::kObjectR401C, CObjectSpecifier::EmptySpecifier());
    EXPECT_EQ(Ask(*m_pLooker, 0x401C, Side(2)), 1);
    EXPECT_EQ(m_pLooker->GetRecordedObject(T::kObjectR401C).GetInstance(), pAlly->GetId());
    EXPECT_EQ(m_pLooker->GetCountdown(), 8);  // the party member was seen first

    // Seen by its instance: the record is its identifiers.
    m_pLooker->SetCountdown(0);
    EXPECT_EQ(Ask(*m_pLooker, 0x401C, ById(*pMember)), 1);
    EXPECT_TRUE(m_pLooker->GetRecordedObject(T::kObjectR401C).IdentifiersEqual(pMember->GetAIType()));
    EXPECT_EQ(m_pLooker->GetCountdown(), 8);

    // A wall between them, or a side no one has: nothing seen, and the
    // record stays.
    search_bitmap::Grid walled(80, 80, kOpenTerrain);
    walled.Fill(14, 0, 14, 79, kWall);  // pixels 224..239
    search_bitmap::Install(*m_pArea, walled);
    EXPECT_EQ(Ask(*m_pLooker, 0x401C, ById(*pAlly)), 0);
    EXPECT_EQ(Ask(*m_pLooker, 0x4074, Side(2)), 0);
    EXPECT_EQ(Ask(*m_pLooker, 0x401C, Side(77)), 0);
    EXPECT_TRUE(m_pLooker->GetRecordedObject(T::kObjectR401C).IdentifiersEqual(pMember->GetAIType()));

    // An object in no area sees nothing.
    EXPECT_EQ(Ask(*Register<CGameAIObject>(), 0x401C, ById(*pAlly)), 0);
}

TEST_F(PerceptionTest, InvisibleCreatures)
{
    auto* pBlind = Register<CBlindProbe>();
    pBlind->AddToArea(m_pArea, CPoint{200, 260}, 0, CGameArea::kListFront);
    m_pArea->UpdateObjectLists();
    CGameSprite* pHidden = Place(260, 260, 200, 0x10);
    // A creature sees the invisible by its statistic 81.
    m_pLooker->GetActiveStats().SetStat(81, 1);
    const struct {
        const char* pszWhat;
        CGameAIObject* pLooker;
        uint16_t nId;
        CObjectSpecifier target;
        int32_t nExpected;
    } cases[] = {
        {"blind, by search", pBlind, 0x401C, Side(200), 0},
        {"blind, by instance", pBlind, 0x401C, ById(*pHidden), 0},
        {"ignoring invisibility, by search", pBlind, 0x4074, Side(200), 1},
        {"ignoring invisibility, by instance", pBlind, 0x4074, ById(*pHidden), 1},
        {"a looker that sees the invisible", m_pLooker, 0x401C, ById(*pHidden), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(*c.pLooker, c.nId, c.target), c.nExpected) << c.pszWhat;
    // A creature that cannot be targeted is not seen.
    pHidden->SetActivityFlagC(false);
    EXPECT_EQ(Ask(*m_pLooker, 0x4074, ById(*pHidden)), 0);
}

TEST_F(PerceptionTest, RangesAndCounts)
{
    // The looker stands in cell (12, 16).
    CGameSprite* pSame = Place(207, 205, 150);     // its own cell
    CGameSprite* pBeside = Place(216, 200, 150);   // one cell right
    CGameSprite* pDiagonal = Place(216, 212, 151); // one cell right and down
    CGameSprite* pTwoAway = Place(232, 200, 152);  // two cells right
    auto* pNowhere = Register<CGameAIObject>();
    const struct {
        const char* pszWhat;
        uint16_t nId;
        CObjectSpecifier target;
        int32_t nInt1;
        int32_t nExpected;
    } cases[] = {
        {"range 0, the same cell", 0x4013, ById(*pSame), 0, 1},
        {"range 0, the next cell", 0x4013, ById(*pBeside), 0, 1},
        {"range 0, diagonal is squared 2", 0x4013, ById(*pDiagonal), 0, 0},
        {"range 1, diagonal", 0x4013, ById(*pDiagonal), 1, 1},
        {"same area, two cells, range 1", 0x4018, ById(*pTwoAway), 1, 1},
        {"same area, two cells, range 0", 0x4018, ById(*pTwoAway), 0, 0},
        {"an object in no area", 0x4018, ById(*pNowhere), 50, 0},
        {"sizes: two creatures of space 3 reach int1 + 1", 0x40B3, ById(*pTwoAway), 1, 1},
        {"sizes: not int1 + 2", 0x40B3, ById(*pTwoAway), 0, 0},
        {"sizes: diagonal is one cell apart", 0x40B3, ById(*pDiagonal), 0, 1},
        {"in the evaluating object's area", 0x40CB, ById(*pTwoAway), 0, 1},
        {"not in it", 0x40CB, ById(*pNowhere), 0, 0},
        {"in the area on screen", 0x40A0, ById(*pTwoAway), 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(*m_pLooker, c.nId, c.target, c.nInt1), c.nExpected) << c.pszWhat;

    // A door takes no room: the allowance of the looker alone is lost.
    Gate()->SetPosition(CPoint(232, 200));
    EXPECT_EQ(Ask(*m_pLooker, 0x40B3, ById(*Gate()), 1), 0);
    EXPECT_EQ(Ask(*m_pLooker, 0x40B3, ById(*Gate()), 2), 1);

    // Counting: the two of side 150 in view (the dead and the far do not
    // count), against the party of six.
    Place(220, 240, 150, CGameSprite::kStateDead);
    Place(1500, 200, 150);
    const CObjectSpecifier side150 = Side(150);
    EXPECT_EQ(Ask(*m_pLooker, 0x4028, side150, 2), 1);
    EXPECT_EQ(Ask(*m_pLooker, 0x4029, side150, 3), 1);  // the second id is less
    EXPECT_EQ(Ask(*m_pLooker, 0x402A, side150, 1), 1);
    MakeParty({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Ask(*m_pLooker, 0x4080, side150, -4), 1);
    EXPECT_EQ(Ask(*m_pLooker, 0x4081, side150, -3), 1);
    EXPECT_EQ(Ask(*m_pLooker, 0x4082, side150, -5), 1);
    // A living object of a side anywhere in the area.
    EXPECT_EQ(Ask(*Gate(), 0x40DC, side150, 152), 1);
    EXPECT_EQ(Ask(*Gate(), 0x40DC, side150, 77), 0);
}

TEST_F(PerceptionTest, InsideTheRegionAndBetween)
{
    CGameTrigger* pRegion = Region();
    pRegion->m_rBounds = CRect(100, 300, 200, 400);
    pRegion->m_outline.clear();
    CGameSprite* pInside = Place(150, 350, 200);
    CGameSprite* pOutside = Place(250, 350, 200);
    EXPECT_EQ(Ask(*pRegion, 0x407D, ById(*pOutside)), 0);
    EXPECT_EQ(Ask(*pRegion, 0x407D, ById(*pInside)), 1);
    EXPECT_TRUE(pRegion->GetRecordedObject(T::kObjectOther).IdentifiersEqual(pInside->GetAIType()));
    EXPECT_EQ(Ask(*Gate(), 0x407D, ById(*pInside)), 0);  // only a region asks
    // By a pattern, the nearest from the region's own point.
    pRegion->SetPosition(CPoint(160, 360));
    EXPECT_EQ(Ask(*pRegion, 0x407D, Side(200)), 1);

    // Between the looker at (200, 200) and the far post at (600, 200).
    Place(600, 200, 5, 0, "Farpost");
    const struct {
        const char* pszWhat;
        CPoint pt;
        int32_t nExpected;
    } cases[] = {
        {"on the line", CPoint(400, 200), 1},
        {"just under 30 degrees", CPoint(300, 257), 1},
        {"just over 30 degrees", CPoint(300, 258), 0},
        {"beyond the far post", CPoint(700, 200), 0},
        {"behind the looker", CPoint(100, 200), 0},
    };
    CGameSprite* pNear = Place(0, 0, 6);
    for (const auto& c : cases) {
        pNear->SetPosition(c.pt);
        EXPECT_EQ(Ask(*m_pLooker, 0x4092, ById(*pNear), 0, "Farpost"), c.nExpected) << c.pszWhat;
    }
    EXPECT_EQ(Ask(*m_pLooker, 0x4092, ById(*pNear), 0, "Nowhere"), 0);
}

TEST_F(PerceptionTest, ScreenAndAreas)
{
    CVistaron& view = m_pArea->GetAreaView();
    ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 100, 80)));
    view.SetViewPosition(200, 200, true);
    int32_t x, y;
    view.GetViewPosition(x, y);
    ASSERT_EQ(CPoint(x, y), CPoint(200, 200));
    CGameSprite* pSeen = Place(0, 0, 200);
    const struct {
        CPoint pt;
        int32_t nExpected;
    } screen[] = {{CPoint(200, 200), 1}, {CPoint(299, 279), 1}, {CPoint(300, 250), 0}, {CPoint(250, 280), 0},
                  {CPoint(199, 250), 0}};
    for (const auto& c : screen) {
        pSeen->SetPosition(c.pt);
        EXPECT_EQ(Ask(*Gate(), 0x409F, ById(*pSeen)), c.nExpected) << c.pt.x << "," << c.pt.y;
    }

    // A member is noticed near and in a plain state; others are not.
    CGameSprite* pMember = Place(230, 200, 2);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), 0));
    EXPECT_EQ(Ask(*m_pLooker, 0x40A8, ById(*pMember)), 1);
    EXPECT_EQ(Ask(*m_pLooker, 0x40A8, ById(*pSeen)), 0);
    pMember->SetStateFlags(0x1);
    EXPECT_EQ(Ask(*m_pLooker, 0x40A8, ById(*pMember)), 0);

    // Area names: its own, or where a creature outside every area returns.
    CGameSprite* pAway = MakeCreature(cre_writer::Creature{});
    pAway->SetArea(nullptr);
    CResRef remembered;
    remembered = "AR30OS";
    pAway->SetAreaName(remembered);
    EXPECT_EQ(Ask(*Gate(), 0x40D4, ById(*pSeen), 0, "ostar1"), 1);
    EXPECT_EQ(Ask(*Gate(), 0x40D4, ById(*pAway), 0, "ar30os"), 1);
    EXPECT_EQ(Ask(*Gate(), 0x40D4, ById(*pAway), 0, ""), 0);
    EXPECT_EQ(Ask(*Gate(), 0x407E, CObjectSpecifier::EmptySpecifier(), 0, "ostar1"), 1);
    EXPECT_EQ(Ask(*Gate(), 0x40DB, CObjectSpecifier::EmptySpecifier()), 0);
    EXPECT_EQ(Ask(*Register<CGameAIObject>(), 0x407E, CObjectSpecifier::EmptySpecifier(), 0, ""), 1);
    CResRef renamed;
    renamed = "ar30os";
    m_pArea->SetResRef(renamed);
    EXPECT_EQ(Ask(*Gate(), 0x40DB, CObjectSpecifier::EmptySpecifier()), 1);
    // The game's runner reads the area on screen.
    CGameAIObject* pRunner = CGameScriptRunner::Create(CGameObject::kTypeGameScriptRunner);
    ASSERT_NE(pRunner, nullptr);
    EXPECT_EQ(Ask(*pRunner, 0x40DB, CObjectSpecifier::EmptySpecifier()), 1);
    // Type flags answer the masked word, int1 taken as 16 bits.
    m_pArea->m_nAreaType = 0x41;
    EXPECT_EQ(Ask(*pRunner, 0x4086, CObjectSpecifier::EmptySpecifier(), 0x40), 0x40);
    EXPECT_EQ(Ask(*Gate(), 0x4086, CObjectSpecifier::EmptySpecifier(), 0x10001), 1);
    EXPECT_EQ(Ask(*Gate(), 0x4086, CObjectSpecifier::EmptySpecifier(), 0x10000), 0);
}

TEST_F(PerceptionTest, BattleCounters)
{
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    const CObjectSpecifier any = CObjectSpecifier::EmptySpecifier();
    ASSERT_EQ(m_pArea->GetSongTimer(), -45);  // a new area
    const struct {
        const char* pszWhat;
        int32_t nSong;
        int32_t nBattle;
        int32_t nModeEnd;
        uint32_t nDialogEnd;
        uint16_t nId;
        int32_t nInt1;
        int32_t nExpected;
    } cases[] = {
        {"no battle", -45, 0, 0, 0, 0x4083, 0, 1},
        {"no battle while a mode ends", -45, 0, 1, 0, 0x4083, 0, 0},
        {"no battle while a dialog ends", -45, 0, 0, 50, 0x4083, 0, 0},
        {"a countdown left", -45, 1, 0, 0, 0x4083, 0, 0},
        {"both counters equal", -45, -45, 0, 0, 0x4083, -45, 1},
        {"one counter differs", -45, 0, 0, 0, 0x4083, -45, 0},
        {"both less", -45, 0, 0, 0, 0x4084, 1, 1},
        {"one not less", -45, 0, 0, 0, 0x4084, 0, 0},
        {"both greater", 150, 10, 0, 0, 0x4085, 5, 1},
        {"no battle is not in battle", -45, 0, 0, 0, 0x40D5, 0, 0},
        {"battle music", 150, 0, 0, 0, 0x40D5, 0, 1},
        {"battle countdown", -50, 3, 0, 0, 0x40D5, 0, 1},
    };
    for (const auto& c : cases) {
        m_pArea->SetSongTimer(c.nSong);
        m_pArea->SetBattleCountdown(c.nBattle);
        pWorld->SetUnloadBlockDelay(c.nModeEnd);
        pWorld->SetPostDialogDelay(c.nDialogEnd);
        EXPECT_EQ(Ask(*Gate(), c.nId, any, c.nInt1), c.nExpected) << c.pszWhat;
    }
    EXPECT_EQ(Ask(*Register<CGameAIObject>(), 0x40D5, any), 0);  // in no area
}

}  // namespace

// The world update counts the two ends down: 50 ticks after a conversation
// the party may rest outside an inn again, and 15 ticks of a running clock
// after a cutscene "no battle" (0x4083, int1 0) holds again.
TEST_F(PerceptionTest, BattleCountersCountdownRunsDown)
{
    CScreenWorld& world = *m_pApp->GetWorldScreen();
    m_pGame->SetGameLoaded(1);
    // No party here: the tick would otherwise start the game over.
    m_pGame->SetNoGameOver(true);
    uint32_t nStrref = 0;
    auto restOutsideInn = [&] { return m_pGame->CanSaveGame(nStrref, true, false); };
    ASSERT_TRUE(restOutsideInn());
    world.EndDialog(0, 0);
    for (int n = 0; n < 49; n++)
        world.TimerUpdateWorld(n % 2 == 0);
    EXPECT_FALSE(restOutsideInn());
    EXPECT_TRUE(m_pGame->CanSaveGame(nStrref, true, true));  // in an inn the wait does not count
    world.TimerUpdateWorld(true);
    EXPECT_TRUE(restOutsideInn());
    world.TimerUpdateWorld(true);
    EXPECT_EQ(world.GetPostDialogDelay(), 0);

    const CObjectSpecifier any = CObjectSpecifier::EmptySpecifier();
    CMessageSetCutsceneMode(0).Run();  // a cutscene ends
    EXPECT_EQ(Ask(*Gate(), 0x4083, any, 0), 0);
    m_pGame->GetWorldTimer().StopTime();
    for (int n = 0; n < 20; n++)
        world.TimerUpdateWorld(true);
    EXPECT_EQ(Ask(*Gate(), 0x4083, any, 0), 0);  // a stopped clock holds it
    m_pGame->GetWorldTimer().StartTime();
    for (int n = 0; n < 14; n++)
        world.TimerUpdateWorld(false);
    EXPECT_EQ(Ask(*Gate(), 0x4083, any, 0), 0);
    world.TimerUpdateWorld(false);
    EXPECT_EQ(Ask(*Gate(), 0x4083, any, 0), 1);

    // The scripts' own countdowns fall with them, and nothing runs without
    // a game in progress.
    world.SetWorldTimer(0, 2);
    world.TimerUpdateWorld(true);
    EXPECT_EQ(world.GetWorldTimer(0), 1u);
    m_pGame->SetGameLoaded(0);
    world.TimerUpdateWorld(true);
    EXPECT_EQ(world.GetWorldTimer(0), 1u);
}
