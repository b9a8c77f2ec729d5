#include "game/wmp_writer.h"

namespace wmp_writer {

void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t nField)
{
    std::memset(&out[at], 0, nField);
    std::memcpy(&out[at], text.data(), text.size() < nField ? text.size() : nField);
}

uint32_t LinkCount(const Page& page)
{
    uint32_t n = 0;
    for (const Area& a : page.areas)
        n += uint32_t(a.north.size() + a.east.size() + a.south.size() + a.west.size());
    return n;
}

void PutLink(std::vector<uint8_t>& out, size_t at, const Link& link, uint8_t fill)
{
    std::memset(&out[at], fill, kLinkSize);
    Put32(out, at, link.to);
    PutText(out, at + 4, link.entrance, 32);
    Put32(out, at + 36, link.distance);
    Put32(out, at + 40, link.flags);
    for (int i = 0; i < 5; i++)
        PutText(out, at + 44 + 8 * size_t(i), link.encounters[i], 8);
    Put32(out, at + 84, link.chance);
}

uint32_t PutArea(std::vector<uint8_t>& out, size_t at, size_t linkBase, uint32_t nLink, const Area& a,
                 uint8_t fill)
{
    std::memset(&out[at], fill, kAreaSize);
    PutText(out, at, a.name, 8);
    PutText(out, at + 16, "", 32);
    Put32(out, at + 48, a.flags);
    Put32(out, at + 52, 0);
    Put32(out, at + 56, uint32_t(a.x));
    Put32(out, at + 60, uint32_t(a.y));
    Put32(out, at + 64, a.caption);
    Put32(out, at + 68, 0xFFFFFFFF);
    // Field offsets of the groups in the order they lie in the link array.
    const std::vector<Link>* groups[4] = {&a.north, &a.east, &a.south, &a.west};
    const size_t fields[4] = {80, 104, 96, 88};
    for (int g = 0; g < 4; g++) {
        Put32(out, at + fields[g], nLink);
        Put32(out, at + fields[g] + 4, uint32_t(groups[g]->size()));
        for (const Link& link : *groups[g])
            PutLink(out, linkBase + size_t(nLink++) * kLinkSize, link, fill);
    }
    return nLink;
}

std::vector<uint8_t> Write(const std::vector<Page>& pages)
{
    size_t nSize = 16 + pages.size() * kMapSize;
    for (const Page& p : pages)
        nSize += p.areas.size() * kAreaSize + LinkCount(p) * kLinkSize;
    std::vector<uint8_t> out(nSize, 0);
    std::memcpy(out.data(), "WMAPV1.0", 8);
    Put32(out, 8, uint32_t(pages.size()));
    Put32(out, 12, 16);
    size_t areaAt = 16 + pages.size() * kMapSize;
    size_t linkAt = areaAt;
    for (const Page& p : pages)
        linkAt += p.areas.size() * kAreaSize;
    for (size_t i = 0; i < pages.size(); i++) {
        const Page& p = pages[i];
        size_t at = 16 + i * kMapSize;
        std::memset(&out[at], p.fill, kMapSize);
        PutText(out, at, p.background, 8);
        Put32(out, at + 32, uint32_t(p.areas.size()));
        Put32(out, at + 36, uint32_t(areaAt));
        Put32(out, at + 40, uint32_t(linkAt));
        Put32(out, at + 44, LinkCount(p));
        PutText(out, at + 48, p.icons, 8);
        uint32_t nLink = 0;
        for (const Area& a : p.areas) {
            nLink = PutArea(out, areaAt, linkAt, nLink, a, p.fill);
            areaAt += kAreaSize;
        }
        linkAt += size_t(nLink) * kLinkSize;
    }
    return out;
}

}  // namespace wmp_writer
