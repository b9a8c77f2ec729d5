// Object references on the wire: a received reference names an object here
// only through the remote-id map. A pair the map does not know is no
// target, even when it names this machine's player and a live local id.
#include "message_fixture.h"

#include <memory>

#include "game/RemoteIdMap.h"
#include "messages/MessageWire.h"

namespace {

using RefBytes = std::vector<uint8_t>;

RefBytes WireReference(int32_t nPlayer, int32_t nRemote)
{
    RefBytes out;
    for (int32_t v : {nPlayer, nRemote})
        for (int i = 0; i < 4; i++)
            out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return out;
}

// The target a received happiness message resolves to.
int32_t ReceivedTarget(int32_t nPlayer, int32_t nRemote)
{
    RefBytes payload = WireReference(nPlayer, nRemote);
    RefBytes rest = WireReference(0, -1);  // no source
    payload.insert(payload.end(), rest.begin(), rest.end());
    payload.insert(payload.end(), {0x10, 0x00});
    std::unique_ptr<CObjectMessage> pMessage(CObjectMessage::Create(CMessageSetHappiness::kSubtype));
    EXPECT_TRUE(pMessage->Unmarshal(payload.data(), uint32_t(payload.size())));
    return pMessage->GetTarget();
}

TEST_F(MessageTest, UnknownReferenceIsNoTarget)
{
    Start();
    CGameSprite* pSprite = MakeSprite(kClientPlayer);
    int32_t nId = pSprite->GetId();
    const int32_t players[6] = {kHostPlayer, kClientPlayer, kThirdPlayer, 0, 0, 0};
    m_pApp->GetNetwork().OpenLocalSession(players, 0, 1);  // this machine is the client 102
    m_pGame->GetRemoteIdMap().Add(kHostPlayer, 0x4242, nId, 0);

    struct Case {
        int32_t nPlayer, nRemote;
        int32_t nExpected;
    } cases[] = {
        {kClientPlayer, nId, -1},       // this machine's player and a live local id: not in the map
        {kThirdPlayer, nId, -1},
        {kHostPlayer, nId, -1},
        {kClientPlayer, 0x4242, -1},    // the right remote id under another player
        {kHostPlayer, 0x4242, nId},     // the pair the map knows
        {kHostPlayer, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMessageWire::ResolveReference(c.nPlayer, c.nRemote), c.nExpected) << c.nPlayer << " " << c.nRemote;
        EXPECT_EQ(ReceivedTarget(c.nPlayer, c.nRemote), c.nExpected) << c.nPlayer << " " << c.nRemote;
    }
}

}  // namespace
