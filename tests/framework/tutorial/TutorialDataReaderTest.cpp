/*
 * Checks how tutorial steps and events are read from JSON text into records. The tests cover a
 * step with its fields filled in, the defaults left by missing or null members, the limits of
 * numbers, and the errors for texts of the wrong shape. Results are maps from a name to a record
 * that may be absent, so a lookup is dereferenced twice: once for the entry and once for the
 * record in it. Refusals arrive as TutorialDataError, whose message begins with the path of the
 * offending member.
 */
#include "framework/tutorial/TutorialDataReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Corvane::Framework::Services::Tutorial::AnimationType;
using Corvane::Framework::Services::Tutorial::ImageData;
using Corvane::Framework::Services::Tutorial::TextAlignmentValue;
using Corvane::Framework::Services::Tutorial::TextData;
using Corvane::Framework::Services::Tutorial::TransfomData;
using Corvane::Framework::Services::Tutorial::TutorialDataError;
using Corvane::Framework::Services::Tutorial::TutorialDataReader;
using Corvane::Framework::Services::Tutorial::TutorialEventData;
using Corvane::Framework::Services::Tutorial::TutorialStepData;

// The ten transform values are all different, so two members read into each other's place would
// show up. The member somethingElse has no field in the record, and the read must succeed in spite
// of it.
TEST(TutorialDataReaderTest, EveryFieldOfAStepIsReadUnderItsOwnName) {
    const auto steps = TutorialDataReader::ReadSteps(R"({"first_game_start": {
        "stepId": "1", "inputEventName": "first_game_start", "outputEventName": "move_1",
        "isCheckpoint": true, "isGamePaused": true,
        "isNextButtonActive": true,
        "nbImage": {"imageDataPath": "Tutorial/next", "rotationZ": 90, "color": {"r": 1, "g": 0.5, "b": 0.25, "a": 0.75},
                    "imageTransform": {"positionX": 1, "positionY": 2, "sizeX": 3, "sizeY": 4, "anchorMaxX": 5,
                                       "anchorMaxY": 6, "anchorMinX": 7, "anchorMinY": 8, "pivotX": 9, "pivotY": 10}},
        "nbText": {"textString": "<b>Next</b>", "alignment": 514, "fontSize": 40, "textTransform": {"sizeX": 200}},
        "nbShowDelay": 1.5,
        "isDialogueActive": true, "dImage": {"imageDataPath": "Tutorial/box"},
        "textDatas": [{"textString": "one"}, null], "imageDatas": [{"imageDataPath": "p"}],
        "animationDatas": [{"animationDataPath": "Anim/tap", "animationTransform": {"pivotX": 0.5}}],
        "isHighlightActive": true, "hlTransform": {"sizeX": 200, "sizeY": 100, "pivotX": 0.5, "pivotY": 0.5},
        "hlCurveRadius": 0.1, "hlFeather": 0.01,
        "isHandActive": true, "hImageData": {"imageDataPath": "Tutorial/hand"}, "hAnimType": 1, "hAnimDuration": 0.8,
        "hStartX": 1, "hStartY": 1, "hEndX": 1.2, "hEndY": 1.3,
        "isImageActive": true, "imageData": {"imageDataPath": "Tutorial/picture"},
        "isVideoActive": true, "videoData": {"videoDataPath": "/Videos/drag.mp4", "videoRenderTransform": {"sizeX": 320, "sizeY": 240}},
        "stepName": "intro", "stepInfo": "first move", "somethingElse": [1, 2]
    }})");
    ASSERT_EQ(steps.size(), 1u);
    // The first dereference reaches the map entry, the second the record inside it. The size
    // assertion above stops the test if the map does not hold exactly one step.
    const TutorialStepData& s = **steps.get("first_game_start");
    EXPECT_EQ(s.stepId, "1");
    EXPECT_EQ(s.inputEventName, "first_game_start");
    EXPECT_EQ(s.outputEventName, "move_1");
    EXPECT_TRUE(s.isCheckpoint && s.isGamePaused && s.isNextButtonActive && s.isDialogueActive &&
                s.isHighlightActive && s.isHandActive && s.isImageActive && s.isVideoActive);
    EXPECT_EQ(s.nbImage.imageDataPath, "Tutorial/next");
    EXPECT_EQ(s.nbImage.rotationZ, 90.0f);
    EXPECT_EQ(s.nbImage.color, (Engine::Color{1.0f, 0.5f, 0.25f, 0.75f}));
    // The record is filled in declaration order, with the maximum anchors (5, 6) before the
    // minimum ones (7, 8). Swapping these in the struct would break brace-initialised records
    // without a compile error.
    EXPECT_EQ(s.nbImage.imageTransform,
              (TransfomData{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}));
    // Fatal, because the lines below dereference the optional text.
    ASSERT_TRUE(s.nbText.has_value());
    EXPECT_EQ(s.nbText->textString, "<b>Next</b>");
    // The file stores the alignment as a plain number. 514 has to equal the sum of the centre and
    // middle values.
    EXPECT_EQ(s.nbText->alignment,
              TextAlignmentValue::Sum(TextAlignmentValue::Center, TextAlignmentValue::Middle));
    EXPECT_EQ(s.nbText->fontSize, 40.0f);
    EXPECT_EQ(s.nbText->textTransform.sizeX, 200.0f);
    EXPECT_EQ(s.nbShowDelay, 1.5f);
    EXPECT_EQ(s.dImage.imageDataPath, "Tutorial/box");
    ASSERT_TRUE(s.textDatas.has_value());
    // The null element counts towards the size, so the positions of the elements in the file are
    // kept.
    ASSERT_EQ(s.textDatas->size(), 2u);
    EXPECT_EQ((*s.textDatas)[0].textString, "one");
    EXPECT_EQ((*s.textDatas)[1], TextData{}) << "a null element is an empty record";
    EXPECT_EQ(s.imageDatas->at(0).imageDataPath, "p");
    EXPECT_EQ(s.animationDatas->at(0).animationDataPath, "Anim/tap");
    EXPECT_EQ(s.animationDatas->at(0).animationTransform.pivotX, 0.5f);
    EXPECT_EQ(s.hlTransform.sizeX, 200.0f);
    EXPECT_EQ(s.hlTransform.pivotY, 0.5f);
    // 0.1 has no exact binary form, so these values are compared within a few units in the last
    // place. Values such as 0.5 or 90 are exact and are compared with plain equality.
    EXPECT_FLOAT_EQ(s.hlCurveRadius, 0.1f);
    EXPECT_FLOAT_EQ(s.hlFeather, 0.01f);
    EXPECT_EQ(s.hImageData.imageDataPath, "Tutorial/hand");
    EXPECT_EQ(s.hAnimType, AnimationType::SCALE);
    EXPECT_FLOAT_EQ(s.hAnimDuration, 0.8f);
    EXPECT_FLOAT_EQ(s.hEndX, 1.2f);
    EXPECT_FLOAT_EQ(s.hEndY, 1.3f);
    EXPECT_EQ(s.imageData.imageDataPath, "Tutorial/picture");
    EXPECT_EQ(s.videoData.videoDataPath, "/Videos/drag.mp4");
    EXPECT_EQ(s.videoData.videoRenderTransform.sizeY, 240.0f);
    EXPECT_EQ(s.stepName, "intro");
    EXPECT_EQ(s.stepInfo, "first move");

    const TutorialStepData copy = s.ShallowCopy();
    EXPECT_EQ(copy, s);
}

