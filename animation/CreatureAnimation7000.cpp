#include "animation/CreatureAnimation7000.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "script/VariableTable.h"
#include "video/MosData.h"

namespace {

constexpr uint16_t kFinalFightId = 0x7F3D;  // the animation with its own Awake, Die and Sleep
constexpr int16_t kFacingsStored = 9;       // cycles of one group

// Flags of a table row beyond its numbers.
enum : uint8_t {
    kRowNoSplit = 0x01,
    kRowNoInfravision = 0x02,
    kRowRadius12 = 0x04,
    kRowTranslucent = 0x08,
    kRowBlend = 0x10,
    kRowUnlit = 0x20,
};

// A row of the elementals of sub-id 0x300 or of the low bytes of 0xF00,
// keyed by the id's low byte. Dashes of the tables are written out as the
// constructor's defaults (freq -1, space 3, blood 47, chunks 0, fall
// "FAL_02B").
struct CLowByteRow {
    uint8_t nLow;               // id & 0xFF
    const char* pszPrefix;      // body prefix
    uint8_t nSpeed;             // default handed to EXTSPEED
    int16_t nSndFreq;           // footstep interval
    uint8_t nPersonalSpace;     // radius in search-map cells
    uint8_t nColorBlood;        // blood colour
    uint8_t nColorChunks;       // chunk colour
    const char* pszSndFall;     // fall sound
    uint8_t nFlags;             // kRow* bits
    const char* pszPalette;     // palette bitmap; "" none
    const char* pszPaletteG1;   // per-file palette bitmaps; "" none
    const char* pszPaletteG2;   //
    const char* pszOverlay;     // overlay prefix; "" none
};

constexpr const char* F2 = "FAL_02B";
constexpr const char* F1 = "FAL_01B";
constexpr const char* F3 = "FAL_03B";

// Sub-id 0x300; blood and chunks are the sub-id's presets.
const CLowByteRow kElementals[] = {
    {0x00, "MEAE", 10, 8, 5, 50, 255, F3, 0, "", "", "", ""},
    {0x01, "MEAS", 7, 8, 3, 50, 255, F2, 0, "", "", "", ""},
    {0x02, "MEAE", 10, 8, 5, 50, 255, F3, 0, "MEAE_SH", "", "", ""},
    {0x10, "MFIE", 10, 8, 3, 50, 255, F3, 0, "", "", "", ""},
    {0x11, "MFIS", 7, 8, 3, 50, 255, F2, 0, "", "", "", ""},
    {0x12, "MFIE", 10, 8, 3, 50, 255, F3, 0, "MFIEG1B", "MFIEG1B", "MFIEG2B", ""},
    {0x13, "MFIS", 7, 8, 3, 50, 255, F2, 0, "MFIEG1B", "MFIEG1B", "MFIEG2B", ""},
    {0x14, "MFIE", 10, 8, 3, 50, 255, F3, 0, "MFIEG3B", "MFIEG31", "MFIEG3B", ""},
    {0x20, "MAIR", 10, 8, 5, 50, 255, F3, 0, "", "", "", ""},
    {0x21, "MAIS", 7, 8, 3, 50, 255, F2, 0, "", "", "", ""},
};

// Sub-id 0xF00: 58 low bytes; the others are looked up.
const CLowByteRow kLowBytesF00[] = {
    {0x00, "MTRO", 10, 8, 3, 50, 255, F3, 0, "", "", "", ""},
    {0x01, "MMIN", 8, 6, 3, 61, 0, F2, 0, "", "", "", ""},
    {0x02, "MBEH", 8, -1, 5, 61, 255, F3, 0, "", "", "", ""},
    {0x03, "MIMP", 11, -1, 3, 61, 255, F1, 0, "", "", "", ""},
    {0x04, "MIGO", 13, 6, 7, 26, 255, F3, kRowNoInfravision, "", "", "", ""},
    {0x05, "MDJI", 11, -1, 3, 47, 255, F2, 0, "", "", "", ""},
    {0x06, "MDJL", 11, 9, 3, 47, 255, F2, 0, "", "", "", ""},
    {0x07, "MGLC", 13, 6, 3, 93, 255, F3, kRowNoInfravision, "", "", "", ""},
    {0x08, "MOTY", 4, 2, 7, 47, 255, F3, 0, "", "", "", ""},
    {0x09, "MSAH", 11, 9, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x0A, "MGCP", 12, 150, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x0B, "MGCL", 12, 150, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x0C, "MKUO", 12, 9, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x0D, "MLIC", 2, 9, 3, 47, 0, F2, kRowNoInfravision, "", "", "", ""},
    {0x0E, "MDLI", 12, 9, 3, 47, 0, F1, kRowNoInfravision, "", "", "", ""},
    {0x0F, "MTRS", 10, 8, 3, 50, 255, F2, 0, "", "", "", ""},
    {0x10, "MRAK", 10, 8, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x11, "MUMB", 13, 4, 3, 47, 255, F3, 0, "", "", "", ""},
    {0x12, "MVAM", 13, 4, 3, 47, 0, F2, kRowNoInfravision, "", "", "", ""},
    {0x13, "MSNK", 13, 4, 3, 47, 255, F3, 0, "", "", "", ""},
    {0x14, "MGIT", 9, 4, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x15, "MBES", 8, -1, 3, 61, 255, F2, 0, "", "", "", ""},
    {0x16, "AMOO", 12, -1, 5, 47, 255, F2, 0, "", "", "", ""},
    {0x17, "ARAB", 9, -1, 3, 47, 255, F1, kRowRadius12, "", "", "", ""},
    {0x18, "ADER", 12, -1, 3, 47, 255, F2, 0, "", "", "", ""},
    {0x19, "MDSW", 9, -1, 3, 47, 255, F1, 0, "", "", "", ""},
    {0x20, "AGRO", 9, -1, 3, 47, 255, F1, kRowRadius12, "", "", "", ""},
    {0x21, "APHE", 9, -1, 3, 47, 255, F1, kRowRadius12, "", "", "", ""},
    {0x22, "MVAF", 13, 4, 3, 47, 0, F2, kRowNoInfravision, "", "", "", ""},
    {0x23, "MSAT", 14, 7, 3, 47, 0, F3, 0, "", "", "", ""},
    {0x24, "NPIR", 9, 4, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x27, "MDRO", 9, 4, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x28, "MKUL", 14, 7, 3, 47, 0, F3, 0, "", "", "", ""},
    {0x29, "MFDR", 9, 4, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x2A, "NSAI", 5, 6, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x2B, "MMAX", 12, 6, 3, 47, 0, F2, kRowNoSplit, "", "", "", ""},
    {0x2C, "NSOL", 9, 6, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x2D, "MWFM", 9, -1, 3, 47, 255, F1, 0, "", "", "", ""},
    {0x2E, "MRAV", 9, -1, 5, 47, 255, F3, 0, "", "", "", ""},
    {0x2F, "MSPS", 9, -1, 3, 47, 255, F1, 0, "", "", "", ""},
    {0x30, "NMIR", 9, -1, 3, 47, 0, F2, kRowNoInfravision, "", "", "", ""},
    {0x31, "NCAV", 7, -1, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x32, "MSLY", 9, -1, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x33, "MKUR", 12, 6, 3, 47, 0, F2, kRowNoSplit, "", "", "", ""},
    {0x34, "MDOC", 12, 6, 3, 47, 0, F2, kRowNoSplit, "", "", "", ""},
    {0x35, "MMIS", 9, 6, 3, 47, 0, F2, kRowTranslucent, "", "", "", ""},
    {0x36, "NSHD", 12, 6, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x37, "NZOL", 9, 6, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x38, "MEYE", 12, -1, 3, 47, 255, F1, kRowNoSplit, "", "", "", ""},
    {0x39, "MMST", 9, -1, 3, 47, 255, F1, kRowNoSplit | kRowNoInfravision | kRowBlend, "", "", "", ""},
    {0x3A, "NZOR", 9, 6, 3, 47, 0, F2, 0, "", "", "", ""},
    {0x3B, "MSOL", 9, 6, 3, 47, 0, F2, kRowBlend | kRowUnlit, "", "", "", "MSOG"},
    {0x3C, "MASL", 9, 6, 3, 47, 0, F2, kRowBlend | kRowUnlit, "", "", "", "MASG"},
    {0x3D, "MSER", 9, 6, 6, 47, 0, F2, kRowNoSplit, "", "", "", ""},
    {0x3E, "MFIG", 9, 6, 5, 47, 0, F2, 0, "", "", "", ""},
    {0x3F, "MFIG", 9, 6, 5, 47, 0, F2, 0, "MFIGG1B", "", "", ""},
    {0x40, "MGLM", 13, 6, 3, 93, 255, F3, kRowNoInfravision, "", "", "", ""},
    {0x41, "MDJC", 11, 9, 3, 47, 255, F2, 0, "", "", "", ""},
};

// Copies a low-byte row over the presets; false when the low byte has none.
template <size_t N>
bool ApplyLowByteRow(const CLowByteRow (&rows)[N], uint8_t nLow, C7000Row& r)
{
    const CLowByteRow* pEnd = rows + N;
    const CLowByteRow* p = std::find_if(rows, pEnd, [nLow](const CLowByteRow& row) { return row.nLow == nLow; });
    if (p == pEnd)
        return false;
    r.pszPrefix = p->pszPrefix;
    r.nSpeed = p->nSpeed;
    r.nSndFreq = p->nSndFreq;
    r.nPersonalSpace = p->nPersonalSpace;
    r.nColorBlood = p->nColorBlood;
    r.nColorChunks = p->nColorChunks;
    r.pszSndFall = p->pszSndFall;
    r.pszPaletteBitmap = p->pszPalette;
    r.pszPaletteG1 = p->pszPaletteG1;
    r.pszPaletteG2 = p->pszPaletteG2;
    r.pszOverlay = p->pszOverlay;
    if (p->nFlags & kRowNoSplit)
        r.bSplit = false;
    if (p->nFlags & kRowNoInfravision)
        r.bInfravision = false;
    r.bRadius12 = (p->nFlags & kRowRadius12) != 0;
    r.bTranslucent = r.bTranslucent || (p->nFlags & kRowTranslucent) != 0;
    r.bBlendFlag1 = (p->nFlags & kRowBlend) != 0;
    r.bUnlit = r.bUnlit || (p->nFlags & kRowUnlit) != 0;
    return true;
}

bool ElementalRow(uint16_t nId, C7000Row& r)
{
    r.nColorChunks = 255;
    r.bPathSmooth = true;
    r.bFalseColor = false;
    r.nColorBlood = 50;
    const uint8_t nVariant = uint8_t(nId & 0xF0);
    r.bSplit = nVariant <= 0x20;
    r.bUnlit = nVariant == 0x10;
    r.bTranslucent = nVariant == 0x20;
    return ApplyLowByteRow(kElementals, uint8_t(nId & 0xFF), r);
}

bool LowByteRowF00(uint16_t nId, C7000Row& r)
{
    r.bPathSmooth = true;
    r.bFalseColor = false;
    r.bSplit = true;
    if (ApplyLowByteRow(kLowBytesF00, uint8_t(nId & 0xFF), r))
        return true;
    r.bSplit = false;  // a looked-up id takes SPLIT_BAMS or the fall-back's
    return false;
}

// The sub-id's shared values: speed, footstep interval, space, chunks, fall.
void SetRow(C7000Row& r, const char* pszPrefix, uint8_t nSpeed, int32_t nSndFreq, uint8_t nSpace, uint8_t nChunks,
            const char* pszFall)
{
    r.pszPrefix = pszPrefix;
    r.nSpeed = nSpeed;
    r.nSndFreq = nSndFreq;
    r.nPersonalSpace = nSpace;
    r.nColorChunks = nChunks;
    r.pszSndFall = pszFall;
}

// The sub-ids other than 0x300 and 0xF00, by low nibble.
bool SubIdRow(uint16_t nId, C7000Row& r)
{
    const int nLow = nId & 0x0F;
    auto pick = [nLow](std::initializer_list<const char*> names) {
        return nLow < int(names.size()) ? names.begin()[nLow] : "";
    };
    switch (nId & 0x0F00) {
    case 0x000:
        r.pszSndFall = F3;
        if (nLow > 1)
            return false;
        SetRow(r, nLow == 0 ? "MOGH" : "MOGN", nLow == 0 ? 7 : 6, nLow == 0 ? 5 : 8, 3, 0, F3);
        return true;
    case 0x100:
        SetRow(r, "MBAS", 6, 70, 5, 255, F3);
        r.pszPaletteBitmap = pick({"", "MBAS_GR"});
        r.bFalseColor = false;
        return true;
    case 0x200:
        SetRow(r, "MBER", 4, 60, 3, 255, F3);
        r.pszPaletteBitmap = pick({"MBER_BL", "", "MBER_CA", "MBER_PO"});
        r.bFalseColor = false;
        return true;
    case 0x400:
        SetRow(r, "MDOG", 6, 150, 3, 255, F1);
        r.pszPaletteBitmap = pick({"MDOG_WI", "MDOG_WA", "MDOG_MO"});
        r.bFalseColor = false;
        return true;
    case 0x500:
        SetRow(r, "MDOP", 6, 5, 3, 0, F2);
        r.nColorBlood = 60;
        r.pszPaletteBitmap = pick({"", "MDOP_GR"});
        r.bFalseColor = false;
        return true;
    case 0x600:
        SetRow(r, "METT", 6, 8, 3, 0, F2);
        r.nColorBlood = 50;
        r.bFalseColor = false;
        return true;
    case 0x700:
        r.nColorBlood = 66;
        r.bFalseColor = false;
        r.bInfravision = false;
        if (nLow <= 2) {
            SetRow(r, "MGHL", 4, 48, 3, 0, F2);
            r.pszPaletteBitmap = pick({"", "MGHL_RE", "MGHL_GA"});
            return true;
        }
        if (nLow == 3) {
            SetRow(r, "MSHD", 9, 8, 3, 0, F2);
            r.bSplit = r.bPathSmooth = r.bTranslucent = true;
            return true;
        }
        return false;
    case 0x800:
        SetRow(r, "MGIB", 6, 8, 3, 0, F2);
        r.bFalseColor = false;
        return true;
    case 0x900: {
        SetRow(r, "MSLI", 2, 24, 5, 255, "");
        static const uint8_t kBlood[5] = {7, 36, 51, 37, 27};
        r.nColorBlood = nLow < 5 ? kBlood[nLow] : 47;
        r.pszPaletteBitmap = pick({"MSLI_GR", "MSLI_OL", "MSLI_MU", "MSLI_OC"});
        r.pszSounds = pick({"mslm2", "mslm3", "mslm4", "mslm5", "mslm"});
        r.bFalseColor = false;
        r.bTranslucent = true;
        r.bInfravision = false;
        return true;
    }
    case 0xA00:
        SetRow(r, "MSPI", 5, 20, 3, 255, F2);
        r.nColorBlood = 51;
        r.pszPaletteBitmap = pick({"MSPI_GI", "MSPI_HU", "MSPI_PH", "MSPI_SW", "MSPI_WR"});
        r.pszSounds = pick({"mspi", "mspi2", "mspi3", "mspi4", "mspi5"});
        r.bFalseColor = false;
        return true;
    case 0xB00:
        SetRow(r, nLow == 6 ? "MWLS" : "MWLF", 8, 150, 3, 255, F1);
        r.pszPaletteBitmap = pick({"", "MWLF_WO", "MWLF_DI", "MWLF_WI", "MWLF_VA", "MWLF_DR"});
        r.pszSounds = pick({"", "", "", "mwlf2", "mwlf4", "mwlf3", "mwls"});
        r.bFalseColor = false;
        return true;
    case 0xC00:
        SetRow(r, "", 6, 4, 3, 0, F1);
        if (nLow > 1)
            return false;
        r.pszPrefix = nLow == 0 ? "MXVT" : "MTAS";
        r.bFalseColor = nLow == 0;
        return true;
    case 0xD00:
        SetRow(r, "MZOM", 4, 8, 3, 0, F2);
        r.nColorBlood = 37;
        r.bInfravision = false;
        return true;
    case 0xE00:
        SetRow(r, "", 10, 5, 3, 0, F2);
        r.bFalseColor = false;
        if (nLow > 1)
            return false;
        r.pszPrefix = nLow == 0 ? "MWER" : "MGWE";
        return true;
    default: return false;
    }
}

CResRef MakeResRef(const CString& str)
{
    CResRef resRef;
    resRef = str;
    return resRef;
}

}  // namespace

