// The game file: writing it from the game object and rebuilding the game
// from it. The layout is in game/GameFileFormat.h. The reader checks the
// whole file before it changes anything, so a damaged file leaves the game
// as it was.
#include "game/GameFileFormat.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

using namespace gamefile;

namespace {

// A save reports 5,000,000 progress units: every creature twice and the
// closing step twice; a load every creature once and the closing step four
// times.
constexpr int32_t kSaveCreatureUnits = 2187500;
constexpr int32_t kSaveClosingStep = 312500;
constexpr int32_t kLoadCreatureUnits = 4375000;
constexpr int32_t kLoadClosingStep = 156250;
constexpr int32_t kProgressTotal = 5000000;
constexpr uint32_t kExpansionXPCap = 2950000;
constexpr int16_t kOlderFileReputation = 100;
constexpr uint8_t kAllegianceFamiliar = 3;

struct CProgressSteps {
    int32_t m_nCreature = 0;  // per creature
    int32_t m_nClosing = 0;   // per closing report
};

CProgressSteps MakeSteps(uint32_t nCreatures, int32_t nCreatureUnits, int32_t nClosing, int nClosingReports)
{
    if (nCreatures == 0)
        return {0, kProgressTotal / nClosingReports};
    return {nCreatureUnits / int32_t(nCreatures), nClosing};
}

// One creature's entry and record as the writer collects them.
struct CEntryWithRecord {
    CSavedCharacterEntry m_entry;   // entry, offset filled when appended
    std::vector<uint8_t> m_record;  // its creature record; empty for none
};

void Append(std::vector<uint8_t>& file, const void* p, size_t n)
{
    const auto* pBytes = static_cast<const uint8_t*>(p);
    file.insert(file.end(), pBytes, pBytes + n);
}

// The entries from the current end, then their records after them.
void AppendEntries(std::vector<uint8_t>& file, std::vector<CEntryWithRecord>& entries)
{
    size_t nFirst = file.size();
    file.resize(nFirst + entries.size() * kEntrySize);
    for (size_t i = 0; i < entries.size(); i++) {
        CEntryWithRecord& item = entries[i];
        if (!item.m_record.empty()) {
            WriteLE32(item.m_entry.m_bytes + CSavedCharacterEntry::kRecordOffset, uint32_t(file.size()));
            Append(file, item.m_record.data(), item.m_record.size());
        }
        memcpy(file.data() + nFirst + i * kEntrySize, item.m_entry.m_bytes, kEntrySize);
    }
}

CUIPanel* FirstActivePanel(CUIManager* pManager, std::initializer_list<uint32_t> ids)
{
    for (uint32_t nId : ids) {
        CUIPanel* pPanel = pManager->GetPanel(nId);
        if (pPanel != nullptr && pPanel->IsActive())
            return pPanel;
    }
    return nullptr;
}

bool IsControlActive(CUIPanel* pPanel, uint32_t nControl)
{
    CUIControlBase* pControl = pPanel != nullptr ? pPanel->GetControl(nControl) : nullptr;
    return pControl != nullptr && pControl->IsActive();
}


// A world-screen control by panel and control id; null when the layout
// lacks it.
CUIControlBase* WorldControl(uint32_t nPanel, uint32_t nControl)
{
    CScreenWorld* pWorld = WorldScreen();
    CUIPanel* pPanel = pWorld != nullptr ? pWorld->GetManager()->GetPanel(nPanel) : nullptr;
    return pPanel != nullptr ? pPanel->GetControl(nControl) : nullptr;
}

// The saved panel states come back as the player made them: the first
// active of the panels lets its control feel the button let go over it.
void ReleaseOverFirstActive(std::initializer_list<uint32_t> panels, std::initializer_list<uint32_t> controls)
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    auto nControl = controls.begin();
    for (uint32_t nPanel : panels) {
        CUIPanel* pPanel = pWorld->GetManager()->GetPanel(nPanel);
        if (pPanel != nullptr && pPanel->IsActive()) {
            CUIControlBase* pControl = pPanel->GetControl(*nControl);
            if (pControl != nullptr && pControl->IsActive())
                pControl->OnLButtonUp(pControl->GetPosition());
            return;
        }
        ++nControl;
    }
}

