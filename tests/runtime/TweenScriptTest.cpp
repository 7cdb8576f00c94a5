// What scripts see: the facade's creators and defaults, checked handles, bad arguments.

#include "TweenFacadeFixture.h"

#include "orvia/runtime/OrviaTweenAnimation.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Image.h"
#include "platform/lua/LuaServer.h"

#include <memory>
#include <string>
#include <vector>

using Orvia::OrviaTween;

namespace
{

// Runs Lua chunks against a real server, with the globals rect, image, camera, step and Ease ready
// for use. The C++ side keeps raw pointers to the same components, so a test can drive the tween
// from script and check the result natively.
class ScriptTest : public TweenFacadeFixture
{
protected:
    void SetUp() override
    {
        TweenFacadeFixture::SetUp();
        // Keeps the text of error lines for the test. The lambda captures the fixture, so TearDown
        // must remove the hook before the fixture is gone.
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            if (level == Engine::LogLevel::Error)
                m_Errors.push_back(std::string(message));
            return true;
        });
        m_Server = std::make_unique<LuaBind::LuaServer>();
        // A large number of classes per tick lets the server finish its setup within the few ticks
        // of the loop below; no script may run before it is ready.
        m_Server->SetClassesPerTick(1000);
        m_Server->Init({}, {});
        for (int i = 0; i < 4 && !m_Server->IsReady(); ++i)
            m_Server->Tick(0.0f);
        ASSERT_TRUE(m_Server->IsReady());
        LuaBind::LuaRegistrar r(m_Server->L());
        // Lets a script advance frames in the middle of a chunk, so it can check a tween halfway
        // and still hold its locals and handles.
        r.Function("step", [this](float dt, int frames) { Step(dt, frames); });
        m_Rect = MakeRect("Rect");
        m_Server->State().Set("rect", m_Rect);
        m_Image = Engine::SceneObject::CreateWithRectangle("Image")->AddComponent<Engine::Image>();
        // Passed as the base Component pointer, yet scripts still reach Image members such as
        // color, so the binding has to go by the object's real type.
        m_Server->State().Set("image", static_cast<Engine::Component*>(m_Image));
        m_Camera = Engine::SceneObject::Create("Camera")->AddComponent<Engine::Camera>();
        m_Server->State().Set("camera", static_cast<Engine::Component*>(m_Camera));
        Run("Ease = Orvia.Tweening.Ease");
    }
    void TearDown() override
    {
        // The server goes first, while the log hook and the engine fixture are still there for
        // whatever its shutdown does. The hook is removed next, because it points at this fixture.
        m_Server.reset();
        Engine::Log::SetHook(nullptr);
        TweenFacadeFixture::TearDown();
    }

    LuaBind::LuaValue Run(const std::string& code) { return m_Server->State().doString(code, "test"); }
    // Runs code that has to raise and returns the error text. If nothing is raised, the test is
    // marked as failed but goes on with an empty string, so a following text check fails as well.
    std::string Fail(const std::string& code)
    {
        try
        {
            Run(code);
        }
        catch (const LuaBind::LuaException& e)
        {
            return e.what();
        }
        ADD_FAILURE() << "no error from: " << code;
        return {};
    }

    std::unique_ptr<LuaBind::LuaServer> m_Server;
    Engine::RectangleTransform* m_Rect = nullptr;
    Engine::Image* m_Image = nullptr;
    Engine::Camera* m_Camera = nullptr;
    std::vector<std::string> m_Errors;
};

// Searches for a piece of text and prints the whole text on failure. The haystack is written twice
// in the expansion, so pass a plain variable and not a call with side effects.
#define EXPECT_CONTAINS(haystack, needle) EXPECT_NE(std::string(haystack).find(needle), std::string::npos) << (haystack)

