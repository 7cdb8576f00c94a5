/*
 * Queues picture requests and completes them together from a frame loop hook. SendWebRequest puts
 * the request in a shared list and installs the hook; FinishPending empties the list and runs
 * Finish on each, which reads the file, decodes it and sets either a texture or an error before
 * calling Complete. The texture belongs to the request until TakeTexture hands it over.
 */
#include "platform/engine/render/TextureRequest.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Texture.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace Engine
{

namespace
{
struct Pending
{
    std::vector<std::shared_ptr<TextureRequest>> requests;
    int hook = -1;
};
Pending& P()
{
    static Pending s_Pending;
    return s_Pending;
}
} // namespace

std::shared_ptr<TextureRequest> TextureRequest::GetTexture(std::string url)
{
    return std::shared_ptr<TextureRequest>(new TextureRequest(std::move(url)));
}

TextureRequest::~TextureRequest() { Dispose(); }

void TextureRequest::SendWebRequest()
{
    if (m_Sent)
        return;
    m_Sent = true;
    // The list shares ownership, so a request survives until it finishes even if the caller drops
    // it.
    P().requests.push_back(shared_from_this());
    // Removing the earlier hook first keeps a single one installed, however many requests are
    // sent.
    FrameLoop::RemoveHook(P().hook);
    P().hook = FrameLoop::AddHook(FrameStage::Update, "TextureRequest", &TextureRequest::FinishPending, -90);
}

void TextureRequest::FinishPending()
{
    // The list is moved out before the loop, so a request sent while others complete joins the
    // next batch instead of disturbing this iteration.
    auto requests = std::move(P().requests);
    P().requests.clear();
    for (auto& r : requests)
        r->Finish();
}

void TextureRequest::Finish()
{
    const std::string scheme = "file://";
    if (m_Url.compare(0, scheme.size(), scheme) != 0)
    {
        m_NetworkError = true;
        m_Error = "only file:// locations can be fetched here: " + m_Url;
        Complete();
        return;
    }
    std::string path = m_Url.substr(scheme.size());
    std::vector<uint8_t> bytes;
    std::string readError;
    if (!ImageFile::ReadFile(path, bytes, readError))
    {
        m_NetworkError = true;
        m_Error = "cannot read " + readError;
        Complete();
        return;
    }
    auto* texture = Object::Create<Texture>(2, 2, TextureFormat::RGBA32, false);
    std::string error;
    if (!texture->LoadImage(bytes, &error))
    {
        Object::DestroyImmediate(texture);
        m_ProtocolError = true;
        m_Error = path + ": " + error;
    }
    else
    {
        m_Texture = texture;
    }
    Complete();
}

Texture* TextureRequest::TakeTexture()
{
    Texture* t = m_Texture.Get();
    // Letting go of the reference keeps Dispose, and so the destructor, from destroying a texture
    // the caller now holds.
    m_Texture.Reset();
    return t;
}

void TextureRequest::Dispose()
{
    if (Texture* t = m_Texture.Get())
        Object::DestroyImmediate(t);
    m_Texture.Reset();
}

} // namespace Engine
