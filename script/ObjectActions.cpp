#include "script/GameAIObject.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

// Action bodies that act on other objects: messages, doors, regions, spawn points and text.

bool CGameAIObject::RunObjectAction(int16_t nId, int16_t& nResult)
{
    switch (nId) {
    case 65:
    case 121:
    case 122:
    case 125:
    case 126:
    case 132:
    case 190:
    case 216:
    case 217:
    case 254:
    case 271:
    case 299:
    case 300:
    case 301:
    case 312:
    case 313:
    case 314:
    case 315:
    case 316:
    case 320:
    case 338:
    case 352:
    case 357:
    case 359:
    case 360:
        nResult = PostMessageAction(nId);
        return true;
    case 16:
        nResult = PostTargetTriggerAction(GetTargetObjectOfType(kTypeAIObject));
        return true;
    case 120:
        if (GetArea() != nullptr)
            GetArea()->GetAreaView().EnableZoom(false);
        nResult = StartCutsceneAction();
        return true;
    case 123:
        nResult = ClearAreaActionsAction();
        return true;
    // A target creature or region.
    case 68:
    case 131:
    case 133:
    case 153:
    case 154:
    case 155:
    case 156:
    case 157:
    case 158:
    case 159:
    case 218:
    case 241:
    case 259:
    case 261:
    case 292:
    case 298:
    case 306:
    case 329:
        nResult = TargetAction(nId);
        return true;
    // Text.
    case 151:
    case 262:
    case 269:
    case 342:
    case 346:
        nResult = DisplayStringAction(GetTargetObjectOfType(kTypeAIObject));
        return true;
    case 311:
        nResult = DisplayStringWaitAction(GetTargetObjectOfType(kTypeAIObject));
        return true;
    case 361:
        nResult = DisplayStrrefAtPoint(GetArea(), m_currentAction.GetInt1(), m_currentAction.GetDest());
        return true;
    case 197:
        nResult = MoveTargetToAreaAction(GetTargetObjectOfType(kTypeSprite));
        return true;
    case 234:
    case 291:
        nResult = JumpToObjectAction(GetTargetObjectOfType(kTypeSprite));
        return true;
    // Fixtures of the area.
    case 28:
        nResult = DisarmTrapAction(GetTargetObjectOfType(kTypeAIObject));
        return true;
    case 143:
        nResult = OpenDoorAction(GetTargetObjectOfType(kTypeDoor));
        return true;
    case 144:
        nResult = CloseDoorAction(GetTargetObjectOfType(kTypeDoor));
        return true;
    case 172:
        nResult = SetTiledObjectStateAction(GetTargetObjectOfType(kTypeTiledObject));
        return true;
    case 177:
        nResult = SetTriggerRegionActiveAction(GetTargetObjectOfType(kTypeTrigger));
        return true;
    case 195:
        nResult = LockAction(GetTargetObjectOfType(kTypeAIObject));
        return true;
    case 196:
        nResult = UnlockAction(GetTargetObjectOfType(kTypeAIObject));
        return true;
    case 201:
        nResult = RevealHiddenDoorAction(GetTargetObjectOfType(kTypeDoor));
        return true;
    case 253:
        nResult = SetContainerEnabledAction(GetTargetObjectOfType(kTypeContainer));
        return true;
    case 302:
        nResult = SetDoorTravelTriggerAction(GetTargetObjectOfType(kTypeDoor));
        return true;
    case 209:
        nResult = EnableSpawnPointAction(GetTargetObjectOfType(kTypeSpawnPoint));
        return true;
    case 210:
        nResult = DisableSpawnPointAction(GetTargetObjectOfType(kTypeSpawnPoint));
        return true;
    case 211:
        nResult = SpawnNowAction(GetTargetObjectOfType(kTypeSpawnPoint));
        return true;
    case 213:
    case 214:
        nResult = SetAreaAnimationActiveAction(GetTargetObjectOfType(kTypeAreaAnimation), nId == 213 ? 1 : 0);
        return true;
    case 340:
        nResult = SetAreaAnimationSequenceAction(GetTargetObjectOfType(kTypeAreaAnimation),
                                                 uint16_t(m_currentAction.GetInt1()));
        return true;
    case 341:
        nResult = SetAreaAnimationResourceAction(GetTargetObjectOfType(kTypeAreaAnimation),
                                                 m_currentAction.GetString1());
        return true;
    default:
        return false;
    }
}

void CGameAIObject::PostMessage(CObjectMessage* pMessage)
{
    if (g_pOstrelMesoth == nullptr) {
        delete pMessage;
        return;
    }
    g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
}

int16_t CGameAIObject::ClearAndInterruptTarget(CGameObject* pTarget)
{
    if (ClearTargetActions(pTarget) != kActionDone)
        return kActionFailed;
    // The empty action at the head stops whatever the target was doing.
    PostMessage(new CMessageInsertAction(CScriptAction(0, CPoint(-1, -1), 0, -1), GetId(), pTarget->GetId()));
    return kActionDone;
}
