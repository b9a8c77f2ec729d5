// Dialog resources (type 1011) read into states and replies. Little-endian;
// every offset counts from the start of the resource data.
//
// Header (0x34 bytes; a resource of exactly this size is an empty dialog):
//   0x00  8  signature (not tested)
//   0x08  4  number of states            0x0C  4  offset of the state table
//   0x10  4  number of transitions       0x14  4  offset of the transition table
//   0x18  4  offset of state triggers    0x1C  4  number of state triggers
//   0x20  4  offset of reply triggers    0x24  4  number of reply triggers
//   0x28  4  offset of the action table  0x2C  4  number of actions
//   0x30  4  dialog flags
//
// State (16 bytes):
//   0x00  4  strref of its line
//   0x04  4  index of its first transition
//   0x08  4  number of transitions (its replies, in order)
//   0x0C  4  index of its trigger text in the state-trigger table; -1 none
//
// Transition (32 bytes):
//   0x00  4  flags (CGameDialogReply)
//   0x04  4  strref of the reply text (read with flag 0x1)
//   0x08  4  strref of the journal text (read with flag 0x10)
//   0x0C  4  index of its trigger text in the reply-trigger table; -1 none
//   0x10  4  index of its action text in the action table; -1 none
//   0x14  8  resource name of the dialog it leads to
//   0x1C  4  state of that dialog it leads to
//
// Trigger and action entries (8 bytes): u32 offset of the text, u32 its
// length. Texts are script source without a terminating zero.
//
// Every table and text with entries must lie inside the data, or the dialog
// is not loaded; an empty one may stand at any offset. States may share
// transitions, but no more replies are built than the transitions the file
// holds: past that, a state's range is cut short (one log line). States and
// replies that name one text (the same bytes, through one entry or several)
// share one copy of it, compiled once. The texts of each kind (state
// triggers, reply triggers, actions) that the states and replies name add up
// to no more than the file's size, or the dialog is not loaded: only
// overlapping texts can pass it.

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/OstrelMesoth.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameAIObject.h"
#include "script/GameDialog.h"
#include "script/ScriptCompiler.h"

namespace {

constexpr uint32_t kStateSize = 16;
constexpr uint32_t kTransitionSize = 32;
constexpr uint32_t kTextEntrySize = 8;
constexpr uint32_t kNone = 0xFFFFFFFF;
const char kNeverHolds[] = "False()";

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether nCount records of nRecordSize bytes from nOffset lie inside the
// data; 64-bit sums, so no count or offset can wrap. Nothing lies nowhere:
// an empty table or text fits whatever its offset.
bool FitsInside(uint64_t nOffset, uint64_t nCount, uint64_t nRecordSize, uint64_t nSize)
{
    return nCount == 0 || (nOffset <= nSize && nCount * nRecordSize <= nSize - nOffset);
}

struct CHeader {
    uint32_t nStates;       // state records
    uint32_t nStateOffset;  // their table
    uint32_t nTransitions;  // transition records
    uint32_t nTransitionOffset;
    uint32_t nStateTriggerOffset;
    uint32_t nStateTriggers;
    uint32_t nReplyTriggerOffset;
    uint32_t nReplyTriggers;
    uint32_t nActionOffset;
    uint32_t nActions;
    uint32_t nFlags;  // dialog flags
};

CHeader ReadHeader(const uint8_t* pData)
{
    CHeader h;
    const uint8_t* p = pData + 8;
    uint32_t* fields[] = {&h.nStates,        &h.nStateOffset,        &h.nTransitions, &h.nTransitionOffset,
                          &h.nStateTriggerOffset, &h.nStateTriggers, &h.nReplyTriggerOffset, &h.nReplyTriggers,
                          &h.nActionOffset,  &h.nActions,            &h.nFlags};
    for (uint32_t* pField : fields) {
        *pField = U32(p);
        p += 4;
    }
    return h;
}

// One text table of the resource: entries of offset and length, each
// checked against the data when used.
class CTextTable {
public:
    CTextTable(const uint8_t* pData, uint32_t nSize, uint32_t nOffset, uint32_t nCount)
        : m_pData(pData), m_nSize(nSize), m_nOffset(nOffset), m_nCount(nCount)
    {
    }

