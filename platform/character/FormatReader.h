#pragma once
// Shared reading rules of the character files (model, motion, expression, physics): each is a
// JSON object with "type" naming its kind and "version" 1. Fields are read through these
// helpers, which throw FormatError with the field's path ("drawables[2].vertices: ...") so that
// a damaged file is reported with the exact place at fault. Numbers must be finite.

#include "platform/base/DataError.h"
#include "platform/character/JsonNode.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace CharSdk
{

// A Base::DataError, the readers' one type for bad input; Model::Load and the other loaders turn
// it into their error text.
class FormatError : public Base::DataErrorOf<std::runtime_error>
{
public:
    using DataErrorOf::DataErrorOf;
};

class FormatReader
{
public:
    // Parses `bytes` into `root` and checks the kind and version; throws FormatError.
    static void Open(std::string_view bytes, std::string_view type, JsonNode& root);

    // Optional fields: the fallback when absent; the wrong kind throws.
    static double Number(const JsonNode& object, std::string_view key, double fallback, const std::string& path);
    static bool Bool(const JsonNode& object, std::string_view key, bool fallback, const std::string& path);
    static std::string String(const JsonNode& object, std::string_view key, std::string_view fallback,
                              const std::string& path);
    // Required fields.
    static double RequireNumber(const JsonNode& object, std::string_view key, const std::string& path);
    static std::string RequireString(const JsonNode& object, std::string_view key, const std::string& path);
    // An array field (empty when absent unless required); at most `maxItems` items.
    static const JsonNode& Array(const JsonNode& object, std::string_view key, bool required, size_t maxItems,
                                 const std::string& path);
    // The node must be an object.
    static void RequireObject(const JsonNode& node, const std::string& path);
    static double AsNumber(const JsonNode& node, const std::string& path);

    [[noreturn]] static void Fail(const std::string& path, const std::string& reason);
};

} // namespace CharSdk
