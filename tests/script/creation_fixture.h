#pragma once

// The started game with area "OSTAR1" shown, item and store records in the
// installation, and helpers that run one action on an object through the
// real interpreter and run the queued messages through the real handler.

#include <string>
#include <vector>

#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "game/VisGame.h"
#include "game/sto_writer.h"
#include "messages/GameMessages.h"
#include "script/trigger_fixture.h"

class CreationTest : public TriggerTest {
protected:
    void WriteInstallation() override
    {
        WriteItem("GEMX", Plain(0));                 // one piece
        WriteItem("ARROWX", Plain(5, 40));           // stacks of 40
        WriteItem("RINGX", Plain(10));
        WriteItem("HELMX", Plain(7));
        WriteItem("BAGX", Plain(36));                // a bag: its store holds its contents
        sto_writer::Store shop;
        shop.items = {sto_writer::Entry{"GEMX", 0, {1, 0, 0}, 0, 7, 0}};
        WriteStore("SHOPX", shop);
        WriteInstallationMore();
    }
    virtual void WriteInstallationMore() {}

    static itm_writer::Item Plain(uint16_t nCategory, uint16_t nStack = 1)
    {
        itm_writer::Item item;
        item.category = nCategory, item.stackSize = nStack;
        return item;
    }

    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    void WriteStore(const std::string& name, const sto_writer::Store& store) const
    {
        sto_writer::Bytes bytes = sto_writer::Write(store);
        WriteOverride(name + ".sto", std::string(bytes.begin(), bytes.end()));
    }

    static CResRef Name(const char* pszName)
    {
        CResRef resRef;
        resRef = pszName;
        return resRef;
    }

    // A new item; the caller owns it.
    static CItem* NewItem(const char* pszName, uint16_t nUsage1 = 1)
    {
        return new CItem(Name(pszName), nUsage1, 0, 0, 0, 0);
    }

    static CScriptAction ItemAction(uint16_t nId, const char* pszString1, int32_t nInt1 = 0,
                                    const char* pszString2 = "", int32_t nInt2 = 0)
    {
        CScriptAction action = Action(nId);
        action.SetString1(pszString1);
        action.SetString2(pszString2);
        action.SetInt1(nInt1);
        action.SetInt2(nInt2);
        return action;
    }

    // Makes the action current and runs the interpreter once.
    static int16_t Run(CGameAIObject& actor, const CScriptAction& action)
    {
        actor.SetCurrentAction(action);
        return actor.ExecuteAction();
    }

    // Runs the interpreter again on the current action.
    static int16_t RunAgain(CGameAIObject& actor) { return actor.ExecuteAction(); }

    // The items of a container's list, as (name, first count).
    static std::vector<std::pair<std::string, int>> Items(const CGameContainer& container)
    {
        std::vector<std::pair<std::string, int>> items;
        for (int n = 0; n < container.GetItemCount(); n++) {
            if (const CItem* pItem = container.PeekItem(n))
                items.emplace_back(std::string(pItem->GetResRef().GetResRefStr()), pItem->GetRawUsage(0));
        }
        return items;
    }

    static std::string SlotName(CGameSprite& creature, int nSlot)
    {
        const CItem* pItem = creature.GetEquipment().m_items[nSlot];
        return pItem != nullptr ? std::string(pItem->GetResRef().GetResRefStr()) : std::string();
    }

    static int CountItems(CGameSprite& creature, const char* pszName)
    {
        int n = 0;
        for (const CItem* pItem : creature.GetEquipment().m_items)
            n += pItem != nullptr && pItem->GetResRef() == pszName ? 1 : 0;
        return n;
    }

    // The ground pile under an object, null when there is none.
    CGameContainer* PileAt(const CGameObject& object) const
    {
        CGameObject* pObject = nullptr;
        int32_t nId = m_pArea->GetContainerAt(object.GetPosition());
        return nId != -1 && CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameContainer*>(pObject)
                                                                       : nullptr;
    }

    void RunMessages() { Handler().Update(); }
};