    bool Fits() const { return FitsInside(m_nOffset, m_nCount, kTextEntrySize, m_nSize); }
    // An index of the table whose text lies inside the data.
    bool IsValid(uint32_t nIndex) const
    {
        if (nIndex >= m_nCount)
            return false;
        const uint8_t* pEntry = m_pData + m_nOffset + uint64_t(nIndex) * kTextEntrySize;
        return FitsInside(U32(pEntry), U32(pEntry + 4), 1, m_nSize);
    }
    // Where the text of a valid index lies: offset and length.
    std::pair<uint32_t, uint32_t> Range(uint32_t nIndex) const
    {
        const uint8_t* pEntry = m_pData + m_nOffset + uint64_t(nIndex) * kTextEntrySize;
        return {U32(pEntry), U32(pEntry + 4)};
    }
    // The text of a valid index.
    CString Text(uint32_t nIndex) const
    {
        const uint8_t* pEntry = m_pData + m_nOffset + uint64_t(nIndex) * kTextEntrySize;
        if (U32(pEntry + 4) == 0)
            return CString();
        return CString(reinterpret_cast<const char*>(m_pData + U32(pEntry)), int(U32(pEntry + 4)));
    }

private:
    const uint8_t* m_pData;
    uint32_t m_nSize;
    uint32_t m_nOffset;
    uint32_t m_nCount;
};

// The whole resource as Build reads it, checked before anything is built.
class CDialogData {
public:
    CDialogData(const uint8_t* pData, uint32_t nSize)
        : m_pData(pData), m_nSize(nSize), m_header(ReadHeader(pData)),
          m_stateTriggers(pData, nSize, m_header.nStateTriggerOffset, m_header.nStateTriggers),
          m_replyTriggers(pData, nSize, m_header.nReplyTriggerOffset, m_header.nReplyTriggers),
          m_actions(pData, nSize, m_header.nActionOffset, m_header.nActions)
    {
    }

    // Null when the data is sound; otherwise what is wrong with it.
    const char* Problem() const
    {
        if (!FitsInside(m_header.nStateOffset, m_header.nStates, kStateSize, m_nSize))
            return "the state table lies outside the data";
        if (!FitsInside(m_header.nTransitionOffset, m_header.nTransitions, kTransitionSize, m_nSize))
            return "the transition table lies outside the data";
        if (!m_stateTriggers.Fits() || !m_replyTriggers.Fits() || !m_actions.Fits())
            return "a text table lies outside the data";
        // States may share ranges of transitions: each transition named is
        // checked once, whatever the number of states that name it.
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first, end
        ranges.reserve(m_header.nStates);
        for (uint32_t n = 0; n < m_header.nStates; n++) {
            if (const char* pszProblem = StateProblem(State(n)))
                return pszProblem;
            uint32_t nCount = U32(State(n) + 8);
            if (nCount != 0)
                ranges.emplace_back(U32(State(n) + 4), U32(State(n) + 4) + nCount);
        }
        std::sort(ranges.begin(), ranges.end());
        uint32_t nCheckedTo = 0;
        for (const auto& range : ranges) {
            for (uint32_t t = std::max(range.first, nCheckedTo); t < range.second; t++) {
                if (const char* pszProblem = TransitionProblem(Transition(t)))
                    return pszProblem;
            }
            nCheckedTo = std::max(nCheckedTo, range.second);
        }
        return nullptr;
    }

