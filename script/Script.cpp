#include "script/Script.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/Numeric.h"
#include "foundation/StringDBCS.h"
#include "foundation/TextHelpers.h"

namespace {

constexpr std::string_view kTagScript = "SC\n";
constexpr std::string_view kTagBlock = "CR\n";
constexpr std::string_view kTagCondition = "CO\n";
constexpr std::string_view kTagTrigger = "TR\n";
constexpr std::string_view kTagResponseSet = "RS\n";
constexpr std::string_view kTagResponse = "RE\n";
constexpr std::string_view kTagAction = "AC\n";
constexpr std::string_view kTagObject = "OB\n";

int64_t ReadInteger(std::string_view text)
{
    int64_t nValue = 0;
    size_t nPos = 0;
    ScanNumber(text, nPos, nValue);
    return nValue;
}

CString MakeString(std::string_view text)
{
    return CString(text.data(), int(text.size()));
}

// A response set's weight sum with one more weight (a signed 16-bit value).
// Kept within 32 bits: only a script of some 65536 responses could reach the
// limit, and it must not wrap to a negative sum.
int32_t AddWeight(int32_t nSum, uint16_t nWeight)
{
    int64_t nNew = int64_t(nSum) + int16_t(nWeight);
    return int32_t(nNew > INT32_MAX ? INT32_MAX : nNew < INT32_MIN ? INT32_MIN : nNew);
}

}  // namespace

// Where each tag of a compiled text occurs, found in one pass over its line
// feeds: every tag ends with one, so each occurrence is found, and a search
// of the nest becomes a step through one tag's sorted positions instead of
// another scan of the same bytes at every level. Double-byte text is not
// indexed: a tag may only start on a character boundary there.
class CScriptTagPositions {
public:
    static constexpr int kTags = 8;

    // The slot of one of the eight tags; -1 for any other two letters. The
    // letters hash to distinct entries of a table of 16, so a line's tag is
    // told by one look and one comparison.
    static int SlotOf(char ch1, char ch2)
    {
        struct CEntry {
            uint16_t nPair;  // the two letters, the first in the high byte
            int8_t nSlot;
        };
        static constexpr CEntry kByHash[16] = {
            {0, -1}, {('R' << 8) | 'S', 4}, {0, -1}, {('R' << 8) | 'E', 5},
            {('C' << 8) | 'O', 2}, {0, -1}, {0, -1}, {('C' << 8) | 'R', 1},
            {('S' << 8) | 'C', 0}, {0, -1}, {('A' << 8) | 'C', 6}, {('O' << 8) | 'B', 7},
            {0, -1}, {0, -1}, {('T' << 8) | 'R', 3}, {0, -1}};
        const unsigned n1 = uint8_t(ch1);
        const unsigned n2 = uint8_t(ch2);
        const CEntry& entry = kByHash[(n1 * 7 + n2) & 15];
        return entry.nPair == ((n1 << 8) | n2) && entry.nSlot >= 0 ? entry.nSlot : -1;
    }

    CScriptTagPositions() = default;
    CScriptTagPositions(const CScriptTagPositions&) = delete;
    CScriptTagPositions& operator=(const CScriptTagPositions&) = delete;
    ~CScriptTagPositions()
    {
        if (m_pStore == &s_shared)
            s_bSharedTaken = false;
    }

