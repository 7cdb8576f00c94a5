#pragma once
// A simulated Java class: its methods by name (each optionally tied to one JNI signature), its
// static fields and the fields every new instance starts with.

#include "platform/java/JCall.h"

#include <functional>
#include <map>
#include <string>

namespace Java
{

using Handler = std::function<JValue(JCall& call)>;

struct MethodDef
{
    // Empty: the method accepts any signature (overloads by argument count are told apart by
    // the handler).
    std::string signature;
    bool isStatic = true;
    Handler handler;
};

struct ClassDef
{
    std::string name;
    std::string superName;
    std::multimap<std::string, MethodDef, std::less<>> methods;
    std::map<std::string, JValue, std::less<>> staticFields;
    std::map<std::string, JValue, std::less<>> instanceFields;
};

} // namespace Java
