// The line cipher against the bare library: AES-128-CBC over 1 KiB lines, in MB/s, beside
// the library's own aes-128-cbc figure measured here (a raw EVP encryption loop over the same
// 1 KiB buffer, as the library's speed test runs it) and the ratio of the two. The line cipher
// does more than the raw loop: padding, a restart from the IV, Base64 and UTF-8 checks. The
// decryption benchmark also shows the raw decryption figure; CBC decryption runs its blocks
// in parallel, so there the Base64 decoding dominates.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Hex.h"
#include "framework/core/Crypto/RijndaelConverter.h"

namespace {

using Corvane::Framework::Core::Crypto::RijndaelConverter;

constexpr std::size_t kLine = 1024;

std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return bytes;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    return Base::HexLower(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

struct Setup {
    std::vector<std::uint8_t> key = RandomBytes(16);
    std::vector<std::uint8_t> iv = RandomBytes(16);
    std::string line = std::string(kLine, 'r');  // 1 KiB of text
};

const Setup& TheSetup() {
    static const Setup setup;
    return setup;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The library's figure: one context keyed once, EVP_CipherUpdate over the same 1 KiB buffer
// again and again for about a quarter of a second.
double RawMBps(bool encrypt) {
    const Setup& s = TheSetup();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex2(ctx, EVP_aes_128_cbc(), s.key.data(), s.iv.data(), encrypt ? 1 : 0, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<unsigned char> in(kLine, 'r');
    std::vector<unsigned char> out(kLine + 16);
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    auto now = start;
    while (now - start < std::chrono::milliseconds(250)) {
        for (int i = 0; i < 256; ++i) {
            int n = 0;
            EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(kLine));
            benchmark::DoNotOptimize(out.data());
            bytes += kLine;
        }
        now = std::chrono::steady_clock::now();
    }
    EVP_CIPHER_CTX_free(ctx);
    return static_cast<double>(bytes) / Seconds(now - start) / 1e6;
}

double RawFigure(bool encrypt) {
    static const double enc = RawMBps(true);
    static const double dec = RawMBps(false);
    return encrypt ? enc : dec;
}

void Report(benchmark::State& state, std::size_t bytes, std::chrono::steady_clock::duration elapsed,
            bool encrypt) {
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    const double ours = static_cast<double>(bytes) / Seconds(elapsed) / 1e6;
    const double raw = RawFigure(true);
    state.counters["MB/s"] = ours;
    state.counters["evp_MB/s"] = raw;
    state.counters["ratio"] = ours / raw;
    if (!encrypt) {
        state.counters["evp_dec_MB/s"] = RawFigure(false);
    }
}

void BM_RijndaelEncrypt1KiBLine(benchmark::State& state) {
    const Setup& s = TheSetup();
    RijndaelConverter converter(Hex(s.key), s.iv);
    RawFigure(true);
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::string line = converter.Encrypt(s.line);
        benchmark::DoNotOptimize(line);
        bytes += kLine;
    }
    Report(state, bytes, std::chrono::steady_clock::now() - start, true);
}
BENCHMARK(BM_RijndaelEncrypt1KiBLine)->MinTime(0.5);

void BM_RijndaelDecrypt1KiBLine(benchmark::State& state) {
    const Setup& s = TheSetup();
    RijndaelConverter converter(Hex(s.key), s.iv);
    const std::string encrypted = converter.Encrypt(s.line);
    RawFigure(true);
    RawFigure(false);
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::string line = converter.Decrypt(encrypted);
        benchmark::DoNotOptimize(line);
        bytes += kLine;
    }
    Report(state, bytes, std::chrono::steady_clock::now() - start, false);
}
BENCHMARK(BM_RijndaelDecrypt1KiBLine)->MinTime(0.5);

}  // namespace