// Pins the numeric values as well as the names, because scripts may pass plain numbers where an
// enum is expected. Renumbering an enum on the C++ side would change what such scripts mean.
TEST_F(ScriptTest, NamesAndNumbersScriptsSee)
{
    EXPECT_TRUE(Run(R"(
        local T = Orvia.Tweening
        return T.Ease.Linear == 1 and T.Ease.FlashInOut == 35 and T.Ease.BounceOut == 30
           and T.LoopType.Yoyo == 1 and T.UpdateType.Fixed == 2 and T.RotateMode.LocalAxisAdd == 3
           and T.PathType.CatmullRom == 1 and T.PathMode.Sidescroller2D == 3
           and T.Tween ~= nil and T.Tweener ~= nil and T.Sequence ~= nil
           and OrviaTween ~= nil and Orvia.OrviaTweenAnimation ~= nil)")
                    .Truthy());
}

// The first tween lasts 0.2 s and four frames of 0.1 s end it, so its handle is stale when the
// second tween is made. The pcall shows that using the old handle leaves the new tween playing,
// and the final unprotected old:Kill() raises the error that Fail returns.
TEST_F(ScriptTest, StaleHandleIsAnErrorAndNeverReachesTheNextTween)
{
    std::string message = Fail(R"(
        local kills = 0
        local old = OrviaTween.DOAnchorPos(rect, 10, 10, 0.2):OnKill(function() kills = kills + 1 end)
        step(0.1, 4)
        assert(kills == 1, "kills " .. kills)
        local new = OrviaTween.DOAnchorPos(rect, 0, 0, 1)
        assert(new ~= old, "the new tween came as the old userdata")
        local ok = pcall(old.Pause, old)
        assert(not ok, "a stale handle paused something")
        assert(new:IsPlaying(), "the stale handle reached the new tween")
        old:Kill()
    )");
    EXPECT_CONTAINS(message, "attempt to use a dead Orvia.Tweening.Tweener");
    // The second tween has not been stepped yet, so the rect still stands at the end value of the
    // first one.
    EXPECT_EQ(m_Rect->GetAnchoredPosition(), Engine::Vector2(10, 10));
    // Only 0.2 s of the second tween's 1 s pass, so it must still be found by its target if the
    // stale calls left it alone.
    Step(0.1f, 2);
    EXPECT_TRUE(OrviaTween::IsTweening(static_cast<const Engine::Object*>(m_Rect)));
}

