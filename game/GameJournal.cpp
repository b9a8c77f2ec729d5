#include "game/GameJournal.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "app/OstrelMesoth.h"
#include "foundation/ByteOrder.h"
#include "game/GameServices.h"
#include "game/JournalInt.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/ResourceIndex.h"
#include "screens/journal/ScreenJournal.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"

using namespace journal_int;

namespace {

constexpr uint16_t kFeedbackJournal = 9;
// The journal text area of the journal screen.
constexpr uint32_t kJournalPanel = 2;
constexpr uint32_t kJournalTextControl = 1;

const char kSelectGroup[] = "SELECT quest_group FROM journals_quests SEARCH journal_id ?1;";
const char kSelectGroupStates[] = "SELECT state FROM journals_quests SEARCH quest_group ?1;";
const char kSelectGroupEntries[] = "SELECT journal_id, state FROM journals_quests SEARCH quest_group ?1;";
const char kSelectQuestTime[] = "SELECT time_recieved FROM quests SEARCH id journals_quests.journal_id[?1].quest_id;";
const char kUpdateQuest[] = "UPDATE quests SET time_recieved = ?4, state = state | ?3, chapter = ?2 SEARCH id "
                            "journals_quests.journal_id[?1].quest_id;";
const char kUpdateEntry[] =
    "UPDATE journals_quests SET time_recieved = ?4, time_stamp = $3, state = ?2 SEARCH journal_id ?1";
const char kResetQuestTimes[] = "UPDATE quests SET time_recieved = 0;";
const char kResetEntryTimes[] = "UPDATE journals_quests SET time_recieved = 0;";
const char kCountKind[] = "SELECT ROWCOUNT FROM journals_quests SEARCH quest_id journals_quests.journal_id[?1].quest_id "
                          "WHERE state == ?2;";
const char kClearQuestKind[] = "UPDATE quests SET state = state & ~?2 SEARCH id journals_quests.journal_id[?1].quest_id;";
const char kSetQuestKind[] =
    "UPDATE quests SET state = state | ?3, chapter = ?2 SEARCH id journals_quests.journal_id[?1].quest_id;";
const char kUpdateEntryState[] = "UPDATE journals_quests SET time_stamp = $3, state = ?2 SEARCH journal_id ?1";
const char kRemoveEntryState[] = "UPDATE journals_quests SET state = -1 SEARCH journal_id ?1;";

// Runs a statement to its end. Integers bind to ?n, texts to $n.
template <class... TArgs>
void Exec(const char* pszSql, TArgs... args)
{
    if (g_pDatabase == nullptr)
        return;
    sql_query(g_pDatabase, pszSql, args...);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

// The first column of a SELECT's last row; nDefault without rows.
template <class... TArgs>
int32_t LastValue(int32_t nDefault, const char* pszSql, TArgs... args)
{
    if (g_pDatabase == nullptr)
        return nDefault;
    int32_t nValue = nDefault;
    sql_query(g_pDatabase, pszSql, args...);
    while (sql_query(g_pDatabase, nullptr) != 0)
        nValue = sql_columnasint(g_pDatabase, 0);
    return nValue;
}


bool IsHost()
{
    return IsSessionOpen() && g_pMesoth->GetNetwork().IsHost();
}

// A client asks the host, unless it applies the host's copy.
bool IsClientRequest()
{
    return IsSessionOpen() && !g_pMesoth->GetNetwork().IsHost() &&
           !g_pOstrelMesoth->GetMultiplayerMessages().IsApplyingBroadcast();
}

CMultiplayerMessages& SessionMessages()
{
    return g_pOstrelMesoth->GetMultiplayerMessages();
}

CString DateText(uint32_t nTime)
{
    CString strDate;
    if (CVisGame* pGame = Game())
        pGame->GetWorldTimer().SetTimeTokens(nTime, kDateFormatStrref, &strDate);
    return strDate;
}

bool HasOverride(uint32_t nStrref)
{
    CString strText;
    return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetTlkTable().GetOverrideString(nStrref, strText);
}

bool IsVisible(const CGameJournalEntry* pEntry, uint8_t nMask)
{
    return (pEntry->m_visibleTo & nMask) != 0;
}

uint32_t LimitChapter(uint32_t nChapter)
{
    return std::min(nChapter, kLastChapter);
}

// The text of an entry cut at its first line feed, for sorting by text.
CString FirstLine(const CString& strText)
{
    int nBreak = strText.Find('\n');
    return nBreak >= 0 ? strText.Left(nBreak) : strText;
}

// Whether an entry of time nOther comes before one of time nTime in time
// order. The difference is read as signed so the order survives the clock's
// wrap; for times 2^31 or more apart the test is not transitive.
bool IsNewer(uint32_t nOther, uint32_t nTime)
{
    return int32_t(nOther - nTime) > 0;
}

// A chapter in time order but for its last entry, as every addition leaves
// it, needs only that entry moved. When each entry is newer than the next
// and together they span less than 2^31 ticks, every earlier entry is newer
// than every later one, so the full pass in SortChapter leaves them in place
// and puts the last one before the first entry that is not newer. Shared
// times (which that pass turns round), wider spans and any other disorder
// take the full pass: false.
bool PlaceLastByTime(CEntryList* pList)
{
    POSITION tail = pList->GetTailPosition();
    CGameJournalEntry* pLast = pList->GetAt(tail);
    const CGameJournalEntry* pPrevious = nullptr;
    uint64_t nSpan = 0;
    POSITION place = nullptr;
    for (POSITION pos = pList->GetHeadPosition(); pos != tail;) {
        POSITION at = pos;
        const CGameJournalEntry* pEntry = pList->GetNext(pos);
        if (pPrevious != nullptr) {
            if (!IsNewer(pPrevious->m_time, pEntry->m_time))
                return false;
            nSpan += uint32_t(pPrevious->m_time - pEntry->m_time);
            if (nSpan >= 0x80000000u)
                return false;
        }
        if (place == nullptr && !IsNewer(pEntry->m_time, pLast->m_time))
            place = at;
        pPrevious = pEntry;
    }
    if (place != nullptr) {
        pList->RemoveAt(tail);
        pList->InsertBefore(place, pLast);
    }
    return true;
}

// The time test wraps, so for times 2^31 or more apart it is not
// transitive, and the order of the walk from the head is not a sort by any
// one key of the times alone. It is a sort by a key of each entry's place in
// the walk, though: every neighbour in the list built lies at most 2^31
// ticks behind its predecessor (ahead of it, for the oldest-first order), so
// the list is monotonic once its times are unwrapped into 64 bits, step by
// step from its head. The unwrapped time of a new entry is the head's plus
// the step from the head to it, with exactly 2^31 counted as a step forward
// (that is where the walk's test puts such an entry), and the head is the
// entry of the greatest (least) unwrapped time so far. Keys grow by at most
// 2^31 per entry, so 64 bits hold them for any chapter.
int64_t Unwrap(int64_t nHead, uint32_t nTime)
{
    uint32_t nStep = nTime - uint32_t(uint64_t(nHead));
    return nHead + (nStep <= 0x80000000u ? int64_t(nStep) : int64_t(nStep) - (int64_t(1) << 32));
}

struct CKeyedEntry {
    int64_t nKey;                // unwrapped time
    size_t nTaken;               // place in the order the entries were taken
    CGameJournalEntry* pEntry;
};

// Unwrapped keys of the entries in the order taken, from a head that is the
// greatest key so far (bNewestFirst) or the least.
std::vector<CKeyedEntry> UnwrapTimes(const std::vector<CGameJournalEntry*>& taken, bool bNewestFirst)
{
    std::vector<CKeyedEntry> keyed;
    keyed.reserve(taken.size());
    int64_t nHead = taken.empty() ? 0 : int64_t(taken[0]->m_time);
    for (size_t i = 0; i < taken.size(); i++) {
        int64_t nKey = Unwrap(nHead, taken[i]->m_time);
        nHead = bNewestFirst ? std::max(nHead, nKey) : std::min(nHead, nKey);
        keyed.push_back({nKey, i, taken[i]});
    }
    return keyed;
}

// Newest first; among equal times the entry taken later stands first, since
// it goes before the first entry that is not newer.
std::vector<CGameJournalEntry*> OrderByTime(const std::vector<CGameJournalEntry*>& taken)
{
    std::vector<CKeyedEntry> keyed = UnwrapTimes(taken, true);
    std::sort(keyed.begin(), keyed.end(), [](const CKeyedEntry& a, const CKeyedEntry& b) {
        return a.nKey != b.nKey ? a.nKey > b.nKey : a.nTaken > b.nTaken;
    });
    std::vector<CGameJournalEntry*> sorted;
    sorted.reserve(keyed.size());
    for (const CKeyedEntry& k : keyed)
        sorted.push_back(k.pEntry);
    return sorted;
}

// A block of the list that WalkInBlocks builds: its entries in list order
// and their times sorted, so whether it holds a time in an arc is found by
// halving.
struct CWalkBlock {
    std::vector<CGameJournalEntry*> entries;  // in list order
    std::vector<uint32_t> times;              // of the entries, ascending

    // Whether some time lies in nLow..nHigh, the arc wrapping past 2^32 - 1
    // when nLow > nHigh.
    bool HoldsArc(uint32_t nLow, uint32_t nHigh) const
    {
        auto holds = [&](uint32_t a, uint32_t b) {
            auto it = std::lower_bound(times.begin(), times.end(), a);
            return it != times.end() && *it <= b;
        };
        return nLow <= nHigh ? holds(nLow, nHigh) : holds(nLow, 0xFFFFFFFFu) || holds(0, nHigh);
    }
    void Insert(size_t nAt, CGameJournalEntry* pEntry)
    {
        entries.insert(entries.begin() + ptrdiff_t(nAt), pEntry);
        times.insert(std::upper_bound(times.begin(), times.end(), pEntry->m_time), pEntry->m_time);
    }
};

// The walk itself for the oldest-first order: each entry goes before the
// first entry that is newer, found block by block. Only the block that holds
// a newer time is walked, so an entry costs the blocks' count times a
// halving plus one block, rather than the whole list.
void WalkInBlocks(std::vector<CGameJournalEntry*>& run)
{
    constexpr size_t kBlock = 512;  // a block splits in two past twice this
    std::vector<CWalkBlock> blocks;
    for (CGameJournalEntry* pEntry : run) {
        // Newer: from one tick after it to 2^31 - 1 ticks after it.
        const uint32_t nLow = pEntry->m_time + 1, nHigh = pEntry->m_time + 0x7FFFFFFFu;
        size_t b = 0;
        while (b < blocks.size() && !blocks[b].HoldsArc(nLow, nHigh))
            b++;
        if (b == blocks.size()) {
            if (blocks.empty() || blocks.back().entries.size() >= 2 * kBlock)
                blocks.emplace_back();
            b = blocks.size() - 1;
            blocks[b].Insert(blocks[b].entries.size(), pEntry);
        } else {
            const std::vector<CGameJournalEntry*>& entries = blocks[b].entries;
            auto place = std::find_if(entries.begin(), entries.end(), [&](const CGameJournalEntry* pOther) {
                return IsNewer(pOther->m_time, pEntry->m_time);
            });
            blocks[b].Insert(size_t(place - entries.begin()), pEntry);
        }
        if (blocks[b].entries.size() > 2 * kBlock) {
            CWalkBlock second;
            for (size_t i = kBlock; i < blocks[b].entries.size(); i++)
                second.entries.push_back(blocks[b].entries[i]);
            blocks[b].entries.resize(kBlock);
            for (CWalkBlock* pBlock : {&blocks[b], &second}) {
                pBlock->times.clear();
                for (const CGameJournalEntry* pIn : pBlock->entries)
                    pBlock->times.push_back(pIn->m_time);
                std::sort(pBlock->times.begin(), pBlock->times.end());
            }
            blocks.insert(blocks.begin() + ptrdiff_t(b) + 1, std::move(second));
        }
    }
    run.clear();
    for (const CWalkBlock& block : blocks)
        run.insert(run.end(), block.entries.begin(), block.entries.end());
}

// Among entries of one first line, each goes before the first that is newer
// (signed), so equal times keep the order taken. Unwrapping holds here while
// no step is exactly 2^31: the walk can pass over the times newer than an
// entry only by such a step. A run holding two times exactly 2^31 apart is
// placed by the walk, in blocks.
void OrderRunByTime(std::vector<CGameJournalEntry*>& run)
{
    std::vector<uint32_t> times;
    times.reserve(run.size());
    for (const CGameJournalEntry* pEntry : run)
        times.push_back(pEntry->m_time);
    std::sort(times.begin(), times.end());
    bool bHalfApart = std::any_of(times.begin(), times.end(), [&](uint32_t nTime) {
        return nTime < 0x80000000u && std::binary_search(times.begin(), times.end(), nTime + 0x80000000u);
    });
    if (bHalfApart)
        return WalkInBlocks(run);
    std::vector<CKeyedEntry> keyed = UnwrapTimes(run, false);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const CKeyedEntry& a, const CKeyedEntry& b) { return a.nKey < b.nKey; });
    for (size_t i = 0; i < keyed.size(); i++)
        run[i] = keyed[i].pEntry;
}

