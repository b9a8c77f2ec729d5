#include "script/VariableTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/StringDBCS.h"

namespace {

// One factor per character position of the hash.
constexpr uint32_t kFactors[32] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31,  37,  41,  43,  47,  53,
                                   59, 61, 67, 71, 73, 79, 83, 89, 91, 93, 97, 101, 103, 107, 113, 127};

// The effect that sets one of a creature's local variables when it is
// applied; a creature's record carries its variables as such effects.
constexpr uint16_t kSetLocalVariableOpcode = 187;
constexpr uint16_t kPermanentTiming = 1;

// The floating-point field as a whole number, as readers that know only
// parameter 4 take it; one that does not fit is 0.
uint32_t FloatWord(double fValue)
{
    return fValue > -2147483649.0 && fValue < 2147483648.0 ? uint32_t(int32_t(fValue)) : 0;
}

// Where the exact floating-point field and the whole second name stand in
// the effect record's reserved bytes.
constexpr size_t kExactFloat = 0;
constexpr size_t kWholeSecondName = 8;
static_assert(kWholeSecondName + 32 <= sizeof(CEffectRecord::m_reserved), "the carried fields fit");
static_assert(offsetof(CEffectRecord, m_reserved) == 0xCC, "the reserved bytes the header names");

// The second name's first 24 bytes as the three resource-name fields hold
// them, in order.
void JoinResRefs(const CEffectRecord& record, char (&szOut)[24])
{
    memcpy(szOut, record.m_resRef, 8);
    memcpy(szOut + 8, record.m_resRef2, 8);
    memcpy(szOut + 16, record.m_resRef3, 8);
}

bool SameLetters(const char* p, const char* q, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (toupper(uint8_t(p[i])) != toupper(uint8_t(q[i])))
            return false;
    return true;
}

}  // namespace

CGameVariable::CGameVariable()
{
    memset(this, 0, sizeof(*this));
}

void CGameVariable::SetName(const char* pszName)
{
    memset(m_szName, 0, sizeof(m_szName));
    strncpy(m_szName, pszName, sizeof(m_szName) - 1);
}

CString CGameVariable::GetName() const
{
    return CString(m_szName, int(strnlen(m_szName, sizeof(m_szName))));
}

void CGameVariable::ToEffectRecord(CEffectRecord& record) const
{
    record.m_nParam1 = uint32_t(m_nValue);
    record.m_nParam2 = uint32_t(m_nInt);
    memcpy(record.m_szText, m_szName, sizeof record.m_szText);
    record.m_nFlags = m_nType;
    record.m_nParam3 = m_nResType;
    record.m_nParam4 = FloatWord(m_fValue);
    memcpy(record.m_resRef, m_szString, 8);
    memcpy(record.m_resRef2, m_szString + 8, 8);
    memcpy(record.m_resRef3, m_szString + 16, 8);
    uint64_t nBits;
    memcpy(&nBits, &m_fValue, sizeof nBits);
    WriteLE32(record.m_reserved + kExactFloat, uint32_t(nBits));
    WriteLE32(record.m_reserved + kExactFloat + 4, uint32_t(nBits >> 32));
    memcpy(record.m_reserved + kWholeSecondName, m_szString, sizeof m_szString);
}

void CGameVariable::FromEffectRecord(const CEffectRecord& record)
{
    *this = CGameVariable();
    memcpy(m_szName, record.m_szText, sizeof m_szName);
    m_nType = uint16_t(record.m_nFlags);
    m_nResType = uint16_t(record.m_nParam3);
    m_nInt = int32_t(record.m_nParam2);
    m_nValue = int32_t(record.m_nParam1);
    const uint64_t nBits = uint64_t(ReadLE32(record.m_reserved + kExactFloat)) |
                           uint64_t(ReadLE32(record.m_reserved + kExactFloat + 4)) << 32;
    double fExact;
    memcpy(&fExact, &nBits, sizeof fExact);
    m_fValue = FloatWord(fExact) == record.m_nParam4 ? fExact : double(int32_t(record.m_nParam4));
    char szJoined[24];
    JoinResRefs(record, szJoined);
    const char* pszWhole = reinterpret_cast<const char*>(record.m_reserved + kWholeSecondName);
    if (SameLetters(pszWhole, szJoined, sizeof szJoined))
        memcpy(m_szString, pszWhole, sizeof m_szString);
    else
        memcpy(m_szString, szJoined, sizeof szJoined);
}

