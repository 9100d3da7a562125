/*
 * Turns the JSON text of the tutorial's events and steps into ordered maps of typed records.
 * ReadResource parses the text and hands each entry to the ReadRecord overload for its type, which
 * fetches members by name through the Read helpers and goes down into nested records. Along the
 * way a path text grows, so that an error names the exact member. A missing member keeps the
 * record's default, an unknown one is ignored, and a value of the wrong kind throws
 * TutorialDataError, which abandons the whole resource. No state is kept between calls.
 */
#include "framework/tutorial/TutorialDataReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Corvane::Framework::Services::Tutorial {

namespace {

using Json = nlohmann::ordered_json;

// Being noreturn, it lets the callers go on after a failed check without an else branch.
[[noreturn]] void Fail(const std::string& where, const char* expected) {
    throw TutorialDataError(where + " must be " + expected);
}

// The member of the object, or null when the object does not have it.
const Json* Member(const Json& object, const char* name) {
    // The returned pointer refers into the parsed document, so it must not outlive it.
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Paths build up from the quoted entry name, for example
// "intro".textDatas[2].textTransform.positionX.
std::string Path(const std::string& where, const char* name) {
    return where + "." + name;
}

// All the Read overloads leave out untouched when the member is missing, which is how the defaults
// in the record types survive. A null is not a missing member: here, and for numbers, it fails the
// type check.
void Read(const Json& object, const std::string& where, const char* name, bool& out) {
    if (const Json* v = Member(object, name)) {
        if (!v->is_boolean()) {
            Fail(Path(where, name), "a boolean");
        }
        out = v->get<bool>();
    }
}

void Read(const Json& object, const std::string& where, const char* name, float& out) {
    if (const Json* v = Member(object, name)) {
        // Integers pass as well, so 3 and 3.0 both read as 3.
        if (!v->is_number()) {
            Fail(Path(where, name), "a number");
        }
        // A number beyond the float's range reads as an infinity of its sign.
        const double d = v->get<double>();
        // Converting a double outside the float's range is undefined behaviour in C++, so the
        // limits are compared before the cast. For example, 1e39 becomes infinity and -1e39
        // negative infinity.
        constexpr double kMax = std::numeric_limits<float>::max();
        out = d > kMax    ? std::numeric_limits<float>::infinity()
              : d < -kMax ? -std::numeric_limits<float>::infinity()
                          : static_cast<float>(d);
    }
}

void Read(const Json& object, const std::string& where, const char* name, std::int32_t& out) {
    if (const Json* v = Member(object, name)) {
        if (v->is_number_integer()) {
            // The parser stores integers without a minus sign as unsigned. They are compared as
            // such because 18446744073709551615, read as a signed 64-bit value, would wrap to -1
            // and pass the range check.
            if (v->is_number_unsigned()) {
                const auto u = v->get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                    Fail(Path(where, name), "a 32-bit integer");
                }
                out = static_cast<std::int32_t>(u);
                return;
            }
            const auto i = v->get<std::int64_t>();
            // Negative integers arrive here: -2147483648 is accepted and -2147483649 is refused.
            if (i < std::numeric_limits<std::int32_t>::min() ||
                i > std::numeric_limits<std::int32_t>::max()) {
                Fail(Path(where, name), "a 32-bit integer");
            }
            out = static_cast<std::int32_t>(i);
            return;
        }
        // Numbers written with a fraction or an exponent are accepted if they are whole and in
        // range: 3.0 reads as 3 and 1e3 as 1000, while 3.5 and 2147483648.0 fall through to the
        // failure below.
        if (v->is_number_float()) {
            const double d = v->get<double>();
            if (std::trunc(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
                d <= std::numeric_limits<std::int32_t>::max()) {
                out = static_cast<std::int32_t>(d);
                return;
            }
        }
        Fail(Path(where, name), "a 32-bit integer");
    }
}

// A text member; null leaves the text empty.
void Read(const Json& object, const std::string& where, const char* name, std::string& out) {
    if (const Json* v = Member(object, name)) {
        // Unlike a missing member, which keeps the present text, null erases it.
        if (v->is_null()) {
            out.clear();
            return;
        }
        if (!v->is_string()) {
            Fail(Path(where, name), "a text");
        }
        out = v->get<std::string>();
    }
}

void Read(const Json& object, const std::string& where, const char* name, AnimationType& out) {
    // Starting from the present value keeps it when the member is missing. The number is not
    // checked against the named constants; the enum's fixed underlying type can hold any 32-bit
    // value, so 7 is kept as 7.
    std::int32_t value = static_cast<std::int32_t>(out);
    Read(object, where, name, value);
    out = static_cast<AnimationType>(value);
}

// The object a record is read from; null reads as an empty object.
const Json& RecordObject(const Json& value, const std::string& where) {
    // Static, because the function returns a reference that the caller goes on using.
    static const Json empty = Json::object();
    if (value.is_null()) {
        return empty;
    }
    if (!value.is_object()) {
        Fail(where, "an object");
    }
    return value;
}

// The ReadRecord overloads for simple records stand first because the composite ones and the
// templates further down call them, and a function has to be declared before such a call.
void ReadRecord(const Json& value, const std::string& where, TransfomData& out) {
    const Json& o = RecordObject(value, where);
    Read(o, where, "positionX", out.positionX);
    Read(o, where, "positionY", out.positionY);
    Read(o, where, "sizeX", out.sizeX);
    Read(o, where, "sizeY", out.sizeY);
    Read(o, where, "anchorMaxX", out.anchorMaxX);
    Read(o, where, "anchorMaxY", out.anchorMaxY);
    Read(o, where, "anchorMinX", out.anchorMinX);
    Read(o, where, "anchorMinY", out.anchorMinY);
    Read(o, where, "pivotX", out.pivotX);
    Read(o, where, "pivotY", out.pivotY);
}

// A null colour reads as an empty object and so leaves the colour that out already holds. The
// components are not limited to the range 0 to 1.
void ReadRecord(const Json& value, const std::string& where, Engine::Color& out) {
    const Json& o = RecordObject(value, where);
    Read(o, where, "r", out.r);
    Read(o, where, "g", out.g);
    Read(o, where, "b", out.b);
    Read(o, where, "a", out.a);
}

void ReadRecord(const Json& value, const std::string& where, ImageData& out) {
    const Json& o = RecordObject(value, where);
    Read(o, where, "imageDataPath", out.imageDataPath);
    // The nested value is passed on even when it is null, which then keeps the default placement.
    if (const Json* v = Member(o, "imageTransform")) {
        ReadRecord(*v, Path(where, "imageTransform"), out.imageTransform);
    }
    Read(o, where, "rotationZ", out.rotationZ);
    if (const Json* v = Member(o, "color")) {
        ReadRecord(*v, Path(where, "color"), out.color);
    }
}

void ReadRecord(const Json& value, const std::string& where, TextData& out) {
    const Json& o = RecordObject(value, where);
    if (const Json* v = Member(o, "textTransform")) {
        ReadRecord(*v, Path(where, "textTransform"), out.textTransform);
    }
    Read(o, where, "alignment", out.alignment);
    Read(o, where, "fontSize", out.fontSize);
    Read(o, where, "textString", out.textString);
}

void ReadRecord(const Json& value, const std::string& where, AnimationData& out) {
    const Json& o = RecordObject(value, where);
    Read(o, where, "animationDataPath", out.animationDataPath);
    if (const Json* v = Member(o, "animationTransform")) {
        ReadRecord(*v, Path(where, "animationTransform"), out.animationTransform);
    }
}

void ReadRecord(const Json& value, const std::string& where, VideoData& out) {
    const Json& o = RecordObject(value, where);
    Read(o, where, "videoDataPath", out.videoDataPath);
    if (const Json* v = Member(o, "videoRenderTransform")) {
        ReadRecord(*v, Path(where, "videoRenderTransform"), out.videoRenderTransform);
    }
}

// A nested record that defaults to an empty one.
template <class T>
void ReadNested(const Json& object, const std::string& where, const char* name, T& out) {
    // The record is filled in place, so members missing from the nested object keep what out
    // already holds.
    if (const Json* v = Member(object, name)) {
        ReadRecord(*v, Path(where, name), out);
    }
}

// A record that may be absent; null leaves it absent.
template <class T>
void ReadOptional(const Json& object, const std::string& where, const char* name, std::optional<T>& out) {
    if (const Json* v = Member(object, name)) {
        if (v->is_null()) {
            out.reset();
            return;
        }
        // An empty object still makes the record present, with its defaults; only null or a
        // missing member leaves it absent.
        T record;
        ReadRecord(*v, Path(where, name), record);
        out = std::move(record);
    }
}

// A list that may be absent; null leaves it absent.
template <class T>
void ReadList(const Json& object, const std::string& where, const char* name,
              std::optional<std::vector<T>>& out) {
    const Json* v = Member(object, name);
    if (!v) {
        return;
    }
    // Null and an empty array differ: null gives no list, while [] gives a list with no elements.
    if (v->is_null()) {
        out.reset();
        return;
    }
    const std::string path = Path(where, name);
    if (!v->is_array()) {
        Fail(path, "an array");
    }
    std::vector<T> list;
    list.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
        // A null element becomes a default record and is not dropped, so positions in the list
        // match those in the text.
        T record;
        ReadRecord((*v)[i], path + "[" + std::to_string(i) + "]", record);
        list.push_back(std::move(record));
    }
    // Assigned only after every element has been read, so a failure part way leaves out as it was.
    out = std::move(list);
}

void ReadRecord(const Json& value, const std::string& where, TutorialEventData& out) {
    const Json& o = RecordObject(value, where);
    Read(o, where, "isHiddenInEditor", out.isHiddenInEditor);
    Read(o, where, "isForceTrigger", out.isForceTrigger);
    Read(o, where, "predefinedEventIndex", out.predefinedEventIndex);
    Read(o, where, "eventName", out.eventName);
    Read(o, where, "tutorialName", out.tutorialName);
    Read(o, where, "eventInfo", out.eventInfo);
}

// The parts of a step are read whether or not their active flag is set, so a malformed highlight
// fails the resource even when isHighlightActive is false. A member added to TutorialStepData
// needs a line here, or it silently keeps its default.
void ReadRecord(const Json& value, const std::string& where, TutorialStepData& out) {
    const Json& o = RecordObject(value, where);
    Read(o, where, "stepId", out.stepId);
    Read(o, where, "inputEventName", out.inputEventName);
    Read(o, where, "outputEventName", out.outputEventName);
    Read(o, where, "isCheckpoint", out.isCheckpoint);
    Read(o, where, "isGamePaused", out.isGamePaused);
    Read(o, where, "isNextButtonActive", out.isNextButtonActive);
    ReadNested(o, where, "nbImage", out.nbImage);
    // The button's text may be absent altogether, whereas its image above always exists, at least
    // with default values.
    ReadOptional(o, where, "nbText", out.nbText);
    Read(o, where, "nbShowDelay", out.nbShowDelay);
    Read(o, where, "isDialogueActive", out.isDialogueActive);
    ReadNested(o, where, "dImage", out.dImage);
    ReadList(o, where, "textDatas", out.textDatas);
    ReadList(o, where, "imageDatas", out.imageDatas);
    ReadList(o, where, "animationDatas", out.animationDatas);
    Read(o, where, "isHighlightActive", out.isHighlightActive);
    ReadNested(o, where, "hlTransform", out.hlTransform);
    Read(o, where, "hlCurveRadius", out.hlCurveRadius);
    Read(o, where, "hlFeather", out.hlFeather);
    Read(o, where, "isHandActive", out.isHandActive);
    ReadNested(o, where, "hImageData", out.hImageData);
    // Goes through the AnimationType overload, so it must be an integer; the constant's name as a
    // text is refused.
    Read(o, where, "hAnimType", out.hAnimType);
    Read(o, where, "hAnimDuration", out.hAnimDuration);
    Read(o, where, "hStartX", out.hStartX);
    Read(o, where, "hStartY", out.hStartY);
    Read(o, where, "hEndX", out.hEndX);
    Read(o, where, "hEndY", out.hEndY);
    Read(o, where, "isImageActive", out.isImageActive);
    ReadNested(o, where, "imageData", out.imageData);
    Read(o, where, "isVideoActive", out.isVideoActive);
    ReadNested(o, where, "videoData", out.videoData);
    Read(o, where, "stepName", out.stepName);
    Read(o, where, "stepInfo", out.stepInfo);
}

// The resource's object of records by event name, in the text's order; a later duplicate member
// replaces the value of an earlier one.
template <class T>
::Base::OrderedMap<std::string, std::optional<T>> ReadResource(std::string_view text) {
    Json document;
    try {
        // The whole text must be a single JSON value; empty input or trailing characters throw.
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Parser errors are rethrown under the reader's own type, so callers have one exception to
        // handle for bad data.
        throw TutorialDataError(std::string("not JSON: ") + e.what());
    }
    // The root is stricter than nested records: a null here is an error, not an empty object.
    if (!document.is_object()) {
        Fail("the resource", "an object");
    }
    ::Base::OrderedMap<std::string, std::optional<T>> out;
    out.reserve(document.size());
    for (const auto& [name, value] : document.items()) {
        // The name is kept with no record, so a lookup can tell an entry that is null from one
        // that is not there. An entry of {} gives a record with defaults instead.
        if (value.is_null()) {
            out.insert_or_assign(name, std::nullopt);
            continue;
        }
        T record;
        // The quotes set the entry's name apart from the member names that follow it, even if the
        // name itself contains dots.
        ReadRecord(value, "\"" + name + "\"", record);
        out.insert_or_assign(name, std::move(record));
    }
    // Reached only when every entry was read, so a caller never gets a partly filled map.
    return out;
}

}  // namespace

TutorialDataReader::EventMap TutorialDataReader::ReadEvents(std::string_view text) {
    return ReadResource<TutorialEventData>(text);
}

TutorialDataReader::StepMap TutorialDataReader::ReadSteps(std::string_view text) {
    return ReadResource<TutorialStepData>(text);
}

}  // namespace Corvane::Framework::Services::Tutorial
