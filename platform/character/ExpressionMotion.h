#pragma once
// A facial expression read from an expression file (docs/formats.md, "Character expression"):
// parameter values applied while it plays, each added to the value ("add", the default),
// multiplying it ("multiply") or replacing it ("overwrite"). Additions and factors last one
// frame (the model clears them in Update), so an expression must be applied every frame to stay:
// it is endless and plays until its queue stops it.

#include "platform/character/AMotion.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CharSdk
{

class ExpressionMotion : public AMotion
{
public:
    enum class Blend
    {
        Add,
        Multiply,
        Overwrite,
    };

    // Null with `error` when the bytes are not an expression file.
    static std::shared_ptr<ExpressionMotion> Load(std::string_view bytes, std::string& error);

    int64_t GetDurationMSec() const override { return -1; }
    void UpdateParamExe(Model& model, int64_t timeMs, float weight) override;

    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    struct Entry
    {
        std::string id;
        float value = 0.0f;
        Blend blend = Blend::Add;
    };
    std::vector<Entry> m_Entries;
};

} // namespace CharSdk
