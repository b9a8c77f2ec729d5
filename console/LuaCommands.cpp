#include "console/LuaCommands.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/OstrelMesoth.h"
#include "area/AreaTiles.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "area/Vistaron.h"
#include "console/LuaRuntime.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/Res.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"
#include "resource/TlkTable.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameAIObject.h"
#include "script/GameDialog.h"
#include "script/GameObject.h"
#include "script/Script.h"
#include "script/ScriptCompiler.h"
#include "script/VariableTable.h"
#include "sound/Sound.h"
#include "projectile/VEFObject.h"

int32_t g_bLuaLogMessages = 0;

namespace {

// Resource types the commands look names up as.
constexpr int32_t kResAnimation = 1000, kResItem = 1005, kResSpell = 1006, kResCreature = 1009,
                  kResArea = 1010, kResDialog = 1011, kResStore = 1014;
constexpr uint16_t kOpcodeLearnSpell = 147;
constexpr uint16_t kActionTovi = 48;
constexpr int32_t kVariableNameLength = 32;     // a variable record's name
constexpr int kInventoryFirst = 18, kInventoryLast = 33;
constexpr int32_t kVefSpeed = 6;                // pixels a tick toward the object it follows
constexpr uint32_t kEvalErrorColor = 0xD7C8A0;

// One cost per search-map terrain code; 255 is not passable.
constexpr uint8_t kPlacementTerrain[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};

void Show(const CString& strText)
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->DisplayText(CString(), strText, -1, 0);
}

CGameArea* VisibleArea()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
}

CPoint ViewCentre(CGameArea& area)
{
    CVistaron& view = area.GetAreaView();
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const CRect& rView = view.GetViewRect();
    return CPoint(x + (rView.Width() >> 1), y + (rView.Height() >> 1));
}

CPoint PointerPoint(CGameArea& area)
{
    return area.GetAreaView().ScreenToWorld(g_pOstrelMesoth->GetLastMousePosition());
}

CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return pObject;
}

int32_t UnderPointer(CGameArea& area)
{
    return area.GetObjectUnderCursor();
}

// A variable name as the record holds it: at most 32 characters.
CString RecordName(const CString& strName)
{
    return strName.GetLength() > kVariableNameLength ? strName.Left(kVariableNameLength) : strName;
}

// The table a scope names: the game's, the creature's under the pointer, or
// a loaded area's. The scripts' own lookup serves, asked of the creature for
// LOCALS and of the area's script object otherwise; only the scripts' name
// for an object's own area is taken here as an area's name like any other.
CVariableTable* ScopeTable(const CString& strScope)
{
    CGameArea* pArea = VisibleArea();
    if (pArea == nullptr)
        return nullptr;
    if (strScope == "LOCALS") {
        CGameObject* pObject = Resolve(UnderPointer(*pArea));
        if (pObject == nullptr || pObject->GetObjectType() != CGameObject::kTypeSprite)
            return nullptr;
        return static_cast<CGameSprite*>(pObject)->GetVariableScope(strScope);
    }
    if (strScope == "MYAREA") {
        CResRef name;
        name = strScope;
        CGameArea* pNamed = Game()->GetLoadedArea(name);
        return pNamed != nullptr ? &pNamed->GetVariables() : nullptr;
    }
    CGameAIObject* pRunner = pArea->GetScriptRunner();
    return pRunner != nullptr ? pRunner->GetVariableScope(strScope) : nullptr;
}

// A script name that cannot leave the folder it is written into.
CResRef SafeScriptName(const CResRef& name)
{
    CString str = name.GetResRefStr();
    str.Replace("..", "__");
    str.Replace('/', '_');
    str.Replace('\\', '_');
    CResRef safe;
    safe = str;
    return safe;
}

void PostMessage(CObjectMessage* pMessage)
{
    g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
}

}  // namespace

bool CLUAConsole::ReportMissing(const CString& strName, int32_t nType)
{
    if (ResourceExists(static_cast<const char*>(strName), nType))
        return false;
    Show("Error File " + strName + " does not exist\n");
    return true;
}

void CLUAConsole::DisplayText(const CString& strText)
{
    Show(strText);
}

void CLUAConsole::MoveToArea(const CString& strArea)
{
    if (ReportMissing(strArea, kResArea))
        return;
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->MoveToArea(strArea);
}

void CLUAConsole::SetCurrentXP(int32_t nValue)
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetCurrentXP(uint32_t(nValue));
}

void CLUAConsole::CreateEngine(int32_t nValue)
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->CreateEngine(uint32_t(nValue));
}

