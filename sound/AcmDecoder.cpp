#include "sound/AcmDecoder.h"

#include "foundation/ByteOrder.h"
#include "sound/DecoderMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "samples are written in host order");

namespace {

constexpr uint32_t kSignature = 0x032897;  // bytes 0x97 0x28 0x03, read LSB-first
constexpr int kVersion   = 1;
constexpr int kInputSize = 512;            // bytes asked of the read callback at a time
constexpr int kPassSpan  = 2048;           // the transform works on about this many values at once

} // namespace

struct CAcmDecoder
{
    AcmReadFn      m_pRead;         // input callback
    void*          m_pContext;      // its context
    uint8_t*       m_pInput;        // input buffer of m_nInputSize bytes
    int            m_nInputSize;    // kInputSize
    const uint8_t* m_pNext;         // next unread byte of m_pInput
    int            m_nInputLeft;    // bytes left from m_pNext
    uint32_t       m_nBits;         // held bits, the next one lowest
    int            m_nHeld;         // count of valid bits in m_nBits (at most 31)
    int            m_nLevels;       // L, 0..15
    int            m_nColumns;      // C = 2^L
    int            m_nRows;         // R, 1..4095
    int            m_nBlockSize;    // C x R samples
    uint32_t*      m_pState;        // transform state, 3C/2 - 2 words; null when L = 0
    int32_t*       m_pBlock;        // block matrix, C x R values, row-major
    int            m_nPassRows;     // P: rows transformed per pass
    int            m_nChannels;     // from the header
    int            m_nRate;         // from the header
    uint32_t       m_nSamplesLeft;  // samples not yet handed out in blocks
    int            m_nBlockPos;     // next value of the current block to hand out
    int            m_nBlockLeft;    // values of the current block still to hand out
    bool           m_bFailed;       // a damaged block ended the stream
};

namespace {

// ---- bit reader -----------------------------------------------------------------

void RefillInput(CAcmDecoder* d)
{
    int got = d->m_pRead(d->m_pContext, d->m_pInput, d->m_nInputSize);
    if (got <= 0) {
        // Past the end the stream reads as zero bits, so a truncated file still
        // decodes to its declared length.
        std::memset(d->m_pInput, 0, d->m_nInputSize);
        got = d->m_nInputSize;
    }
    d->m_pNext      = d->m_pInput;
    d->m_nInputLeft = std::min(got, d->m_nInputSize);
}

// n <= 24, so the held bits never overflow 32.
inline uint32_t GetBits(CAcmDecoder* d, int n)
{
    while (d->m_nHeld < n) {
        if (d->m_nInputLeft == 0)
            RefillInput(d);
        d->m_nBits |= uint32_t(*d->m_pNext++) << d->m_nHeld;
        d->m_nHeld += 8;
        --d->m_nInputLeft;
    }
    uint32_t value = d->m_nBits & ((1u << n) - 1);
    d->m_nBits >>= n;
    d->m_nHeld -= n;
    return value;
}

inline bool GetBit(CAcmDecoder* d) { return GetBits(d, 1) != 0; }

// ---- packed group codes ---------------------------------------------------------

// Each table spreads the base-b digits of a code into fixed bit fields, lowest digit
// lowest, so a group of rows comes out of one lookup.
uint8_t  g_base3[27];    // 2-bit fields
uint16_t g_base5[125];   // 3-bit fields
uint8_t  g_base11[121];  // 4-bit fields
bool     g_bTablesBuilt = false;

void BuildGroupTables()
{
    if (g_bTablesBuilt)
        return;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                g_base3[9 * z + 3 * y + x] = uint8_t(x + 4 * y + 16 * z);
    for (int z = 0; z < 5; ++z)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                g_base5[25 * z + 5 * y + x] = uint16_t(x + 8 * y + 64 * z);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            g_base11[11 * y + x] = uint8_t(x + 16 * y);
    g_bTablesBuilt = true;
}

// ---- filling one column -----------------------------------------------------------

// Writes the rows of one column from row 0 down.
struct ColumnOut
{
    int32_t* m_pAt;     // next row's element
    int      m_nStride; // C
    int      m_nLeft;   // rows still to write

