#pragma once

// A small cloud of coloured motes standing in an area: they start at a
// height above a point, drift and fall under their own gravity, change
// colour in bands on the way down, and the object removes itself once the
// last one has landed. Registered in the object table, which owns it.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"
#include "script/GameObject.h"
#include "video/Particle.h"

class CGameArea;
class CVistaron;

class CGameSparkle : public CGameObject {
public:
    static constexpr uint8_t kTypeSparkle = 0x53;
    static constexpr uint16_t kFlagRepeat = 2;   // a burst every tick up to the limit
    static constexpr uint16_t kFlagStreams = 4;  // three streams aimed by the stream source
    static constexpr int kMotesPerBurst = 14;

    // The colours of the kind (1..12) from the rule table "SPRKLCLR";
    // another kind, or a missing table, leaves them black.
    CGameSparkle(int16_t nKind, uint16_t nFlags, uint16_t nBurstLimit);
    ~CGameSparkle() override;

    // Where the streams of kStreamFlag are aimed from; set before placing.
    void SetStreamSource(const CPoint& pt) { m_ptStreamSource = pt; }
    // The gravity step of the first mote of each burst (the others add 10
    // each); set before placing.
    void SetBaseGravity(int32_t n) { m_nBaseGravity = n; }

    // Registers the sparkle, places it at the point and makes its first
    // motes at the height. When the object table refuses it the sparkle
    // deletes itself: the caller must not touch it after this call.
    void AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight, uint8_t nListType) override;
    // One tick: the motes change colour, drift and fall; landed ones go. The
    // sparkle deletes itself with its last mote: the caller must not touch
    // it afterwards.
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;

    int16_t GetKind() const { return m_nKind; }
    uint16_t GetFlags() const { return m_nFlags; }
    uint32_t GetColor(int n) const { return m_colors[n < 0 || n > 4 ? 0 : n]; }
    const uint8_t* GetBandHeights() const { return m_bands; }
    const CRect& GetBounds() const { return m_rBounds; }
    uint32_t GetBurstsMade() const { return m_nBursts; }
    const std::vector<std::unique_ptr<CParticle>>& GetMotes() const { return m_motes; }

private:
    void SetBandHeights(int32_t nHeight);
    void MakeBurst(const CPoint& ptOrigin, int32_t nHeight, bool bTwoColours);
    void MakeStreams(int32_t nHeight);

    std::vector<std::unique_ptr<CParticle>> m_motes; // owned, oldest first
    uint32_t m_colors[5] = {};       // red in the low byte, by band
    uint8_t m_bands[4] = {};         // heights in pixels of the colour bands
    CRect m_rBounds;                 // what the sparkle may draw on
    int16_t m_nKind;                 // colour kind 1..12
    uint16_t m_nFlags;               // kFlagRepeat, kFlagStreams, or a single burst
    uint32_t m_nBursts = 0;          // bursts made after the first (kFlagRepeat)
    uint16_t m_nBurstLimit;          // their limit (kFlagRepeat)
    CPoint m_ptStreamSource{0, 0};   // aim of the streams (kFlagStreams)
    int32_t m_nBaseGravity = 50;     // gravity step of a burst's first mote
    int32_t m_nHeight = 0;           // the height it was placed at
};
