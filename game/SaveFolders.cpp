// Where saved games live: the five save roots, the fixed slot names, the
// list of saves for the load and save screens, and deleting a save.
#include <SDL.h>

#include <cstring>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "foundation/FileFind.h"
#include "foundation/PtrList.h"
#include "foundation/SafeName.h"
#include "game/SaveFolderSwap.h"
#include "game/VisGame.h"
#include "resource/ResourceIndex.h"

namespace {

constexpr const char* kSaveRoots[] = {"home:/save", "home:/mpsave", "home:/arenas", "home:/dmsave",
                                      "home:/mpdmsave"};

constexpr const char* kSlotNames[] = {"000000000-Auto-Save",     "000000001-Quick-Save",
                                      "000000002-Final-Save",    "000000003-Auto-Save-QLX",
                                      "000000004-Quick-Save-QLX", "000000005-Final-Save-QLX"};

// The quick and auto saves of both campaigns, which the list keeps at its
// tail in the order found.
bool IsTailSlot(const CString& strItem)
{
    for (int nSlot : {1, 4, 0, 3})
        if (strItem.Compare(kSlotNames[nSlot]) == 0)
            return true;
    return false;
}

void InsertSorted(CStringList& list, const CString& strItem)
{
    if (IsTailSlot(strItem)) {
        list.AddTail(strItem);
        return;
    }
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        POSITION posHere = pos;
        const CString& strThere = list.GetNext(pos);
        if (IsTailSlot(strThere) || strcmp(strThere, strItem) > 0) {
            list.InsertBefore(posHere, strItem);
            return;
        }
    }
    list.AddTail(strItem);
}

bool HoldsFile(const CString& strFolder, const char* pszFile)
{
    return FileExistsAlias(strFolder + pszFile);
}

}  // namespace

CString& CVisGame::GetSaveFolder(CString& strFolder, int32_t nKind) const
{
    if (nKind == 0) {
        bool bSession = g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
        if (bSession)
            nKind = m_gameMode.m_bArenaGame != 0 ? 3 : IsDuskMeresCampaign() ? 5 : 2;
        else
            nKind = IsDuskMeresCampaign() ? 4 : 1;
    }
    strFolder = nKind >= 1 && nKind <= 5 ? kSaveRoots[nKind - 1] : "";
    return strFolder;
}

CString& CVisGame::GetCurrentSaveFolder(CString& strFolder) const
{
    GetSaveFolder(strFolder, 0);
    strFolder += "/";
    strFolder += m_sSaveName;
    return strFolder;
}

bool CVisGame::GetSaveGameFolderPath(const CString& strName, int32_t nKind) const
{
    if (!IsSaveNameUsable(strName))
        return false;
    CString strFolder;
    GetSaveFolder(strFolder, nKind);
    strFolder += "/";
    strFolder += strName;
    RecoverSaveFolder(strFolder);
    return HoldsFile(strFolder, "/OSTREL.GAM");
}

CString& CVisGame::GetSaveSlotName(CString& strName, int32_t nSlot)
{
    strName = nSlot >= 0 && nSlot < kSaveSlots ? kSlotNames[nSlot] : "";
    return strName;
}

void CVisGame::DeleteSaveGame(const CString& strName)
{
    if (const char* pszWhy = FindUnsafeNamePart(strName)) {
        SDL_Log("Delete save: \"%s\" cannot name a save folder (%s); nothing is deleted",
                static_cast<const char*>(strName), pszWhy);
        return;
    }
    CString strFolder;
    GetSaveFolder(strFolder, 0);
    strFolder += "/";
    strFolder += strName;
    RecoverSaveFolder(strFolder);
    // The game file goes first: without it the folder is no save at all,
    // even when a later deletion fails.
    DeleteFileAlias(strFolder + "/OSTREL.GAM");
    CFileFind finder;
    bool bMore = finder.FindFile(CString(ResolveAliasPath(strFolder)) + "/*.*");
    while (bMore) {
        bMore = finder.FindNextFile();
        if (!finder.IsDirectory())
            DeleteFileAlias(finder.GetFilePath());
    }
}

CStringList* CVisGame::ListSaveGames(bool bRootPrefix, bool bAllRoots, bool bUnused, int32_t nMode,
                                     bool bExpansion)
{
    (void)bUnused;
    auto* pList = new CStringList();
    m_options.m_bFilterGames = uint32_t(ReadOptionInt("Game Options", "Filter Games", 1));
    std::vector<int32_t> kinds = bAllRoots ? std::vector<int32_t>{1, 2, 3} : std::vector<int32_t>{0};
    for (int32_t nKind : kinds) {
        CString strRoot;
        GetSaveFolder(strRoot, nKind);
        RecoverSaveRoot(strRoot);
        CFileFind finder;
        bool bMore = finder.FindFile(CString(ResolveAliasPath(strRoot)) + "/*.*");
        while (bMore) {
            bMore = finder.FindNextFile();
            CString strName = finder.GetFileName();
            if (!finder.IsDirectory() || finder.IsDots() || !IsSaveNameUsable(strName))
                continue;
            CString strFolder = strRoot + "/" + strName;
            if (!HoldsFile(strFolder, "/OSTREL.GAM"))
                continue;
            if (m_options.m_bFilterGames != 0) {
                bool bExpansionSave = HoldsFile(strFolder, "/QLXTEMP.BMP");
                if ((nMode == 1 && bExpansionSave && !bExpansion) || (nMode == 0 && !bExpansionSave && bExpansion))
                    continue;
            }
            InsertSorted(*pList, bRootPrefix ? strFolder : strName);
        }
    }
    return pList;
}

bool CVisGame::IsSaveNameUsable(const CString& strName)
{
    return FindUnsafeNamePart(strName) == nullptr;
}