uint32_t WorldScreenFlags()
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return 0;
    CUIManager* pManager = pWorld->GetManager();
    uint32_t dwFlags = 0;
    if (IsControlActive(FirstActivePanel(pManager, {12, 22}), 3))
        dwFlags |= kFlagPanelControl;
    if (IsControlActive(FirstActivePanel(pManager, {7, 18, 13}), 0))
        dwFlags |= kFlagPanelControl | kFlagSecondPanelControl;
    if (pManager->GetStatusWord() != 0)
        dwFlags |= kFlagViewKept;
    if (pWorld->GetPanelSwitch(0) == 0)
        dwFlags |= kFlagPanel0Off;
    if (pWorld->GetPanelSwitch(1) == 0)
        dwFlags |= kFlagPanel1Off;
    return dwFlags;
}

CResRef ResRefAt(const uint8_t* p)
{
    CResRef resRef;
    resRef.SetResRef(p);
    return resRef;
}

bool RefuseGame(const char* pszWhy)
{
    SDL_Log("Game file refused: %s; nothing was loaded", pszWhy);
    return false;
}

// The total number of familiar resrefs the block's counts announce.
uint64_t FamiliarListTotal(const uint8_t* pBlock)
{
    uint64_t nTotal = 0;
    for (int i = 0; i < kAlignments * kFamiliarLevels; i++)
        nTotal += ReadLE32(pBlock + kFamiliarCounts + 4 * i);
    return nTotal;
}

bool CheckEntries(const uint8_t* pData, uint32_t nSize, uint32_t nOffset, uint32_t nCount, const char* pszWhat)
{
    if (!FitsInside(nOffset, nCount, kEntrySize, nSize)) {
        SDL_Log("Game file refused: the %u %s entries at %u run past its %u bytes", nCount, pszWhat, nOffset, nSize);
        return false;
    }
    for (uint32_t i = 0; i < nCount; i++) {
        const uint8_t* pEntry = pData + nOffset + i * kEntrySize;
        uint32_t nRecord = ReadLE32(pEntry + CSavedCharacterEntry::kRecordOffset);
        uint32_t nRecordSize = ReadLE32(pEntry + CSavedCharacterEntry::kRecordSize);
        if (!FitsInside(nRecord, nRecordSize, 1, nSize)) {
            SDL_Log("Game file refused: the record of %s entry %u lies outside its %u bytes", pszWhat, i, nSize);
            return false;
        }
    }
    return true;
}

// The bytes of the embedded records that the entries would build creatures
// from. Entries may name one record many times; each creature copies its
// record, so their sum, not the file's size, is what a load allocates.
uint64_t EmbeddedRecordBytes(const uint8_t* pData, uint32_t nOffset, uint32_t nCount)
{
    uint64_t nTotal = 0;
    for (uint32_t i = 0; i < nCount; i++) {
        const uint8_t* pEntry = pData + nOffset + size_t(i) * kEntrySize;
        uint8_t nFirst = pEntry[CSavedCharacterEntry::kResRef];
        if (nFirst == '\0' || nFirst == '*')
            nTotal += ReadLE32(pEntry + CSavedCharacterEntry::kRecordSize);
    }
    return nTotal;
}

