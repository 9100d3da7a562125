/*
 * Runs a list of JSON texts through JsonEventScanner and through the nlohmann reader and requires
 * the same verdict on each and, where both accept, the same sequence of events. The library is the
 * reference, so no expected result stands beside an input. Both sides write into a Recorder, the
 * scanner directly and the library through LibraryRecorder, which turns its SAX callbacks into the
 * same calls, so the two results compare as plain strings.
 */
#include "framework/social/Facebook/Requests/JsonEventScanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using Corvane::Framework::Services::SocialNetwork::Facebook::Requests::JsonEventScanner;

// Both readers' tokens as one text: n b1 i-5 u7 f s<text> { k<text> } [ ].
struct Recorder {
    // Every token ends with a space, so {"a":1} gives "{ ka u1 } " and a difference in order,
    // nesting or number kind shows in one string comparison.
    std::string events;
    void Add(const std::string& e) { events += e + " "; }

    // The scanner's handler.
    void null() { Add("n"); }
    void boolean(bool b) { Add(b ? "b1" : "b0"); }
    // The prefix keeps signed and unsigned apart: "-0" reaches the library's signed callback and
    // gives i0, where a plain zero gives u0, so a scanner that merged the two would fail.
    void number_integer(std::int64_t v) { Add("i" + std::to_string(v)); }
    void number_unsigned(std::uint64_t v) { Add("u" + std::to_string(v)); }
    // No value is noted, so the comparison shows that a number was taken as a float, not what it
    // was converted to.
    void number_float() { Add("f"); }
    void string(std::string_view s) { Add("s" + std::string(s)); }
    void start_object() { Add("{"); }
    void key(std::string_view k) { Add("k" + std::string(k)); }
    void end_object() { Add("}"); }
    void start_array() { Add("["); }
    void end_array() { Add("]"); }
};

// The JSON library's reader with the same tokens.
struct LibraryRecorder {
    // Wrapping a Recorder instead of repeating the token text keeps the two sides from drifting
    // apart in format.
    Recorder r;
    // The comma records the event first and then yields true, which tells the library to go on;
    // false would stop its parse.
    bool null() { return r.null(), true; }
    bool boolean(bool b) { return r.boolean(b), true; }
    bool number_integer(std::int64_t v) {
        // The library gives negative integers only here.
        return r.number_integer(v), true;
    }
    // Integers without a minus sign come here up to 18446744073709551615; one more no longer fits,
    // and the library gives it to number_float.
    bool number_unsigned(std::uint64_t v) { return r.number_unsigned(v), true; }
    bool number_float(double, const std::string&) { return r.number_float(), true; }
    bool string(std::string& s) { return r.string(s), true; }
    // JSON text has no binary values, but the library's SAX interface requires the method.
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) { return r.start_object(), true; }
    bool key(std::string& k) { return r.key(k), true; }
    bool end_object() { return r.end_object(), true; }
    bool start_array(std::size_t) { return r.start_array(), true; }
    bool end_array() { return r.end_array(), true; }
    // False ends the parse and becomes the result of sax_parse, so a refusal arrives as a plain
    // false and not as an exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

TEST(JsonEventScannerTest, TakesAndRefusesWhatTheJsonLibraryDoes) {
    // The entries sit at the edges of the grammar: commas, leading zeros, integer limits,
    // exponents beyond a double, surrogate pairs, and the first and last valid UTF-8 sequences
    // beside their invalid neighbours. For example, ed 9f bf is the last sequence before the
    // surrogate range and ed a0 80 the first inside it. Texts containing a NUL are built with an
    // explicit length, because construction from a plain literal would stop at the NUL.
    const std::vector<std::string> inputs = {"{}",
                                             "[]",
                                             " \t\r\n{ \"a\" : [ 1 , -2 , 3.5 , true , false , null ] } \n",
                                             "",
                                             " ",
                                             "{",
                                             "}",
                                             "[1,]",
                                             "{\"a\":1,}",
                                             "{,}",
                                             "[,1]",
                                             "{\"a\" 1}",
                                             "{1:2}",
                                             "1",
                                             "-0",
                                             "-",
                                             "01",
                                             "-01",
                                             "1.",
                                             ".5",
                                             "1e",
                                             "1e+",
                                             "1E-2",
                                             "0.0e-0",
                                             "+1",
                                             "1e400",
                                             "-1e400",
                                             "1e-400",
                                             "1" + std::string(400, '0'),
                                             "0." + std::string(400, '0') + "1",
                                             "9223372036854775807",
                                             "9223372036854775808",
                                             "-9223372036854775808",
                                             "-9223372036854775809",
                                             "18446744073709551615",
                                             "18446744073709551616",
                                             "0e99999999999999999999",
                                             "1e99999999999999999999",
                                             "1e-99999999999999999999",
                                             "true",
                                             "tru",
                                             "truex",
                                             "nul",
                                             "null null",
                                             "\"a\"",
                                             "\"\\u0041\\n\\t\\\"\\\\\\/\\b\\f\\r\"",
                                             "\"\\x\"",
                                             "\"\\u00G1\"",
                                             "\"\\u0000\"",
                                             "\"\\ud83d\\ude00\"",
                                             "\"\\ud83d\"",
                                             "\"\\ude00\"",
                                             "\"\\ud83d\\u0041\"",
                                             "\"\\ud83dx\"",
                                             "\"a\x01\"",
                                             "\"\x7f\"",
                                             "\"\xc3\xa9\"",
                                             "\"\xc0\x80\"",
                                             "\"\xc1\xbf\"",
                                             "\"\xe0\x80\x80\"",
                                             "\"\xe0\xa0\x80\"",
                                             "\"\xed\xa0\x80\"",
                                             "\"\xed\x9f\xbf\"",
                                             "\"\xf0\x8f\xbf\xbf\"",
                                             "\"\xf0\x90\x80\x80\"",
                                             "\"\xf4\x8f\xbf\xbf\"",
                                             "\"\xf4\x90\x80\x80\"",
                                             "\"\xf5\x80\"",
                                             "\"\xc3\"",
                                             "\"\xff\"",
                                             "\"abc",
                                             "\xef\xbb\xbf{}",
                                             "\xef\xbb{}",
                                             " \xef\xbb\xbf{}",
                                             std::string("[\0]", 3),
                                             std::string("0\0x", 3),
                                             std::string("{\"a\":1}\0{", 9),
                                             std::string("\"a\0\"", 4),
                                             std::string("nu\0ll", 6),
                                             std::string("\0", 1),
                                             "{\"d\\u0061ta\":[{\"a\":{\"b\":[[[]]]}}]}",
                                             "[1 2]",
                                             "[[[[[[[[]]]]]]]]",
                                             "[[[[[[[[]]]]]]]",
                                             "/*c*/1"};
    for (const std::string& input : inputs) {
        // Both recorders are new for each input, otherwise events of an earlier text would carry
        // over.
        Recorder ours;
        JsonEventScanner<Recorder> scanner(input, ours);
        const bool oursAccepts = scanner.Parse();
        LibraryRecorder theirs;
        // sax_parse is strict by default and reads to the end of the input, so "null null" is
        // refused although it starts with a valid value.
        const bool theirsAccepts = nlohmann::json::sax_parse(input, &theirs);
        EXPECT_EQ(oursAccepts, theirsAccepts) << input;
        // Before a refusal the two readers may have reported different numbers of events, so the
        // events are compared only when both accept.
        if (oursAccepts && theirsAccepts) {
            EXPECT_EQ(ours.events, theirs.r.events) << input;
        }
    }
}

}  // namespace