    // False (nothing indexed) for text too long for the packed positions.
    bool Build(std::string_view text)
    {
        if (text.size() >= (size_t(1) << 28))
            return false;
        m_pText = text.data();
        m_nSize = text.size();
        // Scripts are read one after another, each in a moment: the buffers
        // of the thread's last read serve the next (a very long text keeps
        // its own, so that they stay small).
        if (!s_bSharedTaken && text.size() <= kLongestShared) {
            s_bSharedTaken = true;
            m_pStore = &s_shared;
        } else {
            m_pStore = &m_own;
        }
        // Two occurrences of tags lie at least three bytes apart (a tag's
        // letters are no line feeds), which bounds their number.
        std::vector<uint32_t>& found = m_pStore->found;  // position * 8 + slot
        if (found.size() < text.size() / 3 + 1)
            found.resize(text.size() / 3 + 1);
        uint32_t* pFound = found.data();
        uint32_t nFound = 0;
        uint32_t counts[kTags] = {};
        const char* p = text.data();
        const size_t nSize = text.size();
        auto note = [&](size_t nFeed) {
            if (nFeed < 2)
                return;
            int nSlot = SlotOf(p[nFeed - 2], p[nFeed - 1]);
            if (nSlot >= 0) {
                pFound[nFound++] = (uint32_t(nFeed - 2) << 3) | uint32_t(nSlot);
                counts[nSlot]++;
            }
        };
        size_t i = 0;
#if defined(__SSE2__)
        // The lines are a few bytes long: sixteen bytes are compared at once
        // rather than a library search started for every line.
        const __m128i feeds = _mm_set1_epi8('\n');
        for (; i + 16 <= nSize; i += 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            unsigned nMask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feeds)));
            while (nMask != 0) {
                note(i + size_t(__builtin_ctz(nMask)));
                nMask &= nMask - 1;
            }
        }
#endif
        for (; i < nSize; i++) {
            if (p[i] == '\n')
                note(i);
        }
        m_nStart[0] = 0;
        for (int t = 0; t < kTags; t++)
            m_nStart[t + 1] = m_nStart[t] + counts[t];
        std::vector<uint32_t>& positions = m_pStore->positions;
        if (positions.size() < nFound)
            positions.resize(nFound);
        uint32_t nFill[kTags];
        std::copy(m_nStart, m_nStart + kTags, nFill);
        for (uint32_t n = 0; n < nFound; n++)
            positions[nFill[pFound[n] & 7]++] = pFound[n] >> 3;
        m_pPositions = positions.data();
        return true;
    }

    bool Covers(std::string_view text) const
    {
        return m_pText != nullptr && text.data() >= m_pText && text.data() + text.size() <= m_pText + m_nSize;
    }

    // As FindToken for the tag of that slot, in a part of the indexed text.
    // Each tag is mostly searched front to back, so the search starts where
    // the last one of the same tag ended.
    size_t Find(std::string_view text, size_t nFrom, int nSlot)
    {
        const size_t nBase = size_t(text.data() - m_pText);
        const size_t nWanted = nBase + nFrom;
        const uint32_t* pFirst = m_pPositions + m_nStart[nSlot];
        const uint32_t* pLast = m_pPositions + m_nStart[nSlot + 1];
        const uint32_t* pAt = pFirst + m_nCursor[nSlot];
        if (pAt != pFirst && pAt[-1] >= nWanted)
            pAt = std::lower_bound(pFirst, pAt, nWanted);
        else if (pAt != pLast && *pAt < nWanted) {
            // Mostly the very next one (a record's closing tag): a few steps
            // ahead, then a doubling stride, before a binary search.
            size_t nStep = 1;
            const uint32_t* pLow = pAt + 1;
            while (pLow < pLast && *pLow < nWanted) {
                pAt = pLow;
                pLow = size_t(pLast - pAt) > nStep ? pAt + nStep : pLast;
                nStep *= 2;
            }
            pAt = std::lower_bound(pAt + 1, pLow, nWanted);
        }
        m_nCursor[nSlot] = uint32_t(pAt - pFirst);
        if (pAt == pLast || *pAt + 3 > nBase + text.size())
            return std::string_view::npos;
        return *pAt - nBase;
    }

