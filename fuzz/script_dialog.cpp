// Feeds arbitrary bytes to the dialog loader as a dialog resource, then
// starts a conversation on what was built and takes every reply, so that
// the state, reply and action texts go through the script compiler. The
// generated installation's symbol tables are held in memory; the replier
// and owner is one scriptable object of the object table. The corpus holds
// a 128 KB dialog whose states all share one range of transitions, so that
// inputs reach the size at which the replies built must stay bounded
// (libFuzzer takes its largest seed as the length limit), and a 115 KB one
// whose 2,400 states and their replies all name one 38 KB trigger text and
// one action text, which must be held and compiled once.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/ObjectTable.h"
#include "script_scratch_tables.h"
#include "script/GameAIObject.h"
#include "script/GameDialog.h"

namespace {

CGameAIObject* Prepare()
{
    OpenScriptTablesIndex("TRIGGER", "0x4030 False()\n");
    auto* pObject = new CGameAIObject;  // the object table owns it
    int32_t nId;
    CObjectTable::Add(nId, pObject);
    return pObject;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGameAIObject* s_pObject = Prepare();
    CResRef name;
    name = "FUZZ";
    uint32_t nId = uint32_t(s_pObject->GetId());
    CGameDialog dialog;
    dialog.Build(data, uint32_t(size), nId, nId, name);
    dialog.StartDialog(s_pObject);
    size_t nTaken = 0;
    for (const auto& pState : dialog.GetStates()) {
        for (size_t i = 0; i < pState->m_replies.size(); i++) {
            pState->m_replies[i]->CheckCondition(s_pObject);
            nTaken += pState->TakeReply(s_pObject, int32_t(i)) != nullptr;
        }
    }
    return nTaken == size_t(-1);
}
