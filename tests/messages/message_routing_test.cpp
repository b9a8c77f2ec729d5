// Routing by kind: one table over the machine's role, where the target is
// controlled and the local-only flag, checked against what was queued,
// what was sent (to whom, with which flags) and what was deleted.
#include "message_fixture.h"

namespace {

int s_nAlive = 0;

// A message of any routing kind that counts its instances.
class CKindMessage : public CObjectMessage {
public:
    CKindMessage(uint8_t nKind, int32_t nTarget) : CObjectMessage(-1, nTarget), m_nKind(nKind) { s_nAlive++; }
    ~CKindMessage() override { s_nAlive--; }
    uint8_t GetSubtype() const override { return 58; }
    uint8_t GetCommKind() const override { return m_nKind; }

private:
    uint8_t m_nKind;
};

enum class ETarget { Here, Elsewhere, Unresolved };
enum class ESend { None, Controller, All };

struct RoutingCase {
    uint8_t nKind;
    ETarget target;
    bool bQueued;
    ESend send;  // in a session, without local-only
};

const RoutingCase kCases[] = {
    {1, ETarget::Here, true, ESend::None},        {1, ETarget::Elsewhere, false, ESend::Controller},
    {1, ETarget::Unresolved, true, ESend::None},  {2, ETarget::Here, true, ESend::All},
    {2, ETarget::Elsewhere, true, ESend::None},   {2, ETarget::Unresolved, true, ESend::All},
    {3, ETarget::Here, false, ESend::All},        {3, ETarget::Elsewhere, false, ESend::None},
    {3, ETarget::Unresolved, false, ESend::All},  {4, ETarget::Here, true, ESend::All},
    {4, ETarget::Elsewhere, true, ESend::All},    {4, ETarget::Unresolved, true, ESend::All},
    {5, ETarget::Here, false, ESend::All},        {5, ETarget::Elsewhere, false, ESend::All},
    {5, ETarget::Unresolved, false, ESend::All},  {6, ETarget::Here, true, ESend::None},
    {6, ETarget::Elsewhere, true, ESend::None},   {6, ETarget::Unresolved, true, ESend::None},
};

enum class ERole { Single, Host, Client };

class MessageRoutingTest : public MessageTest {
protected:
    void Route(ERole role, const RoutingCase& c, bool bLocalOnly)
    {
        SCOPED_TRACE(testing::Message() << "role " << int(role) << " kind " << int(c.nKind) << " target "
                                        << int(c.target) << " local only " << bLocalOnly);
        int32_t nLocal = role == ERole::Client ? kClientPlayer : kHostPlayer;
        int32_t nOther = role == ERole::Client ? kHostPlayer : kThirdPlayer;
        int32_t nTarget = -1;
        if (c.target != ETarget::Unresolved)
            nTarget = MakeSprite(c.target == ETarget::Here ? nLocal : nOther)->GetId();
        Packets().Clear();
        int nQueued = Handler().GetQueuedCount();
        Handler().AddMessage(new CKindMessage(c.nKind, nTarget), bLocalOnly);

        bool bSession = role != ERole::Single;
        // Outside a session every object runs here and nothing travels.
        bool bQueued = bSession ? c.bQueued : c.nKind != 3 && c.nKind != 5;
        ESend send = bSession && !bLocalOnly ? c.send : ESend::None;
        if (role != ERole::Single && bLocalOnly && c.target == ETarget::Elsewhere && c.nKind == 1)
            bQueued = false;
        EXPECT_EQ(Handler().GetQueuedCount(), nQueued + (bQueued ? 1 : 0));
        EXPECT_EQ(s_nAlive, Handler().GetQueuedCount());
        if (send == ESend::None) {
            EXPECT_TRUE(Packets().GetSent().empty());
            return;
        }
        ASSERT_EQ(Packets().GetSent().size(), 1u);
        const CPacket& packet = Packets().GetSent().front();
        EXPECT_EQ(packet.m_nCode1, 'C');
        EXPECT_EQ(packet.m_nCode2, 58);
        EXPECT_EQ(packet.m_nPlayerId, send == ESend::All ? 0 : nOther);
        EXPECT_EQ(packet.m_nFlags, send == ESend::All ? 0x300u : 0x200u);
    }
};

TEST_F(MessageRoutingTest, EveryKindRoleTargetAndLocalOnlyFlag)
{
    Start();
    for (ERole role : {ERole::Single, ERole::Host, ERole::Client}) {
        if (role != ERole::Single)
            OpenSession(role == ERole::Host ? 0 : 1);
        for (const RoutingCase& c : kCases)
            for (bool bLocalOnly : {false, true})
                Route(role, c, bLocalOnly);
        Handler().FlushQueue();
        EXPECT_EQ(s_nAlive, 0);
        if (role != ERole::Single)
            m_pApp->GetNetwork().CloseSession(true);
    }
}

}  // namespace
