#include "game/TimerWorld.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "game/GameRules.h"
#include "game/GameServices.h"
#include "game/RuleCells.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/TlkTable.h"
#include "screens/world/ScreenWorld.h"

using namespace rule_cells;

namespace {

// Talk-table strings of the duration texts and the date format.
constexpr uint32_t kStrDays = 10697;
constexpr uint32_t kStrOneDay = 10698;
constexpr uint32_t kStrAnd = 10699;
constexpr uint32_t kStrHours = 10700;
constexpr uint32_t kStrOneHour = 10701;

// The visible area when it is loaded; the clock touches no other.
CGameArea* LoadedVisibleArea()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    return pArea != nullptr && pArea->IsLoaded() ? pArea : nullptr;
}

// A token's number as decimal text; dates are made for every journal
// entry, so this stays clear of the formatting machinery.
CString NumberText(int32_t n)
{
    char szText[16];
    std::to_chars_result result = std::to_chars(szText, szText + sizeof szText, n);
    return CString(szText, int(result.ptr - szText));
}

uint8_t DawnStep(uint32_t t)
{
    return uint8_t(((t - CTimerWorld::TIME_DAWN) * 256) / CTimerWorld::kTicksPerHour);
}

uint8_t DuskStep(uint32_t t)
{
    return uint8_t(255 - ((t - CTimerWorld::TIME_DUSK) * 256) / CTimerWorld::kTicksPerHour);
}

bool IsSessionClient()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() && !g_pMesoth->GetNetwork().IsHost();
}

// The game modes in which the clock leaves the world screen's interface alone.
bool KeepsInterface()
{
    CVisGame* pGame = Game();
    int32_t nMode = pGame != nullptr ? pGame->GetGameMode().GetMode() : CGameMode::kModeNone;
    return nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden;
}

}  // namespace

void CTimerWorld::Tick(bool bForce)
{
    if (!m_active && !bForce)
        return;
    if (g_pMesoth != nullptr && (g_pMesoth->GetFrameCounter() & 1) != 0)
        return;
    m_gameTime++;
    CheckTimeOfDay();
}

void CTimerWorld::CheckTimeOfDay()
{
    CGameArea* pArea = LoadedVisibleArea();
    if (pArea == nullptr)
        return;
    uint32_t t = m_gameTime % kTicksPerDay;
    if (t == TIME_DAY) {
        pArea->StartDayAmbient();
        m_nLastFadeStep = 255;
    } else if (t == TIME_NIGHT) {
        pArea->StartNightAmbient();
        m_nLastFadeStep = 255;
    } else if (t >= TIME_DAWN && t < TIME_DAY) {
        uint8_t nStep = DawnStep(t);
        if (nStep != m_nLastFadeStep) {
            pArea->FadeAmbientsDawn(nStep, true);
            m_nLastFadeStep = nStep;
        }
    } else if (t >= TIME_DUSK && t < TIME_NIGHT) {
        uint8_t nStep = DuskStep(t);
        if (nStep != m_nLastFadeStep) {
            pArea->FadeAmbientsDusk(nStep, true);
            m_nLastFadeStep = nStep;
        }
    }
}

void CTimerWorld::UpdateLightLevel()
{
    CGameArea* pArea = LoadedVisibleArea();
    if (pArea == nullptr)
        return;
    uint32_t t = m_gameTime % kTicksPerDay;
    if (t >= TIME_DAY && t < TIME_DUSK) {
        pArea->StartDayAmbient();
        m_nLastFadeStep = 255;
    } else if (t >= TIME_NIGHT || t < TIME_DAWN) {
        pArea->StartNightAmbient();
        m_nLastFadeStep = 255;
    } else {
        CheckTimeOfDay();
    }
}

void CTimerWorld::AdvanceCurrentTime(uint32_t nTimeOfDay)
{
    uint32_t t = m_gameTime % kTicksPerDay;
    uint32_t nAmount = nTimeOfDay - t;
    if (nTimeOfDay < t)
        nAmount += kTicksPerDay;
    Jump(nAmount);
}

void CTimerWorld::AddGameTime(uint32_t nTicks)
{
    Jump(nTicks);
}

void CTimerWorld::Jump(uint32_t nAmount)
{
    if (nAmount <= kTicksPerMinute)
        return;
    if (IsSessionClient()) {
        g_pOstrelMesoth->GetMultiplayerMessages().SendWorldTimeChange(nAmount);
        return;
    }
    m_gameTime += nAmount;
    if (IsSessionHost())
        g_pOstrelMesoth->GetMultiplayerMessages().SendWorldTime(m_gameTime, 1);
    UpdateLightLevel();
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->AddPendingPassedTime(nAmount);
}

void CTimerWorld::StopTime()
{
    m_active = 0;
    // Take this frame's tick back, but never below time zero.
    if (m_gameTime > 0)
        m_gameTime--;
    m_nLastFadeStep = 255;
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr || KeepsInterface())
        return;
    if (pWorld->IsInterfaceHidden()) {
        pWorld->ChangeTimeStopCount(true);
        pWorld->ShowInterface();
    } else if (pWorld->IsTimeStopped()) {
        pWorld->ChangeTimeStopCount(true);
    }
}

void CTimerWorld::StartTime()
{
    m_active = 1;
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr || KeepsInterface())
        return;
    if (pWorld->IsTimeStopped()) {
        pWorld->ChangeTimeStopCount(false);
        pWorld->HideInterface();
    }
}

