// The request a later start sends to the running instance: whatever the
// bytes, the parser either waits for more, refuses, or gives an absolute
// folder and names that encode back to exactly the bytes received and are
// made absolute against that folder; and every shorter start of a whole
// request is only waited on, never acted on.
#include "app/instance.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const app::ParsedRequest parsed = app::parseRequest(bytes);
    if (parsed.status != app::ParsedRequest::Status::Complete) {
        check(parsed.request.files.empty());
        return 0;
    }
    check(parsed.request.folder.startsWith('/') && !parsed.request.folder.contains('\0'));
    for (const QByteArray& file : parsed.request.files)
        check(!file.contains('\0'));
    for (const QByteArray& file : parsed.request.absoluteFiles())
        check(file.startsWith('/') && !file.contains("/../") && !file.endsWith("/.."));
    check(app::encodeRequest(parsed.request) == bytes);
    for (const qsizetype cut : {qsizetype(0), bytes.size() / 2, bytes.size() - 1})
        check(app::parseRequest(bytes.left(cut)).status == app::ParsedRequest::Status::Incomplete);
    // More after a whole request is never taken for it.
    check(app::parseRequest(bytes + 'x').status == app::ParsedRequest::Status::Invalid);
    return 0;
}
