/*
 * Runs the shared decompression and round-trip check with the ZLIB algorithm.
 */
#include "fuzz/net/FuzzUncompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzUncompress(data, size, Orvia::Compression::Algorithm::ZLIB);
}
