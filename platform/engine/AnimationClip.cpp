/*
 * Turns clip text into keyframed curves and writes their values onto a tree of scene objects. A
 * loader registered during static initialisation reads a .clip file and passes its text to
 * FromText, which builds the curves. For playback the caller folds its running time into the clip
 * with WrapTime, then SampleAnimation evaluates each curve and sets the result on the object its
 * path names. Transform parts and the active flag are set here, while colours and alphas go to a
 * process-wide list of setters filled through AddPropertySetter. Evaluate relies on keys sorted by
 * time, which AddCurve and the parser both see to.
 */
#include "platform/engine/AnimationClip.h"

#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Engine
{

ENGINE_REGISTER_TYPE(AnimationClip)

namespace
{
// The lambda runs for its side effect; the bool only gives the registration something to
// initialise.
[[maybe_unused]] const bool s_Loader = [] {
    Resources::RegisterLoader(AnimationClip::StaticType(), {".clip"},
                              [](const std::string& path, const std::string& name) -> Asset* {
                                  std::string text, error;
                                  AnimationClip* clip = nullptr;
                                  // Clips are small; a file beyond this is not one.
                                  if (ReadWholeFile(path, text, 4 << 20, error) == FileReadStatus::Ok)
                                      clip = AnimationClip::FromText(text, name + ".clip", error);
                                  // The clip is null both when the read fails and when the text
                                  // does not parse, so one log call reports either.
                                  if (!clip)
                                      Log::Error(error);
                                  return clip;
                              });
    return true;
}();
} // namespace

namespace
{
using Property = AnimationClip::Property;

struct PropertyName
{
    const char* name;
    Property property;
};
// PropertyFromName compares whole names against this table, case included. A new property needs a
// row here before clip text can name it.
const PropertyName kProperties[] = {
    {"localPosition.x", Property::PositionX},
    {"localPosition.y", Property::PositionY},
    {"localPosition.z", Property::PositionZ},
    {"localEulerAngles.x", Property::RotationX},
    {"localEulerAngles.y", Property::RotationY},
    {"localEulerAngles.z", Property::RotationZ},
    {"localScale.x", Property::ScaleX},
    {"localScale.y", Property::ScaleY},
    {"localScale.z", Property::ScaleZ},
    {"anchoredPosition.x", Property::AnchoredX},
    {"anchoredPosition.y", Property::AnchoredY},
    {"color.r", Property::ColorR},
    {"color.g", Property::ColorG},
    {"color.b", Property::ColorB},
    {"color.a", Property::ColorA},
    {"alpha", Property::Alpha},
    {"active", Property::Active},
};

// A function-local static, so the list exists even when the first setter is added during another
// file's static initialisation.
std::vector<AnimationClip::PropertySetter>& Setters()
{
    static std::vector<AnimationClip::PropertySetter> s_Setters;
    return s_Setters;
}

// A part of a vector property of the transform.
void SetPart(Transform& t, Property p, float v)
{
    int base = 0;
    Vector3 value;
    switch (p)
    {
    case Property::PositionX:
    case Property::PositionY:
    case Property::PositionZ:
        // The vector index is the property's distance from the X member of its group: RotationZ is
        // 5 and RotationX is 3, giving index 2. Each group must therefore stay adjacent and in x,
        // y, z order in the enum.
        base = int(Property::PositionX);
        // The current vector is read first so that the other two parts keep their values.
        value = t.GetLocalPosition();
        value[int(p) - base] = v;
        t.SetLocalPosition(value);
        return;
    case Property::RotationX:
    case Property::RotationY:
    case Property::RotationZ:
        base = int(Property::RotationX);
        value = t.GetLocalEulerAngles();
        value[int(p) - base] = v;
        t.SetLocalEulerAngles(value);
        return;
    case Property::ScaleX:
    case Property::ScaleY:
    case Property::ScaleZ:
        base = int(Property::ScaleX);
        value = t.GetLocalScale();
        value[int(p) - base] = v;
        t.SetLocalScale(value);
        return;
    case Property::AnchoredX:
    case Property::AnchoredY:
        // A transform that is not a rectangle has no anchored position, so the value is dropped
        // for it.
        if (auto* r = dynamic_cast<RectangleTransform*>(&t))
        {
            Vector2 a = r->GetAnchoredPosition();
            a[int(p) - int(Property::AnchoredX)] = v;
            r->SetAnchoredPosition(a);
        }
        return;
    default:
        return;
    }
}

// One statement of the text form per line: its words, braces as words of their own.
struct Statement
{
    std::vector<std::string> words;
    int line = 0;
};
} // namespace

float AnimationClip::Curve::Evaluate(float time) const
{
    if (keys.empty())
        return 0;
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // A finite time is now strictly between the first and last key, so the search finds a key that
    // has one before it, and next - 1 is valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    // With sorted keys a.time <= time < b.time, so the division below has a positive span; the
    // second test covers keys that are out of order.
    if (property == Property::Active || b.time <= a.time)
        return a.value;
    // Keys (0, 0) and (0.75, 40) at time 0.3 give 0 + 40 * 0.3 / 0.75 = 16.
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

// Leaves out untouched when the name is unknown.
bool AnimationClip::PropertyFromName(std::string_view name, Property& out)
{
    for (const PropertyName& p : kProperties)
        if (name == p.name)
        {
            out = p.property;
            return true;
        }
    return false;
}

void AnimationClip::SetLength(float seconds)
{
    // WrapTime takes remainders by this length, so it must stay above zero; zero, negative, NaN
    // and infinite arguments all become 0.001.
    m_Length = std::isfinite(seconds) && seconds > 0.001f ? seconds : 0.001f;
}

void AnimationClip::AddCurve(Curve curve)
{
    // The stable sort keeps keys of equal time in the order given, so two such keys in mid-curve
    // make a jump: the value runs up to the first and continues from the second.
    std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    m_Curves.push_back(std::move(curve));
}

void AnimationClip::AddPropertySetter(PropertySetter setter)
{
    // Adding the same setter again changes nothing. The order of adding is the order in which
    // SampleAnimation tries them.
    if (setter && std::find(Setters().begin(), Setters().end(), setter) == Setters().end())
        Setters().push_back(setter);
}

float AnimationClip::WrapTime(double time) const
{
    double length = m_Length;
    // Written as a negation so that NaN ends here too, along with zero and negative times.
    if (!(time > 0))
        return 0;
    switch (m_Wrap)
    {
    case WrapMode::Loop:
        // The end of one pass is already the start of the next: with length 1.5, a time of 1.5
        // gives 0 and 4 gives 1.
        return float(std::fmod(time, length));
    case WrapMode::PingPong:
    {
        // A round trip is twice the length and its second half is mirrored: with length 1.5, a
        // time of 2 shows 3 - 2 = 1.
        double t = std::fmod(time, 2 * length);
        return float(t <= length ? t : 2 * length - t);
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    return float(std::min(time, length));
}

void AnimationClip::SampleAnimation(SceneObject& root, float time) const
{
    for (const Curve& c : m_Curves)
    {
        // The path is looked up afresh on each call, so an object that appears later is driven
        // from the next sample on.
        Transform* t = c.path.empty() ? root.GetTransform() : root.GetTransform()->Find(c.path);
        if (!t)
            continue;
        float v = c.Evaluate(time);
        SceneObject* target = t->GetSceneObject();
        // The enum's order picks the branch: Active is taken first, the rest up to AnchoredY are
        // transform parts, and the colours and Alpha are offered to the setters until one returns
        // true.
        if (c.property == Property::Active)
        {
            bool active = v >= 0.5f;
            // SetActive is called only on a change, so a clip that holds one state does not repeat
            // the call every frame.
            if (target->IsActiveSelf() != active)
                target->SetActive(active);
        }
        else if (c.property <= Property::AnchoredY)
            SetPart(*t, c.property, v);
        else
            for (PropertySetter set : Setters())
                if (set(*target, c.property, v))
                    break;
    }
}

// Works in two passes: the first splits the lines into words, the second walks the statements,
// with curve non-null while inside a curve block. Any error gives up the whole clip, so the caller
// gets a complete clip or null.
AnimationClip* AnimationClip::FromText(std::string_view text, const std::string& file, std::string& error)
{
    std::vector<Statement> statements;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        // A UTF-8 byte order mark would otherwise stick to the first word, and "clip" would not
        // match.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        Statement s;
        s.line = number;
        std::string why;
        if (!ObjectTemplate::SplitLine(line, s.words, why))
        {
            error = file + ":" + std::to_string(number) + ": " + why;
            return nullptr;
        }
        // Lines without words are dropped, so each statement carries its own line number for
        // messages, and the code below can read the first word unchecked.
        if (!s.words.empty())
            statements.push_back(std::move(s));
    }
    auto fail = [&](int number, const std::string& why) {
        error = file + ":" + std::to_string(number) + ": " + why;
        return nullptr;
    };
    if (statements.empty() || statements[0].words.size() != 3 || statements[0].words[0] != "clip" ||
        statements[0].words[2] != "{")
        return fail(statements.empty() ? 1 : statements[0].line, "expected 'clip NAME {'");
    auto* clip = Object::Create<AnimationClip>();
    clip->SetName(statements[0].words[1]);
    // Once the clip object exists, errors must go through this, which destroys it first; fail
    // alone would leave it behind.
    auto bad = [&](int number, const std::string& why) {
        Object::DestroyImmediate(clip);
        return fail(number, why);
    };
    Curve* curve = nullptr;
    bool closed = false;
    for (size_t i = 1; i < statements.size(); ++i)
    {
        const Statement& s = statements[i];
        const std::vector<std::string>& w = s.words;
        if (closed)
            return bad(s.line, "text after the clip's closing '}'");
        float a, b;
        if (curve)
        {
            if (w.size() == 1 && w[0] == "}")
            {
                // Keys may be written in any order; they are sorted when the curve's block closes.
                std::stable_sort(curve->keys.begin(), curve->keys.end(),
                                 [](const Key& x, const Key& y) { return x.time < y.time; });
                curve = nullptr;
                continue;
            }
            if (w.size() != 3 || w[0] != "key" || !StoredFields::ParseFloat(w[1], a) ||
                !StoredFields::ParseFloat(w[2], b))
                return bad(s.line, "expected 'key TIME VALUE' or '}'");
            curve->keys.push_back({a, b});
            continue;
        }
        if (w.size() == 1 && w[0] == "}")
        {
            closed = true;
            continue;
        }
        if (w[0] == "length")
        {
            // !(a > 0) also refuses NaN. A positive value below 0.001 passes and is raised by
            // SetLength.
            if (w.size() != 2 || !StoredFields::ParseFloat(w[1], a) || !(a > 0))
                return bad(s.line, "expected 'length SECONDS' above 0");
            clip->SetLength(a);
        }
        else if (w[0] == "wrap")
        {
            static const std::pair<const char*, WrapMode> modes[] = {{"Once", WrapMode::Once},
                                                                     {"Loop", WrapMode::Loop},
                                                                     {"PingPong", WrapMode::PingPong},
                                                                     {"ClampForever", WrapMode::ClampForever}};
            // The word count is tested inside the predicate, so a missing or extra word ends up as
            // the same error as an unknown mode.
            auto it = std::find_if(std::begin(modes), std::end(modes),
                                   [&](const auto& m) { return w.size() == 2 && w[1] == m.first; });
            if (it == std::end(modes))
                return bad(s.line, "expected 'wrap Once|Loop|PingPong|ClampForever'");
            clip->SetWrapMode(it->second);
        }
        else if (w[0] == "curve")
        {
            Property p;
            if (w.size() != 4 || w[3] != "{")
                return bad(s.line, "expected 'curve PATH PROPERTY {'");
            if (!PropertyFromName(w[2], p))
                return bad(s.line, "unknown property '" + w[2] +
                                       "' (localPosition, localEulerAngles, localScale .x .y .z, anchoredPosition .x "
                                       ".y, color .r .g .b .a, alpha, active)");
            // "." is stored as the empty path, which SampleAnimation takes as the root itself.
            clip->m_Curves.push_back({w[1] == "." ? std::string() : w[1], p, {}});
            // The pointer into the vector holds because no other curve can be added until this
            // block's '}' sets it back to null.
            curve = &clip->m_Curves.back();
        }
        else
            return bad(s.line, "unknown statement '" + w[0] + "'");
    }
    // A non-null curve here means the text ended inside a curve block; otherwise the clip's own
    // brace is missing.
    if (curve || !closed)
        return bad(statements.back().line, "the clip is not closed with '}'");
    return clip;
}

} // namespace Engine