// By first line without regard to case: the texts compare transitively, so
// every entry's walk passes the lines before its own and stops within or
// right after the run of its own line. Each run is then ordered by time.
std::vector<CGameJournalEntry*> OrderByText(const std::vector<CGameJournalEntry*>& taken)
{
    std::vector<std::pair<CString, CGameJournalEntry*>> texts;
    texts.reserve(taken.size());
    for (CGameJournalEntry* pEntry : taken)
        texts.emplace_back(FirstLine(FetchText(pEntry->m_strref)), pEntry);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.first.CompareNoCase(b.first) < 0; });
    std::vector<CGameJournalEntry*> sorted;
    sorted.reserve(taken.size());
    std::vector<CGameJournalEntry*> run;
    for (size_t i = 0; i < texts.size();) {
        size_t nEnd = i;
        run.clear();
        while (nEnd < texts.size() && texts[nEnd].first.CompareNoCase(texts[i].first) == 0)
            run.push_back(texts[nEnd++].second);
        OrderRunByTime(run);
        sorted.insert(sorted.end(), run.begin(), run.end());
        i = nEnd;
    }
    return sorted;
}

}  // namespace

CGameJournal::CGameJournal()
{
    for (int i = 0; i < kChapters; i++)
        Add(new CEntryList(10));
}

