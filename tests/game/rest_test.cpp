// Whether the party may rest or enter a store now.

#include <functional>

#include "game/state_fixture.h"

namespace {

const CPoint kHere{1000, 1000};

// An object that keeps the game from being saved with a given message.
class CUnsavable : public CGameObject {
public:
    explicit CUnsavable(uint32_t nStrref) : m_nStrref(nStrref) {}
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override
    {
        (void)nFlag;
        nStrref = m_nStrref;
        return false;
    }

private:
    uint32_t m_nStrref;
};

class CanRestTest : public GameStateTest {
public:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
        m_pArea = QuietArea(0, "OSTAR1");
        m_pGame->SetVisibleArea(0);
        m_pGame->GetLocalPermissions().m_permissions[6] = 1;
    }

    // The fixture area without its creatures, so that only the party
    // counts, loaded under a name into a slot.
    CGameArea* QuietArea(int nSlot, const char* pszName)
    {
        area_writer::Area area = area_fixture::MakeArea();
        area.records[area_writer::kActors].clear();
        area.creatures.clear();
        area_writer::Bytes bytes = area_writer::Write(area);
        auto* pArea = new CGameArea(nSlot);
        CResRef resRef;
        resRef = pszName;
        pArea->SetResRef(resRef);
        EXPECT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
        m_pGame->SetArea(nSlot, pArea);
        return pArea;
    }

    // A second loaded area, "OSTAR2".
    CGameArea* OtherArea() { return QuietArea(1, "OSTAR2"); }

    // A creature standing at a point of an area; its id.
    int32_t Place(int32_t nId, CGameArea* pArea, CPoint pt)
    {
        Sprite(nId)->AddToArea(pArea, pt, 0, CGameArea::kListFront);
        pArea->UpdateObjectLists();
        m_placed.push_back(nId);
        return nId;
    }

    // The party leaves the areas before they go.
    void TearDown() override
    {
        for (int32_t nId : m_placed)
            if (CGameSprite* pSprite = Sprite(nId))
                pSprite->RemoveFromArea();
        m_placed.clear();
        GameStateTest::TearDown();
    }

    // A familiar that travels with the party.
    int32_t Familiar(CGameArea* pArea, CPoint pt)
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "familiar");
        EXPECT_TRUE(m_pGame->AddGlobalCreature2(pSprite->GetId()));
        return Place(pSprite->GetId(), pArea, pt);
    }

    void Unsavable(uint32_t nStrref)
    {
        int32_t nId = -1;
        ASSERT_EQ(CObjectTable::Add(nId, new CUnsavable(nStrref)), 0);
        CGameObject* pObject = nullptr;
        ASSERT_EQ(CObjectTable::GetObject(nId, pObject), 0);
        pObject->AddToArea(m_pArea, CPoint{0, 0}, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
    }

    struct Case {
        const char* name;
        std::function<void(CanRestTest&, const std::vector<int32_t>&)> setup;
        uint8_t inn;
        bool allowed;
        uint32_t strref;
    };

    // Each case from a fresh game: two living members, the first at kHere,
    // then the case's own setup; the store check when bStore.
    template <size_t N>
    void Run(const Case (&cases)[N], bool bStore)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TearDown();
            SetUp();
            std::vector<int32_t> ids = MakeParty({0, 0});
            Place(ids[0], m_pArea, kHere);
            c.setup(*this, ids);
            uint32_t nStrref = 0;
            bool bAllowed = bStore ? m_pGame->CanEnterStore(nStrref) : m_pGame->CanRest(nStrref, c.inn);
            EXPECT_EQ(bAllowed, c.allowed);
            EXPECT_EQ(nStrref, c.strref);
        }
    }

    CVisGame* Game() { return m_pGame; }

    std::vector<int32_t> m_placed;
    CGameArea* m_pArea = nullptr;
};