bool Find7000Row(uint16_t nAnimationId, C7000Row& row)
{
    switch (nAnimationId & 0x0F00) {
    case 0x300: return ElementalRow(nAnimationId, row);
    case 0xF00: return LowByteRowF00(nAnimationId, row);
    default: return SubIdRow(nAnimationId, row);
    }
}

uint32_t Darken7000Tint(uint32_t rgbCell, uint32_t rgbLight)
{
    uint32_t rgb = 0;
    for (int c = 0; c < 3; c++) {
        const int32_t v = std::max(0, ColorChannel(rgbCell, c) - (255 - ColorChannel(rgbLight, c)));
        rgb |= uint32_t(v) << (8 * c);
    }
    return rgb;
}

uint8_t Translucency7000(uint8_t nTransparency)
{
    return uint8_t(std::min(255, 128 + nTransparency * 128 / 255));
}

void Give7000PaletteBitmap(CVidCell& cell, const CVidBitmap& bitmap)
{
    const CBmpData* pBmp = bitmap.GetBmpData();
    if (pBmp != nullptr && pBmp->GetColorTable() != nullptr)
        cell.SetPalette(const_cast<uint8_t*>(pBmp->GetColorTable()), pBmp->GetColorCount(), 0);
    else
        cell.SetPalette(nullptr, 0, 0);
}

