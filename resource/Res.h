#pragma once

// Resource objects and demand loading.
//
// Every resource of the index has at most one resource object, created on its
// first lookup and kept until the process ends; its handle sits in the pRes
// column of its resources row. Users keep a link to the object and demand it
// before each use: the first demand loads the bytes from the winning source
// (a zip member, an override file, or a key-file archive entry) and lets the
// subclass parse them once. Later demands are a flag test. An override file
// deleted since the last override walk gives way to the key entry; a row
// with no key entry (locator -1) and no other source yields no data.
//
// Data states: not loaded (null) -> loaded (owned heap block or mapped view)
// -> parsed. Release goes back to not loaded; SetData replaces the data with
// an owned block that is not yet parsed. Data that the subclass refused stays
// loaded, and every later demand asks the subclass again.

#include <cstdint>

#include "resource/MappedFile.h"
#include "resource/ResRef.h"

class CGameEffect;

class CRes {
public:
    CRes() = default;
    // Objects of the index are never deleted; one a user makes for itself
    // (a saved game's file, for example) drops its data when destroyed.
    virtual ~CRes();
    CRes(const CRes&) = delete;
    CRes& operator=(const CRes&) = delete;

    // ---- What subclasses fill ----
    // True when the data is acceptable; subclasses check signatures and set
    // their section pointers here. The base accepts everything.
    virtual bool Parse(void* pData);
    // Called just before loaded data is dropped: clear pointers into it.
    virtual void OnRelease();
    // Sets rResRef from the name and returns it.
    virtual CResRef& GetResRef(CResRef& rResRef);

    // ---- Use ----
    // The data once loaded and parsed, else null. The null-object form
    // returns null for a null object.
    void* Demand()
    {
        uint8_t* pParsed = m_pParsed;
        return pParsed != nullptr ? pParsed : LoadAndParse();
    }
    static void* Demand(CRes* pRes)
    {
        // A null object reads the state of an object that is never loaded,
        // so one test sends both a null object and data not yet parsed to
        // the slow path.
        uint8_t* pParsed = StateOf(pRes)->m_pParsed;
        return pParsed != nullptr ? pParsed : DemandUnparsed(pRes);
    }
    // Drops the loaded data: frees an owned block, unmaps a view.
    void Release();
    static void Release(CRes* pRes)
    {
        if (pRes != nullptr)
            pRes->Release();
    }
    // Makes the bytes the data (owned, not yet parsed). With bCopy the bytes
    // are copied; without, pData must come from malloc and the object takes
    // it over (it frees it on release). nOverride, when not -1, becomes the
    // row's override_id.
    void SetData(void* pData, uint32_t nSize, int32_t nOverride, bool bCopy);
    // Reads a whole file (alias resolved) as owned data. nOverride as for
    // SetData. False when the file cannot be opened or read; the loaded data
    // is then unchanged.
    bool LoadOverrideFile(const char* pszPath, int32_t nOverride);
    // Writes the bytes as this resource's file in the folder.
    bool WriteResourceFile(const char* pszFolder, const void* pData, uint32_t nSize);

    // ---- Reading ----
    uint8_t* GetData() const { return m_pData; }   // null while not loaded
    uint32_t GetSize() const { return m_nSize; }
    uint32_t GetCount() const { return m_nCount; }
    int32_t GetType() const { return m_nType; }
    int32_t GetId() const { return m_nId; }
    uint32_t GetLocator() const { return m_nLocator; }
    const char* GetName() const { return m_pszName != nullptr ? m_pszName : ""; }
    bool IsLoaded() const { return m_pData != nullptr; }
    bool IsParsed() const { return m_pParsed != nullptr; }
    bool IsOwned() const { return m_bOwned; }
    int32_t GetHandle() const { return m_hRes; }

    // Ties the object to its index row; done by GetResObject. The name is
    // interned in the database.
    void SetIndexEntry(const char* pszName, int32_t nId, uint32_t nLocator, int32_t nType);

private:
    // The demand's slow path: loads and parses, or null for a null object.
    static void* DemandUnparsed(CRes* pRes);
    // pRes, or s_neverLoaded for null, without a branch.
    static CRes* StateOf(CRes* pRes)
    {
#if defined(__GNUC__) && defined(__x86_64__)
        // A compare with a branch of its own, or a conditional move, left a
        // run of demands half again as slow as plain reads of the pointer.
        // The count of trailing zero bits is 64 for null only and picks from
        // a table what to add: nothing to an object, the address of
        // s_neverLoaded to null. Processors without the count read the
        // instruction as a bit scan, which keeps the preset 64 for null.
        uint64_t nZeroBits = 64;
        asm("rep bsfq %1, %0" : "+r"(nZeroBits) : "r"(pRes) : "cc");
        uintptr_t nAdd = reinterpret_cast<uintptr_t>(s_apNullStates[nZeroBits]);
        // Held in a register, the addition folds into the address of the
        // caller's load rather than taking an instruction of its own.
        asm("" : "+r"(nAdd));
        return reinterpret_cast<CRes*>(reinterpret_cast<uintptr_t>(pRes) + nAdd);
#else
        return pRes != nullptr ? pRes : &s_neverLoaded;
#endif
    }
    void* LoadAndParse();
    void Load();
    bool LoadFromZip(int32_t nMember);
    bool LoadFromOverride(int32_t nOverride);
    bool LoadFromKey();
    void DropData();
    // The row's override_id becomes nOverride; the override walk is told.
    void SetOverrideRow(int32_t nOverride);

