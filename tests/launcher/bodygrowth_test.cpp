// How the body block grows: a large package must not be copied over and
// over while it arrives. The test binary counts the bytes of every large
// block allocated while a transfer runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "httptransfer.h"
#include "launchertestsupport.h"

namespace {

std::atomic<bool> g_bCounting{false};
std::atomic<size_t> g_cbLargeAllocated{0};
// Blocks below this size are not the body's.
constexpr size_t kLarge = 64 * 1024;

}  // namespace

// The replacement pair allocates with malloc and frees with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t cb) {
  if (g_bCounting && cb >= kLarge) g_cbLargeAllocated += cb;
  if (void* p = std::malloc(cb ? cb : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST(HttpBody, LargeBodiesAreNotCopiedOverAndOver) {
  WebHostProcess host;
  ASSERT_TRUE(host.ok());
  const size_t cb = 16u << 20;
  HttpTransferOptions options;
  options.cbMaxBody = 64u << 20;
  for (const char* extra : {"", "&nolength=1"}) {
    SCOPED_TRACE(*extra ? "without a length" : "with a length");
    std::vector<unsigned char> body;
    g_cbLargeAllocated = 0;
    g_bCounting = true;
    bool ok = HttpTransfer(host.url("/test/bytes?n=" + std::to_string(cb) + extra), body, options);
    g_bCounting = false;
    ASSERT_TRUE(ok);
    ASSERT_EQ(body.size(), cb);
    EXPECT_EQ(body[cb - 1], (cb - 1) % 251);
    // Growing in fixed steps allocates about cb * cb / 128 KB in all (here
    // 2 GB); growing by doubling stays under a few times cb.
    EXPECT_LE(g_cbLargeAllocated.load(), 4 * cb);
  }
}

}  // namespace
