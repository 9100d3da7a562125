/*
 * Turns resource paths into files below one folder and builds assets from their bytes. A load runs
 * in fixed steps: Find refuses a bad path or picks the file, ReadFile takes in the whole of it,
 * the loader checks the content where the type calls for it, and the asset is made with the file's
 * stem as its name. Nothing is cached, so each load reads the file again. The folder is the only
 * state, and its mutex guards both reads and writes of it.
 */
#include "engine/Resources.h"

#include <array>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "base/Reset.h"
#include "engine/Debug.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

struct Settings {
    std::mutex mutex;
    fs::path folder;
};

// The static is built on first use, so a call made while other files' globals are still being
// initialised finds it ready.
Settings& TheSettings() {
    static Settings settings;
    return settings;
}

const bool kReset = Base::RegisterReset("Engine.Resources", [] {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    // An empty folder is the mark for "use the default", which folder() then works out.
    s.folder.clear();
});

fs::path DefaultFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The link under /proc names the running program on Linux; if it cannot be read, the working
    // directory takes the place of the program's folder.
    return (ec ? fs::current_path(ec) : exe.parent_path()) / "Resources";
}

// Why the path is refused, or nullptr.
const char* Refusal(std::string_view path) {
    if (path.empty()) {
        return "it is empty";
    }
    // Calls that take a C string stop at a NUL, so the file opened could differ from the path
    // checked here.
    if (path.find('\0') != std::string_view::npos) {
        return "it contains a NUL character";
    }
    if (path.front() == '/') {
        return "it is absolute";
    }
    std::size_t start = 0;
    // Whole segments are compared, so "a/../b" is refused while "a..b" passes. The last segment
    // has no '/' after it and ends at the path's size; for "a/" it is empty, which the <= lets
    // through harmlessly.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return "it climbs out of the resource folder";
        }
        start = end + 1;
    }
    return nullptr;
}

bool ReadFile(const fs::path& file, std::vector<std::uint8_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Drops the folders and the last extension: "Data/GridConfig.json" gives "GridConfig".
std::string NameOf(const fs::path& file) {
    return file.stem().string();
}

// Joins four bytes, highest first: 0, 0, 0, 13 gives 13. Each is widened before the shift, since a
// plain byte would be shifted as a signed int. The caller must make sure that four bytes are
// there.
std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

void CannotRead(std::string_view path, const char* what) {
    Debug::LogError("Resource '" + std::string(path) + "' cannot be read as " + what);
}

constexpr std::array<std::string_view, 6> kTextExtensions{".txt", ".json", ".md", ".csv", ".xml", ".bytes"};
constexpr std::array<std::string_view, 1> kDataExtensions{".json"};
constexpr std::array<std::string_view, 1> kSpriteExtensions{".png"};
constexpr std::array<std::string_view, 1> kClipExtensions{".wav"};
constexpr std::array<std::string_view, 2> kFontExtensions{".ttf", ".otf"};

}  // namespace

fs::path Resources::folder() {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    // The default is worked out anew on each call and not stored; the result is a copy, so it
    // stays usable after the lock is released.
    return s.folder.empty() ? DefaultFolder() : s.folder;
}

void Resources::SetFolder(fs::path folder) {
    auto& s = TheSettings();
    std::lock_guard lock(s.mutex);
    s.folder = std::move(folder);
}

bool Resources::IsSafePath(std::string_view path) {
    return Refusal(path) == nullptr;
}

