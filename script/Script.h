#pragma once

// Script records and compiled scripts. A trigger record is one test of a
// condition, an action record one thing for an object to do; a script is an
// ordered list of blocks, each a condition (triggers) and a response set
// (weighted responses, each a list of actions). All records are values;
// every container owns the copies it keeps.
//
// Compiled text (resources of type 1007, or 1017 for the second form): a nest
// of two-letter tags, each followed by a line feed, each record enclosed by
// a pair of the same tag:
//
//   "SC\n" block*                       "SC\n"   the script
//   "CR\n" condition, response set      "CR\n"   a block
//   "CO\n" trigger*                     "CO\n"   a condition
//   "TR\n" "%hd %ld %ld %ld %ld "       "TR\n"   id, int1, flags, int2, int3,
//          "s1" "s2" object                      two strings, the object
//   "RS\n" response*                    "RS\n"   a response set
//   "RE\n" weight action*               "RE\n"   a response
//   "AC\n" id object object object      "AC\n"   an action: actor, target,
//          "%ld %d %d %d %d" "s1" "s2"           target2, int1, x, y, int2,
//                                                int3, two strings
//   "OB\n" twelve numbers "name"        "OB\n"   an object specifier
//
// Numbers that cannot be scanned leave their fields as they were; a quoted
// string ends at the next double quote, and a missing closing quote takes
// the rest of the record. An empty record ends the level that holds it.

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PooledNew.h"
#include "resource/Res.h"
#include "script/ObjectPattern.h"

class CGameAIObject;
class CGameObject;
class CScriptReadContext;

// The records a script level owns, in order. Most levels hold a single
// record, and a single-record array comes from its type's pool: a creature's
// scripts are read by the dozen whenever an area loads.
template <typename T>
using COwnedRecords = std::vector<std::unique_ptr<T>, CPooledAllocator<std::unique_ptr<T>>>;

class CScriptTrigger {
public:
    OSTREL_POOLED_NEW_UNLESS_SANITIZED(CScriptTrigger)
    CScriptTrigger(uint16_t nId, int32_t nInt1) : m_nId(nId), m_nInt1(nInt1) {}
    CScriptTrigger(uint16_t nId, const CObjectSpecifier& object, int32_t nInt1)
        : m_nId(nId), m_nInt1(nInt1), m_object(object)
    {
    }

    bool HasId(uint16_t nId) const { return m_nId == nId; }
    int16_t GetActionId() const { return int16_t(m_nId); }
    uint16_t GetId() const { return m_nId; }
    int32_t GetInt1() const { return m_nInt1; }
    int32_t GetInt2() const { return m_nInt2; }
    int32_t GetInt3() const { return m_nInt3; }
    int32_t GetFlags() const { return m_nFlags; }
    const CObjectSpecifier& GetObject() const { return m_object; }
    const CString& GetString1() const { return m_strString1; }
    CString GetString2() const { return m_strString2; }

    void SetInt1(int32_t n) { m_nInt1 = n; }
    void SetInt2(int32_t n) { m_nInt2 = n; }
    void SetInt3(int32_t n) { m_nInt3 = n; }
    void SetObject(const CObjectSpecifier& object) { m_object = object; }
    void SetFlags(int32_t nFlags) { m_nFlags = nFlags; }
    void SetString1(const CString& str) { m_strString1 = str; }
    void SetString2(const CString& str) { m_strString2 = str; }

    // Fills the record from the content of a trigger record.
    void Read(const CString& strText);
    void Read(std::string_view text);
    // As above, searching the tags through the reader of a whole script.
    void Read(std::string_view text, CScriptReadContext& context);

    // Resolves the trigger's object against the evaluating object, in place.
    void DecodeObject(CGameAIObject* pEvaluating);
    // Called on a pending trigger: whether it is the event that the tested
    // trigger waits for (same id; the tested int1 when not 0; the pending
    // object fitting the tested object as a pattern).
    bool MatchesEvent(const CScriptTrigger& tested) const;

private:
    uint16_t m_nId;             // trigger id; bit 0x4000 for status triggers
    int32_t m_nInt1;            // first parameter; an OR group's size
    CObjectSpecifier m_object;  // the object the trigger is about
    int32_t m_nFlags = 0;       // bit 0: the result is negated
    int32_t m_nInt2 = 0;        // second parameter
    int32_t m_nInt3 = 0;        // third parameter
    CString m_strString1;       // first string parameter
    CString m_strString2;       // second string parameter
};

