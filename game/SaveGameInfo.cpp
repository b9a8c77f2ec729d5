// Reads the party of a saved game's game file (layout in
// game/GameFileFormat.h). The file is read whole and every entry, record and
// variable is checked against its size before the arrays change, so a
// damaged file leaves what an earlier read gave.
#include "game/SaveGameInfo.h"

#include <SDL.h>

#include <cstring>

#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "foundation/ByteOrder.h"
#include "foundation/File.h"
#include "foundation/PtrList.h"
#include "game/GameFileFormat.h"
#include "resource/ResourceIndex.h"
#include "script/VariableTable.h"

using namespace gamefile;

namespace {

constexpr uint16_t kEntryNotOffered = 0x800;
constexpr char kSpecialVariable[] = "SPRITE_IS_DEADVELKOR";
constexpr uint32_t kSaveNameSize = 32;

bool ReadWholeFile(const CString& strPath, std::vector<uint8_t>& data)
{
    CFile file;
    if (!file.Open(strPath, FILE_MODE_READ))
        return false;
    int64_t nLength = file.GetLength();
    if (nLength < 0 || nLength > int64_t(UINT32_MAX))
        return false;
    data.resize(size_t(nLength));
    return data.empty() || file.Read(data.data(), uint32_t(data.size())) == data.size();
}

bool RefuseSave(const CString& strPath, const char* pszWhy)
{
    SDL_Log("Saved game %s: %s", static_cast<const char*>(strPath), pszWhy);
    return false;
}

CString EntryName(const CSavedCharacterEntry& entry)
{
    const char* pszName = reinterpret_cast<const char*>(entry.m_bytes + CSavedCharacterEntry::kName);
    return CString(pszName, int(strnlen(pszName, kSaveNameSize)));
}

}  // namespace

CSaveGameInfo::CSaveGameInfo() = default;

CSaveGameInfo::~CSaveGameInfo()
{
    Clear();
}

void CSaveGameInfo::Clear()
{
    for (CSavedCharacterEntry* pEntry : m_entries)
        delete pEntry;
    m_entries.clear();
    m_records.clear();
}

bool CSaveGameInfo::ReadFromSave(const CString& strFolder)
{
    CString strPath = CString(ResolveAliasPath(strFolder)) + "/Ostrel.gam";
    std::vector<uint8_t> data;
    if (!ReadWholeFile(strPath, data))
        return false;
    if (data.size() < 8 || VersionCode(data.data()) == 0)
        return RefuseSave(strPath, "not a game file of version 1.0, 1.1, 2.0 or 2.1");
    if (data.size() < kHeaderSize)
        return RefuseSave(strPath, "its header is cut short");
    CGameFileHeader header;
    memcpy(&header, data.data(), sizeof header);
    uint32_t nSize = uint32_t(data.size());
    if (header.m_nPartyCount == 0)
        return false;
    if (header.m_nPartyCount > kMaxPartyEntries || !FitsInside(header.m_nPartyOffset, header.m_nPartyCount, kEntrySize, nSize))
        return RefuseSave(strPath, "its party entries lie outside the file");
    for (uint32_t i = 0; i < header.m_nPartyCount; i++) {
        const uint8_t* pEntry = data.data() + header.m_nPartyOffset + i * kEntrySize;
        if (!FitsInside(ReadLE32(pEntry + CSavedCharacterEntry::kRecordOffset),
                        ReadLE32(pEntry + CSavedCharacterEntry::kRecordSize), 1, nSize))
            return RefuseSave(strPath, "a creature record lies outside the file");
    }
    if (header.m_nVariableCount != 0 &&
        !FitsInside(header.m_nVariableOffset, header.m_nVariableCount, kVariableSize, nSize))
        return RefuseSave(strPath, "its variables lie outside the file");

    Clear();
    m_nVersion = VersionCode(data.data());
    for (uint32_t i = 0; i < header.m_nPartyCount; i++) {
        auto* pEntry = new CSavedCharacterEntry;
        memcpy(pEntry->m_bytes, data.data() + header.m_nPartyOffset + i * kEntrySize, kEntrySize);
        const uint8_t* pRecord = data.data() + ReadLE32(pEntry->m_bytes + CSavedCharacterEntry::kRecordOffset);
        m_entries.push_back(pEntry);
        m_records.emplace_back(pRecord, pRecord + ReadLE32(pEntry->m_bytes + CSavedCharacterEntry::kRecordSize));
    }
    ReadSpecialVariable(data.data() + header.m_nVariableOffset, header.m_nVariableCount);
    return true;
}

void CSaveGameInfo::ReadSpecialVariable(const uint8_t* pVariables, uint32_t nCount)
{
    m_bSpecialVariable = 0;
    for (uint32_t i = 0; i < nCount; i++) {
        CGameVariable variable;
        memcpy(&variable, pVariables + i * kVariableSize, kVariableSize);
        if (variable.GetName().CompareNoCase(kSpecialVariable) != 0)
            continue;
        if (variable.m_nInt != 0 || variable.m_nValue != 0 || variable.m_fValue != 0.0)
            m_bSpecialVariable = 1;
        return;
    }
}

CStringList* CSaveGameInfo::GetPartyNames() const
{
    auto* pList = new CStringList;
    for (const CSavedCharacterEntry* pEntry : m_entries) {
        CString strName = EntryName(*pEntry);
        if (strName.IsEmpty() || (ReadLE16(pEntry->m_bytes + CSavedCharacterEntry::kFlags) & kEntryNotOffered) != 0)
            continue;
        // Before the first name that sorts after it, else at the tail.
        POSITION pos = pList->GetHeadPosition();
        while (pos != nullptr && strcmp(pList->GetAt(pos), strName) <= 0)
            pList->GetNext(pos);
        if (pos != nullptr)
            pList->InsertBefore(pos, strName);
        else
            pList->AddTail(strName);
    }
    if (pList->IsEmpty()) {
        delete pList;
        return nullptr;
    }
    return pList;
}

int32_t CSaveGameInfo::CreateCharacter(const CString& strName)
{
    for (size_t i = 0; i < m_entries.size(); i++) {
        if (EntryName(*m_entries[i]) == strName)
            return BuildCharacter(*m_entries[i], m_records[i]);
    }
    SDL_Log("Saved game: no party member is named \"%s\"", static_cast<const char*>(strName));
    return -1;
}

int32_t CSaveGameInfo::BuildCharacter(const CSavedCharacterEntry& entry, const std::vector<uint8_t>& record)
{
    const uint8_t* p = entry.m_bytes;
    auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "saved game");
    if (!pSprite->IsBuilt()) {
        delete pSprite;
        return -1;
    }
    CResRef resRef;
    resRef.SetResRef(p + CSavedCharacterEntry::kResRef);
    pSprite->SetResRef(resRef);
    pSprite->RemoveBagItems();
    char szName[kSaveNameSize + 1] = {};
    memcpy(szName, p + CSavedCharacterEntry::kName, kSaveNameSize);
    pSprite->SetOwnName(szName);
    pSprite->ReadQuickButtons(p + CSavedCharacterEntry::kWeaponSlots);
    pSprite->RemoveTemporaryEffects();
    return pSprite->GetId();
}
