#pragma once

// The one table that turns object ids into game objects. Every game object
// is registered here when it is made and known to every other object only
// by its id, resolved at each use.
//
// Object id (signed 32 bits): bits 16..30 the slot (0..32766), bits 0..15
// the serial of the slot's occupant; -1 is no object. A freed or reused slot
// carries another serial, so an old id is told apart as stale.
//
// Results: 0 found, 2 stale (the slot was freed or reused), 3 invalid (-1,
// beyond the highest slot, a negative serial, a serial not yet handed out).
//
// The state is process-wide: the member of the game object holds no data.
// The table owns the registered objects only for Clean, ReplaceObject and
// its destructor; Delete frees the slot and leaves the object to its caller.

#include <cstdint>
#include <vector>

#include "app/Mesoth.h"
#include "script/GameObject.h"

class COstrelMesoth;
class CGameArea;
extern COstrelMesoth* g_pOstrelMesoth;

// One slot of the table: the occupant's serial (-1 when free) and the
// occupant. Serials fit 16 bits but are kept in a full word: updating a
// 16-bit half costs an addition and deletion pair about twice.
struct CObjectTableSlot {
    int32_t m_nSerial = -1;           // serial of the occupant; -1 free
    CGameObject* m_pObject = nullptr; // the occupant; owned only for emptying
};

class CObjectTable {
public:
    static constexpr int16_t kCapacity = 0x7FFF;

    CObjectTable();
    // Destroys every registered object; the counters stay.
    ~CObjectTable();
    // Deletes every object still registered, highest slot first.
    void DeleteAll();
    CObjectTable(const CObjectTable&) = delete;
    CObjectTable& operator=(const CObjectTable&) = delete;

    // A bounds test and one array access: it runs on every path of the game.
    static uint8_t GetObject(int32_t nId, CGameObject*& pObject)
    {
        int32_t nIndex = LiveSlot(nId);
        if (nIndex >= 0) {
            pObject = s_slots[nIndex].m_pObject;
            return 0;
        }
        pObject = nullptr;
        int16_t nSlot;
        return CheckId(nId, nSlot);
    }
    // Registers the object and gives it its id (its own specifier's
    // instance). 0, or -1 with a log line when no slot is free.
    // Objects come and go all the time in play: the common path is inline
    // and only a session's book-keeping is a call.
    static int32_t Add(int32_t& nId, CGameObject* pObject)
    {
        int32_t nResult = Register(nId, pObject);
        if (nResult == 0 && IsSessionOpen())
            Announce(nId, pObject);
        return nResult;
    }
    static uint8_t Delete(int32_t nId)
    {
        int32_t nIndex = LiveSlot(nId);
        if (nIndex < 0) {
            int16_t nSlot;
            return CheckId(nId, nSlot);
        }
        // Without the application there is neither a session nor a
        // remote-id map to keep in step.
        if (g_pOstrelMesoth != nullptr)
            DeleteInGame(nId, nIndex);
        else
            FreeSlot(nIndex);
        return 0;
    }
    // Destroys the slot's object and puts pObject under the same id; nothing
    // is announced to other players.
    static uint8_t ReplaceObject(int32_t nId, CGameObject* pObject);
    // Destroys every registered object, empties the table and the game's
    // remote-id map; the next id handed out is 0.
    static void Clean();
    // The id of the live slot whose serial is nSerial, -1 when none.
    static int32_t FindIdBySerial(int16_t nSerial);
    // The ids of the live objects that stand in the area, in slot order.
    static std::vector<int32_t> GetIdsInArea(const CGameArea* pArea);
    static uint16_t GetNextSerial();

    static void SplitId(int32_t nId, int16_t& nIndex, int16_t& nSerial)
    {
        nIndex = int16_t((nId >> 16) & 0x7FFF);
        nSerial = int16_t(nId & 0xFFFF);
    }
    static int32_t MakeId(int16_t nIndex, int16_t nSerial)
    {
        return int32_t(uint32_t(int32_t(nIndex)) << 16) | int32_t(nSerial);
    }

    // ---- Fetching ahead ----
    // Asks the memory for the slot an id names, for a walk over many ids
    // that looks one up a few turns later. Any id will do: it only fetches.
    static void PrefetchSlot(int32_t nId) { __builtin_prefetch(&s_slots[(nId >> 16) & 0x7FFF]); }

private:
    static constexpr int16_t kFreeSerial = -1;
    using CSlot = CObjectTableSlot;

