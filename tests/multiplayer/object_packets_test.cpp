// Objects between the players: a new object is announced with its
// controller, network id and type data; every other machine makes its copy
// and pairs it; deletions go through the host from the object's controller
// only; the host can purge every client's objects.
#include "party_sync_fixture.h"

#include "area/AreaObjects.h"

namespace {

class ObjectPacketsTest : public PartySyncTest {
protected:
    void SetUp() override
    {
        PartySyncTest::SetUp();
        cre_writer::Creature c;
        c.gold = 12;
        WriteCreature("OSTAR1", c);
        c.gold = 3;
        WriteCreature("DIALOGMO", c);
    }
    // 'O','A' as a peer sends it: controller, network id, type, data.
    static Bytes Add(int32_t nController, int32_t nNetworkId, uint8_t nType, const Bytes& data)
    {
        Bytes out;
        for (uint32_t v : {uint32_t(nController), uint32_t(nNetworkId)})
            for (int i = 0; i < 4; i++)
                out.push_back(uint8_t(v >> (8 * i)));
        out.push_back(nType);
        for (int i = 0; i < 4; i++)
            out.push_back(uint8_t(data.size() >> (8 * i)));
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
    // A creature's type data: by name (or a copy of a model), area,
    // position, allegiance.
    static Bytes CreatureData(const std::string& name, const std::string& area, uint32_t x, uint32_t y,
                              uint8_t nAllegiance)
    {
        Bytes out = {uint8_t(name.size())};
        out.insert(out.end(), name.begin(), name.end());
        return Tail(out, area, x, y, nAllegiance);
    }
    static Bytes CopyData(int32_t nModelNetworkId, int32_t nModelController, const std::string& area)
    {
        Bytes out = {0xFF};
        for (uint32_t v : {uint32_t(nModelNetworkId), uint32_t(nModelController)})
            for (int i = 0; i < 4; i++)
                out.push_back(uint8_t(v >> (8 * i)));
        return Tail(out, area, 200, 200, 255);
    }
    static Bytes Tail(Bytes out, const std::string& area, uint32_t x, uint32_t y, uint8_t nAllegiance)
    {
        out.push_back(uint8_t(area.size()));
        out.insert(out.end(), area.begin(), area.end());
        for (uint32_t v : {x, y})
            for (int i = 0; i < 4; i++)
                out.push_back(uint8_t(v >> (8 * i)));
        out.push_back(nAllegiance);
        return out;
    }
    // The local object of a pair; nullptr when it is not known or gone.
    CGameObject* Paired(int32_t nController, int32_t nNetworkId)
    {
        int32_t nLocal;
        return Ids().Find(nController, nNetworkId, nLocal) ? Object(nLocal) : nullptr;
    }
};

// What goes out: a container through the object table, a creature when it
// enters an area, both with this machine's player id and the object's own
// id; while a received object is made, nothing.
TEST_F(ObjectPacketsTest, ObjectAddWireCarriesControllerAndNetworkId)
{
    StartWithArea();
    CGameArea* pArea = LoadArea("OSVALE");
    ASSERT_NE(pArea, nullptr);
    OpenSession(1);
    Packets().Clear();
    CGameContainer* pPile = pArea->AdoptContainer(new CGameContainer(pArea, CRect(40, 40, 57, 53)));
    ASSERT_NE(pPile, nullptr);
    std::vector<CPacket> sent = Sent('O', 'A');
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nFlags, 0x300u);
    EXPECT_EQ(sent[0].m_payload, Add(kClient, pPile->GetId(), 0x11, pPile->MarshalObjectAdd(pArea->GetResRef())));

    Packets().Clear();
    CGameSprite* pSprite = LoadCreature("OSTAR1");
    ASSERT_NE(pSprite, nullptr);
    pSprite->AddToArea(pArea, CPoint(96, 72), 0, CGameArea::kListFront);
    sent = Sent('O', 'A');
    ASSERT_EQ(sent.size(), 1u);
    uint8_t* pData = nullptr;
    uint32_t nSize = 0;
    pSprite->BuildObjectAddPayload(pData, nSize);
    EXPECT_EQ(sent[0].m_payload, Add(kClient, pSprite->GetId(), 0x31, Bytes(pData, pData + nSize)));
    delete[] pData;

