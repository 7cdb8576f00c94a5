#pragma once
// A small JSON reader for the character files. The character library stands on the engine
// alone, so it carries its own: documents are small (a model, a motion), read once, and the
// reader only needs to tell a damaged file from a good one and give a clear reason.
//
// Limits keep hostile files harmless: nesting deeper than kMaxDepth and texts longer than
// kMaxText are refused. Numbers are doubles; \u escapes become UTF-8 (surrogate pairs joined,
// a lone surrogate is an error).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CharSdk
{

class JsonNode
{
public:
    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object,
    };

    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxText = 64u * 1024u * 1024u;

    // The whole text must be one value (white space around it allowed). False with
    // "offset N: reason" in `error`.
    static bool Parse(std::string_view text, JsonNode& out, std::string& error);

    Kind GetKind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == Kind::Null; }
    bool IsBool() const { return m_Kind == Kind::Bool; }
    bool IsNumber() const { return m_Kind == Kind::Number; }
    bool IsString() const { return m_Kind == Kind::String; }
    bool IsArray() const { return m_Kind == Kind::Array; }
    bool IsObject() const { return m_Kind == Kind::Object; }

    bool GetBool() const { return m_Bool; }
    double GetNumber() const { return m_Number; }
    const std::string& GetString() const { return m_String; }
    // Array items (empty for other kinds).
    const std::vector<JsonNode>& GetItems() const { return m_Items; }
    // Object members in file order; a repeated key keeps its first value for Find.
    const std::vector<std::pair<std::string, JsonNode>>& GetMembers() const { return m_Members; }
    // The member of that key, or null when absent or not an object.
    const JsonNode* Find(std::string_view key) const;

    static const char* KindName(Kind kind);

private:
    friend class JsonParser;
    Kind m_Kind = Kind::Null;
    bool m_Bool = false;
    double m_Number = 0.0;
    std::string m_String;
    std::vector<JsonNode> m_Items;
    std::vector<std::pair<std::string, JsonNode>> m_Members;
};

} // namespace CharSdk
