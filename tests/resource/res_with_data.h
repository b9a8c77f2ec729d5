#pragma once

// A resource object outside the index holding a copy of test bytes; its
// first demand parses them.

#include <cstdint>
#include <memory>
#include <vector>

template <class T>
std::unique_ptr<T> ResWithData(const std::vector<uint8_t>& data)
{
    auto pRes = std::make_unique<T>();
    pRes->SetData(const_cast<uint8_t*>(data.data()), uint32_t(data.size()), -1, true);
    return pRes;
}
