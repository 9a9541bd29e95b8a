// Feeds request heads through the server's strict head reader, the way the connection watch
// does: the input up to its first blank line, which is added when missing. Besides crashes and
// sanitizer reports it checks what an accepted head promises the watch.
#include "server/http/RequestHead.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray head(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end = head.indexOf("\r\n\r\n");
    head = end >= 0 ? head.left(end + 4) : head + "\r\n\r\n";
    const gw::RequestHead h = gw::RequestHead::read(head);
    const gw::RequestHead again = gw::RequestHead::read(head);
    if (h.refusal.has_value() != again.refusal.has_value() || h.length != again.length ||
        h.close != again.close || h.upgrade != again.upgrade) {
        fail("two readings differ");
    }
    if (h.refusal) {
        const int status = h.refusal->status;
        if (status != 400 && status != 411 && status != 413) {
            fail("unexpected refusal status");
        }
        return 0;
    }
    if (h.length < 0 || h.length > gw::RequestHead::MAX_BODY_BYTES) {
        fail("accepted a body size outside the limit");
    }
    if (h.upgrade && h.length != 0) {
        fail("accepted an upgrade with a body");
    }
    const qsizetype line_end = head.indexOf("\r\n");
    if (!head.left(line_end).endsWith(" HTTP/1.1") && !head.left(line_end).endsWith(" HTTP/1.0")) {
        fail("accepted a request line without a known version");
    }
    if (head.indexOf("\n ") >= 0 || head.indexOf("\n\t") >= 0) {
        fail("accepted a folded header");
    }
    return 0;
}
