#pragma once
// Helpers shared by the networking tests.

#include "orvia/net/ArgumentException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
    Bytes out;
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits.push_back(c);
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string ToHex(const Bytes& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (i)
            out.push_back(' ');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

} // namespace OrviaTest
