// Adding game entries to the journal must cost little more than the SQL
// that mirrors them: 300 entries added to one chapter (sorted by time, each
// with its date text, sort and quest-table updates) beside running the
// group lookup, the newest-time lookup and the two updates directly for the
// same entries. Target: ratio at most 2.
//
// A chapter at the journal's limit sorts about as fast as a standard sort:
// 65,535 entries of one chapter, in a shuffled order, put in time order by
// the journal's full pass (which keeps the order of the walk from the head,
// wrapped times and its turning of equal times included) beside a standard
// stable sort of the same entries by time, newest first. Both take the
// entries out of the chapter's list and put them back in the order found.
// Target: ratio at most 2.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include <unistd.h>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "app/StartUp.h"
#include "app/install/install_writer.h"
#include "bench/bench_application.h"
#include "game/GameJournal.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/ResMedia.h"
#include "resource/ResourceIndex.h"

namespace {

constexpr int kEntries = 300;
constexpr uint32_t kFirstStrref = 30000;
constexpr uint32_t kChapter = 5;

void ExecResource(const char* pszName)
{
    CString strText;
    if (DemandResourceText(pszName, RES_TYPE_SQL, strText))
        sql_execn(g_pDatabase, strText, strText.GetLength());
}

template <class... TArgs>
void Exec(const char* pszSql, TArgs... args)
{
    sql_query(g_pDatabase, pszSql, args...);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

// The application over the generated installation, with its schema and
// one quest row for every three entries, started once.
bool StartApplication()
{
    static bool s_bStarted = false;
    if (s_bStarted)
        return true;
    if (!bench::StartApplication())
        return false;
    ExecResource("schema");
    ExecResource("VSRA");
    for (int i = 0; i < kEntries; i++) {
        Exec("INSERT INTO journals_quests( journal_id, quest_id, quest_group, state, time_recieved, time_stamp ) "
             "VALUES( ?1, ?2, 0, 0, 0, '' );",
             int32_t(kFirstStrref + uint32_t(i)), 100 + i / 3);
        if (i % 3 == 0)
            Exec("INSERT INTO quests( id, state, chapter, time_recieved ) VALUES( ?1, 0, 0, 0 );", 100 + i / 3);
    }
    s_bStarted = true;
    return true;
}

void DirectStatements()
{
    for (int i = 0; i < kEntries; i++) {
        int32_t nStrref = int32_t(kFirstStrref + uint32_t(i));
        int32_t nTime = 1000 + i;
        int32_t nGroup = 0;
        sql_query(g_pDatabase, "SELECT quest_group FROM journals_quests SEARCH journal_id ?1;", nStrref);
        while (sql_query(g_pDatabase, nullptr) != 0)
            nGroup = sql_columnasint(g_pDatabase, 0);
        benchmark::DoNotOptimize(nGroup);
        int32_t nNewest = nTime;
        sql_query(g_pDatabase,
                  "SELECT time_recieved FROM quests SEARCH id journals_quests.journal_id[?1].quest_id;", nStrref);
        while (sql_query(g_pDatabase, nullptr) != 0)
            nNewest = std::max(nNewest, sql_columnasint(g_pDatabase, 0));
        Exec("UPDATE quests SET time_recieved = ?4, state = state | ?3, chapter = ?2 SEARCH id "
             "journals_quests.journal_id[?1].quest_id;",
             nStrref, int32_t(kChapter), 4, nNewest);
        Exec("UPDATE journals_quests SET time_recieved = ?4, time_stamp = $3, state = ?2 SEARCH journal_id ?1",
             nStrref, 4, "1 Thawmoon 1342, 8:0", nTime);
    }
}

void BM_JournalAddBesideItsSql(benchmark::State& state)
{
    if (!StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    using Clock = std::chrono::steady_clock;
    CGameJournal& journal = g_pOstrelMesoth->GetObjectGame()->GetJournal();
    double fJournal = 0, fDirect = 0;
    for (auto _ : state) {
        journal.Clear();
        auto t0 = Clock::now();
        for (int i = 0; i < kEntries; i++)
            journal.AddEntryAt(kFirstStrref + uint32_t(i), kChapter, uint32_t(1000 + i), 4);
        auto t1 = Clock::now();
        DirectStatements();
        auto t2 = Clock::now();
        fJournal += std::chrono::duration<double, std::micro>(t1 - t0).count();
        fDirect += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    double n = double(state.iterations());
    state.counters["journal_us"] = fJournal / n;
    state.counters["sql_us"] = fDirect / n;
    state.counters["ratio"] = fDirect > 0 ? fJournal / fDirect : 0;
}
BENCHMARK(BM_JournalAddBesideItsSql)->Unit(benchmark::kMillisecond);

constexpr uint32_t kFullChapter = CGameJournal::kMaxEntries - 1;
constexpr uint32_t kFullChapterNumber = 9;

// The chapter at the limit, made when the add rounds have cleared it: times
// spread over a day of ticks, many shared. Entries go straight into the
// list (the journal owns them), with none of the SQL an import runs.
CTypedPtrList<CGameJournalEntry*>& FullChapter()
{
    CGameJournal& journal = g_pOstrelMesoth->GetObjectGame()->GetJournal();
    CTypedPtrList<CGameJournalEntry*>& chapter = *journal.GetChapter(int(kFullChapterNumber));
    if (uint32_t(chapter.GetCount()) == kFullChapter)
        return chapter;
    journal.Clear();
    std::mt19937 random(7);
    for (uint32_t i = 0; i < kFullChapter; i++)
        chapter.AddTail(new CGameJournalEntry(50000 + i, uint32_t(random() % 20000), 4));
    return chapter;
}

// Puts the chapter's list in the order of the entries given.
void Refill(CTypedPtrList<CGameJournalEntry*>& chapter, const std::vector<CGameJournalEntry*>& entries)
{
    size_t i = 0;
    for (POSITION pos = chapter.GetHeadPosition(); pos != nullptr; i++)
        chapter.GetNext(pos) = entries[i];
}

std::vector<CGameJournalEntry*> Entries(CTypedPtrList<CGameJournalEntry*>& chapter)
{
    std::vector<CGameJournalEntry*> entries;
    entries.reserve(size_t(chapter.GetCount()));
    for (POSITION pos = chapter.GetHeadPosition(); pos != nullptr;)
        entries.push_back(chapter.GetNext(pos));
    return entries;
}

void BM_JournalFullChapterBesideStableSort(benchmark::State& state)
{
    if (!StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    using Clock = std::chrono::steady_clock;
    CGameJournal& journal = g_pOstrelMesoth->GetObjectGame()->GetJournal();
    CTypedPtrList<CGameJournalEntry*>& chapter = FullChapter();
    std::vector<CGameJournalEntry*> shuffled = Entries(chapter);
    std::mt19937 random(11);
    double fJournal = 0, fStable = 0;
    for (auto _ : state) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        Refill(chapter, shuffled);
        auto t0 = Clock::now();
        journal.SortChapter(kFullChapterNumber);
        auto t1 = Clock::now();
        Refill(chapter, shuffled);
        auto t2 = Clock::now();
        std::vector<CGameJournalEntry*> sorted = Entries(chapter);
        std::stable_sort(sorted.begin(), sorted.end(), [](const CGameJournalEntry* a, const CGameJournalEntry* b) {
            return int32_t(a->m_time - b->m_time) > 0;
        });
        Refill(chapter, sorted);
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(chapter.GetHead());
        fJournal += std::chrono::duration<double, std::micro>(t1 - t0).count();
        fStable += std::chrono::duration<double, std::micro>(t3 - t2).count();
    }
    double n = double(state.iterations());
    state.counters["journal_us"] = fJournal / n;
    state.counters["stable_us"] = fStable / n;
    state.counters["ratio"] = fStable > 0 ? fJournal / fStable : 0;
}
BENCHMARK(BM_JournalFullChapterBesideStableSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("journal add", "BM_JournalAddBesideItsSql@journal_us", "BM_JournalAddBesideItsSql@sql_us", 2.0),
         Pair("journal full chapter", "BM_JournalFullChapterBesideStableSort@journal_us",
              "BM_JournalFullChapterBesideStableSort@stable_us", 2.0)});
}
