// Feeds arbitrary text to the compiled-script reader, with double-byte text
// off and on, and walks every record it reads. The first few actions it
// decodes are then run once each by a creature of a small game (through its
// dispatcher, with the messages they post), so that the numbers the text
// gives them reach the action bodies' arithmetic.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "creature/GameSprite.h"
#include "foundation/StringDBCS.h"
#include "fuzz/fuzz_game.h"
#include "game/ObjectTable.h"
#include "script/Script.h"

namespace {

constexpr size_t kActionsRun = 8;

// Each action once, installed and stepped by the area's first creature.
void RunActions(const std::vector<const CScriptAction*>& actions)
{
    if (actions.empty())
        return;
    CGameArea& area = fuzz_game::ResetGame(-1);
    const int32_t nId = area.GetActors().front()->GetId();
    CObjectMessageHandler& handler = fuzz_game::App().GetObjectMessageHandler();
    for (const CScriptAction* pAction : actions) {
        // An action may have taken the creature away (it left, was replaced).
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
            pObject->GetObjectType() != CGameObject::kTypeSprite)
            return;
        auto* pSprite = static_cast<CGameSprite*>(pObject);
        pSprite->SetCurrentAction(*pAction);
        pSprite->StepCurrentAction(true);
        handler.Update();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SetSystemCodePage(932);
    SetDoubleByteText((data[0] & 1) != 0);
    CScript script;
    script.ReadText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    size_t nRecords = 0;
    std::vector<const CScriptAction*> actions;
    for (const auto& pBlock : script.GetBlocks()) {
        nRecords += pBlock->GetCondition().GetTriggers().size();
        for (const auto& pResponse : pBlock->GetResponseSet().GetResponses()) {
            nRecords += pResponse->GetActions().size();
            for (const auto& action : pResponse->GetActions())
                if (actions.size() < kActionsRun)
                    actions.push_back(action.get());
        }
        pBlock->GetResponseSet().PickResponse();
    }
    SetDoubleByteText(false);
    RunActions(actions);
    return nRecords == size_t(-1);
}
