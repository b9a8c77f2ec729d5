#include "area/GameArea.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/OstrelMesoth.h"
#include "area/AreaFile.h"
#include "area/AreaObjects.h"
#include "area/AreaSearchInt.h"
#include "area/AreaDraw.h"
#include "area/FloatingText.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "sound/Sound.h"
#include "sound/SoundMixer.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteMarker.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "projectile/ProjectileArea.h"
#include "resource/GameResources.h"
#include "script/GameScriptRunner.h"
#include "video/VidBitmap.h"

using namespace AreaFile;

namespace {

constexpr int32_t kResTypeArea = 1010;
constexpr int32_t kResTypeCreature = 1009;

// Deletes an object the area built, freeing its id; one that the object
// table no longer holds was destroyed with the table's emptying.
template <typename T>
void DeleteObject(std::unique_ptr<T>& pObject)
{
    CGameObject* pHeld = nullptr;
    if (pObject->GetId() == -1) {
        pObject.reset();
        return;
    }
    if (CObjectTable::GetObject(pObject->GetId(), pHeld) == 0 && pHeld == pObject.get()) {
        CObjectTable::Delete(pObject->GetId());
        pObject.reset();
    } else {
        (void)pObject.release();
    }
}

// The area takes the object into one of its owned lists.
template <typename T>
T* Own(CGameArea* pOwner, std::vector<std::unique_ptr<T>>& objects, std::unique_ptr<T> pObject)
{
    pObject->SetOwnerArea(pOwner);
    objects.push_back(std::move(pObject));
    return objects.back().get();
}

template <typename T>
void DeleteAll(std::vector<std::unique_ptr<T>>& objects)
{
    for (auto& pObject : objects)
        DeleteObject(pObject);
    objects.clear();
}

// How many objects ahead the teardown fetches.
constexpr size_t kDeleteAhead = 8;

// Fetches the first two cache lines of the object of an id, where its
// table, area and list node stand; nothing for an id that names none.
void PrefetchListedObject(int32_t nId)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nId, pObject) == 0) {
        __builtin_prefetch(pObject);
        __builtin_prefetch(reinterpret_cast<const char*>(pObject) + 64);
    }
}

const uint8_t* Section(const uint8_t* pData, int n)
{
    return pData + ReadLE32(pData + kOffSections + 8 * n);
}

uint32_t Count(const uint8_t* pData, int n)
{
    return ReadLE32(pData + kOffSections + 8 * n + 4);
}

}  // namespace

void CGameAreaNotes::Add(const uint8_t* pRecord)
{
    CNote note;
    memcpy(note.m_record, pRecord, kRecordSize);
    m_notes.push_back(note);
}

void CGameAreaNotes::AddNoteText(uint32_t nStrref, int32_t x, int32_t y, bool bScripted)
{
    CNote note = {};
    WriteLE16(note.m_record + 0, uint16_t(x));
    WriteLE16(note.m_record + 2, uint16_t(y));
    WriteLE32(note.m_record + 4, nStrref);
    WriteLE16(note.m_record + 8, bScripted ? 1 : 0);
    m_notes.push_back(note);
}

void CGameAreaNotes::RemoveNoteText(uint32_t nStrref, int32_t x, int32_t y)
{
    std::erase_if(m_notes, [&](const CNote& note) {
        return ReadLE32(note.m_record + 4) == nStrref && ReadLE16(note.m_record + 0) == uint16_t(x) &&
               ReadLE16(note.m_record + 2) == uint16_t(y);
    });
}

CGameArea::CGameArea(uint8_t nAreaNumber)
    : m_nAreaNumber(nAreaNumber), m_pVisibility(std::make_unique<CAreaVisibility>()),
      m_pSearchMap(std::make_unique<CAreaSearchMap>())
{
    m_view.SetArea(this);
    // Scripts only look names up here, and every object an area loads adds
    // its name: the cheaper slots serve.
    m_namedObjects.HashByWords();
}

CGameArea::~CGameArea()
{
    DeleteObjects();
}

void CGameArea::DeleteObjects()
{
    // Every listed object drops its node here and the lists are emptied at
    // the end: each object leaving its list by itself would search the whole
    // list for its id, a quadratic teardown for a crowded area.
    // The objects were last touched long ago: each is fetched a few nodes
    // ahead of its turn, rather than each turn waiting for its own.
    for (CObjectIdList& list : m_liveLists) {
        POSITION posAhead = list.GetHeadPosition();
        for (size_t n = 0; n < kDeleteAhead && posAhead != nullptr; n++)
            PrefetchListedObject(int32_t(list.GetNext(posAhead)));
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            if (posAhead != nullptr)
                PrefetchListedObject(int32_t(list.GetNext(posAhead)));
            CGameObject* pObject;
            if (CObjectTable::GetObject(int32_t(list.GetNext(pos)), pObject) == 0 && pObject->GetArea() == this)
                pObject->SetListNode(nullptr);
        }
    }
    m_tileSwitches.clear();
    DeleteAll(m_tiledObjects);
    DeleteAll(m_animations);
    DeleteAll(m_spawnPoints);
    DeleteAll(m_ambients);
    DeleteAll(m_regions);
    DeleteAll(m_doors);
    DeleteAll(m_containers);
    DeleteAll(m_actors);
    if (m_pScriptRunner != nullptr)
        DeleteObject(m_pScriptRunner);
    m_entrances.clear();
    // Objects that others own (party members, creatures kept by the game)
    // outlive the area's objects: they must not reach back into it.
    auto forget = [this](int32_t nId) {
        CGameObject* pObject;
        if (CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetArea() != this)
            return;
        pObject->ForgetArea();
        // The circles object, the visual effects and the area projectiles
        // belong to the area alone. A visual effect takes its cells with
        // it; a cell met first has left the table, so its group passes it
        // over.
        const uint8_t nType = pObject->GetObjectType();
        if ((nType == CGameObject::kTypeMarker || nType == CGameObject::kTypeVisualEffect ||
             nType == CProjectile::kTypeArea) &&
            CObjectTable::Delete(nId) == 0)
            delete pObject;
    };
    for (CObjectIdList& list : m_liveLists) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            forget(int32_t(list.GetNext(pos)));
        list.RemoveAll();
    }
    ForgetWalkOrder();
    // Objects still waiting to join hold the area too; the freed nodes of
    // those leaving went with the lists.
    for (const CPendingAdd& a : m_pendingAdd)
        forget(a.m_nId);
    m_pendingAdd.clear();
    m_pendingRemove.clear();
}

