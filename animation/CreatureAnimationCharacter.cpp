// Characters: the built-in looks by class, race and gender, the EXTANIM
// description of every other id, sequences and facings over four layers,
// drawing, sounds, equipment and colours.

#include "animation/CreatureAnimationCharacter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

namespace {

constexpr int kFacingsPerGroup = 9;  // stored facings 0 to 8 of a cycle group

// Attack-slot suffixes of the attack kinds; a null suffix keeps its cell.
const char* const kSlashSuffixes[3] = {"A1", "A3", "A5"};
const char* const kTwoHandedSuffixes[3] = {"A2", "A4", "A6"};
const char* const kOffHandSuffixes[3] = {"A7", "A8", "A9"};
const char* const kBowSuffixes[3] = {"SA", nullptr, nullptr};
const char* const kCrossbowSuffixes[3] = {"SX", nullptr, nullptr};
const char* const kSlingSuffixes[3] = {"SS", nullptr, nullptr};

// What the attack slots hold for an attack kind, tested in this order: 4,
// 5, bit 0x10, 1, 2, 3. Any other kind loads nothing (null).
const char* const* AttackSuffixes(uint8_t nKind)
{
    if (nKind == CCreatureAnimationCharacter::kAttackOneHanded)
        return kSlashSuffixes;
    if (nKind == CCreatureAnimationCharacter::kAttackTwoHanded)
        return kTwoHandedSuffixes;
    if ((nKind & 0x10) != 0)
        return kOffHandSuffixes;
    switch (nKind) {
    case 1: return kBowSuffixes;
    case 2: return kCrossbowSuffixes;
    case 3: return kSlingSuffixes;
    default: return nullptr;
    }
}

// The prefix with the letter at nPos, when the prefix reaches that far. A
// short prefix from the rule table keeps its length: the letter never lands
// on the digit or item code that follows it.
CString WithLetter(const CString& strPrefix, int nPos, char ch)
{
    CString str = strPrefix;
    if (nPos < str.GetLength())
        str.SetAt(nPos, ch);
    return str;
}

// A built-in prefix followed by the class letter, written straight into the
// string's own buffer.
void AssignWithClassLetter(CString& str, const char* pszPrefix, char chLetter)
{
    char sz[8];
    const size_t n = std::min(strlen(pszPrefix), sizeof sz - 1);
    memcpy(sz, pszPrefix, n);
    sz[n] = chLetter;
    str.AssignCopy(int(n + 1), sz);
}

// The built-in look of a class nibble (0x000 to 0x500 >> 8; 0x400 has none).
struct CharacterClassLook {
    char chLetter;          // the last letter of the body prefix
    char chArmorMax;        // ARMOR_MAX_CODE
    char chArmorBase;       // RESREF_ARMORBASE
    char chArmorSpecific;   // RESREF_ARMORSPECIFIC
    int32_t bEquipHelmet;   // EQUIP_HELMET
    uint8_t nRaces;         // bit r: race nibble r is covered
};
const CharacterClassLook kClassLooks[6] = {
    {'B', '4', 'B', 'C', 1, 0x3F},  // cleric
    {'B', '4', 'B', 'F', 1, 0x3F},  // fighter
    {'W', '4', 'W', 'W', 1, 0x37},  // mage: no halflings
    {'T', '4', 'T', 'T', 0, 0x3F},  // thief
    {0, 0, 0, 0, 0, 0},             // special characters: the rule table only
    {'M', '1', 'M', 'M', 1, 0x01},  // monk: humans only
};

// The built-in look of a race nibble, male then female: three letters of
// the body and paper-doll prefixes (the class adds the fourth), the height
// codes of the weapon and helmet BAMs and of the shield's paper doll.
struct CharacterRaceLook {
    const char* pszBody[2];
    const char* pszPaperDoll[2];
    const char* pszHeight[2];
    const char* pszHeightShield[2];
};
const CharacterRaceLook kRaceLooks[6] = {
    {{"CHM", "CHF"}, {"CHM", "CHF"}, {"WQL", "WQN"}, {"", ""}},        // human
    {{"CEM", "CEF"}, {"CEM", "CEF"}, {"WQM", "WQM"}, {"", ""}},        // elf
    {{"CDM", "CDF"}, {"CDM", "CDF"}, {"WQS", "WQS"}, {"", ""}},        // dwarf
    {{"CIM", "CIF"}, {"CIM", "CIF"}, {"WQS", "WQS"}, {"WQH", ""}},     // halfling
    {{"CDM", "CIF"}, {"CGM", "CGF"}, {"WQS", "WQS"}, {"WQH", "WQH"}},  // gnome: others' bodies
    {{"CHM", "CHF"}, {"COM", "COF"}, {"WQL", "WQN"}, {"", ""}},        // half-orc: human bodies
};

// The names a built-in look gives, made once for every class, race and
// gender and shared by every animation of that look: a character creature
// then takes its four names without making or later freeing a buffer. A
// name the animation changes afterwards (the armour letter of the body
// prefix) is copied before it is written, as every shared text is.
struct CharacterNames {
    CString strBody;
    CString strPaperDoll;
    CString strHeight;
    CString strHeightShield;
};
struct CharacterNameTable {
    CharacterNames names[6][6][2];  // class nibble, race nibble, gender
};

CharacterNameTable MakeCharacterNameTable()
{
    CharacterNameTable table;
    for (int nClass = 0; nClass < 6; nClass++) {
        const char chLetter = kClassLooks[nClass].chLetter;
        if (chLetter == 0)
            continue;
        for (int nRace = 0; nRace < 6; nRace++) {
            for (int nGender = 0; nGender < 2; nGender++) {
                const CharacterRaceLook& race = kRaceLooks[nRace];
                CharacterNames& names = table.names[nClass][nRace][nGender];
                // A gnome woman casts in the dwarf woman's body and fights in
                // the halfling woman's.
                const char* pszBody = nRace == 4 && nGender == 1 && chLetter == 'W' ? "CDF" : race.pszBody[nGender];
                AssignWithClassLetter(names.strBody, pszBody, chLetter);
                AssignWithClassLetter(names.strPaperDoll, race.pszPaperDoll[nGender], chLetter);
                names.strHeight = race.pszHeight[nGender];
                names.strHeightShield = race.pszHeightShield[nGender];
            }
        }
    }
    return table;
}

const CharacterNameTable& BuiltInNames()
{
    static const CharacterNameTable s_table = MakeCharacterNameTable();
    return s_table;
}

}  // namespace

