#pragma once

// Occupies every free slot of the object table while it lives, so that the
// next object made gets no id.

#include <memory>
#include <vector>

#include "game/ObjectTable.h"
#include "script/GameObject.h"

class CFullObjectTable {
public:
    CFullObjectTable()
    {
        for (;;) {
            auto pFiller = std::make_unique<CGameObject>();
            int32_t nId;
            if (CObjectTable::Add(nId, pFiller.get()) != 0)
                break;
            m_fillers.push_back(std::move(pFiller));
        }
    }
    ~CFullObjectTable()
    {
        for (const auto& pFiller : m_fillers)
            CObjectTable::Delete(pFiller->GetId());
    }
    CFullObjectTable(const CFullObjectTable&) = delete;
    CFullObjectTable& operator=(const CFullObjectTable&) = delete;

private:
    std::vector<std::unique_ptr<CGameObject>> m_fillers;
};