void Calculate7000FxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight, bool bMirrored)
{
    rFx.left = bMirrored ? pos.x - (nWidth - ptCenter.x) : pos.x - ptCenter.x;
    rFx.top = pos.y - ptCenter.y + nPosZ;
    rFx.right = rFx.left + nWidth;
    rFx.bottom = rFx.top + nHeight;
}

void Clear7000CellColors(CVidCell& cell, uint8_t nRange, bool bRanges)
{
    if (bRanges) {
        cell.ClearRangeEffects(nRange);
        cell.RemoveEffect(nRange);
        return;
    }
    cell.m_rgbTint = 0xFFFFFF;
    cell.ClearEffects();
    cell.ClearEffectFlags();
}

void Set7000CellColor(CVidCell& cell, uint8_t nEffectKind, uint8_t nRange, uint32_t rgb, uint8_t nPeriod, bool bRanges)
{
    const bool bPulse = nEffectKind == VID_EFFECT_WHITEN || nEffectKind == VID_EFFECT_BRIGHTEN;
    if (bRanges) {
        cell.SetRangeEffect(nEffectKind, nRange, rgb, nPeriod);
        if (bPulse)
            cell.AddEffect(nRange);
    } else if (nEffectKind == VID_EFFECT_TINT) {
        cell.m_rgbTint = rgb;
    } else if (bPulse) {
        cell.SetEffect(nEffectKind, rgb, nPeriod);
        cell.AddEffect(0);
    }
}

