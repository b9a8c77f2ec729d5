#include "area/AreaObjects.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "app/OstrelMesoth.h"
#include "area/AreaFile.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "sound/Sound.h"

namespace {

// Every block the point pools took, linked through its first word: they
// stay reachable for the process's life, as the pools keep them.
void* g_pAreaPointBlocks = nullptr;

}  // namespace

void* AreaPointPool::AllocateSlow(size_t nBytes)
{
    const size_t nPool = PoolOf(nBytes);
    if (nPool >= kPools)
        return ::operator new(nBytes);
    // About 4 KB of elements a block, at least 16; the first element of a
    // block is the caller's, the rest go on the free list.
    const size_t nSize = kSmallest << nPool;
    const size_t nCount = std::max<size_t>(16, 4096 / nSize);
    auto* pBlock = static_cast<uint8_t*>(::operator new(sizeof(void*) + nSize * nCount));
    memcpy(pBlock, &g_pAreaPointBlocks, sizeof(void*));
    g_pAreaPointBlocks = pBlock;
    uint8_t* pFirst = pBlock + sizeof(void*);
    for (size_t n = nCount - 1; n >= 1; n--) {
        auto* pRoom = reinterpret_cast<CFreeRoom*>(pFirst + n * nSize);
        pRoom->m_pNext = g_pFreeRoom[nPool];
        g_pFreeRoom[nPool] = pRoom;
    }
    return pFirst;
}

namespace AreaRecord {

CString ReadName(const uint8_t* p)
{
    return CString(reinterpret_cast<const char*>(p), int(strnlen(reinterpret_cast<const char*>(p), 32)));
}

void ReadName(CString& strName, const uint8_t* p)
{
    strName.AssignCopy(int(strnlen(reinterpret_cast<const char*>(p), 32)), reinterpret_cast<const char*>(p));
}

CRect ReadBox(const uint8_t* p)
{
    CRect r;
    r.left = ReadLE16(p), r.top = ReadLE16(p + 2), r.right = ReadLE16(p + 4), r.bottom = ReadLE16(p + 6);
    return r;
}

namespace {

// Walks stored points (u16 x, u16 y each) as a list's assign takes them:
// the room is taken once, at its size, and filled without zeroing first.
struct CStoredPointWalk {
    using iterator_category = std::forward_iterator_tag;
    using value_type = CPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = const CPoint*;
    using reference = CPoint;
    const uint8_t* m_p = nullptr;
    CPoint operator*() const { return ReadPoint(m_p); }
    CStoredPointWalk& operator++()
    {
        m_p += 4;
        return *this;
    }
    CStoredPointWalk operator++(int)
    {
        CStoredPointWalk was = *this;
        m_p += 4;
        return was;
    }
    bool operator==(const CStoredPointWalk& other) const { return m_p == other.m_p; }
};

}  // namespace

void ReadPoints(CPointList& points, const uint8_t* p, uint32_t nCount)
{
    points.assign(CStoredPointWalk{p}, CStoredPointWalk{p + 4 * size_t(nCount)});
}

}  // namespace AreaRecord

using namespace AreaRecord;

namespace {

// Whether a point lies in the bounding box (edges included) and, for an
// outline of three points or more, inside it by the even-odd rule.
bool IsInsideOutline(const CRect& rBounds, const CPointList& outline, const CPoint& pt)
{
    if (pt.x < rBounds.left || pt.x > rBounds.right || pt.y < rBounds.top || pt.y > rBounds.bottom)
        return false;
    if (outline.size() < 3)
        return true;
    bool bInside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const CPoint& a = outline[i];
        const CPoint& b = outline[j];
        if ((a.y > pt.y) != (b.y > pt.y) && pt.x < int64_t(b.x - a.x) * (pt.y - a.y) / (b.y - a.y) + a.x)
            bInside = !bInside;
    }
    return bInside;
}

// Registers the object, named by its constructor, in the object table; the
// id stays -1 when no slot is free. The area enters it into its live list.
void Register(CGameObject* pObject, CGameArea* pArea, const CPoint& pt)
{
    // Placed before it is registered: in a session the table announces a
    // new container to the other players with its area and position.
    pObject->SetArea(pArea);
    pObject->SetPosition(pt);
    int32_t nId;
    CObjectTable::Add(nId, pObject);
}

// The points of a (u32 first, u16 count) range at pRange, into a list.
inline void ReadRange(CPointList& points, const uint8_t* pSection, const uint8_t* pRange)
{
    ReadPoints(points, pSection + 4 * size_t(ReadLE32(pRange)), ReadLE16(pRange + 4));
}

}  // namespace

