#pragma once

// The started game with a trigger table that adds a trigger that never
// holds, a numbered status trigger and a numbered event trigger; a
// scriptable object whose status triggers hold for the numbers it is
// given; and dialogs written by the fixture writer.

#include <set>
#include <string>

#include "app/install/script_tables.h"
#include "dlg_writer.h"
#include "object_fixture.h"
#include "resource/Res.h"
#include "screens/message_lines.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"

// Status trigger Flag(n) holds when n is one of its numbers; the others
// never hold.
class CProbe : public CGameAIObject {
public:
    static constexpr uint16_t kFlag = 0x4031;

    int32_t EvaluateStatusTrigger(const CScriptTrigger& trigger) override
    {
        return trigger.GetId() == kFlag && m_holding.count(trigger.GetInt1()) > 0;
    }

    std::set<int32_t> m_holding;  // numbers of the Flag triggers that hold
};

class DialogTest : public ScriptObjectTest {
protected:
    static constexpr uint16_t kFalse = 0x4030;
    static constexpr uint16_t kHeard = 0x0031;

    void SetUp() override
    {
        ScriptObjectTest::SetUp();
        WriteOverride("TRIGGER.ids", install_writer::ScriptTableText("TRIGGER") +
                                         "0x4030 False()\n0x4031 Flag(I:Number*)\n0x0031 Heard(I:Number*)\n");
        StartGame();
        message_lines::GiveWindow(World(), *m_pGame);
        m_pProbe = Register<CProbe>();
    }

    static CResRef Name(const char* psz)
    {
        CResRef resRef;
        resRef = psz;
        return resRef;
    }

    CGameDialog& Dialog() { return m_pApp->GetWorldScreen()->GetDialog(); }
    CScreenWorld& World() { return *m_pApp->GetWorldScreen(); }

    // Builds the dialog for the probe as replier and owner.
    void Build(const dlg_writer::Dialog& d)
    {
        std::vector<uint8_t> bytes = dlg_writer::Write(d);
        EXPECT_TRUE(Dialog().Build(bytes.data(), uint32_t(bytes.size()), m_pProbe->GetId(), m_pProbe->GetId(),
                                   Name("PROBE")));
    }

    // A dialog resource of the installation.
    void Install(const char* pszName, const dlg_writer::Dialog& d)
    {
        std::vector<uint8_t> bytes = dlg_writer::Write(d);
        ASSERT_TRUE(WriteResourceFile("override", pszName, RES_TYPE_DLG, bytes.data(), uint32_t(bytes.size())));
    }

    // One state of line 500 whose starting condition is the text.
    static dlg_writer::Dialog OneStateDialog(const std::string& condition)
    {
        dlg_writer::Dialog d;
        d.states = {{500, 0, 0, 0}};
        d.stateTriggers = {condition};
        return d;
    }

    CProbe* m_pProbe = nullptr;  // the object table owns it
};