private:
    const char* m_pText = nullptr;   // the indexed text
    size_t m_nSize = 0;
    struct CStore {
        std::vector<uint32_t> found;      // the tags in text order while building
        std::vector<uint32_t> positions;  // each tag's positions in turn, ascending
    };
    static constexpr size_t kLongestShared = size_t(1) << 20;
    static inline thread_local CStore s_shared;
    static inline thread_local bool s_bSharedTaken = false;
    CStore m_own;                         // for a long text, or a read within a read
    CStore* m_pStore = nullptr;
    const uint32_t* m_pPositions = nullptr;
    uint32_t m_nStart[kTags + 1] = {};  // where each tag's positions begin
    uint32_t m_nCursor[kTags] = {};     // per tag: the last search's answer
};

// What the readers of one script share: its name for the log, whether a
// record without its closing tag has been met, and the tags' positions when
// a whole text is read.
class CScriptReadContext {
public:
    explicit CScriptReadContext(const CResRef& resRef) : m_resRef(resRef) {}

    void IndexTags(std::string_view text)
    {
        m_bIndexed = !IsDoubleByteText() && m_tags.Build(text);
    }

    // The position of the first occurrence of the tag at or after nFrom, as
    // FindToken gives it.
    size_t FindTag(std::string_view text, size_t nFrom, std::string_view tag)
    {
        if (nFrom > text.size())
            return std::string_view::npos;
        if (m_bIndexed && tag.size() == 3 && tag[2] == '\n' && m_tags.Covers(text)) {
            int nSlot = CScriptTagPositions::SlotOf(tag[0], tag[1]);
            if (nSlot >= 0)
                return m_tags.Find(text, nFrom, nSlot);
        }
        return FindToken(text, nFrom, tag);
    }

    // The content between the next pair of tags at or after nPos, and nPos
    // moved past the pair. When the tag occurs once: all that follows it,
    // nPos unchanged; when not at all: empty, nPos unchanged.
    std::string_view BetweenTags(std::string_view text, size_t& nPos, std::string_view tag)
    {
        return BetweenTagsOpenedAt(text, FindTag(text, nPos, tag), nPos, tag);
    }

    // As BetweenTags, the opening tag already found at nOpen (npos: none).
    std::string_view BetweenTagsOpenedAt(std::string_view text, size_t nOpen, size_t& nPos, std::string_view tag)
    {
        if (nOpen == std::string_view::npos)
            return {};
        size_t nStart = nOpen + tag.size();
        size_t nClose = FindTag(text, nStart, tag);
        if (nClose == std::string_view::npos)
            return text.substr(nStart);
        nPos = nClose + tag.size();
        return text.substr(nStart, nClose - nStart);
    }

    // The text before the first tag: the whole text when shorter than the
    // tag, empty when the tag does not occur.
    std::string_view BeforeTag(std::string_view text, std::string_view tag)
    {
        return BeforeTagAt(text, FindTag(text, 0, tag), tag);
    }

    // As BeforeTag, the tag's first occurrence already found at nAt.
    static std::string_view BeforeTagAt(std::string_view text, size_t nAt, std::string_view tag)
    {
        if (text.size() < tag.size())
            return text;
        return nAt == std::string_view::npos ? std::string_view() : text.substr(0, nAt);
    }

    // The next record of a repeated level: false at the end of the level (no
    // more records, or an empty one). A record whose closing tag is missing
    // is read once as the last of its level, with one log line.
    bool NextRecord(std::string_view text, size_t& nPos, std::string_view tag, std::string_view& content)
    {
        if (nPos == std::string_view::npos)
            return false;
        size_t nBefore = nPos;
        content = BetweenTags(text, nPos, tag);
        if (content.empty())
            return false;
        if (nPos == nBefore) {
            nPos = std::string_view::npos;
            if (!m_bReported)
                SDL_Log("Script %.8s: a record \"%.2s\" has no closing tag; reading stops there",
                        reinterpret_cast<const char*>(m_resRef.GetBytes()), tag.data());
            m_bReported = true;
        }
        return true;
    }

private:
    CResRef m_resRef;          // the script being read
    bool m_bReported = false;  // the unclosed record was logged
    bool m_bIndexed = false;   // m_tags holds the text being read
    CScriptTagPositions m_tags;
};

