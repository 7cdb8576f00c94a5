/*
 * Gives the character file loaders one way to open a JSON document and take typed fields from it.
 * Open checks the text, the kind and the version, and the loader then asks for fields by key,
 * handing down the path of the enclosing object. Each failed check ends in Fail, whose exception
 * unwinds to the loader, so code after a check can rely on it having held. The readers keep no
 * state between calls.
 */
#include "platform/character/FormatReader.h"

namespace CharSdk
{

namespace
{
const JsonNode& EmptyArray()
{
    static const JsonNode s_Empty = [] {
        JsonNode n;
        std::string error;
        JsonNode::Parse("[]", n, error);
        return n;
    }();
    return s_Empty;
}

std::string Join(const std::string& path, std::string_view key)
{
    // Path "canvas" and key "width" give "canvas.width"; at the root, where the path is empty, the
    // key stands alone.
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
} // namespace

void FormatReader::Fail(const std::string& path, const std::string& reason)
{
    throw FormatError(path.empty() ? reason : path + ": " + reason);
}

void FormatReader::Open(std::string_view bytes, std::string_view type, JsonNode& root)
{
    // A leading UTF-8 byte-order mark is what some editors write; it is not part of the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Tested after the mark is removed, so a file holding nothing but the mark counts as empty
    // too.
    if (bytes.empty())
        Fail("", "the file is empty");
    std::string error;
    if (!JsonNode::Parse(bytes, root, error))
        Fail("", "not valid JSON (" + error + ")");
    if (!root.IsObject())
        Fail("", "the file must hold a JSON object");
    const JsonNode* kind = root.Find("type");
    if (!kind || !kind->IsString())
        Fail("", "no \"type\" field; expected \"" + std::string(type) + "\"");
    if (kind->GetString() != type)
        Fail("", "a \"" + kind->GetString() + "\" file where a \"" + std::string(type) + "\" file was expected");
    // A file without a version is read as version 1, while 1.5 or 2 is refused.
    double version = Number(root, "version", 1, "");
    if (version != 1)
        Fail("version", "version " + std::to_string(version) + " is not supported (only 1)");
}

void FormatReader::RequireObject(const JsonNode& node, const std::string& path)
{
    if (!node.IsObject())
        Fail(path, std::string("expected an object, found ") + JsonNode::KindName(node.GetKind()));
}

double FormatReader::AsNumber(const JsonNode& node, const std::string& path)
{
    if (!node.IsNumber())
        Fail(path, std::string("expected a number, found ") + JsonNode::KindName(node.GetKind()));
    return node.GetNumber();
}

double FormatReader::Number(const JsonNode& object, std::string_view key, double fallback, const std::string& path)
{
    const JsonNode* n = object.Find(key);
    return n ? AsNumber(*n, Join(path, key)) : fallback;
}

bool FormatReader::Bool(const JsonNode& object, std::string_view key, bool fallback, const std::string& path)
{
    const JsonNode* n = object.Find(key);
    if (!n)
        return fallback;
    if (!n->IsBool())
        Fail(Join(path, key), std::string("expected true or false, found ") + JsonNode::KindName(n->GetKind()));
    return n->GetBool();
}

std::string FormatReader::String(const JsonNode& object, std::string_view key, std::string_view fallback,
                                 const std::string& path)
{
    const JsonNode* n = object.Find(key);
    if (!n)
        return std::string(fallback);
    if (!n->IsString())
        Fail(Join(path, key), std::string("expected a string, found ") + JsonNode::KindName(n->GetKind()));
    return n->GetString();
}

double FormatReader::RequireNumber(const JsonNode& object, std::string_view key, const std::string& path)
{
    const JsonNode* n = object.Find(key);
    // An explicit null is a present field: it passes this test and is refused by AsNumber as the
    // wrong kind.
    if (!n)
        Fail(Join(path, key), "missing");
    return AsNumber(*n, Join(path, key));
}

std::string FormatReader::RequireString(const JsonNode& object, std::string_view key, const std::string& path)
{
    const JsonNode* n = object.Find(key);
    if (!n)
        Fail(Join(path, key), "missing");
    // The key is known to exist here, so the fallback is not used; the call serves for its kind
    // check.
    std::string s = String(object, key, "", path);
    if (s.empty())
        Fail(Join(path, key), "must not be empty");
    return s;
}

// The result refers into `object` unless the field is absent, so the document must stay alive
// while the items are read.
const JsonNode& FormatReader::Array(const JsonNode& object, std::string_view key, bool required, size_t maxItems,
                                    const std::string& path)
{
    const JsonNode* n = object.Find(key);
    if (!n)
    {
        if (required)
            Fail(Join(path, key), "missing");
        return EmptyArray();
    }
    if (!n->IsArray())
        Fail(Join(path, key), std::string("expected an array, found ") + JsonNode::KindName(n->GetKind()));
    // Exactly maxItems items are still accepted.
    if (n->GetItems().size() > maxItems)
        Fail(Join(path, key), "more than " + std::to_string(maxItems) + " items");
    return *n;
}

} // namespace CharSdk