void CVariableTable::NormaliseName(const char* pszName, size_t nMax, char (&szOut)[32])
{
    memset(szOut, 0, sizeof(szOut));
    const bool bDoubleByte = IsDoubleByteText();
    size_t nOut = 0;
    // One pass to the name's end, without measuring its length first.
    for (size_t i = 0; i < nMax && pszName[i] != '\0' && nOut < sizeof(szOut) - 1; i++) {
        const unsigned char c = static_cast<unsigned char>(pszName[i]);
        if (bDoubleByte && IsDBCSLeadByte(c) && i + 1 < nMax && pszName[i + 1] != '\0') {
            if (nOut + 2 > sizeof(szOut) - 1)
                break;  // never keep half a character
            szOut[nOut++] = char(c);
            szOut[nOut++] = pszName[++i];
            continue;
        }
        if (c == ' ')
            continue;
        szOut[nOut++] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
    }
}

// The records are made at the first Add: most creatures never set a local
// variable, and every creature has a table.
CVariableTable::CVariableTable(int32_t nSize) : m_nSize(nSize) {}

namespace {

// Each byte's remainder by 47 as the hash takes it: the character as a
// signed value widened to 32 bits; a table spares a division a character.
constexpr std::array<uint8_t, 256> kVariableByteMod47 = [] {
    std::array<uint8_t, 256> mods{};
    for (int n = 0; n < 256; n++)
        mods[size_t(n)] = uint8_t(uint32_t(int32_t(static_cast<signed char>(n))) % 47);
    return mods;
}();

// The slot of a name for a table of nSize records; Reduce(n) is n % nSize.
template <typename R>
int32_t VariableSlot(const char* pszName, R&& Reduce)
{
    uint32_t nSum = 0;
    uint32_t nProduct = 1;
    for (size_t i = 0; i < 32 && pszName[i] != '\0'; i++) {
        uint32_t t = kVariableByteMod47[static_cast<unsigned char>(pszName[i])] * kFactors[i];
        nSum += t;
        nProduct *= Reduce(t);
    }
    return int32_t(Reduce(nSum + nProduct));
}

// Whether a slot holds the normalised name: a stored name is always one
// written whole by the normaliser, zero padded to its 32 bytes, so the
// bytes compare as they stand.
bool SameStoredVariableName(const char (&szStored)[32], const char (&szName)[32])
{
    return memcmp(szStored, szName, sizeof(szName)) == 0;
}

}  // namespace

int32_t CVariableTable::Hash(const char* pszName) const
{
    if (m_bWordSlots) {
        char szName[32] = {};
        memcpy(szName, pszName, strnlen(pszName, sizeof(szName)));
        return WordSlot(szName);
    }
    // Every table the game makes has a power of two of records (and keeps
    // one when it doubles): there the remainders are masks, sparing two
    // divisions a character on every lookup.
    const uint32_t nSize = uint32_t(m_nSize);
    if (nSize != 0 && (nSize & (nSize - 1)) == 0)
        return VariableSlot(pszName, [nMask = nSize - 1](uint32_t n) { return n & nMask; });
    return VariableSlot(pszName, [nSize](uint32_t n) { return n % nSize; });
}

CGameVariable* CVariableTable::Find(const char* pszName) const
{
    if (m_pVariables == nullptr)
        return nullptr;
    char szName[32];
    const int32_t nStart = NormaliseAndHash(pszName, SIZE_MAX, szName);
    int32_t i = nStart;
    do {
        if (!IsUsed(i))
            return nullptr;
        CGameVariable& slot = At(i);
        if (SameStoredVariableName(slot.m_szName, szName))
            return &slot;
        i = i + 1 == m_nSize ? 0 : i + 1;
    } while (i != nStart);
    return nullptr;
}

bool CVariableTable::Add(CGameVariable& variable)
{
    char szName[32];
    const int32_t nStart = NormaliseAndHash(variable.m_szName, sizeof(variable.m_szName), szName);
    memcpy(variable.m_szName, szName, sizeof(szName));
    if (szName[0] == '\0')
        return false;
    SlotFrom(szName, nStart) = variable;
    return true;
}

CGameVariable& CVariableTable::SlotFrom(const char (&szName)[32], int32_t nStart)
{
    if (m_pVariables == nullptr)
        MakeRoom();
    for (;; nStart = Hash(szName)) {
        int32_t i = nStart;
        do {
            if (!IsUsed(i)) {
                m_pUsed[size_t(i) / 64] |= uint64_t(1) << (size_t(i) % 64);
                return *::new (&At(i)) CGameVariable();
            }
            CGameVariable& slot = At(i);
            if (SameStoredVariableName(slot.m_szName, szName))
                return slot;
            i = i + 1 == m_nSize ? 0 : i + 1;
        } while (i != nStart);
        Resize(m_nSize * 2);
    }
}