namespace {

template <typename T>
bool ReleaseFrom(std::vector<std::unique_ptr<T>>& objects, const CGameObject* pObject)
{
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (static_cast<const CGameObject*>(it->get()) == pObject) {
            (void)it->release();
            objects.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace

void CGameArea::ReleaseObject(CGameObject* pObject)
{
    if (pObject->GetOwnerArea() == this)
        pObject->SetOwnerArea(nullptr);
    if (m_pScriptRunner.get() == pObject) {
        (void)m_pScriptRunner.release();
        return;
    }
    (void)(ReleaseFrom(m_actors, pObject) || ReleaseFrom(m_containers, pObject) || ReleaseFrom(m_doors, pObject) ||
           ReleaseFrom(m_regions, pObject) || ReleaseFrom(m_ambients, pObject) ||
           ReleaseFrom(m_spawnPoints, pObject) || ReleaseFrom(m_animations, pObject) ||
           ReleaseFrom(m_tiledObjects, pObject));
}

int32_t CGameArea::GetScriptRunnerId() const
{
    return m_pScriptRunner != nullptr ? m_pScriptRunner->GetId() : -1;
}

CGameContainer* CGameArea::AddContainer(const CContainerAddData& data)
{
    auto pContainer = std::make_unique<CGameContainer>(this, data.m_pRecord, data.m_pPoints, data.m_nPoints,
                                                       data.m_pItems, data.m_nItems);
    if (!pContainer->IsBuilt())
        return nullptr;
    AddNamedObject(pContainer->m_strName, pContainer->GetId());
    PlaceObject(pContainer.get(), kListBack);
    return Own(this, m_containers, std::move(pContainer));
}

CGameSprite* CGameArea::AdoptActor(CGameSprite* pSprite)
{
    std::unique_ptr<CGameSprite> pOwned(pSprite);
    if (pOwned == nullptr || !pOwned->IsBuilt())
        return nullptr;
    return Own(this, m_actors, std::move(pOwned));
}

CGameContainer* CGameArea::AdoptContainer(CGameContainer* pContainer)
{
    std::unique_ptr<CGameContainer> pOwned(pContainer);
    if (pOwned == nullptr || !pOwned->IsBuilt())
        return nullptr;
    // It joins the back list at the next apply; the pointer finds it before.
    if (pOwned->GetListPosition() == nullptr)
        PlaceObject(pOwned.get(), kListBack);
    return Own(this, m_containers, std::move(pOwned));
}

int32_t CGameArea::GetContainerAt(const CPoint& pt) const
{
    // The listed containers, then those about to join; none that left.
    auto over = [&](int32_t nId) {
        CGameObject* pObject = nullptr;
        return CObjectTable::GetObject(nId, pObject) == 0 && pObject->GetArea() == this &&
               pObject->GetObjectType() == CGameObject::kTypeContainer && pObject->IsOver(pt);
    };
    for (const CObjectIdList& list : m_liveLists)
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            if (int32_t nId = int32_t(list.GetNext(pos)); over(nId))
                return nId;
    for (const CPendingAdd& a : m_pendingAdd)
        if (over(a.m_nId))
            return a.m_nId;
    return -1;
}

CGameContainer* CGameArea::MakeGroundPile(const CPoint& pt)
{
    // The pile covers the search-map cell (16 x 12) the point lies on.
    const int32_t x = pt.x - (pt.x % 16 - 8);
    const int32_t y = pt.y - (pt.y % 12 - 6);
    return AdoptContainer(new CGameContainer(this, CRect(x - 8, y - 6, x + 9, y + 7)));
}

void CGameArea::MovePilesToArea(const CString& strArea, const CPoint& pt)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CResRef name;
    name = strArea;
    CGameArea* pTarget = pGame != nullptr ? pGame->GetLoadedArea(name) : nullptr;
    if (pTarget == nullptr || pTarget == this)
        return;
    CGameContainer* pPile = nullptr;
    for (const auto& pContainer : m_containers) {
        if (pContainer->GetContainerType() != CGameContainer::kTypeGroundPile || pContainer->CountItems() == 0)
            continue;
        if (pPile == nullptr) {
            for (const auto& pThere : pTarget->m_containers)
                if (pThere->GetContainerType() == CGameContainer::kTypeGroundPile && pThere->IsOver(pt))
                    pPile = pThere.get();
            if (pPile == nullptr && (pPile = pTarget->MakeGroundPile(pt)) == nullptr)
                return;
        }
        for (auto& pItem : pContainer->m_items)
            if (pItem != nullptr)
                pPile->AddItem(pItem.release());
        pContainer->m_items.clear();
    }
}

bool CGameArea::FindEntrance(const char* pszName, CPoint& pt, uint16_t& nFacing) const
{
    for (const auto& pEntrance : m_entrances)
        if (strcasecmp(pEntrance->m_strName, pszName) == 0) {
            pt = pEntrance->m_pt;
            nFacing = pEntrance->m_nFacing;
            return true;
        }
    return false;
}

bool CGameArea::FindEntranceInAreaResource(const CResRef& area, const char* pszName, CPoint& pt, uint16_t& nFacing)
{
    CRes* pRes = GetResObject(area, kResTypeArea, false);
    if (CRes::Demand(pRes) == nullptr || !CheckAreaFile(pRes->GetData(), pRes->GetSize(), area.GetResRefStr()))
        return false;
    const uint8_t* p = Section(pRes->GetData(), kEntrances);
    for (uint32_t i = 0; i < Count(pRes->GetData(), kEntrances); i++, p += kRecordSize[kEntrances]) {
        if (strcasecmp(AreaRecord::ReadName(p), pszName) == 0) {
            pt = AreaRecord::ReadPoint(p + 0x20);
            nFacing = ReadLE16(p + 0x24);
            return true;
        }
    }
    return false;
}

bool CGameArea::Load()
{
    CRes* pRes = GetResObject(m_resRef, kResTypeArea, false);
    if (CRes::Demand(pRes) == nullptr) {
        SDL_Log("Area %s: no area resource", static_cast<const char*>(m_resRef.GetResRefStr()));
        return false;
    }
    return LoadFromData(pRes->GetData(), pRes->GetSize());
}

bool CGameArea::LoadFromData(const uint8_t* pData, uint32_t nSize)
{
    CString strName = m_resRef.GetResRefStr();
    if (m_bLoaded || !CheckAreaFile(pData, nSize, strName))
        return false;
    BuildHeader(pData);
    BindLayout();
    m_pSearchMap->Load(this, m_resRef.GetResRefStr() + "SR");
    m_pVisibility->ResetMap(this);
    uint32_t nNow = AreaSearch::GameTime();
    m_nFirstSerial = CObjectTable::GetNextSerial();
    BuildObjects(pData, nNow - m_nTimeStored);
    BindTileSwitches();
    MarkObjectCells();
    BindLightMaps();
    UpdateObjectLists();
    m_nPartyMembers = 255;
    m_nCounterInterval = nNow / kCounterInterval;
    m_bReady = 1;
    m_bLoaded = 1;
    return true;
}

void CGameArea::BuildHeader(const uint8_t* p)
{
    m_layout.CopyResRef(p + kOffLayout);
    m_nWidth = ReadLE16(p + kOffWidth);
    for (int i = 0; i < 2; i++)
        m_lightMapName[i].CopyResRef(p + kOffLightMaps + 8 * i);
    m_nHeight = ReadLE16(p + kOffHeight);
    m_nAreaType = ReadLE16(p + kOffType);
    m_dwHeaderFlags = ReadLE32(p + kOffFlags);
    for (int i = 0; i < 4; i++)
        m_nWeather[i] = ReadLE16(p + kOffWeather + 2 * i);
    for (int i = 0; i < 2; i++) {
        m_nRestChance[i] = ReadLE16(p + kOffRestChance + 2 * i);
        m_restMovie[i].CopyResRef(p + kOffRestMovie + 8 * i);
        m_ambient[i].CopyResRef(p + kOffAmbient + 8 * i);
        m_nAmbientVolume[i] = ReadLE16(p + kOffAmbientVolume + 2 * i);
    }
    m_nTimeStored = ReadLE32(p + kOffTimeStored);
    for (int i = 0; i < kSongSlots; i++)
        m_songs[i] = ReadLE32(p + kOffSongs + 4 * i);
    for (int i = 0; i < kRestCreatures; i++)
        m_restCreatures[i].CopyResRef(p + kOffRestCreatures + 8 * i);
    m_nRestCreatureNumber = ReadLE16(p + kOffRestNumber);
    m_nRestLifetime = ReadLE32(p + kOffRestLifetime);
    m_view.SetWorldSize(CSize{m_nWidth, m_nHeight});
}

void CGameArea::BindLayout()
{
    // An area without its layout loads all the same: it only draws nothing.
    auto* pLayout = dynamic_cast<CResWED*>(GetResObject(m_layout, RES_TYPE_WED, false));
    if (pLayout == nullptr || !m_view.InitTileSets(pLayout, m_nAreaType, m_view.GetLightMapSelect()))
        return;
    SetLayout(pLayout);
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr)
        m_view.SetTileCache(&pGame->GetTileCache());
}

void CGameArea::UpdateListenPosition()
{
    // The listener keeps its height; only where it stands changes.
    CSoundMixer* pMixer = g_pMesoth != nullptr ? g_pMesoth->GetSoundMixer() : nullptr;
    if (pMixer == nullptr)
        return;
    int32_t x = 0, y = 0;
    m_view.GetViewPosition(x, y);
    const CRect& rZoomed = m_view.GetZoomedRect();
    CPoint ptOld;
    int z = 0;
    pMixer->GetListenPosition(ptOld, z);
    // Over ground the party has not seen the sounds of what it has seen
    // are heard from its nearest edge.
    const CPoint pt = NearestExploredPoint(CPoint(x + rZoomed.Width() / 2, y + rZoomed.Height() / 2));
    pMixer->SetListenPosition(pt.x, pt.y, z);
}

void CGameArea::RefreshPartySight()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    for (int32_t n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(pGame->GetPartyMemberId(n), pObject) == 0 && pObject != nullptr &&
            pObject->GetObjectType() == CGameObject::kTypeSprite)
            static_cast<CGameSprite*>(pObject)->SetSightRefresh(true);
    }
}

