#pragma once

// A spray of drops that a creature carries after a hit that spills: the
// creature keeps it in its list, steps it with its own update and draws it
// when it draws itself, behind the body for directions 4 to 12 and in front
// for the others. The emitter owns its particles.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"
#include "video/Particle.h"

class CGameArea;
class CVistaron;

class CParticleEmitter {
public:
    static constexpr uint32_t kDrop1 = 0x00246D;  // the two dark reds of the drops
    static constexpr uint32_t kDrop2 = 0x002A9F;

    // Stores the place, works out the rectangle that holds everything it
    // draws (512 x 512 round the spray's middle, cut at 0) and throws the
    // whole spray at once: bursts of drops from between a fifth and four
    // fifths of the frame height.
    CParticleEmitter(CGameArea* pArea, int32_t x, int32_t y, int32_t nHeight, uint16_t nDirection, uint16_t nKind,
                     int32_t nSpreadHeight);
    // Draws the splashes and the drops whose start tick has come, lit by the
    // view's light; nothing outside the view.
    void Render(CGameArea* pArea, CVistaron* pView);
    // One tick: splashes and due drops move, finished ones go, a drop that
    // lands throws up one splash. Answers HasParticles; the owner deletes an
    // emitter that answers false.
    bool AIUpdate();
    // Whether any drop or splash is left.
    bool HasParticles() const { return !m_drops.empty() || !m_splashes.empty(); }
    uint16_t GetDirection() const { return m_nDirection; }
    uint16_t GetKind() const { return m_nKind; }
    uint16_t GetTick() const { return m_nTick; }
    const CRect& GetBounds() const { return m_rBounds; }

    std::vector<std::unique_ptr<CParticle>> m_drops;    // flying drops, in start-tick order
    std::vector<std::unique_ptr<CParticle>> m_splashes; // what landed drops threw up

private:
    // The spray: bursts until the counter, advanced by a random 0..4 each
    // time, reaches 30. Answers how many drops were made.
    int32_t MakeDrops();

    CGameArea* m_pArea;          // the creature's area; not owned
    int32_t m_x, m_y, m_nHeight; // where the spray starts, pixels
    uint16_t m_nTick = 0;        // its own tick counter
    CRect m_rBounds;             // holds everything it draws
    uint16_t m_nDirection;       // the hit direction, 0..15
    uint16_t m_nDrawKind = 2;    // trail kind of the drops
    uint16_t m_nKind;            // kind of spray
    int32_t m_nSpreadHeight;     // the creature's frame height
};