CGameJournal::~CGameJournal()
{
    Clear();
    for (int i = 0; i < kChapters; i++)
        delete GetChapter(i);
}

void CGameJournal::Clear()
{
    for (int i = 0; i < kChapters; i++)
        GetChapter(i)->DeleteAll();
}

uint32_t CGameJournal::CountAll() const
{
    uint32_t nCount = 0;
    for (int i = 0; i < kChapters; i++)
        nCount += uint32_t(GetChapter(i)->GetCount());
    return nCount;
}

bool CGameJournal::HasEntry(uint32_t nStrref) const
{
    int nChapter;
    POSITION pos;
    return FindEntry(nStrref, nChapter, pos) != nullptr;
}

bool CGameJournal::HasRoomFor(uint32_t nStrref) const
{
    if (CountAll() < kMaxEntries)
        return true;
    SDL_Log("Journal: full at %u entries; entry %u is not added", kMaxEntries, nStrref);
    return false;
}

CGameJournalEntry* CGameJournal::FindEntry(uint32_t nStrref, int& nChapter, POSITION& pos) const
{
    for (nChapter = 0; nChapter < kChapters; nChapter++) {
        CEntryList* pList = GetChapter(nChapter);
        for (pos = pList->GetHeadPosition(); pos != nullptr;) {
            POSITION at = pos;
            CGameJournalEntry* pEntry = pList->GetNext(pos);
            if (pEntry->m_strref == nStrref) {
                pos = at;
                return pEntry;
            }
        }
    }
    return nullptr;
}