CPoint CGameArea::NearestExploredPoint(const CPoint& pt) const
{
    const CAreaVisibility& vis = *m_pVisibility;
    const int32_t w = vis.GetWidth(), h = vis.GetHeight();
    if (w <= 0 || h <= 0)
        return pt;
    constexpr int32_t kCell = 32;
    const int32_t cx = std::clamp(pt.x / kCell, 0, w - 1), cy = std::clamp(pt.y / kCell, 0, h - 1);
    CPoint best = pt;
    int64_t nBest = INT64_MAX;
    // Rings of cells round the point's cell, nearest first, until no cell of
    // the next ring can be nearer than the best found.
    for (int32_t r = 0; r <= std::max(w, h); r++) {
        const int64_t nReach = int64_t(std::max(r - 1, 0)) * kCell;
        if (nReach * nReach > nBest)
            break;
        const auto visit = [&](int32_t x, int32_t y) {
            if (x < 0 || x >= w || y < 0 || y >= h || !CAreaVisibility::IsTileExplored(vis.GetCellValue(y * w + x)))
                return;
            const CPoint q(std::clamp(pt.x, x * kCell, x * kCell + kCell - 1),
                           std::clamp(pt.y, y * kCell, y * kCell + kCell - 1));
            const int64_t dx = int64_t(q.x) - pt.x, dy = int64_t(q.y) - pt.y;
            if (dx * dx + dy * dy < nBest)
                nBest = dx * dx + dy * dy, best = q;
        };
        for (int32_t x = cx - r; x <= cx + r; x++) {
            visit(x, cy - r);
            if (r != 0)
                visit(x, cy + r);
        }
        for (int32_t y = cy - r + 1; y <= cy + r - 1; y++) {
            visit(cx - r, y);
            visit(cx + r, y);
        }
    }
    return best;
}

