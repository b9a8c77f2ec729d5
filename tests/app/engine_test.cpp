// Engine switching, the broadcasts over the engine list and timed entries.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/Mesoth.h"
#include "sound/SoundDevice.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"

#include <AL/alc.h>

#include <cstdlib>
#include <cstring>

namespace {

// Logs every notification it receives, with whether the application counted
// an engine as ready at that moment.
class CEngineRecorder : public CEngine {
public:
    CEngineRecorder(const char* pszName, std::vector<std::string>& log) : m_pszName(pszName), m_log(log)
    {
        for (int i = 0; i < 3; i++)
            m_keys[i] = CKeyInfo(uint32_t('a' + i));
    }

    void EngineActivated() override { Note("activated"); }
    void EngineDeactivated() override { Note("deactivated"); }
    void EngineDestroyed() override { Note("destroyed"); }
    void EngineInitialized() override { Note("initialized"); }
    void EngineGameInit() override { Note("game init"); }
    void EngineGameUninit() override { Note("game uninit"); }
    void OnWindowChanged() override { Note("window changed"); }
    void VisitPanels() override { Note("panels"); }
    int16_t GetNumVirtualKeys() override { return 3; }
    CKeyInfo* GetVirtualKeys() override { return m_keys; }

    void SetKeyCounts(int32_t n)
    {
        for (CKeyInfo& key : m_keys)
            key.m_nCount = n;
    }
    int32_t KeyCountSum() const { return m_keys[0].m_nCount + m_keys[1].m_nCount + m_keys[2].m_nCount; }

private:
    void Note(const char* pszWhat)
    {
        m_log.push_back(std::string(m_pszName) + " " + pszWhat + (g_pMesoth->IsEngineReady() ? " (ready)" : ""));
    }

    const char* m_pszName;
    std::vector<std::string>& m_log;
    CKeyInfo m_keys[3];
};

using Log = std::vector<std::string>;

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : m_app(0, nullptr), m_a("A", m_log), m_b("B", m_log) {}

    void SetUp() override
    {
        m_app.AddEngine(&m_a);
        m_app.AddEngine(nullptr);
        m_app.AddEngine(&m_b);
    }

    // Puts every mouse button's double-click counter inside the window.
    void ClickedJustNow()
    {
        for (int i = 0; i < 3; i++)
            m_app.GetMouseButton(i).m_nDoubleClickCount = 2;
    }

    CMesoth m_app;
    Log m_log;
    CEngineRecorder m_a;
    CEngineRecorder m_b;
};

TEST_F(EngineTest, FirstSwitchActivatesWithoutDeactivatingOrResettingKeys)
{
    m_a.SetKeyCounts(5);
    ClickedJustNow();
    m_app.SetStartEngine(&m_a);
    m_app.StartEngines();

    EXPECT_EQ(m_log, (Log{"A initialized", "B initialized", "A activated", "A window changed"}));
    EXPECT_EQ(m_app.GetActiveEngine(), &m_a);
    EXPECT_EQ(m_a.m_pPreviousEngine, nullptr);
    EXPECT_TRUE(m_app.IsEngineReady());
    EXPECT_EQ(m_a.KeyCountSum(), 15);
    EXPECT_EQ(m_app.GetMouseButton(0).m_nDoubleClickCount, 2u);
}

TEST_F(EngineTest, SwitchDeactivatesOldThenActivatesNewAndDropsPendingInput)
{
    m_app.SelectEngine(&m_a);
    m_log.clear();
    m_a.SetKeyCounts(7);
    m_b.SetKeyCounts(7);
    ClickedJustNow();
    int nPending = 1;
    m_app.GetPendingList().AddTail(&nPending);

    m_a.SelectEngine(&m_b);  // through the engine's own slot

    EXPECT_EQ(m_log, (Log{"A deactivated", "B activated", "B window changed"}));
    EXPECT_EQ(m_app.GetActiveEngine(), &m_b);
    EXPECT_EQ(m_b.m_pPreviousEngine, &m_a);
    EXPECT_TRUE(m_app.IsEngineReady());
    EXPECT_EQ(m_b.KeyCountSum(), 0);   // a held key reads as a fresh press
    EXPECT_EQ(m_a.KeyCountSum(), 21);  // the old engine's table is left alone
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m_app.GetMouseButton(i).m_nDoubleClickCount, m_app.GetDoubleClickWindow());
    EXPECT_TRUE(m_app.GetPendingList().IsEmpty());
}