// ---- Containers ----

CGameContainer::CGameContainer(CGameArea* pArea, const uint8_t* pRecord, const uint8_t* pPoints, uint16_t nPoints,
                               const uint8_t* pItems, uint16_t nItems)
    : CAreaRecordHolder(pRecord)
{
    m_nObjectType = kTypeContainer;
    const uint8_t* p = pRecord;
    m_nContainerType = ReadLE16(p + 0x24);
    m_nLockDifficulty = ReadLE16(p + 0x26);
    m_dwFlags = ReadLE32(p + 0x28);
    m_nTrapDetectionDifficulty = ReadLE16(p + 0x2C);
    m_nTrapRemovalDifficulty = ReadLE16(p + 0x2E);
    m_nTrapped = ReadLE16(p + 0x30);
    m_nTrapDetected = ReadLE16(p + 0x32);
    m_ptTrapLaunch = ReadPoint(p + 0x34);
    m_rBounds = ReadBox(p + 0x38);
    m_trapScript = ReadResRef(p + 0x48);
    m_keyItem = ReadResRef(p + 0x58);
    m_nLockedText = ReadLE32(p + 0x60);
    m_nArmed = ReadLE16(p + 0x64);
    ReadName(m_strName, p);
    ReadPoints(m_outline, pPoints, nPoints);
    m_items.reserve(nItems);
    for (uint16_t i = 0; i < nItems; i++)
        m_items.emplace_back(new CItem(pItems + CItemRecord::kSize * i));
    m_typeAI.SetName(m_strName);
    Register(this, pArea, ReadPoint(p + 0x20));
}

CGameContainer::CGameContainer(CGameArea* pArea, const CRect& rBounds)
{
    m_nObjectType = kTypeContainer;
    m_nContainerType = kTypeGroundPile;
    m_rBounds = rBounds;
    m_outline = {{rBounds.left, rBounds.top}, {rBounds.right, rBounds.top}, {rBounds.right, rBounds.bottom},
                 {rBounds.left, rBounds.bottom}};
    // The record written back for it: the bounding box at 0x38 (left, top,
    // right, bottom as u16).
    WritePoint(m_record + 0x38, CPoint(rBounds.left, rBounds.top));
    WritePoint(m_record + 0x3C, CPoint(rBounds.right, rBounds.bottom));
    Register(this, pArea, CPoint((rBounds.left + rBounds.right) / 2, (rBounds.top + rBounds.bottom) / 2));
}

CGameContainer::~CGameContainer() = default;

CItem* CGameContainer::PeekItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetItemCount() ? m_items[size_t(nIndex)].get() : nullptr;
}

CItem* CGameContainer::GetItem(uint16_t nSlot)
{
    CItem* pItem = PeekItem(nSlot);
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pItem == nullptr || pItem->GetExpiry() == 0 || pGame == nullptr)
        return pItem;
    if (int64_t(pItem->GetExpiry()) - 255 > int64_t(pGame->GetWorldTimer().GetElapsedHours()))
        return pItem;
    CResRef replacement = pItem->GetReplacementItem();
    pGame->QueueObjectForDeletion(m_items[nSlot].release());
    if (replacement.IsEmpty()) {
        m_items.erase(m_items.begin() + nSlot);
        return nullptr;
    }
    m_items[nSlot].reset(new CItem(replacement, 0, 0, 0, 0, 0));
    return m_items[nSlot].get();
}

uint16_t CGameContainer::CountItems() const
{
    return uint16_t(std::count_if(m_items.begin(), m_items.end(),
                                  [](const std::unique_ptr<CItem>& pItem) { return pItem != nullptr; }));
}

bool CGameContainer::IsOver(const CPoint& pt) const
{
    return IsInsideOutline(m_rBounds, m_outline, pt);
}

int CGameContainer::FindItem(const CResRef& item) const
{
    for (size_t i = 0; i < m_items.size(); i++) {
        if (m_items[i] != nullptr && m_items[i]->GetResRef() == item)
            return int(i);
    }
    return -1;
}

int16_t CGameContainer::CountItem(const CResRef& item) const
{
    int32_t nCount = 0;
    for (const std::unique_ptr<CItem>& pItem : m_items) {
        if (pItem != nullptr && pItem->GetResRef() == item)
            nCount += pItem->GetCountedAmount();
    }
    return int16_t(nCount);
}

bool CGameTrigger::IsPointInside(const CPoint& pt) const
{
    return IsInsideOutline(m_rBounds, m_outline, pt);
}

