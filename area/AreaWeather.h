#pragma once

// The weather of the world screen: when rain or snow begins over the master
// area (rolled from its probabilities on the hour), how it fades in over
// three steps, holds and fades out again, the tint and lightning it hands
// the area view, the two rain sounds that mute the area's ambients while
// the heavy one plays, and the falling particles (area/WeatherEffects.h).
//
// Time is world-clock ticks. An episode, outside a session and without
// extensions, lasts 6 x kStep + D ticks:
//
//   intensity 0 -> 4 -> 8 -> 12 (rising, one step each; 12 holds for D)
//             -> 8 -> 4 -> 0 (falling, one step each) -> none
//
// State word (16-bit, in the game file at 0x1E and sent to the players of a
// session; the host alone decides the weather):
//
//   bits 0-1  kind: 0 none, 1 rain, 2 snow (3 reads as none)
//   bits 2-3  intensity 0, 4, 8 or 12 (kept as the masked value)
//   bits 6-7  lightning level 0, 64, 128 or 192 (kept as the masked value)
//   bit  8    rising: the weather fades in or holds

#include <cstdint>
#include <memory>

#include "area/WeatherEffects.h"

class CGameArea;
class CSound;

class CAreaWeather {
public:
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kRain = 1;
    static constexpr uint8_t kSnow = 2;
    static constexpr uint32_t kStep = 150;       // P: ticks of one fade step
    static constexpr uint32_t kHoldMin = 5400;   // D in a session, and its least
    static constexpr uint32_t kHoldSpread = 900; // outside a session D is 5400 + 0..899
    static constexpr uint32_t kNoTint = 0xFFFFFF;
    static constexpr uint32_t kFullTint = 0xB4B4B4;

    // Both effects and both sounds off, no tint.
    CAreaWeather();
    // Stops both sounds.
    ~CAreaWeather();
    CAreaWeather(const CAreaWeather&) = delete;
    CAreaWeather& operator=(const CAreaWeather&) = delete;

    uint16_t GetStateWord() const;
    // Takes the fields of a word; the earliest roll and the last update are
    // cleared and the weather counts as set from outside, so that the next
    // StartForArea rebuilds the episode's phase from the word.
    void SetStateWord(uint16_t nWord);

    // Once per world tick. With the "Weather" option off the weather of the
    // visible area is reset; while the game-wide halt holds nothing moves.
    void TimerUpdate();
    // Catches the phase up after the world clock jumped (rest, travel).
    void Update();
    // Clears rain or snow: effects, sounds, tint; kind, intensity and
    // lightning to 0 (the rising flag stays). With an area it also sets the
    // earliest next roll, tells the area's view, records now as the last
    // update and, as the host of a session, sends the state word. Without
    // one only the state is cleared.
    void Reset(CGameArea* pArea = nullptr, uint32_t nNow = 0);
    // Starts rain (1) or snow (2) over the area from now; 0 only resets and
    // other kinds change nothing. Ignored on a session's other machines and
    // (after the reset) with the "Weather" option off.
    void SetWeather(CGameArea* pArea, uint32_t nNow, uint8_t nKind);
    // Sets the weather up for the master area as it loads or when a state
    // word came: an area without the weather bit loses the weather.
    void StartForArea(CGameArea* pArea);
    // A state word from the host; ignored on the host itself. The word's
    // time is recorded whichever area is on screen; the master area takes
    // its effect when it is the one given or loads later.
    void SetFromNetwork(CGameArea* pArea, uint16_t nWord);
    // 0 starts the rain sounds again (rain over a weather area), anything
    // else stops them (the ambients back at 100).
    void UpdateSound(int32_t nStop);
    // 100 while the heavy rain loop is off, 0 while it plays.
    int32_t GetAmbientVolume() const { return m_bStormPlaying ? 0 : 100; }

    uint8_t GetKind() const { return m_nKind; }
    // The level word: 0, 4, 8 or 12. A script's downpour sets it directly.
    uint8_t GetIntensity() const { return m_nIntensity; }
    void SetIntensity(uint8_t n) { m_nIntensity = uint8_t(n & 0x0C); }
    uint8_t GetLightningLevel() const { return m_nLightning; }
    bool IsRising() const { return m_bRising != 0; }
    uint32_t GetPhaseEnd() const { return m_nPhaseEnd; }
    uint32_t GetNextStep() const { return m_nNextStep; }
    uint32_t GetHold() const { return m_nHold; }
    uint32_t GetNextRoll() const { return m_nNextRoll; }
    uint32_t GetTint() const { return m_rgbTint; }
    CRainEffect& GetRain() { return m_rain; }
    CSnowEffect& GetSnow() { return m_snow; }
    // The volume counters of the light ("Amb_E11") and heavy ("Amb_E02b")
    // rain loops, and their volumes set last (percent).
    int32_t GetRainSoundCount() const { return m_nRainCount; }
    int32_t GetStormSoundCount() const { return m_nStormCount; }
    int32_t GetRainSoundVolume() const;
    int32_t GetStormSoundVolume() const;
    bool IsRainSoundOn() const;
    bool IsStormSoundOn() const { return m_bStormPlaying; }

