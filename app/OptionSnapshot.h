#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

// The effective values of many options, read in one pass over the table
// options for a caller that reads dozens at once (a new game reads its
// options and key bindings on every load). ReadInt answers exactly as
// ReadOptionInt would at the moment of reading: sections and names match
// without regard to ASCII case, and where one option has several rows the
// last in the name index wins. It does not follow later writes: read, use,
// drop.
class COptionSnapshot {
public:
    // Every option, or only those of one section when pszSection is given.
    explicit COptionSnapshot(const char* pszSection = nullptr);
    int32_t ReadInt(const char* pszSection, const char* pszName, int32_t nDefault) const;

private:
    static std::string KeyOf(const char* pszSection, const char* pszName);
    std::unordered_map<std::string, int32_t> m_values;
};
