#pragma once

// A creature's animation. A creature never draws itself: it owns one
// animation object, made from its 16-bit animation id by Create, and drives
// it through the virtual operations below. The base class carries what
// every family shares and gives each operation a default body; each family
// (one class per top nibble of the id, animation/CreatureAnimation*.h)
// chooses its BAMs, maps sequences to cycles, turns, colours and draws.
//
// The animation id:
//   bits 12-15  family nibble   selects the class (Create)
//   bits 8-11   sub-id          the animation within the family
//   bits 4-7    variant nibble  a second choice within a sub-id
//   bits 0-3    low nibble      a third choice (colour or race variants)
// The id, written in decimal, is also the row key of EXTANIM and EXTSPEED.
//
// Facings: 16 directions; 0 is south (screen down), clockwise through west
// (4), north (8) and east (12). A family stores the facings 0 to its
// m_extendDirectionTest and draws the others mirrored (16 - f) or from east
// files; g_bSpriteMirror chooses between the two in families that have both.
//
// Colour-range codes: the high nibble is the layer (0x00 body, 0x10 weapon,
// 0x20 shield, 0x30 helmet), the low nibble the range 0 to 6.
//
// Sound table: a 2DA resource named m_resRefSounds, read by LoadSoundTable
// with the row-line loader (cell 0 is the whole rest of each row line):
//
//   row 2k      the sound names of list k, separated by single blanks
//   row 2k + 1  their frames, one decimal number per name, in order
//
// for k = 0 to 18 (at most 38 rows). Lists 0 to 16 are the sequences of the
// same number, 17 the animation's own voice lines, 18 its selection sound.
// A name equal to the table's default cell is skipped and takes no frame; a
// name without a frame word plays at the first frame of its row (0 when
// that is below 1); a frame word that is not a number reads as 0; a frames
// row past the table's end reads as the default cell. Every sound resource
// of a list is played on the creature's voice channel, pitch varied by 5
// and volume by 20.

#include <cstdint>
#include <memory>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"
#include "video/VidBitmap.h"

class CGameSprite;
class CVidCell;
class CVidPalette;
class CVistaron;

// One sound of a sound list; owned by its list and deleted with it.
struct CAnimationSoundEntry {
    CResRef m_resRef;      // the sound resource
    int32_t m_nFrame = 0;  // frame of the sequence at which it plays
};

// The sound list of one sequence (or voice line): its entries, the entry
// picked for the next play and whether that one has played.
class CGameAnimationHelperList : public CTypedPtrList<CAnimationSoundEntry*> {
public:
    CGameAnimationHelperList() : CTypedPtrList<CAnimationSoundEntry*>(10) {}
    ~CGameAnimationHelperList() override { DeleteAll(); }

    // Picks a uniform random entry (RandomRange of the count) and clears the
    // played flag; an empty list picks none.
    void PickRandomEntry();
    // Plays the picked entry once: true when it has played, now or before.
    // A frame of -1 plays it whatever its frame; any other frame must equal
    // the entry's.
    bool PlaySound(int32_t nFrame, CGameSprite* pSprite);
    // The picked entry; null when none.
    CAnimationSoundEntry* GetCurrentEntry() { return m_posCurrent != nullptr ? GetAt(m_posCurrent) : nullptr; }

    POSITION m_posCurrent = nullptr;  // the picked entry; null: nothing to play
    uint32_t m_bPlayed = 0;           // the picked entry has played
    uint32_t m_nChannel = 14;         // sound channel of the last play
};

// One step toward a neighbouring cell, kept per pair of facings.
struct CNeighbourOffset {
    int16_t dx = 0;  // horizontal step
    int16_t dy = 0;  // vertical step
};