// ---- Changes ----

bool CGameJournal::AddEntry(uint32_t nStrref, uint16_t nKind)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return false;
    int32_t nChapter = std::clamp<int32_t>(pGame->GetCurrentChapter(), 0, int32_t(kLastChapter));
    return AddEntryAt(nStrref, uint32_t(nChapter), pGame->GetWorldTimer().GetGameTime(), nKind);
}

bool CGameJournal::AddEntryAt(uint32_t nStrref, uint32_t nChapter, uint32_t nTime, uint16_t nKind)
{
    nChapter = LimitChapter(nChapter);
    int32_t nGroup = LastValue(0, kSelectGroup, int32_t(nStrref));
    if (nGroup != 0 && nKind == kOpenQuest) {
        // A quest that was finished does not open again.
        bool bFinished = false;
        sql_query(g_pDatabase, kSelectGroupStates, nGroup);
        while (sql_query(g_pDatabase, nullptr) != 0)
            bFinished = bFinished || sql_columnasint(g_pDatabase, 0) == kFinishedQuest;
        if (bFinished)
            return true;
    } else if (nGroup != 0 && nKind == kFinishedQuest) {
        // The finished entry replaces every entry its quest group received;
        // the removals run while this query still steps.
        sql_query(g_pDatabase, kSelectGroupEntries, nGroup);
        while (sql_query(g_pDatabase, nullptr) != 0) {
            if (sql_columnasint(g_pDatabase, 1) != 0)
                RemoveEntry(uint32_t(sql_columnasint(g_pDatabase, 0)));
        }
    }
    int nFound;
    POSITION pos;
    CGameJournalEntry* pEntry = FindEntry(nStrref, nFound, pos);
    if (pEntry == nullptr && !HasRoomFor(nStrref))
        return false;
    if (IsClientRequest()) {
        SessionMessages().SendJournalEntry(false, nStrref, nChapter, nTime, nKind);
        return true;
    }
    if (IsHost())
        SessionMessages().SendJournalEntry(true, nStrref, nChapter, nTime, nKind);

    if (pEntry != nullptr) {
        if (pEntry->m_type != nKind) {
            pEntry->m_type = nKind;
            SortChapter(nChapter);
        }
    } else {
        GetChapter(int(nChapter))->AddTail(new CGameJournalEntry(nStrref, nTime, nKind));
        SortChapter(nChapter);
        if (!IsSessionOpen() || IsHost())
            Game()->FeedbackEvent(kFeedbackJournal, int32_t(nStrref));
    }
    MirrorEntry(nStrref, nChapter, nTime, nKind);
    if (IsSessionOpen())
        RefreshScreen(nChapter);
    return true;
}

