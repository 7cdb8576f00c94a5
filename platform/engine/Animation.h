#pragma once
// The engine's simple (legacy) animation as effects drive it: a default clip of a length that
// plays once or loops, with play and stop. With a clip asset (SetClip) it takes the clip's name,
// length and looping, and samples the clip's curves on its object every frame it plays; without
// one it keeps the playback state only.

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"

#include <string>

namespace Engine
{

class Animation : public Component
{
    ENGINE_TYPE(Animation, Component, "Animation")

public:
    const std::string& GetClipName() const { return m_Clip; }
    void SetClipName(std::string name) { m_Clip = std::move(name); }
    AnimationClip* GetClip() const { return m_ClipAsset.Get(); }
    void SetClip(AnimationClip* clip);
    float GetClipLength() const { return m_Length; }
    void SetClipLength(float seconds);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }

    // Shows the clip at `seconds` now (playing or not).
    void Sample(float seconds);
    // Plays the default clip from its start; false when there is none.
    bool Play();
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    // Seconds into the clip. Setting it jumps there (kept to the clip's length, or to its cycle
    // when it loops) and shows the clip at that time; playing goes on from there.
    float GetTime() const { return float(m_Time); }
    void SetTime(float seconds);
    // How fast the time runs when it plays (1: as the clip is written; 0 holds it).
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);

protected:
    void Start() override;
    void Update() override;

private:
    std::string m_Clip;
    Ref<AnimationClip> m_ClipAsset;
    float m_Length = 1.0f;
    bool m_Loop = false;
    bool m_PlayAutomatically = true;
    bool m_Playing = false;
    double m_Time = 0;
    float m_Speed = 1.0f;

    double Period() const;
};

} // namespace Engine