const CTimerWorld::CCalendar& CTimerWorld::GetCalendar()
{
    if (m_pCalendar != nullptr)
        return *m_pCalendar;
    m_pCalendar = std::make_unique<CCalendar>();
    CCalendar& calendar = *m_pCalendar;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return calendar;
    const C2DArray& months = pGame->GetRules().GetMonthsTable();
    const C2DArray& years = pGame->GetRules().GetYearsTable();
    for (int32_t n = 0; n < months.GetHeight(); n++) {
        int32_t nDays = CGameRules::ReadNumber(months.GetAt("DAYS", Decimal(n)));
        if (nDays <= 0)
            break;
        calendar.m_monthDays.push_back(uint32_t(nDays));
        calendar.m_monthNames.push_back(CGameRules::ReadNumber(months.GetAt("NAME", Decimal(n))));
        calendar.m_nYearLength += uint32_t(nDays);
    }
    calendar.m_nStartYear = CGameRules::ReadNumber(years.GetAt("VALUE", "STARTYEAR"));
    calendar.m_nStartTicks = uint32_t(CGameRules::ReadNumber(years.GetAt("VALUE", "STARTTIME"))) * kTicksPerSecond;
    calendar.m_nNormalFormat = CGameRules::ReadNumber(years.GetAt("VALUE", "NORMALDAYMONTHFORMAT"));
    calendar.m_nSpecialFormat = CGameRules::ReadNumber(years.GetAt("VALUE", "SPECIALDAYMONTHFORMAT"));
    return calendar;
}

void CTimerWorld::SetTimeTokens(uint32_t nTime, uint32_t nStrref, CString* pText)
{
    if (Game() == nullptr)
        return;
    const CCalendar& calendar = GetCalendar();
    int32_t nStartYear = calendar.m_nStartYear;
    int32_t nNormalFormat = calendar.m_nNormalFormat;
    int32_t nSpecialFormat = calendar.m_nSpecialFormat;

    uint32_t t = nTime + calendar.m_nStartTicks;
    uint16_t nDays = uint16_t(t / kTicksPerDay);
    uint32_t nHour = (t % kTicksPerDay) / kTicksPerHour;
    uint32_t nMinute = (t % kTicksPerHour) / kTicksPerMinute;
    // A calendar without a month of days has no months and no years: the
    // day counts on from the start and the year stays the start year.
    uint32_t nDay = nDays;
    uint32_t nYear = uint32_t(nStartYear);
    int32_t nMonth = -1;
    if (calendar.m_nYearLength != 0) {
        nDay = nDays % calendar.m_nYearLength;
        for (size_t n = 0; n < calendar.m_monthDays.size(); n++) {
            nMonth = int32_t(n);
            if (nDay < calendar.m_monthDays[n])
                break;
            nDay -= calendar.m_monthDays[n];
        }
        nYear = (t / kTicksPerDay) / calendar.m_nYearLength + uint32_t(nStartYear);
    }
    uint16_t nGameDays = uint16_t(nTime / kTicksPerDay);
    uint32_t nDurationHours = (nTime % kTicksPerDay) / kTicksPerHour;
    // Every token below follows from these fields; the text also from the
    // talk file in use and whether strrefs are shown.
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    const uint32_t key[CDateMemo::kKeys] = {nMinute, nHour, nDay, uint32_t(nMonth), nYear, nGameDays, nDurationHours,
                                            nStrref,
                                            uint32_t(pText != nullptr) | uint32_t(g_bStrrefOn) << 1 |
                                                uint32_t(tlk.m_nCurrentFile) << 2};
    if (m_lastDate.m_bValid && m_lastDate.m_nTlkChanges == tlk.GetChangeCount() &&
        std::equal(key, key + CDateMemo::kKeys, m_lastDate.m_key)) {
        if (pText != nullptr)
            *pText = m_lastDate.m_strText;
        return;
    }
    SetToken("MINUTE", NumberText(int32_t(nMinute)));
    SetToken("HOUR", NumberText(int32_t(nHour)));
    SetToken("DAY", NumberText(int32_t(nDay + 1)));
    SetToken("MONTH", NumberText(nMonth + 1));
    SetToken("YEAR", NumberText(int32_t(nYear)));
    SetToken("MONTHNAME", nMonth >= 0 ? FetchText(calendar.m_monthNames[size_t(nMonth)]) : CString());
    SetToken("GAMEDAY", NumberText(int32_t(nGameDays) + 1));
    SetToken("GAMEDAYS", NumberText(nGameDays));
    bool bSingleDay = nMonth >= 0 && calendar.m_monthDays[size_t(nMonth)] == 1;
    SetToken("DAYANDMONTH", FetchText(bSingleDay ? nSpecialFormat : nNormalFormat));

    CString strDuration;
    CString strNoAnd;
    if (nGameDays > 1) {
        strDuration += FetchText(kStrDays);
        strNoAnd += FetchText(kStrDays);
    } else if (nGameDays == 1) {
        strDuration += FetchText(kStrOneDay);
        strNoAnd += FetchText(kStrOneDay);
    }
    if (nGameDays > 0) {
        strDuration += " " + FetchText(kStrAnd) + " ";
        strNoAnd += " ";
    }
    CString strHours = FetchText(nDurationHours == 1 ? kStrOneHour : kStrHours);
    strDuration += strHours;
    strNoAnd += strHours;
    SetToken("DURATION", strDuration);
    SetToken("DURATIONNOAND", strNoAnd);
    m_lastDate.m_strText = pText != nullptr ? FetchText(int32_t(nStrref)) : CString();
    if (pText != nullptr)
        *pText = m_lastDate.m_strText;
    std::copy(key, key + CDateMemo::kKeys, m_lastDate.m_key);
    m_lastDate.m_nTlkChanges = tlk.GetChangeCount();
    m_lastDate.m_bValid = true;
}