void CGameArea::BindTileSwitches()
{
    // One switch a door and a tiled object: the list grows once.
    m_tileSwitches.reserve(m_tileSwitches.size() + m_doors.size() + m_tiledObjects.size());
    for (size_t n = 0; n < m_doors.size(); ++n) {
        CGameDoor& door = *m_doors[n];
        const bool bOpen = (door.m_dwFlags & CGameDoor::kFlagOpen) != 0;
        door.m_tileSwitch.Init(m_pLayoutRes, door.m_doorId, AddTileSwitch(&door.m_tileSwitch),
                               bOpen ? CTileSwitch::kOpen : CTileSwitch::kClosed);
    }
    // A tiled object's tiles are a door entry of the layout under its tile id.
    for (const auto& pTiled : m_tiledObjects) {
        CGameTiledObject& tiled = *pTiled;
        tiled.m_tileSwitch.Init(m_pLayoutRes, tiled.m_tileId, AddTileSwitch(&tiled.m_tileSwitch),
                                tiled.GetState() != 0 ? CTileSwitch::kOpen : CTileSwitch::kClosed);
    }
}

int32_t CGameArea::AddTileSwitch(CTileSwitch* pSwitch)
{
    m_tileSwitches.push_back(pSwitch);
    return int32_t(m_tileSwitches.size() - 1);
}

void CGameArea::SetLayout(CResWED* pLayout)
{
    m_pLayoutRes = pLayout;
    for (CTileSwitch* pSwitch : m_tileSwitches)
        pSwitch->SetTileSet(pLayout);
}

namespace {

// Calls nFunction for every object of the list that resolves in the area.
template <typename F>
void ForEachIn(CGameArea& area, uint8_t nList, F&& fn)
{
    const CGameArea::CObjectIdList& list = area.GetLiveList(nList);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CGameObject* pObject = AreaSearch::ResolveIn(int32_t(list.GetNext(pos)), &area);
        if (pObject != nullptr)
            fn(*pObject);
    }
}

}  // namespace

// The creatures' circles go under everything, then the objects of the back,
// ambient and front lists, then the arrows pointing at the party members
// outside the view.
void RenderAreaObjects(CGameArea& area)
{
    CVistaron* pView = &area.GetAreaView();
    ForEachIn(area, CGameArea::kListAmbient, [&](CGameObject& object) {
        if (object.GetObjectType() == CGameObject::kTypeMarker)
            object.Render(&area, pView);
    });
    for (uint8_t nList : {CGameArea::kListBack, CGameArea::kListAmbient, CGameArea::kListFront}) {
        ForEachIn(area, nList, [&](CGameObject& object) {
            if (object.GetObjectType() != CGameObject::kTypeMarker)
                object.Render(&area, pView);
        });
    }
    for (uint8_t nList : {CGameArea::kListFront, CGameArea::kListBack}) {
        ForEachIn(area, nList, [&](CGameObject& object) {
            if (object.GetObjectType() == CGameObject::kTypeSprite)
                static_cast<CGameSprite&>(object).RenderLocator(&area, pView);
        });
    }
}

int32_t CGameArea::Render(CVidMode* pTarget, int32_t nScrollDirection)
{
    // Their owners wrote the wanted states; the draw applies them.
    for (CTileSwitch* pSwitch : m_tileSwitches)
        pSwitch->Update(m_view);
    const int32_t nResult = m_view.Render(pTarget, nScrollDirection, m_pVisibility.get());
    if (nResult == 1) {
        RenderAreaObjects(*this);
        RenderFloatingTexts();
    }
    if (nResult != 2)
        m_view.RenderOverlays(pTarget);
    return nResult;
}

void CGameArea::RenderFloatingTexts()
{
    const CObjectIdList& list = m_liveLists[CGameFloatingText::kListType];
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CGameObject* pObject = AreaSearch::ResolveIn(int32_t(list.GetNext(pos)), this);
        if (pObject != nullptr)
            pObject->Render(this, &m_view);
    }
}

void CGameArea::AddNamedObject(const CString& strName, int32_t nId)
{
    if (strName.GetLength() == 0 || nId == -1)
        return;
    m_namedObjects.AddValue(strName, nId);
}

// The creature of an entry: from its embedded record, or else from the
// creature resource it names; null when neither gives one.
std::unique_ptr<CGameSprite> CGameArea::BuildActor(const uint8_t* pData, const CAreaActorRecord& entry,
                                                   const char* pszArea)
{
    uint32_t nSize = ReadLE32(entry.m_bytes + 0x8C);
    const uint8_t* pRecord = pData + ReadLE32(entry.m_bytes + 0x88);
    CResHelper<kResTypeCreature> res;
    if (nSize == 0) {
        CResRef resRef;
        resRef.SetResRef(entry.m_bytes + 0x80);
        res.SetResRef(resRef);
        if (res.Demand() == nullptr) {
            SDL_Log("Area %s: actors: no creature %s", static_cast<const char*>(m_resRef.GetResRefStr()),
                    static_cast<const char*>(resRef.GetResRefStr()));
            return nullptr;
        }
        pRecord = res.m_pRes->GetData();
        nSize = res.m_pRes->GetSize();
    }
    const uint8_t* p = entry.m_bytes;
    auto pSprite = std::make_unique<CGameSprite>(
        pRecord, nSize, ReadLE16(p + 0x2C), ExpiryFromArea(ReadLE32(p + 0x38)), ReadLE16(p + 0x3C),
        ReadLE16(p + 0x3E), ScheduleFromArea(ReadLE32(p + 0x40)), int16_t(ReadLE16(p + 0x24)),
        int16_t(ReadLE16(p + 0x26)), ReadLE16(p + 0x34), pszArea);
    if (!pSprite->IsBuilt())
        return nullptr;
    pSprite->SetPosition(CPoint{int16_t(ReadLE16(p + 0x20)), int16_t(ReadLE16(p + 0x22))});
    // An embedded record's name carries "*" first; its first character
    // stands in 0x02E.
    uint8_t name[8];
    memcpy(name, p + 0x80, 8);
    if (name[0] == '*')
        name[0] = p[0x2E];
    CResRef resRef;
    resRef.CopyResRef(name);
    pSprite->SetResRef(resRef);
    return pSprite;
}

