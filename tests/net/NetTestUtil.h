#pragma once
// Helpers shared by the networking tests.

#include "orvia/net/ArgumentException.h"

#include "platform/base/Hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrviaTest
{

using Bytes = std::vector<uint8_t>;

// Runs f and checks that it throws exactly the exception type E with this parameter and message.
template <class E>
void ExpectArgumentError(const std::function<void()>& f, const std::string& param, const std::string& message)
{
    try
    {
        f();
        ADD_FAILURE() << "no exception, expected " << message << " for " << param;
    }
    catch (const E& e)
    {
        EXPECT_EQ(e.GetParamName(), param);
        EXPECT_STREQ(e.what(), message.c_str());
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "wrong exception: " << e.what();
    }
}

inline Bytes FromHex(const std::string& hex)
{
    auto bytes = Base::Hex::Decode(hex);
    if (!bytes)
        throw std::invalid_argument("FromHex: not hexadecimal digits: " + hex);
    return *bytes;
}

inline std::string ToHex(const Bytes& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (i)
            out.push_back(' ');
        Base::Hex::Append(out, &bytes[i], 1, true);
    }
    return out;
}

} // namespace OrviaTest
