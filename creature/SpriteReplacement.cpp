// Registering a creature under its script name, so that scripts anywhere
// find it, and taking the registration back into its area.
#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "script/GameActionsLocal.h"
#include "script/VariableTable.h"

namespace {


CGameVariable NamedObject(const CString& strName, int32_t nId)
{
    CGameVariable named;
    named.SetName(strName);
    named.m_nValue = nId;
    return named;
}

// The portrait's replacement when it shows the protagonist's; nothing
// happens to any other portrait.
bool ReplacementFor(const CResRef& own, const CResRef& protagonists, const C2DArray& portraits, CResRef& out)
{
    const CString strOwn = own.GetResRefStr();
    if (strOwn.CompareNoCase(protagonists.GetResRefStr()) != 0)
        return false;
    out = portraits.GetAt("REPLACEMENT", strOwn);
    return true;
}

}  // namespace

void CGameSprite::ApplyReplacement()
{
    if (m_bReplacementDone != 0)
        return;
    m_bReplacementDone = 1;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const int32_t nId = GetId();
    pGame->GetReplacementIds().push_back(nId);
    CGameVariable named = NamedObject(GetScriptName(), nId);
    pGame->GetSecondVariables().Add(named);

    CGameSprite* pProtagonist = game_actions::ResolveSprite(pGame->GetProtagonistId());
    if (IsAlive() && (m_baseStats.m_flags & kFlagBeenInParty) == 0 && pGame->GetPartySlot(nId) == -1 &&
        pProtagonist != nullptr) {
        const C2DArray& portraits = pGame->GetRules().GetPortraitTable();
        CResRef replacement;
        if (ReplacementFor(GetPortraitSmall(), pProtagonist->GetPortraitSmall(), portraits, replacement))
            SetPortraitSmall(replacement);
        if (ReplacementFor(GetPortraitLarge(), pProtagonist->GetPortraitLarge(), portraits, replacement))
            SetPortraitLarge(replacement);
    }
    if (IsLocallyControlled())
        PostMessage(new CMessageApplyReplacement(nId, nId, nId));
}

void CGameSprite::RemoveReplacement()
{
    CGameArea* pArea = GetArea();
    if (m_bReplacementDone == 0 || pArea == nullptr)
        return;
    m_bReplacementDone = 0;
    const int32_t nId = GetId();
    if (CVisGame* pGame = Game()) {
        std::vector<int32_t>& ids = pGame->GetReplacementIds();
        const auto it = std::find(ids.begin(), ids.end(), nId);
        if (it != ids.end())
            ids.erase(it);
    }
    CGameVariable named = NamedObject(GetScriptName(), nId);
    pArea->GetNamedObjects().Add(named);
}
