#pragma once

// Resource names and resource types.
//
// A resource name is exactly 8 bytes: the characters, then zero bytes up to
// byte 8; an 8-character name has no terminator. Records on disk hold the
// same 8 bytes, so names are copied to and from them as they stand. Names
// made by assignment are upper case (ASCII letters only; every other byte is
// kept). Two comparison families exist on purpose:
//   - against another name's raw bytes (operator== with a CResRef, operator!=
//     with raw bytes): all 8 bytes exactly, case and padding included;
//   - against a text (operator== and != with char* or CString, and operator!=
//     with a CResRef, whose bytes are then read as text): at most 8 positions
//     with ASCII letters folded, ending equal where both sides end.

#include <cstdint>
#include <cstring>

#include "foundation/CString.h"

class CStringList;

class CResRef {
public:
    CResRef() = default;  // the empty name: 8 zero bytes

    // Assigning: the name is cleared, then at most 8 characters are copied
    // and upper-cased.
    CResRef& operator=(const CString& str);
    CResRef& operator=(const char* psz);
    // Raw record bytes, upper-cased up to the first zero; every byte after
    // that zero becomes zero.
    CResRef& SetResRef(const uint8_t* pBytes);
    // Raw record bytes exactly as they are. Inline: builders copy names by
    // the dozen for each creature, and the call cost more than the copy.
    CResRef& CopyResRef(const uint8_t* pBytes)
    {
        memcpy(m_resRef, pBytes, sizeof m_resRef);
        return *this;
    }
    // The SetResRef rule applied to the name itself.
    CResRef& MakeUpper();
    // The name's text followed by str, upper-cased, cut to 8 characters.
    CResRef& Append(const CString& str);

    // Reading
    void GetResRef(uint8_t* pBytes) const;  // the 8 raw bytes out
    void CopyToString(CString& str) const;  // the text up to the first zero
    CString GetResRefStr() const;
    bool IsValid() const { return m_resRef[0] != 0; }
    bool IsEmpty() const { return m_resRef[0] == 0; }
    const uint8_t* GetBytes() const { return m_resRef; }
    // Eight name bytes as C text: up to the first zero byte, terminated.
    // Lookups run this on every demand, so it stays a plain copy.
    static void ToText(const uint8_t* pBytes, char (&szText)[9])
    {
        int n = 0;
        for (; n < 8 && pBytes[n] != 0; n++)
            szText[n] = char(pBytes[n]);
        szText[n] = 0;
    }

    // Exact comparison of the raw bytes.
    bool operator==(const CResRef& other) const;
    bool operator!=(const uint8_t* pBytes) const;
    // Case-folded comparison with a text.
    bool operator==(const char* psz) const;
    bool operator==(const CString& str) const;
    bool operator!=(const CResRef& other) const;
    bool operator!=(const char* psz) const { return !(*this == psz); }
    bool operator!=(const CString& str) const { return !(*this == str); }
    // True when the name begins with the first min(8, length) characters of
    // the text, folded; an empty text begins every name.
    bool BeginsWith(const char* psz) const;

private:
    uint8_t m_resRef[8] = {}; // the name's bytes, zero padded, not terminated at 8
};
static_assert(sizeof(CResRef) == 8, "a resource name is 8 bytes, as in the records that hold it");

// The names of every indexed resource of a type, in the database's order.
// The caller owns the list.
CStringList* GetResRefsOfType(int32_t nType);

// Resource types. Records hold them as unsigned 16-bit numbers.
enum EResType : int32_t {
    RES_TYPE_BMP = 1,
    RES_TYPE_MVE = 2,
    RES_TYPE_TGA = 3,
    RES_TYPE_WAV = 4,
    RES_TYPE_WFX = 5,
    RES_TYPE_PLT = 6,
    RES_TYPE_BAM = 1000,
    RES_TYPE_WED = 1001,
    RES_TYPE_CHU = 1002,
    RES_TYPE_TIS = 1003,
    RES_TYPE_MOS = 1004,
    RES_TYPE_ITM = 1005,
    RES_TYPE_SPL = 1006,
    RES_TYPE_BCS = 1007,
    RES_TYPE_IDS = 1008,
    RES_TYPE_CRE = 1009,
    RES_TYPE_ARE = 1010,
    RES_TYPE_DLG = 1011,
    RES_TYPE_2DA = 1012,
    RES_TYPE_GAM = 1013,
    RES_TYPE_STO = 1014,
    RES_TYPE_WMP = 1015,
    RES_TYPE_EFF = 1016,
    RES_TYPE_BS = 1017,
    RES_TYPE_CHR = 1018,
    RES_TYPE_VVC = 1019,
    RES_TYPE_VEF = 1020,
    RES_TYPE_PRO = 1021,
    RES_TYPE_BIO = 1022,
    RES_TYPE_WBM = 1023,
    RES_TYPE_FNT = 1024,
    RES_TYPE_GUI = 1026,  // there is no type 1025
    RES_TYPE_SQL = 1027,
    RES_TYPE_PVRZ = 1028,
    RES_TYPE_GLSL = 1029,
    RES_TYPE_TOT = 1030,
    RES_TYPE_TOH = 1031,
};

// One row of the table types.
struct CResTypeRow {
    const char* m_pszExt; // file extension, lower case, no dot
    int32_t m_nType;      // resource type
};

// The 37 rows of the table types, in the order they are inserted. A file
// whose extension is not among them is never a resource.
extern const CResTypeRow g_aResTypes[37];
