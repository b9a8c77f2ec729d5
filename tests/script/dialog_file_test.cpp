// Dialog resources built into states and replies: the fixture writer
// against a hand-made dump, the order in which states are tried, the
// conditions that never hold, the header-only dialog, reloading a loaded
// name, and damaged dialogs refused whole.
#include "dialog_fixture.h"
#include "foundation/ByteOrder.h"
#include "game/sdl_log_lines.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the heap bytes in use.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using dlg_writer::kNone;

TEST(DialogWriter, MatchesAHandMadeDump)
{
    dlg_writer::Dialog d;
    d.nFlags = 2;
    d.states = {{7, 0, 1, 0}};
    d.transitions = {{0x9, 8, kNone, kNone, kNone, "NEXTDLG", 3}};
    d.stateTriggers = {"A()"};
    const std::vector<uint8_t> expected = {
        'D', 'L', 'G', ' ', 'V', '1', '.', '0',
        1, 0, 0, 0, 0x34, 0, 0, 0,           // one state at 0x34
        1, 0, 0, 0, 0x44, 0, 0, 0,           // one transition at 0x44
        0x64, 0, 0, 0, 1, 0, 0, 0,           // state triggers at 0x64, one
        0x6C, 0, 0, 0, 0, 0, 0, 0,           // reply triggers at 0x6C, none
        0x6C, 0, 0, 0, 0, 0, 0, 0,           // actions at 0x6C, none
        2, 0, 0, 0,                          // flags
        7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  // the state
        9, 0, 0, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // the transition
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        'N', 'E', 'X', 'T', 'D', 'L', 'G', 0, 3, 0, 0, 0,
        0x6C, 0, 0, 0, 3, 0, 0, 0,           // "A()" at 0x6C
        'A', '(', ')',
    };
    EXPECT_EQ(dlg_writer::Write(d), expected);
}

TEST_F(DialogTest, StatesAreTriedInTriggerOrderAndBlankConditionsNeverHold)
{
    dlg_writer::Dialog d;
    d.states = {{100, 0, 2, 5}, {101, 2, 0, 2}, {102, 2, 0, kNone}, {103, 2, 0, 3}, {104, 2, 0, 2}};
    d.stateTriggers = {"", "", "Flag(1)", " \t\n", "", "Flag(5)"};
    d.transitions = {{CGameDialogReply::kHasCondition, kNone, kNone, kNone, kNone, "", 0},
                     {CGameDialogReply::kHasActions, kNone, kNone, kNone, kNone, "", 0}};
    Build(d);
    CGameDialog& dialog = Dialog();
    ASSERT_EQ(dialog.GetStates().size(), 5u);
    std::vector<uint32_t> order;
    for (const CGameDialogState* pState : dialog.GetOrderedStates())
        order.push_back(pState->m_nStateNumber);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 4, 3, 0, 2}));

    // No trigger and a blank trigger text both compile to the trigger
    // that never holds.
    for (uint32_t n : {2u, 3u}) {
        const auto& triggers = dialog.GetStates()[n]->m_pCondition->GetTriggers();
        ASSERT_EQ(triggers.size(), 1u) << n;
        EXPECT_EQ(triggers[0]->GetId(), kFalse) << n;
    }
    EXPECT_EQ(dialog.GetStates()[1]->m_pCondition->GetTriggers()[0]->GetInt1(), 1);

    const auto& replies = dialog.GetStates()[0]->m_replies;
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_STREQ(replies[0]->GetText1(), "False()\n");
    EXPECT_STREQ(replies[1]->GetText2(), "\n");
    EXPECT_EQ(replies[0]->m_nText, kNone);
}