void Fill7000Ranges(CVidPalette& palette, const uint8_t* pColorRangeValues)
{
    CVisGame* pGame = Game();
    if (pColorRangeValues == nullptr || pGame == nullptr)
        return;
    palette.SetRanges(pColorRangeValues, pGame->GetColorGradientBitmap());
    palette.MixRanges();
}

CCreatureAnimation7000::CCreatureAnimation7000(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               int16_t nFacing)
    : m_currentVidCell(&m_g1VidCell),
      m_currentVidCellBase(&m_g1VidCell),
      m_currentVidCellOverlay(&m_g1VidCellOverlay),
      m_currentVidCellOverlayBase(&m_g1VidCellOverlay)
{
    m_animationID = nAnimationId;
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);

    C7000Row row;
    const bool bFound = Find7000Row(nAnimationId, row);
    ApplyRow(row);
    uint8_t nSpeed = row.nSpeed;
    if (!bFound)
        LookUpAttributes(nSpeed);
    CVisGame* pGame = Game();
    const int32_t nMoveScale = pGame != nullptr ? pGame->GetRules().GetAnimationSpeed(nAnimationId, nSpeed) : nSpeed;
    m_moveScale = m_moveScaleCurrent = uint8_t(nMoveScale);
    if (m_resRefSounds.IsEmpty())
        m_resRefSounds = m_resRef.Left(8);
    InitSelectionRect();

    BindFile(m_g1VidCell, m_resRef, "G1", 0);
    BindFile(m_g2VidCell, m_resRef, "G2", 0);
    if (m_bOverlayLayer) {
        BindFile(m_g1VidCellOverlay, m_resRefOverlay, "G1", 0);
        BindFile(m_g2VidCellOverlay, m_resRefOverlay, "G2", 0);
    }
    if (m_falseColor) {
        Fill7000Ranges(m_currentPalette, pColorRangeValues);
        m_g1VidCell.SetPalette(m_currentPalette);
        m_g2VidCell.SetPalette(m_currentPalette);
        m_g1VidCellWeapon.SetPalette(m_weaponPalette);
        m_g2VidCellWeapon.SetPalette(m_weaponPalette);
    }
    m_currentBamSequence = 1;
    m_extendDirectionTest = 8;
    SetOrientation(nFacing);
}

CCreatureAnimation7000::~CCreatureAnimation7000() = default;

void CCreatureAnimation7000::ApplyRow(const C7000Row& row)
{
    m_resRef = row.pszPrefix;
    m_nSndFreq = row.nSndFreq;
    m_personalSpace = row.nPersonalSpace;
    m_colorBlood = row.nColorBlood;
    m_colorChunks = row.nColorChunks;
    m_pSndFall = row.pszSndFall;
    m_falseColor = row.bFalseColor;
    m_bTranslucent = row.bTranslucent;
    m_bDetectedByInfravision = row.bInfravision;
    m_bSplitBams = row.bSplit;
    m_bPathSmooth = row.bPathSmooth;
    m_bUnlit = row.bUnlit;
    m_bBlendFlag1 = row.bBlendFlag1;
    if (row.bRadius12)
        m_rEllipse.right = 12;
    if (*row.pszPaletteBitmap != '\0') {
        m_paletteBitmap.SetResRef(MakeResRef(row.pszPaletteBitmap));
        m_bPaletteBitmap = 1;
    }
    if (*row.pszPaletteG1 != '\0') {
        m_resRefPaletteG1 = row.pszPaletteG1;
        m_resRefPaletteG2 = row.pszPaletteG2;
        m_bPaletteBitmapPerFile = 1;
    }
    m_resRefSounds = row.pszSounds;
    if (*row.pszOverlay != '\0') {
        m_resRefOverlay = row.pszOverlay;
        m_bOverlayLayer = 1;
    }
}

