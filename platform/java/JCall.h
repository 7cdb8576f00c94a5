#pragma once
// One call as a simulated Java method sees it: the target, the method and its signature, the
// arguments. The typed readers return the empty value for a missing argument or another kind.

#include "platform/java/JObject.h"

#include <string>
#include <vector>

namespace Java
{

struct JCall
{
    std::string className;
    std::string method;
    std::string signature;
    bool isStatic = true;
    JObject self;
    std::vector<JValue> args;

    const JValue& Arg(size_t i) const;
    std::string String(size_t i) const { return Arg(i).AsString(); }
    int32_t Int(size_t i) const { return Arg(i).AsInt(); }
    int64_t Long(size_t i) const { return Arg(i).AsLong(); }
    bool Bool(size_t i) const { return Arg(i).AsBool(); }
    float Float(size_t i) const { return Arg(i).AsFloat(); }
    JObject Object(size_t i) const { return Arg(i).AsObject(); }
};

} // namespace Java
