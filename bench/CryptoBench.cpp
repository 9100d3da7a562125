// The line cipher against a raw loop over the library doing the same work per line, in the same
// run and interleaved, on 1 KiB lines of text:
//   encrypt: pad (random filler, drawn in bulk, then the length byte), a fresh context keyed
//            with the key and the IV, AES-128-CBC, Base64 of the ciphertext;
//   decrypt: Base64 decoding, a fresh context keyed with the key and the IV, AES-128-CBC,
//            the padding length checked and dropped.
// The raw loop fetches its cipher once, as a careful caller would. The line cipher does a little
// more on top: the strict Base64 check and the UTF-8 check of the decrypted text. The library's
// bare figure (one context, the same buffer encrypted again and again, as its speed test runs)
// is printed beside them for scale.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Hex.h"
#include "bench/BenchSummary.h"
#include "framework/core/Crypto/RijndaelConverter.h"

namespace {

using Corvane::Framework::Core::Crypto::RijndaelConverter;

constexpr std::size_t kLine = 1024;
constexpr std::size_t kBlock = 16;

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

// The library's bare figure: one context keyed once, EVP_CipherUpdate over the same 1 KiB
// buffer again and again for about a quarter of a second.
double BareMBps(bool encrypt) {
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

// The raw per-line loop.
class RawLines {
public:
    RawLines() : cipher_(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)) {
        if (!cipher_) {
            throw std::runtime_error("no AES-128-CBC");
        }
    }
    ~RawLines() { EVP_CIPHER_free(cipher_); }
    RawLines(const RawLines&) = delete;
    RawLines& operator=(const RawLines&) = delete;

    std::string Encrypt(const std::string& text) {
        const Setup& s = TheSetup();
        const std::size_t padding = kBlock - text.size() % kBlock;
        plain_.assign(text.begin(), text.end());
        plain_.resize(text.size() + padding);
        Fill(plain_.data() + text.size(), padding - 1);
        plain_.back() = static_cast<unsigned char>(padding);
        cipherText_.resize(plain_.size());
        Crypt(true, s, plain_.data(), plain_.size(), cipherText_.data());
        std::string line(4 * ((cipherText_.size() + 2) / 3), '\0');
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(line.data()), cipherText_.data(),
                        static_cast<int>(cipherText_.size()));
        return line;
    }

    std::string Decrypt(const std::string& line) {
        const Setup& s = TheSetup();
        cipherText_.resize(line.size() / 4 * 3);
        int n = EVP_DecodeBlock(cipherText_.data(), reinterpret_cast<const unsigned char*>(line.data()),
                                static_cast<int>(line.size()));
        if (n < 0) {
            throw std::runtime_error("not Base64");
        }
        std::size_t size = static_cast<std::size_t>(n);
        for (std::size_t i = line.size(); i > 0 && line[i - 1] == '='; --i) {
            --size;
        }
        if (size == 0 || size % kBlock != 0) {
            throw std::runtime_error("not whole blocks");
        }
        std::string text(size, '\0');
        auto* out = reinterpret_cast<unsigned char*>(text.data());
        Crypt(false, s, cipherText_.data(), size, out);
        const std::size_t padding = out[size - 1];
        if (padding < 1 || padding > kBlock) {
            throw std::runtime_error("bad padding");
        }
        text.resize(size - padding);
        return text;
    }

private:
    // Filler bytes drawn in bulk, as the line cipher draws them: one RAND_bytes call per line
    // would cost more than the rest of the line.
    void Fill(unsigned char* out, std::size_t n) {
        if (filler_.size() - fillerUsed_ < n) {
            if (RAND_bytes(filler_.data(), static_cast<int>(filler_.size())) != 1) {
                throw std::runtime_error("no random bytes");
            }
            fillerUsed_ = 0;
        }
        std::memcpy(out, filler_.data() + fillerUsed_, n);
        fillerUsed_ += n;
    }

    void Crypt(bool encrypt, const Setup& s, const unsigned char* in, std::size_t size, unsigned char* out) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0;
        const bool ok =
            ctx &&
            EVP_CipherInit_ex2(ctx, cipher_, s.key.data(), s.iv.data(), encrypt ? 1 : 0, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
            EVP_CipherUpdate(ctx, out, &n, in, static_cast<int>(size)) == 1;
        EVP_CIPHER_CTX_free(ctx);
        if (!ok || static_cast<std::size_t>(n) != size) {
            throw std::runtime_error("cipher failed");
        }
    }

    EVP_CIPHER* cipher_;
    std::vector<unsigned char> plain_;
    std::vector<unsigned char> cipherText_;
    std::vector<unsigned char> filler_ = std::vector<unsigned char>(4096);
    std::size_t fillerUsed_ = 4096;
};

void Report(benchmark::State& state, const char* name, const Bench::PairTiming& t, bool encrypt) {
    const double ours = static_cast<double>(kLine) / t.ours / 1e6;
    const double raw = static_cast<double>(kLine) / t.peer / 1e6;
    state.counters["MB/s"] = ours;
    state.counters["raw_MB/s"] = raw;
    state.counters["ratio"] = t.Ratio();
    state.counters["bare_MB/s"] = BareMBps(encrypt);
    Bench::Report({name, ours, "MB/s", Bench::Target::Any(), "raw EVP loop, same work per line", t.Ratio(),
                   Bench::Target::AtLeast(0.8)});
}

void BM_RijndaelEncrypt1KiBLine(benchmark::State& state) {
    const Setup& s = TheSetup();
    RijndaelConverter converter(Hex(s.key), s.iv);
    RawLines raw;
    if (converter.Decrypt(raw.Encrypt(s.line)) != s.line ||
        raw.Decrypt(converter.Encrypt(s.line)) != s.line) {
        state.SkipWithError("the two sides do not read each other's lines");
        return;
    }
    for (auto _ : state) {
        std::string line = converter.Encrypt(s.line);
        benchmark::DoNotOptimize(line);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLine));
    const Bench::PairTiming t = Bench::Interleave(
        [&] {
            std::string line = converter.Encrypt(s.line);
            benchmark::DoNotOptimize(line);
        },
        [&] {
            std::string line = raw.Encrypt(s.line);
            benchmark::DoNotOptimize(line);
        },
        50, 400);
    Report(state, "crypto: encrypt a 1 KiB line", t, true);
}
BENCHMARK(BM_RijndaelEncrypt1KiBLine)->MinTime(0.5);

void BM_RijndaelDecrypt1KiBLine(benchmark::State& state) {
    const Setup& s = TheSetup();
    RijndaelConverter converter(Hex(s.key), s.iv);
    RawLines raw;
    const std::string encrypted = converter.Encrypt(s.line);
    if (converter.Decrypt(encrypted) != s.line || raw.Decrypt(encrypted) != s.line) {
        state.SkipWithError("the two sides do not read the line back");
        return;
    }
    for (auto _ : state) {
        std::string line = converter.Decrypt(encrypted);
        benchmark::DoNotOptimize(line);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLine));
    const Bench::PairTiming t = Bench::Interleave(
        [&] {
            std::string line = converter.Decrypt(encrypted);
            benchmark::DoNotOptimize(line);
        },
        [&] {
            std::string line = raw.Decrypt(encrypted);
            benchmark::DoNotOptimize(line);
        },
        50, 400);
    Report(state, "crypto: decrypt a 1 KiB line", t, false);
}
BENCHMARK(BM_RijndaelDecrypt1KiBLine)->MinTime(0.5);

}  // namespace
