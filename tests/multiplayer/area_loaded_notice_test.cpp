// The notice that a player loaded an area: what it carries, when it is not
// sent, and that a receiver that has the area, or a notice of another
// type, changes nothing and sends nothing.
#include <vector>

#include "foundation/ByteOrder.h"
#include "game/state_fixture.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"

namespace {

using Bytes = std::vector<uint8_t>;

class AreaLoadedNotice : public GameOnScreenTest {
protected:
    void Open(int32_t nLocalSlot)
    {
        static const int32_t kIds[6] = {101, 102, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        m_pApp->GetNetwork().OpenLocalSession(kIds, 0, nLocalSlot, kNames);
        Peers().Clear();
    }
    CPacketQueue& Peers() { return m_pApp->GetNetwork().GetPacketQueue(); }
    CMultiplayerMessages& Messages() { return m_pApp->GetMultiplayerMessages(); }
    bool Dispatch(int32_t nSenderSlot, const Bytes& payload)
    {
        Bytes data = {0xFF, 'R', 'S'};
        data.insert(data.end(), payload.begin(), payload.end());
        return Messages().DispatchPacket(nSenderSlot, data);
    }
    static Bytes Notice(uint32_t nType, uint32_t nWord, const char* pszName)
    {
        Bytes out(8);
        WriteLE32(&out[0], nType), WriteLE32(&out[4], nWord);
        out.insert(out.end(), pszName, pszName + strlen(pszName));
        return out;
    }
};

TEST_F(AreaLoadedNotice, SentToEveryoneButNotWhileLaunching)
{
    EXPECT_FALSE(Messages().SendAreaLoaded("OSTAR4", 1010, 0x1FF));
    Open(0);
    EXPECT_TRUE(Messages().SendAreaLoaded("OSTAR4", 1010, 0x1FF));
    ASSERT_EQ(Peers().GetSent().size(), 1u);
    EXPECT_EQ(Peers().GetSent()[0].m_nPlayerId, 0);
    EXPECT_EQ(Peers().GetSent()[0].m_payload, Notice(1010, 0x1FF, "OSTAR4"));

    m_pApp->GetMultiPlayerScreen()->SetLaunching(true);
    EXPECT_FALSE(Messages().SendAreaLoaded("OSTAR5", 1010, 0));
    m_pApp->GetMultiPlayerScreen()->SetLaunching(false);
    EXPECT_EQ(Peers().GetSent().size(), 1u);
}

TEST_F(AreaLoadedNotice, ALoadedAreaOrAnotherTypeChangesNothing)
{
    Open(1);
    CGameArea* pBefore = m_pGame->GetLoadedArea(CResRef() = "OSTAR1");
    ASSERT_NE(pBefore, nullptr);
    EXPECT_TRUE(Dispatch(0, Notice(1010, 0, "OSTAR1")));
    EXPECT_EQ(m_pGame->GetLoadedArea(CResRef() = "OSTAR1"), pBefore);
    EXPECT_TRUE(Dispatch(0, Notice(1009, 0, "OSTAR6")));
    EXPECT_EQ(m_pGame->GetLoadedArea(CResRef() = "OSTAR6"), nullptr);
    EXPECT_TRUE(Peers().GetSent().empty());
}

}  // namespace
