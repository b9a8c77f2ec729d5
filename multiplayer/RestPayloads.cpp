#include "multiplayer/RestPayloads.h"

#include "foundation/ByteOrder.h"

namespace {

// The four values that both packets carry, appended.
void PutValues(std::vector<uint8_t>& out, const CRestPayload& fields)
{
    const size_t nAt = out.size();
    out.resize(nAt + rest_payloads::kRequestSize);
    WriteLE32(&out[nAt], fields.m_nQuality);
    out[nAt + 4] = fields.m_bInn;
    out[nAt + 5] = fields.m_bMovie;
    WriteLE32(&out[nAt + 6], fields.m_nCost);
}

void GetValues(const uint8_t* p, CRestPayload& fields)
{
    fields.m_nQuality = ReadLE32(p);
    fields.m_bInn = p[4];
    fields.m_bMovie = p[5];
    fields.m_nCost = ReadLE32(p + 6);
}

}  // namespace

namespace rest_payloads {

std::vector<uint8_t> WriteRequest(const CRestPayload& fields)
{
    std::vector<uint8_t> out;
    PutValues(out, fields);
    return out;
}

std::vector<uint8_t> WriteAnnounce(const CRestPayload& fields)
{
    std::vector<uint8_t> out = {fields.m_nDream};
    PutValues(out, fields);
    return out;
}

bool ReadRequest(const std::vector<uint8_t>& payload, CRestPayload& fields)
{
    if (payload.size() != kRequestSize)
        return false;
    GetValues(payload.data(), fields);
    return true;
}

bool ReadAnnounce(const std::vector<uint8_t>& payload, CRestPayload& fields)
{
    if (payload.size() != kAnnounceSize)
        return false;
    fields.m_nDream = payload[0];
    GetValues(payload.data() + 1, fields);
    return true;
}

}  // namespace rest_payloads
