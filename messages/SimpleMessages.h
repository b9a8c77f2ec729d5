#pragma once

// The shapes that many object messages share: nothing but source and
// target, one integer, one resource name or one text. A light header, so
// that a unit of a few messages need not parse every message class.

#include <cstdint>

#include "foundation/CString.h"
#include "messages/MessageWire.h"
#include "messages/ObjectMessage.h"
#include "resource/ResRef.h"

// A message with nothing but its source and target.
template <uint8_t nSubtype, uint8_t nKind>
class CPlainMessage : public CObjectMessage {
public:
    CPlainMessage(int32_t nSource = -1, int32_t nTarget = -1) : CObjectMessage(nSource, nTarget) {}
    OBJECT_MESSAGE_KIND(nSubtype, nKind)
};

// A message with one integer field.
template <uint8_t nSubtype, uint8_t nKind, class T>
class CValueMessage : public CObjectMessage {
public:
    CValueMessage(T value = 0, int32_t nSource = -1, int32_t nTarget = -1)
        : CObjectMessage(nSource, nTarget), m_value(value) {}
    OBJECT_MESSAGE_KIND(nSubtype, nKind)
    T GetValue() const { return m_value; }

protected:
    void TransferFields(CMessageWire& wire) override { wire.Int(m_value); }
    T m_value;  // the value the run stores
};

// A message with one resource name.
template <uint8_t nSubtype, uint8_t nKind>
class CResRefMessage : public CObjectMessage {
public:
    CResRefMessage() : CObjectMessage(-1, -1) {}
    CResRefMessage(const CResRef& resRef, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_resRef(resRef) {}
    OBJECT_MESSAGE_KIND(nSubtype, nKind)
    const CResRef& GetResRef() const { return m_resRef; }

protected:
    void TransferFields(CMessageWire& wire) override { wire.ResRef(m_resRef); }
    CResRef m_resRef;  // the name the run uses
};

// A message with one text.
template <uint8_t nSubtype, uint8_t nKind>
class CTextMessage : public CObjectMessage {
public:
    CTextMessage() : CObjectMessage(-1, -1) {}
    CTextMessage(const CString& str, int32_t nSource, int32_t nTarget) : CObjectMessage(nSource, nTarget), m_str(str) {}
    OBJECT_MESSAGE_KIND(nSubtype, nKind)
    const CString& GetText() const { return m_str; }

protected:
    void TransferFields(CMessageWire& wire) override { wire.String(m_str); }
    CString m_str;  // the text the run uses
};