// Objects in section order, so that every machine hands out the same
// serials: the script runner first, then object k of the file as first + k.
void CGameArea::BuildObjects(const uint8_t* pData, uint32_t nElapsed)
{
    m_pScriptRunner.reset(CGameScriptRunner::Create(CGameObject::kTypeAreaScriptRunner));
    if (m_pScriptRunner != nullptr)
        m_pScriptRunner->SetOwnerArea(this);
    if (m_pScriptRunner != nullptr) {
        for (int i = 0; i < kScriptLevels; i++)
            m_pScriptRunner->SetScriptResRef(i, AreaRecord::ReadResRef(pData + kOffScripts + 8 * i));
        m_pScriptRunner->SetArea(this);
    }

    // Each list at its size from the start, rather than regrown as it fills.
    m_actors.reserve(m_actors.size() + Count(pData, kActors));
    m_containers.reserve(m_containers.size() + Count(pData, kContainers));
    m_doors.reserve(m_doors.size() + Count(pData, kDoors));
    m_regions.reserve(m_regions.size() + Count(pData, kRegions));
    m_ambients.reserve(m_ambients.size() + Count(pData, kAmbients));
    m_spawnPoints.reserve(m_spawnPoints.size() + Count(pData, kSpawnPoints));
    m_entrances.reserve(m_entrances.size() + Count(pData, kEntrances));
    m_animations.reserve(m_animations.size() + Count(pData, kAnimations));
    m_tiledObjects.reserve(m_tiledObjects.size() + Count(pData, kTiledObjects));
    // Every object but the entrances joins a list, and the circles object.
    uint32_t nListed = 1;
    for (int n : {kActors, kContainers, kDoors, kRegions, kAmbients, kSpawnPoints, kAnimations, kTiledObjects})
        nListed += Count(pData, n);
    m_pendingAdd.reserve(m_pendingAdd.size() + nListed);

    uint32_t nNow = AreaSearch::GameTime();
    // The area's name each creature is told, made once for all of them.
    const CString strArea = m_resRef.GetResRefStr();
    const uint8_t* pActors = Section(pData, kActors);
    for (uint32_t i = 0; i < Count(pData, kActors); i++) {
        CAreaActorRecord entry;
        memcpy(entry.m_bytes, pActors + size_t(i) * CAreaActorRecord::kSize, CAreaActorRecord::kSize);
        uint32_t nExpiry = ReadLE32(entry.m_bytes + 0x38);
        if (nExpiry != uint32_t(-1) && uint64_t(nExpiry) * 15 <= nNow)
            continue;
        std::unique_ptr<CGameSprite> pSprite = BuildActor(pData, entry, strArea);
        if (pSprite == nullptr)
            continue;
        pSprite->ApplyAreaActorEntry(entry);
        PlaceObject(pSprite.get(), pSprite->IsAlive() ? kListFront : kListBack);
        AddNamedObject(pSprite->GetScriptName(), pSprite->GetId());
        Own(this, m_actors, std::move(pSprite));
    }

    const uint8_t* pPoints = Section(pData, kPoints);
    const uint8_t* pCells = Section(pData, kCells);
    const uint8_t* pItems = Section(pData, kItems);
    const uint8_t* p = Section(pData, kContainers);
    for (uint32_t i = 0; i < Count(pData, kContainers); i++, p += kRecordSize[kContainers]) {
        auto pObject = std::make_unique<CGameContainer>(this, p, pPoints + 4 * size_t(ReadLE32(p + 0x50)),
                                                        ReadLE16(p + 0x54),
                                                        pItems + CItemRecord::kSize * size_t(ReadLE32(p + 0x40)),
                                                        ReadLE16(p + 0x44));
        AddNamedObject(pObject->m_strName, pObject->GetId());
        PlaceObject(pObject.get(), kListBack);
        Own(this, m_containers, std::move(pObject));
    }
    p = Section(pData, kDoors);
    for (uint32_t i = 0; i < Count(pData, kDoors); i++, p += kRecordSize[kDoors]) {
        Own(this, m_doors, std::make_unique<CGameDoor>(this, p, pPoints, pCells));
        AddNamedObject(m_doors.back()->m_strName, m_doors.back()->GetId());
        PlaceObject(m_doors.back().get(), kListBack);
    }
    p = Section(pData, kRegions);
    for (uint32_t i = 0; i < Count(pData, kRegions); i++, p += kRecordSize[kRegions]) {
        Own(this, m_regions, std::make_unique<CGameTrigger>(this, p, pPoints));
        PlaceObject(m_regions.back().get(), kListBack);
    }
    p = Section(pData, kAmbients);
    for (uint32_t i = 0; i < Count(pData, kAmbients); i++, p += kRecordSize[kAmbients]) {
        Own(this, m_ambients, std::make_unique<CGameAmbient>(this, p));
        AddNamedObject(m_ambients.back()->m_strName, m_ambients.back()->GetId());
        PlaceObject(m_ambients.back().get(), kListAmbient);
    }
    p = Section(pData, kSpawnPoints);
    for (uint32_t i = 0; i < Count(pData, kSpawnPoints); i++, p += kRecordSize[kSpawnPoints]) {
        Own(this, m_spawnPoints, std::make_unique<CGameSpawnPoint>(this, p));
        // The back list, where the effects that track spawn points look.
        PlaceObject(m_spawnPoints.back().get(), kListBack);
    }
    p = Section(pData, kEntrances);
    for (uint32_t i = 0; i < Count(pData, kEntrances); i++, p += kRecordSize[kEntrances]) {
        auto pEntrance = std::make_unique<CAreaEntrance>();
        memcpy(pEntrance->m_record, p, sizeof pEntrance->m_record);
        AreaRecord::ReadName(pEntrance->m_strName, p);
        pEntrance->m_pt = AreaRecord::ReadPoint(p + 0x20);
        pEntrance->m_nFacing = ReadLE16(p + 0x24);
        m_entrances.push_back(std::move(pEntrance));
    }
    p = Section(pData, kAnimations);
    for (uint32_t i = 0; i < Count(pData, kAnimations); i++, p += kRecordSize[kAnimations]) {
        Own(this, m_animations, std::make_unique<CGameAreaAnimation>(this, p));
        PlaceObject(m_animations.back().get(), kListAmbient);
    }
    p = Section(pData, kTiledObjects);
    for (uint32_t i = 0; i < Count(pData, kTiledObjects); i++, p += kRecordSize[kTiledObjects]) {
        Own(this, m_tiledObjects, std::make_unique<CGameTiledObject>(this, p, pCells));
        PlaceObject(m_tiledObjects.back().get(), kListBack);
    }
    p = Section(pData, kVariables);
    for (uint32_t i = 0; i < Count(pData, kVariables); i++, p += kRecordSize[kVariables]) {
        CGameVariable variable;
        memcpy(&variable, p, sizeof variable);
        m_variables.Add(variable);
    }
    p = Section(pData, kNotes);
    for (uint32_t i = 0; i < Count(pData, kNotes); i++, p += kRecordSize[kNotes])
        m_notes.Add(p);
    ReadExploredBits(Section(pData, kExplored), Count(pData, kExplored));

    const uint8_t* pProjectiles = pData + ReadLE32(pData + kOffProjectiles);
    for (uint32_t i = 0; i < ReadLE32(pData + kOffProjectiles + 4); i++, pProjectiles += kProjectileSize) {
        // It stands in its list like any projectile; time away may end it.
        CProjectileArea* pProjectile = CProjectile::LoadAreaProjectile(
            this, pProjectiles, pData + ReadLE32(pProjectiles + 0x08), ReadLE16(pProjectiles + 0x0C), nElapsed);
        if (pProjectile != nullptr)
            (void)pProjectile->PassTime(nElapsed);
    }
    // Last, so that the file's objects keep their serials: the object that
    // draws the creatures' circles. It stays in the table and the ambient
    // list until the area goes.
    auto* pCircles = new CGameSelectionCircles;
    pCircles->AddToArea(this, CPoint(0, 0), 0, kListAmbient);
    if (pCircles->GetId() == -1)
        delete pCircles;
}