// An object's pending event triggers. Every scripted object is made with
// one ("created") and objects come and go by the hundred with an area, so
// the nodes come from a pool rather than from the heap one by one.
using CScriptTriggerList = std::list<CScriptTrigger, CPooledAllocator<CScriptTrigger>>;

class CScriptAction {
public:
    OSTREL_POOLED_NEW_UNLESS_SANITIZED(CScriptAction)
    // Ends a response that lets evaluation go on to the following blocks.
    static constexpr uint16_t kContinue = 36;

    // The empty action: id 0, empty specifiers, everything else 0.
    CScriptAction() = default;
    CScriptAction(uint16_t nId, const CObjectSpecifier& target, int32_t nInt1, int32_t nInt2, int32_t nInt3)
        : m_nId(nId), m_target(target), m_nInt1(nInt1), m_nInt2(nInt2), m_nInt3(nInt3)
    {
    }
    CScriptAction(uint16_t nId, const CPoint& ptDest, int32_t nInt1, int32_t nInt2)
        : m_nId(nId), m_nInt1(nInt1), m_nInt2(nInt2), m_ptDest(ptDest)
    {
    }

    // The shared empty action to which readers and queues reset a record.
    static const CScriptAction& EmptyAction();

    bool HasId(uint16_t nId) const { return m_nId == nId; }
    int16_t GetActionId() const { return int16_t(m_nId); }
    void SetActionId(uint16_t nId) { m_nId = nId; }
    const CObjectSpecifier& GetActor() const { return m_actor; }
    const CObjectSpecifier& GetTarget() const { return m_target; }
    const CObjectSpecifier& GetTarget2() const { return m_target2; }
    void SetActor(const CObjectSpecifier& object) { m_actor = object; }
    void SetTarget(const CObjectSpecifier& object) { m_target = object; }
    void SetTarget2(const CObjectSpecifier& object) { m_target2 = object; }
    int32_t GetInt1() const { return m_nInt1; }
    int32_t GetInt2() const { return m_nInt2; }
    int16_t GetInt3() const { return int16_t(m_nInt3); }
    // The whole 32-bit int3, for carriers (messages, saved queues) that keep every bit.
    int32_t GetInt3Full() const { return m_nInt3; }
    void SetInt1(int32_t n) { m_nInt1 = n; }
    void SetInt2(int32_t n) { m_nInt2 = n; }
    void SetInt3(int32_t n) { m_nInt3 = n; }
    const CPoint& GetDest() const { return m_ptDest; }
    void SetDest(int32_t x, int32_t y) { m_ptDest = CPoint(x, y); }
    CString GetString1() const { return m_strString1; }
    // String1 as the action holds it, for a reader that only looks at it
    // while the action stays as it is: a copy changes a shared count twice.
    const CString& PeekString1() const { return m_strString1; }
    const CString& GetString2() const { return m_strString2; }
    void SetString1(const CString& str) { m_strString1 = str; }
    void SetString2(const CString& str) { m_strString2 = str; }
    int32_t GetFlags() const { return m_nFlags; }
    void SetFlags(int32_t nFlags) { m_nFlags = nFlags; }

    // Reset the record in place for a new action; each also empties both
    // strings and the flags word. The point form leaves int3 at 0; the
    // integer form puts the point at (-1, -1), int2 and int3 at 0; the
    // target form copies the target. Other specifiers stay as they were.
    void Set(uint16_t nId, const CPoint& ptDest, int32_t nInt1, int32_t nInt2);
    void Set(uint16_t nId, int32_t nInt1);
    void Set(uint16_t nId, const CObjectSpecifier& target, int32_t nInt1, int32_t nInt2, int32_t nInt3);

    // Fills the record from the content of an action record.
    void Read(const CString& strText);
    void Read(std::string_view text);
    // As above, searching the tags through the reader of a whole script.
    void Read(std::string_view text, CScriptReadContext& context);

    // Decodes the actor, target and second target relative to the acting
    // object, so that names and object functions are resolved once.
    void DecodeObjects(CGameAIObject* pActing);