void CCreatureAnimation7000::LookUpAttributes(uint8_t& nSpeed)
{
    int32_t bSplit = int32_t(m_bSplitBams), bFalseColor = int32_t(m_falseColor), nSndFreq = m_nSndFreq;
    CString strResRef = m_resRef;
    CVisGame* pGame = Game();
    const bool bFound =
        pGame != nullptr &&
        pGame->GetRules().GetAnimationAttributes(m_animationID, nullptr, nullptr, &m_bDetectedByInfravision, nullptr,
                                                 nullptr, &bSplit, &m_colorBlood, &m_colorChunks, &bFalseColor,
                                                 nullptr, nullptr, nullptr, &nSndFreq, &m_personalSpace, &strResRef,
                                                 nullptr, nullptr, nullptr, nullptr) != 0;
    if (bFound) {
        m_bSplitBams = uint32_t(bSplit);
        m_falseColor = uint32_t(bFalseColor);
        m_nSndFreq = nSndFreq;
        m_resRef = strResRef;
        return;
    }
    // The fall-back is the animation of 0x7F17 on top of the sub-id's presets.
    m_bSplitBams = 1;
    m_colorChunks = 255;
    nSpeed = 9;
    m_resRef = "ARAB";
    m_falseColor = 0;
    m_personalSpace = 3;
    m_rEllipse.right = 12;
    m_pSndFall = F1;
}

void CCreatureAnimation7000::BindFile(CVidCell& cell, const CString& strPrefix, const char* pszFile, char chCode)
{
    CString strName = strPrefix + pszFile;
    if (chCode != 0)
        strName += chCode;
    cell.m_cResCell.SetResRef(MakeResRef(strName));
    cell.m_pFrame = nullptr;
}

int16_t CCreatureAnimation7000::StoredFacing() const
{
    return m_currentBamDirection > m_extendDirectionTest ? int16_t(16 - m_currentBamDirection) : m_currentBamDirection;
}

// ---- Turning and sequences ----

void CCreatureAnimation7000::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
    const uint16_t nCycle = uint16_t(m_currentBamSequence * kFacingsStored + StoredFacing());
    m_currentVidCell = m_currentVidCellBase;
    m_currentVidCell->SequenceSet(nCycle);
    if (m_bOverlayLayer) {
        m_currentVidCellOverlay = m_currentVidCellOverlayBase;
        m_currentVidCellOverlay->SequenceSet(nCycle);
    }
    if (WeaponEquipped()) {
        m_currentVidCellWeapon = m_currentVidCellWeaponBase;
        m_currentVidCellWeapon->SequenceSet(nCycle);
    }
}

bool CCreatureAnimation7000::FinalFightReached()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr)
        return false;
    const CGameVariable* pVariable = pArea->GetVariables().Find("FINALFIGHT");
    return pVariable != nullptr && pVariable->m_nValue >= 8;
}

int16_t CCreatureAnimation7000::SetSequence(int16_t nSequence)
{
    // File (G2 or not), group, split code, weapons on, weapon file follows,
    // random start.
    struct CStep {
        bool bG2;
        int16_t nGroup;
        char chCode;
        bool bWeapons;
        bool bRandom;
    };
    m_renderWeapons = 1;
    const bool bFinal = m_animationID == kFinalFightId;
    CStep step{false, m_currentBamSequence, m_splitBamCode, true, false};
    bool bChange = true;
    switch (nSequence) {
    case kSequenceAwake: step = bFinal ? CStep{false, 7, '7', false, false} : CStep{false, 4, '4', false, false}; break;
    case kSequenceCast: step = {true, 6, '6', false, false}; break;
    case kSequenceConjure: step = {true, 5, '5', false, false}; break;
    case kSequenceDamage: step = {false, 3, '3', true, false}; break;
    case kSequenceDie:
        step = !bFinal || FinalFightReached() ? CStep{false, 4, '4', false, false} : CStep{false, 6, '6', false, false};
        break;
    case kSequencePause: step = {false, 2, '2', true, true}; break;
    case kSequenceReady:
    case kSequenceEmerge:
    case kSequenceHide: step = {false, 1, 0, true, true}; break;
    case kSequenceShoot: step = {true, int16_t(m_shootBamSequence), m_shootSplitBamCode, true, false}; break;
    case kSequenceLying: step = {false, 5, '5', false, false}; break;
    case kSequenceWalk: step = {false, 0, '1', true, false}; break;
    case kSequenceSlash: step = {true, 0, 0, true, false}; break;
    case kSequenceBackslash: step = {true, 1, '1', true, false}; break;
    case kSequenceJab: step = {true, 2, '2', true, false}; break;
    case kSequenceSleep: step = bFinal ? CStep{false, 6, '6', false, false} : CStep{false, 4, '4', false, false}; break;
    default: bChange = false; break;  // Attack and unknown numbers restart the current cycle
    }

    const int16_t nOldGroup = m_currentBamSequence;
    const CVidCell* pOldBase = m_currentVidCellBase;
    if (bChange) {
        m_currentVidCellBase = step.bG2 ? &m_g2VidCell : &m_g1VidCell;
        m_currentVidCellOverlayBase = step.bG2 ? &m_g2VidCellOverlay : &m_g1VidCellOverlay;
        if (step.bWeapons && WeaponEquipped())
            m_currentVidCellWeaponBase = step.bG2 ? &m_g2VidCellWeapon : &m_g1VidCellWeapon;
        m_renderWeapons = step.bWeapons;
        m_currentBamSequence = step.nGroup;
        if (m_bSplitBams) {
            m_splitBamCode = step.chCode;
            const char* pszFile = step.bG2 ? "G2" : "G1";
            BindFile(*m_currentVidCellBase, m_resRef, pszFile, m_splitBamCode);
            if (m_bOverlayLayer)
                BindFile(*m_currentVidCellOverlayBase, m_resRefOverlay, pszFile, m_splitBamCode);
            if (m_bPaletteBitmapPerFile)
                m_paletteBitmap.SetResRef(step.bG2 ? m_resRefPaletteG2 : m_resRefPaletteG1);
        }
    }
    SetOrientation(m_currentBamDirection);

    uint16_t nFrame = 0;
    if (step.bRandom && (nOldGroup != m_currentBamSequence || pOldBase != m_currentVidCellBase))
        nFrame = uint16_t(RandomRange(m_currentVidCell->GetCurrentSequenceLength()));
    m_currentVidCell->FrameSet(nFrame);
    if (m_bOverlayLayer)
        m_currentVidCellOverlay->FrameSet(nFrame);
    if (WeaponDrawn())
        m_currentVidCellWeapon->FrameSet(nFrame);
    if (nSequence == kSequenceAwake && !bFinal)
        DecrementFrame();

    switch (nSequence) {
    case kSequenceSlash:
    case kSequenceBackslash:
    case kSequenceJab: return kSequenceAttack;
    case kSequenceEmerge:
    case kSequenceHide: return kSequenceReady;
    default: return nSequence;
    }
}