void CLUAConsole::StartStore(const CString& strStore)
{
    if (ReportMissing(strStore, kResStore))
        return;
    CVisGame* pGame = Game();
    CScreenWorld* pWorld = WorldScreen();
    CGameObject* pMember = pGame != nullptr ? Resolve(pGame->GetProtagonistId()) : nullptr;
    if (pMember == nullptr || pWorld == nullptr)
        return;
    CResRef store;
    store = strStore;
    pWorld->StartStore(CObjectSpecifier(), pMember->GetAIType(), store, 1, 1, 1);
}

void CLUAConsole::CreateCreature(const CString& strName)
{
    if (ReportMissing(strName, kResCreature))
        return;
    CGameArea* pArea = VisibleArea();
    if (pArea == nullptr)
        return;
    const CPoint centre = ViewCentre(*pArea);
    const CPoint cell(centre.x / 16, centre.y / 12);
    std::unique_ptr<CGameSprite> pBuilt(BuildCreatureFromResource(strName));
    if (pBuilt == nullptr)
        return;
    CGameSprite* pSprite = pArea->AdoptActor(pBuilt.release());
    if (pSprite == nullptr)
        return;
    CString strScriptName = pSprite->GetScriptName();
    strScriptName.TrimLeft();
    if (!strScriptName.IsEmpty())
        pArea->GetNamedObjects().AddValue(RecordName(pSprite->GetScriptName()), pSprite->GetId());
    CPoint open = cell;
    pArea->GetSearchMap().FindNearestOpenPoint(open, cell.x, cell.y, kPlacementTerrain,
                                               pSprite->GetAnimation().GetPersonalSpace(), -1);
    pSprite->AddToArea(pArea, CPoint(open.x * 16, open.y * 12), 0, pSprite->GetAnimation().GetMoveType());
}

void CLUAConsole::CreateItem(const CString& strName, int16_t nCount1, int16_t nCount2, int16_t nCount3)
{
    if (ReportMissing(strName, kResItem))
        return;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    for (int16_t i = 0; i < pGame->GetNumCharacters(); ++i) {
        CGameObject* pObject = Resolve(pGame->GetPartyMemberId(i));
        if (pObject == nullptr || pObject->GetObjectType() != CGameObject::kTypeSprite)
            continue;
        CGameSpriteEquipment& equipment = static_cast<CGameSprite*>(pObject)->GetEquipment();
        for (int nSlot = kInventoryFirst; nSlot <= kInventoryLast; ++nSlot) {
            if (equipment.m_items[nSlot] != nullptr)
                continue;
            CResRef item;
            item = strName;
            equipment.m_items[nSlot] = new CItem(item, uint16_t(nCount1), uint16_t(nCount2), uint16_t(nCount3), 0, 0);
            return;
        }
    }
}

void CLUAConsole::ExploreArea()
{
    CGameArea* pArea = VisibleArea();
    if (pArea == nullptr)
        return;
    PostMessage(new CMessageExploreArea(pArea->GetResRef().GetResRefStr(), 0, 0));
}

void CLUAConsole::SetWeather(int8_t nKind)
{
    CVisGame* pGame = Game();
    CScreenWorld* pWorld = WorldScreen();
    if (pGame == nullptr || pWorld == nullptr)
        return;
    pWorld->GetWeather().SetWeather(pGame->GetCurrentArea(), pGame->GetWorldTimer().GetGameTime(), uint8_t(nKind));
}

void CLUAConsole::PlaySound(const CString& strName, int16_t nVolume, int32_t nRate)
{
    CGameArea* pArea = VisibleArea();
    CSound sound;
    CResRef wave;
    wave = strName;
    sound.SetResRef(wave);
    // A sound that does not loop plays once, detached, to its end after
    // this object is gone.
    if (!sound.IsLooping())
        sound.SetFireAndForget(1);
    sound.SetChannel(0, pArea);
    sound.SetVolume(nVolume);
    sound.SetSampleRate(int(uint32_t(nRate) / 500u));
    const CPoint pt = pArea != nullptr ? PointerPoint(*pArea) : CPoint(0, 0);
    sound.PlayAt(pt.x, pt.y + 1, 0, false);
}

void CLUAConsole::AddGold(int32_t nAmount)
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->AddGold(nAmount);
}

