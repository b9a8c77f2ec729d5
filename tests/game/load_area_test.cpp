// Areas brought into the game: a client's fetch from the host and its
// failure, the characters outside the party who come back with their area
// (replaced by a stronger self, or with a portrait that would clash with the
// protagonist's), and the containers that wait for an area.
#include "game_fixture.h"

#include <algorithm>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/area_writer.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/TlkTable.h"

namespace {

class LoadAreaFetchTest : public VisGameTest {
protected:
    // An area file with a ground container at each point.
    static area_writer::Bytes AreaBytes(const std::vector<CPoint>& containers = {})
    {
        area_writer::Area a;
        for (const CPoint& pt : containers)
            a.records[area_writer::kContainers].push_back(area_writer::Rec(area_writer::kSize[area_writer::kContainers])
                                                              .Pt(0x20, uint16_t(pt.x), uint16_t(pt.y))
                                                              .U16(0x24, 4)
                                                              .b);
        return area_writer::Write(a);
    }
    void WriteArea(const std::string& name, const std::vector<CPoint>& containers = {}) const
    {
        area_writer::Bytes bytes = AreaBytes(containers);
        WriteOverride(name + ".are", std::string(bytes.begin(), bytes.end()));
    }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }

    // A creature of the installation's records, kept outside the party and
    // remembering the area.
    CGameSprite* Waiting(const char* pszResource, const char* pszArea, const CPoint& pt)
    {
        CGameSprite* pSprite = LoadCreature(pszResource);
        EXPECT_NE(pSprite, nullptr);
        uint8_t bWasRequest;
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        EXPECT_TRUE(m_pGame->RemoveCharacterFromParty(pSprite->GetId(), bWasRequest));
        CResRef area;
        area = pszArea;
        pSprite->SetAreaName(area);
        pSprite->SetPosition(pt);
        return pSprite;
    }
    static CGameSprite* Sprite(int32_t nId)
    {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetObjectType() != CGameObject::kTypeSprite)
            return nullptr;
        return static_cast<CGameSprite*>(pObject);
    }
    std::vector<int32_t> LeftParty() const
    {
        std::vector<int32_t> ids;
        for (POSITION pos = m_pGame->GetLeftParty().GetHeadPosition(); pos != nullptr;)
            ids.push_back(int32_t(m_pGame->GetLeftParty().GetNext(pos)));
        return ids;
    }
};

// An answer whose data stops short of the size it announces.
std::vector<uint8_t> CutShort(std::vector<uint8_t> p)
{
    p.resize(p.size() - 4);
    return p;
}

TEST_F(LoadAreaFetchTest, AClientFetchesTheAreaFromTheHost)
{
    Start();
    OpenSession(1);
    Packets().Inject(101, 'R', 'R', ResourceAnswer("OSMIRE", 1010, AreaBytes({CPoint(40, 50)})));
    CGameArea* pArea = m_pGame->LoadArea("osmire", 0, 1, 0);
    ASSERT_NE(pArea, nullptr);  // the installation has no such area
    EXPECT_EQ(pArea->GetContainers().size(), 1u);
    ASSERT_EQ(Packets().CountSent('R', 'D'), 1);
    const CPacket& request = Packets().GetSent().back();
    EXPECT_EQ(request.m_nPlayerId, 101);
    EXPECT_EQ(request.m_payload, std::vector<uint8_t>({0xF2, 0x03, 0, 0, 'O', 'S', 'M', 'I', 'R', 'E'}));
    EXPECT_EQ(m_pApp->GetProgressBar().GetProgress(), 8000000);
    EXPECT_EQ(m_pApp->GetProgressBar().GetWaiting(), 0);
    EXPECT_TRUE(m_pApp->GetNetwork().IsSessionOpen());
}