// Every offset, count and size of the file against its size, before the
// reader acts on any of them.
bool CheckGameFile(const uint8_t* pData, uint32_t nSize, CGameFileHeader& header)
{
    if (pData == nullptr || nSize < kHeaderSize)
        return RefuseGame("shorter than its header");
    if (VersionCode(pData) == 0)
        return RefuseGame("not signed \"GAMEV2.0\" or \"GAMEV2.1\"");
    memcpy(&header, pData, sizeof header);
    if (header.m_nPartyCount > kMaxPartyEntries)
        return RefuseGame("more than six party entries");
    if (header.m_nFormation > kMaxFormationIndex)
        return RefuseGame("a formation index above 4");
    if (!CheckEntries(pData, nSize, header.m_nPartyOffset, header.m_nPartyCount, "party") ||
        !CheckEntries(pData, nSize, header.m_nGlobalOffset, header.m_nGlobalCount, "global-creature"))
        return false;
    if (EmbeddedRecordBytes(pData, header.m_nPartyOffset, header.m_nPartyCount) +
            EmbeddedRecordBytes(pData, header.m_nGlobalOffset, header.m_nGlobalCount) >
        nSize)
        return RefuseGame("its entries share creature records (they add up to more than the file)");
    if (header.m_nVariableOffset != 0 &&
        !FitsInside(header.m_nVariableOffset, header.m_nVariableCount, kVariableSize, nSize))
        return RefuseGame("its variables run past its end");
    if (header.m_nJournalCount != 0 &&
        !FitsInside(header.m_nJournalOffset, header.m_nJournalCount, kJournalSize, nSize))
        return RefuseGame("its journal runs past its end");
    if (header.m_nJournalCount > CGameJournal::kMaxEntries)
        return RefuseGame("more journal entries than a journal holds");
    if (header.m_nFamiliarOffset != 0) {
        if (!FitsInside(header.m_nFamiliarOffset, 1, kFamiliarBlockSize, nSize))
            return RefuseGame("its familiar block runs past its end");
        const uint8_t* pBlock = pData + header.m_nFamiliarOffset;
        if (!FitsInside(ReadLE32(pBlock + kFamiliarListOffset), FamiliarListTotal(pBlock), 8, nSize))
            return RefuseGame("its familiar lists run past its end");
    }
    if ((header.m_nListAOffset != 0 && !FitsInside(header.m_nListAOffset, header.m_nListACount, kLocationSize, nSize)) ||
        (header.m_nListBOffset != 0 && !FitsInside(header.m_nListBOffset, header.m_nListBCount, kLocationSize, nSize)))
        return RefuseGame("a list of stored locations runs past its end");
    return true;
}

// Clients that load the same game ask the host for resources meanwhile;
// between creatures the host answers what has arrived.
void ServeResourceRequestsDuringLoad()
{
    if (g_pOstrelMesoth == nullptr || !g_pOstrelMesoth->GetNetwork().IsSessionOpen() ||
        !g_pOstrelMesoth->GetNetwork().IsHost())
        return;
    g_pOstrelMesoth->GetMultiplayerMessages().ServeResourceRequests();
    g_pOstrelMesoth->RequestFrame();
}

}  // namespace

uint8_t gamefile::VersionCode(const uint8_t* p)
{
    static const char kGame[] = "GAME";
    for (int i = 0; i < 4; i++) {
        if (toupper(p[i]) != kGame[i])
            return 0;
    }
    uint8_t nCode = uint8_t((p[5] - '0') * 16 + (p[7] - '0'));
    return nCode == 0x10 || nCode == 0x11 || nCode == 0x20 || nCode == 0x21 ? nCode : 0;
}

// ---- Writing ----

