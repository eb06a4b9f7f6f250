// The online service's replies on arbitrary bytes, read as the coins dialogs read them: a
// check-in time, a coupon grant and an own code are taken only in their exact forms, and a body
// fed to the reply cap in arbitrary pieces is kept whole up to the cap and dropped past it.
// fuzz-links: wundo_game
#include "FuzzSupport.h"

#include "Classes/ServiceReplies.h"
#include "engine/platform/HttpResponse.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    const std::string body(reinterpret_cast<const char*>(data), size);

    if (auto time = serviceTimeFromReply(body)) {
        fuzzsupport::require(allDigits(body) && std::to_string(*time) == body,
                             "a check-in time is the reply's digits");
        fuzzsupport::require(*time >= 1577836800 && *time < 4102444800,
                             "a check-in time lies from 2020 to 2099");
    }
    for (int ceiling : {1, 1000, 2147483647}) {
        if (auto coins = couponCoinsFromReply(body, ceiling)) {
            fuzzsupport::require(allDigits(body), "a grant is digits only");
            fuzzsupport::require(*coins >= 1 && *coins <= ceiling, "a grant is 1 to the ceiling");
        }
    }
    fuzzsupport::require(!couponCoinsFromReply("0", 1000), "\"0\" grants nothing");
    if (isCouponCode(body)) {
        fuzzsupport::require(body.size() == 8 && std::all_of(body.begin(), body.end(),
                                                             [](char c) {
                                                                 return (c >= '0' && c <= '9') ||
                                                                        (c >= 'a' && c <= 'z') ||
                                                                        (c >= 'A' && c <= 'Z');
                                                             }),
                             "an own code is 8 letters and digits");
    }

    // The first byte sets the cap, the rest comes in pieces as long as the bytes say.
    if (size == 0) return 0;
    const size_t cap = data[0] * 4;
    sugar::ReplyBody reply(cap);
    size_t at = 1;
    bool open = true;
    while (at < size && open) {
        const size_t piece = std::min<size_t>(size - at, 1 + data[at] % 64);
        open = reply.append(body.data() + at, piece);
        at += piece;
    }
    const size_t fed = at - 1;
    fuzzsupport::require(reply.overflowed() == (fed > cap), "the cap is passed exactly when over");
    const std::string kept = reply.take();
    fuzzsupport::require(reply.overflowed() ? kept.empty() : kept == body.substr(1, fed),
                         "a body within the cap is kept whole, one past it is dropped");
    return 0;
}
