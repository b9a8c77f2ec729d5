#pragma once

// The object messages of creatures, effects and the area view: walking,
// colours, effect visuals, statistics lists, dialogs and the game-wide
// halt. Fields travel in the order of the constructor (MessageWire.h);
// each class's comment gives its fields where they are more than one
// integer. A message whose run belongs to the creature or effect code does
// nothing here until that code takes it. The creature's walks, effect pass
// and effect intake run theirs: clear path (20), set path (42), path
// request, stop talking (6), the arrival signal (58, 61), colours (10, 11),
// display mode (38), map viewer (66), effect visuals (67), the list
// images (114, 128), times talked to (48), the announced action (71),
// expiring effects (113) and the stand-still permission (121).

#include <cstdint>
#include <vector>

#include "area/PathRequest.h"
#include "creature/DerivedStatRecords.h"
#include "foundation/Geometry.h"
#include "messages/SimpleMessages.h"
#include "script/ObjectPattern.h"

// The search grid that paths are drawn on: node = (319 - y) * 320 + x.
constexpr uint32_t kPathGridSize = 320;
constexpr uint32_t kPathNodeCount = kPathGridSize * kPathGridSize;  // 102400: the first node off the grid
constexpr uint32_t kMaxPathNodes = 32767;                          // the most nodes a path may have

// The grid cell of a node.
inline CPoint PathNodeToCell(uint32_t nNode)
{
    return CPoint(int32_t(nNode % kPathGridSize), int32_t(kPathGridSize - 1 - nNode / kPathGridSize));
}

// A path's nodes: u16 count and u32 each. Reading refuses a count above
// nMaxCount, below nMinCount, and any node off the grid; writing sends at
// most nMaxCount, the path's last ones (logged), so that the reader takes
// what it is sent.
void TransferPathNodes(CMessageWire& wire, std::vector<uint32_t>& nodes, uint32_t nMinCount, uint32_t nMaxCount);

// ---- walking

class CMessageStopTalkingAction : public CPlainMessage<6, 1> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override;
};

// Drops the creature's path and its pending search.
class CMessageClearPath : public CPlainMessage<20, 2> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override;
};

// A path for the creature to walk on every machine:
//   u32 start node, u16 count n (1..32767), n u32 nodes, u8 flag,
//   i32 x, i32 y of the destination.
class CMessageSetPath : public CObjectMessage {
public:
    // A path has at least one node: the empty message holds node 0.
    CMessageSetPath() : CObjectMessage(-1, -1), m_nodes(1, 0) {}
    CMessageSetPath(uint32_t nStartNode, const uint32_t* pNodes, uint32_t nCount, uint8_t nFlag, const CPoint& ptDest,
                    int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nStartNode(nStartNode), m_nodes(pNodes, pNodes + nCount), m_nFlag(nFlag),
          m_ptDest(ptDest)
    {
    }
    OBJECT_MESSAGE_KIND(42, 2)
    // A creature target walks a copy of the nodes (SetPath).
    void Run() override;
    uint32_t GetStartNode() const { return m_nStartNode; }
    const std::vector<uint32_t>& GetNodes() const { return m_nodes; }
    uint8_t GetFlag() const { return m_nFlag; }
    const CPoint& GetDestination() const { return m_ptDest; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint32_t m_nStartNode = 0;      // node the walk starts from
    std::vector<uint32_t> m_nodes;  // the path, a copy
    uint8_t m_nFlag = 0;            // 1 as the walking code sends it
    CPoint m_ptDest;                // where the walk ends, pixels
};

// A path search for the creature, or a walk to a point:
//   u8 form: 1 a request, 0 a point;
//   a request: u8 state, u8 delay, u32 re-route, u8 enemy-ally, u8 group
//     count g, u8 target count t, u8 goal count n, u32 walker on map,
//     u8 kind, 16 bytes of costs, u32 smoothing, u32 first goal only,
//     walker reference, i32 x, i32 y of the start cell, g references,
//     t references, n points (i32 x, i32 y), four i32 node limits (normal
//     and extended of kind 0, of the other kinds), u32 yielding passable,
//     i16 search result, the path (u16 count, u32 nodes, may be empty),
//     then u8 list;
//   a point: i32 x, i32 y.
// The search map travels not: the receiver searches the target's area.
class CMessageRequestPath : public CObjectMessage {
public:
    CMessageRequestPath() : CObjectMessage(-1, -1) {}
    CMessageRequestPath(const CPathRequest& request, uint8_t nList, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_bRequest(1), m_request(request), m_nList(nList)
    {
        CopySearchState(request);
    }
    CMessageRequestPath(const CPoint& pt, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_pt(pt)
    {
    }
    OBJECT_MESSAGE_KIND(49, 2)
    // A creature target submits a copy of the request on the list, searched
    // in its own area, or walks to the point.
    void Run() override;
    bool HasRequest() const { return m_bRequest != 0; }
    const CPathRequest& GetRequest() const { return m_request; }
    uint8_t GetList() const { return m_nList; }
    const CPoint& GetPoint() const { return m_pt; }

protected:
    void TransferFields(CMessageWire& wire) override;
    // The request's copy starts its search again; the message carries the
    // request as it stands, so these fields come across too.
    void CopySearchState(const CPathRequest& request);
    uint8_t m_bRequest = 0;  // 1 a request, 0 a point
    CPathRequest m_request;  // a copy of the request
    uint8_t m_nList = 0;     // the pending list it goes on
    CPoint m_pt;             // the point walked to
};

// The leader-has-started flag of a creature target, set (58) and cleared
// (61).
class CMessageSetArrivalSignal : public CPlainMessage<58, 2> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override;
};
class CMessageClearArrivalSignal : public CPlainMessage<61, 2> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override;
};
// The leaving flag (the area-exit marker), set (69) and cleared (82); the
// sender has set or cleared its own.
class CMessageSetLeaving : public CPlainMessage<69, 3> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override;
};
class CMessageClearLeaving : public CPlainMessage<82, 3> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override;
};

