// Party services around places and belongings: the stored party locations
// and their restoring, an item forced into a backpack, and the names of the
// creatures in view.
#include "area/Visibility.h"
#include "game_fixture.h"

#include <cstring>

#include "area/GameArea.h"
#include "area/area_writer.h"
#include "area/view_fixture.h"
#include "creature/Item.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/world/ScreenWorld.h"

namespace {

class PartyServicesTest : public VisGameTest {
protected:
    // An area file of that name; of that size in pixels when given.
    void WriteArea(const std::string& name, uint16_t nWidth = 0, uint16_t nHeight = 0) const
    {
        area_writer::Area a;
        a.header.U16(0x10, nWidth).U16(0x12, nHeight);
        area_writer::Bytes bytes = area_writer::Write(a);
        WriteOverride(name + ".are", std::string(bytes.begin(), bytes.end()));
    }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    CGameSprite* Member()
    {
        std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature());
        auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "MEMBER");
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        return pSprite;
    }
    static CItem* Item(const char* pszName, uint32_t nFlags)
    {
        auto* pItem = new CItem;
        CResRef name;
        name = pszName;
        pItem->SetResRef(name);
        pItem->SetInstanceFlags(nFlags);
        return pItem;
    }
    // The walks that the restore inserted, as (member, action), in order.
    std::vector<std::pair<int32_t, CScriptAction>> QueuedWalks()
    {
        std::vector<std::pair<int32_t, CScriptAction>> walks;
        CObjectMessageHandler& handler = m_pApp->GetObjectMessageHandler();
        for (int n = 0; n < handler.GetQueuedCount(); n++)
            if (const auto* pInsert = dynamic_cast<const CMessageInsertAction*>(handler.GetQueued(n)))
                walks.emplace_back(pInsert->GetTarget(), pInsert->GetAction());
        return walks;
    }
    // The stored records of a list as (area, x, y).
    std::vector<std::tuple<std::string, int, int>> Records(int nList)
    {
        std::vector<std::tuple<std::string, int, int>> out;
        CTypedPtrList<void*>& list = m_pGame->GetSavedLocations(nList);
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            auto* p = static_cast<const uint8_t*>(list.GetNext(pos));
            char szArea[9] = {};
            std::memcpy(szArea, p, 8);
            out.emplace_back(szArea, int16_t(p[8] | p[9] << 8), int16_t(p[10] | p[11] << 8));
        }
        return out;
    }
};

using SavedLocationsTest = PartyServicesTest;

TEST_F(SavedLocationsTest, MembersInNoAreaAreStoredWhereTheFirstStands)
{
    WriteArea("OSVALE");
    Start();
    OpenSession(0);  // the other machines hear of the list
    CGameArea* pArea = m_pGame->LoadArea("OSVALE", 0, 0, 0);
    CGameSprite* pFirst = Member();
    CGameSprite* pNowhere = Member();
    CGameSprite* pSecond = Member();
    pFirst->AddToArea(pArea, CPoint(100, 120), 0, CGameArea::kListFront);
    pArea->UpdateObjectLists();
    pSecond->AddToArea(pArea, CPoint(300, 320), 0, CGameArea::kListFront);
    pArea->UpdateObjectLists();
    (void)pNowhere;
    m_pGame->SavePartyLocations(1);
    using R = std::tuple<std::string, int, int>;
    EXPECT_EQ(Records(1), (std::vector<R>{R("OSVALE", 100, 120), R("OSVALE", 100, 120), R("OSVALE", 300, 320)}));
    EXPECT_TRUE(Records(0).empty());
    EXPECT_EQ(Packets().CountSent('C', CMessageSetPartyLocations::kSubtype), 1);

    // Saving again replaces the list.
    m_pGame->SavePartyLocations(1);
    EXPECT_EQ(Records(1).size(), 3u);
}