// The quest tables learn of the entry: its quest takes the newest time any
// of its entries was received.
void CGameJournal::MirrorEntry(uint32_t nStrref, uint32_t nChapter, uint32_t nTime, uint16_t nKind)
{
    CString strDate = DateText(nTime);
    int32_t nNewest = int32_t(nTime);
    sql_query(g_pDatabase, kSelectQuestTime, int32_t(nStrref));
    while (sql_query(g_pDatabase, nullptr) != 0)
        nNewest = std::max(nNewest, sql_columnasint(g_pDatabase, 0));
    Exec(kUpdateQuest, int32_t(nStrref), int32_t(nChapter), int32_t(nKind), nNewest);
    Exec(kUpdateEntry, int32_t(nStrref), int32_t(nKind), static_cast<const char*>(strDate), int32_t(nTime));
}

void CGameJournal::RefreshScreen(uint32_t nChapter)
{
    CScreenJournal* pScreen = JournalScreen();
    if (pScreen == nullptr || g_pMesoth->GetActiveEngine() != pScreen || ShownChapter() != nChapter)
        return;
    ShowChapter(ShownChapter(), pScreen->GetTextArea(), 0);
}

void CGameJournal::AddUserEntry(const CString& strText, uint32_t nPosition, uint32_t nChapter, uint32_t nTime,
                                uint8_t nMask, uint16_t nKind, uint32_t nStrref)
{
    if (strText.IsEmpty() || g_pOstrelMesoth == nullptr)
        return;
    nChapter = LimitChapter(nChapter);
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    if (!HasRoomFor(nStrref))
        return;
    if (IsClientRequest()) {
        SessionMessages().SendJournalNote(false, strText, nMask, nChapter, nTime, nPosition, nKind, nStrref);
        return;
    }
    if (IsHost()) {
        // The note's text is made here first, so that its id travels.
        if (nStrref == kNoStrref)
            nStrref = tlk.AddUserString(strText);
        SessionMessages().SendJournalNote(true, strText, nMask, nChapter, nTime, nPosition, nKind, nStrref);
    }
    CEntryList* pList = GetChapter(int(nChapter));
    POSITION place = nullptr;
    uint32_t nCount = 0;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        POSITION at = pos;
        CGameJournalEntry* pEntry = pList->GetNext(pos);
        if (nCount == nPosition) {
            place = at;
            break;
        }
        if (IsVisible(pEntry, nMask))
            nCount++;
    }
    if (nStrref == kNoStrref)
        nStrref = tlk.AddUserString(strText);
    else
        tlk.SetOverrideString(nStrref, strText);
    auto* pEntry = new CGameJournalEntry(nStrref, nTime, nKind);
    pEntry->m_visibleTo = nMask;
    if (place != nullptr)
        pList->InsertAfter(place, pEntry);
    else
        pList->AddTail(pEntry);
    if (nKind != kNote)
        SortChapter(nChapter);
    if ((nMask & LocalPartyMask()) == 0)
        return;
    if (!IsSessionOpen() || IsHost())
        Game()->FeedbackEvent(kFeedbackJournal, int32_t(nStrref));
    if (IsSessionOpen())
        RefreshScreen(nChapter);
}

