// Areas loaded into the game's slots, and the session's remote ids: the
// host's queues of control changes and deletions with their wire forms, the
// matching of area objects by serial offset on a client, and the area table
// that never holds more than six areas.
#include "game_fixture.h"

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/area_writer.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "messages/GameMessages.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "script/GameObject.h"

namespace {

class RemoteIdMapSessionTest : public VisGameTest {
protected:
    // An area with nDoors doors, in the installation as "<name>.are".
    void WriteArea(const std::string& name, int nDoors) const
    {
        area_writer::Bytes bytes = AreaBytes(nDoors);
        WriteOverride(name + ".are", std::string(bytes.begin(), bytes.end()));
    }
    static area_writer::Bytes AreaBytes(int nDoors)
    {
        area_writer::Area a;
        for (int i = 0; i < nDoors; i++)
            a.records[area_writer::kDoors].push_back(
                area_writer::Rec(area_writer::kSize[area_writer::kDoors]).Name(0, "Door" + std::to_string(i)).b);
        return area_writer::Write(a);
    }
    // The host's answer to a client's fetch of the area ('R','R').
    void AnswerFetch(const std::string& name, int nDoors)
    {
        Packets().Inject(101, 'R', 'R', ResourceAnswer(name, 1010, AreaBytes(nDoors)));
    }

    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    CRemoteIdMap& Ids() { return m_pGame->GetRemoteIdMap(); }