    CFileView m_view;              // the mapping that holds the data when not owned
    int32_t m_nId = -1;            // row id in resources; -1 for an object outside the index
    uint32_t m_nLocator = 0;       // the row's nID: where the key archives keep the bytes
    int32_t m_nType = 0;           // resource type
    uint8_t* m_pData = nullptr;    // the bytes, null while not loaded
    uint32_t m_nSize = 0;          // bytes at m_pData (one tile's size for a key tile set)
    uint32_t m_nCount = 0;         // units loaded from a key archive (tiles of a tile set, else 1)
    bool m_bOwned = false;         // m_pData is a malloc block of ours, else it lies in m_view
    // m_pData once the subclass accepted it, else null: a demand of parsed
    // data is one load and one test, and it is set and cleared with m_pData.
    uint8_t* m_pParsed = nullptr;
    const char* m_pszName = nullptr; // name text interned in the database, at most 8 characters
    int32_t m_hRes = 0;            // handle in the pRes column, 0 outside the index
    // What the demand of a null object reads: it holds no data, ever.
    static CRes s_neverLoaded;
    // By a pointer's count of trailing zero bits, what StateOf adds to it:
    // null but for the count of a null pointer, 64.
    static CRes* const s_apNullStates[65];

    friend CRes* GetResObject(const CResRef& resRef, int32_t nType, bool bCreate);
    friend CRes* GetResObject(const CResRef& resRef, uint64_t nName, int32_t nType, bool bCreate);
};

// The resource factory: a new object of the class that handles a type. The
// application installs its own; while none is installed every type gets a
// plain CRes. The result must come from new.
typedef CRes* (*ResourceFactoryFunction)(int32_t nType);
extern ResourceFactoryFunction g_pfnResourceFactory;
CRes* CreateResObject(int32_t nType);

// The object of a name and type: the one stored in the index row, created
// on first lookup. Without a row, bCreate adds a row with no source (its
// demand yields no data until a source is registered or data is set); else
// null.
CRes* GetResObject(const CResRef& resRef, int32_t nType, bool bCreate);

// True when the index has a row of that name and type; a text name counts
// by its first eight characters, any case.
bool ResourceExists(const CResRef& resRef, int32_t nType);
bool ResourceExists(const char* pszName, int32_t nType);

// The index row id of the resource of that name (its first eight
// characters, any case) and type; 0 when there is none. The index's first
// row has id 0 too: ResourceExists tells whether a row exists.
int32_t GetResIdStr(const char* pszName, int32_t nType);

// The override_id of row nId; -1 when there is no such row.
int32_t GetResOverrideId(int32_t nId);

// Writes the bytes as "<folder>/<name>.<ext>" for each extension of the type
// (folders made as needed), then registers the file with the override walk.
// False when a file cannot be created or fully written.
bool WriteResourceFile(const char* pszFolder, const char* pszName, int32_t nType, const void* pData,
                       uint32_t nSize);

// Deletes "<folder>/<name>.<ext>" for each extension of the type. False when
// a file of the type remains. The index is not walked again: call
// RescanOverrides to give the resource back to its other sources.
bool DeleteResourceFile(const char* pszFolder, const char* pszName, int32_t nType);

// Text resources may be stored scrambled: a 2-byte marker, then the text
// with each byte mixed with a 64-byte key. Removes the marker (nLength
// shrinks by 2) and restores the text in place; false, data untouched, when
// the marker is absent.
bool DescrambleText(char* pData, uint32_t& nLength);
// The reverse, for the tools that prepare such resources: pOut receives the
// marker and the scrambled text (nLength + 2 bytes).
void ScrambleText(const char* pText, uint32_t nLength, char* pOut);

// Frees every object of the index and clears the pRes column (shutdown and
// tests; the database must still be open).
void FreeResObjects();

// The link another object keeps to a resource of one fixed type: the object
// (null when none) and the linked name (empty when none). Dropping or
// replacing a link never unloads the resource.
template <int32_t TYPE>
class CResHelper {
public:
    CResHelper() = default;
    ~CResHelper() { m_pRes = nullptr; }

    // Links the resource of that name. The same bytes as the linked name do
    // nothing; an empty name, or one the index does not know, unlinks.
    void SetResRef(const CResRef& resRef)
    {
        if (resRef == m_resRef)
            return;
        if (resRef == "") {
            m_pRes = nullptr;
            m_resRef = CResRef();
            return;
        }
        m_pRes = GetResObject(resRef, TYPE, false);
        if (m_pRes != nullptr)
            m_resRef.CopyResRef(resRef.GetBytes());
        else
            m_resRef = CResRef();
    }

    void* Demand() const { return CRes::Demand(m_pRes); }
    static constexpr int32_t GetType() { return TYPE; }
    // Effect files (RES_TYPE_EFF) only, defined with the effect factory: a
    // new effect built from the file's stored record, owned by the caller;
    // null when the file is missing or refused.
    CGameEffect* CreateEffect() const;

    CRes* m_pRes = nullptr; // the linked object, null when none
    CResRef m_resRef;       // the linked name as given, empty when none
};

// GetResObject for a caller that has the name's word at hand: nName must
// be res_word::UpperName of the name's bytes (resource/ResRefWord.h). A
// builder that folded the name for its own tests saves the lookup folding
// it again; the answer is the one the name alone gets.
CRes* GetResObject(const CResRef& resRef, uint64_t nName, int32_t nType, bool bCreate);

// What CRes::LoadOverrideFile does, for a path already in the system's
// form (letter case resolved, no alias): no second lookup of its letter
// case. False, the resource untouched, when pRes is null or the file cannot
// be opened or read.
bool LoadNativeResourceFile(CRes* pRes, const char* pszNativePath, int32_t nOverride);
