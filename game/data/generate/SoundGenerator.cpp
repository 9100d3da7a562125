// Writes the game's sound effects as WAV files into the folder given as the only argument.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/data/generate/SoundSynthesizer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        // Exit code 2 stands for a wrong call, 1 for a folder or file that could not be written.
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    // A folder that already exists is no error, so a repeated run writes over the earlier files.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    for (const SoundSynthesizer::Sound& sound : SoundSynthesizer::All()) {
        const std::filesystem::path file = folder / (sound.fileName + ".wav");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sound.wav.data()),
                  static_cast<std::streamsize>(sound.wav.size()));
        // Also catches a file that could not be opened, as its stream has already failed. Files
        // written before it stay in place.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