// A BAM name put together piece by piece, named as the text of its pieces
// would name it: the first 8 bytes, ASCII letters upper-cased, zero bytes
// kept where a piece holds one. Every character creature binds five or more
// cells by name as it is built, and a name made this way costs no string
// buffers.
class CCreatureAnimationCharacter::BamName {
public:
    BamName& Add(const char* pch, int nLength)
    {
        for (int i = 0; i < nLength && m_nLength < 8; i++) {
            const uint8_t ch = uint8_t(pch[i]);
            m_bytes[m_nLength++] = ch >= 'a' && ch <= 'z' ? uint8_t(ch - 'a' + 'A') : ch;
        }
        return *this;
    }
    BamName& Add(const CString& str) { return Add(str, str.GetLength()); }
    BamName& Add(const char* psz) { return Add(psz, int(strlen(psz))); }
    BamName& Add(char ch) { return Add(&ch, 1); }

    void BindTo(CVidCell& cell) const
    {
        CResRef resRef;
        resRef.CopyResRef(m_bytes);
        cell.m_cResCell.SetResRef(resRef);
    }

private:
    uint8_t m_bytes[8] = {};
    int m_nLength = 0;
};

CCreatureAnimationCharacter::CCreatureAnimationCharacter(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                                         int16_t nFacing)
{
    m_animationID = nAnimationId;
    m_moveScale = m_moveScaleCurrent = 9;
    SetNeighbourOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    const int nRace = nAnimationId & 0x000F;
    if (nRace == 0 || nRace == 1 || nRace == 5) {
        m_nSndFreq = 5;
    } else {
        m_nSndFreq = 4;
        m_pSndFall = "FAL_01B";
    }
    if (!DescribeBuiltIn())
        DescribeFromRules();
    if (CVisGame* pGame = Game())
        m_moveScaleCurrent = uint8_t(pGame->GetRules().GetAnimationSpeed(nAnimationId, m_moveScale));
    m_moveScale = m_moveScaleCurrent;
    if (m_resRefSounds.IsEmpty())
        m_resRefSounds = m_resRef;
    InitSelectionRect();

    const BamName body = LayerPrefix(kLayerBody);
    const char* const pszSuffixes[kBodyCells] = {"G1", "CA", "A1", "A3", "A5"};
    for (int i = 0; i < kBodyCells; i++)
        BamName(body).Add(pszSuffixes[i]).BindTo(m_bodyVidCells[i]);
    m_currentVidCellBase = m_currentVidCell = &m_bodyVidCells[kCellGeneral];
    if (m_falseColor) {
        FillPalette(m_currentPalette, pColorRangeValues);
        for (CVidCell& cell : m_bodyVidCells)
            cell.SetPalette(m_currentPalette);
    }
    m_attackKind = kAttackOneHanded;
    // The weapon, shield and helmet cells are made when the layer is first
    // bound, and its palette gets its entries when the layer is first shown:
    // most creatures never wear one of them.
    m_currentBamSequence = 1;
    m_extendDirectionTest = 8;
    SetOrientation(nFacing);
}

CCreatureAnimationCharacter::~CCreatureAnimationCharacter() = default;

bool CCreatureAnimationCharacter::IsCharacterAnimationId(uint16_t nAnimationId)
{
    return (nAnimationId & 0x0F00) != 0x400 || (nAnimationId & 0x000F) > 6;
}

// The class settings stay when the race is not covered.
bool CCreatureAnimationCharacter::DescribeBuiltIn()
{
    const int nClass = (m_animationID & 0x0F00) >> 8;
    if (nClass >= 6 || kClassLooks[nClass].chLetter == 0)
        return false;
    const CharacterClassLook& look = kClassLooks[nClass];
    m_armorMaxCode = look.chArmorMax;
    m_armorBaseCode = look.chArmorBase;
    m_armorSpecificCode = look.chArmorSpecific;
    m_equipHelmet = look.bEquipHelmet;
    m_bSplitBams = 1;
    const int nRace = m_animationID & 0x000F;
    if (nRace >= 6 || (look.nRaces & (1u << nRace)) == 0)
        return false;
    const int nGender = (m_animationID & 0x00F0) != 0 ? 1 : 0;
    const CharacterNames& names = BuiltInNames().names[nClass][nRace][nGender];
    m_resRef = names.strBody;
    m_resRefPaperDoll = names.strPaperDoll;
    m_heightCode = m_heightCodeHelmet = names.strHeight;
    m_heightCodeShield = names.strHeightShield;
    return true;
}

void CCreatureAnimationCharacter::DescribeFromRules()
{
    CVisGame* pGame = Game();
    const bool bRow = pGame != nullptr &&
                      pGame->GetRules().GetAnimationAttributes(
                          m_animationID, &m_armorMaxCode, &m_bCanLieDown, &m_bDetectedByInfravision, &m_bDoubleBlit,
                          &m_equipHelmet, &m_bSplitBams, &m_colorBlood, &m_colorChunks, &m_falseColor, &m_heightCode,
                          &m_heightCodeHelmet, &m_heightCodeShield, &m_nSndFreq, &m_personalSpace, &m_resRef,
                          &m_resRefPaperDoll, &m_armorBaseCode, &m_armorSpecificCode, nullptr) != 0;
    if (!bRow) {
        m_armorMaxCode = '4';
        m_armorSpecificCode = 'F';
        m_bSplitBams = 1;
        m_resRef = m_resRefPaperDoll = "CHMB";
        m_heightCode = m_heightCodeHelmet = "WQL";
        return;
    }
    LogShortNames();
}

