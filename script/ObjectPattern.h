#pragma once

// Object specifiers: the identifier bytes by which scripts name objects, and
// by which every game object describes itself. An object's own specifier
// carries its object id as the instance. As a pattern, a byte of 0 fits any
// object and an empty name any name.

#include <cstdint>
#include <string_view>

#include "foundation/CString.h"

class CGameAIObject;
class CGameObject;

class CObjectSpecifier {
public:
    CObjectSpecifier() = default;
    CObjectSpecifier(uint8_t nEnemyAlly, uint8_t nGeneral, uint8_t nRace, uint8_t nClass, uint8_t nSpecific,
                     uint8_t nGender, uint8_t nAlignment, int32_t nInstance);
    // As above, then the five special-case codes (all 0 for null) and the name.
    CObjectSpecifier(uint8_t nEnemyAlly, uint8_t nGeneral, uint8_t nRace, uint8_t nClass, uint8_t nSpecific,
                     uint8_t nGender, uint8_t nAlignment, int32_t nInstance, const uint8_t* pSpecial,
                     const CString& strName);

    // The shared constants: all 0 with instance -1; enemy-ally 126 (any
    // side); all 255 (what names no object); enemy-ally 127 with the other
    // six 255 and instance 0x80000000 (a stand-in object).
    static const CObjectSpecifier& EmptySpecifier();
    static const CObjectSpecifier& AnySideSpecifier();
    static const CObjectSpecifier& NoObjectSpecifier();
    static const CObjectSpecifier& PlaceholderSpecifier();
    // Turns this specifier into the no-object one in place, name and object
    // functions included: every scripted object starts with eighteen of
    // them, and a copy of the shared one costs a string assignment each.
    void SetNoObject()
    {
        if (!m_strName.IsEmpty())
            m_strName.Empty();
        m_nEnemyAlly = m_nGeneral = m_nRace = m_nClass = kNoObjectByte;
        m_nSpecific = m_nGender = m_nAlignment = kNoObjectByte;
        m_nInstance = -1;
        for (uint8_t& nCase : m_specialCases)
            nCase = 0;
    }
    // Each of the seven identifier bytes of the no-object specifier.
    static constexpr uint8_t kNoObjectByte = 255;
    // The side the stand-in carries: a specifier on any other side is not it.
    static constexpr uint8_t kPlaceholderEnemyAlly = 127;
    // The acting object itself: object function 1, nothing else.
    static const CObjectSpecifier& ActingObjectSpecifier();

    uint8_t GetEnemyAlly() const { return m_nEnemyAlly; }
    uint8_t GetGeneral() const { return m_nGeneral; }
    uint8_t GetRace() const { return m_nRace; }
    uint8_t GetClass() const { return m_nClass; }
    uint8_t GetSpecific() const { return m_nSpecific; }
    uint8_t GetGender() const { return m_nGender; }
    uint8_t GetAlignment() const { return m_nAlignment; }
    int32_t GetInstance() const { return m_nInstance; }
    void GetName(CString& strName) const { strName = m_strName; }
    const CString& GetName() const { return m_strName; }

    void SetEnemyAlly(uint8_t n) { m_nEnemyAlly = n; }
    void SetGeneral(uint8_t n) { m_nGeneral = n; }
    void SetRace(uint8_t n) { m_nRace = n; }
    void SetClass(uint8_t n) { m_nClass = n; }
    void SetSpecific(uint8_t n) { m_nSpecific = n; }
    void SetGender(uint8_t n) { m_nGender = n; }
    void SetAlignment(uint8_t n) { m_nAlignment = n; }
    void SetInstance(int32_t nId) { m_nInstance = nId; }
    void SetName(const CString& strName) { m_strName = strName; }
    void SetSpecialCase(int n, uint8_t nValue) { m_specialCases[n] = nValue; }
    void SetSpecialCase(const uint8_t (&special)[5]);
    uint8_t GetSpecialCase(int n) const { return m_specialCases[n]; }