namespace {

// Writes the points at p and returns p past them.
uint8_t* WritePoints(uint8_t* p, const CPointList& points)
{
    for (const CPoint& pt : points) {
        AreaRecord::WritePoint(p, pt);
        p += 4;
    }
    return p;
}

}  // namespace

// The file being written: one block that becomes the resource's data. The
// header, the sections and the projectile entries have sizes known before
// anything is written and stand at fixed places; the creature and effect
// records follow them as they are made.
struct CAreaFileOut {
    uint8_t* m_pData = nullptr;                // malloc'd; the caller takes it
    uint32_t m_nSize = 0;                      // bytes written so far
    size_t m_nCapacity = 0;                    // bytes of the block
    uint32_t m_nAt[kSectionCount] = {};        // where each section starts
    uint32_t m_nCount[kSectionCount] = {};     // its records
    uint32_t m_nProjectilesAt = 0;             // where the projectile entries start
    uint32_t m_nProjectiles = 0;               // armed traps written
    std::vector<CGameSprite*> m_actors;        // in entry order
    std::vector<CProjectile*> m_traps;         // in entry order

    CAreaFileOut() = default;
    CAreaFileOut(const CAreaFileOut&) = delete;
    CAreaFileOut& operator=(const CAreaFileOut&) = delete;
    ~CAreaFileOut() { free(m_pData); }

    uint8_t* Record(int n, size_t i) { return m_pData + m_nAt[n] + i * kRecordSize[n]; }
    // Room for nBytes more past the end, the block at least doubling when it
    // grows; false when no memory is left.
    bool Reserve(size_t nBytes)
    {
        const size_t nNeeded = size_t(m_nSize) + nBytes;
        if (nNeeded <= m_nCapacity)
            return true;
        const size_t nCapacity = std::max(nNeeded, 2 * m_nCapacity);
        auto* pData = static_cast<uint8_t*>(realloc(m_pData, nCapacity));
        if (pData == nullptr)
            return false;
        m_pData = pData;
        m_nCapacity = nCapacity;
        return true;
    }
    bool Append(const std::vector<uint8_t>& bytes)
    {
        if (!Reserve(bytes.size()))
            return false;
        if (!bytes.empty())
            memcpy(m_pData + m_nSize, bytes.data(), bytes.size());
        m_nSize += uint32_t(bytes.size());
        return true;
    }
};

// Counts every section's records and places them one after the other from
// the end of the header, the projectile entries last.
void CGameArea::LayOutFile(CAreaFileOut& out, uint32_t nExplored) const
{
    size_t nPoints = 0, nCells = 0, nItems = 0;
    for (auto& pContainer : m_containers) {
        nPoints += pContainer->m_outline.size();
        nItems += pContainer->CountItems();
    }
    for (auto& pDoor : m_doors) {
        nPoints += pDoor->m_openOutline.size() + pDoor->m_closedOutline.size();
        nCells += pDoor->m_openCells.size() + pDoor->m_closedCells.size();
    }
    for (auto& pRegion : m_regions)
        nPoints += pRegion->m_outline.size();
    for (auto& pTiled : m_tiledObjects)
        nCells += pTiled->m_openCells.size() + pTiled->m_closedCells.size();
    const size_t counts[kSectionCount] = {
        out.m_actors.size(), m_containers.size(), nItems, nPoints, m_doors.size(), nCells, m_regions.size(),
        m_ambients.size(), m_spawnPoints.size(), m_entrances.size(), m_animations.size(),
        m_tiledObjects.size(), size_t(m_variables.GetCount()), size_t(m_notes.GetCount()), nExplored};
    uint32_t nPos = kHeaderSize;
    for (int n = 0; n < kSectionCount; n++) {
        out.m_nAt[n] = nPos;
        out.m_nCount[n] = uint32_t(counts[n]);
        nPos += uint32_t(counts[n] * kRecordSize[n]);
    }
    out.m_nProjectilesAt = nPos;
    out.m_traps = GetTraps();
    out.m_nProjectiles = uint32_t(out.m_traps.size());
    out.m_nSize = nPos + out.m_nProjectiles * kProjectileSize;
}