// ---- records ---------------------------------------------------------------

const CScriptAction& CScriptAction::EmptyAction()
{
    static const CScriptAction s_empty;
    return s_empty;
}

// A field added to either record must join its comparison, or an install
// that skips the copy would keep the old value.
static_assert(sizeof(CScriptAction) == 128 && sizeof(CObjectSpecifier) == 24,
              "IsSameRecord compares every field of the action and its specifiers");

bool CScriptAction::IsSameRecord(const CScriptAction& other) const
{
    return m_nId == other.m_nId && m_nInt1 == other.m_nInt1 && m_nInt2 == other.m_nInt2 && m_nInt3 == other.m_nInt3 &&
           m_ptDest.x == other.m_ptDest.x && m_ptDest.y == other.m_ptDest.y && m_nFlags == other.m_nFlags &&
           static_cast<const char*>(m_strString1) == static_cast<const char*>(other.m_strString1) &&
           static_cast<const char*>(m_strString2) == static_cast<const char*>(other.m_strString2) &&
           m_actor.IsSameRecord(other.m_actor) && m_target.IsSameRecord(other.m_target) &&
           m_target2.IsSameRecord(other.m_target2);
}

void CScriptTrigger::Read(const CString& strText)
{
    Read(std::string_view(strText, size_t(strText.GetLength())));
}

void CScriptTrigger::Read(std::string_view text)
{
    CScriptReadContext context{CResRef()};
    Read(text, context);
}

void CScriptTrigger::Read(std::string_view text, CScriptReadContext& context)
{
    // The first object tag ends the numbers and opens the object.
    const size_t nObjectTag = context.FindTag(text, 0, kTagObject);
    std::string_view head = CScriptReadContext::BeforeTagAt(text, nObjectTag, kTagObject);
    int64_t values[5];
    size_t nPos = 0;
    int nScanned = ScanNumbers(head, nPos, values, 5);
    int32_t* fields[5] = {nullptr, &m_nInt1, &m_nFlags, &m_nInt2, &m_nInt3};
    for (int i = 0; i < nScanned; i++) {
        if (i == 0)
            m_nId = uint16_t(values[0]);
        else
            *fields[i] = int32_t(values[i]);
    }
    // Numbers hold no quote: the strings' search starts where they end.
    size_t nEnd = nPos;
    m_strString1 = MakeString(TextBetweenQuotes(text, nEnd, &nEnd));
    m_strString2 = MakeString(TextBetweenQuotes(text, nEnd, nullptr));
    size_t nObject = 0;
    m_object.Read(context.BetweenTagsOpenedAt(text, nObjectTag, nObject, kTagObject));
}

void CScriptAction::Read(const CString& strText)
{
    Read(std::string_view(strText, size_t(strText.GetLength())));
}

void CScriptAction::Read(std::string_view text)
{
    CScriptReadContext context{CResRef()};
    Read(text, context);
}

void CScriptAction::Read(std::string_view text, CScriptReadContext& context)
{
    // The first object tag ends the id and opens the actor.
    const size_t nObjectTag = context.FindTag(text, 0, kTagObject);
    m_nId = uint16_t(ReadInteger(CScriptReadContext::BeforeTagAt(text, nObjectTag, kTagObject)));
    size_t nPos = 0;
    m_actor.Read(context.BetweenTagsOpenedAt(text, nObjectTag, nPos, kTagObject));
    m_target.Read(context.BetweenTags(text, nPos, kTagObject));
    m_target2.Read(context.BetweenTags(text, nPos, kTagObject));
    std::string_view rest = text.substr(nPos);
    int64_t values[5];
    size_t nScan = 0;
    int nScanned = ScanNumbers(rest, nScan, values, 5);
    int32_t* fields[5] = {&m_nInt1, &m_ptDest.x, &m_ptDest.y, &m_nInt2, &m_nInt3};
    for (int i = 0; i < nScanned; i++)
        *fields[i] = int32_t(values[i]);
    size_t nEnd = nScan;
    m_strString1 = MakeString(TextBetweenQuotes(rest, nEnd, &nEnd));
    m_strString2 = MakeString(TextBetweenQuotes(rest, nEnd, nullptr));
}