    // The seven identifier bytes and the instance are equal; name and
    // special cases are not compared.
    bool IdentifiersEqual(const CObjectSpecifier& other) const;
    // The seven identifier bytes are equal.
    bool IdentifiersEqualRecord(const CObjectSpecifier& other) const;
    // Every field equal and the name sharing the other's text: assigning
    // the other to this one would change nothing.
    bool IsSameRecord(const CObjectSpecifier& other) const
    {
        return static_cast<const char*>(m_strName) == static_cast<const char*>(other.m_strName) &&
               m_nEnemyAlly == other.m_nEnemyAlly && m_nGeneral == other.m_nGeneral && m_nRace == other.m_nRace &&
               m_nClass == other.m_nClass && m_nInstance == other.m_nInstance &&
               m_specialCases[0] == other.m_specialCases[0] && m_specialCases[1] == other.m_specialCases[1] &&
               m_specialCases[2] == other.m_specialCases[2] && m_specialCases[3] == other.m_specialCases[3] &&
               m_specialCases[4] == other.m_specialCases[4] && m_nSpecific == other.m_nSpecific &&
               m_nGender == other.m_nGender && m_nAlignment == other.m_nAlignment;
    }

    // Fills the specifier from the content of an object record: twelve
    // numbers (the seven bytes, then the five special cases, each kept in
    // its low 8 bits; missing numbers read 0) and a quoted name. The
    // instance becomes -1.
    void Read(const CString& strText);
    void Read(std::string_view text);

    // Whether the object whose own specifier this is fits the pattern. A
    // lets a stand-in object fit the empty pattern; B keeps stand-ins from
    // fitting any pattern; C lets an object of side 253 fit the side
    // patterns 253, 2, 30, 200, 31 and 199.
    bool Matches(const CObjectSpecifier& pattern, bool bOptionA, bool bOptionB, bool bOptionC) const;
    // One side is 30 or below and the other 200 or above.
    bool IsEnemyOf(const CObjectSpecifier& other) const;
    // Both are 30 or below, or both 200 or above.
    bool IsAllyOf(const CObjectSpecifier& other) const;
    // The empty specifier with the opposing side's band value.
    CObjectSpecifier MakeEnemySpecifier() const;

    // A two-part class of a dual-classed creature: the pair that the first
    // set flag of the class names, the current class first and the former
    // second. Both outputs are the class itself otherwise. This form reads
    // the flags of the object with this specifier's instance; the other
    // takes them from the caller.
    void SplitMultiClass(uint8_t& nFirst, uint8_t& nSecond) const;
    void SplitMultiClass(uint32_t nDualFlags, uint8_t& nFirst, uint8_t& nSecond) const;
    // Whether the object counts as a member of the requested class: a
    // multi-class fits its parts, not itself; a dual class fits its first
    // part, and its second only while the first part's level is higher.
    bool MatchClass(uint8_t nRequested) const;

    // ---- Resolution against an acting object (script/ObjectDecode.cpp) ----
    // Rewrites the specifier into the own specifier of the one object it
    // names for pActing (a script name, looked up in the acting object's
    // area and then in the game, then up to five object functions applied
    // in order), or into the no-object specifier when it names none.
    void Decode(CGameAIObject* pActing);
    // The object: by instance when there is one, else the nearest fitting
    // object within the acting object's visual range and sight, and with
    // bSearchAll the first fitting object of its area's back list in that
    // range. Null for the no-object specifier, for nothing found and for an
    // object whose general byte differs from a non-zero one here.
    CGameObject* GetObject(CGameAIObject* pActing, bool bSearchAll) const;
    CGameObject* GetObjectNoFallback(CGameAIObject* pActing) const { return GetObject(pActing, false); }
    // GetObject, then null unless the object is of that type: 0 any, 1 any
    // scriptable (odd type), others exactly.
    CGameObject* GetObjectOfType(CGameAIObject* pActing, uint8_t nType, bool bSearchAll) const;

private:
    // Takes the seven bytes, the instance and the object functions of
    // another specifier; the name stays.
    void CopyIdentifiers(const CObjectSpecifier& other);
    bool SideFits(uint8_t nPattern, bool bOptionC) const;
    bool ClassFits(uint8_t nPattern) const;
    bool AlignmentFits(uint8_t nPattern) const;
    bool NameFits(const CString& strPattern) const;

    CString m_strName;                // script name; empty matches any
    uint8_t m_nEnemyAlly = 0;         // side: 30 and below one side, 200 and above the other
    uint8_t m_nGeneral = 0;           // kind of object
    uint8_t m_nRace = 0;              // race id
    uint8_t m_nClass = 0;             // class id
    int32_t m_nInstance = -1;         // object id of one object, -1 for none
    uint8_t m_specialCases[5] = {};   // object functions applied to the match
    uint8_t m_nSpecific = 0;          // specific kind
    uint8_t m_nGender = 0;            // gender id
    uint8_t m_nAlignment = 0;         // alignment: high nibble order, low nibble morality
};