// The whole file of the live state, every section written once into its
// place.
bool CGameArea::WriteFile(CAreaFileOut& out)
{
    uint8_t* pExplored = nullptr;
    uint32_t nExplored = 0;
    m_pVisibility->GetExploredBits(pExplored, nExplored);
    std::unique_ptr<uint8_t, decltype(&free)> pExploredOwned(pExplored, free);
    if (nExplored == 0 && m_pVisibility->GetWidth() * m_pVisibility->GetHeight() != 0) {
        SDL_Log("Area %s: no memory for its explored cells; not saved", static_cast<const char*>(m_resRef.GetResRefStr()));
        return false;
    }
    const std::vector<uint8_t> fileExplored = FileExploredBits(pExplored, nExplored);
    nExplored = uint32_t(fileExplored.size());
    // The creatures on their way here follow the area's own.
    out.m_actors.reserve(m_actors.size() + m_transitActors.size());
    for (auto& pSprite : m_actors)
        out.m_actors.push_back(pSprite.get());
    for (int32_t nId : m_transitActors) {
        CGameObject* pObject;
        auto* pSprite = CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
        if (pSprite != nullptr && pSprite->GetArea() == nullptr)
            out.m_actors.push_back(pSprite);
    }
    LayOutFile(out, nExplored);
    // Room for creature records of a usual size up front; larger ones grow
    // the block.
    constexpr size_t kCreatureGuess = 2048;
    if (!out.Reserve(out.m_actors.size() * kCreatureGuess)) {
        SDL_Log("Area %s: no memory for its file; not saved", static_cast<const char*>(m_resRef.GetResRefStr()));
        return false;
    }
    memset(out.m_pData, 0, kHeaderSize);
    if (nExplored != 0)
        memcpy(out.m_pData + out.m_nAt[kExplored], fileExplored.data(), nExplored);

    // The creatures are written against this area.
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CGameArea* pWasCurrent = pGame != nullptr ? pGame->GetCurrentArea() : nullptr;
    if (pGame != nullptr)
        pGame->SetCurrentArea(this);
    bool bRoom = true;
    std::vector<uint8_t> record;  // one creature record at a time
    for (size_t i = 0; i < out.m_actors.size() && bRoom; i++) {
        std::unique_ptr<CAreaActorRecord> pEntry(out.m_actors[i]->BuildAreaActorEntry(record));
        WriteLE32(pEntry->m_bytes + 0x88, out.m_nSize);
        memcpy(out.Record(kActors, i), pEntry->m_bytes, CAreaActorRecord::kSize);
        bRoom = out.Append(record);
    }
    if (pGame != nullptr)
        pGame->SetCurrentArea(pWasCurrent);
    if (!bRoom) {
        SDL_Log("Area %s: no memory for its file; not saved", static_cast<const char*>(m_resRef.GetResRefStr()));
        return false;
    }

    // Ranges in object order: container points, door outlines, region
    // points; door cells, tiled-object cells; container items.
    uint8_t* pPoints = out.Record(kPoints, 0);
    uint8_t* pCells = out.Record(kCells, 0);
    uint32_t nItem = 0;
    auto pointIndex = [&](const uint8_t* pAt, int n) { return uint32_t((pAt - out.Record(n, 0)) / 4); };
    for (size_t i = 0; i < m_containers.size(); i++) {
        const CGameContainer& container = *m_containers[i];
        uint8_t* p = out.Record(kContainers, i);
        container.Marshal(p);
        WriteLE32(p + 0x40, nItem);
        WriteLE32(p + 0x50, pointIndex(pPoints, kPoints));
        pPoints = WritePoints(pPoints, container.m_outline);
        for (int k = 0; k < container.GetItemCount(); k++) {
            // Emptied slots are not written (the record counts the items).
            if (const CItem* pItem = container.PeekItem(k))
                pItem->GetItemRecord(out.Record(kItems, nItem++));
        }
    }
    for (size_t i = 0; i < m_doors.size(); i++) {
        const CGameDoor& door = *m_doors[i];
        uint8_t* p = out.Record(kDoors, i);
        door.Marshal(p);
        WriteLE32(p + 0x2C, pointIndex(pPoints, kPoints));
        pPoints = WritePoints(pPoints, door.m_openOutline);
        WriteLE32(p + 0x34, pointIndex(pPoints, kPoints));
        pPoints = WritePoints(pPoints, door.m_closedOutline);
        WriteLE32(p + 0x3C, pointIndex(pCells, kCells));
        pCells = WritePoints(pCells, door.m_openCells);
        WriteLE32(p + 0x44, pointIndex(pCells, kCells));
        pCells = WritePoints(pCells, door.m_closedCells);
    }
    for (size_t i = 0; i < m_regions.size(); i++) {
        uint8_t* p = out.Record(kRegions, i);
        m_regions[i]->Marshal(p);
        WriteLE32(p + 0x2C, pointIndex(pPoints, kPoints));
        pPoints = WritePoints(pPoints, m_regions[i]->m_outline);
    }
    for (size_t i = 0; i < m_ambients.size(); i++)
        m_ambients[i]->Marshal(out.Record(kAmbients, i));
    for (size_t i = 0; i < m_spawnPoints.size(); i++)
        m_spawnPoints[i]->Marshal(out.Record(kSpawnPoints, i));
    for (size_t i = 0; i < m_entrances.size(); i++)
        memcpy(out.Record(kEntrances, i), m_entrances[i]->m_record, sizeof m_entrances[i]->m_record);
    for (size_t i = 0; i < m_animations.size(); i++)
        m_animations[i]->Marshal(out.Record(kAnimations, i));
    for (size_t i = 0; i < m_tiledObjects.size(); i++) {
        uint8_t* p = out.Record(kTiledObjects, i);
        m_tiledObjects[i]->Marshal(p);
        WriteLE32(p + 0x2C, pointIndex(pCells, kCells));
        pCells = WritePoints(pCells, m_tiledObjects[i]->m_openCells);
        WriteLE32(p + 0x34, pointIndex(pCells, kCells));
        pCells = WritePoints(pCells, m_tiledObjects[i]->m_closedCells);
    }
    CGameVariable* pVariables = nullptr;
    uint32_t nVariables = 0;
    m_variables.Export(pVariables, nVariables);
    if (nVariables != 0)
        memcpy(out.Record(kVariables, 0), pVariables, size_t(nVariables) * sizeof(CGameVariable));
    delete[] pVariables;
    for (int i = 0; i < m_notes.GetCount(); i++)
        memcpy(out.Record(kNotes, size_t(i)), m_notes.GetNote(i).m_record, CGameAreaNotes::kRecordSize);

    // The armed traps' entries, their effect records after the creatures'.
    std::vector<uint8_t> effects;
    uint32_t nTrap = 0;
    for (CProjectile* pProjectile : out.m_traps) {
        std::unique_ptr<uint8_t[]> pEntry(pProjectile->MarshalAreaEntry(effects));
        WriteLE32(pEntry.get() + 0x08, out.m_nSize);
        memcpy(out.m_pData + out.m_nProjectilesAt + nTrap * kProjectileSize, pEntry.get(), kProjectileSize);
        nTrap++;
        if (!out.Append(effects)) {
            SDL_Log("Area %s: no memory for its file; not saved", static_cast<const char*>(m_resRef.GetResRefStr()));
            return false;
        }
    }
    MarshalHeader(out.m_pData);
    for (int n = 0; n < kSectionCount; n++) {
        WriteLE32(out.m_pData + kOffSections + 8 * n, out.m_nAt[n]);
        WriteLE32(out.m_pData + kOffSections + 8 * n + 4, out.m_nCount[n]);
    }
    WriteLE32(out.m_pData + kOffProjectiles, out.m_nProjectilesAt);
    WriteLE32(out.m_pData + kOffProjectiles + 4, out.m_nProjectiles);
    return true;
}