TEST_F(EngineTest, ReselectingTheActiveEngineRunsBothHalvesAndPointsBackToItself)
{
    m_app.SelectEngine(&m_a);
    m_log.clear();
    m_app.SelectEngine(&m_a);
    EXPECT_EQ(m_log, (Log{"A deactivated", "A activated", "A window changed"}));
    EXPECT_EQ(m_a.m_pPreviousEngine, &m_a);
}

TEST_F(EngineTest, NullSwitchAndMissingStartEngineChangeNothing)
{
    m_app.SelectEngine(&m_a);
    m_log.clear();
    m_app.SelectEngine(nullptr);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_app.GetActiveEngine(), &m_a);

    CMesoth fresh(0, nullptr);
    fresh.AddEngine(&m_b);
    fresh.StartEngines();
    EXPECT_EQ(m_log, (Log{"B initialized"}));
    EXPECT_EQ(fresh.GetActiveEngine(), nullptr);
    EXPECT_FALSE(fresh.IsEngineReady());
    EXPECT_EQ(fresh.GetVideoMode(), nullptr);
}

TEST_F(EngineTest, BroadcastsVisitEveryEngineInListOrder)
{
    m_app.BroadcastGameInit();
    m_app.BroadcastGameUninit();
    m_app.ResetDeviceObjects();
    m_app.DestroyEngines();
    EXPECT_EQ(m_log, (Log{"A game init", "B game init", "A game uninit", "B game uninit", "A panels",
                          "B panels", "A destroyed", "B destroyed"}));
    EXPECT_TRUE(m_app.GetEngines().IsEmpty());
}

// A tune of 256 silent bytes, read through the voice's own file operations.
int g_nTunePos;
int TuneOpen(const char*, int) { return g_nTunePos = 0, 1; }
int TuneClose(int) { return 0; }
int TuneRead(int, void* pBuffer, int nBytes)
{
    const int n = std::max(0, std::min(nBytes, 256 - g_nTunePos));
    std::memset(pBuffer, 0, size_t(n));
    return g_nTunePos += n, n;
}
int TuneSeek(int, int nOffset, int nOrigin) { return g_nTunePos = nOrigin == 0 ? nOffset : g_nTunePos; }
int TuneTell(int) { return g_nTunePos; }
int TuneLength(int) { return 256; }

std::vector<std::string>* g_pMusicLog;
void OnTuneEvent(void*, int nEvent)
{
    if (nEvent == kStreamEventEnded)
        g_pMusicLog->push_back("music ended");
}

TEST_F(EngineTest, GameInitServicesTheMusicBeforeEachEngine)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    ASSERT_TRUE(soundUseLoopback(1, 22050));
    CSoundMixer& mixer = *m_app.GetSoundMixer();
    mixer.Initialize(8, 21);
    ASSERT_TRUE(mixer.IsInitialized());
    mixer.SetMusicVolume(50);
    // A streamed voice whose data runs out: one service finds its buffers played and
    // nothing left to read, the next stops it and tells its owner.
    CSoundVoice* pVoice = streamCreate(kStreamStreamed, 0);
    streamSetBuffering(pVoice, 2, 128);
    streamSetHooks(pVoice, TuneOpen, TuneClose, TuneRead, nullptr, TuneSeek, TuneTell, TuneLength);
    ASSERT_EQ(streamOpen(pVoice, "tune"), kSoundOk);
    g_pMusicLog = &m_log;
    streamSetCallback(pVoice, OnTuneEvent, nullptr);
    ASSERT_EQ(streamPlay(pVoice), kSoundOk);
    std::vector<float> out(4096);
    ASSERT_TRUE(soundRenderLoopback(alcGetContextsDevice(alcGetCurrentContext()), out.data(), 4096));

    m_app.BroadcastGameInit();
    EXPECT_EQ(m_log, (Log{"A game init", "music ended", "B game init"}));
    streamRelease(pVoice);
    mixer.CleanUp();
}

// Counts its runs; optionally takes itself out of its list when it runs.
class CCountingEntry : public CTimedEntry {
public:
    using CTimedEntry::CTimedEntry;
    void OnTimer() override
    {
        m_nRuns++;
        if (m_bLeaveOnRun)
            CEngine::RemoveTimedEntry(this);
    }
    int m_nRuns = 0;
    bool m_bLeaveOnRun = false;
};