bool CVariableTable::AddValue(const char* pszName, int32_t nValue)
{
    // SetName keeps 31 characters, and Add normalises what it kept.
    char szName[32];
    const int32_t nStart = NormaliseAndHash(pszName, sizeof(szName) - 1, szName);
    if (szName[0] == '\0')
        return false;
    CGameVariable& slot = SlotFrom(szName, nStart);
    // The record of a fresh variable: its name and value, every other byte
    // zero, written in place rather than through a zeroed copy.
    memset(static_cast<void*>(&slot), 0, sizeof slot);
    memcpy(slot.m_szName, szName, sizeof(szName));
    slot.m_nValue = nValue;
    return true;
}

void CVariableTable::Clear()
{
    if (m_pUsed != nullptr)
        std::fill_n(m_pUsed.get(), (size_t(m_nSize) + 63) / 64, 0);
}

void CVariableTable::MakeRoom()
{
    m_pVariables.reset(static_cast<CGameVariable*>(::operator new(size_t(m_nSize) * sizeof(CGameVariable))));
    m_pUsed = std::make_unique<uint64_t[]>((size_t(m_nSize) + 63) / 64);
}

void CVariableTable::Resize(int32_t nSize)
{
    std::unique_ptr<CGameVariable, CFreeRoom> pOld = std::move(m_pVariables);
    std::unique_ptr<uint64_t[]> pOldUsed = std::move(m_pUsed);
    int32_t nOldSize = m_nSize;
    m_nSize = nSize;
    MakeRoom();
    for (int32_t i = 0; pOld != nullptr && i < nOldSize; i++) {
        if ((pOldUsed[size_t(i) / 64] >> (size_t(i) % 64) & 1) != 0)
            Add(pOld.get()[size_t(i)]);
    }
}

int CVariableTable::GetCount() const
{
    int nCount = 0;
    for (size_t n = 0; m_pUsed != nullptr && n < (size_t(m_nSize) + 63) / 64; n++)
        nCount += std::popcount(m_pUsed[n]);
    return nCount;
}

void CVariableTable::Export(CGameVariable*& pVariables, uint32_t& nCount) const
{
    pVariables = nullptr;
    nCount = uint32_t(GetCount());
    if (nCount == 0)
        return;
    pVariables = new CGameVariable[nCount];
    uint32_t n = 0;
    for (int32_t i = 0; i < m_nSize; i++) {
        if (IsUsed(i) && n < nCount)
            pVariables[n++] = At(i);
    }
}

