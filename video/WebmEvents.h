#pragma once

// The movie demuxer's side of libwebm's incremental parser. The parser
// itself lives in a module of its own (video/webm_module), loaded on the
// first movie: libwebm is then mapped and relocated only by a process that
// plays one, not at every start. The module's adapter derives from the
// library's callback and reader classes and hands each event the demuxer
// uses to this interface; every other event takes the library's own
// default. Only the library's inline types cross this boundary.

#include <cstdint>

#include <webm/callback.h>
#include <webm/dom_types.h>
#include <webm/reader.h>
#include <webm/status.h>

class CWebmEvents {
public:
    // As webm::Reader.
    virtual webm::Status Read(std::size_t nToRead, std::uint8_t* pBuffer, std::uint64_t* pRead) = 0;
    virtual webm::Status Skip(std::uint64_t nToSkip, std::uint64_t* pSkipped) = 0;
    virtual std::uint64_t Position() const = 0;
    // As webm::Callback.
    virtual webm::Status OnEbml(const webm::ElementMetadata& metadata, const webm::Ebml& ebml) = 0;
    virtual webm::Status OnInfo(const webm::ElementMetadata& metadata, const webm::Info& info) = 0;
    virtual webm::Status OnTrackEntry(const webm::ElementMetadata& metadata, const webm::TrackEntry& entry) = 0;
    virtual webm::Status OnClusterBegin(const webm::ElementMetadata& metadata, const webm::Cluster& cluster,
                                        webm::Action* pAction) = 0;
    virtual webm::Status OnSimpleBlockBegin(const webm::ElementMetadata& metadata, const webm::SimpleBlock& block,
                                            webm::Action* pAction) = 0;
    virtual webm::Status OnBlockBegin(const webm::ElementMetadata& metadata, const webm::Block& block,
                                      webm::Action* pAction) = 0;
    virtual webm::Status OnSimpleBlockEnd(const webm::ElementMetadata& metadata, const webm::SimpleBlock& block) = 0;
    virtual webm::Status OnBlockEnd(const webm::ElementMetadata& metadata, const webm::Block& block) = 0;
    virtual webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* pReader,
                                 std::uint64_t* pRemaining) = 0;

protected:
    ~CWebmEvents() = default;
};

// The module's entry points, by these names.
//   void* OstrelWebmParserNew(CWebmEvents*)  a parser over the events; null without memory
//   int OstrelWebmParserFeed(void*)          one Feed; the webm::Status code
//   void OstrelWebmParserDelete(void*)       frees the parser
using WebmParserNewFn = void* (*)(CWebmEvents*);
using WebmParserFeedFn = int (*)(void*);
using WebmParserDeleteFn = void (*)(void*);