    // A creature made from a peer's announcement enters its area silently.
    Packets().Clear();
    Receive(kThird, 'O', 'A', Add(kThird, 0x50001, 0x31, CreatureData("OSTAR1", "OSVALE", 128, 96, 255)));
    EXPECT_NE(Paired(kThird, 0x50001), nullptr) << m_log;
    EXPECT_EQ(Packets().CountSent('O', 'A'), 0);
    EXPECT_FALSE(Exchange().IsApplyingObjectAdd());
}

// A player announces only its own objects, and an announcement whose
// lengths do not fit is refused whole; each is logged with the player.
TEST_F(ObjectPacketsTest, ObjectAddWireRefusesForeignAndMisfitAnnouncements)
{
    StartWithArea();
    LoadArea("OSVALE");
    OpenSession(1);
    const Bytes good = CreatureData("OSTAR1", "OSVALE", 128, 96, 255);
    Receive(kHost, 'O', 'A', Add(kThird, 0x50001, 0x31, good));
    EXPECT_EQ(Paired(kThird, 0x50001), nullptr);
    EXPECT_TRUE(Logged("player 101 announced an object of player 103; dropped")) << m_log;

    Bytes longName = good;
    longName[0] = 9;  // longer than any resource name
    Bytes badArea = CreatureData("OSTAR1", "OSVALEXXX", 128, 96, 255);
    Bytes sizeOff = Add(kThird, 0x50002, 0x31, good);
    sizeOff[9]++;  // the data size says one byte more
    struct {
        const char* pszWhat;
        Bytes packet;
    } cases[] = {
        {"name above 8", Add(kThird, 0x50002, 0x31, longName)},
        {"area above 8", Add(kThird, 0x50002, 0x31, badArea)},
        {"short", Add(kThird, 0x50002, 0x31, Bytes(good.begin(), good.end() - 1))},
        {"size", sizeOff},
        {"container counts", Add(kThird, 0x50002, 0x11, {6, 'O', 'S', 'V', 'A', 'L', 'E', 1, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        m_log.clear();
        Receive(kThird, 'O', 'A', c.packet);
        EXPECT_EQ(Paired(kThird, 0x50002), nullptr) << c.pszWhat;
        EXPECT_TRUE(Logged("from player 103")) << c.pszWhat << "\n" << m_log;
    }
}

// A client's copies: a creature from its resource or from "DIALOGMO",
// on the nearest open cell, into the creature lists by allegiance; a copy
// of a known creature by 0xFF; a container only in a loaded area; an
// announcement applied twice makes one object.
TEST_F(ObjectPacketsTest, ObjectAddCopiesMakeAndPairOnce)
{
    StartWithArea();
    CGameArea* pArea = LoadArea("OSVALE");
    ASSERT_NE(pArea, nullptr);
    OpenSession(1);
    Receive(kThird, 'O', 'A', Add(kThird, 0x50001, 0x31, CreatureData("OSTAR1", "OSVALE", 128, 96, 3)));
    auto* pMade = dynamic_cast<CGameSprite*>(Paired(kThird, 0x50001));
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->GetGold(), 12u);
    EXPECT_EQ(pMade->GetArea(), pArea);
    EXPECT_EQ(pMade->GetControllingPlayer(), kThird);
    EXPECT_EQ(pMade->GetRemoteObjectId(), 0x50001);
    EXPECT_EQ(pMade->GetAIType().GetEnemyAlly(), 3);
    EXPECT_TRUE(m_pGame->IsInCreatureList2(pMade->GetId()));
    const size_t nActors = pArea->GetActors().size();
    Receive(kThird, 'O', 'A', Add(kThird, 0x50001, 0x31, CreatureData("OSTAR1", "OSVALE", 128, 96, 3)));
    EXPECT_EQ(pArea->GetActors().size(), nActors) << "applied once";

    Receive(kThird, 'O', 'A', Add(kThird, 0x50002, 0x31, CreatureData("OSGHOST", "OSVALE", 160, 96, 8)));
    auto* pStandIn = dynamic_cast<CGameSprite*>(Paired(kThird, 0x50002));
    ASSERT_NE(pStandIn, nullptr);
    EXPECT_EQ(pStandIn->GetGold(), 3u) << "built from DIALOGMO";
    EXPECT_EQ(pStandIn->GetResRef().GetResRefStr(), CString("OSGHOST"));
    EXPECT_TRUE(m_pGame->IsGlobalCreature(pStandIn->GetId()));

    Receive(kThird, 'O', 'A', Add(kThird, 0x50003, 0x31, CopyData(0x50001, kThird, "OSVALE")));
    auto* pCopy = dynamic_cast<CGameSprite*>(Paired(kThird, 0x50003));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetScriptName(), CString("COPY"));
    EXPECT_EQ(pCopy->GetGold(), 0u) << "a copy carries no gold";
    Receive(kThird, 'O', 'A', Add(kThird, 0x50004, 0x31, CopyData(0x59999, kThird, "OSVALE")));
    EXPECT_EQ(Paired(kThird, 0x50004), nullptr) << "an unknown model";

    CGameContainer& chest = *pArea->AdoptContainer(new CGameContainer(pArea, CRect(10, 10, 27, 23)));
    const Bytes far = chest.MarshalObjectAdd(CResRef() = "OSFAR");
    Receive(kThird, 'O', 'A', Add(kThird, 0x50005, 0x11, far));
    EXPECT_EQ(Paired(kThird, 0x50005), nullptr) << "its area is not loaded";
    Receive(kThird, 'O', 'A', Add(kThird, 0x50006, 0x11, chest.MarshalObjectAdd(pArea->GetResRef())));
    CGameObject* pChest = Paired(kThird, 0x50006);
    ASSERT_NE(pChest, nullptr);
    EXPECT_EQ(pChest->GetObjectType(), CGameObject::kTypeContainer);
    EXPECT_EQ(pChest->GetArea(), pArea);
    EXPECT_FALSE(Exchange().IsApplyingObjectAdd());
}

// Deletions: a client reports its own to the host; another player's object
// and a deletion received from the host send nothing; the host takes one
// only from the object's controller and sends the table.
TEST_F(ObjectPacketsTest, ObjectDeletePairsGoThroughTheController)
{
    StartWithArea();
    CGameArea* pArea = LoadArea("OSVALE");
    OpenSession(1);
    auto* pOwn = new CGameObject;
    int32_t nOwn;
    ASSERT_EQ(CObjectTable::Add(nOwn, pOwn), 0);
    Packets().Clear();
    CObjectTable::Delete(nOwn);
    delete pOwn;
    std::vector<CPacket> sent = Sent('O', 'd');
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nPlayerId, kHost);
    EXPECT_EQ(sent[0].m_nFlags, 0x200u);
    Bytes expected;
    for (uint32_t v : {uint32_t(kClient), uint32_t(nOwn)})
        for (int i = 0; i < 4; i++)
            expected.push_back(uint8_t(v >> (8 * i)));
    EXPECT_EQ(sent[0].m_payload, expected);

    Receive(kThird, 'O', 'A', Add(kThird, 0x50001, 0x31, CreatureData("OSTAR1", "OSVALE", 128, 96, 255)));
    Receive(kThird, 'O', 'A', Add(kThird, 0x50002, 0x31, CreatureData("OSTAR1", "OSVALE", 160, 96, 255)));
    CGameObject* pTheirs = Paired(kThird, 0x50001);
    ASSERT_NE(pTheirs, nullptr);
    Packets().Clear();
    pTheirs->RemoveAndDelete();
    EXPECT_EQ(Packets().CountSent('O', 'd'), 0) << "another player's object";
    Receive(kHost, 'O', 'D', {1, 0, 103, 0, 0, 0, 2, 0, 5, 0});
    EXPECT_EQ(Paired(kThird, 0x50002), nullptr);
    EXPECT_EQ(Packets().CountSent('O', 'd'), 0) << "not sent back";
    Receive(kHost, 'O', 'D', {2, 0, 103, 0, 0, 0});
    EXPECT_TRUE(Logged("the deletions from player 101 do not fit their count")) << m_log;
    m_pApp->GetNetwork().CloseSession(true);

    // The host: the client that controls the object deletes it, nobody else.
    OpenSession(0);
    Receive(kClient, 'O', 'A', Add(kClient, 0x60001, 0x31, CreatureData("OSTAR1", "OSVALE", 128, 96, 255)));
    ASSERT_NE(Paired(kClient, 0x60001), nullptr);
    Ids().ClearDeleteQueue();
    Packets().Clear();
    const Bytes deletion = {102, 0, 0, 0, 1, 0, 6, 0};
    Receive(kThird, 'O', 'd', deletion);
    EXPECT_NE(Paired(kClient, 0x60001), nullptr);
    EXPECT_TRUE(Logged("player 103 deleted an object of player 102; dropped")) << m_log;
    Receive(kClient, 'O', 'd', deletion);
    EXPECT_EQ(Paired(kClient, 0x60001), nullptr);
    EXPECT_EQ(Packets().CountSent('O', 'd'), 0);
    Exchange().SendObjectIdTables();
    sent = Sent('O', 'D');
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_payload, Bytes({1, 0, 102, 0, 0, 0, 1, 0, 6, 0}));
    (void)pArea;
}