    // Every field equal and each string sharing the other's text: assigning
    // the other to this one would change nothing.
    bool IsSameRecord(const CScriptAction& other) const;

private:
    uint16_t m_nId = 0;           // action id; 0 nothing to do, 36 continue
    CObjectSpecifier m_actor;     // the object meant to perform it
    CObjectSpecifier m_target;    // its target
    CObjectSpecifier m_target2;   // a second target
    int32_t m_nInt1 = 0;          // first parameter
    int32_t m_nInt2 = 0;          // second parameter
    int32_t m_nInt3 = 0;          // third parameter
    CString m_strString1;         // first string parameter
    CString m_strString2;         // second string parameter
    CPoint m_ptDest;              // a point in the area, pixels; (0, 0) when not given
    int32_t m_nFlags = 0;         // bits of the action queues
};

class CScriptCondition {
public:
    CScriptCondition() = default;
    CScriptCondition(const CScriptCondition&) = delete;
    CScriptCondition& operator=(const CScriptCondition&) = delete;

    void AddTrigger(const CScriptTrigger& trigger);
    // Appends a copy of each of the other's triggers; its own are kept.
    void CopyFrom(const CScriptCondition& other);
    // One trigger per trigger record of the content.
    void Read(std::string_view text, CScriptReadContext& context);

    // Whether the condition holds for the object and its pending event
    // triggers. An empty condition holds. The OR trigger (0x4089, int1 n)
    // makes the next n triggers a group that holds when any member does,
    // its own status result joining the group. The switch trigger (0x40E0)
    // is no group member and makes only the next trigger run against the
    // creature it names; while a switch finds none the triggers after it are
    // passed over, and outside a group the condition then fails.
    bool Holds(const CScriptTriggerList& pending, CGameAIObject* pObject) const;
    // One trigger. A status trigger asks the object; an event trigger holds
    // when some pending trigger matches it (negation applies to each pending
    // trigger in turn, so a negated event trigger fails with none pending).
    // The script's own trigger is never changed: the decoded object lives in
    // a copy.
    static bool TriggerHolds(const CScriptTrigger& trigger, const CScriptTriggerList& pending,
                             CGameAIObject* pObject);

    const COwnedRecords<CScriptTrigger>& GetTriggers() const { return m_triggers; }

private:
    COwnedRecords<CScriptTrigger> m_triggers;  // owned, source order
};

class CScriptResponse {
public:
    OSTREL_POOLED_NEW_UNLESS_SANITIZED(CScriptResponse)
    static constexpr uint16_t kUnset = 0xFFFF;

    CScriptResponse() = default;
    CScriptResponse(const CScriptResponse&) = delete;
    CScriptResponse& operator=(const CScriptResponse&) = delete;

    void AddAction(const CScriptAction& action);
    // Its actions replaced by copies of the other's, and the other's weight;
    // the three numbers are not copied.
    void CopyFrom(const CScriptResponse& other);
    // The other's actions appended; each number still unset takes the
    // other's value.
    void AppendFrom(const CScriptResponse& other);
    // Whether the last action (not any) has that id.
    bool HasAction(uint16_t nId) const;
    // The weight, then one action per action record.
    void ReadWeightAndActions(std::string_view text, CScriptReadContext& context);

    uint16_t GetWeight() const { return m_nWeight; }
    void SetWeight(uint16_t n) { m_nWeight = n; }
    uint16_t GetResponseNumber() const { return m_nResponseNumber; }
    void SetResponseNumber(uint16_t n) { m_nResponseNumber = n; }
    uint16_t GetBlockNumber() const { return m_nBlockNumber; }
    void SetBlockNumber(uint16_t n) { m_nBlockNumber = n; }
    uint16_t GetScriptLevel() const { return m_nScriptLevel; }
    void SetScriptLevel(uint16_t n) { m_nScriptLevel = n; }
    const COwnedRecords<CScriptAction>& GetActions() const { return m_actions; }

private:
    uint16_t m_nWeight = kUnset;          // chance weight; summed as a signed 16-bit value
    uint16_t m_nResponseNumber = kUnset;  // 1-based position in its set, set when picked
    uint16_t m_nBlockNumber = kUnset;     // 1-based position of its block, set by evaluation
    uint16_t m_nScriptLevel = kUnset;     // script level of the object that produced it
    COwnedRecords<CScriptAction> m_actions;  // owned, in order
};