TEST_F(SavedLocationsTest, TwoRecordsRestoreAPartyOfFourAsOneTwoOneOne)
{
    WriteArea("OSVALE");
    WriteArea("OSFORD");
    Start();
    CGameArea* pArea = m_pGame->LoadArea("OSVALE", 0, 0, 0);
    std::vector<CGameSprite*> party;
    for (int i = 0; i < 2; i++) {
        party.push_back(Member());
        party.back()->AddToArea(pArea, CPoint(10 * (i + 1), 10), 0, CGameArea::kListFront);
        pArea->UpdateObjectLists();
    }
    m_pGame->SavePartyLocations(0);
    for (int i = 0; i < 2; i++) {
        party.push_back(Member());
        party.back()->AddToArea(pArea, CPoint(99, 99), 0, CGameArea::kListFront);
        pArea->UpdateObjectLists();
    }
    m_pApp->GetObjectMessageHandler().FlushQueue();
    m_pGame->RestorePartyLocations(-1, 0);
    const CPoint expected[] = {CPoint(10, 10), CPoint(20, 10), CPoint(10, 10), CPoint(10, 10)};
    std::vector<std::pair<int32_t, CScriptAction>> walks = QueuedWalks();
    ASSERT_EQ(walks.size(), party.size());
    for (size_t i = 0; i < party.size(); i++) {
        EXPECT_EQ(walks[i].first, party[i]->GetId()) << i;
        EXPECT_EQ(walks[i].second.GetActionId(), 110) << i;
        EXPECT_STREQ(walks[i].second.GetString1(), "OSVALE") << i;
        EXPECT_EQ(walks[i].second.GetDest(), expected[i]) << i;
    }
    EXPECT_TRUE(Records(0).empty());

    // A member that moves itself into a loaded area leaves the others be.
    m_pGame->SavePartyLocations(0);
    party[0]->RemoveFromArea();
    m_pGame->LoadArea("OSFORD", 0, 0, 0);
    party[0]->AddToArea(m_pGame->GetLoadedArea(CResRef() = "OSFORD"), CPoint(5, 5), 0, CGameArea::kListFront);
    m_pGame->GetLoadedArea(CResRef() = "OSFORD")->UpdateObjectLists();
    m_pApp->GetObjectMessageHandler().FlushQueue();
    m_pGame->RestorePartyLocations(party[0]->GetId(), 0);
    EXPECT_EQ(party[0]->GetArea(), pArea);
    EXPECT_EQ(party[0]->GetPosition(), CPoint(10, 10));
    EXPECT_TRUE(QueuedWalks().empty());
    m_pGame->RestorePartyLocations(-1, 1);  // an empty list: nothing
}

// In a session the party's move goes to every player once, as 'X','P'
// (x, y, facing 8, area, no entrance), and each member's walk is an
// inserted action 110 that empties its queue first, posted as a message.
TEST_F(SavedLocationsTest, PartyLocationRestoreSendsThePartyMoveOnceAndInsertsEachWalk)
{
    WriteArea("OSTAR1");
    Start();
    OpenSession(0);
    CGameArea* pArea = m_pGame->LoadArea("OSTAR1", 0, 0, 0);
    std::vector<CGameSprite*> party;
    for (int i = 0; i < 3; i++) {
        party.push_back(Member());
        party.back()->AddToArea(pArea, CPoint(30 + i, 40), 0, CGameArea::kListFront);
        pArea->UpdateObjectLists();
    }
    m_pGame->SavePartyLocations(0);
    m_pApp->GetObjectMessageHandler().FlushQueue();
    Packets().Clear();
    m_pGame->RestorePartyLocations(-1, 0);

    // The host arms the party's move itself; nothing goes out.
    EXPECT_EQ(Packets().CountSent('X', 'P'), 0);
    const CScreenWorld::CPartyTransfer& move = m_pApp->GetWorldScreen()->GetPartyTransfer();
    EXPECT_EQ(move.m_bPending, 1);
    EXPECT_EQ(move.m_nTime, m_pGame->GetWorldTimer().GetGameTime() + 180);
    EXPECT_EQ(move.m_pt, CPoint(30, 40));
    EXPECT_EQ(move.m_nFacing, 8);
    EXPECT_STREQ(move.m_strArea, "OSTAR1");
    EXPECT_STREQ(move.m_strEntry, "");
    std::vector<int32_t> walkers;
    for (const auto& [nMember, action] : QueuedWalks()) {
        EXPECT_EQ(action.GetActionId(), 110);
        EXPECT_EQ(action.GetFlags() & 1, 1) << "the receiver empties its queue first";
        EXPECT_EQ(action.GetInt1(), 8);
        EXPECT_STREQ(action.GetString1(), "OSTAR1");
        EXPECT_EQ(action.GetDest(), CPoint(30 + int(walkers.size()), 40));
        walkers.push_back(nMember);
    }
    EXPECT_EQ(walkers, (std::vector<int32_t>{party[0]->GetId(), party[1]->GetId(), party[2]->GetId()}));
    EXPECT_TRUE(Records(0).empty());
}

