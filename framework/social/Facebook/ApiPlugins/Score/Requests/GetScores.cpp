/*
 * Fetches the application's scores from the graph and turns the reply into a map of user id to
 * score. The constructor either fails at once or sends a GET request whose callback passes the raw
 * reply to ParseScores. There a JSON scanner reports each value to ScoresReader, which keeps a
 * stack of frames for its place in the document and a slot for the member whose value comes next.
 * The verdict is asked for after the scan, because a later "data" member can still replace the
 * result.
 */
#include "framework/social/Facebook/ApiPlugins/Score/Requests/GetScores.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/Logging/Logger.h"
#include "framework/social/Facebook/FacebookServiceConsts.h"
#include "framework/social/Facebook/Requests/JsonEventScanner.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests {

namespace {

// Reads a scores reply as it is scanned, without building the document (a reply of a thousand
// entries would otherwise cost a node per value): the entries of the last "data" member of the
// top-level object go straight into the map. Decides as the document reading of the other graph
// requests does (the last of repeated keys counts; a reply that is not JSON,
// then one that is not an object, then a "data" that is missing or no list, then the first bad
// entry), with the same texts.
class ScoresReader {
public:
    using ScoreMap = GetScores::ScoreMap;

    // The map is filled during the scan, so its content counts only once Verdict has returned an
    // empty text.
    explicit ScoresReader(ScoreMap& scores) : scores_(scores) {}

    // The parse-error text, or empty when the reply is of the expected shape.
    std::string Verdict(bool parsed) const {
        // The checks go from the outermost fault inwards. For {"data":[1],"data":5} the list
        // leaves an entry error, but the 5 then sets data_ to Invalid, so the third text is
        // returned and not the entry's.
        if (!parsed) {
            return Unexpected("not JSON");
        }
        if (!topIsObject_) {
            return Unexpected("not a JSON object");
        }
        if (data_ != Data::List) {
            return Unexpected("\"data\" is missing or not a list");
        }
        return entryError_;
    }

    // The handlers return true even for a misplaced value; the fault is recorded and shows in
    // Verdict.
    bool null() { return Scalar(Kind::Other); }
    bool boolean(bool) { return Scalar(Kind::Other); }
    bool number_integer(std::int64_t value) {
        integer_ = value;
        return Scalar(Kind::Integer);
    }
    bool number_unsigned(std::uint64_t value) {
        // 9223372036854775808 and above do not fit the signed score. Treating them as no integer
        // makes the entry invalid, where the cast alone would give a wrong value.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Scalar(Kind::Other);
        }
        integer_ = static_cast<std::int64_t>(value);
        return Scalar(Kind::Integer);
    }
    bool number_float() { return Scalar(Kind::Other); }
    bool string(std::string_view value) {
        // The view is read only within the Scalar call below, which copies it when it is an id, so
        // the text need not outlive this event.
        text_ = value;
        return Scalar(Kind::Text);
    }

    bool start_object() {
        // An object in any unexpected place stays Skip, so its members change nothing even when
        // they are named "score" or "id".
        Frame frame = Frame::Skip;
        if (stack_.empty()) {
            topIsObject_ = true;
            frame = Frame::Top;
        } else {
            switch (Parent()) {
                case Frame::DataList:
                    // Starting from a blank entry keeps a score or an id of the previous entry
                    // from filling in for one missing here.
                    entry_ = Entry{};
                    frame = Frame::Entry;
                    break;
                case Frame::Entry:
                    if (slot_ == Slot::User) {
                        entry_.user = State::Valid;
                        // A repeated "user" starts over: after {"id":"7"} a second "user" of {}
                        // leaves the id missing.
                        entry_.id = State::Missing;
                        frame = Frame::User;
                    } else {
                        Scalar(Kind::Other);
                    }
                    break;
                default:
                    // An object given as "data" ends here and makes data_ Invalid. Scalar has to
                    // run before Push, which clears the slot it looks at.
                    Scalar(Kind::Other);
                    break;
            }
        }
        Push(frame);
        return true;
    }
    bool start_array() {
        Frame frame = Frame::Skip;
        if (!stack_.empty() && Parent() == Frame::Top && slot_ == Slot::Data) {
            data_ = Data::List;
            // A later "data" list replaces an earlier one completely, its entries as well as its
            // error.
            scores_.clear();
            entryError_.clear();
            frame = Frame::DataList;
        } else {
            Scalar(Kind::Other);
        }
        Push(frame);
        return true;
    }
    bool key(std::string_view key) {
        // A key counts only at its own level: an "id" directly in an entry, outside "user",
        // selects no slot.
        switch (Parent()) {
            case Frame::Top:
                slot_ = key == "data" ? Slot::Data : Slot::None;
                break;
            case Frame::Entry:
                slot_ = key == "score" ? Slot::Score : key == "user" ? Slot::User : Slot::None;
                break;
            case Frame::User:
                slot_ = key == "id" ? Slot::Id : Slot::None;
                break;
            default:
                slot_ = Slot::None;
                break;
        }
        return true;
    }
    bool end_object() {
        // The ending object is still on the stack here, so Parent() is its own frame; the entry
        // must be judged before Pop.
        if (Parent() == Frame::Entry) {
            EndEntry();
        }
        Pop();
        return true;
    }
    bool end_array() {
        Pop();
        return true;
    }

private:
    // The kind of each open container; Skip marks one whose whole content is ignored.
    enum class Frame { Top, DataList, Entry, User, Skip };
    enum class Slot { None, Data, Score, User, Id };
    enum class Kind { Integer, Text, Other };
    // How a member of an entry stands so far; when it is repeated, the last value decides.
    enum class State { Missing, Valid, Invalid };
    enum class Data { Missing, List, Invalid };
    struct Entry {
        State score = State::Missing;
        std::int64_t value = 0;
        State user = State::Missing;
        State id = State::Missing;
        std::string userId;
    };

