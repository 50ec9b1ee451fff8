// SPDX-License-Identifier: MIT
#include "platform/documents/cups/cups_media.h"

#include <algorithm>
#include <cstdio>

#include "platform/documents/cups/cups_connection.h"

namespace {

// CUPS gives lengths in hundredths of a millimetre.
int32_t unitsOfHundredthsMm(int hundredths) { return escp::unitsOfMillimetres(hundredths / 100.0); }

struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

int memberNumber(ipp_t* collection, const char* name) {
    ipp_attribute_t* member = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return member ? ippGetInteger(member, 0) : -1;
}

// The queue's own default: media-col-default, which the scheduler makes from the PPD's
// default page size and its ImageableArea.
bool queueDefaultMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) {
    ipp_attribute_t* col = cupsFindDestDefault(http, dest, info, "media-col");
    ipp_t* media = col ? ippGetCollection(col, 0) : nullptr;
    ipp_attribute_t* sizeAttribute = media ? ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* dimensions = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
    if (!dimensions) return false;
    size.width = memberNumber(dimensions, "x-dimension");
    size.length = memberNumber(dimensions, "y-dimension");
    size.left = std::max(0, memberNumber(media, "media-left-margin"));
    size.top = std::max(0, memberNumber(media, "media-top-margin"));
    size.right = std::max(0, memberNumber(media, "media-right-margin"));
    size.bottom = std::max(0, memberNumber(media, "media-bottom-margin"));
    ipp_attribute_t* name = cupsFindDestDefault(http, dest, info, "media");
    std::snprintf(size.media, sizeof size.media, "%s", name ? ippGetString(name, 0, nullptr) : "");
    return size.width > 0 && size.length > 0;
}

// lpoptions keeps the name as the user typed it: a PWG name, a legacy one ("A4") or a PPD's.
std::string pwgNameOf(const char* name) {
    if (pwgMediaForPWG(name)) return name;
    if (const pwg_media_t* media = pwgMediaForLegacy(name)) return media->pwg;
    if (const pwg_media_t* media = pwgMediaForPPD(name)) return media->pwg;
    return name;
}

// The media saved for the queue with lpoptions, else the queue's own default. The user may
// have saved it as media=A4 or by the PPD's own name, PageSize=A4; lp sends either as it is
// and the queue prints on it. (libcups's cupsGetDestMediaDefault looks only at a saved media
// and otherwise answers Letter, A4 or the first size the queue has, whatever its default is.)
bool defaultMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) {
    for (const char* option : {"media", "PageSize"}) {
        const char* saved = cupsGetOption(option, dest->num_options, dest->options);
        if (saved &&
            cupsGetDestMediaByName(http, dest, info, pwgNameOf(saved).c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
            size.width > 0 && size.length > 0)
            return true;
    }
    return queueDefaultMedia(http, dest, info, size);
}

}  // namespace

QueueMediaAnswer readQueueMedia(const std::string& queue) {
    QueueMediaAnswer answer;
    const CupsHttp http = connectToScheduler();
    if (!http) return answer;
    const CupsDest dest = namedQueue(http.get(), queue);
    if (!dest) return answer;
    answer.queueFound = true;
    const std::unique_ptr<cups_dinfo_t, DestInfoFree> info(cupsCopyDestInfo(http.get(), dest.get()));
    cups_size_t size{};
    if (!info || !defaultMedia(http.get(), dest.get(), info.get(), size)) {
        answer.reason = info ? "it names no default media" : cupsReason();
        return answer;
    }
    QueueMedia media;
    media.name = size.media;
    media.size = {unitsOfHundredthsMm(size.width), unitsOfHundredthsMm(size.length)};
    media.left = unitsOfHundredthsMm(size.left);
    media.top = unitsOfHundredthsMm(size.top);
    media.right = unitsOfHundredthsMm(size.right);
    media.bottom = unitsOfHundredthsMm(size.bottom);
    answer.media = media;
    return answer;
}