void CGameJournal::ChangeUserEntry(uint32_t nIndex, const CString& strText, uint32_t nChapter, uint8_t nMask)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    nChapter = LimitChapter(nChapter);
    if (IsClientRequest()) {
        SessionMessages().SendJournalNoteChange(false, strText, nMask, nChapter, nIndex);
        return;
    }
    if (IsHost())
        SessionMessages().SendJournalNoteChange(true, strText, nMask, nChapter, nIndex);
    CEntryList* pList = GetChapter(int(nChapter));
    uint32_t nCount = 0;
    POSITION found = nullptr;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr && found == nullptr;) {
        POSITION at = pos;
        if (IsVisible(pList->GetNext(pos), nMask) && nCount++ == nIndex)
            found = at;
    }
    // No entry of that index: nothing to change.
    if (found == nullptr)
        return;
    CGameJournalEntry* pEntry = pList->GetAt(found);
    uint16_t nKind = pEntry->m_type;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    if (strText.IsEmpty()) {
        if (HasOverride(pEntry->m_strref))
            tlk.DeleteOverrideString(pEntry->m_strref);
        delete pEntry;
        pList->RemoveAt(found);
    } else {
        tlk.SetOverrideString(pEntry->m_strref, strText);
    }
    if (nKind == kNote)
        SortChapter(nChapter);
    if ((nMask & LocalPartyMask()) != 0 && IsSessionOpen())
        RefreshScreen(nChapter);
}

void CGameJournal::SetEntryState(uint32_t nStrref)
{
    uint32_t nChapter = ShownChapter();
    CEntryList* pList = GetChapter(int(nChapter));
    CGameJournalEntry* pEntry = nullptr;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr && pEntry == nullptr;) {
        CGameJournalEntry* pCandidate = pList->GetNext(pos);
        if (pCandidate->m_strref == nStrref)
            pEntry = pCandidate;
    }
    if (pEntry == nullptr || pEntry->m_type != kOpenQuest)
        return;
    if (LastValue(-1, kCountKind, int32_t(nStrref), int32_t(kOpenQuest)) < 1)
        Exec(kClearQuestKind, int32_t(nStrref), int32_t(kOpenQuest));
    CString strDate = DateText(pEntry->m_time);
    pEntry->m_type = kFinishedQuest;
    Exec(kSetQuestKind, int32_t(nStrref), int32_t(nChapter), int32_t(kFinishedQuest));
    Exec(kUpdateEntryState, int32_t(nStrref), int32_t(kFinishedQuest), static_cast<const char*>(strDate));
    if (IsClientRequest())
        SessionMessages().SendJournalFinished(false, nStrref);
    else if (IsHost())
        SessionMessages().SendJournalFinished(true, nStrref);
}