void CCreatureAnimationCharacter::LogShortNames() const
{
    if (m_resRef.GetLength() >= 4 && m_resRefPaperDoll.GetLength() >= 4 && m_heightCode.GetLength() >= 2 &&
        (m_heightCodeShield.IsEmpty() || m_heightCodeShield.GetLength() >= 2))
        return;
    SDL_Log("Animation %u: EXTANIM names RESREF \"%s\", RESREF_PAPERDOLL \"%s\", HEIGHT_CODE \"%s\", "
            "HEIGHT_CODE_SHIELD \"%s\"; the letters that do not fit them are left out of its names",
            unsigned(m_animationID), static_cast<const char*>(m_resRef), static_cast<const char*>(m_resRefPaperDoll),
            static_cast<const char*>(m_heightCode), static_cast<const char*>(m_heightCodeShield));
}

// ---- Layers ----

CCreatureAnimationCharacter::Layer CCreatureAnimationCharacter::GetLayer(uint8_t nLayer)
{
    switch (nLayer) {
    case kLayerBody:
        return {&m_currentVidCell, &m_currentVidCellBase, m_bodyVidCells, kBodyCells, kBodyAttack, &m_currentPalette};
    case kLayerWeapon:
        return {&m_currentVidCellWeapon, &m_currentVidCellWeaponBase, m_weaponVidCells.get(), kWeaponCells, kWeaponAttack,
                &m_weaponPalette};
    case kLayerShield:
        return {&m_currentVidCellShield, &m_currentVidCellShieldBase, m_shieldVidCells.get(), kWeaponCells, kWeaponAttack,
                &m_shieldPalette};
    default:
        return {&m_currentVidCellHelmet, &m_currentVidCellHelmetBase, m_helmetVidCells.get(), kBodyCells, kBodyAttack,
                &m_helmetPalette};
    }
}

bool CCreatureAnimationCharacter::IsPresent(uint8_t nLayer)
{
    if (nLayer == kLayerBody)
        return true;
    if (nLayer == kLayerHelmet && !m_equipHelmet)
        return false;
    return *GetLayer(nLayer).ppDrawn != nullptr;
}

CCreatureAnimationCharacter::BamName CCreatureAnimationCharacter::LayerPrefix(uint8_t nLayer) const
{
    BamName name;
    switch (nLayer) {
    case kLayerBody: return name.Add(m_resRef).Add(m_armorCode);
    case kLayerWeapon: return name.Add(m_heightCode).Add(m_weaponResRef);
    case kLayerShield: return name.Add(m_heightCode).Add(m_shieldResRef);
    default: return name.Add(m_heightCodeHelmet).Add(m_helmetResRef);
    }
}

void CCreatureAnimationCharacter::BindBodyGeneral()
{
    BamName name = LayerPrefix(kLayerBody).Add("G1");
    if (m_splitBamCode != 0)
        name.Add(m_splitBamCode);
    name.BindTo(m_bodyVidCells[kCellGeneral]);
}

void CCreatureAnimationCharacter::BindAttackSlots(uint8_t nLayer, const char* const* pSuffixes)
{
    if (pSuffixes == nullptr)
        return;
    const Layer layer = MakeLayerCells(nLayer);
    const BamName prefix = LayerPrefix(nLayer);
    for (int i = 0; i < 3; i++) {
        if (pSuffixes[i] != nullptr)
            BamName(prefix).Add(pSuffixes[i]).BindTo(layer.pCells[layer.nFirstAttack + i]);
    }
}

void CCreatureAnimationCharacter::MakeLayerPalette(const Layer& layer)
{
    // Nothing reads an absent layer's palette nor its cells' copies of it,
    // so the palette made now is the one a fresh animation had.
    if (layer.pPalette->m_nType == 1)
        return;
    layer.pPalette->SetType(1);
    for (int i = 0; i < layer.nCells; i++)
        layer.pCells[i].SetPalette(*layer.pPalette);
}

CCreatureAnimationCharacter::Layer CCreatureAnimationCharacter::MakeLayerCells(uint8_t nLayer)
{
    Layer layer = GetLayer(nLayer);
    if (layer.pCells != nullptr)
        return layer;
    std::unique_ptr<CVidCell[]>* pOwner = nLayer == kLayerWeapon   ? &m_weaponVidCells
                                          : nLayer == kLayerShield ? &m_shieldVidCells
                                                                   : &m_helmetVidCells;
    *pOwner = std::make_unique<CVidCell[]>(size_t(layer.nCells));
    layer.pCells = pOwner->get();
    return layer;
}

void CCreatureAnimationCharacter::ShowLayerGeneral(uint8_t nLayer, const uint8_t* pColorRangeValues)
{
    const Layer layer = MakeLayerCells(nLayer);
    MakeLayerPalette(layer);
    LayerPrefix(nLayer).Add("G1").BindTo(layer.pCells[kCellGeneral]);
    *layer.ppBase = *layer.ppDrawn = &layer.pCells[kCellGeneral];
    FillPalette(*layer.pPalette, pColorRangeValues);
    SynchroniseLayer(nLayer);
}

void CCreatureAnimationCharacter::RemoveLayer(uint8_t nLayer)
{
    const Layer layer = GetLayer(nLayer);
    *layer.ppBase = *layer.ppDrawn = nullptr;
}

void CCreatureAnimationCharacter::FillPalette(CVidPalette& palette, const uint8_t* pColorRangeValues)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pColorRangeValues == nullptr)
        return;
    palette.SetRanges(pColorRangeValues, pGame->GetColorGradientBitmap());
}

uint16_t CCreatureAnimationCharacter::CurrentCycle() const
{
    const int nStored = MirrorTest(m_currentBamDirection, m_extendDirectionTest) ? 16 - m_currentBamDirection
                                                                                  : m_currentBamDirection;
    return uint16_t(m_currentBamSequence * kFacingsPerGroup + nStored);
}

