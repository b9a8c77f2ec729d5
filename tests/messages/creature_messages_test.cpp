// The messages of creatures, effects and the area view: their wire forms
// against hand-written bytes, every one read back to the same bytes, the
// received values that are refused, their routing kinds through the real
// handler, and the run of the game-wide halt.
#include "message_fixture.h"

#include <functional>
#include <memory>
#include <string>

#include "animation/CreatureAnimation.h"
#include "area/AreaTiles.h"
#include "area/GameArea.h"
#include "area/TileCache.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "game/RemoteIdMap.h"
#include "messages/CreatureMessages.h"
#include "video/tis_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Two references that do not resolve: the target's, then the source's.
const Bytes kCreatureNoRefs = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
const Bytes kCreatureNoRef = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

Bytes CreatureBytes(const CObjectMessage& message)
{
    Bytes out;
    message.Marshal(out);
    return out;
}

Bytes CreatureJoin(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

CResRef CreatureName(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

// A request with a field of every kind set.
CPathRequest CreatureRequest()
{
    CPathRequest request;
    request.m_nDelay = 3;
    request.m_bReRoute = 1;
    request.m_targetIds = {-1};
    request.m_goals = {CPoint(32, 24)};
    request.m_nKind = 1;
    request.m_costs[0] = 1;
    request.m_bFirstGoalOnly = 1;
    request.m_ptStartCell = CPoint(4, 5);
    request.m_nResult = -1;
    request.m_path = {7};
    return request;
}

std::vector<CObjectSpecifier> CreatureProtections()
{
    CObjectSpecifier specifier;
    specifier.SetEnemyAlly(255);
    specifier.SetRace(2);
    return {specifier};
}

// Every new message with its routing kind, made with non-zero fields
// between a source and a target.
struct CreatureSample {
    uint8_t nSubtype;
    uint8_t nKind;
    std::function<CObjectMessage*(int32_t nSource, int32_t nTarget)> make;
};

const uint32_t kCreatureNodes[] = {5, 0x10203};

const std::vector<CreatureSample>& CreatureSamples()
{
    static const std::vector<CreatureSample> samples = {
        {6, 1, [](int32_t s, int32_t t) { return new CMessageStopTalkingAction(s, t); }},
        {10, 3, [](int32_t s, int32_t t) { return new CMessageResetColors(s, t); }},
        {11, 3,
         [](int32_t s, int32_t t) {
             return new CMessageSetColorLists({{2, 0x40}, {5, 0x11}}, {{9, 3, 0x00FF8040, 30}}, s, t);
         }},
        {20, 2, [](int32_t s, int32_t t) { return new CMessageClearPath(s, t); }},
        {38, 2, [](int32_t s, int32_t t) { return new CMessageSetDisplayMode(3, s, t); }},
        {42, 2,
         [](int32_t s, int32_t t) { return new CMessageSetPath(102399, kCreatureNodes, 2, 1, CPoint(320, 240), s, t); }},
        {48, 4, [](int32_t s, int32_t t) { return new CMessageSetTimesTalkedTo(0x01020304, s, t); }},
        {49, 2, [](int32_t s, int32_t t) { return new CMessageRequestPath(CreatureRequest(), 2, s, t); }},
        {51, 3, [](int32_t s, int32_t t) { return new CMessageApplyReplacement(t, s, t); }},
        {54, 3, [](int32_t s, int32_t t) { return new CMessageDeath(0x10, s, t); }},
        {55, 3, [](int32_t s, int32_t t) { return new CMessageAttachVisualEffect(CreatureName("OSVFX2"), s, t); }},
        {56, 3, [](int32_t s, int32_t t) { return new CMessagePetrifyState(1, s, t); }},
        {58, 2, [](int32_t s, int32_t t) { return new CMessageSetArrivalSignal(s, t); }},
        {61, 2, [](int32_t s, int32_t t) { return new CMessageClearArrivalSignal(s, t); }},
        {66, 2, [](int32_t s, int32_t t) { return new CMessageSetMapViewer(1, s, t); }},
        {67, 2, [](int32_t s, int32_t t) { return new CMessageSetEffectVisual(9, 1, s, t); }},
        {69, 3, [](int32_t s, int32_t t) { return new CMessageSetLeaving(s, t); }},
        {71, 2, [](int32_t s, int32_t t) { return new CMessageAnnounceAction(334, s, t); }},
        {82, 3, [](int32_t s, int32_t t) { return new CMessageClearLeaving(s, t); }},
        {85, 2, [](int32_t s, int32_t t) { return new CMessageHaltWorld(300, s, t); }},
        {92, 2, [](int32_t s, int32_t t) { return new CMessageInterruptDialog(1, s, t); }},
        {93, 1, [](int32_t s, int32_t t) { return new CMessageRequestDialog("ODLG1", s, t); }},
        {94, 4, [](int32_t s, int32_t t) { return new CMessageDialogRequestAnswer(3, s, t); }},
        {108, 2, [](int32_t s, int32_t t) { return new CMessageSetActivity(0xA0B0C0D0, s, t); }},
        {113, 2, [](int32_t s, int32_t t) { return new CMessageExpireEffects(90, s, t); }},
        {114, 3, [](int32_t s, int32_t t) { return new CMessageSetWeaponImmunities({{1, 2, 3, 4}}, s, t); }},
        {115, 3, [](int32_t s, int32_t t) { return new CMessageSetAreaName(CreatureName("OSTAR1"), s, t); }},
        {117, 3, [](int32_t s, int32_t t) { return new CMessageSetSmallPortrait(CreatureName("OSPRT1S"), s, t); }},
        {118, 3, [](int32_t s, int32_t t) { return new CMessageSetLargePortrait(CreatureName("OSPRT1L"), s, t); }},
        {121, 3, [](int32_t s, int32_t t) { return new CMessageSetStandStillAllowed(1, s, t); }},
        {128, 3, [](int32_t s, int32_t t) { return new CMessageSetProtectionList(CreatureProtections(), s, t); }},
        {137, 1, [](int32_t s, int32_t t) { return new CMessageCastSpell(CreatureName("OSBOLT"), t, s, t); }},
    };
    return samples;
}

// The fields after both references, as the sample of each subtype makes
// them between objects that do not resolve.
const std::vector<std::pair<uint8_t, Bytes>>& CreatureGoldenFields()
{
    static const std::vector<std::pair<uint8_t, Bytes>> fields = {
        {6, {}},
        {10, {}},
        {11, {2, 0, 2, 0x40, 5, 0x11, 1, 0, 9, 3, 0, 0, 0x40, 0x80, 0xFF, 0, 30, 0, 0, 0}},
        {20, {}},
        {38, {3}},
        {42, {0xFF, 0x8F, 0x01, 0, 2, 0, 5, 0, 0, 0, 3, 2, 1, 0, 1, 0x40, 1, 0, 0, 0xF0, 0, 0, 0}},
        {48, {4, 3, 2, 1}},
        {49, CreatureJoin({{1, 0, 3, 1, 0, 0, 0, 2, 0, 1, 1, 1, 0, 0, 0, 1},
                           {1, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
                           {0, 0, 0, 0, 1, 0, 0, 0},
                           kCreatureNoRef,
                           {4, 0, 0, 0, 5, 0, 0, 0},
                           kCreatureNoRef,
                           {32, 0, 0, 0, 24, 0, 0, 0},
                           {0x40, 0x1F, 0, 0, 0, 0x7D, 0, 0, 0x80, 0x0C, 0, 0, 0x80, 0x3E, 0, 0},
                           {1, 0, 0, 0, 0xFF, 0xFF, 1, 0, 7, 0, 0, 0, 2}})},
        {51, kCreatureNoRef},
        {54, {0x10, 0, 0, 0}},
        {55, {'O', 'S', 'V', 'F', 'X', '2', 0, 0}},
        {56, {1}},
        {58, {}},
        {61, {}},
        {66, {1}},
        {67, {9, 1}},
        {69, {}},
        {71, {0x4E, 0x01}},
        {82, {}},
        {85, {0x2C, 0x01, 0, 0}},
        {92, {1}},
        {93, {5, 0, 'O', 'D', 'L', 'G', '1'}},
        {94, {3}},
        {108, {0xD0, 0xC0, 0xB0, 0xA0}},
        {113, {90, 0, 0, 0}},
        {114, {1, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
        {115, {'O', 'S', 'T', 'A', 'R', '1', 0, 0}},
        {117, {'O', 'S', 'P', 'R', 'T', '1', 'S', 0}},
        {118, {'O', 'S', 'P', 'R', 'T', '1', 'L', 0}},
        {121, {1}},
        {128, CreatureJoin({{1, 0, 0, 0, 255, 0, 2, 0}, kCreatureNoRef, {0, 0, 0, 0, 0, 0, 0, 0}})},
        {137, CreatureJoin({{'O', 'S', 'B', 'O', 'L', 'T', 0, 0}, kCreatureNoRef})},
    };
    return fields;
}

TEST_F(MessageTest, CreatureMessageWireFormsMatchHandWrittenBytes)
{
    Start();
    ASSERT_EQ(CreatureGoldenFields().size(), CreatureSamples().size());
    for (size_t i = 0; i < CreatureSamples().size(); i++) {
        const CreatureSample& sample = CreatureSamples()[i];
        SCOPED_TRACE(int(sample.nSubtype));
        std::unique_ptr<CObjectMessage> pMessage(sample.make(-1, -1));
        EXPECT_EQ(pMessage->GetSubtype(), sample.nSubtype);
        ASSERT_EQ(CreatureGoldenFields()[i].first, sample.nSubtype);
        EXPECT_EQ(CreatureBytes(*pMessage), CreatureJoin({kCreatureNoRefs, CreatureGoldenFields()[i].second}));
    }
    // A point in place of a request.
    EXPECT_EQ(CreatureBytes(CMessageRequestPath(CPoint(100, 50), -1, -1)),
              CreatureJoin({kCreatureNoRefs, {0, 100, 0, 0, 0, 50, 0, 0, 0}}));
}

TEST_F(MessageTest, CreatureMessageWireEveryClassRoundTripsWithItsFields)
{
    Start();
    CGameSprite* pSprite = MakeSprite(0);
    const int32_t nId = pSprite->GetId();
    // Only objects the remote-id map knows travel by reference.
    m_pGame->GetRemoteIdMap().Add(0, nId, nId, 0);
    for (const CreatureSample& sample : CreatureSamples()) {
        std::unique_ptr<CObjectMessage> pMessage(sample.make(nId, nId));
        CheckWireRoundTrip(*pMessage);
    }
    CheckWireRoundTrip(CMessageRequestPath(CPoint(100, 50), nId, nId));

    // The creature state carries what the creature holds.
    pSprite->SetPosition(CPoint(640, 480));
    pSprite->SetFacing(11);
    pSprite->SetBaseAnimationId(0x6200);
    pSprite->SetHitPoints(-3);
    pSprite->GetActiveStats().m_generalState = 0x800;
    pSprite->SetPathNodes({1, 2, 102399});
    CMessageCreatureState state(pSprite, nId, nId);
    CheckWireRoundTrip(state);
    Bytes bytes = CreatureBytes(state);
    CMessageCreatureState copy;
    ASSERT_TRUE(copy.Unmarshal(bytes.data(), uint32_t(bytes.size())));
    EXPECT_TRUE(copy.IsForArea("OSTAR9"));  // in no area
    EXPECT_EQ(copy.GetPosition().x, 640);
    EXPECT_EQ(copy.GetFacing(), 11);
    EXPECT_EQ(copy.GetAnimationId(), 0x6200);
    EXPECT_EQ(copy.GetHitPoints(), -3);
    EXPECT_EQ(Bytes(copy.GetImage(), copy.GetImage() + 4), Bytes({0, 8, 0, 0}));
    EXPECT_EQ(copy.GetPath(), std::vector<uint32_t>({1, 2, 102399}));
}

// The handler marshals every message into one payload vector: each must
// leave it holding its own bytes only, after a longer or a shorter one.
TEST_F(MessageTest, CreatureMessageWireReusedPayloadHoldsTheLastMessageOnly)
{
    Start();
    std::vector<uint32_t> nodes(300, 5);
    CMessageSetPath longPath(0, nodes.data(), 300, 1, CPoint(3, 4), -1, -1);
    CMessageSetEffectVisual visual(2, 1);
    const Bytes longBytes = CreatureBytes(longPath);
    const Bytes shortBytes = CreatureBytes(visual);
    Bytes payload;
    const CObjectMessage* order[] = {&visual, &longPath, &visual, &longPath};
    for (const CObjectMessage* pMessage : order) {
        pMessage->Marshal(payload);
        EXPECT_EQ(payload, pMessage == &visual ? shortBytes : longBytes);
    }
}

// A payload of received bytes with the value that decides it.
struct CreatureRefusalCase {
    const char* pszWhat;
    Bytes payload;
    uint8_t nSubtype;
    bool bAccepted;
};

Bytes CreaturePathPayload(uint32_t nCount, uint32_t nNode, uint32_t nStart = 0)
{
    std::vector<uint32_t> nodes(nCount, 7);
    if (nCount > 0)
        nodes.back() = nNode;
    return CreatureBytes(CMessageSetPath(nStart, nodes.data(), uint16_t(nCount), 1, CPoint(), -1, -1));
}

// A path of 32768 nodes as no writer of ours sends it (a writer cuts it to
// what the reader takes): the count and one node more written in.
Bytes CreaturePathOverCount()
{
    Bytes bytes = CreaturePathPayload(32767, 0);
    const size_t nCountAt = 16 + 4;  // references, start node
    bytes[nCountAt] = 0x00;
    bytes[nCountAt + 1] = 0x80;
    bytes.insert(bytes.begin() + long(nCountAt + 2 + 32767 * 4), {0, 0, 0, 0});
    return bytes;
}

// A path of nCount nodes of 7 with nNode at index nAt: the nodes are checked
// several at a time, so a node off the grid must be found in any place.
Bytes CreaturePathWithNodeAt(uint32_t nCount, uint32_t nAt, uint32_t nNode)
{
    std::vector<uint32_t> nodes(nCount, 7);
    nodes[nAt] = nNode;
    return CreatureBytes(CMessageSetPath(0, nodes.data(), uint16_t(nCount), 1, CPoint(), -1, -1));
}

// The creature state with its image length field set to n and n bytes.
Bytes CreatureImagePayload(uint16_t nLength)
{
    Bytes bytes = CreatureBytes(CMessageCreatureState());
    const size_t nAt = 16 + 9 + 8 + 1 + 2 + 2;  // references, "NO_AREA", position, facing, animation, hit points
    bytes[nAt] = uint8_t(nLength);
    bytes[nAt + 1] = uint8_t(nLength >> 8);
    bytes.erase(bytes.begin() + long(nAt + 2), bytes.begin() + long(nAt + 2 + 692));
    bytes.insert(bytes.begin() + long(nAt + 2), nLength, 0);
    return bytes;
}

// A list message with a count byte set to 255, more records than follow.
Bytes CreatureCountPastEnd(const CObjectMessage& message, size_t nCountAt = 16)
{
    Bytes bytes = CreatureBytes(message);
    bytes[nCountAt] = 0xFF;
    return bytes;
}

TEST_F(MessageTest, CreatureMessageWireRefusesValuesOutOfRange)
{
    Start();
    const CreatureRefusalCase cases[] = {
        {"path of 0 nodes", CreaturePathPayload(0, 0), 42, false},
        {"path of 1 node", CreaturePathPayload(1, 0), 42, true},
        {"path of 32767 nodes", CreaturePathPayload(32767, 102399), 42, true},
        {"path of 32768 nodes", CreaturePathOverCount(), 42, false},
        {"node 102400", CreaturePathPayload(2, 102400), 42, false},
        {"start node 102400", CreaturePathPayload(1, 0, 102400), 42, false},
        {"node 102400 first of 200", CreaturePathWithNodeAt(200, 0, 102400), 42, false},
        {"node 102400 amid 200", CreaturePathWithNodeAt(200, 101, 102400), 42, false},
        {"node 0xFFFFFFFF last of 203", CreaturePathWithNodeAt(203, 202, 0xFFFFFFFF), 42, false},
        {"node 102399 amid 203", CreaturePathWithNodeAt(203, 101, 102399), 42, true},
        {"image of 692 bytes", CreatureImagePayload(692), 57, true},
        {"image of 691 bytes", CreatureImagePayload(691), 57, false},
        {"image of 693 bytes", CreatureImagePayload(693), 57, false},
        {"visual kind 9", CreatureBytes(CMessageSetEffectVisual(9, 0)), 67, true},
        {"visual kind 10", CreatureBytes(CMessageSetEffectVisual(10, 0)), 67, false},
        {"colour ranges past the end", CreatureCountPastEnd(CMessageSetColorLists({{1, 2}}, {}, -1, -1)), 11, false},
        {"colour effects past the end", CreatureCountPastEnd(CMessageSetColorLists({}, {CColorEffect()}, -1, -1), 18),
         11, false},
        {"immunities past the end", CreatureCountPastEnd(CMessageSetWeaponImmunities({{}}, -1, -1)), 114, false},
        {"protections past the end", CreatureCountPastEnd(CMessageSetProtectionList(CreatureProtections(), -1, -1)),
         128, false},
        {"goals past the end", CreatureCountPastEnd(CMessageRequestPath(CreatureRequest(), 0, -1, -1), 16 + 9), 49,
         false},
        {"request form 255", CreatureCountPastEnd(CMessageRequestPath(CPoint(1, 1), -1, -1)), 49, false},
    };
    for (const CreatureRefusalCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::unique_ptr<CObjectMessage> pMessage(CObjectMessage::Create(c.nSubtype));
        EXPECT_EQ(pMessage->Unmarshal(c.payload.data(), uint32_t(c.payload.size())), c.bAccepted);
    }
}

// Colour ranges a peer sends past the creature's seven are dropped when
// read, the message itself kept with its other ranges and effects.
TEST_F(MessageTest, PeerColourRanges)
{
    Start();
    const Bytes payload =
        CreatureBytes(CMessageSetColorLists({{2, 0x40}, {7, 0x11}, {6, 0x22}, {255, 1}}, {CColorEffect()}, -1, -1));
    CMessageSetColorLists read;
    ASSERT_TRUE(read.Unmarshal(payload.data(), uint32_t(payload.size())));
    ASSERT_EQ(read.GetRanges().size(), 2u);
    EXPECT_EQ(read.GetRanges()[0].m_nRange, 2);
    EXPECT_EQ(read.GetRanges()[1].m_nRange, 6);
    EXPECT_EQ(read.GetRanges()[1].m_nColor, 0x22);
    EXPECT_EQ(read.GetEffects().size(), 1u);
}

enum class ECreatureRole { Single, Host, Client };

// What a message of the kind does in a role for a target controlled here
// or elsewhere: queued here, and sent to every player or its controller.
struct CreatureRoute {
    bool bQueued;
    bool bSent;
    bool bToAll;
};

CreatureRoute CreatureExpectedRoute(uint8_t nKind, ECreatureRole role, bool bHere)
{
    if (role == ECreatureRole::Single)
        return {nKind != 3 && nKind != 5, false, false};
    switch (nKind) {
    case 1:
        return {bHere, !bHere, false};
    case 2:
        return {true, bHere, true};
    case 3:
        return {false, bHere, true};
    default:  // 4; no new message has another kind
        return {true, true, true};
    }
}

TEST_F(MessageTest, CreatureMessageRoutingFollowsEachKind)
{
    Start();
    for (ECreatureRole role : {ECreatureRole::Single, ECreatureRole::Host, ECreatureRole::Client}) {
        if (role != ECreatureRole::Single)
            OpenSession(role == ECreatureRole::Host ? 0 : 1);
        const int32_t nLocal = role == ECreatureRole::Client ? kClientPlayer : kHostPlayer;
        const int32_t nOther = role == ECreatureRole::Client ? kHostPlayer : kThirdPlayer;
        for (const CreatureSample& sample : CreatureSamples()) {
            std::unique_ptr<CObjectMessage> pMade(CObjectMessage::Create(sample.nSubtype));
            EXPECT_EQ(pMade->GetCommKind(), sample.nKind) << int(sample.nSubtype);
            for (bool bHere : {true, false}) {
                SCOPED_TRACE(testing::Message() << "subtype " << int(sample.nSubtype) << " role " << int(role)
                                                << (bHere ? " here" : " elsewhere"));
                const int32_t nTarget = MakeSprite(bHere ? nLocal : nOther)->GetId();
                Packets().Clear();
                const int nQueued = Handler().GetQueuedCount();
                Handler().AddMessage(sample.make(nTarget, nTarget), false);
                const CreatureRoute expected = CreatureExpectedRoute(sample.nKind, role, bHere);
                EXPECT_EQ(Handler().GetQueuedCount(), nQueued + (expected.bQueued ? 1 : 0));
                ASSERT_EQ(Packets().GetSent().size(), expected.bSent ? 1u : 0u);
                if (!expected.bSent)
                    continue;
                const CPacket& packet = Packets().GetSent().front();
                EXPECT_EQ(packet.m_nCode2, sample.nSubtype);
                EXPECT_EQ(packet.m_nPlayerId, expected.bToAll ? 0 : nOther);
            }
        }
        Handler().FlushQueue();
        if (role != ECreatureRole::Single)
            m_pApp->GetNetwork().CloseSession(true);
    }
}

// A visible area and a tile cache with one tile drawn.
class HaltWorldRunTest : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        const Bytes tis = WriteTis({PaletteTile({0xFF0000})});
        WriteOverride("oshalt.tis", std::string(tis.begin(), tis.end()));
        Start();
        m_pArea = new CGameArea(0);
        m_pGame->SetArea(0, m_pArea);
        m_pGame->SetVisibleArea(0);
        m_pGame->GetTileCache().Init(4);
        m_pTiles = std::make_unique<CTileSet>(&m_pGame->GetTileCache());
        m_pTiles->Load(CreatureName("OSHALT"), CResRef());
        ASSERT_EQ(m_pTiles->AcquireTile(0), 1);
        m_pTiles->GetRecord(0)->m_nState |= CTileSet::kUpToDate;  // as its first draw leaves it
    }
    void TearDown() override
    {
        m_pTiles.reset();
        MessageTest::TearDown();
    }

    void ExpectHalted(int32_t nTicks, int32_t nExempt)
    {
        EXPECT_EQ(m_pGame->GetHaltCountdown(), nTicks);
        EXPECT_EQ(m_pGame->GetGreyCountdown(), nTicks);
        EXPECT_EQ(m_pGame->GetSecondToneCountdown(), nTicks);
        EXPECT_EQ(m_pGame->GetHaltExemptId(), nExempt);
        EXPECT_FALSE(m_pTiles->GetRecord(0)->m_nState & CTileSet::kUpToDate);  // decoded again at its next draw
        EXPECT_EQ(m_pGame->GetTileCache().GetInvalidationCount(), 1);
        EXPECT_EQ(m_pArea->GetSongPlaying(), CGameArea::kSongHalt);
    }

    CGameArea* m_pArea = nullptr;  // the game's
    std::unique_ptr<CTileSet> m_pTiles;
};

TEST_F(HaltWorldRunTest, HaltWorldRunFromACreature)
{
    CGameSprite* pSprite = MakeSprite(0);
    Handler().AddMessage(new CMessageHaltWorld(420, pSprite->GetId(), pSprite->GetId()), false);
    EXPECT_EQ(m_pGame->GetHaltCountdown(), 0);  // never at once
    Handler().Update();
    ExpectHalted(420, pSprite->GetId());
}

TEST_F(HaltWorldRunTest, HaltWorldRunAfterItArrivedOnAClient)
{
    OpenSession(1);
    CGameSprite* pSprite = MakeSprite(kHostPlayer);
    const int32_t nRemoteId = 0x70007;
    pSprite->SetRemoteObjectId(nRemoteId);
    m_pGame->GetRemoteIdMap().Add(kHostPlayer, nRemoteId, pSprite->GetId(), 0);
    Bytes ref = {kHostPlayer, 0, 0, 0, 7, 0, 7, 0};
    Packets().Inject(kHostPlayer, 'C', CMessageHaltWorld::kSubtype, CreatureJoin({ref, ref, {0x2C, 0x01, 0, 0}}));
    Handler().Update();
    ExpectHalted(300, pSprite->GetId());
    EXPECT_TRUE(Packets().GetSent().empty());  // run here, not passed on
}

}  // namespace

namespace {

// A creature state whose path and hit points are set directly: a creature
// holds no path this long, but the message must still send what its reader
// takes.
class CLongPathState : public CMessageCreatureState {
public:
    CLongPathState(const std::vector<uint32_t>& nodes, int16_t nHitPoints)
    {
        m_path = nodes;
        m_nHitPoints = nHitPoints;
    }
};

std::vector<uint32_t> CountedPath(uint32_t nCount)
{
    std::vector<uint32_t> nodes(nCount);
    for (uint32_t n = 0; n < nCount; n++)
        nodes[n] = n % kPathNodeCount;
    return nodes;
}

}  // namespace

TEST_F(MessageTest, PathWireCapSendsTheEndOfAPathLongerThanTheReaderTakes)
{
    Start();
    for (uint32_t nCount : {kMaxPathNodes, kMaxPathNodes + 1, 40000u, 70000u}) {
        const std::vector<uint32_t> nodes = CountedPath(nCount);
        const std::vector<uint32_t> tail(nodes.end() - std::min(nCount, kMaxPathNodes), nodes.end());
        CLongPathState state(nodes, -3);
        const Bytes bytes = CreatureBytes(state);
        CMessageCreatureState copy;
        ASSERT_TRUE(copy.Unmarshal(bytes.data(), uint32_t(bytes.size()))) << nCount;
        EXPECT_EQ(copy.GetPath(), tail) << nCount;
        EXPECT_EQ(copy.GetHitPoints(), -3) << nCount;

        CPathRequest request;
        request.m_path = nodes;
        const Bytes requestBytes = CreatureBytes(CMessageRequestPath(request, 1, -1, -1));
        CMessageRequestPath requestCopy;
        ASSERT_TRUE(requestCopy.Unmarshal(requestBytes.data(), uint32_t(requestBytes.size()))) << nCount;
        EXPECT_EQ(requestCopy.GetRequest().m_path, tail) << nCount;
        EXPECT_EQ(requestCopy.GetList(), 1) << nCount;
    }
}

// A peer's state names an animation id no family draws: the copy keeps the
// animation it has, and one left without takes the next id that makes one.
TEST_F(MessageTest, PeerAnimationIdThatMakesNoAnimationKeepsTheOldOne)
{
    Start();
    OpenSession(0);
    CGameSprite* pCopy = MakeSprite(kClientPlayer);
    pCopy->GetAnimation().SetAnimationType(0xC100, pCopy->GetBaseColors(), 0);
    ASSERT_NE(pCopy->GetAnimation().GetAnimation(), nullptr);
    CGameSprite* pSender = MakeSprite(kClientPlayer);
    const auto runState = [&](uint16_t nAnimationId) {
        pSender->SetBaseAnimationId(nAnimationId);
        CMessageCreatureState state(pSender, pCopy->GetId(), pCopy->GetId());
        EXPECT_EQ(state.GetAnimationId(), nAnimationId);
        state.Run();
        const CCreatureAnimation* pAnimation = pCopy->GetAnimation().GetAnimation();
        return pAnimation != nullptr ? int32_t(pAnimation->GetAnimationId()) : -1;
    };
    EXPECT_EQ(runState(0xF123), 0xC100);
    EXPECT_EQ(runState(0xF000), 0xC100);
    EXPECT_EQ(runState(0xB200), 0xB200);
    // Without an animation: an invalid id still makes none, a valid one
    // after it rebuilds.
    pCopy->GetAnimation().DeleteAnimation();
    EXPECT_EQ(runState(0xF123), -1);
    EXPECT_EQ(runState(0xC100), 0xC100);
    EXPECT_EQ(runState(0xC100), 0xC100);
}

// A party member that becomes a viewer of its area's map, or stops being
// one, has the party look again; a repeat or a stranger changes nothing.
TEST_F(MessageTest, AreaViewerRefreshOnlyWhenAPartyMemberChanges)
{
    Start();
    area_writer::Area a;
    a.header.Ref(0x08, "OSTAR5").U16(0x10, 640).U16(0x12, 480);
    const area_writer::Bytes bytes = area_writer::Write(a);
    auto* pArea = new CGameArea(0);
    CResRef resRef;
    resRef = "OSTAR5";
    pArea->SetResRef(resRef);
    ASSERT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
    m_pGame->SetArea(0, pArea);
    CGameSprite* pMember = MakeSprite(0);
    CGameSprite* pStranger = MakeSprite(0);
    pMember->AddToArea(pArea, CPoint(100, 100), 0, CGameArea::kListFront);
    pStranger->AddToArea(pArea, CPoint(300, 100), 0, CGameArea::kListFront);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), 0));
    CAreaVisibility& vis = pArea->GetVisibility();
    const auto run = [&](CGameSprite* pSprite, uint8_t nFlag) {
        pMember->SetSightRefresh(false);
        CMessageSetAreaViewer(nFlag, pSprite->GetId(), pSprite->GetId()).Run();
        EXPECT_EQ(vis.HasViewer(pSprite->GetId()), nFlag != 0);
        return pMember->GetSightRefresh();
    };
    run(pMember, 0);
    EXPECT_TRUE(run(pMember, 1)) << "a member becomes a viewer";
    EXPECT_FALSE(run(pMember, 1)) << "it already is one";
    EXPECT_TRUE(run(pMember, 0)) << "it stops being one";
    EXPECT_FALSE(run(pMember, 0)) << "it was none";
    EXPECT_FALSE(run(pStranger, 1)) << "not of the party";
    EXPECT_FALSE(run(pStranger, 0));
    m_pGame->SetArea(0, nullptr);
}