// A fetch that the caller shows no progress for brings up the progress
// screen with its title and text (9886, 9885) and takes it down when the
// area is in, or when the fetch fails; with the caller's progress it stays
// down. Hiding keeps the texts it was shown with.
TEST_F(LoadAreaFetchTest, LoadAreaProgressScreenComesAndGoesWithAFetch)
{
    Start();
    CProgressDisplay& screen = m_pApp->GetProgressDisplay();
    struct Case {
        const char* pszArea;
        bool bAnswer;      // the host has the area
        uint8_t bProgress; // the caller shows progress
        uint32_t nTitle;   // what the screen was shown with; 0 never shown
    } cases[] = {
        {"OSTAR5", true, 0, 9886},
        {"OSTAR6", false, 0, 9886},
        {"OSTAR7", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszArea);
        OpenSession(1);
        screen.Show(0, 0);
        screen.Hide();
        Packets().Inject(101, 'R', 'R', ResourceAnswer(c.pszArea, 1010, c.bAnswer ? AreaBytes() : area_writer::Bytes()));
        EXPECT_EQ(m_pGame->LoadArea(c.pszArea, 0, 1, c.bProgress) != nullptr, c.bAnswer);
        EXPECT_FALSE(screen.IsShown());
        EXPECT_EQ(screen.GetTitle(), c.nTitle);
        EXPECT_EQ(screen.GetText(), c.nTitle != 0 ? 9885u : 0u);
        if (c.bAnswer && c.bProgress == 0) {
            EXPECT_EQ(m_pApp->GetProgressBar().GetProgress(), 8000000);
        }
    }
}

TEST_F(LoadAreaFetchTest, AFailedFetchClosesTheSessionAndFreesTheSlot)
{
    WriteArea("OSVALE");
    Start();
    m_pGame->LoadArea("OSVALE", 0, 0, 0);  // slot 0 stays taken
    struct Case {
        const char* what;
        bool hostGone;             // the request cannot be sent
        std::vector<uint8_t> answer;  // the host's answer, when any
    } cases[] = {
        {"host without the area", false, ResourceAnswer("OSMIRE", 1010, {})},
        {"answer cut short", false, CutShort(ResourceAnswer("OSMIRE", 1010, AreaBytes()))},
        {"host gone", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSession(1);
        if (c.hostGone)
            m_pApp->GetNetwork().RemovePlayer(101, true);
        else if (!c.answer.empty())
            Packets().Inject(101, 'R', 'R', c.answer);
        EXPECT_EQ(m_pGame->LoadArea("OSMIRE", 0, 1, 0), nullptr);
        EXPECT_FALSE(m_pApp->GetNetwork().IsSessionOpen());
        EXPECT_NE(m_pGame->GetArea(0), nullptr);
        EXPECT_EQ(m_pGame->GetArea(1), nullptr);
        EXPECT_EQ(m_pGame->GetLoadedArea(CResRef() = "OSMIRE"), nullptr);
    }
}

TEST_F(LoadAreaFetchTest, TheHostAnswersAResourceRequest)
{
    WriteArea("OSVALE");
    Start();
    OpenSession(0);
    Packets().Inject(102, 'R', 'D', {0xF2, 0x03, 0, 0, 'O', 'S', 'V', 'A', 'L', 'E'});
    Packets().Inject(102, 'R', 'D', {0xF2, 0x03, 0, 0, 'O', 'S', 'G', 'L', 'E', 'N'});
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    ASSERT_EQ(Packets().CountSent('R', 'R'), 2);
    const CPacket& found = Packets().GetSent()[0];
    EXPECT_EQ(found.m_nPlayerId, 102);
    EXPECT_EQ(found.m_payload, ResourceAnswer("OSVALE", 1010, AreaBytes()));
    EXPECT_EQ(Packets().GetSent()[1].m_payload, ResourceAnswer("OSGLEN", 1010, {}));

    // The talk-table overrides, whatever the name asked: the file as the
    // host builds it now, and 8 zero bytes.
    Packets().Inject(102, 'R', 'D', {0xF3, 0x03, 0, 0, 'D', 'E', 'F', 'A', 'U', 'L', 'T'});
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    ASSERT_EQ(Packets().CountSent('R', 'R'), 3);
    CTlkOverride& overrides = m_pApp->GetTlkTable().m_override;
    std::vector<uint8_t> file(size_t(std::max(overrides.GetFileSize(), 0)));
    file.resize(size_t(overrides.CopyFile(file.data(), int32_t(file.size()))));
    file.insert(file.end(), 8, 0);
    EXPECT_EQ(Packets().GetSent()[2].m_payload, ResourceAnswer("DEFAULT", 1011, file));
}

class LoadAreaReturningCharactersTest : public LoadAreaFetchTest {
protected:
    void SetUp() override
    {
        LoadAreaFetchTest::SetUp();
        WriteArea("OSVALE");
        WriteOverride("NPCLevel.2da", "2DA V1.0\n****\n   4 5 6\n"
                                      "ORVANTH ORVAN4 ORVAN5 ORVAN6\nMIRETH **** **** MIRETH6\n");
        WriteOverride("Portrait.2da", "2DA V1.0\n****\n   REPLACEMENT\n"
                                      "HEROS OTHERS\nHEROL OTHERL\nTORVASKM TORVASKX\n");
        cre_writer::Creature leader;
        leader.levels[0] = 5;
        leader.portraitSmall = "HEROS";
        leader.portraitLarge = "HEROM";
        WriteCreature("LEADER", leader);
        for (const char* pszName : {"ORVANTH", "MIRETH", "KEEPER"}) {
            cre_writer::Creature c;
            c.levels[0] = 3;
            c.scriptName = pszName == std::string("KEEPER") ? "ORVANTH" : pszName;
            c.flags = pszName == std::string("KEEPER") ? CGameSprite::kFlagKeepLevel : 0;
            WriteCreature(pszName, c);
        }
        cre_writer::Creature stronger;
        stronger.levels[0] = 5;
        stronger.scriptName = "ORVANTH";
        WriteCreature("ORVAN5", stronger);
    }
    // A party of one at level 5: the protagonist.
    CGameSprite* Lead()
    {
        CGameSprite* pLeader = LoadCreature("LEADER");
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pLeader->GetId(), -1));
        return pLeader;
    }
};