TEST_F(DialogTest, HeaderOnlyDialogIsEmptyAndALoadedNameKeepsItsStates)
{
    dlg_writer::Dialog empty;
    std::vector<uint8_t> header = dlg_writer::Write(empty);
    ASSERT_EQ(header.size(), 52u);
    Build(empty);
    EXPECT_TRUE(Dialog().GetStates().empty());

    CGameAIObject* pOther = Register<CProbe>();
    dlg_writer::Dialog talker = OneStateDialog("Flag(1)");
    talker.nFlags = 0x2A;
    Install("TALKER", talker);
    EXPECT_EQ(CGameDialog::GetDialogFlags(Name("TALKER")), 0x2Au);
    EXPECT_EQ(CGameDialog::GetDialogFlags(Name("ABSENT")), 0u);
    Dialog().Load(Name("TALKER"), m_pProbe->GetId(), m_pProbe->GetId(), 0);
    ASSERT_EQ(Dialog().GetStates().size(), 1u);
    const CGameDialogState* pState = Dialog().GetStates()[0].get();
    Dialog().Load(Name("talker"), pOther->GetId(), pOther->GetId(), 0);
    EXPECT_EQ(Dialog().GetStates()[0].get(), pState);
    EXPECT_EQ(Dialog().GetReplierId(), uint32_t(pOther->GetId()));
    EXPECT_EQ(Dialog().GetOwnerId(), uint32_t(pOther->GetId()));

    Dialog().Load(Name("ABSENT"), pOther->GetId(), pOther->GetId(), 0);
    EXPECT_TRUE(Dialog().GetStates().empty());
    EXPECT_TRUE(Dialog().GetResRef().IsEmpty());
}

TEST_F(DialogTest, DamagedDialogsAreRefusedWhole)
{
    dlg_writer::Dialog d = OneStateDialog("Flag(1)");
    d.transitions = {{CGameDialogReply::kHasCondition | CGameDialogReply::kHasActions, 5, kNone, 0, 0, "", 0}};
    d.states[0].nCount = 1;
    d.replyTriggers = {"Flag(2)"};
    d.actions = {"Pause(1)"};
    const std::vector<uint8_t> good = dlg_writer::Write(d);
    const uint32_t nStateAt = 0x34;
    const uint32_t nTransitionAt = 0x44;
    const uint32_t nTextTableAt = 0x64;  // state trigger, reply trigger, action entries
    struct Case {
        const char* pszWhat;
        uint32_t nOffset;  // where the u32 goes; kNone cuts the data instead
        uint32_t nValue;
    };
    const Case cases[] = {
        {"state table past the end", 0x0C, uint32_t(good.size()) - 8},
        {"transition table past the end", 0x14, uint32_t(good.size())},
        {"state count overflowing 32 bits", 0x08, 0x10000001},
        {"transition count overflowing", 0x10, 0x08000001},
        {"state triggers past the end", 0x18, 0xFFFFFFF0},
        {"action count too large", 0x2C, 0x40000000},
        {"text offset past the end", nTextTableAt, uint32_t(good.size())},
        {"text length past the end", nTextTableAt + 4, 0xFFFFFFFF},
        {"reply text past the end", nTextTableAt + 12, 1000},
        {"transitions past their table", nStateAt + 4, 1},
        {"transition count past the table", nStateAt + 8, 0xFFFFFFFF},
        {"state trigger index past its table", nStateAt + 12, 1},
        {"reply trigger index past its table", nTransitionAt + 12, 7},
        {"action index past its table", nTransitionAt + 16, 0x80000000},
        {"shorter than the header", kNone, 40},
    };
    for (const Case& c : cases) {
        Build(d);  // a loaded dialog first: a refusal must not keep it
        ASSERT_EQ(Dialog().GetStates().size(), 1u);
        std::vector<uint8_t> bytes = good;
        if (c.nOffset == kNone) {
            bytes.resize(c.nValue);
        } else {
            for (int i = 0; i < 4; i++)
                bytes[c.nOffset + i] = uint8_t(c.nValue >> (8 * i));
        }
        EXPECT_FALSE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), m_pProbe->GetId(), m_pProbe->GetId(),
                                    Name("BROKEN")))
            << c.pszWhat;
        EXPECT_TRUE(Dialog().GetStates().empty()) << c.pszWhat;
        EXPECT_TRUE(Dialog().GetOrderedStates().empty()) << c.pszWhat;
        EXPECT_EQ(Dialog().GetChosenReply(), -1) << c.pszWhat;
    }
    // An index of -1 is no text, not a damage.
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; i++)
        bytes[nTransitionAt + 16 + i] = 0xFF;
    EXPECT_TRUE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), m_pProbe->GetId(), m_pProbe->GetId(),
                               Name("WHOLE")));
    EXPECT_EQ(Dialog().GetStates().size(), 1u);
}