bool CGameDoor::IsOver(const CPoint& pt) const
{
    return IsOpen() ? IsInsideOutline(m_rOpenBounds, m_openOutline, pt)
                    : IsInsideOutline(m_rClosedBounds, m_closedOutline, pt);
}

void CGameContainer::AddItem(CItem* pItem)
{
    if (pItem != nullptr)
        m_items.emplace_back(pItem);
}

void CGameContainer::Marshal(uint8_t* p) const
{
    memcpy(p, m_record, kRecordSize);
    WritePoint(p + 0x20, GetPosition());
    WriteLE16(p + 0x24, m_nContainerType);
    WriteLE16(p + 0x26, m_nLockDifficulty);
    WriteLE32(p + 0x28, m_dwFlags);
    WriteLE16(p + 0x30, m_nTrapped);
    WriteLE16(p + 0x32, m_nTrapDetected);
    WriteLE16(p + 0x44, CountItems());
    WriteLE16(p + 0x54, uint16_t(m_outline.size()));
    WriteLE16(p + 0x64, m_nArmed);
}

std::vector<uint8_t> CGameContainer::MarshalObjectAdd(const CResRef& area) const
{
    CString strArea = area.GetResRefStr();
    std::vector<uint8_t> out(1 + size_t(strArea.GetLength()) + 4 + kRecordSize);
    out[0] = uint8_t(strArea.GetLength());
    memcpy(&out[1], static_cast<const char*>(strArea), size_t(strArea.GetLength()));
    uint8_t* p = &out[1 + size_t(strArea.GetLength())];
    WriteLE16(p, uint16_t(m_outline.size()));
    WriteLE16(p + 2, CountItems());
    Marshal(p + 4);
    for (const CPoint& pt : m_outline) {
        uint8_t bytes[4];
        WritePoint(bytes, pt);
        out.insert(out.end(), bytes, bytes + 4);
    }
    for (const auto& pItem : m_items) {
        if (pItem == nullptr)
            continue;
        uint8_t bytes[CItemRecord::kSize];
        pItem->GetItemRecord(bytes);
        out.insert(out.end(), bytes, bytes + sizeof bytes);
    }
    return out;
}

bool CGameContainer::ParseObjectAdd(const uint8_t* pData, uint32_t nSize, CContainerAddData& data)
{
    if (pData == nullptr || nSize < 1 || pData[0] > 8 || nSize < 1u + pData[0] + 4 + kRecordSize) {
        SDL_Log("Container data: %u bytes, too short for its header and record", nSize);
        return false;
    }
    uint32_t nName = pData[0];
    // A zero inside the announced name would end the name early, and the
    // container would be announced back shorter than it came.
    if (memchr(pData + 1, 0, nName) != nullptr) {
        SDL_Log("Container data: its area name of %u bytes holds a zero byte", nName);
        return false;
    }
    uint8_t name[8] = {};
    memcpy(name, pData + 1, nName);
    data.m_area.SetResRef(name);
    const uint8_t* p = pData + 1 + nName;
    data.m_nPoints = ReadLE16(p);
    data.m_nItems = ReadLE16(p + 2);
    data.m_pRecord = p + 4;
    uint64_t nNeeded = 1 + nName + 4 + kRecordSize + 4ull * data.m_nPoints + uint64_t(CItemRecord::kSize) * data.m_nItems;
    if (nNeeded != nSize) {
        SDL_Log("Container data: %u bytes where its counts announce %llu", nSize, (unsigned long long)nNeeded);
        return false;
    }
    data.m_pPoints = data.m_pRecord + kRecordSize;
    data.m_pItems = data.m_pPoints + 4 * size_t(data.m_nPoints);
    return true;
}

// ---- Doors ----