    void Put(int32_t value)
    {
        *m_pAt = value;
        m_pAt += m_nStride;
        --m_nLeft;
    }
    // A code for two zeros writes only one at the last row.
    void PutTwoZeros()
    {
        Put(0);
        if (m_nLeft > 0)
            Put(0);
    }
};

using ValueTable = const int16_t*;  // V(k) is table[k]

void FillLinear(CAcmDecoder* d, ColumnOut& out, ValueTable v, int bits)
{
    const int bias = 1 << (bits - 1);
    while (out.m_nLeft > 0)
        out.Put(v[int(GetBits(d, bits)) - bias]);
}

// Group kinds: `codeBits` bits give a code below `codes`, whose digits, `fieldBits`
// wide after the table lookup, fill up to `digits` rows as V(digit - bias).
template <typename Entry>
bool FillGroups(CAcmDecoder* d, ColumnOut& out, ValueTable v, const Entry* table, int codes,
                int codeBits, int fieldBits, int digits, int bias)
{
    const uint32_t mask = (1u << fieldBits) - 1;
    while (out.m_nLeft > 0) {
        uint32_t code = GetBits(d, codeBits);
        if (code >= uint32_t(codes))
            return false;  // no such group: the stream is damaged
        uint32_t packed = table[code];
        for (int i = 0; i < digits && out.m_nLeft > 0; ++i, packed >>= fieldBits)
            out.Put(v[int(packed & mask) - bias]);
    }
    return true;
}

// The prefix kinds, each code read bit by bit.  Two bits "a b" read in turn equal
// GetBits(2) = a + 2b.  The kinds come in pairs that share the code of a non-zero
// value and differ in their zeros.

// 1 then b: V(+1) if b = 1, else V(-1).
inline int32_t ReadOnes(CAcmDecoder* d, ValueTable v) { return v[GetBit(d) ? 1 : -1]; }

// a b: V(-2), V(-1), V(+1), V(+2) for a + 2b = 0..3.
inline int32_t ReadTwos(CAcmDecoder* d, ValueTable v)
{
    constexpr int kTwos[4] = {-2, -1, 1, 2};
    return v[kTwos[GetBits(d, 2)]];
}

// 0 b: as ReadOnes; 1 a b: V(-3), V(-2), V(+2), V(+3) for a + 2b = 0..3.
inline int32_t ReadThrees(CAcmDecoder* d, ValueTable v)
{
    constexpr int kThrees[4] = {-3, -2, 2, 3};
    return GetBit(d) ? v[kThrees[GetBits(d, 2)]] : ReadOnes(d, v);
}

// Three bits t, first bit lowest: V(-4)..V(-1) for t = 0..3, V(+1)..V(+4) for t = 4..7.
inline int32_t ReadFours(CAcmDecoder* d, ValueTable v)
{
    const int t = int(GetBits(d, 3));
    return v[t < 4 ? t - 4 : t - 3];
}

// Kinds 17, 20, 23, 26: 0 -> two zeros; 1 0 -> one zero; 1 1 -> a value.
template <int32_t (*Value)(CAcmDecoder*, ValueTable)>
void FillZeroPairs(CAcmDecoder* d, ColumnOut& out, ValueTable v)
{
    while (out.m_nLeft > 0) {
        if (!GetBit(d))
            out.PutTwoZeros();
        else
            out.Put(GetBit(d) ? Value(d, v) : 0);
    }
}

// Kinds 18, 21, 24, 27: 0 -> one zero; 1 -> a value.
template <int32_t (*Value)(CAcmDecoder*, ValueTable)>
void FillZeroSingles(CAcmDecoder* d, ColumnOut& out, ValueTable v)
{
    while (out.m_nLeft > 0)
        out.Put(GetBit(d) ? Value(d, v) : 0);
}

// False for a kind without a rule or a code that no group stands for.
bool FillColumn(CAcmDecoder* d, int kind, ColumnOut& out, ValueTable v)
{
    switch (kind) {
    case 0:
        while (out.m_nLeft > 0)
            out.Put(0);
        return true;
    case 17: FillZeroPairs<ReadOnes>(d, out, v); return true;
    case 18: FillZeroSingles<ReadOnes>(d, out, v); return true;
    case 19: return FillGroups(d, out, v, g_base3, 27, 5, 2, 3, 1);
    case 20: FillZeroPairs<ReadTwos>(d, out, v); return true;
    case 21: FillZeroSingles<ReadTwos>(d, out, v); return true;
    case 22: return FillGroups(d, out, v, g_base5, 125, 7, 3, 3, 2);
    case 23: FillZeroPairs<ReadThrees>(d, out, v); return true;
    case 24: FillZeroSingles<ReadThrees>(d, out, v); return true;
    case 26: FillZeroPairs<ReadFours>(d, out, v); return true;
    case 27: FillZeroSingles<ReadFours>(d, out, v); return true;
    case 29: return FillGroups(d, out, v, g_base11, 121, 7, 4, 2, 5);
    default:
        if (kind >= 3 && kind <= 16) {
            FillLinear(d, out, v, kind);
            return true;
        }
        return false;  // 1, 2, 25, 28, 30, 31
    }
}

bool FillBlock(CAcmDecoder* d)
{
    const int power = int(GetBits(d, 4));
    const int step  = int16_t(GetBits(d, 16));

    // The shared table is rebuilt for every block: V(k) = k x s for -2^p <= k < 2^p.
    int16_t* v = DecoderValueTable();
    const int count = 1 << power;
    for (int k = 0; k < count; ++k) {
        v[k]      = int16_t(k * step);
        v[-k - 1] = int16_t(-(k + 1) * step);
    }
    BuildGroupTables();

    for (int c = 0; c < d->m_nColumns; ++c) {
        ColumnOut out{d->m_pBlock + c, d->m_nColumns, d->m_nRows};
        if (!FillColumn(d, int(GetBits(d, 5)), out, v))
            return false;
    }
    return true;
}

// ---- inverse transform -------------------------------------------------------------

// The matrix grows at every stage; damaged streams may overflow, which wraps.
inline int32_t Wrap(uint32_t value) { return int32_t(value); }

// One column of `pairs` row pairs, `stride` apart: each pair (x, y) becomes
// (x + s0 + 2 s1, 2x - s1 - y), and (s0, s1) moves on to (x, y).
inline void WalkColumn(int32_t* at, int stride, int pairs, int32_t& s0, int32_t& s1)
{
    for (int i = 0; i < pairs; ++i, at += 2 * stride) {
        const int32_t x = at[0];
        const int32_t y = at[stride];
        at[0]      = Wrap(uint32_t(x) + uint32_t(s0) + 2u * uint32_t(s1));
        at[stride] = Wrap(2u * uint32_t(x) - uint32_t(s1) - uint32_t(y));
        s0 = x;
        s1 = y;
    }
}

// Transforms `rows` rows of C values in place.  Stage 1 sees them as 2 rows x C/2
// columns per row and keeps its state as 16-bit pairs, one word per column; every
// later stage doubles the rows and halves the columns down to one, with 32-bit pairs.
void TransformPass(int32_t* m, int rows, int columns, uint32_t* state)
{
    int cols  = columns / 2;
    int pairs = rows;  // 2 x rows rows of cols values, taken two at a time
    for (int j = 0; j < cols; ++j) {
        int32_t s0 = int16_t(state[j] & 0xFFFF);
        int32_t s1 = int16_t(state[j] >> 16);
        WalkColumn(m + j, cols, pairs, s0, s1);
        state[j] = uint32_t(uint16_t(s0)) | uint32_t(uint16_t(s1)) << 16;
    }
    for (int i = 0; i < 2 * rows; ++i)
        m[i * cols] = Wrap(uint32_t(m[i * cols]) + 1u);

    uint32_t* pair = state + columns / 2;
    for (cols /= 2, pairs *= 2; cols >= 1; cols /= 2, pairs *= 2) {
        for (int j = 0; j < cols; ++j, pair += 2) {
            int32_t s0 = int32_t(pair[0]);
            int32_t s1 = int32_t(pair[1]);
            WalkColumn(m + j, cols, pairs, s0, s1);
            pair[0] = uint32_t(s0);
            pair[1] = uint32_t(s1);
        }
    }
}

void TransformBlock(CAcmDecoder* d)
{
    const int columns = d->m_nColumns;
    for (int row = 0; row < d->m_nRows; row += d->m_nPassRows) {
        const int rows = std::min(d->m_nPassRows, d->m_nRows - row);
        TransformPass(d->m_pBlock + row * columns, rows, columns, d->m_pState);
    }
}

bool NextBlock(CAcmDecoder* d)
{
    if (!FillBlock(d)) {
        d->m_bFailed = true;
        return false;
    }
    if (d->m_nLevels > 0)
        TransformBlock(d);
    int samples = d->m_nBlockSize;
    if (d->m_nSamplesLeft < uint32_t(samples))
        samples = int(d->m_nSamplesLeft);
    d->m_nSamplesLeft -= uint32_t(samples);
    d->m_nBlockPos  = 0;
    d->m_nBlockLeft = samples;
    return true;
}

// ---- open ---------------------------------------------------------------------------

// Zero rows would give blocks that never use up a sample, and a large level count
// times many rows would have 14 bytes of header ask for hundreds of MiB.
bool UsableShape(int levels, int rows)
{
    return rows > 0 && (1 << levels) * rows <= kAcmMaxBlockSamples;
}

bool ReadHeader(CAcmDecoder* d)
{
    if (GetBits(d, 24) != kSignature || GetBits(d, 8) != uint32_t(kVersion))
        return false;
    const uint32_t low  = GetBits(d, 16);
    const uint32_t high = GetBits(d, 16);
    d->m_nSamplesLeft = low | high << 16;
    d->m_nChannels    = int(GetBits(d, 16));
    d->m_nRate        = int(GetBits(d, 16));
    d->m_nLevels      = int(GetBits(d, 4));
    d->m_nRows        = int(GetBits(d, 12));
    d->m_nColumns     = 1 << d->m_nLevels;
    return UsableShape(d->m_nLevels, d->m_nRows);
}

bool AllocateBlock(CAcmDecoder* d)
{
    d->m_nBlockSize = d->m_nColumns * d->m_nRows;
    d->m_nPassRows  = std::max(kPassSpan / d->m_nColumns - 2, 1);
    if (d->m_nLevels > 0) {
        const size_t words = size_t(3 * d->m_nColumns / 2 - 2);
        d->m_pState = static_cast<uint32_t*>(DecoderAlloc(words * sizeof(uint32_t)));
        if (!d->m_pState)
            return false;
        std::memset(d->m_pState, 0, words * sizeof(uint32_t));
    }
    d->m_pBlock = static_cast<int32_t*>(DecoderAlloc(size_t(d->m_nBlockSize) * sizeof(int32_t)));
    return d->m_pBlock != nullptr;
}

} // namespace