class CCreatureAnimation {
public:
    static constexpr int kColorRanges = 7;    // colour values a creature gives
    static constexpr int kSoundLists = 19;    // lists 0-16 sequences, 17 voice, 18 selection
    static constexpr int kLookupTables = 5;   // "RNDBASE1" to "RNDBASE5"
    static constexpr int kSoundTableRows = 38;
    // Sequences a creature asks for; a family may answer with another.
    enum : int16_t {
        kSequenceAttack = 0,
        kSequenceAwake = 1,
        kSequenceCast = 2,
        kSequenceConjure = 3,
        kSequenceDamage = 4,
        kSequenceDie = 5,
        kSequencePause = 6,
        kSequenceReady = 7,
        kSequenceShoot = 8,
        kSequenceLying = 9,
        kSequenceWalk = 10,
        kSequenceSlash = 11,
        kSequenceBackslash = 12,
        kSequenceJab = 13,
        kSequenceEmerge = 14,
        kSequenceHide = 15,
        kSequenceSleep = 16,
    };
    static constexpr int16_t kSequenceVoice = 17;      // the animation's own voice lines
    static constexpr int16_t kSequenceSelection = 18;  // its selection sound

    // The animation of the family of the id, facing (facing & 15), with the
    // creature's seven colour values (read only), the id stored and the
    // sound table loaded; owned by the caller. Null for ids 0xF000 and up.
    static CCreatureAnimation* Create(uint16_t nAnimationId, const uint8_t* pColorRangeValues, uint16_t nFacing);

    CCreatureAnimation(const CCreatureAnimation&) = delete;
    CCreatureAnimation& operator=(const CCreatureAnimation&) = delete;