CGameDoor::CGameDoor(CGameArea* pArea, const uint8_t* pRecord, const uint8_t* pPoints, const uint8_t* pCells)
    : CAreaRecordHolder(pRecord)
{
    m_nObjectType = kTypeDoor;
    const uint8_t* p = pRecord;
    m_doorId = ReadResRef(p + 0x20);
    m_dwFlags = ReadLE32(p + 0x28);
    m_rOpenBounds = ReadBox(p + 0x4C);
    m_rClosedBounds = ReadBox(p + 0x54);
    m_openSound = ReadResRef(p + 0x5C);
    m_closeSound = ReadResRef(p + 0x64);
    m_nLockDifficulty = ReadLE16(p + 0x6C);
    m_nTrapDetectionDifficulty = ReadLE16(p + 0x6E);
    m_nTrapRemovalDifficulty = ReadLE16(p + 0x70);
    m_nTrapped = ReadLE16(p + 0x72);
    m_nTrapDetected = ReadLE16(p + 0x74);
    m_ptTrapLaunch = ReadPoint(p + 0x76);
    m_nSecretDifficulty = ReadLE16(p + 0x7A);
    m_keyItem = ReadResRef(p + 0x7C);
    m_script = ReadResRef(p + 0x84);
    m_nLockedText = ReadLE32(p + 0xAC);
    m_ptUse[0] = ReadPoint(p + 0xB0);
    m_ptUse[1] = ReadPoint(p + 0xB4);
    m_dialog = ReadResRef(p + 0xB8);
    ReadName(m_strName, p);
    ReadRange(m_openOutline, pPoints, p + 0x2C);
    ReadRange(m_closedOutline, pPoints, p + 0x34);
    ReadRange(m_openCells, pCells, p + 0x3C);
    ReadRange(m_closedCells, pCells, p + 0x44);
    ReadName(m_strTravelTrigger, p + 0x8C);
    m_typeAI.SetName(m_strName);
    // A door stands where its closed outline begins.
    Register(this, pArea, m_closedOutline.empty() ? CPoint{} : m_closedOutline.front());
}

void CGameDoor::Marshal(uint8_t* p) const
{
    memcpy(p, m_record, kRecordSize);
    WriteLE32(p + 0x28, m_dwFlags);
    WriteLE16(p + 0x30, uint16_t(m_openOutline.size()));
    WriteLE16(p + 0x38, uint16_t(m_closedOutline.size()));
    WriteLE16(p + 0x40, uint16_t(m_openCells.size()));
    WriteLE16(p + 0x48, uint16_t(m_closedCells.size()));
    WriteLE16(p + 0x6C, m_nLockDifficulty);
    WriteLE16(p + 0x72, m_nTrapped);
    WriteLE16(p + 0x74, m_nTrapDetected);
    // A script may have renamed its travel region: all 32 bytes may be used.
    memset(p + 0x8C, 0, kTravelNameLength);
    memcpy(p + 0x8C, static_cast<const char*>(m_strTravelTrigger),
           std::min<size_t>(size_t(m_strTravelTrigger.GetLength()), kTravelNameLength));
}

// ---- Trigger regions ----

CGameTrigger::CGameTrigger(CGameArea* pArea, const uint8_t* pRecord, const uint8_t* pPoints)
    : CAreaRecordHolder(pRecord)
{
    m_nObjectType = kTypeTrigger;
    const uint8_t* p = pRecord;
    m_nKind = ReadLE16(p + 0x20);
    m_rBounds = ReadBox(p + 0x22);
    m_dwFlags = ReadLE32(p + 0x34);
    m_nInfoText = ReadLE32(p + 0x38);
    m_destinationArea = ReadResRef(p + 0x3C);
    m_nTrapDetectionDifficulty = ReadLE16(p + 0x64);
    m_nTrapRemovalDifficulty = ReadLE16(p + 0x66);
    m_nTrapped = ReadLE16(p + 0x68);
    m_nTrapDetected = ReadLE16(p + 0x6A);
    m_ptTrapLaunch = ReadPoint(p + 0x6C);
    m_keyItem = ReadResRef(p + 0x70);
    m_script = ReadResRef(p + 0x78);
    m_ptActivation = ReadPoint(p + 0x80);
    ReadName(m_strName, p);
    ReadRange(m_outline, pPoints, p + 0x2C);
    ReadName(m_strDestinationEntrance, p + 0x44);
    m_typeAI.SetName(m_strName);
    Register(this, pArea, CPoint{m_rBounds.left, m_rBounds.top});
}

void CGameTrigger::Marshal(uint8_t* p) const
{
    memcpy(p, m_record, kRecordSize);
    WriteLE16(p + 0x30, uint16_t(m_outline.size()));
    WriteLE32(p + 0x34, m_dwFlags);
    WriteLE16(p + 0x68, m_nTrapped);
    WriteLE16(p + 0x6A, m_nTrapDetected);
}

// ---- Ambient sounds ----

CGameAmbient::CGameAmbient(CGameArea* pArea, const uint8_t* pRecord) : CAreaRecordHolder(pRecord)
{
    m_nObjectType = kTypeAmbient;
    const uint8_t* p = pRecord;
    m_nRadius = ReadLE16(p + 0x24);
    m_nHeight = ReadLE16(p + 0x26);
    m_nVolume = ReadLE16(p + 0x28);
    m_nSoundCount = ReadLE16(p + 0x2A);
    for (int i = 0; i < kSounds; i++)
        m_sounds[i] = ReadResRef(p + 0x2C + 8 * i);
    m_nInterval = ReadLE32(p + 0x7C);
    m_nIntervalVariation = ReadLE32(p + 0x80);
    m_dwSchedule = ReadLE32(p + 0x84);
    m_dwFlags = ReadLE32(p + 0x88);
    ReadName(m_strName, p);
    m_typeAI.SetName(m_strName);
    Register(this, pArea, ReadPoint(p + 0x20));
}