void CCreatureAnimationCharacter::SynchroniseLayer(uint8_t nLayer)
{
    CVidCell* pCell = *GetLayer(nLayer).ppDrawn;
    if (pCell == nullptr)
        return;
    pCell->SequenceSet(CurrentCycle());
    pCell->FrameSet(uint16_t(m_currentVidCell->m_nCurrentFrame));
}

// ---- Facings, sequences and frames ----

void CCreatureAnimationCharacter::SetOrientation(int16_t nFacing)
{
    const int16_t nFrame = m_currentVidCell->m_nCurrentFrame;
    m_currentBamDirection = nFacing;
    for (uint8_t nLayer = kLayerBody; nLayer <= kLayerHelmet; nLayer++) {
        const Layer layer = GetLayer(nLayer);
        if (*layer.ppDrawn == nullptr && nLayer != kLayerBody)
            continue;
        *layer.ppDrawn = *layer.ppBase;
        (*layer.ppDrawn)->SequenceSet(CurrentCycle());
        (*layer.ppDrawn)->FrameSet(uint16_t(nFrame));
    }
}

namespace {

// The cell a sequence shows in a layer.
enum CharacterCellPick : int8_t { kPickKeep = -1, kPickGeneral, kPickCast, kPickAttack1, kPickAttack2, kPickAttack3 };

}  // namespace

void CCreatureAnimationCharacter::SetLayerSequenceCell(uint8_t nLayer, int nPick)
{
    const Layer layer = GetLayer(nLayer);
    if (nPick == kPickKeep || (nLayer != kLayerBody && *layer.ppDrawn == nullptr))
        return;
    int nCell = kCellGeneral;
    if (nPick == kPickCast)
        nCell = kBodyCast;
    else if (nPick >= kPickAttack1)
        nCell = layer.nFirstAttack + (nPick - kPickAttack1);
    *layer.ppBase = &layer.pCells[nCell];
}

int16_t CCreatureAnimationCharacter::SetSequence(int16_t nSequence)
{
    m_renderWeapons = m_renderHelmet = 1;
    int nBody = kPickKeep, nEquipment = kPickKeep, nHelmet = kPickKeep;
    bool bShield = true;  // the shield follows the weapon's pick
    int16_t nGroup = m_currentBamSequence;
    char chSplit = m_splitBamCode;
    int16_t nAnswer = nSequence;
    bool bNewlyEntered = false;
    const bool bWasGeneral = m_currentVidCellBase == &m_bodyVidCells[kCellGeneral];
    auto all = [&](int nPick) { nBody = nEquipment = nHelmet = nPick; };
    switch (nSequence) {
    case kSequenceAwake: all(kPickGeneral), nGroup = 9, chSplit = '9'; break;
    case kSequenceCast:
    case kSequenceConjure:
        nBody = nHelmet = kPickCast;
        nGroup = int16_t(2 * RandomRange(4) + (nSequence == kSequenceCast ? 1 : 0));
        chSplit = 0;
        m_renderWeapons = 0;
        break;
    case kSequenceDamage: all(kPickGeneral), nGroup = 4, chSplit = '4'; break;
    case kSequenceDie:
    case kSequenceLying:
        nBody = kPickGeneral;
        nGroup = nSequence == kSequenceDie ? 5 : 6;
        chSplit = char('0' + nGroup);
        m_renderWeapons = m_renderHelmet = 0;
        break;
    case kSequencePause: {
        all(kPickGeneral);
        nGroup = RandomRange(100) < 60 ? 2 : RandomRange(40) < 37 ? 7 : 8;
        chSplit = char('0' + nGroup);
        const int16_t nOld = m_currentBamSequence;
        bNewlyEntered = nGroup == 2 && !(bWasGeneral && (nOld == 2 || nOld == 7 || nOld == 8));
        break;
    }
    case kSequenceReady:
    case kSequenceEmerge:
    case kSequenceHide:
        all(kPickGeneral);
        bShield = m_attackKind != kAttackTwoHanded;
        nGroup = m_attackKind == kAttackTwoHanded ? 3 : 1;
        chSplit = nGroup == 3 ? '3' : 0;
        bNewlyEntered = !(bWasGeneral && m_currentBamSequence == nGroup);
        nAnswer = kSequenceReady;
        break;
    case kSequenceShoot: all(kPickAttack1), nGroup = 0, chSplit = 0; break;
    case kSequenceWalk: all(kPickGeneral), nGroup = 0, chSplit = '1'; break;
    case kSequenceSlash:
    case kSequenceBackslash:
    case kSequenceJab:
        all(kPickAttack1 + (nSequence - kSequenceSlash));
        nGroup = 0;
        chSplit = 0;
        nAnswer = kSequenceAttack;
        break;
    case kSequenceSleep: all(kPickGeneral), nGroup = 10, chSplit = '9'; break;
    default: break;  // Attack and ids outside 1-16 change no cell
    }

    m_currentBamSequence = nGroup;
    if (m_bSplitBams && chSplit != m_splitBamCode) {
        m_splitBamCode = chSplit;
        BindBodyGeneral();
    }
    SetLayerSequenceCell(kLayerBody, nBody);
    SetLayerSequenceCell(kLayerWeapon, nEquipment);
    if (bShield)
        SetLayerSequenceCell(kLayerShield, nEquipment);
    SetLayerSequenceCell(kLayerHelmet, nHelmet);
    SetOrientation(m_currentBamDirection);

    const uint16_t nStart =
        bNewlyEntered ? uint16_t(RandomRange(m_currentVidCell->GetCurrentSequenceLength())) : uint16_t(0);
    m_currentVidCell->FrameSet(nStart);
    for (CVidCell* pCell : {m_renderWeapons ? m_currentVidCellWeapon : nullptr,
                            m_renderWeapons ? m_currentVidCellShield : nullptr,
                            m_renderHelmet ? m_currentVidCellHelmet : nullptr}) {
        if (pCell != nullptr)
            pCell->FrameSet(nStart);
    }
    if (nAnswer == kSequenceAwake)
        DecrementFrame();
    return nAnswer;
}

void CCreatureAnimationCharacter::IncrementFrame()
{
    CVidCell* const cells[4] = {m_currentVidCell, m_currentVidCellWeapon, m_currentVidCellShield,
                                m_currentVidCellHelmet};
    StepFrames(cells, 4, true);
}

