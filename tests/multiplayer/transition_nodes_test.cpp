// An area transition over ENet on 127.0.0.1: this machine hosts, an mpnode
// peer plays the client whose creature leaves through a region into an
// area that neither has loaded. The client asks ('X','R'); the host
// answers, announces the move, loads the area, serves the client's fetch
// of it and waits at 'S','3' until the client reports, then releases it
// with 'C','4'. The peer plays the client's side from files: it cannot
// load the area or show the creature itself.
#include "party_sync_fixture.h"

#include <fstream>
#include <memory>

#include "game/VisGame.h"
#include "node_session.h"
#include "multiplayer/GamePayloads.h"

namespace transition_nodes {

class TransitionNodesTest : public PartySyncTest {
protected:
    std::string WriteBytes(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = m_dir / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }
    bool PumpUntil(CNode& node, const std::string& line, int nMillis = 10000)
    {
        const uint64_t nDeadline = SDL_GetTicks64() + uint64_t(nMillis);
        while (SDL_GetTicks64() < nDeadline) {
            m_pApp->GetNetwork().Update();
            Exchange().ProcessPackets();
            if (node.WaitFor(line, 2))
                return true;
        }
        return false;
    }
};

TEST_F(TransitionNodesTest, TransitionNodesTheHostMovesAClientsCreature)
{
    area_writer::Area dest;
    dest.header.Ref(0x08, "OSTAR2").U16(0x10, 640).U16(0x12, 480);
    const area_writer::Bytes bytes = area_writer::Write(dest);
    WriteOverride("OSTAR2.are", std::string(bytes.begin(), bytes.end()));
    cre_writer::Creature c;
    WriteCreature("OSTAR1", c);
    StartWithArea();
    CGameArea* pArea = LoadArea("OSVALE");
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pTheirs = LoadCreature("OSTAR1");
    ASSERT_NE(pTheirs, nullptr);
    pTheirs->SetPersistent(true);
    ASSERT_TRUE(m_pGame->SetPartyOrderId(1, pTheirs->GetId()));
    pTheirs->AddToArea(pArea, CPoint(200, 150), 0, CGameArea::kListFront);
    pTheirs->SetControllingPlayer(2);
    pTheirs->SetRemoteObjectId(0x20005);
    ASSERT_TRUE(Ids().Add(2, 0x20005, pTheirs->GetId(), 0));
    ASSERT_EQ(m_pGame->GetLoadedArea(CResRef() = "OSTAR2"), nullptr);

    const std::string request = WriteBytes(
        "move.bin", game_payloads::Write(CAreaMovePayload{2, 0x20005, 300, 200, 3, "", "OSTAR2"}));
    Bytes fetch = {0xF2, 0x03, 0, 0, 'O', 'S', 'T', 'A', 'R', '2'};
    const std::string fetchPath = WriteBytes("fetch.bin", fetch);
    const std::string report = WriteBytes("report.bin", {'S', '3'});

    MakeNodeSessionTables();
    CNetwork& network = m_pApp->GetNetwork();
    const std::string port = UseNodePort("47639");
    ASSERT_TRUE(HostNodeSession(network, "OSTAR"));
    CNode client({port, "join", "127.0.0.1", "ARDEN"});
    ASSERT_TRUE(PumpUntil(client, "me 2")) << client.Transcript();
    ASSERT_TRUE(PumpUntil(client, "slot 1 1 OSTAR")) << client.Transcript();
    network.MakeAllPlayersVisible();
    client.Say("visible");
    for (int i = 0; i < 6; i++)
        Settings().SetListedId(i, network.GetPlayerID(i));
    // The client reports at the point as soon as the move is announced.
    client.Say("answer X A S S " + report);
    ASSERT_TRUE(PumpUntil(client, "armed")) << client.Transcript();

    client.Say("sendfile OSTAR X R " + request);
    client.Say("sendfile OSTAR R D " + fetchPath);
    // The release is the host's 'S','S' ('C','4'); the host is the
    // client's slot 1.
    ASSERT_TRUE(PumpUntil(client, "recv 1 game S 83", 20000)) << client.Transcript() << m_log;
    EXPECT_EQ(client.Count("recv 1 game X 114"), 1) << "the answer 'X','r'\n" << client.Transcript();
    EXPECT_EQ(client.Count("recv 1 game X 65"), 1) << "the announcement 'X','A'\n" << client.Transcript();
    EXPECT_EQ(client.Count("recv 1 game R 82"), 1) << "the area 'R','R'\n" << client.Transcript();
    CGameArea* pDestination = m_pGame->GetLoadedArea(CResRef() = "OSTAR2");
    EXPECT_NE(pDestination, nullptr);
    EXPECT_EQ(Object(pTheirs->GetId()), pTheirs);
}

}  // namespace transition_nodes
