#pragma once

// What the tests of casting, item use and shots see of a projectile once it
// is fired: the fire message that tells the other machines, and the
// add-effect messages that its delivery queued after it. A projectile
// without a visual is gone by the time Fire returns, so its shot is read
// back from the object-message handler's queue.

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/GameEffect.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

namespace fired_shots {

// One shot, copied out of the queue so that it outlives the messages.
struct CFiredShot {
    uint16_t m_nType = 0;                              // projectile index
    int32_t m_nTarget = -1;                            // fired at; -1 a point
    CPoint m_pt;                                       // point fired at
    int32_t m_nHeight = 0;                             // height announced
    std::vector<std::shared_ptr<CGameEffect>> m_owned; // copies of the effects handed over on arrival
    std::vector<const CGameEffect*> m_delivered;       // the same, in order
    std::vector<int32_t> m_deliveredTo;                // the receiver of each

    uint16_t GetProjectileType() const { return m_nType; }
    int32_t GetFiredTarget() const { return m_nTarget; }
    CPoint GetFiredPoint() const { return m_pt; }
    int32_t GetFiredHeight() const { return m_nHeight; }
    const std::vector<const CGameEffect*>& GetCarriedEffects() const { return m_delivered; }
};

// Whether the queued add-effect message is the delivery of the shot: it
// follows the fire message and its effect carries the shot's index.
inline bool IsDelivery(const CFiredShot& shot, const CMessageAddEffect& message)
{
    return message.GetEffect() != nullptr && message.GetEffect()->GetRecord().m_nProjectileType == shot.m_nType;
}

// The shots in the queue, oldest first, each with the deliveries queued
// after it up to the next shot. pDeliveries, when given, collects those
// add-effect messages.
inline std::vector<CFiredShot> Queued(const CObjectMessageHandler& handler,
                                      std::vector<const CObjectMessage*>* pDeliveries = nullptr)
{
    std::vector<CFiredShot> shots;
    for (int n = 0; n < handler.GetQueuedCount(); n++) {
        const CObjectMessage* pMessage = handler.GetQueued(n);
        if (const auto* pFire = dynamic_cast<const CMessageFireProjectile*>(pMessage)) {
            CFiredShot shot;
            shot.m_nType = pFire->GetProjectileType();
            shot.m_nTarget = pFire->GetTargetId();
            shot.m_pt = pFire->GetPoint();
            shot.m_nHeight = pFire->GetHeight();
            shots.push_back(std::move(shot));
        } else if (const auto* pAdd = dynamic_cast<const CMessageAddEffect*>(pMessage)) {
            if (shots.empty() || !IsDelivery(shots.back(), *pAdd))
                continue;
            std::shared_ptr<CGameEffect> pCopy(pAdd->GetEffect()->Copy());
            shots.back().m_delivered.push_back(pCopy.get());
            shots.back().m_owned.push_back(std::move(pCopy));
            shots.back().m_deliveredTo.push_back(pAdd->GetTarget());
            if (pDeliveries != nullptr)
                pDeliveries->push_back(pAdd);
        }
    }
    return shots;
}

}  // namespace fired_shots
