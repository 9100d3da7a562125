#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Base {

// Text forms of values in the invariant culture; nothing here reads the global locale.

inline std::string_view BoolText(bool b) {
    return b ? "True" : "False";
}

void AppendInt(std::string& out, long long value);
void AppendUInt(std::string& out, unsigned long long value);
// Shortest text that reads back to the same value, laid out as the invariant "R"/"G"
// form: plain digits for exponents from -4 to 14, otherwise "1E+15", "1E-05".
void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);

std::string DoubleText(double value);
std::string FloatText(float value);

// A standard or simple custom numeric format of the invariant culture:
// D[n], X[n]/x[n] (integers), F[n], N[n], E[n], P[n], G[n], R, and custom patterns built of
// 0, # , . (for example "0.00", "#,##0.#"). An unknown format falls back to the default text.
void AppendFormattedInteger(std::string& out, long long value, std::string_view spec);
void AppendFormattedUnsigned(std::string& out, unsigned long long value, std::string_view spec);
void AppendFormattedDouble(std::string& out, double value, std::string_view spec, bool isFloat);

// Parsing, invariant and strict (the whole text must be the number).
std::optional<long long> ParseInt64(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
[[nodiscard]] bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);
std::string_view TrimAscii(std::string_view text);

}  // namespace Base