    const CHeader& Header() const { return m_header; }
    const uint8_t* State(uint32_t n) const { return m_pData + m_header.nStateOffset + uint64_t(n) * kStateSize; }
    const uint8_t* Transition(uint32_t n) const
    {
        return m_pData + m_header.nTransitionOffset + uint64_t(n) * kTransitionSize;
    }
    const CTextTable& StateTriggers() const { return m_stateTriggers; }
    const CTextTable& ReplyTriggers() const { return m_replyTriggers; }
    const CTextTable& Actions() const { return m_actions; }

private:
    const char* StateProblem(const uint8_t* pState) const
    {
        uint32_t nFirst = U32(pState + 4);
        uint32_t nCount = U32(pState + 8);
        uint32_t nTrigger = U32(pState + 12);
        if (nCount != 0 && uint64_t(nFirst) + nCount > m_header.nTransitions)
            return "a state's transitions lie past the transition table";
        if (nTrigger != kNone && !m_stateTriggers.IsValid(nTrigger))
            return "a state's trigger lies past its table or the data";
        return nullptr;
    }

    const char* TransitionProblem(const uint8_t* pTransition) const
    {
        uint32_t nFlags = U32(pTransition);
        uint32_t nReplyTrigger = U32(pTransition + 12);
        uint32_t nAction = U32(pTransition + 16);
        if ((nFlags & CGameDialogReply::kHasCondition) != 0 && nReplyTrigger != kNone &&
            !m_replyTriggers.IsValid(nReplyTrigger))
            return "a reply's trigger lies past its table or the data";
        if ((nFlags & CGameDialogReply::kHasActions) != 0 && nAction != kNone && !m_actions.IsValid(nAction))
            return "a reply's action lies past its table or the data";
        return nullptr;
    }

    const uint8_t* m_pData;
    uint32_t m_nSize;
    CHeader m_header;
    CTextTable m_stateTriggers;
    CTextTable m_replyTriggers;
    CTextTable m_actions;
};

// The dialog's texts as shared scripts: one per text that a state or reply
// names (by where it lies, so entries that point at the same bytes share
// too), made when first named, and one for each text that stands in for no
// entry. A sound file's texts lie apart, so the texts of each kind that it
// names add up to no more than its size; a file whose entries name
// overlapping texts beyond that would make copies and compiled forms far
// larger than itself, and is refused (Overflowed).
class CDialogScripts {
public:
    using CScriptPtr = std::shared_ptr<CGameDialogScript>;
    enum EKind { kStateCondition, kReplyCondition, kActions, kKinds };

    CDialogScripts(const CDialogData& data, uint32_t nSize)
        : m_data(data), m_nSize(nSize), m_pNever(std::make_shared<CGameDialogScript>(CString(kNeverHolds) + "\n")),
          m_pNoActions(std::make_shared<CGameDialogScript>(CString("\n")))
    {
    }

    const CScriptPtr& StateCondition(uint32_t nTrigger)
    {
        return nTrigger == kNone ? m_pNever : Named(kStateCondition, m_data.StateTriggers(), nTrigger);
    }
    const CScriptPtr& ReplyCondition(uint32_t nTrigger)
    {
        return nTrigger == kNone ? m_pNever : Named(kReplyCondition, m_data.ReplyTriggers(), nTrigger);
    }
    const CScriptPtr& Actions(uint32_t nAction)
    {
        return nAction == kNone ? m_pNoActions : Named(kActions, m_data.Actions(), nAction);
    }
    // The kind whose texts passed the file's size; kKinds while none has.
    EKind Overflowed() const { return m_nOverflowed; }
    uint64_t NamedBytes(EKind nKind) const { return m_nNamed[nKind]; }

private:
    const CScriptPtr& Named(EKind nKind, const CTextTable& table, uint32_t nIndex)
    {
        const std::pair<uint32_t, uint32_t> range = table.Range(nIndex);
        CScriptPtr& pScript = m_scripts[nKind][range];
        if (pScript != nullptr)
            return pScript;
        m_nNamed[nKind] += range.second;
        if (m_nNamed[nKind] > m_nSize && m_nOverflowed == kKinds)
            m_nOverflowed = nKind;
        // Past the bound nothing more is copied: the build is refused.
        if (m_nOverflowed != kKinds)
            return nKind == kActions ? m_pNoActions : m_pNever;
        CString strText = table.Text(nIndex);
        if (nKind == kStateCondition) {
            // A state's condition: "False()" for a blank trigger.
            strText.TrimLeft();
            if (strText.IsEmpty())
                strText = kNeverHolds;
        }
        pScript = std::make_shared<CGameDialogScript>(strText + "\n");
        return pScript;
    }

