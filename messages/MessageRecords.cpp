#include "messages/MessageRecords.h"

void TransferPoint(CMessageWire& wire, CPoint& pt)
{
    wire.Int(pt.x);
    wire.Int(pt.y);
}

void TransferSpecifier(CMessageWire& wire, CObjectSpecifier& specifier)
{
    CString strName;
    specifier.GetName(strName);
    wire.String(strName);
    uint8_t bytes[7] = {specifier.GetEnemyAlly(), specifier.GetGeneral(), specifier.GetRace(), specifier.GetClass(),
                        specifier.GetSpecific(), specifier.GetGender(), specifier.GetAlignment()};
    uint8_t special[5];
    for (int i = 0; i < 5; i++)
        special[i] = specifier.GetSpecialCase(i);
    int32_t nInstance = specifier.GetInstance();
    wire.Bytes(bytes, 4);
    wire.Object(nInstance);
    wire.Bytes(special, 5);
    wire.Bytes(bytes + 4, 3);
    if (!wire.IsReading())
        return;
    specifier.SetName(strName);
    specifier.SetEnemyAlly(bytes[0]);
    specifier.SetGeneral(bytes[1]);
    specifier.SetRace(bytes[2]);
    specifier.SetClass(bytes[3]);
    specifier.SetSpecific(bytes[4]);
    specifier.SetGender(bytes[5]);
    specifier.SetAlignment(bytes[6]);
    specifier.SetInstance(nInstance);
    for (int i = 0; i < 5; i++)
        specifier.SetSpecialCase(i, special[i]);
}

void TransferTrigger(CMessageWire& wire, CScriptTrigger& trigger)
{
    wire.Int(trigger.m_nId);
    wire.Int(trigger.m_nInt1);
    TransferSpecifier(wire, trigger.m_object);
    wire.Int(trigger.m_nFlags);
    wire.Int(trigger.m_nInt2);
    wire.Int(trigger.m_nInt3);
    wire.String(trigger.m_strString1);
    wire.String(trigger.m_strString2);
}

void TransferAction(CMessageWire& wire, CScriptAction& action)
{
    wire.Int(action.m_nId);
    TransferSpecifier(wire, action.m_actor);
    TransferSpecifier(wire, action.m_target);
    TransferSpecifier(wire, action.m_target2);
    wire.Int(action.m_nInt1);
    wire.Int(action.m_nInt2);
    wire.Int(action.m_nInt3);
    wire.String(action.m_strString1);
    wire.String(action.m_strString2);
    TransferPoint(wire, action.m_point);
    wire.Int(action.m_nFlags);
}

void TransferItem(CMessageWire& wire, CMessageItemRecord& item)
{
    wire.Bytes(item.m_resRef, 8);
    wire.Int(item.m_nExpiry);
    for (uint16_t& nCount : item.m_usageCounts)
        wire.Int(nCount);
    wire.Int(item.m_nFlags);
}

void TransferPoints(CMessageWire& wire, std::vector<CPoint>& points)
{
    uint16_t nCount = uint16_t(points.size() > 0xFFFF ? 0xFFFF : points.size());
    wire.Count(nCount, 8);
    if (wire.IsReading())
        points.assign(nCount, CPoint());
    for (uint16_t i = 0; i < nCount; i++)
        TransferPoint(wire, points[i]);
}