void CCreatureAnimationCharacter::DecrementFrame()
{
    CVidCell* const cells[4] = {m_currentVidCell, m_currentVidCellWeapon, m_currentVidCellShield,
                                m_currentVidCellHelmet};
    StepFrames(cells, 4, false);
}

bool CCreatureAnimationCharacter::IsBeginningOfSequence()
{
    return BeginningTest(m_currentVidCell);
}

bool CCreatureAnimationCharacter::IsEndOfSequence()
{
    return EndTest(m_currentVidCell);
}

bool CCreatureAnimationCharacter::IsPastEndOfSequence()
{
    return PastEndTest(m_currentVidCell);
}

uint16_t CCreatureAnimationCharacter::GetCurrentSequenceLength()
{
    return SequenceLength(m_currentVidCell);
}

bool CCreatureAnimationCharacter::IsMirrored()
{
    return MirrorTest(m_currentBamDirection, m_extendDirectionTest);
}

bool CCreatureAnimationCharacter::GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame)
{
    return SequenceAndFrame(m_currentVidCell, nCycle, nFrame);
}

bool CCreatureAnimationCharacter::GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird,
                                                    CString& strFourth)
{
    return LayerResourceNames(m_currentVidCell, m_currentVidCellWeapon, m_currentVidCellShield,
                              m_currentVidCellHelmet, strBody, strSecond, strThird, strFourth);
}

bool CCreatureAnimationCharacter::LayerResourceNames(CVidCell* pBody, CVidCell* pWeapon, CVidCell* pShield,
                                                     CVidCell* pHelmet, CString& strBody, CString& strWeapon,
                                                     CString& strShield, CString& strHelmet)
{
    ResourceNames(pBody, pWeapon, strBody, strWeapon, strShield, strHelmet);
    if (pShield != nullptr)
        pShield->m_cResCell.m_resRef.CopyToString(strShield);
    if (pHelmet != nullptr)
        pHelmet->m_cResCell.m_resRef.CopyToString(strHelmet);
    return true;
}

// ---- Frames on screen ----

// All layers are aligned at their frame centres; ptCenter is where that
// common centre lies in the rectangle that holds them all.
void CCreatureAnimationCharacter::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t)
{
    CVidCell* const cells[4] = {m_currentVidCell, m_renderWeapons ? m_currentVidCellWeapon : nullptr,
                                m_renderWeapons ? m_currentVidCellShield : nullptr,
                                m_renderHelmet ? m_currentVidCellHelmet : nullptr};
    LayeredFrameRect(cells, 4, rFrame, ptCenter);
}

void CCreatureAnimationCharacter::LayeredFrameRect(CVidCell* const* pCells, int nCells, CRect& rFrame,
                                                   CPoint& ptCenter)
{
    constexpr int kMaxLayers = 8;
    nCells = std::min(nCells, kMaxLayers);
    CPoint centers[kMaxLayers];
    CSize sizes[kMaxLayers];
    for (int i = 0; i < nCells; i++) {
        if (pCells[i] == nullptr)
            continue;
        pCells[i]->GetCurrentCenterPoint(centers[i]);
        pCells[i]->GetCurrentFrameSize(sizes[i]);
    }
    ptCenter = centers[0];
    for (int i = 1; i < nCells; i++) {
        if (pCells[i] == nullptr)
            continue;
        ptCenter.x = std::max(ptCenter.x, centers[i].x);
        ptCenter.y = std::max(ptCenter.y, centers[i].y);
    }
    rFrame = CRect(0, 0, 0, 0);
    for (int i = 0; i < nCells; i++) {
        if (pCells[i] == nullptr)
            continue;
        rFrame.right = std::max(rFrame.right, ptCenter.x - centers[i].x + sizes[i].cx);
        rFrame.bottom = std::max(rFrame.bottom, ptCenter.y - centers[i].y + sizes[i].cy);
    }
}

void CCreatureAnimationCharacter::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter,
                                                  int32_t nPosZ, int32_t nWidth, int32_t nHeight)
{
    rFx.left = IsMirrored() ? pos.x - (nWidth - ptCenter.x) : pos.x - ptCenter.x;
    rFx.top = pos.y - ptCenter.y + nPosZ;
    rFx.right = rFx.left + nWidth;
    rFx.bottom = rFx.top + nHeight;
}