void CCreatureAnimation7000::SetShootBamSequence(uint16_t nGroup)
{
    m_shootBamSequence = nGroup;
}

void CCreatureAnimation7000::SetShootSplitBamCode(char chCode)
{
    m_shootSplitBamCode = chCode;
}

bool CCreatureAnimation7000::IsAwakeReversed()
{
    return m_animationID != kFinalFightId;
}

// ---- The weapon layer ----

void CCreatureAnimation7000::EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues, uint32_t,
                                         const uint16_t* pAttackProbabilities)
{
    for (uint8_t nRange : {0x15, 0x14, 0x10})
        ClearColorEffects(nRange);
    auto remove = [this]() {
        m_currentVidCellWeapon = nullptr;
        m_currentVidCellWeaponBase = nullptr;
    };
    if (strItemCode.IsEmpty())
        return remove();
    BindFile(m_g1VidCellWeapon, m_resRef + "G1", strItemCode, 0);
    if (m_g1VidCellWeapon.m_cResCell.m_resRef.IsEmpty())
        return remove();
    BindFile(m_g2VidCellWeapon, m_resRef + "G2", strItemCode, 0);
    m_currentVidCellWeaponBase = m_currentVidCellBase == &m_g1VidCell ? &m_g1VidCellWeapon : &m_g2VidCellWeapon;
    // An item without attack values (null) shoots as one whose sixth is 0.
    const bool bSecondShoot = pAttackProbabilities != nullptr && pAttackProbabilities[5] != 0;
    m_shootBamSequence = bSecondShoot ? 4 : 3;
    m_shootSplitBamCode = bSecondShoot ? '4' : '3';
    Fill7000Ranges(m_weaponPalette, pColorRangeValues);
    m_currentVidCellWeapon = m_currentVidCellWeaponBase;
    m_currentVidCellWeapon->SequenceSet(uint16_t(m_currentBamSequence * kFacingsStored + StoredFacing()));
    m_currentVidCellWeapon->FrameSet(uint16_t(m_currentVidCell->GetCurrentFrameId()));
}

// ---- Frames ----

void CCreatureAnimation7000::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    CPoint c0;
    CSize size;
    m_currentVidCell->GetCurrentCenterPoint(c0);
    m_currentVidCell->GetCurrentFrameSize(size);
    ptCenter = c0;
    if (m_bOverlayLayer) {
        CPoint c;
        CSize s;
        m_currentVidCellOverlay->GetCurrentCenterPoint(c);
        m_currentVidCellOverlay->GetCurrentFrameSize(s);
        size = CSize(std::max(size.cx, s.cx), std::max(size.cy, s.cy));
        ptCenter = CPoint(std::max(ptCenter.x, c.x), std::max(ptCenter.y, c.y));
    }
    if (!WeaponDrawn()) {
        rFrame = CRect(0, 0, size.cx, size.cy);
        return;
    }
    CPoint cw;
    CSize sw;
    m_currentVidCellWeapon->GetCurrentCenterPoint(cw);
    m_currentVidCellWeapon->GetCurrentFrameSize(sw);
    ptCenter = CPoint(std::max(ptCenter.x, cw.x), std::max(ptCenter.y, cw.y));
    size = CSize(size.cx + ptCenter.x - c0.x, size.cy + ptCenter.y - c0.y);
    rFrame = CRect(0, 0, size.cx, size.cy);
    const CSize ws(sw.cx + ptCenter.x - cw.x, sw.cy + ptCenter.y - cw.y);
    rFrame.right = std::max(rFrame.right, ws.cx);
    rFrame.bottom = std::max(rFrame.bottom, ws.cy);
}

void CCreatureAnimation7000::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                             int32_t nWidth, int32_t nHeight)
{
    Calculate7000FxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight, IsMirrored());
}

void CCreatureAnimation7000::GetSizeLimits(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    rFrame = CRect(0, 0, 1024, 1024);
    ptCenter = CPoint(512, 512);
}

bool CCreatureAnimation7000::IsMirrored()
{
    return MirrorTest(m_currentBamDirection, m_extendDirectionTest);
}

bool CCreatureAnimation7000::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CCreatureAnimation7000::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CCreatureAnimation7000::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CCreatureAnimation7000::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

void CCreatureAnimation7000::IncrementFrame()
{
    CVidCell* const cells[3] = {m_currentVidCell, m_bOverlayLayer ? m_currentVidCellOverlay : nullptr,
                                m_currentVidCellWeapon};
    StepFrames(cells, 3, true);
}

void CCreatureAnimation7000::DecrementFrame()
{
    CVidCell* const cells[3] = {m_currentVidCell, m_bOverlayLayer ? m_currentVidCellOverlay : nullptr,
                                m_currentVidCellWeapon};
    StepFrames(cells, 3, false);
}

bool CCreatureAnimation7000::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimation7000::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                               CString& strFourth)
{
    return ResourceNames(m_currentVidCell, m_currentVidCellWeapon, strBody, strSecond, strThird, strFourth);
}

// ---- Drawing ----

