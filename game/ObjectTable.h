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

class CGameObject;

class CObjectTable {
public:
    static constexpr int16_t kCapacity = 0x7FFF;

    CObjectTable();
    // Destroys every registered object; the counters stay.
    ~CObjectTable();
    CObjectTable(const CObjectTable&) = delete;
    CObjectTable& operator=(const CObjectTable&) = delete;

    static uint8_t GetObject(int32_t nId, CGameObject*& pObject);
    // Registers the object and gives it its id (its own specifier's
    // instance). 0, or -1 with a log line when no slot is free.
    static int32_t Add(int32_t& nId, CGameObject* pObject);
    static uint8_t Delete(int32_t nId);
    // Destroys the slot's object and puts pObject under the same id; nothing
    // is announced to other players.
    static uint8_t ReplaceObject(int32_t nId, CGameObject* pObject);
    // Destroys every registered object, empties the table and the game's
    // remote-id map; the next id handed out is 0.
    static void Clean();
    // The id of the live slot whose serial is nSerial, -1 when none.
    static int32_t FindIdBySerial(int16_t nSerial);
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

private:
    static uint8_t CheckId(int32_t nId, int16_t& nIndex);
    static void Announce(int32_t nId, CGameObject* pObject);
};