std::optional<fs::path> Resources::Find(std::string_view path, std::span<const std::string_view> extensions) {
    if (const char* why = Refusal(path)) {
        Debug::LogError("Refused the resource path '" + std::string(path) + "': " + why);
        return std::nullopt;
    }
    const fs::path base = folder() / fs::path(std::string(path));
    std::error_code ec;
    // The exact path goes first and its extension is not compared with the list, so any loader can
    // be handed any existing file; the content checks in the loaders matter for that reason.
    if (fs::is_regular_file(base, ec)) {
        return base;
    }
    for (std::string_view extension : extensions) {
        fs::path candidate = base;
        // Appends to the name instead of replacing an extension, so "Level1.2" becomes
        // "Level1.2.json" and keeps its ".2".
        candidate += std::string(extension);
        if (fs::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path) {
    auto file = Find(path, kTextExtensions);
    std::vector<std::uint8_t> bytes;
    if (!file) {
        return nullptr;
    }
    if (!ReadFile(*file, bytes)) {
        CannotRead(path, "text");
        return nullptr;
    }
    return std::make_shared<const TextAsset>(NameOf(*file), std::string(bytes.begin(), bytes.end()));
}

std::shared_ptr<const DataAsset> Resources::LoadData(std::string_view path) {
    auto file = Find(path, kDataExtensions);
    std::vector<std::uint8_t> bytes;
    if (!file) {
        return nullptr;
    }
    if (!ReadFile(*file, bytes)) {
        CannotRead(path, "a data asset");
        return nullptr;
    }
    // With the last argument false the parser reports bad input as a discarded value instead of
    // throwing, hence the test that follows.
    auto json = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded()) {
        CannotRead(path, "a data asset (not JSON)");
        return nullptr;
    }
    return std::make_shared<const DataAsset>(NameOf(*file), std::move(json));
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
    auto file = Find(path, kSpriteExtensions);
    if (!file) {
        return nullptr;
    }
    // Held by shared pointer because the sprite keeps the encoded bytes; they are handed over at
    // the end without copying the vector.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    if (!ReadFile(*file, *bytes)) {
        CannotRead(path, "a sprite");
        return nullptr;
    }
    // The signature, then the header chunk: length 13, "IHDR", width and height (big-endian).
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto& b = *bytes;
    // 24 bytes are the 8 of the signature plus four fields of 4: length, type, width and height.
    // The size test must stay first, as the reads after it rely on it.
    if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin()) ||
        Be32(b.data() + 8) != 13 ||
        std::string_view(reinterpret_cast<const char*>(b.data() + 12), 4) != "IHDR") {
        CannotRead(path, "a sprite (not a PNG file)");
        return nullptr;
    }
    const std::uint32_t width = Be32(b.data() + 16);
    const std::uint32_t height = Be32(b.data() + 20);
    constexpr std::uint32_t kLargest = 16384;
    // The upper limit also keeps both values well within int for the casts below.
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) {
        CannotRead(path, "a sprite (its size is out of range)");
        return nullptr;
    }
    return Sprite::FromImage(NameOf(*file), static_cast<int>(width), static_cast<int>(height), "png",
                             std::move(bytes));
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view path) {
    auto file = Find(path, kClipExtensions);
    std::vector<std::uint8_t> bytes;
    if (!file) {
        return nullptr;
    }
    if (!ReadFile(*file, bytes)) {
        CannotRead(path, "an audio clip");
        return nullptr;
    }
    return AudioClip::FromWav(NameOf(*file), bytes);
}

std::shared_ptr<const Font> Resources::LoadFont(std::string_view path) {
    auto file = Find(path, kFontExtensions);
    std::vector<std::uint8_t> bytes;
    if (!file) {
        return nullptr;
    }
    if (!ReadFile(*file, bytes)) {
        CannotRead(path, "a font");
        return nullptr;
    }
    // TrueType outlines (0x00010000 or "true") or OpenType with compact outlines ("OTTO").
    const bool font =
        bytes.size() >= 12 && (Be32(bytes.data()) == 0x00010000u || Be32(bytes.data()) == 0x74727565u ||
                               Be32(bytes.data()) == 0x4F54544Fu);
    if (!font) {
        CannotRead(path, "a font (not a TrueType or OpenType file)");
        return nullptr;
    }
    std::error_code ec;
    // An absolute path still names the file after a change of working directory; if it cannot be
    // formed, the path as found is used. Only the byte count goes to the font, not the bytes.
    fs::path absolute = fs::absolute(*file, ec);
    return std::make_shared<const Font>(NameOf(*file), ec ? *file : absolute, bytes.size());
}

}  // namespace Engine
