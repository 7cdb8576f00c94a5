#pragma once
// Automatic eye blinks: the eye parameters stay open (1), and every few seconds (a random
// interval around the average) close over the closing time, stay closed, and open again. The
// interval uses the engine's random source, so a seeded run blinks the same way each time.
// The parameters are the model's "eyeBlink" group, or the two standard eye ids.

#include <cstdint>
#include <string>
#include <vector>

namespace CharSdk
{

class Model;

class EyeBlink
{
public:
    enum class State
    {
        First,
        Interval,
        Closing,
        Closed,
        Opening,
    };

    // Average milliseconds between blinks (at least 1).
    void SetInterval(int ms) { m_Interval = ms < 1 ? 1 : ms; }
    void SetEyeMotion(int closingMs, int closedMs, int openingMs);
    void SetParamIds(std::vector<std::string> ids) { m_Ids = std::move(ids); }

    void UpdateParam(Model& model);
    State GetState() const { return m_State; }

private:
    int64_t NextBlink(int64_t now) const;

    State m_State = State::First;
    int64_t m_StateStart = 0;
    int64_t m_NextBlink = 0;
    int m_Interval = 4000;
    int m_Closing = 100, m_Closed = 50, m_Opening = 150;
    std::vector<std::string> m_Ids;
};

} // namespace CharSdk