    static std::string Unexpected(std::string_view what) {
        std::string text = "Unexpected graph reply: ";
        text += what;
        return text;
    }

    // An empty stack reads as Skip, which spares the callers a check before back().
    Frame Parent() const { return stack_.empty() ? Frame::Skip : stack_.back(); }
    void Push(Frame frame) {
        stack_.push_back(frame);
        slot_ = Slot::None;
    }
    void Pop() {
        stack_.pop_back();
        // A finished member value leaves its object waiting for the next key.
        slot_ = Slot::None;
    }

    // A value (or a container about to be skipped) for the slot of its parent.
    bool Scalar(Kind kind) {
        if (stack_.empty()) {
            return true;  // a top-level value that is no object
        }
        switch (Parent()) {
            case Frame::Top:
                if (slot_ == Slot::Data) {
                    data_ = Data::Invalid;
                }
                break;
            case Frame::DataList:
                NoteEntryError("an entry of \"data\" is not an object");
                break;
            case Frame::Entry:
                if (slot_ == Slot::Score) {
                    entry_.score = kind == Kind::Integer ? State::Valid : State::Invalid;
                    // For a value that is no integer this copies an old number, which does no
                    // harm: EndEntry reads value only while score is Valid.
                    entry_.value = integer_;
                } else if (slot_ == Slot::User) {
                    entry_.user = State::Invalid;
                }
                break;
            case Frame::User:
                if (slot_ == Slot::Id) {
                    entry_.id = kind == Kind::Text ? State::Valid : State::Invalid;
                    if (kind == Kind::Text) {
                        entry_.userId.assign(text_);
                    }
                }
                break;
            case Frame::Skip:
                break;
        }
        slot_ = Slot::None;
        return true;
    }

    void NoteEntryError(std::string_view what) {
        // The first bad entry gives the error text; later ones do not overwrite it.
        if (entryError_.empty()) {
            entryError_ = Unexpected(what);
        }
    }

    void EndEntry() {
        // The order of these checks is fixed, whatever the order of the members: an entry of {} is
        // reported for its score, not for its user.
        if (entry_.score != State::Valid) {
            NoteEntryError("\"score\" is missing or not a 64-bit integer");
        } else if (entry_.user != State::Valid) {
            NoteEntryError("\"user\" is missing or not an object");
        } else if (entry_.id != State::Valid) {
            NoteEntryError("\"id\" is missing or not a text");
        } else if (entryError_.empty()) {
            // Once an entry was bad nothing more is stored, since ParseScores will drop the map
            // anyway.
            scores_.insert_or_assign(entry_.userId, entry_.value);
        }
    }

    ScoreMap& scores_;
    std::vector<Frame> stack_;
    Slot slot_ = Slot::None;
    bool topIsObject_ = false;
    Data data_ = Data::Missing;
    Entry entry_;
    std::string entryError_;
    std::int64_t integer_ = 0;
    std::string_view text_;
};

}  // namespace

// Parses into a local map, so a failed reply leaves the caller's scores as they were; on success
// the error text is not touched.
bool GetScores::ParseScores(const std::string& raw, ScoreMap& scores, std::string& error) {
    ScoreMap out;
    ScoresReader reader(out);
    Facebook::Requests::JsonEventScanner<ScoresReader> scanner(raw, reader);
    const bool parsed = scanner.Parse();
    std::string verdict = reader.Verdict(parsed);
    if (!verdict.empty()) {
        error = std::move(verdict);
        return false;
    }
    scores = std::move(out);
    return true;
}

GetScores::GetScores(bool limitedLogin, SuccessCallback successCallback, FailureCallback failureCallback) {
    Logging::Logger& logger = Logging::Logger::Factory::Create<GetScores>();
    // Limited login is settled before the SDK is used, and the failure callback runs inside the
    // constructor.
    if (limitedLogin) {
        logger.Error("An error occurred while fetching user scores: {0}",
                     FacebookServiceConsts::LimitedLoginApiRestrictionError);
        if (failureCallback) {
            failureCallback();
        }
        return;
    }
    // The callback captures nothing of this object, so a GetScores may be destroyed before the
    // reply arrives. The logger is held by reference and has to outlive the request.
    auto callback = [&logger, success = std::move(successCallback),
                     failure = std::move(failureCallback)](const Sdk::GraphResult& result) {
        std::string error;
        // With an error set the raw result is not parsed. A reply that fails to parse takes the
        // same path to the log and the failure callback.
        if (result.Error) {
            error = *result.Error;
        } else {
            ScoreMap scores;
            if (ParseScores(result.RawResult, scores, error)) {
                if (success) {
                    success(scores);
                }
                return;
            }
        }
        logger.Error("An error occurred while fetching user scores: {0}", error);
        if (failure) {
            failure();
        }
    };
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    // An application id of 123 gives the query "123/scores?fields=score,user&limit=1000".
    sdk->API(sdk->AppId() + QuerySuffix, Sdk::HttpMethod::GET, std::move(callback), std::nullopt);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests
