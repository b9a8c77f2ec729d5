// The character and object packets over ENet on 127.0.0.1, this machine
// and an mpnode peer: the host fetches a client's changed character and
// keeps it under its id; a client makes and pairs a container that the host
// announces.
#include "party_sync_fixture.h"

#include <fstream>
#include <memory>

#include "area/AreaObjects.h"
#include "node_session.h"
#include "resource/ResourceSql.h"

namespace {

class CharacterSyncNodesTest : public PartySyncTest {
protected:
    void SetUp() override
    {
        PartySyncTest::SetUp();
        cre_writer::Creature c;
        c.gold = 12;
        WriteCreature("OSTAR1", c);
        c.gold = 77;
        WriteCreature("OSTAR2", c);
    }
    std::string WriteBytes(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = m_dir / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }
    // Runs the session's frame until the node prints the line; false after
    // the deadline.
    bool PumpUntil(CNode& node, const std::string& line, int nMillis = 10000)
    {
        const uint64_t nDeadline = SDL_GetTicks64() + uint64_t(nMillis);
        while (SDL_GetTicks64() < nDeadline) {
            m_pApp->GetNetwork().Update();
            if (node.WaitFor(line, 2))
                return true;
        }
        return false;
    }
};

// The host asks the client that controls party slot 1 for its data; the
// client's answer (its character with more gold) replaces the host's
// creature under the same id, where it stood.
TEST_F(CharacterSyncNodesTest, CharacterSyncNodesHostReplacesTheClientsCharacter)
{
    StartWithArea();
    OpenSession(0);
    CGameSprite* pTheirs = LoadCreature("OSTAR2");
    ASSERT_NE(pTheirs, nullptr);
    ASSERT_TRUE(m_pGame->SetPartyOrderId(5, pTheirs->GetId()));
    ASSERT_TRUE(Exchange().SendCharacterData(kClient, 5, true));
    Bytes data = Sent('P', 'u').back().m_payload;
    data[0] = 1;
    const std::string path = WriteBytes("character.bin", data);
    m_pGame->RemovePartyMemberAt(5);
    m_pApp->GetNetwork().CloseSession(true);

    CGameArea* pArea = LoadArea("OSVALE");
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pOld = LoadCreature("OSTAR1");
    ASSERT_NE(pOld, nullptr);
    const int32_t nId = pOld->GetId();
    pOld->SetPersistent(true);
    ASSERT_TRUE(m_pGame->SetPartyOrderId(1, nId));
    pOld->AddToArea(pArea, CPoint(200, 150), 0, CGameArea::kListFront);

    MakeNodeSessionTables();
    CNetwork& network = m_pApp->GetNetwork();
    const std::string port = UseNodePort("47637");
    ASSERT_TRUE(HostNodeSession(network, "OSTAR"));
    CNode client({port, "join", "127.0.0.1", "ARDEN"});
    ASSERT_TRUE(PumpUntil(client, "me 2")) << client.Transcript();
    ASSERT_TRUE(PumpUntil(client, "slot 1 1 OSTAR")) << client.Transcript();
    network.MakeAllPlayersVisible();
    client.Say("visible");
    const int32_t nClientSlot = network.FindPlayerSlot(2, true);
    ASSERT_GE(nClientSlot, 0);
    Settings().SetCharacterController(1, nClientSlot);
    ASSERT_EQ(Settings().GetCharacterController(1), nClientSlot);
    client.Say("answer P U P u " + path);
    ASSERT_TRUE(PumpUntil(client, "armed")) << client.Transcript();

    Exchange().RequestCharacterData(false, 1, false);
    EXPECT_EQ(m_pGame->GetCharacterId(1), nId);
    ASSERT_NE(Member(1), nullptr);
    EXPECT_EQ(Member(1)->GetGold(), 77u) << m_log << client.Transcript();
    EXPECT_EQ(Member(1)->GetArea(), pArea);
    EXPECT_EQ(Member(1)->GetPosition(), CPoint(200, 150));
    EXPECT_TRUE(client.WaitFor("recv 1 game P 85")) << client.Transcript();
}

// The host announces a container of its area; the client makes its own in
// the same area and pairs it with the host's (player id, network id).
TEST_F(CharacterSyncNodesTest, CharacterSyncNodesClientPairsTheHostsContainer)
{
    StartWithArea();
    CGameArea* pArea = LoadArea("OSVALE");
    ASSERT_NE(pArea, nullptr);
    CGameContainer* pChest = pArea->AdoptContainer(new CGameContainer(pArea, CRect(64, 48, 81, 61)));
    ASSERT_NE(pChest, nullptr);
    const Bytes chest = pChest->MarshalObjectAdd(pArea->GetResRef());
    Bytes add = {1, 0, 0, 0, 5, 0, 1, 0, CGameObject::kTypeContainer};
    for (int i = 0; i < 4; i++)
        add.push_back(uint8_t(chest.size() >> (8 * i)));
    add.insert(add.end(), chest.begin(), chest.end());
    const std::string path = WriteBytes("container.bin", add);
    const size_t nChests = pArea->GetContainers().size();

    std::unique_ptr<CNode> pHost = StartNodeHost({UseNodePort("47638"), "host", "OSTAR"});
    ASSERT_NE(pHost, nullptr);
    CNode& host = *pHost;
    MakeNodeSessionTables();
    CNetwork& network = m_pApp->GetNetwork();
    const uint64_t nDeadline = SDL_GetTicks64() + 10000;
    ASSERT_TRUE(JoinNodeHost(network, host, "ARDEN", nDeadline));
    ASSERT_TRUE(host.WaitFor("slot 1 2 ARDEN"));
    host.Say("visible");

    host.Say("sendfile ARDEN O A " + path);
    int32_t nLocal = -1;
    while (!Ids().Find(1, 0x10005, nLocal)) {
        ASSERT_LT(SDL_GetTicks64(), nDeadline + 10000) << host.Transcript() << m_log;
        network.Update();
        Exchange().ProcessPackets();
        SDL_Delay(1);
    }
    CGameObject* pMade = Object(nLocal);
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->GetObjectType(), CGameObject::kTypeContainer);
    EXPECT_EQ(pMade->GetArea(), pArea);
    EXPECT_EQ(pMade->GetControllingPlayer(), 1);
    EXPECT_EQ(pMade->GetRemoteObjectId(), 0x10005);
    EXPECT_EQ(pArea->GetContainers().size(), nChests + 1);
}

}  // namespace
