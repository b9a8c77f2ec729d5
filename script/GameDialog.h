#pragma once

// Conversations driven by dialog resources (type 1011). A dialog is a set
// of states, each a line that its owner says with a starting condition,
// and each with replies (transitions) that lead to another state, to
// another dialog, or out of the conversation. The world screen owns one
// CGameDialog for the running conversation; a reply that leads to another
// dialog loads that one into the same object.
//
// Two objects take part: the first object speaks the chosen replies, the
// second (the owner) speaks the states, and its conditions and reply
// actions run on it. The steps that every machine of a session must see
// travel as object messages (states entered, dialogs started, replies
// chosen); the decisions are taken where the conversation runs.
//
// Ownership: the dialog owns its states, each state its replies. The
// ordered-states array borrows them.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Object.h"
#include "resource/Res.h"
#include "script/Script.h"

class CGameAIObject;
class CScriptCompiler;
class CScreenWorld;

// Where a taken reply leads: a state of the same or another dialog.
struct CGameDialogTarget {
    CResRef m_dialog;      // the dialog; the running one when it has that name
    uint32_t m_nState = 0; // state number in it
};

// One text of the dialog's trigger or action tables and its compiled form,
// shared by every state or reply that names the same entry: a file whose
// states or replies all name one long text holds one copy of it and
// compiles it once, so what a load builds stays within a small multiple of
// the file's size.
struct CGameDialogScript {
    explicit CGameDialogScript(const CString& strText) : m_strText(strText) {}

    CString m_strText;                               // the source, newline ended
    std::unique_ptr<CScriptCondition> m_pCondition;  // compiled as triggers on first use; owned
    std::unique_ptr<CScriptResponse> m_pActions;     // compiled as actions on first use, framed when not empty; owned

    // The compiled forms, compiled on the first call (compile errors shown
    // under the heading then, with the compiler given or one of its own);
    // they share the script's ownership.
    static std::shared_ptr<const CScriptCondition> Condition(const std::shared_ptr<CGameDialogScript>& pScript,
                                                             const char* pszHeading,
                                                             CScriptCompiler* pCompiler = nullptr);
    static std::shared_ptr<const CScriptResponse> Actions(const std::shared_ptr<CGameDialogScript>& pScript);
};

class CGameDialogReply {
public:
    // Transition flags.
    static constexpr uint32_t kHasText = 0x1;
    static constexpr uint32_t kHasCondition = 0x2;
    static constexpr uint32_t kHasActions = 0x4;
    static constexpr uint32_t kEndsDialog = 0x8;
    static constexpr uint32_t kHasJournal = 0x10;
    static constexpr uint32_t kFirstPass = 0x20;
    static constexpr uint32_t kJournalKind1 = 0x40;
    static constexpr uint32_t kJournalKind4 = 0x80;
    static constexpr uint32_t kJournalKind2 = 0x100;
    static constexpr uint8_t kNotOffered = 0xFF;
    static constexpr uint32_t kNoText = 0xFFFFFFFF;

    CGameDialogReply() = default;
    CGameDialogReply(const CGameDialogReply&) = delete;
    CGameDialogReply& operator=(const CGameDialogReply&) = delete;

    // Holds without the condition flag; otherwise compiles the condition
    // text once and evaluates it for the object with no pending triggers,
    // so only status triggers can hold.
    bool CheckCondition(CGameAIObject* pObject);
    // Queues the actions (framed by the interruption lock once), writes the
    // journal entry and answers where the reply leads; null when it ends
    // the conversation.
    std::unique_ptr<CGameDialogTarget> Take(CGameAIObject* pObject);
    // The journal kind of the flags.
    uint16_t GetJournalKind() const;

    const CString& GetText1() const { return m_strConditionText; }
    const CString& GetText2() const { return m_strActionText; }
    void SetCondition(const CScriptCondition& condition);
    void SetActions(const CScriptResponse& actions);
    void SetNextDialog(const CResRef& resRef) { m_nextDialog = resRef; }

