#include "platform/base/DataError.h"
#include "orvia/net/Compression.h"
#include "orvia/net/JSON.h"
#include "orvia/net/ProtoReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace Orvia;

// Every reader of outside data that throws for bad input throws the one type, with the reader's
// own message, and the standard base it always had stays catchable.
TEST(DataErrorTest, EveryThrowingReaderThrowsTheOneType)
{
    static const std::vector<uint8_t> truncatedGzip = {0x1f, 0x8b, 0x08, 0x00};
    static const std::vector<uint8_t> cutVarint = {0x96}; // a varint whose next byte is missing
    static const std::vector<uint8_t> badBool = {0x02};
    struct Case
    {
        const char* what;
        std::function<void()> read;
        const char* says;
    };
    const Case cases[] = {
        {"strict JSON", [] { JSON::ParseStrict("{\"a\": }"); }, "line 1"},
        {"lenient JSON", [] { JSON::Parse("[\"\\uZZZZ\"]"); }, "\\u escape"},
        {"gzip", [] { Compression::Uncompress(truncatedGzip, Compression::Algorithm::GZIP); }, "gzip"},
        {"protobuf past the end",
         [] {
             ProtoReader r(cutVarint);
             r.ReadInt32();
         },
         "past the end"},
        {"protobuf boolean",
         [] {
             ProtoReader r(badBool);
             r.ReadBoolean();
         },
         "boolean"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.read();
            ADD_FAILURE() << c.what << ": read";
        }
        catch (const Base::DataError& e)
        {
            EXPECT_NE(std::string(e.What()).find(c.says), std::string::npos) << c.what << ": " << e.What();
            EXPECT_NE(dynamic_cast<const std::exception*>(&e), nullptr) << c.what;
        }
    }
    EXPECT_THROW(ProtoReader(cutVarint).ReadString(), std::out_of_range);
}

} // namespace
