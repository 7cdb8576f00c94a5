#pragma once
// What a simulated Java object holds: its class, its fields, and for the boxed primitives and
// maps of java.lang / java.util the value or entries that the simulated methods work on.

#include "platform/java/JValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Java
{

struct ClassDef;

struct ObjectData
{
    std::shared_ptr<ClassDef> cls;
    std::string className;
    uint64_t id = 0;
    std::map<std::string, JValue, std::less<>> fields;
    JValue boxed;
    std::vector<std::pair<JValue, JValue>> entries;
};

} // namespace Java
