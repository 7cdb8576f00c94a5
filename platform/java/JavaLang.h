#pragma once
// The few classes of the Java library that the bridges build values with: java.lang.Object,
// the boxed primitives (Short, Integer, Long, Float, Double, Boolean) and java.util.HashMap.

#include "platform/java/JObject.h"

namespace Java
{

class JavaLang
{
public:
    static void Install();

    // A primitive as its boxed object ("java.lang.Integer" for an int and so on); a string stays
    // a string and an object stays itself; null is null.
    static JValue Box(const JValue& value);
    // The boxed class of a primitive kind ("java.lang.Long" for JKind::Long); "" for others.
    static const char* BoxClassName(JKind kind);
};

} // namespace Java