class CScriptResponseSet {
public:
    CScriptResponseSet() = default;
    CScriptResponseSet(const CScriptResponseSet&) = delete;
    CScriptResponseSet& operator=(const CScriptResponseSet&) = delete;

    // Appends a copy of the response (numbers unset) and adds its weight.
    void AddResponse(const CScriptResponse& response);
    // Takes the other's sum and appends copies of its responses; its own
    // responses are kept.
    void CopyFrom(const CScriptResponseSet& other);
    // One response by weight: r is drawn below the sum, and the first
    // response whose running sum reaches r (r <= sum so far) is picked and
    // numbered. Null for an empty set.
    CScriptResponse* PickResponse();
    // One response per response record of the content.
    void Read(std::string_view text, CScriptReadContext& context);

    int32_t GetWeightSum() const { return m_nWeightSum; }
    const COwnedRecords<CScriptResponse>& GetResponses() const { return m_responses; }

private:
    COwnedRecords<CScriptResponse> m_responses;  // owned, in order
    int32_t m_nWeightSum = 0;  // sum of the weights, kept within 32 bits
};

class CScriptBlock {
public:
    OSTREL_POOLED_NEW_UNLESS_SANITIZED(CScriptBlock)
    CScriptBlock() = default;
    CScriptBlock(const CScriptCondition& condition, const CScriptResponseSet& responseSet);
    CScriptBlock(const CScriptBlock&) = delete;
    CScriptBlock& operator=(const CScriptBlock&) = delete;

    // The condition from the first condition record, the response set from
    // the first response-set record.
    void Read(std::string_view text, CScriptReadContext& context);

    const CScriptCondition& GetCondition() const { return m_condition; }
    const CScriptResponseSet& GetResponseSet() const { return m_responseSet; }
    CScriptResponseSet& GetResponseSet() { return m_responseSet; }

private:
    CScriptCondition m_condition;      // the triggers
    CScriptResponseSet m_responseSet;  // the responses
};

class CScript {
public:
    OSTREL_POOLED_NEW_UNLESS_SANITIZED(CScript)
    CScript() = default;
    // Reads the compiled script of that name (form 0).
    explicit CScript(const CResRef& resRef) { Read(resRef, 0); }
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    void AddBlock(const CScriptCondition& condition, const CScriptResponseSet& responseSet);
    void AddBlock(const CScriptBlock& block);
    void SetResRef(const CResRef& resRef) { m_resRef = resRef; }
    CResRef GetResRef() const { return m_resRef; }

    // Drops every block, takes the name and reads the compiled text of that
    // resource (type 1007 for form 0, 1017 for form 1). A missing resource
    // leaves the script empty.
    void Read(const CResRef& resRef, int nForm);
    // Reads compiled text already in memory, as Read does the resource's.
    void ReadText(std::string_view text);

    const COwnedRecords<CScriptBlock>& GetBlocks() const { return m_blocks; }
    bool IsEmpty() const { return m_blocks.empty(); }

    // The response of the blocks that hold for the object and its pending
    // triggers: the actions of the first holding block's picked response,
    // and of each later holding block's while the gathered actions end with
    // the continue action. Block numbers count every block. A holding block
    // with no response to pick is passed over. No holding block: no actions,
    // numbers unset. The caller owns the result.
    std::unique_ptr<CScriptResponse> Evaluate(const CScriptTriggerList& pending, CGameAIObject* pObject);

    // Writes the script as source text to "<folder>/<name>.baf", each
    // trigger annotated with pObject's answer (script/BafWriter.cpp). The
    // folder must exist. A name that could leave the folder ("/", "\\",
    // "..", control bytes) is refused with a log line; false then, and when
    // the file cannot be written.
    bool WriteBaf(const CString& strFolder, CGameAIObject* pObject) const;

private:
    CResRef m_resRef;                                   // the script's resource name
    CResHelper<RES_TYPE_BCS> m_res;                     // binding of the first form
    CResHelper<RES_TYPE_BS> m_resSecond;                // binding of the second form
    COwnedRecords<CScriptBlock> m_blocks;  // owned, source order
};