// The host's purge empties a client's object table; the areas stay and let
// go of what they built first.
TEST_F(ObjectPacketsTest, ObjectPurgeHostEmptiesTheClientsTable)
{
    StartWithArea();
    CGameArea* pArea = LoadArea("OSVALE");
    OpenSession(0);
    Packets().Clear();
    EXPECT_TRUE(Exchange().SendObjectPurge());
    std::vector<CPacket> sent = Sent('O', 'P');
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nFlags, 0x300u);
    EXPECT_TRUE(sent[0].m_payload.empty());
    m_pApp->GetNetwork().CloseSession(true);

    OpenSession(1);
    EXPECT_FALSE(Exchange().SendObjectPurge()) << "a client does not purge";
    Receive(kThird, 'O', 'A', Add(kThird, 0x50001, 0x31, CreatureData("OSTAR1", "OSVALE", 128, 96, 255)));
    CGameObject* pMade = Paired(kThird, 0x50001);
    ASSERT_NE(pMade, nullptr);
    const int32_t nMade = pMade->GetId();
    Receive(kThird, 'O', 'P', {});
    EXPECT_EQ(Object(nMade), pMade) << "only the host purges";
    Receive(kHost, 'O', 'P', {});
    EXPECT_EQ(Object(nMade), nullptr);
    EXPECT_EQ(Paired(kThird, 0x50001), nullptr);
    EXPECT_TRUE(pArea->GetActors().empty());
}

}  // namespace
