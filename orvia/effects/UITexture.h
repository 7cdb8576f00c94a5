#pragma once
// A picture for scripts: loaded from a local file at once, or downloaded once into a local file
// and then loaded over frames, handed out as a texture or a sprite. It frees its picture when the
// script lets go of it. Files go through FileHelper, so they stay inside the application's folders.

#include "platform/engine/Delegate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"

#include <memory>
#include <string>

namespace Orvia
{

class UITexture : public std::enable_shared_from_this<UITexture>
{
public:
    UITexture() = default;
    ~UITexture();
    UITexture(const UITexture&) = delete;
    UITexture& operator=(const UITexture&) = delete;

    // Reads and decodes the file now. True when a picture is held afterwards: a file that yields
    // no bytes leaves the picture held before; bytes that do not decode leave none.
    bool Load(const std::string& file);
    // Reads `path` over frames, downloading `url` into it first when it does not exist, then
    // calls `onComplete`. A read that fails calls nothing and keeps the picture held before.
    // Needs the object to be held by a shared pointer (as scripts hold it).
    void Load(const std::string& url, const std::string& path, Engine::Action onComplete);
    // Stops a pending read and frees the picture and its sprite.
    void Unload();
    void OnLuaGC() { Unload(); }

    Engine::Texture* texture() const { return _tex.Get(); }
    // Made on first use over the whole picture (pivot at the centre, 100 pixels per unit).
    Engine::Sprite* sprite();
    bool ready() const { return bool(_tex); }

private:
    static Engine::Routine _LoadTexture(std::weak_ptr<UITexture> self, std::string path, Engine::Action onComplete);
    void StartRead(const std::string& path, Engine::Action onComplete);
    void StopRead();
    // A new picture replaces the old one, whose texture and sprite go.
    void SetPicture(Engine::Texture* texture);

    Engine::Ref<Engine::Texture> _tex;
    Engine::Ref<Engine::Sprite> _sprite;
    Engine::RoutineHandle _routine;
    unsigned m_Generation = 0; // bumped by Unload, so a download finishing later starts no read
};

} // namespace Orvia