void CScriptAction::Set(uint16_t nId, const CPoint& ptDest, int32_t nInt1, int32_t nInt2)
{
    m_nId = nId;
    m_ptDest = ptDest;
    m_nInt1 = nInt1;
    m_nInt2 = nInt2;
    m_nInt3 = 0;
    m_strString1 = CString();
    m_strString2 = CString();
    m_nFlags = 0;
}

void CScriptAction::Set(uint16_t nId, int32_t nInt1)
{
    Set(nId, CPoint(-1, -1), nInt1, 0);
}

void CScriptAction::Set(uint16_t nId, const CObjectSpecifier& target, int32_t nInt1, int32_t nInt2, int32_t nInt3)
{
    m_nId = nId;
    m_target = target;
    m_nInt1 = nInt1;
    m_nInt2 = nInt2;
    m_nInt3 = nInt3;
    m_strString1 = CString();
    m_strString2 = CString();
    m_nFlags = 0;
}

// ---- containers ------------------------------------------------------------

void CScriptCondition::AddTrigger(const CScriptTrigger& trigger)
{
    m_triggers.push_back(std::make_unique<CScriptTrigger>(trigger));
}

void CScriptCondition::CopyFrom(const CScriptCondition& other)
{
    for (const auto& pTrigger : other.m_triggers)
        AddTrigger(*pTrigger);
}

void CScriptCondition::Read(std::string_view text, CScriptReadContext& context)
{
    size_t nPos = 0;
    std::string_view content;
    while (context.NextRecord(text, nPos, kTagTrigger, content)) {
        auto pTrigger = std::make_unique<CScriptTrigger>(0, 0);
        pTrigger->Read(content, context);
        m_triggers.push_back(std::move(pTrigger));
    }
}

void CScriptResponse::AddAction(const CScriptAction& action)
{
    m_actions.push_back(std::make_unique<CScriptAction>(action));
}

void CScriptResponse::CopyFrom(const CScriptResponse& other)
{
    m_actions.clear();
    m_nWeight = other.m_nWeight;
    for (const auto& pAction : other.m_actions)
        AddAction(*pAction);
}

void CScriptResponse::AppendFrom(const CScriptResponse& other)
{
    for (const auto& pAction : other.m_actions)
        AddAction(*pAction);
    uint16_t* mine[4] = {&m_nWeight, &m_nResponseNumber, &m_nBlockNumber, &m_nScriptLevel};
    const uint16_t theirs[4] = {other.m_nWeight, other.m_nResponseNumber, other.m_nBlockNumber,
                                other.m_nScriptLevel};
    for (int i = 0; i < 4; i++) {
        if (*mine[i] == kUnset)
            *mine[i] = theirs[i];
    }
}

bool CScriptResponse::HasAction(uint16_t nId) const
{
    return !m_actions.empty() && m_actions.back()->HasId(nId);
}

void CScriptResponse::ReadWeightAndActions(std::string_view text, CScriptReadContext& context)
{
    m_nWeight = uint16_t(ReadInteger(context.BeforeTag(text, kTagAction)));
    size_t nPos = 0;
    std::string_view content;
    // Each action is read where it will stay: a copy would cost its strings
    // and specifiers twice.
    while (context.NextRecord(text, nPos, kTagAction, content)) {
        auto pAction = std::make_unique<CScriptAction>();
        pAction->Read(content, context);
        m_actions.push_back(std::move(pAction));
    }
}

void CScriptResponseSet::AddResponse(const CScriptResponse& response)
{
    auto pCopy = std::make_unique<CScriptResponse>();
    pCopy->CopyFrom(response);
    m_nWeightSum = AddWeight(m_nWeightSum, response.GetWeight());
    m_responses.push_back(std::move(pCopy));
}