class TimedEntryTest : public ::testing::Test {
protected:
    void TearDown() override { g_nFrameRateCap = 30; }
    CMesoth m_app{0, nullptr};
    CEngine m_engine;
};

struct CPeriodCase {
    uint32_t nCap;       // frames per second
    int32_t nPeriod;     // 1/10000 s
    int nFiresOn;        // the update whose step reaches the period
    int32_t nElapsed;    // left over after it fired
};

class TimedEntryPeriodTest : public TimedEntryTest, public ::testing::WithParamInterface<CPeriodCase> {};

TEST_P(TimedEntryPeriodTest, FiresOnTheUpdateThatReachesThePeriod)
{
    const CPeriodCase& c = GetParam();
    g_nFrameRateCap = c.nCap;
    CCountingEntry entry(c.nPeriod, false, false);
    m_engine.AddTimedEntry(&entry);
    for (int i = 1; i < c.nFiresOn; i++)
        m_engine.UpdateTimers();
    EXPECT_EQ(entry.m_nRuns, 0);
    m_engine.UpdateTimers();
    EXPECT_EQ(entry.m_nRuns, 1);
    EXPECT_EQ(entry.GetElapsed(), c.nElapsed);
    EXPECT_TRUE(entry.IsListed());
}

INSTANTIATE_TEST_SUITE_P(Caps, TimedEntryPeriodTest,
                         ::testing::Values(CPeriodCase{30, 10000, 31, 323},  // 30 x 333 = 9990 falls short
                                           CPeriodCase{10, 10000, 10, 0},
                                           CPeriodCase{90, 10000, 91, 101},
                                           CPeriodCase{30, 333, 1, 0},
                                           CPeriodCase{30, 1000, 4, 332}));

TEST_F(TimedEntryTest, EveryFrameAndOneShotEntries)
{
    CCountingEntry everyFrame(0, true, false);
    CCountingEntry onceNextFrame(0, true, true);
    CCountingEntry oncePeriodic(666, false, true);
    m_engine.AddTimedEntry(&everyFrame);
    m_engine.AddTimedEntry(&onceNextFrame);
    m_engine.AddTimedEntry(&oncePeriodic);
    for (int i = 0; i < 5; i++)
        m_engine.UpdateTimers();

    EXPECT_EQ(everyFrame.m_nRuns, 5);
    EXPECT_EQ(onceNextFrame.m_nRuns, 1);
    EXPECT_EQ(oncePeriodic.m_nRuns, 1);  // 333 + 333 = 666 on the second update
    EXPECT_FALSE(onceNextFrame.IsListed());
    EXPECT_FALSE(oncePeriodic.IsListed());
    EXPECT_EQ(m_engine.GetTimedEntryCount(), 1);
}

TEST_F(TimedEntryTest, EntryLeavingDuringItsActionDoesNotStopTheWalk)
{
    CCountingEntry leaver(0, true, false);
    leaver.m_bLeaveOnRun = true;
    CCountingEntry after(0, true, false);
    m_engine.AddTimedEntry(&leaver);
    m_engine.AddTimedEntry(&after);
    m_engine.UpdateTimers();
    m_engine.UpdateTimers();
    EXPECT_EQ(leaver.m_nRuns, 1);
    EXPECT_EQ(after.m_nRuns, 2);
    EXPECT_FALSE(leaver.IsListed());

    CEngine::RemoveTimedEntry(&leaver);  // no longer listed: nothing happens
    EXPECT_EQ(m_engine.GetTimedEntryCount(), 1);
}

TEST_F(TimedEntryTest, EntriesOutliveTheirEngineUnlisted)
{
    CCountingEntry entry(0, true, false);
    {
        CEngine engine;
        engine.AddTimedEntry(&entry);
        EXPECT_EQ(entry.GetOwner(), &engine);
    }
    EXPECT_FALSE(entry.IsListed());
    EXPECT_EQ(entry.GetOwner(), nullptr);
    CEngine::RemoveTimedEntry(&entry);

    // Moving an entry to another engine takes it out of the first list.
    CEngine other;
    m_engine.AddTimedEntry(&entry);
    other.AddTimedEntry(&entry);
    EXPECT_EQ(m_engine.GetTimedEntryCount(), 0);
    EXPECT_EQ(other.GetTimedEntryCount(), 1);
}

}  // namespace
