// The talk-table tokens a dialog's texts name: the speaker, the party, the
// words of the speaker's race and gender, the time of day and the rule
// table "TOKENTXT"; and the list of the objects a running dialog holds.
#include "screens/world/ScreenWorld.h"

#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/TlkTable.h"

namespace world_tokens {

struct CGenderWord {
    const char* pszToken;
    uint32_t nMale;    // every gender but 2
    uint32_t nFemale;  // gender 2
};

constexpr CGenderWord kGenderWords[] = {
    {"SIRMAAM", 27473, 27475},       {"GIRLBOY", 27477, 27476},    {"BROTHERSISTER", 27478, 27479},
    {"LADYLORD", 27481, 27480},      {"MALEFEMALE", 27482, 27483}, {"HESHE", 27484, 27485},
    {"HISHER", 27486, 27487},        {"HIMHER", 27488, 27487},     {"MANWOMAN", 27489, 27490},
    {"SONDAUGHTER", 70567, 70568},
};
constexpr uint8_t kFemale = 2;
constexpr uint32_t kDayWord = 4388, kNightWord = 4389;
constexpr uint32_t kMorningWord = 4390, kAfternoonWord = 4391, kEveningWord = 4392;
constexpr const char* kPlayerTokens[6] = {"PLAYER1", "PLAYER2", "PLAYER3", "PLAYER4", "PLAYER5", "PLAYER6"};

// Columns of "TOKENTXT".
enum : int { kColToken, kColActive, kColStat, kColValue, kColCompare, kColIfTrue, kColIfFalse };

CString Text(uint32_t nStrref)
{
    CString strText;
    g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

// A number cell as the table's numbers are read: decimal, 0 when none.
int32_t Number(const CString& strCell)
{
    const long n = std::strtol(strCell, nullptr, 10);
    return int32_t(std::clamp<long>(n, INT32_MIN, INT32_MAX));
}

CGameSprite* SpriteOf(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

void SetTableTokens(CTlkTable& tlk, const C2DArray& table, const CGameSprite& speaker)
{
    for (int y = 0; y < table.GetHeight(); y++) {
        if (CString(table.GetAt(CPoint(kColActive, y))) != "0")
            continue;
        // Statistics are numbered 1..201: a row naming another has no value
        // to compare and sets nothing.
        const int32_t nStat = Number(table.GetAt(CPoint(kColStat, y)));
        if (nStat < 1 || nStat >= CDerivedStats::kStatCount)
            continue;
        const int64_t nHave = speaker.GetActiveStats().GetStat(int16_t(nStat));
        const int64_t nWanted = Number(table.GetAt(CPoint(kColValue, y)));
        const bool bHolds = Number(table.GetAt(CPoint(kColCompare, y))) == 0 ? nHave == nWanted : nWanted < nHave;
        tlk.SetToken(table.GetAt(CPoint(kColToken, y)), table.GetAt(CPoint(bHolds ? kColIfTrue : kColIfFalse, y)));
    }
}

}  // namespace world_tokens

namespace wt = world_tokens;

void CScreenWorld::SetTextTokens(CGameSprite* pSpeaker)
{
    CVisGame* pGame = Game();
    if (pSpeaker == nullptr || pGame == nullptr || g_pOstrelMesoth == nullptr)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    tlk.SetToken("GABBER", pSpeaker->GetName());
    for (int n = 0; n < 6; n++) {
        if (CGameSprite* pMember = wt::SpriteOf(pGame->GetCharacterId(n)))
            tlk.SetToken(wt::kPlayerTokens[n], pMember->GetName());
    }
    const int32_t nRaceStrref = pGame->GetRules().GetRaceTextStrref1(pSpeaker->GetAIType().GetRace());
    const CString strRace = wt::Text(uint32_t(nRaceStrref));
    tlk.SetToken("RACE", strRace);
    const bool bFemale = pSpeaker->GetAIType().GetGender() == wt::kFemale;
    for (const wt::CGenderWord& word : wt::kGenderWords)
        tlk.SetToken(word.pszToken, wt::Text(bFemale ? word.nFemale : word.nMale));
    if (bFemale)
        tlk.SetToken("RACE", strRace);
    const CTimerWorld& timer = pGame->GetWorldTimer();
    tlk.SetToken("DAYNIGHT", wt::Text(timer.IsDay() || timer.IsDawn() ? wt::kDayWord : wt::kNightWord));
    const uint32_t nPart = timer.IsMorning()     ? wt::kMorningWord
                           : timer.IsAfternoon() ? wt::kAfternoonWord
                           : timer.IsEvening()   ? wt::kEveningWord
                                                 : wt::kNightWord;
    tlk.SetToken("DAYNIGHTALL", wt::Text(nPart));
    wt::SetTableTokens(tlk, pGame->GetRules().GetTokenTable(), *pSpeaker);
}

void CScreenWorld::AddDialogParticipant(int32_t nObjectId)
{
    if (std::find(m_dialogParticipants.begin(), m_dialogParticipants.end(), nObjectId) == m_dialogParticipants.end())
        m_dialogParticipants.push_back(nObjectId);
}

void CScreenWorld::ReleaseDialogParticipants(int32_t nSkipId)
{
    std::vector<int32_t> participants;
    participants.swap(m_dialogParticipants);
    for (int32_t nId : participants) {
        if (nId != nSkipId && g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessageSetDialogMode(0, 1, nId, nId), false);
    }
}
