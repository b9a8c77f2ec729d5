#pragma once

// Resource classes of the game's own formats. Each checks, when first
// demanded, that the data begins with its signature (bytes 0-3) and an
// accepted version (bytes 4-7); some keep pointers to the sections their
// users read. Numbers are little-endian; "u32 at n" is the 32-bit field at
// byte n of the data.
//
//   class    type  signature        versions
//   CResWED  1001  "WED "           "V1.3"
//   CResCHU  1002  "CHUI"           "V1  "
//   CResITM  1005  "ITM "           "V1  "
//   CResSPL  1006  "SPL "           "V1  "
//   CResCRE  1009  "CRE "           "V1.0"
//   CResARE  1010  "AREA"           "V1.0"
//   CResDLG  1011  "DLG "           "V1.0"
//   CResGAM  1013  "GAME"           "V2.0" "V1.1" "V2.1"
//   CResSTO  1014  "STOR" "STOO"    "V1.0"
//   CResWMP  1015  "WMAP"           "V1.0"
//   CResEFF  1016  "EFF "           "V2.0"
//   CResCHR  1018  "CHR "           "V1.0" "V2.0" "V2.1"
//   CResBIO  1022  any non-null data
//
// Area layout (WED) header, as far as it is read here:
//   8  u32 overlay count        12 u32 door count
//  16  u32 overlays offset      20 u32 secondary header offset
//  24  u32 doors offset         28 u32 door tile cells offset
// Overlay entry (24 bytes): 0 u16 width, 2 u16 height, 16 u32 tile map
//   offset, 20 u32 tile index lookup offset. Tile-map entry: 10 bytes.
//   Door entry: 26 bytes.
// Secondary header (20 bytes): 0 u32 polygon count, 4 u32 polygons offset,
//   8 u32 vertices offset, 12 u32 wall groups offset, 16 u32 polygon index
//   table offset.
// Wall polygon (18 bytes): 0 u32 first vertex, 4 u32 vertex count, 8 u8
//   flags (0x01 base line, 0x02 inactive, 0x04 the first two vertices are
//   the base line only, 0x08 convex fill), 9 u8 height, 10 u16 min x,
//   12 u16 max x, 14 u16 min y, 16 u16 max y. Vertex (4 bytes): u16 x, u16 y.
// Wall group (4 bytes), one per 640 x 480 block of the area, row by row:
//   0 u16 first entry, 2 u16 entry count in the polygon index table, whose
//   entries are u16 polygon numbers. Neither the groups, the index table nor
//   the vertices carry a count: each read is checked against the data's end.
//
// Panel file (CHU) header: 8 u32 window count, 12 u32 control table offset,
//   16 u32 windows offset. Window entry (28 bytes): 14 u16 control count,
//   24 u16 first control. Control table entry (8 bytes): u32 offset of the
//   control's record, u32 its length (an empty record counts as damage).
//
// Item and spell header: 100 u32 abilities offset, 104 u16 ability count,
//   106 u32 effects offset, 112 u16 global-effect count (an item's equipping
//   effects, a spell's casting effects: the first ones of the effect table). Ability: 56
//   bytes for items, 40 for spells; 30 u16 effect count, 32 u16 first effect.
//   Effect: 48 bytes.
//
// Every offset and count used is checked against the data: a resource whose
// header or kept sections reach outside it is refused with a log line, and
// an accessor whose entry would lie outside it returns null.

#include <cstdint>

#include "resource/Res.h"

// The signatures and versions a class accepts (null-terminated lists).
struct CResFormat {
    int32_t m_nType;                  // the resource type, for log lines
    const char* m_apszSignatures[3];  // accepted bytes 0-3
    const char* m_apszVersions[4];    // accepted bytes 4-7
};

// Area layout: tile overlays, doors, wall polygons.
class CResWED : public CRes {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;

    uint32_t GetDoorCount() const;
    uint8_t* GetOverlay(uint32_t nIndex) const;
    uint8_t* GetTileMapEntry(uint32_t nOverlay, int32_t x, int32_t y) const;
    uint8_t* GetTileMapEntry(uint32_t nOverlay, uint32_t nIndex) const;
    uint8_t* GetTileIndexLookup(uint32_t nOverlay) const;
    uint8_t* GetDoors() const;
    uint8_t* GetDoor(uint32_t nIndex) const;
    uint8_t* GetDoorTileCells() const;
    uint8_t* GetPolygonIndexTable() const;

    // ---- Wall data: null (or false) for an entry outside the data ----
    uint32_t GetPolygonCount() const;
    // The 18-byte wall polygon n, null when n is not below the count.
    uint8_t* GetWallPolygon(uint32_t n) const;
    // The group (first, count) of block n; false when it lies outside the data.
    bool GetWallGroup(uint32_t n, uint16_t& nFirst, uint16_t& nCount) const;
    // Entries nFirst .. nFirst + nCount - 1 of the polygon index table, null
    // when any of them lies outside the data.
    const uint8_t* GetPolygonIndexes(uint32_t nFirst, uint32_t nCount) const;
    // nCount vertices from nFirst, null when any lies outside the data.
    const uint8_t* GetVertices(uint32_t nFirst, uint32_t nCount) const;

    uint8_t* m_pHeader = nullptr;          // the data itself
    uint8_t* m_pOverlays = nullptr;        // overlay entries
    uint8_t* m_pSecondaryHeader = nullptr; // polygon and wall-group offsets
    uint8_t* m_pWallGroups = nullptr;      // wall groups
    uint8_t* m_pPolygons = nullptr;        // wall polygons
    uint8_t* m_pVertices = nullptr;        // polygon vertices

private:
    // The address nOffset bytes into the data when nSize bytes fit there.
    uint8_t* At(uint64_t nOffset, uint64_t nSize) const;
};

