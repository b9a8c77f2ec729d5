#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The effective values of the options of one section, read in one query
// for a caller that reads dozens at once (a new game reads its options on
// every load). ReadInt answers exactly as ReadOptionInt would at the moment
// of reading: names match without regard to ASCII case, and an option with
// several rows is read singly. It does not follow later writes: read, use,
// drop.
class COptionSnapshot {
public:
    explicit COptionSnapshot(const char* pszSection);
    int32_t ReadInt(const char* pszName, int32_t nDefault) const;

private:
    struct CValue {
        uint32_t m_nName;  // where the name starts in m_strNames
        int32_t m_nValue;
        bool m_bSeveral;  // more than one row: the single read decides
    };
    const char* NameOf(const CValue& value) const { return m_strNames.data() + value.m_nName; }

    std::string m_strSection;
    std::string m_strNames;        // every name, lowered as the database compares text, each ended by a NUL
    std::vector<CValue> m_values;  // by name
};
