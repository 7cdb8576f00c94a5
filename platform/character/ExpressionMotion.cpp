/*
 * Turns the text of an expression file into a list of parameter changes and replays that list on a
 * model. Load hands out either a complete expression or null with the reason, since every reading
 * failure ends in its one catch block. UpdateParamExe then walks the entries in file order and
 * passes the weight on to the model, which does the blending. The time argument is ignored, so a
 * call has the same inputs at any moment of playback.
 */
#include "platform/character/ExpressionMotion.h"

#include "platform/character/FormatReader.h"
#include "platform/character/Model.h"

#include <cmath>

namespace CharSdk
{

std::shared_ptr<ExpressionMotion> ExpressionMotion::Load(std::string_view bytes, std::string& error)
{
    auto e = std::make_shared<ExpressionMotion>();
    try
    {
        JsonNode root;
        FormatReader::Open(bytes, "expression", root);
        const JsonNode& params = FormatReader::Array(root, "parameters", false, 4096, "");
        for (size_t i = 0; i < params.GetItems().size(); ++i)
        {
            const JsonNode& n = params.GetItems()[i];
            std::string path = "parameters[" + std::to_string(i) + "]";
            FormatReader::RequireObject(n, path);
            Entry entry;
            entry.id = FormatReader::RequireString(n, "id", path);
            double v = FormatReader::RequireNumber(n, "value", path);
            // The bound is tested on the double, before the conversion to float; exactly 1e7 and
            // -1e7 still pass.
            if (std::fabs(v) > 1e7)
                FormatReader::Fail(path + ".value", "out of range");
            entry.value = float(v);
            std::string blend = FormatReader::String(n, "blend", "add", path);
            if (blend == "add")
                entry.blend = Blend::Add;
            else if (blend == "multiply")
                entry.blend = Blend::Multiply;
            else if (blend == "overwrite")
                entry.blend = Blend::Overwrite;
            else
                FormatReader::Fail(path + ".blend", "\"add\", \"multiply\" or \"overwrite\", not \"" + blend + "\"");
            e->m_Entries.push_back(std::move(entry));
        }
        for (const char* key : {"fadeIn", "fadeOut"})
        {
            double ms = FormatReader::Number(root, key, 0.0, "");
            if (ms < 0 || ms > 600000)
                FormatReader::Fail(key, "milliseconds from 0 to 600000");
            // Index 4 is the first letter that differs: 'I' in fadeIn, 'O' in fadeOut. A missing
            // key arrives here as 0, and a fraction is cut, so 250.9 becomes 250.
            if (key[4] == 'I')
                e->SetFadeIn(int(ms));
            else
                e->SetFadeOut(int(ms));
        }
    }
    catch (const FormatError& ex)
    {
        error = ex.what();
        return nullptr;
    }
    return e;
}

void ExpressionMotion::UpdateParamExe(Model& model, int64_t, float weight)
{
    // Two entries may name the same parameter; a later overwrite then blends over what the earlier
    // one left.
    for (const Entry& entry : m_Entries)
    {
        switch (entry.blend)
        {
        case Blend::Add:
            model.AddParamFloat(entry.id, entry.value, weight);
            break;
        case Blend::Multiply:
            model.MultParamFloat(entry.id, entry.value, weight);
            break;
        case Blend::Overwrite:
            model.SetParamFloat(entry.id, entry.value, weight);
            break;
        }
    }
}

} // namespace CharSdk
