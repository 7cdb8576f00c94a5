/*
 * Holds one picture and the sprite made from it, filled either by decoding a file in place or by a
 * routine that reads it over frames. Both ways end in SetPicture, which destroys the previous
 * texture and sprite. Downloads and routines keep only a weak reference, so a pending load does
 * not keep the object alive.
 */
#include "orvia/effects/UITexture.h"

#include "orvia/assets/FileHelper.h"
#include "orvia/host/OrviaHelper.h"

#include "platform/engine/Log.h"
#include "platform/engine/render/TextureRequest.h"

namespace Orvia
{

UITexture::~UITexture() { Unload(); }

void UITexture::SetPicture(Engine::Texture* texture)
{
    // The sprite goes before the texture it was cut from. It goes even when the same texture is
    // set again, and sprite() then makes a new one on demand.
    if (_sprite)
        Engine::Object::DestroyImmediate(_sprite.Get());
    _sprite.Reset();
    if (_tex && _tex.Get() != texture)
        Engine::Object::DestroyImmediate(_tex.Get());
    _tex = texture;
}

bool UITexture::Load(const std::string& file)
{
    std::optional<std::vector<uint8_t>> bytes = FileHelper::ReadBytes(file);
    if (bytes && !bytes->empty())
    {
        auto* texture = Engine::Object::Create<Engine::Texture>(2, 2, Engine::TextureFormat::RGBA32, false);
        texture->SetWrapMode(Engine::WrapMode::Clamp);
        std::string error;
        if (texture->LoadImage(*bytes, &error))
        {
            SetPicture(texture);
        }
        else
        {
            Engine::Object::DestroyImmediate(texture);
            Engine::Log::Warning("UITexture.Load: " + file + ": " + error);
            SetPicture(nullptr);
        }
    }
    return bool(_tex);
}

void UITexture::Load(const std::string& url, const std::string& path, Engine::Action onComplete)
{
    // Checked now, so that a path outside the application's folders is the caller's error.
    FileHelper::Resolve(path, true);
    StopRead();
    if (FileHelper::ExistsFile(path))
    {
        StartRead(path, std::move(onComplete));
        return;
    }
    // The generation is copied when the download starts. If it was 3 and Unload has since made it
    // 4, the finished download starts no read and onComplete is not called.
    std::weak_ptr<UITexture> self = weak_from_this();
    unsigned generation = m_Generation;
    FileHelper::Download(
        url, path,
        [self, generation, path, onComplete] {
            auto me = self.lock();
            if (me && me->m_Generation == generation)
                me->StartRead(path, onComplete);
        },
        {}, {});
}

void UITexture::StartRead(const std::string& path, Engine::Action onComplete)
{
    // A download can finish many frames after it was asked for, when another read may be running,
    // so that one is stopped first.
    StopRead();
    _routine = OrviaHelper::StartRoutine(_LoadTexture(weak_from_this(), FileHelper::Resolve(path, false), std::move(onComplete)));
}

void UITexture::StopRead()
{
    if (_routine)
        OrviaHelper::StopRoutine(_routine);
    _routine = {};
}

Engine::Routine UITexture::_LoadTexture(std::weak_ptr<UITexture> self, std::string url, Engine::Action onComplete)
{
    if (url.rfind("file://", 0) != 0)
        url = "file://" + url;
    auto request = Engine::TextureRequest::GetTexture(url);
    request->SetTimeout(30);
    // Released however the routine ends, also when it is stopped early.
    struct Release
    {
        std::shared_ptr<Engine::TextureRequest> request;
        ~Release() { request->Dispose(); }
    } release{request};
    request->SendWebRequest();
    co_await std::static_pointer_cast<Engine::AsyncOperation>(request);
    auto me = self.lock();
    if (!me)
        co_return;
    // Cleared before the callback, because onComplete may call Load and store a new handle here,
    // and StopRead must not be given the routine that is now finishing.
    me->_routine = {};
    if (request->IsNetworkError() || request->IsProtocolError())
    {
        Engine::Log::Warning("UITexture: " + request->GetError());
        co_return;
    }
    me->SetPicture(request->TakeTexture());
    if (onComplete)
        onComplete();
}

Engine::Sprite* UITexture::sprite()
{
    if (!_sprite && _tex)
    {
        Engine::Texture* t = _tex.Get();
        _sprite = Engine::Sprite::Create(t, Engine::Rect(0, 0, float(t->GetWidth()), float(t->GetHeight())), {0.5f, 0.5f}, 100.0f);
    }
    return _sprite.Get();
}

void UITexture::Unload()
{
    ++m_Generation;
    StopRead();
    SetPicture(nullptr);
}

} // namespace Orvia