// Layers are drawn in the order that puts the nearer ones over the farther:
// facing the viewer the weapon comes last, facing away first, and in the
// side facings the item decides whether it is held before or behind.
bool CCreatureAnimationCharacter::Render(CVistaron* pView, void*, const CRect& rFrame, const CPoint& pos,
                                         const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint,
                                         const CRect& rFx, int32_t nWallMode, bool bFillQuad, int32_t nPosZ,
                                         uint8_t nTransparency)
{
    if (pView == nullptr)
        return false;
    const CPoint ptPos(pos.x, pos.y + nPosZ);
    CRect rCell = rFrame;
    const bool bMirrored = IsMirrored();
    dwFlags |= CVistaron::kCellFirstCall;
    dwFlags |= VID_FLAG_SHADOW;
    if (bMirrored)
        dwFlags |= CVistaron::kCellMirrorX;
    if (nTransparency != 0)
        dwFlags |= VID_FLAG_ALPHA;
    if (!pView->BlitVidCellClipped(rCell, dwFlags, ptPos, ptCenter) || !pView->SetCellRect(rCell, dwFlags))
        return false;

    CVidCell* pWeapon = m_renderWeapons ? m_currentVidCellWeapon : nullptr;
    CVidCell* pShield = m_renderWeapons ? m_currentVidCellShield : nullptr;
    CVidCell* pHelmet = m_renderHelmet ? m_currentVidCellHelmet : nullptr;
    for (CVidCell* pCell : {m_currentVidCell, pHelmet, pShield, pWeapon}) {
        if (pCell != nullptr)
            pCell->m_rgbTint = rgbTint;
    }
    // A weapon whose BAM is missing is left out where it would stand alone
    // before or after the others.
    CVidCell* pNamedWeapon = pWeapon != nullptr && pWeapon->m_cResCell.m_resRef.IsValid() ? pWeapon : nullptr;
    const int nStored = bMirrored ? 16 - m_currentBamDirection : m_currentBamDirection;
    CVidCell* order[5] = {};
    if (nStored <= 2) {
        order[0] = m_currentVidCell, order[1] = pHelmet, order[2] = pShield, order[3] = pNamedWeapon;
    } else if (nStored <= 7) {
        order[0] = m_weaponInFront ? nullptr : pNamedWeapon;
        order[1] = m_currentVidCell, order[2] = pHelmet, order[3] = pShield;
        order[4] = m_weaponInFront ? pWeapon : nullptr;
    } else {
        order[0] = pNamedWeapon, order[1] = m_currentVidCell, order[2] = pShield, order[3] = pHelmet;
    }
    for (CVidCell* pCell : order) {
        if (pCell != nullptr)
            pView->BlitVidCellShaded(pCell, ptCenter.x, ptCenter.y, dwFlags, nTransparency);
    }

    const CRect rWorld(rFx.left, rFx.top - nPosZ, rFx.right, rFx.bottom - nPosZ);
    pView->CutWallsFromCell(pos.x, pos.y, nPosZ, ptCenter, rWorld, nWallMode != 0, dwFlags);
    if (bFillQuad)
        pView->FillCellQuad(dwFlags, &rCell, CPoint(ptCenter.x + ptPos.x, ptCenter.y + ptPos.y));
    else
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
    return pView->BlitVidCell(rCell, ptPos.x, ptPos.y, ptCenter.x, ptCenter.y, dwFlags);
}

// ---- Answers ----

bool CCreatureAnimationCharacter::CanLieDown()
{
    return m_bCanLieDown != 0;
}

bool CCreatureAnimationCharacter::DetectedByInfravision()
{
    return m_bDetectedByInfravision != 0;
}

uint32_t CCreatureAnimationCharacter::GetPathSmooth()
{
    return 1;
}

bool CCreatureAnimationCharacter::IsFalseColor()
{
    return m_falseColor != 0;
}

bool CCreatureAnimationCharacter::IsInvulnerable()
{
    return m_bInvulnerable != 0;
}

const char* CCreatureAnimationCharacter::GetSndArmor(char* pszOut8)
{
    if ((m_animationID & 0x0F00) == 0x200) {
        pszOut8[0] = '\0';
        return pszOut8;
    }
    return CharacterSndArmor(pszOut8, m_armorCode);
}

const char* CCreatureAnimationCharacter::CharacterSndArmor(char* pszOut8, char chArmorCode)
{
    if (chArmorCode == '1') {
        pszOut8[0] = '\0';
        return pszOut8;
    }
    const char szStem[] = {'A', 'R', 'M', '_', '0', chArmorCode, '\0'};
    return RandomLetterName(pszOut8, szStem, 7);
}

const char* CCreatureAnimationCharacter::GetSndWalk(char* pszOut8, int16_t nTerrain)
{
    return CharacterSndWalk(pszOut8, nTerrain, m_animationID);
}

const char* CCreatureAnimationCharacter::CharacterSndWalk(char* pszOut8, int16_t nTerrain, uint16_t nAnimationId)
{
    if (nAnimationId == 0x6403)
        return RandomLetterName(pszOut8, "WAL_19", 5);
    const char* pszStem = nullptr;
    switch (nTerrain) {
    case 1:
    case 15: pszStem = "WAL_04"; break;
    case 2: pszStem = "WAL_MT"; break;
    case 3:
    case 9: pszStem = "WAL_02"; break;
    case 4: pszStem = "WAL_05"; break;
    case 5: pszStem = "WAL_06"; break;
    case 6:
    case 11: pszStem = "WAL_01"; break;
    case 7: pszStem = "WAL_03"; break;
    default: return nullptr;  // no footsteps on this ground
    }
    return RandomLetterName(pszOut8, pszStem, 4);
}

// ---- Equipment ----

void CCreatureAnimationCharacter::EquipArmor(char chArmorLevel, uint8_t* pColorRangeValues)
{
    if (uint8_t(chArmorLevel) > uint8_t(m_armorMaxCode))
        return;
    m_resRef = WithLetter(m_resRef, 3, chArmorLevel == m_armorMaxCode ? m_armorSpecificCode : m_armorBaseCode);
    for (uint8_t nCode : {0x05, 0x04, 0x00})
        ClearColorEffects(nCode);
    m_armorCode = chArmorLevel;
    BindBodyGeneral();
    LayerPrefix(kLayerBody).Add("CA").BindTo(m_bodyVidCells[kBodyCast]);
    BindAttackSlots(kLayerBody, AttackSuffixes(m_attackKind));
    if (CVisGame* pGame = Game(); pGame != nullptr && pColorRangeValues != nullptr) {
        for (int nRange : {4, 5, 0})
            m_currentPalette.SetRange(nRange, pColorRangeValues[nRange], pGame->GetColorGradientBitmap());
    }
}

void CCreatureAnimationCharacter::EquipHelmet(const CString& strItemCode, uint8_t* pColorRangeValues)
{
    if (!m_equipHelmet)
        return;
    for (uint8_t nCode : {0x35, 0x34, 0x30})
        ClearColorEffects(nCode);
    m_helmetResRef = strItemCode;
    if (strItemCode.IsEmpty()) {
        RemoveLayer(kLayerHelmet);
        return;
    }
    LayerPrefix(kLayerHelmet).Add("CA").BindTo(MakeLayerCells(kLayerHelmet).pCells[kBodyCast]);
    BindAttackSlots(kLayerHelmet, AttackSuffixes(m_attackKind));
    ShowLayerGeneral(kLayerHelmet, pColorRangeValues);
}

