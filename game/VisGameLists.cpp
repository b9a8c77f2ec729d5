// Lists of names for the character screens (portraits, characters, sound
// sets) and the biographies of characters.

#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/FileFind.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/ResourceIndex.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"

namespace {

constexpr int kMaxListed = 32767;
constexpr int kMaxNameLength = 8;
constexpr uint32_t kResTypeCharacter = 1018;
constexpr uint32_t kResTypeWave = 4;
constexpr uint32_t kDefaultBiography = 15882;
constexpr uint32_t kSecondBiography = 33347;
constexpr uint32_t kOwnBiographyBase = 62016;
constexpr uint32_t kAreaLoadingText = 9885;

// Inserts after the last name that does not sort after it: ascending byte
// order, equal names in the order found.
void InsertByName(CStringList& list, const CString& strName)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        POSITION at = pos;
        if (strcmp(list.GetNext(pos), strName) > 0) {
            list.InsertBefore(at, strName);
            return;
        }
    }
    list.AddTail(strName);
}

}  // namespace

CStringList* CVisGame::ListPortraits() const
{
    auto* pList = new CStringList(10);
    CString strPattern = CString(ResolveAliasPath("home:/portraits")) + "/*.bmp";
    CFileFind finder;
    bool bMore = finder.FindFile(strPattern);
    while (bMore && pList->GetCount() < kMaxListed) {
        bMore = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        CString strName = finder.GetFileName();
        int nDot = strName.Find('.');
        if (nDot >= 0)
            strName = strName.Left(nDot);
        if (strName.GetLength() <= kMaxNameLength)
            InsertByName(*pList, strName);
    }
    return pList;
}

CStringList* CVisGame::ListCharacterResources() const
{
    auto* pList = new CStringList(10);
    if (g_pDatabase == nullptr)
        return pList;
    sql_query(g_pDatabase, "SELECT name FROM resources WHERE type == ?1 SORT 1;", int32_t(kResTypeCharacter));
    while (sql_query(g_pDatabase, nullptr) != 0)
        pList->AddTail(sql_columnastext(g_pDatabase, 0));
    return pList;
}

CStringList* CVisGame::ListSoundSets() const
{
    auto* pList = new CStringList(10);
    if (g_pDatabase == nullptr)
        return pList;
    // The resources of each sounds folder are listed while the folders are
    // still being stepped.
    sql_query(g_pDatabase, "SELECT id FROM overrides WHERE path MATCH '*/sounds'");
    while (sql_query(g_pDatabase, nullptr) != 0) {
        int32_t nFolder = sql_columnasint(g_pDatabase, 0);
        sql_query(g_pDatabase, "SELECT name FROM resources SEARCH override_id ?1 WHERE type == ?2 SORT 1;", nFolder,
                  int32_t(kResTypeWave));
        while (sql_query(g_pDatabase, nullptr) != 0) {
            CString strName = sql_columnastext(g_pDatabase, 0);
            if (strName.GetLength() > 0)
                strName = strName.Left(strName.GetLength() - 1);
            strName.MakeUpper();
            pList->AddTail(strName);
        }
    }
    // A set is one name less its last character: neighbours of one set
    // fold into one entry.
    POSITION pos = pList->GetHeadPosition();
    if (pos == nullptr)
        return pList;
    CString strPrevious = pList->GetNext(pos);
    while (pos != nullptr) {
        POSITION at = pos;
        CString strName = pList->GetNext(pos);
        if (strName == strPrevious)
            pList->RemoveAt(at);
        strPrevious = strName;
    }
    return pList;
}

void CVisGame::SetCharacterBiography(uint8_t nSlot, const CString& strText)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    bool bSession = network.IsSessionOpen();
    if (bSession && !network.IsHost() && !messages.IsApplyingBroadcast()) {
        // The change shows once the host's copy returns.
        messages.SendCharacterSlotSync(nSlot, strText);
        return;
    }
    if (bSession && network.IsHost())
        messages.SendCharacterSlotSyncBroadcast(nSlot, strText);
    CString strSecond;
    CString strDefault;
    g_pOstrelMesoth->FetchString(strSecond, kSecondBiography);
    g_pOstrelMesoth->FetchString(strDefault, kDefaultBiography);
    int32_t nId = nSlot < kMaxPartySize ? GetCharacterId(nSlot) : -1;
    CScreenCharGen* pCharGen = g_pOstrelMesoth->GetCharGenScreen();
    if (nId == -1 && nSlot < kMaxPartySize && pCharGen != nullptr && g_pMesoth->GetActiveEngine() == pCharGen)
        nId = pCharGen->GetCreatureId();
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    CString strOld;
    if (tlk.GetOverrideString(pSprite->GetBiography(), strOld))
        tlk.DeleteOverrideString(pSprite->GetBiography());
    if (strcmp(strText, strSecond) == 0) {
        pSprite->SetBiography(kSecondBiography);
    } else if (strcmp(strText, strDefault) == 0) {
        pSprite->SetBiography(kDefaultBiography);
    } else {
        pSprite->SetBiography(kOwnBiographyBase + nSlot);
        tlk.SetOverrideString(kOwnBiographyBase + nSlot, strText);
    }
    CScreenRecord* pRecord = g_pOstrelMesoth->GetRecordScreen();
    if (!bSession || pRecord == nullptr || g_pMesoth->GetActiveEngine() != pRecord ||
        pRecord->GetTopPanelId() != CScreenRecord::kBiographyPanel)
        return;
    CUIPanel* pPanel = pRecord->GetManager()->GetPanel(CScreenRecord::kBiographyPanel);
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0)) : nullptr;
    if (pText == nullptr)
        return;
    pText->RemoveAll();
    pText->DisplayString(CString(), strText, pText->GetNameColor(), pText->GetTextColor(), -1, false);
    pText->InvalidateRect(nullptr);
}

uint32_t CVisGame::GetAreaLoadingText(const CString& strArea) const
{
    (void)strArea;
    return kAreaLoadingText;
}
