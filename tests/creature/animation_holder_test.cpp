// The animation holder: empty, recording the sequence asked for, and each
// forwarder reaching its operation of the animation with its arguments.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "animation/CreatureAnimation.h"
#include "creature/GameAnimation.h"

namespace {

// An animation that records the last operation called and answers values
// of its own, distinct from the base answers.
class CHolderProbeAnimation : public CCreatureAnimation {
public:
    explicit CHolderProbeAnimation(std::string* pLog) : m_pLog(pLog) { m_animationID = 0x5123; }
    ~CHolderProbeAnimation() override { *m_pLog += "deleted"; }

    void GetCurrentFrameRect(CRect& r, CPoint&, int32_t nZ) override { Log("frame"), r.right = nZ; }
    void CalculateFxRect(CRect&, const CPoint&, const CPoint&, int32_t, int32_t, int32_t) override { Log("fx"); }
    void SetOrientation(int16_t n) override { Log("orient" + std::to_string(n)); }
    bool DetectedByInfravision() override { return Log("infra"), false; }
    uint8_t GetBloodColor() override { return Log("blood"), 11; }
    uint8_t GetColorChunks() override { return Log("chunks"), 12; }
    uint8_t GetMoveType() override { return Log("movetype"), 2; }
    uint8_t GetMoveScale() override { return Log("scale"), 13; }
    void SetMoveScale(uint8_t n) override { Log("setscale" + std::to_string(n)); }
    void ResetMoveScale() override { Log("resetscale"); }
    uint8_t GetMoveScaleDefault() override { return Log("scaledefault"), 14; }
    uint32_t GetPathSmooth() override { return Log("smooth"), 1; }
    uint8_t GetPersonalSpace() override { return Log("space"), 5; }
    const char* GetSndArmor(char* p) override { return Log("armor"), p; }
    const char* GetSndFall(char* p) override { return Log("fall"), p; }
    const char* GetSndAmbient(char* p) override { return Log("ambient"), p; }
    const char* GetSndWalk(char* p, int16_t n) override { return Log("walk" + std::to_string(n)), p; }
    int32_t GetSndWalkFreq() override { return Log("walkfreq"), 3; }
    bool IsFalseColor() override { return Log("falsecolor"), true; }
    bool IsInvulnerable() override { return Log("invulnerable"), true; }
    bool IsMirrored() override { return Log("mirrored"), true; }
    bool IsBeginningOfSequence() override { return Log("begin"), false; }
    bool IsEndOfSequence() override { return Log("end"), false; }
    bool IsPastEndOfSequence() override { return Log("pastend"), false; }
    void IncrementFrame() override { Log("next"); }
    void DecrementFrame() override { Log("previous"); }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t nTransparency) override
    {
        return Log("render" + std::to_string(nTransparency)), true;
    }
    void ClearColorEffectsAll() override { Log("clearall"); }
    void SetColorEffect(uint8_t nKind, uint8_t nRange, uint32_t, uint8_t) override
    {
        Log("effect" + std::to_string(nKind) + "," + std::to_string(nRange));
    }
    void SetColorEffectAll(uint8_t nKind, uint32_t, uint8_t) override { Log("effectall" + std::to_string(nKind)); }
    void SetColorRange(uint8_t nRange, uint8_t nValue) override
    {
        Log("range" + std::to_string(nRange) + "," + std::to_string(nValue));
    }
    // Takes walking (10) for anything asked.
    int16_t SetSequence(int16_t n) override { return Log("sequence" + std::to_string(n)), 10; }
    bool IsAwakeReversed() override { return Log("reversed"), true; }
    bool CanLieDown() override { return Log("liedown"), true; }
    bool CanBeTargeted() override { return Log("targeted"), false; }

private:
    void Log(const std::string& str) { *m_pLog = str; }
    std::string* m_pLog;
};

TEST(AnimationHolderTest, AnEmptyHolderHoldsNothingAndDeletesNothing)
{
    CGameAnimation holder;
    EXPECT_EQ(holder.GetAnimation(), nullptr);
    EXPECT_EQ(holder.GetAnimationId(), 0);
    holder.DeleteAnimation();
    EXPECT_EQ(holder.GetAnimation(), nullptr);
    // Its answers are those of a creature without an animation.
    EXPECT_EQ(holder.SetSequence(6), 6);
    EXPECT_EQ(holder.GetPersonalSpace(), 3);
    EXPECT_EQ(holder.GetCastLead(), 4);
    EXPECT_FALSE(holder.UsesBackListWhenDead());
    EXPECT_TRUE(holder.IsEndOfSequence());
}

