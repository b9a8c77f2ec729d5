#include "messages/ObjectMessage.h"

#include "messages/MessageWire.h"

void CObjectMessage::Marshal(std::vector<uint8_t>& payload) const
{
    // Writing only reads the fields; one transfer serves both ways.
    auto* pThis = const_cast<CObjectMessage*>(this);
    CMessageWire wire(payload);  // over the payload's old bytes, from its start
    wire.Object(pThis->m_nTarget);
    if (HasSourceReference())
        wire.Object(pThis->m_nSource);
    pThis->TransferFields(wire);
}

bool CObjectMessage::Unmarshal(const uint8_t* pPayload, uint32_t nSize)
{
    CMessageWire wire(pPayload, nSize);
    return Unmarshal(wire);
}

bool CObjectMessage::Unmarshal(CMessageWire& wire)
{
    wire.Object(m_nTarget);
    if (HasSourceReference())
        wire.Object(m_nSource);
    TransferFields(wire);
    return wire.IsComplete();
}