    const CDialogData& m_data;
    uint64_t m_nSize;                                                      // of the file
    std::map<std::pair<uint32_t, uint32_t>, CScriptPtr> m_scripts[kKinds];  // by offset and length
    uint64_t m_nNamed[kKinds] = {};                                        // bytes of the texts named
    EKind m_nOverflowed = kKinds;
    CScriptPtr m_pNever;      // "False()": no trigger, or a blank one
    CScriptPtr m_pNoActions;  // the empty action list
};

std::unique_ptr<CGameDialogReply> BuildReply(CDialogScripts& scripts, const uint8_t* p)
{
    auto pReply = std::make_unique<CGameDialogReply>();
    uint32_t nFlags = U32(p);
    pReply->m_nFlags = nFlags;
    pReply->m_nText = (nFlags & CGameDialogReply::kHasText) != 0 ? U32(p + 4) : kNone;
    pReply->m_nJournalText = (nFlags & CGameDialogReply::kHasJournal) != 0 ? U32(p + 8) : kNone;
    if ((nFlags & CGameDialogReply::kHasCondition) != 0) {
        pReply->m_pConditionScript = scripts.ReplyCondition(U32(p + 12));
        pReply->m_strConditionText = pReply->m_pConditionScript->m_strText;
        pReply->m_bConditionPending = 1;
    }
    if ((nFlags & CGameDialogReply::kHasActions) != 0) {
        pReply->m_pActionScript = scripts.Actions(U32(p + 16));
        pReply->m_strActionText = pReply->m_pActionScript->m_strText;
        pReply->m_bActionsPending = 1;
    }
    CResRef next;
    next.CopyResRef(p + 20);
    pReply->SetNextDialog(next);
    pReply->m_nNextState = U32(p + 28);
    return pReply;
}

bool IsDebugMode()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr && pGame->GetOptions().m_bDebugMode != 0;
}

}  // namespace

void CGameDialog::ShowCompileErrors(const char* pszHeading, const CString& strErrors)
{
    if (strErrors.IsEmpty() || !IsDebugMode() || g_pOstrelMesoth == nullptr)
        return;
    if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
        pWorld->DisplayTextWithColors(pszHeading, strErrors, CGameDialog::kErrorColor, CGameDialog::kErrorColor, -1,
                                      false);
}

CGameDialog::CGameDialog() = default;
CGameDialog::~CGameDialog() = default;

void CGameDialog::Reset()
{
    m_nReplyCountdown = kReplyCountdown;
    m_nReplyCounter = 0;
    m_resRef = CResRef();
    m_bStateEntered = 0;
    m_nCurrentState = 0;
    m_nChosenReply = kNoReply;
    m_nSecondFlag = 0;
    m_orderedStates.clear();
    m_states.clear();
}

void CGameDialog::Load(const CResRef& resRef, uint32_t nFirstId, uint32_t nSecondId, uint32_t nFlag)
{
    if (resRef.IsEmpty()) {
        Reset();
        return;
    }
    m_nLoadFlag = int32_t(nFlag);
    if (resRef == m_resRef) {
        m_nFirstId = nFirstId;
        m_nSecondId = nSecondId;
        return;
    }
    m_res.SetResRef(resRef);
    const auto* pData = static_cast<const uint8_t*>(m_res.Demand());
    if (pData == nullptr) {
        m_nDialogFlags = 0;
        Reset();
        return;
    }
    if (Build(pData, m_res.m_pRes->GetSize(), nFirstId, nSecondId, resRef))
        m_resRef = resRef;
}