TEST_F(LoadAreaReturningCharactersTest, AnOutgrownCharacterGivesWayToItsStrongerSelf)
{
    Start();
    Lead();
    CGameSprite* pWeak = Waiting("ORVANTH", "OSVALE", CPoint(70, 80));
    pWeak->SetTimesTalkedTo(3);
    int32_t nWeak = pWeak->GetId();
    CGameSprite* pNoCell = Waiting("MIRETH", "OSVALE", CPoint(10, 10));
    CGameSprite* pKeeper = Waiting("KEEPER", "OSVALE", CPoint(20, 20));
    CGameSprite* pElsewhere = Waiting("MIRETH", "OSFORD", CPoint(30, 30));

    CGameArea* pArea = m_pGame->LoadArea("OSVALE", 0, 0, 0);
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(Sprite(nWeak), nullptr);
    std::vector<int32_t> left = LeftParty();
    ASSERT_EQ(left.size(), 4u);
    CGameSprite* pStrong = Sprite(left[3]);  // the oldest leaver, in its old place
    ASSERT_NE(pStrong, nullptr);
    EXPECT_NE(left[3], nWeak);
    EXPECT_EQ(pStrong->GetResRef(), "ORVAN5");
    EXPECT_EQ(pStrong->GetActiveStats().m_level1, 5);
    EXPECT_EQ(pStrong->GetArea(), pArea);
    EXPECT_EQ(pStrong->GetPosition(), CPoint(70, 80));
    EXPECT_EQ(pStrong->GetTimesTalkedTo(), 3u);
    CGameVariable* pNamed = m_pGame->GetSecondVariables().Find("ORVANTH");
    ASSERT_NE(pNamed, nullptr);
    EXPECT_EQ(pNamed->m_nValue, pStrong->GetId());

    EXPECT_EQ(pNoCell->GetArea(), pArea);  // "****": kept as it is
    EXPECT_EQ(pKeeper->GetArea(), pArea);  // keeps its own level
    EXPECT_EQ(pElsewhere->GetArea(), nullptr);
}

