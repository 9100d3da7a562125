#pragma once

#include <cstdint>
#include <string>

#include "base/Format.h"
#include "engine/PreferenceStore.h"

// The content that the kill test's writer saves as generation `generation`: a number of keys that
// changes from one generation to the next, each holding a value of a kind of its own, texts full of
// NUL bytes and line breaks. A store holds generation g exactly when it matches Fill(g).
namespace PrefsContent {

constexpr int kMaxKeys = 200;

inline int KeyCount(std::int32_t generation) {
    return 40 + static_cast<int>(generation % 160);
}

inline std::string Key(int i) {
    return Base::Format("key\n{0}", i) + std::string("\0k", 2);
}

inline std::string Text(std::int32_t generation, int i) {
    std::string text = Base::Format("gen {0} key {1}\n", generation, i);
    text.push_back('\0');
    while (text.size() < static_cast<std::size_t>(100 + (generation + i) % 400)) {
        text += static_cast<char>('a' + (generation + i + static_cast<int>(text.size())) % 26);
    }
    return text;
}

inline float Float(std::int32_t generation, int i) {
    return static_cast<float>(generation) + 0.5f * static_cast<float>(i);
}

inline void Fill(Engine::PreferenceStore& store, std::int32_t generation) {
    store.DeleteAll();
    store.SetInt("generation", generation);
    for (int i = 0; i < KeyCount(generation); ++i) {
        switch (i % 3) {
            case 0:
                store.SetInt(Key(i), generation * 7 + i);
                break;
            case 1:
                store.SetFloat(Key(i), Float(generation, i));
                break;
            default:
                store.SetString(Key(i), Text(generation, i));
                break;
        }
    }
}

// Empty when the store holds exactly generation `generation` (0: the empty store), else the first
// difference found.
inline std::string Mismatch(const Engine::PreferenceStore& store, std::int32_t generation) {
    if (generation == 0) {
        for (int i = 0; i < kMaxKeys; ++i) {
            if (store.HasKey(Key(i))) {
                return Base::Format("key {0} present in an empty store", i);
            }
        }
        return {};
    }
    for (int i = 0; i < kMaxKeys; ++i) {
        const bool expected = i < KeyCount(generation);
        if (store.HasKey(Key(i)) != expected) {
            return Base::Format("key {0} {1} in generation {2}", i, expected ? "missing" : "left over",
                                generation);
        }
        if (!expected) {
            continue;
        }
        bool same = i % 3 == 0   ? store.GetInt(Key(i), -1) == generation * 7 + i
                    : i % 3 == 1 ? store.GetFloat(Key(i), -1.0f) == Float(generation, i)
                                 : store.GetString(Key(i)) == Text(generation, i);
        if (!same) {
            return Base::Format("key {0} holds another value than in generation {1}", i, generation);
        }
    }
    return {};
}

}  // namespace PrefsContent