// Three cases are kept apart: an empty step gives a default record, a null step gives an entry
// without a record, and null members inside a step read as empty or default.
TEST(TutorialDataReaderTest, MissingMembersKeepTheirDefaultsAndNullsReadAsEmpty) {
    const auto steps = TutorialDataReader::ReadSteps(
        R"({"a": {}, "b": null, "c": {"nbText": null, "textDatas": null, "hlTransform": null, "stepName": null,
                                      "nbImage": {"color": {"r": 1}}, "hAnimType": 7}})");
    // The comparison covers order as well as content, and it shows that the null step "b" still
    // has its key.
    ASSERT_EQ(steps.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(**steps.get("a"), TutorialStepData{});
    const TutorialStepData& empty = **steps.get("a");
    EXPECT_FALSE(empty.nbText.has_value());
    EXPECT_FALSE(empty.textDatas.has_value());
    EXPECT_FALSE(empty.imageDatas.has_value());
    EXPECT_FALSE(empty.animationDatas.has_value());
    EXPECT_EQ(empty.nbImage.color, Engine::Color::clear()) << "a missing colour is all zeros";
    EXPECT_FALSE(steps.get("b")->has_value()) << "a null step is kept without a record";
    // Safe to dereference twice because "c" is an object. Doing the same with "b", whose record is
    // absent, would not be valid.
    const TutorialStepData& c = **steps.get("c");
    EXPECT_FALSE(c.nbText.has_value());
    EXPECT_FALSE(c.textDatas.has_value());
    EXPECT_EQ(c.hlTransform, TransfomData{});
    EXPECT_EQ(c.stepName, "");
    // A colour with some channels given takes zero for the others, alpha included. {"r": 1} is
    // therefore a fully transparent red and not an opaque one.
    EXPECT_EQ(c.nbImage.color, (Engine::Color{1.0f, 0.0f, 0.0f, 0.0f}));
    // The number is carried into the enum without a check against its named values, so code that
    // switches on the type must cope with others.
    EXPECT_EQ(static_cast<int>(c.hAnimType), 7) << "a type of no animation is kept as it is";

    const auto events = TutorialDataReader::ReadEvents(
        R"({"e": {"isHiddenInEditor": true, "isForceTrigger": true, "predefinedEventIndex": -3,
                  "eventName": "e", "tutorialName": "tutorial_1", "eventInfo": "note"}, "f": {}, "g": null})");
    // The initialiser follows the field order of the record: the hidden flag, the force flag, the
    // index, then the three texts. A negative index is accepted.
    EXPECT_EQ(**events.get("e"), (TutorialEventData{true, true, -3, "e", "tutorial_1", "note"}));
    EXPECT_EQ(**events.get("f"), TutorialEventData{});
    EXPECT_FALSE(events.get("g")->has_value());
}