    // The intensity and direction of a moment a ticks into an episode with
    // hold nHold; false from 6 x kStep + nHold on (the episode is over).
    static bool ComputePhase(uint32_t a, uint32_t nHold, uint8_t& nIntensity, bool& bRising);

private:
    // One tick of rain or snow (sound only for rain).
    void Step(CGameArea* pMaster, uint32_t nNow);
    // Before the next step at intensity 4 or 8: e grows, the density goes
    // from nLow to nLow + nSpan over the step (back down when falling) and
    // rain plays both loops with e (P - e falling) as their count. False at
    // the step.
    bool Fade(uint32_t nNow, int32_t nLow, int32_t nSpan, uint8_t nStormLevel, uint8_t nRainLevel);
    void StepAt4(uint32_t nNow);
    void StepAt8(uint32_t nNow);
    void StepAt12(CGameArea* pMaster, uint32_t nNow);
    // The roll on the hour while nothing falls.
    void Roll();
    // Whether a roll against the master area's chance for the kind succeeds.
    static bool RollFor(const CGameArea* pArea, uint8_t nKind);
    // Intensity, rising flag and the tables of the re-sync applied at now:
    // phase end, density, tint and, for rain at 12, both sounds full.
    void ApplyPhase(uint32_t nNow);
    // The times and tint of that table (a new D for a rising step); the
    // density the row gives is returned, not set.
    uint16_t ApplyPhaseTimes(uint32_t nNow);
    // D for a new hold: 5400 in a session, else 5400 + 0..899.
    static uint32_t DrawHold();
    // Tells the master area's view (when it is a weather area) the tint,
    // kind, intensity and lightning argument.
    void TellView(uint32_t nLightning) const;
    static void TellAreaView(CGameArea* pArea, uint32_t rgbTint, uint8_t nKind, uint8_t nLevel, uint32_t nLightning);
    // The kind's particles over the area's view.
    void StartEffect(CGameArea* pArea, uint8_t nKind);
    void SetDensity(uint16_t n);
    bool IsEffectStarted() const;
    // The light loop at level 4, 8 or 12 and the heavy loop at 32 or 48,
    // with the volume counter given.
    void PlayRainSound(uint8_t nLevel, int32_t nCount);
    void PlayStormSound(uint8_t nLevel, int32_t nCount);
    void StopRainSound();
    void StopStormSound();
    // Ticks since the last update added to e, which stops at P.
    void Grow(uint32_t nNow);

    uint8_t m_nKind = kNone;        // what falls
    uint8_t m_nIntensity = 0;       // 0, 4, 8, 12
    uint8_t m_nLightning = 0;       // 0, 64, 128, 192
    uint8_t m_bRising = 0;          // fading in or holding
    uint32_t m_nPhaseEnd = 0;       // world time the episode ends
    uint32_t m_nNextStep = 0;       // world time of the next step
    uint32_t m_nHold = kHoldMin;    // D
    uint32_t m_nLastUpdate = 0;     // world time of the last update
    uint32_t m_nNextRoll = 0;       // earliest world time of the next roll
    uint32_t m_rgbTint = kNoTint;   // limit colour handed to the view
    uint32_t m_nElapsed = 0;        // e: ticks into the current step
    uint8_t m_bSetFromNetwork = 0;  // the fields came in a state word
    CSnowEffect m_snow;
    CRainEffect m_rain;
    std::unique_ptr<CSound> m_pRainSound;  // "Amb_E11", looped; owned
    std::unique_ptr<CSound> m_pStormSound; // "Amb_E02b", looped; owned
    int32_t m_nRainCount = 0;       // volume counter of "Amb_E11"
    int32_t m_nStormCount = 0;      // volume counter of "Amb_E02b"
    uint8_t m_nRainLevel = 0;       // level "Amb_E11" plays at: 4, 8, 12
    uint8_t m_nStormLevel = 0;      // level "Amb_E02b" plays at: 32, 48
    uint8_t m_bStormPlaying = 0;    // "Amb_E02b" plays: the ambients are at 0
};
