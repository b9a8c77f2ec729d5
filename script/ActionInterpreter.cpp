#include "script/GameAIObject.h"

#include <array>
#include <initializer_list>
#include <utility>

// The action interpreter: one dispatch over the action ids 0..365. Every
// run sets the executing flag, stores its result as the action result and
// clears the flag again, whatever the id and however its body ends.

namespace {

constexpr int kActionIds = 366;
constexpr int16_t kNextAction = 178;

// How the base interpreter handles an id.
enum EActionRow : uint8_t {
    kRowPending,         // a body or inline work still to come; fails until then
    kRowNotImplemented,  // no interpreter handles it
    kRowHere,            // finished by the dispatch itself
};

using CIdRange = std::pair<int, int>;  // first and last id, inclusive

constexpr void Mark(std::array<uint8_t, kActionIds>& rows, std::initializer_list<CIdRange> ranges, EActionRow row)
{
    for (const CIdRange& range : ranges)
        for (int nId = range.first; nId <= range.second; nId++)
            rows[size_t(nId)] = row;
}

constexpr std::array<uint8_t, kActionIds> MakeRows()
{
    std::array<uint8_t, kActionIds> rows{};
    Mark(rows, {{2, 2}, {4, 4}, {32, 32}, {35, 35}, {37, 37}, {41, 46}, {70, 81}, {318, 319}, {358, 358}},
         kRowNotImplemented);
    Mark(rows, {{0, 1}, {36, 36}, {86, 86}, {kNextAction, kNextAction}}, kRowHere);
    return rows;
}

constexpr std::array<uint8_t, kActionIds> kRows = MakeRows();

}  // namespace

int16_t CGameAIObject::ExecuteAction()
{
    m_bExecuting = 1;
    if (m_currentAction.GetActionId() == kNextAction) {
        // Never occupies a tick of its own: the next queued action runs now.
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
    }
    int16_t nResult = DispatchAction(m_currentAction.GetActionId());
    SetActionResult(nResult);
    m_bExecuting = 0;
    return nResult;
}

int16_t CGameAIObject::DispatchAction(int16_t nId)
{
    if (nId < 0 || nId >= kActionIds)
        return kActionFailed;
    if (kRows[size_t(nId)] == kRowPending) {
        // The bodies live by family, each file answering only its own ids.
        int16_t nResult = kActionFailed;
        if (RunGameAction(nId, nResult) || RunObjectAction(nId, nResult) || RunCreationAction(nId, nResult))
            return nResult;
        return kActionFailed;
    }
    if (kRows[size_t(nId)] != kRowHere)
        return kActionFailed;
    switch (nId) {
    case 0:
        return kActionIdle;
    case 36:
        return kActionDone;
    case 86:
        m_bInterruptionLock = m_currentAction.GetInt1() == 0 ? 1 : 0;
        return kActionDone;
    case kNextAction:
        // Reached only when the next action is again this one.
        return kActionDone;
    default:  // 1, the empty step
        return kActionFailed;
    }
}