TEST(AnimationHolderTest, AnimationHolderRecordsTheSequenceAskedFor)
{
    std::string strLog;
    CGameAnimation holder;
    holder.Adopt(new CHolderProbeAnimation(&strLog));
    EXPECT_EQ(holder.SetSequence(16), 10);
    EXPECT_EQ(holder.GetSequence(), 16);
    EXPECT_EQ(strLog, "sequence16");
    strLog.clear();
    holder.DeleteAnimation();
    EXPECT_EQ(strLog, "deleted");
    EXPECT_EQ(holder.GetAnimation(), nullptr);
}

TEST(AnimationHolderTest, AnimationHolderForwardsEachOperationToItsSlot)
{
    std::string strLog;
    CGameAnimation holder;
    holder.Adopt(new CHolderProbeAnimation(&strLog));
    char sz[9] = {};
    CRect r;
    CPoint pt;
    const struct {
        const char* pszSlot;
        std::function<int()> call;  // the answer, 0 for none
        int nAnswer;
    } cases[] = {
        {"frame", [&] { holder.GetCurrentFrameRect(r, pt, 7); return int(r.right); }, 7},
        {"fx", [&] { holder.CalculateFxRect(r, pt, pt, 0, 1, 1); return 0; }, 0},
        {"orient9", [&] { holder.SetOrientation(9); return 0; }, 0},
        {"infra", [&] { return int(holder.DetectedByInfravision()); }, 0},
        {"blood", [&] { return int(holder.GetBloodColor()); }, 11},
        {"chunks", [&] { return int(holder.GetColorChunks()); }, 12},
        {"movetype", [&] { return int(holder.GetMoveType()); }, 2},
        {"scale", [&] { return int(holder.GetMoveScale()); }, 13},
        {"setscale4", [&] { holder.SetMoveScale(4); return 0; }, 0},
        {"resetscale", [&] { holder.ResetMoveScale(); return 0; }, 0},
        {"scaledefault", [&] { return int(holder.GetMoveScaleDefault()); }, 14},
        {"smooth", [&] { return int(holder.QueryWalkMode()); }, 1},
        {"space", [&] { return int(holder.GetPersonalSpace()); }, 5},
        {"armor", [&] { return int(holder.GetSndArmor(sz) == sz); }, 1},
        {"fall", [&] { return int(holder.GetSndFall(sz) == sz); }, 1},
        {"ambient", [&] { return int(holder.GetSndAmbient(sz) == sz); }, 1},
        {"walk3", [&] { return int(holder.GetSndWalk(sz, 3) == sz); }, 1},
        {"walkfreq", [&] { return int(holder.GetSndWalkFreq()); }, 3},
        {"falsecolor", [&] { return int(holder.QueryDeathMode()); }, 1},
        {"invulnerable", [&] { return int(holder.QueryDamageMode()); }, 1},
        {"mirrored", [&] { return int(holder.IsMirrored()); }, 1},
        {"begin", [&] { return int(holder.IsBeginningOfSequence()); }, 0},
        {"end", [&] { return int(holder.IsEndOfSequence()); }, 0},
        {"pastend", [&] { return int(holder.IsPastEndOfSequence()); }, 0},
        {"next", [&] { holder.IncrementFrame(); return 0; }, 0},
        {"previous", [&] { holder.DecrementFrame(); return 0; }, 0},
        {"render200", [&] { return int(holder.Render(nullptr, nullptr, r, pt, pt, 0, 0, r, 0, false, 0, 200)); }, 1},
        {"clearall", [&] { holder.ClearColorEffects(); return 0; }, 0},
        {"effect1,3", [&] { holder.SetColorEffect(1, 3, 0xFF, 2); return 0; }, 0},
        {"effectall2", [&] { holder.SetColorEffectAll(2, 0xFF, 2); return 0; }, 0},
        {"range4,72", [&] { holder.SetColorRange(4, 72); return 0; }, 0},
        // Seven ranges at once, range by range: range 6 comes last.
        {"range6,16", [&] { const uint8_t v[7] = {10, 11, 12, 13, 14, 15, 16}; holder.SetColorRanges(v); return 0; }, 0},
        {"reversed", [&] { return int(holder.QueryUpdateMode()); }, 1},
        {"liedown", [&] { return int(holder.UsesBackListWhenDead()); }, 1},
        {"targeted", [&] { return int(holder.QuerySequenceFlag()); }, 0},
    };
    for (const auto& c : cases) {
        strLog.clear();
        EXPECT_EQ(c.call(), c.nAnswer) << c.pszSlot;
        EXPECT_EQ(strLog, c.pszSlot);
    }
    EXPECT_EQ(holder.GetAnimationId(), 0x5123);
    EXPECT_EQ(holder.GetCastLead(), 4);  // the base's cast frame
}

}  // namespace