using PartyQueriesBackpackTest = PartyServicesTest;

TEST_F(PartyQueriesBackpackTest, PlaceItemInInventoryFindsRoomOrQueuesTheItem)
{
    Start();
    OpenSession(0);  // the other machines hear of each placement
    struct Case {
        const char* what;
        uint32_t itemFlags;      // of the new item
        int filled;              // backpack slots from 33 down that hold items
        uint32_t filledFlags;    // their flags
        int loose;               // one of them whose item may not stay, -1 none
        int expectedSlot;        // where the new item lands, -1 nowhere
        int expectedQueued;      // objects queued for deletion
    } cases[] = {
        {"empty backpack", 1, 0, 1, -1, 33, 0},
        {"highest slots full", 1, 3, 1, -1, 30, 0},
        {"full, one loose item", 1, 16, 1, 25, 25, 1},
        {"full, all kept", 1, 16, 1, -1, -1, 1},
        {"item may not stay", 0, 0, 1, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* pSprite = Member();
        CItem** slots = pSprite->GetEquipment().m_items;
        for (int i = 0; i < c.filled; i++)
            slots[33 - i] = Item("KEPT", c.loose == 33 - i ? 0 : c.filledFlags);
        int nQueued = m_pGame->GetQueuedDeletionCount();
        int nMessages = Packets().CountSent('C', CMessageEquipmentState::kSubtype);
        CItem* pItem = Item("NEWITEM", c.itemFlags);
        m_pGame->PlaceItemInInventory(pItem, pSprite->GetId());
        EXPECT_EQ(m_pGame->GetQueuedDeletionCount() - nQueued, c.expectedQueued);
        bool bPlaced = c.expectedSlot != -1;
        if (bPlaced) {
            EXPECT_EQ(slots[c.expectedSlot], pItem);
        }
        EXPECT_EQ(Packets().CountSent('C', CMessageEquipmentState::kSubtype) - nMessages, bPlaced ? 1 : 0);
        uint8_t bWasRequest;
        m_pGame->RemoveCharacterFromParty(pSprite->GetId(), bWasRequest);
    }
    m_pGame->DeleteQueuedObjects();
    m_pGame->PlaceItemInInventory(Item("NEWITEM", 1), -1);  // no creature: queued
    EXPECT_EQ(m_pGame->GetQueuedDeletionCount(), 1);
}

TEST_F(PartyQueriesBackpackTest, NamesShowOverCreaturesInViewOnExploredCells)
{
    WriteArea("OSVALE", 640, 480);
    Start();
    CGameArea* pArea = m_pGame->LoadArea("OSVALE", 0, 0, 0);
    m_pGame->SetVisibleArea(pArea->GetAreaNumber());
    ASSERT_TRUE(view_fixture::ActivateView(pArea->GetAreaView(), CSize(640, 480), CRect(0, 0, 200, 100)));
    pArea->SetViewPosition(CPoint(0, 0), true);
    pArea->GetVisibility().ExploreAll();
    CGameSprite* pInView = Member();
    CGameSprite* pOutside = Member();
    pInView->AddToArea(pArea, CPoint(40, 40), 0, CGameArea::kListFront);
    pArea->UpdateObjectLists();
    pOutside->AddToArea(pArea, CPoint(400, 40), 0, CGameArea::kListFront);
    pArea->UpdateObjectLists();
    m_pGame->ShowCreatureNamesInView(0xFF00FF);
    EXPECT_EQ(pInView->GetTooltipUpdateCount(), 1);
    EXPECT_EQ(pInView->GetFloatingTextColor(), 0xFF00FFu);
    EXPECT_EQ(pOutside->GetTooltipUpdateCount(), 0);

    pArea->GetVisibility().UnexploreAll();
    m_pGame->ShowCreatureNamesInView(0xFF00FF);
    EXPECT_EQ(pInView->GetTooltipUpdateCount(), 1);
}

}  // namespace