// An empty table lies nowhere: its offset is not checked, nor is the
// first index of a state without replies.
TEST_F(DialogTest, DialogEmptyTableMayStandAnywhere)
{
    dlg_writer::Dialog d;
    d.states = {{500, 0, 0, kNone}};
    const std::vector<uint8_t> good = dlg_writer::Write(d);
    const struct {
        const char* pszWhat;
        uint32_t nOffset;  // where 0xFFFFFFF0 goes
        uint32_t nCount;   // the count beside it, 0 for the tables
        size_t nStates;
    } cases[] = {
        {"transition table", 0x14, 0x10, 1},     {"state triggers", 0x18, 0x1C, 1},
        {"reply triggers", 0x20, 0x24, 1},       {"actions", 0x28, 0x2C, 1},
        {"state table of no states", 0x0C, 0x08, 0}, {"a state's empty range", 0x34 + 4, 0x34 + 8, 1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; i++) {
            bytes[c.nOffset + i] = uint8_t(0xFFFFFFF0u >> (8 * i));
            bytes[c.nCount + i] = 0;
        }
        EXPECT_TRUE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), m_pProbe->GetId(), m_pProbe->GetId(),
                                   Name("EMPTY")))
            << c.pszWhat;
        EXPECT_EQ(Dialog().GetStates().size(), c.nStates) << c.pszWhat;
    }
}

// States that all share one range of transitions build no more replies in
// all than the file holds; a 77 KB file must not build millions.
TEST_F(DialogTest, DialogReplyBoundByTheFile)
{
    constexpr uint32_t kShared = 1650;
    dlg_writer::Dialog d;
    d.states.assign(kShared, {500, 0, kShared, kNone});
    d.transitions.assign(kShared, {CGameDialogReply::kHasText, 7, kNone, kNone, kNone, "", 0});
    d.states[0].nCount = 3;  // within the budget states still share
    const std::vector<uint8_t> bytes = dlg_writer::Write(d);
    ASSERT_GE(bytes.size(), 77u * 1024);
    ASSERT_TRUE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), m_pProbe->GetId(), m_pProbe->GetId(),
                               Name("SHARED")));
    ASSERT_EQ(Dialog().GetStates().size(), size_t(kShared));
    size_t nReplies = 0;
    for (const auto& pState : Dialog().GetStates())
        nReplies += pState->m_replies.size();
    EXPECT_EQ(nReplies, size_t(kShared));
    EXPECT_EQ(Dialog().GetStates()[0]->m_replies.size(), 3u);
    EXPECT_EQ(Dialog().GetStates()[1]->m_replies.size(), size_t(kShared) - 3);
}

// The heap bytes in use, where the sanitizer counts them; 0 elsewhere.
size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
}

