// libwebm's parser behind the three plain entry points of WebmEvents.h.

#include <new>

#include <webm/webm_parser.h>

#include "video/WebmEvents.h"

namespace {

class CWebmAdapter final : public webm::Callback, public webm::Reader {
public:
    explicit CWebmAdapter(CWebmEvents* pEvents) : m_pEvents(pEvents) {}

    int Feed() { return int(m_parser.Feed(this, this).code); }

    webm::Status Read(std::size_t nToRead, std::uint8_t* pBuffer, std::uint64_t* pRead) override
    {
        return m_pEvents->Read(nToRead, pBuffer, pRead);
    }
    webm::Status Skip(std::uint64_t nToSkip, std::uint64_t* pSkipped) override
    {
        return m_pEvents->Skip(nToSkip, pSkipped);
    }
    std::uint64_t Position() const override { return m_pEvents->Position(); }

    webm::Status OnEbml(const webm::ElementMetadata& metadata, const webm::Ebml& ebml) override
    {
        return m_pEvents->OnEbml(metadata, ebml);
    }
    webm::Status OnInfo(const webm::ElementMetadata& metadata, const webm::Info& info) override
    {
        return m_pEvents->OnInfo(metadata, info);
    }
    webm::Status OnTrackEntry(const webm::ElementMetadata& metadata, const webm::TrackEntry& entry) override
    {
        return m_pEvents->OnTrackEntry(metadata, entry);
    }
    webm::Status OnClusterBegin(const webm::ElementMetadata& metadata, const webm::Cluster& cluster,
                                webm::Action* pAction) override
    {
        return m_pEvents->OnClusterBegin(metadata, cluster, pAction);
    }
    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata& metadata, const webm::SimpleBlock& block,
                                    webm::Action* pAction) override
    {
        return m_pEvents->OnSimpleBlockBegin(metadata, block, pAction);
    }
    webm::Status OnBlockBegin(const webm::ElementMetadata& metadata, const webm::Block& block,
                              webm::Action* pAction) override
    {
        return m_pEvents->OnBlockBegin(metadata, block, pAction);
    }
    webm::Status OnSimpleBlockEnd(const webm::ElementMetadata& metadata, const webm::SimpleBlock& block) override
    {
        return m_pEvents->OnSimpleBlockEnd(metadata, block);
    }
    webm::Status OnBlockEnd(const webm::ElementMetadata& metadata, const webm::Block& block) override
    {
        return m_pEvents->OnBlockEnd(metadata, block);
    }
    webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* pReader,
                         std::uint64_t* pRemaining) override
    {
        return m_pEvents->OnFrame(metadata, pReader, pRemaining);
    }

private:
    CWebmEvents* m_pEvents;  // the demuxer; not owned
    webm::WebmParser m_parser;
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* OstrelWebmParserNew(CWebmEvents* pEvents)
{
    return new (std::nothrow) CWebmAdapter(pEvents);
}

__attribute__((visibility("default"))) int OstrelWebmParserFeed(void* pParser)
{
    return static_cast<CWebmAdapter*>(pParser)->Feed();
}

__attribute__((visibility("default"))) void OstrelWebmParserDelete(void* pParser)
{
    delete static_cast<CWebmAdapter*>(pParser);
}

}  // extern "C"