    uint32_t m_nFlags = 0;                  // transition flags
    uint32_t m_nText = kNoText;             // reply text; -1 without kHasText
    uint32_t m_nJournalText = kNoText;      // journal text; -1 without kHasJournal
    std::shared_ptr<const CScriptCondition> m_pCondition;  // compiled condition, after the first use
    std::shared_ptr<const CScriptResponse> m_pActions;     // compiled actions, after the first use
    CResRef m_nextDialog;                   // dialog the reply leads to
    uint32_t m_nNextState = 0;              // state in it
    POSITION m_posShownLine = nullptr;      // its entry in the message window, null none
    uint8_t m_nMarker = kNotOffered;        // number it is offered under (1..n)
    CString m_strConditionText;             // condition source until compiled
    int32_t m_bConditionPending = 1;        // the condition text is not compiled yet
    CString m_strActionText;                // action source until compiled
    int32_t m_bActionsPending = 1;          // the action text is not compiled yet
    int32_t m_bActionsFramed = 0;           // the interruption lock surrounds the actions
    int32_t m_bAutomatic = 0;               // offered as an automatic reply, not a numbered line
    std::shared_ptr<CGameDialogScript> m_pConditionScript;  // where the condition text compiles, shared; null: compiled alone
    std::shared_ptr<CGameDialogScript> m_pActionScript;     // where the action text compiles, shared; null: compiled alone
};

class CGameDialogState {
public:
    static constexpr uint32_t kNoTrigger = 0xFFFFFFFF;

    CGameDialogState() = default;
    CGameDialogState(const CGameDialogState&) = delete;
    CGameDialogState& operator=(const CGameDialogState&) = delete;

    // The starting condition, evaluated with no pending triggers.
    bool CheckCondition(CGameAIObject* pObject);
    // Shows the state's line for the speaker and offers its replies in the
    // world screen.
    void Enter(CGameAIObject* pObject, uint32_t nNameColor, const CString& strName);
    // -1: nothing taken; -2: the conversation ends; otherwise the reply of
    // that index is taken. Null for no target, and for an index that the
    // state does not have.
    std::unique_ptr<CGameDialogTarget> TakeReply(CGameAIObject* pObject, int32_t nReply);
    // Removes the offered lines and shows the chosen numbered reply again
    // under the name.
    void ShowChosenReply(int32_t nReply, uint32_t nNameColor, const CString& strName);

    std::vector<std::unique_ptr<CGameDialogReply>> m_replies;  // owned, transition order
    uint32_t m_nText = 0;                  // strref of the state's line
    std::shared_ptr<const CScriptCondition> m_pCondition;  // compiled starting condition, shared by states of one trigger
    int32_t m_bReplyTaken = 0;             // one of its replies was taken
    uint32_t m_nTriggerIndex = kNoTrigger; // the record's trigger index
    uint32_t m_nStateNumber = 0;           // index in the dialog's states

private:
    // Offers a reply of the list: numbered under n, or as the automatic
    // continue or end choice.
    void OfferNumbered(CScreenWorld& world, CGameDialogReply& reply, int32_t n);
    void OfferAutomatic(CScreenWorld& world, int32_t nReply, bool bEnds);
};

class CGameDialog {
public:
    static constexpr uint32_t kHeaderSize = 0x34;
    static constexpr int32_t kReplyCountdown = 6;
    static constexpr int32_t kNoReply = -1;
    static constexpr int32_t kEndReply = -2;
    // Colours of the conversation's lines.
    static constexpr uint32_t kLineColor = 0xBED7D7;
    static constexpr uint32_t kHighlightColor = 0x212EFF;
    static constexpr uint32_t kErrorColor = 0xD7C8A0;
    // Talk-table texts of the automatic replies.
    static constexpr uint32_t kContinueText = 9372;
    static constexpr uint32_t kEndText = 9371;

    CGameDialog();
    ~CGameDialog();
    CGameDialog(const CGameDialog&) = delete;
    CGameDialog& operator=(const CGameDialog&) = delete;

    // Loads the dialog of that name unless it is the one loaded, whose two
    // ids are then replaced. An empty name resets; a missing or damaged
    // resource leaves the dialog empty and reset.
    void Load(const CResRef& resRef, uint32_t nFirstId, uint32_t nSecondId, uint32_t nFlag);
    // Builds states and replies from resource data. Every count, offset,
    // index and text range is checked first: a damaged dialog is refused
    // (false, one log line naming it) and stays empty and reset. States
    // that share transitions build no more replies in all than the file
    // holds transitions; the rest are cut short. States and replies that
    // name one text share its one copy and its one compiled form; a dialog
    // whose entries name overlapping texts that add up to more than the
    // file is refused as damaged.
    bool Build(const uint8_t* pData, uint32_t nSize, uint32_t nFirstId, uint32_t nSecondId, const CResRef& resRef);
    void Reset();
    uint32_t GetReplierId() const { return m_nFirstId; }
    uint32_t GetOwnerId() const { return m_nSecondId; }