TEST_F(CanRestTest, EachRuleInItsOrder)
{
    auto second = [](CPoint pt) {
        return [pt](CanRestTest& t, const std::vector<int32_t>& ids) { t.Place(ids[1], t.m_pArea, pt); };
    };
    const Case cases[] = {
        {"together", second({1200, 1100}), 0, true, 15358},
        {"600 on a row", second({1600, 1000}), 0, false, 16457},
        {"400 vertically", second({1000, 1400}), 0, false, 16457},
        {"360 vertically", second({1000, 1360}), 0, true, 15358},
        // 65536 squared is 2^32: in 32 bits it wraps to 0, "together".
        {"beyond 32 bits", second({1000 + 65536, 1000}), 0, false, 16457},
        {"in no area", [](CanRestTest&, const std::vector<int32_t>&) {}, 0, true, 15358},
        {"dead far away",
         [](CanRestTest& t, const std::vector<int32_t>& ids) {
             t.Place(ids[1], t.m_pArea, {5000, 5000});
             Sprite(ids[1])->SetStateFlags(CGameSprite::kStateDead);
         },
         0, true, 15358},
        {"familiar far away",
         [](CanRestTest& t, const std::vector<int32_t>& ids) {
             t.Place(ids[1], t.m_pArea, kHere);
             t.Familiar(t.m_pArea, {5000, 5000});
         },
         0, true, 15358},
        {"familiar in another area",
         [](CanRestTest& t, const std::vector<int32_t>& ids) {
             t.Place(ids[1], t.m_pArea, kHere);
             t.Familiar(t.OtherArea(), kHere);
         },
         0, false, 16457},
        {"member in another area",
         [](CanRestTest& t, const std::vector<int32_t>& ids) { t.Place(ids[1], t.OtherArea(), kHere); }, 0, false,
         16457},
        {"nobody counted",
         [](CanRestTest& t, const std::vector<int32_t>& ids) {
             Sprite(ids[0])->SetStateFlags(CGameSprite::kStateDead);
             t.Game()->GetLocalPermissions().m_permissions[6] = 0;
         },
         0, false, 10309},
        {"no permission kind 6",
         [](CanRestTest& t, const std::vector<int32_t>&) { t.Game()->GetLocalPermissions().m_permissions[6] = 0; },
         0, false, 17198},
        {"city without outdoor", [](CanRestTest& t, const std::vector<int32_t>&) { t.m_pArea->m_nAreaType = 0x8; },
         0, false, 16499},
        {"city, in an inn", [](CanRestTest& t, const std::vector<int32_t>&) { t.m_pArea->m_nAreaType = 0x8; }, 1,
         true, 15358},
        {"dungeon", [](CanRestTest& t, const std::vector<int32_t>&) { t.m_pArea->m_nAreaType = 0x20; }, 0, true,
         15358},
        // The save check comes before the distance.
        {"frozen game, apart",
         [](CanRestTest& t, const std::vector<int32_t>& ids) {
             t.Place(ids[1], t.m_pArea, {1600, 1000});
             t.Game()->GetGameMode().m_bCutsceneRunning = 1;
         },
         0, false, 10309},
        {"refusal 16501", [](CanRestTest& t, const std::vector<int32_t>&) { t.Unsavable(16501); }, 0, false, 16500},
        {"refusal 54401", [](CanRestTest& t, const std::vector<int32_t>&) { t.Unsavable(54401); }, 0, false, 54404},
        {"refusal 16502", [](CanRestTest& t, const std::vector<int32_t>&) { t.Unsavable(16502); }, 0, false, 10309},
    };
    Run(cases, false);
}

TEST_F(CanRestTest, CanEnterStoreWhenAllStandInOneArea)
{
    auto none = [](CanRestTest&, const std::vector<int32_t>&) {};
    const Case cases[] = {
        {"far apart in one area",
         [](CanRestTest& t, const std::vector<int32_t>& ids) { t.Place(ids[1], t.m_pArea, {9000, 9000}); }, 0, true,
         uint32_t(-1)},
        {"alive in no area", none, 0, false, 20690},
        {"dead in no area",
         [](CanRestTest&, const std::vector<int32_t>& ids) { Sprite(ids[1])->SetStateFlags(CGameSprite::kStateDead); },
         0, true, uint32_t(-1)},
        {"familiar in another area",
         [](CanRestTest& t, const std::vector<int32_t>& ids) {
             t.Place(ids[1], t.m_pArea, kHere);
             t.Familiar(t.OtherArea(), kHere);
         },
         0, false, 20690},
        {"refusal 16501", [](CanRestTest& t, const std::vector<int32_t>&) { t.Unsavable(16501); }, 0, false, 20049},
        {"refusal 16502", [](CanRestTest& t, const std::vector<int32_t>&) { t.Unsavable(16502); }, 0, false, 261},
        {"frozen game",
         [](CanRestTest& t, const std::vector<int32_t>&) { t.Game()->GetGameMode().m_bCutsceneRunning = 1; }, 0,
         false, 10847},
    };
    Run(cases, true);
}

}  // namespace