// States and replies that all name one long text hold one copy of it and
// one compiled form: a 77 KB dialog whose 2,400 states share a 38 KB trigger
// text, and a 1 MB one whose states share a range of replies that share a
// trigger and an action text, build a small multiple of their size.
TEST_F(DialogTest, DialogSharedTextBound)
{
    std::string longText;
    while (longText.size() < 38 * 1024)
        longText += "Flag(1)\n";
    constexpr uint32_t kReplyFlags =
        CGameDialogReply::kHasText | CGameDialogReply::kHasCondition | CGameDialogReply::kHasActions;
    struct Case {
        const char* pszWhat;
        uint32_t nStates;
        uint32_t nTransitions;
        size_t nMinSize;
    } cases[] = {
        {"states sharing a trigger", 2400, 0, 77 * 1000},
        {"states sharing replies", 40000, 16000, 1000 * 1000},
    };
    m_pProbe->m_holding = {1};
    for (const Case& c : cases) {
        dlg_writer::Dialog d;
        d.states.assign(c.nStates, {500, 0, c.nTransitions, 0});
        d.transitions.assign(c.nTransitions, {kReplyFlags, 7, kNone, 0, 0, "", 0});
        d.stateTriggers = {longText};
        if (c.nTransitions != 0) {
            d.replyTriggers = {longText};
            d.actions = {"Pause(4)"};
        }
        const std::vector<uint8_t> bytes = dlg_writer::Write(d);
        ASSERT_GE(bytes.size(), c.nMinSize) << c.pszWhat;
        Dialog().Reset();
        size_t nBefore = HeapInUse();
        ASSERT_TRUE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), m_pProbe->GetId(), m_pProbe->GetId(),
                                   Name("SHARED")))
            << c.pszWhat;
        // Every reply taken, and some checked (each check runs the whole
        // long condition), compiles nothing more.
        for (const auto& pState : Dialog().GetStates()) {
            for (size_t i = 0; i < pState->m_replies.size(); i++) {
                if (i < 8 || i + 1 == pState->m_replies.size())
                    EXPECT_TRUE(pState->m_replies[i]->CheckCondition(m_pProbe));
                EXPECT_NE(pState->TakeReply(m_pProbe, int32_t(i)), nullptr);
            }
        }
        Handler().FlushQueue();  // the messages the replies posted are not the dialog's
        size_t nBuilt = HeapInUse() - nBefore;
        EXPECT_LT(nBuilt, 16 * bytes.size()) << c.pszWhat << ": " << nBuilt << " bytes for a file of " << bytes.size();
        ASSERT_EQ(Dialog().GetStates().size(), size_t(c.nStates));
        EXPECT_TRUE(Dialog().StartDialog(m_pProbe)) << c.pszWhat;
        EXPECT_TRUE(Dialog().GetStates().back()->CheckCondition(m_pProbe)) << c.pszWhat;
        Handler().FlushQueue();
    }
}

// Entries that each name a different stretch of one long text share
// nothing: past the file's size in all, the dialog is refused.
TEST_F(DialogTest, DialogSharedTextBoundRefusesOverlappingTexts)
{
    constexpr uint32_t kStates = 2400;
    std::string longText;
    while (longText.size() < 38 * 1024)
        longText += "Flag(1)\n";
    dlg_writer::Dialog d;
    for (uint32_t n = 0; n < kStates; n++)
        d.states.push_back({500, 0, 0, n});
    d.stateTriggers.assign(kStates, "");
    d.stateTriggers[0] = longText;
    std::vector<uint8_t> bytes = dlg_writer::Write(d);
    // Entry n names the long text from its n-th byte on.
    const uint32_t nEntries = ReadLE32(bytes.data() + 0x18);
    const uint32_t nText = ReadLE32(bytes.data() + nEntries);
    for (uint32_t n = 1; n < kStates; n++) {
        WriteLE32(bytes.data() + nEntries + 8 * n, nText + n);
        WriteLE32(bytes.data() + nEntries + 8 * n + 4, uint32_t(longText.size()) - n);
    }
    CLogLines log;
    EXPECT_FALSE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), m_pProbe->GetId(), m_pProbe->GetId(),
                                Name("OVERLAP")));
    EXPECT_TRUE(Dialog().GetStates().empty());
    EXPECT_TRUE(log.Has("Dialog OVERLAP: its states and replies name state trigger texts that overlap")) << log.Text();
}

}  // namespace