    // The slot of a live id, -1 for any other. A live slot's serial was
    // handed out since the last emptying; free slots, every slot above the
    // highest and the guard slot 32767 (the slot part of id -1) hold -1,
    // which no zero-extended 16-bit serial equals. One comparison is then
    // the whole test on the path that every lookup takes.
    static int32_t LiveSlot(int32_t nId)
    {
        int32_t nIndex = (nId >> 16) & 0x7FFF;
        return s_slots[nIndex].m_nSerial == (nId & 0xFFFF) ? nIndex : -1;
    }
    // The full verdict, also for ids that are not live.
    static uint8_t CheckId(int32_t nId, int16_t& nIndex)
    {
        if (nId == -1)
            return 3;
        int16_t nSerial;
        SplitId(nId, nIndex, nSerial);
        if (nIndex > s_state.m_nHighestSlot || nSerial < 0)
            return 3;
        if (!s_state.m_bSerialWrapped && nSerial >= s_state.m_nNextSerial)
            return 3;
        return s_slots[nIndex].m_nSerial != nSerial ? 2 : 0;
    }
    static bool IsSessionOpen()
    {
        return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
    }
    // Takes a slot and the next serial for the object and gives it its id.
    static int32_t Register(int32_t& nId, CGameObject* pObject)
    {
        int32_t nIndex = s_state.m_nFreeTop;
        if (nIndex >= 0) {
            int32_t nFree = s_state.m_nFreeCount;
            if (nFree != 0) {
                s_state.m_nFreeTop = s_state.m_freeSlots[nFree - 1];
                s_state.m_nFreeCount = nFree - 1;
            } else
                s_state.m_nFreeTop = -1;
        } else if (s_state.m_nHighestSlot + 1 < kCapacity)
            nIndex = ++s_state.m_nHighestSlot;
        else
            return RefuseFull(nId);
        int32_t nSerial = s_state.m_nNextSerial;
        nId = MakeId(int16_t(nIndex), int16_t(nSerial));
        s_slots[nIndex].m_nSerial = nSerial;
        s_slots[nIndex].m_pObject = pObject;
        if (++s_state.m_nNextSerial > 0x7FFF) {
            s_state.m_nNextSerial = 0;
            s_state.m_bSerialWrapped = true;
        }
        pObject->SetId(nId);
        return 0;
    }
    static int32_t RefuseFull(int32_t& nId);
    static void Announce(int32_t nId, CGameObject* pObject);
    static void FreeSlot(int32_t nIndex)
    {
        // The occupant of a free slot is never read: its serial says free.
        s_slots[nIndex].m_nSerial = kFreeSerial;
        int32_t nTop = s_state.m_nFreeTop;
        if (nTop >= 0)
            s_state.m_freeSlots[s_state.m_nFreeCount++] = nTop;
        s_state.m_nFreeTop = nIndex;
    }
    static void DeleteInGame(int32_t nId, int32_t nIndex);

    // The whole table is one static block, never reallocated. The slot past
    // the last is never handed out and stays free: it lets any 15-bit slot
    // number be read without a bounds test. Defined in ObjectTable.cpp: its
    // initial contents are half a megabyte that every includer would repeat.
    static CSlot s_slots[kCapacity + 1];
    // The table's counters and its freed slots below the highest, most
    // recently freed first to be taken again. They sit together so that all
    // are reached from one base address: a counter's store and reload then
    // forward sooner than a counter addressed on its own.
    //
    // The most recently freed slot is kept apart from the older ones: an
    // addition right after a deletion (objects come and go all the time)
    // then reads one stored value, with no count to read back and write
    // again on both sides. The older ones are a stack rather than links
    // through the slots, so that taking one waits on one stored count, not
    // on a link stored through it.
    struct CState {
        int32_t m_nFreeTop = -1;      // the slot freed last, -1 when none
        int32_t m_nFreeCount = 0;     // entries of m_freeSlots in use
        int32_t m_nNextSerial = 0;    // serial of the next addition, 0..32767
        int32_t m_nHighestSlot = -1;  // highest slot taken since the last emptying
        // Set when the serials ran past 32767 and started again at 0: from
        // then on every serial counts as handed out until the next emptying,
        // and only the slot's own serial tells a stale id.
        bool m_bSerialWrapped = false;
        int32_t m_freeSlots[kCapacity];
    };
    static CState s_state;
};