TEST_F(LoadAreaReturningCharactersTest, AMissingReplacementLeavesTheCharacterOut)
{
    WriteOverride("NPCLevel.2da", "2DA V1.0\n****\n   5\nORVANTH NOSUCH\n");
    Start();
    Lead();
    int32_t nWeak = Waiting("ORVANTH", "OSVALE", CPoint(70, 80))->GetId();
    ASSERT_NE(m_pGame->LoadArea("OSVALE", 0, 0, 0), nullptr);
    EXPECT_EQ(Sprite(nWeak), nullptr);
    EXPECT_TRUE(LeftParty().empty());
}

TEST_F(LoadAreaReturningCharactersTest, PortraitsThatClashWithTheProtagonistsAreReplaced)
{
    WriteOverride("NPCLevel.2da", "2DA V1.0\n****\n   5\n");
    Start();
    Lead();
    struct Case {
        const char* small;
        const char* large;
        const char* expectedSmall;
        const char* expectedLarge;
    } cases[] = {
        {"HEROS", "OWNM", "OTHERS", "OWNM"},    // small clashes
        {"OWNS", "HEROM", "OWNS", "OTHERL"},    // large clashes: its female form is looked up
        {"OWNS", "OWNM", "OWNS", "OWNM"},       // no clash
    };
    std::vector<CGameSprite*> sprites;
    for (const Case& c : cases) {
        CGameSprite* pSprite = Waiting("MIRETH", "OSVALE", CPoint(5, 5));
        CResRef small, large;
        small = c.small;
        large = c.large;
        pSprite->SetPortraitSmall(small);
        pSprite->SetPortraitLarge(large);
        sprites.push_back(pSprite);
    }
    ASSERT_NE(m_pGame->LoadArea("OSVALE", 0, 0, 0), nullptr);
    for (size_t i = 0; i < sprites.size(); i++) {
        EXPECT_EQ(sprites[i]->GetPortraitSmall(), cases[i].expectedSmall) << i;
        EXPECT_EQ(sprites[i]->GetPortraitLarge(), cases[i].expectedLarge) << i;
    }
}

TEST_F(LoadAreaReturningCharactersTest, TheOneNameIsLookedUpAsItStands)
{
    WriteOverride("NPCLevel.2da", "2DA V1.0\n****\n   5\n");
    cre_writer::Creature leader;
    leader.levels[0] = 5;
    leader.portraitLarge = "TORVASKM";
    WriteCreature("LEADER", leader);
    Start();
    Lead();
    CGameSprite* pSprite = Waiting("MIRETH", "OSVALE", CPoint(5, 5));
    pSprite->SetPortraitLarge(CResRef() = "TORVASKM");
    ASSERT_NE(m_pGame->LoadArea("OSVALE", 0, 0, 0), nullptr);
    EXPECT_EQ(pSprite->GetPortraitLarge(), "TORVASKX");
}

TEST_F(LoadAreaReturningCharactersTest, CharactersOfAnAreaAreSentOnByMessage)
{
    Start();
    CGameSprite* pHere = Waiting("MIRETH", "OSVALE", CPoint(15, 25));
    CGameSprite* pThere = Waiting("MIRETH", "OSFORD", CPoint(15, 25));
    m_pGame->MoveCharactersOfArea("OSVALE", "OSCRAG", CPoint(0, 0), 77);
    m_pGame->MoveCharactersOfArea("", "OSCRAG", CPoint(0, 0), 77);  // nothing without both names
    auto& handler = m_pApp->GetObjectMessageHandler();
    ASSERT_EQ(handler.GetQueuedCount(), 1);
    auto* pMove = dynamic_cast<const CMessageMoveToArea*>(handler.GetQueued(0));
    ASSERT_NE(pMove, nullptr);
    EXPECT_EQ(pMove->GetSource(), 77);
    EXPECT_EQ(pMove->GetTarget(), pHere->GetId());
    EXPECT_NE(pMove->GetTarget(), pThere->GetId());
}