CAcmDecoder* AcmOpen(AcmReadFn read, void* context, int* channelsOut, int* rateOut,
                     uint32_t* samplesOut)
{
    CAcmDecoder* d = read ? static_cast<CAcmDecoder*>(DecoderAlloc(sizeof(CAcmDecoder))) : nullptr;
    if (d) {
        std::memset(d, 0, sizeof(*d));
        DecoderOpened();
        d->m_pRead      = read;
        d->m_pContext   = context;
        d->m_nInputSize = kInputSize;
        d->m_pInput     = static_cast<uint8_t*>(DecoderAlloc(kInputSize));
        if (!d->m_pInput || !ReadHeader(d) || !AllocateBlock(d) || !DecoderAcquireTableArea()) {
            AcmClose(d);
            d = nullptr;
        }
    }
    if (channelsOut)
        *channelsOut = d ? d->m_nChannels : 0;
    if (rateOut)
        *rateOut = d ? d->m_nRate : 0;
    if (samplesOut)
        *samplesOut = d ? d->m_nSamplesLeft : 0;
    return d;
}

int AcmRead(CAcmDecoder* d, void* buffer, int bytes)
{
    if (!d || !buffer || bytes < 2)
        return 0;
    uint8_t*  out   = static_cast<uint8_t*>(buffer);
    const int shift = d->m_nLevels;
    int want = bytes / 2;
    int done = 0;
    while (done < want) {
        if (d->m_nBlockLeft == 0
            && (d->m_bFailed || d->m_nSamplesLeft == 0 || !NextBlock(d)))
            break;
        const int n = std::min(want - done, d->m_nBlockLeft);
        const int32_t* from = d->m_pBlock + d->m_nBlockPos;
        for (int i = 0; i < n; ++i) {
            const int16_t sample = int16_t(from[i] >> shift);  // no clamping
            std::memcpy(out + 2 * (done + i), &sample, 2);
        }
        d->m_nBlockPos  += n;
        d->m_nBlockLeft -= n;
        done += n;
    }
    return done * 2;
}

void AcmClose(CAcmDecoder* d)
{
    if (!d)
        return;
    DecoderFree(d->m_pInput);
    DecoderFree(d->m_pState);
    DecoderFree(d->m_pBlock);
    DecoderFree(d);
    DecoderClosed();
}

uint64_t AcmSamplesWithin(const uint8_t* data, size_t size)
{
    constexpr size_t kHeaderSize = 14;
    if (!data || size < kHeaderSize || (ReadLE32(data) & 0xFFFFFF) != kSignature || data[3] != kVersion)
        return 0;
    const uint32_t shape  = ReadLE16(data + 12);
    const int      levels = int(shape & 15);
    const int      rows   = int(shape >> 4);
    if (!UsableShape(levels, rows))
        return 0;
    const uint64_t columns   = uint64_t(1) << levels;
    const uint64_t blockBits = 20 + 5 * columns;
    const uint64_t blocks    = (uint64_t(size - kHeaderSize) * 8) / blockBits + 1;
    return std::min<uint64_t>(ReadLE32(data + 4), blocks * columns * uint64_t(rows));
}