// Each setter must return the very same userdata, or the comparison with t fails. One frame of
// 0.25 s is half of the first 0.5 s loop, so a linear move to 100 stands at 50. Four more frames
// reach 1.25 s, past both loops; the second loop runs backwards and ends at 0. OnStepComplete
// fires once a loop, hence two steps before complete and kill.
TEST_F(ScriptTest, ChainingReturnsTheSameHandleAndCallbacksRun)
{
    EXPECT_EQ(Run(R"(
        local events = {}
        local t = OrviaTween.DOAnchorPosX(rect, 100, 0.5)
        local same = t:SetEase(Ease.Linear):SetId("slide"):SetLoops(2, Orvia.Tweening.LoopType.Yoyo)
            :OnStart(function() events[#events + 1] = "start" end)
            :OnStepComplete(function() events[#events + 1] = "step" end)
            :OnComplete(function() events[#events + 1] = "complete" end)
            :OnKill(function() events[#events + 1] = "kill" end)
        assert(same == t)
        step(0.25, 1)
        local x = rect:GetAnchoredPosition()
        assert(math.abs(x - 50) < 0.01, "halfway " .. x)
        assert(OrviaTween.IsTweening("slide") and OrviaTween.IsTweening(rect))
        step(0.25, 4)
        assert(rect:GetAnchoredPosition() == 0, "yoyo back to the start")
        return table.concat(events, ",")
    )")
                  .AsString(),
              "start,step,step,complete,kill");
}

TEST_F(ScriptTest, EveryCreatorReachesItsEndValue)
{
    // Each call runs alone on fresh values; the check reads the end state after the tween.
    struct Case
    {
        const char* call;
        const char* check;
    };
    // Getters return several numbers and a Lua comparison takes the first, so select(2, ...) and
    // select(3, ...) pick y and z. The local move to 1.4 passes true for snapping and so ends on
    // 1. The 720 degree row folds the angle into -180 to 180, so 0, 360 and 720 all count as 0.
    const Case cases[] = {
        {"OrviaTween.DOMove(rect, 1, 2, 3, 0.5)", "select(3, rect:GetPosition()) == 3"},
        {"OrviaTween.DOLocalMove(rect, 1.4, 2, 3, 0.5, true)", "rect:GetLocalPosition() == 1"},
        {"OrviaTween.DOMoveY(rect, 5, 0.5)", "select(2, rect:GetPosition()) == 5"},
        {"OrviaTween.DOLocalMoveZ(rect, -2, 0.5)", "select(3, rect:GetLocalPosition()) == -2"},
        {"OrviaTween.DOScale(rect, 2, 0.5)", "select(3, rect:GetLocalScale()) == 2"},
        {"OrviaTween.DOScale(rect, 2, 3, 4, 0.5)", "select(2, rect:GetLocalScale()) == 3"},
        {"OrviaTween.DOScaleX(rect, 0.5, 0.5)", "rect:GetLocalScale() == 0.5"},
        {"OrviaTween.DORotate(rect, 0, 0, 90, 0.5)", "math.abs(select(3, rect:GetEulerAngles()) - 90) < 1e-3"},
        {"OrviaTween.DOLocalRotate(rect, 0, 720, 0, 0.5, Orvia.Tweening.RotateMode.FastBeyond360)",
         "math.abs(math.fmod(select(2, rect:GetLocalEulerAngles()) + 180, 360) - 180) < 1e-2"},
        {"OrviaTween.DOLocalPath(rect, { Engine.Vector3(10, 0, 0), Engine.Vector3(10, 10, 0) }, 0.5)",
         "select(2, rect:GetLocalPosition()) == 10"},
        {"OrviaTween.DOPath(rect, { Engine.Vector3(0, 0, 5) }, 0.5, Orvia.Tweening.PathType.CatmullRom)",
         "select(3, rect:GetPosition()) == 5"},
        {"OrviaTween.DOJumpAnchorPos(rect, 50, 0, 20, 2, 0.5)", "rect:GetAnchoredPosition() == 50"},
        {"OrviaTween.DOPunchAnchorPos(rect, 30, 0, 0.5)", "rect:GetAnchoredPosition() == 0"},
        {"OrviaTween.DOAnchorPosY(rect, 8, 0.5)", "select(2, rect:GetAnchoredPosition()) == 8"},
        {"OrviaTween.DOPivotX(rect, 0, 0.5)", "rect.pivot.x == 0 and rect.pivot.y == 0.5"},
        {"OrviaTween.DOAnchorMax(rect, 1, 1, 0.5)", "rect.anchorMax.x == 1"},
        {"OrviaTween.DONearClipPlane(camera, 2, 0.5)", "camera.nearClipPlane == 2"},
        {"OrviaTween.DOColor(camera, 0, 0, 1, 1, 0.5)", "camera.backgroundColor.b == 1"},
        {"OrviaTween.DOFade(image, 0.25, 0.5)", "image.color.a == 0.25"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Puts back position, rotation, scale, anchored position and pivot, so that no row starts
        // from the end value of the row before it.
        Run("rect:SetLocalPosition(0, 0, 0); rect:SetLocalEulerAngles(0, 0, 0); rect:SetLocalScale(1, 1, 1)\n"
            "rect:SetAnchoredPosition(0, 0); rect.pivot = Engine.Vector2(0.5, 0.5)");
        // Compares metatables with a throwaway ToFloat tween to show that each creator returns the
        // same kind of handle. A creator returning nothing or a sequence would fail here, before
        // its end value is looked at.
        Run(std::string("assert(OrviaTween.") + "IsTweening ~= nil); local t = " + c.call +
            "; assert(getmetatable(t) == getmetatable(OrviaTween.ToFloat(function() end, 0, 1, 1)))");
        // Eight frames of 0.1 s make 0.8 s, past the 0.5 s that each row uses.
        Step(0.1f, 8);
        EXPECT_TRUE(Run(std::string("return ") + c.check).Truthy());
        // The ToFloat tween above lasts 1 s and is still alive after 0.8 s. Clearing here keeps it
        // out of the next row.
        OrviaTween::Clear();
    }
}

// The component has no tween until a maker is set, and GetTween then returns one handle for as
// long as that tween lives. Completing it makes the handle dead, and the next GetTween call builds
// a new tween that is already playing.
TEST_F(ScriptTest, AnimationComponentHandsItsTweenToScripts)
{
    auto* animation = m_Rect->GetSceneObject()->AddComponent<Orvia::OrviaTweenAnimation>();
    m_Server->State().Set("animation", static_cast<Engine::Component*>(animation));
    EXPECT_TRUE(Run("return animation:GetTween() == nil").Truthy());
    Engine::Ref<Engine::RectangleTransform> ref(m_Rect);
    // The maker captures a Ref to the rect by value, so the getter and setter lambdas carry their
    // own copy and do not depend on locals of this test.
    animation->Animation().SetMaker([ref](TweenEngine::TweenManager& m, float d) {
        return m.To<float>([ref] { return ref->GetAnchoredPosition().x; },
                           [ref](float x) {
                               ref->SetAnchoredPosition({x, 0});
                           },
                           6.0f, d);
    });
    EXPECT_TRUE(Run(R"(
        local t = animation:GetTween()
        assert(t ~= nil and animation:GetTween() == t)
        t:Complete()
        assert(not pcall(t.Play, t), "the completed tween's handle is dead")
        local again = animation:GetTween()
        return again ~= t and again:IsPlaying()
    )")
                    .Truthy());
}

// Follows three tweens through the counts: a move without an id, a resize with id 7 and a tint.
// Pausing by rect stops two and leaves one playing. Target plus id then selects the resize alone,
// and Kill(7.0) removes it. KillAll sparing "tint" finds one tween, the still paused move, so
// paused tweens are killed too. Clear removes the last one.
TEST_F(ScriptTest, GlobalOperationsByTargetAndId)
{
    EXPECT_TRUE(Run(R"(
        OrviaTween.DOAnchorPosX(rect, 10, 1)
        OrviaTween.DOSizeDelta(rect, 5, 5, 1):SetId(7)
        OrviaTween.DOColor(image, Engine.Color(0, 0, 0, 1), 1):SetId("tint")
        assert(OrviaTween.TotalPlayingTweens() == 3)
        assert(OrviaTween.Pause(rect) == 2)
        assert(OrviaTween.IsTweening(rect), "a paused tween counts")
        assert(OrviaTween.TotalPlayingTweens() == 1)
        assert(OrviaTween.Play(rect, 7) == 1, "by target and id")
        assert(OrviaTween.Restart(rect, 7) == 1, "restart by target and id")
        assert(not pcall(OrviaTween.Play, 7, 7), "a number is no target")
        assert(OrviaTween.Kill(7.0) == 1, "7 and 7.0 are one id")
        assert(OrviaTween.Kill("nothing") == 0)
        assert(OrviaTween.KillAll(false, { "tint" }) == 1, "the excluded tween stays")
        assert(OrviaTween.IsTweening("tint"))
        assert(OrviaTween.Clear() == 1)
        return OrviaTween.TotalPlayingTweens() == 0
    )")
                    .Truthy());
}

// Strengths are judged by measured movement, because a shake's path is not a fixed value to
// compare with. The helper is a Lua global, so the separate chunks run for the rows below can call
// it. It reads the start before any frame runs, and counts a missing z as 0 since an anchored
// position has only two values. Thirty frames of 0.02 s cover the 0.5 s shake.
TEST_F(ScriptTest, ShakesUseTheirDefaultStrengths)
{
    // The largest offset from the start seen over the shake, per target kind.
    Run(R"(
        function largest(read, tween)
            local x0, y0, z0 = read()
            local m = 0
            tween:OnUpdate(function()
                local x, y, z = read()
                m = math.max(m, math.abs(x - x0), math.abs(y - y0), math.abs((z or 0) - (z0 or 0)))
            end)
            step(0.02, 30)
            return m
        end
    )");
    struct Case
    {
        const char* call;
        float strength;
    };
    const Case cases[] = {
        {"largest(function() return rect:GetLocalPosition() end, OrviaTween.DOShakePosition(rect, 0.5))", 1},
        {"largest(function() return rect:GetLocalScale() end, OrviaTween.DOShakeScale(rect, 0.5))", 1},
        {"largest(function() return camera.transform:GetLocalPosition() end, "
         "OrviaTween.DOShakePosition(camera, 0.5))",
         3},
        {"largest(function() return rect:GetAnchoredPosition() end, OrviaTween.DOShakeAnchorPos(rect, 0.5))", 100},
        {"largest(function() return rect:GetAnchoredPosition() end, OrviaTween.DOShakeAnchorPos(rect, 0.5, "
         "4, 2))",
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        float seen = static_cast<float>(Run(std::string("return ") + c.call).AsNumber());
        // The peak on a single axis need not reach the full strength, so 30% is enough, and the
        // upper bound leaves 0.1% for rounding. For the camera's default of 3 that means more than
        // 0.9 and at most 3.003; the rect's default of 100 needs more than 30.
        EXPECT_GT(seen, c.strength * 0.3f);
        EXPECT_LE(seen, c.strength * 1.001f);
    }
}

// The rect's userdata outlives the native object, so scripts can still pass it in. Looking up or
// killing by it then matches nothing and raises no error, while creating a new tween on it is
// refused with an error that says "destroyed".
TEST_F(ScriptTest, TargetDestroyedMidTweenKillsItWithoutTouchingIt)
{
    // The counter is a Lua global on purpose: the next chunk reads it after the object is
    // destroyed. Only 0.2 s of the 1 s tween have run by then.
    Run(R"(
        kills = 0
        OrviaTween.DOAnchorPos(rect, 100, 100, 1):OnKill(function() kills = kills + 1 end)
        step(0.1, 2)
    )");
    // From here on m_Rect points at a destroyed component and must not be used in this test.
    Engine::Object::DestroyImmediate(m_Rect->GetSceneObject());
    EXPECT_TRUE(Run(R"(
        step(0.1, 3)
        assert(kills == 1, "kills " .. kills)
        assert(OrviaTween.Kill(rect) == 0, "a destroyed target matches nothing")
        assert(not OrviaTween.IsTweening(rect))
        local ok, err = pcall(OrviaTween.DOAnchorPos, rect, 1, 1, 1)
        return not ok and err:find("destroyed") ~= nil
    )")
                    .Truthy());
}

TEST_F(ScriptTest, NonsenseArgumentsGetClearErrors)
{
    struct Case
    {
        const char* code;
        const char* message;
    };
    // The enum rows sit just outside the valid range where that matters: eases run from 1 to 35,
    // so 0 and 36 are tried, and update types end at 2, so 3 is tried. 0/0 gives NaN for the
    // duration. The row with an empty message asks for some error without fixing its wording.
    const Case cases[] = {
        {"OrviaTween.DOAnchorPos(nil, 1, 1, 1)", "Engine.RectangleTransform expected, got nil"},
        {"OrviaTween.DOAnchorPos(rect, 1, 1, 0/0)", "finite"},
        {"OrviaTween.DOAnchorPos(rect, 1, 1, 1):SetEase(0)", "unknown ease 0"},
        {"OrviaTween.DOAnchorPos(rect, 1, 1, 1):SetEase(36)", "unknown ease 36"},
        {"OrviaTween.DOAnchorPos(rect, 1, 1, 1):SetLoops(2, 9)", "unknown loop type 9"},
        {"OrviaTween.DOAnchorPos(rect, 1, 1, 1):SetUpdate(3)", "unknown update type 3"},
        {"OrviaTween.DOAnchorPos(rect, 1, 1, 1):SetId(nil)", "target object or tween id"},
        {"OrviaTween.Kill(nil)", "target object or tween id"},
        {"OrviaTween.Kill({})", "target object or tween id"},
        {"OrviaTween.Sequence():Append(nil)", "Orvia.Tweening.Tween expected, got nil"},
        {"local a = OrviaTween.DOAnchorPos(rect, 1, 1, 1); OrviaTween.Sequence():Append(a); "
         "OrviaTween.Sequence():Append(a)",
         ""},
        {"OrviaTween.ToInt(nil, 0, 1, 1)", "setter"},
        {"OrviaTween.DOPath(rect, { 1, 2 }, 1)", "Engine.Vector3"},
        {"OrviaTween.DORotate(rect, 0, 0, 90, 1, 8)", "unknown rotate mode 8"},
        {"OrviaTween.DOText(rect, 'x', 1)", "expected"},
        {"local t = OrviaTween.DOAnchorPos(rect, 1, 1, 1); t:Kill(); t:Kill()", "dead Orvia.Tweening.Tweener"},
        {"local s = OrviaTween.Sequence(); s:Kill(); s:AppendInterval(1)", "dead Orvia.Tweening.Sequence"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Stays empty when the chunk raises nothing, which the check after the catch reports as a
        // failure of that row. The loop then goes on with the remaining rows.
        std::string error;
        try
        {
            Run(c.code);
        }
        catch (const LuaBind::LuaException& e)
        {
            error = e.what();
        }
        EXPECT_FALSE(error.empty());
        if (*c.message)
        {
            EXPECT_CONTAINS(error, c.message);
        }
    }
    // A negative duration is the documented clamp, not an error.
    Run("OrviaTween.DOAnchorPos(rect, 3, 4, -1); step(0.01, 1)");
    // The duration of -1 is clamped, so a single 0.01 s frame is enough to reach the end value.
    EXPECT_EQ(m_Rect->GetAnchoredPosition(), Engine::Vector2(3, 4));
}

// PrependInterval moves everything back by 0.1 s: the move runs from 0.1 to 0.6 s, and the
// callback waits for its end. The joined ToInt starts together with the move, not after the
// callback, and needs 0.2 s. So the list begins with 10, counts down to 0 and ends with "cb". Ten
// frames of 0.1 s outlast the whole sequence.
TEST_F(ScriptTest, SequencesAndValuesFromScripts)
{
    EXPECT_EQ(Run(R"(
        local seen = {}
        local s = OrviaTween.Sequence()
        s:Append(OrviaTween.DOAnchorPosX(rect, 10, 0.5):SetEase(Ease.Linear))
         :AppendCallback(function() seen[#seen + 1] = "cb" end)
         :Join(OrviaTween.ToInt(function(v) seen[#seen + 1] = v end, 10, 0, 0.2))
         :PrependInterval(0.1)
        step(0.1, 10)
        assert(rect:GetAnchoredPosition() == 10)
        assert(not OrviaTween.IsTweening(rect), "the sequence is over")
        return seen[1] .. ":" .. seen[#seen - 1] .. ":" .. seen[#seen]
    )")
                  .AsString(),
              "10:0:cb");
}

} // namespace
