#pragma once
// The engine's texture download request: fetches a picture from a location and decodes it into
// a texture, finishing in a later frame's Update stage. Headless it serves "file://" locations
// (read from disk); any other scheme ends with a network error. A file that cannot be read is a
// network error; bytes that are not a PNG or JPEG picture are a protocol error. Disposing the
// request destroys a received texture that nobody took.

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Ref.h"

#include <memory>
#include <string>

namespace Engine
{

class Texture;

class TextureRequest : public AsyncOperation, public std::enable_shared_from_this<TextureRequest>
{
public:
    static std::shared_ptr<TextureRequest> GetTexture(std::string url);
    ~TextureRequest() override;

    const std::string& GetUrl() const { return m_Url; }
    // Seconds after which an unfinished request fails (0: no limit).
    int GetTimeout() const { return m_Timeout; }
    void SetTimeout(int seconds) { m_Timeout = seconds > 0 ? seconds : 0; }
    // Starts it (once); it completes in a later frame.
    void SendWebRequest();

    bool IsNetworkError() const { return m_NetworkError; }
    bool IsProtocolError() const { return m_ProtocolError; }
    const std::string& GetError() const { return m_Error; }
    // The received texture, handed over to the caller (null before success or when taken).
    Texture* TakeTexture();
    // Releases what the request still holds.
    void Dispose();

    // Completes every request sent so far (tests; the frame loop does it otherwise).
    static void FinishPending();

private:
    explicit TextureRequest(std::string url) : m_Url(std::move(url)) {}
    void Finish();

    std::string m_Url;
    int m_Timeout = 0;
    bool m_Sent = false;
    bool m_NetworkError = false;
    bool m_ProtocolError = false;
    std::string m_Error;
    Ref<Texture> m_Texture;
};

} // namespace Engine