void CVariableTable::StoreAsEffects(CGameSprite& sprite) const
{
    sprite.RemoveEffects(kSetLocalVariableOpcode);
    // In order of name, not of slot: a table filled again from these effects
    // may place names apart differently, and a record written, read and
    // written again must not change.
    std::vector<const CGameVariable*> used;
    for (int32_t i = 0; m_pVariables != nullptr && i < m_nSize; i++)
        if (IsUsed(i))
            used.push_back(&At(i));
    std::sort(used.begin(), used.end(), [](const CGameVariable* a, const CGameVariable* b) {
        return strncmp(a->m_szName, b->m_szName, sizeof a->m_szName) < 0;
    });
    for (const CGameVariable* pVariable : used) {
        const CGameVariable& variable = *pVariable;
        CItemEffectRecord item;
        InitItemEffect(item, kSetLocalVariableOpcode);
        item.m_nTiming = kPermanentTiming;
        item.m_nParam1 = uint32_t(variable.m_nValue);
        item.m_nParam2 = uint32_t(variable.m_nInt);
        CGameEffect* pEffect = CGameEffect::DecodeEffect(item, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        if (pEffect == nullptr)
            continue;
        // The rest of the record, every byte, goes where the item-effect
        // form has no room.
        variable.ToEffectRecord(pEffect->GetRecord());
        // Straight into the timed list: applied now, each would end at once
        // and never reach the record, and a dead creature's intake drops
        // timed effects, which would lose its variables with the save.
        sprite.GetTimedEffectList().AddEffect(pEffect);
    }
}

namespace {

// Each byte as a normalised name keeps it (low byte: 'a' to 'z' upper case,
// a blank 0, dropped, every other byte itself) with the hash's remainder of
// the kept byte (high byte): one lookup a character.
constexpr std::array<uint16_t, 256> kVariableNameTerm = [] {
    std::array<uint16_t, 256> terms{};
    for (int n = 0; n < 256; n++) {
        const uint8_t nKept = n == ' ' ? 0 : n >= 'a' && n <= 'z' ? uint8_t(n - 'a' + 'A') : uint8_t(n);
        terms[size_t(n)] = uint16_t(nKept | kVariableByteMod47[nKept] << 8);
    }
    return terms;
}();

// NormaliseName's single-byte form, the hash's terms summed on the way: the
// slot of the name written, for a table of nSize records (a power of two
// when bMask). The name is built in a local buffer: stores through a char
// pointer could alias anything, and the loop would reload its state after
// each one.
template <bool bMask>
int32_t VariableNameSlot(const char* pszName, size_t nMax, char (&szOut)[32], uint32_t nSize)
{
    const uint32_t nMask = nSize - 1;
    auto reduce = [nMask, nSize](uint32_t n) { return bMask ? n & nMask : n % nSize; };
    alignas(8) char szName[32] = {};
    uint32_t nSum = 0;
    uint32_t nProduct = 1;
    size_t nOut = 0;
    auto take = [&](unsigned char c) {
        const uint16_t nTerm = kVariableNameTerm[c];
        if ((nTerm & 0xFF) == 0)
            return;
        szName[nOut] = char(nTerm);
        const uint32_t t = uint32_t(nTerm >> 8) * kFactors[nOut];
        nSum += t;
        // Under a mask only the product's low bits count, and those of a
        // product of masked terms are those of the plain product (the
        // arithmetic is modulo 2^32): the mask waits for the end.
        nProduct *= bMask ? t : reduce(t);
        nOut++;
    };
    // Within the first 31 bytes no more than 31 are kept: the end of the
    // name is the only test.
    const size_t nFirst = std::min(nMax, sizeof(szName) - 1);
    size_t i = 0;
    for (; i < nFirst && pszName[i] != '\0'; i++)
        take(static_cast<unsigned char>(pszName[i]));
    if (i == nFirst)
        for (; i < nMax && pszName[i] != '\0' && nOut < sizeof(szName) - 1; i++)
            take(static_cast<unsigned char>(pszName[i]));
    memcpy(szOut, szName, sizeof(szName));
    return int32_t(reduce(nSum + nProduct));
}

// NormaliseName's single-byte form without the hash's terms: every byte is
// written where the next kept one goes, and only a kept one moves on, so a
// blank leaves a zero that the next kept byte overwrites.
void NormaliseSingleByteName(const char* pszName, size_t nMax, char (&szOut)[32])
{
    alignas(8) char szName[32] = {};
    size_t nOut = 0;
    const size_t nFirst = std::min(nMax, sizeof(szName) - 1);
    size_t i = 0;
    for (; i < nFirst && pszName[i] != '\0'; i++) {
        const char c = char(kVariableNameTerm[static_cast<unsigned char>(pszName[i])]);
        szName[nOut] = c;
        nOut += c != 0 ? 1 : 0;
    }
    if (i == nFirst) {
        for (; i < nMax && pszName[i] != '\0' && nOut < sizeof(szName) - 1; i++) {
            const char c = char(kVariableNameTerm[static_cast<unsigned char>(pszName[i])]);
            szName[nOut] = c;
            nOut += c != 0 ? 1 : 0;
        }
    }
    memcpy(szOut, szName, sizeof(szName));
}

}  // namespace

void CVariableTable::HashByWords()
{
    if (m_bWordSlots)
        return;
    m_bWordSlots = true;
    if (m_pVariables != nullptr)
        Resize(m_nSize);
}

int32_t CVariableTable::WordSlot(const char (&szName)[32]) const
{
    uint64_t nWords[4];
    memcpy(nWords, szName, sizeof(nWords));
    uint64_t n = nWords[0] * 0x9E3779B97F4A7C15ull + nWords[1] * 0xC2B2AE3D27D4EB4Full +
                 nWords[2] * 0x165667B19E3779F9ull + nWords[3] * 0xD6E8FEB86659FD93ull;
    n ^= n >> 29;
    n *= 0xBF58476D1CE4E5B9ull;
    const uint32_t nHigh = uint32_t(n >> 32);
    const uint32_t nSize = uint32_t(m_nSize);
    return int32_t(nSize != 0 && (nSize & (nSize - 1)) == 0 ? nHigh & (nSize - 1) : nHigh % nSize);
}

int32_t CVariableTable::NormaliseAndHash(const char* pszName, size_t nMax, char (&szOut)[32]) const
{
    if (m_bWordSlots) {
        if (IsDoubleByteText())
            NormaliseName(pszName, nMax, szOut);
        else
            NormaliseSingleByteName(pszName, nMax, szOut);
        return WordSlot(szOut);
    }
    if (IsDoubleByteText()) {
        NormaliseName(pszName, nMax, szOut);
        return Hash(szOut);
    }
    const uint32_t nSize = uint32_t(m_nSize);
    if (nSize != 0 && (nSize & (nSize - 1)) == 0)
        return VariableNameSlot<true>(pszName, nMax, szOut, nSize);
    return VariableNameSlot<false>(pszName, nMax, szOut, nSize);
}
