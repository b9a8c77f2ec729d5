#pragma once

// The commands behind the script console: debugging and cheat tools for a
// running game, reached from scripts as methods of the bound classes. Neither
// class keeps data; every command acts at once on the game thread.

#include <cstdint>

#include "foundation/CString.h"

class CLUAConsole {
public:
    static void DisplayText(const CString& strText);
    static void MoveToArea(const CString& strArea);
    static void SetCurrentXP(int32_t nValue);
    static void CreateEngine(int32_t nValue);
    static void StartStore(const CString& strStore);
    static void CreateCreature(const CString& strName);
    static void CreateItem(const CString& strName, int16_t nCount1, int16_t nCount2, int16_t nCount3);
    static void ExploreArea();
    static void SetWeather(int8_t nKind);
    static void PlaySound(const CString& strName, int16_t nVolume, int32_t nRate);
    static void AddGold(int32_t nAmount);
    static void SetGlobal(const CString& strName, const CString& strScope, int32_t nValue);
    static void GetGlobal(const CString& strName, const CString& strScope);
    static void StrrefOn();
    static void StrrefOff();
    static void EnableCheatKeys(int32_t bFlag);
    static void AddSpell(const CString& strSpell);
    static void SetWaterAlpha(int32_t nAlpha);
    static void CreateVEFVidCell(const CString& strName);
    static void AdvanceRealTime(int32_t nAmount);
    static void DisplayAllBAMFiles();
    static void TestAllDialog();
    static void PlayMovie(const CString& strName);
    static void LogSet(const CString& strText);
    static void LogMessages(int32_t bFlag);
    static void WriteScript(const CString& strFolder);
    static void Eval(const CString& strActions);
    static void Exec(const CString& strFile);
    static void Sql(const CString& strStatements);

    // The missing-resource message, shown when no resource of the name and
    // type exists; true then.
    static bool ReportMissing(const CString& strName, int32_t nType);
};

class CLUACheats {
public:
    static void VelkorAttacks();
    static void VelkorDefends();
    static void Midas();
    static void CowKill();
    static void CriticalItems();
    static void FirstAid();
    static void Tovi();
    static void ExploreArea();
    static void TheGreatPelko();

    // The cheats' own names for creature and item creation; the console's
    // commands serve both.
    static void CreateCreatureByName(const CString& strName);
    static void CreateItemByName(const CString& strName, int16_t nCount1, int16_t nCount2, int16_t nCount3);
};

// The message-log switch: 0 at start.
extern int32_t g_bLuaLogMessages;