    static CGameObject* Object(int32_t nId)
    {
        CGameObject* pObject = nullptr;
        CObjectTable::GetObject(nId, pObject);
        return pObject;
    }
    static int32_t DoorId(CGameArea* pArea, int n);
};

int32_t RemoteIdMapSessionTest::DoorId(CGameArea* pArea, int n)
{
    return pArea->GetDoors()[size_t(n)]->GetId();
}

void PutU16(std::vector<uint8_t>& out, uint16_t n)
{
    out.push_back(uint8_t(n));
    out.push_back(uint8_t(n >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t n)
{
    PutU16(out, uint16_t(n));
    PutU16(out, uint16_t(n >> 16));
}

using LoadAreaTest = RemoteIdMapSessionTest;

TEST_F(LoadAreaTest, SlotsKeysAndTheLoadedArea)
{
    WriteArea("OSVALE", 0);
    Start();
    CGameArea* pArea = m_pGame->LoadArea("osvale", 3, 0, 0);
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->GetAreaNumber(), 0);
    EXPECT_EQ(m_pGame->GetArea(0), pArea);

    m_pApp->GetProgressBar().SetProgress(0);
    // The view takes the game's zoom, and storing it back keeps the same
    // percent (1.14 as a float is a hair below 1.14).
    m_pGame->SetZoomPercent(114);
    EXPECT_EQ(m_pGame->LoadArea("OSVALE", 0, 0, 1), pArea);
    EXPECT_EQ(m_pApp->GetProgressBar().GetProgress(), 3000000);
    EXPECT_FLOAT_EQ(pArea->GetAreaView().GetZoom(), 1.14f);
    EXPECT_EQ(m_pGame->GetZoomPercent(), 114);

    EXPECT_EQ(m_pGame->LoadArea("OSGLEN", 0, 0, 0), nullptr);  // no such resource
    EXPECT_EQ(m_pGame->GetArea(1), nullptr);
    for (int i = 1; i < CVisGame::kAreaSlots; i++)
        m_pGame->SetArea(i, new CGameArea(uint8_t(i)));
    WriteArea("OSFORD", 0);
    EXPECT_EQ(m_pGame->LoadArea("OSFORD", 0, 0, 0), nullptr);  // twelve slots used
}

TEST_F(LoadAreaTest, InASessionAreasGetNegativeKeysAndEveryPlayerHearsOfThem)
{
    WriteArea("OSVALE", 0);
    WriteArea("OSFORD", 0);
    Start();
    OpenSession(0);
    m_pGame->GetMultiplayerSettings().SetOptionJ(1);
    CGameArea* pFirst = m_pGame->LoadArea("OSVALE", 4, 1, 0);
    CGameArea* pSecond = m_pGame->LoadArea("OSFORD", 255, 0, 0);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pFirst->m_nKey, -1);
    EXPECT_EQ(pSecond->m_nKey, -2);
    EXPECT_LT(m_pGame->GetAreaLoadSelector(), 6);

    ASSERT_EQ(Packets().CountSent('R', 'S'), 2);
    const CPacket& notice = Packets().GetSent().front();
    EXPECT_EQ(notice.m_nFlags, 0x300u);
    const std::vector<uint8_t> expected = {0xF2, 0x03, 0, 0, 4, 1, 0, 0, 'O', 'S', 'V', 'A', 'L', 'E'};
    EXPECT_EQ(notice.m_payload, expected);
}

TEST_F(LoadAreaTest, AReceivedAreaNoticeLoadsTheArea)
{
    WriteArea("OSVALE", 0);
    Start();
    OpenSession(1);
    std::vector<uint8_t> payload = {0xF2, 0x03, 0, 0, 2, 0, 0, 0, 'O', 'S', 'V', 'A', 'L', 'E'};
    Packets().Inject(101, 'R', 'S', payload);
    AnswerFetch("OSVALE", 0);  // the area comes from the host
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_NE(m_pGame->GetLoadedArea(CResRef() = "OSVALE"), nullptr);
}

TEST_F(RemoteIdMapSessionTest, TheHostHandsAreaObjectsToItselfAndSendsTheChanges)
{
    WriteArea("OSVALE", 2);
    Start();
    OpenSession(0);
    CGameArea* pArea = m_pGame->LoadArea("OSVALE", 0, 0, 0);
    ASSERT_NE(pArea, nullptr);
    int32_t nDoor = DoorId(pArea, 1);
    EXPECT_EQ(Object(nDoor)->GetControllingPlayer(), 101);
    int32_t nLocal;
    ASSERT_TRUE(Ids().Find(-1, nDoor, nLocal));
    EXPECT_EQ(nLocal, nDoor);
    ASSERT_TRUE(Ids().HasPairs());

    Ids().SendQueued();
    ASSERT_EQ(Packets().CountSent('O', 'C'), 1);
    const CPacket& sent = Packets().GetSent().back();
    EXPECT_EQ(sent.m_nFlags, 0x300u);
    std::vector<uint8_t> expected;
    PutU16(expected, 1);
    expected.push_back(6);
    for (char c : std::string("OSVALE"))
        expected.push_back(uint8_t(c));
    PutU32(expected, 0xFFFFFFFF);
    PutU16(expected, uint16_t(pArea->m_nFirstSerial));
    // The area's script runner, its doors, then the circles object it made
    // last, which every machine keeps as its own.
    int32_t nCircles = -1;
    const CGameArea::CObjectIdList& ambient = pArea->GetLiveList(CGameArea::kListAmbient);
    for (POSITION pos = ambient.GetHeadPosition(); pos != nullptr;) {
        const int32_t nId = int32_t(ambient.GetNext(pos));
        if (Object(nId) != nullptr && Object(nId)->GetObjectType() == CGameObject::kTypeMarker)
            nCircles = nId;
    }
    ASSERT_NE(nCircles, -1);
    PutU16(expected, 4);
    for (int32_t nId : {pArea->GetScriptRunnerId(), DoorId(pArea, 0), DoorId(pArea, 1), nCircles}) {
        for (uint32_t n : {0xFFFFFFFFu, uint32_t(nId), 101u, uint32_t(nId)})
            PutU32(expected, n);
        expected.push_back(nId == nCircles ? 1 : 0);
    }
    EXPECT_EQ(sent.m_payload, expected);
    EXPECT_FALSE(Ids().HasPairs());
    EXPECT_EQ(Ids().GetWaitingAreaCount(), 0);
}

// An area registered without objects of its own, as when its objects were
// handed over before.
void RegisterEmptyArea(CRemoteIdMap& ids, CGameArea& area)
{
    area.SetResRef(CResRef() = "OSGATE");
    area.m_nKey = -50;
    area.m_nFirstSerial = CObjectTable::GetNextSerial();
    ASSERT_TRUE(ids.RegisterArea(&area));
}

TEST_F(RemoteIdMapSessionTest, WaitingAreasAloneSendNothing)
{
    Start();
    OpenSession(0);
    CGameArea area;
    RegisterEmptyArea(Ids(), area);
    EXPECT_EQ(Ids().GetWaitingAreaCount(), 1);
    std::vector<uint8_t> payload;
    EXPECT_FALSE(Ids().Marshal(payload));
    Ids().SendQueued();
    EXPECT_EQ(Packets().CountSent('O', 'C'), 0);
}

TEST_F(RemoteIdMapSessionTest, ASeventhAreaSendsTheSixWaitingOnesFirst)
{
    for (int i = 1; i < 8; i++)
        WriteArea("OSYRD" + std::to_string(i), 1);
    Start();
    OpenSession(0);
    CGameArea empty;
    RegisterEmptyArea(Ids(), empty);  // no change names it
    for (int i = 1; i < 7; i++)
        ASSERT_NE(m_pGame->LoadArea((std::string("OSYRD") + char('0' + i)).c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(Packets().CountSent('O', 'C'), 0);  // the empty one gave way
    EXPECT_EQ(Ids().GetWaitingAreaCount(), 6);

    ASSERT_NE(m_pGame->LoadArea("OSYRD7", 0, 0, 0), nullptr);
    ASSERT_EQ(Packets().CountSent('O', 'C'), 1);
    const std::vector<uint8_t>& flushed = Packets().GetSent().back().m_payload;
    EXPECT_EQ(ReadLE16(flushed.data()), 6);
    EXPECT_EQ(flushed.size(), 2 + 6 * (1 + 6 + 6) + 2 + 6 * 3 * 17u);
    EXPECT_EQ(Ids().GetWaitingAreaCount(), 1);
    std::vector<uint8_t> next;
    ASSERT_TRUE(Ids().Marshal(next));
    EXPECT_EQ(ReadLE16(next.data()), 1);
    EXPECT_EQ(ReadLE16(&next[2 + 1 + 6 + 6]), 3);  // its own script runner, door and circles
}

// The host's area OSVALE has key -5 and first serial 40 there; its second
// door (serial 42, after the script runner and the first door) goes to
// player 101 under id 9999.
std::vector<uint8_t> HostChanges()
{
    std::vector<uint8_t> p;
    PutU16(p, 1);
    p.push_back(6);
    for (char c : std::string("OSVALE"))
        p.push_back(uint8_t(c));
    PutU32(p, uint32_t(-5));
    PutU16(p, 40);
    PutU16(p, 1);
    for (uint32_t n : {uint32_t(-5), (3u << 16) | 42u, 101u, 9999u})
        PutU32(p, n);
    p.push_back(0);
    return p;
}

TEST_F(RemoteIdMapSessionTest, AClientLoadsTheNamedAreaAndMatchesItsObjectBySerial)
{
    WriteArea("OSVALE", 2);
    Start();
    OpenSession(1);
    Packets().Inject(101, 'O', 'C', HostChanges());
    AnswerFetch("OSVALE", 2);  // the area comes from the host
    m_pApp->GetMultiplayerMessages().ProcessPackets();

    CGameArea* pArea = m_pGame->GetLoadedArea(CResRef() = "OSVALE");
    ASSERT_NE(pArea, nullptr);
    int32_t nSecond = DoorId(pArea, 1);
    int32_t nLocal = -1;
    ASSERT_TRUE(Ids().Find(101, 9999, nLocal));
    EXPECT_EQ(nLocal, nSecond);
    EXPECT_EQ(Object(nSecond)->GetControllingPlayer(), 101);
    EXPECT_EQ(Object(nSecond)->GetRemoteObjectId(), 9999);
    EXPECT_NE(Object(DoorId(pArea, 0))->GetControllingPlayer(), 101);
    EXPECT_FALSE(Ids().HasPairs());  // only the host queues

    // The same from a player who is not the host changes nothing.
    std::vector<uint8_t> other = HostChanges();
    WriteLE32(&other[other.size() - 5], 7777);
    Packets().Inject(103, 'O', 'C', other);
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_FALSE(Ids().Find(101, 7777, nLocal));
}

TEST_F(RemoteIdMapSessionTest, ControlChangesThatDoNotFitAreDroppedWhole)
{
    Start();
    OpenSession(1);
    const std::vector<uint8_t> good = HostChanges();
    int32_t nEntries = Ids().GetEntryCount();
    for (size_t n = 0; n < good.size(); n++)
        EXPECT_FALSE(Ids().Unmarshal(good.data(), uint32_t(n))) << n;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> longName = good;
    longName[2] = 9;
    std::vector<uint8_t> sevenAreas = good;
    sevenAreas[0] = 7;
    for (const auto* p : {&longer, &longName, &sevenAreas})
        EXPECT_FALSE(Ids().Unmarshal(p->data(), uint32_t(p->size())));
    EXPECT_EQ(Ids().GetEntryCount(), nEntries);
    EXPECT_EQ(m_pGame->GetLoadedArea(CResRef() = "OSVALE"), nullptr);
}

TEST_F(RemoteIdMapSessionTest, DeletionsQueueOnTheHostAndDeleteOnAClient)
{
    Start();
    OpenSession(0);
    Ids().QueueDelete(102, 0x10005);
    Ids().QueueDelete(103, 7);
    std::vector<uint8_t> payload;
    ASSERT_TRUE(Ids().MarshalDeleteQueue(payload));
    std::vector<uint8_t> expected;
    PutU16(expected, 2);
    for (uint32_t n : {102u, 0x10005u, 103u, 7u})
        PutU32(expected, n);
    EXPECT_EQ(payload, expected);
    EXPECT_FALSE(Ids().MarshalDeleteQueue(payload));
    m_pApp->GetNetwork().CloseSession(true);

    OpenSession(2);
    auto* pObject = new CGameObject;
    int32_t nId;
    ASSERT_EQ(CObjectTable::Add(nId, pObject), 0);
    Ids().Add(102, 0x10005, nId, 0);
    Ids().QueueDelete(102, 0x10005);  // only the host queues
    EXPECT_FALSE(Ids().HasDeletes());
    std::vector<uint8_t> cut(expected.begin(), expected.end() - 1);
    Packets().Inject(101, 'O', 'D', cut);
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Object(nId), pObject);
    Packets().Inject(101, 'O', 'D', expected);
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Object(nId), nullptr);
}

TEST_F(RemoteIdMapSessionTest, ObjectsOfAPlayerWhoLeftAreTakenOver)
{
    Start();
    OpenSession(0);
    auto* pObject = new CGameObject;
    int32_t nId;
    ASSERT_EQ(CObjectTable::Add(nId, pObject), 0);
    ASSERT_TRUE(Ids().Add(102, 0x20001, nId, 1));
    Ids().RemapPlayerObjects(102);
    EXPECT_EQ(pObject->GetControllingPlayer(), 101);
    EXPECT_EQ(pObject->GetRemoteObjectId(), nId);
    std::vector<uint8_t> payload;
    ASSERT_TRUE(Ids().Marshal(payload));
    EXPECT_EQ(payload.size(), 2u + 2 + 17);
}

TEST_F(RemoteIdMapSessionTest, ACreatureHandedOverStartsAfresh)
{
    Start();
    OpenSession(0);
    std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature());
    auto* pPlain = new CGameSprite(record.data(), uint32_t(record.size()), "HANDED");
    auto* pKeeper = new CGameSprite(record.data(), uint32_t(record.size()), "HANDED");
    CItemEffectRecord effect;
    InitItemEffect(effect, 112);
    effect.m_nTiming = 1;
    // Held in the list without running: applied, it would destroy a weapon.
    pKeeper->GetTimedEffectList().AddEffect(CGameEffect::DecodeEffect(effect, CPoint(), -1, CPoint(), -1));
    for (CGameSprite* p : {pPlain, pKeeper}) {
        p->GetEquipment().m_items[34] = new CItem;
        p->SetCachedState();
        p->SetDialogState(5, 0);
    }
    int nSent = Packets().CountSent('C', CMessageCreatureState::kSubtype);
    ASSERT_TRUE(Ids().Add(101, 0x30001, pPlain->GetId(), 1));  // now run here
    ASSERT_TRUE(Ids().Add(102, 0x30002, pKeeper->GetId(), 1));  // run by another player
    EXPECT_EQ(pPlain->GetEquipment().m_items[34], nullptr);
    EXPECT_NE(pKeeper->GetEquipment().m_items[34], nullptr);
    for (CGameSprite* p : {pPlain, pKeeper}) {
        EXPECT_FALSE(p->HasCachedState());
        EXPECT_EQ(p->GetDialogState(), 0);
        EXPECT_EQ(p->GetDialogWait(), 1);
    }
    EXPECT_EQ(Packets().CountSent('C', CMessageCreatureState::kSubtype), nSent + 1);  // the one run here
}

}  // namespace
