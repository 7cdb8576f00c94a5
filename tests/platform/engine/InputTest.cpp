/*
 * Drives the input state through its queues and reads it back after each frame. Queued events stay
 * invisible until a frame runs or ApplyQueuedEvents is called; after that, held state persists
 * while edges, scroll and typed text last for one application. The key and touch tests walk tables
 * whose rows share one running state, so a row's expected values depend on the rows before it and
 * the order must not change.
 */
#include "EngineFixture.h"

#include "platform/engine/Input.h"

#include <stdexcept>
#include <thread>

using namespace Engine;
using namespace EngineTest;

class InputTest : public EngineFixture
{
};

TEST_F(InputTest, KeysChangeAtTheNextFrameAndUpLastsOneFrame)
{
    Input::QueueKeyDown(KeyCode::Escape);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)); // queued, not yet applied
    // Row 0 picks up the key-down queued above. The QueueKeyPress row shows that a press spreads
    // over two frames: held and down in the first, released with its up edge in the second.
    struct Frame
    {
        // Runs just before the frame; null queues nothing, so the row shows how the earlier state
        // ages.
        std::function<void()> before;
        bool key, down, up;
    } frames[] = {
        {nullptr, true, true, false},
        {nullptr, true, false, false},
        {[] { Input::QueueKeyUp(KeyCode::Escape); }, false, false, true},
        {nullptr, false, false, false},
        {[] { Input::QueueKeyPress(KeyCode::Escape); }, true, true, false},
        {nullptr, false, false, true},
        {[] {
             // Down and up applied in the same frame leave the key not held, yet both edges are
             // reported, so a quick tap is not lost.
             Input::QueueKeyDown(KeyCode::Escape);
             Input::QueueKeyUp(KeyCode::Escape);
         },
         false, true, true},
        {[] { Input::QueueKeyUp(KeyCode::Escape); }, false, false, false}, // up without down
    };
    int n = 0;
    for (const Frame& f : frames)
    {
        if (f.before)
            f.before();
        FrameLoop::RunFrame();
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), f.key) << "frame " << n;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), f.down) << "frame " << n;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), f.up) << "frame " << n;
        ++n;
    }
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    EXPECT_STREQ(KeyCodeName(KeyCode::UpArrow), "UpArrow");
    EXPECT_STREQ(KeyCodeName(KeyCode::Q), "Q");
    EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("a"), KeyCode::A);
    EXPECT_EQ(KeyCodeFromName("nonsense"), KeyCode::None);
}

TEST_F(InputTest, KeyUpSeenByComponentsInTheFrameItHappens)
{
    int seen = 0;
    Probe* p = AddProbe("p");
    p->onUpdate = [&](Probe&) { seen += Input::GetKeyUp(KeyCode::Escape) ? 1 : 0; };
    // The press reports down in the first frame and up in the second, so four frames must add
    // exactly one to the count.
    Input::QueueKeyPress(KeyCode::Escape);
    for (int i = 0; i < 4; ++i)
        FrameLoop::RunFrame();
    EXPECT_EQ(seen, 1);
}