void CLUAConsole::SetGlobal(const CString& strName, const CString& strScope, int32_t nValue)
{
    CString strUpperName = RecordName(strName), strUpperScope = strScope;
    strUpperName.MakeUpper();
    strUpperScope.MakeUpper();
    CVariableTable* pTable = ScopeTable(strUpperScope);
    if (pTable == nullptr)
        return;
    if (CGameVariable* pVariable = pTable->Find(strUpperName)) {
        pVariable->m_nValue = nValue;
        return;
    }
    pTable->AddValue(strUpperName, nValue);
}

void CLUAConsole::GetGlobal(const CString& strName, const CString& strScope)
{
    CString strUpperName = RecordName(strName), strUpperScope = strScope;
    strUpperName.MakeUpper();
    strUpperScope.MakeUpper();
    CString strText = "Global: " + strUpperName + " " + strUpperScope;
    if (CVariableTable* pTable = ScopeTable(strUpperScope)) {
        if (const CGameVariable* pVariable = pTable->Find(strUpperName)) {
            CString strSet;
            strSet.Format("%s set to %d", static_cast<const char*>(strText), pVariable->m_nValue);
            strText = strSet;
        } else {
            strText += "Does not exist";
        }
    }
    Show(strText);
}

void CLUAConsole::StrrefOn()
{
    g_bStrrefOn = true;
}

void CLUAConsole::StrrefOff()
{
    g_bStrrefOn = false;
}

void CLUAConsole::EnableCheatKeys(int32_t bFlag)
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetCheatKeysEnabled(bFlag != 0);
}

void CLUAConsole::AddSpell(const CString& strSpell)
{
    if (ReportMissing(strSpell, kResSpell))
        return;
    CGameArea* pArea = VisibleArea();
    const int32_t nTarget = pArea != nullptr ? UnderPointer(*pArea) : -1;
    CItemEffectRecord record;
    InitItemEffect(record, kOpcodeLearnSpell);
    record.m_nTiming = 1;
    CResRef spell;
    spell = strSpell;
    spell.GetResRef(reinterpret_cast<uint8_t*>(record.m_resRef));
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(0, 0), nTarget, CPoint(-1, -1), -1);
    if (pEffect == nullptr)
        return;
    PostMessage(new CMessageAddEffect(pEffect, nTarget, nTarget));
}

void CLUAConsole::SetWaterAlpha(int32_t nAlpha)
{
    const uint32_t nUnsigned = uint32_t(nAlpha);
    g_nWaterAlpha = nUnsigned < 256 ? uint8_t(nUnsigned) : 255;
}

void CLUAConsole::CreateVEFVidCell(const CString& strName)
{
    CGameArea* pArea = VisibleArea();
    if (pArea == nullptr)
        return;
    CResRef effect;
    effect = strName;
    // Created attached to the object under the pointer, following it at
    // six pixels a tick.
    CVEFObject::CreateAt(effect, pArea, ViewCentre(*pArea), UnderPointer(*pArea), CPoint(-1, -1), -1, true, kVefSpeed);
}

void CLUAConsole::AdvanceRealTime(int32_t nAmount)
{
    if (CVisGame* pGame = Game())
        pGame->AdvancePlayCounter(uint32_t(nAmount));
}

void CLUAConsole::DisplayAllBAMFiles()
{
    CGameArea* pArea = VisibleArea();
    if (pArea == nullptr)
        return;
    const CPoint centre = ViewCentre(*pArea);
    std::unique_ptr<CStringList> pNames(GetResRefsOfType(kResAnimation));
    if (pNames == nullptr)
        return;
    for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr;) {
        CResRef name;
        name = pNames->GetNext(pos);
        if (CVEFObject::CreateAt(name, pArea, centre, -1, CPoint(-1, -1), -1, true, -1) != nullptr)
            return;
    }
}

void CLUAConsole::TestAllDialog()
{
    CGameArea* pArea = VisibleArea();
    if (pArea == nullptr)
        return;
    const int32_t nUnder = UnderPointer(*pArea);
    if (nUnder == -1)
        return;
    std::unique_ptr<CStringList> pNames(GetResRefsOfType(kResDialog));
    if (pNames == nullptr)
        return;
    CGameDialog dialog;
    for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr;) {
        const CString strName = pNames->GetNext(pos);
        Show(strName);
        CResRef name;
        name = strName;
        dialog.Load(name, uint32_t(nUnder), uint32_t(nUnder), 0);
    }
}

void CLUAConsole::PlayMovie(const CString& strName)
{
    CResRef movie;
    movie = strName;
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->PlayNamedMovie(movie, 0, 1);
}

void CLUAConsole::LogSet(const CString&) {}

