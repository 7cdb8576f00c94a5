// Script names "Orvia.FileHelper" and "HttpRequest". Bytes are Lua strings; a refused path or a
// file error is a script error.

#include "orvia/assets/FileHelper.h"
#include "orvia/assets/HttpRequest.h"
#include "orvia/assets/WebRequest.h"

#include "platform/lua/LuaRegistry.h"

#include <stdexcept>

namespace Orvia
{
namespace
{

// Copies by length, so zero bytes inside a Lua string are kept.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Wraps the C++ functions in lambdas because default arguments are not part of a function's type:
// Download is therefore registered for five, six and seven arguments, and the shorter forms fall
// back on the C++ defaults, an empty MD5 and a limit of 0.
LUABIND_REGISTER(RegisterFileHelper)
{
    using F = FileHelper;
    // The two hash functions need different script names: a path and a byte buffer both arrive as
    // Lua strings, so the argument type could not choose between them.
    r.Class<F>("Orvia.FileHelper")
        .Static("GetMD5Hash", [](const std::string& path) { return F::GetMD5Hash(path); })
        .Static("GetMD5HashOfBytes", [](const std::string& bytes) { return F::GetMD5Hash(Bytes(bytes)); })
        .Static("ReadBytes",
                [](const std::string& path) -> std::optional<std::string> {
                    auto b = F::ReadBytes(path);
                    // Keeps a missing file distinct from an empty one, which gives an empty
                    // string.
                    if (!b)
                        return std::nullopt;
                    return std::string(b->begin(), b->end());
                })
        .Static("ReadString", [](const std::string& path) { return F::ReadString(path); })
        .Static("WriteBytes",
                [](const std::string& path, const std::string& data) { F::WriteBytes(path, Bytes(data)); })
        .Static("WriteString", [](const std::string& path, const std::string& text) { F::WriteString(path, text); })
        .Static("AppendText", [](const std::string& path, const std::string& text) { F::AppendText(path, text); })
        .Static("ExistsFile", [](const std::string& path) { return F::ExistsFile(path); })
        .Static("ExistsDirectory", [](const std::string& path) { return F::ExistsDirectory(path); })
        .Static("DeleteFile", [](const std::string& path) { F::DeleteFile(path); })
        .Static("DeleteDirectory", [](const std::string& path, bool recursive) { F::DeleteDirectory(path, recursive); })
        .Static("Length", [](const std::string& path) { return F::Length(path); })
        .Static("Download", [](const std::string& url, const std::string& path, const F::CompleteAction& done,
                               const F::ErrorAction& error,
                               const F::BytesAction& progress) { F::Download(url, path, done, error, progress); })
        .Static("Download", [](const std::string& url, const std::string& path, const F::CompleteAction& done,
                               const F::ErrorAction& error, const F::BytesAction& progress,
                               const std::string& md5) { F::Download(url, path, done, error, progress, md5); })
        .Static("Download",
                [](const std::string& url, const std::string& path, const F::CompleteAction& done,
                   const F::ErrorAction& error, const F::BytesAction& progress, const std::string& md5,
                   double maxBytes) {
                    // Written as a negated comparison so that NaN is refused too. The upper bound
                    // is 2^53, up to which a double holds every whole number exactly.
                    if (!(maxBytes >= 0) || maxBytes > 9007199254740992.0)
                        throw std::invalid_argument("FileHelper.Download: maxBytes must be 0 or a positive number");
                    // The check above keeps the value within the range of uint64_t, outside which
                    // the conversion would be undefined. A fraction is cut off, so 1.9 becomes 1.
                    F::Download(url, path, done, error, progress, md5, uint64_t(maxBytes));
                })
        .StaticProperty("temporaryPath", [] { return F::temporaryPath(); });

    r.Class<HttpRequest>("HttpRequest")
        .Static("Post",
                [](const std::string& url, const std::string& body, const HttpRequest::ResponseAction& onResponse) {
                    HttpRequest::Post(url, Bytes(body), onResponse);
                })
        .StaticProperty(
            "maxAnswerBytes", [] { return double(WebRequest::GetMaxAnswerBytes()); },
            [](double bytes) {
                // Unlike the download limit, 0 is refused here, and so is 0.5, which the
                // conversion would turn into 0. NaN fails the comparison as well.
                if (!(bytes >= 1) || bytes > 9007199254740992.0)
                    throw std::invalid_argument("HttpRequest.maxAnswerBytes must be a positive number");
                // Set through a static function, so the limit is not tied to a single request.
                WebRequest::SetMaxAnswerBytes(uint64_t(bytes));
            });
}

} // namespace
} // namespace Orvia
