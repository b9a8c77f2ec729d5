// The wire forms: the fixed forms byte for byte, every message class
// marshalled, read back and marshalled again to the same bytes, and every
// cut or lengthened packet refused.
#include "message_fixture.h"

#include <memory>

#include "effects/GameEffect.h"
#include "game/RemoteIdMap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The reference of a target that does not resolve.
const Bytes kNoObject = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

Bytes Payload(const CObjectMessage& message)
{
    Bytes payload;
    message.Marshal(payload);
    return payload;
}

Bytes Cat(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

CScriptAction SampleAction()
{
    CObjectSpecifier target;
    target.SetName("Marrowvane");
    target.SetEnemyAlly(200);
    target.SetSpecialCase(2, 7);
    CScriptAction action(133, target, -4, 0, 0);
    action.SetString1("TALKER");
    action.SetDest(320, 17);
    action.SetFlags(1);
    return action;
}

CMessageItemRecord SampleItem(char chTag)
{
    CMessageItemRecord item;
    item.m_resRef[0] = uint8_t(chTag);
    item.m_usageCounts[1] = 3;
    item.m_nFlags = 1;
    return item;
}

// Messages with their fields filled, records and lists included.
std::vector<std::unique_ptr<CObjectMessage>> Samples(int32_t nObject)
{
    std::vector<std::unique_ptr<CObjectMessage>> v;
    CObjectSpecifier object;
    object.SetInstance(nObject);
    CScriptTrigger trigger(5, object, 0);
    trigger.SetString2("Veyl");
    CGameVariable variable;
    variable.SetName("ORCHARD_BURNT");
    variable.m_nValue = 3;
    CResRef area;
    area = "OSVFX4";
    CItemEffectRecord effect;
    InitItemEffect(effect, 12);
    effect.m_nParam1 = 6;
    v.emplace_back(new CMessageInsertAction(SampleAction(), nObject, nObject));
    v.emplace_back(new CMessageAddTrigger(trigger, nObject, -1));
    v.emplace_back(new CMessageQueueResponse({SampleAction(), CScriptAction()}, 1, 0, nObject, nObject));
    v.emplace_back(new CMessageQueueResponse({CScriptAction()}, 0, 0, -1, -1));  // the smallest list
    v.emplace_back(new CMessageSetVariableRecord("GLOBAL", variable, -1, -1));
    v.emplace_back(new CMessageSetVariable("ORCHARD_BURNT", "LOCALS", -9, 1, nObject, nObject));
    v.emplace_back(new CMessageSetContainerItems({SampleItem('A'), SampleItem('B')}, -1, nObject));
    v.emplace_back(new CMessageSetPartyLocations(0, {{area, 10, 20}, {area, 30, 40}}, nObject, nObject));
    v.emplace_back(new CMessageDisplayTextStrings("Ilsabet", "The gate holds.", 0xFF, 0xC8FFC8, -1, -1, -1));
    v.emplace_back(new CMessageCreateVisualEffect(area, "OSVFX4", CPoint(5, 6), 7, 8, 9, nObject, nObject));
    v.emplace_back(new CMessageFireProjectile(4, nObject, CPoint(1, 2), 30, nObject, nObject));
    v.emplace_back(new CMessageAddEffect(CGameEffect::DecodeEffect(effect, CPoint(), -1, CPoint(), -1), -1, nObject));
    v.emplace_back(new CMessageChangePartyGold(1, 1, -250, nObject, nObject));
    v.emplace_back(new CMessageSetRestInterruptChance(area, 40, 1, nObject, nObject));
    v.emplace_back(new CMessageStoreAddItem(area, SampleItem('C'), 2));
    v.emplace_back(new CMessageClearAreaProjectiles("OSVFX4", area));
    return v;
}

struct GoldenCase {
    std::shared_ptr<CObjectMessage> message;
    Bytes fields;  // after the target reference
};

TEST_F(MessageTest, MessageWireFixedFormsAreByteExact)
{
    Start();
    const GoldenCase cases[] = {
        {std::make_shared<CMessageDialogState>(7, 1, 0x11223344, 5, -1, -1),
         {7, 0, 0, 0, 1, 0x44, 0x33, 0x22, 0x11, 5, 0, 0, 0}},
        {std::make_shared<CMessageStartDialog>("BDLG", -1, 2, -1, -1),
         Cat({4, 0, 'B', 'D', 'L', 'G', 0xFF, 0xFF, 0xFF, 0xFF}, kNoObject)},
        {std::make_shared<CMessagePlaySoundSetEntry>(34, 1, 0, -1, -1), {34, 1, 0}},
        {std::make_shared<CMessageDialogReply>("Ana", 3, 2, 0xFF, -1, -1),
         {3, 0, 'A', 'n', 'a', 3, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0, 0, 0}},
        {std::make_shared<CMessageSetCreatureAICounter>(75, -1, -1), {75, 0}},
        {std::make_shared<CMessageSetCreatureAIValues>(0, uint32_t(-1), -1, -1), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        // Only the low bytes of a (300, 260) point travel.
        {std::make_shared<CMessageScreenShake>(300, uint8_t(300), uint8_t(260), 1, -1, -1), {0x2C, 0x01, 44, 4, 1}},
        {std::make_shared<CMessageSetDialogMode>(0, 2, -1, -1), {0, 2, 0}},
        {std::make_shared<CMessageMoveToDialogPoint>(CPoint(300, -2), -1, -1),
         {0x2C, 0x01, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(int(c.message->GetSubtype()));
        EXPECT_EQ(Payload(*c.message), Cat(kNoObject, c.fields));
    }
}

TEST_F(MessageTest, MessageWireOtherFormsCarryTheSourceThenTheFields)
{
    Start();
    CGameSprite* pSprite = MakeSprite(0);
    uint32_t nId = uint32_t(pSprite->GetId());
    Bytes ref = {0, 0, 0, 0, uint8_t(nId), uint8_t(nId >> 8), uint8_t(nId >> 16), uint8_t(nId >> 24)};
    EXPECT_EQ(Payload(CMessageSetHappiness(-110, pSprite->GetId(), -1)), Cat(Cat(kNoObject, ref), {0x92, 0xFF}));
    CResRef store;
    store = "STO9";
    EXPECT_EQ(Payload(CMessageSetStorePrices(store, 150, 40, -1, -1)),
              Cat(Cat(kNoObject, kNoObject), {'S', 'T', 'O', '9', 0, 0, 0, 0, 150, 0, 0, 0, 40, 0, 0, 0}));
}

TEST_F(MessageTest, MessageWireEveryClassRoundTripsAndRefusesEveryPrefix)
{
    Start();
    int nClasses = 0;
    for (int n = 0; n < 256; n++) {
        std::unique_ptr<CObjectMessage> pMessage(CObjectMessage::Create(uint8_t(n)));
        if (pMessage == nullptr)
            continue;
        nClasses++;
        EXPECT_EQ(pMessage->GetSubtype(), n);
        EXPECT_LT(n, CObjectMessage::kSubtypeCount);
        CheckWireRoundTrip(*pMessage);
    }
    EXPECT_EQ(nClasses, 124);
    // The samples name an object that the remote-id map knows, as every
    // object shared in a session is.
    int32_t nObject = MakeSprite(0)->GetId();
    m_pGame->GetRemoteIdMap().Add(0, nObject, nObject, 0);
    for (const auto& pSample : Samples(nObject))
        CheckWireRoundTrip(*pSample);
}

}  // namespace
