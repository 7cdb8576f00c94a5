/*
 * Holds one decoded picture and the sprite made from it, and replaces both through SetPicture. The
 * one-argument Load decodes within the call. The other Load downloads the file if it is missing,
 * then StartRead launches _LoadTexture, which waits a frame before reading. Pending work holds
 * only weak pointers, so it does not keep the object alive, and Unload cancels it.
 */
#include "orvia/effects/UITexture.h"

#include "orvia/assets/FileHelper.h"
#include "orvia/core/OrviaHelper.h"

#include "platform/engine/Log.h"

namespace Orvia
{

UITexture::~UITexture() { Unload(); }

void UITexture::SetPicture(Engine::Texture* texture)
{
    // The sprite goes first because it was built on the old texture. Passing the texture already
    // held keeps it and drops only the sprite, which is then made again on demand.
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
    std::weak_ptr<UITexture> self = weak_from_this();
    // If Unload runs during the download, the counter moves on, say from 0 to 1, and the finished
    // download finds 0 no longer current.
    unsigned generation = m_Generation;
    FileHelper::Download(url, path,
                         [self, generation, path, onComplete] {
                             auto me = self.lock();
                             if (me && me->m_Generation == generation)
                                 me->StartRead(path, onComplete);
                         },
                         {}, {});
}

void UITexture::StartRead(const std::string& path, Engine::Action onComplete)
{
    // Needed here as well as in Load, since another read may have started while a download was
    // running.
    StopRead();
    FileHelper::Resolve(path, false); // a path outside the folders is the caller's error, now
    _routine = OrviaHelper::StartRoutine(_LoadTexture(weak_from_this(), path, std::move(onComplete)));
}

void UITexture::StopRead()
{
    if (_routine)
        OrviaHelper::StopRoutine(_routine);
    _routine = {};
}

// The parameters are taken by value because the coroutine outlives its caller's arguments;
// references would dangle after the wait.
Engine::Routine UITexture::_LoadTexture(std::weak_ptr<UITexture> self, std::string path, Engine::Action onComplete)
{
    // Read a frame later, as a fetch would be, and through the application's folders, so that
    // a link planted in them cannot show a file from elsewhere.
    co_await Engine::NextFrame();
    auto me = self.lock();
    if (!me)
        co_return;
    // Cleared while this routine is running, so that an Unload or Load called from onComplete does
    // not try to stop it.
    me->_routine = {};
    std::optional<std::vector<uint8_t>> bytes;
    try
    {
        bytes = FileHelper::ReadBytes(path);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Warning(std::string("UITexture: ") + e.what());
        co_return;
    }
    if (!bytes)
    {
        Engine::Log::Warning("UITexture: cannot read " + path);
        co_return;
    }
    auto* texture = Engine::Object::Create<Engine::Texture>(2, 2, Engine::TextureFormat::RGBA32, false);
    std::string error;
    if (!texture->LoadImage(*bytes, &error))
    {
        Engine::Object::DestroyImmediate(texture);
        Engine::Log::Warning("UITexture: " + path + ": " + error);
        co_return;
    }
    // Stored before the callback runs, so the callback already sees the new picture.
    me->SetPicture(texture);
    if (onComplete)
        onComplete();
}

Engine::Sprite* UITexture::sprite()
{
    // Without a picture this returns null. A 200 x 100 picture gives a sprite of 2 x 1 units.
    if (!_sprite && _tex)
    {
        Engine::Texture* t = _tex.Get();
        _sprite = Engine::Sprite::Create(t, Engine::Rect(0, 0, float(t->GetWidth()), float(t->GetHeight())),
                                         {0.5f, 0.5f}, 100.0f);
    }
    return _sprite.Get();
}

void UITexture::Unload()
{
    // StopRead cancels only a started read; the counter is what disarms a download still under
    // way.
    ++m_Generation;
    StopRead();
    SetPicture(nullptr);
}

} // namespace Orvia
