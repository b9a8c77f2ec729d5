// Real peers on 127.0.0.1: a host and clients, each an mpnode process,
// joining over ENet under deadlines, at a port of this test's own.
#include "mp_node.h"

namespace {

constexpr char kPortOption[] = "Port=47631";

TEST(LoopbackJoinTest, ClientsJoinRelayAndLeaveThroughTheHost)
{
    CNode host({kPortOption, "host", "OSTAR", "GLAIVE"});
    ASSERT_TRUE(host.WaitFor("me 1"));
    CNode a({kPortOption, "join", "127.0.0.1", "ARDEN", "GLAIVE"});
    ASSERT_TRUE(a.WaitFor("me 2"));
    CNode b({"join", "127.0.0.1:47631", "BRISK", "GLAIVE"});
    ASSERT_TRUE(b.WaitFor("me 3"));
    // Every peer sees all three players, its own first, in the order it
    // learnt of them.
    ASSERT_TRUE(host.WaitFor("slot 2 3 BRISK"));
    ASSERT_TRUE(b.WaitFor("slot 2 2 ARDEN"));
    ASSERT_TRUE(a.WaitFor("slot 2 3 BRISK"));
    for (CNode* pNode : {&host, &a, &b})
        pNode->Say("visible");

    // A wrong password is refused as such.
    {
        CNode intruder({kPortOption, "join", "127.0.0.1", "CROW", "OSTAR"});
        EXPECT_TRUE(intruder.WaitFor("refused 4"));
    }

    // A packet from one client reaches the other through the host; one
    // that claims to come from the host, and a client's player record, do
    // not count.
    a.Say("forge 3 1 forged");
    a.Say("control3");
    a.Say("send BRISK hello");
    ASSERT_TRUE(b.WaitFor("recv 2 hello"));
    a.Say("send OSTAR marker");
    ASSERT_TRUE(host.WaitFor("recv 1 marker"));
    EXPECT_EQ(b.Count("recv 1 forged") + b.Count("recv 2 forged"), 0);
    EXPECT_EQ(host.Count("slot 3 5 ") + host.Count("slot 4 5 "), 0);

    // A client that dies is dropped by the host; the object message last
    // sent to it comes back to the host when it is one that the host must
    // see, and the other does not.
    b.Kill();
    host.Say("sendc BRISK 2");
    host.Say("sendc BRISK 1");
    EXPECT_TRUE(host.WaitFor("slot 2 0", 40000));
    EXPECT_TRUE(host.WaitFor("recv -1 notice BRISK")) << host.Transcript();
    EXPECT_TRUE(host.WaitFor("recv 0 game C 1")) << host.Transcript();
    EXPECT_EQ(host.Count("recv 0 game C 2"), 0);
}

}  // namespace