void CCreatureAnimationCharacter::EquipShield(const CString& strItemCode, uint8_t* pColorRangeValues)
{
    for (uint8_t nCode : {0x25, 0x24, 0x20})
        ClearColorEffects(nCode);
    m_shieldResRef = strItemCode;
    if (strItemCode.IsEmpty()) {
        RemoveLayer(kLayerShield);
        return;
    }
    if (m_attackKind == kAttackOneHanded)
        BindAttackSlots(kLayerShield, kSlashSuffixes);
    else if (m_attackKind == 3)
        BindAttackSlots(kLayerShield, kSlingSuffixes);
    ShowLayerGeneral(kLayerShield, pColorRangeValues);
}

void CCreatureAnimationCharacter::EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues,
                                              uint32_t nItemFlags, const uint16_t* pAttackProbabilities)
{
    if (pAttackProbabilities == nullptr)
        return;  // no ability: all six words zero
    const uint16_t* w = pAttackProbabilities;
    if (w[0] != 0 || w[1] != 0 || w[2] != 0) {
        if ((nItemFlags & 0x400) != 0) {
            EquipWeaponOffHand(strItemCode, pColorRangeValues);
            return;
        }
        if ((nItemFlags & (0x2 | 0x1000)) == 0) {
            EquipWeaponOneHanded(strItemCode, pColorRangeValues);
            return;
        }
        m_weaponResRef = strItemCode;
        m_attackKind = kAttackTwoHanded;
        BindAttackSlots(kLayerBody, kTwoHandedSuffixes);
        BindAttackSlots(kLayerWeapon, kTwoHandedSuffixes);
        if (m_currentVidCellHelmet != nullptr)
            BindAttackSlots(kLayerHelmet, kTwoHandedSuffixes);
    } else {
        const char* const* pSuffixes = nullptr;
        if (w[3] != 0)
            m_attackKind = 1, pSuffixes = kBowSuffixes;
        else if (w[4] != 0)
            m_attackKind = 2, pSuffixes = kCrossbowSuffixes;
        else if (w[5] != 0)
            m_attackKind = 3, pSuffixes = kSlingSuffixes;
        else
            return;
        m_weaponResRef = strItemCode;
        BindAttackSlots(kLayerBody, pSuffixes);
        BindAttackSlots(kLayerWeapon, pSuffixes);
        if (m_currentVidCellHelmet != nullptr)
            BindAttackSlots(kLayerHelmet, pSuffixes);
        if (m_attackKind == 3 && m_currentVidCellShield != nullptr)
            BindAttackSlots(kLayerShield, pSuffixes);
    }
    for (uint8_t nCode : {0x15, 0x14, 0x10})
        ClearColorEffects(nCode);
    if (strItemCode.IsEmpty()) {
        RemoveLayer(kLayerWeapon);
        return;
    }
    m_weaponInFront = (nItemFlags & 0x80) != 0 ? 1 : 0;
    ShowLayerGeneral(kLayerWeapon, pColorRangeValues);
}

void CCreatureAnimationCharacter::EquipWeaponOneHanded(const CString& strItemCode, uint8_t* pColorRangeValues)
{
    for (uint8_t nCode : {0x15, 0x14, 0x10})
        ClearColorEffects(nCode);
    m_weaponResRef = strItemCode;
    if (m_currentVidCellShield != nullptr && (m_attackKind & kAttackOffHandOnly) == kAttackOffHandOnly) {
        m_attackKind = kAttackBothHands;
        BindAttackSlots(kLayerWeapon, kOffHandSuffixes);
    } else {
        if (m_currentVidCellShield != nullptr && m_attackKind == 3)
            BindAttackSlots(kLayerShield, kSlashSuffixes);
        m_attackKind = kAttackOneHanded;
        BindAttackSlots(kLayerBody, kSlashSuffixes);
        BindAttackSlots(kLayerWeapon, kSlashSuffixes);
        if (m_currentVidCellHelmet != nullptr)
            BindAttackSlots(kLayerHelmet, kSlashSuffixes);
    }
    for (uint8_t nCode : {0x15, 0x14, 0x10})
        ClearColorEffects(nCode);
    if (strItemCode.IsEmpty()) {
        RemoveLayer(kLayerWeapon);
        return;
    }
    ShowLayerGeneral(kLayerWeapon, pColorRangeValues);
}

void CCreatureAnimationCharacter::EquipWeaponOffHand(const CString& strItemCode, uint8_t* pColorRangeValues)
{
    for (uint8_t nCode : {0x25, 0x24, 0x20})
        ClearColorEffects(nCode);
    m_shieldResRef = strItemCode;
    if (strItemCode.IsEmpty()) {
        m_attackKind = kAttackOneHanded;
        BindAttackSlots(kLayerBody, kSlashSuffixes);
        if (!m_weaponResRef.IsEmpty())
            BindAttackSlots(kLayerWeapon, kSlashSuffixes);
        if (m_currentVidCellHelmet != nullptr)
            BindAttackSlots(kLayerHelmet, kSlashSuffixes);
        RemoveLayer(kLayerShield);
        return;
    }
    if ((m_attackKind & 0x12) == 0x12 || m_attackKind == kAttackOneHanded) {
        if (!m_weaponResRef.IsEmpty()) {
            m_attackKind = kAttackBothHands;
            BindAttackSlots(kLayerWeapon, kOffHandSuffixes);
        } else {
            m_attackKind = kAttackOffHandOnly;
        }
    } else {
        m_attackKind = kAttackOffHandOnly;
    }
    BindAttackSlots(kLayerBody, kOffHandSuffixes);
    BindAttackSlots(kLayerShield, kOffHandSuffixes);
    if (m_currentVidCellHelmet != nullptr)
        BindAttackSlots(kLayerHelmet, kOffHandSuffixes);
    ShowLayerGeneral(kLayerShield, pColorRangeValues);
}

CVidPalette* CCreatureAnimationCharacter::GetAnimationPalette(uint8_t nColorRange)
{
    switch (nColorRange) {
    case 0x00: return m_falseColor ? &m_currentPalette : nullptr;
    case 0x10:
    case 0x20:
    case 0x30: {
        const uint8_t nLayer = uint8_t(nColorRange >> 4);
        return IsPresent(nLayer) ? GetLayer(nLayer).pPalette : nullptr;
    }
    default: return nullptr;
    }
}