void CVisGame::MarshalGameFile(uint8_t*& pData, uint32_t& nSize, uint8_t bProgress)
{
    CProgressSteps steps = MakeSteps(uint32_t(m_nPartySize) + uint32_t(m_leftParty.GetCount()), kSaveCreatureUnits,
                                     kSaveClosingStep, 2);
    if (bProgress != 0)
        UpdateProgress(0, 1);
    auto Report = [&](int32_t nAmount) {
        if (bProgress != 0)
            UpdateProgress(nAmount, 0);
    };
    // The party: portrait slots in order, a member that cannot be looked up
    // leaves a zero entry at the end (the count stays the party size).
    std::vector<CEntryWithRecord> party(size_t(m_nPartySize < 0 ? 0 : m_nPartySize));
    uint16_t nVisibleSlot = 0;
    size_t nBuilt = 0;
    for (int i = 0; i < kMaxPartySize; i++) {
        if (m_partyOrder[i] == -1)
            continue;
        Report(steps.m_nCreature * 2);
        CGameSprite* pSprite = ResolveSprite(m_partyOrder[i]);
        if (pSprite == nullptr || nBuilt >= party.size())
            continue;
        pSprite->BuildSavedCharacterEntry(party[nBuilt].m_entry, 0, party[nBuilt].m_record);
        nBuilt++;
        if (pSprite->GetArea() != nullptr && pSprite->GetArea() == GetVisibleArea())
            nVisibleSlot = uint16_t(i);
    }
    std::vector<CEntryWithRecord> globals(size_t(m_leftParty.GetCount()));
    size_t nGlobal = 0;
    for (POSITION pos = m_leftParty.GetHeadPosition(); pos != nullptr; nGlobal++) {
        Report(steps.m_nCreature * 2);
        if (CGameSprite* pSprite = ResolveSprite(int32_t(m_leftParty.GetNext(pos))))
            pSprite->BuildSavedCharacterEntry(globals[nGlobal].m_entry, 0, globals[nGlobal].m_record);
    }
    Report(steps.m_nClosing);

    CGameFileHeader header = {};
    FillGameFileHeader(header);
    header.m_nVisibleSlot = nVisibleSlot;
    std::vector<uint8_t> file(kHeaderSize);
    header.m_nPartyOffset = kHeaderSize;
    header.m_nPartyCount = uint32_t(party.size());
    AppendEntries(file, party);
    header.m_nGlobalOffset = uint32_t(file.size());
    header.m_nGlobalCount = uint32_t(globals.size());
    AppendEntries(file, globals);
    AppendGameSections(file, header);
    Report(steps.m_nClosing);
    memcpy(file.data(), &header, sizeof header);
    nSize = uint32_t(file.size());
    pData = new uint8_t[nSize];
    memcpy(pData, file.data(), nSize);
}

// Everything of the header but the places of the sections.
void CVisGame::FillGameFileHeader(CGameFileHeader& header) const
{
    memcpy(header.m_signature, m_bExpansionCampaign != 0 ? "GAMEV2.1" : "GAMEV2.0", 8);
    header.m_nGameTime = m_worldTimer.GetGameTime() / CTimerWorld::kTicksPerSecond;
    header.m_nRealTime = uint32_t(m_nRealTime);
    header.m_nZoom = uint32_t(m_nZoom);
    m_gameMode.m_modeArea.GetResRef(header.m_modeArea);
    m_gameMode.m_pendingArea.GetResRef(header.m_worldMapArea);
    header.m_nModeValue = uint32_t(m_gameMode.m_nModeValue);
    for (int i = 4; i >= 0; i--) {
        header.m_quickFormations[i] = uint16_t(m_gameMode.m_quickFormations[i]);
        if (m_gameMode.m_quickFormations[i] == m_gameMode.m_nFormation)
            header.m_nFormation = uint16_t(i);
    }
    header.m_nPartyGold = m_gameMode.m_nPartyGold;
    if (CScreenWorld* pWorld = WorldScreen())
        header.m_nWeather = pWorld->GetWeather().GetStateWord();
    header.m_dwFlags = WorldScreenFlags() | (m_bPartyAI == 0 ? kFlagPartyAIOff : 0) |
                       (m_bAreaMapToggle == 0 ? kFlagAreaMapOff : 0);
    header.m_nGameType = m_bExpansionRules != 0 ? kTypeExpansion : m_nGameFileValue2 != 0 ? kTypeNewAreas : kTypeMain;
    header.m_nReputation = uint32_t(int32_t(m_nReputation));
    if (m_pMasterArea != nullptr)
        m_pMasterArea->GetResRef().GetResRef(header.m_masterArea);
}