bool CGameDialog::Build(const uint8_t* pData, uint32_t nSize, uint32_t nFirstId, uint32_t nSecondId,
                        const CResRef& resRef)
{
    if (nSize == 0)
        return true;
    Reset();
    if (nSize == kHeaderSize)
        return true;
    CString strName = resRef.GetResRefStr();
    if (nSize < kHeaderSize) {
        SDL_Log("Dialog %s: %u bytes, shorter than its header; not loaded", static_cast<const char*>(strName),
                nSize);
        return false;
    }
    CDialogData data(pData, nSize);
    if (const char* pszProblem = data.Problem()) {
        SDL_Log("Dialog %s: %s; not loaded", static_cast<const char*>(strName), pszProblem);
        return false;
    }
    m_nDialogFlags = data.Header().nFlags;
    m_nFirstId = nFirstId;
    m_nSecondId = nSecondId;
    // Without the replier there is no one to talk to: the dialog stays
    // empty.
    if (!ReadSpeaker())
        return true;
    CDialogScripts scripts(data, nSize);
    CScriptCompiler compiler;
    // States may share transitions, but the replies built never outnumber
    // the transitions the file holds: a state's range is clipped to what is
    // left of that budget, so a small file cannot build millions of them.
    uint32_t nBudget = data.Header().nTransitions;
    uint32_t nClipped = 0;
    for (uint32_t n = 0; n < data.Header().nStates && scripts.Overflowed() == CDialogScripts::kKinds; n++) {
        const uint8_t* pRecord = data.State(n);
        auto pState = std::make_unique<CGameDialogState>();
        pState->m_nText = U32(pRecord);
        uint32_t nFirst = U32(pRecord + 4);
        uint32_t nCount = U32(pRecord + 8);
        if (nCount > nBudget) {
            nClipped++;
            nCount = nBudget;
        }
        nBudget -= nCount;
        for (uint32_t t = nFirst; t < nFirst + nCount; t++)
            pState->m_replies.push_back(BuildReply(scripts, data.Transition(t)));
        pState->m_pCondition =
            CGameDialogScript::Condition(scripts.StateCondition(U32(pRecord + 12)), "Starting Conditions Errors:", &compiler);
        pState->m_nStateNumber = uint32_t(m_states.size());
        pState->m_nTriggerIndex = U32(pRecord + 12);
        m_orderedStates.push_back(pState.get());
        m_states.push_back(std::move(pState));
    }
    if (scripts.Overflowed() != CDialogScripts::kKinds) {
        static const char* const kKindNames[] = {"state trigger", "reply trigger", "action"};
        SDL_Log("Dialog %s: its states and replies name %s texts that overlap, %llu bytes in all where the file "
                "has %u; not loaded",
                static_cast<const char*>(strName), kKindNames[scripts.Overflowed()],
                static_cast<unsigned long long>(scripts.NamedBytes(scripts.Overflowed())), nSize);
        Reset();
        return false;
    }
    // By trigger index: equal indices keep resource order, and no trigger
    // (all ones) sorts last.
    std::stable_sort(m_orderedStates.begin(), m_orderedStates.end(),
                     [](const CGameDialogState* a, const CGameDialogState* b) {
                         return a->m_nTriggerIndex < b->m_nTriggerIndex;
                     });
    if (nClipped != 0)
        SDL_Log("Dialog %s: %u states share transitions beyond the %u the file holds; their replies were cut short",
                static_cast<const char*>(strName), nClipped, data.Header().nTransitions);
    return true;
}

CGameDialogState* CGameDialog::GetState(uint32_t nState) const
{
    return nState < m_states.size() ? m_states[nState].get() : nullptr;
}

uint32_t CGameDialog::GetDialogFlags(const CResRef& resRef)
{
    CResHelper<RES_TYPE_DLG> res;
    res.SetResRef(resRef);
    const auto* pData = static_cast<const uint8_t*>(res.Demand());
    if (pData == nullptr || res.m_pRes->GetSize() < kHeaderSize)
        return 0;
    return U32(pData + 0x30);
}