    // ---- Virtual operations, in slot order, with the base bodies ----
    virtual ~CCreatureAnimation();
    // Families: (0, 0, width, height) of the current frame and its centre.
    virtual void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ);
    // Families: the screen rectangle of such a frame drawn at pos.
    virtual void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                 int32_t nWidth, int32_t nHeight);
    virtual void SetOrientation(int16_t nFacing);
    virtual void EquipArmor(char chArmorLevel, uint8_t* pColorRangeValues);
    virtual void EquipHelmet(const CString& strItemCode, uint8_t* pColorRangeValues);
    virtual void EquipShield(const CString& strItemCode, uint8_t* pColorRangeValues);
    virtual void EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues, uint32_t nItemFlags,
                             const uint16_t* pAttackProbabilities);
    // Null: the range is drawn with the cells' own colours.
    virtual CVidPalette* GetAnimationPalette(uint8_t nColorRange);
    virtual void GetAnimationResRef(CString& strResRef, uint8_t nColorRange);
    // A dying creature goes to its area's back list only when true.
    virtual bool CanLieDown();
    virtual bool DetectedByInfravision();
    // Frames of the casting sequence before a spell takes effect.
    virtual uint16_t GetCastFrame();
    virtual uint8_t GetBloodColor();
    // 255: no chunks.
    virtual uint8_t GetColorChunks();
    // 2: flying (off the search map, flying terrain table).
    virtual uint8_t GetMoveType();
    virtual uint8_t GetMoveScale();
    virtual void SetMoveScale(uint8_t nScale);
    virtual void ResetMoveScale();
    virtual uint8_t GetMoveScaleDefault();
    // The step of the pair of facings (facing & 15) / 2.
    virtual void GetNeighbourOffset(CNeighbourOffset& offset, int16_t nFacing);
    virtual const CRect& GetEllipseRect();
    // Non-zero: the path search smooths the creature's paths.
    virtual uint32_t GetPathSmooth();
    virtual uint8_t GetPersonalSpace();
    // Sound names: written into the caller's 8-byte buffer by the families;
    // "" for none. The fall sound does not read its argument.
    virtual const char* GetSndArmor(char* pszOut8);
    virtual const char* GetSndFall(char* pszOut8);
    virtual const char* GetSndAmbient(char* pszOut8);
    virtual const char* GetSndWalk(char* pszOut8, int16_t nTerrain);
    // A footstep every n-th step; -1 never.
    virtual int32_t GetSndWalkFreq();
    virtual bool IsFalseColor();
    virtual bool IsInvulnerable();
    virtual bool IsMirrored();
    virtual bool IsBeginningOfSequence();
    virtual bool IsEndOfSequence();
    virtual bool IsPastEndOfSequence();
    virtual void IncrementFrame();
    virtual void DecrementFrame();
    // Draws the current frame into the area view through its cell protocol;
    // rFrame and ptCenter from GetCurrentFrameRect, rFx from CalculateFxRect,
    // tint the area's light colour, transparency 0 (opaque) to 255. The
    // second argument is not read. True when the last blit drew.
    virtual bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos,
                        const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                        int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency) = 0;
    virtual void ClearColorEffects(uint8_t nColorRange);
    virtual void ClearColorEffectsAll();
    // Kinds: 0 tint, 1 darken, 2 brighten.
    virtual void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod);
    virtual void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod);
    virtual void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue);
    virtual void SetColorRangeAll(uint8_t nRangeValue);
    // Ranges 0 to 6 of the body to the seven values, as SetColorRange of
    // each in turn would set them.
    virtual void SetColorRanges(const uint8_t* pRangeValues);
    // The sequence the family takes for the one asked; the creature keeps it.
    virtual int16_t SetSequence(int16_t nSequence);
    // The largest frame the animation may show.
    virtual void GetSizeLimits(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ);
    // The selection ellipse from m_personalSpace (or the family's right
    // edge when it set one), scaled by 1.1, or 1.4 with "Fake Touch UI".
    virtual void InitSelectionRect();
    // The 16 values become the 8 (dx, dy) pairs, in argument order.
    virtual void SetNeighbourOffsets(int16_t dx0, int16_t dy0, int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2,
                                     int16_t dx3, int16_t dy3, int16_t dx4, int16_t dy4, int16_t dx5, int16_t dy5,
                                     int16_t dx6, int16_t dy6, int16_t dx7, int16_t dy7);
    // The palette index at (column, row) of "RNDBASE" + table: 0 for a
    // table outside 1-5, a row above 10 or a missing bitmap, 15 for a
    // column above 100.
    virtual uint8_t GetLookupValue(uint8_t nTable, uint8_t nRow, uint8_t nColumn);
    // Table nTable (0-4) reads resRef instead of its "RNDBASE" table.
    void SetLookupTable(int nTable, const CResRef& resRef);
    // False: area searches and attacks skip the creature.
    virtual bool CanBeTargeted();
    // Awake steps backwards from the end of Die when true.
    virtual bool IsAwakeReversed();
    virtual void SetBlendFlag1(uint8_t bOn);
    virtual void SetBlendFlag2(uint8_t bOn);
    // Height above the feet at which projectiles meet the creature.
    virtual int32_t GetHeightOffset();
    virtual void GetOffsetPoint(CPoint& ptOffset);
    virtual bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame);
    virtual bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth);
    // Frames of the sequence being drawn: how far a pass over it steps,
    // since a looping sequence never reports its end. 0 without a drawn
    // cell or its data.
    virtual uint16_t GetCurrentSequenceLength();

    // ---- Sound lists ----
    // Fills the lists from the table m_resRefSounds (see the top of this
    // file); without such a table they stay empty. Called once, by Create.
    void LoadSoundTable();
    // Picks a new entry of list n and clears its played flag; a number
    // outside 0-18 does nothing.
    void ClearSoundList(int16_t nList);
    // Plays the entry of the creature's current sequence that belongs to the
    // current frame, and the selection sound while the creature asks for it.
    void PlayCurrentFrameSounds(CGameSprite* pSprite);
    // List n, the lists made when one is first asked for.
    CGameAnimationHelperList& GetSoundList(int n) { return SoundLists()[n]; }
    // Names a family builds for footsteps and armour: the 6-character stem,
    // then 'a' + r for r drawn in [0, n), nothing when r is n - 1. Written
    // into the 8-byte buffer, which is returned.
    static const char* RandomLetterName(char* pszOut8, const char* pszStem, int32_t n);

    uint16_t GetAnimationId() const { return m_animationID; }
    const CResRef& GetSoundTableName() const { return m_resRefSounds; }