// ---- the creature's own state

class CMessageSetDisplayMode : public CValueMessage<38, 2, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
class CMessageSetTimesTalkedTo : public CValueMessage<48, 4, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    // The creature's count of conversations takes the value.
    void Run() override;
};
// The creature takes the replacement step; the id names the creature.
class CMessageApplyReplacement : public CObjectMessage {
public:
    CMessageApplyReplacement(int32_t nCreature = -1, int32_t nSource = -1, int32_t nTarget = -1)
        : CObjectMessage(nSource, nTarget), m_nCreature(nCreature)
    {
    }
    OBJECT_MESSAGE_KIND(51, 3)
    int32_t GetCreature() const { return m_nCreature; }
    // The named creature's copy here is registered as the sender's was.
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override { wire.Object(m_nCreature); }
    int32_t m_nCreature;  // the creature replaced, as an 8-byte reference
};
// 1 adds the creature as a viewer of its area's visibility map, 0 takes
// it off; a party member that becomes one, or stops being one, has the
// party's sight of the map computed afresh.
class CMessageSetMapViewer : public CValueMessage<66, 2, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
using CMessageSetAreaViewer = CMessageSetMapViewer;
class CMessageAnnounceAction : public CValueMessage<71, 2, uint16_t> {
public:
    using CValueMessage::CValueMessage;
    // The creature's announced action, which its save check reads.
    void Run() override;
};
// Switches the creature's third activity flag.
class CMessageSetActivity : public CValueMessage<108, 2, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
// The area the creature belongs to while it is in no loaded area.
class CMessageSetAreaName : public CResRefMessage<115, 3> {
public:
    using CResRefMessage::CResRefMessage;
    void Run() override;
};
// The creature's small or large portrait in its record.
class CMessageSetSmallPortrait : public CResRefMessage<117, 3> {
public:
    using CResRefMessage::CResRefMessage;
    void Run() override;
};
class CMessageSetLargePortrait : public CResRefMessage<118, 3> {
public:
    using CResRefMessage::CResRefMessage;
    void Run() override;
};
class CMessageSetStandStillAllowed : public CValueMessage<121, 3, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    // Whether the creature may stand still to talk.
    void Run() override;
};

// ---- dialogs

// Ends or interrupts the creature's dialog.
class CMessageInterruptDialog : public CValueMessage<92, 2, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    // Value non-zero: end at once.
    void Run() override;
};
// A client asks the host for a dialog: text dialog name; the source is
// the speaker, the target the one spoken to.
class CMessageRequestDialog : public CTextMessage<93, 1> {
public:
    using CTextMessage::CTextMessage;
    // The host starts the conversation and answers; any other machine
    // refuses, so that the speaker does not wait for ever.
    void Run() override;
};
// The answer to a dialog request: 2 granted, 3 refused. Every machine
// keeps it as the speaker's request state; other values are ignored.
class CMessageDialogRequestAnswer : public CValueMessage<94, 4, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    static constexpr uint8_t kGranted = 2;
    static constexpr uint8_t kRefused = 3;
    void Run() override;
};

// ---- colours, visuals and effects

// The other players reset the creature's colours.
class CMessageResetColors : public CPlainMessage<10, 3> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override;
};

