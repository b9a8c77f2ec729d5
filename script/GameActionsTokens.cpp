// Bodies that turn rule tables into game state: the speaker's talk tokens
// and experience awards read from a table by the party's level.
#include "script/GameAIObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effects/GameEffect.h"
#include "game/GameServices.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"
#include "resource/TlkTable.h"
#include "script/GameActionsLocal.h"

using namespace game_actions;

namespace {

constexpr uint8_t kFemale = 2;
constexpr uint16_t kOpcodeExperience = 104;
constexpr uint16_t kFeedbackExperience = 50;  // "gains n experience"

// The tokens whose words follow the speaker's gender.
struct CSpeakerToken {
    const char* m_pszName;  // token name
    uint32_t m_nMale;       // strref for every gender but 2
    uint32_t m_nFemale;     // strref for gender 2
};

constexpr CSpeakerToken kSpeakerTokens[] = {
    {"SIRMAAM", 27473, 27475},    {"GIRLBOY", 27477, 27476}, {"BROTHERSISTER", 27478, 27479},
    {"LADYLORD", 27481, 27480},   {"MALEFEMALE", 27482, 27483}, {"HESHE", 27484, 27485},
    {"HISHER", 27486, 27487},     {"HIMHER", 27488, 27487},  {"MANWOMAN", 27489, 27490},
    {"SONDAUGHTER", 70567, 70568},
};

// Columns of "TOKENTXT".
enum : int { kTokenName, kTokenUse, kTokenStat, kTokenValue, kTokenMode, kTokenIfTrue, kTokenIfFalse };

int32_t CellNumber(const C2DArray& table, int x, int y)
{
    return int32_t(std::strtol(table.GetAt(CPoint(x, y)), nullptr, 10));
}

}  // namespace

bool CGameAIObject::RunTokenAction(int16_t nId, int16_t& nResult)
{
    switch (nId) {
    case 249:
        nResult = SetSpeakerTokensAction(AsSprite(GetTargetObjectOfType(49)));
        return true;
    case 327:
        nResult = GiveTableExperienceAction();
        return true;
    default:
        return false;
    }
}

int16_t CGameAIObject::SetSpeakerTokensAction(CGameSprite* pSprite)
{
    CVisGame* pGame = Game();
    if (pSprite == nullptr || pGame == nullptr)
        return kActionFailed;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    const CObjectSpecifier type = pSprite->GetAIType();
    tlk.SetToken("GABBER", pSprite->GetName());
    tlk.SetToken("RACE", FetchText(uint32_t(pGame->GetRules().GetRaceTextStrref(type.GetRace()))));
    CString strClass;
    pGame->GetRules().GetClassNameLower(type.GetClass(), pSprite->GetKitRaw(), pSprite->GetFlags(), strClass, pSprite);
    tlk.SetToken("CLASS", strClass);
    const bool bFemale = type.GetGender() == kFemale;
    for (const CSpeakerToken& token : kSpeakerTokens)
        tlk.SetToken(token.m_pszName, FetchText(bFemale ? token.m_nFemale : token.m_nMale));
    const C2DArray& table = pGame->GetRules().GetTokenTable();
    for (int y = 0; y < table.GetHeight(); y++) {
        if (CellNumber(table, kTokenUse, y) != 0)
            continue;
        const int32_t nStat = pSprite->GetActiveStats().GetStat(CellNumber(table, kTokenStat, y));
        const int32_t nValue = int16_t(CellNumber(table, kTokenValue, y));
        const bool bHolds = CellNumber(table, kTokenMode, y) == 0 ? nValue == nStat : nValue < nStat;
        tlk.SetToken(table.GetAt(CPoint(kTokenName, y)), table.GetAt(CPoint(bHolds ? kTokenIfTrue : kTokenIfFalse, y)));
    }
    return kActionDone;
}

int16_t CGameAIObject::GiveTableExperienceAction()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionDone;
    const C2DArray& table = pGame->GetRules().GetExperienceListTable();
    char szLevel[8];
    std::snprintf(szLevel, sizeof(szLevel), "%d", pGame->GetAveragePartyLevel());
    const CString strRow = m_currentAction.GetString1();
    CString strCell = table.GetAt(CString(szLevel), strRow);
    if (strCell == table.GetDefault())
        strCell = table.GetAt(CString("0"), strRow);
    if (strCell == table.GetDefault())
        return kActionDone;
    const char* pszCell = strCell;
    if (std::strncmp(pszCell, "P_", 2) == 0) {
        // An award for the whole party, shared among its members.
        pGame->AddExperienceToParty(uint32_t(std::strtoul(pszCell + 2, nullptr, 10)));
        return kActionDone;
    }
    const uint32_t nEach = uint32_t(std::strtoul(pszCell, nullptr, 10));
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
        const int32_t nMember = pGame->GetPartyMemberId(n);
        CGameSprite* pMember = ResolveSprite(nMember);
        if (pMember == nullptr)
            continue;
        CItemEffectRecord record;
        InitItemEffect(record, kOpcodeExperience);
        record.m_nParam1 = nEach;
        record.m_nTiming = 1;
        PostObjectMessage(new CMessageAddEffect(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), nMember),
                                   nMember, nMember));
        pMember->FeedBack(kFeedbackExperience, int32_t(nEach), 0, 0, uint32_t(-1), 0, CString());
    }
    return kActionDone;
}
