#include "messages/MessageRecords.h"

void TransferSpecifier(CMessageWire& wire, CObjectSpecifier& specifier)
{
    // The name, then one block handled in place: u8 side, general, race,
    // class; the instance's 8-byte reference; u8 five special cases; u8
    // specific, gender, alignment.
    constexpr uint32_t kBlockSize = 20;
    if (!wire.IsReading()) {
        wire.PutString(specifier.GetName());
        uint8_t* p = wire.WriteBlock(kBlockSize);
        p[0] = specifier.GetEnemyAlly(), p[1] = specifier.GetGeneral(), p[2] = specifier.GetRace();
        p[3] = specifier.GetClass();
        CMessageWire::PutReference(p + 4, specifier.GetInstance());
        for (int i = 0; i < 5; i++)
            p[12 + i] = specifier.GetSpecialCase(i);
        p[17] = specifier.GetSpecific(), p[18] = specifier.GetGender(), p[19] = specifier.GetAlignment();
        return;
    }
    CString strName;
    wire.GetString(strName);
    const uint8_t* p = wire.ReadBlock(kBlockSize);
    if (p == nullptr)
        return;
    specifier.SetName(strName);
    specifier.SetEnemyAlly(p[0]);
    specifier.SetGeneral(p[1]);
    specifier.SetRace(p[2]);
    specifier.SetClass(p[3]);
    specifier.SetInstance(CMessageWire::GetReference(p + 4));
    for (int i = 0; i < 5; i++)
        specifier.SetSpecialCase(i, p[12 + i]);
    specifier.SetSpecific(p[17]);
    specifier.SetGender(p[18]);
    specifier.SetAlignment(p[19]);
}

// The records keep their fields behind accessors: each field goes through a
// local of the wire's width and is stored back when reading.
void TransferTrigger(CMessageWire& wire, CScriptTrigger& trigger)
{
    uint16_t nId = trigger.GetId();
    int32_t nInt1 = trigger.GetInt1();
    CObjectSpecifier object = trigger.GetObject();
    int32_t nFlags = trigger.GetFlags();
    int32_t nInt2 = trigger.GetInt2();
    int32_t nInt3 = trigger.GetInt3();
    CString strString1 = trigger.GetString1();
    CString strString2 = trigger.GetString2();
    wire.Int(nId);
    wire.Int(nInt1);
    TransferSpecifier(wire, object);
    wire.Int(nFlags);
    wire.Int(nInt2);
    wire.Int(nInt3);
    wire.String(strString1);
    wire.String(strString2);
    if (!wire.IsReading())
        return;
    trigger = CScriptTrigger(nId, object, nInt1);
    trigger.SetFlags(nFlags);
    trigger.SetInt2(nInt2);
    trigger.SetInt3(nInt3);
    trigger.SetString1(strString1);
    trigger.SetString2(strString2);
}

void TransferAction(CMessageWire& wire, CScriptAction& action)
{
    uint16_t nId = uint16_t(action.GetActionId());
    CObjectSpecifier actor = action.GetActor();
    CObjectSpecifier target = action.GetTarget();
    CObjectSpecifier target2 = action.GetTarget2();
    int32_t nInt1 = action.GetInt1();
    int32_t nInt2 = action.GetInt2();
    int32_t nInt3 = action.GetInt3Full();
    CString strString1 = action.GetString1();
    CString strString2 = action.GetString2();
    CPoint ptDest = action.GetDest();
    int32_t nFlags = action.GetFlags();
    wire.Int(nId);
    TransferSpecifier(wire, actor);
    TransferSpecifier(wire, target);
    TransferSpecifier(wire, target2);
    wire.Int(nInt1);
    wire.Int(nInt2);
    wire.Int(nInt3);
    wire.String(strString1);
    wire.String(strString2);
    TransferPoint(wire, ptDest);
    wire.Int(nFlags);
    if (!wire.IsReading())
        return;
    action.SetActionId(nId);
    action.SetActor(actor);
    action.SetTarget(target);
    action.SetTarget2(target2);
    action.SetInt1(nInt1);
    action.SetInt2(nInt2);
    action.SetInt3(nInt3);
    action.SetString1(strString1);
    action.SetString2(strString2);
    action.SetDest(ptDest.x, ptDest.y);
    action.SetFlags(nFlags);
}

void TransferItem(CMessageWire& wire, CMessageItemRecord& item)
{
    // The record is packed and may sit at any offset of its message: its
    // fields go through aligned copies.
    wire.Bytes(item.m_resRef, 8);
    uint16_t nExpiry = item.m_nExpiry;
    wire.Int(nExpiry);
    item.m_nExpiry = nExpiry;
    for (int i = 0; i < 3; i++) {
        uint16_t nCount = item.m_usageCounts[i];
        wire.Int(nCount);
        item.m_usageCounts[i] = nCount;
    }
    uint32_t nFlags = item.m_nFlags;
    wire.Int(nFlags);
    item.m_nFlags = nFlags;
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