void CScriptResponseSet::CopyFrom(const CScriptResponseSet& other)
{
    m_nWeightSum = other.m_nWeightSum;
    for (const auto& pResponse : other.m_responses) {
        auto pCopy = std::make_unique<CScriptResponse>();
        pCopy->CopyFrom(*pResponse);
        m_responses.push_back(std::move(pCopy));
    }
}

CScriptResponse* CScriptResponseSet::PickResponse()
{
    int32_t r;
    if (m_nWeightSum >= 0 && m_nWeightSum <= 65536) {
        r = RandomRange(m_nWeightSum);
    } else {
        // Beyond the draw's 32-bit product: the same draw, scaled in 64 bits.
        r = int32_t((int64_t(NextRandom() & 0x7FFF) * m_nWeightSum) >> 15);
    }
    int64_t nAcc = 0;
    uint16_t n = 1;
    for (const auto& pResponse : m_responses) {
        nAcc += int16_t(pResponse->GetWeight());
        if (r <= nAcc) {
            pResponse->SetResponseNumber(n);
            return pResponse.get();
        }
        n++;
    }
    return nullptr;
}

void CScriptResponseSet::Read(std::string_view text, CScriptReadContext& context)
{
    size_t nPos = 0;
    std::string_view content;
    // Read in place, as AddResponse would copy it: the weight and the actions.
    while (context.NextRecord(text, nPos, kTagResponse, content)) {
        auto pResponse = std::make_unique<CScriptResponse>();
        pResponse->ReadWeightAndActions(content, context);
        m_nWeightSum = AddWeight(m_nWeightSum, pResponse->GetWeight());
        m_responses.push_back(std::move(pResponse));
    }
}

CScriptBlock::CScriptBlock(const CScriptCondition& condition, const CScriptResponseSet& responseSet)
{
    m_condition.CopyFrom(condition);
    m_responseSet.CopyFrom(responseSet);
}

void CScriptBlock::Read(std::string_view text, CScriptReadContext& context)
{
    size_t nPos = 0;
    m_condition.Read(context.BetweenTags(text, nPos, kTagCondition), context);
    nPos = 0;
    m_responseSet.Read(context.BetweenTags(text, nPos, kTagResponseSet), context);
}

void CScript::AddBlock(const CScriptCondition& condition, const CScriptResponseSet& responseSet)
{
    m_blocks.push_back(std::make_unique<CScriptBlock>(condition, responseSet));
}

void CScript::AddBlock(const CScriptBlock& block)
{
    AddBlock(block.GetCondition(), block.GetResponseSet());
}

void CScript::Read(const CResRef& resRef, int nForm)
{
    m_blocks.clear();
    m_resRef = resRef;
    CRes* pRes = nullptr;
    if (nForm == 1) {
        m_resSecond.SetResRef(resRef);
        pRes = m_resSecond.Demand() != nullptr ? m_resSecond.m_pRes : nullptr;
    } else {
        m_res.SetResRef(resRef);
        pRes = m_res.Demand() != nullptr ? m_res.m_pRes : nullptr;
    }
    if (pRes == nullptr)
        return;
    ReadText(std::string_view(reinterpret_cast<const char*>(pRes->GetData()), pRes->GetSize()));
}

void CScript::ReadText(std::string_view text)
{
    m_blocks.clear();
    CScriptReadContext context(m_resRef);
    context.IndexTags(text);
    size_t nPos = 0;
    std::string_view script = context.BetweenTags(text, nPos, kTagScript);
    size_t nBlock = 0;
    std::string_view content;
    while (context.NextRecord(script, nBlock, kTagBlock, content)) {
        // Read in place: a block is moved into the script, not copied.
        auto pBlock = std::make_unique<CScriptBlock>();
        pBlock->Read(content, context);
        m_blocks.push_back(std::move(pBlock));
    }
}