    // Finds the first ordered state whose condition holds and announces it;
    // false, with the object's complaint, when none holds.
    bool StartDialog(CGameAIObject* pObject);
    // Makes a state current and enters it; false for a state the dialog
    // does not have (current state 0 then).
    bool SetState(uint32_t nState, CGameAIObject* pObject, uint8_t nFlag, uint32_t nValueA, uint32_t nValueB);
    // The player's pick; an ending reply picked while the panel's button is
    // active becomes the panel's end choice.
    void ChooseReply(int32_t nReply);
    // The pick of the reply offered under that number (its line's marker);
    // a number no reply of the current state is offered under is ignored.
    void SetChosenReply(int32_t nNumber);
    // The world screen's per-tick step of the conversation.
    void Step();
    // Continues in a dialog of that name (same or other) with a state;
    // false when no owner for it is found.
    bool SwitchTo(const CResRef& resRef, uint32_t nState, CGameAIObject* pObject);
    // The header flags of a dialog resource; 0 when missing or short.
    static uint32_t GetDialogFlags(const CResRef& resRef);
    void Stop();
    // Tells the two objects that the conversation is over.
    void NotifyEnd();
    // A holding state's line of a dialog without running it; index picks
    // among the holding states (negative: at random) and advances.
    bool PickStateText(const CResRef& resRef, CGameAIObject* pObject, int32_t& nIndex, CString& strText);

    // Compile errors of a dialog's texts, shown in the message window in
    // debug mode only: they never stop a conversation.
    static void ShowCompileErrors(const char* pszHeading, const CString& strErrors);

    const CResRef& GetResRef() const { return m_resRef; }
    const std::vector<std::unique_ptr<CGameDialogState>>& GetStates() const { return m_states; }
    const std::vector<CGameDialogState*>& GetOrderedStates() const { return m_orderedStates; }
    CGameDialogState* GetState(uint32_t nState) const;
    uint32_t GetCurrentState() const { return uint32_t(m_nCurrentState); }
    bool IsStateEntered() const { return m_bStateEntered != 0; }
    int32_t GetChosenReply() const { return m_nChosenReply; }
    int32_t GetReplyCountdown() const { return m_nReplyCountdown; }
    uint32_t GetDialogFlagsLoaded() const { return m_nDialogFlags; }
    bool GetTextSoundFlag() const { return m_bTextSound != 0; }
    uint32_t GetNameColor() const { return m_nNameColor; }
    // The caller's value handed on with the state messages.
    void SetSecondFlag(int32_t n) { m_nSecondFlag = n; }
    int32_t GetSecondFlag() const { return m_nSecondFlag; }
    const CString& GetName() const { return m_strName; }

private:
    // Name and name colour from the first object; false when it does not
    // resolve.
    bool ReadSpeaker();
    CGameAIObject* ResolveOwner() const;
    void PostStateMessage(uint32_t nState, CGameAIObject* pObject);

    CResHelper<RES_TYPE_DLG> m_res;                           // the loaded resource's binding
    CResRef m_resRef;                                         // its name; empty when none is loaded
    std::vector<std::unique_ptr<CGameDialogState>> m_states;  // owned, resource order
    std::vector<CGameDialogState*> m_orderedStates;           // by unsigned trigger index
    uint32_t m_nFirstId = 0;         // speaks the chosen replies
    uint32_t m_nSecondId = 0;        // owner: speaks the states, runs the actions
    int32_t m_nCurrentState = 0;     // state being shown
    int32_t m_bStateEntered = 0;     // a state waits for a reply
    int32_t m_nChosenReply = kNoReply;  // reply taken; -1 none
    uint32_t m_nNameColor = 0;       // RGB of the first object's name
    CString m_strName;               // the first object's display name
    int32_t m_nReplyCountdown = kReplyCountdown;  // runs down while no state is entered
    int32_t m_nReplyCounter = 0;     // ticks of the countdown in a session
    uint32_t m_nDialogFlags = 0;     // header field 0x30
    int32_t m_bTextSound = 0;        // the state's text has a sound
    int32_t m_nLoadFlag = 0;         // given to Load
    int32_t m_nSecondFlag = 0;       // passed along with the state message
};