bool CCreatureAnimation7000::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                    const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                                    int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    if (pView == nullptr)
        return false;
    const CPoint ptPos(pos.x, pos.y + nPosZ);
    const bool bOwnLight = m_bBlendFlag1 || m_bUnlit || m_bBlendFlag2;
    if (m_bBlendFlag1)
        dwFlags |= 0x8;
    if (m_bBlendFlag2)
        dwFlags |= 0x2000;
    if (bOwnLight)
        dwFlags &= ~uint32_t(CVistaron::kCellKeepTint | CVistaron::kCellTinted);
    if (IsMirrored())
        dwFlags |= CVistaron::kCellMirrorX;
    dwFlags |= uint32_t(CVistaron::kCellFirstCall) | uint32_t(VID_FLAG_SHADOW);
    uint8_t nAlpha = 0;
    if (m_bTranslucent) {
        dwFlags |= VID_FLAG_ALPHA;
        nAlpha = Translucency7000(nTransparency);
    } else if (nTransparency != 0 && !m_bOverlayLayer) {
        dwFlags |= VID_FLAG_ALPHA;
        nAlpha = nTransparency;
    }

    CRect rCell = rFrame;
    pView->BlitVidCellClipped(rCell, dwFlags, ptPos, ptCenter);
    if (!pView->SetCellRect(rCell, dwFlags))
        return false;
    const uint32_t rgbBody = m_currentVidCell->m_rgbTint;
    const uint32_t rgbWeapon = WeaponDrawn() ? m_currentVidCellWeapon->m_rgbTint : 0;
    if (!bOwnLight) {
        m_currentVidCell->m_rgbTint = Darken7000Tint(rgbBody, rgbTint);
        if (WeaponDrawn())
            m_currentVidCellWeapon->m_rgbTint = Darken7000Tint(rgbWeapon, rgbTint);
    }
    if (m_bPaletteBitmap)
        Give7000PaletteBitmap(*m_currentVidCell, m_paletteBitmap);
    pView->BlitVidCellShaded(m_currentVidCell, ptCenter.x, ptCenter.y, dwFlags, nAlpha);
    if (m_bOverlayLayer)
        pView->BlitVidCellShaded(m_currentVidCellOverlay, ptCenter.x, ptCenter.y, dwFlags | 0x8, nAlpha);
    if (WeaponDrawn())
        pView->BlitVidCellShaded(m_currentVidCellWeapon, ptCenter.x, ptCenter.y,
                                 m_bOverlayLayer ? dwFlags | 0x8 : dwFlags, nAlpha);
    if (!bOwnLight) {
        m_currentVidCell->m_rgbTint = rgbBody;
        if (WeaponDrawn())
            m_currentVidCellWeapon->m_rgbTint = rgbWeapon;
    }
    const CRect rWorld(rFx.left, rFx.top - nPosZ, rFx.right, rFx.bottom - nPosZ);
    pView->CutWallsFromCell(ptPos.x, ptPos.y - nPosZ, nPosZ, ptCenter, rWorld, nWallMode != 0, dwFlags);
    if (bFillQuad)
        pView->FillCellQuad(dwFlags, &rCell, CPoint(ptCenter.x + ptPos.x, ptCenter.y + ptPos.y));
    else
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
    return pView->BlitVidCell(rCell, ptPos.x, ptPos.y, ptCenter.x, ptCenter.y, dwFlags);
}

// ---- Colours ----

bool CCreatureAnimation7000::LayerCells(uint8_t nColorRange, CVidCell*& pFirst, CVidCell*& pSecond,
                                        CVidPalette*& pPalette)
{
    switch (nColorRange & 0xF0) {
    case 0x00:
        pFirst = &m_g1VidCell, pSecond = &m_g2VidCell, pPalette = &m_currentPalette;
        return true;
    case 0x10:
        if (!WeaponEquipped())
            return false;
        pFirst = &m_g1VidCellWeapon, pSecond = &m_g2VidCellWeapon, pPalette = &m_weaponPalette;
        return true;
    default: return false;
    }
}

void CCreatureAnimation7000::ClearColorEffects(uint8_t nColorRange)
{
    CVidCell *pFirst, *pSecond;
    CVidPalette* pPalette;
    if (!LayerCells(nColorRange, pFirst, pSecond, pPalette))
        return;
    // The weapon's effects are always by range.
    const bool bRanges = m_falseColor || (nColorRange & 0xF0) != 0;
    for (CVidCell* pCell : {pFirst, pSecond})
        Clear7000CellColors(*pCell, nColorRange & 0x0F, bRanges);
}

void CCreatureAnimation7000::ClearColorEffectsAll()
{
    if (m_falseColor) {
        for (uint8_t r = 0; r < kColorRanges; r++) {
            ClearColorEffects(r);
            ClearColorEffects(uint8_t(r + 0x10));
        }
        return;
    }
    for (CVidCell* pCell : {&m_g1VidCell, &m_g2VidCell})
        Clear7000CellColors(*pCell, 0, false);
    if (WeaponEquipped()) {
        for (CVidCell* pCell : {&m_g1VidCellWeapon, &m_g2VidCellWeapon})
            Clear7000CellColors(*pCell, 0, false);
    }
}

void CCreatureAnimation7000::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    CVidCell *pFirst, *pSecond;
    CVidPalette* pPalette;
    if (!LayerCells(nColorRange, pFirst, pSecond, pPalette))
        return;
    for (CVidCell* pCell : {pFirst, pSecond})
        Set7000CellColor(*pCell, nEffectKind, nColorRange & 0x0F, rgb, nPeriod, m_falseColor != 0);
}

void CCreatureAnimation7000::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    if (m_falseColor) {
        for (uint8_t r = 0; r < kColorRanges; r++) {
            SetColorEffect(nEffectKind, r, rgb, nPeriod);
            SetColorEffect(nEffectKind, uint8_t(r + 0x10), rgb, nPeriod);
        }
        return;
    }
    SetColorEffect(nEffectKind, 0x00, rgb, nPeriod);
    SetColorEffect(nEffectKind, 0x10, rgb, nPeriod);
}