void CVisGame::AppendGameSections(std::vector<uint8_t>& file, CGameFileHeader& header) const
{
    CGameVariable* pVariables = nullptr;
    uint32_t nVariables = 0;
    m_globals.Export(pVariables, nVariables);
    if (nVariables != 0) {
        header.m_nVariableOffset = uint32_t(file.size());
        header.m_nVariableCount = nVariables;
        Append(file, pVariables, size_t(nVariables) * kVariableSize);
    }
    delete[] pVariables;
    header.m_nJournalOffset = uint32_t(file.size());
    header.m_nJournalCount = m_journal.CountAll();
    file.resize(file.size() + size_t(header.m_nJournalCount) * kJournalSize);
    m_journal.ExportEntries(file.data() + header.m_nJournalOffset);

    header.m_nFamiliarOffset = uint32_t(file.size());
    uint8_t block[kFamiliarBlockSize] = {};
    WriteLE32(block + kFamiliarListOffset, header.m_nFamiliarOffset + kFamiliarBlockSize);
    for (int a = 0; a < kAlignments; a++) {
        m_familiarDefaults[a].GetResRef(block + 8 * a);
        for (int l = 0; l < kFamiliarLevels; l++)
            WriteLE32(block + kFamiliarCounts + 4 * (a * kFamiliarLevels + l), uint32_t(m_familiarPools[a][l].GetCount()));
    }
    Append(file, block, sizeof block);
    for (int a = 0; a < kAlignments; a++) {
        for (int l = 0; l < kFamiliarLevels; l++) {
            for (POSITION pos = m_familiarPools[a][l].GetHeadPosition(); pos != nullptr;) {
                CResRef name;
                name = *m_familiarPools[a][l].GetNext(pos);
                Append(file, name.GetBytes(), 8);
            }
        }
    }
    for (int n = 0; n < 2; n++) {
        const CTypedPtrList<void*>& list = n == 0 ? m_savedLocations : m_savedLocations2;
        (n == 0 ? header.m_nListAOffset : header.m_nListBOffset) = uint32_t(file.size());
        (n == 0 ? header.m_nListACount : header.m_nListBCount) = uint32_t(list.GetCount());
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            Append(file, list.GetNext(pos), kLocationSize);
    }
}

bool CVisGame::WriteGameFile(const CString& strFolder)
{
    uint8_t* pData = nullptr;
    uint32_t nSize = 0;
    MarshalGameFile(pData, nSize, 0);
    if (pData == nullptr)
        return false;
    bool bOk = WriteResourceFile(strFolder, "OSTREL", RES_TYPE_GAM, pData, nSize);
    delete[] pData;
    return bOk;
}

// ---- Reading ----

