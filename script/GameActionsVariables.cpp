// Bodies that write game variables, move gold and give experience by
// variable. Each changes the table here at once and then tells every
// machine the final value, so dice and sums made here reach all players.
#include "script/GameAIObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "area/GameArea.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/TimerWorld.h"
#include "messages/GameMessages.h"
#include "script/GameActionsLocal.h"
#include "script/VariableTable.h"

using namespace game_actions;

namespace {

constexpr int kVariableScopeLength = 6;
constexpr int16_t kSetGlobalWhole = 307;
constexpr int16_t kSetDice = 364;
// The most dice one roll throws. The count comes from a script or a peer's
// action: two billion rolls would hold the game thread for many seconds,
// and no sum a script could test needs more than a 16-bit count of dice.
constexpr int32_t kMostDice = 32767;
constexpr int16_t kRealTimeTimer = 268;
constexpr int16_t kGiveOwnGold = 118;
constexpr int16_t kResurrectGlobal = 303;
constexpr int16_t kResurrectArea = 304;
constexpr int kWishPowers = 50;
constexpr int kWishesOffered = 5;
// A column that cannot offer five new powers gives up after this many draws.
constexpr int kWishDrawLimit = 1000;

// Upper-cases the variable string and splits it after its scope word.
void SplitVariable(const CString& strText, CString& strScope, CString& strName)
{
    CString strUpper = Upper(strText);
    if (strUpper.GetLength() <= kVariableScopeLength) {
        strScope = strUpper;
        strName = CString();
        return;
    }
    strScope = strUpper.Left(kVariableScopeLength);
    strName = strUpper.Mid(kVariableScopeLength);
}

// "WISHPOWER" and the number, with at least two digits.
CString WishName(int32_t n)
{
    char szName[32];
    std::snprintf(szName, sizeof(szName), "WISHPOWER%02d", n);
    return CString(szName);
}

}  // namespace

bool CGameAIObject::StoreVariable(const CString& strScope, const CString& strName, int32_t nValue, bool bIncrement)
{
    CVariableTable* pTable = GetVariableScope(strScope);
    if (pTable == nullptr)
        return false;
    // Other machines resolve the area by its name, not by who acts.
    CString strSent = strScope;
    if (strScope == "MYAREA")
        strSent = GetArea()->GetResRef().GetResRefStr();
    if (CGameVariable* pVariable = pTable->Find(strName)) {
        pVariable->m_nValue = bIncrement ? WrapAdd(pVariable->m_nValue, nValue) : nValue;
        nValue = pVariable->m_nValue;
    } else {
        CGameVariable variable;
        variable.SetName(strName);
        variable.m_nValue = nValue;
        pTable->Add(variable);
    }
    PostObjectMessage(new CMessageSetVariable(strName, strSent, nValue, 0, GetId(), GetId()));
    return true;
}

int32_t CGameAIObject::ReadVariable(const CString& strScope, const CString& strName) const
{
    const CGameVariable* pVariable = FindVariable(Upper(strScope), Upper(strName));
    return pVariable != nullptr ? pVariable->m_nValue : 0;
}

int16_t CGameAIObject::SetVariableAction()
{
    const CScriptAction& action = GetCurrentAction();
    CString strScope, strName;
    SplitVariable(action.GetString1(), strScope, strName);
    if (action.GetActionId() == kSetGlobalWhole) {
        strScope = "GLOBAL";
        strName = Upper(action.GetString1());
    }
    int32_t nValue = action.GetInt1();
    if (action.GetActionId() == kSetDice) {
        nValue = 0;
        const int32_t nDice = std::min(action.GetInt1(), kMostDice);
        for (int32_t n = 0; n < nDice; n++)
            nValue = WrapAdd(nValue, WrapAdd(1, RandomInRange(action.GetInt2(), 0)));
    }
    StoreVariable(strScope, strName, nValue, false);
    return kActionDone;
}

int16_t CGameAIObject::IncrementVariableAction()
{
    CString strScope, strName;
    SplitVariable(GetCurrentAction().GetString1(), strScope, strName);
    StoreVariable(strScope, strName, GetCurrentAction().GetInt1(), true);
    return kActionDone;
}

int16_t CGameAIObject::SetTimerVariableAction()
{
    const CScriptAction& action = GetCurrentAction();
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionDone;
    CString strScope, strName;
    SplitVariable(action.GetString1(), strScope, strName);
    const uint32_t nNow = action.GetActionId() == kRealTimeTimer ? pGame->GetRealTimeCounter()
                                                                   : pGame->GetWorldTimer().GetGameTime();
    StoreVariable(strScope, strName, WrapAdd(WrapMul(action.GetInt1(), CTimerWorld::kTicksPerSecond), int32_t(nNow)), false);
    return kActionDone;
}

int16_t CGameAIObject::TakePartyGoldAction()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionDone;
    // A negative ask compares as a huge one and takes all there is.
    const uint32_t nAmount = std::min(pGame->GetPartyGold(), uint32_t(GetCurrentAction().GetInt1()));
    if (CGameSprite* pSprite = AsSprite(this)) {
        pSprite->SetGold(pSprite->GetGold() + nAmount);
        pSprite->GetActiveStats().m_gold += nAmount;
    }
    PostObjectMessage(new CMessageChangePartyGold(1, 1, int32_t(0U - nAmount), GetId(), GetId()));
    return kActionDone;
}