// Panel file: windows and their controls.
class CResCHU : public CRes {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;

    uint32_t GetWindowCount() const;
    uint8_t* GetWindow(uint32_t nIndex) const;
    uint16_t GetControlCount(uint32_t nWindow) const;
    // The control's record, all of it inside the data, and its length from
    // the control table in *pnLength when asked; null when it is missing.
    uint8_t* GetControl(uint32_t nWindow, uint32_t nControl, uint32_t* pnLength = nullptr) const;

    uint8_t* m_pHeader = nullptr;       // the data itself
    uint8_t* m_pWindows = nullptr;      // window entries
    uint8_t* m_pControlTable = nullptr; // offset and length of every control record
};

// What items and spells share: abilities that each own a run of effects.
class CResAbilities : public CRes {
public:
    void OnRelease() override;

    uint8_t* GetAbility(uint32_t nIndex) const;
    uint8_t* GetAbilityEffect(uint32_t nAbility, uint32_t nEffect) const;
    uint16_t GetAbilityEffectCount(uint32_t nAbility) const;
    // The item's equipping effects or the spell's casting effects: the
    // first u16-at-112 records of the effect table. The count is -1 while
    // not parsed; a record outside the data is null.
    int32_t GetGlobalEffectCount() const;
    uint8_t* GetGlobalEffect(uint32_t nIndex) const;
    // The same records for a reader that walks them all: the first, and in
    // nInside how many of them, one after another, lie inside the data
    // (the count at 112 at most). Null and 0 while not parsed.
    static constexpr uint32_t kEffectRecordSize = 48;
    const uint8_t* GetGlobalEffects(uint32_t& nInside) const;

    uint8_t* m_pHeader = nullptr;    // the data itself
    uint8_t* m_pAbilities = nullptr; // ability records
    uint8_t* m_pEffects = nullptr;   // effect records, 48 bytes each

protected:
    CResAbilities(uint32_t nAbilitySize, uint32_t nHeaderSize);
    bool ParseSections(void* pData, const CResFormat& format);
    uint8_t* Effect(uint64_t nIndex) const; // effect record nIndex when inside the data

private:
    uint32_t m_nAbilitySize; // bytes of one ability record
    uint32_t m_nHeaderSize;  // bytes of the header that are read
};

// Something a reader makes once from a resource's parsed data and shares,
// never changed, among the objects it builds from those bytes. Its users are
// counted: the resource holds one while the data stays, each object one
// more, and the last to let go deletes it. Game thread only, as the
// resources themselves.
class CResShared {
public:
    CResShared(const CResShared&) = delete;
    CResShared& operator=(const CResShared&) = delete;
    void AddUser() { m_nUsers++; }
    void DropUser()
    {
        if (--m_nUsers == 0)
            delete this;
    }

protected:
    CResShared() = default;
    virtual ~CResShared() = default;

private:
    uint32_t m_nUsers = 1;  // the maker's own to begin with
};

class CResITM : public CResAbilities {
public:
    CResITM();
    bool Parse(void* pData) override;

    // ---- What the items built from the parsed data share ----
    ~CResITM() override;
    void OnRelease() override;
    // Whether the item builder has made its share since the data was last
    // parsed; the share itself, null when it found nothing to share.
    bool HasItemShare() const { return m_bItemShareMade; }
    CResShared* GetItemShare() const { return m_pItemShare; }
    // Keeps pShare (may be null) for the later items of these bytes, taking
    // over the maker's user of it. Only parsed data may be shared: new data
    // (a parse, a release) drops it, so no item reads bytes that are gone.
    void SetItemShare(CResShared* pShare);

private:
    void DropItemShare();

    CResShared* m_pItemShare = nullptr;  // one user held; null when none
    bool m_bItemShareMade = false;       // set since the last parse or release
};

class CResSPL : public CResAbilities {
public:
    CResSPL();
    bool Parse(void* pData) override;

    uint8_t* GetCastingEffect(uint32_t nIndex) const { return GetGlobalEffect(nIndex); }
    int32_t GetCastingEffectCount() const { return GetGlobalEffectCount(); } // -1 while not parsed
};

// Formats checked by signature and version only.
class CResChecked : public CRes {
public:
    bool Parse(void* pData) override;

protected:
    explicit CResChecked(const CResFormat& format) : m_format(format) {}

private:
    const CResFormat& m_format; // one of the static format records
};

class CResCRE : public CResChecked { public: CResCRE(); };
class CResARE : public CResChecked { public: CResARE(); };
class CResDLG : public CResChecked { public: CResDLG(); };
// Also made directly by the load and save screens for a saved game's file.
class CResGAM : public CResChecked { public: CResGAM(); };
class CResSTO : public CResChecked { public: CResSTO(); };
class CResWMP : public CResChecked { public: CResWMP(); };
// Effect file: "EFF V2.0", then at offset 8 one 264-byte stored effect
// record (laid out in effects/GameEffect.h). Data shorter than the 272
// bytes is refused with a log line naming the file.
class CResEFF : public CResChecked {
public:
    static constexpr uint32_t kRecordOffset = 8;
    static constexpr uint32_t kRecordSize = 264;
    CResEFF();
    bool Parse(void* pData) override;
    // The stored record, or null unless parsed.
    const uint8_t* GetEffectRecord() const { return IsParsed() ? GetData() + kRecordOffset : nullptr; }
};
class CResCHR : public CResChecked { public: CResCHR(); };

// Biographies are plain text: any data will do.
class CResBIO : public CRes {
public:
    bool Parse(void* pData) override;
};

// A new object of the class above that handles the type; null for the
// other types. The application's resource factory starts here.
CRes* CreateGameResObject(int32_t nType);