bool CVisGame::UnmarshalGameFile(const uint8_t* pData, uint32_t nSize, uint8_t bProgress)
{
    CGameFileHeader header;
    if (!CheckGameFile(pData, nSize, header))
        return false;
    uint32_t nType = header.m_nGameType;
    if (nType == kTypeNewAreas || nType == kTypeExpansion)
        m_nGameFileValue2 = 1;
    if (nType == kTypeExpansion)
        m_bExpansionRules = 1;
    m_worldTimer.SetGameTime(header.m_nGameTime * CTimerWorld::kTicksPerSecond);
    m_nRealTime = int32_t(header.m_nRealTime);
    m_nZoom = int32_t(header.m_nZoom);
    m_gameMode.m_nFormation = int16_t(header.m_quickFormations[header.m_nFormation]);
    m_gameMode.m_modeArea.SetResRef(header.m_modeArea);
    m_gameMode.m_nModeValue = int32_t(header.m_nModeValue);
    for (int i = 0; i < 5; i++)
        m_gameMode.m_quickFormations[i] = int16_t(header.m_quickFormations[i]);
    m_gameMode.m_nPartyGold = header.m_nPartyGold;
    RestorePartyAI((header.m_dwFlags & kFlagPartyAIOff) == 0);
    m_bAreaMapToggle = (header.m_dwFlags & kFlagAreaMapOff) != 0 ? 0 : 1;
    RestorePanelControls(header.m_dwFlags);
    m_nReputation = int16_t(header.m_nReputation);

    CProgressSteps steps = MakeSteps(header.m_nPartyCount + header.m_nGlobalCount, kLoadCreatureUnits,
                                     kLoadClosingStep, 4);
    auto Report = [&](int32_t nAmount) {
        if (bProgress != 0)
            UpdateProgress(nAmount, 0);
    };
    if (bProgress != 0)
        UpdateProgress(0, 1);
    Report(steps.m_nClosing);
    m_gameMode.m_pendingArea = ResRefAt(header.m_worldMapArea);
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->GetWeather().SetStateWord(header.m_nWeather);

    for (uint32_t i = 0; i < header.m_nGlobalCount; i++) {
        Report(steps.m_nCreature);
        ServeResourceRequestsDuringLoad();
        LoadGlobalCreature(pData, pData + header.m_nGlobalOffset + i * kEntrySize, nType);
    }
    CResRef master = ResRefAt(header.m_masterArea);
    if (!master.IsEmpty())
        RestoreMasterArea(master, bProgress);
    for (uint32_t i = 0; i < header.m_nPartyCount; i++) {
        Report(steps.m_nCreature);
        ServeResourceRequestsDuringLoad();
        LoadPartyCreature(pData, pData + header.m_nPartyOffset + i * kEntrySize, i, header, bProgress);
    }

    UpdateButtonBarForSelection();
    SetProtagonistTokens(GetCharacterId(0));
    if (nType < kTypeMain)
        m_nReputation = kOlderFileReputation;
    m_worldTimer.SetGameTime(header.m_nGameTime * CTimerWorld::kTicksPerSecond);
    ApplyViewFlags(header.m_dwFlags);
    Report(steps.m_nClosing);
    for (uint32_t i = 0; i < (header.m_nVariableOffset != 0 ? header.m_nVariableCount : 0); i++) {
        CGameVariable variable;
        memcpy(&variable, pData + header.m_nVariableOffset + i * kVariableSize, kVariableSize);
        m_globals.Add(variable);
    }
    Report(steps.m_nClosing);
    m_journal.Clear();
    if (header.m_nJournalCount != 0)
        m_journal.ImportEntries(pData + header.m_nJournalOffset, header.m_nJournalCount);
    LoadFamiliars(pData, header.m_nFamiliarOffset);
    LoadSavedLocations(pData, header.m_nListAOffset, header.m_nListACount, m_savedLocations);
    LoadSavedLocations(pData, header.m_nListBOffset, header.m_nListBCount, m_savedLocations2);
    // A main-campaign file gains the areas that later releases added.
    if (nType == kTypeMain) {
        ImportWorldMapAreas(0, "XNewArea");
        nType = kTypeNewAreas;
    }
    if (nType == kTypeNewAreas || nType == kTypeExpansion)
        m_nGameFileValue2 = 1;
    if (nType == kTypeExpansion)
        m_bExpansionRules = 1;
    Report(steps.m_nClosing);
    return true;
}