// Waiting containers: each record holds one item named after its index.
class LoadAreaArrivalsTest : public LoadAreaFetchTest {
protected:
    void Queue(const std::vector<CPoint>& positions)
    {
        for (size_t i = 0; i < positions.size(); i++) {
            auto* pRecord = new CPendingContainer;
            pRecord->m_nX = int16_t(positions[i].x);
            pRecord->m_nY = int16_t(positions[i].y);
            int16_t rect[4] = {int16_t(positions[i].x - 8), int16_t(positions[i].y - 6), int16_t(positions[i].x + 9),
                               int16_t(positions[i].y + 7)};
            std::copy(rect, rect + 4, pRecord->m_rect);
            pRecord->m_pOutline = new int16_t[2]{int16_t(positions[i].x), int16_t(positions[i].y)};
            pRecord->m_nOutlinePoints = 1;
            pRecord->m_pItems = new uint8_t[CItemRecord::kSize]();
            std::string name = "OSITEM" + std::to_string(i);
            std::copy(name.begin(), name.end(), pRecord->m_pItems);
            pRecord->m_nItems = 1;
            m_pGame->GetArrivals().AddTail(pRecord);
        }
    }
    static CGameContainer* At(CGameArea* pArea, const CPoint& pt)
    {
        for (const auto& p : pArea->GetContainers())
            if (p->GetPosition() == pt)
                return p.get();
        return nullptr;
    }
};

TEST_F(LoadAreaArrivalsTest, RecordsWithAnOffsetBecomeOneContainerElseEachFindsItsOwn)
{
    const CPoint existing(100, 100);
    struct Case {
        const char* what;
        CPoint offset;
        std::vector<std::pair<CPoint, int>> expected;  // container and item count
    } cases[] = {
        {"offset on a container", CPoint(100, 100), {{existing, 3}}},
        {"offset on open ground", CPoint(300, 200), {{existing, 0}, {CPoint(300, 200), 3}}},
        {"no offset", CPoint(0, 0), {{existing, 1}, {CPoint(50, 50), 1}, {CPoint(60, 60), 1}}},
    };
    for (int n = 0; n < 3; n++)
        WriteArea("OSYRD" + std::to_string(n), {existing});
    Start();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "OSYRD" + std::to_string(n++);
        Queue({existing, CPoint(50, 50), CPoint(60, 60)});
        m_pGame->SetArrivals(name.c_str(), c.offset);
        CGameArea* pArea = m_pGame->LoadArea(name.c_str(), 0, 0, 0);
        ASSERT_NE(pArea, nullptr);
        EXPECT_EQ(pArea->GetContainers().size(), c.expected.size());
        // A container found there takes its items through set-item
        // messages: they join when the handler runs them.
        ASSERT_NE(At(pArea, existing), nullptr);
        EXPECT_EQ(At(pArea, existing)->GetItemCount(), 0);
        m_pApp->GetObjectMessageHandler().Update();
        for (const auto& [pt, nItems] : c.expected) {
            CGameContainer* pContainer = At(pArea, pt);
            ASSERT_NE(pContainer, nullptr) << pt.x;
            EXPECT_EQ(pContainer->GetItemCount(), nItems) << pt.x;
            // Only the piles the records built carry the mark.
            EXPECT_EQ(pContainer->IsBuiltFromPending(), pt != existing) << pt.x;
        }
        EXPECT_TRUE(m_pGame->GetArrivals().IsEmpty());
    }
    // A built pile takes the records' outline, moved with them.
    CGameContainer* pPile = At(m_pGame->GetLoadedArea(CResRef() = "OSYRD1"), CPoint(300, 200));
    ASSERT_NE(pPile, nullptr);
    EXPECT_EQ(pPile->m_outline, CPointList{CPoint(300, 200)});
    EXPECT_EQ(pPile->m_rBounds.left, 292);
    EXPECT_EQ(pPile->GetItem(2)->GetResRef(), "OSITEM2");
}

TEST_F(LoadAreaArrivalsTest, RecordsForAnotherAreaWait)
{
    WriteArea("OSVALE");
    Start();
    Queue({CPoint(10, 10)});
    m_pGame->SetArrivals("OSFORD", CPoint(0, 0));
    ASSERT_NE(m_pGame->LoadArea("OSVALE", 0, 0, 0), nullptr);
    EXPECT_EQ(m_pGame->GetArrivals().GetCount(), 1);
}

}  // namespace
