#pragma once

// Object specifiers: the identifier bytes by which scripts name objects, and
// by which every game object describes itself. An object's own specifier
// carries its object id as the instance.

#include <cstdint>

#include "foundation/CString.h"

class CObjectSpecifier {
public:
    CObjectSpecifier() = default;

    uint8_t GetEnemyAlly() const { return m_nEnemyAlly; }
    uint8_t GetGeneral() const { return m_nGeneral; }
    uint8_t GetRace() const { return m_nRace; }
    uint8_t GetClass() const { return m_nClass; }
    uint8_t GetSpecific() const { return m_nSpecific; }
    uint8_t GetGender() const { return m_nGender; }
    uint8_t GetAlignment() const { return m_nAlignment; }
    int32_t GetInstance() const { return m_nInstance; }
    void GetName(CString& strName) const { strName = m_strName; }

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
    uint8_t GetSpecialCase(int n) const { return m_specialCases[n]; }

    // A two-part class whose dual-class flags name one of its parts: the
    // former class first, the current one second. Both outputs are the class
    // itself otherwise.
    void SplitMultiClass(uint32_t nDualFlags, uint8_t& nClass1, uint8_t& nClass2) const;

private:
    uint8_t m_nEnemyAlly = 0;         // side: 2 party, 128 left the party, 200+ hostile
    uint8_t m_nGeneral = 0;           // kind of object
    uint8_t m_nRace = 0;              // race id
    uint8_t m_nClass = 0;             // class id
    uint8_t m_nSpecific = 0;          // specific kind
    uint8_t m_nGender = 0;            // gender id
    uint8_t m_specialCases[5] = {};   // object functions applied to the match
    uint8_t m_nAlignment = 0;         // alignment: high nibble order, low nibble morality
    int32_t m_nInstance = -1;         // object id of the object itself, -1 in a pattern
    CString m_strName;                // script name; empty matches any
};