void CCreatureAnimationCharacter::GetAnimationResRef(CString& strResRef, uint8_t nColorRange)
{
    strResRef = "";
    if ((m_animationID & 0x0F00) == 0x400)
        return;
    switch (nColorRange) {
    case 0x00: strResRef = WithLetter(m_resRefPaperDoll, 3, m_armorSpecificCode) + m_armorCode; break;
    case 0x10:
        if (IsPresent(kLayerWeapon))
            strResRef = WithLetter(m_heightCode, 1, 'P') + m_weaponResRef;
        break;
    case 0x20:
        if (IsPresent(kLayerShield))
            strResRef = WithLetter(m_heightCodeShield.IsEmpty() ? m_heightCode : m_heightCodeShield, 1, 'P') +
                        m_shieldResRef;
        break;
    case 0x30:
        if (IsPresent(kLayerHelmet))
            strResRef = WithLetter(m_heightCode, 1, 'P') + m_helmetResRef;
        break;
    default: break;
    }
}

// ---- Colours ----

void CCreatureAnimationCharacter::ClearLayerCells(CVidCell* pCells, int nCells, uint8_t nRange)
{
    if (pCells == nullptr)
        return;
    for (int i = 0; i < nCells; i++) {
        pCells[i].ClearRangeEffects(nRange);
        pCells[i].RemoveEffect(nRange);
    }
}

void CCreatureAnimationCharacter::SetLayerEffect(CVidCell* pCells, int nCells, uint8_t nKind, uint8_t nRange,
                                                 uint32_t rgb, uint8_t nPeriod)
{
    for (int i = 0; i < nCells; i++) {
        pCells[i].SetRangeEffect(nKind, nRange, rgb, nPeriod);
        if (nKind != 0)
            pCells[i].AddEffect(nRange);
    }
}

// Without false colour the body is tinted as a whole, whatever the range.
void CCreatureAnimationCharacter::ClearColorEffects(uint8_t nColorRange)
{
    const uint8_t nLayer = uint8_t(nColorRange >> 4);
    const uint8_t nRange = nColorRange & 0x0F;
    if (nLayer == kLayerBody && !m_falseColor) {
        for (CVidCell& cell : m_bodyVidCells) {
            cell.m_rgbTint = 0xFFFFFF;
            cell.ClearEffects();
            cell.ClearEffectFlags();
        }
        return;
    }
    if (nLayer > kLayerHelmet || (nLayer == kLayerHelmet && !m_equipHelmet))
        return;
    const Layer layer = GetLayer(nLayer);
    ClearLayerCells(layer.pCells, layer.nCells, nRange);
}

// Every range of every layer as ClearColorEffects clears them one by one,
// each layer's cells visited once.
void CCreatureAnimationCharacter::ClearColorEffectsAll()
{
    for (uint8_t nLayer = kLayerBody; nLayer <= kLayerHelmet; nLayer++) {
        // A body without false colour is cleared whole, whatever the range.
        if (nLayer == kLayerBody && !m_falseColor) {
            ClearColorEffects(uint8_t(nLayer << 4));
            continue;
        }
        if (nLayer == kLayerHelmet && !m_equipHelmet)
            continue;
        const Layer layer = GetLayer(nLayer);
        if (layer.pCells == nullptr)
            continue;
        for (int i = 0; i < layer.nCells; i++)
            layer.pCells[i].ClearRangeEffectsBelow(kColorRanges);
    }
}

void CCreatureAnimationCharacter::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb,
                                                 uint8_t nPeriod)
{
    const uint8_t nLayer = uint8_t(nColorRange >> 4);
    const uint8_t nRange = nColorRange & 0x0F;
    if (nLayer == kLayerBody && !m_falseColor) {
        for (CVidCell& cell : m_bodyVidCells) {
            if (nEffectKind == 0) {
                cell.m_rgbTint = rgb;
            } else {
                cell.SetEffect(nEffectKind, rgb, nPeriod);
                cell.AddEffect(0);
            }
        }
        return;
    }
    if (nLayer > kLayerHelmet || !IsPresent(nLayer))
        return;
    const Layer layer = GetLayer(nLayer);
    SetLayerEffect(layer.pCells, layer.nCells, nEffectKind, nRange, rgb, nPeriod);
}

// The whole-cell body effects of an animation without false colour are set
// the same way for every range, so one pass over all ranges serves both.
void CCreatureAnimationCharacter::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    for (uint8_t nRange = 0; nRange < kColorRanges; nRange++) {
        for (uint8_t nLayer = kLayerBody; nLayer <= kLayerHelmet; nLayer++)
            SetColorEffect(nEffectKind, uint8_t(nLayer << 4 | nRange), rgb, nPeriod);
    }
}

void CCreatureAnimationCharacter::SetColorRange(uint8_t nColorRange, uint8_t nRangeValue)
{
    const uint8_t nLayer = uint8_t(nColorRange >> 4);
    CVisGame* pGame = Game();
    if (pGame == nullptr || nLayer > kLayerHelmet || (nLayer == kLayerBody && !m_falseColor) || !IsPresent(nLayer))
        return;
    GetLayer(nLayer).pPalette->SetRange(nColorRange & 0x0F, nRangeValue, pGame->GetColorGradientBitmap());
}

void CCreatureAnimationCharacter::SetColorRanges(const uint8_t* pRangeValues)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || !m_falseColor)
        return;
    m_currentPalette.SetRanges(pRangeValues, pGame->GetColorGradientBitmap());
}

void CCreatureAnimationCharacter::SetColorRangeAll(uint8_t nRangeValue)
{
    for (uint8_t nRange = 0; nRange < kColorRanges; nRange++) {
        for (uint8_t nLayer = kLayerBody; nLayer <= kLayerHelmet; nLayer++)
            SetColorRange(uint8_t(nLayer << 4 | nRange), nRangeValue);
    }
}
