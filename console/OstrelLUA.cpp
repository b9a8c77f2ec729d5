#include "console/OstrelLUA.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "app/OstrelMesoth.h"
#include "console/LuaCommands.h"
#include "console/LuaRuntime.h"
#include "game/GameOptions.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"

namespace {

constexpr const char* kConsoleClass = "CLUAConsole";
constexpr const char* kCheatsClass = "CLUACheats";
constexpr const char* kTimerClass = "CTimerWorld";
constexpr const char* kGameClass = "CVisGame";
constexpr const char* kOptionsClass = "CGameOptions";
constexpr const char* kAppClass = "COstrelMesoth";

// One declared parameter of a bound function.
struct CLuaParam {
    bool m_bText;
    const char* m_pszType;
    int m_nBits;
    bool m_bDefault = false;
    int64_t m_nDefault = 0;
};
constexpr CLuaParam kText{true, "char*", 0};
constexpr CLuaParam kLong{false, "long", 32};
constexpr CLuaParam kInt{false, "int", 32};
constexpr CLuaParam kShort{false, "short", 16};
constexpr CLuaParam kChar{false, "char", 8};
constexpr CLuaParam WithDefault(CLuaParam param, int64_t nDefault)
{
    param.m_bDefault = true;
    param.m_nDefault = nDefault;
    return param;
}

// Every test of a call before anything is converted: an error leaves no
// half-made value behind.
void CheckCall(lua_State* L, const char* pszClass, const char* pszFunction, const CLuaParam* pParams, int nParams)
{
    if (!tolua_istype(L, 1, pszClass, true))
        tolua_error_self(L, pszFunction);
    for (int k = 1; k <= nParams; ++k) {
        const CLuaParam& param = pParams[k - 1];
        const int nIndex = k + 1;
        const bool bKind = param.m_bText ? (lua_isnil(L, nIndex) || lua_type(L, nIndex) == LUA_TSTRING ||
                                            lua_type(L, nIndex) == LUA_TNUMBER)
                                         : lua_isnumber(L, nIndex) != 0;
        if (!bKind && !(param.m_bDefault && lua_isnone(L, nIndex)))
            tolua_error_argument(L, k, pszFunction, param.m_pszType);
    }
    tolua_checkend(L, nParams, pszFunction);
}
template <size_t N>
void CheckCall(lua_State* L, const char* pszClass, const char* pszFunction, const CLuaParam (&params)[N])
{
    CheckCall(L, pszClass, pszFunction, params, int(N));
}
void CheckCall(lua_State* L, const char* pszClass, const char* pszFunction)
{
    CheckCall(L, pszClass, pszFunction, nullptr, 0);
}

CString Text(lua_State* L, int k) { return tolua_gettext(L, k, ""); }
int64_t Number(lua_State* L, int k, const CLuaParam& param)
{
    return tolua_getnumber(L, k, "", param.m_pszType, param.m_nBits, param.m_bDefault ? &param.m_nDefault : nullptr);
}

// The object self refers to, for the functions and fields that read through
// it: a class global or nil names none and is refused.
void* SelfObject(lua_State* L, const char* pszClass, const char* pszFunction)
{
    void* pObject = tolua_istype(L, 1, pszClass, false) ? tolua_getobject(L, 1) : nullptr;
    if (pObject == nullptr)
        tolua_error_self(L, pszFunction);
    return pObject;
}

// ---- CLUAConsole ----

#define OSTREL_CONSOLE_NOARGS(Name)                 \
    int lua_Console_##Name(lua_State* L)            \
    {                                               \
        CheckCall(L, kConsoleClass, #Name);         \
        CLUAConsole::Name();                        \
        return 0;                                   \
    }
#define OSTREL_CONSOLE_TEXT(Name)                   \
    int lua_Console_##Name(lua_State* L)            \
    {                                               \
        static constexpr CLuaParam params[] = {kText}; \
        CheckCall(L, kConsoleClass, #Name, params); \
        CLUAConsole::Name(Text(L, 1));              \
        return 0;                                   \
    }
#define OSTREL_CONSOLE_NUMBER(Name, Type, Param)    \
    int lua_Console_##Name(lua_State* L)            \
    {                                               \
        static constexpr CLuaParam params[] = {Param}; \
        CheckCall(L, kConsoleClass, #Name, params); \
        CLUAConsole::Name(Type(Number(L, 1, params[0]))); \
        return 0;                                   \
    }

// `new`: the class value alone, the errors naming the class. The classes
// keep no data, so one empty object of each serves every `new`.
int PushNew(lua_State* L, const char* pszClass, void* pObject)
{
    if (!tolua_istype(L, 1, pszClass, true))
        tolua_error_self(L, pszClass);
    tolua_checkend(L, 0, pszClass);
    tolua_pushusertype(L, pObject, pszClass);
    return 1;
}

int lua_Console_new(lua_State* L)
{
    static CLUAConsole s_console;
    return PushNew(L, kConsoleClass, &s_console);
}
OSTREL_CONSOLE_TEXT(DisplayText)
OSTREL_CONSOLE_TEXT(MoveToArea)
OSTREL_CONSOLE_NUMBER(SetCurrentXP, int32_t, kLong)
OSTREL_CONSOLE_NUMBER(CreateEngine, int32_t, kInt)
OSTREL_CONSOLE_TEXT(StartStore)
OSTREL_CONSOLE_TEXT(CreateCreature)
int lua_Console_CreateItem(lua_State* L)
{
    static constexpr CLuaParam params[] = {kText, WithDefault(kShort, 1), WithDefault(kShort, 0),
                                           WithDefault(kShort, 0)};
    CheckCall(L, kConsoleClass, "CreateItem", params);
    CLUAConsole::CreateItem(Text(L, 1), int16_t(Number(L, 2, params[1])), int16_t(Number(L, 3, params[2])),
                            int16_t(Number(L, 4, params[3])));
    return 0;
}
OSTREL_CONSOLE_NOARGS(ExploreArea)
OSTREL_CONSOLE_NUMBER(SetWeather, int8_t, kChar)
int lua_Console_PlaySound(lua_State* L)
{
    static constexpr CLuaParam params[] = {kText, WithDefault(kShort, 100), WithDefault(kLong, 22000)};
    CheckCall(L, kConsoleClass, "PlaySound", params);
    CLUAConsole::PlaySound(Text(L, 1), int16_t(Number(L, 2, params[1])), int32_t(Number(L, 3, params[2])));
    return 0;
}
OSTREL_CONSOLE_NUMBER(AddGold, int32_t, kLong)
int lua_Console_SetGlobal(lua_State* L)
{
    static constexpr CLuaParam params[] = {kText, kText, kLong};
    CheckCall(L, kConsoleClass, "SetGlobal", params);
    CLUAConsole::SetGlobal(Text(L, 1), Text(L, 2), int32_t(Number(L, 3, params[2])));
    return 0;
}
int lua_Console_GetGlobal(lua_State* L)
{
    static constexpr CLuaParam params[] = {kText, kText};
    CheckCall(L, kConsoleClass, "GetGlobal", params);
    CLUAConsole::GetGlobal(Text(L, 1), Text(L, 2));
    return 0;
}
OSTREL_CONSOLE_NOARGS(StrrefOn)
OSTREL_CONSOLE_NOARGS(StrrefOff)
OSTREL_CONSOLE_NUMBER(EnableCheatKeys, int32_t, WithDefault(kInt, 1))
OSTREL_CONSOLE_TEXT(AddSpell)
OSTREL_CONSOLE_NUMBER(SetWaterAlpha, int32_t, kLong)
OSTREL_CONSOLE_TEXT(CreateVEFVidCell)
OSTREL_CONSOLE_NUMBER(AdvanceRealTime, int32_t, kLong)
OSTREL_CONSOLE_NOARGS(DisplayAllBAMFiles)
OSTREL_CONSOLE_NOARGS(TestAllDialog)
OSTREL_CONSOLE_TEXT(PlayMovie)
int lua_Console_LogSet(lua_State* L)
{
    static constexpr CLuaParam params[] = {kText};
    CheckCall(L, kConsoleClass, "LogSet", params);
    // The text is taken and dropped: the command does nothing with it.
    return 0;
}
OSTREL_CONSOLE_NUMBER(LogMessages, int32_t, WithDefault(kInt, 1))
OSTREL_CONSOLE_TEXT(WriteScript)
OSTREL_CONSOLE_TEXT(Eval)
OSTREL_CONSOLE_TEXT(Exec)
OSTREL_CONSOLE_TEXT(Sql)

const luaL_Reg kConsoleFunctions[] = {
    {"new", lua_Console_new},
    {"DisplayText", lua_Console_DisplayText},
    {"MoveToArea", lua_Console_MoveToArea},
    {"SetCurrentXP", lua_Console_SetCurrentXP},
    {"CreateEngine", lua_Console_CreateEngine},
    {"StartStore", lua_Console_StartStore},
    {"CreateCreature", lua_Console_CreateCreature},
    {"CreateItem", lua_Console_CreateItem},
    {"ExploreArea", lua_Console_ExploreArea},
    {"SetWeather", lua_Console_SetWeather},
    {"PlaySound", lua_Console_PlaySound},
    {"AddGold", lua_Console_AddGold},
    {"SetGlobal", lua_Console_SetGlobal},
    {"GetGlobal", lua_Console_GetGlobal},
    {"StrrefOn", lua_Console_StrrefOn},
    {"StrrefOff", lua_Console_StrrefOff},
    {"EnableCheatKeys", lua_Console_EnableCheatKeys},
    {"AddSpell", lua_Console_AddSpell},
    {"SetWaterAlpha", lua_Console_SetWaterAlpha},
    {"CreateVEFVidCell", lua_Console_CreateVEFVidCell},
    {"AdvanceRealTime", lua_Console_AdvanceRealTime},
    {"DisplayAllBAMFiles", lua_Console_DisplayAllBAMFiles},
    {"TestAllDialog", lua_Console_TestAllDialog},
    {"PlayMovie", lua_Console_PlayMovie},
    {"LogSet", lua_Console_LogSet},
    {"LogMessages", lua_Console_LogMessages},
    {"WriteScript", lua_Console_WriteScript},
    {"Eval", lua_Console_Eval},
    {"Exec", lua_Console_Exec},
    {"Sql", lua_Console_Sql},
};

// ---- CLUACheats ----

#define OSTREL_CHEAT(Name)                          \
    int lua_Cheats_##Name(lua_State* L)             \
    {                                               \
        CheckCall(L, kCheatsClass, #Name);          \
        CLUACheats::Name();                         \
        return 0;                                   \
    }

int lua_Cheats_new(lua_State* L)
{
    static CLUACheats s_cheats;
    return PushNew(L, kCheatsClass, &s_cheats);
}
OSTREL_CHEAT(VelkorAttacks)
OSTREL_CHEAT(VelkorDefends)
OSTREL_CHEAT(Midas)
OSTREL_CHEAT(CowKill)
OSTREL_CHEAT(CriticalItems)
OSTREL_CHEAT(FirstAid)
OSTREL_CHEAT(Tovi)
OSTREL_CHEAT(ExploreArea)
OSTREL_CHEAT(TheGreatPelko)

const luaL_Reg kCheatFunctions[] = {
    {"new", lua_Cheats_new},
    {"VelkorAttacks", lua_Cheats_VelkorAttacks},
    {"VelkorDefends", lua_Cheats_VelkorDefends},
    {"Midas", lua_Cheats_Midas},
    {"CowKill", lua_Cheats_CowKill},
    {"CriticalItems", lua_Cheats_CriticalItems},
    {"FirstAid", lua_Cheats_FirstAid},
    {"Tovi", lua_Cheats_Tovi},
    {"ExploreArea", lua_Cheats_ExploreArea},
    {"TheGreatPelko", lua_Cheats_TheGreatPelko},
};

// ---- CTimerWorld ----

template <uint32_t TIME>
int lua_Timer_Get(lua_State* L)
{
    lua_pushinteger(L, TIME);
    return 1;
}

int lua_Timer_AdvanceCurrentTime(lua_State* L)
{
    static constexpr CLuaParam params[] = {kLong};
    auto* pTimer = static_cast<CTimerWorld*>(SelfObject(L, kTimerClass, "AdvanceCurrentTime"));
    CheckCall(L, kTimerClass, "AdvanceCurrentTime", params);
    pTimer->AdvanceCurrentTime(uint32_t(Number(L, 1, params[0])));
    return 0;
}

// ---- CVisGame, COstrelMesoth ----

int lua_Game_GetWorldTimer(lua_State* L)
{
    auto* pGame = static_cast<CVisGame*>(SelfObject(L, kGameClass, "GetWorldTimer"));
    CheckCall(L, kGameClass, "GetWorldTimer");
    tolua_pushusertype(L, &pGame->GetWorldTimer(), kTimerClass);
    return 1;
}

int lua_Game_GetOptions(lua_State* L)
{
    auto* pGame = static_cast<CVisGame*>(SelfObject(L, kGameClass, "GetOptions"));
    CheckCall(L, kGameClass, "GetOptions");
    tolua_pushusertype(L, &pGame->GetOptions(), kOptionsClass);
    return 1;
}

int lua_App_SetDisableBrightest(lua_State* L)
{
    static constexpr CLuaParam params[] = {kLong};
    CheckCall(L, kAppClass, "SetDisableBrightest", params);
    // The application's member of that name does nothing.
    return 0;
}

int lua_App_GetObjectGame(lua_State* L)
{
    auto* pApp = static_cast<COstrelMesoth*>(SelfObject(L, kAppClass, "GetObjectGame"));
    CheckCall(L, kAppClass, "GetObjectGame");
    CVisGame* pGame = pApp->GetObjectGame();
    if (pGame == nullptr)
        lua_pushnil(L);
    else
        tolua_pushusertype(L, pGame, kGameClass);
    return 1;
}

// ---- CGameOptions ----

struct COptionField {
    const char* m_pszName;
    size_t m_nOffset;
    int m_nBytes;  // 4 or 2
};
#define OSTREL_OPTION(Field) COptionField{#Field, offsetof(CGameOptions, Field), int(sizeof(CGameOptions::Field))}
constexpr COptionField kOptionFields[] = {
    OSTREL_OPTION(m_gore), OSTREL_OPTION(m_scrollSpeed), OSTREL_OPTION(m_displayVerbalText),
    OSTREL_OPTION(m_guiFeedBackLevel), OSTREL_OPTION(m_soundMusicVolume), OSTREL_OPTION(m_soundFXVolume),
    OSTREL_OPTION(m_soundDialogVolume), OSTREL_OPTION(m_soundMovieVolume), OSTREL_OPTION(m_soundFootStepsOn),
    OSTREL_OPTION(m_soundVoicesNo), OSTREL_OPTION(m_graphicsTranslucentShadows),
    OSTREL_OPTION(m_graphicsForceMirroringOff), OSTREL_OPTION(m_graphicsTranslucentEffects),
    OSTREL_OPTION(m_toolTips), OSTREL_OPTION(m_nBoredTime), OSTREL_OPTION(m_nCommandSoundsFrequency),
    OSTREL_OPTION(m_bAlwaysDither), OSTREL_OPTION(m_nKeyBoardScrollAmount), OSTREL_OPTION(m_nEffectTextLevel),
    OSTREL_OPTION(m_nTutorialState), OSTREL_OPTION(m_nAttackSounds), OSTREL_OPTION(m_nAutoPauseState),
    OSTREL_OPTION(m_bAutoPauseCenter), OSTREL_OPTION(m_nDifficultyLevel), OSTREL_OPTION(m_nDifficultyMultiplier),
    OSTREL_OPTION(m_nMPDifficultyMultiplier), OSTREL_OPTION(m_bInfravision), OSTREL_OPTION(m_bStupidQuickItemStuff),
    OSTREL_OPTION(m_bWeatherEnabled), OSTREL_OPTION(m_bCheatsEnabled), OSTREL_OPTION(m_bEnvironmentalAudio),
    OSTREL_OPTION(m_bRestHealParty), OSTREL_OPTION(m_bTerrainHugging), OSTREL_OPTION(m_bHPOverHead),
    OSTREL_OPTION(m_bDebugMode), OSTREL_OPTION(m_bForceDialogPause), OSTREL_OPTION(m_bUse3dAnimations),
    OSTREL_OPTION(m_bCriticalHitScreenShake), OSTREL_OPTION(m_bHotkeysOnToolTips),
    OSTREL_OPTION(m_bVeryLowPerformance), OSTREL_OPTION(m_bDisplayExtraCombatInfo),
    OSTREL_OPTION(m_nAreaEffectsDensity), OSTREL_OPTION(m_bDuplicateFloatingText),
    OSTREL_OPTION(m_bDisableCastingGlows), OSTREL_OPTION(m_bLowMemSounds1), OSTREL_OPTION(m_bLowMemSounds2),
    OSTREL_OPTION(m_bDisableVEFVidCells), OSTREL_OPTION(m_bDisableDisplayText),
    OSTREL_OPTION(m_nAreaEffectsRefreshProb),
};
#undef OSTREL_OPTION
constexpr size_t kOptionFieldCount = sizeof(kOptionFields) / sizeof(kOptionFields[0]);
static_assert(kOptionFieldCount == 49, "every bound option field");

// Every field reads back as a signed number of its width.
template <size_t I>
int lua_Options_Get(lua_State* L)
{
    constexpr COptionField field = kOptionFields[I];
    auto* pBytes = static_cast<uint8_t*>(SelfObject(L, kOptionsClass, field.m_pszName)) + field.m_nOffset;
    if constexpr (field.m_nBytes == 2) {
        int16_t n;
        std::memcpy(&n, pBytes, sizeof(n));
        lua_pushinteger(L, n);
    } else {
        int32_t n;
        std::memcpy(&n, pBytes, sizeof(n));
        lua_pushinteger(L, n);
    }
    return 1;
}

// The low bits of the truncated number: signed and unsigned fields of one
// width keep the same bits.
template <size_t I>
int lua_Options_Set(lua_State* L)
{
    constexpr COptionField field = kOptionFields[I];
    auto* pBytes = static_cast<uint8_t*>(SelfObject(L, kOptionsClass, field.m_pszName)) + field.m_nOffset;
    if (lua_type(L, 2) != LUA_TNUMBER)
        tolua_error_variable(L);
    const uint64_t u = tolua_truncate(L, 2);
    if constexpr (field.m_nBytes == 2) {
        const uint16_t n = uint16_t(u);
        std::memcpy(pBytes, &n, sizeof(n));
    } else {
        const uint32_t n = uint32_t(u);
        std::memcpy(pBytes, &n, sizeof(n));
    }
    return 0;
}

template <size_t... I>
void RegisterOptionFields(lua_State* L, std::index_sequence<I...>)
{
    (tolua_variable(L, kOptionsClass, kOptionFields[I].m_pszName, lua_Options_Get<I>, lua_Options_Set<I>), ...);
}

void RegisterFunctions(lua_State* L, const char* pszClass, const luaL_Reg* pBegin, const luaL_Reg* pEnd)
{
    for (const luaL_Reg* p = pBegin; p != pEnd; ++p)
        tolua_function(L, pszClass, p->name, p->func);
}

void SetClassGlobal(lua_State* L, const char* pszClass)
{
    tolua_pushusertype(L, nullptr, pszClass);
    lua_setglobal(L, pszClass);
}

void SetConstant(lua_State* L, const char* pszName, lua_Integer n)
{
    lua_pushinteger(L, n);
    lua_setglobal(L, pszName);
}

}  // namespace

int tolua_OstrelLUA_open(lua_State* L)
{
    const int nTop = lua_gettop(L);  // the block: what is made inside is dropped at its end
    tolua_open(L);

    tolua_tag(L, "OstrelLUA");
    SetClassGlobal(L, "OstrelLUA");
    for (const char* pszClass : {kConsoleClass, kCheatsClass, kTimerClass, kGameClass, kOptionsClass, kAppClass})
        tolua_tag(L, pszClass);

    SetConstant(L, "CVISTARON_WEATHER_TYPE_NOWEATHER", 0);
    SetConstant(L, "CVISTARON_WEATHER_TYPE_RAIN", 1);
    SetConstant(L, "CVISTARON_WEATHER_TYPE_SNOW", 2);
    SetConstant(L, "CGAMEOPTIONS_GUIFEEDBACK_LOWEST", 1);
    SetConstant(L, "CGAMEOPTIONS_GUIFEEDBACK_LOW", 2);
    SetConstant(L, "CGAMEOPTIONS_GUIFEEDBACK_MEDIUM", 3);
    SetConstant(L, "CGAMEOPTIONS_GUIFEEDBACK_HIGH", 4);
    SetConstant(L, "CGAMEOPTIONS_GUIFEEDBACK_HIGHEST", 6);

    SetClassGlobal(L, kConsoleClass);
    RegisterFunctions(L, kConsoleClass, std::begin(kConsoleFunctions), std::end(kConsoleFunctions));
    SetClassGlobal(L, kCheatsClass);
    RegisterFunctions(L, kCheatsClass, std::begin(kCheatFunctions), std::end(kCheatFunctions));
    SetClassGlobal(L, kTimerClass);
    tolua_variable(L, kTimerClass, "TIME_DAWN", lua_Timer_Get<CTimerWorld::TIME_DAWN>, nullptr);
    tolua_variable(L, kTimerClass, "TIME_DAY", lua_Timer_Get<CTimerWorld::TIME_DAY>, nullptr);
    tolua_variable(L, kTimerClass, "TIME_DUSK", lua_Timer_Get<CTimerWorld::TIME_DUSK>, nullptr);
    tolua_variable(L, kTimerClass, "TIME_NIGHT", lua_Timer_Get<CTimerWorld::TIME_NIGHT>, nullptr);
    tolua_function(L, kTimerClass, "AdvanceCurrentTime", lua_Timer_AdvanceCurrentTime);
    SetClassGlobal(L, kGameClass);
    tolua_function(L, kGameClass, "GetWorldTimer", lua_Game_GetWorldTimer);
    tolua_function(L, kGameClass, "GetOptions", lua_Game_GetOptions);
    SetClassGlobal(L, kAppClass);
    tolua_function(L, kAppClass, "SetDisableBrightest", lua_App_SetDisableBrightest);
    tolua_function(L, kAppClass, "GetObjectGame", lua_App_GetObjectGame);
    SetClassGlobal(L, kOptionsClass);
    RegisterOptionFields(L, std::make_index_sequence<kOptionFieldCount>{});

    lua_settop(L, nTop);
    return 1;
}
