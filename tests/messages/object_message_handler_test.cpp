// Object messages run in posting order, once, at the next update.
#include <gtest/gtest.h>

#include <string>

#include "messages/ObjectMessageHandler.h"

namespace {

// Appends its name to a log when it runs; may post a follow-up message.
class CLogMessage : public CMessage {
public:
    CLogMessage(std::string& log, char chName, CObjectMessageHandler* pFollowUpTo = nullptr)
        : CMessage(1, 2), m_log(log), m_chName(chName), m_pFollowUpTo(pFollowUpTo) {}

    void Run() override
    {
        m_log += m_chName;
        if (m_pFollowUpTo != nullptr)
            m_pFollowUpTo->PostMessage(new CLogMessage(m_log, char(m_chName + 1)));
    }

private:
    std::string& m_log;
    char m_chName;
    CObjectMessageHandler* m_pFollowUpTo;
};

TEST(ObjectMessageHandlerTest, MessagesPostedWhileRunningWaitForTheNextUpdate)
{
    std::string log;
    CObjectMessageHandler handler;
    handler.PostMessage(new CLogMessage(log, 'a', &handler));
    handler.PostMessage(new CLogMessage(log, 'x'));
    handler.Update();
    EXPECT_EQ(log, "ax");
    EXPECT_EQ(handler.GetQueuedCount(), 1);
    handler.Update();
    handler.Update();
    EXPECT_EQ(log, "axb");
    EXPECT_EQ(handler.GetQueuedCount(), 0);

    // Messages that never ran go with the handler.
    handler.PostMessage(new CLogMessage(log, 'z'));
}

}  // namespace
