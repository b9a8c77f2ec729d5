// Every message class against bytes written by hand from the wire layout
// (MessageWire.h): the target's reference, the source's reference unless
// the class has a fixed form, then its fields in constructor order, with
// every field non-zero so that a field written at the wrong width, in the
// wrong order or not at all shows.
#include "message_fixture.h"

#include <functional>
#include <memory>
#include <string>

#include "area/AreaObjects.h"
#include "effects/GameEffect.h"
#include "messages/CreatureMessages.h"

namespace {

using WireBytes = std::vector<uint8_t>;

// Little-endian bytes written field by field, as a peer would lay them out.
class CWireBytesOut {
public:
    CWireBytesOut& U8(uint32_t v)
    {
        m_bytes.push_back(uint8_t(v));
        return *this;
    }
    CWireBytesOut& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    CWireBytesOut& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    CWireBytesOut& Text(const std::string& text)
    {
        U16(uint32_t(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A resource name: its 8 bytes, upper case, zero padded.
    CWireBytesOut& Name(const std::string& name)
    {
        for (size_t i = 0; i < 8; i++)
            U8(i < name.size() ? uint8_t(toupper(name[i])) : 0);
        return *this;
    }
    CWireBytesOut& Ref(int32_t nPlayer, int32_t nId) { return U32(uint32_t(nPlayer)).U32(uint32_t(nId)); }
    CWireBytesOut& Item(char chTag)
    {
        // name "<tag>ITEM", expiry 0x0102, counts 3, 4, 5, flags 0x80000001
        return Name(std::string(1, chTag) + "ITEM").U16(0x0102).U16(3).U16(4).U16(5).U32(0x80000001);
    }
    // An object specifier: name, enemy-ally, general, race, class, the
    // instance's reference, five special cases, specific, gender, alignment.
    // The sample specifier's values are n, n + 1, ... from its seed n.
    CWireBytesOut& Specifier(const std::string& name, uint8_t n, int32_t nPlayer, int32_t nInstance)
    {
        Text(name).U8(n).U8(n + 1).U8(n + 2).U8(n + 3).Ref(nPlayer, nInstance);
        for (int i = 0; i < 5; i++)
            U8(n + 4 + i);
        return U8(n + 9).U8(n + 10).U8(n + 11);
    }
    // The sample action of seed n (WireAction).
    CWireBytesOut& Action(uint8_t n, int32_t nPlayer, int32_t nInstance)
    {
        U16(100 + n).Specifier("ACTOR", n, 0, -1).Specifier("TARGET", uint8_t(n + 20), nPlayer, nInstance).Specifier("", uint8_t(n + 40), 0, -1);
        return U32(uint32_t(-n)).U32(0x01020304).U32(0x7FFF0000).Text("OSTAR1").Text("").U32(320).U32(17).U32(1);
    }
    WireBytes Take() { return std::move(m_bytes); }

private:
    WireBytes m_bytes;
};

CMessageItemRecord WireItem(char chTag)
{
    CMessageItemRecord item;
    std::string name = std::string(1, chTag) + "ITEM";
    memcpy(item.m_resRef, name.data(), name.size());
    item.m_nExpiry = 0x0102;
    item.m_usageCounts[0] = 3;
    item.m_usageCounts[1] = 4;
    item.m_usageCounts[2] = 5;
    item.m_nFlags = 0x80000001;
    return item;
}

CObjectSpecifier WireSpecifier(const char* pszName, uint8_t n, int32_t nInstance)
{
    CObjectSpecifier specifier;
    specifier.SetName(pszName);
    specifier.SetEnemyAlly(n);
    specifier.SetGeneral(uint8_t(n + 1));
    specifier.SetRace(uint8_t(n + 2));
    specifier.SetClass(uint8_t(n + 3));
    for (int i = 0; i < 5; i++)
        specifier.SetSpecialCase(i, uint8_t(n + 4 + i));
    specifier.SetSpecific(uint8_t(n + 9));
    specifier.SetGender(uint8_t(n + 10));
    specifier.SetAlignment(uint8_t(n + 11));
    specifier.SetInstance(nInstance);
    return specifier;
}

CScriptAction WireAction(uint8_t n, int32_t nInstance)
{
    CScriptAction action(uint16_t(100 + n), WireSpecifier("TARGET", uint8_t(n + 20), nInstance), -n, 0x01020304, 0x7FFF0000);
    action.SetActor(WireSpecifier("ACTOR", n, -1));
    action.SetTarget2(WireSpecifier("", uint8_t(n + 40), -1));
    action.SetString1("OSTAR1");
    action.SetDest(320, 17);
    action.SetFlags(1);
    return action;
}

CResRef WireName(const char* pszName)
{
    CResRef name;
    name = pszName;
    return name;
}

struct WireBytesCase {
    const char* pszClass;
    std::function<CObjectMessage*(int32_t nSource, int32_t nTarget)> make;
    int nRefs;  // 2: target then source; 1: a fixed form, the target only; 0: no objects, both refs in the fields
    std::function<void(CWireBytesOut& out, int32_t nSourceId, int32_t nTargetId)> fields;
};

class WireBytesTest : public MessageTest {
protected:
    void CheckCase(const WireBytesCase& c, CGameSprite& source, CGameSprite& target)
    {
        SCOPED_TRACE(c.pszClass);
        std::unique_ptr<CObjectMessage> pMessage(c.make(source.GetId(), target.GetId()));
        CWireBytesOut out;
        if (c.nRefs >= 1)
            out.Ref(kClientPlayer, target.GetId());
        if (c.nRefs == 2)
            out.Ref(kThirdPlayer, source.GetId());
        c.fields(out, source.GetId(), target.GetId());
        WireBytes payload;
        pMessage->Marshal(payload);
        EXPECT_EQ(payload, out.Take());
        // The subtype the head carries is the class's own.
        std::unique_ptr<CObjectMessage> pFresh(CObjectMessage::Create(pMessage->GetSubtype()));
        ASSERT_NE(pFresh, nullptr);
        EXPECT_TRUE(pFresh->Unmarshal(payload.data(), uint32_t(payload.size())));
    }
};

template <class T, class V>
WireBytesCase ValueCase(const char* pszClass, V value, int nWidth)
{
    return {pszClass, [value](int32_t s, int32_t t) { return new T(value, s, t); }, 2,
            [value, nWidth](CWireBytesOut& out, int32_t, int32_t) {
                uint32_t v = uint32_t(int32_t(value));
                nWidth == 1 ? out.U8(v) : nWidth == 2 ? out.U16(v) : out.U32(v);
            }};
}

template <class T>
WireBytesCase NameCase(const char* pszClass, const char* pszName)
{
    return {pszClass, [pszName](int32_t s, int32_t t) { return new T(WireName(pszName), s, t); }, 2,
            [pszName](CWireBytesOut& out, int32_t, int32_t) { out.Name(pszName); }};
}

template <class T>
WireBytesCase TextCase(const char* pszClass, const char* pszText)
{
    return {pszClass, [pszText](int32_t s, int32_t t) { return new T(CString(pszText), s, t); }, 2,
            [pszText](CWireBytesOut& out, int32_t, int32_t) { out.Text(pszText); }};
}

template <class T>
WireBytesCase PlainCase(const char* pszClass)
{
    return {pszClass, [](int32_t s, int32_t t) { return new T(s, t); }, 2, [](CWireBytesOut&, int32_t, int32_t) {}};
}

TEST_F(WireBytesTest, WireBytesOfEveryMessageClassFollowTheLayout)
{
    Start();
    CGameSprite* pSource = MakeSprite(kThirdPlayer);
    CGameSprite* pTarget = MakeSprite(kClientPlayer);
    const int32_t kThird = kThirdPlayer;
    const WireBytesCase cases[] = {
        // One value of its own width.
        ValueCase<CMessageRequestScriptPass>("RequestScriptPass", uint8_t(7), 1),
        ValueCase<CMessageSetScriptsDisabled>("SetScriptsDisabled", uint8_t(1), 1),
        ValueCase<CMessageSetBaseReaction>("SetBaseReaction", uint8_t(9), 1),
        ValueCase<CMessageRemoveSlotItem>("RemoveSlotItem", uint16_t(0x1234), 2),
        ValueCase<CMessageSetStoreMarker>("SetStoreMarker", uint8_t(5), 1),
        ValueCase<CMessageChangeReputation>("ChangeReputation", int16_t(-20), 2),
        ValueCase<CMessageSetHappiness>("SetHappiness", int16_t(-110), 2),
        ValueCase<CMessageLoadGame>("LoadGame", uint32_t(0x01020304), 4),
        ValueCase<CMessageAutoSave>("AutoSave", uint32_t(0x0A0B0C0D), 4),
        ValueCase<CMessageSetCutsceneMode>("SetCutsceneMode", uint8_t(1), 1),
        ValueCase<CMessageSetHideInterfaceMode>("SetHideInterfaceMode", uint8_t(2), 1),
        ValueCase<CMessageSetPartyFollower>("SetPartyFollower", uint8_t(3), 1),
        ValueCase<CMessageSetWorldTimerA>("SetWorldTimerA", uint32_t(0x11223344), 4),
        ValueCase<CMessageSetWorldFlagA>("SetWorldFlagA", uint8_t(1), 1),
        ValueCase<CMessageSetWorldTimerB>("SetWorldTimerB", uint32_t(0x55667788), 4),
        ValueCase<CMessageSetWorldFlagB>("SetWorldFlagB", uint8_t(1), 1),
        ValueCase<CMessageSetAnimation>("SetAnimation", uint16_t(0x6010), 2),
        ValueCase<CMessageSetSequence>("SetSequence", uint8_t(4), 1),
        ValueCase<CMessageSetActiveState>("SetActiveState", uint32_t(0x80000001), 4),
        ValueCase<CMessageSetDoorOpen>("SetDoorOpen", uint8_t(1), 1),
        ValueCase<CMessageSetObjectFlags>("SetObjectFlags", uint32_t(0x10203040), 4),
        ValueCase<CMessageSetSpawnPointEnabled>("SetSpawnPointEnabled", uint16_t(0x0102), 2),
        ValueCase<CMessageSetAreaAnimationActive>("SetAreaAnimationActive", uint8_t(1), 1),
        ValueCase<CMessageSetAreaAnimationSequence>("SetAreaAnimationSequence", uint16_t(0x0304), 2),
        // Nothing but the references.
        PlainCase<CMessageClearActions>("ClearActions"),
        PlainCase<CMessageClearTriggers>("ClearTriggers"),
        // One resource name or one text.
        NameCase<CMessageAcquireStore>("AcquireStore", "OSSHOP1"),
        NameCase<CMessageReleaseStore>("ReleaseStore", "OSSHOP2"),
        NameCase<CMessageSetDialog>("SetDialog", "OSDLG1"),
        NameCase<CMessageSetAreaAnimationResource>("SetAreaAnimationResource", "OSANIM1"),
        TextCase<CMessageSetWorldMapResRef>("SetWorldMapResRef", "OSWMAP"),
        TextCase<CMessageExploreArea>("ExploreArea", "OSTAR1"),
        // The fixed forms: no source reference.
        {"DialogState", [](int32_t s, int32_t t) { return new CMessageDialogState(0x0A0B0C0D, 1, 0x11223344, 5, s, t); },
         1, [](CWireBytesOut& o, int32_t, int32_t) { o.U32(0x0A0B0C0D).U8(1).U32(0x11223344).U32(5); }},
        {"StartDialog", [](int32_t s, int32_t t) { return new CMessageStartDialog("OSDLG2", s, 2, s, t); }, 1,
         [kThird](CWireBytesOut& o, int32_t s, int32_t) { o.Text("OSDLG2").U32(uint32_t(s)).Ref(kThird, s); }},
        {"PlaySoundSetEntry", [](int32_t s, int32_t t) { return new CMessagePlaySoundSetEntry(34, 1, 1, s, t); }, 1,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U8(34).U8(1).U8(1); }},
        {"DialogReply", [](int32_t s, int32_t t) { return new CMessageDialogReply("Ilsa", 3, 2, 0xC8FFC8, s, t); }, 1,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Text("Ilsa").U32(3).U32(2).U32(0xC8FFC8); }},
        {"SetCreatureAICounter", [](int32_t s, int32_t t) { return new CMessageSetCreatureAICounter(0x1234, s, t); },
         1, [](CWireBytesOut& o, int32_t, int32_t) { o.U16(0x1234); }},
        {"SetCreatureAIValues", [](int32_t s, int32_t t) { return new CMessageSetCreatureAIValues(7, 0x80000000, s, t); },
         1, [](CWireBytesOut& o, int32_t, int32_t) { o.U32(7).U32(0x80000000); }},
        {"ScreenShake", [](int32_t s, int32_t t) { return new CMessageScreenShake(300, 44, 4, 1, s, t); }, 1,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U16(300).U8(44).U8(4).U8(1); }},
        {"SetDialogMode", [](int32_t s, int32_t t) { return new CMessageSetDialogMode(1, 0x0302, s, t); }, 1,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U8(1).U16(0x0302); }},
        {"MoveToDialogPoint", [](int32_t s, int32_t t) { return new CMessageMoveToDialogPoint(CPoint(300, -2), s, t); },
         1, [](CWireBytesOut& o, int32_t, int32_t) { o.U32(300).U32(uint32_t(-2)); }},
        // Items, stores and gold.
        {"GiveItem", [](int32_t s, int32_t t) { return new CMessageGiveItem(WireItem('G'), s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Item('G'); }},
        {"SetContainerItem", [](int32_t s, int32_t t) { return new CMessageSetContainerItem(WireItem('C'), 6, 9, s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.Item('C').U16(6).U16(9); }},
        {"SetContainerItems",
         [](int32_t s, int32_t t) { return new CMessageSetContainerItems({WireItem('A'), WireItem('B')}, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U16(2).Item('A').Item('B'); }},
        {"UseItemCharges", [](int32_t s, int32_t t) { return new CMessageUseItemCharges(18, 2, 1, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U16(18).U16(2).U16(1); }},
        {"GiveItemReplacing",
         [](int32_t s, int32_t t) { return new CMessageGiveItemReplacing(WireItem('N'), WireName("OLDITEM"), s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.Item('N').Name("OLDITEM"); }},
        {"ReplaceItem", [](int32_t s, int32_t t) { return new CMessageReplaceItem(WireItem('R'), WireName("GLAIVE"), s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.Item('R').Name("GLAIVE"); }},
        {"StoreAddItem",
         [](int32_t, int32_t) { return new CMessageStoreAddItem(WireName("OSSHOP1"), WireItem('S'), 2); }, 0,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Ref(0, -1).Ref(0, -1).Name("OSSHOP1").Item('S').U32(2); }},
        {"StoreTakeItem",
         [](int32_t, int32_t) { return new CMessageStoreTakeItem(WireName("OSSHOP1"), WireName("GLAIVE"), 7); }, 0,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Ref(0, -1).Ref(0, -1).Name("OSSHOP1").Name("GLAIVE").U32(7); }},
        {"StoreReplaceItem",
         [](int32_t, int32_t) {
             return new CMessageStoreReplaceItem(WireName("OSSHOP1"), WireName("GLAIVE"), WireName("HALBERD"));
         },
         0, [](CWireBytesOut& o, int32_t, int32_t) { o.Ref(0, -1).Ref(0, -1).Name("OSSHOP1").Name("GLAIVE").Name("HALBERD"); }},
        {"SetStorePrices", [](int32_t s, int32_t t) { return new CMessageSetStorePrices(WireName("OSSHOP2"), 150, 40, s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSSHOP2").U32(150).U32(40); }},
        {"ChangePartyGold", [](int32_t s, int32_t t) { return new CMessageChangePartyGold(1, 1, -250, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U8(1).U8(1).U32(uint32_t(-250)); }},
        {"RemoveFamiliar", [](int32_t, int32_t) { return new CMessageRemoveFamiliar(WireName("OSFAM1"), 4, 8); }, 0,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Ref(0, -1).Ref(0, -1).Name("OSFAM1").U8(4).U8(8); }},
        {"SetPlayerMode", [](int32_t s, int32_t t) { return new CMessageSetPlayerMode(2, 0x01020304, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U32(2).U32(0x01020304); }},
        {"SetPartyLocations",
         [](int32_t s, int32_t t) {
             return new CMessageSetPartyLocations(1, {{WireName("OSTAR1"), 10, 20}, {WireName("OSTAR2"), 300, 40}}, s, t);
         },
         2,
         [](CWireBytesOut& o, int32_t, int32_t) {
             o.U8(1).U16(2).Name("OSTAR1").U16(10).U16(20).Name("OSTAR2").U16(300).U16(40);
         }},
        // Texts, sounds and the screen.
        {"DisplayTextStrings",
         [](int32_t s, int32_t t) {
             auto* p = new CMessageDisplayTextStrings("Ilsa", "The gate holds.", 0xFF, 0xC8FFC8, 3, s, t);
             p->m_bEveryMode = 1;
             return p;
         },
         2,
         [](CWireBytesOut& o, int32_t, int32_t) {
             o.Text("Ilsa").Text("The gate holds.").U32(0xFF).U32(0xC8FFC8).U32(3).U8(1).U8(0).U8(1);
         }},
        {"DisplayText",
         [](int32_t s, int32_t t) {
             auto* p = new CMessageDisplayText(-1, 72046, 0, 0x96F5F5, -1, s, t);
             p->m_bOverHead = 1;
             return p;
         },
         2,
         [](CWireBytesOut& o, int32_t, int32_t) {
             o.U32(0xFFFFFFFF).U32(72046).U32(0).U32(0x96F5F5).U32(0xFFFFFFFF).U8(1).U8(1).U8(0);
         }},
        {"DisplayTextIds", [](int32_t s, int32_t t) { return new CMessageDisplayTextIds(12, 13, 1, 2, 4, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U32(12).U32(13).U32(1).U32(2).U32(4).U8(1).U8(0).U8(0); }},
        {"DisplayStrrefOverHead",
         [](int32_t s, int32_t t) { return new CMessageDisplayStrrefOverHead(9885, 0x00FF00, CPoint(5, 6), s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U32(9885).U32(0x00FF00).U32(5).U32(6); }},
        {"PlaySound",
         [](int32_t s, int32_t t) {
             auto* p = new CMessagePlaySound(WireName("OSSND1"), 1, s, t);
             p->m_nChannel = 3;
             return p;
         },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSSND1").U32(1).U8(3); }},
        {"PlaySoundSetIndex",
         [](int32_t s, int32_t t) {
             auto* p = new CMessagePlaySoundSetIndex(0x01020304, s, t);
             p->m_bForce = 1;
             return p;
         },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.U32(0x01020304).U8(1); }},
        {"SetSoundSetEntry", [](int32_t s, int32_t t) { return new CMessageSetSoundSetEntry(0x00ABCDEF, 42, s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.U32(0x00ABCDEF).U8(42); }},
        {"FadeScreen", [](int32_t s, int32_t t) { return new CMessageFadeScreen(1, 0x00010203, 4, 5, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U8(1).U32(0x00010203).U8(4).U8(5); }},
        {"MoveView",
         [](int32_t s, int32_t t) { return new CMessageMoveView(WireName("OSTAR1"), 1, 2, 300, 400, 9, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSTAR1").U32(1).U32(2).U32(300).U32(400).U8(9); }},
        // Creatures, doors and areas.
        {"SetColors",
         [](int32_t s, int32_t t) {
             const uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
             return new CMessageSetColors(colors, 1, s, t);
         },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(1); }},
        {"FacePoint", [](int32_t s, int32_t t) { return new CMessageFacePoint(CPoint(-3, 70000), s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U32(uint32_t(-3)).U32(70000); }},
        {"SpawnNow", [](int32_t s, int32_t t) { return new CMessageSpawnNow(CPoint(11, 12), s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U32(11).U32(12); }},
        {"MoveToArea", [](int32_t s, int32_t t) { return new CMessageMoveToArea(WireName("OSTAR2"), CPoint(8, 9), s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSTAR2").U32(8).U32(9); }},
        {"FireProjectile",
         [](int32_t s, int32_t t) { return new CMessageFireProjectile(4, t, CPoint(1, 2), 30, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t t) { o.U16(5).Ref(kClientPlayer, t).U32(1).U32(2).U32(30); }},
        {"SetContainerState", [](int32_t s, int32_t t) { return new CMessageSetContainerState(0x21, 1, 2, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U32(0x21).U16(1).U16(2); }},
        {"SetTriggerState", [](int32_t s, int32_t t) { return new CMessageSetTriggerState(0x102, 3, 4, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U32(0x102).U16(3).U16(4); }},
        {"SetRestInterruptChance",
         [](int32_t s, int32_t t) { return new CMessageSetRestInterruptChance(WireName("OSTAR1"), 40, 1, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSTAR1").U8(40).U8(1); }},
        {"SetAreaScript", [](int32_t s, int32_t t) { return new CMessageSetAreaScript(WireName("OSSCR1"), 2, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSSCR1").U32(2); }},
        {"SetAreaSong", [](int32_t s, int32_t t) { return new CMessageSetAreaSong(WireName("OSTAR1"), 0x0102, 9, s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSTAR1").U32(0x0102).U8(9); }},
        {"CreateVisualEffect",
         [](int32_t s, int32_t t) {
             return new CMessageCreateVisualEffect(WireName("OSVFX4"), "OSTAR1", CPoint(5, 6), 7, 8, 9, s, t);
         },
         2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSVFX4").Text("OSTAR1").U32(5).U32(6).U32(7).U32(8).U16(9); }},
        // Scripts and variables.
        {"SetScript", [](int32_t s, int32_t t) { return new CMessageSetScript(WireName("OSSCR2"), 3, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Name("OSSCR2").U8(3); }},
        {"SetVariableRecord",
         [](int32_t s, int32_t t) {
             CGameVariable variable;
             variable.SetName("ORCHARD_BURNT");
             variable.m_nType = 0x0102;
             variable.m_nResType = 0x0304;
             variable.m_nInt = -2;
             variable.m_nValue = 0x11223344;
             variable.m_fValue = 0.5;
             memcpy(variable.m_szString, "TALLY", 5);
             return new CMessageSetVariableRecord("GLOBAL", variable, s, t);
         },
         2,
         [](CWireBytesOut& o, int32_t, int32_t) {
             o.Text("GLOBAL");
             std::string name = "ORCHARD_BURNT";
             for (size_t i = 0; i < 32; i++)
                 o.U8(i < name.size() ? uint8_t(name[i]) : 0);
             o.U16(0x0102).U16(0x0304).U32(uint32_t(-2)).U32(0x11223344);
             o.U32(0).U32(0x3FE00000);  // 0.5 as a little-endian double
             std::string second = "TALLY";
             for (size_t i = 0; i < 32; i++)
                 o.U8(i < second.size() ? uint8_t(second[i]) : 0);
         }},
        {"SetTriggerObject",
         [](int32_t s, int32_t t) { return new CMessageSetTriggerObject(WireSpecifier("Veyl", 3, t), 0x4021, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t t) { o.Specifier("Veyl", 3, kClientPlayer, t).U16(0x4021); }},
        {"SetTrigger2Object", [](int32_t s, int32_t t) { return new CMessageSetTrigger2Object(WireSpecifier("", 7, -1), s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.Specifier("", 7, 0, -1); }},
        {"AddTrigger",
         [](int32_t s, int32_t t) {
             CScriptTrigger trigger(0x4022, WireSpecifier("Veyl", 5, s), -7);
             trigger.SetFlags(2);
             trigger.SetInt2(0x00010000);
             trigger.SetInt3(9);
             trigger.SetString1("ONE");
             trigger.SetString2("TWO");
             return new CMessageAddTrigger(trigger, s, t);
         },
         2,
         [kThird](CWireBytesOut& o, int32_t s, int32_t) {
             o.U16(0x4022).U32(uint32_t(-7)).Specifier("Veyl", 5, kThird, s).U32(2).U32(0x00010000).U32(9).Text("ONE").Text(
                 "TWO");
         }},
        {"InsertAction", [](int32_t s, int32_t t) { return new CMessageInsertAction(WireAction(3, t), s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t t) { o.Action(3, kClientPlayer, t); }},
        {"AddAction", [](int32_t s, int32_t t) { return new CMessageAddAction(WireAction(4, -1), s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Action(4, 0, -1); }},
        {"QueueResponse",
         [](int32_t s, int32_t t) { return new CMessageQueueResponse({WireAction(1, -1), WireAction(2, t)}, 1, 2, s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t t) { o.U16(2).Action(1, 0, -1).Action(2, kClientPlayer, t).U8(1).U8(2); }},
        {"SetVariable",
         [](int32_t s, int32_t t) { return new CMessageSetVariable("ORCHARD_BURNT", "LOCALS", -9, 1, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.Text("ORCHARD_BURNT").Text("LOCALS").U32(uint32_t(-9)).U8(1); }},
    };
    for (const WireBytesCase& c : cases)
        CheckCase(c, *pSource, *pTarget);
}

// The creature, effect and state messages, the same way. Layouts: the
// class comments of CreatureMessages.h; the effect's stored record (264
// bytes: "EFF V2.0", u32 opcode at 0x08, parameters at 0x14 and 0x18,
// timing at 0x1C); the equipment (39 slots of u8 used and, when used, the
// item record; u8 selected weapon, u8 its ability); the creature's state
// (text area, i32 x, i32 y, u8 facing, u16 animation, i16 hit points, u16
// 692 and the statistics image, its specifier, its path); the door (u8
// open, u32 flags, u16 trap found, u16 trap set).
TEST_F(WireBytesTest, WireBytesOfTheCreatureEffectAndStateMessagesFollowTheLayout)
{
    Start();
    CGameSprite* pSource = MakeSprite(kThirdPlayer);
    CGameSprite* pTarget = MakeSprite(kClientPlayer);
    const int32_t kThird = kThirdPlayer;
    const int32_t nSourceId = pSource->GetId();
    const int32_t nTargetId = pTarget->GetId();

    // The state the creature messages copy, every field non-zero.
    pTarget->SetPosition(CPoint(0x0123, 0x0456));
    pTarget->SetFacing(11);
    pTarget->SetBaseAnimationId(0x6105);
    pTarget->SetHitPoints(-7);
    CDerivedStats& stats = pTarget->GetActiveStats();
    static_cast<CDerivedStatsScalars&>(stats) = CDerivedStatsScalars();  // the image's other bytes 0
    stats.m_generalState = 0x00080010;
    stats.m_maxHitPoints = 0x0155;
    stats.m_armorClass = -3;
    pTarget->SetAITypeEx(WireSpecifier("Veyl", 9, nTargetId), false, false);
    pTarget->SetPathNodes({0x00010203, 77});
    pTarget->GetEquipment().m_items[2] = new CItem(WireName("GITEM"), 3, 4, 5, 0x0102, 0x80000001);
    pTarget->GetEquipment().m_items[38] = new CItem(WireName("HITEM"), 3, 4, 5, 0x0102, 0x80000001);
    pTarget->GetEquipment().m_selectedWeapon = 38;
    pTarget->GetEquipment().m_selectedWeaponAbility = 2;

    uint8_t doorRecord[CGameDoor::kRecordSize] = {};
    uint8_t noPoints[4] = {};
    auto* pDoor = new CGameDoor(nullptr, doorRecord, noPoints, noPoints);  // the table owns it
    CGameDoor& door = *pDoor;
    door.SetFlags(0x00010001);  // open
    door.SetTrapDetected(0x0203);
    door.SetTrapped(0x0405);

    const uint32_t nodes[3] = {0x00018FFF, 5, 320};
    CPathRequest request;
    request.m_nState = 1, request.m_nDelay = 2, request.m_bReRoute = 3, request.m_nEnemyAlly = 4;
    request.m_bWalkerOnMap = 5, request.m_nKind = 6;
    for (uint32_t i = 0; i < CPathRequest::kCostTableSize; i++)
        request.m_costs[i] = uint8_t(0x10 + i);
    request.m_bSmoothing = 7, request.m_bFirstGoalOnly = 8, request.m_nWalkerId = nTargetId;
    request.m_ptStartCell = CPoint(9, 10);
    request.m_groupIds = {nSourceId};
    request.m_targetIds = {nTargetId, nSourceId};
    request.m_goals = {CPoint(11, -12)};
    request.m_nLimitNormal = 13, request.m_nLimitExtended = 14, request.m_nLimitNormalOther = 15;
    request.m_nLimitExtendedOther = 16, request.m_bYieldingPassable = 17, request.m_nResult = -1;
    request.m_path = {0x0102, 7};

    CColorRange range;
    range.m_nRange = 3, range.m_nColor = 0x41;
    CColorEffect glow;
    glow.m_nKind = 2, glow.m_nRange = 5, glow.m_nColor = 0x00A0B0C0, glow.m_nPeriod = 30;
    CWeaponImmunity immunity;
    immunity.m_nWeaponKind = 1, immunity.m_nFlagValues = 0x20, immunity.m_nFlagMask = 0x30, immunity.m_nMaxLevel = 4;

    const WireBytesCase cases[] = {
        // Nothing but the references.
        PlainCase<CMessageStopTalkingAction>("StopTalkingAction"),
        PlainCase<CMessageClearPath>("ClearPath"),
        PlainCase<CMessageSetArrivalSignal>("SetArrivalSignal"),
        PlainCase<CMessageClearArrivalSignal>("ClearArrivalSignal"),
        PlainCase<CMessageSetLeaving>("SetLeaving"),
        PlainCase<CMessageClearLeaving>("ClearLeaving"),
        PlainCase<CMessageResetColors>("ResetColors"),
        // One value of its own width.
        ValueCase<CMessageSetDisplayMode>("SetDisplayMode", uint8_t(3), 1),
        ValueCase<CMessageSetTimesTalkedTo>("SetTimesTalkedTo", uint32_t(0x01020304), 4),
        ValueCase<CMessageSetMapViewer>("SetMapViewer", uint8_t(1), 1),
        ValueCase<CMessageAnnounceAction>("AnnounceAction", uint16_t(0x0171), 2),
        ValueCase<CMessageSetActivity>("SetActivity", uint32_t(0x80000002), 4),
        ValueCase<CMessageSetStandStillAllowed>("SetStandStillAllowed", uint8_t(1), 1),
        ValueCase<CMessageInterruptDialog>("InterruptDialog", uint8_t(2), 1),
        ValueCase<CMessageDeath>("Death", uint32_t(0x00000408), 4),
        ValueCase<CMessagePetrifyState>("PetrifyState", uint8_t(1), 1),
        ValueCase<CMessageExpireEffects>("ExpireEffects", uint32_t(0x00011940), 4),
        ValueCase<CMessageHaltWorld>("HaltWorld", uint32_t(0x0000012C), 4),
        // One resource name or one text.
        NameCase<CMessageSetAreaName>("SetAreaName", "OSTAR2"),
        NameCase<CMessageSetSmallPortrait>("SetSmallPortrait", "OSPORTS"),
        NameCase<CMessageSetLargePortrait>("SetLargePortrait", "OSPORTL"),
        NameCase<CMessageAttachVisualEffect>("AttachVisualEffect", "OSVFX5"),
        TextCase<CMessageRequestDialog>("RequestDialog", "OSDLG3"),
        // Objects, paths and records.
        {"ApplyReplacement", [=](int32_t s, int32_t t) { return new CMessageApplyReplacement(t, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t t) { o.Ref(kClientPlayer, t); }},
        {"CastSpell", [](int32_t s, int32_t t) { return new CMessageCastSpell(WireName("OSBOLT"), t, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t t) { o.Name("OSBOLT").Ref(kClientPlayer, t); }},
        {"SetEffectVisual", [](int32_t s, int32_t t) { return new CMessageSetEffectVisual(9, 1, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U8(9).U8(1); }},
        {"SetPath",
         [&nodes](int32_t s, int32_t t) { return new CMessageSetPath(0x00017FFF, nodes, 3, 1, CPoint(-5, 600), s, t); },
         2,
         [](CWireBytesOut& o, int32_t, int32_t) {
             o.U32(0x00017FFF).U16(3).U32(0x00018FFF).U32(5).U32(320).U8(1).U32(uint32_t(-5)).U32(600);
         }},
        {"RequestPath to a point", [](int32_t s, int32_t t) { return new CMessageRequestPath(CPoint(-9, 70000), s, t); },
         2, [](CWireBytesOut& o, int32_t, int32_t) { o.U8(0).U32(uint32_t(-9)).U32(70000); }},
        {"RequestPath with a search",
         [&request](int32_t s, int32_t t) { return new CMessageRequestPath(request, 2, s, t); }, 2,
         [kThird](CWireBytesOut& o, int32_t s, int32_t t) {
             o.U8(1).U8(1).U8(2).U32(3).U8(4).U8(1).U8(2).U8(1).U32(5).U8(6);
             for (uint32_t i = 0; i < CPathRequest::kCostTableSize; i++)
                 o.U8(0x10 + i);
             o.U32(7).U32(8).Ref(kClientPlayer, t).U32(9).U32(10);
             o.Ref(kThird, s).Ref(kClientPlayer, t).Ref(kThird, s);
             o.U32(11).U32(uint32_t(-12)).U32(13).U32(14).U32(15).U32(16).U32(17).U16(0xFFFF);
             o.U16(2).U32(0x0102).U32(7).U8(2);
         }},
        {"SetColorLists",
         [&](int32_t s, int32_t t) { return new CMessageSetColorLists({range, range}, {glow}, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) {
             o.U16(2).U8(3).U8(0x41).U8(3).U8(0x41);
             o.U16(1).U8(2).U8(5).U16(0).U32(0x00A0B0C0).U8(30).U8(0).U16(0);
         }},
        {"SetWeaponImmunities",
         [&](int32_t s, int32_t t) { return new CMessageSetWeaponImmunities({immunity}, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U16(1).U32(1).U32(0x20).U32(0x30).U32(4); }},
        {"SetProtectionList",
         [=](int32_t s, int32_t t) {
             return new CMessageSetProtectionList({WireSpecifier("Veyl", 2, t), WireSpecifier("", 30, -1)}, s, t);
         },
         2,
         [](CWireBytesOut& o, int32_t, int32_t t) {
             o.U16(2).Specifier("Veyl", 2, kClientPlayer, t).Specifier("", 30, 0, -1);
         }},
        // The four state messages of the first round.
        {"AddEffect",
         [](int32_t s, int32_t t) {
             CItemEffectRecord record;
             InitItemEffect(record, 104);
             record.m_nParam1 = 0x0003D090;
             record.m_nParam2 = 0x00400000;
             record.m_nTiming = 9;
             return new CMessageAddEffect(CGameEffect::DecodeEffect(record, CPoint(), s, CPoint(), t), s, t);
         },
         2,
         [](CWireBytesOut& o, int32_t, int32_t) {
             for (char ch : std::string("EFF V2.0"))
                 o.U8(uint8_t(ch));
             // The whole stored record: duration, probabilities 100..0, no
             // resource, both points (0, 0), no slot, first apply pending.
             o.U32(104).U32(0).U32(0).U32(0x0003D090).U32(0x00400000).U32(9).U32(0).U16(100).U16(0);
             auto zeros = [&o](int n) {
                 for (int i = 0; i < n; i++)
                     o.U8(0);
             };
             zeros(0x78 - 0x28);
             o.U32(0).U32(0).U32(0).U32(0);
             zeros(0x9C - 0x88);
             o.U32(0xFFFFFFFF);
             zeros(0xC4 - 0xA0);
             o.U32(1);
             zeros(264 - 0xC8);
         }},
        {"EquipmentState", [=](int32_t s, int32_t t) { return new CMessageEquipmentState(pTarget, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) {
             for (int i = 0; i < 39; i++) {
                 o.U8(i == 2 || i == 38 ? 1 : 0);
                 if (i == 2 || i == 38)
                     o.Item(i == 2 ? 'G' : 'H');
             }
             o.U8(38).U8(2);
         }},
        {"CreatureState", [=](int32_t s, int32_t t) { return new CMessageCreatureState(pTarget, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t t) {
             o.Text("NO_AREA").U32(0x0123).U32(0x0456).U8(11).U16(0x6105).U16(uint32_t(-7)).U16(692);
             o.U32(0x00080010).U16(0x0155).U16(uint32_t(-3));
             for (int i = 8; i < 692; i++)
                 o.U8(0);
             o.Specifier("Veyl", 9, kClientPlayer, t).U16(2).U32(0x00010203).U32(77);
         }},
        {"SetDoorState", [&door](int32_t s, int32_t t) { return new CMessageSetDoorState(door, s, t); }, 2,
         [](CWireBytesOut& o, int32_t, int32_t) { o.U8(1).U32(0x00010001).U16(0x0203).U16(0x0405); }},
    };
    for (const WireBytesCase& c : cases)
        CheckCase(c, *pSource, *pTarget);
}

}  // namespace