void CLUAConsole::LogMessages(int32_t bFlag)
{
    g_bLuaLogMessages = bFlag;
}

void CLUAConsole::WriteScript(const CString& strFolder)
{
    CGameArea* pArea = VisibleArea();
    if (pArea == nullptr)
        return;
    std::error_code error;
    std::filesystem::create_directories(static_cast<const char*>(strFolder), error);
    const int32_t nUnder = UnderPointer(*pArea);
    CGameObject* pObject = nUnder == -1 ? pArea->GetScriptRunner() : Resolve(nUnder);
    auto* pAI = dynamic_cast<CGameAIObject*>(pObject);
    if (pAI == nullptr)
        return;
    for (int nSlot = 0; nSlot < CGameAIObject::kScriptLevels; ++nSlot) {
        CScript* pScript = pAI->GetScript(nSlot);
        if (pScript == nullptr)
            continue;
        // Names come from the game data: one that would leave the folder is
        // written under a safe form of itself.
        const CResRef name = pScript->GetResRef();
        pScript->SetResRef(SafeScriptName(name));
        pScript->WriteBaf(strFolder, pAI);
        pScript->SetResRef(name);
    }
    if (nUnder == -1)
        Show("Wrote Area Scripts: " + pArea->GetResRef().GetResRefStr());
    else if (pObject->GetObjectType() == CGameObject::kTypeSprite)
        Show("Wrote Sprite Scripts: " + static_cast<CGameSprite*>(pObject)->GetResRef().GetResRefStr());
}

void CLUAConsole::Eval(const CString& strActions)
{
    SDL_Log("eval: %s\n", static_cast<const char*>(strActions));
    CScriptCompiler compiler;
    compiler.ParseActions(strActions);
    const CString strErrors = compiler.GetErrorText();
    if (!strErrors.IsEmpty()) {
        if (CScreenWorld* pWorld = WorldScreen())
            pWorld->DisplayTextWithColors("Action Errors:", strErrors, kEvalErrorColor, kEvalErrorColor, -1, false);
        return;
    }
    CGameArea* pArea = VisibleArea();
    const CScriptResponse* pResponse = compiler.GetPendingResponse();
    if (pArea == nullptr || pResponse == nullptr)
        return;
    const int32_t nUnder = UnderPointer(*pArea);
    auto* pTarget = dynamic_cast<CGameAIObject*>(nUnder == -1 ? pArea->GetScriptRunner() : Resolve(nUnder));
    if (pTarget == nullptr)
        return;
    for (const auto& pAction : pResponse->GetActions())
        pTarget->InsertAction(*pAction);
}

void CLUAConsole::Exec(const CString& strFile)
{
    lua_dofile(strFile);
}

void CLUAConsole::Sql(const CString& strStatements)
{
    if (g_pDatabase != nullptr)
        sql_execprint(g_pDatabase, strStatements);
}

// ---- Cheats ----

void CLUACheats::CreateCreatureByName(const CString& strName)
{
    CLUAConsole::CreateCreature(strName);
}

void CLUACheats::CreateItemByName(const CString& strName, int16_t nCount1, int16_t nCount2, int16_t nCount3)
{
    CLUAConsole::CreateItem(strName, nCount1, nCount2, nCount3);
}

void CLUACheats::VelkorAttacks()
{
    CreateCreatureByName("velkoatt");
}

void CLUACheats::VelkorDefends()
{
    CreateCreatureByName("velkodef");
}

void CLUACheats::Midas()
{
    CLUAConsole::AddGold(500);
}

void CLUACheats::CowKill()
{
    CreateItemByName("scrlzz", 1, 0, 0);
}

void CLUACheats::CriticalItems()
{
    for (const char* pszName : {"misc78", "scrl2k", "scrl3F"})
        CreateItemByName(pszName, 1, 0, 0);
}

void CLUACheats::FirstAid()
{
    CreateItemByName("potn08", 5, 0, 0);
    CreateItemByName("potn20", 5, 0, 0);
    CreateItemByName("scrlpet", 1, 0, 0);
}

void CLUACheats::Tovi()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = VisibleArea();
    if (pGame == nullptr || pArea == nullptr)
        return;
    const CScriptAction action(kActionTovi, PointerPoint(*pArea), 0, -1);
    pGame->GetSelectionGroup().QueueAction(action, true, nullptr);
}

void CLUACheats::ExploreArea()
{
    CLUAConsole::ExploreArea();
}

void CLUACheats::TheGreatPelko()
{
    for (int i = 0; i < 10; ++i)
        CreateCreatureByName("chickdef");
}
