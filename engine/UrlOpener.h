#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Hands an address to the system: the mail composer for mailto:, the browser for https:, the
// store for the store-link scheme. Application::OpenURL checks the address before an opener sees it.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // Whether the system took the address.
    [[nodiscard]] virtual bool Open(const std::string& url) = 0;
};

// Starts "xdg-open" (or the given program) with the address as its one argument, found on PATH and
// started directly (posix_spawnp), never through a shell; the child is reaped in the background.
class SpawnUrlOpener final : public IUrlOpener {
public:
    explicit SpawnUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    [[nodiscard]] bool Open(const std::string& url) override;

private:
    std::string program_;
};

// Keeps every address it is given (tests); answers with the result it was told.
class RecordingUrlOpener final : public IUrlOpener {
public:
    explicit RecordingUrlOpener(bool result = true) : result_(result) {}
    [[nodiscard]] bool Open(const std::string& url) override {
        opened_.push_back(url);
        return result_;
    }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    bool result_;
    std::vector<std::string> opened_;
};

class UrlPolicy {
public:
    // The scheme of store links.
    static constexpr std::string_view kStoreScheme = "market";
    // Whether an address may be opened: its scheme (case-insensitive) is mailto, https or the store
    // scheme, something follows the colon, and it holds no control characters.
    static bool IsAllowed(std::string_view url);
};

}  // namespace Engine