TEST_F(InputTest, TouchPhasesAndMouseSimulation)
{
    struct Step
    {
        std::function<void()> inject;
        int count;
        TouchPhase phase;
        // The delta is measured from the position at the previous frame, not from the previous
        // event.
        Vector2 position, delta;
        bool mouseDown, mouseHeld, mouseUp;
    } steps[] = {
        {[] {
             Input::QueueTouch(3, TouchPhase::Began, {10, 20});
         },
         1,
         TouchPhase::Began,
         {10, 20},
         {0, 0},
         true,
         true,
         false},
        {nullptr, 1, TouchPhase::Stationary, {10, 20}, {0, 0}, false, true, false},
        {[] {
             // Two moves in one frame merge into one touch: from (10,20) to (18,24) gives a delta
             // of (8,4), where the last move alone would give (3,4).
             Input::QueueTouch(3, TouchPhase::Moved, {15, 20});
             Input::QueueTouch(3, TouchPhase::Moved, {18, 24});
         },
         1,
         TouchPhase::Moved,
         {18, 24},
         {8, 4},
         false,
         true,
         false},
        {[] {
             // An ended touch is still counted in the frame it ends and gone in the next, which is
             // why the last row expects a count of 0.
             Input::QueueTouch(3, TouchPhase::Ended, {18, 24});
         },
         1,
         TouchPhase::Ended,
         {18, 24},
         {0, 0},
         false,
         false,
         true},
        {nullptr, 0, TouchPhase::Began, {}, {}, false, false, false},
    };
    int n = 0;
    for (const Step& s : steps)
    {
        if (s.inject)
            s.inject();
        FrameLoop::RunFrame();
        ASSERT_EQ(Input::GetTouchCount(), s.count) << "step " << n;
        // With no touches GetTouch(0) throws, so the phase and positions in the last row are only
        // fillers.
        if (s.count)
        {
            Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.fingerId, 3);
            EXPECT_EQ(t.phase, s.phase) << "step " << n;
            EXPECT_EQ(t.position, s.position) << "step " << n;
            EXPECT_EQ(t.deltaPosition, s.delta) << "step " << n;
            EXPECT_EQ(Input::GetMousePosition(), Vector3(s.position.x, s.position.y, 0));
        }
        EXPECT_EQ(Input::GetMouseButtonDown(0), s.mouseDown) << "step " << n;
        EXPECT_EQ(Input::GetMouseButton(0), s.mouseHeld) << "step " << n;
        EXPECT_EQ(Input::GetMouseButtonUp(0), s.mouseUp) << "step " << n;
        ++n;
    }
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);

    // Two fingers; a touch that began and moved in one frame still reports Began.
    Input::QueueTouch(0, TouchPhase::Began, {1, 1});
    Input::QueueTouch(1, TouchPhase::Began, {2, 2});
    Input::QueueTouch(1, TouchPhase::Moved, {3, 3});
    Input::QueueTouch(7, TouchPhase::Moved, {9, 9}); // not down: ignored
    FrameLoop::RunFrame();
    ASSERT_EQ(Input::GetTouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(3, 3));

    // Mouse events of their own, and injection from another thread.
    Input::SetSimulateMouseWithTouches(false);
    std::thread([] {
        Input::QueueMouseMove({50, 60});
        Input::QueueMouseButton(1, true);
        Input::QueueScroll({0, -1});
    }).join();
    // The thread has been joined, so all three events are in the queue before this frame applies
    // them.
    FrameLoop::RunFrame();
    EXPECT_EQ(Input::GetMousePosition(), Vector3(50, 60, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::GetMouseScrollDelta(), Vector2(0, -1));
    FrameLoop::RunFrame();
    // The button stays held without a new event, while its down edge and the scroll delta are gone
    // after one frame.
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::GetMouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, TypedTextLastsOneFrameAndAFloodIsCutOnACharacter)
{
    Input::QueueText("h");
    Input::QueueText("\xC3\xA9"); // é
    Input::QueueText("\b");
    EXPECT_EQ(Input::GetInputString(), "");
    // Pieces join in the order they were queued, and the backspace is kept as a character instead
    // of erasing the one before it.
    Input::ApplyQueuedEvents();
    EXPECT_EQ(Input::GetInputString(), "h\xC3\xA9\b");
    Input::ApplyQueuedEvents();
    EXPECT_EQ(Input::GetInputString(), "");

    // One byte short of the limit, then a two-byte character: it does not fit and is dropped whole.
    Input::QueueText(std::string(Input::kMaxInputString - 1, 'a'));
    Input::QueueText("\xC3\xA9");
    // The dropped character leaves one byte free, so this single byte still fits and the length
    // lands exactly on the limit.
    Input::QueueText("b");
    Input::ApplyQueuedEvents();
    EXPECT_EQ(Input::GetInputString().size(), Input::kMaxInputString);
    EXPECT_EQ(Input::GetInputString().back(), 'b');
}