protected:
    // Every family constructor runs this first: the defaults below, the
    // lookup bitmaps bound by name, no sound table.
    CCreatureAnimation();

    // ---- Bodies the families share, over the cells they name ----
    // The drawn facing lies past the last stored one.
    static bool MirrorTest(int16_t nBamDirection, uint8_t nExtendDirectionTest);
    // As MirrorTest, but never while "Sprite Mirror" is off (the family then
    // draws those facings from its east files).
    static bool MirrorTestWithOption(int16_t nBamDirection, uint8_t nExtendDirectionTest);
    // Sequence-position tests of the drawn cell; a family without one
    // answers as the base does (true).
    static bool BeginningTest(CVidCell* pCell);
    static bool EndTest(CVidCell* pCell);
    static bool PastEndTest(CVidCell* pCell);
    static uint16_t SequenceLength(CVidCell* pCell);
    // One frame on (or back) for the drawn cell and every companion cell
    // drawn with it; null cells are skipped.
    static void StepFrames(CVidCell* const* pCells, int nCells, bool bForward);
    // Cycle and frame of the drawn cell; false without one.
    static bool SequenceAndFrame(CVidCell* pCell, uint16_t& nCycle, uint16_t& nFrame);
    // The BAM names of the drawn cell and of the family's second drawn cell
    // ("" when it has none); third and fourth "".
    static bool ResourceNames(CVidCell* pCell, CVidCell* pSecondCell, CString& strBody, CString& strSecond,
                              CString& strThird, CString& strFourth);

    uint16_t m_animationID = 0;                    // the animation id
    uint8_t m_moveScale = 0;                       // standard walking speed
    uint8_t m_moveScaleCurrent = 0;                // walking speed now; effects change it
    CRect m_rEllipse;                              // selection ellipse about the position
    uint8_t m_colorBlood = 47;                     // colour index of its blood
    uint8_t m_colorChunks = 0;                     // colour index of gore chunks; 255 none
    int32_t m_nSndFreq = -1;                       // a footstep every n-th step; -1 never
    const char* m_pSndFall = "FAL_02B";            // sound of the body hitting the ground
    CNeighbourOffset m_neighbourOffsets[8];        // one step per pair of facings
    // Read by GetLookupValue. A family binds its own tables with
    // SetLookupTable; the others get "RNDBASE1" to "RNDBASE5" when first
    // read, as most creatures never read them and each binding is a lookup.
    // The five tables themselves are made when the first is named, by
    // SetLookupTable alone: an animation that never reads one neither
    // builds nor destroys them.
    std::unique_ptr<CVidBitmap[]> m_pLookupTables;
    uint8_t m_nLookupTablesBound = 0;              // bit n: table n has its name
    uint8_t m_personalSpace = 3;                   // radius in search-map cells
    uint16_t m_castFrame = 4;                      // casting frames before a spell takes effect
    uint8_t m_bBlendFlag1 = 0;                     // drawing adds flag 0x8
    uint8_t m_bBlendFlag2 = 0;                     // drawing adds flag 0x2000
    uint8_t m_bUnlit = 0;                          // drawn without light tint and shadow bits 0x30000
    CResRef m_resRefSounds;                        // the sound table (2DA); families set it
    // Sound lists by sequence; 17 voice, 18 selection. All are made when a
    // table entry is added or a list is played or asked for (SoundLists):
    // most animations' tables name no sounds, and until then every list is
    // empty, with nothing picked and nothing played.
    std::unique_ptr<CGameAnimationHelperList[]> m_pSoundLists;
    CGameAnimationHelperList* SoundLists();
};