CGameSprite* CVisGame::BuildSavedCreature(const uint8_t* pFile, const uint8_t* pEntry, bool bParty)
{
    const uint8_t* pName = pEntry + CSavedCharacterEntry::kResRef;
    uint32_t nOffset = ReadLE32(pEntry + CSavedCharacterEntry::kRecordOffset);
    uint32_t nSize = ReadLE32(pEntry + CSavedCharacterEntry::kRecordSize);
    CResRef resRef = ResRefAt(pName);
    CGameSprite* pSprite = nullptr;
    m_bReadingGameFile = bParty ? 1 : 0;
    if (pName[0] == '\0' || pName[0] == '*') {
        // No creature may come from bytes that are not a record.
        if (nOffset != 0 && nSize != 0)
            pSprite = new CGameSprite(pFile + nOffset, nSize, "game file");
    } else {
        CResHelper<RES_TYPE_CRE> res;
        res.SetResRef(resRef);
        if (res.Demand() != nullptr)
            pSprite = new CGameSprite(res.m_pRes->GetData(), res.m_pRes->GetSize(), resRef.GetResRefStr());
    }
    m_bReadingGameFile = 0;
    if (pSprite != nullptr && !pSprite->IsBuilt()) {
        delete pSprite;
        pSprite = nullptr;
    }
    if (pSprite != nullptr)
        pSprite->SetResRef(resRef);
    return pSprite;
}

void CVisGame::RestoreMasterArea(const CResRef& name, uint8_t bProgress)
{
    CGameArea* pArea = LoadArea(name.GetResRefStr(), 255, 0, bProgress);
    if (pArea == nullptr)
        return;
    // LoadArea offered the area to the weather before it was master, and
    // the weather only sets itself up over the master area.
    m_pMasterArea = pArea;
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->GetWeather().StartForArea(pArea);
}

void CVisGame::LoadGlobalCreature(const uint8_t* pFile, const uint8_t* pEntry, uint32_t nType)
{
    CGameSprite* pSprite = BuildSavedCreature(pFile, pEntry, false);
    if (pSprite == nullptr)
        return;
    CSavedCharacterEntry entry;
    memcpy(entry.m_bytes, pEntry, kEntrySize);
    pSprite->ApplySavedCharacterEntry(entry, 0, 0);
    m_leftParty.AddTail(pSprite->GetId());
    if (pSprite->GetAIType().GetEnemyAlly() == kAllegianceFamiliar)
        AddGlobalCreature2(pSprite->GetId());
    ClampLoadedExperience(*pSprite, nType);
    RegisterScriptName(*pSprite);
}

void CVisGame::LoadPartyCreature(const uint8_t* pFile, const uint8_t* pEntry, uint32_t nIndex,
                                 const CGameFileHeader& header, uint8_t bProgress)
{
    CGameSprite* pSprite = BuildSavedCreature(pFile, pEntry, true);
    if (pSprite == nullptr)
        return;
    EnablePortrait(int32_t(nIndex), true);
    CSavedCharacterEntry entry;
    memcpy(entry.m_bytes, pEntry, kEntrySize);
    pSprite->ApplySavedCharacterEntry(entry, 1, bProgress);
    if (nIndex == header.m_nVisibleSlot && pSprite->GetArea() != nullptr) {
        for (int n = 0; n < kAreaSlots; n++) {
            if (m_areas[n] == pSprite->GetArea())
                SetVisibleArea(uint8_t(n));
        }
    }
    CString strScript = pSprite->GetScriptName();
    CResRef dialog;
    dialog = m_ruleTables.GetInteractionDialog(strScript);
    pSprite->SetInteractionDialog(dialog);
    CString strJoin = m_ruleTables.GetJoinDialog(strScript);
    if (strJoin == m_ruleTables.GetPartyDialogTable().GetDefault())
        strJoin = GetPartySlot(pSprite->GetId()) != -1 ? "MULTIG" : "MULTIJ";
    dialog = strJoin;
    pSprite->SetDialog(dialog);
    ClampLoadedExperience(*pSprite, header.m_nGameType);
    RegisterScriptName(*pSprite);
}

void CVisGame::ClampLoadedExperience(CGameSprite& sprite, uint32_t nType) const
{
    uint32_t nCap = nType == kTypeOlder0 || nType == kTypeOlder1 ? GetStartExperienceCap()
                    : nType == kTypeMain                        ? kExpansionXPCap
                                                                : uint32_t(-1);
    if (sprite.GetBaseXP() > nCap)
        sprite.SetBaseXP(nCap);
}