void CGameJournal::RemoveEntry(uint32_t nStrref)
{
    int nChapter;
    POSITION pos;
    CGameJournalEntry* pEntry = FindEntry(nStrref, nChapter, pos);
    if (pEntry == nullptr)
        return;
    Exec(kRemoveEntryState, int32_t(nStrref));
    if (LastValue(-1, kCountKind, int32_t(nStrref), int32_t(pEntry->m_type)) < 1)
        Exec(kClearQuestKind, int32_t(nStrref), int32_t(pEntry->m_type));
    delete pEntry;
    if (IsClientRequest())
        SessionMessages().SendJournalRemove(false, nStrref);
    else if (IsHost())
        SessionMessages().SendJournalRemove(true, nStrref);
    GetChapter(nChapter)->RemoveAt(pos);
}

void CGameJournal::SortChapter(uint32_t nChapter)
{
    CEntryList* pList = GetChapter(int(LimitChapter(nChapter)));
    if (pList->IsEmpty())
        return;
    CScreenJournal* pScreen = JournalScreen();
    bool bByTime = pScreen == nullptr || pScreen->GetSortMode() == 0;
    // Each entry taken from the head goes before the first one that does
    // not come before it, found by walking from the head; the order that
    // walk builds is computed here without walking (see OrderByTime).
    if (bByTime && PlaceLastByTime(pList))
        return;
    std::vector<CGameJournalEntry*> taken;
    taken.reserve(size_t(pList->GetCount()));
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
        taken.push_back(pList->GetNext(pos));
    std::vector<CGameJournalEntry*> sorted = bByTime ? OrderByTime(taken) : OrderByText(taken);
    size_t i = 0;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr; i++)
        pList->GetNext(pos) = sorted[i];
}

// ---- Game file ----

void CGameJournal::ExportEntries(uint8_t* pRecords) const
{
    for (int nChapter = 0; nChapter < kChapters; nChapter++) {
        CEntryList* pList = GetChapter(nChapter);
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
            const CGameJournalEntry* pEntry = pList->GetNext(pos);
            WriteLE32(pRecords, pEntry->m_strref);
            WriteLE32(pRecords + 4, pEntry->m_time);
            pRecords[8] = uint8_t(nChapter);
            pRecords[9] = pEntry->m_unreadBy;
            pRecords[10] = uint8_t(pEntry->m_type);
            pRecords[11] = pEntry->m_visibleTo;
            pRecords += kRecordSize;
        }
    }
}

void CGameJournal::ImportEntries(const uint8_t* pRecords, uint32_t nCount)
{
    Exec(kResetQuestTimes);
    Exec(kResetEntryTimes);
    for (uint32_t i = 0; i < nCount; i++, pRecords += kRecordSize) {
        if (!HasRoomFor(ReadLE32(pRecords)))
            break;
        uint32_t nStrref = ReadLE32(pRecords);
        uint32_t nTime = ReadLE32(pRecords + 4);
        // A chapter past the last is kept in the last, as every other entry
        // point keeps it.
        uint32_t nChapter = LimitChapter(pRecords[8]);
        auto* pEntry = new CGameJournalEntry(nStrref, nTime, pRecords[10]);
        pEntry->m_visibleTo = pRecords[11] != 0 ? pRecords[11] : 1;
        pEntry->m_unreadBy = pRecords[9];
        GetChapter(int(nChapter))->AddTail(pEntry);
        MirrorEntry(nStrref, nChapter, nTime, pEntry->m_type);
    }
    for (uint32_t nChapter = 0; nChapter <= kLastChapter; nChapter++)
        SortChapter(nChapter);
}