// Integers and floats treat excess differently: an integer field takes values up to the 32-bit
// limits, while a float field accepts larger numbers and turns them into infinity.
TEST(TutorialDataReaderTest, NumbersReadIntoTheirFieldsWithinRange) {
    const auto events = TutorialDataReader::ReadEvents(
        R"({"max": {"predefinedEventIndex": 2147483647}, "min": {"predefinedEventIndex": -2147483648},
            "whole": {"predefinedEventIndex": 4.0}})");
    EXPECT_EQ((*events.get("max"))->predefinedEventIndex, 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so -2147483648 would be
    // the negation of a wider constant.
    EXPECT_EQ((*events.get("min"))->predefinedEventIndex, -2147483647 - 1);
    // A number with a decimal point is accepted when its value is whole. The refusal table below
    // has 0.5 as the opposite case.
    EXPECT_EQ((*events.get("whole"))->predefinedEventIndex, 4);
    const auto steps =
        TutorialDataReader::ReadSteps(R"({"s": {"hlFeather": 1e300, "hStartX": -1e300, "hEndX": 3}})");
    // The largest finite float is about 3.4e38, so 1e300 ends up as infinity with its sign kept,
    // and no error is raised.
    EXPECT_EQ((*steps.get("s"))->hlFeather, std::numeric_limits<float>::infinity());
    EXPECT_EQ((*steps.get("s"))->hStartX, -std::numeric_limits<float>::infinity());
    EXPECT_EQ((*steps.get("s"))->hEndX, 3.0f);
}

TEST(TutorialDataReaderTest, TextsOfAnotherShapeAreRefusedNamingTheMember) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The expected path starts with the step's name in quotes, then adds members with dots and
    // array positions in brackets, counted from 0: the 1 in [{}, 1] is textDatas[1]. The integer
    // rows lie just past both ends of the 32-bit range. The last row shows that null is refused
    // for a number, although it is accepted for objects, arrays and texts.
    const Case steps[] = {
        {"", "not JSON"},
        {"{\"a\": {}", "not JSON"},
        {"[]", "the resource must be an object"},
        {"\"text\"", "the resource must be an object"},
        {R"({"a": 3})", "\"a\" must be an object"},
        {R"({"a": {"isCheckpoint": 1}})", "\"a\".isCheckpoint must be a boolean"},
        {R"({"a": {"nbShowDelay": "2"}})", "\"a\".nbShowDelay must be a number"},
        {R"({"a": {"stepId": 5}})", "\"a\".stepId must be a text"},
        {R"({"a": {"hAnimType": 0.5}})", "\"a\".hAnimType must be a 32-bit integer"},
        {R"({"a": {"hAnimType": 2147483648}})", "\"a\".hAnimType must be a 32-bit integer"},
        {R"({"a": {"hAnimType": -2147483649}})", "\"a\".hAnimType must be a 32-bit integer"},
        {R"({"a": {"hlTransform": []}})", "\"a\".hlTransform must be an object"},
        {R"({"a": {"nbImage": {"color": {"g": true}}}})", "\"a\".nbImage.color.g must be a number"},
        {R"({"a": {"textDatas": {}}})", "\"a\".textDatas must be an array"},
        {R"({"a": {"textDatas": [{}, 1]}})", "\"a\".textDatas[1] must be an object"},
        {R"({"a": {"nbText": {"textTransform": {"sizeX": null}}}})",
         "\"a\".nbText.textTransform.sizeX must be a number"},
    };
    for (const Case& c : steps) {
        SCOPED_TRACE(c.text);
        try {
            (void)TutorialDataReader::ReadSteps(c.text);
            // Reached just when the read did not throw. The failure is not fatal, so the remaining
            // rows still run, and the trace names the text at fault.
            ADD_FAILURE() << "read";
        } catch (const TutorialDataError& e) {
            // Just the beginning is compared, which leaves the reader free to append detail, such
            // as a parser's own explanation after "not JSON".
            EXPECT_THAT(e.what(), ::testing::StartsWith(c.message));
        }
    }
    // The text "true" is not converted to a boolean, so events are held to the same strictness as
    // steps.
    EXPECT_THROW((void)TutorialDataReader::ReadEvents(R"({"e": {"isForceTrigger": "true"}})"),
                 TutorialDataError);
    // The byte 0xff cannot occur in valid UTF-8. An ordinary literal is used because a raw string
    // would keep the backslash sequence as four characters.
    EXPECT_THROW((void)TutorialDataReader::ReadEvents("{\"e\": {\"eventName\": \"\xff\"}}"),
                 TutorialDataError);
}

}  // namespace