// The creature hands up to nAmount of its own gold (unsigned comparison);
// what it gave.
static uint32_t HandOverOwnGold(CGameSprite& sprite, uint32_t nAmount)
{
    nAmount = std::min(sprite.GetActiveStats().m_gold, nAmount);
    sprite.SetGold(sprite.GetGold() - nAmount);
    sprite.GetActiveStats().m_gold -= nAmount;
    return nAmount;
}

int16_t CGameAIObject::GivePartyGoldAction()
{
    uint32_t nAmount = uint32_t(GetCurrentAction().GetInt1());
    CGameSprite* pSprite = AsSprite(this);
    if (GetCurrentAction().GetActionId() == kGiveOwnGold && pSprite != nullptr)
        nAmount = HandOverOwnGold(*pSprite, nAmount);
    PostObjectMessage(new CMessageChangePartyGold(1, 1, int32_t(nAmount), GetId(), GetId()));
    return kActionDone;
}

int16_t CGameAIObject::GivePartyGoldByVariableAction()
{
    const CScriptAction& action = GetCurrentAction();
    uint32_t nAmount = uint32_t(ReadVariable(action.GetString2(), action.GetString1()));
    if (CGameSprite* pSprite = AsSprite(this))
        nAmount = HandOverOwnGold(*pSprite, nAmount);
    PostObjectMessage(new CMessageChangePartyGold(1, 1, int32_t(nAmount), GetId(), GetId()));
    return kActionDone;
}

int16_t CGameAIObject::AddPartyExperienceByVariableAction()
{
    const CScriptAction& action = GetCurrentAction();
    if (CVisGame* pGame = Game())
        pGame->AddExperienceToParty(uint32_t(ReadVariable(action.GetString2(), action.GetString1())));
    return kActionDone;
}

int16_t CGameAIObject::SetVariableFromPointAction()
{
    const CScriptAction& action = GetCurrentAction();
    const CPoint& pt = action.GetDest();
    StoreVariable(Upper(action.GetString1()), Upper(action.GetString2()), WrapAdd(WrapMul(pt.x, 65536), pt.y), false);
    return kActionDone;
}

int16_t CGameAIObject::SetVariableFromPositionAction(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    const CScriptAction& action = GetCurrentAction();
    const CPoint pt = pTarget->GetPosition();
    StoreVariable(Upper(action.GetString1()), Upper(action.GetString2()), WrapAdd(WrapMul(pt.x, 65536), pt.y), false);
    return kActionDone;
}

int16_t CGameAIObject::AddGlobalToGlobalAction()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionFailed;
    const CScriptAction& action = GetCurrentAction();
    const CGameVariable* pAdded = pGame->GetGlobalVariables().Find(action.GetString2());
    if (pAdded == nullptr)
        return kActionFailed;
    StoreVariable("GLOBAL", action.GetString1(), pAdded->m_nValue, true);
    return kActionDone;
}

int16_t CGameAIObject::SetResurrectPointAction()
{
    const CScriptAction& action = GetCurrentAction();
    CString strScope = "LOCALS";
    if (action.GetActionId() == kResurrectGlobal)
        strScope = "GLOBAL";
    else if (action.GetActionId() == kResurrectArea)
        strScope = "MYAREA";
    CVariableTable* pTable = GetVariableScope(strScope);
    if (pTable == nullptr)
        return kActionDone;
    char szName[48];
    std::snprintf(szName, sizeof(szName), "DEATHMATCH_RESURRECT%d", action.GetInt1());
    CGameVariable record;
    if (const CGameVariable* pFound = pTable->Find(szName))
        record = *pFound;
    else
        record.SetName(szName);
    record.m_nValue = action.GetDest().x;
    record.m_nInt = action.GetDest().y;
    // Cut at 32 characters without a terminator, as the record stores it.
    const CString strPlace = action.GetString1();
    std::memset(record.m_szString, 0, sizeof(record.m_szString));
    std::memcpy(record.m_szString, static_cast<const char*>(strPlace),
                std::min<size_t>(size_t(strPlace.GetLength()), sizeof(record.m_szString)));
    pTable->Add(record);
    if (strScope == "MYAREA")
        strScope = GetArea()->GetResRef().GetResRefStr();
    PostObjectMessage(new CMessageSetVariableRecord(strScope, record, GetId(), GetId()));
    return kActionDone;
}

int16_t CGameAIObject::SetupWishPowers(int32_t nColumn, int32_t nCount)
{
    (void)nCount;  // five powers are always offered
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionDone;
    CVariableTable& globals = pGame->GetGlobalVariables();
    for (int32_t n = 0; n < kWishPowers; n++) {
        const CGameVariable* pPower = globals.Find(WishName(n));
        if (pPower != nullptr && pPower->m_nValue != 0)
            StoreVariable("GLOBAL", WishName(n), 0, false);
    }
    const C2DArray& table = pGame->GetRules().GetWishTable();
    const int32_t nRows = table.GetHeight();
    int nOffered = 0;
    // The draws are bounded: a table without rows, or a column without five
    // usable cells, keeps the powers it found.
    for (int nDraw = 0; nDraw < kWishDrawLimit && nOffered < kWishesOffered && nRows > 0; nDraw++) {
        const CString& strCell = table.GetAt(CPoint(nColumn - 1, RandomRange(nRows)));
        if (strCell == table.GetDefault())
            continue;
        int32_t nPower = 0;
        if (!CGameRules::Scan(strCell, nPower))
            continue;
        const CGameVariable* pPower = globals.Find(WishName(nPower));
        if (pPower != nullptr && pPower->m_nValue != 0)
            continue;
        StoreVariable("GLOBAL", WishName(nPower), 1, false);
        nOffered++;
    }
    return kActionDone;
}
