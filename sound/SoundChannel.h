// Sound channels: every sound plays on a numbered channel, whose volume comes from the
// user's options, whose ceiling comes from game data, whose play mode decides what a
// second sound does while one plays, and whose temporary reduction dims the other
// sounds while a voice or an announcement is heard.
#pragma once

#include "foundation/Object.h"
#include "foundation/PtrList.h"

class C2DArray;
class CSoundMixer;

// Play modes of a channel.
enum : int {
    kChannelFree  = 0,  // a new sound starts
    kChannelQueue = 1,  // a new sound waits in the channel's queue for those before it
    kChannelWait  = 2,  // a new sound is skipped while one of the channel plays
    kChannelCut   = 3,  // the channel's playing sounds stop, then the new one starts
};

constexpr int kSoundChannelCount   = 21;  // channels sounds use: 0..20
constexpr int kSoundLastChannel    = 21;  // the mixer's last index; 21 is never used
constexpr int kSoundFallbackChannel = 20; // where a sound with a bad channel goes
constexpr int kDimReduction        = 25;  // percent taken off a dimmed channel

class CSoundChannel : public CObject
{
public:
    CSoundChannel(int nVolume, int nMode);
    // Empties the queue; the queued sounds belong to their owners.
    ~CSoundChannel() override;
    CSoundChannel(const CSoundChannel&) = delete;
    CSoundChannel& operator=(const CSoundChannel&) = delete;

    // The volume after dimming. While dimmed the reduction is set for the caller: none
    // for the sound that dims (exempt), the full one for everybody else. Once dimming
    // ends the last reduction stays and decays, so the result is the volume scaled by
    // (100 - reduction) / 100, truncated.
    int GetVolume(bool bExempt);
    // 0..100 percent of the ceiling; other values are ignored. Clears the reduction.
    void SetVolume(int nPercent);
    // 0..100; the volume is not recomputed. Clears the reduction.
    void SetMaxVolume(int nCeiling);
    // 0..3; other values are ignored.
    void SetMode(int nMode);
    void SetDimmed(bool bOn) { m_bDimmed = bOn; }
    // One step back to full volume; nothing while dimmed.
    void DecayReduction();

    bool IsDimmed() const { return m_bDimmed; }
    int GetReduction() const { return m_nReduction; }
    int GetMaxVolume() const { return m_nMaxVolume; }

    CPtrList m_lQueue{10};      // CSound* waiting in mode 1, oldest first; not owned
    int      m_nMaxVolume = 100; // ceiling, 0..100
    int      m_nVolume;          // 0..100, already scaled by the ceiling
    int      m_nMode;            // kChannelFree..kChannelCut

private:
    bool m_bDimmed    = false;
    int  m_nReduction = 0;       // percent: 0, or 25 while dimmed, then decaying
};

// The volume options and the channels each one drives.
struct CSoundVolumeOption
{
    int        m_eOption;    // EOption of the application's option table
    const int* m_pChannels;  // channels it sets; null for the music
    int        m_nChannels;  // entries of m_pChannels
};
extern const CSoundVolumeOption g_soundVolumeOptions[4];

// Reads "Volume Music", "Volume Voices", "Volume SFX" and "Volume Ambients" (values
// outside 0..100 read as 100) and applies them to the music and the channels.
void ApplySoundVolumeOptions(CSoundMixer& mixer);

// Play modes and ceilings of channels 0..20: cut for the screens' channel 0 (which the
// mixer keeps free) and the voice channels 6..12, free for the rest; the ceiling of
// channel n is column 0 of row n of the table.
void SetupSoundChannels(CSoundMixer& mixer, const C2DArray& ceilings);