// The creature's colour ranges and colour effects:
//   u16 count, 2-byte ranges; u16 count, 12-byte effects.
class CMessageSetColorLists : public CObjectMessage {
public:
    CMessageSetColorLists() : CObjectMessage(-1, -1) {}
    CMessageSetColorLists(const std::vector<CColorRange>& ranges, const std::vector<CColorEffect>& effects,
                          int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_ranges(ranges), m_effects(effects)
    {
    }
    OBJECT_MESSAGE_KIND(11, 3)
    void Run() override;
    const std::vector<CColorRange>& GetRanges() const { return m_ranges; }
    const std::vector<CColorEffect>& GetEffects() const { return m_effects; }

protected:
    void TransferFields(CMessageWire& wire) override;
    std::vector<CColorRange> m_ranges;    // colour ranges, list order
    std::vector<CColorEffect> m_effects;  // colour effects, list order
};

// Weapon immunities: u16 count, 16-byte records.
class CMessageSetWeaponImmunities : public CObjectMessage {
public:
    CMessageSetWeaponImmunities() : CObjectMessage(-1, -1) {}
    CMessageSetWeaponImmunities(const std::vector<CWeaponImmunity>& immunities, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_immunities(immunities)
    {
    }
    OBJECT_MESSAGE_KIND(114, 3)
    void Run() override;
    const std::vector<CWeaponImmunity>& GetImmunities() const { return m_immunities; }

protected:
    void TransferFields(CMessageWire& wire) override;
    std::vector<CWeaponImmunity> m_immunities;  // list order
};

// Protections from creatures: u16 count, object specifiers.
class CMessageSetProtectionList : public CObjectMessage {
public:
    CMessageSetProtectionList() : CObjectMessage(-1, -1) {}
    CMessageSetProtectionList(const std::vector<CObjectSpecifier>& protections, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_protections(protections)
    {
    }
    OBJECT_MESSAGE_KIND(128, 3)
    void Run() override;
    const std::vector<CObjectSpecifier>& GetProtections() const { return m_protections; }

protected:
    void TransferFields(CMessageWire& wire) override;
    std::vector<CObjectSpecifier> m_protections;  // list order
};

// One effect visual or overlay of the creature: u8 kind 0..9, u8 flag.
// A kind above 9 is refused. Kind 3's flag is the count of mirror images
// left.
class CMessageSetEffectVisual : public CObjectMessage {
public:
    static constexpr uint8_t kMaxKind = 9;
    CMessageSetEffectVisual(uint8_t nKind = 0, uint8_t nFlag = 0, int32_t nSource = -1, int32_t nTarget = -1)
        : CObjectMessage(nSource, nTarget), m_nKind(nKind), m_nFlag(nFlag)
    {
    }
    OBJECT_MESSAGE_KIND(67, 2)
    void Run() override;
    uint8_t GetKind() const { return m_nKind; }
    uint8_t GetFlag() const { return m_nFlag; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint8_t m_nKind;  // which visual
    uint8_t m_nFlag;  // on (non-zero) or off
};

class CMessageAttachVisualEffect : public CResRefMessage<55, 3> {
public:
    using CResRefMessage::CResRefMessage;
    void Run() override;
};
// The target casts the spell at the object at once, without a range test:
// what a spell that makes a creature cast sends to the machine that runs
// the caster. Nothing when either no longer resolves.
//   wire: resource name (8), the object's reference (8)
class CMessageCastSpell : public CObjectMessage {
public:
    CMessageCastSpell() : CObjectMessage(-1, -1) {}
    CMessageCastSpell(const CResRef& spell, int32_t nObject, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_spell(spell), m_nObject(nObject)
    {
    }
    OBJECT_MESSAGE_KIND(137, 1)
    void Run() override;
    const CResRef& GetSpell() const { return m_spell; }
    int32_t GetObject() const { return m_nObject; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_spell;          // the spell resource
    int32_t m_nObject = -1;   // what it is cast at
};

// A visual-effect object removed an ending cell: by its own name (kind 1)
// or its animation's (kind 2). The source is the cell's id, the target the
// object's target; the run takes the cell of that name off the target's
// attached visual effect, as CMessageAttachVisualEffect adds one.
//   wire: resource name (8), kind (u8); a kind other than 1 or 2 is refused
class CMessageVisualEffectRemoved : public CObjectMessage {
public:
    CMessageVisualEffectRemoved() : CObjectMessage(-1, -1) {}
    CMessageVisualEffectRemoved(const CResRef& resRef, uint8_t nKind, int32_t nCellId, int32_t nTarget)
        : CObjectMessage(nCellId, nTarget), m_resRef(resRef), m_nKind(nKind)
    {
    }
    OBJECT_MESSAGE_KIND(136, 3)
    void Run() override;
    const CResRef& GetResRef() const { return m_resRef; }
    uint8_t GetKind() const { return m_nKind; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_resRef;     // the cell's own or animation name
    uint8_t m_nKind = 1;  // 1 own name, 2 animation name
};
// A death effect of that kind (its second parameter) on the creature.
class CMessageDeath : public CValueMessage<54, 3, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    // The creature dies the death of that kind here as it did where it is
    // run; it was counted there (messages/DeathMessages.cpp).
    void Run() override;
};
// 1 petrifies the creature, another value turns stone to flesh.
class CMessagePetrifyState : public CValueMessage<56, 3, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
// The creature's timed effects that end within the span of ticks go.
class CMessageExpireEffects : public CValueMessage<113, 2, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    // Both effect lists lose the timed effects that end within the span
    // from now, and morale returns to 10.
    void Run() override;
};

// ---- the game

// A game-wide halt of that many ticks; the source keeps acting.
class CMessageHaltWorld : public CValueMessage<85, 2, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    // The game's halt, grey-tone and second-tone countdowns take the
    // ticks, the source becomes the exempt object, every cached tile is
    // decoded again and the visible area plays its halt song.
    void Run() override;
};