std::vector<CProjectile*> CGameArea::GetTraps() const
{
    std::vector<CProjectile*> traps;
    auto take = [&](int32_t nId, bool bPending) {
        CGameObject* pObject;
        if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetArea() != this)
            return;
        // An addition of an object that already holds a node is dropped.
        if (bPending && pObject->GetListNode() != nullptr)
            return;
        if (auto* pProjectile = dynamic_cast<CProjectile*>(pObject); pProjectile != nullptr && pProjectile->IsTrap())
            traps.push_back(pProjectile);
    };
    for (const CObjectIdList& list : m_liveLists)
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            take(int32_t(list.GetNext(pos)), false);
    for (const CPendingAdd& a : m_pendingAdd)
        take(a.m_nId, true);
    return traps;
}

std::vector<uint8_t> CGameArea::Marshal()
{
    CAreaFileOut out;
    if (!WriteFile(out))
        return {};
    return std::vector<uint8_t>(out.m_pData, out.m_pData + out.m_nSize);
}

void CGameArea::MarshalHeader(uint8_t* p) const
{
    memcpy(p, kSignature, 8);
    m_layout.GetResRef(p + kOffLayout);
    WriteLE16(p + kOffWidth, m_nWidth);
    WriteLE16(p + kOffHeight, m_nHeight);
    WriteLE16(p + kOffType, m_nAreaType);
    WriteLE32(p + kOffFlags, m_dwHeaderFlags);
    for (int i = 0; i < 4; i++)
        WriteLE16(p + kOffWeather + 2 * i, m_nWeather[i]);
    for (int i = 0; i < 2; i++) {
        WriteLE16(p + kOffRestChance + 2 * i, m_nRestChance[i]);
        m_restMovie[i].GetResRef(p + kOffRestMovie + 8 * i);
        m_ambient[i].GetResRef(p + kOffAmbient + 8 * i);
        WriteLE16(p + kOffAmbientVolume + 2 * i, m_nAmbientVolume[i]);
    }
    WriteLE32(p + kOffTimeStored, m_nTimeStored);
    for (int i = 0; i < kSongSlots; i++)
        WriteLE32(p + kOffSongs + 4 * i, m_songs[i]);
    if (m_pScriptRunner != nullptr)
        for (int i = 0; i < kScriptLevels; i++)
            m_pScriptRunner->GetScriptResRef(i).GetResRef(p + kOffScripts + 8 * i);
    for (int i = 0; i < kRestCreatures; i++)
        m_restCreatures[i].GetResRef(p + kOffRestCreatures + 8 * i);
    WriteLE16(p + kOffRestNumber, m_nRestCreatureNumber);
    WriteLE32(p + kOffRestLifetime, m_nRestLifetime);
    for (int i = 0; i < 2; i++)
        m_lightMapName[i].GetResRef(p + kOffLightMaps + 8 * i);
}

bool CGameArea::SaveToResource()
{
    if (!m_bLoaded)
        return false;
    // The time goes into the file; a failed write keeps the old one, so
    // that no later unload takes the area for stored a moment ago.
    const uint32_t nWasStored = m_nTimeStored;
    m_nTimeStored = AreaSearch::GameTime();
    CAreaFileOut out;
    CRes* pRes = WriteFile(out) ? GetResObject(m_resRef, kResTypeArea, true) : nullptr;
    if (pRes == nullptr) {
        m_nTimeStored = nWasStored;
        return false;
    }
    // The resource keeps the block itself, without the room left over.
    if (out.m_nCapacity > size_t(out.m_nSize) + 4096)
        if (auto* pData = static_cast<uint8_t*>(realloc(out.m_pData, out.m_nSize)))
            out.m_pData = pData;
    pRes->SetData(out.m_pData, out.m_nSize, 0, false);
    out.m_pData = nullptr;
    m_transitActors.clear();
    return true;
}

void CGameArea::AddTransitActor(int32_t nId)
{
    if (std::find(m_transitActors.begin(), m_transitActors.end(), nId) == m_transitActors.end())
        m_transitActors.push_back(nId);
}