void CVisGame::RegisterScriptName(CGameSprite& sprite)
{
    CGameVariable variable;
    variable.SetName(sprite.GetScriptName());
    variable.m_nValue = sprite.GetId();
    m_namedObjects.Add(variable);
}

void CVisGame::LoadFamiliars(const uint8_t* pFile, uint32_t nOffset)
{
    if (nOffset == 0) {
        static const uint8_t kAlignmentCodes[kAlignments] = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33};
        for (int a = 0; a < kAlignments; a++)
            m_familiarDefaults[a] = m_ruleTables.GetFamiliarResref(kAlignmentCodes[a]);
        return;
    }
    const uint8_t* pBlock = pFile + nOffset;
    for (int a = 0; a < kAlignments; a++)
        m_familiarDefaults[a].CopyResRef(pBlock + 8 * a);
    const uint8_t* pName = pFile + ReadLE32(pBlock + kFamiliarListOffset);
    for (int i = 0; i < kAlignments * kFamiliarLevels; i++) {
        for (uint32_t n = ReadLE32(pBlock + kFamiliarCounts + 4 * i); n > 0; n--, pName += 8)
            AddFamiliarToPool(i / kFamiliarLevels, i % kFamiliarLevels, ResRefAt(pName).GetResRefStr());
    }
}

void CVisGame::LoadSavedLocations(const uint8_t* pFile, uint32_t nOffset, uint32_t nCount,
                                  CTypedPtrList<void*>& list)
{
    if (nOffset == 0)
        return;
    for (uint32_t i = 0; i < nCount; i++) {
        void* pRecord = malloc(kLocationSize);
        memcpy(pRecord, pFile + nOffset + i * kLocationSize, kLocationSize);
        list.AddTail(pRecord);
    }
}

void CVisGame::ApplyViewFlags(uint32_t dwFlags)
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    for (int n = 0; n < 2; n++) {
        if ((dwFlags & (n == 0 ? kFlagPanel0Off : kFlagPanel1Off)) == 0)
            continue;
        pWorld->SetPanelSwitch(n, 0);
        if (CUIPanel* pPanel = pWorld->GetManager()->GetPanel(uint32_t(n)))
            pPanel->SetActive(false);
        pWorld->GetManager()->InvalidateRect(nullptr);
    }
    if ((dwFlags & kFlagViewKept) != 0) {
        pWorld->GetManager()->SetStatusWord(1);
        if (CUIPanel* pView = pWorld->GetViewPanel())
            pWorld->SetSavedViewRect(pView->GetRect());
    }
}
uint32_t CVisGame::GetStartExperienceCap()
{
    return uint32_t(g_nExperienceCap);
}

void CVisGame::SetStartExperienceCap(uint32_t n)
{
    g_nExperienceCap = int32_t(n);
}

// The party-AI button of the world screen toggles the switch; a game whose
// switch differs from the file's has it clicked. Without the button (no
// layout loaded) the switch is set as the file says.
void CVisGame::RestorePartyAI(bool bOn)
{
    if ((m_bPartyAI != 0) == bOn)
        return;
    if (auto* pButton = dynamic_cast<CUIControlButton*>(WorldControl(1, 6)))
        pButton->OnLButtonClick(CPoint(0, 0));
    else
        m_bPartyAI = bOn ? 1 : 0;
}

void CVisGame::RestorePanelControls(uint32_t dwFlags)
{
    if ((dwFlags & kFlagPanelControl) != 0)
        ReleaseOverFirstActive({4, 14, 31}, {2, 0, 0});
    if ((dwFlags & kFlagSecondPanelControl) != 0)
        ReleaseOverFirstActive({12, 22}, {0, 0});
}
