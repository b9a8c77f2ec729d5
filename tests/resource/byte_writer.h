#pragma once

// Little-endian fields written in place into a record that the fixture writers
// have already sized: the helpers that the record writers share.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace byte_writer {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, size_t at, uint16_t v);
void Put32(Bytes& out, size_t at, uint32_t v);
// At most nMax bytes of text, no terminator: the record's zero fill pads it.
void PutText(Bytes& out, size_t at, const std::string& text, size_t nMax);

}  // namespace byte_writer