void CCreatureAnimation7000::SetColorRange(uint8_t nColorRange, uint8_t nRangeValue)
{
    CVidCell *pFirst, *pSecond;
    CVidPalette* pPalette;
    CVisGame* pGame = Game();
    if (!m_falseColor || pGame == nullptr || !LayerCells(nColorRange, pFirst, pSecond, pPalette))
        return;
    pPalette->SetRange(nColorRange & 0x0F, nRangeValue, pGame->GetColorGradientBitmap());
    pPalette->MixRanges();
}

void CCreatureAnimation7000::SetColorRangeAll(uint8_t nRangeValue)
{
    for (uint8_t r = 0; r < kColorRanges; r++) {
        SetColorRange(r, nRangeValue);
        SetColorRange(uint8_t(r + 0x10), nRangeValue);
    }
}

CVidPalette* CCreatureAnimation7000::GetAnimationPalette(uint8_t nColorRange)
{
    if (!m_falseColor)
        return nullptr;
    if (nColorRange == 0x00)
        return &m_currentPalette;
    if (nColorRange == 0x10 && WeaponEquipped())
        return &m_weaponPalette;
    return nullptr;
}

void CCreatureAnimation7000::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = "";
    if (nColorRange != 0)
        return;
    const uint16_t nSubId = m_animationID & 0x0F00;
    const uint16_t nVariant = m_animationID & 0x00F0;
    if (nSubId == 0x300 && nVariant == 0x00) {
        if ((m_animationID & 0x0F) != 2)
            strResRef = "MEAE";
    } else if (nSubId == 0x300 && nVariant == 0x10) {
        strResRef = "MFIE";
    } else if (nSubId == 0xE00) {
        strResRef = "MGWE";
    } else if (m_animationID == 0x7F0F) {
        strResRef = "MTRO";
    } else {
        strResRef = m_resRef;
    }
}

bool CCreatureAnimation7000::CanLieDown()
{
    return true;
}

bool CCreatureAnimation7000::DetectedByInfravision()
{
    return m_bDetectedByInfravision != 0;
}

uint32_t CCreatureAnimation7000::GetPathSmooth()
{
    return m_bPathSmooth;
}

bool CCreatureAnimation7000::IsFalseColor()
{
    return m_falseColor != 0;
}

// ---- Sounds ----

const char* CCreatureAnimation7000::GetSndWalk(char* pszOut8, int16_t nTerrain)
{
    const uint16_t nId = m_animationID;
    const uint16_t nSubId = nId & 0x0F00;
    const int nLow = nId & 0x0F;
    const uint8_t nLowByte = uint8_t(nId & 0xFF);
    auto among = [nLowByte](std::initializer_list<uint8_t> bytes) {
        return std::find(bytes.begin(), bytes.end(), nLowByte) != bytes.end();
    };
    const char* pszStem = nullptr;
    int32_t n = 0;
    switch (nSubId) {
    case 0x000: pszStem = "WAL_30", n = 4; break;
    case 0x100: pszStem = "WAL_16", n = 1; break;
    case 0x200: pszStem = "WAL_12", n = 1; break;
    case 0x300:
        if (among({0x00, 0x02, 0x10, 0x12, 0x20}))
            pszStem = "WAL_30", n = 4;
        else if (among({0x01, 0x11, 0x13, 0x14, 0x21}))
            pszStem = "WAL_24", n = 4;
        break;
    case 0x400:
    case 0xB00: pszStem = "WAL_31", n = 1; break;
    case 0x600:
    case 0xE00: pszStem = "WAL_24", n = 4; break;
    case 0x700:
        if (nLow <= 2)
            pszStem = "WAL_18", n = 5;
        else if (nLow == 3)
            pszStem = "WAL_24", n = 4;
        break;
    case 0x800: pszStem = "WAL_25", n = 2; break;
    case 0x900: pszStem = "WAL_15", n = 5; break;
    case 0xA00: pszStem = "WAL_14", n = 5; break;
    case 0xC00: pszStem = "WAL_26", n = 2; break;
    case 0xD00: pszStem = "WAL_10", n = 4; break;
    case 0xF00:
        if (among({0x00, 0x08, 0x0F}))
            pszStem = "WAL_30", n = 4;
        else if (among({0x03, 0x2D}))
            pszStem = "WAL_PS", n = 1;
        else if (among({0x04, 0x07}))
            pszStem = "WAL_MT", n = 4;
        else if (among({0x09, 0x0C, 0x0D, 0x11, 0x14, 0x23, 0x28, 0x2E, 0x2F, 0x32, 0x35}))
            pszStem = "WAL_24", n = 4;
        else if (among({0x0A, 0x0B}))
            pszStem = "WAL_31", n = 1;
        else if (among({0x02, 0x05, 0x0E, 0x13, 0x15, 0x16, 0x17, 0x18, 0x19, 0x20, 0x21, 0x38, 0x39})) {
            pszOut8[0] = '\0';
            return pszOut8;
        }
        break;
    default: break;
    }
    if (pszStem != nullptr)
        return RandomLetterName(pszOut8, pszStem, n);
    // The terrain table: codes 0, 8, 10, 12 to 14 and those outside 0 to 15 have no name.
    static const char* const kTerrain[16] = {nullptr,  "WAL_04", "WAL_MT", "WAL_02", "WAL_05", "WAL_06",
                                             "WAL_01", "WAL_03", nullptr,  "WAL_02", nullptr,  "WAL_01",
                                             nullptr,  nullptr,  nullptr,  "WAL_04"};
    if (nTerrain < 0 || nTerrain > 15 || kTerrain[nTerrain] == nullptr)
        return nullptr;
    return RandomLetterName(pszOut8, kTerrain[nTerrain], 4);
}

const char* CCreatureAnimation7000::GetSndAmbient(char* pszOut8)
{
    if (m_animationID == 0x7F03 || m_animationID == 0x7F2D)
        return RandomLetterName(pszOut8, "WAL_PS", 1);
    pszOut8[0] = '\0';
    return pszOut8;
}
