#include "resource/ResRef.h"

#include <cstring>

namespace {

inline uint8_t FoldUpper(uint8_t ch)
{
    return ch >= 'a' && ch <= 'z' ? uint8_t(ch - 'a' + 'A') : ch;
}

// The text comparison: at most 8 positions, ASCII letters folded; a zero on
// both sides ends it equal. Neither side is read past its first difference,
// so a text shorter than 8 characters is never read past its terminator.
// The other side may be another name's 8 bytes with no terminator.
bool EqualsFolded(const uint8_t* pName, const void* pText)
{
    const uint8_t* pOther = pText != nullptr ? static_cast<const uint8_t*>(pText)
                                             : reinterpret_cast<const uint8_t*>("");
    for (int i = 0; i < 8; ++i) {
        uint8_t a = FoldUpper(pName[i]);
        uint8_t b = FoldUpper(pOther[i]);
        if (a != b)
            return false;
        if (a == 0)
            return true;
    }
    return true;
}

} // namespace

const CResTypeRow g_aResTypes[37] = {
    {"bmp", RES_TYPE_BMP},   {"mve", RES_TYPE_MVE},   {"tga", RES_TYPE_TGA},   {"wav", RES_TYPE_WAV},
    {"wfx", RES_TYPE_WFX},   {"plt", RES_TYPE_PLT},   {"bam", RES_TYPE_BAM},   {"wed", RES_TYPE_WED},
    {"chu", RES_TYPE_CHU},   {"mos", RES_TYPE_MOS},   {"tis", RES_TYPE_TIS},   {"itm", RES_TYPE_ITM},
    {"spl", RES_TYPE_SPL},   {"bcs", RES_TYPE_BCS},   {"ids", RES_TYPE_IDS},   {"cre", RES_TYPE_CRE},
    {"are", RES_TYPE_ARE},   {"dlg", RES_TYPE_DLG},   {"2da", RES_TYPE_2DA},   {"gam", RES_TYPE_GAM},
    {"sto", RES_TYPE_STO},   {"wmp", RES_TYPE_WMP},   {"chr", RES_TYPE_CHR},   {"bs", RES_TYPE_BS},
    {"eff", RES_TYPE_EFF},   {"vvc", RES_TYPE_VVC},   {"vef", RES_TYPE_VEF},   {"pro", RES_TYPE_PRO},
    {"bio", RES_TYPE_BIO},   {"wbm", RES_TYPE_WBM},   {"fnt", RES_TYPE_FNT},   {"gui", RES_TYPE_GUI},
    {"sql", RES_TYPE_SQL},   {"pvrz", RES_TYPE_PVRZ}, {"glsl", RES_TYPE_GLSL}, {"tot", RES_TYPE_TOT},
    {"toh", RES_TYPE_TOH},
};

CResRef& CResRef::operator=(const CString& str)
{
    memset(m_resRef, 0, sizeof m_resRef);
    int nLength = str.GetLength() < 8 ? str.GetLength() : 8;
    const char* psz = str;
    for (int i = 0; i < nLength; ++i)
        m_resRef[i] = FoldUpper(uint8_t(psz[i]));
    return *this;
}

CResRef& CResRef::operator=(const char* psz)
{
    memset(m_resRef, 0, sizeof m_resRef);
    for (int i = 0; psz != nullptr && i < 8 && psz[i] != '\0'; ++i)
        m_resRef[i] = FoldUpper(uint8_t(psz[i]));
    return *this;
}

CResRef& CResRef::SetResRef(const uint8_t* pBytes)
{
    memcpy(m_resRef, pBytes, sizeof m_resRef);
    return MakeUpper();
}

CResRef& CResRef::MakeUpper()
{
    int i = 0;
    for (; i < 8 && m_resRef[i] != 0; ++i)
        m_resRef[i] = FoldUpper(m_resRef[i]);
    for (; i < 8; ++i)
        m_resRef[i] = 0;
    return *this;
}

CResRef& CResRef::Append(const CString& str)
{
    CString strText = GetResRefStr() + str;
    strText.MakeUpper();
    memset(m_resRef, 0, sizeof m_resRef);
    int nLength = strText.GetLength() < 8 ? strText.GetLength() : 8;
    memcpy(m_resRef, static_cast<const char*>(strText), size_t(nLength));
    return *this;
}

void CResRef::GetResRef(uint8_t* pBytes) const
{
    memcpy(pBytes, m_resRef, sizeof m_resRef);
}

void CResRef::CopyToString(CString& str) const
{
    str = GetResRefStr();
}

CString CResRef::GetResRefStr() const
{
    int nLength = 0;
    while (nLength < 8 && m_resRef[nLength] != 0)
        ++nLength;
    return CString(reinterpret_cast<const char*>(m_resRef), nLength);
}

bool CResRef::operator==(const CResRef& other) const
{
    return memcmp(m_resRef, other.m_resRef, sizeof m_resRef) == 0;
}

bool CResRef::operator!=(const uint8_t* pBytes) const
{
    return memcmp(m_resRef, pBytes, sizeof m_resRef) != 0;
}

bool CResRef::operator==(const char* psz) const
{
    return EqualsFolded(m_resRef, psz);
}

bool CResRef::operator==(const CString& str) const
{
    return EqualsFolded(m_resRef, static_cast<const char*>(str));
}

bool CResRef::operator!=(const CResRef& other) const
{
    return !EqualsFolded(m_resRef, other.m_resRef);
}

bool CResRef::BeginsWith(const char* psz) const
{
    if (psz == nullptr)
        return true;
    for (int i = 0; i < 8 && psz[i] != '\0'; ++i) {
        if (FoldUpper(m_resRef[i]) != FoldUpper(uint8_t(psz[i])))
            return false;
    }
    return true;
}