void CGameAmbient::Marshal(uint8_t* p) const
{
    memcpy(p, m_record, kRecordSize);
    WriteLE32(p + 0x88, m_dwFlags);
}

// ---- Spawn points ----

CGameSpawnPoint::CGameSpawnPoint(CGameArea* pArea, const uint8_t* pRecord) : CAreaRecordHolder(pRecord)
{
    m_nObjectType = kTypeSpawnPoint;
    const uint8_t* p = pRecord;
    for (int i = 0; i < kCreatures; i++)
        m_creatures[i] = ReadResRef(p + 0x24 + 8 * i);
    m_nCreatureCount = ReadLE16(p + 0x74);
    m_nBaseCount = ReadLE16(p + 0x76);
    m_nInterval = ReadLE16(p + 0x78);
    m_nMethod = ReadLE16(p + 0x7A);
    m_nLifetime = ReadLE32(p + 0x7C);
    m_nMoveRestriction = ReadLE16(p + 0x80);
    m_nMoveToObjectRestriction = ReadLE16(p + 0x82);
    m_nMaximum = ReadLE16(p + 0x84);
    m_bEnabled = ReadLE16(p + 0x86);
    m_dwSchedule = ReadLE32(p + 0x88);
    m_nDayChance = ReadLE16(p + 0x8C);
    m_nNightChance = ReadLE16(p + 0x8E);
    ReadName(m_strName, p);
    m_typeAI.SetName(m_strName);
    Register(this, pArea, ReadPoint(p + 0x20));
}

void CGameSpawnPoint::Marshal(uint8_t* p) const
{
    memcpy(p, m_record, kRecordSize);
    WriteLE16(p + 0x86, m_bEnabled);
}

// ---- Static animations ----

CGameAreaAnimation::CGameAreaAnimation(CGameArea* pArea, const uint8_t* pRecord) : CAreaRecordHolder(pRecord)
{
    m_nObjectType = kTypeAreaAnimation;
    const uint8_t* p = pRecord;
    m_dwSchedule = ReadLE32(p + 0x24);
    m_animation = ReadResRef(p + 0x28);
    m_nSequence = ReadLE16(p + 0x30);
    m_nFrame = ReadLE16(p + 0x32);
    m_dwFlags = ReadLE32(p + 0x34);
    ReadName(m_strName, p);
    m_typeAI.SetName(m_strName);
    Register(this, pArea, ReadPoint(p + 0x20));
}

void CGameAreaAnimation::Marshal(uint8_t* p) const
{
    memcpy(p, m_record, kRecordSize);
    // Scripts may have changed its animation and sequence.
    m_animation.GetResRef(p + 0x28);
    WriteLE16(p + 0x30, m_nSequence);
    WriteLE32(p + 0x34, m_dwFlags);
}

// ---- Tiled objects ----

CGameTiledObject::CGameTiledObject(CGameArea* pArea, const uint8_t* pRecord, const uint8_t* pCells)
    : CAreaRecordHolder(pRecord)
{
    m_nObjectType = kTypeTiledObject;
    const uint8_t* p = pRecord;
    m_tileId = ReadResRef(p + 0x20);
    m_dwFlags = ReadLE32(p + 0x28);
    ReadName(m_strName, p);
    ReadRange(m_openCells, pCells, p + 0x2C);
    ReadRange(m_closedCells, pCells, p + 0x34);
    m_typeAI.SetName(m_strName);
    Register(this, pArea, CPoint{});
}

void CGameTiledObject::Marshal(uint8_t* p) const
{
    memcpy(p, m_record, kRecordSize);
    WriteLE32(p + 0x28, m_dwFlags);
    WriteLE16(p + 0x30, uint16_t(m_openCells.size()));
    WriteLE16(p + 0x38, uint16_t(m_closedCells.size()));
}

CPoint CGameDoor::GetNearestApproachPoint(const CPoint& pt) const
{
    // dx^2 + (4/3 dy)^2, in 64 bits: points come from area files.
    auto distance = [&pt](const CPoint& use) {
        const int64_t dx = int64_t(use.x) - pt.x, dy = int64_t(use.y) - pt.y;
        return dx * dx + dy * dy * 16 / 9;
    };
    return distance(m_ptUse[1]) < distance(m_ptUse[0]) ? m_ptUse[1] : m_ptUse[0];
}
